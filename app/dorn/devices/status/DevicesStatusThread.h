#pragma once

#include <QPointer>
#include <QRunnable>

class DevicesStatusDlg;
class IVMSDataDEV;

// Collects the states of one device for the status overview, off the UI thread: the recording
// states (or an IoT device's storage) over the CGI, then the logged-in users and the disks over a
// device connection. Each part reaches the dialog as a queued OnUpdateRowStatus. Touches no
// widget; stops early once the dialog asks its workers to end.
class DevicesStatusThread : public QRunnable
{
public:
    DevicesStatusThread(DevicesStatusDlg* dialog, IVMSDataDEV* device);
    void run() override;

private:
    DevicesStatusDlg* m_dialog;
    IVMSDataDEV* m_device;
};
