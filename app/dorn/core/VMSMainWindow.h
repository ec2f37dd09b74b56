#pragma once

#include "core/DornDispatcher.h"

#include <SightInfra/PageMainWindow.h>
#include <SightInfra/VMSPermWidget.h>

#include <QDockWidget>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QPointer>

class CKelString;
class IVMSDataUSR;
class PageControlPanel;

class SystemTrayIcon;

namespace INFRA {
class AboutDialog;
class CLogout;
class FrameLessDialog;
class PageBase;
} // namespace INFRA

// The program's main window: the control panel as its fixed first tab and every other module page
// in further tabs or in auxiliary windows; the download pop-up, settings menu, tray icon, exit and
// user-switch confirmations, the daily upgrade check, and the last-run state (which pages were
// open, and where) saved at teardown and restored when all data is initialised (2001).
class VMSMainWindow : public INFRA::PageMainWindow, public DornDispatcher
{
    Q_OBJECT
public:
    VMSMainWindow();
    ~VMSMainWindow() override;

    // Event type posted to the window to leave full screen (Escape anywhere).
    static int GetExitFullScreenEventType();

    PageControlPanel* GetControlPanel() const { return m_controlPanel; }
    QObject* GetPage(int pageId) override;
    bool IsPageIdOpened(int pageId) override;
    void ExitAllFullScreen();
    void OpenFirstPreview();
    void GetDeviceCgiUrl(unsigned devId, CKelString& url);
    void GetDeviceAccessUrl(unsigned devId, CKelString& url);

    // Applies the user's rights (the user stays owned by the caller).
    void SetAccount(IVMSDataUSR* user) override;
    // Saves the last-run state, closes every window and deletes the pages; logout true also ends
    // the session with the server.
    void Teardown(bool logout) override;
    void ReloadStyleSheet() override;
    // The application style sheet of a program folder: its default sheet with the colours of its
    // custom.ini filled in, followed by its picture sheet.
    static QString BuildStyleSheet(const QString& programFolder);
    void Recall() override;
    void OnCancelLogin() override;
    void OnSwitchUer() override;

    // Last-run state.
    void SaveLastRunStatus();
    void RecoverLastRunStatus();
    void AutoFullScreen();
    // The restore runs once per process; a new session in the same process allows it again.
    static void ResetLastRunRecovered();

    // Right -> access acts of the user, as applied to the permission-aware widgets.
    static AolMap BuildAccessMap(IVMSDataUSR* user);
    const AolMap& GetAccessMap() const { return m_accessMap; }

    int OnAppEvent(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;

    // The bottom dock of real-time events (taken from the event centre at data initialisation).
    void SetEventDock(QDockWidget* dock);
    QDockWidget* GetEventDock() const { return m_eventDock; }

    // Parts, for the pages and the window's own checks.
    // The download and cloud dialogs of their modules (null without the module); the download
    // dialog is an IDownloadDialog.
    INFRA::FrameLessDialog* GetDownloadDialog() const { return m_downloadDialog; }
    INFRA::FrameLessDialog* GetCloudDialog() const { return m_cloudDialog; }
    SystemTrayIcon* GetTrayIcon() const { return m_trayIcon; }
    INFRA::AboutDialog* GetAboutDialog() const { return m_aboutDialog; }
    INFRA::CLogout* GetLogoutDialog() const { return m_logoutDialog; }
    bool IsRestored() const { return m_restored; }
    bool IsClosing() const { return m_closing; }
    // Shows the settings menu's help entry only when there is help content.
    void ApplyHelpContent(const QString& helpContent);
    // Runs the upgrade check on the thread pool; its result comes back on the UI thread.
    void StartUpgradeCheck();

public slots:
    void OnCloud();
    void OnRecall();
    void OnTrayIconEvent(int nType);
    void on_btnDownLoad_clicked(bool isChecked);
    void btndownloadblocksignal();
    void OnSettingSystem();
    void OnSettingHelp();
    void OnAppAbout();
    void OnOpenSource();
    void OnToolOpenPlayer();
    void slot_downloadDialogHide();
    void slos_showdownloadprogress(int progress);
    void closePreviewTab(INFRA::PageBase* page);
    void OnPwdModifyTriggered();

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static bool IsLivePageWithoutRight(int pageId);
    void RestorePage(int pageId);
    void BuildSettingMenu();
    void OnUpgradeChecked(int result);
    bool AskPasswordConfirm();
    // The open toolkit dialogs are rejected (teardown).

    int m_dailyTimer = 0;
    bool m_restored = false;
    bool m_closing = false;
    // Set while closing: the last-run state was saved before the tabs were removed.
    bool m_lastRunSaved = false;
    SystemTrayIcon* m_trayIcon = nullptr;
    INFRA::AboutDialog* m_aboutDialog = nullptr;
    PageControlPanel* m_controlPanel = nullptr;
    INFRA::FrameLessDialog* m_downloadDialog = nullptr;
    INFRA::FrameLessDialog* m_cloudDialog = nullptr;
    QPointer<QDockWidget> m_eventDock;
    INFRA::CLogout* m_logoutDialog = nullptr;
    AolMap m_accessMap;
    QFuture<void> m_upgradeCheck;
};
