// The player's decoder: software or hardware, and what the player says about it.

#include "KelPlayerImpl.h"

#include <KelCore/KelPlayer.h>

#include <algorithm>
#include <cstring>

using namespace kelmedia;

void PlayerImpl::AttachHwDecoder(AVCodecContext* dec, const AVCodec* codec)
{
    // Whatever m_hw holds is given up first, so a caller that still needs the old device must move
    // it out before, as ApplyHwDecoder does.
    KelHwDecodeRelease(&m_hw);
    bool hw = false;
    std::string info = "software: hardware decoding is off";
    if (m_hwDecoder && dec && codec) {
        hw = KelHwDecodeAttach(dec, codec, KelCoreGetSettings().hwDeviceTypes, &m_hw);
        info = hw ? m_hw.type : m_hw.reason;
    }
    std::lock_guard<std::mutex> l(m_mutex);
    m_decodeHw = hw;
    m_decodeInfo = info;
}

int PlayerImpl::ApplyHwDecoder(bool enable)
{
    // The choice is stored even when nothing is reopened below; AttachHwDecoder reads it for the
    // next decoder.
    m_hwDecoder = enable;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        // A running player's thread owns its decoder.
        if (m_thread.joinable() || !m_dec || !m_fmt || m_video < 0)
            return 0;
        // A software decoder stays as it is, but its text may still tell why a device failed,
        // which no longer applies once the switch is off.
        if (!enable && !m_decodeHw)
            m_decodeInfo = "software: hardware decoding is off";
        if (m_decodeHw == enable)
            return 0;
    }
    const AVCodecParameters* par = m_fmt->streams[m_video]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(par->codec_id);
    AVCodecContext* old = m_dec;
    // The old decoder and its device stay until the new decoder opened; one that does not open
    // leaves the old one as it was.
    KelHwDecode kept = m_hw;
    // Emptied without a release, since `kept` now holds the device; otherwise AttachHwDecoder
    // would release it under the old decoder.
    m_hw = KelHwDecode();
    std::string keptInfo;
    bool keptHw = false;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        keptInfo = m_decodeInfo;
        keptHw = m_decodeHw;
    }
    // The first round follows the switch, the second is plain software and runs only after a
    // device's decoder failed to open. With the switch off, a failed first round ends the loop.
    for (int attempt = 0; attempt < 2 && codec; ++attempt) {
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        if (!dec || avcodec_parameters_to_context(dec, par) < 0) {
            avcodec_free_context(&dec);
            break;
        }
        if (attempt == 0)
            AttachHwDecoder(dec, codec);
        dec->thread_count = old->thread_count;
        dec->thread_type = old->thread_type;
        if (avcodec_open2(dec, codec, nullptr) == 0) {
            // The averages belong to the old decoder, so they are dropped before the exchange.
            // TakeBands needs the new m_dec, opened but not yet decoding.
            m_bands.Reset();
            m_dec = dec;
            TakeBands();
            avcodec_free_context(&old);
            KelHwDecodeRelease(&kept);
            return 0;
        }
        avcodec_free_context(&dec);
        // Both are read before the release gives the device up, as the decision and the text below
        // need them.
        const bool wasHw = m_hw.hwFormat != AV_PIX_FMT_NONE;
        const std::string type = m_hw.type;
        KelHwDecodeRelease(&m_hw);
        if (!wasHw)
            break;
        // The device was there but its decoder did not open: software then.
        std::lock_guard<std::mutex> l(m_mutex);
        m_decodeHw = false;
        m_decodeInfo = "software: " + type + " did not open the decoder";
    }
    // Reached when no new decoder opened. m_dec was never changed, so its device, text and flag go
    // back to match it, and the call still returns 0.
    m_hw = kept;
    std::lock_guard<std::mutex> l(m_mutex);
    m_decodeInfo = keptInfo;
    m_decodeHw = keptHw;
    return 0;
}

int PlayerImpl::DecoderInfo(int* hardware, std::string* text)
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (!m_dec)
        return KelMediaError::BadParameter;
    if (hardware)
        *hardware = m_decodeHw ? 1 : 0;
    if (text)
        *text = m_decodeInfo;
    return 0;
}

int KelPlayerGetDecoderInfo(KEL_PLAYER player, int* hardware, char* text, int size)
{
    PlayerImpl* p = KelPlayerImplOf(player);
    if (!p)
        return KelMediaError::BadHandle;
    std::string info;
    if (p->DecoderInfo(hardware, &info) != 0)
        return KelMediaError::BadParameter;
    if (text && size > 0) {
        // One byte is left for the end mark: size 16 takes at most 15 characters of a longer text,
        // and size 1 gives an empty one.
        const size_t n = std::min(info.size(), size_t(size - 1));
        std::memcpy(text, info.data(), n);
        text[n] = 0;
    }
    return 0;
}
