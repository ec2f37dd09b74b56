#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLockFile;
class QLocalServer;
class QWidget;

namespace INFRA {
class RaiseListener;
}

// Single-instance guard of a program. The first copy holds a lock file in the user's runtime
// folder (keyed by program name and user) and listens on a local socket of the same key, so a
// later copy can tell it is not alone and could signal the first one.
class SingleApp : public QObject
{
    Q_OBJECT
public:
    // key: the program name; empty = the customisation's client name for SightClient, else the
    // executable's base name.
    explicit SingleApp(const QString& key = QString(), QObject* parent = nullptr);
    ~SingleApp() override;

    // True when another process of this program and user holds the guard.
    bool IsRunning() const;

    // The program's display name for the "already running" warning.
    static QString GetAppName();

    // Ends the process ms milliseconds from now, whatever it is doing then. flag false first asks
    // the event loop to quit and ends the process a second later if it is still there; flag true
    // ends it at once at the deadline. A process that ends earlier by itself is not affected.
    void KillByTime(int ms, bool flag);

    // In the first copy: window comes to the front when a later copy starts, and answers raise
    // requests (Platform::RequestRaise) sent for title (the first call's title is kept; a later call
    // only changes the window). False in a later copy, or when the raise socket cannot be made.
    bool SetRaiseWindow(QWidget* window, const QString& title);
    INFRA::RaiseListener* GetRaiseListener() const { return m_raise; }

    // Lock file and socket name used for the key (tests and diagnostics).
    QString LockFilePath() const;
    QString ServerName() const;

signals:
    // A later copy connected to the first one (it may want this one to come to the front).
    void SigAnotherInstance();

private:
    void OnNewConnection();

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    INFRA::RaiseListener* m_raise = nullptr;
    bool m_running = false;
};
