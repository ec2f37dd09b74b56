#pragma once

#include "TimeSegment.h"

#include <QRect>
#include <QStringList>
#include <QWidget>

// The ruler of the record timeline: 12 ticks over one page of the day, the record strip and the
// segments painted on it. Segments of the priority colour are painted over all others; what
// other segments show outside them in time is painted again afterwards.
class TimeCtrlInner : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LeftMargin = 28;
    static constexpr int StripTop = 44;
    static constexpr int StripHeight = 10;

    explicit TimeCtrlInner(QWidget* parent = nullptr);

    // Minutes per tick of a zoom level, -1 for an unknown level.
    static int TickMinutes(int level);
    static QString FormatSeconds(int seconds);
    static QString FormatMinutes(int minutes);

    void SetZoomLevel(int level);
    void SetPage(int page);
    void ClearSegments(bool resetPage);
    void AddSegment(int start, int end, const QColor& color);
    void SetPriorityColor(const QColor& c) { m_priorityColor = c; }
    void SetBarColor(const QColor& c) { m_barColor = c; }

    int ScaleWidth() const;
    double HoverSeconds(int x) const;
    bool IsOnCurrentPage(int seconds) const;
    int SecondsToX(int seconds) const;

    int ZoomLevel() const { return m_zoomLevel; }
    int Page() const { return m_page; }
    int PageCount() const { return m_pageCount; }
    int SpanMinutes() const { return m_spanMinutes; }
    int TickWidth() const { return ScaleWidth() / 12; }
    int RightMargin() const { return width() - LeftMargin - ScaleWidth(); }
    const QStringList& Labels() const { return m_labels; }
    const TimeSegments& Shown() const { return m_shown; }
    QRect StripRect() const { return QRect(LeftMargin, StripTop, ScaleWidth(), StripHeight); }

    // The tick geometry for a ruler of the given width (what a paint computes).
    static void ComputeScale(int rulerWidth, int* tickWidth, int* rightMargin);

signals:
    void sigTimeOffset(int x, int role);
    void sigTimeClear();
    void sigTimeTipShow(int x, QString tip);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    int PageStart() const { return m_page * m_spanMinutes * 60; }
    int PageEnd() const { return PageStart() + m_spanMinutes * 60; }
    QRect MapToBar(int a, int b) const;

    int m_tickWidth = 0;
    int m_tickMinutes = 120;
    int m_page = 0;
    int m_pageCount = 1;
    int m_spanMinutes = 1440;
    int m_rightMargin = 0;
    int m_zoomLevel = 0;
    QColor m_barColor = QColor(60, 60, 60);
    QColor m_priorityColor;
    QStringList m_labels;
    TimeSegments m_shown;
};
