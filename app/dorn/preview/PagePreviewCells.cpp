// The live page's cell side: the floating cell tool bar, the per-cell actions of the tool bar
// and the cell menu, the device-action workers' answers, talk, stream choice, stitching and
// coaxial control.
#include "preview/PagePreview.h"
#include "core/DornLogging.h"
#include "preview/PagePreviewSupport.h"

#include "core/CVMSApplication.h"
#include "groups/GroupChanWidget.h"
#include "preview/InstantPlaybackControlBar.h"
#include "preview/LiveWorkers.h"
#include "preview/PagePreviewForm.h"
#include "preview/PanelGridControl.h"
#include "preview/StitchingWidget.h"
#include "preview/SubWinToolbar.h"
#include "ptz/CruiseManager.h"
#include "ptz/CoaxialCtrl.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include "devices/remoteconfig/RemoteConfigurationDialog.h"

#include <SightInfra/FisheyeWnd.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <QWidgetAction>
#include <QtDebug>

using PreviewSupport::Server;
using PreviewSupport::Tr;
using PreviewSupport::Toast;
using PreviewSupport::MayChannel;
using PreviewSupport::DeviceOf;

namespace {

// Lists the pages whose cell tools exist: CreateCellTools adds a page and DestroyCellTools takes
// it out. The pointers are not owned. AnyCellListening and StopTalk walk this list because
// listening and talk are decided across pages, not per page.
QList<PagePreview*>& Pages()
{
    static QList<PagePreview*> pages;
    return pages;
}

// Holds the one opener shared by all pages. The accessor returns a reference, so
// SetRemoteConfigOpener can replace the default, which opens RemoteConfigurationDialog. It may be
// set to an empty function; the cell menu tests it before the call.
std::function<void(QWidget*, unsigned)>& RemoteConfigOpener()
{
    static std::function<void(QWidget*, unsigned)> opener = [](QWidget* parent, unsigned id) {
        RemoteConfigurationDialog::Open(parent, id);
    };
    return opener;
}

// A null record counts as no right, so callers may pass the cell's record without testing it
// first.
bool MayRecord(int right, const IVMSDataPanelGrid* r)
{
    return r && MayChannel(right, unsigned(r->GetChanID()), unsigned(r->GetGroupID()));
}

// Builds the CGI address the workers use for a record's device. The application is asked first,
// the device's own address is the fallback, and the account is added last. The result is empty
// when the record is null or neither source has an address.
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
    // Without the device object there is neither a fallback address nor an account, so the
    // application's answer goes back as it is, possibly empty.
    if (!dev)
        return url;
    if (url.IsEmpty() && (dev->GetCloud() == 0 || dev->GetCloudLoginType() == 4))
        url = CKelString(dev->GetCgiUrl().toUtf8().constData());
    // The CGI connection logs in with the device's account; the address itself carries none.
    // (Never logged: it holds the password.)
    QUrl address(url.ToQString());
    // An address that already names a user keeps its own login. An empty url fails the host test
    // and stays empty, so a login is never put on an address without a host.
    if (address.isValid() && !address.host().isEmpty() && address.userName().isEmpty()) {
        address.setUserName(dev->GetUser());
        address.setPassword(dev->GetPwd());
        // Full encoding keeps special characters of the account from breaking the address: a
        // password such as a@b is written as a%40b, so its @ cannot be read as the start of the
        // host.
        url = CKelString(address.toString(QUrl::FullyEncoded).toUtf8().constData());
    }
    return url;
}

} // namespace


// ---------------------------------------------------------------------------------------------
// Construction

void PagePreview::CreateCellTools()
{
    // From here on this page takes part in the listening and talk scans of the other pages, so
    // DestroyCellTools has to run before the page goes away.
    Pages().append(this);
    gridControl = std::make_unique<PanelGridControl>();
    // One tool bar serves all cells of the page and floats over one at a time. It starts detached,
    // and both the panel and the worker hub hold a pointer to it, which is why DestroyCellTools
    // has a fixed order for letting it go.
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
    // Queued, so the handler runs from the event loop after the emitting code has returned, even
    // when both are on the same thread. The next connection is queued in the same way.
    connect(this, &PagePreview::sigInstantPlayback, this, &PagePreview::OnSearchResult, Qt::QueuedConnection);
    connect(this, &PagePreview::sigStopPreview, this, &PagePreview::OnStopPreview, Qt::QueuedConnection);

    connect(groupTree, &GroupChanWidget::onSwitchChannelStream, this, &PagePreview::OnSwitchStreamChannel);
    connect(groupTree, &GroupChanWidget::onSwitchGroupStream, this, &PagePreview::OnSwitchStreamGroup);
    connect(groupTree, &GroupChanWidget::PopupMenu, this, &PagePreview::OnPopupMenu);
    connect(groupTree, &GroupChanWidget::SignalMenuPopup, this, &PagePreview::OnGroupMenuPopup);

    // The menu must exist before any handler runs that looks up an entry with CellAction, since
    // several of them use the returned pointer without a test.
    CreateCellMenu();
    // The panel is created without an owner and stays hidden until OnCoaxialControl places it in
    // global coordinates. DestroyCellTools deletes it by hand.
    coaxialPanel = new CoaxialCtrl(nullptr);
    coaxialPanel->setObjectName(QStringLiteral("coaxialPanel"));
    coaxialPanel->setFixedSize(443, 296);
    coaxialPanel->hide();
    CreateMessageCenter();
}

// Fills the panel's menu once. The same menu serves every cell, so only entries are made here;
// their checked, enabled and visible states are set in OnSlotPopupMenu each time the menu opens.
void PagePreview::CreateCellMenu()
{
    QMenu* menu = videoPanel->GetMenu();
    // The translation key is also the object name and the lookup key in cellActions. A key must
    // therefore match exactly what CellAction and onMenuTriggeredPanel use, and must not be added
    // twice, or the later entry replaces the first in the map.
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
    // The order is part of the logic: an entry's position in streamActions is the stream number, 0
    // for automatic, 1 main, 2 sub and 3 third. OnSlotPopupMenu indexes the list with the record's
    // stream, and onMenuTriggeredPanel passes the position on as the stream.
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
    // A widget can sit in a menu only through a QWidgetAction, which takes ownership of its
    // default widget. The window is therefore not deleted in DestroyCellTools.
    auto* holder = new QWidgetAction(fisheyeMenu);
    holder->setDefaultWidget(fisheyeWnd);
    fisheyeMenu->addAction(holder);
    connect(fisheyeWnd, &INFRA::FisheyeWnd::fisheyeSetSig, this, &PagePreview::OnFisheyeMode);
    // A click inside an embedded widget does not close the menu as a normal entry does, so the
    // submenu and the cell menu above it are both hidden here.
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
        // The span travels in the action's data in seconds, so the handler need not parse the
        // label; 3min carries 180.
        a->setData(s.seconds);
        spans->addAction(a);
    }
    add(menu, "K9533_InstantPlayback_Stop", false);
    add(menu, "K0841_CloseWindow", false);
    menu->addSeparator();
    add(menu, "K0842_CloseAllWindow", false);
    connect(instantMenu, &QMenu::triggered, this, &PagePreview::onInstantMenuTriggeredPanel);
    // QMenu emits triggered for entries of its submenus too. That is how the stream entries reach
    // onMenuTriggeredPanel without a connection of their own, and why the spans have to be
    // filtered out here.
    connect(menu, &QMenu::triggered, this, [this](QAction* a) {
        // The instant-playback spans and the fisheye widget have their own handlers.
        if (a->parent() != instantMenu && !instantMenu->actions().contains(a))
            onMenuTriggeredPanel(a);
    });
}

// Takes the cell tools down in the order of their dependencies. The page leaves the shared list
// first so that no scan finds it half destroyed, and the workers stop before the tool bar they
// hold a pointer to is deleted.
void PagePreview::DestroyCellTools()
{
    Pages().removeAll(this);
    if (workers)
        workers->StopAll();
    // The panel has to drop its pointer and the bar has to leave its cell before the delete, or
    // either could still refer to a deleted widget.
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

// An unknown key gives a null pointer. Callers that use the result directly rely on the key being
// one of those added in CreateCellMenu.
QAction* PagePreview::CellAction(const char* key) const
{
    return cellActions.value(QByteArray(key));
}

QList<PagePreview*> PagePreview::LivePages()
{
    return Pages();
}

// Looks through the cells of every live page and stops at the first one that listens. Empty
// positions and cells without a record are skipped. OnSubToolTalk refuses to open a talk while
// this holds.
bool PagePreview::AnyCellListening()
{
    for (PagePreview* page : Pages())
        for (int i = 0; page->videoPanel && i < page->videoPanel->GridCount(); ++i)
            if (INFRA::VideoGrid* g = page->videoPanel->GetIndexGrid(i, false))
                if (g->GetGridData() && g->GetGridData()->GetListening())
                    return true;
    return false;
}

// A record's index is the position of its cell in the panel. The result is null when the panel is
// gone or has no cell there.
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
    // Only a cell whose device or channel address is the running talk's address may end it. With
    // no talk running the address is empty, and this test also keeps cells without a talk address
    // from matching it.
    if (!r || url.isEmpty() || (url != r->TalkURLDev() && url != r->TalkURLChn()))
        return;
    // Counts the cells with a player that share the talk, on all pages. Two is enough to know, so
    // the count stops there. If two cells show the talking device, closing one gives 2 and the
    // talk goes on; when a single cell is left the count is 1 and it ends.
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
    // The running talk is recorded in one shared place that the menu and all cells read, so it is
    // cleared together with the stop.
    VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
}

// Opens or ends a talk for a cell. Type 6 ends it through StopTalk, which spares a talk that other
// cells still share; type 3 uses the device's address, and every other type the channel's address.
// Checks run from the widest to the narrowest: broadcast, listening cells, then this cell's own
// talk state.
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
    // States 1 and 2 are the short phases of opening and stopping. A second request in either is
    // turned away with a message; the code below counts on 0 meaning that no talk is left.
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
    // The cell may be destroyed during the wait below. The guarded pointer then turns null, and
    // both the timer handler and the start step give up.
    QPointer<INFRA::VideoGrid> guard(cell);
    // Captures by value because it can run from the timer long after this function has returned.
    // The talk address is recorded only after StartTalk, with the channel's name beside it.
    auto start = [this, guard, url] {
        INFRA::VideoGrid* c = guard.data();
        if (!c || !c->GetGridData())
            return;
        c->StartTalk(url);
        QString name;
        // The query hands out a counted object, so it is released once the name has been read. If
        // the channel is not found the talk still starts, with an empty name.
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
    // Shared because the count must survive from one tick to the next inside a handler that cannot
    // change its own captured copies.
    auto tries = std::make_shared<int>(0);
    auto* timer = new QTimer(this);
    timer->setInterval(300);
    connect(timer, &QTimer::timeout, this, [this, timer, tries, guard, start] {
        INFRA::VideoGrid* c = guard.data();
        // The first look comes after 300 ms. Ticks one to four return while the state is not 0; on
        // the fifth, at about 1500 ms, the wait is over whatever the state. A talk that has ended
        // by the second tick lets the new one start at about 600 ms.
        if (c && c->GetTalkState() != 0 && ++*tries < 5)
            return;
        timer->deleteLater();
        if (!c)
            return;
        // The old talk did not end in time, so the new one is not started. The shared record is
        // cleared and both menu entries are unchecked, so that neither shows a talk as open.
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
    // The cell becomes the current one first, because the recording, audio, snapshot and stitching
    // handlers work on the panel's current cell and not on one passed to them.
    videoPanel->SetCurrentGrid(index);
    IVMSDataPanelGrid stored;
    if (!previewData || !previewData->GetGridByIndex(index, &stored))
        return;
    // Returns before the copy below, which would otherwise put the record just removed back into
    // the page's data.
    if (action == 6) {
        previewData->RemoveGridByIndex(index);
        SaveMetaData(true, true);
        return;
    }
    // Recording, listening and zoom states survive a rebuild in the page's record (not stored).
    if (IVMSDataPanelGrid* live = cell->GetGridData()) {
        // The index is set to the cell's position so that the copy replaces this cell's record,
        // whatever index the live record carries.
        IVMSDataPanelGrid copy = *live;
        copy.SetIndex(index);
        previewData->AddGrid(copy);
    }
}

// Passes 1 for the button; OnSetSmartLightMode passes 0 when the tool bar asks for the mode. Both
// answers come back through OnSmartLightMode.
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

// The light, the whistle and the state query share one worker request and differ only in its
// number: 2, 1 and 0. All are answered through OnWhiteLight, which carries both states at once.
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

// The last argument selects the stitching request: -2 here for the support question, -1 when
// OnStitching opens the widget, and a converted distance when the user moves it.
void PagePreview::OnGetImageStitchingSupport(INFRA::VideoGrid* cell)
{
    if (IVMSDataPanelGrid* r = gridToolBar && cell ? cell->GetGridData() : nullptr)
        workers->RequestStitching(cell, CgiUrl(r), r->GetChanIndex(), -2);
}

// The alarm output requests differ in the last argument: 1 asks for support, 2 operates the output
// and 3 asks for its status. Each answer has its own signal from the hub.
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

// An unknown device gives an empty user name, and the request is still sent. The answer arrives in
// OnSetListenSupport, which updates both the tool bar and the menu's audio entry.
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
    // The bar may sit on another cell by now. Without this test one cell's snapshot and recording
    // rights would be shown on another.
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

// A worker can answer after the bar has moved to another cell. This slot and the other answers
// that name a cell therefore ask AcceptsAnswerFor before they touch the bar.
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
    // The entry is only shown here, never hidden; OnSlotPopupMenu hides it before it asks for
    // support, so no answer or a negative one leaves it hidden.
    if (audio && !audio->isVisible() && supported)
        audio->setVisible(true);
    // The layout is redone only when the support really changes, so repeated answers do not
    // disturb the bar.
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
    // Closing hides the widget and keeps it for the next use. The cruise paused on opening goes on
    // again.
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
    // A cruise would change the picture under the open stitching widget, so it rests until
    // OnStitching is called with open set to false.
    if (IsCruising())
        cruiseManager->PauseCruise();
    cell->SetEnlarged(true);
    workers->RequestStitching(cell, CgiUrl(r), r->GetChanIndex(), -1);
    // The page keeps a single widget, made on first use, connected once and then moved from cell
    // to cell with PlaceOn.
    if (!stitchingWidget) {
        stitchingWidget = new StitchingWidget(cell);
        stitchingWidget->setObjectName(QStringLiteral("stitchingWidget"));
        connect(stitchingWidget, &StitchingWidget::sigStitchingDistanceChanged, this, &PagePreview::OnStitchingDistanceChanged);
    }
    cell->setSitichingWidget(stitchingWidget);
    stitchingWidget->PlaceOn(cell);
}

// The distance is passed on only if the answering cell is the one the widget was last assigned to.
// A late answer for an earlier cell would otherwise move the control to a wrong value.
void PagePreview::OnStitchingDistance(INFRA::VideoGrid* cell, int distance)
{
    if (stitchingWidget && cell && cell->getSitichingWidget() == stitchingWidget)
        emit stitchingWidget->sigStitchingDistance2value(distance);
}

// The widget does not say which cell it belongs to, so the new distance goes to the panel's
// current cell. DistanceOf converts the widget's value into the form the worker takes.
void PagePreview::OnStitchingDistanceChanged(double distance)
{
    INFRA::VideoGrid* cell = videoPanel->GetCurrentVideoGrid();
    if (IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr)
        workers->RequestStitching(cell, CgiUrl(r), r->GetChanIndex(), ImageStitchingThread::DistanceOf(distance));
}

// Moves an open stitching widget to the cell that is current now. If there is no current cell it
// just stays hidden, and a hidden widget is left alone.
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
    // The panel passes the cell as an untyped pointer. All cells share one menu, so everything
    // that depends on the cell is set again below; a state not set here would carry over from the
    // cell that opened the menu before.
    auto* cell = static_cast<INFRA::VideoGrid*>(c);
    IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
    if (!r)
        return;
    QAction* zoom = CellAction("K6918_DigitalZoom");
    if (cell->IsFisheye()) {
        // Digital zoom is offered only while the low four bits of the dewarp mode are zero. A mode
        // of 0x20 gives 0 and leaves it enabled; 0x13 gives 3 and disables it.
        zoom->setEnabled((cell->GetFisheyeDewarpMode() & 0xF) == 0);
        fisheyeMenu->menuAction()->setVisible(true);
        if (fisheyeWnd)
            fisheyeWnd->setFisheyeModeView(cell->GetFisheyeDewarpMode());
    } else {
        zoom->setEnabled(true);
        fisheyeMenu->menuAction()->setVisible(false);
    }
    streamMenu->setEnabled(!IsCruising());
    // The stream is used as a list index in the next line, so it is forced into 0 to 3; a stored 7
    // selects entry 3 and a stored -1 selects entry 0.
    const int stream = qBound(0, r->GetStream(), 3);
    streamActions[stream]->setChecked(true);

    QAction* audio = CellAction("K3544_Audio");
    audio->setChecked(r->GetListening());
    audio->setVisible(false); // until the listen right is known
    OnGetListenSupport(cell);
    CellAction("K0843_LocalRecord")->setChecked(r->GetRecordStatus() > 0);
    const QByteArray talk = VMSUtility::GetTalkUrl().first;
    // The test for an empty talk address matters: with no talk running, a cell without a talk
    // address would otherwise compare equal and show a check mark.
    CellAction("K6914_TalkDev")->setChecked(!talk.isEmpty() && talk == r->TalkURLDev());
    CellAction("K6949_TalkChannel")->setChecked(!talk.isEmpty() && talk == r->TalkURLChn());
    zoom->setChecked(r->GetZoomIn());

    QAction* coaxial = CellAction("K0871_CoaxialCtrl");
    QAction* talkChn = CellAction("K6949_TalkChannel");
    QAction* talkDev = CellAction("K6914_TalkDev");
    QAction* remote = CellAction("K0033_RemoteConfig");
    if (auto dev = DeviceOf(unsigned(r->GetDevID()))) {
        // The record stores the channel from 1. For a device with analog channels that supports
        // feature 6 the number is lowered to count from 0, so a stored 5 becomes 4; for other
        // devices it stays.
        int n = r->GetChanIndex();
        const bool analog = dev->GetAnalogChanNumber() != 0 && dev->IsSupport(6);
        if (analog)
            n -= 1;
        coaxial->setVisible(analog && !VMSUtility::CheckIsDigitChannel(dev.Get(), n));
        coaxial->setEnabled(n != dev->GetChanNumber() + 1);
        talkChn->setVisible(dev->IsSupport(9) && n - 1 >= dev->GetAnalogChanNumber());
        const QString protocol = dev->GetProtocal().toLower();
        // ONVIF devices are not offered the third stream. For RTSP devices talk and remote
        // configuration are switched off; for the rest, device talk follows feature 15.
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
    // Has to come after the device block, which may just have enabled device talk. While a cell
    // plays back, stream choice, talk and recording are all blocked, and the start submenu gives
    // way to the stop entry.
    if (cell->IsPlayback()) {
        streamMenu->setEnabled(false);
        talkDev->setEnabled(false);
        talkChn->setEnabled(false);
        CellAction("K0843_LocalRecord")->setEnabled(false);
        stop->setVisible(true);
        instantMenu->menuAction()->setVisible(false);
    } else {
        // Device talk is not enabled again here, because whether it may be depends on the device
        // and not on the playback state.
        talkChn->setEnabled(true);
        CellAction("K0843_LocalRecord")->setEnabled(true);
        stop->setVisible(false);
        instantMenu->menuAction()->setVisible(true);
    }
    // Missing rights hide an entry instead of greying it out, so this works independently of the
    // enabled state set above.
    const bool snapshots = MayRecord(UA_Snapshot, r);
    CellAction("K3540_Snapshot")->setVisible(snapshots);
    CellAction("K9383_FR_Snapshot")->setVisible(snapshots);
    if (!MayRecord(UA_LocalRecord, r))
        CellAction("K0843_LocalRecord")->setVisible(false);
    else
        CellAction("K0843_LocalRecord")->setVisible(true);
}

// Runs the chosen entry on the current cell. Qt has already toggled a checkable entry when this is
// called, so the new state is mostly taken from the record, as its opposite, and not from the
// check mark.
void PagePreview::onMenuTriggeredPanel(QAction* action)
{
    INFRA::VideoGrid* cell = videoPanel ? videoPanel->GetCurrentVideoGrid() : nullptr;
    IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
    if (!action || !r)
        return;
    // An action that is not in the map gives an empty key and position -1, and then falls through
    // all branches without effect.
    const QByteArray key = cellActions.key(action);
    const int streamIndex = streamActions.indexOf(action);
    // Handled before the view right is tested, because remote configuration has a right of its own
    // that is checked for the record's device. It is ignored in full screen.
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
        // The audio input is needed only to open a talk. Ending one must work even after the
        // microphone has been unplugged.
        if (action->isChecked() && !gridControl->HasAudioInput())
            return;
        const QByteArray url = dev ? r->TalkURLDev() : r->TalkURLChn();
        const QByteArray talk = VMSUtility::GetTalkUrl().first;
        // Choosing the entry of the running talk ends it with type 6. With no talk, or another
        // one, it opens: if the channel's talk runs and the device entry is chosen, the addresses
        // differ, so type 3 is sent and OnSubToolTalk ends the old talk first.
        const bool open = talk.isEmpty() || talk != url;
        OnSubToolTalk(cell, open, open ? (dev ? 3 : 4) : 6);
        // The two talk entries are in no exclusive group, so the other one is unchecked by hand.
        CellAction(dev ? "K6949_TalkChannel" : "K6914_TalkDev")->setChecked(false);
    } else if (key == "K9533_InstantPlayback_Stop") {
        // Instant playback is ended through its own control bar, so that the menu and the bar's
        // close take the same path. A cell without such a bar is left as it is.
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
    // Digital zoom is switched off before the mode changes, since the menu allows zoom only for
    // modes whose low four bits are zero.
    gridControl->SetZoom(cell, false);
    cell->SetFisheyeDewarpMode(int(mode));
    // During instant playback the picture comes from the control bar's player, so that player is
    // handed over; in live view the bar is null and the cell is told so.
    auto* bar = cell->IsPlayback() ? qobject_cast<InstantPlaybackControlBar*>(cell->GetInstantBar()) : nullptr;
    cell->ClearFisheyeView(bar != nullptr, bar ? bar->GetPlayer() : nullptr);
}

// ---------------------------------------------------------------------------------------------
// Coaxial control

void PagePreview::OnCoaxialControl(IVMSDataPanelGrid* record)
{
    // A panel that is already open is not loaded again for another cell; it has to be closed
    // first.
    if (!coaxialPanel || coaxialPanel->isVisible() || !record)
        return;
    // The device is loaded before the panel is shown, so it does not appear with the previous
    // device's data.
    UpdateCoaxData(false, record);
    const QPoint centre = ui->wGraphicsViewCtrl->mapToGlobal(ui->wGraphicsViewCtrl->rect().center());
    // Centres the fixed 443 x 296 panel over the video area. Integer division gives 221 and 148,
    // so a centre at 1000, 500 puts the top left corner at 779, 352.
    coaxialPanel->move(centre - QPoint(coaxialPanel->width() / 2, coaxialPanel->height() / 2));
    coaxialPanel->show();
}

// Points the panel at the record's device and channel. The panel counts channels from 0 and the
// record from 1, so a stored 1 becomes 0. With onlyUpdate set and the panel hidden only the
// channel is selected; in every other case the device is loaded.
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
    // Two steps: the first stores the choice in the group, the second switches the page's open
    // cells. The second does not depend on the first, so a failed or forbidden store still lets
    // the cells change. A cell index of -1 switches every cell that shows the channel.
    UpdateStreamToGroupData(group, channel, stream);
    UpdateStreamToPreData(group, channel, stream, cellIndex);
}

void PagePreview::OnSwitchStreamGroup(int group, int stream)
{
    UpdateStreamToGroupData(group, stream);
    // The overloads for a group and for one channel differ only in the number of arguments. This
    // call picks the group version, which ignores the -1.
    UpdateStreamToPreData(group, stream, -1);
}

void PagePreview::UpdateStreamToGroupData(int group, unsigned channel, int stream)
{
    // Stored group changes are the group manager's (right 15); the cell still switches.
    if (!INFRA::VMSPermWidget::VerifyUserPermission(UA_GroupManager))
        return;
    // The change is made on a copy filled by the server and counts only once DornModifyGroup
    // accepts it. Adopt takes over the object's first reference, so each early return frees it. A
    // failed store shows no message.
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
    // Only channels the user may view are changed. With 3 allowed and 1 denied a warning is shown
    // and the group is stored; with 0 allowed and 2 denied nothing is stored.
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

// Puts one stored record and its cell on a new stream. The record is taken by value, changed here
// and written back with AddGrid. The result is null if the cell has no live record, and then
// nothing was changed; callers use it to decide whether to save.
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
        // Recording and listening are ended while the cell is still open, before CloseVideoGrid
        // takes the stream away.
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
    // Nothing is switched if the group cannot be read or no longer holds the channel, even when a
    // cell still shows it.
    if (DornGetGroup(Server(), unsigned(group), g.Get()) != 0 || !g->GetVideoItem(channel))
        return;
    bool any = false;
    for (const IVMSDataPanelGrid& rec : previewData->Grids()) {
        if (rec.GetGroupID() != group || unsigned(rec.GetChanID()) != channel)
            continue;
        if (cellIndex != -1 && cellIndex != rec.GetIndex())
            continue;
        // The call stands on the left on purpose: with any first, the || would skip the switch for
        // all records after the first success.
        any = SwitchRecordStream(rec, stream) != nullptr || any;
    }
    // Saved once after the loop, and only if some cell really changed.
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
        // A group can mix devices, so the third stream may reach an ONVIF device although the cell
        // menu greys it out there. Such a cell is stopped and shows the not supported text.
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
    // The third stream is disabled only for a device known to use ONVIF; for an unknown device it
    // stays enabled.
    thirdStream->setEnabled(!dev || dev->GetProtocal().toLower() != QLatin1String("onvif"));
}

void PagePreview::OnGroupMenuPopup()
{
    // The cruise entries are found by their visible text, so the keys and the GroupChanWidget
    // context must be the ones that menu was translated with. If they differ, the entries are
    // simply not found and stay enabled during a cruise.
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
    // Both states are read before anything is stopped, because stopping the recording may change
    // the record they come from. Recording is then ended and started again for the new stream, and
    // listening is applied again.
    const bool listening = r->GetListening();
    const bool recording = r->GetRecordStatus() > 0;
    gridControl->SetLocalRecord(cell, false);
    if (listening)
        gridControl->SetListen(cell, true);
    if (recording)
        gridControl->SetLocalRecord(cell, true);
}

// Replaces the opener for every page at once, as the holder is static. It can be called before any
// page exists.
void PagePreview::SetRemoteConfigOpener(std::function<void(QWidget*, unsigned)> opener)
{
    RemoteConfigOpener() = std::move(opener);
}
