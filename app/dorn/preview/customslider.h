#pragma once

// A horizontal slider for a distance of 1 to 200 m on a scale with the marks 1, 5, 15, 50, 100
// and 200 m: an integer slider of 1 to 20000 underneath, read segment by segment, reported
// rounded (half metres below 50 m, tens of metres above). A wheel notch moves to the next point
// of a fixed grid of steps; a burst of notches reports one value once the wheel rests 500 ms.

#include <QSlider>

#include <functional>

class customslider : public QSlider
{
    Q_OBJECT
public:
    explicit customslider(QWidget* parent = nullptr);

    // Places the handle at x metres without any signal.
    void SetRealValue(double x);
    // The slider position of x metres (0 outside 1..200).
    static int PositionOf(double x);
    // The rounded distance of position v (the inverse of PositionOf, whatever the width).
    static double DistanceOf(int v);
    int StepUp() const { return stepUp; }
    int StepDown() const { return stepDown; }
    // Clock of the wheel rest check, ms since the epoch; tests put their own in.
    void SetClock(std::function<qint64()> clock) { m_now = std::move(clock); }
    void CheckWheelIdle();

signals:
    void realValueChanged(double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    void UpdateRealValue();
    void UpdateStepUp(int v);
    void UpdateStepDown(int v);

    int stepUp = 10;
    int stepDown = 10;
    qint64 lastWheel = 0;
    std::function<qint64()> m_now;
};
