/*
 * Plays one alarm sound at a time and decides when it gives way or ends. Handle starts or stops it
 * directly, while the worker's Tick goes through SignalStop, so that OnStopPlay runs in the thread
 * this object lives in. m_current stays set after the sound has stopped, so IsPlaying, not
 * m_current, tells whether a sound is running.
 */
#include "eventcenter/VMSSoundSVC.h"
#include "core/DornLogging.h"

#include "eventcenter/AlarmSoundPlayer.h"

#include <PellEvent/PellEvent.h>
#include <SightInfra/DornEventOptions.h>

#include <QDebug>

VMSSoundSVC::VMSSoundSVC(QObject* parent, uint32_t autoStopMs, SoundLookup lookup)
    : VMSLinkAgeSVCImpl(parent, false), m_timeout(autoStopMs), m_lookup(std::move(lookup))
{
    if (!m_lookup) {
        m_lookup = [](int index) {
            return DornConfiguration::GetDornConfig()->GetAlarmOption().GetAlarmSound(index);
        };
    }
    connect(this, &VMSSoundSVC::SignalStop, this, &VMSSoundSVC::OnStopPlay);
    ThreadStart();
}

VMSSoundSVC::~VMSSoundSVC()
{
    ThreadStop();
    m_current.Reset();
    m_sound.reset();
}

int VMSSoundSVC::Handle(IVMSEvent* event, int, bool)
{
    QMutexLocker lock(&m_soundLock);
    if (!event)
        return 0;
    if (m_current && event->GetCode() == 0 && event->GetEvent() == m_current->GetEvent()) {
        OnStopPlay();
        return 0;
    }
    if (event->GetCode() != 1)
        return 0;
    if (m_current && IsPlaying()) {
        // An equal priority does not interrupt: while 3 plays, another 3 is ignored and 4 takes
        // over.
        if (quint8(event->GetPriority()) <= quint8(m_current->GetPriority()))
            return 0;
        OnStopPlay();
    }
    return StartPlay(event);
}

int VMSSoundSVC::StartPlay(IVMSEvent* event)
{
    m_current = KelRefPtr<IVMSEvent>::Retain(event);
    const int index = event->GetACTSound();
    const QString file = m_lookup(index);
    // Without a file nothing starts, yet m_current already names this event.
    if (file.isEmpty()) {
        qCDebug(lcDornEvents, "VMSSoundSVC::StartPlay no soudn file==> %d", index);
        return 0;
    }
    // The time-out counts from this start, not from that of an earlier sound.
    m_timeout.Update();
    m_sound = AlarmSoundPlayer::Create(file);
    m_sound->Play(Loops);
    return 0;
}

int VMSSoundSVC::Tick()
{
    if (m_timeout.Check(0, true))
        StopCurrent();
    return 0;
}

int VMSSoundSVC::StopCurrent()
{
    QMutexLocker lock(&m_soundLock);
    emit SignalStop();
    return 0;
}

void VMSSoundSVC::OnStopPlay()
{
    // No lock is taken here, because Handle calls this with the non-recursive m_soundLock already
    // held.
    if (m_sound) {
        m_sound->Stop();
        m_sound.reset();
    }
}

bool VMSSoundSVC::IsPlaying() const
{
    return m_sound && !m_sound->IsFinished();
}
