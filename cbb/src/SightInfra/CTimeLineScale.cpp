#include <SightInfra/CTimeLineScale.h>

#include <QPainter>

CTimeLineScale::CTimeLineScale(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(500, 25);
}

void CTimeLineScale::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    // Every second hour is numbered when the row is too narrow for all of them.
    const int step = fm.horizontalAdvance(QStringLiteral("00")) + 6 > r.width() / 24 ? 2 : 1;
    for (int h = 0; h <= 24; ++h) {
        const int x = qMin(r.width() - 1, int(qint64(h) * r.width() / 24));
        p.drawLine(x, r.height() - (h % step == 0 ? 6 : 3), x, r.height());
        // 24 is the end mark only: its number would run into 23's.
        if (h % step != 0 || h == 24)
            continue;
        const QString text = QString::number(h);
        const int w = fm.horizontalAdvance(text);
        const int tx = qBound(0, x - w / 2, r.width() - w);
        p.drawText(QRect(tx, 0, w, r.height() - 6), Qt::AlignCenter, text);
    }
}
