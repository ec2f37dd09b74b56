#pragma once

#include "core/DornDispatcher.h"

#include <KelBase/CKelThread.h>
#include <KelRemoteConfig/KelRemoteConfig.h>
#include <SightInfra/FrameLessDialog.h>

#include <QByteArray>
#include <QPointer>

namespace INFRA {
class BusyLoading;
}
class QLabel;

// A small notice box of the dialog (the reconnect notice).
class InfraDialog : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit InfraDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    void SetInfo(const QString& text);

private:
    QLabel* m_label = nullptr;
};

// Hosts the remote-configuration module's pages for one device at a time, for every page of the
// client that offers them: CanOpen, then a new dialog with OpenDevice, exec, CloseDevice. One
// dialog connects at a time; the process keeps one configuration widget, which the device
// manager page releases when it closes (ReleaseWidget).
class RemoteConfigurationDialog : public INFRA::FrameLessDialog, public DornDispatcher, public CKelThread
{
    Q_OBJECT
public:
    explicit RemoteConfigurationDialog(QWidget* parent = nullptr,
                                       Qt::WindowFlags flags = Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    ~RemoteConfigurationDialog() override;

    static bool CanOpen(unsigned devId);
    static bool OpenDevice(RemoteConfigurationDialog* dialog, unsigned devId);
    void CloseDevice();
    static void ReleaseWidget();

    // The whole opener sequence for one device (CanOpen, OpenDevice, exec, CloseDevice).
    static void Open(QWidget* opener, unsigned devId);

    // How long a connection may stay without a report before it counts as failed.
    static void SetConnectTimeoutMs(int ms);
    static RemoteConfigurationDialog* CurrentDialog();
    static bool IsIdle();
    static QWidget* ConfigWidget();
    bool IsLoadFinished() const { return m_loadFinished; }
    const QByteArray& Record() const { return m_record; }
    // The record the module was started with (with the ability block); read it once the load
    // has finished.
    const QByteArray& StartedRecord() const { return m_workRecord; }
    // The shared-device account check (the cloud module's CheckShareRight unless another is
    // set; null restores it): 0 when the account may configure the device, -45 no permission,
    // -46 out of its period, other values not supported.
    using ShareRightCheck = int (*)(const QString& user, const QString& password, int right, const void* device, int channel);
    static void SetShareRightCheck(ShareRightCheck check);

    int ReconnectEventType() const { return m_reconnectType; }
    int ReconnectedEventType() const { return m_reconnectedType; }

signals:
    void LoadWidget(int ret);

public slots:
    void OnLoadWidget(int ret);
    void OnDelDialog();
    void OnConfigReboot();

protected:
    bool event(QEvent* e) override;
    int Run() override;
    int OnAppEvent(VMSAppEvent* event) override;

private:
    static int RemoteConfigCallback(void* context, int code, int kind);
    void OnPasswordChanged();

    unsigned m_devId = 0;
    int m_reconnectType = 0;
    int m_reconnectedType = 0;
    InfraDialog* m_notice = nullptr;
    QPointer<INFRA::BusyLoading> m_busy;
    QByteArray m_record;
    QByteArray m_abilityUrl; // the CGI address with the account (never logged)
    QByteArray m_workRecord; // the worker's
    QString m_protocol;
    bool m_onvifSupported = true;
    bool m_loadFinished = false;
    bool m_closed = false;
    int m_connectTimer = 0;

    void timerEvent(QTimerEvent* e) override;
};
