/*
 * Draws recorded spans and a cursor on a time bar and lets the mouse move the cursor. Sections set
 * the range, Scale and XOf turn seconds into pixels for painting and hit tests, and Follow goes
 * the other way for the mouse. While a button is down the mouse owns the cursor and SetPos is
 * ignored; the release reports the new position.
 */
#include "InstantPlaybackBar.h"

#include <QMouseEvent>
#include <QPainter>

InstantPlaybackBar::InstantPlaybackBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

void InstantPlaybackBar::AddRecordSection(int start, int end, const QColor& colour)
{
    if (start < 0 || start >= end)
        return;
    const RecordSection section{start, end, colour};
    int at = -1;
    // Touching sections count as fitting: with 0-10 and 30-40 present, 10-30 goes in at index 1.
    for (int i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].start >= end) {
            if (i == 0 || m_sections[i - 1].end <= start)
                at = i;
            break;
        }
    }
    if (at < 0)
        m_sections.append(section);
    else
        m_sections.insert(at, section);
    m_rangeStart = m_sections.first().start;
    m_rangeEnd = m_sections.last().end;
    update();
}

void InstantPlaybackBar::ClearRecordSections()
{
    m_sections.clear();
    update();
}

// Doesn't repaint; the caller has to call update() for the cursor to move on screen.
void InstantPlaybackBar::SetPos(int pos)
{
    if (!m_dragging)
        m_pos = pos;
}

// A bar 600 pixels wide over a range of 300 seconds gives 2.0.
double InstantPlaybackBar::Scale() const
{
    const int span = m_rangeEnd - m_rangeStart;
    return span > 0 ? double(width()) / span : 0.0;
}

int InstantPlaybackBar::XOf(int second) const
{
    return int((second - m_rangeStart) * Scale());
}

void InstantPlaybackBar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    const double scale = Scale();
    for (const RecordSection& s : qAsConst(m_sections))
        p.fillRect(XOf(s.start), 0, int((s.end - s.start) * scale), height(), s.colour);
    // Drawn last so the cursor lies over the sections.
    p.setPen(Qt::red);
    const int x = XOf(m_pos);
    p.drawLine(x, 0, x, height());
}

bool InstantPlaybackBar::Follow(int x)
{
    const double scale = Scale();
    // An empty range has no positions to hit, and the division below needs a scale above 0.
    if (scale <= 0)
        return false;
    for (const RecordSection& s : qAsConst(m_sections)) {
        if (XOf(s.start) <= x && x <= XOf(s.end)) {
            m_pos = int(x / scale);
            update();
            return true;
        }
    }
    return false;
}

void InstantPlaybackBar::mousePressEvent(QMouseEvent* event)
{
    Follow(event->pos().x());
    // Set even when the press hit a gap, so SetPos can't move the cursor until the release.
    m_dragging = true;
}

void InstantPlaybackBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        Follow(event->pos().x());
}

void InstantPlaybackBar::mouseReleaseEvent(QMouseEvent* event)
{
    const bool found = Follow(event->pos().x());
    // Cleared before the signal, so a slot that calls SetPos is heard.
    m_dragging = false;
    if (found)
        emit onseeked(m_pos);
}
