/*
 * Cycles a queue of channels through one video grid. Each call of Advance checks whether it is
 * time to move on, closes the running picture, takes the front channel and lets CruizeNew fill and
 * start the grid. The queue holds one reference per entry, taken in Enqueue and given up when a
 * channel is refused or the object is destroyed.
 */
#include "ptz/CruiseGrid.h"

#include "ptz/ICruiseOwner.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/VideoPanel.h>

CruiseGrid::CruiseGrid() : m_timeout(1000)
{
}

CruiseGrid::~CruiseGrid()
{
    for (IVMSDataCruiseChan* c : m_queue)
        c->Release();
}

void CruiseGrid::Enqueue(IVMSDataCruiseChan* chan)
{
    if (!chan)
        return;
    chan->AddRef();
    m_queue.push_back(chan);
}

void CruiseGrid::CloseCurrent()
{
    if (!m_owner)
        return;
    m_owner->CloseVideoGrid(m_grid);
    m_playing = false;
}

// Moves on when forced, when the time is up, or early on a grid error if ignoreFailed is set. An
// empty queue just closes the picture.
void CruiseGrid::Advance(Queue& queue, bool force, bool ignoreFailed)
{
    if (queue.empty()) {
        CloseCurrent();
        return;
    }
    const bool failed = m_grid && m_grid->GetErr() != 0;
    if (!force && !m_timeout.Check(0, false) && !(ignoreFailed && failed))
        return;
    CloseCurrent();
    IVMSDataCruiseChan* chan = queue.front();
    queue.pop_front();
    // The interval is scaled by 1000, so 5 becomes 5000.
    m_timeout.Setup(uint32_t(chan->GetTimeInterval() * 1000u));
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 3, "CruiseGrid", "~~~~cruize node%p channel==>%p\n", static_cast<void*>(chan),
                    static_cast<void*>(chan));
    // The reference of the popped entry goes back into the queue with it or is released here. A,
    // B, C becomes B, C, A when A is accepted and B, C when it is refused, so a refused channel
    // drops out of the cycle.
    if (CruizeNew(chan))
        queue.push_back(chan);
    else
        chan->Release();
}

// Returns false without a grid, a stream address or a known device. True does not promise a
// picture: a disabled device fills the grid but starts no stream, and its channel keeps its turn.
bool CruiseGrid::CruizeNew(IVMSDataCruiseChan* chan)
{
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 3, "CruiseGrid::CruizeNew", ">>>>>>>>>1\n");
    if (!m_grid || !chan || chan->GetUrl().isEmpty())
        return false;
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(
        VMSDataCast<IVMSDataDEV>(app ? DornGetVMSObject(app->GetServerHandle(), VMSType::Device, chan->GetDevID()) : nullptr));
    if (!dev)
        return false;
    const int stream = int(chan->GetStreamType());
    std::unique_ptr<IVMSDataPanelGrid> record(IVMSDataPanelGrid::CreateObject());
    record->SetChanIndex(int(chan->GetChnIndex()));
    record->SetDevID(int(chan->GetDevID()));
    record->SetStream(stream);
    record->SetRealStream(m_grid->GetStream(stream));
    record->SetChanID(int(chan->GetChnID()));
    record->SetEnabled(dev->IsEnabled());
    record->SetIsCruiseShowLogo(m_showLogo);
    record->SetName(chan->GetName());
    QByteArray url = chan->GetUrl();
    // If the lookup fails, the channel's own address stays in use. The address chosen here goes
    // into the record and to PlayLive, so the two agree.
    if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4) {
        CKelString cloudUrl;
        if (dev->GetStreamURL(cloudUrl, record->GetChanIndex(), m_grid->GetStream(stream), true))
            url = QByteArray(cloudUrl.GetBuffer());
    }
    record->SetStreamURL(url);
    record->SetAccessKey(dev->GetAccessKey().toUtf8());
    // Only the masked form of the address reaches the log.
    VMSDBG_Printf_f(VMSDBG_MODULE_ALL, 2, "CruiseGrid", "cruise grid cloud=%d,url=%s\n", int(dev->GetCloud()),
                    CKelUrl(url.constData()).ToString(true).GetBuffer());
    CKelString talk;
    if (dev->GetLoginTalkURL(talk, 0))
        record->SetTalkURLDev(QByteArray(talk.GetBuffer()));
    if (dev->GetLoginTalkURL(talk, record->GetChanIndex()))
        record->SetTalkURLChn(QByteArray(talk.GetBuffer()));
    record->SetGroupID(int(chan->GetGrpID()));
    // The record is deleted when this function returns, so the pointer passed here must not be
    // used after that.
    m_grid->SetGridData(record.get());
    if (dev->IsEnabled()) {
        m_grid->PlayLive(url, nullptr, nullptr, false);
        m_grid->changePlayStatus(2);
    }
    m_playing = true;
    return true;
}
