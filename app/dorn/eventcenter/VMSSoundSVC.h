#pragma once

#include "eventcenter/VMSLinkAgeSVCImpl.h"

#include <KelBase/CKelTimeout.h>
#include <KelBase/KelRefPtr.h>

#include <QMutex>

#include <functional>
#include <memory>

class AlarmSoundPlayer;
class IVMSEvent;

// Alarm sound service (type 1): plays the sound of a beginning alarm's sound index, lets a
// later alarm take over only with a strictly larger priority value, stops on the end of an
// alarm of the same code (any device) and 5000 ms after the start.
class VMSSoundSVC : public VMSLinkAgeSVCImpl
{
    Q_OBJECT
public:
    using SoundLookup = std::function<QString(int soundIndex)>;
    static constexpr uint32_t AutoStopMs = 5000;
    static constexpr int Loops = 100;

    // autoStopMs: the time-out (tests shorten it); lookup: sound file of an index (the alarm
    // option's by default).
    explicit VMSSoundSVC(QObject* parent = nullptr, uint32_t autoStopMs = AutoStopMs,
                         SoundLookup lookup = SoundLookup());
    ~VMSSoundSVC() override;

    int Tick() override;
    int StopCurrent() override;
    int Handle(IVMSEvent* event, int flags, bool front) override;
    int Type() override { return 1; }

    int StartPlay(IVMSEvent* event);
    bool IsPlaying() const;
    IVMSEvent* GetCurrentEvent() const { return m_current.Get(); }

signals:
    void SignalStop();

public slots:
    void OnStopPlay();

private:
    KelRefPtr<IVMSEvent> m_current;
    std::unique_ptr<AlarmSoundPlayer> m_sound;
    CKelTimeout m_timeout;
    SoundLookup m_lookup;
    QMutex m_soundLock;
};
