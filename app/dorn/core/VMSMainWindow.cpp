/*
 * Runs the client's main window around the control panel, which sits in the first tab and owns the
 * pages; page lookups and openings go through it. Application events drive the life cycle: once
 * all data is there the last-run tabs and geometry are restored and the window is shown, and a
 * lost connection starts the application's teardown. Closing asks first, then saves the tabs,
 * removes them and tears down, in that order. The upgrade check runs on a pool thread and reports
 * back to the UI thread.
 */
#include "core/VMSMainWindow.h"

#include "core/AppStartup.h"

#include "core/CVMSApplication.h"
#include "core/DornSplash.h"
#include "core/IDownloadDialog.h"
#include "core/ModifyPassword.h"
#include "core/ModuleRegistry.h"
#include "core/PageControlPanel.h"
#include "core/PlayerLauncher.h"
#include "core/VMSAppEvent.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AboutDialog.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AuxiliaryWindow.h>
#include <SightInfra/CLogout.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/Customization.h>
#include <SightInfra/DlgRightBottomMessage.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageBase.h>
#include <SightInfra/SystemTrayIcon.h>
#include <SightInfra/TabWidget.h>
#include <SightInfra/VMSPermWidget.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMetaObject>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QTimerEvent>
#include <QToolButton>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

Q_LOGGING_CATEGORY(lcMainWindow, "dorn.mainwindow")

namespace {

// One day: 24 * 60 * 60 * 1000 ms.
constexpr int kDailyMs = 86400000;
constexpr int kConfigPageId = 5;
constexpr int kPlaybackPageId = 104;
constexpr int kClassicPlaybackPageId = 119;
constexpr int kMaintenancePageId = 1;

// The restore of the last-run state happens once per process.
bool g_lastRunRecovered = false;

// Written in Qt's normalised form, without spaces, because indexOfSignal compares the text as it
// stands. It has to name the same signal as the SIGNAL() in the constructor.
const char* const kDownloadStarSignal = "signalDownLoadStar(long,uint,const char*,const char*)";

// The number is registered on the first call and stays the same for the rest of the process. As it
// is known only at run time, it is compared with if and cannot be a case label.
int ExitFullScreenType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

void LogLastRun(const char* title, const Dorn::IVMSLastRun& record)
{
    qCDebug(lcMainWindow, "%s", title);
    qCDebug(lcMainWindow, "current page=%d", record.GetCurrentPage());
    qCDebug(lcMainWindow, "page count=%d", static_cast<int>(record.GetLastPages().size()));
    for (int id : record.GetLastPages())
        qCDebug(lcMainWindow, "[%d]", id);
    qCDebug(lcMainWindow, "----------------------------------------");
}

// A stored position can lie on a monitor that has since been unplugged. With one screen covering x
// 0 to 1919, a point at x 2500 is on none, and the stored place is not used.
bool OnSomeScreen(const QPoint& point)
{
    return QGuiApplication::screenAt(point) != nullptr;
}

} // namespace

// The order of the steps counts: the control panel is made and loaded first, because the download
// wiring further down looks up its pages by id.
VMSMainWindow::VMSMainWindow()
    : INFRA::PageMainWindow(nullptr)
    , DornDispatcher(QStringLiteral("VMSMainWindow"), {}, false)
{
    setObjectName(QStringLiteral("VMSMainWindow"));
    setWindowTitle(INFRA::Customization().GetClientName());

    // The control panel is the fixed first tab and the owner of every module page.
    m_controlPanel = new PageControlPanel(0, nullptr);
    GetTabWidget()->addCustomTab(m_controlPanel, m_controlPanel->GetLabelText(), QIcon(m_controlPanel->GetIcon(0)));
    m_controlPanel->Load();
    connect(m_controlPanel, &PageControlPanel::SignalOpenPage, this,
            static_cast<void (INFRA::PageMainWindow::*)(INFRA::PageBase*)>(&INFRA::PageMainWindow::OnPageOpened));
    connect(m_controlPanel, &PageControlPanel::SignalPreviewRemoved, this, &VMSMainWindow::closePreviewTab);
    connect(this, &INFRA::PageMainWindow::SigPwdModifyTriggered, this, &VMSMainWindow::OnPwdModifyTriggered);

    m_downloadDialog = ModuleRegistry::CreateAs<INFRA::FrameLessDialog>(ModuleId::DownLoadDialog, 0, this);
    // The dialog comes from a module and may be null, so the later uses check the pointer as well.
    if (m_downloadDialog) {
        m_downloadDialog->setObjectName(QStringLiteral("DownLoadDialog"));
        // Used when there is no application object: the dialog then becomes 600 - 40 = 560 high.
        int minHeight = 600;
        if (auto* app = INFRA::Applicatioin::GetApp())
            minHeight = app->GetScreenMinHeight();
        m_downloadDialog->resize(550, minHeight - 40);
        m_downloadDialog->hide();
        ModuleRegistry::ConnectChecked(m_downloadDialog, SIGNAL(signal_showwholeprogress(int)), this,
                                       SLOT(slos_showdownloadprogress(int)));
    }

    QToolButton* download = GetBtnDownload();
    download->installEventFilter(this);
    download->setCheckable(true);
    connect(download, &QToolButton::clicked, this, &VMSMainWindow::on_btnDownLoad_clicked);
    ModuleRegistry::ConnectChecked(m_downloadDialog, SIGNAL(signal_hideDownLoadDialog()), this,
                                   SLOT(slot_downloadDialogHide()));

    // Both playback pages and the maintenance container queue their downloads in the dialog. The
    // signal's texts live only while it is emitted, so the dialog takes them directly.
    for (int id : {kPlaybackPageId, kClassicPlaybackPageId, kMaintenancePageId}) {
        QObject* page = m_controlPanel->GetPage(id);
        if (m_downloadDialog && page && page->metaObject()->indexOfSignal(kDownloadStarSignal) >= 0) {
            connect(page, SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)), m_downloadDialog,
                    SLOT(slotDownloadStar(long, uint, const char*, const char*)),
                    Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
        }
    }

    DlgRightBottomMessage::GetInstance();
    // Marks the first tab as fixed; closePreviewTab reads this back and refuses to remove index 0.
    GetTabWidget()->GetTabBar()->SetFixMainTab(true);

    m_trayIcon = new SystemTrayIcon(this);
    connect(m_trayIcon, &SystemTrayIcon::onTrayIconEvent, this, &VMSMainWindow::OnTrayIconEvent);

    if (auto* app = INFRA::Applicatioin::GetApp())
        setMinimumSize(app->GetScreenMinWidth(), app->GetScreenMinHeight());

    SetSubscriptions({VMSAppEventType::ConnectionLost, VMSAppEventType::CurrentUserChanged,
                      VMSAppEventType::AllInitialised});

    BuildSettingMenu();

    GetBtnCloud()->setToolTip(tr("K0441_CloudAdd"));
    m_cloudDialog = ModuleRegistry::CreateAs<INFRA::FrameLessDialog>(ModuleId::CloudAccountDialog, 0, this);
    connect(GetBtnCloud(), &QToolButton::clicked, this, &VMSMainWindow::OnCloud);

    m_logoutDialog = new INFRA::CLogout(this);
    m_logoutDialog->SetTitle(tr("K0085_ConfirmExit"));

    // Called for its effect alone: the event type is registered now, before another part asks for
    // it.
    ExitFullScreenType();
    m_dailyTimer = startTimer(kDailyMs, Qt::CoarseTimer);
    m_aboutDialog = new INFRA::AboutDialog(INFRA::PageMainWindow::GetWidgetAncestor(this));
}

// The wait comes first, because the task uses the about dialog, a member that must outlive it. The
// control panel and the cloud dialog are deleted here explicitly, while the window's own members
// still exist.
VMSMainWindow::~VMSMainWindow()
{
    // The pool thread may still be asking the about dialog.
    m_upgradeCheck.waitForFinished();
    if (m_trayIcon) {
        m_trayIcon->ShowIcon(false);
        delete m_trayIcon;
        m_trayIcon = nullptr;
    }
    DlgRightBottomMessage::ReleaseDlgRigthBottomMessage();
    delete m_controlPanel;
    m_controlPanel = nullptr;
    delete m_cloudDialog;
    m_cloudDialog = nullptr;
}

int VMSMainWindow::GetExitFullScreenEventType()
{
    return ExitFullScreenType();
}

void VMSMainWindow::ResetLastRunRecovered()
{
    g_lastRunRecovered = false;
}

void VMSMainWindow::BuildSettingMenu()
{
    // The menu belongs to the base window's setting button; without it there is nothing to extend.
    QMenu* menu = GetBtnSetting() ? GetBtnSetting()->menu() : nullptr;
    if (!menu)
        return;
    auto* system = new QAction(tr("K0066_System"), this);
    system->setObjectName(QStringLiteral("actionSystem"));
    connect(system, &QAction::triggered, this, &VMSMainWindow::OnSettingSystem);
    menu->addAction(system);

    auto* tool = new QAction(tr("K0065_Tool"), this);
    tool->setObjectName(QStringLiteral("actionTool"));
    // The submenu has no parent: the action does not own it, so the window deletes it.
    auto* toolMenu = new QMenu();
    connect(this, &QObject::destroyed, toolMenu, [toolMenu] { delete toolMenu; });
    auto* player = new QAction(tr("K2510_Player"), this);
    player->setObjectName(QStringLiteral("actionPlayer"));
    connect(player, &QAction::triggered, this, &VMSMainWindow::OnToolOpenPlayer);
    toolMenu->addAction(player);
    tool->setMenu(toolMenu);
    menu->addAction(tool);

    auto* help = new QAction(tr("K0067_Help"), this);
    help->setObjectName(QStringLiteral("actionHelp"));
    connect(help, &QAction::triggered, this, &VMSMainWindow::OnSettingHelp);
    menu->addAction(help);
    // Must follow the adding of the help action, which ApplyHelpContent finds in the menu by its
    // object name.
    ApplyHelpContent(INFRA::Customization().GetHelpContent());

    auto* licenses = new QAction(tr("K9381_Licenses"), this);
    licenses->setObjectName(QStringLiteral("actionLicenses"));
    connect(licenses, &QAction::triggered, this, &VMSMainWindow::OnOpenSource);
    menu->addAction(licenses);

    auto* about = new QAction(tr("K0215_About"), this);
    about->setObjectName(QStringLiteral("actionAbout"));
    connect(about, &QAction::triggered, this, &VMSMainWindow::OnAppAbout);
    menu->addAction(about);
}

// Shows the help entry only when the customisation names some help. The action is looked up by
// object name, so this works whatever language its text is in.
void VMSMainWindow::ApplyHelpContent(const QString& helpContent)
{
    QMenu* menu = GetBtnSetting() ? GetBtnSetting()->menu() : nullptr;
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("actionHelp"))
            action->setVisible(!helpContent.isEmpty());
    }
}

QObject* VMSMainWindow::GetPage(int pageId)
{
    return m_controlPanel ? m_controlPanel->GetPage(pageId) : nullptr;
}

// False for an unknown id and for an object that is not a PageBase, as the cast then gives null.
bool VMSMainWindow::IsPageIdOpened(int pageId)
{
    auto* page = qobject_cast<INFRA::PageBase*>(GetPage(pageId));
    return page && IsPageOpened(page);
}

void VMSMainWindow::ExitAllFullScreen()
{
    if (m_controlPanel)
        m_controlPanel->ExitAllFullScreen();
}

void VMSMainWindow::OpenFirstPreview()
{
    if (m_controlPanel)
        m_controlPanel->OpenFirstPreview();
}

void VMSMainWindow::GetDeviceCgiUrl(unsigned devId, CKelString& url)
{
    if (m_controlPanel)
        m_controlPanel->GetDeviceCgiUrl(devId, url);
}

void VMSMainWindow::GetDeviceAccessUrl(unsigned devId, CKelString& url)
{
    if (m_controlPanel)
        m_controlPanel->GetDeviceAccessUrl(devId, url);
}

// Builds right -> list of objects it is limited to. The rights the user holds make the keys; a
// right without device or group entries keeps an empty list. Example: rights {1, 9} with devices
// {9: [7, 7], 2: [5]} give 1 -> [] and 9 -> [{1, 7, 0, 0}]. The doubled device is stored once, and
// right 2 is dropped because the user does not hold it.
AolMap VMSMainWindow::BuildAccessMap(IVMSDataUSR* user)
{
    AolMap map;
    if (!user)
        return map;
    for (int right : user->GetAuthority())
        map.insert(right, {});
    const QMap<int, QList<unsigned>> devices = user->GetDevAuthorityMap();
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        auto entry = map.find(it.key());
        if (entry == map.end())
            continue;
        for (unsigned devId : it.value()) {
            const __AolAct act{1, devId, 0, 0};
            if (!entry->contains(act))
                entry->append(act);
        }
    }
    const QMap<int, QList<GroupItemId>> groups = user->GetGroupAuthorityMap();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        // As with the devices, an entry for a right the user does not hold must not create that
        // right.
        auto entry = map.find(it.key());
        if (entry == map.end())
            continue;
        for (const GroupItemId& item : it.value())
            entry->append(__AolAct{1, item.itemId, item.groupId, item.kind});
    }
    return map;
}

// The rights are put in force before the base window takes over the user, so permission checks
// made from there on see the new map. A null user changes nothing, and the old rights stay.
void VMSMainWindow::SetAccount(IVMSDataUSR* user)
{
    if (!user)
        return;
    m_accessMap = BuildAccessMap(user);
    INFRA::VMSPermWidget::ApplyUserAOL(m_accessMap, user->GetType());
    INFRA::PageMainWindow::SetAccount(user);
}

QString VMSMainWindow::BuildStyleSheet(const QString& programFolder)
{
    return BuildProgramStyleSheet(programFolder);
}

void VMSMainWindow::ReloadStyleSheet()
{
    qApp->setStyleSheet(BuildStyleSheet(QCoreApplication::applicationDirPath()));
}

// Brings pages in separate windows back. Full screen is left first, for locked windows too; a
// locked window then stays where it is.
void VMSMainWindow::Recall()
{
    for (INFRA::AuxiliaryWindow* window : GetAuxiliaryWindows()) {
        INFRA::PageBase* page = window->GetPage();
        if (page && page->GetPreviewFullScreen())
            page->ExitFullScreen();
        if (!window->IsLocked())
            window->Recall();
    }
    ClearAuxiliaryPageIds();
}

// --- application events ---

int VMSMainWindow::OnAppEvent(VMSAppEvent* event)
{
    if (!event)
        return 0;
    switch (event->GetType()) {
    case VMSAppEventType::ConnectionLost:
        // While the window is closing, the loss of the connection is expected and must not start a
        // second teardown.
        if (m_closing)
            break;
        // Lets the next AllInitialised show the window again after a new login.
        m_restored = false;
        if (auto* app = CVMSApplication::GetInstance()) {
            // Called ahead of the teardown, so that the time limit already counts while the
            // teardown runs. closeEvent keeps the same order with 30000.
            app->KillByTime(15000, false);
            app->Teardown();
        }
        break;
    case VMSAppEventType::AllInitialised:
        // A repeated notice in the same session must neither reopen tabs nor bring a hidden window
        // up again.
        if (m_restored)
            break;
        // Restored before show(), so the window appears with its tabs and at its place.
        // AutoFullScreen follows, because it moves a page out of a window that is already visible.
        RecoverLastRunStatus();
        m_restored = true;
        show();
        AutoFullScreen();
        m_trayIcon->ShowIcon(true);
        break;
    default:
        break;
    }
    return 0;
}

// Remembers the dock so that resizeEvent can keep its width. The width is the window's less 6, so
// 1280 gives 1274; qMax keeps it from going negative on a very narrow window. Null just forgets
// the dock.
void VMSMainWindow::SetEventDock(QDockWidget* dock)
{
    if (m_eventDock == dock)
        return;
    m_eventDock = dock;
    if (dock) {
        // A dock without a window of its own goes to the bottom of this one.
        if (!dock->parentWidget()) {
            dock->setAllowedAreas(Qt::BottomDockWidgetArea);
            dock->setFloating(false);
            addDockWidget(Qt::BottomDockWidgetArea, dock);
        }
        dock->setFixedWidth(qMax(0, width() - 6));
    }
}

int VMSMainWindow::OnDataInitEvent(VMSAppEvent* event)
{
    // When the call returns something other than a QDockWidget the cast gives null, and the window
    // works without a dock.
    SetEventDock(qobject_cast<QDockWidget*>(ModuleRegistry::Call(ModuleId::EventQuickAccessDock)));
    StartUpgradeCheck();
    return DornDispatcher::OnDataInitEvent(event);
}

// --- upgrade check ---

void VMSMainWindow::StartUpgradeCheck()
{
    // One check at a time: m_upgradeCheck holds a single future and the destructor waits for that
    // one, so a second task started over it would leave the first without anyone waiting.
    if (!m_aboutDialog || m_upgradeCheck.isRunning())
        return;
    // The pointer is read on the UI thread and captured, so the task does not touch the member.
    INFRA::AboutDialog* about = m_aboutDialog;
    QPointer<VMSMainWindow> self(this);
    m_upgradeCheck = QtConcurrent::run(QThreadPool::globalInstance(), [this, about, self] {
        const int result = about->CheckUpgrade(nullptr);
        // The window waits for this task in its destructor, so it is alive here; the queued call
        // is dropped when it is gone by the time the UI thread runs it.
        QMetaObject::invokeMethod(this, [self, result] {
            if (self)
                self->OnUpgradeChecked(result);
        }, Qt::AutoConnection);
    });
}

// The dialog gets each result; the red mark is set for result 0 alone.
void VMSMainWindow::OnUpgradeChecked(int result)
{
    m_aboutDialog->onCheckFinished(result);
    if (result != 0)
        return;
    const QIcon mark(QStringLiteral(":res/default/image/common/redpoint.png"));
    GetBtnSetting()->setIcon(mark);
    if (QMenu* menu = GetBtnSetting()->menu()) {
        for (QAction* action : menu->actions()) {
            // Compared by the shown text, so this key has to stay the same as the one
            // BuildSettingMenu uses for the about action.
            if (action->text() == tr("K0215_About"))
                action->setIcon(mark);
        }
    }
}

void VMSMainWindow::timerEvent(QTimerEvent* event)
{
    // Other timers of this object belong to the base class and are passed on.
    if (event->timerId() == m_dailyTimer) {
        StartUpgradeCheck();
        return;
    }
    INFRA::PageMainWindow::timerEvent(event);
}

// --- slots ---

void VMSMainWindow::OnCloud()
{
    if (!m_cloudDialog)
        return;
    // The exec below keeps running while the dialog is open, so a second request only brings the
    // dialog forward and must not enter exec again.
    if (m_cloudDialog->isVisible())
        m_cloudDialog->activateWindow();
    else
        m_cloudDialog->exec(INFRA::ShowWaitClose);
}

void VMSMainWindow::OnRecall()
{
    Recall();
}

void VMSMainWindow::OnTrayIconEvent(int nType)
{
    switch (nType) {
    case 0:
        activateWindow();
        // A maximised window has to come back through ShowMax, since showNormal would shrink it. A
        // window that is neither hidden nor minimised is just activated.
        if (IsMaxState())
            ShowMax(true);
        else if (isMinimized() || isHidden())
            showNormal();
        break;
    case 1:
        // A masked window ignores the hide request.
        if (!IsMasked())
            hide();
        break;
    case 2:
        close();
        break;
    default:
        break;
    }
}

void VMSMainWindow::on_btnDownLoad_clicked(bool)
{
    if (!m_downloadDialog)
        return;
    if (!m_downloadDialog->isHidden())
        return;
    m_downloadDialog->show();
    QToolButton* button = GetBtnDownload();
    const QRect r = button->rect();
    // Centres the dialog below the button and then keeps it inside the window. Example: window x
    // 100, width 1280, dialog width 550, button centre at 1300. The left edge would be 1300 - 275
    // = 1025 and the right edge 1575, beyond 1380, so the dialog moves to 1380 - 550 - 10 = 820.
    QPoint pos = button->mapToGlobal(QPoint(r.center().x() - m_downloadDialog->width() / 2, r.bottom()));
    const int right = x() + width();
    if (right < pos.x() + m_downloadDialog->width())
        pos.setX(right - m_downloadDialog->width() - 10);
    m_downloadDialog->setFixedHeight(height() - 40);
    m_downloadDialog->move(pos);
    // From here the button emits no clicks. They come back 400 ms after the dialog has reported
    // that it is hidden (slot_downloadDialogHide), so a click made while it closes does not open
    // it again at once.
    button->blockSignals(true);
}

void VMSMainWindow::btndownloadblocksignal()
{
    GetBtnDownload()->blockSignals(false);
}

void VMSMainWindow::slot_downloadDialogHide()
{
    QTimer::singleShot(400, this, &VMSMainWindow::btndownloadblocksignal);
}

void VMSMainWindow::slos_showdownloadprogress(int progress)
{
    // 100 means finished: the tool tip returns to its plain text and the label is emptied. Other
    // values are shown as they are, 42 as "42%".
    if (progress == 100) {
        GetBtnDownload()->setToolTip(tr("K0069_strDownLoad"));
        GetLabelDownload()->setText(QString());
        return;
    }
    const QString text = QStringLiteral("%1%").arg(progress, 0, 10, QLatin1Char(' '));
    GetBtnDownload()->setToolTip(text);
    GetLabelDownload()->setText(text);
}

void VMSMainWindow::OnSettingSystem()
{
    // The second argument is true here, for a page the user asked for; the restoring code passes
    // false.
    m_controlPanel->OnOpenPage(kConfigPageId, true);
}

void VMSMainWindow::OnSettingHelp()
{
    const QString help = INFRA::Customization().GetHelpContent();
    if (help.isEmpty())
        return;
    const QFileInfo file(help);
    QUrl url;
    // An existing local file wins. Otherwise the text must begin with "http", which covers "https"
    // too; anything else is ignored without a message.
    if (file.exists())
        url = QUrl::fromLocalFile(file.absoluteFilePath());
    else if (help.startsWith(QLatin1String("http")))
        url = QUrl(help);
    else
        return;
    // Without a program that opens it (a web browser) the operator is told where the help is.
    if (!QDesktopServices::openUrl(url))
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"),
                                                   tr("K10962_HelpNoBrowser") + QLatin1Char(' ') + url.toDisplayString(), 1, QStringLiteral("#"));
}

void VMSMainWindow::OnOpenSource()
{
    const QString path = INFRA::Customization().GetOpenSource();
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    if (file.exists())
        QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

void VMSMainWindow::OnAppAbout()
{
    m_aboutDialog->exec(INFRA::ShowAppModal);
}

void VMSMainWindow::OnToolOpenPlayer()
{
    PlayerLauncher::Open();
}

void VMSMainWindow::closePreviewTab(INFRA::PageBase* page)
{
    if (!page)
        return;
    // The page is not open as a tab, so it may sit in a window of its own: full screen is left
    // first, then that window is closed.
    if (!IsPageOpened(page)) {
        GetTabWidget()->RemoveTab(page);
        if (auto* window = qobject_cast<INFRA::AuxiliaryWindow*>(INFRA::PageMainWindow::GetWidgetAncestor(page))) {
            if (page->GetPreviewFullScreen())
                page->ExitFullScreen();
            window->on_btnClose_clicked();
        }
        return;
    }
    const int index = GetPageIndex(page);
    // The fixed first tab is the control panel and must stay.
    if (index == 0 && GetTabWidget()->GetTabBar()->IsFixMainTab())
        return;
    // Unloaded before its tab goes; the index was taken earlier and is used right after, with no
    // other tab change in between.
    page->Unload();
    GetTabWidget()->RemoveTab(index);
}

void VMSMainWindow::OnPwdModifyTriggered()
{
    auto* dialog = new ModifyPassword(this);
    dialog->SetDefaultButton(3);
    if (auto* app = INFRA::Applicatioin::GetApp())
        dialog->SetUser(app->GetCurrentUser());
    dialog->exec(INFRA::ShowAppModal);
    delete dialog;
}

// --- exit and user switch ---

void VMSMainWindow::OnCancelLogin()
{
    // Automatic login is switched off and saved first, so the next start does not log in by itself
    // after a cancelled login.
    ClientCfg::GetInstance()->SetAutoLogin(false);
    ClientCfg::GetInstance()->OnSave();
    INFRA::PageMainWindow::OnCancelLogin();
}

bool VMSMainWindow::AskPasswordConfirm()
{
    // The option is read at each call, so a changed setting counts at once. Any result of the
    // dialog other than 1 means no.
    m_logoutDialog->SetLogoutNeedPassword(DornConfiguration::GetDornConfig()->GetCommonOption().verifyOnExit);
    return m_logoutDialog->exec(INFRA::ShowAppModal) == 1;
}

// All questions come before the first change: a No at any of them leaves the session and the
// downloads as they were. Only after the last answer are the downloads cleared, the window hidden
// and the restart begun.
void VMSMainWindow::OnSwitchUer()
{
    INFRA::PageMainWindow::OnSwitchUer();
    if (INFRA::MessageBox::Question(this, tr("K0119_SwitchTitle"), tr("K0117_ConfirmSwitch"),
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    if (!AskPasswordConfirm())
        return;
    if (IDownloadDialog* downloads = dynamic_cast<IDownloadDialog*>(m_downloadDialog);
        downloads && downloads->IsDownloading()) {
        if (INFRA::MessageBox::Information(this, tr("K4602_LbTitle"), tr("K3591_CloseClientWhenDownload"),
                                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
            return;
        downloads->SlotClearAll();
    }
    hide();
    const bool chinese = INFRA::Applicatioin::GetApp() && INFRA::Applicatioin::GetApp()->GetLanguage() == QLatin1String("chinese");
    const QPixmap image(chinese ? QStringLiteral(":res/default/image/splash-cn.png") : QStringLiteral(":res/default/image/splash-other.png"));
    auto* splash = new DornSplash(this, image);
    splash->show();
    splash->showMessage(tr("K0118_SwitchingUser"), Qt::AlignLeft, Qt::black);
    // Qt does not carry out this deletion inside the nested loop below, which runs at a deeper
    // level, so the splash stays up for the one second of waiting.
    splash->deleteLater();
    QEventLoop wait;
    QTimer::singleShot(1000, &wait, &QEventLoop::quit);
    wait.exec();
    // Saved to the configuration before Restart, so that the mark is there for the login that
    // follows.
    ClientCfg::GetInstance()->SetSwitchLogin(1);
    ClientCfg::GetInstance()->OnSave();
    if (auto* app = CVMSApplication::GetInstance())
        app->Restart();
}

void VMSMainWindow::closeEvent(QCloseEvent* event)
{
    auto* app = CVMSApplication::GetInstance();
    // Without an application or an active session the close request is refused, not deferred.
    if (!app || !app->IsSessionActive()) {
        event->ignore();
        return;
    }
    // The password dialog is skipped when there is no server handle, or when an earlier close
    // request already passed this point and set m_closing.
    if (app->GetServerHandle() && !m_closing && !AskPasswordConfirm()) {
        event->ignore();
        return;
    }
    if (IDownloadDialog* downloads = dynamic_cast<IDownloadDialog*>(m_downloadDialog);
        downloads && downloads->IsDownloading()) {
        if (INFRA::MessageBox::Warning(this, tr("K4602_LbTitle"), tr("K3591_CloseClientWhenDownload"),
                                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::No) {
            event->ignore();
            return;
        }
        downloads->SlotClearAll();
    }
    // Set once no question can cancel the close any more; from here OnAppEvent ignores a lost
    // connection.
    m_closing = true;
    app->KillByTime(30000, false);
    // The tabs are recorded before they go, so the next start reopens them.
    SaveLastRunStatus();
    // Tells Teardown not to save again: by then RemoveAll has emptied the tabs, and a second save
    // would overwrite the record with that state.
    m_lastRunSaved = true;
    GetTabWidget()->RemoveAll();
    Teardown(true);
    INFRA::PageMainWindow::closeEvent(event);
    QCoreApplication::exit(0);
}

// Used with logout true when the window closes. Saves the last-run state unless closeEvent has
// done so, hides the window, ends open dialogs, closes the separate windows and lets the control
// panel delete its pages. The logout comes last, so the pages are unloaded while the session still
// exists.
void VMSMainWindow::Teardown(bool logout)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // The class is tested by name, so this code needs no header of it. The key event is
        // posted, so it is delivered later by the event loop, and Qt takes ownership of it.
        if (w->inherits("INFRA::VideoPanel") || w->inherits("INFRA::VideoPanelGrid"))
            QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), false, 1));
    }
    if (m_trayIcon)
        m_trayIcon->ShowIcon(false);
    if (!m_lastRunSaved)
        SaveLastRunStatus();
    // Reset so that a later teardown of the same window saves its own state.
    m_lastRunSaved = false;
    hide();
    INFRA::FrameLessDialog::RejectAllDialog();
    for (INFRA::AuxiliaryWindow* window : GetAuxiliaryWindows()) {
        OnDeleteAuxiliary(window);
        window->close();
    }
    if (m_controlPanel) {
        m_controlPanel->SetIsServerExit(!logout);
        m_controlPanel->OnTeardown();
    }
    if (logout) {
        if (auto* app = CVMSApplication::GetInstance())
            app->Logout();
    }
}

// --- last-run state ---

void VMSMainWindow::SaveLastRunStatus()
{
    Dorn::CommonOption& options = DornConfiguration::GetDornConfig()->GetCommonOption();
    Dorn::IVMSLastRun* record = options.GetLastRun();
    std::set<int> pages;
    Dorn::IVMSLastRun::AuxiliaryPages auxiliary;
    int current = 0;
    int state = 1;
    // With the option off, the defaults are written: page 0, state 1 and empty lists. Tabs
    // recorded earlier are thereby cleared, while the window geometry is still saved.
    if (options.startWithLastState) {
        for (int i = 0; i < GetTabCount(); ++i) {
            if (INFRA::PageBase* page = GetPageByIndex(i))
                pages.insert(page->GetId());
        }
        for (int id : GetAuxiliaryPageIds()) {
            auto* page = qobject_cast<INFRA::PageBase*>(GetPage(id));
            // An id without a page, or whose page has no separate window now, is left out.
            QWidget* window = page ? page->GetAuxiliaryWindow() : nullptr;
            if (!window)
                continue;
            QVariantMap entry;
            entry.insert(QStringLiteral("isFullScreen"), page->GetPreviewFullScreen());
            entry.insert(QStringLiteral("isMaximized"), window->isMaximized());
            // The client area, which is what RecoverAuxiWindow places again.
            const QRect place = window->isMaximized() ? window->normalGeometry() : window->geometry();
            entry.insert(QStringLiteral("x"), place.x());
            entry.insert(QStringLiteral("y"), place.y());
            entry.insert(QStringLiteral("width"), place.width());
            entry.insert(QStringLiteral("height"), place.height());
            auxiliary.insert(id, entry);
        }
        INFRA::PageBase* currentPage = GetPageByIndex(GetCurrentIndex());
        current = currentPage ? currentPage->GetId() : -1;
        // 2 stands for maximised, 1 for normal; RecoverLastRunStatus gives 2 to ShowMax as true.
        state = isMaximized() || IsMaxState() ? 2 : 1;
    }
    if (!record)
        return;
    record->SetCurrentPage(current);
    record->SetWinState(state);
    record->SetLastPages(pages);
    record->SetAuxiliaryPages(auxiliary);
    // The normal rectangle when maximised, so that the next start returns to it.
    const QRect geometry = (isMaximized() && windowRect().isValid()) ? windowRect() : this->geometry();
    record->SetMainWindX(geometry.x());
    record->SetMainWindY(geometry.y());
    record->SetMainWindW(geometry.width());
    record->SetMainWindH(geometry.height());
    LogLastRun("---------------------save last run state-----------------------", *record);
    options.save();
}

// The signal goes out on each call, but the tabs are restored once per process unless
// ResetLastRunRecovered was called. The flag is set before the settings are looked at, so a start
// with the option off counts as done too.
void VMSMainWindow::RecoverLastRunStatus()
{
    emit SigMainWindowShow();
    if (g_lastRunRecovered)
        return;
    g_lastRunRecovered = true;
    qCDebug(lcMainWindow) << "VMSMainWindow::RecoverLastRunStatus" << ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>==>!!!!!";
    if (auto* app = INFRA::Applicatioin::GetApp())
        app->ShowSplashMessage(tr("K0104_RestoreLastRun"), 3000);

    Dorn::CommonOption& options = DornConfiguration::GetDornConfig()->GetCommonOption();
    const Dorn::IVMSLastRun* record = options.GetLastRun();
    if (!options.startWithLastState || !record || !m_controlPanel)
        return;
    const std::set<int> pages = record->GetLastPages();
    const int current = record->GetCurrentPage();
    const int state = record->GetWinState();
    const Dorn::IVMSLastRun::AuxiliaryPages auxiliary = record->GetAuxiliaryPages();

    const QPoint origin(record->GetMainWindX(), record->GetMainWindY());
    // An empty size or an origin on no present screen leaves the window where it is. The top-left
    // corner alone decides.
    if (record->GetMainWindW() > 0 && record->GetMainWindH() > 0 && OnSomeScreen(origin)) {
        setGeometry(QRect(origin, QSize(record->GetMainWindW(), record->GetMainWindH())));
        // Keeps the normal rectangle; SaveLastRunStatus records it when the window is closed
        // maximised.
        setWindowRect(geometry());
    }
    LogLastRun("---------------------restore last run state-----------------------", *record);

    // The current page is opened last, so that no other opening takes the front from it. The set
    // is sorted: pages {5, 104, 110} with 104 current open as 5, 110, 104.
    for (int id : pages) {
        if (id != current)
            RestorePage(id);
    }
    RestorePage(current);

    for (auto it = auxiliary.cbegin(); it != auxiliary.cend(); ++it) {
        const QVariantMap& entry = it.value();
        const QPoint pos(entry.value(QStringLiteral("x"), 0).toInt(), entry.value(QStringLiteral("y"), 0).toInt());
        if (IsLivePageWithoutRight(it.key()))
            continue;
        if (OnSomeScreen(pos)) {
            RecoverAuxiWindow(it.key(), pos, entry.value(QStringLiteral("width")).toInt(),
                              entry.value(QStringLiteral("height")).toInt(),
                              entry.value(QStringLiteral("isMaximized")).toBool(),
                              entry.value(QStringLiteral("isFullScreen")).toBool());
        } else {
            // The window's old place is on no present screen, so the page is opened through the
            // control panel instead.
            m_controlPanel->OnOpenPage(it.key(), false);
        }
    }

    if (state == 0)
        setWindowState(Qt::WindowMinimized);
    else
        ShowMax(state == 2);
}

// Ids above 500 are taken as live pages: 501 needs right 9, while 500 and 104 pass without this
// check.
bool VMSMainWindow::IsLivePageWithoutRight(int pageId)
{
    // The control panel opens live pages without asking; a restored state must not bring one back
    // for a user who may not watch live video.
    return pageId > 500 && !INFRA::VMSPermWidget::VerifyUserRolePermission(9);
}

void VMSMainWindow::RestorePage(int pageId)
{
    if (m_controlPanel && !IsLivePageWithoutRight(pageId))
        m_controlPanel->OnOpenPage(pageId, false);
}

void VMSMainWindow::AutoFullScreen()
{
    if (!DornConfiguration::GetDornConfig()->GetCommonOption().autoFullScreen || !m_controlPanel)
        return;
    // Index 0 of the live pages is the one with the lowest screen id; null when the user has none.
    INFRA::PageBase* page = m_controlPanel->GetPageAt(0);
    if (!page || IsLivePageWithoutRight(page->GetId()))
        return;
    m_controlPanel->OnOpenPage(page->GetId(), false);
    const int index = GetPageIndex(page);
    // Index 0 is the control panel's fixed tab, so only a tab from 1 upwards may be moved out.
    if (index < 1)
        return;
    MovePage2Screen(index);
    if (!page->GetPreviewFullScreen())
        page->OnFullScreen();
}

// --- events ---

bool VMSMainWindow::event(QEvent* event)
{
    // Handled here and not passed on; other parts send this type to leave full screen without
    // knowing the control panel.
    if (event->type() == ExitFullScreenType()) {
        ExitAllFullScreen();
        event->accept();
        return true;
    }
    return INFRA::PageMainWindow::event(event);
}

void VMSMainWindow::resizeEvent(QResizeEvent* event)
{
    // The dock has a fixed width and would not follow the window by itself. The same 6 is
    // subtracted as in SetEventDock.
    if (m_eventDock)
        m_eventDock->setFixedWidth(qMax(0, width() - 6));
    INFRA::PageMainWindow::resizeEvent(event);
}
