#pragma once

#include <QColor>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <map>
#include <vector>

// A time as the time shaft's callers hand it over: year, month, day, a spare date field, hour,
// minute, second and a spare time field. Only year, month, day, hour, minute and second are read.
struct TimeShaftTime
{
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t dateSpare = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t timeSpare = 0;

    bool IsNull() const { return !year && !month && !day && !hour && !minute && !second; }
};

// One row of the shaft: a playback window (only the id is used).
struct TimeShaftRow
{
    int id = 0;
    QString name;
};

struct TimeShaftRecord
{
    int type = 0;
    TimeShaftTime start;
    TimeShaftTime end;
};

// The records of one row; only the first `count` of `records` are read.
struct TimeShaftRecordSet
{
    static constexpr int kMaxRecords = 512;
    int rowId = 0;
    uint16_t count = 0;
    TimeShaftRecord records[kMaxRecords];
};

// A record placed on the bar; `valid` once its rectangle lies on a visible row inside the window.
struct TimeShaftPeriod
{
    bool valid = false;
    int row = 0;
    int type = 0;
    TimeShaftTime start;
    TimeShaftTime end;
    QRect rect;
};

// A smart-search hit range; only the time of day is read.
struct TimeShaftRange
{
    TimeShaftTime start;
    TimeShaftTime end;
};

// The record time line of the classic playback page: a bar over a visible time window (a day,
// two hours, one hour or thirty minutes), the record periods of the current row coloured by
// record type, the smart hits of that row, tick labels and a cursor with the row's play time.
// A press, drag, release or wheel step over the bar picks a time, kept inside the record period
// under the pointer; a release or wheel step hands it to the owner's callback. UI thread only.
//
// Colours come from "custom.ini" in the current folder ("Color/ColorNormal" #0CBFC2,
// "Color/ColorAlarm" #7D0000, "Color/ColorIntelligent" #22AC38, "Color/ColorTopNum" #ffffff,
// "Color/ColorTimeNum" #000000 when a key is absent or no colour).
class TimeShaft : public QWidget
{
    Q_OBJECT
public:
    using Callback = void (*)(int rowId, const TimeShaftTime* time, void* context);

    explicit TimeShaft(QWidget* parent = nullptr);
    ~TimeShaft() override;

    void SetCallback(Callback callback, void* context);
    bool SetRows(const std::vector<TimeShaftRow>& rows);
    void SetCurrentRow(int rowId);
    bool SetRecordPeriods(const TimeShaftTime* day, int count, const TimeShaftRecordSet* sets);
    void SetSmartRanges(const std::vector<TimeShaftRange>& ranges);
    bool SetCurrentTime(int rowId, const TimeShaftTime* time);
    void GetCurrentTime(int rowId, TimeShaftTime* out);
    void ResetRow(int rowId);
    void Clear();
    void ShiftPage(int direction);

    // Read-outs of the drawn state.
    int Scale() const { return m_scale; }
    int CurrentRow() const { return m_currentRow; }
    int FirstRow() const { return m_firstRow; }
    QStringList Labels() const { return m_labels; }
    QRect TimelineRect() const { return m_timelineRect; }
    QString TimeText(int rowId) const { return m_timeText.value(rowId); }
    QRect CursorRect(int rowId) const { return m_cursorRect.value(rowId); }
    QList<TimeShaftPeriod> Periods(int rowId) const;
    // The visible window as h:m:s (the end hour may be 24).
    TimeShaftTime ViewStart() const { return m_viewStart; }
    TimeShaftTime ViewEnd() const { return m_viewEnd; }
    bool IsRowVisible(int rowId) const { return m_visibleRows.count(rowId) > 0; }

    static int CompareDate(const TimeShaftTime& a, const TimeShaftTime& b);
    static int CompareTime(const TimeShaftTime& a, const TimeShaftTime& b);

public slots:
    // The zoom buttons' group: 0 whole day, 1 two hours, 2 one hour, 3 thirty minutes.
    void timeBGClickEvent(int id, bool on);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Reset();
    void UpdateTimeWindow();
    void Relayout();
    void ComputeTimelineRect();
    bool ComputePeriodRect(TimeShaftPeriod& period) const;
    bool TimeToFraction(const TimeShaftTime& time, double& fraction) const;
    bool HitTest(int x, int y, int& rowId, TimeShaftTime& time);
    bool ClampToPeriod(int rowId, int x, int y, TimeShaftTime& time);
    bool IsTimeVisible(const TimeShaftTime& time) const;
    int Span() const;
    // The bar's extent in pixels (right minus left); below 1 nothing can be picked on it.
    int BarWidth() const { return m_timelineRect.right() - m_timelineRect.left(); }
    int BarHeight() const { return m_timelineRect.bottom() - m_timelineRect.top(); }
    int RowsPerPage() const { return m_rowsPerPage > 0 ? m_rowsPerPage : 1; }
    bool PickAt(int x, int y, TimeShaftTime& time);

    Callback m_callback = nullptr;
    void* m_callbackContext = nullptr;
    QMap<int, QString> m_timeText;
    QMap<int, QRect> m_cursorRect;
    QMap<int, QRect> m_labelRect;
    QMap<int, TimeShaftTime> m_currentTime;
    TimeShaftTime m_viewStart;
    TimeShaftTime m_viewEnd;
    QPoint m_pressPos;
    QRect m_timelineRect;
    int m_tickCount = 24;
    int m_scale = 0;
    int m_currentRow = -1;
    QStringList m_labels;
    QMap<int, std::vector<TimeShaftPeriod>> m_periods;
    std::vector<TimeShaftRange> m_smartRanges;
    std::vector<int> m_rowIds;
    std::map<int, int> m_visibleRows;
    int m_rowsPerPage = 0;
    int m_firstRow = 0;
    int m_rowCount = 0;
    int m_lastRow = 0;
    int m_windowDepth = 0;
    QColor m_colorNormal;
    QColor m_colorAlarm;
    QColor m_colorIntelligent;
    QColor m_colorTopNum;
    QColor m_colorTimeNum;
};
