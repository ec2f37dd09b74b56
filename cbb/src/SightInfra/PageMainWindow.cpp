/*
 * Builds the main window, a title bar above a tab widget, and moves its pages between tabs and
 * auxiliary windows. OnPageOpened decides where a page appears: an existing auxiliary window is
 * raised, an existing tab is selected, and otherwise a new tab is added and its page loaded.
 * CreateAuxiliary takes a page out of its tab before building a window for it; m_auxiliary and
 * m_auxiliaryPageIds then track it until OnDeleteAuxiliary is called. Calls that take a page id
 * rely on GetPage, which yields null in this class, so here they find no page.
 */
#include <SightInfra/AuxiliaryWindow.h>
#include <SightInfra/IVMSScreenManager.h>
#include <SightInfra/PageBase.h>
#include <SightInfra/PageMainWindow.h>
#include <SightInfra/TabWidget.h>

#include <SightCore/VMSDataTypes.h>

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace INFRA {

namespace {
// Guards the one normal rectangle below, which is shared by the whole process and not held per
// window.
QMutex g_rectMutex;
QRect g_windowRect;

QToolButton* MakeTitleButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    // A mark set later (a found upgrade) goes beside the text, never in place of it.
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

PageMainWindow::PageMainWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    InitUI();
}

PageMainWindow::~PageMainWindow()
{
    // Auxiliary windows are top-level widgets of their own; they must not outlive the window
    // whose pages they show.
    const QList<QPointer<AuxiliaryWindow>> windows = m_auxiliary;
    // The member list is emptied before the deletes, so an OnDeleteAuxiliary call arriving
    // meanwhile would find nothing to remove, and the loop walks its own copy.
    m_auxiliary.clear();
    for (const QPointer<AuxiliaryWindow>& window : windows) {
        if (window)
            delete window.data();
    }
}

void PageMainWindow::InitUI()
{
    // m_tabs doubles as the mark that the interface is built, so a second call adds no second set
    // of widgets.
    if (m_tabs)
        return;
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("mainWindowCentral"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* titleBar = new QWidget(central);
    titleBar->setObjectName(QStringLiteral("mainWindowTitleBar"));
    titleBar->setAttribute(Qt::WA_StyledBackground, true);
    auto* titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(6, 2, 6, 2);
    titleLayout->setSpacing(4);

    m_labelAccount = new QLabel(titleBar);
    m_labelAccount->setObjectName(QStringLiteral("labelAccount"));
    m_btnAccount = MakeTitleButton(titleBar, QStringLiteral("btnAccount"), QStringLiteral("\u25BE"));
    m_accountMenu = new QMenu(m_btnAccount);
    QAction* pwd = m_accountMenu->addAction(tr("K0097_ModifyPassword"));
    pwd->setObjectName(QStringLiteral("actionModifyPassword"));
    connect(pwd, &QAction::triggered, this, &PageMainWindow::SigPwdModifyTriggered);
    QAction* switchUser = m_accountMenu->addAction(tr("K0119_SwitchTitle"));
    switchUser->setObjectName(QStringLiteral("actionSwitchUser"));
    connect(switchUser, &QAction::triggered, this, [this] { OnSwitchUer(); });
    QAction* exitAction = m_accountMenu->addAction(tr("K0085_ConfirmExit"));
    exitAction->setObjectName(QStringLiteral("actionExit"));
    // Exit goes through close(), so a close event handler can still refuse it.
    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    m_btnAccount->setMenu(m_accountMenu);
    m_btnAccount->setPopupMode(QToolButton::InstantPopup);

    m_btnCloud = MakeTitleButton(titleBar, QStringLiteral("btnCloud"), tr("K0441_CloudAdd"));
    m_btnDownload = MakeTitleButton(titleBar, QStringLiteral("btnDownload"), tr("K0069_strDownLoad"));
    m_labelDownload = new QLabel(titleBar);
    m_labelDownload->setObjectName(QStringLiteral("labelDownload"));
    m_btnSetting = MakeTitleButton(titleBar, QStringLiteral("btnSetting"), tr("K0066_System"));
    m_btnSetting->setMenu(new QMenu(m_btnSetting));
    m_btnSetting->setPopupMode(QToolButton::InstantPopup);

    titleLayout->addStretch(1);
    titleLayout->addWidget(m_labelAccount);
    titleLayout->addWidget(m_btnAccount);
    titleLayout->addSpacing(12);
    titleLayout->addWidget(m_btnCloud);
    titleLayout->addWidget(m_btnDownload);
    titleLayout->addWidget(m_labelDownload);
    titleLayout->addWidget(m_btnSetting);
    layout->addWidget(titleBar);

    m_tabs = new TabWidget(central);
    m_tabs->setObjectName(QStringLiteral("mainTabWidget"));
    m_tabs->setTabsClosable(true);
    m_tabs->setMovable(true);
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) { OnTabCloseRequested(index); });
    // A page is told each time its tab becomes current. The index is -1 once the last tab has
    // gone; that gives no page and nothing is called.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageBase* page = GetPageByIndex(index))
            page->OnUISettled();
    });
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);
}

void PageMainWindow::setWindowRect(const QRect& rect)
{
    QMutexLocker lock(&g_rectMutex);
    g_windowRect = rect;
}

QRect PageMainWindow::windowRect()
{
    QMutexLocker lock(&g_rectMutex);
    return g_windowRect;
}

QWidget* PageMainWindow::GetWidgetAncestor(QWidget* widget)
{
    return widget ? widget->window() : nullptr;
}

// Centres the window on its screen and cuts it down to the available area: 2000x900 on an area of
// 1920x1040 becomes 1920x900. The result is also stored as the normal rectangle that
// ShowMax(false) returns to.
void PageMainWindow::adjustWndSize()
{
    QScreen* screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    QRect r = geometry();
    r.setSize(r.size().boundedTo(avail.size()));
    r.moveCenter(avail.center());
    setGeometry(r);
    setWindowRect(r);
}

int PageMainWindow::GetTabCount() const
{
    return m_tabs->count();
}

int PageMainWindow::GetCurrentIndex() const
{
    return m_tabs->currentIndex();
}

// Gives null for an index out of range and for a tab whose widget is not a PageBase, so callers
// must test the result.
PageBase* PageMainWindow::GetPageByIndex(int index) const
{
    return qobject_cast<PageBase*>(m_tabs->widget(index));
}

int PageMainWindow::GetPageIndex(PageBase* page) const
{
    return page ? m_tabs->indexOf(page) : -1;
}

// Looks at the tabs only: a page moved to an auxiliary window does not count as opened here. A
// null page gives false, because GetPageIndex returns -1 for it.
bool PageMainWindow::IsPageOpened(PageBase* page) const
{
    return GetPageIndex(page) >= 0;
}

IVMSScreenManager& PageMainWindow::GetScreenMgr() const
{
    return *IVMSScreenManager::instance();
}

// Goes by the centre of the frame, so a window spanning two screens belongs to the one that holds
// its middle. frameGeometry is relative to the parent, which makes the result meaningful for
// top-level widgets. The answer is -1 if no screen contains the centre.
int PageMainWindow::GetScreen(QWidget* widget) const
{
    if (!widget)
        return -1;
    const QPoint centre = widget->frameGeometry().center();
    const QMap<int, VMSScreen> screens = GetScreenMgr().GetScreens();
    for (auto it = screens.cbegin(); it != screens.cend(); ++it) {
        if (it->geometry.contains(centre))
            return it.key();
    }
    return -1;
}

void PageMainWindow::ShowMax(bool max)
{
    m_maxState = max;
    if (max) {
        // The rectangle is stored before the window grows, and not when it is already maximised;
        // otherwise the enlarged size would replace the place to return to.
        if (!isMaximized())
            setWindowRect(geometry());
        showMaximized();
    } else {
        // Only a maximised or full-screen window goes back to its normal rectangle.
        const bool wasEnlarged = isMaximized() || isFullScreen();
        // wasEnlarged is read before this call because showNormal clears both states.
        showNormal();
        const QRect normal = windowRect();
        if (wasEnlarged && normal.isValid())
            setGeometry(normal);
    }
}

QList<AuxiliaryWindow*> PageMainWindow::GetAuxiliaryWindows() const
{
    QList<AuxiliaryWindow*> windows;
    for (const QPointer<AuxiliaryWindow>& window : m_auxiliary) {
        if (window)
            windows.append(window.data());
    }
    return windows;
}

// The page must not be null; both callers check that first. Load does nothing for a page that is
// already loaded, so moving an open page does not run OnLoad a second time.
AuxiliaryWindow* PageMainWindow::CreateAuxiliary(PageBase* page, const QRect& geometry)
{
    const int index = GetPageIndex(page);
    if (index >= 0)
        m_tabs->RemoveTab(index);
    auto* window = new AuxiliaryWindow(this, page);
    m_auxiliary.append(window);
    if (!m_auxiliaryPageIds.contains(page->GetId()))
        m_auxiliaryPageIds.append(page->GetId());
    window->setGeometry(geometry);
    window->show();
    page->Load();
    return window;
}

// Picks the first screen in key order that is not the one under this window: with keys 0, 1 and 2
// and the window on 1, the page goes to 0. A single screen is used even though it is the window's
// own, and without any usable geometry an 800x600 rectangle at the origin serves.
AuxiliaryWindow* PageMainWindow::MovePage2Screen(int index)
{
    // A fixed main tab cannot leave the window. Without a fixed tab, index 0 may move, and a
    // negative index fails at the page lookup below.
    if (index <= 0 && m_tabs->GetTabBar()->IsFixMainTab())
        return nullptr;
    PageBase* page = GetPageByIndex(index);
    if (!page)
        return nullptr;
    const QMap<int, VMSScreen> screens = GetScreenMgr().GetScreens();
    const int own = GetScreen(this);
    QRect target;
    for (auto it = screens.cbegin(); it != screens.cend(); ++it) {
        if (it.key() != own) {
            target = it->geometry;
            break;
        }
    }
    if (target.isEmpty() && !screens.isEmpty())
        target = screens.value(own, screens.first()).geometry;
    if (target.isEmpty())
        target = QRect(0, 0, 800, 600);
    AuxiliaryWindow* window = CreateAuxiliary(page, target);
    // The geometry set in CreateAuxiliary has already put the window on the target screen, so that
    // it is maximised there.
    window->showMaximized();
    return window;
}

// Reopens a page in a window of its own at a given place. A page that already has an auxiliary
// window keeps it, and the other arguments are then ignored. A width or height that is not
// positive is replaced on its own: 0 by 500 becomes 800x500.
AuxiliaryWindow* PageMainWindow::RecoverAuxiWindow(int pageId, const QPoint& pos, int width, int height,
                                                   bool isMaximized, bool isFullScreen)
{
    auto* page = qobject_cast<PageBase*>(GetPage(pageId));
    if (!page)
        return nullptr;
    if (auto* existing = qobject_cast<AuxiliaryWindow*>(page->GetAuxiliaryWindow()))
        return existing;
    const QSize size(width > 0 ? width : 800, height > 0 ? height : 600);
    AuxiliaryWindow* window = CreateAuxiliary(page, QRect(pos, size));
    if (isMaximized)
        window->showMaximized();
    // The page is asked first, so that one already in full screen is not sent there again.
    if (isFullScreen && !page->GetPreviewFullScreen())
        page->OnFullScreen();
    return window;
}

QObject* PageMainWindow::GetPage(int)
{
    return nullptr;
}

bool PageMainWindow::IsPageIdOpened(int pageId)
{
    return IsPageOpened(qobject_cast<PageBase*>(GetPage(pageId)));
}

void PageMainWindow::SetAccount(IVMSDataUSR* user)
{
    m_labelAccount->setText(user ? user->GetName() : QString());
}

void PageMainWindow::Recall()
{
    // The loop runs over a separate list, since recalling a window may change m_auxiliary. Locked
    // windows stay where they are.
    for (AuxiliaryWindow* window : GetAuxiliaryWindows()) {
        if (!window->IsLocked())
            window->Recall();
    }
}

void PageMainWindow::ReloadStyleSheet()
{
}

void PageMainWindow::Teardown(bool)
{
    // The window is hidden, not closed, so no close event is sent; the argument makes no
    // difference here.
    hide();
}

void PageMainWindow::OnPageOpened(PageBase* page)
{
    if (!page)
        return;
    if (QWidget* auxiliary = page->GetAuxiliaryWindow()) {
        auxiliary->showNormal();
        auxiliary->raise();
        auxiliary->activateWindow();
        page->OnOpenedAgain();
        return;
    }
    int index = GetPageIndex(page);
    if (index >= 0) {
        m_tabs->setCurrentIndex(index);
        page->OnOpenedAgain();
        return;
    }
    index = m_tabs->addCustomTab(page, page->GetLabelText(), QIcon(page->GetIcon(0)));
    // With other tabs open, loading before the selection means that currentChanged calls
    // OnUISettled on a page that is already loaded.
    page->Load();
    m_tabs->setCurrentIndex(index);
}

void PageMainWindow::OnPageOpened(int pageId)
{
    OnPageOpened(qobject_cast<PageBase*>(GetPage(pageId)));
}

void PageMainWindow::OnCancelLogin()
{
    emit SigCancelLogin();
}

void PageMainWindow::OnSwitchUer()
{
    emit SigSwitchUser();
}

// Must be called while the window can still name its page, as the page id is dropped from the list
// through it. Walking from the end keeps removals from shifting entries still to be checked;
// entries whose window has vanished are cleared on the way.
void PageMainWindow::OnDeleteAuxiliary(AuxiliaryWindow* window)
{
    if (!window)
        return;
    for (int i = m_auxiliary.size() - 1; i >= 0; --i) {
        if (!m_auxiliary.at(i) || m_auxiliary.at(i) == window)
            m_auxiliary.removeAt(i);
    }
    if (PageBase* page = window->GetPage())
        m_auxiliaryPageIds.removeAll(page->GetId());
}

void PageMainWindow::OnTabCloseRequested(int index)
{
    if (index == 0 && m_tabs->GetTabBar()->IsFixMainTab())
        return;
    // Unload comes before RemoveTab, while the index still leads to the page.
    if (PageBase* page = GetPageByIndex(index))
        page->Unload();
    m_tabs->RemoveTab(index);
}

// Spontaneous events, such as a restore by the window system, send no signal; shows made by the
// program do, unless the window is minimised.
void PageMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Every showing is announced: the window is shown once while being set up, before anyone
    // listens, and its first real showing comes later.
    if (!event->spontaneous() && !isMinimized())
        emit SigMainWindowShow();
}

bool PageMainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The download button opens its pop-up on click only; hovering it shows its tool tip.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace INFRA
