#pragma once

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRect>

namespace INFRA {

// Check box of the views and headers that paint their own boxes, drawn from the palette so that
// it reads the same in every style (a style sheet's indicator rules only reach real check
// boxes): an empty box, a filled box with a tick, or a filled inner square for a partial state.
// state: Qt::CheckState.
inline void DrawCheckIndicator(QPainter* painter, const QRect& rect, int state, const QPalette& palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor accent = palette.color(QPalette::Highlight);
    painter->setPen(state == Qt::Checked ? accent : palette.color(QPalette::Mid));
    painter->setBrush(state == Qt::Checked ? accent : palette.color(QPalette::Base));
    painter->drawRect(box);
    if (state == Qt::Checked) {
        QPainterPath tick;
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        painter->setPen(QPen(palette.color(QPalette::HighlightedText), 1.6));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    } else if (state == Qt::PartiallyChecked) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(accent);
        painter->drawRect(box.adjusted(box.width() * 0.25, box.height() * 0.25, -box.width() * 0.25, -box.height() * 0.25));
    }
    painter->restore();
}

} // namespace INFRA
