#pragma once

class CKelAlarmScheduleCfg;
class CKelTimePeriod;
class IVMSDataCHNRec;

// A device's guard schedule as the three schedules of a plan record: periods of kind 4 (common)
// into schedule 0, kind 1 (motion) into 1, kind 2 (alarm) into 2, each as (begin second, length).
namespace DeviceScheduleConvert {

// The period's length in whole seconds; -1 when it ends before it begins.
int PeriodLength(const CKelTimePeriod& period);
int BeginSecond(const CKelTimePeriod& period);
// Adds the schedule's items to the record's schedules (nothing is cleared). A period that ends
// before it begins adds nothing; the guard schedule keeps it as it is.
void ToPlanRecord(const CKelAlarmScheduleCfg& schedule, IVMSDataCHNRec* record);

} // namespace DeviceScheduleConvert
