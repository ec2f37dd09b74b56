/*
 * Moves results from the threads that deliver them to worker threads that name, write or show
 * them. Producers put items into a locked queue and return; the shared loop in Run calls each
 * worker's step, which takes items out again. Full queues give up their oldest entry, so producers
 * are not held back by a slow consumer. The frame intake also places holds on the picture writer,
 * so one pending count covers frames not yet handled. The destructors stop the thread before they
 * empty the queues.
 */
#include "smart/SmartThreads.h"

#include "smart/FaceComparePanel.h"
#include "smart/ISmartPanelBase.h"

#include <KelBase/CKelGuard.h>
#include <KelBase/KelBase.h>
#include <KelFSBase/IKelSmartFrame.h>

#include <QFile>
#include <QLoggingCategory>
#include <QMutexLocker>

#include <vector>

Q_LOGGING_CATEGORY(lcSmartThreads, "dorn.smart.threads")

int ISmartWorker::Run()
{
    // The interval is a pause after the step, not a fixed period, and the stop condition is read
    // only between rounds, so a step under way is finished first.
    while (IsRunning()) {
        Step();
        KelSleepMS(unsigned(m_interval));
    }
    return 0;
}

// --- frames --------------------------------------------------------------------------------------

IFrameIntake::IFrameIntake(Handler handler, IPictureSave* pictures)
    : ISmartWorker("FrameIntake", 5), m_handler(std::move(handler)), m_pictures(pictures)
{
}

// Frames still waiting are released without reaching the handler. Release gives back their holds,
// so the picture writer must outlive this object.
IFrameIntake::~IFrameIntake()
{
    ThreadStop();
    QList<SmartFrameJob> left;
    {
        CKelGuard guard(m_lock);
        left.swap(m_queue);
    }
    for (SmartFrameJob& job : left)
        Release(job);
}

// Each queued job must pass through here exactly once: a missed call would keep the writer's
// Pending above zero for good, a second one would push it too low.
void IFrameIntake::Release(SmartFrameJob& job)
{
    delete job.frame;
    job.frame = nullptr;
    if (m_pictures)
        m_pictures->ReleaseFrame();
}

void IFrameIntake::Queue(SmartFrameJob job)
{
    if (!job.frame)
        return;
    // The hold comes before the job is visible to the worker; otherwise the worker could release
    // first and the count would dip below its true value.
    if (m_pictures)
        m_pictures->HoldFrame();
    SmartFrameJob dropped;
    int total = 0;
    {
        CKelGuard guard(m_lock);
        // With a bound of 1000 and 1000 frames waiting, the oldest leaves and the new one enters,
        // so the size stays 1000. A bound of 0 or less means no limit.
        if (m_bound > 0 && m_queue.size() >= m_bound) {
            dropped = m_queue.takeFirst();
            total = ++m_dropped;
        }
        m_queue.append(std::move(job));
    }
    // Logging and freeing happen after the lock is let go, so they delay neither the worker nor
    // other producers.
    if (dropped.frame) {
        qCDebug(lcSmartThreads) << "frame queue full: oldest frame dropped," << total << "so far";
        Release(dropped);
    }
}

void IFrameIntake::Stop()
{
    ThreadStop();
}

void IFrameIntake::Drain()
{
    QList<SmartFrameJob> batch;
    {
        CKelGuard guard(m_lock);
        batch.swap(m_queue);
        // Set under the same lock as the swap, so Pending never misses the batch. It is assigned,
        // not added, so two threads must not run Drain at once.
        m_handling = batch.size();
    }
    for (SmartFrameJob& job : batch) {
        if (m_handler)
            m_handler(job);
        // The hold ends only after the handler returns, so pictures it queued are already counted
        // and the writer's Pending does not touch zero in between.
        Release(job);
        CKelGuard guard(m_lock);
        --m_handling;
    }
}

int IFrameIntake::Pending() const
{
    CKelGuard guard(m_lock);
    return m_queue.size() + m_handling;
}

// A lower bound does not trim what already waits: Queue removes at most one frame per new one, so
// the length shrinks only through Drain.
void IFrameIntake::SetBound(int bound)
{
    CKelGuard guard(m_lock);
    m_bound = bound;
}

// --- pictures ------------------------------------------------------------------------------------

IPictureSave::IPictureSave() : ISmartWorker("PictureSave", 10) {}

IPictureSave::~IPictureSave()
{
    ThreadStop();
    CKelGuard guard(m_lock);
    m_queue.RemoveAll();
}

void IPictureSave::Queue(IPictureInfo* picture)
{
    if (!picture)
        return;
    IPictureInfo* dropped = nullptr;
    int total = 0;
    {
        CKelGuard guard(m_lock);
        if (m_bound > 0 && m_queue.GetCount() >= m_bound) {
            dropped = m_queue.RemoveHead();
            total = ++m_dropped;
        }
        m_queue.AddTail(picture);
    }
    if (dropped) {
        qCDebug(lcSmartThreads) << "picture queue full: oldest unwritten picture dropped," << total << "so far";
        delete dropped;
    }
}

void IPictureSave::Stop()
{
    ThreadStop();
}

void IPictureSave::SaveNext()
{
    // Every picture waiting when the step begins is written in this step: several channels of
    // results bring more pictures than one file per step could keep up with.
    int waiting = 0;
    {
        CKelGuard guard(m_lock);
        waiting = m_queue.GetCount();
    }
    // The count is fixed at the start, so pictures that arrive during the pass wait for the next
    // step and a steady stream cannot keep this one from ending.
    while (waiting-- > 0) {
        IPictureInfo* next = nullptr;
        {
            CKelGuard guard(m_lock);
            next = m_queue.RemoveHead();
            // Raised under the lock that covers the removal, so Pending counts the picture without
            // a gap until it is deleted.
            if (next)
                ++m_writing;
        }
        if (!next)
            return;
        // A picture that cannot be written is not tried again: with five waiting and one path that
        // does not open, m_written grows by four and all five are deleted.
        if (WritePacket(next->GetPacket(), next->GetPath()))
            ++m_written;
        delete next;
        CKelGuard guard(m_lock);
        --m_writing;
    }
}

// An existing file at path is overwritten. The folder must exist already, since QFile does not
// create it.
bool IPictureSave::WritePacket(CPacket* picture, const QString& path)
{
    if (!picture || path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(reinterpret_cast<const char*>(picture->FrameGetData()), picture->FrameGetLength());
    file.close();
    return true;
}

void IPictureSave::SetBound(int bound)
{
    CKelGuard guard(m_lock);
    m_bound = bound;
}

int IPictureSave::Pending() const
{
    CKelGuard guard(m_lock);
    // A held frame counts as one however many pictures it will bring, so the sum serves to wait
    // for zero rather than to count files.
    return m_queue.GetCount() + m_writing + m_heldFrames.load();
}

// --- results -------------------------------------------------------------------------------------

IShowBlend::IShowBlend() : ISmartWorker("ShowBlend", 20) {}

IShowBlend::~IShowBlend()
{
    Stop();
    Clear();
}

void IShowBlend::SetSnapPanel(ISmartPanelBase* panel)
{
    // A feeding pass in progress ends before the panel changes, so a panel let go here is no
    // longer used by the worker.
    QMutexLocker feeding(&m_feedLock);
    CKelGuard guard(m_lock);
    m_snapPanel = panel;
}

void IShowBlend::SetComparePanel(ISmartPanelBase* panel)
{
    QMutexLocker feeding(&m_feedLock);
    CKelGuard guard(m_lock);
    m_comparePanel = panel;
}

// Call with m_lock held. With c = 4 and four records queued, the tail, the oldest, goes out and
// the new one enters at the head. The queue's reference to the old record is dropped here.
void IShowBlend::Push(CKelListT<ISmartInfo>& queue, ISmartInfo* record, int c)
{
    ISmartInfo* old = queue.GetCount() < c ? nullptr : queue.RemoveTail();
    queue.AddHead(record);
    if (old)
        old->Release();
}

void IShowBlend::AddResult(ISmartInfo* record)
{
    if (!record)
        return;
    {
        CKelGuard guard(m_lock);
        // Each queue takes its own reference and the caller's is dropped at the end: a record that
        // enters both gains two and loses one.
        if (m_snapPanel) {
            record->AddRef();
            Push(m_snapQueue, record, m_snapPanel->Capacity());
            m_snapDirty = true;
        }
        if (m_comparePanel) {
            const int m = MatchLists(record);
            if (m > 0) {
                record->AddRef();
                // The cast holds because MatchLists gives a value above 0 only after its
                // dynamic_cast succeeded. The snapshot queue may already share the record, but
                // Feed needs the same lock, so it cannot pick the record up before the match is
                // set.
                static_cast<ILicencePlateInfo*>(record)->SetListMatch(m);
                Push(m_compareQueue, record, m_comparePanel->Capacity());
                m_compareDirty = true;
            }
        }
    }
    record->Release();
}

int IShowBlend::MatchLists(const ISmartInfo* record)
{
    auto* plate = record && record->GetType() == 1 ? dynamic_cast<const ILicencePlateInfo*>(record) : nullptr;
    if (!plate)
        return 0;
    const tag_KelSMART_FRAME_LPROBJ& p = plate->GetPlateRecord();
    // Records with this flag are judged by listKind alone; their list names are not read.
    if (plate->GetNvrFlag())
        return p.listKind == 1 ? 3 : p.listKind == 2 ? 4 : 0;
    // The names combine as bits: "allowlist" and "BLOCKLIST" together give 1 | 2 = 3, and a
    // repeated name changes nothing.
    int m = 0;
    for (const auto& name : p.listNames) {
        const QString n = KelSmartRecord::Text(name, int(sizeof name));
        if (n.compare(QLatin1String("Allowlist"), Qt::CaseInsensitive) == 0)
            m |= 1;
        else if (n.compare(QLatin1String("Blocklist"), Qt::CaseInsensitive) == 0)
            m |= 2;
    }
    return m;
}

void IShowBlend::ReleaseAll(CKelListT<ISmartInfo>& queue)
{
    while (ISmartInfo* r = queue.RemoveHead())
        r->Release();
}

void IShowBlend::Clear()
{
    CKelGuard guard(m_lock);
    ReleaseAll(m_snapQueue);
    ReleaseAll(m_compareQueue);
}

// Taking m_feedLock waits for a running pass, and later passes find no panel. Both locks are let
// go before ThreadStop, because a worker blocked on them in Feed could not finish.
void IShowBlend::Stop()
{
    {
        QMutexLocker feeding(&m_feedLock);
        CKelGuard guard(m_lock);
        m_snapPanel = nullptr;
        m_comparePanel = nullptr;
    }
    ThreadStop();
}

void IShowBlend::Feed()
{
    // The queues are copied under the lock (each kept result with a reference of the pass) and
    // the panels are fed after it is let go: AddResult, on the media engine's thread, never
    // waits for a panel decoding pictures. The feeding lock keeps the panels from changing
    // during the pass.
    QMutexLocker feeding(&m_feedLock);
    struct Pass
    {
        ISmartPanelBase* panel = nullptr;
        std::vector<ISmartInfo*> items;
    } passes[2];
    {
        CKelGuard guard(m_lock);
        auto take = [](Pass& p, ISmartPanelBase* panel, CKelListT<ISmartInfo>& queue, bool& dirty) {
            if (!panel || !dirty)
                return;
            p.panel = panel;
            for (auto pos = queue.GetHeadPosition(); pos;) {
                ISmartInfo* r = queue.GetNext(pos);
                r->AddRef();
                p.items.push_back(r);
            }
            // Cleared under the same lock as the copy, so a record added afterwards sets it again
            // and is shown by the next pass.
            dirty = false;
        };
        take(passes[0], m_snapPanel, m_snapQueue, m_snapDirty);
        take(passes[1], m_comparePanel, m_compareQueue, m_compareDirty);
    }
    for (Pass& p : passes) {
        if (!p.panel)
            continue;
        // Index 0 is the newest record, since Push adds at the head.
        for (size_t i = 0; i < p.items.size(); ++i)
            p.panel->SetItem(int(i), p.items[i]);
        p.panel->Refresh();
        // The pass's references end only after Refresh, so a record that AddResult pushes out
        // meanwhile stays alive while the panel is fed.
        for (ISmartInfo* r : p.items)
            r->Release();
    }
}

int IShowBlend::SnapCount() const
{
    CKelGuard guard(m_lock);
    return m_snapQueue.GetCount();
}

int IShowBlend::CompareCount() const
{
    CKelGuard guard(m_lock);
    return m_compareQueue.GetCount();
}

ISmartInfo* IShowBlend::SnapAt(int index) const
{
    CKelGuard guard(m_lock);
    return m_snapQueue.GetAt(index);
}

// --- face comparisons ----------------------------------------------------------------------------

IFaceCompare::IFaceCompare() : ISmartWorker("FaceCompare", 20) {}

IFaceCompare::~IFaceCompare()
{
    Stop();
    CKelGuard guard(m_lock);
    m_queue.RemoveAll();
}

void IFaceCompare::SetPanel(FaceComparePanel* panel)
{
    CKelGuard guard(m_lock);
    m_panel = panel;
}

// The record to delete is chosen under the lock and deleted after it: the new one without a panel,
// the oldest when the rows are full, otherwise none, as deleting null does nothing.
void IFaceCompare::AddResult(IFaceCompareInfo* record)
{
    if (!record)
        return;
    IFaceCompareInfo* old = nullptr;
    {
        CKelGuard guard(m_lock);
        if (!m_panel) {
            old = record;
        } else {
            if (m_queue.GetCount() >= m_panel->RowCount())
                old = m_queue.RemoveTail();
            m_queue.AddHead(record);
            m_dirty = true;
        }
    }
    delete old;
}

void IFaceCompare::ClearResults()
{
    CKelGuard guard(m_lock);
    m_queue.RemoveAll();
}

// SetPanel needs the lock that Feed holds for its whole pass, so once it returns the worker no
// longer uses the panel.
void IFaceCompare::Stop()
{
    SetPanel(nullptr);
    ThreadStop();
}

void IFaceCompare::Feed()
{
    // Unlike in IShowBlend, the lock stays held while the rows are filled: these records have one
    // owner and no extra reference is taken, so AddResult must not delete one during the pass.
    CKelGuard guard(m_lock);
    if (!m_panel || !m_dirty)
        return;
    unsigned i = 0;
    for (auto pos = m_queue.GetHeadPosition(); pos; ++i) {
        IFaceCompareInfo* r = m_queue.GetNext(pos);
        if (FaceCompareView* row = m_panel->GetRow(i))
            row->SetInfo(r);
    }
    m_dirty = false;
}

int IFaceCompare::Count() const
{
    CKelGuard guard(m_lock);
    return m_queue.GetCount();
}
