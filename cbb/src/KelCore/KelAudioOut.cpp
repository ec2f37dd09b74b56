/*
 * Decodes a player's audio packets with FFmpeg, converts each frame to interleaved 16-bit samples
 * at its own rate and channel count, scales them by the volume and hands them to a test sink if
 * one is set, else to a speaker. Play opens the decoder with the first packet; Deliver rebuilds
 * converter and speaker when the format changes. Only the sink is shared between objects, under
 * its own mutex.
 */
#include "KelAudioOut.h"

#include <KelCore/KelSoundOutput.h>
#include <test/KelAudioTest.h>

#include <algorithm>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

std::mutex g_sinkMutex;
KelAudioTest::Sink g_sink;

} // namespace

namespace KelAudioTest {
void SetSink(Sink sink)
{
    std::lock_guard<std::mutex> l(g_sinkMutex);
    g_sink = std::move(sink);
}
} // namespace KelAudioTest

namespace kelmedia {

AudioOut::AudioOut(void* player) : m_player(player) {}

AudioOut::~AudioOut()
{
    Reset();
}

// The FFmpeg free functions accept null and set the pointers to null, so this may run repeatedly,
// and the next Play opens a new decoder.
void AudioOut::Reset()
{
    avcodec_free_context(&m_dec);
    swr_free(&m_swr);
    av_frame_free(&m_frame);
    m_swrRate = m_swrChannels = 0;
    m_swrFormat = -1;
    m_speaker.reset();
}

// par is read only while no decoder is open, so a changed stream takes effect only after Reset.
bool AudioOut::Play(const AVCodecParameters* par, const AVPacket* pkt, int volume)
{
    if (!m_dec) {
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        m_dec = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!m_dec || avcodec_parameters_to_context(m_dec, par) < 0 || avcodec_open2(m_dec, codec, nullptr) < 0) {
            // Leaves m_dec null, so the next packet tries to open the decoder again.
            avcodec_free_context(&m_dec);
            return false;
        }
        m_frame = av_frame_alloc();
    }
    if (avcodec_send_packet(m_dec, pkt) < 0)
        return true; // a damaged packet: the next one may decode
    while (avcodec_receive_frame(m_dec, m_frame) == 0) {
        Deliver(m_frame, volume);
        av_frame_unref(m_frame);
    }
    return true;
}

void AudioOut::Deliver(const AVFrame* frame, int volume)
{
    const int channels = std::max(1, frame->ch_layout.nb_channels);
    const int rate = frame->sample_rate;
    if (rate <= 0 || frame->nb_samples <= 0)
        return;
    if (!m_swr || m_swrRate != rate || m_swrChannels != channels || m_swrFormat != frame->format) {
        swr_free(&m_swr);
        AVChannelLayout out, in;
        av_channel_layout_default(&out, channels);
        // A stream that names no channel order (G.711 over RTP) takes the usual one.
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&in, &frame->ch_layout) < 0)
            av_channel_layout_default(&in, channels);
        const int rc = swr_alloc_set_opts2(&m_swr, &out, AV_SAMPLE_FMT_S16, rate, &in, AVSampleFormat(frame->format), rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        if (rc < 0 || swr_init(m_swr) < 0) {
            swr_free(&m_swr);
            return;
        }
        m_swrRate = rate;
        m_swrChannels = channels;
        m_swrFormat = frame->format;
    }
    // Room for 32 frames beyond the input, in case the converter still holds samples from an
    // earlier call.
    std::vector<int16_t> pcm(size_t(frame->nb_samples + 32) * size_t(channels));
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pcm.data())};
    const int frames = swr_convert(m_swr, out, frame->nb_samples + 32, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
    if (frames <= 0)
        return;
    // At level 50 a sample of 1000 becomes 500. The clamp keeps the gain at or below 1, so the
    // result fits 16 bits.
    const int level = std::clamp(volume, 0, 100);
    if (level < 100)
        for (int i = 0; i < frames * channels; ++i)
            pcm[size_t(i)] = int16_t(int(pcm[size_t(i)]) * level / 100);
    // Copied under the lock but called outside it, so a sink may itself call SetSink without a
    // deadlock.
    KelAudioTest::Sink sink;
    {
        std::lock_guard<std::mutex> l(g_sinkMutex);
        sink = g_sink;
    }
    if (sink) {
        sink(m_player, pcm.data(), frames, channels, rate);
        return;
    }
    if (!m_speaker || m_speakerRate != rate || m_speakerChannels != channels) {
        m_speaker = std::make_unique<KelAudioSink>(rate, channels);
        m_speakerRate = rate;
        m_speakerChannels = channels;
    }
    m_speaker->Write(reinterpret_cast<const char*>(pcm.data()), qint64(frames) * channels * qint64(sizeof(int16_t)));
}

} // namespace kelmedia
