/*
 * Checks and converts the record schedules of a simulated device. FromWorld takes periods of the
 * world file and drops the bad ones; Write takes them from a request, has Check refuse the list at
 * the first bad one, and stores the result in the channels. Both build their periods with Period,
 * so the two sources end in the same form, which Read hands out as stored.
 */
#include "DevSimSchedule.h"

#include "DevSimWorld.h"

#include <QHash>
#include <QTime>

namespace DevSimSchedule {

namespace {

QJsonObject Period(int day, int begin, int end, const QJsonArray& kinds)
{
    return QJsonObject{{QStringLiteral("day"), day},
                       {QStringLiteral("begin"), begin},
                       {QStringLiteral("end"), end},
                       {QStringLiteral("kinds"), kinds}};
}

// Seconds of the day of "HH:mm:ss" or a number; -1 when neither.
int Seconds(const QJsonValue& v)
{
    // A fractional number gives -1, as does a missing value, whose empty text does not parse as a
    // time; "08:00:00" gives 28800.
    if (v.isDouble())
        return v.toInt(-1);
    const QTime t = QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"));
    return t.isValid() ? t.msecsSinceStartOfDay() / 1000 : -1;
}

bool InDay(int s)
{
    return s >= 0 && s < 86400;
}

// The checked schedule of an entry; false when the device would refuse it.
bool Check(const QJsonArray& schedule, QJsonArray* out)
{
    int perDay[7] = {};
    for (const QJsonValue& v : schedule) {
        const QJsonObject p = v.toObject();
        const int day = p.value(QLatin1String("day")).toInt(-1);
        const int begin = Seconds(p.value(QLatin1String("begin")));
        const int end = Seconds(p.value(QLatin1String("end")));
        // The day is tested before ++perDay[day] because it is the index there; the ninth period
        // of a day fails. Earlier periods may then already be in out, which Write discards.
        if (day < 0 || day > 6 || !InDay(begin) || !InDay(end) || ++perDay[day] > MaxPeriodsPerDay)
            return false;
        QJsonArray kinds;
        for (const QJsonValue& k : p.value(QLatin1String("kinds")).toArray()) {
            const int kind = k.toInt();
            // An unknown kind is dropped without refusing the period, which stays even when its
            // list ends up empty.
            if (kind == 1 || kind == 2 || kind == 4)
                kinds.append(kind);
        }
        out->append(Period(day, begin, end, kinds));
    }
    return true;
}

} // namespace

QJsonArray Default()
{
    QJsonArray a;
    for (int d = 0; d < 7; ++d)
        a.append(Period(d, 0, 86399, QJsonArray{4}));
    return a;
}

QJsonArray FromWorld(const QJsonValue& v)
{
    // Any value but an array gives the default week; an empty array stays a schedule without
    // periods.
    if (!v.isArray())
        return Default();
    static const QHash<QString, int> names{
        {QStringLiteral("common"), 4}, {QStringLiteral("motion"), 1}, {QStringLiteral("alarm"), 2}};
    QJsonArray out;
    for (const QJsonValue& pv : v.toArray()) {
        const QJsonObject p = pv.toObject();
        const int day = p.value(QLatin1String("day")).toInt(-1);
        const int begin = Seconds(p.value(QLatin1String("begin")));
        const int end = Seconds(p.value(QLatin1String("end")));
        if (day < 0 || day > 6 || !InDay(begin) || !InDay(end))
            continue;
        QJsonArray kinds;
        for (const QJsonValue& k : p.value(QLatin1String("kinds")).toArray()) {
            // An unknown name looks up as 0, which the test below drops.
            const int kind = k.isString() ? names.value(k.toString().toLower()) : k.toInt();
            if (kind == 1 || kind == 2 || kind == 4)
                kinds.append(kind);
        }
        out.append(Period(day, begin, end, kinds));
    }
    return out;
}

QJsonObject Read(const KelWorldDevice& d, const QJsonObject& in)
{
    // A request without "channel" reads as -1 and so gets every channel.
    const int channel = in.value(QLatin1String("channel")).toInt(-1);
    if (channel < -1 || channel >= d.channels.size())
        return QJsonObject{{QStringLiteral("code"), -6}};
    QJsonArray channels;
    for (int i = 0; i < d.channels.size(); ++i) {
        if (channel >= 0 && i != channel)
            continue;
        const KelWorldChannel& c = d.channels[i];
        channels.append(QJsonObject{{QStringLiteral("channel"), i},
                                    {QStringLiteral("schedule"), c.schedule.isArray() ? c.schedule.toArray() : Default()}});
    }
    return QJsonObject{{QStringLiteral("code"), 0},
                       {QStringLiteral("out"), QJsonObject{{QStringLiteral("channels"), channels}}}};
}

QJsonObject Write(KelWorldDevice& d, const QJsonObject& in)
{
    const QJsonObject refused{{QStringLiteral("code"), -6}};
    // Nothing is stored until every entry has passed, so a bad third entry leaves the first two
    // channels as they were. If a channel comes twice, its later entry counts.
    QHash<int, QJsonArray> next;
    for (const QJsonValue& v : in.value(QLatin1String("channels")).toArray()) {
        const QJsonObject c = v.toObject();
        const int channel = c.value(QLatin1String("channel")).toInt(-1);
        QJsonArray checked;
        // An entry without "schedule" checks as an empty list, which leaves the channel without
        // periods.
        if (channel < 0 || channel >= d.channels.size() || !Check(c.value(QLatin1String("schedule")).toArray(), &checked))
            return refused;
        next.insert(channel, checked);
    }
    if (next.isEmpty())
        return refused;
    for (auto it = next.constBegin(); it != next.constEnd(); ++it)
        d.channels[it.key()].schedule = it.value();
    return QJsonObject{{QStringLiteral("code"), 0}};
}

} // namespace DevSimSchedule
