#pragma once

// Live-view services of a simulated device's CGI: what the device tells of its own users' rights
// ("/cgi-bin/userinfo?user=<name>"), so that a client can ask whether its login may listen to
// a channel.

#include "DevSimWorld.h"

#include <QByteArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace DevSimLive {

// The rights of a device user: the device's "userRights" entry of that user when the world
// names one, else for the device's own login user "Audio_<nn>" true for every channel (two
// digits below 10), else none.
QJsonObject RightsOf(const KelWorldDevice& d, const QString& user);

// A CGI call of the device (path without query); the JSON answer with "code" (-30 unknown user),
// or an empty object for a path that is none of these.
QJsonObject Cgi(const KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query);

// The rights key of a channel (1-based): "Audio_07", "Audio_12".
QString AudioKey(int channel);

} // namespace DevSimLive
