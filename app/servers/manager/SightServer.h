#pragma once

#include <SightInfra/WardenLink.h>

#include <QMap>
#include <QSystemTrayIcon>
#include <QWidget>

class QAction;
class QLabel;
class SightServerPages;
class SingleApp;

namespace Ui {
class SightServer;
}

namespace INFRA {
class ServerExiting;
}

// SightServer's window: a frameless window with the four pages (configuration, maintenance,
// log, local server programs), the language box and the tray icon. It is hidden after
// construction; the tray shows it (without a tray it is shown at start and minimising only
// minimises). The configuration page starts the management server while the window is built.
class SightServer : public QWidget
{
    Q_OBJECT
public:
    explicit SightServer(QWidget* parent = nullptr, SingleApp* guard = nullptr);
    ~SightServer() override;

    Ui::SightServer* Form() const { return m_ui; }
    QSystemTrayIcon* TrayIcon() const { return m_tray; }
    QAction* ShowAction() const { return m_showAction; }
    QAction* ExitAction() const { return m_exitAction; }
    SightServerPages* Page(int id) const { return m_pages.value(id); }
    int CurrentPage() const { return m_currentPage; }
    WardenLink& Warden() { return m_warden; }

    // A notice of the management server (any thread): 1 a log line in data (a CKelString*, or
    // null), 2 the logged-in users changed. 0 for those, -1 (nothing done) for other codes.
    int OnServerEvent(int code, void* param, void* data);

    // A message of the tray icon; the last one is kept (title, text) for checks. A failure
    // also stays in the window's notice line (seen without a tray too) until a later message
    // that is no failure.
    void ShowTrayMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int ms);
    QString LastTrayTitle() const { return m_lastTrayTitle; }
    QString LastTrayText() const { return m_lastTrayText; }
    QLabel* NoticeLine() const { return m_notice; }

    // The exit sequence without the question (the end the system asks for): stops the other
    // panels, hides the window, shows the exiting notice, leaves the watchdog and stops the
    // server on a worker thread that then ends the event loop with 0. Runs once.
    void ExitWithoutQuestion();
    bool IsExiting() const { return m_exiting; }

    virtual void InitWindow();

signals:
    void SignalServerLog(QString log);
    void SignalServerUser();

public slots:
    void OnCbLanguageChanged(QString curLanguage);
    void ExitApp();
    void IconActivated(QSystemTrayIcon::ActivationReason reason);
    void OnBtnMinimizeClicked();
    void OnSwitchPage(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateTrayIcon();
    void Retranslate();

    Ui::SightServer* m_ui;
    QMap<int, SightServerPages*> m_pages;
    int m_currentPage = 0;
    QSystemTrayIcon* m_tray = nullptr;
    QAction* m_showAction = nullptr;
    QAction* m_exitAction = nullptr;
    WardenLink m_warden;
    bool m_exitGuard = false;
    bool m_exiting = false;
    SingleApp* m_guard;
    INFRA::ServerExiting* m_exitNotice = nullptr;
    QString m_lastTrayTitle;
    QString m_lastTrayText;
    QLabel* m_notice = nullptr;
};
