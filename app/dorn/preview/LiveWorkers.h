#pragma once

// One-shot device workers of the live page: each carries out one request to a camera or recorder
// on a thread of its own (alarm output, image stitching, listen right, smart light, warning light
// and siren) and hands the answer to its hub on the UI thread.
//
// A worker takes everything it needs (URL, channel, device id) when it is made, on the UI thread,
// and never reads the cell on its own thread; the cell pointer only names whom the answer is for.
// The hub drops an answer whose cell has gone meanwhile.

#include <KelBase/CKelString.h>
#include <KelBase/CKelThread.h>
#include <KelBase/CKelTimeout.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace INFRA {
class VideoGrid;
}

class LiveWorkerHub;

// The cell an answer is for, readable only on the UI thread (where it was taken).
class LiveWorkerCell
{
public:
    explicit LiveWorkerCell(INFRA::VideoGrid* cell);
    // The cell, or null once it has gone (only when one was given).
    INFRA::VideoGrid* Get() const;
    bool Given() const { return m_given; }
    bool Gone() const;

private:
    std::shared_ptr<QPointer<QObject>> m_guard;
    INFRA::VideoGrid* m_raw = nullptr;
    bool m_given = false;
};

// Base of the five workers: stores the hub and the cell, runs Work once on its thread.
class LiveWorker : public CKelThread
{
public:
    LiveWorker(LiveWorkerHub* page, INFRA::VideoGrid* cell);
    ~LiveWorker() override;
    INFRA::VideoGrid* Cell() const { return m_cell.Get(); }

protected:
    int Run() override;
    virtual void Work() = 0;
    // Runs answer(cell) on the hub's thread, unless the cell has gone by then.
    void Answer(std::function<void(INFRA::VideoGrid*)> answer);

    LiveWorkerHub* m_page;
    LiveWorkerCell m_cell;
};

// mode 1 support, 2 switch to the other state, 3 state. output: the cell's channel index.
class AlarmOutThread : public LiveWorker
{
public:
    AlarmOutThread(LiveWorkerHub* page, INFRA::VideoGrid* cell, const CKelString& url, int output, int mode);
    ~AlarmOutThread() override;

protected:
    void Work() override;

private:
    CKelString url;
    int mode;
    int output;
};

// request -2 support, -1 read the distance, any other value a distance (m) to write.
class ImageStitchingThread : public LiveWorker
{
public:
    ImageStitchingThread(LiveWorkerHub* page, INFRA::VideoGrid* cell, const CKelString& url, int channel, int request);
    ~ImageStitchingThread() override;
    // The distance (m) the stitching bar gives, as the device takes it (truncated toward zero).
    static int DistanceOf(double metres) { return int(metres); }

protected:
    void Work() override;

private:
    int request;
    CKelString url;
    int channel;
};

// The listen right of the device user for a channel. A finished worker answers further questions
// for the same device for 10 s (its rights are kept).
class ListenThread : public LiveWorker
{
public:
    ListenThread(LiveWorkerHub* page, INFRA::VideoGrid* cell, const CKelString& url, const CKelString& userName, int channel);
    ~ListenThread() override;
    // "Audio_07" for channel 7, "Audio_12" for 12.
    static std::string RightKey(int channel);
    // The right of channel in the rights read; the answer goes to the page for cell (when both
    // are set). Called on the worker's thread by its body, on the UI thread by the cache.
    bool CheckListenRight(int channel, INFRA::VideoGrid* cell);
    bool IsSameUrl(const CKelString& other) const { return url.IsEqual(other); }
    bool ReuseExpired() { return reuse.Check(); }

protected:
    void Work() override;

private:
    bool CheckRight(int channel, const LiveWorkerCell& cell);

    std::map<std::string, bool> rights;
    CKelString url;
    CKelString userName;
    CKelTimeout reuse;
    int channel;
};

// mode 0 read the smart light mode, 1 switch to the next supported mode. The device id and
// channel are taken from the cell's record when the worker is made.
class SmartLightThread : public LiveWorker
{
public:
    SmartLightThread(LiveWorkerHub* page, INFRA::VideoGrid* cell, int mode);
    ~SmartLightThread() override;
    // The mode after current among the supported modes (in the order 0, 1, 2); -1 for none.
    static int NextMode(const QList<int>& supported, int current);

protected:
    void Work() override;

private:
    int mode;
    unsigned m_devId = 0;
    int m_chanIndex = 0;
    bool m_hasRecord = false;
    void* m_server = nullptr;
};

// mode 0 read the states, 1 toggle the siren, 2 toggle the warning light.
class WhiteLightThread : public LiveWorker
{
public:
    WhiteLightThread(LiveWorkerHub* page, INFRA::VideoGrid* cell, int mode, const CKelString& url, int channel);
    ~WhiteLightThread() override;

protected:
    void Work() override;

private:
    int mode;
    CKelString url;
    int channel;
};

// The workers' side of the live page: starts them, keeps one set per kind, reaps finished ones
// every 2000 ms, serves listen answers from a finished worker for 10 s, and re-emits answers on
// the UI thread. Channels are the cells' 1-based channel indexes as stored.
class LiveWorkerHub : public QObject
{
    Q_OBJECT
public:
    explicit LiveWorkerHub(QObject* parent = nullptr);
    // Stops and deletes every worker, running or not.
    ~LiveWorkerHub() override;

    // The cell tool bar: a smart light answer is passed on only while it sits on the worker's
    // cell or is hidden.
    void SetToolBar(QWidget* toolBar) { m_toolBar = toolBar; }

    void RequestAlarmOut(INFRA::VideoGrid* cell, const CKelString& url, int output, int mode);
    void RequestStitching(INFRA::VideoGrid* cell, const CKelString& url, int channel, int request);
    // A finished listen worker of the same URL within its 10 s answers at once (no new request).
    void RequestListen(INFRA::VideoGrid* cell, const CKelString& url, const CKelString& user, int channel);
    void RequestSmartLight(INFRA::VideoGrid* cell, int mode);
    void RequestWhiteLight(INFRA::VideoGrid* cell, int mode, const CKelString& url, int channel);

    // One pass of the reaper (the timer runs it every 2000 ms).
    void Reap();
    void StopAll();
    // Workers kept of a kind: 0 alarm output, 1 stitching, 2 listen, 3 smart light, 4 lights.
    int WorkerCount(int kind) const;
    // Of those, the ones still running.
    int RunningCount(int kind) const;

    // Worker side: runs answer on this object's thread unless the cell has gone.
    void Post(const LiveWorkerCell& cell, std::function<void(INFRA::VideoGrid*)> answer);
    // The smart light answer's filter (UI thread).
    void DeliverSmartLight(INFRA::VideoGrid* cell, int mode);

signals:
    void SigSupportAlarmOut(INFRA::VideoGrid* cell, bool supported);
    void SigTipAlarmOut(bool ok);
    void SigAlarmOutStatus(INFRA::VideoGrid* cell, bool on);
    void SigSupportStitching(INFRA::VideoGrid* cell, bool supported);
    // The distance read; the page places the stitching bar with it.
    void SigStitchingDistance(INFRA::VideoGrid* cell, int distance);
    void sigSpportListen(INFRA::VideoGrid* cell, bool allowed);
    void sigSmartLight(int mode);
    void sigWhiteLight(int warningLightOn, int sirenOn, INFRA::VideoGrid* cell, bool warningLightSupported, bool sirenSupported);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    template <class T> void ReapSet(QSet<T*>& set);

    QSet<AlarmOutThread*> m_alarmOut;
    QSet<ImageStitchingThread*> m_stitching;
    QSet<ListenThread*> m_listen;
    QSet<SmartLightThread*> m_smartLight;
    QSet<WhiteLightThread*> m_whiteLight;
    QPointer<QWidget> m_toolBar;
    int m_reaper = 0;
};
