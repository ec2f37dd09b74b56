#pragma once

#include "PageDataStore.h"
#include "SightServerPages.h"

#include <QString>

class IKelCallback;
class QTimer;

// The management-server configuration page: starts and stops the server of this process on the
// first free port from the configured one on, edits the port while stopped, switches the start
// at logon, exports the pairing file, and keeps the status bar (run time, address, port).
class PgConfig : public SightServerPages
{
    Q_OBJECT
public:
    PgConfig(int id, SightServer* window);
    ~PgConfig() override;

    void InitPage() override;
    void RetranslatePage() override;

    // The first port from first on (at most 11: first .. first + 10) where a listener can bind
    // on address; 0 when none can.
    static quint16 ProbePort(quint16 first, const QString& address);
    // The port the page starts from for a stored one: 0 means 8088.
    static quint16 EffectivePort(quint16 stored) { return stored == 0 ? 8088 : stored; }
    // The address the probe binds: "Server/ListenAddress" of SightServer's settings, as the
    // server listens there (127.0.0.1 unless set).
    static QString ListenAddress();
    // The address the window shows: the one listened on (this machine's for every interface).
    static QString ShownAddress();

    void StartServer();
    void StopServer();
    // Takes the page off the server's notices (the server itself goes on), waiting for a notice
    // being delivered to it. Before the server is handed to another thread to stop.
    void DetachNotices();

    quint16 Port() const { return m_data.port; }
    quint64 RunSeconds() const { return m_runTime; }
    bool IsEditingPort() const { return m_editing; }
    QTimer* RunTimer() const { return m_timer; }

private slots:
    void OnBtnStopStartServerClicked();
    void OnBtnEditPortClicked();
    void OnBtnCanclePortClicked();
    void OnBtnSavePortClicked();
    void OnCbAutostartClicked();
    void OnBtnExportCetificationClicked();
    void OnTimerTimeout();

private:
    void ShowServerRunning();
    void ShowServerStopped();
    void BeginPortEdit();
    void EndPortEdit();
    static int OnServerNotice(void* context, unsigned code, void* p1, void* p2, void* p3);

    PgConfigData m_data;
    bool m_editing = false;
    QTimer* m_timer = nullptr;
    quint64 m_runTime = 0;
    IKelCallback* m_holder = nullptr;
};
