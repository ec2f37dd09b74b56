/*
 * Maps a scale of unequal segments onto an integer slider and reports the rounded distance through
 * realValueChanged. Value changes arrive in sliderChange, which reports at once unless a wheel
 * burst is running; lastWheel holds the time of the last notch and is 0 between bursts. During a
 * burst the report is left to CheckWheelIdle, which a timer polls.
 */
#include "customslider.h"
#include "core/DornLogging.h"

#include "DistanceScale.h"

#include <QDateTime>
#include <QDebug>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

customslider::customslider(QWidget* parent)
    : QSlider(parent), m_now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setProperty("uitype", QStringLiteral("customslider"));
    setOrientation(Qt::Horizontal);
    setRange(1, 20000);
    setValue(5500);
    setTickPosition(QSlider::NoTicks);
    // Without tracking, a drag changes the value on release, so it gives one report and not one
    // per mouse move.
    setTracking(false);
    setPageStep(100);
    setSingleStep(100);
    setAttribute(Qt::WA_StyledBackground, true);
    // Connected after the start value, so that the steps start at 10 as the first notch expects.
    connect(this, &QSlider::valueChanged, this, &customslider::UpdateStepUp);
    connect(this, &QSlider::valueChanged, this, &customslider::UpdateStepDown);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &customslider::CheckWheelIdle);
    timer->start(250);
}

int customslider::PositionOf(double x)
{
    double v = 0;
    if (x >= 1 && x < 5)
        v = (x - 1) / 4 * 3749 + 1;
    else if (x >= 5 && x < 15)
        v = 3750 + (x - 5) / 10 * 3750;
    else if (x >= 15 && x < 50)
        v = 7500 + (x - 15) / 35 * 3750;
    else if (x >= 50 && x < 100)
        v = 11250 + (x - 50) / 50 * 3750;
    else if (x >= 100 && x <= 200)
        v = 15000 + (x - 100) / 100 * 3750;
    // Truncation loses less than one position, which the rounding in DistanceOf absorbs: 5.5 m
    // gives 3937.5, stored as 3937, which reads back as 5.4987 and rounds to 5.5.
    return int(v);
}

void customslider::SetRealValue(double x)
{
    // setValue still calls sliderChange, so the block also has to mute the realValueChanged sent
    // from there. The earlier state is put back afterwards, in case the caller had blocked signals
    // already.
    const bool blocked = blockSignals(true);
    setValue(PositionOf(x));
    blockSignals(blocked);
}

double customslider::DistanceOf(int value)
{
    // The segments SetRealValue places by, so that a distance set reads back unchanged at any
    // width of the slider.
    constexpr double a = 3750;
    const double v = value;
    // Positions above 18750, up to the maximum of 20000, stay at 200.
    double c = 200;
    if (v < a)
        c = (v - 1) * 4 / (a - 1) + 1;
    else if (v < 2 * a)
        c = 5 + (v - a) * 10 / a;
    else if (v < 3 * a)
        c = 15 + (v - 2 * a) * 35 / a;
    else if (v < 4 * a)
        c = 50 + (v - 3 * a) * 50 / a;
    else if (v <= 5 * a)
        c = 100 + (v - 4 * a) * 100 / a;
    if (c >= 1 && c < 50)
        return std::round(c * 2) / 2; // halves away from zero
    // Cut down, not rounded: 57.9 gives 50, and position 18749 still reads 190.
    return double(int(c) / 10 * 10);
}

void customslider::UpdateRealValue()
{
    emit realValueChanged(DistanceOf(value()));
}

// Counts from the lower end of the segment: at 5500, 1750 % 188 is 58, so the step is 130 and
// leads to 5630.
void customslider::UpdateStepUp(int v)
{
    if (v <= 3750)
        stepUp = 469 - v % 469;
    else if (v <= 7500)
        stepUp = 188 - (v - 3750) % 188;
    else if (v <= 11250)
        stepUp = 53 - (v - 7500) % 53;
    else if (v < 15000)
        stepUp = 750 - (v - 11250) % 750;
    else
        stepUp = 375 - (v - 15000) % 375;
}

// Counts from the upper end of the segment instead: at 5500, 2000 % 188 is 120, so the step is 68
// and leads to 5432.
void customslider::UpdateStepDown(int v)
{
    if (v <= 3750)
        stepDown = 469 - (3750 - v) % 469;
    else if (v <= 7500)
        stepDown = 188 - (7500 - v) % 188;
    else if (v <= 11250)
        stepDown = 53 - (11250 - v) % 53;
    else if (v <= 15000)
        stepDown = 750 - (15000 - v) % 750;
    else
        stepDown = 375 - (18750 - v) % 375;
}

void customslider::sliderChange(SliderChange change)
{
    if (change == QAbstractSlider::SliderValueChange && lastWheel == 0) {
        qCDebug(lcDornPreview) << "Slider value changed to" << value();
        qCDebug(lcDornPreview) << "Slider doubleValue changed to" << value();
        UpdateRealValue();
    }
    QSlider::sliderChange(change);
}

void customslider::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const int dy = event->angleDelta().y();
    if (dy == 0)
        return;
    // Set before setValue, because sliderChange runs inside that call and must already see the
    // burst. A clock must not return 0 here, since 0 stands for no burst.
    lastWheel = m_now();
    setValue(dy > 0 ? value() + stepUp : value() - stepDown);
}

void customslider::CheckWheelIdle()
{
    if (lastWheel != 0 && m_now() - lastWheel >= 500) {
        lastWheel = 0;
        UpdateRealValue();
    }
}

void customslider::mousePressEvent(QMouseEvent* event)
{
    // A click ends a wheel burst, so its own value is reported at once.
    lastWheel = 0;
    QSlider::mousePressEvent(event);
    // The minimum lies 12 pixels from the left edge and the maximum 14 from the right; clicks
    // beyond them clamp.
    setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), event->pos().x() - 12, width() - 26, false));
}

void customslider::paintEvent(QPaintEvent* event)
{
    DistanceScale::Paint(this);
    QSlider::paintEvent(event);
}
