#pragma once

// Pieces of HTTP digest authentication shared by the CGI client and the device simulator.

#include <QByteArray>
#include <QHash>

// The name="value" or name=value pairs of an authorization or challenge header (after the
// scheme word); names lower-cased.
QHash<QByteArray, QByteArray> KelHttpAuthParams(const QByteArray& text);
// Lower-case hex MD5 of data, as digest authentication writes its hashes.
QByteArray KelHttpMd5Hex(const QByteArray& data);
