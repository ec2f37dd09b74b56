#pragma once

#include <KelBase/CKelTime.h>

#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <cstdint>
#include <functional>

// One seek request of the playback page.
struct SEEK_TIME
{
    int cell = -1;
    CKelTime time{true};
    bool allCells = false;
};

// The playback page's seek worker. Requests are debounced (one that no newer one follows
// within 1000 ms runs), carried out by the page's function on this thread, and then held as
// pending until the cell's play position shows the seek took effect (or 3000 ms pass), so the
// page can leave the timeline cursor where the operator put it meanwhile.
class TimeSeekThread : public QThread
{
    Q_OBJECT
public:
    // Reads the cell's position into before, seeks, reads it again into after; 0 on success.
    using SeekFn = std::function<int(const SEEK_TIME& req, CKelTime& before, CKelTime& after)>;
    // The debounce sleep and the clock of the hold; tests replace them.
    using SleepFn = std::function<void(int ms)>;
    using ClockFn = std::function<int64_t()>;

    static constexpr int DebounceMs = 1000;
    static constexpr int64_t HoldMs = 3000;
    static constexpr int64_t LandingMs = 2000;

    explicit TimeSeekThread(SeekFn seekFn, QObject* parent = nullptr);
    ~TimeSeekThread() override;

    // Only before Start().
    void SetHooks(SleepFn sleep, ClockFn clock);

    void Start();
    void Stop();
    void PostSeek(int cell, const CKelTime& time, bool allCells);
    bool IsSeekPending(int cell, const CKelTime& current);
    // The seek has run and its landing is being watched (the hold runs).
    bool IsArmed();

protected:
    void run() override;

private:
    void ClearPending();
    bool HoldExpired() const;

    QMutex m_mutex;
    QWaitCondition m_wake;
    QList<SEEK_TIME> m_queue;
    SeekFn m_seekFn;
    SleepFn m_sleep;
    ClockFn m_clock;
    bool m_pending = false;
    bool m_armed = false;
    CKelTime m_target{true};
    CKelTime m_reference{true};
    int64_t m_holdStart = 0;
    int m_cell = -1;
    bool m_allCells = false;
    bool m_stopped = true;
    bool m_inLoop = false;
};
