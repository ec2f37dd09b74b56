/*
 * Counts and paints the running time of a recording. Start shows the widget and begins a
 * one-second timer; each tick advances the count, repaints with the dot off and schedules the
 * dot's return, and Stop ends the timer and hides the widget.
 */
#include "RecordDisplay.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>

RecordDisplay::RecordDisplay(QWidget* parent) : QWidget(parent)
{
    hide();
}

RecordDisplay::~RecordDisplay()
{
    Stop();
}

void RecordDisplay::Start()
{
    // A second Start while running keeps the count instead of resetting it.
    if (running)
        return;
    dotOn = true;
    running = true;
    seconds = 0;
    timerId = startTimer(1000, Qt::CoarseTimer);
    show();
}

void RecordDisplay::Stop()
{
    if (!running)
        return;
    killTimer(timerId);
    // The count is left alone, so Seconds still gives the last length until the next Start.
    running = false;
    timerId = -1;
    hide();
}

QString RecordDisplay::TextOf(int s)
{
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // 3725 gives 01:02:05, and 86400 starts over at 00:00:00.
    return QStringLiteral("%1:%2:%3").arg(two((s % 86400) / 3600), two((s % 3600) / 60), two(s % 60));
}

QString RecordDisplay::Text() const
{
    return TextOf(seconds);
}

void RecordDisplay::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId)
        return;
    ++seconds;
    dotOn = false;
    update();
    QTimer::singleShot(200, this, [this] {
        dotOn = true;
        update();
    });
}

void RecordDisplay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int d = qMin(12, height());
    p.setPen(Qt::NoPen);
    p.setBrush(dotOn ? QColor(Qt::red) : QColor(Qt::transparent));
    p.drawEllipse(QRect(3, (height() - d) / 2, d, d));
    QFont f = p.font();
    f.setPointSize(10);
    p.setFont(f);
    p.setPen(Qt::red);
    const QString text = Text();
    const int w = p.fontMetrics().horizontalAdvance(text);
    p.drawText(QRect(width() - w - 3, 0, w, height()), Qt::AlignRight | Qt::AlignVCenter, text);
}
