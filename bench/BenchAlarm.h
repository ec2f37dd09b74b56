#pragma once

// What the alarm benchmarks share: a silent sound player and a blocking wait on the event loop.

#include "eventcenter/AlarmSoundPlayer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace BenchAlarm {

// The sound service runs; its sounds go nowhere (these machines have no audio server, and a
// player that waits for one would measure the audio stack, not the console).
class SilentPlayer : public AlarmSoundPlayer
{
public:
    void Play(int) override { m_playing = true; }
    void Stop() override { m_playing = false; }
    bool IsFinished() const override { return !m_playing; }

private:
    bool m_playing = false;
};

// Runs the event loop (blocking while idle) until done() or maxMs.
inline void RunUntil(const std::function<bool()>& done, qint64 maxMs)
{
    QEventLoop loop;
    QTimer check;
    QElapsedTimer since;
    since.start();
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || since.elapsed() > maxMs)
            loop.quit();
    });
    check.start();
    loop.exec();
}

} // namespace BenchAlarm
