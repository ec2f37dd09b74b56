#pragma once

// Plate records of a simulated plate-recognition device. The device's "plates" object of the
// world names its plate channels and libraries; its captures are made from them:
//   "plates": {
//     "channels": [2, 4],     1-based channels that read plates
//     "libraries": [ { "id": 1, "name": "Allowlist", "plates": ["K9257A", "B4711X"] } ],
//     "perDay": 200           captures a channel makes in a day of recordings
//   }
// Captures: a plate channel makes perDay captures a local day, one in each equal slot of the day
// at a second drawn from the slot (deterministic: device name, channel, day, slot), where the
// channel's recorded spans cover it and not after now. Three in four plates come from the
// libraries, the others are strangers. The list verdict: a recorder (type 1) writes "success"
// for a plate of a library and "strange" otherwise; a camera writes "allowlist" or "blocklist"
// after the library names "Allowlist" / "Blocklist" that hold the plate, else "strange".
// The plate colour ("blue", "yellow", "green") is the text after the plate. Each capture has
// three JPEGs with its plate drawn, in this order: the scene, the vehicle and the plate crop.
//
// CGI "/cgi-bin/plate":
//   op=search&max=&channels=3,1&start=&end=&plate=&list=&kind=
//     start and end "yyyyMMddThhmmssZ", read as the device's local time (the client writes its
//     local time with a "Z"); plate: a part of the plate, any case; list: "All", "Allowlist",
//     "Blocklist", "Successful Recognition", "Strange Plate"; kind: "all", "detect",
//     "success_rec", "strange". Answer {"code", "entries": [{"id", "channel", "secs", "time",
//     "plate", "extra", "list"}]} in time order, at most max (1..1040).
//   op=libraries
//     {"code", "libraries": [{"id", "name", "count", "enabled"}]} by id
//   op=add&library=<id>&plates=<entry>;<entry>...  an entry: position, key, validity, start,
//     end, plate, owner, each Base64url, joined by ","; {"code", "refused": [[position, code]]}:
//     -1 an empty plate, -10 already in the library, -11 not letters and digits only, -14 the
//     library is full ("max" of the library, default 20000). Plates taken stay for the run
//     (in the library's records, DevSimPlateLibs.h); captures keep coming from the world's
//     own plates, verdicts see the records.
//     -7 no such library.
//   op=pictures&records=<channel>:<secs>,...
//     {"code", "pictures": [[scene, vehicle, plate] as Base64, ...]} per record asked, empty
//     texts for a record the device does not hold.
// -10 for a device without plate channels, -6 for a bad request.

#include "DevSimWorld.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrlQuery>

namespace DevSimPlates {

struct Capture
{
    qint64 time = 0;   // seconds since the epoch
    int channel = 0;   // 1-based
    QString plate;
    QString colour;    // "blue", "yellow", "green"
    QString verdict;   // as the device writes it
    quint32 id = 0;    // the device's record number
};

// The plate channels (1-based) of a device; empty for a device that reads no plates.
QList<int> PlateChannels(const KelWorldDevice& d);
// The library ids holding a plate (exact, case-insensitive).
QList<int> LibrariesOf(const KelWorldDevice& d, const QString& plate);
// The captures of the channels in [from, to] (local seconds since the epoch), time order.
QList<Capture> Captures(const KelWorldDevice& d, const QList<int>& channels, qint64 from, qint64 to, qint64 nowSecs);
// The capture of a channel at that second; id 0 when there is none.
Capture CaptureAt(const KelWorldDevice& d, int channel, qint64 secs, qint64 nowSecs);
// The three JPEGs of a capture: scene, vehicle, plate crop.
QList<QByteArray> Pictures(const KelWorldDevice& d, const Capture& c);

// A "/cgi-bin/plate" call; false for any other path.
bool Answer(KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query, qint64 nowSecs, QByteArray* answer);

} // namespace DevSimPlates
