/*
 * Computes how many people a channel counted, from hourly numbers in its "counting" data, and
 * answers the report request with them. Everything rests on Hour: DayTotal adds up 24 of its
 * results, and Report builds its buckets from hours or day totals. Nothing is stored, so the same
 * data and dates give the same numbers each time. The one change of state is in Cgi, which removes
 * the channel's "next" entry as it uses it.
 */
#include "DevSimCounting.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace DevSimCounting {

namespace {

// An ordinary day when the world gives none: quiet nights, a morning and an evening peak.
const int DefaultEntered[24] = {0, 0, 0, 0, 1, 3, 9, 24, 41, 30, 18, 15, 22, 17, 14, 16, 19, 25, 33, 21, 12, 7, 3, 1};
const int DefaultExited[24] = {1, 0, 0, 0, 0, 1, 4, 10, 18, 14, 12, 13, 21, 18, 15, 17, 23, 36, 44, 29, 17, 9, 5, 2};

// A list counts just with exactly 24 entries. An absent list gives the built-in day, while one of
// another length gives 0 for each hour. The hour must be 0 to 23, as it is not checked.
qint64 HourOf(const QJsonValue& list, const int* fallback, int hour)
{
    const QJsonArray a = list.toArray();
    if (a.size() == 24)
        return qint64(a[hour].toDouble());
    return list.isUndefined() ? fallback[hour] : 0;
}

QDate DateOf(const QString& text)
{
    // The first ten characters hold the date; the time after them is ignored. Other text gives an
    // invalid QDate, which callers test for.
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

// Adds hours that are already rounded, so a day in a week or month report equals the sum of that
// date's day report.
Bucket DayTotal(const KelWorldChannel& c, const QDate& day)
{
    Bucket b;
    for (int h = 0; h < 24; ++h) {
        const Bucket one = Hour(c, day, h);
        b.entered += one.entered;
        b.exited += one.exited;
    }
    return b;
}

} // namespace

int Clamp32(qint64 v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

Bucket Hour(const KelWorldChannel& c, const QDate& day, int hour)
{
    const QJsonObject counting = c.counting;
    const QJsonObject dates = counting.value(QLatin1String("dates")).toObject();
    const QString key = day.toString(QStringLiteral("yyyy-MM-dd"));
    Bucket b;
    // A listed date wins over the ordinary day and its weekday factor. If it leaves out "entered"
    // or "exited", the built-in day fills in, not the channel's own hourly list.
    if (dates.contains(key)) {
        const QJsonObject d = dates.value(key).toObject();
        b.entered = HourOf(d.value(QLatin1String("entered")), DefaultEntered, hour);
        b.exited = HourOf(d.value(QLatin1String("exited")), DefaultExited, hour);
        return b;
    }
    const QJsonArray weekday = counting.value(QLatin1String("weekday")).toArray();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the - 1; the day must be valid,
    // since an invalid one gives 0. With a factor of 0.5, the default 41 of hour 8 becomes 20.5
    // and rounds to 21.
    const double factor = weekday.size() == 7 ? weekday[day.dayOfWeek() - 1].toDouble(1.0) : 1.0;
    b.entered = qint64(std::llround(double(HourOf(counting.value(QLatin1String("entered")), DefaultEntered, hour)) * factor));
    b.exited = qint64(std::llround(double(HourOf(counting.value(QLatin1String("exited")), DefaultExited, hour)) * factor));
    return b;
}

QList<Bucket> Report(const KelWorldChannel& c, const QString& type, const QDate& date, const QDate& first)
{
    QList<Bucket> out;
    if (!date.isValid())
        return out;
    if (type == QLatin1String("day")) {
        for (int h = 0; h < 24; ++h)
            out.append(Hour(c, date, h));
    } else if (type == QLatin1String("week")) {
        // A Thursday is day 4, so 1 - 4 goes back three days to Monday, across a month or year
        // boundary if need be.
        const QDate monday = date.addDays(1 - date.dayOfWeek());
        for (int i = 0; i < 7; ++i)
            out.append(DayTotal(c, monday.addDays(i)));
    } else if (type == QLatin1String("month")) {
        for (int d = 1; d <= date.daysInMonth(); ++d)
            out.append(DayTotal(c, QDate(date.year(), date.month(), d)));
    } else if (type == QLatin1String("year")) {
        for (int m = 1; m <= 12; ++m) {
            Bucket month;
            const QDate start(date.year(), m, 1);
            for (int d = 0; d < start.daysInMonth(); ++d) {
                const Bucket day = DayTotal(c, start.addDays(d));
                month.entered += day.entered;
                month.exited += day.exited;
            }
            out.append(month);
        }
    } else if (type == QLatin1String("custom")) {
        if (!first.isValid())
            return out;
        // A start after the end gives no buckets. The size limit also bounds the work when the
        // start lies years back.
        for (QDate d = first; d <= date && out.size() < MaxEntries; d = d.addDays(1))
            out.append(DayTotal(c, d));
    }
    return out;
}

QJsonObject Cgi(KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query)
{
    if (path != "/cgi-bin/peopleflow")
        return {};
    const int channel = query.queryItemValue(QStringLiteral("channel")).toInt();
    if (channel < 1 || channel > d.channels.size() || !d.channels[channel - 1].abilities.contains(Ability))
        return QJsonObject{{QStringLiteral("code"), -10}};
    // A reference into the device, not a copy, because "next" has to vanish from the world itself.
    KelWorldChannel& c = d.channels[channel - 1];
    // A test's entry holds for one answer.
    const QJsonObject next = c.counting.value(QLatin1String("next")).toObject();
    // Used up before type and dates are checked, so a bad request spends it too; a request for a
    // channel that does not count leaves it in place.
    if (!next.isEmpty()) {
        c.counting.remove(QStringLiteral("next"));
        if (next.contains(QLatin1String("code")))
            return QJsonObject{{QStringLiteral("code"), next.value(QLatin1String("code")).toInt()}};
    }
    const QString type = query.queryItemValue(QStringLiteral("type"));
    const QDate date = DateOf(query.queryItemValue(QStringLiteral("time")));
    const QDate first = DateOf(query.queryItemValue(QStringLiteral("start")));
    static const QStringList types{QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("month"),
                                   QStringLiteral("year"), QStringLiteral("custom")};
    // Checked here because Report returns an empty list for these cases, which would look like a
    // successful report. A custom range that ends before it starts does pass and is answered with
    // code 0 and no entries.
    if (!types.contains(type) || !date.isValid() || (type == QLatin1String("custom") && !first.isValid()))
        return QJsonObject{{QStringLiteral("code"), -6}};
    const QList<Bucket> buckets = Report(c, type, date, first);
    QJsonArray entries;
    // The slot is the position in the report, from 0: in a month report, slot 0 is the first day.
    for (int i = 0; i < buckets.size(); ++i)
        entries.append(QJsonArray{i, Clamp32(buckets[i].entered), Clamp32(buckets[i].exited)});
    // A scripted count replaces just the number told; the entries remain the real ones, so the two
    // can disagree on purpose.
    const int count = next.contains(QLatin1String("count")) ? next.value(QLatin1String("count")).toInt() : entries.size();
    return QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("count"), count}, {QStringLiteral("entries"), entries}};
}

} // namespace DevSimCounting
