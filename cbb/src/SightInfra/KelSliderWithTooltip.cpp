#include <SightInfra/KelSliderWithTooltip.h>

#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

KelSliderWithTooltip::KelSliderWithTooltip(QWidget* parent) : KelSliderWithTooltip(Qt::Horizontal, parent) {}

KelSliderWithTooltip::KelSliderWithTooltip(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent)
{
    setRange(0, 100);
    connect(this, &QSlider::sliderMoved, this, &KelSliderWithTooltip::ShowValueTip);
    connect(this, &QSlider::valueChanged, this, [this](int v) {
        if (isSliderDown())
            ShowValueTip(v);
    });
}

void KelSliderWithTooltip::ShowValueTip(int value)
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
    setToolTip(QString::number(value));
    if (isVisible())
        QToolTip::showText(mapToGlobal(handle.topRight()), QString::number(value), this);
}
