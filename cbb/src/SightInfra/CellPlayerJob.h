#pragma once

// One player of a video cell together with the guard between the engine's threads and the cell.
// The cell opens and closes its players on a small worker pool, so neither the engine's connect
// nor the join of its threads runs on the UI thread; the guard makes sure that nothing of a player
// the cell has let go of (a newer open, a close, the cell's end) reaches the cell afterwards.
//
// The UI thread binds the player, Attach()es it to the cell, and hands the open to the pool
// (Open). The pool posts the result to the cell while the player is attached. Detach() (UI
// thread) cuts every later notice; the player is then closed on the pool, by whichever side
// comes last: the open that was still running, or Detach itself. The player object itself is
// deleted on the UI thread afterwards (its painter on the window belongs to that thread).

#include <SightInfra/VideoPlayerSeam.h>

#include <QByteArray>

#include <functional>
#include <memory>
#include <mutex>

class QObject;

namespace INFRA {

class CellPlayerJob : public std::enable_shared_from_this<CellPlayerJob>
{
public:
    explicit CellPlayerJob(std::unique_ptr<IVideoCellPlayer> player);
    ~CellPlayerJob();

    IVideoCellPlayer* Player() const { return m_player.get(); }

    // Engine notices go to fn, called on cell's thread while the player is attached to it. The
    // cell outlives none of the calls: a detached player posts nothing, and the posted calls of
    // a destroyed cell are dropped with it.
    void Attach(QObject* cell, std::function<void(unsigned code, int status)> fn);
    // Opens on the pool; done(code) then runs on the cell's thread if the player is still
    // attached. An unbound player opens at once on this thread, done still comes queued.
    void Open(const QByteArray& url, QWidget* window, const QByteArray& key, std::function<void(int code)> done);
    // UI thread. No notice or result reaches the cell after it returns; the player stops
    // painting and is closed on the pool.
    void Detach();

    // Runs fn on the cells' worker pool.
    static void RunOnPool(std::function<void()> fn);
    // Blocks until every open and close handed to the pool has ended, and (on the UI thread)
    // deletes the players closed (program end, tests).
    static void WaitForPool();

private:
    void CloseOnPool();

    std::unique_ptr<IVideoCellPlayer> m_player;
    std::mutex m_mutex;
    QObject* m_cell = nullptr;
    std::function<void(unsigned, int)> m_notice;
    bool m_opening = false; // an open of the pool is running
    bool m_closeAfterOpen = false;
};

} // namespace INFRA
