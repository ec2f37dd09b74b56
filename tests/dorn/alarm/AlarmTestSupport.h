/*
 * Builds alarm events with preset fields and swaps real sound output for a recorder. Once
 * InstallRecordingPlayer has set the factory, each player it makes writes its requests to one
 * shared SoundLog, which tests can then inspect.
 */
#pragma once

// Shared fixtures of the alarm tests: events made in code and a sound player that records.

#include "eventcenter/AlarmSoundPlayer.h"

#include <KelBase/KelRefPtr.h>
#include <PellEvent/PellEvent.h>

#include <QStringList>

#include <memory>

inline KelRefPtr<IVMSEvent> MakeEvent(unsigned id, unsigned code = 0x3010002, int state = 1, int priority = 2,
                                      int deviceType = 0, unsigned devId = 1)
{
    auto event = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
    event->SetID(id);
    event->SetEvent(code);
    event->SetCode(state);
    event->SetPriority(priority);
    event->SetDeviceType(deviceType);
    event->SetDevID(devId);
    event->SetChnID(1);
    event->SetSrcID(1);
    // Times follow the id, 1000 apart: id 5 gives 1700000005000. Widening first keeps large ids
    // from wrapping in 32 bits.
    event->SetTimeS(1700000000000LL + qint64(id) * 1000);
    event->SetDeviceName(QStringLiteral("  gate  "));
    event->SetChannelName(QStringLiteral(" cam 1 "));
    event->GetEventACT();
    return event;
}

// Every play and stop request of the sound seam, in order: "play <file> <loops>", "stop <file>".
struct SoundLog
{
    QStringList requests;
    int playing = 0;
};

class RecordingPlayer : public AlarmSoundPlayer
{
public:
    RecordingPlayer(SoundLog* log, const QString& file) : m_log(log), m_file(file) {}
    ~RecordingPlayer() override
    {
        // Destruction while playing lowers the count but logs no stop request.
        if (m_playing)
            --m_log->playing;
    }
    void Play(int loops) override
    {
        m_log->requests << QStringLiteral("play %1 %2").arg(m_file).arg(loops);
        m_playing = true;
        ++m_log->playing;
    }
    void Stop() override
    {
        m_log->requests << QStringLiteral("stop %1").arg(m_file);
        // A stop on an idle player is still logged, yet leaves the count alone.
        if (m_playing)
            --m_log->playing;
        m_playing = false;
    }
    // Playback never ends by itself, whatever the loop count; only Stop finishes it.
    bool IsFinished() const override { return !m_playing; }

private:
    SoundLog* m_log;
    QString m_file;
    bool m_playing = false;
};

inline void InstallRecordingPlayer(SoundLog* log)
{
    // The raw pointer is captured, so the log must outlive the players.
    AlarmSoundPlayer::SetFactory([log](const QString& file) -> std::unique_ptr<AlarmSoundPlayer> {
        return std::make_unique<RecordingPlayer>(log, file);
    });
}
