#pragma once

// What the two weekly schedule editors share: day and type tables, the row colours, the small
// painted tool icons and the drawing of one schedule item on a minute row.

#include <QColor>
#include <QIcon>
#include <QString>

class CTimeLineWidget;
class QHBoxLayout;
class QLabel;
class QPushButton;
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

} // namespace RecordScheduleParts
