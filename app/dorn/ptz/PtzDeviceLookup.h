#pragma once

// What the PTZ workers read of a channel's device: its URL, access key, protocol and IoT flag,
// and the CGI base URL of the device (the application's when on the UI thread, else the
// device's own, none for a cloud device reached through a tunnel).

#include <QByteArray>
#include <QString>

class IVMSDataCHN;

struct PtzDeviceInfo
{
    unsigned id = 0;
    QByteArray url, accessKey;
    QString protocol;
    bool iot = false;
    int type = 0;
    bool found = false;
};

PtzDeviceInfo PtzLookupDevice(const IVMSDataCHN* channel);
QString PtzCgiBaseUrl(unsigned deviceId);
