#pragma once

#include "devices/adddevice/AddDeviceWidgetBase.h"

namespace Ui {
class batchimport;
}

// Batch import page. The dialog builds it with the other pages but offers no way to open it;
// device lists are imported by the device manager page instead.
class AddDeviceByFile : public AddDeviceWidgetBase
{
    Q_OBJECT
public:
    explicit AddDeviceByFile(QWidget* parent = nullptr);
    ~AddDeviceByFile() override;

    void InitUi(int mode, IVMSData* source, int credentialsOnly) override;
    int FillDevices(IVMSArray* out) override;

private:
    Ui::batchimport* ui;
};
