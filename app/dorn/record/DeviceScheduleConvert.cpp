#include "record/DeviceScheduleConvert.h"

#include <KelConfig/CKelRecordCfg.h>
#include <SightCore/VMSDataREC.h>

namespace DeviceScheduleConvert {

int BeginSecond(const CKelTimePeriod& period)
{
    const CKelTime& b = period.GetBeginTime();
    return (b.GetHour() * 60 + b.GetMinute()) * 60 + b.GetSecond();
}

int PeriodLength(const CKelTimePeriod& period)
{
    const int64_t ticks = period.GetEndtime().GetTicks() - period.GetBeginTime().GetTicks();
    if (ticks < 0)
        return -1;
    return int(qMin<int64_t>(ticks / 1000, 86400));
}

void ToPlanRecord(const CKelAlarmScheduleCfg& schedule, IVMSDataCHNRec* record)
{
    if (!record)
        return;
    static const int kinds[3] = {KelDefenseCommon, KelDefenseMotion, KelDefenseAlarm};
    for (int d = 0; d < KelWeekdayCount; ++d) {
        for (int j = 0; j < schedule.GetPeriodCount(d); ++j) {
            const CKelTimePeriod* p = schedule.GetPeriod(d, j);
            const int length = PeriodLength(*p);
            if (length < 0)
                continue;
            const int start = BeginSecond(*p);
            for (int i = 0; i < 3; ++i) {
                if (p->IsEnabled(kinds[i]))
                    record->GetSchedule(i)->Add(d, start, length);
            }
        }
    }
}

} // namespace DeviceScheduleConvert
