#pragma once

#include <KelBase/CKelObject.h>
#include <KelBase/IKelCallback.h>
#include <PellEvent/PellEService.h>
#include <SightInfra/WardenLink.h>

#include <QSystemTrayIcon>
#include <QWidget>

class CommandPoll;
class QAction;
class QIntValidator;
class QStandardItemModel;
class QTimer;
class SingleApp;

namespace Ui {
class BriskApplication;
}

namespace INFRA {
class ServerExiting;
}

// SightEvents' window and the control object of the event service it hosts: it starts the
// service with the settings of "SightEvents.ini", shows its address, port, run time, bound
// server and devices, edits its storage settings (a confirmed save restarts the program), imports
// the pairing file and stops the service in order when the program ends. Built hidden; the tray
// (standalone) or SightServer's "show" shows it.
class BriskApplication : public QWidget, public CKelObject
{
    Q_OBJECT
public:
    // The exit code that makes main start a new copy of the program.
    static constexpr int RestartCode = 773;

    // Builds the window hidden; StartEventServer then starts the service (after construction,
    // so that the service's start is the object's own).
    explicit BriskApplication(QWidget* parent = nullptr, SingleApp* guard = nullptr);
    ~BriskApplication() override;

    // Reads the port, starts the service, the status timer and the tray icon, and fills the
    // device table. Once.
    void StartEventServer();

    Ui::BriskApplication* Form() const { return m_ui; }
    PELLE_HANDLE ServerHandle() const { return m_server; }
    quint16 Port() const { return m_port; }
    bool IsStandalone() const { return m_standalone; }
    QSystemTrayIcon* TrayIcon() const { return m_tray; }
    QAction* ConfigAction() const { return m_configAction; }
    QAction* ExitAction() const { return m_exitAction; }
    QStandardItemModel* DeviceModel() const { return m_model; }
    WardenLink& Warden() { return m_warden; }
    quint64 Ticks() const { return m_ticks; }
    bool IsExiting() const { return m_exiting; }

    // "SightEvents.ini" in the suite's settings folder.
    static QString SettingsFile();
    // The device-type column's text of a type.
    static QString TypeText(int type);

    // A notice of the service (its thread): context the window; b a PellENotice. 0 for codes 1,
    // 2 and 3, -1 for others.
    static int OnEventServerNotice(void* context, unsigned code, void* a, void* b, void* c);

    // Settings page.
    void LoadEventHostSettings();
    bool IsEventHostUnchanged(const QString& rows, const QString& days, const QString& pathDbs,
                              const QString& pathPic) const;
    void SaveEventHostSettings();

    // The exit sequence without the question (SightServer's "stop", SIGTERM): hides the window,
    // shows the exiting notice and stops the service on a worker thread that then ends the event
    // loop with 0. Runs once.
    void ExitWithoutQuestion();

signals:
    void SigServerLogin(QString server);
    void SigClientLogin(QString client);
    void SigDeviceLogin();

public slots:
    void OnServerLogin(QString server);
    void OnClientLogin(QString client);
    void OnDeviceLogin();
    void OnCbLanguageChanged(QString curLanguage);
    void OnAutoBoot();
    void OnExitApp();
    void OnMinimize();
    void OnMaximize();
    void OnTimer();
    void OnSecurityFileImport();
    void OnSystemTrayActivate(QSystemTrayIcon::ActivationReason reason);
    void OnEditPort();
    void OnMaxEventRowsEdited();
    void OnBrowsePathDbs();
    void OnBrowsePathPic();

protected:
    void changeEvent(QEvent* event) override;

    // The questions and dialogs, replaced by tests: the Yes/No warning (the button pressed), the
    // folder dialog and the open-file dialog (empty when cancelled).
    virtual int Ask(const QString& title, const QString& text);
    virtual QString SelectFolder();
    virtual QString SelectOpenFile(const QString& filter);
    // The service's start and stop (PellEStart, PellEStop).
    virtual PELLE_HANDLE StartService(quint16 port, quint16 maxDevices, quint16 days, quint32 rows, const char* pathPic,
                                      const char* pathDbs);
    virtual void StopService(quint16 port);
    // The service's devices (PellGetDeviceTable).
    virtual int DeviceTable(std::vector<EventDeviceRecord>& devices);

private:
    void InitEventWindow();
    void InitDeviceTable();
    bool StartEventHost();
    void CreateTrayIcon();
    void UpdateTexts();
    void ShutdownEventServer();

    Ui::BriskApplication* m_ui;
    PELLE_HANDLE m_server = nullptr;
    IKelCallback* m_holder = nullptr;
    QTimer* m_timer = nullptr;
    quint64 m_ticks = 0;
    QSystemTrayIcon* m_tray = nullptr;
    bool m_maximised = false;
    quint16 m_port = 8432;
    QAction* m_configAction = nullptr;
    QAction* m_exitAction = nullptr;
    WardenLink m_warden;
    bool m_exitDialogOpen = false;
    bool m_exiting = false;
    bool m_standalone = false;
    SingleApp* m_guard;
    CommandPoll* m_poll = nullptr;
    QStandardItemModel* m_model = nullptr;
    QIntValidator* m_validator = nullptr;
    INFRA::ServerExiting* m_exitNotice = nullptr;
};
