#pragma once

// Level and mute of the computer's default playback and recording devices as the suite sees
// them: the devices come from Qt Multimedia's device list; the level (0..1) and the mute of each
// direction apply to what the suite's engine captures from the recording device and plays on the
// playback device. Any thread.

#include <QString>

#include <functional>

namespace Platform {

enum AudioFlow : int { AudioCapture = 0, AudioRender = 1 };

// Codes of the audio calls: 0 success, negative failures.
enum AudioResult : int {
    AudioOk = 0,
    AudioNoEndpoint = -2004, // no default device of that direction
    AudioBadArgument = -2005,
};

// Opens the audio layer for a caller (counted; AudioRelease closes one opening).
int AudioInitialize();
void AudioRelease();
// The name of the default device of the direction (render when flow is AudioRender, capture for
// any other value); AudioNoEndpoint when Qt lists none.
int AudioDefaultEndpoint(int flow, QString* name);
// Level of the direction, 0..1 (a value outside is bounded); AudioBadArgument for a null out.
int AudioGetLevel(int flow, float* level);
int AudioSetLevel(int flow, float level);
int AudioGetMute(int flow, bool* mute);
int AudioSetMute(int flow, bool mute);
// What the samples of the direction are multiplied by: 0 while muted, else the level.
float AudioGain(int flow);

// Test-only: replaces the lookup of the default device (empty function: Qt's list again);
// answers the name, empty for none. Returns the previous hook.
using AudioEndpointLookup = std::function<QString(int flow)>;
AudioEndpointLookup SetAudioEndpointLookup(AudioEndpointLookup lookup);

} // namespace Platform
