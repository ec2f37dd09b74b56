#pragma once

// Test-only entry of the media engine's sound: what listening players would play goes to a
// function instead of the speaker. Product code never calls these.

#include <KelCore/KelMedia.h>
#include <KelCore/KelTalk.h>

#include <cstdint>
#include <functional>

namespace KelAudioTest {

// Called on the player's engine thread with interleaved 16-bit samples (frames per channel) at
// the stream's rate, the player's volume applied.
using Sink = std::function<void(KEL_PLAYER player, const int16_t* samples, int frames, int channels, int rate)>;
// Replaces the speaker (an empty function: the speaker again).
void SetSink(Sink sink);

// A capture source of a sine tone of hz at the peak amplitude (0: silence), for talk and broadcast.
std::unique_ptr<IKelAudioSource> ToneSource(int hz, int amplitude = 8000);
// Registers ToneSource(hz, amplitude) as the source name and makes it the input of talk and
// broadcast (KelAudioSettings::inputDevice); the other settings stay.
void UseTone(int hz, int amplitude = 8000, const QString& name = QStringLiteral("kel-test-tone"));

// With hide, the engine finds no input device whatever Qt Multimedia lists, as on a machine
// without a sound card (registered sources stay).
void HideInputDevices(bool hide);

// Whether the engine has a capture open for its sessions (false once the last one has let it go,
// even while its source is still ending).
bool CaptureOpen();

} // namespace KelAudioTest
