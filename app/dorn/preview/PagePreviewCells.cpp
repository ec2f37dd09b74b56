// The live page's cell side: the floating cell tool bar, the per-cell actions of the tool bar
// and the cell menu, the device-action workers' answers, talk, stream choice, stitching, instant
// playback and coaxial control; and how cells follow device, group and channel changes.
#include "preview/PagePreview.h"
#include "core/DornLogging.h"
#include "preview/PagePreviewSupport.h"

#include "core/CVMSApplication.h"
#include "core/MessageCenter.h"
#include "core/VMSAppEvent.h"
#include "groups/GroupChanWidget.h"
#include "preview/InstantPlaybackControlBar.h"
#include "preview/LiveWorkers.h"
#include "preview/PanelGridControl.h"
#include "preview/PagePreviewForm.h"
#include "preview/PanelView.h"
#include "preview/StitchingWidget.h"
#include "preview/SubWinToolbar.h"
#include "ptz/CruiseManager.h"
#include "ptz/CoaxialCtrl.h"
#include "ptz/PTZWidget.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelBase/CKelUrl.h>
#include <KelCore/KelPlayer.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include "devices/adddevice/AddDeviceDialog.h"
#include "devices/remoteconfig/RemoteConfigurationDialog.h"

#include <SightInfra/BusyLoading.h>
#include <SightInfra/Customization.h>
#include <SightInfra/FisheyeWnd.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidgetAction>
#include <QtDebug>

using PreviewSupport::Server;
using PreviewSupport::Tr;
using PreviewSupport::Toast;
using PreviewSupport::MayChannel;

namespace {

QList<PagePreview*>& Pages()
{
    static QList<PagePreview*> pages;
    return pages;
}

// The device's edit dialog, modal (mode 6, or 7 for a device reached through its cloud id).
void EditDevice(QWidget* parent, unsigned id, int mode)
{
    auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Device, id));
    if (!dev)
        return;
    AddDeviceDialog dialog(parent, mode, dev.Get(), 0);
    dialog.exec(INFRA::ShowWaitClose);
}

std::function<void(QWidget*, unsigned, int)>& DeviceEditor()
{
    static std::function<void(QWidget*, unsigned, int)> editor = EditDevice;
    return editor;
}

std::function<void(QWidget*, unsigned)>& RemoteConfigOpener()
{
    static std::function<void(QWidget*, unsigned)> opener = [](QWidget* parent, unsigned id) {
        RemoteConfigurationDialog::Open(parent, id);
    };
    return opener;
}

bool MayRecord(int right, const IVMSDataPanelGrid* r)
{
    return r && MayChannel(right, unsigned(r->GetChanID()), unsigned(r->GetGroupID()));
}

KelRefPtr<IVMSDataDEV> DeviceOf(unsigned devId)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(Server(), devId, dev.Get()) != 0)
        return KelRefPtr<IVMSDataDEV>();
    return dev;
}

CKelString CgiUrl(const IVMSDataPanelGrid* r)
{
    CKelString url;
    if (!r)
        return url;
    if (CVMSApplication* app = CVMSApplication::GetInstance())
        app->GetDeviceCgiUrl(unsigned(r->GetDevID()), url);
    // Without the device manager (an embedded page) a device reached directly is asked at the
    // CGI address it holds; a cloud device has none until its tunnel is up.
    auto dev = DeviceOf(unsigned(r->GetDevID()));
    if (!dev)
        return url;
    if (url.IsEmpty() && (dev->GetCloud() == 0 || dev->GetCloudLoginType() == 4))
        url = CKelString(dev->GetCgiUrl().toUtf8().constData());
    // The CGI connection logs in with the device's account; the address itself carries none.
    // (Never logged: it holds the password.)
    QUrl address(url.ToQString());
    if (address.isValid() && !address.host().isEmpty() && address.userName().isEmpty()) {
        address.setUserName(dev->GetUser());
        address.setPassword(dev->GetPwd());
        url = CKelString(address.toString(QUrl::FullyEncoded).toUtf8().constData());
    }
    return url;
}

// The URL before "/cloudid=" (the cloud part changes with every login).
QByteArray BeforeCloudId(const QByteArray& url)
{
    const int at = url.indexOf("/cloudid=");
    return at < 0 ? url : url.left(at);
}

// Puts "/authen=<user>&<password>" before "/cloudid=": an "/authen=" part before it is
// replaced, one after it leaves the URI as it is.
QByteArray WithAuthen(const QByteArray& uri, const QByteArray& user, const QByteArray& password)
{
    const int cloud = uri.indexOf("/cloudid=");
    if (cloud < 0)
        return uri;
    const QByteArray part = "/authen=" + user + "&" + password;
    const int authen = uri.indexOf("/authen=");
    if (authen > cloud)
        return uri;
    if (authen >= 0)
        return uri.left(authen) + part + uri.mid(cloud);
    return uri.left(cloud) + part + uri.mid(cloud);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction

void PagePreview::CreateCellTools()
{
    Pages().append(this);
    gridControl = std::make_unique<PanelGridControl>();
    gridToolBar = new SubWinToolbar;
    gridToolBar->Detach();
    videoPanel->SetToolBar(gridToolBar);
    workers = new LiveWorkerHub(this);
    workers->SetToolBar(gridToolBar);

    connect(gridToolBar, &SubWinToolbar::SignalGridAction, this, &PagePreview::OnSubToolAction);
    connect(gridToolBar, &SubWinToolbar::SingalTalk, this, &PagePreview::OnSubToolTalk);
    connect(gridToolBar, &SubWinToolbar::SingalStitching, this, &PagePreview::OnStitching);
    connect(gridToolBar, &SubWinToolbar::SingalCloseBefore, this, &PagePreview::OnCloseBefore);
    connect(gridToolBar, &SubWinToolbar::SignalSmartLight, this, &PagePreview::OnSmartLight);
    connect(gridToolBar, &SubWinToolbar::SignalGetSmartLightMode, this, &PagePreview::OnSetSmartLightMode);
    connect(gridToolBar, &SubWinToolbar::SignalWarnningLight, this, &PagePreview::OnWarnningLight);
    connect(gridToolBar, &SubWinToolbar::SignalWhistle, this, &PagePreview::OnWhistle);
    connect(gridToolBar, &SubWinToolbar::SignalGetWarnningLightWhistle, this, &PagePreview::OnGetWarnningLightWhistle);
    connect(gridToolBar, &SubWinToolbar::SignalGetImageStitchingSupport, this, &PagePreview::OnGetImageStitchingSupport);
    connect(gridToolBar, &SubWinToolbar::SignalGetAlarmOutSupport, this, &PagePreview::OnGetAlarmOutSupport);
    connect(gridToolBar, &SubWinToolbar::SignalSetAlarmOut, this, &PagePreview::OnSetAlarmOut);
    connect(gridToolBar, &SubWinToolbar::SignalGetAlarmOutStatus, this, &PagePreview::OnGetAlarmOutStatus);
    connect(gridToolBar, &SubWinToolbar::SignalInstantPlayback, this, &PagePreview::OnInstantPlayback);
    connect(gridToolBar, &SubWinToolbar::SignalGetListenSupport, this, &PagePreview::OnGetListenSupport);
    connect(gridToolBar, &SubWinToolbar::SignalVerifyUserPermission, this, &PagePreview::OnVerifyUserPermission);

    // Worker answers arrive on the UI thread (the hub posts them there).
    connect(workers, &LiveWorkerHub::sigSmartLight, this, &PagePreview::OnSmartLightMode);
    connect(workers, &LiveWorkerHub::sigWhiteLight, this, &PagePreview::OnWhiteLight);
    connect(workers, &LiveWorkerHub::SigSupportStitching, this, &PagePreview::OnStitchingSupport);
    connect(workers, &LiveWorkerHub::SigSupportAlarmOut, this, &PagePreview::OnSetAlarmOutSupport);
    connect(workers, &LiveWorkerHub::SigAlarmOutStatus, this, &PagePreview::OnSetAlarmOutStatus);
    connect(workers, &LiveWorkerHub::SigTipAlarmOut, this, &PagePreview::OnTipAlarmOut);
    connect(workers, &LiveWorkerHub::sigSpportListen, this, &PagePreview::OnSetListenSupport);
    connect(workers, &LiveWorkerHub::SigStitchingDistance, this, &PagePreview::OnStitchingDistance);

    connect(videoPanel, &INFRA::VideoPanel::SignalGridMenuPopup, this, &PagePreview::OnSlotPopupMenu);
    connect(videoPanel, &INFRA::VideoPanel::SignalGridConnected, this, &PagePreview::OnGridConnected);
    connect(videoPanel, &INFRA::VideoPanel::SignalGridReLogin, this, &PagePreview::OnGridReLogin);
    connect(videoPanel, &INFRA::VideoPanel::SignalAutoStreamChanged, this, &PagePreview::OnAutoStreamChanged);
    connect(this, &PagePreview::sigInstantPlayback, this, &PagePreview::OnSearchResult, Qt::QueuedConnection);
    connect(this, &PagePreview::sigStopPreview, this, &PagePreview::OnStopPreview, Qt::QueuedConnection);

    connect(groupTree, &GroupChanWidget::onSwitchChannelStream, this, &PagePreview::OnSwitchStreamChannel);
    connect(groupTree, &GroupChanWidget::onSwitchGroupStream, this, &PagePreview::OnSwitchStreamGroup);
    connect(groupTree, &GroupChanWidget::PopupMenu, this, &PagePreview::OnPopupMenu);
    connect(groupTree, &GroupChanWidget::SignalMenuPopup, this, &PagePreview::OnGroupMenuPopup);

    CreateCellMenu();
    coaxialPanel = new CoaxialCtrl(nullptr);
    coaxialPanel->setObjectName(QStringLiteral("coaxialPanel"));
    coaxialPanel->setFixedSize(443, 296);
    coaxialPanel->hide();
    CreateMessageCenter();
}

void PagePreview::CreateCellMenu()
{
    QMenu* menu = videoPanel->GetMenu();
    auto add = [this](QMenu* m, const char* key, bool checkable) {
        QAction* a = m->addAction(Tr(key));
        a->setCheckable(checkable);
        a->setObjectName(QLatin1String(key));
        cellActions.insert(QByteArray(key), a);
        return a;
    };
    streamMenu = menu->addMenu(Tr("K0637_StreamType"));
    streamMenu->setObjectName(QStringLiteral("K0637_StreamType"));
    auto* streams = new QActionGroup(streamMenu);
    for (const char* key : {"K6920_AutoSelectStream", "K0435_MainStream", "K0436_SubStream", "K0642_ThirdStream"}) {
        QAction* a = add(streamMenu, key, true);
        streams->addAction(a);
        streamActions.append(a);
    }
    add(menu, "K0843_LocalRecord", true);
    add(menu, "K0033_RemoteConfig", false);
    add(menu, "K3544_Audio", true);
    add(menu, "K3540_Snapshot", false);
    add(menu, "K9383_FR_Snapshot", false);
    add(menu, "K6914_TalkDev", true);
    add(menu, "K6949_TalkChannel", true);
    add(menu, "K0871_CoaxialCtrl", false);
    fisheyeMenu = menu->addMenu(Tr("K9171_Fisheye"));
    fisheyeMenu->setObjectName(QStringLiteral("K9171_Fisheye"));
    fisheyeWnd = new INFRA::FisheyeWnd(fisheyeMenu);
    auto* holder = new QWidgetAction(fisheyeMenu);
    holder->setDefaultWidget(fisheyeWnd);
    fisheyeMenu->addAction(holder);
    connect(fisheyeWnd, &INFRA::FisheyeWnd::fisheyeSetSig, this, &PagePreview::OnFisheyeMode);
    connect(fisheyeWnd, &INFRA::FisheyeWnd::menuHideSig, this, [this] {
        fisheyeMenu->hide();
        videoPanel->GetMenu()->hide();
    });
    add(menu, "K6918_DigitalZoom", true);
    instantMenu = menu->addMenu(Tr("K9532_InstantPlayback_Start"));
    instantMenu->setObjectName(QStringLiteral("K9532_InstantPlayback_Start"));
    auto* spans = new QActionGroup(instantMenu);
    const struct { const char* text; int seconds; } spanList[] = {{"30s", 30}, {"1min", 60}, {"3min", 180}, {"5min", 300}, {"10min", 600}};
    for (const auto& s : spanList) {
        QAction* a = instantMenu->addAction(QString::fromLatin1(s.text));
        a->setCheckable(true);
        a->setData(s.seconds);
        spans->addAction(a);
    }
    add(menu, "K9533_InstantPlayback_Stop", false);
    add(menu, "K0841_CloseWindow", false);
    menu->addSeparator();
    add(menu, "K0842_CloseAllWindow", false);
    connect(instantMenu, &QMenu::triggered, this, &PagePreview::onInstantMenuTriggeredPanel);
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
        // The instant-playback spans and the fisheye widget have their own handlers.
        if (a->parent() != instantMenu && !instantMenu->actions().contains(a))
            onMenuTriggeredPanel(a);
    });
}

void PagePreview::DestroyCellTools()
{
    Pages().removeAll(this);
    if (workers)
        workers->StopAll();
    if (gridToolBar) {
        if (videoPanel)
            videoPanel->SetToolBar(nullptr);
        gridToolBar->Detach();
        delete gridToolBar;
        gridToolBar = nullptr;
    }
    delete coaxialPanel;
    coaxialPanel = nullptr;
    delete stitchingWidget;
    stitchingWidget = nullptr;
    INFRA::VideoGrid::ReleaseTalkThread();
}

QMenu* PagePreview::CellMenu() const
{
    return videoPanel ? videoPanel->GetMenu() : nullptr;
}

QAction* PagePreview::CellAction(const char* key) const
{
    return cellActions.value(QByteArray(key));
}

QList<PagePreview*> PagePreview::LivePages()
{
    return Pages();
}

bool PagePreview::AnyCellListening()
{
    for (PagePreview* page : Pages())
        for (int i = 0; page->videoPanel && i < page->videoPanel->GridCount(); ++i)
            if (INFRA::VideoGrid* g = page->videoPanel->GetIndexGrid(i, false))
                if (g->GetGridData() && g->GetGridData()->GetListening())
                    return true;
    return false;
}

INFRA::VideoGrid* PagePreview::CellOfRecord(int index) const
{
    return videoPanel ? videoPanel->GetIndexGrid(index, false) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Talk

void PagePreview::StopTalk(INFRA::VideoGrid* cell)
{
    IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
    const QByteArray url = VMSUtility::GetTalkUrl().first;
    if (!r || url.isEmpty() || (url != r->TalkURLDev() && url != r->TalkURLChn()))
        return;
    int users = 0;
    for (PagePreview* page : Pages())
        for (int i = 0; page->videoPanel && i < page->videoPanel->GridCount() && users < 2; ++i)
            if (INFRA::VideoGrid* g = page->videoPanel->GetIndexGrid(i, false))
                if (IVMSDataPanelGrid* o = g->GetGridData(); o && g->GetPlayer() && (o->TalkURLDev() == url || o->TalkURLChn() == url))
                    ++users;
    if (users > 1)
        return;
    qCDebug(lcDornPreview, "PagePreview: the last cell of the talk closes; the talk ends");
    cell->StopTalkForce(url);
    VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
}

void PagePreview::OnSubToolTalk(INFRA::VideoGrid* cell, bool open, int type)
{
    if (VMSUtility::GetBroadcast()) {
        if (INFRA::MessageBox::Warning(this, QStringLiteral("warn"), QStringLiteral("Broadcast is in use. Stop now?"),
                                       QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
        // One audio user: Ok ends the broadcast; while it still runs no talk opens.
        VMSUtility::SetBroadcast(false);
        if (VMSUtility::GetBroadcast())
            return;
    }
    if (type == 6) {
        StopTalk(cell);
        return;
    }
    if (open && AnyCellListening()) {
        INFRA::MessageBox::Information(this, Tr("K4602_LbTitle"), Tr("K6874_OpenTalkFail"));
        return;
    }
    IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
    if (!r)
        return;
    if (cell->GetTalkState() == 1) {
        Toast("K2356_Fail", "K6931_TalkOpening");
        return;
    }
    if (cell->GetTalkState() == 2) {
        Toast("K2356_Fail", "K6932_TalkStopping");
        return;
    }
    const QByteArray url = type == 3 ? r->TalkURLDev() : r->TalkURLChn();
    if (!open) {
        cell->StopTalk(url);
        VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
        return;
    }
    if (url.isEmpty())
        return;
    const QByteArray other = VMSUtility::GetTalkUrl().first;
    QPointer<INFRA::VideoGrid> guard(cell);
    auto start = [this, guard, url] {
        INFRA::VideoGrid* c = guard.data();
        if (!c || !c->GetGridData())
            return;
        c->StartTalk(url);
        QString name;
        if (IVMSDataCHN* chn = DornQueryChanByIDX(Server(), unsigned(c->GetGridData()->GetDevID()), c->GetGridData()->GetChanIndex())) {
            name = chn->GetChnName();
            chn->Release();
        }
        VMSUtility::SetTalkUrl(qMakePair(url, name));
        if (gridToolBar)
            gridToolBar->Relayout();
    };
    if (other.isEmpty()) {
        start();
        return;
    }
    // Another talk runs: it ends first. Its end is waited for on a timer (5 x 300 ms), not asleep.
    cell->StopTalk(other);
    auto tries = std::make_shared<int>(0);
    auto* timer = new QTimer(this);
    timer->setInterval(300);
    connect(timer, &QTimer::timeout, this, [this, timer, tries, guard, start] {
        INFRA::VideoGrid* c = guard.data();
        if (c && c->GetTalkState() != 0 && ++*tries < 5)
            return;
        timer->deleteLater();
        if (!c)
            return;
        if (c->GetTalkState() != 0) {
            VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
            if (gridToolBar)
                gridToolBar->Relayout();
            CellAction("K6914_TalkDev")->setChecked(false);
            CellAction("K6949_TalkChannel")->setChecked(false);
            return;
        }
        start();
    });
    timer->start();
}

// ---------------------------------------------------------------------------------------------
// Tool bar actions and the workers (they take the cell's channel as stored, from 1)

void PagePreview::OnSubToolAction(INFRA::VideoGrid* cell, int action)
{
    qCDebug(lcDornPreview, "PagePreview::OnSubToolAction %d", action);
    if (!cell || !videoPanel)
        return;
    const int index = cell->Index();
    videoPanel->SetCurrentGrid(index);
    IVMSDataPanelGrid stored;
    if (!previewData || !previewData->GetGridByIndex(index, &stored))
        return;
    if (action == 6) {
        previewData->RemoveGridByIndex(index);
        SaveMetaData(true, true);
        return;
    }
    // Recording, listening and zoom states survive a rebuild in the page's record (not stored).
    if (IVMSDataPanelGrid* live = cell->GetGridData()) {
        IVMSDataPanelGrid copy = *live;
        copy.SetIndex(index);
        previewData->AddGrid(copy);
    }
}

void PagePreview::OnSmartLight(INFRA::VideoGrid* cell)
{
    if (cell)
        workers->RequestSmartLight(cell, 1);
}

void PagePreview::OnSetSmartLightMode(INFRA::VideoGrid* cell)
{
    if (cell)
        workers->RequestSmartLight(cell, 0);
}

void PagePreview::OnWarnningLight(INFRA::VideoGrid* cell)
{
    if (IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr)
        workers->RequestWhiteLight(cell, 2, CgiUrl(r), r->GetChanIndex());
}

void PagePreview::OnWhistle(INFRA::VideoGrid* cell)
{
    if (IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr)
        workers->RequestWhiteLight(cell, 1, CgiUrl(r), r->GetChanIndex());
}

void PagePreview::OnGetWarnningLightWhistle(INFRA::VideoGrid* cell)
{
    if (IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr)
        workers->RequestWhiteLight(cell, 0, CgiUrl(r), r->GetChanIndex());
}

void PagePreview::OnGetImageStitchingSupport(INFRA::VideoGrid* cell)
{
    if (IVMSDataPanelGrid* r = gridToolBar && cell ? cell->GetGridData() : nullptr)
        workers->RequestStitching(cell, CgiUrl(r), r->GetChanIndex(), -2);
}

void PagePreview::OnGetAlarmOutSupport(INFRA::VideoGrid* cell)
{
    if (IVMSDataPanelGrid* r = gridToolBar && cell ? cell->GetGridData() : nullptr)
        workers->RequestAlarmOut(cell, CgiUrl(r), r->GetChanIndex(), 1);
}

void PagePreview::OnSetAlarmOut(INFRA::VideoGrid* cell)
{
    if (IVMSDataPanelGrid* r = gridToolBar && cell ? cell->GetGridData() : nullptr)
        workers->RequestAlarmOut(cell, CgiUrl(r), r->GetChanIndex(), 2);
}

void PagePreview::OnGetAlarmOutStatus(INFRA::VideoGrid* cell)
{
    if (IVMSDataPanelGrid* r = gridToolBar && cell ? cell->GetGridData() : nullptr)
        workers->RequestAlarmOut(cell, CgiUrl(r), r->GetChanIndex(), 3);
}

void PagePreview::OnGetListenSupport(INFRA::VideoGrid* cell)
{
    IVMSDataPanelGrid* r = gridToolBar && cell ? cell->GetGridData() : nullptr;
    if (!r)
        return;
    auto dev = DeviceOf(unsigned(r->GetDevID()));
    workers->RequestListen(cell, CgiUrl(r), CKelString(dev ? dev->GetUser().toUtf8().constData() : ""), r->GetChanIndex());
}

void PagePreview::OnVerifyUserPermission(INFRA::VideoGrid* cell)
{
    if (!gridToolBar || !cell)
        return;
    IVMSDataPanelGrid* r = cell->GetGridData();
    if (!r || !gridToolBar->AcceptsAnswerFor(cell))
        return;
    gridToolBar->SetSnapshotAllowed(MayRecord(UA_Snapshot, r));
    gridToolBar->SetRecordAllowed(MayRecord(UA_LocalRecord, r));
    gridToolBar->Relayout();
}

void PagePreview::OnSmartLightMode(int mode)
{
    // The hub passes the answer on only while the tool bar sits on the worker's cell.
    if (gridToolBar)
        gridToolBar->SetSmartLightMode(mode);
}

void PagePreview::OnWhiteLight(int light, int siren, INFRA::VideoGrid* cell, bool lightSupported, bool sirenSupported)
{
    if (gridToolBar && gridToolBar->AcceptsAnswerFor(cell))
        gridToolBar->SetWhiteLightState(light, siren, lightSupported, sirenSupported);
}

void PagePreview::OnStitchingSupport(INFRA::VideoGrid* cell, bool supported)
{
    if (gridToolBar && gridToolBar->AcceptsAnswerFor(cell))
        gridToolBar->SetStitchingSupport(supported);
}

void PagePreview::OnSetAlarmOutSupport(INFRA::VideoGrid* cell, bool supported)
{
    if (gridToolBar && gridToolBar->AcceptsAnswerFor(cell))
        gridToolBar->SetAlarmOutSupport(supported);
}

void PagePreview::OnSetAlarmOutStatus(INFRA::VideoGrid* cell, bool on)
{
    if (gridToolBar && gridToolBar->AcceptsAnswerFor(cell))
        gridToolBar->SetAlarmOutChecked(on);
}

void PagePreview::OnTipAlarmOut(bool ok)
{
    Toast("", ok ? "K6403_OperationSuccess" : "K6404_OperationFail", ok ? 0 : 1);
}

void PagePreview::OnSetListenSupport(INFRA::VideoGrid* cell, bool supported)
{
    QAction* audio = CellAction("K3544_Audio");
    if (audio && !audio->isVisible() && supported)
        audio->setVisible(true);
    if (gridToolBar && gridToolBar->AcceptsAnswerFor(cell) && gridToolBar->IsListenSupported() != supported) {
        gridToolBar->SetListenSupport(supported);
        gridToolBar->Relayout();
    }
}

// ---------------------------------------------------------------------------------------------
// Image stitching

void PagePreview::OnStitching(INFRA::VideoGrid* cell, bool open)
{
    if (!cell)
        return;
    if (!open) {
        if (stitchingWidget)
            stitchingWidget->hide();
        if (IsCruising())
            cruiseManager->ResumeCruise();
        return;
    }
    IVMSDataPanelGrid* r = cell->GetGridData();
    if (!r)
        return;
    if (IsCruising())
        cruiseManager->PauseCruise();
    cell->SetEnlarged(true);
    workers->RequestStitching(cell, CgiUrl(r), r->GetChanIndex(), -1);
    if (!stitchingWidget) {
        stitchingWidget = new StitchingWidget(cell);
        stitchingWidget->setObjectName(QStringLiteral("stitchingWidget"));
        connect(stitchingWidget, &StitchingWidget::sigStitchingDistanceChanged, this, &PagePreview::OnStitchingDistanceChanged);
    }
    cell->setSitichingWidget(stitchingWidget);
    stitchingWidget->PlaceOn(cell);
}

void PagePreview::OnStitchingDistance(INFRA::VideoGrid* cell, int distance)
{
    if (stitchingWidget && cell && cell->getSitichingWidget() == stitchingWidget)
        emit stitchingWidget->sigStitchingDistance2value(distance);
}

void PagePreview::OnStitchingDistanceChanged(double distance)
{
    INFRA::VideoGrid* cell = videoPanel->GetCurrentVideoGrid();
    if (IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr)
        workers->RequestStitching(cell, CgiUrl(r), r->GetChanIndex(), ImageStitchingThread::DistanceOf(distance));
}

void PagePreview::ResetStitchingWidget()
{
    if (!stitchingWidget || !stitchingWidget->isVisible())
        return;
    stitchingWidget->hide();
    if (INFRA::VideoGrid* cell = videoPanel->GetCurrentVideoGrid()) {
        cell->setSitichingWidget(stitchingWidget);
        stitchingWidget->PlaceOn(cell);
    }
}

// ---------------------------------------------------------------------------------------------
// The cell menu

void PagePreview::OnSlotPopupMenu(void* c)
{
    auto* cell = static_cast<INFRA::VideoGrid*>(c);
    IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
    if (!r)
        return;
    QAction* zoom = CellAction("K6918_DigitalZoom");
    if (cell->IsFisheye()) {
        zoom->setEnabled((cell->GetFisheyeDewarpMode() & 0xF) == 0);
        fisheyeMenu->menuAction()->setVisible(true);
        if (fisheyeWnd)
            fisheyeWnd->setFisheyeModeView(cell->GetFisheyeDewarpMode());
    } else {
        zoom->setEnabled(true);
        fisheyeMenu->menuAction()->setVisible(false);
    }
    streamMenu->setEnabled(!IsCruising());
    const int stream = qBound(0, r->GetStream(), 3);
    streamActions[stream]->setChecked(true);

    QAction* audio = CellAction("K3544_Audio");
    audio->setChecked(r->GetListening());
    audio->setVisible(false); // until the listen right is known
    OnGetListenSupport(cell);
    CellAction("K0843_LocalRecord")->setChecked(r->GetRecordStatus() > 0);
    const QByteArray talk = VMSUtility::GetTalkUrl().first;
    CellAction("K6914_TalkDev")->setChecked(!talk.isEmpty() && talk == r->TalkURLDev());
    CellAction("K6949_TalkChannel")->setChecked(!talk.isEmpty() && talk == r->TalkURLChn());
    zoom->setChecked(r->GetZoomIn());

    QAction* coaxial = CellAction("K0871_CoaxialCtrl");
    QAction* talkChn = CellAction("K6949_TalkChannel");
    QAction* talkDev = CellAction("K6914_TalkDev");
    QAction* remote = CellAction("K0033_RemoteConfig");
    if (auto dev = DeviceOf(unsigned(r->GetDevID()))) {
        int n = r->GetChanIndex();
        const bool analog = dev->GetAnalogChanNumber() != 0 && dev->IsSupport(6);
        if (analog)
            n -= 1;
        coaxial->setVisible(analog && !VMSUtility::CheckIsDigitChannel(dev.Get(), n));
        coaxial->setEnabled(n != dev->GetChanNumber() + 1);
        talkChn->setVisible(dev->IsSupport(9) && n - 1 >= dev->GetAnalogChanNumber());
        const QString protocol = dev->GetProtocal().toLower();
        streamActions[3]->setEnabled(protocol != QLatin1String("onvif"));
        if (protocol == QLatin1String("rtsp")) {
            talkDev->setEnabled(false);
            remote->setEnabled(false);
        } else {
            remote->setEnabled(true);
            talkDev->setEnabled(dev->IsSupport(15));
        }
    } else {
        coaxial->setVisible(false);
        talkChn->setVisible(false);
    }
    QAction* stop = CellAction("K9533_InstantPlayback_Stop");
    if (cell->IsPlayback()) {
        streamMenu->setEnabled(false);
        talkDev->setEnabled(false);
        talkChn->setEnabled(false);
        CellAction("K0843_LocalRecord")->setEnabled(false);
        stop->setVisible(true);
        instantMenu->menuAction()->setVisible(false);
    } else {
        talkChn->setEnabled(true);
        CellAction("K0843_LocalRecord")->setEnabled(true);
        stop->setVisible(false);
        instantMenu->menuAction()->setVisible(true);
    }
    const bool snapshots = MayRecord(UA_Snapshot, r);
    CellAction("K3540_Snapshot")->setVisible(snapshots);
    CellAction("K9383_FR_Snapshot")->setVisible(snapshots);
    if (!MayRecord(UA_LocalRecord, r))
        CellAction("K0843_LocalRecord")->setVisible(false);
    else
        CellAction("K0843_LocalRecord")->setVisible(true);
}

void PagePreview::onMenuTriggeredPanel(QAction* action)
{
    INFRA::VideoGrid* cell = videoPanel ? videoPanel->GetCurrentVideoGrid() : nullptr;
    IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
    if (!action || !r)
        return;
    const QByteArray key = cellActions.key(action);
    const int streamIndex = streamActions.indexOf(action);
    if (key == "K0033_RemoteConfig") {
        if (videoPanel->IsFullScreen())
            return;
        __AolAct act;
        act.kind = 1;
        act.a = unsigned(r->GetDevID());
        if (!INFRA::VMSPermWidget::VerifyUserPermission(UA_RemoteConfig, act, nullptr)) {
            Toast("K2356_Fail", "K4755_ErrNoPri");
            return;
        }
        if (RemoteConfigOpener())
            RemoteConfigOpener()(this, unsigned(r->GetDevID()));
        activateWindow();
        return;
    }
    if (!MayRecord(UA_MainView, r)) {
        Toast("K2356_Fail", "K4755_ErrNoPri");
        return;
    }
    if (streamIndex >= 0) {
        OnSwitchStreamChannel(r->GetGroupID(), uint(r->GetChanID()), streamIndex, r->GetIndex());
    } else if (key == "K0843_LocalRecord") {
        OnRecord(r->GetRecordStatus() <= 0);
    } else if (key == "K3544_Audio") {
        OnAudio(!r->GetListening());
    } else if (key == "K3540_Snapshot") {
        OnSnapshot();
    } else if (key == "K9383_FR_Snapshot") {
        OnContinuousSnapshot();
    } else if (key == "K0871_CoaxialCtrl") {
        OnCoaxialControl(r);
    } else if (key == "K6918_DigitalZoom") {
        gridControl->SetZoom(cell, !r->GetZoomIn());
    } else if (key == "K0841_CloseWindow") {
        OnCloseWnd();
    } else if (key == "K0842_CloseAllWindow") {
        OnCloseAllWnd(true);
    } else if (key == "K6914_TalkDev" || key == "K6949_TalkChannel") {
        const bool dev = key == "K6914_TalkDev";
        if (action->isChecked() && !gridControl->HasAudioInput())
            return;
        const QByteArray url = dev ? r->TalkURLDev() : r->TalkURLChn();
        const QByteArray talk = VMSUtility::GetTalkUrl().first;
        const bool open = talk.isEmpty() || talk != url;
        OnSubToolTalk(cell, open, open ? (dev ? 3 : 4) : 6);
        CellAction(dev ? "K6949_TalkChannel" : "K6914_TalkDev")->setChecked(false);
    } else if (key == "K9533_InstantPlayback_Stop") {
        if (cell->IsPlayback())
            if (auto* bar = qobject_cast<InstantPlaybackControlBar*>(cell->GetInstantBar()))
                bar->OnClose();
    }
}

void PagePreview::OnRecord(bool on)
{
    gridControl->SetLocalRecord(videoPanel->GetCurrentVideoGrid(), on);
}

void PagePreview::OnAudio(bool on)
{
    gridControl->SetListen(videoPanel->GetCurrentVideoGrid(), on);
}

void PagePreview::OnSnapshot()
{
    gridControl->SnapshotWithMessage(videoPanel->GetCurrentVideoGrid());
}

void PagePreview::OnContinuousSnapshot()
{
    gridControl->StartContinuousSnapshot(videoPanel->GetCurrentVideoGrid());
}

void PagePreview::OnFisheyeMode(uint mode)
{
    INFRA::VideoGrid* cell = videoPanel->GetCurrentVideoGrid();
    if (!cell)
        return;
    gridControl->SetZoom(cell, false);
    cell->SetFisheyeDewarpMode(int(mode));
    auto* bar = cell->IsPlayback() ? qobject_cast<InstantPlaybackControlBar*>(cell->GetInstantBar()) : nullptr;
    cell->ClearFisheyeView(bar != nullptr, bar ? bar->GetPlayer() : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Coaxial control

void PagePreview::OnCoaxialControl(IVMSDataPanelGrid* record)
{
    if (!coaxialPanel || coaxialPanel->isVisible() || !record)
        return;
    UpdateCoaxData(false, record);
    const QPoint centre = ui->wGraphicsViewCtrl->mapToGlobal(ui->wGraphicsViewCtrl->rect().center());
    coaxialPanel->move(centre - QPoint(coaxialPanel->width() / 2, coaxialPanel->height() / 2));
    coaxialPanel->show();
}

void PagePreview::UpdateCoaxData(bool onlyUpdate, IVMSDataPanelGrid* record)
{
    if (!coaxialPanel || !record)
        return;
    auto dev = DeviceOf(unsigned(record->GetDevID()));
    if (!dev)
        return;
    coaxialPanel->SetDevice(dev.Get());
    coaxialPanel->SetSelectedChannel(record->GetChanIndex() - 1);
    if (onlyUpdate && coaxialPanel->isHidden())
        coaxialPanel->SelectChannel();
    else
        coaxialPanel->LoadDevice();
}

// ---------------------------------------------------------------------------------------------
// Stream choice

void PagePreview::OnSwitchStreamChannel(int group, uint channel, int stream, int cellIndex)
{
    if (!MayChannel(UA_MainView, channel, unsigned(group))) {
        Toast("K2356_Fail", "K4755_ErrNoPri");
        return;
    }
    UpdateStreamToGroupData(group, channel, stream);
    UpdateStreamToPreData(group, channel, stream, cellIndex);
}

void PagePreview::OnSwitchStreamGroup(int group, int stream)
{
    UpdateStreamToGroupData(group, stream);
    UpdateStreamToPreData(group, stream, -1);
}

void PagePreview::UpdateStreamToGroupData(int group, unsigned channel, int stream)
{
    // Stored group changes are the group manager's (right 15); the cell still switches.
    if (!INFRA::VMSPermWidget::VerifyUserPermission(UA_GroupManager))
        return;
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    if (DornGetGroup(Server(), unsigned(group), copy.Get()) != 0)
        return;
    IVMSDataGRPVideoItem* item = copy->GetVideoItem(channel);
    if (!item)
        return;
    item->SetStreamType(stream);
    if (DornModifyGroup(Server(), copy.Get()) == 0)
        Toast("K2354_Success", "K0646_SaveSuccess", 0);
}

void PagePreview::UpdateStreamToGroupData(int group, int stream)
{
    if (!INFRA::VMSPermWidget::VerifyUserPermission(UA_GroupManager))
        return;
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    if (DornGetGroup(Server(), unsigned(group), copy.Get()) != 0)
        return;
    int allowed = 0, denied = 0;
    for (int i = 0; i < copy->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = copy->GetVideoItemByIndex(i);
        if (!item)
            return; // an empty slot ends the walk without storing
        if (MayChannel(UA_MainView, item->GetID(), item->GetGroupId())) {
            item->SetStreamType(stream);
            ++allowed;
        } else {
            ++denied;
        }
    }
    if (allowed == 0 && denied > 0) {
        Toast("K2356_Fail", "K4755_ErrNoPri");
        return;
    }
    if (denied > 0)
        Toast("K2356_Fail", "K0215_TheresChannelNoAuth");
    if (DornModifyGroup(Server(), copy.Get()) == 0)
        Toast("K2354_Success", "K0646_SaveSuccess", 0);
}

INFRA::VideoGrid* PagePreview::SwitchRecordStream(IVMSDataPanelGrid rec, int stream)
{
    INFRA::VideoGrid* cell = CellOfRecord(rec.GetIndex());
    IVMSDataPanelGrid* live = cell ? cell->GetGridData() : nullptr;
    if (!live)
        return nullptr;
    // A cell that plays the stream already only changes its records; any other closes, and the
    // stored record reopens it on the new stream.
    const int wanted = stream != 0 ? stream : cell->GetStream(0);
    if (wanted == live->GetRealStream()) {
        live->SetStream(stream);
    } else {
        gridControl->SetLocalRecord(cell, false);
        gridControl->SetListen(cell, false);
        live->SetStream(stream);
        CloseVideoGrid(cell);
    }
    rec.SetStream(stream);
    rec.SetStreamURL(cell->GetUrl());
    previewData->AddGrid(rec);
    return cell;
}

void PagePreview::UpdateStreamToPreData(int group, unsigned channel, int stream, int cellIndex)
{
    if (!previewData)
        return;
    auto g = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    if (DornGetGroup(Server(), unsigned(group), g.Get()) != 0 || !g->GetVideoItem(channel))
        return;
    bool any = false;
    for (const IVMSDataPanelGrid& rec : previewData->Grids()) {
        if (rec.GetGroupID() != group || unsigned(rec.GetChanID()) != channel)
            continue;
        if (cellIndex != -1 && cellIndex != rec.GetIndex())
            continue;
        any = SwitchRecordStream(rec, stream) != nullptr || any;
    }
    if (any)
        SaveMetaData(true, true);
}

void PagePreview::UpdateStreamToPreData(int group, int stream, int /*cellIndex*/)
{
    if (!previewData)
        return;
    bool any = false;
    for (const IVMSDataPanelGrid& rec : previewData->Grids()) {
        if (rec.GetGroupID() != group)
            continue;
        INFRA::VideoGrid* cell = SwitchRecordStream(rec, stream);
        if (!cell)
            continue;
        any = true;
        if (stream == 3)
            if (auto dev = DeviceOf(unsigned(rec.GetDevID())); dev && dev->GetProtocal().toLower() == QLatin1String("onvif")) {
                cell->StopVideo();
                cell->SetErrMsg(Tr("K6919_NonSupport"));
            }
    }
    if (any)
        SaveMetaData(true, true);
}

void PagePreview::OnPopupMenu(int device, int /*channelIndex*/, QAction* thirdStream)
{
    if (!thirdStream)
        return;
    auto dev = DeviceOf(unsigned(device));
    thirdStream->setEnabled(!dev || dev->GetProtocal().toLower() != QLatin1String("onvif"));
}

void PagePreview::OnGroupMenuPopup()
{
    const QString one = QCoreApplication::translate("GroupChanWidget", "K0856_SingleWindowCruise");
    const QString all = QCoreApplication::translate("GroupChanWidget", "K0857_Multi-windowCruise");
    if (QMenu* menu = groupTree->GroupMenu())
        for (QAction* a : menu->actions())
            if (a->text() == one || a->text() == all)
                a->setEnabled(!IsCruising());
}

void PagePreview::OnAutoStreamChanged(int cellIndex)
{
    INFRA::VideoGrid* cell = CellOfRecord(cellIndex);
    IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
    if (!r)
        return;
    const bool listening = r->GetListening();
    const bool recording = r->GetRecordStatus() > 0;
    gridControl->SetLocalRecord(cell, false);
    if (listening)
        gridControl->SetListen(cell, true);
    if (recording)
        gridControl->SetLocalRecord(cell, true);
}

// ---------------------------------------------------------------------------------------------
// Instant playback

void PagePreview::OnInstantPlayback(INFRA::VideoGrid* cell)
{
    if (!cell)
        return;
    if (gridToolBar && gridToolBar->isVisible() && gridToolBar->Grid() != cell)
        return;
    if (cell->IsPlayback()) {
        if (auto* bar = qobject_cast<InstantPlaybackControlBar*>(cell->GetInstantBar()))
            bar->OnClose();
        return;
    }
    videoPanel->SetCurrentGrid(cell->Index());
    instantMenu->popup(QCursor::pos());
}

void PagePreview::onInstantMenuTriggeredPanel(QAction* action)
{
    INFRA::VideoGrid* cell = videoPanel->GetCurrentVideoGrid();
    if (!action || !cell || !cell->GetGridData())
        return;
    instantSpan = action->data().toInt() > 0 ? action->data().toInt() : 30;
    // The record, span and fisheye state are taken now, on the UI thread.
    const IVMSDataPanelGrid record = *cell->GetGridData();
    const bool fisheye = cell->IsFisheye();
    const int mode = cell->GetFisheyeDewarpMode();
    const int span = instantSpan;
    INFRA::BusyLoading::run(cell, [this, cell, record, fisheye, mode, span] {
        return SearchInstantRecords(this, cell, record, fisheye, mode, span);
    });
}

int PagePreview::OnRecordSearch(INFRA::VideoGrid* cell)
{
    IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
    if (!r)
        return -1;
    return SearchInstantRecords(this, cell, *r, cell->IsFisheye(), cell->GetFisheyeDewarpMode(), instantSpan);
}

// The search itself, on the busy-loading worker: it only takes what the UI thread read and
// answers by queued calls and signals, so a page that waits for it never waits on itself.
int PagePreview::SearchInstantRecords(PagePreview* page, INFRA::VideoGrid* cell, IVMSDataPanelGrid record, bool fisheye,
                                      int mode, int span)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    const int got = DornGetDev(Server(), unsigned(record.GetDevID()), dev.Get());
    if (got != 0)
        return got;
    // Each search fills its own list; the page takes it on the UI thread.
    auto files = std::make_shared<CKelFileDescList>(true);
    IKelFSSearchParam param(1);
    CKelTime end;
    end.FillCurrentTime(false);
    CKelTime start = end;
    start -= span;
    param.SetTimeS(start);
    param.SetTimeE(end);
    const int chn = record.GetChanIndex();
    const uint64_t bit = chn >= 1 ? uint64_t(1) << ((chn - 1) % 64) : 0;
    if (chn >= 1 && chn <= 64)
        param.SetChannelMask(0, bit);
    else if (chn <= 128)
        param.SetChannelMaskEx128(0, bit);
    else if (chn <= 192)
        param.SetChannelMaskEx192(0, bit);
    else if (chn <= 256)
        param.SetChannelMaskEx256(0, bit);
    param.SetStreamType(0);
    param.SetRecordType(0xFFFF);
    // The access key opens the device twice over; a device without one is opened with its
    // account, as the media engine takes it in the key's place.
    const QByteArray key = dev->GetAccessKey().toUtf8();
    const QByteArray key1 = key.isEmpty() ? dev->GetUser().toUtf8() : key;
    const QByteArray key2 = key.isEmpty() ? dev->GetPwd().toUtf8() : key;
    QString address = dev->GetDeviceURL();
    if (address.isEmpty())
        address = QStringLiteral("%1://%2:%3/")
                      .arg(dev->GetProtocal().isEmpty() ? QStringLiteral("vesk") : dev->GetProtocal().toLower(), dev->GetAddress())
                      .arg(dev->GetIPPort());
    int rc = KelMediaSearch(address.toUtf8().constData(), &param, files.get(), 0, key1.constData(), key2.constData());
    if (rc != 0 || files->IsEmpty()) {
        files->RemoveAll();
        const QByteArray cuid = dev->GetCUID(chn).left(19).toUtf8();
        param.AddCUID(cuid.constData());
        CKelString recorder;
        DornRECGetDeviceURL(Server(), dev->GetID(), recorder);
        rc = KelMediaSearch(recorder.GetBuffer(), &param, files.get(), 0, "", "");
        if (rc == 0 && files->IsEmpty())
            rc = -3;
    }
    if (rc == 0) {
        // The media engine needs the credentials of a camera reached through the cloud.
        for (int i = 0; i < files->GetCount(); ++i) {
            CKelFileDesc* f = files->GetAt(i);
            QByteArray uri = f->GetUri().ToByteArray();
            QString pwd;
            if (dev->GetSubDevPwd() && dev->CheckSubDevList(f->GetChannelNum() + 1, false, &pwd) && !pwd.isEmpty())
                uri = WithAuthen(uri, dev->GetUser().toUtf8(), pwd.toUtf8());
            else if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4)
                uri = WithAuthen(uri, dev->GetUser().toUtf8(), dev->GetPwd().toUtf8());
            f->SetUri(CKelString(uri.constData()));
        }
    }
    // Queued before the answers, so the list is the page's when the result arrives.
    QMetaObject::invokeMethod(page, [page, files] { page->recordSearchResult = std::make_unique<CKelFileDescList>(*files); },
                              Qt::QueuedConnection);
    emit page->sigStopPreview(cell, rc);
    if (QThread::currentThread() != page->thread())
        QThread::msleep(100);
    emit page->sigInstantPlayback(cell, rc, fisheye, uint(mode));
    return rc;
}

void PagePreview::OnStopPreview(INFRA::VideoGrid* cell, int result)
{
    if (!cell || result != 0 || !videoPanel || videoPanel->GetIndexGrid(cell->Index(), false) != cell)
        return;
    cell->StopPlay(true);
    cell->SetErr(0);
    cell->RefreshGrid();
}

void PagePreview::OnSearchResult(INFRA::VideoGrid* cell, int result, bool fisheye, uint mode)
{
    if (!cell || !videoPanel || videoPanel->GetIndexGrid(cell->Index(), false) != cell)
        return;
    IVMSDataPanelGrid* r = cell->GetGridData();
    if (!r)
        return;
    if (result != 0 || !recordSearchResult || recordSearchResult->IsEmpty()) {
        cell->SetIsPlayback(false);
        INFRA::MultiMessageBox::Notify(Tr("K2356_Fail"), Tr("K9534_InstantPlayback_failed").arg(r->GetName()), 1);
        cell->OnRefresh(true);
        return;
    }
    auto dev = DeviceOf(unsigned(r->GetDevID()));
    if (!dev)
        return;
    CKelTime start;
    start.FillCurrentTime(false);
    start -= instantSpan;
    videoPanel->CreatePlayerWnd(cell->Index());
    QWidget* window = videoPanel->GetPlayerWnd(cell->Index());
    KEL_TASK task = nullptr;
    KEL_PLAYER player = nullptr;
    const QByteArray key = dev->GetAccessKey().toUtf8();
    int rc = KelPlayerTaskCreate(&task, 128);
    if (rc == 0)
        rc = KelPlayerCreate(&player, KelPlayerWindow(window), task);
    if (rc == 0) {
        if (fisheye)
            cell->DelegatePainting(player);
        cell->SetStop(false);
        cell->SetIsPlayback(true);
        rc = KelPlayerOpenFile(player, recordSearchResult.get());
    }
    if (rc == 0)
        rc = KelPlayerSetKey(player, key.constData(), key.constData(), key.constData());
    if (rc == 0)
        rc = KelPlayerStart(player);
    if (rc == 0)
        rc = KelPlayerSeekTime(player, start);
    if (rc == 0)
        rc = KelPlayerSetPlayBackMode(player, 1);
    // The player keeps its own clock once it runs: the task is not needed beyond the start.
    KelPlayerTaskDelete(task);
    if (rc != 0) {
        // A failed step closes what it made and gives the cell back to live video.
        cell->DelegatePainting(nullptr);
        KelPlayerDelete(player);
        cell->SetIsPlayback(false);
        INFRA::MultiMessageBox::Notify(Tr("K2356_Fail"), Tr("K9534_InstantPlayback_failed").arg(r->GetName()), 1);
        cell->OnRefresh(true);
        return;
    }
    auto* bar = qobject_cast<InstantPlaybackControlBar*>(cell->GetInstantBar());
    if (!bar) {
        bar = new InstantPlaybackControlBar(cell);
        bar->setObjectName(QStringLiteral("instantBar"));
        cell->SetInstantBar(bar);
    }
    bar->StopPlayer();
    bar->LoadRecordFiles(*recordSearchResult);
    bar->SetPlayer(player);
    cell->ShowInstantBar(true);
    if (fisheye)
        cell->SetFisheyeDewarpMode(int(mode));
}

// ---------------------------------------------------------------------------------------------
// Data changes, channel states, reconnection and cloud login

int PagePreview::OnCellDataChange(VMSAppEvent* event)
{
    const int kind = event->GetCode();
    auto* old = dynamic_cast<IVMSData*>(event->GetSecond());
    switch (event->GetSingleId()) {
    case VMSCategory::Device:
        if (auto* dev = VMSDataCast<IVMSDataDEV>(event->GetData()))
            return OnDeviceUpdated(dev, VMSDataCast<IVMSDataDEV>(old));
        return 0;
    case VMSCategory::Group:
        if (kind == int(VMSNotice::Removed) || kind == int(VMSNotice::Changed)) {
            auto* group = VMSDataCast<IVMSDataGRP>(event->GetData());
            auto* previous = VMSDataCast<IVMSDataGRP>(old);
            // A removal carries the group as it was: every item of it goes.
            if (kind == int(VMSNotice::Removed)) {
                KelRefPtr<IVMSDataGRP> empty = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
                if (group)
                    empty->SetID(group->GetID());
                RemoveGroupItemsFromViews(empty.Get(), group);
                OnGroupUpdated(group, nullptr);
            } else {
                RemoveGroupItemsFromViews(group, previous);
                if (group)
                    OnGroupUpdated(group, previous);
            }
        }
        return 0;
    case VMSCategory::Channel:
        if (kind == int(VMSNotice::Changed)) {
            auto* chn = VMSDataCast<IVMSDataCHN>(event->GetData());
            auto* before = VMSDataCast<IVMSDataCHN>(old);
            if (chn && (!before || before->GetChnStatus() != chn->GetChnStatus()))
                OnChannelUpdated(chn);
        }
        return 0;
    default:
        return 0;
    }
}

int PagePreview::OnDeviceUpdated(IVMSDataDEV* dev, IVMSDataDEV* old)
{
    if (!dev || !old)
        return -1;
    bool changed;
    const bool keyChanged = dev->GetAccessKey() != old->GetAccessKey();
    if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4)
        changed = dev->GetAccessUrl() != old->GetAccessUrl() || keyChanged || dev->GetPwd() != old->GetPwd() ||
                  dev->GetUser() != old->GetUser() || dev->IsPwdChanged() != old->IsPwdChanged();
    else
        changed = keyChanged || dev->GetPwd() != old->GetPwd() || dev->GetUser() != old->GetUser() ||
                  (dev->IsOnline() == 1 && old->IsOnline() != 1) || dev->IsPwdChanged() != old->IsPwdChanged();
    if (!previewData)
        return -1;
    if (!changed)
        return 0;
    qCDebug(lcDornPreview, "dev url/key changed");
    QList<int> cells;
    for (IVMSDataPanelGrid rec : previewData->Grids()) {
        if (unsigned(rec.GetDevID()) != dev->GetID())
            continue;
        FillPanelGridData(&rec, -1);
        if (INFRA::VideoGrid* cell = CellOfRecord(rec.GetIndex()))
            cell->SetPwdChange(dev->IsPwdChanged());
        previewData->AddGrid(rec);
        cells << rec.GetIndex();
    }
    OnMetaUpdated(nullptr);
    for (int index : cells)
        if (INFRA::VideoGrid* cell = CellOfRecord(index)) {
            // The cell takes the rebuilt record (new password or key) before it reopens.
            IVMSDataPanelGrid rec;
            if (previewData->GetGridByIndex(index, &rec) && cell->GetGridData()) {
                FillPanelGridData(&rec, rec.GetStream());
                IVMSDataPanelGrid* live = cell->GetGridData();
                live->SetStreamURL(rec.GetStreamURL());
                live->SetStreamPwd(rec.GetStreamPwd());
                live->SetAccessKey(rec.GetAccessKey());
            }
            ReplayGrid(cell);
        }
    return 0;
}

void PagePreview::ReplayGrid(INFRA::VideoGrid* cell)
{
    // A cell whose stream the device has just refused (its old password) is replayed too, or it
    // would stay dark with the new password at hand.
    if (!cell || (!cell->IsPlaying() && cell->GetErr() == 0))
        return;
    IVMSDataPanelGrid* r = cell->GetGridData();
    cell->StopPlay(false);
    if (r && r->IsEnabled() && !r->GetStreamURL().isEmpty())
        cell->PlayLive(r->GetStreamURL(), nullptr, nullptr, true);
}

void PagePreview::RemoveGroupItemsFromViews(IVMSDataGRP* group, IVMSDataGRP* old)
{
    if (!old)
        return;
    QList<QPair<int, int>> gone; // (group id, channel index)
    for (int i = 0; i < old->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = old->GetVideoItemByIndex(i);
        if (!item)
            continue;
        bool kept = false;
        for (int j = 0; group && j < group->GetVideoItemCount() && !kept; ++j)
            if (IVMSDataGRPVideoItem* now = group->GetVideoItemByIndex(j))
                kept = now->GetChnIndex() == item->GetChnIndex() && now->GetDevId() == item->GetDevId();
        if (!kept)
            gone.append({int(old->GetID()), item->GetChnIndex()});
    }
    if (gone.isEmpty())
        return;
    auto views = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetViewList(Server(), views.Get());
    for (int i = 0; i < views->GetCount(); ++i) {
        auto* view = VMSDataCast<IVMSDataPanelVIEW>(views->GetDataByIndex(i));
        if (!view)
            continue;
        auto copy = KelRefPtr<IVMSDataPanelVIEW>::Adopt(IVMSDataPanelVIEW::CreateObject());
        copy->Copy(view, 1);
        int removed = 0;
        for (const auto& g : gone)
            removed += copy->RemoveGridByChannel(g.first, g.second);
        // Only views that lost a cell are written (the others are as they were).
        if (removed > 0)
            DornUpdateView(Server(), copy.Get());
    }
}

void PagePreview::OnGroupUpdated(IVMSDataGRP* group, IVMSDataGRP* old)
{
    if (!previewData || !group)
        return;
    bool removedAny = false;
    for (const IVMSDataPanelGrid& rec : previewData->Grids()) {
        if (rec.GetGroupID() != int(group->GetID()))
            continue;
        IVMSDataGRPVideoItem* item = nullptr;
        for (int i = 0; i < group->GetVideoItemCount() && !item; ++i)
            if (IVMSDataGRPVideoItem* it = group->GetVideoItemByIndex(i))
                if (int(it->GetDevId()) == rec.GetDevID() && it->GetChnIndex() == rec.GetChanIndex())
                    item = it;
        INFRA::VideoGrid* cell = CellOfRecord(rec.GetIndex());
        if (item && old) {
            // A change: only a device reached with sub-device passwords gets a new URL.
            auto dev = DeviceOf(unsigned(rec.GetDevID()));
            if (!dev || !dev->GetSubDevPwd() || IsCruising() || !cell || !cell->GetGridData())
                continue;
            if (!dev->IsSupport(14) && !dev->GetSubDevPwd())
                continue;
            IVMSDataPanelGrid* live = cell->GetGridData();
            int stream = live->GetStream();
            if (stream < 0)
                stream = item->GetStreamType();
            CKelString url;
            bool built;
            if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4)
                built = dev->GetStreamURL(url, item->GetChnIndex(), stream, true);
            else
                built = item->GetURL(stream, url, dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
            QByteArray fresh = built ? url.ToByteArray() : QByteArray();
            if (live->GetStream() == 0 && !fresh.isEmpty())
                fresh = cell->GetRealUrl(fresh);
            const QByteArray before = live->GetStreamURL();
            if (fresh.isEmpty() || BeforeCloudId(fresh) == BeforeCloudId(before))
                continue;
            live->SetStreamURL(fresh);
            const bool listening = live->GetListening();
            const bool recording = live->GetRecordStatus() > 0;
            const bool zoom = cell->GetZoomState();
            if (recording)
                gridControl->SetLocalRecord(cell, false);
            cell->StopPlay(false);
            cell->PlayLive(fresh, nullptr, nullptr, false);
            if (listening)
                gridControl->SetListen(cell, true);
            if (recording)
                gridControl->SetLocalRecord(cell, true);
            if (zoom)
                cell->SetZoomState(true);
            continue;
        }
        // A removed item closes its cells whatever the device.
        if (IsCruising())
            continue;
        CloseVideoGrid(cell);
        previewData->RemoveGridByIndex(rec.GetIndex());
        removedAny = true;
    }
    if (removedAny)
        SaveMetaData(false, true);
}

void PagePreview::OnChannelUpdated(IVMSDataCHN* chn)
{
    if (!chn)
        return;
    auto groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList2(Server(), groups.Get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        auto* group = VMSDataCast<IVMSDataGRP>(groups->GetDataByIndex(i));
        IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(chn->GetID()) : nullptr;
        if (!item)
            continue;
        groupTree->UpdateItemStatus(item, chn->GetChnStatus());
        viewTree->SetChannelStatus(item, chn->GetChnStatus());
    }
    emit sigGroupTreeFlush();
}

void PagePreview::ApplyChannelStates(const QVector<int>& triples)
{
    for (int i = 0; i + 2 < triples.size(); i += 3) {
        groupTree->SetGroupItemStatus(unsigned(triples[i]), unsigned(triples[i + 1]), triples[i + 2]);
        viewTree->SetGroupChannelStatus(unsigned(triples[i]), unsigned(triples[i + 1]), triples[i + 2]);
    }
    emit sigGroupTreeFlush();
}

void PagePreview::OnGridConnected(void* c)
{
    auto* cell = static_cast<INFRA::VideoGrid*>(c);
    if (!cell || !videoPanel || videoPanel->GetIndexGrid(cell->Index(), false) != cell)
        return;
    IVMSDataPanelGrid* r = cell->GetGridData();
    if (!r || !r->IsEnabled() || r->GetStreamURL().isEmpty())
        return;
    if (r->GetRecordStatus() > 0)
        gridControl->RestartLocalRecord(cell);
    if (r->GetListening())
        gridControl->SetListen(cell, true);
    if (r->GetZoomIn())
        cell->SetZoomState(true);
}

void PagePreview::OnGridReLogin(void* c)
{
    auto* cell = static_cast<INFRA::VideoGrid*>(c);
    if (!cell || !videoPanel || videoPanel->GetIndexGrid(cell->Index(), false) != cell)
        return;
    IVMSDataPanelGrid* r = cell->GetGridData();
    if (!r)
        return;
    // The edit dialog is for device managers of that device only.
    __AolAct act;
    act.kind = 1;
    act.a = unsigned(r->GetDevID());
    if (!INFRA::VMSPermWidget::VerifyUserPermission(UA_DeviceManager, act, nullptr))
        return;
    auto dev = DeviceOf(unsigned(r->GetDevID()));
    if (!dev)
        return;
    const int mode = dev->GetAddressMode() == 5 ? 7 : 6;
    if (DeviceEditor())
        DeviceEditor()(this, dev->GetID(), mode);
}

void PagePreview::SetDeviceEditor(std::function<void(QWidget*, unsigned, int)> editor)
{
    DeviceEditor() = std::move(editor);
}

void PagePreview::SetRemoteConfigOpener(std::function<void(QWidget*, unsigned)> opener)
{
    RemoteConfigOpener() = std::move(opener);
}

void PagePreview::CollectCloudGrids()
{
    if (!INFRA::Customization().GetCloudAutoLogin() || !previewData)
        return;
    for (const IVMSDataPanelGrid& rec : previewData->Grids()) {
        const CKelUrl url(rec.GetStreamURL().constData());
        const QString protocol = url.GetProtocol().ToQString();
        if (protocol == QLatin1String("umsp") || protocol == QLatin1String("nimbos"))
            WaitCloudLogin(uint(rec.GetDevID()), rec.GetIndex());
    }
}

bool PagePreview::IsCloudWaiting(int cell) const
{
    QMutexLocker lock(&m_lock);
    for (auto it = m_cloudWaiting.cbegin(); it != m_cloudWaiting.cend(); ++it)
        if (it.value() == cell)
            return true;
    return false;
}

void PagePreview::CreateMessageCenter()
{
    messageCenter = std::make_unique<MessageCenter>(true, this);
    // A batch is handed over on the feed's thread with one reference for the page. The hop to
    // the UI thread holds that reference itself, so a batch still queued when the page goes is
    // released rather than lost.
    connect(
        messageCenter.get(), &MessageCenter::OnMessage, this,
        [this](void* data) {
            auto batch = std::make_shared<KelRefPtr<IVMSData>>(KelRefPtr<IVMSData>::Adopt(static_cast<IVMSData*>(data)));
            QMetaObject::invokeMethod(this, [this, batch] { OnEventBatch(batch->Get()); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

void PagePreview::OnEventBatch(IVMSData* data)
{
    if (!data || INFRA::Customization().GetEventTriggerWndFlash() != 1 || !videoPanel)
        return;
    QList<IVMSEvent*> events;
    if (auto* list = dynamic_cast<IVMSList*>(data)) {
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* e = VMSDataCast<IVMSEvent>(list->GetDataByIndex(i)))
                events << e;
    } else if (auto* e = VMSDataCast<IVMSEvent>(data)) {
        events << e;
    }
    for (IVMSEvent* e : events) {
        if (e->GetEventMode() != 3)
            continue;
        for (int i = 0; i < videoPanel->GridCount(); ++i) {
            INFRA::VideoGrid* cell = videoPanel->GetIndexGrid(i, false);
            IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
            if (r && unsigned(r->GetDevID()) == e->GetDevID() && r->GetChanIndex() == e->GetChnID())
                cell->StartAlarm();
        }
    }
}
