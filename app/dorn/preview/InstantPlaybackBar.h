#pragma once

// The seek bar of an instant playback: the recorded spans of the played files as coloured
// sections and a red cursor at the play position, in seconds from the first file's start. A
// release of the mouse inside a section seeks there; in a gap it seeks nowhere.

#include <QColor>
#include <QVector>
#include <QWidget>

struct RecordSection
{
    int start = 0;
    int end = 0;
    QColor colour;
};

class InstantPlaybackBar : public QWidget
{
    Q_OBJECT
public:
    explicit InstantPlaybackBar(QWidget* parent = nullptr);

    // Ignored when start < 0 or start >= end. Goes before the first section starting at or after
    // end when it fits there without overlap, else at the end.
    void AddRecordSection(int start, int end, const QColor& colour);
    void ClearRecordSections();
    // Not while a mouse button is down on the bar.
    void SetPos(int pos);
    int GetPos() const { return m_pos; }
    int GetDuration() const { return m_rangeEnd; }
    int RangeStart() const { return m_rangeStart; }
    const QVector<RecordSection>& Sections() const { return m_sections; }
    // Pixels per second (0 for an empty range) and the pixel of a second.
    double Scale() const;
    int XOf(int second) const;

signals:
    void onseeked(int curtime);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Moves the cursor to x when x lies in a section; false otherwise.
    bool Follow(int x);

    int m_rangeStart = 0;
    int m_rangeEnd = 0;
    int m_pos = 0;
    QVector<RecordSection> m_sections;
    bool m_dragging = false;
};
