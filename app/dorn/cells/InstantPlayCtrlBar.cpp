/*
 * Runs the controls of an instant replay. Start loads the begin time and the periods, StartTimer
 * begins the polling, and a poll turns the player's absolute time into seconds from the begin time
 * for the bar. A seek goes the other way and adds the bar's offset to the begin time. Stop ends
 * both the timer and the playback; the close button calls it, and so does Poll at the end of the
 * replay.
 */
#include "InstantPlayCtrlBar.h"

#include "InstantPlayBar.h"
#include "PreviewActionCtrl.h"

#include <QHBoxLayout>
#include <QTimerEvent>
#include <QToolButton>
#include <QUuid>
#include <QVariant>

InstantPlayCtrlBar::InstantPlayCtrlBar(PreviewActionCtrl* c, QWidget* cell)
    : QWidget(cell), ctrl(c), beginTime(new CKelTime())
{
    InitUi();
    setFixedHeight(10);
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QToolButton{background: transparent;}"));
}

InstantPlayCtrlBar::~InstantPlayCtrlBar() = default;

void InstantPlayCtrlBar::InitUi()
{
    bar = new InstantPlayBar(this);
    playButton = new QToolButton(this);
    playButton->setObjectName(QStringLiteral("m_btnPlay"));
    playButton->setCheckable(true);
    playButton->setChecked(true);
    playButton->setFixedWidth(10);
    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("m_btnClose"));
    closeButton->setFixedWidth(10);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(playButton);
    layout->addWidget(bar, 1);
    layout->addWidget(closeButton);
    connect(bar, &InstantPlayBar::sigTimeSeeked, this, &InstantPlayCtrlBar::Seek);
    connect(playButton, &QToolButton::clicked, this, &InstantPlayCtrlBar::TogglePause);
    connect(closeButton, &QToolButton::clicked, this, [this] { Stop(); });
}

void InstantPlayCtrlBar::Start(const CKelTime& begin, const RecordTimePeriods& periods)
{
    bar->ClearPeriods();
    bar->SetPosition(0);
    *beginTime = begin;
    for (const RecordTimePeriod& p : periods)
        bar->AddPeriod(p.start, p.end, 0);
}

void InstantPlayCtrlBar::StartTimer()
{
    playButton->setChecked(true);
    // A second call keeps the running timer, so there is one timer at a time and Stop can kill it
    // by its id.
    if (timerId <= 0)
        timerId = startTimer(500, Qt::CoarseTimer);
}

int InstantPlayCtrlBar::Stop()
{
    // The timer goes first, so no later tick polls a replay that is being ended.
    if (timerId > 0) {
        killTimer(timerId);
        timerId = -1;
    }
    return ctrl->InstantPlayback(0);
}

void InstantPlayCtrlBar::TogglePause()
{
    ctrl->PauseResume(0);
}

void InstantPlayCtrlBar::Seek(int offset)
{
    PreviewActionCtrl* c = ctrl;
    // The task works on copies of the pointer, the begin time and the offset, so it reads nothing
    // from this bar while it runs.
    const CKelTime begin = *beginTime;
    // A fresh name per seek: seeks never refuse one another.
    ctrl->RunTask(QStringLiteral("InstantSeek#") + QUuid::createUuid().toString(QUuid::WithoutBraces), [c, begin, offset] {
        CKelTime target = begin;
        target += offset;
        return QVariant(c->SeekTime(target));
    });
}

void InstantPlayCtrlBar::Poll()
{
    int flags = 0;
    CKelTime time;
    if (ctrl->GetPlayStatus(flags, time) == 0) {
        const int c = int(time - *beginTime);
        if ((flags & 2) && c >= 0)
            bar->SetPosition(c);
        // A time before the begin leaves the line where it was and skips the end test.
        if ((flags & 2) && c < 0) {
            update();
            return;
        }
        // A player that ended at the end of the last period: the replay is over. Its last
        // picture stands a frame before the period's end, so the second before the end counts;
        // asking for the end itself would keep an ended replay on screen for good.
        if ((flags & 4) && c >= bar->GetEnd() - 1) {
            Stop();
            return;
        }
        // With no flag set, the time counts only inside the range: for an end of 300, 299 moves
        // the line and 300 does not.
        if (flags == 0 && c >= 0 && c < bar->GetEnd())
            bar->SetPosition(c);
    }
    update();
}

void InstantPlayCtrlBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId)
        Poll();
}
