#pragma once

// Test-only entry of the media engine's sound: what listening players would play goes to a
// function instead of the speaker. Product code never calls these.

#include <KelCore/KelMedia.h>

#include <cstdint>
#include <functional>

namespace KelAudioTest {

// Called on the player's engine thread with interleaved 16-bit samples (frames per channel) at
// the stream's rate, the player's volume applied.
using Sink = std::function<void(KEL_PLAYER player, const int16_t* samples, int frames, int channels, int rate)>;
// Replaces the speaker (an empty function: the speaker again).
void SetSink(Sink sink);

} // namespace KelAudioTest
