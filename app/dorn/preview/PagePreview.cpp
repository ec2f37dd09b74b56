// The live page: its construction and life cycle, the cell records, the preview data, layouts
// and pages, closing cells, the side panel, and the cloud logins and channel states.
#include "preview/PagePreview.h"
#include "core/DornLogging.h"
#include "preview/PagePreviewSupport.h"

#include "core/CVMSApplication.h"
#include "core/MessageCenter.h"
#include "core/VMSAppEvent.h"
#include "groups/GroupChanWidget.h"
#include "preview/CustomizeGrid.h"
#include "preview/DornViewTreeView.h"
#include "preview/PagePreviewForm.h"
#include "preview/PanelGridControl.h"
#include "preview/SaveViewDlg.h"
#include "preview/ViewSelectWnd.h"
#include "ptz/CruiseManager.h"
#include "ptz/PTZWidget.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/IKelCallback.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCruise.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/Customization.h>
#include <SightInfra/DornDragDropMessage.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/ToolBoxWidget.h>
#include <SightInfra/TreeComboBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QThread>
#include <QToolButton>
#include <QtDebug>

using PreviewSupport::Server;
using PreviewSupport::Tr;
using PreviewSupport::Toast;
using PreviewSupport::MayView;
using PreviewSupport::Stored;

namespace {

// Cell records held by all live pages together. Each page takes out its old cellCount before
// adding the new one; it is a plain int, so this must stay on one thread.
int s_globalCells = 0;

} // namespace

// ---------------------------------------------------------------------------------------------
// Cell records

int FillPanelGridData(IVMSDataPanelGrid* record, int stream)
{
    if (!record)
        return -1;
    // Collects the channel, its device and its entry in the record's group first. The record is
    // not written until all of them are found, so a return of -1 leaves it as it was.
    auto chn = Stored<IVMSDataCHN>(VMSType::Channel, unsigned(record->GetChanID()));
    if (!chn)
        return -1;
    auto dev = Stored<IVMSDataDEV>(VMSType::Device, chn->GetDeviceId());
    auto group = Stored<IVMSDataGRP>(VMSType::Group, unsigned(record->GetGroupID()));
    auto* item = group ? static_cast<IVMSDataGRPVideoItem*>(group->GetItem(VMSType::GroupVideoItem, chn->GetID())) : nullptr;
    if (!dev || !item)
        return -1;
    record->SetChanID(int(chn->GetID()));
    record->SetChanIndex(item->GetChnIndex());
    record->SetDevID(int(dev->GetID()));
    record->SetAccessKey(dev->GetAccessKey().toUtf8());
    record->SetStreamPwd(dev->GetPwd().toUtf8());
    record->SetName(item->GetName());
    // A device without an address of its own leaves the record's earlier one in place.
    if (!dev->GetDeviceURL().isEmpty())
        record->SetDeviceURI(dev->GetDeviceURL().toUtf8());
    // A negative stream means the one set for the channel in its group.
    if (stream < 0)
        stream = item->GetStreamType();
    // The record keeps 0 for an automatic stream, although the address below is then asked for
    // with stream 1.
    record->SetStream(stream);
    CKelString url;
    if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4) {
        // Its access address names no account: the device's own, or the session key of the
        // cloud account's relay login for a device taken from that account.
        if (!dev->GetLoginStreamURL(url, item->GetChnIndex(), stream))
            dev->GetStreamURL(url, item->GetChnIndex(), stream, true);
    } else if (!item->GetURL(stream == 0 ? 1 : stream, url, dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData())) {
        // No address could be built, yet this still returns 0, with an empty stream address.
        // Callers must test GetStreamURL as well as the result; OnMetaUpdated shows its message
        // for this case.
        record->SetStreamURL(QByteArray());
        FillTalkUrls(record, dev.Get());
        return 0;
    }
    QByteArray text = url.ToQString().toUtf8();
    // The test keeps the mark from being added twice when the address already carries it.
    if (dev->IsTls() && !text.contains("tls=1"))
        text += "/tls=1";
    record->SetStreamURL(text);
    FillTalkUrls(record, dev.Get());
    return 0;
}

// The device's and the channel's talk addresses (device protocol only; they hold the account
// and are never logged or stored).
void FillTalkUrls(IVMSDataPanelGrid* record, const IVMSDataDEV* dev)
{
    // Index 0 asks for the device's own talk address, the channel index for the channel's. A
    // failed call leaves the record's field unchanged, so one may be set without the other.
    CKelString talk;
    if (dev->GetLoginTalkURL(talk, 0))
        record->SetTalkURLDev(QByteArray(talk.GetBuffer()));
    if (dev->GetLoginTalkURL(talk, record->GetChanIndex()))
        record->SetTalkURLChn(QByteArray(talk.GetBuffer()));
}

// ---------------------------------------------------------------------------------------------
// Construction and lifecycle

PagePreview::PagePreview(int pageId, QWidget* parent, void* /*reserved*/)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PagePreview"), QSet<int>{10, 1, 3, 5, 13}, false)
    , ui(new Ui_PagePreview)
{
    // Page ids start at 501 and screens at 0, so page 503 is screen 2. OnDataChangeEvent uses this
    // number to tell this page's data from that of other screens.
    screenIndex = pageId - 501;
    qCDebug(lcDornPreview, "PagePreview Creating");
    // Made before CreatePageWidgets, which passes the page and the video panel to it.
    cruiseManager = std::make_unique<CruiseManager>();
    ui->setupUi(this);
    SetLabelText(Tr("K0032_MainView"));
    // Lets eventFilter see the first Show of the video area.
    ui->wGraphicsViewCtrl->installEventFilter(this);
    setObjectName(QStringLiteral("pagepreview"));
    setProperty("uitype", QStringLiteral("LayeredWidget"));
    CreatePageWidgets();
    CreatePlanClock();
    CreateSettingsPanel();
    SetBarPictures();
    layoutEditor = new CustomizeGrid(this, QStringLiteral("preview_edit_layout"));
    connect(layoutEditor, &CustomizeGrid::LayoutChanged, this, &PagePreview::refreshCustomizedLayout);
}

PagePreview::~PagePreview()
{
    qCDebug(lcDornPreview, "PagePreview destructure");
    // Detaching waits for a delivery in progress, so no batch is posted to the page after this.
    messageCenter.reset();
    if (cruiseManager)
        cruiseManager->CloseAllCruise();
    // Does not save: the stored view must keep its cells for the next start. It also takes this
    // page's cells out of the global count.
    OnCloseAllWnd(false);
    DestroySettingsPanel();
    // The runner knows the panel: it goes first.
    cruiseManager.reset();
    DestroyCellTools();
    // Deleted by hand although it has a Qt parent, so that it goes at a known point, after the
    // tools and the cruise runner. Its destructor takes it off the parent's list, so it is not
    // deleted twice.
    delete videoPanel;
    videoPanel = nullptr;
    delete ui;
}

void PagePreview::CreatePageWidgets()
{
    videoPanel = new INFRA::VideoDisplayPanel(ui->wGraphicsViewCtrl);
    videoPanel->setObjectName(QStringLiteral("videoPanel"));
    auto* box = new QHBoxLayout(ui->wGraphicsViewCtrl);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(videoPanel);
    videoPanel->SetUsingMenu(true);
    videoPanel->SetSupportListen(true);
    cruiseManager->SetOwner(this);
    cruiseManager->SetVideoPanel(videoPanel);
    connect(videoPanel, &INFRA::VideoPanel::SignalGridExchanged, this, &PagePreview::OnExchangeGrid);
    connect(videoPanel, &INFRA::VideoPanel::SignalDataDroped, this, &PagePreview::OnAddChannelIndex);
    connect(videoPanel, &INFRA::VideoPanel::SignalPanelExitFullScreen, this, &PagePreview::OnExitFullScreen);
    // Queued, so that the panel finishes handling the press before OnPanelGridPressed looks up the
    // device and updates the PTZ panel.
    connect(videoPanel, &INFRA::VideoPanel::SignalGridSelected, this, &PagePreview::OnPanelGridPressed, Qt::QueuedConnection);

    groupTree = new GroupChanWidget(nullptr, this);
    groupTree->setObjectName(QStringLiteral("groupTree"));
    groupTree->SetShowChannelState(true);
    groupTree->SetAllGroupsMode(false);
    // The tab order matters: the groups come first (index 0) and the views second (index 1), and
    // OnToolBoxCollpesing tells them apart by these numbers.
    ui->wLeftCtrlBox->AddTab(QString(), Tr("K0453_DevGroup"))->AddClient(groupTree);
    connect(groupTree, &GroupChanWidget::OnAddChannel, this, &PagePreview::OnAddChannel);
    connect(groupTree, &GroupChanWidget::SignalGroupTreeInit, this, &PagePreview::SignalGroupTreeInit);
    connect(videoPanel, &INFRA::VideoPanel::signalPlayStatusChanged, groupTree, &GroupChanWidget::onPlayStatusChanged);

    viewTree = new PanelView(nullptr);
    ui->wLeftCtrlBox->AddTab(QString(), Tr("K0834_ViewManager"))->AddClient(viewTree);
    viewTree->SetPage(this);
    viewTree->SetTrackChannelStatus(true);
    connect(viewTree, &PanelView::saveView, this, &PagePreview::SaveView);
    connect(viewTree, qOverload<IVMSData*>(&PanelView::on_treeViewView_doubleClicked), this,
            qOverload<IVMSData*>(&PagePreview::OnPlayView));
    connect(viewTree, &PanelView::SignalGroupTreeInit, this, &PagePreview::SignalGroupTreeInit);
    connect(this, &PagePreview::sigViewStatusChanged, viewTree, &PanelView::onViewStatusChanged);
    connect(ui->wLeftCtrlBox, &INFRA::ToolBox::SignalCollapsing, this, &PagePreview::OnToolBoxCollpesing);
    connect(videoPanel, &INFRA::VideoPanel::signalPlayStatusChanged, viewTree, &PanelView::onPlayStatusChanged);
    connect(this, &PagePreview::sigGroupTreeFlush, this, &PagePreview::OnGroupTreeFlush);

    ptzPanel = new PTZWidget(ui->widget_ptz);
    // The panel's own form asks for 500 px; under the trees it has at most 199 and lays itself out
    // within that.
    ptzPanel->setMinimumHeight(0);
    ptzPanel->setObjectName(QStringLiteral("ptzPanel"));
    ui->ptzLayout->insertWidget(1, ptzPanel, 1);
    ui->btn_ptz->setText(Tr("K0027_PtzConfig"));
    QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
    // Limits the setting to 1 to 256, with 128 if it is absent: 300 becomes 256, and text that is
    // no number reads as 0 and becomes 1.
    maxWindowNum = qBound(1, settings.value(QStringLiteral("PagePreview/SupportWinNum"), QStringLiteral("128")).toInt(), 256);
    for (QToolButton* b : ui->wOperationCtrl->findChildren<QToolButton*>())
        b->setCursor(Qt::PointingHandCursor);
    connect(ui->btnSelectView, &QToolButton::clicked, this, &PagePreview::OnCustomizeLayout);
    connect(ui->btnFullScreen, &QToolButton::clicked, this, &PagePreview::OnFullScreen);
    // Picks the overload without arguments; a plain pointer would be ambiguous with the one that
    // takes the save flag.
    connect(ui->closeAllChannels, &QToolButton::clicked, this, qOverload<>(&PagePreview::OnCloseAllWnd));
    connect(ui->btnShowOrHide, &QToolButton::clicked, this, &PagePreview::on_btnShowOrHide);
    connect(ui->btn_ptz, &QPushButton::clicked, this, &PagePreview::on_btnptz);
    connect(ui->btn_ptz_up, &QPushButton::clicked, this, &PagePreview::onPTZUpOrDown);
    connect(ui->btnNextScreen, &QToolButton::clicked, this, &PagePreview::on_btnNextScreen_clicked);
    connect(ui->btnPreviousScreen, &QToolButton::clicked, this, &PagePreview::on_btnPreviousScreen_clicked);
    connect(ui->btnSaveView, &QToolButton::clicked, this, &PagePreview::on_btnSaveView_clicked);
    ui->btnShowOrHide->setIconSize(QSize(30, 30));
    ui->btnShowOrHide->setIcon(QIcon(QStringLiteral(":res/default/image/preview/btn_gud_retract.png")));
    ui->btnFaceSnapshot->hide();
    ui->btnFaceSnapshotFile->hide();
    ui->btnLprSnapshot->hide();
    ui->btnSelectView->setIcon(QIcon(QStringLiteral(":res/default/image/preview/ico-9.png")));
    ui->btnSaveView->setIcon(QIcon(QStringLiteral(":res/default/image/preview/saveview_normal.png")));
    ui->closeAllChannels->setIcon(QIcon(QStringLiteral(":res/default/image/preview/delete.png")));
    ui->btnPreviousScreen->setIcon(QIcon(QStringLiteral(":res/default/image/preview/btn_left_normal.png")));
    ui->btnNextScreen->setIcon(QIcon(QStringLiteral(":res/default/image/preview/btn_right_normal.png")));
    ui->labelPage->setText(QStringLiteral("1/1"));
    const struct {
        QWidget* w;
        const char* key;
    } tips[] = {{ui->closeAllChannels, "K0842_CloseAllWindow"}, {ui->btnFullScreen, "K3543_FullScreen"},
                {ui->btnSelectView, "K0869_SelectViews"},      {ui->btnSet, "K4760_Set"},
                {ui->btnMonitoringPlan, "K0029_MonitorProject"}, {ui->btnMonitorPlay, "K10466_StartTour"},
                {ui->btnNext, "K4101_PgNext"},                  {ui->btnPre, "K4107_PgPrevious"},
                {ui->btnResume, "K3533_Play"},                  {ui->btnSaveView, "K0855_SaveView"},
                {ui->btnStop, "K3534_Stop"},                    {ui->btnNextScreen, "K4101_PgNext"},
                {ui->btnPreviousScreen, "K4107_PgPrevious"}};
    // The texts come from the language table, and each tip stays for 10 s.
    for (const auto& t : tips) {
        t.w->setToolTip(Tr(t.key));
        t.w->setToolTipDuration(10000);
    }
    ui->btnTimeInterval->setText(Tr("K5321_CruiseTwentySeconds"));
    // The interval in seconds is kept as a property of the button, next to its text; the two must
    // be changed together.
    ui->btnTimeInterval->setProperty("interval", 20);
    ui->btnStop->hide();
    ui->btnResume->hide();
    CreateIntervalMenu();
    connect(groupTree, &GroupChanWidget::onStartSingleWindowCruise, this, &PagePreview::OnStartSingleWindowCruise);
    connect(groupTree, &GroupChanWidget::onStartMultiWindowCruise, this, &PagePreview::OnStartMultiWindowCruise);
    connect(ui->btnPre, &QToolButton::clicked, this, &PagePreview::OnBtnPreClicked);
    connect(ui->btnNext, &QToolButton::clicked, this, &PagePreview::OnBtnNextClicked);
    connect(ui->btnStop, &QToolButton::clicked, this, &PagePreview::OnBtnStopClicked);
    connect(ui->btnResume, &QToolButton::clicked, this, &PagePreview::OnBtnResumeClicked);
    connect(ui->btnTimeInterval, &QPushButton::clicked, this, &PagePreview::OnBtnTimeintervalClicked);
    connect(ui->btnMonitorPlay, &QToolButton::clicked, this, &PagePreview::OnBtnMonitorPlayClicked);
    SetCruiseButtons(false, false);
    OnCbxMonitorPlanLoadItems();
    // Needs ptzPanel and the side panel's widgets from above, so it cannot move further up.
    SetPtzPanelState(1);
    CreateCellTools();
}

int PagePreview::InitData(int id)
{
    // A negative id becomes 0, which LoadMetaData takes as no data yet and answers by creating
    // some.
    metaId = unsigned(qMax(0, id));
    qCDebug(lcDornPreview, "!!page preview init meata=%d,addr=0x%x", id, static_cast<unsigned>(reinterpret_cast<quintptr>(this)));
    return 0;
}

void PagePreview::OnLoad()
{
    // During a tour the cells belong to the cruise manager, and loading the stored view would
    // replace them.
    if (!IsCruising()) {
        LoadMetaData();
        ShowCurrentVideos(true);
    }
    SelectCurrentGrid();
    if (messageCenter)
        messageCenter->Enable();
    INFRA::PageBase::OnLoad();
}

void PagePreview::OnUnload()
{
    // The tour ends first, so that the save below does not run while the cruise manager still
    // fills the cells.
    if (IsCruising())
        StopCruise();
    // When the page closes because the server has gone, there is nowhere to store the view.
    if (!GetIsServerExit())
        SaveMetaData(true, true);
    ShowCurrentVideos(false);
    if (messageCenter)
        messageCenter->Disable();
    INFRA::PageBase::OnUnload();
}

void PagePreview::OnUISettled()
{
    ShowCurrentVideos(true);
    INFRA::PageBase::OnUISettled();
}

void PagePreview::OnUIDismissed()
{
    ShowCurrentVideos(false);
}

void PagePreview::ShowCurrentVideos(bool show)
{
    if (!videoPanel)
        return;
    // Covers the cells of the current page alone: with 4 cells a page and page 2 (counted from 0),
    // indexes 8 to 11. Positions without a cell are skipped.
    const int per = qMax(1, videoPanel->GetGridLayout().GetGridCount());
    const int first = videoPanel->GetCurrentPage() * per;
    for (int i = first; i < first + per; ++i)
        if (INFRA::VideoGrid* g = videoPanel->GetIndexGrid(i, false))
            g->GetPlayView()->setVisible(show);
}

int PagePreview::GlobalCellCount()
{
    return s_globalCells;
}

bool PagePreview::IsCruising() const
{
    // Also false when there is no cruise manager, as late in the destructor.
    return cruiseManager && cruiseManager->IsRunning();
}

bool PagePreview::RefuseWhileCruising()
{
    if (!IsCruising())
        return false;
    // Tells the user why nothing happens; on true the caller just returns.
    Toast("K2356_Fail", "K5327_StopCruize");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Preview data

void PagePreview::SaveMetaData(bool setPage, bool markDirty)
{
    if (!previewData)
        return;
    // What is sent is a copy, so setting the page number on it below leaves previewData as it is.
    KelRefPtr<IVMSDataPRE> copy = KelRefPtr<IVMSDataPRE>::Adopt(IVMSDataPRE::CreateObject());
    copy->Copy(previewData.Get(), 3);
    // Marks the page's own data, after the copy was taken.
    if (markDirty)
        previewData->SetDirty(true);
    // The panel counts pages from 0 and the stored data from 1. TurnPage passes false, because it
    // has already put the new number in previewData while the panel still shows the old page.
    if (setPage && videoPanel)
        copy->SetCurPage(videoPanel->GetCurrentPage() + 1);
    qCDebug(lcDornPreview, "PagePreview::SaveMetaData page %d", copy->GetCurPage());
    // Cell records are written in their stored form only (no secret, no live state).
    DornUpdateData(Server(), VMSCategory::View, copy.Get());
}

void PagePreview::LoadMetaData()
{
    KelRefPtr<IVMSDataPRE> data = KelRefPtr<IVMSDataPRE>::Adopt(IVMSDataPRE::CreateObject());
    // Stored data is applied directly, and the side panel after it, since RestorePanelStates reads
    // previewData, which OnMetaUpdated has just set.
    if (metaId != 0 && DornGetPreviewMeta(Server(), metaId, data.Get()) == 0) {
        OnMetaUpdated(data.Get());
        RestorePanelStates();
        CollectCloudGrids();
        return;
    }
    // No data under that id (none yet, or gone): the page takes the id of the data it makes
    // now from its creation notice, so that its cells are stored there and found again.
    metaId = 0;
    // Defaults for a new view: predefined layout 16, first page, side panel shown with the short
    // PTZ pad. They are not applied here; that happens when the creation notice reaches
    // OnDataChangeEvent.
    data->SetUserDefinedLayout(false);
    data->SetLayoutID(16);
    data->SetCurPage(1);
    data->SetShowControl(true);
    data->SetPtzCollapsed(1);
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        if (IVMSData* user = app->GetCurrentUser())
            data->SetUsrID(user->GetID());
    // The creation notice is matched to this page by this number; without it the page would ignore
    // its own new data.
    data->SetScreen(screenIndex);
    DornCreatePreviewMeta(Server(), data.Get());
    // Shows at once the state stored above with SetPtzCollapsed(1).
    SetPtzPanelState(1);
}

int PagePreview::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // Cruise notices and notices about anything but views go to handlers of their own; what
    // follows deals with view data.
    if (event->GetSingleId() == VMSCategory::Cruise)
        return OnCruizeMetaChangedEvent(event);
    if (event->GetSingleId() != VMSCategory::View)
        return OnCellDataChange(event);
    auto* data = VMSDataCast<IVMSDataPRE>(event->GetData());
    // Other screens' pages get the same notices, so data for another screen is passed over.
    if (!data || data->GetScreen() != screenIndex)
        return 0;
    const int kind = event->GetCode();
    if (kind == int(VMSNotice::Removed))
        return 0; // the screen's data went away with the screen; nothing to show
    if (kind == int(VMSNotice::Added)) {
        KelRefPtr<IVMSDataPreviewScreen> screen = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
        // The screen is read before it is written, so that the update changes its link to the data
        // and keeps the rest. If it cannot be read, the notice has no effect on the page.
        if (DornGetPreviewScreen(Server(), unsigned(screenIndex), screen.Get()) != 0)
            return 0;
        screen->SetMeta(data->GetID());
        DornUpdatePreviewScreen(Server(), screen.Get());
        // Taken over while the page has no id yet; an id that is already set stays.
        if (metaId == 0)
            metaId = data->GetID();
    }
    // The data below rebuilds the cells, which a running tour would go on filling with its own
    // channels.
    if (IsCruising())
        StopCruise();
    OnMetaUpdated(data);
    return 0;
}

QList<IVMSDataPanelGrid> PagePreview::Records() const
{
    // Returned by value: OnMetaUpdated writes addresses and keys into the list, and the records in
    // previewData stay without them.
    return previewData ? previewData->Grids() : QList<IVMSDataPanelGrid>();
}

int PagePreview::RefreshGridUrls(IVMSDataPanelVIEW* view)
{
    if (!view || view->GetGridsCount() == 0)
        return -1;
    return 0;
}

int PagePreview::OnMetaUpdated(IVMSDataPRE* data)
{
    if (data) {
        // A copy of our own: the notice's object is the store's, and the page changes its copy.
        previewData = KelRefPtr<IVMSDataPRE>::Adopt(static_cast<IVMSDataPRE*>(data->Duplicate()));
    }
    // Null data is allowed and applies the page's present data again; OnCloseAllWnd does this to
    // bring the view back after a tour.
    if (!previewData || !videoPanel)
        return -1;
    qCDebug(lcDornPreview, "PagePreview::OnMetaUpdated page %d", previewData->GetCurPage());
    QList<IVMSDataPanelGrid> records = Records();
    // Takes out the old count and adds the new one, so that applying the same data twice does not
    // count its cells twice.
    s_globalCells -= cellCount;
    cellCount = records.size();
    s_globalCells += cellCount;

    // Comes before the loop, because it sizes the panel for the highest cell index in the data.
    RebuildLayout();
    // Indexes that got a record; the loop after this one closes any other cell that still holds
    // something.
    QSet<int> bound;
    QList<QPair<int, int>> started; // (group, channel) of cells that did not play it already
    for (IVMSDataPanelGrid& record : records) {
        INFRA::VideoGrid* cell = videoPanel->AllocIndexVideoGrid(record.GetIndex());
        if (!cell)
            continue;
        // URLs and keys come from the device (the stored record has none). A cell that plays
        // the same channel and stream already has them: taking them over keeps a re-apply of
        // many cells off the store.
        IVMSDataPanelGrid* had = cell->GetGridData();
        // A cell given another channel no longer takes the pictures of the old one.
        if (had && (had->GetGroupID() != record.GetGroupID() || had->GetDevID() != record.GetDevID() ||
                    had->GetChanID() != record.GetChanID()))
            gridControl->StopContinuousSnapshot(cell);
        if (had && cell->IsPlaying() && had->GetGroupID() == record.GetGroupID() && had->GetChanID() == record.GetChanID() &&
            had->GetStream() == record.GetStream() && !had->GetStreamURL().isEmpty()) {
            const int index = record.GetIndex();
            // Copying the cell's record would also bring its index along, so the new record's
            // index is put back.
            record = *had;
            record.SetIndex(index);
        } else {
            FillPanelGridData(&record, record.GetStream());
            // An automatic stream plays what the cell chooses for its size.
            if (record.GetStream() == 0 && !record.GetStreamURL().isEmpty())
                record.SetStreamURL(cell->GetRealUrl(record.GetStreamURL()));
            // Collected here and announced after the loops, so that closing an old cell of the
            // same channel cannot clear a mark that was just set.
            if (!record.GetStreamURL().isEmpty())
                started.append({record.GetGroupID(), record.GetChanID()});
        }
        bound.insert(record.GetIndex());
        // Cells with an RTSP address get the restart flag; for any other address it is cleared.
        cell->SetRestartStream(record.GetStreamURL().startsWith("rtsp"));
        if (IVMSDataPanelGrid* old = cell->GetGridData())
            record.SetRealStream(old->GetRealStream());
        // Compares the cell as it is now with the new address, so it must be worked out before
        // SetGridData replaces the record.
        const bool same = cell->GetGridData() && cell->IsPlaying() && cell->GetUrl() == record.GetStreamURL();
        cell->SetGridData(&record);
        // Playback starts just where the address changed or nothing was playing, so that applying
        // the view again does not interrupt running pictures. A record without an address shows a
        // message in its cell.
        if (!same && !record.GetStreamURL().isEmpty())
            cell->PlayLive(QByteArray());
        else if (record.GetStreamURL().isEmpty())
            cell->SetErrMsg(Tr("K6919_NonSupport"));
    }
    // Closes what is left from the previous data, for example cell 3 after its record was removed
    // on the server.
    for (int i = 0; i < videoPanel->GridCount(); ++i) {
        INFRA::VideoGrid* cell = videoPanel->GetIndexGrid(i, false);
        if (cell && !bound.contains(i) && (cell->GetGridData() || cell->IsPlaying()))
            CloseVideoGrid(cell);
    }
    // The trees already mark the channels that kept playing.
    for (const auto& gc : started)
        emit videoPanel->signalPlayStatusChanged(uint(gc.first), uint(gc.second), 1);
    return 0;
}

void PagePreview::NotifyPlayStatus()
{
    // Marks the channel of each record as playing without asking its cell.
    for (const IVMSDataPanelGrid& r : Records())
        emit videoPanel->signalPlayStatusChanged(uint(r.GetGroupID()), uint(r.GetChanID()), 1);
}

// ---------------------------------------------------------------------------------------------
// Layout and pages

INFRA::VideoPanelLayout PagePreview::ResolveLayout(unsigned id, bool predefined)
{
    INFRA::VideoPanelLayout layout;
    if (!predefined) {
        // If the record cannot be found, the layout stays as constructed; callers see that from
        // its id or IsValidLayout.
        auto rec = Stored<IVMSDataPanelLayout>(VMSType::Layout, id);
        if (rec)
            layout.CopyFrom(rec.Get());
        return layout;
    }
    // An id outside the predefined ones falls back to layout 16.
    return INFRA::VideoPanelLayout::IsValidDefaultLayoutId(int(id)) ? INFRA::VideoPanelLayout::GetPredefinedLayout(int(id))
                                                                    : INFRA::VideoPanelLayout::GetPredefinedLayout(16);
}

void PagePreview::RebuildLayout()
{
    if (!previewData)
        return;
    const INFRA::VideoPanelLayout layout = ResolveLayout(previewData->GetLayoutID(), !previewData->IsUserDefinedLayout());
    // Brings the data into line with the layout really used. The second test is true when the two
    // kinds contradict each other, as a system layout is by definition not user defined.
    if (unsigned(layout.GetLayoutID()) != previewData->GetLayoutID() || layout.IsSysLayout() == previewData->IsUserDefinedLayout()) {
        previewData->SetLayoutID(unsigned(layout.GetLayoutID()));
        previewData->SetUserDefinedLayout(!layout.IsSysLayout());
    }
    if (layout.IsValidLayout()) {
        const int per = qMax(1, layout.GetGridCount());
        // Rounds up to whole pages: with 4 cells a page and highest index 9, used is 10 and (10 +
        // 3) / 4 * 4 gives 12 cells, so 3 pages. At least one page is kept.
        const int used = previewData->MaxGridIndex() + 1;
        // Whole pages: every cell of the last page with a record exists.
        const int count = qMax(per, (used + per - 1) / per * per);
        qCDebug(lcDornPreview, "goto: %d", previewData->GetCurPage());
        // The stored page counts from 1, the panel's from 0; the lower limit covers a stored 0.
        videoPanel->SetGridLayout(layout, qMax(0, previewData->GetCurPage() - 1), count);
    }
    // Step 0 turns nothing; it just refreshes the page label for the new page count.
    TurnPage(0);
    SelectCurrentGrid();
}

void PagePreview::TurnPage(int step)
{
    if (!videoPanel)
        return;
    // The present page counted from 1, plus the step; a result outside the range changes nothing,
    // so the first and last page are stops.
    const int page = videoPanel->GetCurrentPage() + 1 + step;
    if (page < 1 || page > videoPanel->GetPageCount())
        return;
    ui->labelPage->setText(QStringLiteral("%1/%2").arg(page).arg(videoPanel->GetPageCount()));
    if (step != 0 && previewData) {
        // The panel is not turned here. The new number is saved, and the panel follows when the
        // view notice comes back through OnMetaUpdated and RebuildLayout.
        previewData->SetCurPage(page);
        SaveMetaData(false, true);
    }
}

void PagePreview::SelectCurrentGrid()
{
    if (videoPanel)
        OnPanelGridPressed(videoPanel->GetCurrentGrid());
}

void PagePreview::OnPanelGridPressed(int index)
{
    if (!videoPanel || !ptzPanel)
        return;
    INFRA::VideoGrid* cell = videoPanel->GetIndexGrid(index, false);
    // An empty cell leaves the PTZ panel on the channel it had.
    if (!cell || !cell->GetGridData())
        return;
    KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    // The record holds just the device id, so the device itself is looked up for the PTZ panel at
    // each selection.
    DornGetDev(Server(), unsigned(cell->GetGridData()->GetDevID()), dev.Get());
    ptzPanel->OnSelectGridViewChanged(previewData.Get(), index, cell, dev.Get());
    OnSelectGridViewChanged(index);
}

void PagePreview::OnSelectGridView(uint id)
{
    if (!INFRA::VideoPanelLayout::GetPredefinedLayout(int(id)).IsValidLayout() || !previewData)
        return;
    previewData->SetLayoutID(id);
    previewData->SetUserDefinedLayout(false);
    // During a tour the new layout is applied locally and not stored. Otherwise it is saved, and
    // the view notice that follows rebuilds the panel.
    if (IsCruising())
        RebuildLayout();
    else
        SaveMetaData(true, true);
}

void PagePreview::OnSelectCustomizedGrid(uint position)
{
    // Positions in the picker count from 1, the list from 0; an id of 0 means there is no layout
    // at that position.
    const unsigned id = ViewSelectWnd::CustomizedGridIdAt(int(position) - 1);
    if (id == 0 || !previewData)
        return;
    previewData->SetLayoutID(id);
    previewData->SetUserDefinedLayout(true);
    if (IsCruising())
        RebuildLayout();
    else
        SaveMetaData(true, true);
}

void PagePreview::OnCustomizeLayout()
{
    if (RefuseWhileCruising())
        return;
    // Made at first use and kept, so that the signals are connected once.
    if (!layoutPicker) {
        layoutPicker = new ViewSelectWnd(this);
        connect(layoutPicker, &ViewSelectWnd::selectView, this, &PagePreview::OnSelectGridView);
        connect(layoutPicker, &ViewSelectWnd::selectCustomizedGrid, this, &PagePreview::OnSelectCustomizedGrid);
        connect(layoutPicker, &ViewSelectWnd::editCustomizeGrid, this, &PagePreview::OnCustomizeGrid);
    }
    // A second press on the button closes the picker.
    if (layoutPicker->isVisible()) {
        layoutPicker->hide();
        return;
    }
    if (!previewData)
        return;
    // The picker opens above the button: for a button at (500, 900) and a picker 300 high, left is
    // 355, bottom 850 and the top edge 550.
    const QPoint at = ui->btnSelectView->mapToGlobal(QPoint(0, 0));
    const int left = at.x() - 145, bottom = at.y() - 50;
    layoutPicker->move(left, bottom - layoutPicker->height());
    // Set at each opening, since the custom layouts and the current one may have changed since the
    // last time.
    layoutPicker->SetMaxWindowNum(maxWindowNum);
    layoutPicker->SetCustomizedGridCount(ViewSelectWnd::CustomizedGridCount());
    layoutPicker->SetCurrentLayout(previewData->IsUserDefinedLayout(), previewData->GetLayoutID());
    layoutPicker->UpdateCustomizedGridTips();
    layoutPicker->show();
    layoutPicker->setFocus();
    layoutPicker->raise();
}

void PagePreview::OnCustomizeGrid()
{
    // Loads the list before the modal dialog opens. Edits come back through LayoutChanged, which
    // is connected to refreshCustomizedLayout.
    layoutEditor->LoadCustomizedGrids();
    layoutEditor->exec(INFRA::ShowAppModal);
}

void PagePreview::refreshCustomizedLayout(int id)
{
    // An edit matters here just when this page uses that very layout.
    if (!previewData || !previewData->IsUserDefinedLayout() || previewData->GetLayoutID() != unsigned(id))
        return;
    const INFRA::VideoPanelLayout layout = ResolveLayout(unsigned(id), false);
    // A differing id means the layout could not be found, for instance because it was deleted; the
    // data then takes the id and kind of what ResolveLayout returned.
    if (unsigned(layout.GetLayoutID()) != previewData->GetLayoutID()) {
        previewData->SetLayoutID(unsigned(layout.GetLayoutID()));
        previewData->SetUserDefinedLayout(!layout.IsSysLayout());
    }
    // Saved even when the id is unchanged, so that the notice rebuilds the panel with the edited
    // cells.
    SaveMetaData(true, true);
}

// ---------------------------------------------------------------------------------------------
// Closing cells

void PagePreview::ClearPlayStatus(INFRA::VideoGrid* cell)
{
    // Reads the cell's record, so it has to run before the cell is closed.
    IVMSDataPanelGrid* rec = cell ? cell->GetGridData() : nullptr;
    if (!rec || rec->GetChanID() <= 0)
        return;
    for (int i = 0; i < videoPanel->GridCount(); ++i) {
        INFRA::VideoGrid* other = videoPanel->GetIndexGrid(i, false);
        IVMSDataPanelGrid* o = other && other != cell ? other->GetGridData() : nullptr;
        // The same channel of the same group still has another cell, so its mark in the trees must
        // stay.
        if (o && o->GetChanID() == rec->GetChanID() && o->GetGroupID() == rec->GetGroupID())
            return;
    }
    emit videoPanel->signalPlayStatusChanged(uint(rec->GetGroupID()), uint(rec->GetChanID()), 0);
}

void PagePreview::CloseVideoGrid(INFRA::VideoGrid* cell)
{
    // Closes the cell on screen but leaves previewData alone; callers that mean to remove it for
    // good, such as OnCloseWnd, also remove the record and save.
    if (!cell || !videoPanel)
        return;
    // Instant playback ends first and hands the cell back to live video. The direct call makes
    // sure this is finished before the steps below take the live cell apart.
    if (auto* bar = cell->GetInstantBar(); bar && (cell->IsPlayback() || !bar->isHidden()))
        QMetaObject::invokeMethod(bar, "OnClose", Qt::DirectConnection);
    if (INFRA::Customization().GetCloudAutoLogin()) {
        QMutexLocker lock(&m_lock);
        // Drops logins waiting for this cell, so that none is left pointing at a closed cell. The
        // map is keyed by device, so all entries have to be looked at.
        for (auto it = m_cloudWaiting.begin(); it != m_cloudWaiting.end();)
            it = it.value() == cell->Index() ? m_cloudWaiting.erase(it) : std::next(it);
    }
    if (IVMSDataPanelGrid* rec = cell->GetGridData())
        if (ptzPanel)
            ptzPanel->RemoveChannelState(rec->GetChanID());
    // Talk, play mark and snapshots end while the cell still has its record, which ClearPlayStatus
    // needs; closing comes after them.
    StopTalk(cell);
    ClearPlayStatus(cell);
    gridControl->StopContinuousSnapshot(cell);
    // A cell with a record is closed through the grid control, a bare one directly in the panel.
    if (cell->GetGridData())
        gridControl->CloseGrid(cell, true);
    else
        videoPanel->CloseGrid(cell->Index(), true);
    // The PTZ panel follows the current cell, so closing any other cell leaves it enabled.
    if (cell->Index() == videoPanel->GetCurrentGrid() && ptzPanel)
        ptzPanel->SetPtzEnabled(false);
}

void PagePreview::OnCloseBefore(INFRA::VideoGrid* cell)
{
    // The tool bar closes the cell with a grid control of its own.
    gridControl->StopContinuousSnapshot(cell);
    // Does just what must precede the closing; the tool bar's own control then closes the cell.
    ClearPlayStatus(cell);
    if (ptzPanel)
        ptzPanel->SetPtzEnabled(false);
}

void PagePreview::OnCloseWnd()
{
    INFRA::VideoGrid* cell = videoPanel->GetCurrentVideoGrid();
    if (!cell)
        return;
    // Read before the cell is closed, as the record is removed by this index afterwards.
    const int index = cell->Index();
    CloseVideoGrid(cell);
    if (IsCruising()) {
        // In a tour the cell is taken out of the tour; the stored view stays as it was.
        cruiseManager->RemoveGrid(index);
        return;
    }
    // Saves just when a record was really removed, so closing an empty cell writes nothing.
    if (previewData && previewData->RemoveGridByIndex(index))
        SaveMetaData(true, true);
}

void PagePreview::OnAllStopPlay()
{
    ShowCurrentVideos(true);
    for (int i = 0; i < videoPanel->GridCount(); ++i)
        if (INFRA::VideoGrid* cell = videoPanel->GetIndexGrid(i, false))
            CloseVideoGrid(cell);
}

void PagePreview::OnCloseAllWnd(bool save)
{
    if (!videoPanel)
        return;
    if (IsCruising()) {
        // Read before StopCruise, which ends the task this id belongs to.
        const int taskId = cruiseManager->GetTaskId();
        StopCruise();
        // Deletes the tour's task on the server as well; an id of 0 or below has nothing there to
        // delete.
        if (taskId > 0)
            DornDeleteDataByKey(Server(), VMSCategory::Cruise, VMSType::VirtualCruiseTask, unsigned(taskId));
        // Brings back the stored view that the tour had covered, so during a tour closing all
        // cells does not empty the view.
        OnMetaUpdated(nullptr);
        return;
    }
    OnAllStopPlay();
    videoPanel->CloseAllPanel();
    videoPanel->SetCurrentGrid(0);
    if (previewData)
        previewData->ClearGrids();
    // When saving, the global count is put right by OnMetaUpdated once the notice arrives. Without
    // a save no notice follows, so the count is reduced here.
    if (save) {
        SaveMetaData(true, true);
    } else {
        s_globalCells -= cellCount;
        cellCount = 0;
    }
    emit sigViewStatusChanged(true);
}

// ---------------------------------------------------------------------------------------------
// Side panel

void PagePreview::RestorePanelStates()
{
    if (!previewData)
        return;
    // Comes first, because it shows and hides the trees itself; the branches below then have the
    // last word on whether the side panel is visible.
    SetPtzPanelState(previewData->GetPtzCollapsed());
    if (previewData->GetShowControl()) {
        panelShown = true;
        // In state 2 the PTZ panel fills the side, so the trees stay hidden even though the side
        // panel is shown.
        ui->wLeftCtrlBox->setVisible(previewData->GetPtzCollapsed() != 2);
        ui->widget_ptz->setVisible(true);
        ui->btnShowOrHide->setIcon(QIcon(QStringLiteral(":res/default/image/preview/btn_gud_retract.png")));
    } else {
        panelShown = false;
        ui->wLeftCtrlBox->hide();
        ui->widget_ptz->hide();
        ui->btnShowOrHide->setIcon(QIcon(QStringLiteral(":res/default/image/preview/btn_gud_expand.png")));
    }
}

void PagePreview::SetPtzPanelState(int state)
{
    // Any other value, such as 0, hides the pad and leaves the trees. The state is not stored
    // here; callers put it in previewData.
    if (state == 1 || state == 2) {
        // 2: the panel takes the whole side with its advanced functions; 1: a short pad under the trees.
        const bool full = state == 2;
        ui->wLeftCtrlBox->setVisible(!full);
        // The short pad gets 236 px, of which the panel itself may use 199; 10000 stands for no
        // limit.
        ui->widget_ptz->setMaximumHeight(full ? 10000 : 236);
        ptzPanel->setMaximumHeight(full ? 10000 : 199);
        ptzPanel->UpdateAdvanceFunc(full);
        ptzPanel->SetAdvanceFuncVisible(full);
        ptzPanel->show();
        ui->btn_ptz->setEnabled(!full);
        ui->btn_ptz_up->setEnabled(true);
        ui->btn_ptz_up->setIcon(QIcon(full ? QStringLiteral(":res/default/image/icons/commsettings/collapse_normal.png")
                                           : QStringLiteral(":res/default/image/icons/commsettings/expand_normal.png")));
        ui->label_spacing->show();
    } else {
        ui->wLeftCtrlBox->show();
        ptzPanel->hide();
        ui->btn_ptz->setEnabled(true);
        ui->btn_ptz_up->setEnabled(false);
        ui->btn_ptz_up->setIcon(QIcon(QStringLiteral(":res/default/image/icons/commsettings/null.png")));
        ui->label_spacing->hide();
    }
}

void PagePreview::on_btnShowOrHide()
{
    // One visible part is enough to count as shown, so the first press hides both.
    const bool hide = ui->wLeftCtrlBox->isVisible() || ui->widget_ptz->isVisible();
    panelShown = !hide;
    ui->wLeftCtrlBox->setVisible(!hide);
    ui->widget_ptz->setVisible(!hide);
    if (!hide)
        ui->widget_ptz->setMaximumHeight(236);
    ui->btnShowOrHide->setIcon(QIcon(hide ? QStringLiteral(":res/default/image/preview/btn_gud_expand.png")
                                          : QStringLiteral(":res/default/image/preview/btn_gud_retract.png")));
    // Changes the data in memory; it reaches the server with the next save, at the latest when the
    // page unloads.
    if (previewData)
        previewData->SetShowControl(!hide);
}

void PagePreview::on_btnptz()
{
    const bool hide = ptzPanel->isVisible();
    SetPtzPanelState(hide ? 0 : 1);
    // SetPtzPanelState sets no height when it hides the pad, so the strip is shrunk to 45 px here;
    // otherwise the trees would not get the space.
    ui->widget_ptz->setMaximumHeight(hide ? 45 : 236);
    if (previewData)
        previewData->SetPtzCollapsed(hide ? 0 : 1);
}

void PagePreview::onPTZUpOrDown()
{
    // Visible trees mean the pad is short, so it grows to the full side (2); hidden trees mean it
    // is full and goes back to 1.
    const int state = ui->wLeftCtrlBox->isVisible() ? 2 : 1;
    SetPtzPanelState(state);
    if (previewData)
        previewData->SetPtzCollapsed(state);
}

void PagePreview::OnToolBoxCollpesing(int index, bool collapsed)
{
    if (!previewData)
        return;
    // 0 is the group tab and 1 the view tab, in the order CreatePageWidgets adds them.
    if (index == 0)
        previewData->SetGroupCollapsed(collapsed ? 1 : 0);
    else if (index == 1)
        previewData->SetViewCollapsed(collapsed ? 1 : 0);
}

void PagePreview::OnGroupTreeFlush()
{
    groupTree->update();
    viewTree->Tree()->viewport()->update();
    videoPanel->RefreshPages();
}

void PagePreview::OnFullScreen()
{
    INFRA::PageBase::OnFullScreen();
    // The modal configuration dialog cannot show over a full-screen panel.
    if (QAction* remote = CellAction("K0033_RemoteConfig"))
        remote->setVisible(false);
    videoPanel->FullScreen();
    // Remembered so that ExitFullScreen knows there is something to undo.
    fullScreen = true;
    ResetStitchingWidget();
}

void PagePreview::ExitFullScreen()
{
    INFRA::PageBase::ExitFullScreen();
    // The base class is told in either case; the rest is skipped when the panel is not in full
    // screen, for example because it left by itself.
    if (!fullScreen)
        return;
    if (QAction* remote = CellAction("K0033_RemoteConfig"))
        remote->setVisible(true);
    videoPanel->ExitFullScreen();
    if (previewData)
        previewData->SetFullScreen(false);
    fullScreen = false;
    ResetStitchingWidget();
}

void PagePreview::OnExitFullScreen()
{
    // The panel left full screen by itself (Escape, its strip): the entry comes back as well.
    if (QAction* remote = CellAction("K0033_RemoteConfig"))
        remote->setVisible(true);
    // Clearing the flag keeps a later ExitFullScreen from telling the panel to leave a second
    // time.
    fullScreen = false;
}

bool PagePreview::eventFilter(QObject* watched, QEvent* event)
{
    // Once, at the first show, the area grows by 2 px each way, which makes Qt send a resize and
    // lay out the cells. The event is still passed on.
    if (watched == ui->wGraphicsViewCtrl && event->type() == QEvent::Show && firstShow) {
        firstShow = false;
        ui->wGraphicsViewCtrl->resize(ui->wGraphicsViewCtrl->size() + QSize(2, 2));
    }
    return INFRA::PageBase::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Cloud login and channel states

void PagePreview::WaitCloudLogin(uint devId, int cell)
{
    // Shares m_lock with CloseVideoGrid and OnDevLogin, which remove entries from the same map.
    QMutexLocker lock(&m_lock);
    m_cloudWaiting.insert(devId, cell);
}

int PagePreview::CloudLoginWaitingCount() const
{
    QMutexLocker lock(&m_lock);
    return m_cloudWaiting.size();
}

void PagePreview::OnReconnect(uint /*nDevId*/)
{
}

void PagePreview::OnDevLogin(uint nDevId)
{
    if (!INFRA::Customization().GetCloudAutoLogin())
        return;
    QMutexLocker lock(&m_lock);
    // The device has logged in, so no cell waits for it any more. With automatic cloud login off,
    // the map is left untouched.
    m_cloudWaiting.remove(nDevId);
}

void PagePreview::OnChannelStatusChanged(void* list)
{
    // The pointer must be to a QVector<int>; null counts as an empty list. It is copied at once
    // because the queued call below runs after the caller, and perhaps its list, has gone.
    const QVector<int> triples = list ? *static_cast<const QVector<int>*>(list) : QVector<int>();
    // The states are applied on the page's own thread: directly if the call already comes from
    // there, otherwise through its event queue.
    if (QThread::currentThread() == thread())
        ApplyChannelStates(triples);
    else
        QMetaObject::invokeMethod(this, [this, triples] { ApplyChannelStates(triples); }, Qt::QueuedConnection);
}
