#include "smart/SmartThreads.h"

#include "smart/FaceComparePanel.h"
#include "smart/ISmartPanelBase.h"

#include <KelBase/CKelGuard.h>
#include <KelBase/KelBase.h>

#include <QFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSmartThreads, "dorn.smart.threads")

int ISmartWorker::Run()
{
    while (IsRunning()) {
        Step();
        KelSleepMS(unsigned(m_interval));
    }
    return 0;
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
    IPictureInfo* next = nullptr;
    {
        CKelGuard guard(m_lock);
        next = m_queue.RemoveHead();
    }
    if (!next)
        return;
    if (WritePacket(next->GetPacket(), next->GetPath()))
        ++m_written;
    delete next;
}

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
    return m_queue.GetCount();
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
    CKelGuard guard(m_lock);
    m_snapPanel = panel;
}

void IShowBlend::SetComparePanel(ISmartPanelBase* panel)
{
    CKelGuard guard(m_lock);
    m_comparePanel = panel;
}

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
        if (m_snapPanel) {
            record->AddRef();
            Push(m_snapQueue, record, m_snapPanel->Capacity());
            m_snapDirty = true;
        }
        if (m_comparePanel) {
            const int m = MatchLists(record);
            if (m > 0) {
                record->AddRef();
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
    if (plate->GetNvrFlag())
        return p.listKind == 1 ? 3 : p.listKind == 2 ? 4 : 0;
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

void IShowBlend::Stop()
{
    {
        CKelGuard guard(m_lock);
        m_snapPanel = nullptr;
        m_comparePanel = nullptr;
    }
    ThreadStop();
}

void IShowBlend::Feed()
{
    CKelGuard guard(m_lock);
    auto feed = [](ISmartPanelBase* panel, CKelListT<ISmartInfo>& queue, bool& dirty) {
        if (!panel || !dirty)
            return;
        int i = 0;
        for (auto pos = queue.GetHeadPosition(); pos;)
            panel->SetItem(i++, queue.GetNext(pos));
        dirty = false;
        panel->Refresh();
    };
    feed(m_snapPanel, m_snapQueue, m_snapDirty);
    feed(m_comparePanel, m_compareQueue, m_compareDirty);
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

void IFaceCompare::Stop()
{
    SetPanel(nullptr);
    ThreadStop();
}

void IFaceCompare::Feed()
{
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
