/*
 * Draws a timeline of recorded periods for the current row and turns clicks, drags and wheel steps
 * into times for a callback. SetRows resets the state, so the current row, the periods and the
 * times have to be set after it. The scale fixes a time window, m_viewStart to m_viewEnd;
 * TimeToFraction maps times onto m_timelineRect, and HitTest goes the other way. Stored period
 * rectangles fit one window and one size, so Relayout renews them when either changes. Mouse input
 * passes through PickAt, which accepts only recorded places, then SetCurrentTime moves the cursor.
 */
#include "TimeShaft.h"

#include <SightInfra/VMSUtility.h>

#include <QDir>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QTime>
#include <QWheelEvent>

#include <cmath>

Q_LOGGING_CATEGORY(lcTimeShaft, "dorn.playback.timeshaft")

namespace {

constexpr int kRowHeight = 21;

// The fallback serves twice: for a missing key, and for a value that is there but is not a colour.
QColor readColor(QSettings& settings, const char* key, const char* fallback)
{
    const QColor color(settings.value(QLatin1String(key), QLatin1String(fallback)).toString());
    return color.isValid() ? color : QColor(QLatin1String(fallback));
}

QString twoDigits(int value)
{
    return value < 10 ? QStringLiteral("0%1").arg(value) : QStringLiteral("%1").arg(value);
}

// Hour, minute and second of t as seconds of the day (hour 24 gives 86400).
int secondsOf(const TimeShaftTime& t)
{
    return (t.hour * 60 + t.minute) * 60 + t.second;
}

// Leaves the date alone and accepts 86400, which becomes 24:00:00. The one-hour window from 23:00
// has this as its end, a time that QTime cannot hold.
void setSeconds(TimeShaftTime& t, int seconds)
{
    t.hour = seconds / 3600;
    t.minute = seconds % 3600 / 60;
    t.second = seconds % 60;
}

TimeShaftTime fromQTime(const QTime& q)
{
    TimeShaftTime t;
    t.hour = q.hour();
    t.minute = q.minute();
    t.second = q.second();
    return t;
}

} // namespace

TimeShaft::TimeShaft(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("timeshaft"));
    VMSUtility::setAppStyle(this);
    setStyleSheet(QStringLiteral("QWidget{background-color:red;}"));

    QSettings settings(QDir::currentPath() + QStringLiteral("/custom.ini"), QSettings::IniFormat);
    settings.setIniCodec("UTF8");
    m_colorNormal = readColor(settings, "Color/ColorNormal", "#0CBFC2");
    m_colorAlarm = readColor(settings, "Color/ColorAlarm", "#7D0000");
    m_colorIntelligent = readColor(settings, "Color/ColorIntelligent", "#22AC38");
    m_colorTopNum = readColor(settings, "Color/ColorTopNum", "#ffffff");
    m_colorTimeNum = readColor(settings, "Color/ColorTimeNum", "#000000");

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#1c1c1c")));
    setPalette(pal);
    Reset();
}

TimeShaft::~TimeShaft() = default;

// Looks at the date only, as CompareTime looks at the clock only. SetRecordPeriods uses this one
// to cut records to a day, after which comparing clocks is enough.
int TimeShaft::CompareDate(const TimeShaftTime& a, const TimeShaftTime& b)
{
    if (a.year != b.year)
        return a.year < b.year ? -1 : 1;
    if (a.month != b.month)
        return a.month < b.month ? -1 : 1;
    if (a.day != b.day)
        return a.day < b.day ? -1 : 1;
    return 0;
}

// Ignores the date, so the result has a meaning only for two times of the same day.
int TimeShaft::CompareTime(const TimeShaftTime& a, const TimeShaftTime& b)
{
    if (a.hour != b.hour)
        return a.hour < b.hour ? -1 : 1;
    if (a.minute != b.minute)
        return a.minute < b.minute ? -1 : 1;
    if (a.second != b.second)
        return a.second < b.second ? -1 : 1;
    return 0;
}

// The context is handed back unchanged as the callback's last argument, so it must stay valid as
// long as the callback is set.
void TimeShaft::SetCallback(Callback callback, void* context)
{
    m_callback = callback;
    m_callbackContext = context;
}

// Returns to the whole-day scale with no rows and no current row. The callback, the colours and
// the smart ranges are kept.
void TimeShaft::Reset()
{
    m_timeText.clear();
    m_cursorRect.clear();
    m_labelRect.clear();
    m_currentTime.clear();
    m_periods.clear();
    m_rowIds.clear();
    m_visibleRows.clear();
    m_viewStart = TimeShaftTime();
    m_viewEnd = TimeShaftTime();
    m_viewEnd.hour = 23;
    m_viewEnd.minute = 59;
    m_viewEnd.second = 59;
    m_pressPos = QPoint(0, 0);
    m_timelineRect = QRect();
    m_tickCount = 24;
    m_scale = 0;
    m_currentRow = -1;
    m_rowsPerPage = m_firstRow = m_rowCount = m_lastRow = 0;
    // One label for each edge of the 24 hours, so there are 25 labels for 24 ticks.
    m_labels.clear();
    for (int i = 0; i <= 24; ++i)
        m_labels << QStringLiteral("%1").arg(i);
}

bool TimeShaft::SetRows(const std::vector<TimeShaftRow>& rows)
{
    Reset();
    const int n = int(rows.size());
    m_rowCount = n;
    m_lastRow = n - 1;
    m_firstRow = 0;
    // No rows give a page of none; otherwise a page shows a single row.
    m_rowsPerPage = n <= 1 ? n : 1;
    for (int i = 0; i < n; ++i) {
        // Every row is entered here, with its position counted from one, so times and periods are
        // accepted for any of them until ShiftPage narrows the map to one page.
        m_visibleRows[rows[size_t(i)].id] = i + 1;
        m_rowIds.push_back(rows[size_t(i)].id);
    }
    return true;
}

// Only stores the id. The window and the picture follow with the next call that updates them.
void TimeShaft::SetCurrentRow(int rowId)
{
    m_currentRow = rowId;
}

QList<TimeShaftPeriod> TimeShaft::Periods(int rowId) const
{
    QList<TimeShaftPeriod> out;
    for (const TimeShaftPeriod& p : m_periods.value(rowId))
        out << p;
    return out;
}

// Seconds across the full bar width. These must agree with the windows UpdateTimeWindow sets. The
// whole-day window ends at 23:59:59 but counts as 86400, so its last second falls just short of
// the right edge.
int TimeShaft::Span() const
{
    switch (m_scale) {
    case 1: return 7200;
    case 2: return 3600;
    case 3: return 1800;
    default: return 86400;
    }
}

// The bar sits at the bottom of the widget with a margin of 10 at each side. The other geometry
// methods read this rectangle, so it has to be current before they run.
void TimeShaft::ComputeTimelineRect()
{
    m_timelineRect.setLeft(10);
    m_timelineRect.setRight(width() - 10);
    m_timelineRect.setTop(height() - kRowHeight);
    m_timelineRect.setBottom(height() - kRowHeight + kRowHeight * RowsPerPage());
}

// Clamps the time into the window first, so times outside it land on an edge instead of beyond the
// bar. The result is always true; the answer is in fraction.
bool TimeShaft::TimeToFraction(const TimeShaftTime& time, double& fraction) const
{
    // An all-zero time (midnight, as a smart hit range carries it) maps to the window start
    // like any other time before it.
    TimeShaftTime t = time;
    if (CompareTime(t, m_viewStart) < 0)
        t = m_viewStart;
    else if (CompareTime(t, m_viewEnd) > 0)
        t = m_viewEnd;
    // In the window from 12:30 to 13:00, 12:45:00 gives (0 - 30 + 45) * 60 = 900 seconds, and 900
    // / 1800 = 0.5. The start's seconds are not subtracted, which works because each window starts
    // on a whole minute.
    const int seconds = ((t.hour - m_viewStart.hour) * 60 - m_viewStart.minute + t.minute) * 60 + t.second;
    fraction = double(seconds) / double(Span());
    return true;
}

// Both edges count as visible, so 13:00:00 lies in the window that ends there as well as in the
// one that starts there.
bool TimeShaft::IsTimeVisible(const TimeShaftTime& time) const
{
    return CompareTime(time, m_viewStart) >= 0 && CompareTime(time, m_viewEnd) <= 0;
}

bool TimeShaft::ComputePeriodRect(TimeShaftPeriod& period) const
{
    if (!m_visibleRows.count(period.row))
        return false;
    double a = 0, b = 0;
    TimeToFraction(period.start, a);
    TimeToFraction(period.end, b);
    // Since the fractions are clamped, a period wholly before the window has both ends at 0 and
    // one wholly after it has both at 1.
    if ((a <= 0 && b <= 0) || (a >= 1 && b >= 1)) {
        period.valid = false;
        return false;
    }
    const QRect& bar = m_timelineRect;
    // With the left edge at 10, a width of 864 and the whole day shown, 06:00 to 12:00 gives
    // fractions 0.25 and 0.5 and so the pixels 226 and 442.
    int left = int(std::floor(bar.left() + BarWidth() * a));
    int right = int(std::floor(bar.left() + BarWidth() * b));
    const int top = bar.top() + 1;
    const int bottom = bar.top() + BarHeight() / RowsPerPage() - 1;
    left = std::max(left, bar.left());
    right = std::min(right, bar.right());
    // A record shorter than a pixel is widened by one, to the right or, at the right edge, to the
    // left, so it can still be seen and clicked.
    if (right == left) {
        if (right < bar.right())
            ++right;
        else
            --left;
    }
    period.rect = QRect(QPoint(left, top), QPoint(right, bottom));
    period.valid = true;
    return true;
}

void TimeShaft::Relayout()
{
    // The bar comes first, because the period rectangles are computed from it.
    ComputeTimelineRect();
    for (auto it = m_periods.begin(); it != m_periods.end(); ++it)
        for (TimeShaftPeriod& p : it.value())
            ComputePeriodRect(p);
    update();
}

// Chooses the window that holds the current row's time at the present scale, then renews the
// labels and the cursors. Callers follow it with Relayout, because the period rectangles still
// belong to the old window. Without a current row, 06:00 serves as the time.
void TimeShaft::UpdateTimeWindow()
{
    int h = 6, m = 0;
    if (m_currentRow >= 0) {
        const TimeShaftTime& now = m_currentTime[m_currentRow];
        h = now.hour;
        m = now.minute;
    }
    auto setWindow = [this](int startSeconds, int endSeconds) {
        m_viewStart = TimeShaftTime();
        m_viewEnd = TimeShaftTime();
        setSeconds(m_viewStart, startSeconds);
        setSeconds(m_viewEnd, endSeconds);
    };
    int step = 0;
    switch (m_scale) {
    case 0: setWindow(0, 86399); break;
    case 1:
        // Two-hour windows start at even hours, so 13:20 lies in 12:00 to 14:00. From 22:00 on the
        // window ends at 23:59:59 instead of hour 24.
        if (h >= 22)
            setWindow(22 * 3600, 86399);
        else if (h % 2 == 0)
            setWindow(h * 3600, (h + 2) * 3600);
        else
            setWindow((h - 1) * 3600, (h + 1) * 3600);
        // The step is the number of seconds between labels and goes with the tick counts of
        // timeBGClickEvent: 12 * 600 = 7200 here, 12 * 300 = 3600 and 10 * 180 = 1800 below.
        step = 600;
        break;
    case 2:
        setWindow(h * 3600, (h + 1) * 3600);
        step = 300;
        break;
    case 3:
        if (m < 30)
            setWindow(h * 3600, h * 3600 + 1800);
        else
            setWindow(h * 3600 + 1800, (h + 1) * 3600);
        step = 180;
        break;
    default: break;
    }

    if (m_scale == 0) {
        m_labels.clear();
        for (int i = 0; i <= 24; ++i)
            m_labels << QStringLiteral("%1").arg(i);
    } else if (m_scale >= 1 && m_scale <= 3) {
        m_labels.clear();
        // QTime wraps at midnight, so the last label of the window from 23:00 reads "00:00".
        const QTime start(m_viewStart.hour % 24, m_viewStart.minute, m_viewStart.second);
        for (int i = 0; i <= m_tickCount; ++i)
            m_labels << start.addSecs(i * step).toString(QStringLiteral("hh:mm"));
    }

    // The window now holds the current row's time, so the cursors' own window moves end here;
    // the depth guard only protects against a time the table cannot place.
    if (m_windowDepth < 2) {
        ++m_windowDepth;
        for (int i = m_firstRow; i < m_firstRow + m_rowsPerPage && i < int(m_rowIds.size()); ++i) {
            const int id = m_rowIds[size_t(i)];
            if (!m_timeText[id].isEmpty()) {
                // Passed as a copy, because SetCurrentTime writes the same map entry that it would
                // otherwise be reading from.
                const TimeShaftTime stored = m_currentTime[id];
                SetCurrentTime(id, &stored);
            }
        }
        --m_windowDepth;
    }
    update();
}

// Places the cursor and its time label for a row. Negative ids and rows that are not on the page
// are refused with false.
bool TimeShaft::SetCurrentTime(int rowId, const TimeShaftTime* time)
{
    if (rowId < 0)
        return false;
    const bool visible = m_visibleRows.count(rowId) > 0;
    // A null time hides the cursor by emptying its text, which paintEvent tests. The stored time
    // itself stays.
    if (!time) {
        m_timeText[rowId].clear();
        if (!visible)
            return false;
        update();
        return true;
    }
    if (!visible)
        return false;

    if (rowId == m_currentRow && !IsTimeVisible(*time)) {
        // Stored first, because UpdateTimeWindow picks the new window from this value. It then
        // calls back into this method for the rows on the page that already have a text, and this
        // time the time is visible.
        m_currentTime[rowId] = *time;
        UpdateTimeWindow();
        Relayout();
        return true;
    }

    double f = 0;
    TimeToFraction(*time, f);
    m_timeText[rowId] = twoDigits(time->hour) + ':' + twoDigits(time->minute) + ':' + twoDigits(time->second);
    m_currentTime[rowId] = *time;

    const QRect& bar = m_timelineRect;
    QRect cursor;
    int x = int(std::floor(bar.left() + BarWidth() * f));
    int left = x, right = x;
    const int top = bar.top() + 1;
    const int bottom = bar.top() + BarHeight() / RowsPerPage() - 1;
    if (left < bar.left())
        left = right = bar.left();
    if (right > bar.right())
        right = left = bar.right();
    cursor = QRect(QPoint(left, top), QPoint(right, bottom));
    m_cursorRect[rowId] = cursor;

    // The label is 60 wide and centred on the cursor, but pushed back inside the bar at the ends.
    // With the bar starting at 10 and the cursor at 20, it would begin at -10 and is moved to 10
    // to 70.
    int labelLeft = cursor.left() - 30;
    int labelRight = labelLeft + 60;
    if (labelLeft < bar.left()) {
        labelLeft = bar.left();
        labelRight = labelLeft + 60;
    }
    if (labelRight > bar.right()) {
        labelRight = bar.right();
        labelLeft = labelRight - 60;
    }
    m_labelRect[rowId] = QRect(QPoint(labelLeft, cursor.top() - 2), QPoint(labelRight, cursor.bottom()));
    update();
    return true;
}

// Not const, because the lookup adds a default entry for a row that has no time yet.
void TimeShaft::GetCurrentTime(int rowId, TimeShaftTime* out)
{
    if (out)
        *out = m_currentTime[rowId];
}

// A negative id resets the times of all rows. The smart ranges belong to no row and are dropped
// either way.
void TimeShaft::ResetRow(int rowId)
{
    if (rowId < 0) {
        m_currentTime.clear();
    } else {
        m_currentTime[rowId] = TimeShaftTime();
    }
    m_smartRanges.clear();
}

void TimeShaft::Clear()
{
    // The rows go too, so SetRows is needed again before periods can be placed.
    Reset();
    Relayout();
}

// Ranges carry no rectangle of their own; paintEvent places them anew each time, so they need no
// Relayout.
void TimeShaft::SetSmartRanges(const std::vector<TimeShaftRange>& ranges)
{
    m_smartRanges = ranges;
}

// Adds to the periods already held rather than replacing them; Reset is what empties them. Records
// that do not touch the given day are left out, and a record from 23:00 the day before to 01:00 is
// kept as 00:00:00 to 01:00:00.
bool TimeShaft::SetRecordPeriods(const TimeShaftTime* day, int count, const TimeShaftRecordSet* sets)
{
    // ComputePeriodRect reads the bar rectangle, so it is brought up to date first.
    ComputeTimelineRect();
    if (day && sets) {
        for (int s = 0; s < count; ++s) {
            const TimeShaftRecordSet& set = sets[s];
            // A set never holds more records than it has room for.
            const int n = std::min<int>(set.count, TimeShaftRecordSet::kMaxRecords);
            for (int r = 0; r < n; ++r) {
                const TimeShaftRecord& record = set.records[r];
                TimeShaftPeriod period;
                period.row = set.rowId;
                period.type = record.type;
                period.start = record.start;
                period.end = record.end;
                const int startDay = CompareDate(period.start, *day);
                if (startDay > 0)
                    continue;
                // A record cut at the day's edges keeps the day's date, so that a time picked
                // in it (dated from the row's first period) is a time of that day.
                if (startDay < 0) {
                    period.start.year = day->year;
                    period.start.month = day->month;
                    period.start.day = day->day;
                    period.start.hour = period.start.minute = period.start.second = 0;
                }
                const int endDay = CompareDate(period.end, *day);
                if (endDay < 0)
                    continue;
                if (endDay > 0) {
                    period.end.year = day->year;
                    period.end.month = day->month;
                    period.end.day = day->day;
                    period.end.hour = 23;
                    period.end.minute = 59;
                    period.end.second = 59;
                }
                // Drops what is empty after the cut, such as a record from the evening before that
                // ends at exactly 00:00:00.
                if (CompareTime(period.start, period.end) >= 0)
                    continue;
                ComputePeriodRect(period);
                // Kept even when it lies outside the present window, so that Relayout can place it
                // once the scale or the window changes.
                m_periods[period.row].push_back(period);
            }
        }
    }
    update();
    return true;
}

// Turns a point into a row and a full time. The outputs may already have been written when it
// returns false, so use them only on true.
bool TimeShaft::HitTest(int x, int y, int& rowId, TimeShaftTime& time)
{
    const QRect& bar = m_timelineRect;
    // A bar of no width (a narrow or not yet laid out widget) has no time under any point.
    if (BarWidth() < 1 || BarHeight() < 1)
        return false;
    if (x < bar.left() || x > bar.right() || y < bar.top() || y > bar.bottom())
        return false;
    // The product is computed in 64 bits so that it cannot overflow. With the left edge at 10, a
    // width of 864 and the whole day shown, x = 442 gives 432 * 86400 / 864 = 43200, which is
    // 12:00:00.
    const int seconds = int(qint64(x - bar.left()) * Span() / BarWidth());
    // Carries into minute and hour so that a window that starts at half past stays a valid time.
    const int picked = secondsOf(m_viewStart) + seconds;
    time = TimeShaftTime();
    setSeconds(time, picked);
    const int index = (y - bar.top()) * RowsPerPage() / BarHeight() + m_firstRow;
    if (index < 0 || index >= int(m_rowIds.size()))
        return false;
    rowId = m_rowIds[size_t(index)];
    auto it = m_periods.find(rowId);
    // The date of a pick comes from the row's periods, so a row without any cannot give a full
    // time.
    if (it == m_periods.end() || it->empty())
        return false;
    // Any period would do here, as SetRecordPeriods has cut them all to the same day.
    const TimeShaftTime& end = it->front().end;
    time.year = end.year;
    time.month = end.month;
    time.day = end.day;
    return true;
}

bool TimeShaft::ClampToPeriod(int rowId, int x, int y, TimeShaftTime& time)
{
    auto it = m_periods.find(rowId);
    if (it == m_periods.end())
        return false;
    for (const TimeShaftPeriod& p : *it) {
        if (!p.valid || !p.rect.contains(x, y))
            continue;
        // A pixel covers many seconds, so its time can fall outside the record it shows. At 100
        // seconds a pixel, a record from 12:00:10 to 12:00:40 is hit at 12:00:00 and the pick is
        // moved to 12:00:10.
        if (CompareTime(time, p.start) < 0)
            time = p.start;
        else if (CompareTime(time, p.end) > 0)
            time = p.end;
        return true;
    }
    return false;
}

// HitTest must run first, as it fills the time that ClampToPeriod adjusts. The clamp uses the
// current row rather than the row found, because only the current row's periods are painted.
bool TimeShaft::PickAt(int x, int y, TimeShaftTime& time)
{
    int row = -1;
    return HitTest(x, y, row, time) && ClampToPeriod(m_currentRow, x, y, time);
}

void TimeShaft::mousePressEvent(QMouseEvent* event)
{
    TimeShaftTime t;
    // The comparison is exact, so a press with a second button held is not taken. Pressing only
    // moves the cursor; the callback waits for the release.
    if (event->buttons() == Qt::LeftButton && PickAt(event->x(), event->y(), t)) {
        m_pressPos = event->pos();
        SetCurrentTime(m_currentRow, &t);
        update();
        event->accept();
        return;
    }
    event->ignore();
}

void TimeShaft::mouseMoveEvent(QMouseEvent* event)
{
    TimeShaftTime t;
    // Uses the height of the press, so a drag may wander above or below the bar and still follow
    // the pointer sideways.
    if (event->buttons() == Qt::LeftButton && PickAt(event->x(), m_pressPos.y(), t)) {
        SetCurrentTime(m_currentRow, &t);
        update();
        event->accept();
        return;
    }
    event->ignore();
}

void TimeShaft::mouseReleaseEvent(QMouseEvent* event)
{
    TimeShaftTime t;
    // The buttons are not tested, since Qt no longer lists the released button in buttons(). The
    // release uses its own height, so letting go outside the bar reports no time.
    if (PickAt(event->x(), event->y(), t)) {
        SetCurrentTime(m_currentRow, &t);
        update();
        event->accept();
        if (m_callback)
            m_callback(m_currentRow, &t, m_callbackContext);
        return;
    }
    event->ignore();
}

void TimeShaft::wheelEvent(QWheelEvent* event)
{
    const QRect& bar = m_timelineRect;
    const int delta = event->angleDelta().y();
    // An ordinary wheel notch has a delta of 120 and so moves the cursor by 10 pixels.
    const int step = delta / 12;
    double f = 0;
    // A reference into the map: the assignments below change the stored time directly, and
    // UpdateTimeWindow then reads it to choose the window.
    TimeShaftTime& now = m_currentTime[m_currentRow];
    TimeToFraction(now, f);
    int x = int(std::floor(bar.left() + BarWidth() * f + step));
    qCDebug(lcTimeShaft, "##############current_x = %d, dis = %d, pecent = %d", x, delta, int(f));

    // A step past an edge of the window moves the time to the fixed place past that edge (ten
    // minutes after the end, half an hour before the start) and picks that time itself, whatever
    // width the bar has.
    bool shifted = false;
    // In the window from 10:00 to 11:00 a step past the end gives 11:10, and one before the start
    // gives 09:30. An end at hour 24 and a start at midnight are the day's edges, where no further
    // move is made.
    if (delta > 0 && BarWidth() * f + step > BarWidth() && m_viewEnd.hour != 24) {
        const QTime end(m_viewEnd.hour, m_viewEnd.minute, m_viewEnd.second);
        const TimeShaftTime moved = fromQTime(end.addSecs(600));
        now.hour = moved.hour;
        now.minute = moved.minute;
        now.second = moved.second;
        shifted = true;
    } else if (delta <= 0 && BarWidth() * f + step < 0 && secondsOf(m_viewStart) != 0) {
        const QTime start(m_viewStart.hour, m_viewStart.minute, m_viewStart.second);
        const TimeShaftTime moved = fromQTime(start.addSecs(-1800));
        now.hour = moved.hour;
        now.minute = moved.minute;
        now.second = moved.second;
        shifted = true;
    }
    // Copied, because UpdateTimeWindow can write to the entry that now refers to.
    const TimeShaftTime target = now;
    if (shifted) {
        UpdateTimeWindow();
        Relayout();
        TimeToFraction(target, f);
        // The old x belonged to the previous window, so it is worked out again for the new one.
        x = int(std::floor(bar.left() + BarWidth() * f));
    }

    TimeShaftTime t;
    if (PickAt(x, bar.top() + 1, t)) {
        // The pick went through a whole pixel and lost the exact time. The target's clock is put
        // back, keeping the date HitTest found, and is then clamped to the record again.
        if (shifted) {
            t.hour = target.hour;
            t.minute = target.minute;
            t.second = target.second;
            ClampToPeriod(m_currentRow, x, bar.top() + 1, t);
        }
        SetCurrentTime(m_currentRow, &t);
        update();
        event->accept();
        if (m_callback)
            m_callback(m_currentRow, &t, m_callbackContext);
        return;
    }
    event->ignore();
}

// Ignores the signal of a button being switched off, so a change of scale is handled once. The
// tick count must be set before UpdateTimeWindow, which makes one label per tick edge.
void TimeShaft::timeBGClickEvent(int id, bool on)
{
    if (!on)
        return;
    m_scale = id;
    m_tickCount = id == 0 ? 24 : (id == 3 ? 10 : 12);
    UpdateTimeWindow();
    Relayout();
}

void TimeShaft::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateTimeWindow();
    Relayout();
}

void TimeShaft::ShiftPage(int direction)
{
    // With one row or none there is no other page to go to.
    if (m_lastRow <= 0)
        return;
    if (direction == 0) {
        // Both directions wrap around: with three rows, going back from row 0 leads to row 2.
        m_firstRow = m_firstRow == 0 ? m_lastRow : m_firstRow - 1;
        m_rowsPerPage = 1;
    } else if (direction == 1) {
        m_firstRow = m_firstRow == m_lastRow ? 0 : m_firstRow + 1;
        m_rowsPerPage = 1;
    }
    // Afterwards only the rows of this page count as visible, so SetCurrentTime and
    // ComputePeriodRect refuse the others.
    m_visibleRows.clear();
    for (int i = 0; i < m_rowsPerPage && m_firstRow + i < int(m_rowIds.size()); ++i)
        m_visibleRows[m_rowIds[size_t(m_firstRow + i)]] = i + 1;
    Relayout();
}

void TimeShaft::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font(QStringLiteral("Arial"), 10, 75, true);
    painter.setFont(font);
    const QRect& bar = m_timelineRect;
    const QColor barColor(QStringLiteral("#3c3c3c"));
    const QColor lineColor(QStringLiteral("#232323"));

    // Later shapes cover earlier ones: first the bar, then the records, the smart ranges, the tick
    // lines and labels, and the cursor on top.
    painter.setBrush(barColor);
    painter.setPen(barColor);
    painter.drawRect(bar);

    if (m_currentRow >= 0) {
        for (auto it = m_periods.cbegin(); it != m_periods.cend(); ++it) {
            for (const TimeShaftPeriod& p : it.value()) {
                if (!p.valid || p.row != m_currentRow)
                    continue;
                if (p.type == 0 || p.type == 4) {
                    painter.setBrush(m_colorNormal);
                    painter.setPen(m_colorNormal);
                } else if (p.type == 1 || p.type == 2) {
                    painter.setBrush(m_colorAlarm);
                    painter.setPen(m_colorAlarm);
                }
                painter.drawRect(p.rect);
            }
        }
        for (const TimeShaftRange& range : m_smartRanges) {
            TimeShaftPeriod p;
            // The range has no row, so it borrows the current one; ComputePeriodRect refuses a row
            // that is not on the page.
            p.row = m_currentRow;
            p.start.hour = range.start.hour;
            p.start.minute = range.start.minute;
            p.start.second = range.start.second;
            p.end.hour = range.end.hour;
            p.end.minute = range.end.minute;
            p.end.second = range.end.second;
            const int c = CompareTime(p.start, p.end);
            if (c > 0)
                continue;
            // A hit of a single moment gets one second of length, while a range that ends before
            // it starts is skipped above.
            if (c == 0)
                setSeconds(p.end, secondsOf(p.end) + 1);
            if (ComputePeriodRect(p)) {
                painter.setBrush(m_colorIntelligent);
                painter.setPen(m_colorIntelligent);
                painter.drawRect(p.rect);
            }
        }
    }

    const double w = m_tickCount > 0 ? double(BarWidth()) / m_tickCount : 0.0;
    painter.setPen(lineColor);
    for (int i = 1; i <= m_tickCount; ++i) {
        const int x = int(std::floor(i * w + bar.left() + 1));
        painter.drawLine(x, bar.top(), x, int(std::floor(bar.top() + BarHeight() + 1)));
    }

    // The label font and pen are for this block only; restore() brings the earlier font back for
    // the cursor's time.
    painter.save();
    painter.setPen(m_colorTopNum);
    QFont labelFont(QStringLiteral("Microsoft YaHei"));
    labelFont.setItalic(false);
    labelFont.setBold(false);
    painter.setFont(labelFont);
    const int y = bar.top() - 20;
    for (int i = 0; i <= m_tickCount && i < m_labels.size(); ++i) {
        if (i == 0) {
            painter.drawText(QRect(bar.left(), y, int(w), 20), Qt::AlignLeft | Qt::AlignVCenter, m_labels[i]);
        } else if (i < m_tickCount) {
            // A box one tick wide, centred on its tick line. The first and last labels are instead
            // aligned to the ends, so that they stay within the bar.
            const int x = int(std::floor(i * w + bar.left() - w * 0.5 + 2));
            painter.drawText(QRect(x, y, int(w), 20), Qt::AlignHCenter | Qt::AlignVCenter, m_labels[i]);
        } else {
            const int x = int(std::floor(i * w + bar.left() - w));
            painter.drawText(QRect(x, y, int(w), 20), Qt::AlignRight | Qt::AlignVCenter, m_labels[i]);
        }
    }
    painter.restore();

    painter.setPen(lineColor);
    for (int i = 1; i <= m_rowsPerPage; ++i) {
        const int ly = kRowHeight * i + bar.top() + 1;
        painter.drawLine(bar.left(), ly, bar.right() + 1, ly);
    }

    // The cursor needs a row on the page, a text and a time inside the window. The lookups use
    // value(), which adds no entries to the maps while painting.
    if (m_currentRow >= 0 && m_visibleRows.count(m_currentRow) && !m_timeText.value(m_currentRow).isEmpty()
        && IsTimeVisible(m_currentTime.value(m_currentRow))) {
        painter.setPen(QColor(QStringLiteral("#ffffff")));
        painter.setBrush(Qt::white);
        painter.drawRect(m_cursorRect.value(m_currentRow));
        painter.setPen(m_colorTimeNum);
        painter.drawText(m_labelRect.value(m_currentRow), Qt::AlignCenter, m_timeText.value(m_currentRow));
    }
}
