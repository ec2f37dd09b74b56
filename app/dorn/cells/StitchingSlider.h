#pragma once

// The distance slider of image stitching: 1 to 20000 units over the marks 1, 5, 15, 50, 100 and
// 200 m at equal distances. A release, a click or a settled wheel turn emits the chosen
// distance once (half metres below 50 m, tens of metres above).

#include <QSlider>

#include <functional>

class QTimer;

class StitchingSlider : public QSlider
{
    Q_OBJECT
public:
    explicit StitchingSlider(QWidget* parent = nullptr);
    ~StitchingSlider() override;

    // Puts the handle at the distance d without emitting anything.
    void SetRealValue(double d);
    static double Interpolate(double x, double lo, double hi, double rlo, double rhi);
    // The distance of the handle's position (what a release emits).
    double DistanceOfValue() const;
    int StepUp() const { return stepUp; }
    int StepDown() const { return stepDown; }
    // Clock of the wheel settle check (ms since the epoch); tests put their own clock in.
    void SetClock(std::function<qint64()> clock) { now = std::move(clock); }
    void CheckWheelIdle();

signals:
    void realValueChanged(double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    void UpdateWheelSteps(int v);
    void ApplyPosition();

    int stepUp = 10;
    int stepDown = 10;
    qint64 wheelTime = 0;
    QTimer* idleTimer = nullptr;
    std::function<qint64()> now;
};
