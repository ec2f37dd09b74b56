/*
 * Builds the playback page, connects its controls to the handlers and switches it between
 * recordings and pictures. The constructor runs the Init steps in a fixed order: settings come
 * first because later steps read them, and the cell panels must exist before they are reset and
 * connected. The handlers, the poll timer and the configuration callback share their state through
 * m_data. Loading the page starts the poll and the seek thread, unloading stops them, and the
 * destructor ends background work before the panels are deleted.
 */
#include "playback/PagePlaybackNew.h"

#include "PagePlaybackNewForm.h"
#include "RecordFileTreeView.h"
#include "TimeControlBar.h"
#include "TimeCtrlLegend.h"

#include "AsyncTaskManager.h"
#include "PictureActionCtrl.h"
#include "PictureCellPanel.h"
#include "PlaybackActionCtrl.h"
#include "PlaybackCellPanel.h"
#include "core/CalendarWnd.h"
#include "core/JCalendarWnd.h"
#include "preview/CustomizeGrid.h"
#include "PlaybackConfig.h"
#include "SysConfig.h"
#include "settings/SysConfigPage.h"

#include <KelBase/IKelCallback.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/Customization.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/FrameLessTitleBar.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/HelperWidget.h>
#include <SightInfra/LineEditIgnoreDrop.h>
#include <SightInfra/NotifierManager.h>

#include <SightInfra/BusyLoading.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimeEdit>
#include <QToolButton>

namespace {

// Must equal the constant of this name in PagePlaybackCalendar.cpp, which reads the codes stored
// here.
constexpr int CodeRole = Qt::UserRole + 1;

// Plain function for the callback object, which cannot call a member directly. The context is the
// page given to the IKelCallback constructor; without one the answer is -1.
int ConfigChanged(void* context, unsigned code, void*, void*, void*)
{
    auto* page = static_cast<PagePlaybackNew*>(context);
    return page ? page->OnConfigChanged(int(code)) : -1;
}

// Shows the translated text and keeps the number under CodeRole, so handlers can read a code that
// depends on neither language nor position. The entries hold untranslated keys, looked up in the
// same context that the QT_TRANSLATE_NOOP marks name.
void FillCombo(QComboBox* combo, const QList<QPair<int, const char*>>& entries)
{
    // Clearing and refilling changes the current index and emits signals. InitCombos runs before
    // InitConnections, so no page handler hears them during start-up.
    combo->clear();
    combo->setStyleSheet(QStringLiteral("font-size:12px"));
    // A styled delegate makes the rows of the popup follow the style sheet set above.
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    for (const auto& e : entries) {
        const QString text = QCoreApplication::translate("PagePlaybackNew", e.second);
        combo->addItem(text);
        combo->setItemData(combo->count() - 1, e.first, CodeRole);
        // The text is repeated as a tool tip, so that an entry cut off by the combo's width can
        // still be read.
        combo->setItemData(combo->count() - 1, text, Qt::ToolTipRole);
    }
}

} // namespace

// The widgets have to exist before InitPage, whose steps fill, reset and connect them.
PagePlaybackNew::PagePlaybackNew(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PagePlaybackNew"), QSet<int>{3}, false)
    , m_ui(std::make_unique<Ui_PagePlaybackNew>())
{
    setObjectName(QStringLiteral("PagePlaybackNew"));
    m_ui->setupUi(this);
    InitPage();
}

// Ends everything that can still call into the page, in order: timers, configuration signal,
// search, seek thread and tasks. The child widgets are deleted only after this body, by the base
// class, so the cells are still there while the workers finish.
PagePlaybackNew::~PagePlaybackNew()
{
    m_pollTimer.stop();
    m_slideTimer.stop();
    // The callback holds a bare pointer to this page. It is detached before it is deleted, so that
    // a later configuration change does not reach a page that is gone.
    if (m_configCallback) {
        SysConfigPage::DetachConfigSignal(m_configCallback, &IKelCallback::OnSignal);
        delete m_configCallback;
        m_configCallback = nullptr;
    }
    if (m_searchBusy)
        m_searchBusy->wait();
    // The seek function reaches into the cells: its worker ends before the panels go.
    if (m_seek) {
        m_seek->Stop();
        m_seek->wait();
        delete m_seek;
        m_seek = nullptr;
    }
    // Covers the tasks of the calendar, the speed change and the record search, which share this
    // prefix. The wait is needed besides the cancel, because a task already running may be using
    // the cell panel.
    AsyncTaskManager::Instance()->CancelByPrefix(QStringLiteral("PLAYBACK#"));
    AsyncTaskManager::Instance()->WaitByPrefix(QStringLiteral("PLAYBACK#"));
}

void PagePlaybackNew::InitPage()
{
    // The path follows the working directory of the process, not the place of the executable. This
    // comes first because the following steps take colours, cell count and the Jalali switch from
    // m_data.
    m_data.LoadCustomSettings(QDir::currentPath() + QStringLiteral("/custom.ini"));
    InitLegend();
    InitCombos();
    InitCellPanels();
    InitSettingPopup();
    InitConnections();
}

// Uses colours 0, 1 and 2, the same entries UpdateTimebar paints segments with, so legend and
// timeline agree. Colour 3 goes to the bar itself.
void PagePlaybackNew::InitLegend()
{
    auto* layout = new QHBoxLayout(m_ui->wgtlegend);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(20);
    layout->addWidget(new TimeCtrlLegend(tr("K3503_Normal"), m_data.colors[0], m_ui->wgtlegend));
    layout->addWidget(new TimeCtrlLegend(tr("K3504_Event"), m_data.colors[1], m_ui->wgtlegend));
    layout->addWidget(new TimeCtrlLegend(tr("K9921_Result"), m_data.colors[2], m_ui->wgtlegend));
    // Of the 226 px, margins take 2 and the two gaps 40, which leaves 184 px for the three
    // legends.
    m_ui->wgtlegend->setFixedWidth(226);
    // The legend's texts take the timeline's 12 px, so that they show whole in their 48 px.
    m_ui->wgtlegend->setStyleSheet(QStringLiteral("font-size:12px;"));
    m_ui->timebar->SetBarColor(m_data.colors[3]);
}

void PagePlaybackNew::InitCombos()
{
    // The order matters here: OnConfigChanged selects the source by index, 0 for code 1 and 1 for
    // anything else.
    FillCombo(m_ui->comboSource, {{1, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3510_Device")}, {2, QT_TRANSLATE_NOOP("PagePlaybackNew", "K0506_DevTypeOrvo")}});
    FillCombo(m_ui->comboStream, {{1, QT_TRANSLATE_NOOP("PagePlaybackNew", "K0435_MainStream")}, {2, QT_TRANSLATE_NOOP("PagePlaybackNew", "K0436_SubStream")}});
    // The list order is the order on screen, not that of the numbers: 417 to 423 come before 410.
    // An entry should be found by its code and not by its index.
    QList<QPair<int, const char*>> types = {
        {1, QT_TRANSLATE_NOOP("PagePlaybackNew", "K0019_All")},
        {100, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3761_MD")},
        {201, QT_TRANSLATE_NOOP("PagePlaybackNew", "K1584_AlarmLocal")},
        {202, QT_TRANSLATE_NOOP("PagePlaybackNew", "K1585_AlarmNet")},
        {301, QT_TRANSLATE_NOOP("PagePlaybackNew", "K2943_Audio_Anomaly_Detection")},
        {302, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3065_Sound_Zoom")},
        {303, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3066_Sound_Plunge")},
        {401, QT_TRANSLATE_NOOP("PagePlaybackNew", "K8662_SmartMotionDetection")},
        {402, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3565_LineCrossing")},
        {403, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3566_AreaIntrusion")},
        {404, QT_TRANSLATE_NOOP("PagePlaybackNew", "K6069_RegionEntrance")},
        {405, QT_TRANSLATE_NOOP("PagePlaybackNew", "K6070_RegionExiting")},
        {406, QT_TRANSLATE_NOOP("PagePlaybackNew", "K6071_FastMoving")},
        {407, QT_TRANSLATE_NOOP("PagePlaybackNew", "K6067_UnattendedObject")},
        {408, QT_TRANSLATE_NOOP("PagePlaybackNew", "K6068_ObjectMissing")},
        {409, QT_TRANSLATE_NOOP("PagePlaybackNew", "K6072_FaceRecognition")},
        {417, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10673_LicensePlateDetection")},
    };
    // With this entry the ones after it move down by one: 17 entries precede it, so 419 has index
    // 18 with it and 17 without.
    if (INFRA::Customization().GetShowPlate() == 1)
        types.append({418, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10695_LPR")});
    types += QList<QPair<int, const char*>>{
        {419, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10335_TemperatureDetectionAlarm")},
        {420, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10336_TemperatureComparisonAlarm")},
        {421, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10037_FireDetection")},
        {422, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10038_SmokingDetection")},
        {423, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10028_SmokeandFireDetection")},
        {410, QT_TRANSLATE_NOOP("PagePlaybackNew", "K6073_LoiteringDetection")},
        {411, QT_TRANSLATE_NOOP("PagePlaybackNew", "K6075_ParkingDetection")},
        {412, QT_TRANSLATE_NOOP("PagePlaybackNew", "K6074_PeopleGatheringDetection")},
        {413, QT_TRANSLATE_NOOP("PagePlaybackNew", "K8622_PeopleFlowCounting")},
        {414, QT_TRANSLATE_NOOP("PagePlaybackNew", "K8623_CrowdDensityMonitoring")},
        {415, QT_TRANSLATE_NOOP("PagePlaybackNew", "K2941_Focused_Detection")},
        {416, QT_TRANSLATE_NOOP("PagePlaybackNew", "K2942_Scene_Change_Detection")},
        {1000, QT_TRANSLATE_NOOP("PagePlaybackNew", "K6742_ANR")},
    };
    FillCombo(m_ui->comboRecType, types);
}

// Creates the recording and the picture panel, places each in its frame and connects it to its
// file tree. Layout and selection are set before the connects, so whatever signals they emit do
// not reach handlers that need controls not yet set up.
void PagePlaybackNew::InitCellPanels()
{
    m_playPanel = new PlaybackCellPanel(uint(m_data.maxWndNum), m_ui->videopanel);
    auto* vl = new QHBoxLayout(m_ui->videopanel);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->addWidget(m_playPanel);
    if (const CellLayout* four = GetCellLayoutById(4))
        m_layout = *four;
    m_playPanel->SetLayout(m_layout, -1, -1);
    m_playPanel->SelectCell(0);

    connect(m_playPanel, &CellPanel::sigFullScreen, this, [this] { OnFullScreen(false); });
    // A cell that starts working forces a timeline rebuild; a mere click, in the next line, does
    // not.
    connect(m_playPanel, &PlaybackCellPanel::sigCellWorking, this, [this](int i) { OnCellSelected(i, true); });
    connect(m_playPanel, &PlaybackCellPanel::sigCellClicked, this, [this](int i) { OnCellSelected(i, false); });
    connect(m_playPanel, &CellPanel::sigSelCellClosed, this, &PagePlaybackNew::OnCellClosed);
    // After two cells are exchanged the page follows the target cell, so only the second index is
    // used.
    connect(m_playPanel, &CellPanel::sigCellExchanged, this, [this](int, int to) { OnCellSelected(to, false); });
    connect(m_playPanel, &PlaybackCellPanel::sigDownLoadStar, this, &PagePlaybackNew::signalDownLoadStar);
    // Panel and tree are connected both ways: the panel marks the playing file in the tree, and
    // choosing a file in the tree plays it in the selected cell.
    connect(m_playPanel, &PlaybackCellPanel::sigPlayFileDesc, m_ui->treeViewVideo,
            &RecordFileTreeView::SelectPlayingFile);
    connect(m_ui->treeViewVideo, &RecordFileTreeView::sigPlayFileDesc, this, &PagePlaybackNew::OnPlayFileFromTree);

    m_picturePanel = new PictureCellPanel(m_ui->picturepanel);
    auto* pl = new QHBoxLayout(m_ui->picturepanel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(m_picturePanel);
    if (const CellLayout* one = GetCellLayoutById(1))
        m_picturePanel->SetLayout(*one, -1, -1);
    m_picturePanel->SelectCell(0);
    connect(m_picturePanel, &PictureCellPanel::sigCellWorking, this, &PagePlaybackNew::OnPictureCellWorking);
    // A picture that cannot be played stops the slide show, just as the pause button does.
    connect(m_picturePanel, &PictureCellPanel::sigPlayFileFail, this, &PagePlaybackNew::OnPicturePause);
    // The panel also sends the cell, but the tree finds its entry by the address alone.
    connect(m_picturePanel, &PictureCellPanel::sigPlayFileDesc, m_ui->treeViewPicture,
            [this](int, const QString& url) { m_ui->treeViewPicture->SelectFile(url); });
    connect(m_ui->treeViewPicture, &RecordFileTreeView::sigPlayFileDesc2, this, &PagePlaybackNew::OnPlayPictureFromTree);
}

// Brings the controls to their starting state, creates the seek thread and the configuration
// callback, and connects the buttons last. Setting values before connecting keeps these first
// changes from running the handlers.
void PagePlaybackNew::InitConnections()
{
    Ui_PagePlaybackNew* ui = m_ui.get();
    SetLabelText(tr("K4750_Huifang"));
    ui->treeViewGroup->setIndentation(14);
    ui->treeViewGroup->setStyleSheet(QStringLiteral("font-size:12px;"));
    // One channel per cell: the tree allows as many checks as there are cells, and sigMaxChecked
    // below tells the operator when the limit is reached.
    ui->treeViewGroup->setMaxChecked(m_data.maxWndNum);
    ui->cbxJalaliCalendar->setVisible(m_data.jalaliEnabled);
    // Seven day columns share the 260 px panel: the day names get the panel's 12 px text.
    ui->stkcalendar->setStyleSheet(QStringLiteral("QAbstractItemView { font-size:12px; }"));

    m_modeGroup = new QButtonGroup(this);
    m_modeGroup->setExclusive(true);
    // The group ids 1 and 2 are not the mode numbers: the clicks connected below pass 0 for
    // recordings and 1 for pictures to SwitchMode.
    m_modeGroup->addButton(ui->btnRecording, 1);
    m_modeGroup->addButton(ui->btnPicture, 2);

    ResetSearchPanel();
    ResetPlayPanel();

    // Only created here; OnLoad starts it. The function runs on the seek thread and reaches into
    // the cells, which is why the destructor stops and waits for it explicitly instead of leaving
    // it to the parent.
    m_seek = new TimeSeekThread(
        [this](const SEEK_TIME& req, CKelTime& before, CKelTime& after) { return SeekFunction(req, before, after); },
        this);

    // Only the intervals are set. The poll starts in OnLoad, and the slide timer starts when the
    // operator plays pictures, then steps every 2.5 seconds.
    m_pollTimer.setInterval(1000);
    m_slideTimer.setInterval(2500);
    const Dorn::PlaybackOption& option = DornConfiguration::GetDornConfig()->GetPlaybackOption();
    // These options are copied into m_data, so a change in the settings takes effect only through
    // OnConfigChanged, which copies them again.
    m_data.nonFocusSpeed = option.nonFocusSpeed;
    m_data.focusSpeed = option.focusSpeed;
    m_data.skipNonFocus = option.skipNonFocus;

    m_configCallback = new IKelCallback(this, &ConfigChanged);
    SysConfigPage::AttachConfigSignal(m_configCallback, &IKelCallback::OnSignal);

    RetranslateTexts();

    connect(&m_pollTimer, &QTimer::timeout, this, &PagePlaybackNew::OnPollTimer);
    // Calls the panel directly and not OnNextPicture, because that handler pauses first and would
    // end the slide show at its first step.
    connect(&m_slideTimer, &QTimer::timeout, this, [this] { m_picturePanel->PlayNextPicture(); });
    connect(ui->edtsearch, &QLineEdit::textChanged, this, &PagePlaybackNew::FilterDeviceTree);
    connect(ui->btnRecording, &QPushButton::clicked, this, [this] { SwitchMode(0); });
    connect(ui->btnPicture, &QPushButton::clicked, this, [this] { SwitchMode(1); });
    // The button is checked while the calendar is collapsed. Its tool tip names what the next
    // click will do, not the present state.
    connect(ui->btnCalendar, &QToolButton::clicked, this, [this] {
        const bool collapse = m_ui->btnCalendar->isChecked();
        m_ui->stkcalendar->setVisible(!collapse);
        m_ui->btnCalendar->setToolTip(collapse ? tr("K10519_Expand") : tr("K10520_Collapse"));
    });
    // Page 0 of the stack is used for the unchecked box and page 1 for the Jalali calendar.
    connect(ui->cbxJalaliCalendar, &QCheckBox::clicked, this, [this] {
        const int want = m_ui->cbxJalaliCalendar->isChecked() ? 1 : 0;
        if (m_ui->stkcalendar->currentIndex() != want)
            m_ui->stkcalendar->setCurrentIndex(want);
    });
    connect(ui->btnSearch, &QPushButton::clicked, this, &PagePlaybackNew::OnSearch);
    connect(ui->btnHideLeft, &QToolButton::clicked, this, [this] { ShowSearchPanel(0); });
    connect(ui->btnHideRight, &QToolButton::clicked, this, [this] { ShowFileBar(0); });
    connect(ui->btnCloseAll, &QToolButton::clicked, this, &PagePlaybackNew::OnCloseAll);
    connect(ui->btnSelectView, &QToolButton::clicked, this, &PagePlaybackNew::OnSelectView);
    connect(ui->btnSetting, &QToolButton::clicked, this, [this] { ShowSettingPopup(true); });
    connect(ui->btnClosePic, &QToolButton::clicked, this, &PagePlaybackNew::OnClosePictures);
    connect(ui->btnSnapshotAll, &QToolButton::clicked, this, [this] { m_playPanel->SnapshotAll(); });
    connect(ui->btnAsync, &QToolButton::clicked, this, &PagePlaybackNew::OnAsync);
    connect(ui->btnSync, &QToolButton::clicked, this, &PagePlaybackNew::OnSync);
    // Direction 1 means forward and -1 backward, for play and for pause alike. OnPlay passes the
    // number on to the panel, and UpdatePlayButtons compares with the same values.
    connect(ui->btnPlay, &QToolButton::clicked, this, [this] { OnPlay(1); });
    connect(ui->btnBackPlay, &QToolButton::clicked, this, [this] { OnPlay(-1); });
    connect(ui->btnPause, &QToolButton::clicked, this, [this] { OnPause(1); });
    connect(ui->btnBackPause, &QToolButton::clicked, this, [this] { OnPause(-1); });
    connect(ui->btnStop, &QToolButton::clicked, this, &PagePlaybackNew::OnStop);
    connect(ui->btnPrevFR, &QToolButton::clicked, this, &PagePlaybackNew::OnPrevFrame);
    connect(ui->btnNextFR, &QToolButton::clicked, this, &PagePlaybackNew::OnNextFrame);
    connect(ui->btnBackward30s, &QToolButton::clicked, this, &PagePlaybackNew::OnBackward30s);
    connect(ui->btnForward30s, &QToolButton::clicked, this, &PagePlaybackNew::OnForward30s);
    connect(ui->btnSlower, &QToolButton::clicked, this, &PagePlaybackNew::OnSlower);
    connect(ui->btnFaster, &QToolButton::clicked, this, &PagePlaybackNew::OnFaster);
    connect(ui->btnLocate, &QToolButton::clicked, this, &PagePlaybackNew::OnLocate);
    connect(ui->btnDownload, &QToolButton::clicked, this, [this] { m_playPanel->DownloadSelected(); });
    connect(ui->btnFullScreen, &QToolButton::clicked, this, [this] { OnFullScreen(false); });
    connect(ui->btnFullScreen2, &QToolButton::clicked, this, [this] { OnFullScreen(true); });
    connect(ui->btnPlay2, &QToolButton::clicked, this, &PagePlaybackNew::OnPicturePlay);
    connect(ui->btnPause2, &QToolButton::clicked, this, &PagePlaybackNew::OnPicturePause);
    connect(ui->btnPrev2, &QToolButton::clicked, this, &PagePlaybackNew::OnPrevPicture);
    connect(ui->btnNext2, &QToolButton::clicked, this, &PagePlaybackNew::OnNextPicture);
    connect(ui->btnDownload2, &QToolButton::clicked, this, [this] { m_picturePanel->DownloadPictures(); });
    connect(ui->timebar, &TimeControlBar::sigSelectTime, this, &PagePlaybackNew::OnTimebarSelect);
    connect(ui->treeViewGroup, &VMSTreeView::sigMaxChecked, this, [this] {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K9370_Popup_MaxChannelNote"), 1);
    });
    // The overload has to be named, because in Qt 5 this signal exists with an int and with a text
    // argument.
    connect(ui->comboRecType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PagePlaybackNew::OnRecordTypeChanged);
    for (QToolButton* b : {ui->btnHuman, ui->btnVehicle, ui->btnBicycle})
        connect(b, &QToolButton::clicked, this, &PagePlaybackNew::OnSmartTargetFilter);
    connect(ui->btnOpenSmart, &QToolButton::clicked, this, &PagePlaybackNew::OnOpenSmart);
    connect(ui->btnExitResult, &QToolButton::clicked, this, &PagePlaybackNew::OnExitResult);
    connect(ui->btnSmartSearch, &QToolButton::clicked, this, &PagePlaybackNew::OnSmartSearch);
    // The first argument picks the shape: 0 for a line, 1 for a rectangle, 2 for the full picture.
    connect(ui->btnLineArea, &QToolButton::clicked, this, [this] { m_playPanel->StartDrawGraph(0, true); });
    connect(ui->btnRectArea, &QToolButton::clicked, this, [this] { m_playPanel->StartDrawGraph(1, true); });
    connect(ui->btnFullArea, &QToolButton::clicked, this, [this] { m_playPanel->StartDrawGraph(2, true); });
    connect(ui->btnClearArea, &QToolButton::clicked, this, [this] { m_playPanel->StopDrawGraph(); });
    // Checking a channel, or changing source or stream, leads to the record day queries in
    // PagePlaybackCalendar.cpp, whose answers mark the calendar.
    connect(ui->treeViewGroup, &VMSTreeView::itemChecked, this, &PagePlaybackNew::OnTreeItemChecked);
    connect(ui->comboSource, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PagePlaybackNew::OnSourceOrStreamChanged);
    connect(ui->comboStream, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PagePlaybackNew::OnSourceOrStreamChanged);
    // Keeps the end from lying before the start. Qt raises a value below the new minimum: with the
    // end at 09:00, moving the start to 10:00 sets the end to 10:00 too.
    connect(ui->edtStartTime, &QTimeEdit::timeChanged, this,
            [this](const QTime& t) { m_ui->edtEndTime->setMinimumTime(t); });
}

// Sets texts, tool tips and icons from three tables, so a new button needs an entry in each table
// that applies to it. The keys are stored untranslated and looked up when this runs, so the
// language in use at that moment counts.
void PagePlaybackNew::RetranslateTexts()
{
    Ui_PagePlaybackNew* ui = m_ui.get();
    const QList<QPair<QAbstractButton*, const char*>> texts = {
        {ui->btnRecording, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10516_Recording")}, {ui->btnPicture, QT_TRANSLATE_NOOP("PagePlaybackNew", "K5015_Pic")}, {ui->btnSearch, QT_TRANSLATE_NOOP("PagePlaybackNew", "K0020_Search")}};
    for (const auto& t : texts)
        t.first->setText(tr(t.second));
    ui->labStorage->setText(tr("K10517_Playback Source"));
    ui->labStream->setText(tr("K0637_StreamType"));
    ui->labCalendar->setText(tr("K10518_Calendar"));
    ui->labStartTime->setText(tr("K3703_StartTime"));
    ui->labEndTime->setText(tr("K3704_EndTime"));
    ui->labRecord->setText(tr("K10516_Recording"));
    ui->edtsearch->setPlaceholderText(tr("K9228_ANPR_Filter"));
    // The calendar button starts with the collapse tip, which fits the expanded state; its click
    // handler changes the tip afterwards.
    const QList<QPair<QWidget*, const char*>> tips = {
        {ui->btnCalendar, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10520_Collapse")},
        {ui->btnSelectView, QT_TRANSLATE_NOOP("PagePlaybackNew", "K0869_SelectViews")},
        {ui->btnCloseAll, QT_TRANSLATE_NOOP("PagePlaybackNew", "K0842_CloseAllWindow")},
        {ui->btnSnapshotAll, QT_TRANSLATE_NOOP("PagePlaybackNew", "K9233_ANPR_Snapshotall")},
        {ui->btnAsync, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3529_Async")},
        {ui->btnSync, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3528_Sync")},
        {ui->btnPlay, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3533_Play")},
        {ui->btnPause, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3530_Pause")},
        {ui->btnStop, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3534_Stop")},
        {ui->btnBackPlay, QT_TRANSLATE_NOOP("PagePlaybackNew", "K4752_Backward")},
        {ui->btnBackPause, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3530_Pause")},
        {ui->btnPrevFR, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3535_PreFrame")},
        {ui->btnNextFR, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3536_NextFrame")},
        {ui->btnBackward30s, QT_TRANSLATE_NOOP("PagePlaybackNew", "K1950_ButtonBackward30s")},
        {ui->btnForward30s, QT_TRANSLATE_NOOP("PagePlaybackNew", "K1949_ButtonForward30s")},
        {ui->btnSlower, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3531_Slow")},
        {ui->btnFaster, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3532_Fast")},
        {ui->btnLocate, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10526_Quick Locate")},
        {ui->btnDownload, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10552_DownloadRecording")},
        {ui->btnFullScreen, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3543_FullScreen")},
        {ui->btnSetting, QT_TRANSLATE_NOOP("PagePlaybackNew", "K4760_Set")},
        {ui->btnHuman, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10521_Human")},
        {ui->btnVehicle, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10522_Vehicle")},
        {ui->btnBicycle, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10523_Bike")},
        {ui->btnOpenSmart, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10505_SmartSearch")},
        {ui->btnLineArea, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3545_DrawLine")},
        {ui->btnRectArea, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3546_DrawArea")},
        {ui->btnFullArea, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3543_FullScreen")},
        {ui->btnClearArea, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3756_Clearall")},
        {ui->btnSmartSearch, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3916_Search")},
        {ui->btnExitResult, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3740_Exit")},
        {ui->btnClosePic, QT_TRANSLATE_NOOP("PagePlaybackNew", "K0842_CloseAllWindow")},
        {ui->btnPrev2, QT_TRANSLATE_NOOP("PagePlaybackNew", "K9252_ANPR_Previous")},
        {ui->btnNext2, QT_TRANSLATE_NOOP("PagePlaybackNew", "K9253_ANPR_Next")},
        {ui->btnPause2, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3530_Pause")},
        {ui->btnPlay2, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3533_Play")},
        {ui->btnDownload2, QT_TRANSLATE_NOOP("PagePlaybackNew", "K10553_DownloadPictures")},
        {ui->btnFullScreen2, QT_TRANSLATE_NOOP("PagePlaybackNew", "K3543_FullScreen")},
    };
    for (const auto& t : tips) {
        t.first->setToolTip(tr(t.second));
        t.first->setToolTipDuration(10000);
    }
    // The second value is the file name without folder and ending: "play" loads play.png from the
    // playback images. Buttons with the same action share an image, such as the two download
    // buttons.
    const QList<QPair<QToolButton*, const char*>> icons = {
        {ui->btnSelectView, "selectview"}, {ui->btnCloseAll, "closeall"},   {ui->btnSnapshotAll, "snapshotall"},
        {ui->btnAsync, "async"},           {ui->btnSync, "sync"},           {ui->btnPlay, "play"},
        {ui->btnPause, "pause"},           {ui->btnStop, "stop"},           {ui->btnBackPlay, "backplay"},
        {ui->btnBackPause, "backpause"},   {ui->btnPrevFR, "prevframe"},    {ui->btnNextFR, "nextframe"},
        {ui->btnBackward30s, "backward30"}, {ui->btnForward30s, "forward30"}, {ui->btnSlower, "slower"},
        {ui->btnFaster, "faster"},         {ui->btnLocate, "locate"},       {ui->btnDownload, "download"},
        {ui->btnFullScreen, "fullscreen"}, {ui->btnSetting, "setting"},     {ui->btnHuman, "human"},
        {ui->btnVehicle, "vehicle"},       {ui->btnBicycle, "bicycle"},     {ui->btnOpenSmart, "smart"},
        {ui->btnLineArea, "line"},         {ui->btnRectArea, "rect"},       {ui->btnFullArea, "fullarea"},
        {ui->btnClearArea, "cleararea"},   {ui->btnSmartSearch, "search"},  {ui->btnExitResult, "exit"},
        {ui->btnClosePic, "closeall"},     {ui->btnPrev2, "prev"},          {ui->btnPlay2, "play"},
        {ui->btnPause2, "pause"},          {ui->btnNext2, "next"},          {ui->btnDownload2, "download"},
        {ui->btnFullScreen2, "fullscreen"}, {ui->btnCalendar, "calendar"},
    };
    for (const auto& i : icons) {
        i.first->setIcon(QIcon(QStringLiteral(":res/default/image/playback/") + QLatin1String(i.second) + QStringLiteral(".png")));
        i.first->setIconSize(QSize(24, 24));
    }
}

// Poll and seek thread run only while the page is loaded. Both rely on objects made by the
// constructor, so no further set-up is needed here.
void PagePlaybackNew::OnLoad()
{
    m_pollTimer.start();
    m_seek->Start();
    INFRA::PageBase::OnLoad();
}

// Stops the poll first, so that no tick works on state being cleared, and the seek thread before
// the cells are closed, because its function uses them. The stored record days are dropped, so the
// channels have to be asked again after the next load.
void PagePlaybackNew::OnUnload()
{
    m_pollTimer.stop();
    for (auto& map : m_data.dayMaps)
        map.clear();
    for (auto& months : m_data.dayMonths)
        months.clear();
    m_seek->Stop();
    m_data.resultPeriods.clear();
    // During a search the cells are left alone, since its result may still be on the way to them.
    if (!m_data.busy) {
        OnCloseAll();
        OnClosePictures();
    }
    INFRA::PageBase::OnUnload();
}

// The argument is 0 to toggle, 1 to show, and any other value to hide. If the panel is shown, 0
// hides it; if it is hidden, 1 and 0 both show it. The icon then offers the opposite action.
void PagePlaybackNew::ShowSearchPanel(int how)
{
    m_data.searchPanelShown = how == 0 ? !m_data.searchPanelShown : how == 1;
    m_ui->wgtrecfinder->setVisible(m_data.searchPanelShown);
    m_ui->btnHideLeft->setIcon(QIcon(m_data.searchPanelShown ? QStringLiteral(":res/default/image/preview/btn_gud_retract.png")
                                                             : QStringLiteral(":res/default/image/preview/btn_gud_expand.png")));
}

// Takes the same values as ShowSearchPanel. The two images are exchanged, because this bar sits on
// the other side and folds away in the other direction.
void PagePlaybackNew::ShowFileBar(int how)
{
    m_data.fileBarShown = how == 0 ? !m_data.fileBarShown : how == 1;
    m_ui->wgtfilebar->setVisible(m_data.fileBarShown);
    m_ui->btnHideRight->setIcon(QIcon(m_data.fileBarShown ? QStringLiteral(":res/default/image/preview/btn_gud_expand.png")
                                                          : QStringLiteral(":res/default/image/preview/btn_gud_retract.png")));
}

// Called through ConfigChanged when settings change. Page 2 renews the playback options held in
// m_data, page 3 passes the display of smart rules to the cells, and other pages are accepted
// without effect.
int PagePlaybackNew::OnConfigChanged(int pageId)
{
    if (pageId == 2) {
        const Dorn::PlaybackOption& option = DornConfiguration::GetDornConfig()->GetPlaybackOption();
        m_data.nonFocusSpeed = option.nonFocusSpeed;
        m_data.focusSpeed = option.focusSpeed;
        m_data.skipNonFocus = option.skipNonFocus;
        // If this changes the index, the combo's signal runs OnSourceOrStreamChanged, so the
        // checked channels are asked for their record days at the new source.
        m_ui->comboSource->setCurrentIndex(option.playbackSource == 1 ? 0 : 1);
    } else if (pageId == 3) {
        m_playPanel->ShowSmartInfo(DornConfiguration::GetDornConfig()->GetVideoOption().showSmartRules);
    }
    return 0;
}

// Mode 1 shows pictures and any other value recordings. Controls that make sense for recordings
// alone are hidden in picture mode, and the side being left is closed, so the two do not play at
// the same time.
void PagePlaybackNew::SwitchMode(int mode)
{
    const bool pictures = mode == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->labStorage, m_ui->comboSource, m_ui->labStream,
                                                      m_ui->comboStream, m_ui->lineH3, m_ui->timebar,
                                                      m_ui->wgtsmartbar})
        w->setVisible(!pictures);
    // One number drives all three stacks, so display, control bar and file tree have to keep the
    // same page order: recordings at 0, pictures at 1.
    const int page = pictures ? 1 : 0;
    m_ui->stkdispanel->setCurrentIndex(page);
    m_ui->stkctrlbar->setCurrentIndex(page);
    m_ui->stkfiletree->setCurrentIndex(page);
    ShowFileBar(2);
    // The marks stand for days with recordings, so the calendar shows them only in that mode.
    m_ui->calendarWnd->EnableMask(!pictures);
    if (pictures)
        OnCloseAll();
    else
        OnClosePictures();
}

// Pauses first, so that the slide timer cannot step through a panel that is being emptied. Then
// the tree, the cells and the control bar are cleared in turn.
void PagePlaybackNew::OnClosePictures()
{
    OnPicturePause();
    m_ui->treeViewPicture->SetPictureLists({});
    m_picturePanel->ResetCells();
    EnableControlBar(true, false);
}

// Ends a picture search, whether it succeeded or not. On success the tree is filled and the first
// picture shown; in both cases the busy display stops and the busy flag falls, which lets the poll
// work again.
void PagePlaybackNew::OnPictureCellWorking(bool ok)
{
    if (ok) {
        QVector<PictureListEntry> files;
        QMap<int, RecordFilePictureList> lists;
        // The entries are keyed by their index, so a later entry with the same index replaces the
        // earlier one. If the files cannot be read, the tree is emptied.
        if (m_picturePanel->GetPictureFiles(files) == 0)
            for (const PictureListEntry& e : files)
                lists.insert(e.index, {e.list, e.name});
        m_ui->treeViewPicture->SetPictureLists(lists);
        m_picturePanel->PlayFirstPicture();
    }
    if (m_pictureBusy) {
        m_pictureBusy->stop();
        // Cleared after the stop, so that a further signal from the panel does not stop the same
        // display twice.
        m_pictureBusy = nullptr;
    }
    m_data.busy = false;
}

// Shows exactly one of the two buttons, so play and pause can share a place in the bar.
void PagePlaybackNew::SetPicturePlayButtons(bool playing)
{
    m_ui->btnPlay2->setVisible(!playing);
    m_ui->btnPause2->setVisible(playing);
}

void PagePlaybackNew::OnPicturePlay()
{
    m_slideTimer.start();
    SetPicturePlayButtons(true);
}

// Used by the pause button, by a failed picture and by every manual choice below. Stopping a timer
// that is not running does nothing, so it may be called at any time.
void PagePlaybackNew::OnPicturePause()
{
    m_slideTimer.stop();
    SetPicturePlayButtons(false);
}

// The slide show is stopped before the chosen picture is shown; otherwise the next tick would soon
// replace it. The previous and next handlers do the same.
void PagePlaybackNew::OnPlayPictureFromTree(int cell, const QString& url)
{
    OnPicturePause();
    m_picturePanel->PlayPicture(cell, url);
}

void PagePlaybackNew::OnPrevPicture()
{
    OnPicturePause();
    m_picturePanel->PlayPrevPicture();
}

void PagePlaybackNew::OnNextPicture()
{
    OnPicturePause();
    m_picturePanel->PlayNextPicture();
}

// Builds the settings panel once. InitPage calls it and so does each ShowSettingPopup, so the
// check at the top keeps the later calls from making a second window.
void PagePlaybackNew::InitSettingPopup()
{
    if (m_settingPopup)
        return;
    // The settings window beside the page in the toolkit's helper panel, brought to its playback
    // page; the hide button on the panel's title bar or a save dismisses it again.
    m_settingWindow = new SysConfig;
    m_settingWindow->hide();
    m_settingWindow->HidePageList();
    m_settingWindow->SwitchToPageId(SysConfigPage::PlaybackPage);
    m_settingWindow->setFixedWidth(420);
    m_settingWindow->SetPanelMargins();
    // Dismissing goes through ShowSettingPopup here and for the hide button, so the panel closes
    // the same way for both.
    connect(m_settingWindow, &SysConfig::sigSave, this, [this] { ShowSettingPopup(false); });
    m_settingPopup =
        INFRA::HelperWidget::RaiseHelper(this, m_settingWindow, false, Qt::WindowFlags(), Qt::Horizontal, true);
    // The style sheet below selects by this object name and by that of the hide button. Renaming
    // either without changing the sheet would lose its styling.
    m_settingPopup->setObjectName(QStringLiteral("pb_setting_popup"));
    m_settingPopup->setStyleSheet(
        QStringLiteral("#pb_setting_popup { background-color: #262626; border-left: 1px solid #3A3A3A; }"
                       "#m_btnconfighide { min-width: 16px; max-width: 16px; padding: 0px; border: none; }"));
    auto* hide = new QPushButton;
    hide->setObjectName(QStringLiteral("m_btnconfighide"));
    hide->setFixedSize(16, 16);
    hide->setIcon(QIcon(QStringLiteral(":res/default/image/playback/closeall.png")));
    hide->setIconSize(QSize(16, 16));
    hide->setFlat(true);
    hide->setToolTip(tr("K8548_Hide"));
    hide->setToolTipDuration(10000);
    connect(hide, &QPushButton::clicked, this, [this] { ShowSettingPopup(false); });
    m_settingPopup->GetTitleBar()->AddButton(hide, Qt::AlignRight);
    // The panel is built while the page is being constructed, so it is put away at once and stays
    // closed until the setting button is clicked.
    m_settingPopup->hide();
    m_settingPopup->Dismiss();
}

// The playback page is selected on both paths, so the window comes back on that page even if it
// was left on another.
void PagePlaybackNew::ShowSettingPopup(bool show)
{
    InitSettingPopup();
    m_settingWindow->SwitchToPageId(SysConfigPage::PlaybackPage);
    if (!show) {
        m_settingPopup->Dismiss();
        return;
    }
    // Reloads the page on every opening and not on closing, and does so before the panel is fitted
    // and shown.
    m_settingWindow->GetPlaybackConfigPage()->Reload();
    m_settingPopup->Ajust2Fit(true);
}
