#pragma once

// Remote configuration of one device at a time: one process-wide widget with pages over the
// device (information, network, channel names, password), a connection started from a device
// record on a thread of the module, and notices through one callback.
//
// Notices: code 10 with kind 1 (connected, the pages can be shown), 0 (the connection failed)
// and 2 (the device's password was changed through the pages). Connection notices come on the
// module's thread; the password notice on the UI thread. Every call but initRemoteConfig is for
// the UI thread.

#include <QWidget>

namespace KelRemoteConfigRecord {
enum : int {
    Size = 1424,
    DeviceUrl = 8,     // 256 bytes: the device's address with its account (never logged)
    CgiUrl = 264,      // 512 bytes
    Ability = 776,     // 128 bytes: the device's CGI ability record
    AccessKey = 904,   // 256 bytes
    AccessKey2 = 1160, // 256 bytes
    IotFlag = 1416,    // 1 byte
};
}

typedef int (*RemoteConfigCallbackFn)(void* context, int code, int kind);

// The module's widget: pages in tabs; configReboot() when the device restarts from a page.
class KelRemoteConfigWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KelRemoteConfigWidget(QWidget* parent = nullptr);
    ~KelRemoteConfigWidget() override;
    class Pages;
    Pages* GetPages() const { return m_pages; }

signals:
    void configReboot();

private:
    Pages* m_pages = nullptr;
};

// Once per process; the widget's parent is the first dialog.
QWidget* CreateRemoteConfigWidget(QWidget* parent, unsigned devId);
// A null function stops the notices; a notice being delivered is waited for.
void RemoteConfigSetCallback(RemoteConfigCallbackFn fn, void* context);
// Starts the connection from a record of KelRemoteConfigRecord::Size bytes (copied). 0 started.
int initRemoteConfig(const void* record);
// Fills the pages from the connected device and shows them in the dialog.
int RemoteConfigShow(QWidget* dialog);
// Ends the device session (waits for a connection being made).
void RemoteConfigDeviceClose();
