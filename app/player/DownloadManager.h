#pragma once

#include <KelBase/CKelObject.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelThread.h>
#include <KelBase/CKelTime.h>
#include <KelBase/IKelSignal.h>
#include <KelCore/KelMedia.h>

#include <QObject>
#include <QString>

#include <atomic>
#include <list>
#include <mutex>

class CKelFile;

// One clip export: the span of a play-list entry written by the media engine's download into a
// folder, its progress polled on the task's own thread. It reports once, through reportSignal
// and then doneSignal, as Commit(task, code, path, outputName) (both texts C strings, null when
// absent): 1 the clip was written, 2 failure, 3 failure because the disk is full.
class CKelDownload : public CKelThread
{
public:
    CKelDownload(const CKelFile* entry, const CKelString& folder, int format);
    ~CKelDownload() override;

    // Opens and starts the engine's download and the polling thread: -7 when the thread runs
    // already, else 0 (a failed start has reported 2 by then).
    int Start();

    CKelString source;
    CKelString path;
    bool hasPath = false;
    CKelTime startTime, endTime;
    uint64_t length = 0;
    CKelString folder;
    CKelString outputName;
    int format = 0; // 1 AVI, anything else DAV
    IKelSignal reportSignal;
    IKelSignal doneSignal;
    KEL_DOWNLOAD download = nullptr;
    int status = 0, error = 0, progress = 0;
    uint8_t finishCount = 0;
    uint8_t state = 0; // 1 started, 2 stopped
    // Between two progress polls.
    int pollIntervalMs = 1000;

    // One progress poll (the polling thread's step): true once the task has reported.
    bool PollOnce();
    // The code it reported (0 before its report).
    int Reported() const { return m_reported; }

protected:
    int Run() override;

private:
    friend class CDownloadManager;
    void Report(int code);
    // Ends the download; from the task's own thread too (it does not wait for the thread).
    void EndDownload();

    std::recursive_mutex m_reportLock;
    std::atomic<int> m_reported{0};
    std::atomic<bool> m_ended{false};
};

// The clip export queue: one export at a time, the next when the running one has reported.
// Finished tasks are freed by the manager once their thread has ended; a receiver must not keep
// a task after its report.
class CDownloadManager : public QObject, public CKelObject
{
    Q_OBJECT
public:
    static CDownloadManager* GetInstance();
    static CDownloadManager* Instance() { return GetInstance(); }
    CDownloadManager();
    ~CDownloadManager() override;

    // Queues the entry's span (startTime to endTime) for export into folder (local 8-bit text)
    // as format: 0, with the task in *out.
    int AddTask(CKelDownload** out, const CKelFile* entry, const CKelString& folder, int format);
    // -27 while a task runs, -9 when none waits, else the started task's Start.
    int StartNextTask();
    // The running task has reported: it stops and leaves the queue; the next one starts.
    int OnTaskDone(CKelObject* task, unsigned code, void* path, void* outputName);
    // Attaches a receiver of the task's report; a task that reported already reports to it at
    // once. -1 without task.
    template <class T>
    int AttachReport(CKelDownload* task, T* receiver, int (T::*fn)(CKelObject*, unsigned, void*, void*))
    {
        if (!task)
            return -1;
        std::lock_guard<std::recursive_mutex> l(task->m_reportLock);
        const int rc = task->reportSignal.Attach(receiver, fn);
        if (rc == 0 && task->m_reported != 0) {
            const QByteArray p = task->path.ToByteArray(), o = task->outputName.ToByteArray();
            (receiver->*fn)(task, unsigned(task->m_reported), task->hasPath ? const_cast<char*>(p.constData()) : nullptr,
                            o.isEmpty() ? nullptr : const_cast<char*>(o.constData()));
        }
        return rc;
    }
    int DetachReport(CKelDownload* task, CKelObject* receiver);

    int Waiting() const;
    int Running() const;
    // Tasks that reported and wait to be freed.
    int Finished() const;
    // Between two progress polls of new tasks (tests shorten it).
    int pollIntervalMs = 1000;

    // Frees finished tasks whose thread has ended (also at every AddTask).
    void Reap();

private:

    std::list<CKelDownload*> m_waiting;
    std::list<CKelDownload*> m_running;
    std::list<CKelDownload*> m_finished;
    mutable std::mutex m_waitingLock, m_runningLock, m_finishedLock;
    int m_maxRunning = 1;
};
