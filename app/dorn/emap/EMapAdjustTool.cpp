#include "emap/EMapAdjustTool.h"

#include <SightInfra/IconHelper.h>

#include <QMouseEvent>
#include <QPushButton>

clickedSlider::clickedSlider(QWidget* parent) : QSlider(parent) {}

clickedSlider::clickedSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

void clickedSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        if (orientation() == Qt::Horizontal)
            setValue(width() > 0 ? e->pos().x() * maximum() / width() : value());
        else
            setValue(height() > 0 ? maximum() - e->pos().y() * maximum() / height() : value());
    }
    QSlider::mousePressEvent(e);
}

EMapAdjustTool::EMapAdjustTool(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 255, 0));
    setPalette(pal);
    auto make = [this](int y, int glyph, const QString& tip) {
        auto* b = new QPushButton(this);
        b->setGeometry(23, y, 28, 28);
        IconHelper::Instance()->SetIcon(b, glyph, 9);
        b->setToolTip(tip);
        return b;
    };
    m_fit = make(0, 0xF0B2, tr("K11960_Map_MostFitting"));
    m_in = make(m_fit->y() + 27 + 14, 0xF067, tr("K10525_Zoom Out"));
    m_out = make(m_in->y() + 27 + 14, 0xF068, tr("K10524_Zoom In"));
    m_fit->setObjectName(QStringLiteral("btnFit"));
    m_in->setObjectName(QStringLiteral("btnAdd"));
    m_out->setObjectName(QStringLiteral("btnReduce"));
    m_slider = new clickedSlider(Qt::Vertical, this);
    m_slider->setRange(1, 8);
    m_slider->setTickInterval(1);
    m_slider->setTickPosition(QSlider::TicksBothSides);
    m_slider->hide();
    connect(m_fit, &QPushButton::clicked, this, &EMapAdjustTool::btnFitClicked);
    connect(m_in, &QPushButton::clicked, this, &EMapAdjustTool::btnAddClicked);
    connect(m_out, &QPushButton::clicked, this, &EMapAdjustTool::btnReduceClicked);
    connect(m_slider, &QSlider::valueChanged, this, &EMapAdjustTool::sliderValueChanged);
}

void EMapAdjustTool::setZoomValue(int value)
{
    m_slider->setValue(value);
}

int EMapAdjustTool::zoomValue() const
{
    return m_slider->value();
}

void EMapAdjustTool::btnAddClicked()
{
    m_slider->setValue(m_slider->value() + 1);
}

void EMapAdjustTool::btnReduceClicked()
{
    m_slider->setValue(m_slider->value() - 1);
}
