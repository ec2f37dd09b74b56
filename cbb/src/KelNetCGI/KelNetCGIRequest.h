#pragma once

#include <KelNetCGI/KelNetCGI.h>

#include <QByteArray>
#include <QJsonObject>

// One authenticated GET of path (with its query) on an open connection; the JSON answer in body.
// 0, or the device's code, or a KelDeviceError code. Each answer comes within timeoutMs, or
// within the layer's IO time-out (KelDeviceNetSettings::ioTimeoutMs) when that is 0.
int KelCGIRequest(KEL_CGI cgi, const QByteArray& path, QJsonObject* body, int timeoutMs = 0);
// The connection's buffer for answers handed out by pointer; null for a null connection.
QByteArray* KelCGIOwnedBuffer(KEL_CGI cgi);
// One authenticated request with a method ("GET", "POST") and a body (sent with POST only);
// the answer's body as it came. 0 for an answer 200, else the device's code or a KelDeviceError
// code. timeoutMs as for KelCGIRequest.
int KelCGIExchange(KEL_CGI cgi, const QByteArray& method, const QByteArray& path, const QByteArray& requestBody,
                   QByteArray* answer, int timeoutMs = 0);
