#pragma once

// PTZ configuration of the simulated cameras: presets, tours, line scan, patterns and limits of
// a channel, kept in the channel's "ptz" object of the world, and the IO-controls that read and
// write them. The position itself lives in DevSimStreams (which renders it); a preset keeps the
// position it was set at.
//
// "ptz" of a channel (every key optional):
//   "presetMax": 255,             preset numbers 1..presetMax (255 never stores)
//   "spVersion": 1,               special-preset version
//   "newPtz": false,              the camera takes the new PTZ command set
//   "presets": [ { "id": 1, "name": "Gate", "pan": 0, "tilt": 0, "zoom": 10 } ],
//                                 common presets (position in tenths as PtzPosition)
//   "special": [ { "id": 83, "type": 1 } ],   special presets (type 1 or 2: the call changes the
//                                 configuration)
//   "tours": [ { "index": 1, "points": [ { "id": 1, "speed": 5, "dwell": 5 } ] } ],
//   "limits": { "maxTourNum": 8, "maxPresetNumPerTour": 32, "maxSelfStudyNum": 4,
//               "minPresetSpeed": 1, "maxPresetSpeed": 8, "speedChangeable": 1,
//               "minDwellTime": 1, "maxDwellTime": 60, "defaultTourSpeed": 5 },
//   "ability": 0, "ability2": 3   camera ability words (IO-control 195; ability2 bits 0, 1 or
//                                 0x2000: iris keys)
//   "wiper": false, "wiperOn": false   the channel has a wiper (CGI channel ability word 8), its state
//
// Motion rates: a tour moves to each point in 4000 / speed ms (speed 1..8) and dwells its dwell
// time in seconds; a line scan goes between its limits in 4000 / 5 ms each way; a pattern replays
// the positions it passed while recorded, at the pace it was recorded, in a loop.

#include "DevSimWorld.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QUrlQuery>

class DevSimStreams;

class DevSimPtz
{
public:
    // Handles the PTZ codes (174, 175, 125, 0xAF0001, 0xAF0002, 195, 178) of a device; false for
    // any other code. answer gets the whole reply ({"code": ..., "out": ...}).
    bool IoControl(KelWorldDevice& d, DevSimStreams& streams, int code, const QJsonObject& in, QJsonObject* answer);
    // A PTZ command of the device protocol before the picture takes it: presets of the world,
    // tours (13), line scan (41-44) and patterns (45-48). true when handled here; *code its result.
    bool Command(KelWorldDevice& d, DevSimStreams& streams, int channel, int command, int p1, int p2, int p3, bool stop,
                 int* code);
    // CGI of PTZ: IoT presets ("/cgi-bin/iotpresets", "iotpresetgoto", "iotpresetadd",
    // "iotpresetdel", kept in channel 1's "ptz" presets, numbers 1..32) and the wiper
    // ("/cgi-bin/wiper?channel=&on=", a channel with "wiper": true). Empty for other paths.
    QJsonObject Cgi(KelWorldDevice& d, DevSimStreams& streams, const QByteArray& path, const QUrlQuery& query);
    // The device goes away: its recordings of patterns go too.
    void Forget(const KelWorldDevice& d);

private:
    struct Pattern
    {
        QList<QJsonObject> marks; // {"pan","tilt","zoom","ms"} as recorded
        bool recording = false;
    };
    struct Scan
    {
        bool hasLeft = false;
        double left[3] = {0, 0, 10};
        double right[3] = {0, 0, 10};
        bool hasRight = false;
    };
    static QString Key(const KelWorldDevice& d, int channel);
    QHash<QString, QHash<int, Pattern>> m_patterns; // device:channel -> pattern number -> recording
    QHash<QString, Scan> m_scans;
};
