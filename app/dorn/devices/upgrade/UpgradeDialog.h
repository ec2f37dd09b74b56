#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <QList>
#include <QPointer>

class DornUpdaterManager;
class IVMSDataDEV;
namespace INFRA {
class BusyLoading;
}
namespace Ui {
class dlgupgrade;
}

// Firmware upgrade of the devices chosen on the device manager page: from a local file (any
// number of devices) or to the version the cloud offers (one device). It hands one job per device
// to the page's engine and follows the devices' upgrade state and percentage in its bar.
class UpgradeDialog : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    UpgradeDialog(DornUpdaterManager* engine, QWidget* parent = nullptr);
    ~UpgradeDialog() override;

    // The devices to upgrade (one reference each); the view follows.
    void SetDevices(const QList<IVMSDataDEV*>& devices);
    void SetDevice(IVMSDataDEV* device);
    const QList<IVMSDataDEV*>& Devices() const { return m_devices; }
    Ui::dlgupgrade* Form() const { return ui; }
    // What the bar shows for the held devices.
    int OverallPercent() const;

public slots:
    void on_tabWidget_currentChanged(int index);
    void OnSelectRom();
    void OnDeviceUpgrading();
    void OnUpgrade();
    void OnCancel() override;
    // Asks the device for the version the cloud offers, off the UI thread under the dialog's
    // busy overlay; the answer goes into the cloud page's version label.
    void OnVersionRefresh();
    void OnClose() override;

private:
    void ReleaseDevices();
    void UpdateView();

    QWidget* m_localPage = nullptr;
    QWidget* m_cloudPage = nullptr;
    Ui::dlgupgrade* ui = nullptr;
    QList<IVMSDataDEV*> m_devices;
    DornUpdaterManager* m_engine = nullptr;
    QPointer<INFRA::BusyLoading> m_versionRead;
};
