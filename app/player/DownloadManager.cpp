/*
 * Exports recorded clips through the media engine's download and queues them so that they run in
 * turn. A task moves from the waiting list to the running list and, once it has reported, to the
 * finished list, where it stays until its thread has ended and Reap deletes it. The polling thread
 * drives this: its report calls OnTaskDone, which closes the download and starts the next task
 * from that same thread. Each list has its own lock, and no two of these are held together.
 */
#include "DownloadManager.h"

#include "KelFile.h"
#include "PlayerConfig.h"

#include <KelCore/KelDownload.h>
#include <KelFSBase/KelFSBase.h>

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The engine's addresses are read from 256-byte buffers: a longer one is refused, never cut.
constexpr int AddressLimit = 255;


} // namespace

// The span and texts go into the task's own members and no pointer to the entry is kept, so the
// entry may go away while the task waits. hasPath records whether there was a path, so that a
// report can pass null instead of an empty text.
CKelDownload::CKelDownload(const CKelFile* entry, const CKelString& targetFolder, int fileFormat)
    : CKelThread(entry ? entry->source.GetBuffer() : "", 0, 30)
{
    if (entry) {
        source = entry->source;
        hasPath = !entry->path.IsEmpty();
        path = entry->path;
        startTime = entry->startTime;
        endTime = entry->endTime;
        length = entry->length;
    }
    folder = targetFolder;
    format = fileFormat;
}

CKelDownload::~CKelDownload()
{
    // The polling thread uses the download handle, so it is stopped before the handle is closed.
    ThreadStop();
    EndDownload();
}

int CKelDownload::Start()
{
    if (IsRunning())
        return -7;
    qCDebug(lcPlayer, "Start::download start");
    CKelString from;
    startTime.BuildISO8601(from);
    const long long seconds = endTime - startTime;
    CKelString uri;
    // An end before the start asks for a length of 0; cast unclamped, the negative difference
    // would become a huge unsigned number.
    uri.Format("%s&from=%s&len=%llu", source.GetBuffer(), from.GetBuffer(), (unsigned long long)(seconds < 0 ? 0 : seconds));
    CKelFileDescList list(true);
    auto* desc = new CKelFileDesc;
    desc->SetUri(uri);
    desc->SetTimeS(startTime);
    desc->SetTimeE(endTime);
    desc->SetLength(length);
    list.Add(desc);
    const QByteArray target = "filew://local/type=rec&format=" + QByteArray(format == 1 ? "avi" : "dav") + "&pathname="
        + KelLocalTarget::Escape(folder.ToByteArray());
    // Stays -1 when either address is too long, so a refusal takes the same path as an engine
    // failure.
    int rc = -1;
    if (uri.GetLength() <= AddressLimit && target.size() <= AddressLimit) {
        CKelString name;
        KelFSFileNameBuildFile(desc, target.constData(), &startTime, &endTime, &name);
        // Set before the open, so the report of a failed open can still carry the file name.
        outputName = name;
        rc = KelDownloadOpenFile(&download, target.constData(), &list);
        if (rc == 0)
            rc = KelDownloadStart(download);
    } else {
        qCWarning(lcPlayer, "a clip's address is longer than %d bytes: refused", AddressLimit);
    }
    // With the manager attached, OnTaskDone runs inside this report, and the next task may be
    // started before this call returns.
    if (rc != 0) {
        // Reported at once; no thread polls a download that never ran.
        Report(2);
        return 0;
    }
    // Set before the thread starts: OnTaskDone closes the download only in state 1, and a fast
    // first poll could report at once.
    state = 1;
    qCDebug(lcPlayer, "Start::ThreadStart");
    return ThreadStart() ? 0 : -1;
}

bool CKelDownload::PollOnce()
{
    if (!download) {
        Report(2);
        return true;
    }
    KelDownloadGetProgress(download, &status, &error, &progress);
    qCDebug(lcPlayer, "QryProgress:: state = %d, error = %d, progress = %d, stop = %d", status, error, progress,
            int(finishCount));
    // The count goes to 1 on the first poll with the finished bit and to 2 on the next, which
    // reports. Error 0 then gives code 1, -22 gives 3 and any other error 2.
    if (status & 0x20)
        ++finishCount;
    // The second poll that sees the end reports (the first may come while the file is closed).
    if (finishCount >= 2 && (status & 0x20)) {
        const int code = error == 0 ? 1 : error == -22 ? 3 : 2;
        qCDebug(lcPlayer, "QryProgress:: download stop, result = %d", code);
        finishCount = 0;
        Report(code);
        return true;
    }
    // A download that ended in failure never gets the finished bit: it reports its code.
    if (error != 0 && (status & 0x40)) {
        const int code = error == -22 ? 3 : 2;
        qCDebug(lcPlayer, "QryProgress:: download stop, result = %d", code);
        Report(code);
        return true;
    }
    return false;
}

int CKelDownload::Run()
{
    qCDebug(lcPlayer, "download qry progress start...");
    while (!IsStopRequested() && !m_ended) {
        if (PollOnce())
            break;
        KelGetMessage(1);
        // The wait is cut into slices of at most 10 ms so that a stop is noticed soon: an interval
        // of 25 sleeps 10, 10 and 5.
        for (int waited = 0; waited < pollIntervalMs && !IsStopRequested() && !m_ended; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, pollIntervalMs - waited)));
    }
    qCDebug(lcPlayer, "download qry progress end...");
    return 0;
}

void CKelDownload::Report(int code)
{
    // These byte arrays keep the texts alive through both signals; the pointers end with this
    // call, so a receiver that needs a text later must copy it.
    const QByteArray p = path.ToByteArray(), o = outputName.ToByteArray();
    // Held while the receivers run, and recursive so that one of them may call AttachReport for
    // this task on the same thread. The first code wins and later ones are dropped.
    std::lock_guard<std::recursive_mutex> l(m_reportLock);
    if (m_reported != 0)
        return;
    m_reported = code;
    void* pathArg = hasPath ? const_cast<char*>(p.constData()) : nullptr;
    void* nameArg = o.isEmpty() ? nullptr : const_cast<char*>(o.constData());
    // Outside receivers come first, since doneSignal lets the manager move the task to the
    // finished list, from where it can be deleted.
    reportSignal.Commit(this, unsigned(code), pathArg, nameArg);
    doneSignal.Commit(this, unsigned(code), pathArg, nameArg);
}

void CKelDownload::EndDownload()
{
    // Makes the polling loop leave by itself. The handle is cleared below, so the destructor's
    // second call finds nothing to close.
    m_ended = true;
    if (download) {
        KelDownloadStop(download);
        KelDownloadClose(download);
        download = nullptr;
    }
}

CDownloadManager* CDownloadManager::GetInstance()
{
    static CDownloadManager manager;
    return &manager;
}

CDownloadManager::CDownloadManager() = default;

CDownloadManager::~CDownloadManager()
{
    std::list<CKelDownload*> all;
    {
        std::lock_guard<std::mutex> l(m_waitingLock);
        all.splice(all.end(), m_waiting);
    }
    {
        std::lock_guard<std::mutex> l(m_runningLock);
        all.splice(all.end(), m_running);
    }
    {
        std::lock_guard<std::mutex> l(m_finishedLock);
        all.splice(all.end(), m_finished);
    }
    // Deleted with no list lock held. The manager detaches first, so a late report does not reach
    // it while it is being destroyed.
    for (CKelDownload* t : all) {
        t->doneSignal.Detach(this);
        delete t;
    }
}

int CDownloadManager::AddTask(CKelDownload** out, const CKelFile* entry, const CKelString& folder, int format)
{
    qCDebug(lcPlayer, "AddTask");
    Reap();
    auto* task = new CKelDownload(entry, folder, format);
    // Copied per task: changing the manager's interval affects only tasks added afterwards.
    task->pollIntervalMs = pollIntervalMs;
    {
        std::lock_guard<std::mutex> l(m_waitingLock);
        m_waiting.push_back(task);
    }
    if (out)
        *out = task;
    // The result is ignored: -27 only means that the task waits for its turn.
    StartNextTask();
    return 0;
}

int CDownloadManager::StartNextTask()
{
    qCDebug(lcPlayer, "StartNextTask");
    {
        std::lock_guard<std::mutex> l(m_runningLock);
        if (int(m_running.size()) >= m_maxRunning)
            return -27;
    }
    CKelDownload* task = nullptr;
    {
        std::lock_guard<std::mutex> l(m_waitingLock);
        if (m_waiting.empty())
            return -9;
        task = m_waiting.front();
        m_waiting.pop_front();
    }
    {
        // The task must be in the running list, with the manager attached, before Start: a failed
        // start reports inside that call, and OnTaskDone looks for the task here.
        std::lock_guard<std::mutex> l(m_runningLock);
        m_running.push_back(task);
    }
    task->doneSignal.Attach(this, &CDownloadManager::OnTaskDone);
    return task->Start();
}

int CDownloadManager::OnTaskDone(CKelObject* sender, unsigned, void*, void*)
{
    qCDebug(lcPlayer, "OnTaskDone");
    auto* task = dynamic_cast<CKelDownload*>(sender);
    if (!task)
        return -4;
    // A task whose start failed is still in state 0 and skips this step.
    if (task->state == 1) {
        qCDebug(lcPlayer, "Stop::ThreadStop");
        // Runs on the task's own thread: the download ends here, the thread right after.
        task->EndDownload();
        qCDebug(lcPlayer, "Stop::download stop");
        task->state = 2;
    }
    task->doneSignal.Detach(this);
    bool wasRunning = false;
    {
        std::lock_guard<std::mutex> l(m_runningLock);
        const auto it = std::find(m_running.begin(), m_running.end(), task);
        if (it != m_running.end()) {
            m_running.erase(it);
            wasRunning = true;
        }
    }
    // A task that the manager's destructor has already taken is in no list and must not be put
    // back into one.
    if (wasRunning) {
        std::lock_guard<std::mutex> l(m_finishedLock);
        m_finished.push_back(task);
    }
    // The finished task has left the running list, so the limit no longer blocks the next one.
    StartNextTask();
    return 0;
}

int CDownloadManager::DetachReport(CKelDownload* task, CKelObject* receiver)
{
    if (!task)
        return -1;
    return task->reportSignal.Detach(receiver);
}

int CDownloadManager::Waiting() const
{
    std::lock_guard<std::mutex> l(m_waitingLock);
    return int(m_waiting.size());
}

int CDownloadManager::Running() const
{
    std::lock_guard<std::mutex> l(m_runningLock);
    return int(m_running.size());
}

int CDownloadManager::Finished() const
{
    std::lock_guard<std::mutex> l(m_finishedLock);
    return int(m_finished.size());
}

void CDownloadManager::Reap()
{
    std::list<CKelDownload*> done;
    {
        std::lock_guard<std::mutex> l(m_finishedLock);
        for (auto it = m_finished.begin(); it != m_finished.end();) {
            // A reported task's thread may still be on its way out of Report; deleting the task
            // then would pull the object from under it. A task that failed to start has no thread
            // and goes at the next call.
            if (!(*it)->IsRunning()) {
                done.push_back(*it);
                it = m_finished.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (CKelDownload* t : done)
        delete t;
}
