#pragma once

#include <KelBase/KelRefPtr.h>
#include <KelConfig/KelConfig.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/FrameLessDialog.h>

#include <QPointer>

#include <functional>

namespace Ui {
class DeviceDetailInfo;
}
namespace INFRA {
class BusyLoading;
}
class DeviceInfoModel;
class OnlineUserModel;
class RecordStatusDelegate;
class RecordStatusModel;

// Modal details of one device: the device row (MAC, firmware, ports), its channels with online
// and recording state and the disk space, and the users logged in to it. Users and disks are
// read from the device, recording states from its CGI interface; the reading runs off the UI
// thread under a busy overlay.
//
// Owners keep one dialog and, per use: SetDevice(device) == 0, then LoadDeviceInfo(), then
// exec(INFRA::ShowWaitClose).
class DeviceDetailInfo : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    // The device's CGI base URL by device id; empty when the device has none (yet).
    using CgiUrlSource = std::function<QString(unsigned devId)>;

    explicit DeviceDetailInfo(QWidget* parent = nullptr);
    ~DeviceDetailInfo() override;

    // -1 for null, -4 for an object that is not a device; else keeps the device (one reference)
    // and returns 0.
    int SetDevice(IVMSData* object);
    // Refreshes the texts, shows the device row and starts reading the device.
    void LoadDeviceInfo();

    // Replaces the application as the source of CGI URLs (an owner with its own devices).
    void SetCgiUrlSource(CgiUrlSource source);

    IVMSDataDEV* GetDevice() const { return m_device.Get(); }
    DeviceInfoModel* GetDeviceModel() const { return m_deviceModel; }
    OnlineUserModel* GetOnlineUserModel() const { return m_onlineUserModel; }
    RecordStatusModel* GetRecordStatusModel() const { return m_recordStatusModel; }
    // True while the device is being read.
    bool IsLoading() const;

    // "<number with two decimals><MB|GB|TB>".
    static QString FormatStorageSize(unsigned megabytes);

public slots:
    void OnDeviceInfoReturn(int code);
    void OnRefreshBtnClick();
    void OnCancelBtnClick();

private:
    // Worker: reads users, disks and recording states of the device snapshot.
    int QueryDeviceInfo(void* unused);
    void ShowOnlineUsers();
    void ShowStorage();
    void ShowChannels();
    void ForgetShownDevice();
    QString CgiUrlOf(unsigned devId) const;

    Ui::DeviceDetailInfo* ui;
    KelRefPtr<IVMSDataDEV> m_device;
    OnlineUserModel* m_onlineUserModel = nullptr;
    RecordStatusModel* m_recordStatusModel = nullptr;
    RecordStatusDelegate* m_recordStatusDelegate = nullptr;
    DeviceInfoModel* m_deviceModel = nullptr;
    // Written by the worker only while a read runs; read on the UI thread after it returned.
    CKelOnlineUserCfg m_onlineUsers;
    CKelHDDCfg m_disks;
    KelCGIRecordStatus m_recordStates;
    // What the worker reads from: a copy of the device and its CGI URL, both taken on the UI
    // thread before the read starts.
    KelRefPtr<IVMSDataDEV> m_queryDevice;
    QString m_queryCgiUrl;

    QPointer<INFRA::BusyLoading> m_loading;
    // A load was asked for while a read ran: its result is stale, read again.
    bool m_reloadPending = false;
    // Device whose users, channels and disks the tables show (0 none).
    unsigned m_shownDeviceId = 0;
    CgiUrlSource m_cgiUrlSource;
};
