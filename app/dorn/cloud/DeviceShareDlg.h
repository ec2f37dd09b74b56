#pragma once

#include "cloud/ShareChannelItem.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/FrameLessDialog.h>

#include <QList>

class IVMSDataCloud;
class VMSCloudConfig;
struct tag_NimboCLOUD_SHARE_DEVICE;
class IVMSDataCloudDev;
class IVMSCloudShareDevice;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

// Shares one device of a cloud account (whole, or some of its channels, each with its own
// rights and schedule) or several whole devices with another account, under rights, weekdays
// and up to three daily periods.
class DeviceShareDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit DeviceShareDlg(QWidget* parent = nullptr);
    ~DeviceShareDlg() override;

    // One device (its channels offered when it has several).
    void SetDevice(IVMSDataCloud* account, IVMSDataCloudDev* device);
    // Several whole devices (IVMSDataCloudDev); the list stays the caller's.
    void SetDevices(IVMSDataCloud* account, IVMSList* devices);
    // Edit mode: the same device and receiver shared again with the rights now chosen.
    void SetShareRecord(IVMSDataCloud* account, IVMSCloudShareDevice* share);

    const QList<ShareChannelItem*>& ChannelRows() const { return m_rows; }
    const QList<QCheckBox*>& DeviceBoxes() const { return m_deviceBoxes; }
    ShareControls& Controls() { return m_controls; }
    // The texts as they would be sent.
    QByteArray RightsText() const { return m_controls.Rights(); }
    QByteArray WeekdaysText() const { return m_controls.Weekdays(); }
    QByteArray PeriodsText() const { return m_controls.Periods(); }
    // The last request's result (-1 before one).
    int LastResult() const { return m_result; }

public slots:
    void OnComfirm();
    void OnCancel() override;
    void OnByDev();
    void OnByChn();
    void OnApllyAll();
    void OnWeekdays();
    void OnAllChnStateChanged(int state);
    void OnChnItemStateChanged(int state);
    void OnAllDevStateChanged(int state);
    void OnDevItemStateChanged(int state);

private:
    void LoadChannels(const QByteArray& cloudId);
    void ShareOneDevice();
    void ShareDevices();
    void ModifyShare();
    bool CheckReceiver(const QString& receiver);
    int SendShare(tag_NimboCLOUD_SHARE_DEVICE* record, const QByteArray& cloudId, VMSCloudConfig* config);
    void Report(int result, bool noAccountText);
    void Notify(const char* title, const char* text, int kind);

    IVMSDataCloud* m_account = nullptr;
    IVMSDataCloudDev* m_device = nullptr;
    IVMSCloudShareDevice* m_share = nullptr;
    KelRefPtr<IVMSList> m_devices;
    QList<ShareChannelItem*> m_rows;
    QList<QCheckBox*> m_deviceBoxes;
    ShareControls m_controls;
    int m_result = -1;

    QWidget* m_lines[10] = {}; // 0 apply, 1 device, 2 receiver, 3 type, ... as the form orders them
    QLabel* m_deviceName = nullptr;
    QLineEdit* m_receiver = nullptr;
    QRadioButton* m_byDevice = nullptr;
    QRadioButton* m_byChannel = nullptr;
    QCheckBox* m_allChannels = nullptr;
    QCheckBox* m_allDevices = nullptr;
    QVBoxLayout* m_channelLayout = nullptr;
    QVBoxLayout* m_deviceLayout = nullptr;
    QPushButton* m_confirm = nullptr;
};
