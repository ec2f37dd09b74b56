#pragma once

#include "devices/adddevice/AddDeviceByIP.h"

// Page of the devices picked from the LAN search (mode 4). It shows one pending device at a
// time with what the search found (read-only) and hands the devices to the dialog one by one,
// or all with the same credentials when the batch box is checked.
class AddDeviceBySearch : public AddDeviceByIP
{
    Q_OBJECT
public:
    explicit AddDeviceBySearch(QWidget* parent = nullptr);
    ~AddDeviceBySearch() override;

    void InitUi(int mode, IVMSData* source, int credentialsOnly) override;
    // Completes the first pending device from the form, appends it to out and takes it out of
    // the pending devices.
    int FillDevices(IVMSArray* out) override;
    // Loads the next pending device; the number of pending devices (0: none).
    int NextItem() override;

    unsigned PendingCount() const;
    bool IsBatchAdd() const;
    // Loads the first pending device into the form; 0, or -1 when there is none.
    int ShowFirstItem();
    // Puts devices whose store failed back in front of the pending devices, so that nothing the
    // operator picked is dropped.
    void RestorePending(IVMSArray* devices);

private:
    void LoadItem(IVMSDataDEV* device);

    IVMSArray* m_pending = nullptr; // the dialog's copy; not owned
};
