/*
 * Reads and changes the level and mute of a default audio endpoint through the platform layer.
 * Setup runs once, from the constructor, and leaves behind the direction and two flags; every
 * getter and setter tests those flags before it passes the direction on. A negative platform
 * result counts as failure: it is logged, and getters then answer 0 or false.
 */
#include "audio/AudioVolumeCtrl.h"

#include <Platform/PlatformAudio.h>

#include <cmath>

Q_LOGGING_CATEGORY(lcAudioVolume, "dorn.audio.volume")

AudioVolumeCtrl::AudioVolumeCtrl(int dataFlow)
{
    m_initialised = Setup(dataFlow);
    if (!m_initialised)
        qCWarning(lcAudioVolume).noquote() << "Failed to initialize audio volume controller";
}

AudioVolumeCtrl::~AudioVolumeCtrl()
{
    // The release is tied to the opened layer, not to a successful set-up: a controller that found
    // no endpoint still has to give the layer back.
    m_hasEndpoint = false;
    if (m_layerOpen)
        Platform::AudioRelease();
}

AudioVolumeCtrl& AudioVolumeCtrl::RenderInstance()
{
    // Built on the first call and kept until the process ends, so a set-up that failed is not
    // tried again.
    static AudioVolumeCtrl render(1);
    return render;
}

AudioVolumeCtrl& AudioVolumeCtrl::CaptureInstance()
{
    static AudioVolumeCtrl capture(0);
    return capture;
}

bool AudioVolumeCtrl::Setup(int dataFlow)
{
    int hr = Platform::AudioInitialize();
    if (hr < 0) {
        qCWarning(lcAudioVolume).noquote() << "COM initialization failed:" << hr;
        return false;
    }
    // Noted before the endpoint is looked up, so that the destructor also releases the layer when
    // that lookup fails.
    m_layerOpen = true;
    const int flow = dataFlow == 1 ? Platform::AudioRender : Platform::AudioCapture;
    QString endpoint;
    // The endpoint's name is not kept; the lookup only has to succeed, as later calls pass the
    // direction.
    hr = Platform::AudioDefaultEndpoint(flow, &endpoint);
    if (hr < 0) {
        qCWarning(lcAudioVolume).noquote() << "Failed to get default audio endpoint:" << hr;
        return false;
    }
    m_flow = flow;
    m_hasEndpoint = true;
    return true;
}

int AudioVolumeCtrl::GetVolume() const
{
    if (!m_initialised || !m_hasEndpoint) {
        qCWarning(lcAudioVolume).noquote() << "AudioVolumeCtrl not initialized";
        return 0;
    }
    float level = 0;
    const int hr = Platform::AudioGetLevel(m_flow, &level);
    if (hr < 0) {
        qCWarning(lcAudioVolume).noquote() << "Failed to get volume level:" << hr;
        return 0;
    }
    // Truncated, as the level is shown: 0.756 reads 75. The small margin keeps exact hundredths
    // (0.29 stored as 0.28999...) from reading one lower.
    return int(level * 100.0f + 1e-4f);
}

void AudioVolumeCtrl::SetVolume(int percent)
{
    if (!m_initialised || !m_hasEndpoint) {
        qCWarning(lcAudioVolume).noquote() << "AudioVolumeCtrl not initialized";
        return;
    }
    // 130 becomes 100 and is sent as 1.0; -5 becomes 0.
    percent = qBound(0, percent, 100);
    const int hr = Platform::AudioSetLevel(m_flow, float(percent) / 100.0f);
    if (hr < 0)
        qCWarning(lcAudioVolume).noquote() << "Failed to set volume level:" << hr;
}

bool AudioVolumeCtrl::GetMute() const
{
    if (!m_initialised || !m_hasEndpoint) {
        qCWarning(lcAudioVolume).noquote() << "AudioVolumeCtrl not initialized";
        return false;
    }
    bool mute = false;
    const int hr = Platform::AudioGetMute(m_flow, &mute);
    if (hr < 0) {
        qCWarning(lcAudioVolume).noquote() << "Failed to get mute state:" << hr;
        return false;
    }
    return mute;
}

void AudioVolumeCtrl::SetMute(bool mute)
{
    if (!m_initialised || !m_hasEndpoint) {
        qCWarning(lcAudioVolume).noquote() << "AudioVolumeCtrl not initialized";
        return;
    }
    const int hr = Platform::AudioSetMute(m_flow, mute);
    if (hr < 0)
        qCWarning(lcAudioVolume).noquote() << "Failed to set mute state:" << hr;
}
