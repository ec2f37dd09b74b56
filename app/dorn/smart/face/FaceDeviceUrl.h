#pragma once

#include <QByteArray>

class IVMSDataDEV;

// The CGI base URL that face calls open on a device: the tunnel-aware CGI address of the client
// with the device's account in it. It carries the password: keep it in memory only, never log it.
QByteArray FaceDeviceCgiUrl(const IVMSDataDEV* dev);
