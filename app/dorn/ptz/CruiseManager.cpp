#include "ptz/CruiseManager.h"

#include "ptz/CruiseGrid.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelBase.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QCoreApplication>
#include <QSettings>
#include <QTimer>

#include <numeric>

namespace {
DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// Index of a stream type in a channel's address list: 0 and 1 the main stream, 2 sub, 3 third.
int StreamUrlIndex(unsigned stream)
{
    return stream <= 1 ? 0 : int(stream) - 1;
}
} // namespace

CruiseManager::CruiseManager() : CruiseManager(VMSUtility::GetModuleFileInformations())
{
}

CruiseManager::CruiseManager(const QString& settingsFolder) : QObject(nullptr), CKelThread(nullptr, 0, 30)
{
    m_task = IVMSVirtualCruiseTask::CreateObject();
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &CruiseManager::CruiseGridTimeOut);
    connect(this, &CruiseManager::SigExecuteTask, this, &CruiseManager::OnExecuteTask);
    connect(this, &CruiseManager::SigStopCruise, this, &CruiseManager::PauseCruise);
    connect(this, &CruiseManager::SigResumeCruise, this, &CruiseManager::ResumeCruise);
    ThreadStart();
    const QString path = QStringLiteral("%1/%2").arg(settingsFolder, QStringLiteral("custom.ini"));
    QSettings ini(path, QSettings::IniFormat);
    m_ignoreFailedChannel = ini.value(QStringLiteral("cruise/ignoreFailedChannel"), QVariant()).toBool();
    m_cruiseShowLogo = ini.value(QStringLiteral("cruise/cruiseShowLogo"), QVariant()).toBool();
}

CruiseManager::~CruiseManager()
{
    ThreadStop();
    m_task->Release();
    m_task = nullptr;
    ClearRunners();
    if (m_panelView)
        m_panelView->Release();
}

void CruiseManager::SetPanelView(IVMSData* view)
{
    if (view)
        view->AddRef();
    if (m_panelView)
        m_panelView->Release();
    m_panelView = view;
}

void CruiseManager::SetTask(IVMSDataCruiseTask* task)
{
    m_task->Clear();
    if (!task)
        return;
    if (task->GetObjectID() == m_task->GetObjectID()) {
        m_task->Copy(task, 1);
        return;
    }
    // A stored task played directly: its fields and channels, the runner's own fields stay.
    m_task->SetID(task->GetID());
    m_task->SetName(task->GetName());
    m_task->SetLayout(task->GetLayout());
    m_task->SetUserDefined(task->IsUserDefined());
    m_task->GetChans()->Copy(task->GetChans(), 1);
}

int CruiseManager::BuildTaskFromGroup(IVMSDataCruiseTask* task, IVMSDataGRP* group, unsigned windowCount, int window)
{
    if (!task || !group)
        return -1;
    QVector<KelRefPtr<IVMSDataCruiseChan>> list;
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (!item)
            continue;
        auto c = KelRefPtr<IVMSDataCruiseChan>::Adopt(IVMSDataCruiseChan::CreateObject());
        c->SetName(item->GetName());
        c->SetSeq(unsigned(i));
        c->SetChnIndex(unsigned(item->GetChnIndex()));
        c->SetChnID(item->GetID());
        c->SetDevID(item->GetDevId());
        c->SetGrpID(item->GetGroupId());
        c->SetTimeInterval(m_defaultInterval);
        c->SetStreamType(unsigned(item->GetStreamType()));
        c->SetGridNumber(unsigned(window));
        list.append(c);
    }
    const int n = int(windowCount);
    const int count = list.size();
    if (window >= 0) {
        auto array = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        for (const auto& c : list)
            array->Add(c.Get());
        task->GetChans()->Copy(array.Get(), 1);
    } else if (n > 0 && n <= count) {
        // Window i walks i, i + n, i + 2n, ... modulo the channel count until it comes back to i.
        for (int i = 0; i < n; ++i) {
            int b = i;
            do {
                auto copy = KelRefPtr<IVMSDataCruiseChan>::Adopt(IVMSDataCruiseChan::CreateObject());
                copy->Copy(list[b].Get(), 3);
                copy->SetGridNumber(unsigned(i));
                task->InsertChannel(copy.Get());
                b += n;
                if (b >= count)
                    b %= count;
            } while (b != i);
        }
    } else if (n > count) {
        for (int j = 0; j < count; ++j) {
            auto copy = KelRefPtr<IVMSDataCruiseChan>::Adopt(IVMSDataCruiseChan::CreateObject());
            copy->Copy(list[j].Get(), 3);
            copy->SetGridNumber(unsigned(j));
            task->InsertChannel(copy.Get());
        }
    }
    return 0;
}

CruiseGrid* CruiseManager::FindGrid(int window) const
{
    for (CruiseGrid* r : m_runners) {
        if (r->GetGrid() && r->GetGrid()->Index() == window)
            return r;
    }
    return nullptr;
}

int CruiseManager::RemoveGrid(int window)
{
    CruiseGrid* r = FindGrid(window);
    if (!r)
        return -1;
    m_runners.removeOne(r);
    delete r;
    return 0;
}

void CruiseManager::ClearRunners()
{
    const QList<CruiseGrid*> runners = std::exchange(m_runners, {});
    qDeleteAll(runners);
}

void CruiseManager::CloseAllCruise()
{
    m_timer->stop();
    ClearRunners();
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 3, "CruiseManager", ">>>>>>>>>>>>>>>>>>>\n");
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 3, "CruiseManager", "CruiseManager::CloseAllCruise\n");
    m_state = CruiseRunState();
}

void CruiseManager::NotifyStartFailed()
{
    INFRA::NotifierManager::instance()->notify(QCoreApplication::translate("CruiseManager", "K2356_Fail"),
                                               QCoreApplication::translate("CruiseManager", "K5329_StartCruiseFail"),
                                               INFRA::NotifierManager::Failure, QStringLiteral("#"));
}

QByteArray CruiseManager::ChannelUrl(IVMSDataCruiseChan* c) const
{
    const DORN_HANDLE h = Server();
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    if (DornGetChn(h, c->GetChnID(), chn.Get()) != 0)
        return QByteArray();
    const QString stream = chn->GetStreamURL(StreamUrlIndex(c->GetStreamType()));
    if (stream.isEmpty())
        return QByteArray();
    CKelUrl url(stream.toUtf8().constData());
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(h, c->GetDevID(), dev.Get()) == 0)
        url.SetUser(dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
    const QByteArray full(url.GetURLFull().GetBuffer());
    if (c->GetStreamType() != 0)
        return full;
    INFRA::VideoGrid* grid = m_videoPanel ? m_videoPanel->GetIndexGrid(int(c->GetGridNumber()), false) : nullptr;
    if (!grid)
        return full;
    if (IVMSDataPanelGrid* record = grid->GetGridData())
        record->SetChanIndex(int(c->GetChnIndex()));
    return grid->GetRealUrl(full);
}

int CruiseManager::OnExecuteTask()
{
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 1, "CruiseManager", "~~OnExecuteTask=[%d]\n", IsRunning() ? 1 : 0);
    if (!IsRunning())
        return -1;
    if (!m_videoPanel || !m_task) {
        NotifyStartFailed();
        return -1;
    }
    ClearRunners();
    const int windows = m_videoPanel->GetGridLayout().GetGridCount();
    for (int i = 0; i < windows; ++i) {
        auto* r = new CruiseGrid;
        r->SetGrid(m_videoPanel->GetIndexGrid(i, false));
        r->SetOwner(m_owner);
        r->SetActive(true);
        m_runners.append(r);
    }
    IVMSArray* chans = m_task->GetChans();
    if (!chans) {
        NotifyStartFailed();
        return -1;
    }
    for (IVMSData* d : chans->GetTable()) {
        auto* c = VMSDataCast<IVMSDataCruiseChan>(d);
        if (!c)
            continue;
        c->SetUrl(ChannelUrl(c));
        const int w = int(c->GetGridNumber());
        if (w < m_runners.size()) {
            CruiseGrid* r = m_runners.at(w);
            if (!r->GetGrid() || r->GetGrid()->Index() != w)
                NotifyStartFailed();
            r->Enqueue(c);
        }
    }
    m_timer->stop();
    m_timer->start(TickMs);
    return 0;
}

void CruiseManager::CruiseGridTimeOut()
{
    if (!IsRunning())
        return;
    for (CruiseGrid* r : m_runners) {
        if (!r->IsActive())
            continue;
        r->SetShowLogo(m_cruiseShowLogo);
        CruiseGrid::Queue& q = r->GetQueue();
        if (q.empty())
            continue;
        if (q.size() >= 2 || !r->IsPlaying())
            r->Advance(q, false, m_ignoreFailedChannel);
    }
}

void CruiseManager::RotateQueue(CruiseGrid* runner)
{
    CruiseGrid::Queue& q = runner->GetQueue();
    if (q.size() <= 2)
        return;
    for (size_t i = 0; i < q.size() - 2; ++i) {
        IVMSDataCruiseChan* c = q.front();
        q.pop_front();
        q.push_back(c);
    }
}

void CruiseManager::StepChannel(int window, bool forward)
{
    if (m_state.mode == 1) {
        if (!m_videoPanel)
            return;
        CruiseGrid* r = FindGrid(m_videoPanel->GetCurrentGrid());
        if (!r || r->GetQueue().size() == 1)
            return;
        if (!forward)
            RotateQueue(r);
        r->Advance(r->GetQueue(), true, false);
        return;
    }
    if (m_state.mode != 2 && m_state.mode != 3)
        return;
    CruiseGrid* only = m_state.mode == 3 ? FindGrid(window) : nullptr;
    const QList<CruiseGrid*> runners = m_runners;
    for (CruiseGrid* r : runners) {
        if (m_state.mode == 3 && r != only)
            continue;
        if (r->GetQueue().size() == 1)
            return;
        if (!forward)
            RotateQueue(r);
        r->Advance(r->GetQueue(), true, false);
    }
}

int CruiseManager::SetActive(bool active)
{
    if (m_state.mode == 1) {
        CruiseGrid* r = m_videoPanel ? FindGrid(m_videoPanel->GetCurrentGrid()) : nullptr;
        if (!r)
            return -1;
        r->SetActive(active);
        return 0;
    }
    if (m_state.mode == 2 || m_state.mode == 3) {
        for (CruiseGrid* r : m_runners)
            r->SetActive(active);
        return 0;
    }
    return -1;
}

int CruiseManager::PauseCruise()
{
    return SetActive(false);
}

int CruiseManager::ResumeCruise()
{
    return SetActive(true);
}

int CruiseManager::GetTaskId() const
{
    return m_task ? int(m_task->GetID()) : -1;
}

bool CruiseManager::IsAnyWindowActive() const
{
    return std::any_of(m_runners.begin(), m_runners.end(), [](CruiseGrid* r) { return r->IsActive(); });
}

void CruiseManager::SetTimeInterval(unsigned seconds)
{
    if (m_state.mode == 1 || m_state.mode == 2) {
        for (CruiseGrid* r : m_runners) {
            if (r->GetQueue().size() == 1)
                return;
            for (IVMSDataCruiseChan* c : r->GetQueue())
                c->SetTimeInterval(seconds);
        }
    }
    for (CruiseGrid* r : m_runners) {
        if (r->IsActive())
            r->Advance(r->GetQueue(), true, false);
    }
}

int CruiseManager::Run()
{
    while (CKelThread::IsRunning()) {
        CKelMessageT* m = KelGetMessage(100);
        if (m) {
            switch (m->Command) {
            case Quit:
                return 0;
            case Execute:
                emit SigExecuteTask();
                break;
            case Pause:
                emit SigStopCruise();
                break;
            case Resume:
                emit SigResumeCruise();
                break;
            default:
                break;
            }
        }
        KelSleepMS(50);
    }
    return 0;
}
