#pragma once

#include "devices/netparam/NetParamPacket.h"

#include <KelBase/CKelMutex.h>
#include <SightInfra/FrameLessDialog.h>

#include <QMetaType>
#include <QPointer>

#include <memory>

class CKelNetCfg;
class IVMSDataDEV;
class IVMSDataDEVSrh;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QUdpSocket;
namespace INFRA {
class BusyLoading;
class IPEditWidget;
}

using IVMSDataDEVSrhPtr = IVMSDataDEVSrh*;
Q_DECLARE_METATYPE(IVMSDataDEVSrhPtr)

// IPv4 network parameters of one device: through its connection (device mode: read, write, then
// reboot) or, for a LAN search row of the private protocol, by one broadcast packet that the
// device confirms (broadcast mode).
class ModifyIPForm : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit ModifyIPForm(QWidget* parent = nullptr);
    ~ModifyIPForm() override;

    void SetDevice(IVMSDataDEV* device);
    void SetSearchDevice(IVMSDataDEVSrh* row);
    int Mode() const { return m_mode; }

    // A run of leading ones (0.0.0.0 and 255.255.255.255 included); false for a text that is
    // not four parts of 0..255.
    static bool CheckSubnetMask(const QString& mask);
    // Address and gateway in the same network under the mask; false for texts that are not
    // four parts.
    static bool CheckGateway(const QString& ip, const QString& gateway, const QString& mask);
    // Values a device can take: none zero, the address not ending in 255, a contiguous mask,
    // the gateway inside the network.
    static bool CheckValues(const QString& ip, const QString& gateway, const QString& mask);

    // Starts the exchange with the device: 0 once the request went out (the device's reply or
    // the reply time-out finishes it, on this thread's event loop), or the failure code.
    int ModifyNetwork_V3();
    int OpenSockets();
    void CloseSockets();
    // A broadcast change is waiting for the device's reply.
    bool BroadcastPending() const { return m_pending; }

signals:
    void SigUpdateSearchModel(IVMSDataDEVSrhPtr oldsrh, IVMSDataDEVSrhPtr newsrh);

public slots:
    void OnModifyNetParam();
    void OnToggleDHCP();
    void OnLoginDevice();
    void OnGetNetCfgReturn(int code);
    void OnDelayLoading();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int LoadNetCfg(void* unused);
    void FillFromSearchDevice();
    bool CheckNetParam();
    void ModifyByDevice();
    void ModifyByBroadcast();
    void Fail(const char* title, const char* text);
    void FailWithCode(int code);
    bool ReplyFromDevice(const QString& sender, const QString& newIp) const;
    void OnBroadcastReadable();
    void FinishBroadcast(int code);

    IVMSDataDEV* m_device = nullptr;
    IVMSDataDEVSrh* m_row = nullptr;
    int m_mode = 0;
    CKelMutex m_lock;
    std::unique_ptr<CKelNetCfg> m_netCfg;
    QUdpSocket* m_send = nullptr;
    QUdpSocket* m_receive = nullptr;
    NetParamSettings m_settings;
    // The broadcast under way: what was sent, the row as it was, the reply deadline.
    bool m_pending = false;
    QByteArray m_request;
    NetParamValues m_values;
    IVMSDataDEVSrh* m_backup = nullptr;
    QTimer* m_replyTimer = nullptr;
    QPointer<INFRA::BusyLoading> m_broadcastBusy;
    bool m_loaded = false;
    QPointer<INFRA::BusyLoading> m_busy;

    QLineEdit* m_password = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_dhcpLabel = nullptr;
    QCheckBox* m_dhcp = nullptr;
    INFRA::IPEditWidget* m_ip = nullptr;
    QLineEdit* m_mac = nullptr;
    INFRA::IPEditWidget* m_mask = nullptr;
    INFRA::IPEditWidget* m_gateway = nullptr;
    INFRA::IPEditWidget* m_dns1 = nullptr;
    INFRA::IPEditWidget* m_dns2 = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_cancel = nullptr;
};
