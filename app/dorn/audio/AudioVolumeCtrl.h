#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcAudioVolume)

// Level and mute of the computer's default playback device (data flow 1) or default recording
// device (any other value) through the platform layer. A controller whose set-up failed reads
// level 0 and not muted, and its setters do nothing; failures are only logged (warnings).
// UI thread only.
class AudioVolumeCtrl
{
public:
    explicit AudioVolumeCtrl(int dataFlow);
    virtual ~AudioVolumeCtrl();
    AudioVolumeCtrl(const AudioVolumeCtrl&) = delete;
    AudioVolumeCtrl& operator=(const AudioVolumeCtrl&) = delete;

    // The process's controllers of the default playback and recording devices.
    static AudioVolumeCtrl& RenderInstance();
    static AudioVolumeCtrl& CaptureInstance();

    // Master level in percent, 0..100.
    int GetVolume() const;
    // Bounded to 0..100.
    void SetVolume(int percent);
    bool GetMute() const;
    void SetMute(bool mute);
    bool IsInitialised() const { return m_initialised; }

private:
    bool Setup(int dataFlow);

    bool m_initialised = false;
    bool m_layerOpen = false;
    int m_flow = 0;    // the platform layer's direction, valid once the endpoint is known
    bool m_hasEndpoint = false;
};
