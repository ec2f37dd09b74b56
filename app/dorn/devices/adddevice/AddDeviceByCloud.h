#pragma once

#include "devices/adddevice/AddDeviceWidgetBase.h"

namespace Ui {
class adddevcloud;
}

// Page for the devices of a cloud account. The dialog builds it with the other pages but offers
// no way to open it; it adds nothing.
class AddDeviceByCloud : public AddDeviceWidgetBase
{
    Q_OBJECT
public:
    explicit AddDeviceByCloud(QWidget* parent = nullptr);
    ~AddDeviceByCloud() override;

    void InitUi(int mode, IVMSData* source, int credentialsOnly) override;
    // The table is never filled, so nothing is appended.
    int FillDevices(IVMSArray* out) override;

signals:
    void SignalCloudReturn();

public slots:
    void OnCloudLogin();
    void OnCloudReturn(int result);

private:
    Ui::adddevcloud* ui;
};
