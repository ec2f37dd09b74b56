#pragma once

// What the two weekly schedule editors share: day and type tables, the row colours, the small
// painted tool icons, the form's frame and its day rows, and the drawing of schedule items on
// the minute rows.

#include <QColor>
#include <QIcon>
#include <QString>

#include <SightCore/VMSDataREC.h>

class CTimeLineWidget;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace RecordScheduleParts {

constexpr int Days = 7;
constexpr int Types = 3;

// "Sun", "Mon", ... as the form's object names spell the days.
const char* DayTag(int day);
// Object name of the minute row of a day and type ("m_TimeLineDrawSun", "m_TimeLineDrawSun_1", ...).
QString RowName(int day, int type);
QColor PeriodColor(int type);
QColor DisabledColor(int type);

enum class Icon { Draw, Clear, Copy, Lock, Erase, Edit, Legend0, Legend1, Legend2 };
QIcon MakeIcon(Icon icon);
// A text-less tool button with an icon and a tool tip (may be empty).
QPushButton* MakeButton(QWidget* parent, const QString& name, Icon icon, const QString& tip, bool checkable = false);

// Draws the item (start, end) (seconds of the day) on the row. planRule true: the last minute is
// end / 60 - 1 (the plan's items end on the minute after), false: end / 60 (the device's items end
// on their last second). An item that ends before it starts is not drawn; one shorter than a
// minute marks the minute it lies in. False when nothing was drawn.
bool DrawItem(CTimeLineWidget* row, unsigned start, unsigned end, bool planRule);

// The legend line: a colour mark and a (text-less) label per type, in buttons[t] and labels[t].
QHBoxLayout* MakeLegend(QWidget* parent, QPushButton* buttons[Types], QLabel* labels[Types]);

// The editor's frame: the schedule area ("m_widget_schdule", in area) in a margin of 3, and the
// column of the area's lines that it returns.
QVBoxLayout* MakeFrame(QWidget* editor, QWidget*& area);
// The time scale above the day rows ("m_TimeLineDrawSun_3").
QWidget* MakeRuler(QWidget* area);
// A day's stack of its minute rows, one per type, named by RowName.
QVBoxLayout* MakeDayRows(QWidget* area, int day);
// A minute row's colours and size; InitUI runs here, so what changes its kind goes before.
void InitRow(CTimeLineWidget* row, int type);
// One width for the day labels and the scale's label, so that rows and scale line up.
void AlignDayLabels(QLabel* const days[Days], QLabel* week);

// Calls f(type, schedule) for each type's schedule that the record has; -1 for null.
template <class F>
int ForEachSchedule(IVMSDataCHNRec* record, F f)
{
    if (!record)
        return -1;
    for (int t = 0; t < Types; ++t) {
        if (IVMSDataSCH* sch = record->GetSchedule(t))
            f(t, sch);
    }
    return 0;
}

using Rows = CTimeLineWidget* const[Days][Types];
void HideTimeSettings(Rows& rows);
// Clears every row (the time settings first hidden).
void ClearRows(Rows& rows);
// Draws every item of the record's schedules with DrawItem's rule; -1 for null.
int DrawRecord(Rows& rows, IVMSDataCHNRec* record, bool planRule);

} // namespace RecordScheduleParts
