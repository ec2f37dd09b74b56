#pragma once

// The timeline of an instant playback: the recorded periods (seconds from the playback's begin
// time) as blue blocks and the play position as a red line. A click or drag inside a period
// seeks there; a click in a gap does nothing.

#include "RecordTimePeriod.h"

#include <QVector>
#include <QWidget>

class InstantPlayBar : public QWidget
{
    Q_OBJECT
public:
    explicit InstantPlayBar(QWidget* parent = nullptr);
    ~InstantPlayBar() override;

    void AddPeriod(int start, int end, int type);
    void ClearPeriods();
    void SetPosition(int t);
    int GetPosition() const { return position; }
    int GetStart() const { return rangeStart; }
    int GetEnd() const { return rangeEnd; }
    bool IsPressed() const { return pressed; }
    const QVector<RecordTimePeriod>& GetPeriods() const { return periods; }
    double PixelsPerSecond() const;

signals:
    void sigTimeSeeked(int targetTime);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Whether x lies on a period; moves the position there.
    bool HitPeriod(int x);

    int rangeStart = 0;
    int rangeEnd = 0;
    int position = 0;
    bool pressed = false;
    QVector<RecordTimePeriod> periods;
};
