#include "SightInfra/pictureWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

pictureWidget::pictureWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pictureWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(16, 16);
    m_picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(m_picture, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("check"));
    m_check->hide();
    m_info = new QLabel(this);
    m_info->setObjectName(QStringLiteral("info"));
    m_info->setAlignment(Qt::AlignCenter);
    row->addWidget(m_check);
    row->addWidget(m_info, 1);
    layout->addLayout(row);
    m_delete = new QToolButton(m_picture);
    m_delete->setObjectName(QStringLiteral("delete"));
    m_delete->setText(QStringLiteral("x"));
    m_delete->setFixedSize(16, 16);
    m_delete->hide();
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) { emit checkState(m_picId, on ? 2 : 0, &m_pixmap, this); });
    connect(m_delete, &QToolButton::clicked, this, [this] { emit deletePic(m_picId); });
}

void pictureWidget::setPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    Redraw();
}

void pictureWidget::setInfo(const QString& text)
{
    m_info->setText(text);
    m_info->setVisible(!text.isEmpty() || m_check->isVisible());
}

QString pictureWidget::info() const
{
    return m_info->text();
}

void pictureWidget::select(bool on)
{
    m_check->setVisible(on);
}

void pictureWidget::setChecked(bool checked)
{
    m_check->setChecked(checked);
}

bool pictureWidget::isChecked() const
{
    return m_check->isChecked();
}

void pictureWidget::showDelete(bool on)
{
    m_delete->setVisible(on);
    m_delete->raise();
}

void pictureWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Redraw();
}

void pictureWidget::Redraw()
{
    m_delete->move(qMax(0, m_picture->width() - m_delete->width()), 0);
    if (m_pixmap.isNull()) {
        m_picture->clear();
        return;
    }
    const QSize area = m_picture->size();
    m_picture->setPixmap(m_pixmap.width() > area.width() || m_pixmap.height() > area.height()
                             ? m_pixmap.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : m_pixmap);
}
