/*
 * Draws the scale in one pass over the slider's own size: the line first, then a number and a tick
 * for each label, then the unit and the arrow head. Marks are placed by index, not by distance.
 */
#include "DistanceScale.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

const QStringList& DistanceScale::Labels()
{
    static const QStringList labels{QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("15"),
                                    QStringLiteral("50"), QStringLiteral("100"), QStringLiteral("200")};
    return labels;
}

void DistanceScale::Paint(QWidget* slider)
{
    QPainter p(slider);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QStringList& labels = Labels();
    const int w = slider->width(), h = slider->height(), y0 = slider->y();
    const int mid = (h - 2) / 2;
    p.drawLine(12, mid, w - 6, mid);
    const int baseline = y0 + h - 7;
    for (int i = 0; i < labels.size(); ++i) {
        // At a width of 246 the step is 40, so the marks stand at 12, 52, 92, 132, 172 and 212.
        // The divisor 5 is the number of gaps and must follow the label count.
        const int x = 12 + i * (w - 46) / 5;
        const int lw = p.fontMetrics().boundingRect(labels.at(i)).width();
        p.drawText(x - lw / 2, baseline, labels.at(i));
        p.drawLine(x, mid - 7, x, mid);
    }
    p.drawText(w - 13, baseline, QStringLiteral("m"));
    // The head's sides leave the line's end at half a radian either way.
    const double angle = std::atan2(0.0, double(w - 6 - 12)) + 3.1415926;
    QPainterPath head;
    // The tip is at w; the base lies about 9 pixels left of it, 5 above and below.
    head.moveTo(w - 6 + 10 * std::cos(angle - 0.5) + 6, mid + 10 * std::sin(angle - 0.5));
    head.lineTo(w, mid);
    head.lineTo(w - 6 + 10 * std::cos(angle + 0.5) + 6, mid + 10 * std::sin(angle + 0.5));
    p.fillPath(head, QColor(Qt::white));
}
