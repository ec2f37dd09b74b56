#pragma once

#include <QList>
#include <QMetaType>

// One period of a day's 24-hour timeline, in seconds. type: 0 normal recording, 1 alarm
// recording, 2 result.
struct RecordTimePeriod
{
    int start = 0;
    int end = 0;
    int type = 0;
};
using RecordTimePeriods = QList<RecordTimePeriod>;

Q_DECLARE_METATYPE(RecordTimePeriod)
Q_DECLARE_METATYPE(RecordTimePeriods)
