#pragma once

// The record schedule a simulated device keeps per channel (IO-control 99 reads it, 100 writes
// it). A channel's periods in the world file:
//   "schedule": [ { "day": 1, "begin": "08:00:00", "end": "12:00:00", "kinds": ["common", "alarm"] } ]
// day 0 Sunday .. 6 Saturday; kinds by name (common, motion, alarm) or number (4, 1, 2). Without
// the key a channel records every day 00:00:00-23:59:59 common.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

struct KelWorldDevice;

namespace DevSimSchedule {

// Periods a day may hold; a write with more is refused.
constexpr int MaxPeriodsPerDay = 8;

// Every day 00:00:00-23:59:59, common.
QJsonArray Default();
// The periods of a world-file value in the session's form ({"day","begin","end" seconds of the
// day, "kinds" numbers}); an undefined value gives Default().
QJsonArray FromWorld(const QJsonValue& v);
// Answer of IO-control 99: the entry of in's "channel", or every channel for -1; -6 for a channel
// the device lacks.
QJsonObject Read(const KelWorldDevice& d, const QJsonObject& in);
// IO-control 100: replaces the schedules of the entries given, all or none. -6 (nothing changed)
// for an unknown channel, a day out of 0..6, a time out of the day or more than
// MaxPeriodsPerDay periods on a day.
QJsonObject Write(KelWorldDevice& d, const QJsonObject& in);

} // namespace DevSimSchedule
