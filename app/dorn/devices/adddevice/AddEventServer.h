#pragma once

#include "devices/adddevice/AddDeviceByIP.h"

// Page that adds one of the suite's event servers (mode 8): a device of type 51 on port 8432,
// reached with the default user and password of the customisation.
class AddEventServer : public AddDeviceByIP
{
    Q_OBJECT
public:
    explicit AddEventServer(QWidget* parent = nullptr);
    ~AddEventServer() override;

    void InitUi(int mode, IVMSData* source, int credentialsOnly) override;
    int FillDevices(IVMSArray* out) override;
};
