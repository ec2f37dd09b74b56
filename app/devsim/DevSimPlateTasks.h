#pragma once

// Plate monitoring tasks of a simulated plate-recognition device: each plate channel holds up to
// five tasks, each linking libraries of the device by name; task 0 is the strangers' check
// ("Strange Plate"). The world may give them under the device's "plates" object:
//   "tasks": { "2": [ {"id": 0, "enable": false, "libraries": ""},
//                     {"id": 1, "enable": true, "libraries": "Residents"} ] }
// keyed by 1-based channel; a plate channel the world leaves out gets task 0 (off) and one task
// per world library (at most four, ids from 1, on), each linking that library. Updates last for
// the run (they are kept in the device's "plates" object).
//
// CGI "/cgi-bin/platetask":
//   op=list&channel=<n>
//     {"code", "tasks": [{"id", "enable": true|false, "libraries": "a,b"}]} in id order
//   op=update&channel=<n>&task=<id>&enable=true|false&libraries=a,b
//     {"code"}: -7 no such task, -6 an enable other than "true" / "false" or a library text
//     over 511 bytes or with a name over 31 bytes.
// A channel that reads no plates answers 1; a channel the device lacks -6.

#include "DevSimWorld.h"

#include <QByteArray>
#include <QJsonArray>
#include <QUrlQuery>

namespace DevSimPlateTasks {

// The tasks of a channel as the device holds them now (empty for a channel without plates).
QJsonArray Tasks(const KelWorldDevice& d, int channel);

// A "/cgi-bin/platetask" call; false for any other path.
bool Answer(KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query, QByteArray* answer);

} // namespace DevSimPlateTasks
