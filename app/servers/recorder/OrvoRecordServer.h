#pragma once

#include <SightInfra/WardenLink.h>

#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>

class CommandReceiver;
class QAction;
class QTimer;
class RecordServerPages;
class SingleApp;

namespace Ui {
class OrvoRecordServer;
}

// SightRecorder's window: the panel of the recording service that runs in this process. It
// starts the service (with the recorder-disk file system) on the port of "SightRecorder.ini"
// while it is built and shows the recording-server pages of that service, which refresh their
// disks and channels every fifteen seconds; the settings page shows the port and keeps the
// disk-full policy, the pairing file and the start at logon.
//
// Owned by SightServer (its program file lies in the program folder): no tray icon, shown only
// on "show" in the command block, and the close button only hides it. Standalone: a tray icon
// and a minimise button; without a system tray the window is shown at start instead. "stop" in
// the block ends the program without a question.
//
// Everything runs on the UI thread except the pages' jobs under the busy overlay (format, block
// query, search) and the service stop at the end.
class OrvoRecordServer : public QWidget
{
    Q_OBJECT
public:
    explicit OrvoRecordServer(QWidget* parent = nullptr);
    ~OrvoRecordServer() override;

    void SetSingleApp(SingleApp* guard) { m_guard = guard; }
    WardenLink& Warden() { return m_warden; }

    // The port of "SightRecorder.ini" by the rule of the panel: its low 16 bits as a signed
    // value; 0 or below becomes 8431, which is written back.
    static qint16 ReadPortSetting();

    // For checks and the program's start-up.
    Ui::OrvoRecordServer* Form() const { return m_ui; }
    bool IsStandalone() const { return m_standalone; }
    bool IsServiceStarted() const { return m_statusTimer != nullptr; }
    bool IsExiting() const { return m_exiting; }
    qint16 Port() const { return m_port; }
    QSystemTrayIcon* TrayIcon() const { return m_tray; }
    QAction* ConfigAction() const { return m_configAction; }
    QAction* ExitAction() const { return m_exitAction; }
    // The pages of the service.
    RecordServerPages& Pages() const { return *m_pages; }
    // Seconds of running shown in the status bar.
    quint64 TickCount() const { return m_ticks; }

    // Asks the user (the default is the toolkit's warning box); tests answer in its place.
    std::function<int(const QString& title, const QString& text, QMessageBox::StandardButtons buttons)> askUser;
    // The pairing file to import (the default asks with an open-file dialog).
    std::function<QString()> choosePairingFile;

    // The exit sequence without the question (a "stop" in the block, a termination signal):
    // runs once.
    void ExitWithoutQuestion();

public slots:
    void OnExitApp();
    void OnMinimize();
    void OnChangeOrvoPort();
    void OnAutoBoot();
    void OnMaximize();
    void OnTimer();
    void OnSecurityFileImport();
    void OnSystemTrayActivate(QSystemTrayIcon::ActivationReason reason);
    void OnCbLanguageChanged(QString curLanguage);
    void OnCbHDDFullChanged(int nType);

protected:
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InitRecorderWindow();
    void CreateTrayIcon();
    void RemoveTrayIcon();
    int StartRecorderService();
    int StopRecorderService();
    void ReadHDDFullSetting();
    void ShutdownRecorder();

    // The pages.
    void InitRecorderPages();
    void ApplyRecorderTexts();
    void InitNavigation();
    int Ask(const QString& title, const QString& text, QMessageBox::StandardButtons buttons);

    Ui::OrvoRecordServer* m_ui;
    qint16 m_port = 0;
    bool m_standalone = false;
    bool m_maximised = false;
    bool m_exitDialogOpen = false;
    bool m_exiting = false;
    quint64 m_ticks = 0;
    QTimer* m_statusTimer = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QAction* m_configAction = nullptr;
    QAction* m_exitAction = nullptr;
    SingleApp* m_guard = nullptr;
    CommandReceiver* m_block = nullptr;
    WardenLink m_warden;

    RecordServerPages* m_pages = nullptr;
    int m_diskTimer = 0, m_chnTimer = 0;
    int m_diskCountdown = 15, m_chnCountdown = 15;
};
