#pragma once

// The strip a live cell shows while it replays the last minutes: pause/resume, the timeline
// and a close button. It polls the player every 500 ms and ends the replay when a paused player
// has reached the end of the last period. Seeks run as tasks of the cell's controller, so none
// outlives it.

#include "RecordTimePeriod.h"

#include <KelBase/CKelTime.h>

#include <QWidget>

#include <memory>

class QToolButton;
class InstantPlayBar;
class PreviewActionCtrl;

class InstantPlayCtrlBar : public QWidget
{
    Q_OBJECT
public:
    InstantPlayCtrlBar(PreviewActionCtrl* ctrl, QWidget* cell);
    ~InstantPlayCtrlBar() override;

    void Start(const CKelTime& begin, const RecordTimePeriods& periods);
    void StartTimer();
    int Stop();
    void TogglePause();
    void Seek(int offset);
    // One poll of the player (what the timer does).
    void Poll();

    InstantPlayBar* GetBar() const { return bar; }
    QToolButton* PlayButton() const { return playButton; }
    QToolButton* CloseButton() const { return closeButton; }
    bool IsTimerRunning() const { return timerId > 0; }
    const CKelTime& BeginTime() const { return *beginTime; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void InitUi();

    PreviewActionCtrl* ctrl;
    int timerId = -1;
    std::unique_ptr<CKelTime> beginTime;
    InstantPlayBar* bar = nullptr;
    QToolButton* playButton = nullptr;
    QToolButton* closeButton = nullptr;
};
