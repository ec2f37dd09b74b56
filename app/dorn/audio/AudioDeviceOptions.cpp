#include "audio/AudioDeviceOptions.h"

#include "settings/SysConfigPage.h"

#include <KelBase/IKelCallback.h>
#include <SightInfra/VMSUtility.h>

AudioDeviceOptions::AudioDeviceOptions() : m_callback(std::make_unique<IKelCallback>(this, &AudioDeviceOptions::OnConfigChanged))
{
    Apply();
    SysConfigPage::AttachConfigSignal(m_callback.get(), &IKelCallback::OnSignal);
}

AudioDeviceOptions::~AudioDeviceOptions()
{
    SysConfigPage::DetachConfigSignal(m_callback.get(), &IKelCallback::OnSignal);
}

void AudioDeviceOptions::Apply()
{
    // The input goes with the output; an output no device has falls back to the default one.
    VMSUtility::SetAudioOutput();
}

int AudioDeviceOptions::OnConfigChanged(void*, unsigned, void*, void*, void*)
{
    // Any page may have saved the options: applying the same devices again changes nothing.
    Apply();
    return 0;
}
