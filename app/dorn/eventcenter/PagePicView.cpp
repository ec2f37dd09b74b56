/*
 * Keeps the event's picture and a placeholder, and paints whichever applies. SetPicture replaces
 * the picture and asks for a repaint; paintEvent then chooses the placeholder while the picture is
 * null and leaves the placement to DrawPicture.
 */
#include "eventcenter/PagePicView.h"

#include <QPainter>
#include <QStyleOption>

#include <limits>

PagePicView::PagePicView(QWidget* parent) : QWidget(parent)
{
    m_placeholder.load(QStringLiteral(":res/default/image/event/no_pic.png"));
}

int PagePicView::SetPicture(const unsigned char* data, quint32 length)
{
    // Cleared first, so that bytes that fail to decode leave the placeholder showing and not the
    // previous event's picture.
    m_picture = QPixmap();
    if (data && length > 0 && length <= quint32(std::numeric_limits<int>::max()))
        m_picture.loadFromData(data, length);
    update();
    return 0;
}

QRect PagePicView::TargetRect(const QSize& widget, const QSize& pixmap)
{
    const QRect all(QPoint(0, 0), widget);
    if (widget.width() >= pixmap.width() && widget.height() >= pixmap.height()) {
        // A 200x100 pixmap in a 400x300 widget gives dx 100 and dy 100, so a 200x100 rectangle at
        // (100, 100).
        const int dx = widget.width() / 2 - pixmap.width() / 2;
        const int dy = widget.height() / 2 - pixmap.height() / 2;
        return all.adjusted(dx, dy, -dx, -dy);
    }
    return all;
}

void PagePicView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // A plain QWidget subclass with its own paintEvent gets its style sheet background only when
    // it draws PE_Widget itself.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    const QPixmap& pixmap = m_picture.isNull() ? m_placeholder : m_picture;
    if (!pixmap.isNull())
        DrawPicture(painter, pixmap);
}

void PagePicView::DrawPicture(QPainter& painter, const QPixmap& pixmap)
{
    if (width() >= pixmap.width() && height() >= pixmap.height()) {
        painter.drawPixmap(TargetRect(size(), pixmap.size()), pixmap);
        return;
    }
    painter.drawPixmap(rect(), pixmap.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}
