#pragma once

#include <QString>

#include <functional>
#include <memory>

// What plays an alarm sound (a QSound in the program). UI thread only. Tests install a factory
// that records the requests instead of playing.
class AlarmSoundPlayer
{
public:
    using Factory = std::function<std::unique_ptr<AlarmSoundPlayer>(const QString& file)>;

    virtual ~AlarmSoundPlayer() = default;
    virtual void Play(int loops) = 0;
    virtual void Stop() = 0;
    virtual bool IsFinished() const = 0;

    static std::unique_ptr<AlarmSoundPlayer> Create(const QString& file);
    // An empty factory brings back the QSound one.
    static void SetFactory(Factory factory);
};
