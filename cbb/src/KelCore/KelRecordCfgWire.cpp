/*
 * Converts a recording configuration to the JSON of the device session and back. The writer walks
 * channels, weekdays and periods and puts the periods of a channel into one flat schedule list,
 * each entry carrying its day. The reader empties the target first and then builds each channel
 * completely before adding it. Both directions share the conversion between clock times and
 * seconds of the day.
 */
#include "KelRecordCfgWire.h"

#include <KelConfig/CKelRecordCfg.h>

#include <QJsonArray>

namespace {

// The writer tests just these kinds and lists the enabled ones in this order.
const int Kinds[] = {KelDefenseCommon, KelDefenseMotion, KelDefenseAlarm};

int SecondsOfDay(const CKelTime& t)
{
    return t.GetHour() * 3600 + t.GetMinute() * 60 + t.GetSecond();
}

// Reverses SecondsOfDay: 3661 gives 3661 / 3600 = 1 hour, 61 % 60 = 1 minute and 1 second.
CKelTime TimeOfDay(int seconds)
{
    CKelTime t;
    t.SetHour(seconds / 3600);
    t.SetMinute(seconds / 60 % 60);
    t.SetSecond(seconds % 60);
    return t;
}

} // namespace

QJsonObject KelRecordCfgToJson(const CKelRecordCfg& cfg)
{
    QJsonArray channels;
    // The cast is there for the calls on all; the loop only reads through it.
    auto& all = const_cast<CKelRecordCfg&>(cfg);
    for (int i = 0; i < all.GetRecChannelCount(); ++i) {
        const CKelRecChannelInfo* info = all.GetRecChannel(i);
        const CKelAlarmScheduleCfg* guard = info->GetGuardSchedule();
        QJsonArray schedule;
        for (int d = 0; d < KelWeekdayCount; ++d) {
            for (int j = 0; j < guard->GetPeriodCount(d); ++j) {
                const CKelTimePeriod* p = guard->GetPeriod(d, j);
                QJsonArray kinds;
                for (int k : Kinds) {
                    if (p->IsEnabled(k))
                        kinds.append(k);
                }
                schedule.append(QJsonObject{{QStringLiteral("day"), d},
                                            {QStringLiteral("begin"), SecondsOfDay(p->GetBeginTime())},
                                            {QStringLiteral("end"), SecondsOfDay(p->GetEndtime())},
                                            {QStringLiteral("kinds"), kinds}});
            }
        }
        QJsonObject entry{{QStringLiteral("channel"), info->GetChannel()}, {QStringLiteral("schedule"), schedule}};
        // An empty extra is left out, and the reader turns a missing one back into an empty
        // object.
        if (!info->GetExtra().isEmpty())
            entry.insert(QStringLiteral("extra"), info->GetExtra());
        channels.append(entry);
    }
    return QJsonObject{{QStringLiteral("channel"), cfg.GetRelatedChannel()}, {QStringLiteral("channels"), channels}};
}

int KelRecordCfgFromJson(const QJsonObject& o, CKelRecordCfg* cfg)
{
    cfg->RemoveAll();
    for (const QJsonValue& v : o.value(QLatin1String("channels")).toArray()) {
        const QJsonObject c = v.toObject();
        CKelRecChannelInfo info(c.value(QLatin1String("channel")).toInt());
        info.SetExtra(c.value(QLatin1String("extra")).toObject());
        CKelAlarmScheduleCfg* guard = info.GetGuardSchedule();
        for (const QJsonValue& pv : c.value(QLatin1String("schedule")).toArray()) {
            const QJsonObject p = pv.toObject();
            // A missing or negative time becomes 0, midnight.
            CKelTimePeriod period(TimeOfDay(qMax(0, p.value(QLatin1String("begin")).toInt())),
                                  TimeOfDay(qMax(0, p.value(QLatin1String("end")).toInt())));
            for (const QJsonValue& k : p.value(QLatin1String("kinds")).toArray())
                period.SetEnable(k.toInt(), true);
            // A missing day arrives as -1, not as day 0, so it is not mistaken for a real weekday.
            guard->AddPeriod(p.value(QLatin1String("day")).toInt(-1), period);
        }
        cfg->AddRecChannel(info);
    }
    return 0;
}
