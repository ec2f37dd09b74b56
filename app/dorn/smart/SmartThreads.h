#pragma once

// The worker threads between the media engine's callback thread, on which smart results arrive,
// and disk and screen:
//   IFrameIntake ("FrameIntake") takes the frames the engine's thread hands on (a copy sharing
//     their pictures) and turns them into file names, queued pictures and result records every
//     5 ms, so that the engine's thread only copies and queues;
//   IPictureSave ("PictureSave") writes queued snapshot pictures every 10 ms, all that wait;
//   IShowBlend ("ShowBlend") keeps for up to two result panels the newest results each can show
//     and feeds them every 20 ms when something changed;
//   IFaceCompare ("FaceCompare") does the same for face comparisons and the comparison panel.
// Each guards its queues with its own lock, always taken before a panel's lock. The result
// thread feeds its panels outside that lock, from a copy of its queues, so that the media
// engine's thread never waits for a panel.

#include "smart/SmartInfo.h"

#include <KelBase/CKelMutex.h>
#include <KelBase/CKelThread.h>
#include <KelBase/KelListT.h>

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>

class FaceComparePanel;
class IKelSmartFrame;
class ISmartPanelBase;

// The run loop shared by the three: one step, then a sleep, until a stop is asked.
class ISmartWorker : public CKelThread
{
public:
    ISmartWorker(const char* name, int intervalMs) : CKelThread(name, 0, 30), m_interval(intervalMs) {}

protected:
    int Run() override;
    virtual void Step() = 0;

private:
    int m_interval;
};

class IPictureSave;

// One frame handed on by the engine's thread, with what its notice said about it.
struct SmartFrameJob
{
    IKelSmartFrame* frame = nullptr; // owned by the job
    int type = -1;
    int channel = -1;                 // the stream's channel (idc), -1 when the address has none
    QString deviceIp, smartUrl;
};

class IFrameIntake : public ISmartWorker
{
public:
    // Frames waiting beyond this are dropped, the oldest first (counted in the debug log).
    static constexpr int kDefaultBound = 1000;
    using Handler = std::function<void(const SmartFrameJob&)>;

    // pictures (may be null) counts each waiting frame among its pending pictures, so that a
    // wait for the pictures of a frame already handed on also waits for its naming.
    IFrameIntake(Handler handler, IPictureSave* pictures);
    ~IFrameIntake() override;

    // Takes ownership of job.frame. Any thread.
    void Queue(SmartFrameJob job);
    void Stop();
    // One step: hands every frame waiting when it begins to the handler, oldest first, outside
    // the lock.
    void Drain();
    // Frames queued and not yet handled (the one being handled included).
    int Pending() const;
    int Dropped() const { return m_dropped.load(); }
    void SetBound(int bound);

protected:
    void Step() override { Drain(); }

private:
    void Release(SmartFrameJob& job);

    Handler m_handler;
    IPictureSave* m_pictures;
    QList<SmartFrameJob> m_queue;
    mutable CKelMutex m_lock;
    int m_bound = kDefaultBound;
    int m_handling = 0;
    std::atomic<int> m_dropped{0};
};

class IPictureSave : public ISmartWorker
{
public:
    // Pictures waiting beyond this are dropped, the oldest first: a disk slower than the results
    // must not let the queue grow without end.
    static constexpr int kDefaultBound = 2000;

    IPictureSave();
    ~IPictureSave() override;

    // Takes ownership; null is ignored. Any thread.
    void Queue(IPictureInfo* picture);
    void Stop();
    // One step: writes the pictures waiting when it begins, oldest first. Files are written
    // after the lock is let go, so Queue never waits for the disk.
    void SaveNext();
    static bool WritePacket(CPacket* picture, const QString& path);

    void SetBound(int bound);
    // Pictures not yet written: those waiting, the one being written, and those of frames the
    // intake holds (HoldFrame until ReleaseFrame).
    int Pending() const;
    void HoldFrame() { ++m_heldFrames; }
    void ReleaseFrame() { --m_heldFrames; }
    // Pictures dropped because the queue was full, and files written, since construction.
    int Dropped() const { return m_dropped.load(); }
    int Written() const { return m_written.load(); }

protected:
    void Step() override { SaveNext(); }

private:
    CKelListP<IPictureInfo> m_queue;
    mutable CKelMutex m_lock;
    int m_bound = kDefaultBound;
    int m_writing = 0; // taken off the queue, file not yet closed (under m_lock)
    std::atomic<int> m_dropped{0}, m_written{0};
    std::atomic<int> m_heldFrames{0};
};

class IShowBlend : public ISmartWorker
{
public:
    IShowBlend();
    ~IShowBlend() override;

    void SetSnapPanel(ISmartPanelBase* panel);
    void SetComparePanel(ISmartPanelBase* panel);
    // Consumes the caller's reference.
    void AddResult(ISmartInfo* record);
    void Clear();
    void Stop();
    // One step: feeds the panels whose queue changed.
    void Feed();
    // 1 allow list, 2 block list, 3 both or a recorder's kind 1, 4 a recorder's kind 2, else 0.
    // Only plate results (type 1) are read.
    static int MatchLists(const ISmartInfo* record);

    int SnapCount() const;
    int CompareCount() const;
    // The queued result at index (0 the newest), borrowed; for tests.
    ISmartInfo* SnapAt(int index) const;

protected:
    void Step() override { Feed(); }

private:
    // Adds record (whose reference the queue already holds) at the head of queue, bounded by c.
    static void Push(CKelListT<ISmartInfo>& queue, ISmartInfo* record, int c);
    static void ReleaseAll(CKelListT<ISmartInfo>& queue);

    ISmartPanelBase* m_snapPanel = nullptr;
    ISmartPanelBase* m_comparePanel = nullptr;
    CKelListT<ISmartInfo> m_snapQueue, m_compareQueue;
    mutable CKelMutex m_lock;
    // Held for a whole feeding pass and by the panel setters (taken before m_lock).
    QMutex m_feedLock;
    bool m_snapDirty = false, m_compareDirty = false;
};

class IFaceCompare : public ISmartWorker
{
public:
    IFaceCompare();
    ~IFaceCompare() override;

    void SetPanel(FaceComparePanel* panel);
    // Takes ownership: without a panel the record is deleted at once.
    void AddResult(IFaceCompareInfo* record);
    void ClearResults();
    void Stop();
    void Feed();
    int Count() const;

protected:
    void Step() override { Feed(); }

private:
    FaceComparePanel* m_panel = nullptr;
    CKelListP<IFaceCompareInfo> m_queue;
    mutable CKelMutex m_lock;
    bool m_dirty = false;
};
