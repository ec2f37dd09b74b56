#pragma once

// Scripted plate results of a simulated plate camera or recorder channel (a channel with
// "plate" among its "smartResults"): one binary smart frame (KelSmartFrameCodec.h) with one
// plate object. The plate is drawn from the device's plate libraries three times in four, else a
// stranger (deterministic: device port, channel and object id). Its pictures are those of a
// plate capture (DevSimPlates::Pictures): the crop as the object's picture, the vehicle as its
// second picture, the scene as the frame's. The lists are the names of the device's libraries
// that hold the plate; the list kind: a recorder 1 for a listed plate and 2 for a stranger, a
// camera 1 for its "Allowlist", 2 for its "Blocklist", else 0.

#include "DevSimWorld.h"

#include <QByteArray>

QByteArray DevSimPlateSmartFrame(const KelWorldDevice& d, int channel, qint64 timeMs, int objectId);
