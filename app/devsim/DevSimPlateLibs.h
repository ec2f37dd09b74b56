#pragma once

// The plate libraries of a simulated plate-recognition device, as the library page manages
// them. They live in the device's "plates" object (DevSimPlates.h): each library of
// "libraries" gets, the first time it is touched, its plates as records under "items"
//   { "id": 7, "plate": "K9257A", "owner": "", "validity": "false", "start": "", "end": "" }
// (the world's "plates" texts and the plates added by the quick add, ids from 1 in order) and
// an "enabled" flag (default true). The world's own "plates" texts stay for the captures.
// Limits: 16 libraries a device, 20,000 plates a library (or the library's "max").
// A plate's status comes from the device's clock (KelWorldDevice::clockOffset): "active"
// without a validity period or inside it, "expired" after it, "inactive" before it.
//
// CGI "POST /cgi-bin/platelib?op=<op>", a JSON body, a JSON answer {"code", ...}:
//   list      {"library"} -> "plates": [{"id", "no", "validity", "status", "start", "end",
//             "plate", "owner"}] in id order, "no" from 1
//   add       {"library", "plates": [{"no", "validity", "start", "end", "plate", "owner"}]}
//             -> "refused": [[no, code]]: -1 an empty plate, -2 a time that is not one
//             ("yyyy-MM-dd HH:mm:ss", months and days also of one digit), -13 an end before
//             the start, -11 not letters and digits only, -10 already in the library (any
//             case), -14 the library full. The others are taken.
//   delete    {"library", "row", "expired", "plates": [{"id", "no", "plate"}]}: "expired"
//             true deletes every expired plate; else the listed ids, and the plate "row"
//             when it is not 0. Unknown ids are skipped.
//   update    {"library", "plate", "item"}: the plate's new values, with the add's codes as
//             the answer's code; -7 an unknown plate
//   libadd    {"name"}: -1000 a name over 31 bytes, -2000 a name taken, -14 a seventeenth
//             library, -6 an empty name; "id" of the new library
//   libdelete {"library"}
//   libupdate {"library", "name", "enabled"}: a rename (the codes of libadd) and / or the
//             camera's enable flag ("true" / "false")
// -7 an unknown library; -10 a device without plate channels; -6 a bad request.

#include "DevSimWorld.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <QUrlQuery>

namespace DevSimPlateLibs {

enum : int { MaxLibraries = 16, MaxPlates = 20000 };

// Gives every library its plate records and enable flag (nothing when already done).
void Prepare(KelWorldDevice& d);
// The plate texts of a library object of d's "libraries" (as Prepare left it, or the world's
// texts and the quick add's when not prepared).
QStringList PlateTexts(const KelWorldDevice& d, const QJsonObject& library);
// The status of a plate record at the device's local time now.
QString Status(const QJsonObject& plate, const QDateTime& now);
// The device's local time.
QDateTime DeviceNow(const KelWorldDevice& d);
// The code of one plate for a library holding count plates of at most max (add and update):
// 0 taken. taken: the library's other plates, upper-cased.
int CheckPlate(const QJsonObject& item, const QSet<QString>& taken, int count, int max);
// Adds plate texts without a validity period to a library, for the quick add: [[position,
// code]] of those refused; -7 in *code for an unknown library.
QJsonArray AddTexts(KelWorldDevice& d, int library, const QList<QPair<int, QString>>& plates, int* code);

// A "/cgi-bin/platelib" call; false for any other path.
bool Answer(KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query, const QByteArray& body, QByteArray* answer);

} // namespace DevSimPlateLibs
