#include "SightInfra/pictureWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolButton>

pictureWidget::pictureWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pictureWidget"));
}

void pictureWidget::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    update();
}

void pictureWidget::setInfo(const QString& text)
{
    m_info = text;
    update();
}

void pictureWidget::select(bool on)
{
    m_select = on;
    update();
}

void pictureWidget::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    update();
    emit checkState(m_picId, checked ? 2 : 0, &m_pixmap, this);
}

void pictureWidget::showDelete(bool on)
{
    if (on && !m_delete) {
        m_delete = new QToolButton(this);
        m_delete->setObjectName(QStringLiteral("delete"));
        m_delete->setText(QStringLiteral("x"));
        m_delete->setFixedSize(16, 16);
        connect(m_delete, &QToolButton::clicked, this, [this] { emit deletePic(m_picId); });
        m_delete->move(width() - m_delete->width(), 0);
    }
    if (m_delete)
        m_delete->setVisible(on);
}

int pictureWidget::InfoHeight() const
{
    if (m_info.isEmpty())
        return 0;
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, width(), 1000), Qt::AlignHCenter | Qt::TextWordWrap, m_info);
    return text.height() + 4;
}

QRect pictureWidget::checkRect() const
{
    QStyleOptionButton option;
    const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
    return QRect(QPoint(3, 3), indicator.size());
}

void pictureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area(0, 0, width(), height() - InfoHeight());
    if (!m_pixmap.isNull() && area.height() > 0) {
        QSize size = m_pixmap.size();
        if (size.width() > area.width() || size.height() > area.height())
            size.scale(area.size(), Qt::KeepAspectRatio);
        const QRect target(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                           size.width(), size.height());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, m_pixmap);
    }
    if (!m_info.isEmpty())
        painter.drawText(QRect(0, area.bottom() + 3, width(), height() - area.height()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_info);
    if (m_select) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = checkRect();
        option.state |= m_checked ? QStyle::State_On : QStyle::State_Off;
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    }
}

void pictureWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_select && event->button() == Qt::LeftButton && checkRect().adjusted(-2, -2, 2, 2).contains(event->pos())) {
        setChecked(!m_checked);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void pictureWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_delete)
        m_delete->move(width() - m_delete->width(), 0);
}
