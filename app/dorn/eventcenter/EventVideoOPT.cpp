/*
 * Runs an operation on the recording linked to an event, with playback and search as two concrete
 * forms. Run checks the right, prepares the device, then lets BusyLoading call OnProcess and
 * passes the result to AfterProcess. SearchRecords fills m_files, which AfterProcess plays or
 * commits to a signal. The object holds a reference to itself from Run until FinishRun, so each
 * AfterProcess must end in FinishRun.
 */
#include "eventcenter/EventVideoOPT.h"

#include "eventcenter/EventCodes.h"

#include "download/DornPlayer.h"
#include "download/PlayerWidget.h"

#include <DornClient/DornClient.h>
#include <KelBase/IKelSignal.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>

#include <QDateTime>
#include <QUrl>

namespace {

DORN_HANDLE ServerHandle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

EventVideoOPT::DialogRunner& Runner()
{
    static EventVideoOPT::DialogRunner runner;
    return runner;
}

} // namespace

void EventVideoOPT::SetDialogRunner(DialogRunner runner)
{
    Runner() = std::move(runner);
}

int EventVideoOPT::RunDialog(INFRA::FrameLessDialog* dialog, int showMode)
{
    // A runner that has been set takes the place of exec for the dialogs shown through here, and
    // its return value counts as the dialog's result.
    if (Runner())
        return Runner()(dialog, showMode);
    return dialog->exec(showMode);
}

EventVideoOPT::EventVideoOPT(IVMSEvent* event)
    : QWidget(nullptr)
    , m_event(KelRefPtr<IVMSEvent>::Retain(event))
    , m_files(new CKelFileDescList(true))
{
}

EventVideoOPT::~EventVideoOPT()
{
    delete m_files;
}

// Finds the video item for the event's device and channel; the first match in list order wins.
// Both ids stay 0 when there is none, which callers take as no permission. The group list is
// requested again on each call.
void EventVideoOPT::FindEventGroupItem(const IVMSEvent* event, unsigned& itemId, unsigned& groupId)
{
    itemId = 0;
    groupId = 0;
    if (!event)
        return;
    auto groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(ServerHandle(), groups.Get(), 0);
    for (IVMSData* data : groups->GetTable()) {
        auto* group = static_cast<IVMSDataGRP*>(data);
        for (int i = 0; i < group->GetVideoItemCount(); ++i) {
            IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
            if (item && item->GetDevId() == event->GetDevID() && item->GetChnIndex() == event->GetChnID()) {
                itemId = item->GetID();
                groupId = item->GetGroupId();
                return;
            }
        }
    }
}

void EventVideoOPT::SearchWindow(qint64 startMs, qint64 endMs, qint64& fromMs, qint64& toMs)
{
    // Cuts both ends down to whole seconds and widens a span that has become too short. 10400 to
    // 12900 gives 10000 to 12000; 10400 to 10900 gives 10000 to 10000 and is widened to 11000.
    fromMs = startMs - startMs % 1000;
    toMs = endMs - endMs % 1000;
    if (toMs - fromMs < 1000)
        toMs += 1000;
}

// A result of 0 means the operation was started, not that a recording was found; that is known
// only in AfterProcess. A refused right or a failed Prepare returns before the reference is taken,
// so there is nothing to release.
int EventVideoOPT::Run(void* arg)
{
    if (!m_event)
        return -1;
    int r = CheckPermission();
    if (r != 0)
        return r;
    r = Prepare();
    if (r != 0)
        return r;
    // Keeps this object alive while the work is under way, even if the caller lets go of it;
    // FinishRun gives the reference back.
    AddRef();
    m_running = true;
    INFRA::BusyLoading* busy = INFRA::BusyLoading::animate(this, this, &EventVideoOPT::OnProcess, arg);
    connect(busy, &INFRA::BusyLoading::returned, this, &EventVideoOPT::AfterProcess);
    return 0;
}

int EventVideoOPT::CheckRight(int right)
{
    unsigned itemId = 0;
    unsigned groupId = 0;
    FindEventGroupItem(m_event.Get(), itemId, groupId);
    // A channel that is in no group is refused without a notice; only a failed permission check
    // below shows one.
    if (itemId == 0 || groupId == 0)
        return -1;
    if (INFRA::VMSPermWidget::VerifyUserPermission(right, __AolAct{1, itemId, groupId, 0}, nullptr))
        return 0;
    INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
    return -1;
}

int EventVideoOPT::CheckPermission()
{
    return CheckRight(2);
}

int EventVideoOPT::Prepare()
{
    m_device = KelRefPtr<IVMSDataDEV>::Adopt(
        static_cast<IVMSDataDEV*>(DornGetVMSObject(ServerHandle(), VMSType::Device, m_event->GetDevID())));
    if (!m_device) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K6237_DeviceDoesNotExist"), 1,
                                                   QStringLiteral("#"));
        return -1;
    }
    // A channel the search mask cannot name (0, or past 64) has no recording to look for; it is
    // not shifted or wrapped onto another channel.
    const int channel = m_event->GetChnID();
    // A time of 0 counts as not set. SearchRecords relies on this check, because it shifts by the
    // channel number less one.
    if (m_event->GetTimeS() == 0 || m_event->GetTimeE() == 0 || channel < 1 || channel > 64) {
        m_device.Reset();
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K3585_NoRecord"), 1, QStringLiteral("#"));
        return -1;
    }
    return 0;
}

// The base ignores the result and only ends the run. An override has to call FinishRun itself, or
// the reference taken in Run is never released.
int EventVideoOPT::AfterProcess(int)
{
    FinishRun();
    return 0;
}

void EventVideoOPT::FinishRun()
{
    // Makes a second call harmless: one Run is matched by one Release.
    if (!m_running)
        return;
    m_running = false;
    // The busy overlay, a child of this object, is still delivering its result: the last
    // reference goes on the next pass of the event loop.
    QMetaObject::invokeMethod(this, [this] { Release(); }, Qt::QueuedConnection);
}

int EventVideoOPT::SearchRecords()
{
    qint64 from = 0;
    qint64 to = 0;
    SearchWindow(m_event->GetTimeS(), m_event->GetTimeE(), from, to);
    // The rounded window is written back to the event, so PlayerTitle shows the span that was
    // searched. Repeating the search does not move it, since whole seconds stay as they are.
    m_event->SetTimeS(from);
    m_event->SetTimeE(to);
    const QString base = m_device->GetDeviceURL();
    // The device's own URL is preferred; without one the address is put together from protocol,
    // host and port, with "vesk" standing in for an empty protocol.
    QUrl url(base.isEmpty() ? QStringLiteral("%1://%2:%3/")
                                  .arg(m_device->GetProtocal().isEmpty() ? QStringLiteral("vesk")
                                                                         : m_device->GetProtocal().toLower(),
                                       m_device->GetAddress())
                                  .arg(m_device->GetIPPort())
                            : base);
    // The device is searched with its account; the address never goes to a log.
    if (!m_device->GetUser().isEmpty() && url.userName().isEmpty()) {
        // Reached only when the URL names no user, so an account already in it is kept.
        url.setUserName(m_device->GetUser());
        url.setPassword(m_device->GetPwd());
    }
    const QByteArray address = url.toEncoded();
    const QByteArray key = m_device->GetAccessKey().toUtf8();
    // Points into key, which must therefore live until the search returns; an empty key is passed
    // as null.
    const char* keyArg = key.isEmpty() ? nullptr : key.constData();
    IKelFSSearchParam param(1);
    CKelTime start;
    start.SetTimeMS(from);
    CKelTime end;
    end.SetTimeMS(to);
    param.SetTimeS(start);
    param.SetTimeE(end);
    // Channel 1 is bit 0 and channel 64 is bit 63. The 64-bit operand is needed because shifting a
    // plain int that far is undefined.
    param.SetChannelMask(0, uint64_t(1) << (m_event->GetChnID() - 1));
    param.SetMediaType(1);
    param.SetStreamType(0);
    param.SetRecordType(0xFFFF);
    // Clears the results of an earlier run, so the emptiness test at the end speaks only for this
    // search.
    m_files->RemoveAll();
    int r = 0;
    if (m_device->IsIOTDev())
        r = SearchByCgi(&param, m_device.Get(), m_files);
    else if (m_device->GetProtocal().compare(QLatin1String("onvif"), Qt::CaseInsensitive) == 0)
        r = SearchByOnvif(&param, m_device.Get(), m_files);
    else
        r = KelMediaSearch(address.constData(), &param, m_files, 0, keyArg, keyArg);
    if (r != 0)
        return r;
    // A search that succeeds but finds nothing also counts as a failure, so AfterProcess has a
    // single case to test.
    return m_files->IsEmpty() ? -1 : 0;
}

// --- playback ---

int EventVideoPlayback::OnProcess(void*)
{
    return SearchRecords();
}

QString EventVideoPlayback::PlayerTitle(const IVMSEvent* event)
{
    const QDateTime s = QDateTime::fromMSecsSinceEpoch(event->GetTimeS());
    const QDateTime e = QDateTime::fromMSecsSinceEpoch(event->GetTimeE());
    // Gives "channel_device_source event (start - end)" in local time. The source number keeps its
    // low 16 bits, so 65537 shows as 1. There is no date, so a span across midnight shows an end
    // earlier than its start.
    return event->GetChannelName() + QLatin1Char('_') + event->GetDeviceName() + QLatin1Char('_')
           + QString::number(quint16(event->GetSrcID())) + QLatin1Char(' ') + EventCodeName(event->GetEvent())
           + QLatin1Char(' ')
           + QString::asprintf("(%02d:%02d:%02d - %02d:%02d:%02d)", s.time().hour(), s.time().minute(),
                               s.time().second(), e.time().hour(), e.time().minute(), e.time().second());
}

int EventVideoPlayback::AfterProcess(int result)
{
    if (result != 0) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K3585_NoRecord"), 1, QStringLiteral("#"));
    } else {
        DornPlayer player(nullptr);
        if (PlayerWidget* widget = player.GetPlayerWidget()) {
            unsigned itemId = 0;
            unsigned groupId = 0;
            FindEventGroupItem(m_event.Get(), itemId, groupId);
            // The ids are tested first, so no permission is asked for a channel outside the
            // groups; the snapshot button is hidden in that case as well as when right 21 is
            // refused.
            if (itemId == 0 || groupId == 0
                || !INFRA::VMSPermWidget::VerifyUserPermission(21, __AolAct{1, itemId, groupId, 0}, nullptr))
                widget->HideSnapButton();
            widget->SetPlayMode(1);
        }
        // Files, title and key are set and playback started before the dialog is run, because exec
        // returns only after the dialog has closed.
        player.SetFileList(*m_files);
        player.SetFileTitle(PlayerTitle(m_event.Get()));
        player.SetKey(m_device->GetAccessKey().toUtf8().constData());
        player.Play();
        RunDialog(&player, INFRA::ShowWaitClose);
    }
    FinishRun();
    return result;
}

// --- search ---

EventVideoSearch::EventVideoSearch(IVMSEvent* event) : EventVideoOPT(event), m_signal(new IKelSignal(0)) {}

EventVideoSearch::~EventVideoSearch()
{
    delete m_signal;
}

int EventVideoSearch::OnProcess(void*)
{
    return SearchRecords();
}

// The device and file list are passed to the signal as plain pointers owned by this object.
// FinishRun comes after Commit, so they stay valid while it runs.
int EventVideoSearch::AfterProcess(int result)
{
    if (result != 0)
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K3585_NoRecord"), 1, QStringLiteral("#"));
    else
        m_signal->Commit(nullptr, 0, m_device.Get(), m_files);
    FinishRun();
    return result;
}
