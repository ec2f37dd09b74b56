#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QRect>

class IVMSDataUSR;
class QLabel;
class QMenu;
class QToolButton;
class TabWidget;

namespace INFRA {

class AuxiliaryWindow;
class IVMSScreenManager;
class PageBase;

// Main-window base of the client: a title bar (account, settings, downloads and cloud buttons)
// above a tab widget whose tabs are module pages, and the auxiliary windows that show single
// pages on other monitors. It keeps the window's normal rectangle (the place it returns to from
// maximised or full screen) and announces each showing of the window.
class PageMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit PageMainWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PageMainWindow() override;

    // The normal rectangle of the main window, process-wide (one main window per process).
    static void setWindowRect(const QRect& rect);
    static QRect windowRect();

    // The top-level widget that holds widget (the widget itself when it is a window).
    static QWidget* GetWidgetAncestor(QWidget* widget);

    // Fits the window into the available area of its screen, keeping it centred there.
    void adjustWndSize();

    TabWidget* GetTabWidget() const { return m_tabs; }
    QToolButton* GetBtnSetting() const { return m_btnSetting; }
    QToolButton* GetBtnDownload() const { return m_btnDownload; }
    QToolButton* GetBtnCloud() const { return m_btnCloud; }
    QLabel* GetLabelDownload() const { return m_labelDownload; }
    QLabel* GetLabelAccount() const { return m_labelAccount; }
    // The account menu of the title bar (switch user, change password, exit).
    QMenu* GetAccountMenu() const { return m_accountMenu; }

    // Tabs: the page of a tab (null when the tab holds no page), the tab of a page (-1 when it
    // is not a tab here), and whether a page is shown in a tab.
    int GetTabCount() const;
    int GetCurrentIndex() const;
    PageBase* GetPageByIndex(int index) const;
    int GetPageIndex(PageBase* page) const;
    bool IsPageOpened(PageBase* page) const;

    // The monitors (the process's screen manager).
    IVMSScreenManager& GetScreenMgr() const;
    // Key of the monitor that holds the centre of widget; -1 when none does.
    int GetScreen(QWidget* widget) const;

    // Maximised state of the window as the toolkit keeps it: true maximises, false returns to the
    // normal rectangle.
    void ShowMax(bool max);
    bool IsMaxState() const { return m_maxState; }
    // A lock screen covers the window; the tray then does not hide it.
    void SetMasked(bool masked) { m_masked = masked; }
    bool IsMasked() const { return m_masked; }

    // Auxiliary windows: the ids of the pages shown in them, the windows themselves (the window's
    // sibling chain), and the record's reset.
    QList<int> GetAuxiliaryPageIds() const { return m_auxiliaryPageIds; }
    QList<AuxiliaryWindow*> GetAuxiliaryWindows() const;
    void ClearAuxiliaryPageIds() { m_auxiliaryPageIds.clear(); }

    // Moves the page of tab index into an auxiliary window on a monitor other than the main
    // window's one (the same monitor when there is only one). Null for the fixed first tab or an
    // index without a page.
    virtual AuxiliaryWindow* MovePage2Screen(int index);
    // Rebuilds the auxiliary window of page id at the recorded place; null when there is no such
    // page.
    AuxiliaryWindow* RecoverAuxiWindow(int pageId, const QPoint& pos, int width, int height,
                                       bool isMaximized, bool isFullScreen);

    // Builds the title bar and tabs; run by the constructor.
    virtual void InitUI();
    // The page registered under the id; the base knows none.
    virtual QObject* GetPage(int pageId);
    virtual bool IsPageIdOpened(int pageId);
    // Shows the user's name in the title bar.
    virtual void SetAccount(IVMSDataUSR* user);
    // Brings the pages of all unlocked auxiliary windows back as tabs.
    virtual void Recall();
    virtual void ReloadStyleSheet();
    virtual void Teardown(bool logout);

public slots:
    // Shows the page in a tab and makes it current; a page sitting in an auxiliary window has that
    // window raised instead.
    void OnPageOpened(INFRA::PageBase* page);
    // The page registered under the id (GetPage), when it is a page.
    void OnPageOpened(int pageId);
    virtual void OnCancelLogin();
    virtual void OnSwitchUer();
    // Forgets an auxiliary window (it is closing).
    void OnDeleteAuxiliary(INFRA::AuxiliaryWindow* window);

signals:
    void SigMainWindowShow();
    void SigPwdModifyTriggered();
    void SigSwitchUser();
    void SigCancelLogin();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A tab's close button: the fixed first tab stays, any other page is unloaded and removed.
    virtual void OnTabCloseRequested(int index);

private:
    friend class AuxiliaryWindow;
    AuxiliaryWindow* CreateAuxiliary(PageBase* page, const QRect& geometry);

    TabWidget* m_tabs = nullptr;
    QToolButton* m_btnSetting = nullptr;
    QToolButton* m_btnDownload = nullptr;
    QToolButton* m_btnCloud = nullptr;
    QToolButton* m_btnAccount = nullptr;
    QLabel* m_labelDownload = nullptr;
    QLabel* m_labelAccount = nullptr;
    QMenu* m_accountMenu = nullptr;
    QList<QPointer<AuxiliaryWindow>> m_auxiliary;
    QList<int> m_auxiliaryPageIds;
    bool m_maxState = false;
    bool m_masked = false;
};

} // namespace INFRA
