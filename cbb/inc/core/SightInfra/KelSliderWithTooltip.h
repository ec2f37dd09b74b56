#pragma once

#include <QSlider>

// Slider that shows its value as a tooltip beside the handle while it is dragged or moved.
class KelSliderWithTooltip : public QSlider
{
    Q_OBJECT
public:
    explicit KelSliderWithTooltip(QWidget* parent = nullptr);
    explicit KelSliderWithTooltip(Qt::Orientation orientation, QWidget* parent = nullptr);

private:
    void ShowValueTip(int value);
};
