#pragma once

// People counting of the simulated cameras. A channel that tells ability 21 counts the people
// who enter and leave its view; its counts are data of the world, summed into the buckets of each
// report that the CGI "/cgi-bin/peopleflow" asks for.
//
// "counting" of a channel (every key optional):
//   "entered": [24 numbers],      people who entered in each hour 0..23 of an ordinary day
//   "exited":  [24 numbers],      ... who left (both default to a day with a morning and an
//                                 evening peak)
//   "weekday": [7 numbers],       factor of each weekday, Monday first (default 1 each); an hour's
//                                 count is the hourly number times the factor, rounded
//   "dates": { "2024-03-05": { "entered": [24], "exited": [24] } }
//                                 days whose hours differ (taken as they stand, no factor)
//   "next": { "code": -7 } or { "count": 40 }
//                                 the next answer only (a test entry): fails with code, or tells
//                                 that entry count (above 32 or below 0) beside its entries
//
// Reports ("type"): "day" the 24 hours of the date; "week" Monday to Sunday of the date's week;
// "month" the days of the date's month; "year" its 12 months; "custom" the days from "start" to
// "time", both included, at most 32. Dates come as "yyyy-MM-ddthh:mm:ssz". Sums are taken in 64
// bits and told saturated to the 32-bit range.

#include "DevSimWorld.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QUrlQuery>

namespace DevSimCounting {

constexpr int Ability = 21;
constexpr int MaxEntries = 32;

struct Bucket
{
    qint64 entered = 0;
    qint64 exited = 0;
};

// People of one hour of a day.
Bucket Hour(const KelWorldChannel& c, const QDate& day, int hour);
// The buckets of a report; empty for an unknown type or a range that ends before it starts.
// The custom report is cut at MaxEntries days.
QList<Bucket> Report(const KelWorldChannel& c, const QString& type, const QDate& date, const QDate& first);
// Saturated to the 32-bit range.
int Clamp32(qint64 v);

// The answer of "/cgi-bin/peopleflow?type=&channel=&time=[&start=]" ({"code", "count",
// "entries": [[slot, entered, exited], ...]}); empty for other paths. channel is 1-based;
// -10 for a channel that does not count, -6 for a bad request.
QJsonObject Cgi(KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query);

} // namespace DevSimCounting
