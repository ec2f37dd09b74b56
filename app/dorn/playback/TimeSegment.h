#pragma once

#include <QColor>
#include <QVector>

// One coloured span of the search day, in seconds from 00:00:00 (0..86400).
struct TimeSegment
{
    int start = 0;
    int end = 0;
    QColor color;

    bool operator==(const TimeSegment& o) const
    {
        return start == o.start && end == o.end && color == o.color;
    }
    bool operator!=(const TimeSegment& o) const { return !(*this == o); }
};
using TimeSegments = QVector<TimeSegment>;
