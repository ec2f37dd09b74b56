#pragma once

// Services of a simulated device's HTTP port beyond the CGI session: the alarm, IoT and key
// calls of the CGI (after its login), the web page's script and the XML gateway "/nimbocgi".

#include "DevSimWorld.h"

#include <QByteArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace DevSimServices {

// A CGI call of the device (path without query); the JSON answer with "code" (-10 the device
// lacks the feature, -6 a bad argument), or an empty object for a path that is none of these.
QJsonObject Cgi(KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query);

// Requests answered without the CGI login: "GET /js/Common.js" and "POST /nimbocgi" (whose XML
// carries the account). False for anything else; else status, body and content type are set.
bool Open(const KelWorldDevice& d, const QByteArray& method, const QByteArray& path, const QByteArray& body,
          int* status, QByteArray* answer, QByteArray* contentType);

} // namespace DevSimServices
