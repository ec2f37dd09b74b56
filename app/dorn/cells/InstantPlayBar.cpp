/*
 * Keeps a list of recorded periods, maps their seconds to the widget's width and turns mouse hits
 * into seek signals. AddPeriod takes the range from the first and the last period, and painting
 * and hit tests both scale by it. While a mouse button is held, SetPosition leaves the position
 * alone, so a poll does not pull the line from under the mouse.
 */
#include "InstantPlayBar.h"

#include <QMouseEvent>
#include <QPainter>

InstantPlayBar::InstantPlayBar(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
}

InstantPlayBar::~InstantPlayBar() = default;

void InstantPlayBar::AddPeriod(int start, int end, int type)
{
    if (start < 0 || start >= end)
        return;
    int at = periods.size();
    for (int i = 0; i < periods.size(); ++i) {
        // A period goes into the first gap that holds it: with 0-10 and 30-40 present, 15-20 lands
        // at index 1. If no gap fits, it is appended.
        if (periods[i].start >= end && (i == 0 || periods[i - 1].end <= start)) {
            at = i;
            break;
        }
    }
    periods.insert(at, RecordTimePeriod{start, end, type});
    rangeStart = periods.first().start;
    rangeEnd = periods.last().end;
    update();
}

void InstantPlayBar::ClearPeriods()
{
    periods.clear();
    rangeStart = rangeEnd = 0;
    update();
}

void InstantPlayBar::SetPosition(int t)
{
    if (!pressed)
        position = t;
    update();
}

double InstantPlayBar::PixelsPerSecond() const
{
    const int span = rangeEnd - rangeStart;
    // 0 stands for an empty range; HitPeriod then reports no hit before it would divide by this
    // value.
    return span > 0 ? double(width()) / span : 0.0;
}

bool InstantPlayBar::HitPeriod(int x)
{
    const double s = PixelsPerSecond();
    if (s <= 0)
        return false;
    for (const RecordTimePeriod& p : qAsConst(periods)) {
        const int x0 = int((p.start - rangeStart) * s);
        const int x1 = int((p.end - rangeStart) * s);
        if (x0 <= x && x <= x1) {
            position = int(x / s);
            return true;
        }
    }
    return false;
}

void InstantPlayBar::mousePressEvent(QMouseEvent* event)
{
    if (HitPeriod(event->pos().x())) {
        emit sigTimeSeeked(position);
        update();
    }
    pressed = true;
}

void InstantPlayBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (HitPeriod(event->pos().x())) {
        emit sigTimeSeeked(position);
        update();
    }
    pressed = false;
}

void InstantPlayBar::mouseMoveEvent(QMouseEvent* event)
{
    // A drag only moves the line; the seek goes out on release.
    if (HitPeriod(event->pos().x()))
        update();
}

void InstantPlayBar::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    const double s = PixelsPerSecond();
    for (const RecordTimePeriod& r : qAsConst(periods))
        p.fillRect(QRect(int((r.start - rangeStart) * s), 0, int((r.end - r.start) * s), height()), QColor(0x1d, 0x6d, 0xc3));
    const int x = int((position - rangeStart) * s);
    p.setPen(Qt::red);
    p.drawLine(x, 0, x, height());
}
