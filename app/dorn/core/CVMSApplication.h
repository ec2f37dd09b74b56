#pragma once

#include <DornClient/DornClient.h>
#include <KelBase/CKelObject.h>
#include <SightInfra/Applicatioin.h>

#include <QMutex>

#include <atomic>
#include <map>

class CKelString;
class CLoginDlg;
class DornSplash;
class IKelRef;
class IVMSData;
class IVMSDataUSR;
class SingleApp;
class VMSMainWindow;

// The program's single application object: owns the login dialog, splash, main window and the
// alarm linkage services; holds the server handle and the current user; turns the client
// library's change notices into application events and routes those to the dispatcher.
class CVMSApplication : public INFRA::Applicatioin, public CKelObject
{
    Q_OBJECT
public:
    // Loop result by which the main window asks for a fresh copy of the program.
    static constexpr int RestartCode = 551;

    CVMSApplication(int& argc, char** argv, int flags = ApplicationFlags);
    ~CVMSApplication() override;

    static CVMSApplication* GetInstance();

    void SetLanguage(const QString& language) override;
    QString GetLanguage() const override;
    DORN_HANDLE GetServerHandle() const override;
    void SetServerHandle(DORN_HANDLE handle) override;
    QWidget* GetMainWindow() const override;
    IVMSDataUSR* GetCurrentUser() const override;
    void ShowSplashMessage(const QString& text, int milliseconds) override;
    int StartLocalServers() override;
    bool Logout() override;
    void OnMousePress(QMouseEvent* event) override;

    bool ShowLogin();
    bool CreateMainWindow();
    // 0, or -1 without a server handle.
    int LoadMeta();
    void StartServices();

    // Change-notice callback of the client library (its notice thread).
    static int OnServerNotify(void* context, unsigned code, void* ignored, void* object, void* second);
    void SetCurrentUser(IVMSData* user);

    void Teardown();
    void DestroyWindows();
    bool Restart();

    void GetDeviceCgiUrl(unsigned devId, CKelString& url);
    void GetDeviceAccessUrl(unsigned devId, CKelString& url);

    static bool IsProcessRunning(const QString& name);
    bool IsSessionActive() const;
    bool IsCategorySynced(int category) const;
    void KillByTime(int milliseconds, bool flag);
    DornSplash* GetSplash() const { return m_splash; }
    void SetSingleApp(SingleApp* guard) { m_singleApp = guard; }
    // The event-centre services (an IAppFacility), null without the module.
    QObject* GetFacility() const { return m_facility; }
    CLoginDlg* GetLoginDialog() const { return m_loginDlg; }

    // Text of the build shown by the Ctrl+Shift click near the top of the main window.
    static QString BuildIdentification();

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    void HandleNotice(unsigned code, IVMSData* object, IKelRef* second);
    void MarkSynced(int category);

    std::atomic<DORN_HANDLE> m_handle{nullptr};
    QString m_language;
    VMSMainWindow* m_mainWindow = nullptr;
    CLoginDlg* m_loginDlg = nullptr;
    DornSplash* m_splash = nullptr;
    IVMSDataUSR* m_currentUser = nullptr;
    QObject* m_facility = nullptr;
    SingleApp* m_singleApp = nullptr;
    IKelCallback* m_notifyHolder = nullptr;

    // Read on the notice thread: whether the login dialog exists and is showing.
    std::atomic<bool> m_loginExists{false};
    std::atomic<bool> m_loginShowing{false};

    mutable QMutex m_syncMutex;
    std::map<int, bool> m_synced;
};
