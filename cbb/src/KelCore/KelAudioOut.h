#pragma once

// Sound of listening players: decoded audio of a stream, converted to interleaved 16-bit samples,
// to the output chosen in the engine's sound settings (or the test entry's sink). One per player, engine thread only.

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
struct SwrContext;
class KelAudioSink;

namespace kelmedia {

class AudioOut
{
public:
    explicit AudioOut(void* player);
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    // Decodes a packet of the stream described by par and plays it at volume (0..100). False when
    // the stream's codec cannot be decoded.
    bool Play(const AVCodecParameters* par, const AVPacket* pkt, int volume);
    // Forgets the decoder (a new source) and lets go of the output.
    void Reset();

private:
    void Deliver(const AVFrame* frame, int volume);

    void* m_player;
    AVCodecContext* m_dec = nullptr;
    SwrContext* m_swr = nullptr;
    AVFrame* m_frame = nullptr;
    int m_swrRate = 0, m_swrChannels = 0, m_swrFormat = -1;
    // The output chosen in the engine's sound settings, made again when the format changes.
    std::unique_ptr<KelAudioSink> m_speaker;
    int m_speakerRate = 0, m_speakerChannels = 0;
};

} // namespace kelmedia
