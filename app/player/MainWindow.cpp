// SightPlayer's main window: its frame and widgets, menus and texts, window events, snapshots,
// clips and exports, file information and time location, language, drops and centred dialogs.
#include "MainWindow.h"
#include "MainWindowSupport.h"

#include "AddDiskFile.h"
#include "CutTip.h"
#include "DiskManager.h"
#include "DialogTip.h"
#include "DownloadManager.h"
#include "IconHelper.h"
#include "KelFile.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "PlayerDialogs.h"
#include "Setting.h"
#include "TamperVerificationDialog.h"

#include <algorithm>

#include <KelBase/CKelTime.h>
#include <KelFSBase/KelFSBase.h>
#include <KelRecord/KelRecord.h>
#include <SightInfra/VideoPanel.h>

#include <QAction>
#include <QApplication>
#include <QDesktopWidget>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSizeGrip>
#include <QStyle>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using PlayerSupport::Config;
using PlayerSupport::Controler;
using PlayerSupport::DateTimeOf;
using PlayerSupport::ListName;

// Builds the player's frameless window and turns its clicks, menus and drops into calls on the
// shared controller, configuration and download manager. BuildUi, BuildMenus and RetranslateUi
// must run in that order, because each uses widgets the one before has created. Most commands take
// a view index, ask the controller for that view's entry and work on its times; a null entry ends
// them early. Clip export crosses threads: ExportClip records a task in m_cutTasks, OnCutReport
// claims it under m_cutLock on the task's thread, and on_cut_done shows the result on the UI
// thread. Menu handlers recognise actions by translated text, so labels and comparisons must use
// the same keys.
MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAcceptDrops(true);
    resize(1040, 624);
    setMinimumSize(1040, 624);
    BuildUi();
    BuildMenus();
    RetranslateUi();
    CDiskManager::GetInstance()->diskFolders = Config()->diskFolders;
    Config()->SetPlayListSource(Controler());
    RestorePlayList();
    // The dialogs are made once and kept hidden, so opening one only shows it. Being children of
    // the window, they are deleted with it.
    m_about = new About(this);
    m_about->setModal(true);
    m_about->resize(310, 190);
    m_about->hide();
    m_setting = new Setting(this);
    m_setting->setModal(true);
    m_setting->hide();
    connect(m_setting, &Setting::onStickSel, this, [this](uint mode) { SetStickMode(int(mode)); });
    connect(m_setting, &Setting::EnableShowSmart, this, [](bool on) { Controler()->EnableShowSmart(on); });
    m_backup = new BackupManager(this);
    m_backup->setModal(true);
    m_backup->hide();
    m_tamper = new TamperVerificationDialog(this);
    m_tamper->hide();
    // The window has no frame of its own: the grip in its bottom-right corner resizes it.
    m_sizeGrip = new QSizeGrip(this);
    m_sizeGrip->setObjectName(QStringLiteral("sizeGrip"));
    m_sizeGrip->resize(12, 12);
    // The grip belongs to no layout, so it is placed by hand here and again in resizeEvent. With a
    // window of 1040 by 624 its top-left corner lands at 1028, 612.
    m_sizeGrip->move(width() - 12, height() - 12);
    connect(m_btnTamperVerification, &QPushButton::clicked, this, &MainWindow::ShowTamperVerification);
    m_tick = new QTimer(this);
    m_tick->setObjectName(QStringLiteral("tickTimer"));
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, &MainWindow::OnTick);
    // The one-second tick starts only now, when the widgets and dialogs exist.
    m_tick->start();
    SetStickMode(Config()->Stick);
}

// The body runs while the child widgets still exist, since Qt deletes them later in the base
// destructors. That is why the shutdown steps belong here, where a late notice would still find
// its widgets.
MainWindow::~MainWindow()
{
    // Exports still running report to nobody from now on. A report being delivered waits for the
    // lock, and the detach waits for that report to end: the set is emptied under the lock (the
    // report then finds nothing to do) and the receiver detached after it.
    std::set<CKelDownload*> running;
    {
        // The lock covers just the swap. Holding it through DetachReport could deadlock: the
        // detach waits for a running report, and that report may be waiting for this same lock in
        // OnCutReport.
        std::lock_guard<std::mutex> l(m_cutLock);
        running.swap(m_cutTasks);
    }
    for (CKelDownload* task : running)
        CDownloadManager::GetInstance()->DetachReport(task, this);
    // The players go before the panel and the window: no notice reaches a window being destroyed.
    Controler()->DestroyPanel();
    // The reverse of BuildUi, which starts the engine before it creates the panel.
    Controler()->ReleaseEngine();
    // Undoes the registration made in the constructor, so the configuration does not keep using
    // the controller as its play list source once the window is gone.
    Config()->SetPlayListSource(nullptr);
}

// Builds the title bar on top and, below it, the list panel beside the play column. Most widgets
// get no text here; RetranslateUi supplies it. Object names are part of the contract, since
// RetranslateUi finds labelSearchName and widgetList by name.
void MainWindow::BuildUi()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto* root = new QVBoxLayout(central);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_titleBar = new QWidget(central);
    m_titleBar->setObjectName(QStringLiteral("widgetTittle"));
    m_titleBar->setMinimumHeight(36);
    // The window has no system title bar, so eventFilter watches this widget's mouse events to
    // move the window.
    m_titleBar->installEventFilter(this);
    auto* title = new QHBoxLayout(m_titleBar);
    title->setContentsMargins(10, 0, 3, 0);
    title->setSpacing(5);
    auto* logo = new QLabel(m_titleBar);
    logo->setObjectName(QStringLiteral("labelLogo"));
    logo->setFixedSize(26, 26);
    const QPixmap logoPicture(Config()->skinPictureFolder + QStringLiteral("logo.png"));
    // A missing or unreadable picture gives a null pixmap. The label then stays empty but keeps
    // its fixed 26-pixel square, so the title beside it does not shift.
    if (!logoPicture.isNull())
        logo->setPixmap(logoPicture.scaled(26, 26, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_labelAppName = new QLabel(m_titleBar);
    m_labelAppName->setObjectName(QStringLiteral("labelAppName"));
    m_labelAppName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_btnTamperVerification = SmallButton(m_titleBar, "btnTamperVerification", QChar(0xF132));
    m_btnTamperVerification->setFocusPolicy(Qt::NoFocus);
    {
        // The integrity check is offered only where recordings are sealed.
        QSettings custom(Config()->customIniPath, QSettings::IniFormat);
        // The codec has to be set before the first value is read, because QSettings decodes the
        // file with the codec in force at that time.
        custom.setIniCodec("UTF-8");
        // Only the value 1 shows the button. An absent key gives the default 0, and text that is
        // not a number also becomes 0 in toInt. The button is created either way, so the
        // constructor and RetranslateUi can use its pointer without a check.
        m_btnTamperVerification->setVisible(custom.value(QStringLiteral("Basic/VideoEncryption"), 0).toInt() == 1);
    }
    m_btnBasic = SmallButton(m_titleBar, "btnBasicMenu", QChar(0xF0C9));
    m_btnBasic->setFocusPolicy(Qt::NoFocus);
    m_btnStick = SmallButton(m_titleBar, "btnStick", QChar());
    m_btnMin = SmallButton(m_titleBar, "btnMin", QChar(0xF068));
    m_btnMax = SmallButton(m_titleBar, "btnMax", QChar());
    m_btnClose = SmallButton(m_titleBar, "btnClose", QChar(0xF00D));
    for (QPushButton* b : {m_btnMin, m_btnMax, m_btnClose})
        b->setFocusPolicy(Qt::NoFocus);
    // No window state change has arrived yet, so the button is brought up to date here; later
    // changes reach it through changeEvent.
    UpdateMaxButton();
    title->addWidget(logo);
    title->addWidget(m_labelAppName);
    title->addStretch();
    title->addWidget(m_btnTamperVerification);
    title->addWidget(m_btnBasic);
    title->addWidget(m_btnStick);
    title->addWidget(m_btnMin);
    title->addWidget(m_btnMax);
    title->addWidget(m_btnClose);
    root->addWidget(m_titleBar);

    auto* main = new QWidget(central);
    main->setObjectName(QStringLiteral("widgetMain"));
    auto* body = new QHBoxLayout(main);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_playfileList = new Player::PlayListWidget(central);
    m_playfileList->setObjectName(QStringLiteral("m_playfileList"));
    // This policy makes Qt emit customContextMenuRequested, which is connected below, instead of
    // calling the list's own context menu handler.
    m_playfileList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_playfileList->setFrameShape(QFrame::NoFrame);
    m_playfileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_playfileList->setAttribute(Qt::WA_MouseTracking, true);
    // The rows are as wide as the panel: the list never scrolls sideways.
    m_playfileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* listPanel = new QWidget(central);
    listPanel->setObjectName(QStringLiteral("widgetList"));
    listPanel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    listPanel->setMinimumSize(240, 560);
    // Equal minimum and maximum widths pin the panel at 240 pixels despite its expanding policy,
    // so extra window width goes to the play column. With the play window's minimum of 800 this
    // adds up to 1040, the window's own minimum width.
    listPanel->setMaximumWidth(240);
    auto* listColumn = new QVBoxLayout(listPanel);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    // The play list's header: its name and the add menu.
    auto* listHeader = new QWidget(listPanel);
    listHeader->setObjectName(QStringLiteral("widgetPlayListTittle"));
    listHeader->setMinimumHeight(30);
    auto* headerRow = new QHBoxLayout(listHeader);
    headerRow->setContentsMargins(0, 0, 11, 0);
    headerRow->setSpacing(0);
    headerRow->addSpacing(10);
    m_labelListName = new QLabel(listHeader);
    m_labelListName->setObjectName(QStringLiteral("labelListName"));
    headerRow->addWidget(m_labelListName);
    headerRow->addStretch();
    m_btnAddFiles = SmallButton(listHeader, "btnAddFiles", QChar(0xF067));
    headerRow->addWidget(m_btnAddFiles);
    listColumn->addWidget(listHeader);
    listColumn->addWidget(m_playfileList, 1);
    m_widgetSearch = new QWidget(listPanel);
    m_widgetSearch->setObjectName(QStringLiteral("widgetSearch"));
    m_widgetSearch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_widgetSearch->setMinimumHeight(60);
    auto* search = new QVBoxLayout(m_widgetSearch);
    search->setContentsMargins(6, 8, 6, 6);
    search->setSpacing(2);
    auto* searchName = new QLabel(m_widgetSearch);
    searchName->setObjectName(QStringLiteral("labelSearchName"));
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(5);
    m_lineEditSearchParam = new QLineEdit(m_widgetSearch);
    m_lineEditSearchParam->setObjectName(QStringLiteral("lineEditSearchParam"));
    m_btnSearch = Button(m_widgetSearch, "btnSearch");
    m_btnSearch->setMinimumWidth(40);
    searchRow->addWidget(m_lineEditSearchParam, 1);
    searchRow->addWidget(m_btnSearch);
    search->addWidget(searchName);
    search->addLayout(searchRow);
    // A hidden widget takes no room in the column, so the play list fills the space until the
    // search box is shown.
    m_widgetSearch->hide();
    listColumn->addWidget(m_widgetSearch);
    auto* operate = new QWidget(listPanel);
    operate->setObjectName(QStringLiteral("widgetListOperate"));
    operate->setMinimumHeight(48);
    auto* operateRow = new QHBoxLayout(operate);
    operateRow->setContentsMargins(0, 0, 0, 14);
    operateRow->setSpacing(6);
    m_btnClearList = SmallButton(operate, "btnClearList", QChar(0xF1F8));
    m_btnListMode = SmallButton(operate, "btnListMode", QChar());
    m_btnListMode->setProperty("ListMode", QStringLiteral("Singel"));
    m_btnListMode->setIcon(ListModeIcon(0));
    m_btnFilter = SmallButton(operate, "btnFilter", QChar(0xF0B0));
    operateRow->addStretch();
    operateRow->addWidget(m_btnClearList);
    operateRow->addWidget(m_btnListMode);
    operateRow->addWidget(m_btnFilter);
    operateRow->addStretch();
    listColumn->addWidget(operate);
    body->addWidget(listPanel);
    connect(m_playfileList, &QWidget::customContextMenuRequested, this, &MainWindow::on_m_playfileList_customContextMenuRequested);
    connect(m_btnListMode, &QPushButton::clicked, this, &MainWindow::on_btnListMode_clicked);
    connect(m_btnFilter, &QPushButton::clicked, this, &MainWindow::on_btnFilter_clicked);
    connect(m_btnSearch, &QPushButton::clicked, this, &MainWindow::on_btnSearch_clicked);
    // An empty list has nothing to clear, so the click does not bring up the confirmation.
    connect(m_btnClearList, &QPushButton::clicked, this, [this] {
        if (m_playfileList->count() > 0)
            ConfirmClearList();
    });

    auto* play = new QWidget(main);
    play->setObjectName(QStringLiteral("widgetPlay"));
    auto* right = new QVBoxLayout(play);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    // The engine is started before the panel is created and the panel is fetched only afterwards,
    // so m_panel is valid for the layout and for the connections further down.
    Controler()->InitializeEngine();
    Controler()->CreatePanel(central, 1, 1, Config()->singleViewPicture);
    m_panel = Controler()->Panel();
    m_panel->setObjectName(QStringLiteral("videoPanel"));
    auto* playWindow = new QWidget(central);
    playWindow->setObjectName(QStringLiteral("widgetPlayWindow"));
    playWindow->setMinimumSize(800, 485);
    auto* playWindowBox = new QVBoxLayout(playWindow);
    playWindowBox->setContentsMargins(0, 0, 0, 0);
    playWindowBox->addWidget(m_panel);
    right->addWidget(playWindow, 1);

    auto* info = new QWidget(central);
    info->setObjectName(QStringLiteral("widgetPlayInfo"));
    info->setFixedHeight(20);
    auto* infoRow = new QHBoxLayout(info);
    infoRow->setContentsMargins(12, 0, 75, 0);
    m_labelFileInfo = new QLabel(info);
    m_labelFileInfo->setObjectName(QStringLiteral("labelFileInfo"));
    // Lets the user select and copy the file information with the mouse.
    m_labelFileInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    infoRow->addWidget(m_labelFileInfo, 1);
    right->addWidget(info);

    auto* progress = new QWidget(central);
    progress->setObjectName(QStringLiteral("widgetProgress"));
    progress->setMaximumHeight(32);
    auto* progressRow = new QHBoxLayout(progress);
    progressRow->setContentsMargins(12, 0, 12, 0);
    progressRow->setSpacing(15);
    m_labelTime = new QLabel(QStringLiteral("00:00:00"), progress);
    m_labelTime->setObjectName(QStringLiteral("labelProgressS"));
    m_sliderProgress = new QSlider(Qt::Horizontal, progress);
    m_sliderProgress->setObjectName(QStringLiteral("sliderProgress"));
    // An empty range until a file gives it a length. A click on the bar then computes target 0,
    // which equals the slider's value, so eventFilter does not seek.
    m_sliderProgress->setRange(0, 0);
    m_sliderProgress->installEventFilter(this);
    m_labelProgressE = new QLabel(QStringLiteral("00:00:00"), progress);
    m_labelProgressE->setObjectName(QStringLiteral("labelProgressE"));
    progressRow->addWidget(m_labelTime);
    progressRow->addWidget(m_sliderProgress, 1);
    progressRow->addWidget(m_labelProgressE);
    right->addWidget(progress);

    auto* controls = new QWidget(central);
    controls->setObjectName(QStringLiteral("widgetControl"));
    controls->setFixedHeight(50);
    // Has to come before the connections below: they use m_btnHide, which is not created in this
    // method itself.
    BuildControlBar(controls);
    right->addWidget(controls);
    body->addWidget(play, 1);
    root->addWidget(main, 1);
    setCentralWidget(central);

    connect(m_btnClose, &QPushButton::clicked, this, &MainWindow::on_btnClose_clicked);
    connect(m_btnMin, &QPushButton::clicked, this, &MainWindow::on_btnMin_clicked);
    connect(m_btnMax, &QPushButton::clicked, this, &MainWindow::on_btnMax_clicked);
    // Steps through the three modes and wraps: 0, 1, 2, then (2 + 1) % 3 = 0. RetranslateUi's tool
    // tip table follows the same numbering.
    connect(m_btnStick, &QPushButton::clicked, this, [this] { SetStickMode((Config()->Stick + 1) % 3); });
    connect(m_btnHide, &QPushButton::clicked, this, &MainWindow::on_btnHide_clicked);
    connect(m_playfileList, &QListWidget::doubleClicked, this, &MainWindow::OnPlayfileDoubleClicked);
    connect(m_playfileList, &Player::PlayListWidget::deleteItem, this, &MainWindow::on_item_deleted);
    // m_sliderHeld is true from press to release and lets sliderMoved seek. The play button
    // changes only when the current view's state has bit 0x10, so pressing the bar of an idle view
    // leaves it alone.
    connect(m_sliderProgress, &QSlider::sliderPressed, this, [this] {
        m_sliderHeld = true;
        if (Controler()->GetState(Controler()->GetCurrentView()) & 0x10) {
            m_btnPlayorPause->setChecked(true);
            m_btnPlayorPause->setToolTip(tr("pause"));
        }
    });
    // While the handle is not held, setValue does not emit sliderMoved, so moving the slider from
    // code does not come back as a seek. The information label is refreshed only when the seek
    // returned 0.
    connect(m_sliderProgress, &QSlider::sliderMoved, this, [this](int position) {
        if (m_sliderHeld && SeekToSecond(position) == 0)
            UpdateInfoLabel(Controler()->GetCurrentView());
    });
    connect(m_sliderProgress, &QSlider::sliderReleased, this, [this] { m_sliderHeld = false; });
    connect(m_panel, &INFRA::VideoPanel::SignalGridSelected, this, &MainWindow::on_viewWindow_sel);
    // The two connections belong together: the window hides while the panel is full screen, and
    // without the second one it would stay hidden afterwards.
    connect(m_panel, &INFRA::VideoPanel::SignalPanelFullScreen, this, &QWidget::hide);
    connect(m_panel, &INFRA::VideoPanel::SignalPanelExitFullScreen, this, &QWidget::show);
}

// Sets up menu objects and signals but no texts: the add menu stays empty until RetranslateUi
// fills it. A non-null m_menuAddFiles also tells changeEvent that the widgets are ready for
// RetranslateUi.
void MainWindow::BuildMenus()
{
    m_panel->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_panel, &QWidget::customContextMenuRequested, this, &MainWindow::ShowViewMenu);
    m_menuAddFiles = new QMenu(this);
    m_menuAddFiles->setObjectName(QStringLiteral("menuAddFiles"));
    // A button with a menu opens it by itself when pressed, so no clicked handler is connected for
    // it.
    m_btnAddFiles->setMenu(m_menuAddFiles);
    connect(m_menuAddFiles, &QMenu::triggered, this, &MainWindow::on_menuAddFiles_Triggered);

    connect(m_btnBasic, &QPushButton::clicked, this, &MainWindow::on_btnBasicMenu_clicked);
}

void MainWindow::on_btnBasicMenu_clicked()
{
    // Built anew on every click, so that it shows the languages and texts of the moment.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuBasic"));
    // The menu is a child of the window, so without this attribute each click would leave one more
    // closed menu behind until the window goes. The deletion is deferred to the event loop, so the
    // triggered handlers still get a live action.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QMenu* lang = menu->addMenu(tr("language"));
    lang->setObjectName(QStringLiteral("menuLang"));
    const CPlayerConfig* c = Config();
    for (const QString& name : c->languageNames) {
        QAction* a = lang->addAction(name);
        a->setCheckable(true);
        a->setChecked(name == c->Language);
        // An empty name still gets an action but is not shown, so the menu has no blank row to
        // choose.
        a->setVisible(!name.isEmpty());
    }
    menu->addAction(tr("setting"));
    // The about box has no other way in.
    menu->addAction(tr("about"));
    // A submenu's choice reaches the main menu's signal too: each menu handles its own actions.
    connect(menu, &QMenu::triggered, this, [this, lang](QAction* a) {
        if (!lang->actions().contains(a))
            on_menuBasic_Triggered(a);
    });
    connect(lang, &QMenu::triggered, this, &MainWindow::on_menuLang_Triggered);
    m_menuBasic = menu;
    // popup returns at once, unlike exec, so the menu has to outlive this method; that is why it
    // is on the heap and deletes itself on closing.
    menu->popup(m_btnBasic->mapToGlobal(m_btnBasic->rect().bottomLeft()));
}

// Runs at construction and again for each LanguageChange event, so it must be repeatable: it
// overwrites texts and rebuilds the add menu rather than adding to it. It uses most widget
// pointers unchecked, so BuildUi and BuildMenus must have finished. Texts that depend on state,
// such as play or pause, are chosen from the controller's present state.
void MainWindow::RetranslateUi()
{
    const CPlayerConfig* c = Config();
    m_labelAppName->setText(c->appTitle);
    // An empty configured title leaves the label in the title bar empty, but the window itself
    // still gets a name for the task bar and window switcher.
    setWindowTitle(c->appTitle.isEmpty() ? QStringLiteral("SightPlayer") : c->appTitle);
    // The buttons show pictures; their tool tips carry the texts.
    const std::pair<QPushButton*, const char*> tips[] = {
        {m_btnClose, "close"}, {m_btnMax, "maxisize"}, {m_btnMin, "minisize"}, {m_btnBasic, "main_menu"},
        {m_btnTamperVerification, "K11983_EncryptRecording_TamperVerification"}, {m_btnAddFiles, "add_to_play_list"},
        {m_btnFilter, "file_filter"}, {m_btnClearList, "clear"}, {m_btnFisheye, "K9171_Fisheye"}, {m_btnCut, "cut"},
        {m_btnSnap, "snap"}, {m_btnStop, "stop"}, {m_btnSlower, "play_slower"}, {m_btnFaster, "play_faster"},
        {m_btnFrame, "frame"}, {m_btnPreIFrame, "preIFrame"}, {m_btnBackIFrame, "backIFrame"}, {m_btnPlayBack, "playBack"},
        {m_btnSplit, "split_window"}, {m_btnFullScreen, "full_screen"}, {m_btnBackupManager, "back_up"}};
    // tr returns its argument when no translation is found, so a key absent from the language
    // shows up as the raw key in the tool tip.
    for (const auto& [button, key] : tips)
        button->setToolTip(tr(key));
    // The list's name is its translation key ("Playlist" unless named otherwise).
    m_labelListName->setText(tr(ListName().constData()));
    if (auto* searchName = findChild<QLabel*>(QStringLiteral("labelSearchName")))
        searchName->setText(tr("file_name"));
    m_btnSearch->setText(tr("OK"));
    // isHidden tells whether the list itself was hidden. isVisible would also be false while the
    // whole window is not yet shown, as during construction, and would give the wrong tip.
    if (QWidget* list = findChild<QWidget*>(QStringLiteral("widgetList")))
        m_btnHide->setToolTip(list->isHidden() ? tr("play_list_spread") : tr("play_list_hide"));
    static const char* const stickTips[] = {"stick_never", "stick_always", "stick_playing"};
    // The mode comes from the configuration, so it is forced into the table's range: -1 uses entry
    // 0 and 5 uses entry 2.
    m_btnStick->setToolTip(tr(stickTips[qBound(0, Config()->Stick, 2)]));
    const int view = Controler()->GetCurrentView();
    const unsigned state = Controler()->GetState(view);
    // The tip names what a click will do. State 0x10 gives "pause"; 0x50, where bit 0x40 is set as
    // well, gives "play".
    m_btnPlayorPause->setToolTip((state & 0x10) && !(state & 0x40) ? tr("pause") : tr("play"));
    static const char* const listModes[] = {"list_mode_single", "list_mode_single_loop", "list_mode_list", "list_mode_loop"};
    // The mask keeps the index inside the four entries: mode 3 stays 3, and 4 would wrap to 0.
    m_btnListMode->setToolTip(tr(listModes[Controler()->ListMode() & 3]));
    m_btnVoice->setToolTip(Controler()->Muted() ? tr("voice_mute") : tr("voice_audio_on"));
    if (m_playfileList)
        UpdateInfoLabel(view);

    // The old actions go first, or every language change would append four more. The labels must
    // be renewed together with the language, because on_menuAddFiles_Triggered compares them with
    // tr's current result.
    m_menuAddFiles->clear();
    m_menuAddFiles->addAction(tr("add_file"));
    m_menuAddFiles->addAction(tr("add_folder"));
    m_menuAddFiles->addAction(tr("add_disk_file"));
    m_menuAddFiles->addAction(tr("add_URL"));
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A resize can arrive before the constructor has made the grip; the constructor places it
    // itself once it exists.
    if (m_sizeGrip) {
        m_sizeGrip->move(width() - m_sizeGrip->width(), height() - m_sizeGrip->height());
        // Keeps the grip above the central widget, which fills the same corner and would otherwise
        // be able to cover it and take its mouse events.
        m_sizeGrip->raise();
    }
}

// Qt can send these events while the constructor is still building. Each branch therefore tests a
// pointer that is set only once the widgets it needs exist, and the event goes on to the base
// class in all cases.
void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_menuAddFiles)
        RetranslateUi();
    if (event->type() == QEvent::WindowStateChange && m_btnMax)
        UpdateMaxButton();
    QMainWindow::changeEvent(event);
}

void MainWindow::SaveAndClose()
{
    // Saved before closing, while the play list source set in the constructor is still registered;
    // the destructor clears it.
    Config()->Save();
    close();
}

void MainWindow::on_btnClose_clicked()
{
    SaveAndClose();
}

void MainWindow::on_btnMin_clicked()
{
    showMinimized();
}

void MainWindow::on_btnSnap_clicked()
{
    SnapPlayFile(Controler()->GetCurrentView());
}

// Builds a target string for the engine from folder, format and a name made of the current time,
// takes the picture and reports the result in a tip. The outcome, good or bad, reaches the user
// through that one dialog.
void MainWindow::SnapPlayFile(int view)
{
    const CPlayerConfig* c = Config();
    // Creates missing parent folders too and does nothing when the folder exists. Its result is
    // not tested; the outcome the user sees comes from the target's length and the snapshot
    // itself.
    QDir().mkpath(c->CapPicFolder);
    // The target joins its fields with "&", so folder and name are escaped before they are put in;
    // an "&" in a folder name would otherwise end the field early.
    const QByteArray folder = KelLocalTarget::Escape(QDir(c->CapPicFolder).absolutePath().toUtf8());
    // 35 means bmp and any other value means jpg. The same choice is used twice, for the format
    // field here and as the number 35 or 3 passed to Snapshot, and the two must agree.
    const bool jpeg = c->CapPicFormat != 35;
    const QByteArray name = "Snap_" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toUtf8();
    const QByteArray target = "filew://local/type=pic&format=" + QByteArray(jpeg ? "jpg" : "bmp") + "&pathname=" + folder
        + "&filename=" + KelLocalTarget::Escape(name);
    CKelString out;
    // A target the engine's buffer would cut names another place: refused, with the failure tip.
    const int rc = target.size() > 255 ? -1 : Controler()->Snapshot(view, CKelString(target), &out, jpeg ? 3 : 35);
    const QString saved = out.ToQString();
    DialogTip tip(tr("snap_done"), rc == 0 ? tr("snap_success") : tr("snap_fail"), this, true, true);
    // The saved path is passed on only after success; on failure the tip gets two empty paths.
    tip.SetFilePaths(QString(), rc == 0 ? saved : QString());
    tip.StartAutoClose(3000);
    tip.exec();
}

void MainWindow::on_btnCut_clicked()
{
    CutPlayFile(Controler()->GetCurrentView());
}

// Works in two steps per view. The first call stores the present position as the clip's start and
// returns; the second takes the present position as the end, lets the user adjust the range in a
// dialog and exports it.
void MainWindow::CutPlayFile(int view)
{
    // Keeps the index within 0 to 15 whatever the caller passes: view 3 gives 3, and 17 would give
    // 1.
    const size_t v = size_t(view & 15);
    CKelFile* e = Controler()->GetPlayFileEntry(view);
    // Without a start time there is nothing to count the position from, and a live stream has no
    // stored range to cut. Dropping the mark here keeps it from pairing with a file opened later
    // in the same view.
    if (!e || e->kind == CKelFile::LiveStream || e->startTime.IsEmpty()) {
        m_cutMarked[v] = false;
        return;
    }
    CKelTime now = e->startTime;
    // The slider counts seconds from the start of the entry: with a start of 10:00:00 and a value
    // of 90 the position is 10:01:30.
    now += m_sliderProgress->value();
    if (!m_cutMarked[v]) {
        m_cutMark[v] = now;
        m_cutMarked[v] = true;
        return;
    }
    CutInfo info;
    info.start = m_cutMark[v];
    info.end = now;
    info.fileStart = e->startTime;
    info.fileEnd = e->endTime;
    const QString name = e->kind == CKelFile::LocalFile ? e->path.ToQString() : e->name.ToQString();
    info.fileTimeText = CPlayerConfig::TimeRangeText(e->startTime, e->endTime, CPlayerConfig::IsDavFile(name)).ToQString();
    info.filePath = name;
    info.folder = Config()->CutRecordFolder;
    info.format = unsigned(Config()->CutRecordFormat);
    // Cleared before the dialog opens, so cancelling also discards the mark and the next cut
    // begins with a new start.
    m_cutMarked[v] = false;
    CutTip tip(this);
    tip.SetCutInfo(info);
    if (tip.exec() != QDialog::Accepted)
        return;
    // Reads the values back because the user may have changed range, folder or format in the
    // dialog.
    tip.GetCutInfo(info);
    ExportClip(e, info.start, info.end, info.folder, int(info.format));
}

// Hands the clip to the download manager as a task of its own and returns without waiting. The
// result arrives later through OnCutReport, except for a refused folder, which is reported
// directly.
void MainWindow::ExportClip(const CKelFile* entry, const CKelTime& start, const CKelTime& end, const QString& folder, int format)
{
    // The folder goes to the engine in a 256-byte buffer: a longer one is refused, never cut.
    const QByteArray local = folder.toLocal8Bit();
    // The limit counts bytes in the local encoding, not characters, since one character may take
    // several. 255 bytes still leave room for the terminating zero; 256 do not. Code 2 makes
    // on_cut_done show the failure text.
    if (local.isEmpty() || local.size() > 255) {
        on_cut_done(2, entry->kind == CKelFile::LocalFile ? entry->path.ToQString() : entry->name.ToQString(), QString());
        return;
    }
    auto* clip = new CKelFile;
    // Classified from the original source text first; the clip's own times are set after it, so
    // nothing derived from the source can replace the chosen range.
    clip->ClassifySource(entry->source.GetBuffer());
    clip->startTime = start;
    clip->endTime = end;
    clip->length = entry->length;
    CKelDownload* task = nullptr;
    CDownloadManager::GetInstance()->AddTask(&task, clip, CKelString(local), format);
    delete clip; // the task keeps copies
    if (!task)
        return;
    {
        std::lock_guard<std::mutex> l(m_cutLock);
        // The task must be in the set before the receiver is attached. OnCutReport ignores a task
        // it does not find there, so with the order reversed the result of a quick export could be
        // lost.
        m_cutTasks.insert(task);
    }
    CDownloadManager::GetInstance()->AttachReport(task, this, &MainWindow::OnCutReport);
}

// Receives a finished export away from the UI thread, so it touches no widget: it claims the task,
// turns the raw pointers into strings and queues the rest. It returns 0 on both paths.
int MainWindow::OnCutReport(CKelObject* sender, unsigned code, void* path, void* outputName)
{
    // The task's thread: the receiver detaches itself and hands the result to the UI thread.
    auto* task = dynamic_cast<CKelDownload*>(sender);
    {
        std::lock_guard<std::mutex> l(m_cutLock);
        // erase returns how many elements it removed, so this test and the removal are one step
        // under the lock. A second report for the same task, or one that comes after the
        // destructor emptied the set, finds nothing and ends here.
        if (!task || !m_cutTasks.erase(task))
            return 0;
    }
    CDownloadManager::GetInstance()->DetachReport(task, this);
    // The text is copied into QStrings now, because the queued call runs later, when the sender's
    // buffers may no longer hold it. A null pointer becomes an empty string.
    const QString src = path ? QString::fromLocal8Bit(static_cast<const char*>(path)) : QString();
    const QString name = outputName ? QString::fromLocal8Bit(static_cast<const char*>(outputName)) : QString();
    const QString written = name.isEmpty() ? QString() : QDir(QString::fromLocal8Bit(task->folder.GetBuffer())).filePath(name);
    // With the window as context object, Qt drops the queued call if the window is destroyed
    // before it runs.
    QMetaObject::invokeMethod(this, [this, code, src, written] { on_cut_done(code, src, written); }, Qt::QueuedConnection);
    return 0;
}

// Code 1 means success and 3 a full disk; every other code, including the 2 sent by ExportClip for
// a refused folder, shows the general failure text. The tip closes by itself after five seconds.
void MainWindow::on_cut_done(unsigned cmd, const QString& src, const QString& path)
{
    const char* text = cmd == 1 ? "cut_success" : cmd == 3 ? "cut_disk_full" : "cut_fail";
    DialogTip tip(tr("cut_done"), tr(text), this, true, true);
    tip.resize(500, 185);
    tip.SetFilePaths(src, path);
    tip.StartAutoClose(5000);
    tip.exec();
}

void MainWindow::on_btnBackupManager_clicked()
{
    ShowCentred(m_backup);
}

// Finds the chosen command by comparing its label with the current translations. That works
// because RetranslateUi fills the menu from the same four keys; a new command needs its key in
// both places.
void MainWindow::on_menuAddFiles_Triggered(QAction* action)
{
    if (action->text() == tr("add_file")) {
        const QStringList files = QFileDialog::getOpenFileNames(this, QString(), QString(), QStringLiteral("Video Files (*.dav *.avi *.mp4)"));
        // A cancelled dialog returns an empty list, which adds nothing.
        if (!files.isEmpty())
            OpenLocalFiles(files, false);
        return;
    }
    if (action->text() == tr("add_folder")) {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("add_folder"), QString(), QFileDialog::ShowDirsOnly);
        if (!folder.isEmpty())
            AddFolder(folder);
        return;
    }
    if (action->text() == tr("add_disk_file")) {
        // The dialog is made on first use and then kept. The connection belongs inside this
        // branch: repeated on each opening, it would run on_diskFile_add several times for one
        // choice.
        if (!m_addDisk) {
            m_addDisk = new AddDiskFile(this);
            m_addDisk->setModal(true);
            m_addDisk->hide();
            connect(m_addDisk, &AddDiskFile::onAddDiskFile, this, &MainWindow::on_diskFile_add, Qt::DirectConnection);
        }
        ShowCentred(m_addDisk);
        return;
    }
    if (action->text() == tr("add_URL")) {
        if (!m_addUrl) {
            m_addUrl = new AddUrl(this);
            m_addUrl->setModal(true);
            m_addUrl->hide();
            // A direct connection runs the slot inside the signal's emission, so on_url_add has
            // finished before the dialog's code continues.
            connect(m_addUrl, &AddUrl::onAddUrl, this, &MainWindow::on_url_add, Qt::DirectConnection);
        }
        ShowCentred(m_addUrl);
    }
}

void MainWindow::on_menuBasic_Triggered(QAction* action)
{
    if (action->text() == tr("about"))
        ShowCentred(m_about);
    else if (action->text() == tr("setting"))
        ShowCentred(m_setting);
}

// Commands act on m_menuView rather than on the controller's current view, so whichever view is
// stored there decides which file is used.
void MainWindow::on_menuViewRight_Triggered(QAction* action)
{
    const QString t = action->text();
    if (t == tr("snap"))
        SnapPlayFile(m_menuView);
    else if (t == tr("cut"))
        CutPlayFile(m_menuView);
    else if (t == tr("local_time_stamp"))
        LocateByTimeStampCommand(m_menuView);
    else if (t == tr("local_time_global"))
        LocateByAccurateTimeCommand(m_menuView);
    else if (t == tr("file_info"))
        ShowFileInfo(m_menuView);
}

// Copies the entry's values into a plain structure, so the dialog is given no pointer to the entry
// itself.
void MainWindow::ShowFileInfo(int view)
{
    CKelFile* e = Controler()->GetPlayFileEntry(view);
    if (!e)
        return;
    MediaFileInfo info;
    CPlayerConfig::FromLocal8Bit(e->kind == CKelFile::LocalFile ? e->path.GetBuffer() : e->name.GetBuffer(), info.name);
    // A local entry shows the bare file name here and its full path in a separate field:
    // "/rec/a.dav" gives "a.dav". Other kinds show their name and leave the path empty.
    if (e->kind == CKelFile::LocalFile)
        info.name = QFileInfo(info.name).fileName();
    info.start = DateTimeOf(e->startTime);
    info.end = DateTimeOf(e->endTime);
    info.videoCodec = e->videoCodec;
    info.audioCodec = e->audioCodec;
    info.width = e->width;
    info.height = e->height;
    info.frameRate = int32_t(e->frameRate);
    info.size = e->length;
    if (e->kind == CKelFile::LocalFile)
        info.path = e->path.ToQString();
    FileInfo dialog(this);
    dialog.SetFileInfo(info);
    dialog.exec();
}

// Asks for an offset in seconds from the start of the file and seeks to start plus offset. Both
// times are needed, the start as the base and the end for the largest offset.
void MainWindow::LocateByTimeStampCommand(int view)
{
    CKelFile* e = Controler()->GetPlayFileEntry(view);
    if (!e || e->startTime.IsEmpty() || e->endTime.IsEmpty()) {
        qCDebug(lcPlayer, "==== locatebyTimestamp::Get file time failed!");
        return;
    }
    LocateByTimeStamp dialog(this);
    dialog.SetRange(e->endTime - e->startTime);
    if (dialog.exec() != QDialog::Accepted)
        return;
    CKelTime target = e->startTime;
    // With a start of 10:00:00 and 125 seconds entered, the target is 10:02:05.
    target += int(dialog.GetSeconds());
    qCDebug(lcPlayer, "==== locate by Timestamp, tmc = %s", target.ToString().GetBuffer());
    // The controls change only when the seek returns 0; after a failed seek the button keeps its
    // former state.
    if (Controler()->SeekTime(view, target) == 0) {
        UpdateControls();
        m_btnPlayorPause->setChecked(true);
        m_btnPlayorPause->setToolTip(tr("pause"));
    }
}

// Like LocateByTimeStampCommand, but the user enters a date and time instead of an offset, so the
// value is used as the target without adding the start.
void MainWindow::LocateByAccurateTimeCommand(int view)
{
    CKelFile* e = Controler()->GetPlayFileEntry(view);
    if (!e || e->startTime.IsEmpty() || e->endTime.IsEmpty()) {
        qCDebug(lcPlayer, "==== locatebyAccurateTime::Get file time failed!");
        return;
    }
    CKelTime now;
    Controler()->GetPlaybackTime(view, now);
    // Cuts the milliseconds off: 10:00:05.250 becomes 10:00:05.000. Treating position, start and
    // end alike keeps their order, so a position within the file is still within the range.
    auto whole = [](const QDateTime& t) { return t.addMSecs(-t.time().msec()); };
    LocateByAccurateTime dialog(this);
    // When no playback time is known, now stays empty and the dialog opens at the start of the
    // file.
    dialog.SetDateTime(whole(now.IsEmpty() ? e->startTime.ToQDateTime() : now.ToQDateTime()),
                       whole(e->startTime.ToQDateTime()), whole(e->endTime.ToQDateTime()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const CKelTime target(dialog.GetDateTime());
    qCDebug(lcPlayer, "==== locate by AccurateTime, tmc = %s", target.ToString().GetBuffer());
    if (Controler()->SeekTime(view, target) == 0) {
        UpdateControls();
        m_btnPlayorPause->setChecked(true);
        m_btnPlayorPause->setToolTip(tr("pause"));
    }
}

void MainWindow::on_menuLang_Triggered(QAction* action)
{
    SelectLanguage(action);
}

// Looks the action's text up among the configured names and falls back to the first when none
// matches. The window's own texts are not renewed here; changeEvent does that when Qt sends
// LanguageChange.
void MainWindow::SelectLanguage(QAction* action)
{
    CPlayerConfig* c = Config();
    if (c->languageNames.isEmpty() || !action)
        return;
    QString chosen = c->languageNames.first();
    for (const QString& n : qAsConst(c->languageNames))
        if (n == action->text())
            chosen = n;
    // Choosing the language already in use loads nothing.
    if (chosen != c->Language) {
        c->Language = chosen;
        c->LoadLanguage(chosen);
    }
}

// Without this acceptance Qt would not deliver the drop. It only asks whether there are URLs at
// all; DropUrls sorts out which of them are local files.
void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    // Only files of this machine are taken; any other URL of a drop is ignored.
    DropUrls(event->mimeData()->urls());
    event->acceptProposedAction();
}

void MainWindow::DropUrls(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& u : urls)
        if (u.isLocalFile())
            paths << u.toLocalFile();
    OpenLocalFiles(paths, true);
}

// Watches the progress slider and the title bar for the window. It acts on their events but passes
// all of them on through the base class, so the widgets still do their own handling.
bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The fisheye chooser goes when the progress bar is used or changes its size.
    if (watched == m_sliderProgress && m_fisheyeWnd
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Resize))
        m_fisheyeWnd->hide();
    // A click on the progress slider seeks to the second under the cursor.
    if (watched == m_sliderProgress && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        // The width test protects the division below.
        if (m->button() == Qt::LeftButton && m_sliderProgress->width() > 0) {
            const int lo = m_sliderProgress->minimum(), hi = m_sliderProgress->maximum();
            // Maps the horizontal position linearly onto the range: in a slider 200 pixels wide
            // with the range 0 to 3600, a click at 50 gives 900. The conversion to int drops
            // fractions.
            const int target = int(lo + double(m->pos().x()) / m_sliderProgress->width() * (hi - lo));
            // The handle is moved only after the seek succeeded, so it does not show a position
            // that was not reached. A click on the present second does nothing.
            if (target != m_sliderProgress->value() && SeekToSecond(target) == 0) {
                m_sliderProgress->setValue(target);
                UpdateInfoLabel(Controler()->GetCurrentView());
                m_btnPlayorPause->setChecked(true);
                m_btnPlayorPause->setToolTip(tr("pause"));
            }
        }
    }
    // The title bar drags the window while the left button is held on it.
    const QEvent::Type t = event->type();
    const bool mouse = t == QEvent::MouseButtonPress || t == QEvent::MouseMove || t == QEvent::MouseButtonRelease;
    if (watched == m_titleBar && mouse) {
        auto* m = static_cast<QMouseEvent*>(event);
        switch (t) {
        case QEvent::MouseButtonPress:
            if (m->button() == Qt::LeftButton) {
                m_dragging = true;
                // The offset from the window's corner to the cursor stays fixed during the drag.
                // With the corner at 400, 280 and a press at 500, 300 it is 100, 20; moving the
                // cursor to 550, 310 puts the corner at 450, 290.
                m_dragOffset = m->globalPos() - frameGeometry().topLeft();
            }
            break;
        case QEvent::MouseMove:
            // A move event names no single button, so the held buttons are tested. This also stops
            // the drag if the release was not seen here.
            if (m_dragging && (m->buttons() & Qt::LeftButton))
                move(m->globalPos() - m_dragOffset);
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Centres the dialog on the window, then shifts it to keep 20 pixels from the left, top and right
// edges and 60 from the bottom. For a window of 1040 by 624 at 0, 0 the centre is 519, 311, so a
// dialog of 310 by 190 goes to 364, 216 if the desktop has room.
QPoint MainWindow::CentredPos(const QRect& window, const QSize& dialog, const QRect& desktop)
{
    int x = window.center().x() - dialog.width() / 2;
    int y = window.center().y() - dialog.height() / 2;
    // On a desktop 1280 wide, a dialog of 300 can start at 960 at most, since 1280 - 20 - 300 =
    // 960. The vertical test below works the same way with its larger margin.
    if (x < 20)
        x = 20;
    else if (x + dialog.width() > desktop.width() - 20)
        x = desktop.width() - 20 - dialog.width();
    if (y < 20)
        y = 20;
    else if (y + dialog.height() > desktop.height() - 60)
        y = desktop.height() - 60 - dialog.height();
    return QPoint(x, y);
}

// Ignores null and a dialog already on screen, so a repeated command does not move one the user
// has placed elsewhere. It uses show and not exec, so it returns at once even for a modal dialog.
void MainWindow::ShowCentred(QWidget* dialog)
{
    if (!dialog || dialog->isVisible())
        return;
    // Without a screen a desktop of 1280 by 720 is assumed, so the position can still be computed.
    const QRect desktop = screen() ? screen()->geometry() : QRect(0, 0, 1280, 720);
    dialog->move(CentredPos(frameGeometry(), dialog->size(), desktop));
    dialog->show();
}

// This dialog is not set modal, so it may be open behind the window; another click then brings it
// to the front and gives it the focus instead of showing it again.
void MainWindow::ShowTamperVerification()
{
    if (m_tamper->isVisible()) {
        m_tamper->raise();
        m_tamper->activateWindow();
        return;
    }
    m_tamper->show();
}
