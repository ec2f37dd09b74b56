#pragma once

// Keeps the media engine on the sound devices the video options name (the audio input of talk
// and broadcast, the audio output of listening and talk): applied at construction and after
// every settings change, so that neither waits for a live cell to play sound first.

#include <memory>

class IKelCallback;

class AudioDeviceOptions
{
public:
    AudioDeviceOptions();
    ~AudioDeviceOptions();
    AudioDeviceOptions(const AudioDeviceOptions&) = delete;
    AudioDeviceOptions& operator=(const AudioDeviceOptions&) = delete;

    // The options' devices into the engine now.
    static void Apply();

private:
    static int OnConfigChanged(void* context, unsigned code, void* p1, void* p2, void* p3);

    std::unique_ptr<IKelCallback> m_callback;
};
