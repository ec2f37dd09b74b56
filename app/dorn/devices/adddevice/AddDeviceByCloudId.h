#pragma once

#include "devices/adddevice/AddDeviceByIP.h"

// Page of the devices reached through the cloud platform by their cloud id: mode 5 adds one,
// mode 7 edits one (with the address page's LoadDevice and FillDevice). The address field takes
// the cloud id; the device is stored with the local tunnel address, type 500 and address mode 5.
class AddDeviceByCloudId : public AddDeviceByIP
{
    Q_OBJECT
public:
    // Entries of the add-method box.
    enum Method { MethodVerificationCode = 0, MethodAccount = 1 };

    explicit AddDeviceByCloudId(QWidget* parent = nullptr);
    ~AddDeviceByCloudId() override;

    void InitUi(int mode, IVMSData* source, int credentialsOnly) override;
    int FillDevices(IVMSArray* out) override;

public slots:
    // The add method follows the cloud id while it is typed.
    void EditChangedSlot(const QString& text);
    void MethodChangedSlot(int index);

private:
    void ApplyMethod(int method);
};
