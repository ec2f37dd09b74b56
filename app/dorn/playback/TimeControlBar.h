#pragma once

#include "TimeSegment.h"

#include <QMap>
#include <QWidget>

class QLabel;
class QPushButton;
class TimeCtrlCursor;
class TimeCtrlInner;

// The 24-hour record timeline under the playback cells: the segments of every cell (by key),
// the ruler showing the current key's, a cursor with its time, zoom and page buttons. The
// operator's picks come out as sigSelectTime.
class TimeControlBar : public QWidget
{
    Q_OBJECT
public:
    explicit TimeControlBar(QWidget* parent = nullptr);

    void AddSegments(int key, const TimeSegments& segs);
    void RemoveSegmentsByColor(int key, const QColor& color);
    void RemoveChannel(int key);
    void SetCurrentChannel(int key, int seconds);
    void SetCursorTime(int key, int seconds);
    void Refresh();
    void SetBarColor(const QColor& color);
    int GetCurrentChannel() const { return m_currentKey; }
    // 1 zooms in, 2 zooms out.
    void Zoom(int direction);

    bool AddSegment(int key, int start, int end, const QColor& color);
    void ClipSegmentsByColor(int key, const QColor& color);

    int Time() const { return m_time; }
    int PageOffset() const { return m_pageOffset; }
    QString TipText() const { return m_tipText; }
    TimeSegments Segments(int key) const { return m_segments.value(key); }
    bool HasKey(int key) const { return m_segments.contains(key); }
    TimeCtrlInner* Ruler() const { return m_ruler; }
    TimeCtrlCursor* Cursor() const { return m_cursor; }
    QLabel* TimeLabel() const { return m_timeLabel; }

public slots:
    void ShowNextPage();
    void ShowPrevPage();

signals:
    void sigSelectTime(int seconds, bool inRecord);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private slots:
    void OnTimeOffset(int x, int role);
    void OnTimeClear();
    void OnTimeTipShow(int x, QString tip);

private:
    void InitUi();
    void UpdateCursor(bool show);
    void MoveCursorTo(int x);
    int XToSeconds(int x) const;
    void NotifySelectTime();

    int m_time = 0;
    int m_currentKey = -1;
    int m_tipX = 0;
    int m_pageOffset = 0;
    QLabel* m_timeLabel = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QPushButton* m_zoomOut = nullptr;
    QPushButton* m_prevPage = nullptr;
    QPushButton* m_nextPage = nullptr;
    TimeCtrlCursor* m_cursor = nullptr;
    TimeCtrlInner* m_ruler = nullptr;
    QString m_tipText;
    QMap<int, TimeSegments> m_segments;
};
