/*
 * Paints a fixed 64 by 14 pixel legend entry: a 12 pixel colour square and, beside it, a text
 * elided to 48 pixels. The tool tip is chosen afresh each time the pointer enters and taken down
 * when it leaves.
 */
#include "TimeCtrlLegend.h"

#include <QFontMetrics>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {
// The text starts at x 16, so 16 + 48 fills the 64 pixels of sizeHint() exactly.
constexpr int TextWidth = 48;
}

TimeCtrlLegend::TimeCtrlLegend(const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_text(text)
{
    setMouseTracking(true);
    setToolTipDuration(10000);
    setFixedSize(sizeHint());
}

QSize TimeCtrlLegend::sizeHint() const
{
    return QSize(64, std::max(14, 12));
}

void TimeCtrlLegend::enterEvent(QEvent* e)
{
    // Only a text cut short needs its tool tip.
    setToolTip(QFontMetrics(font()).horizontalAdvance(m_text) > TextWidth ? m_text : QString());
    QWidget::enterEvent(e);
}

void TimeCtrlLegend::leaveEvent(QEvent* e)
{
    QToolTip::hideText();
    QWidget::leaveEvent(e);
}

void TimeCtrlLegend::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRect textRect(16, (height() - 14) / 2, TextWidth, 14);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, TextWidth));
    p.setPen(Qt::NoPen);
    p.fillRect(QRect(0, (height() - 12) / 2, 12, 12), m_color);
}
