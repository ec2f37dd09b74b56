/*
 * Maps a slider of 1 to 20000 units to a distance of 1 to 200 by straight lines between marks, and
 * reports distances through realValueChanged. SetRealValue places the handle silently, and
 * DistanceOfValue reads it back by the same tables. Changes are reported at once from
 * sliderChange, except that wheel turns set wheelTime, which holds the report back until the timer
 * finds the wheel at rest.
 */
#include "StitchingSlider.h"

#include "DistanceScale.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

// Slider units of the marks when a distance is read into a position.
const double kDist[] = {1, 5, 15, 50, 100, 200};
// Entry i is the position of kDist[i], so both tables must keep the same length and rising order.
// A distance of 25 lies between 15 and 50 and lands at 7500 + 10/35 * 3750, cut to 8571.
const double kUnits[] = {1, 3750, 7500, 11250, 15000, 18750};

} // namespace

StitchingSlider::StitchingSlider(QWidget* parent)
    : QSlider(parent), now([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setProperty("uitype", QStringLiteral("customslider"));
    installEventFilter(this);
    setOrientation(Qt::Horizontal);
    setMinimum(1);
    setMaximum(20000);
    setValue(5500);
    setTickPosition(QSlider::NoTicks);
    // While the handle is dragged the value stays put until release, so a drag reports one
    // distance.
    setTracking(false);
    setPageStep(100);
    setSingleStep(100);
    setAttribute(Qt::WA_StyledBackground, true);
    idleTimer = new QTimer(this);
    connect(idleTimer, &QTimer::timeout, this, &StitchingSlider::CheckWheelIdle);
    idleTimer->start(250);
    connect(this, &QSlider::valueChanged, this, &StitchingSlider::UpdateWheelSteps);
}

StitchingSlider::~StitchingSlider() = default;

double StitchingSlider::Interpolate(double x, double lo, double hi, double rlo, double rhi)
{
    return (x - lo) / (hi - lo) * (rhi - rlo) + rlo;
}

void StitchingSlider::SetRealValue(double d)
{
    int pos = 0;
    for (int i = 0; i < 5; ++i) {
        const bool last = i == 4;
        if (d >= kDist[i] && (d < kDist[i + 1] || (last && d <= kDist[i + 1]))) {
            pos = int(Interpolate(d, kDist[i], kDist[i + 1], kUnits[i], kUnits[i + 1]));
            break;
        }
    }
    // sliderChange still runs inside setValue, and the block keeps its realValueChanged from going
    // out. A distance outside the marks leaves pos at 0, which setValue raises to the minimum.
    const bool blocked = blockSignals(true);
    setValue(pos);
    blockSignals(blocked);
}

double StitchingSlider::DistanceOfValue() const
{
    // Read by the same marks as SetRealValue places by, so that a distance set reads back
    // unchanged at any width of the slider.
    const double v = value();
    // Positions above the last mark, 18751 to 20000, keep this 200.
    double d = 200;
    for (int i = 0; i < 5; ++i) {
        const double lo = kUnits[i], hi = kUnits[i + 1];
        if (v >= lo && (v < hi || (i == 4 && v <= hi))) {
            // Products first: positions of whole distances come out whole.
            d = kDist[i] + (v - lo) * (kDist[i + 1] - kDist[i]) / (hi - lo);
            break;
        }
    }
    // Below 50 the distance is rounded to halves, so 8571 units read 24.996 and give 25; from 50
    // up it is cut to tens, 137 giving 130.
    if (d >= 1 && d < 50)
        return std::round(2 * d) / 2;
    return double(int(d) / 10 * 10);
}

void StitchingSlider::ApplyPosition()
{
    emit realValueChanged(DistanceOfValue());
}

void StitchingSlider::UpdateWheelSteps(int v)
{
    // Up steps land on multiples of S from lo, down steps on multiples from hi. At 5500 S is 188:
    // up 130 to 5630, down 68 to 5432. On a grid point the step is a full S, never 0.
    auto steps = [this, v](int S, int lo, int hi) {
        stepUp = S - ((v - lo) % S);
        stepDown = S - ((hi - v) % S);
    };
    if (v <= 3750)
        steps(469, 0, 3750);
    else if (v <= 7500)
        steps(188, 3750, 7500);
    else if (v <= 11250)
        steps(53, 7500, 11250);
    else if (v <= 14999)
        steps(750, 11250, 15000);
    else
        steps(375, 15000, 22500);
}

void StitchingSlider::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const int dy = event->angleDelta().y();
    if (dy == 0)
        return;
    // This must be set before setValue, or sliderChange would report every wheel notch.
    wheelTime = now();
    setValue(dy > 0 ? value() + stepUp : value() - stepDown);
}

void StitchingSlider::CheckWheelIdle()
{
    if (wheelTime != 0 && now() - wheelTime >= 500) {
        wheelTime = 0;
        ApplyPosition();
    }
}

void StitchingSlider::sliderChange(SliderChange change)
{
    if (change == QAbstractSlider::SliderValueChange && wheelTime == 0)
        ApplyPosition();
    QSlider::sliderChange(change);
}

void StitchingSlider::mousePressEvent(QMouseEvent* event)
{
    wheelTime = 0;
    QSlider::mousePressEvent(event);
    // The handle jumps to the click: at width 226 the span is 200, and x = 112 gives about 10000.
    setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), event->pos().x() - 12, width() - 26, false));
}

void StitchingSlider::paintEvent(QPaintEvent* event)
{
    DistanceScale::Paint(this);
    QSlider::paintEvent(event);
}
