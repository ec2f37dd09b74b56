// The player's decoder: software or hardware, and what the player says about it.

#include "KelPlayerImpl.h"

#include <KelCore/KelPlayer.h>

#include <algorithm>
#include <cstring>

using namespace kelmedia;

int PlayerImpl::OpenDecoder(const AVCodec* codec, const AVCodecParameters* par, AVCodecContext** out)
{
    if (!codec || !par || !out)
        return KelMediaError::BadCodec;
    const KelCoreSettings s = KelCoreGetSettings();
    std::string softwareReason = m_hwDecoder ? std::string() : std::string("software: hardware decoding is off");
    for (int attempt = 0; attempt < 2; ++attempt) {
        AVCodecContext* dec = avcodec_alloc_context3(codec);
        if (!dec || avcodec_parameters_to_context(dec, par) < 0) {
            avcodec_free_context(&dec);
            return KelMediaError::BadCodec;
        }
        bool hw = false;
        KelHwDecodeRelease(&m_hw);
        if (attempt == 0 && m_hwDecoder) {
            hw = KelHwDecodeAttach(dec, codec, s.hwDeviceTypes, &m_hw);
            if (!hw)
                softwareReason = m_hw.reason;
        }
        // Automatic: up to four threads a decoder, so that a wall of cells does not start hundreds.
        dec->thread_count = hw ? 1 : s.decodeThreads > 0 ? s.decodeThreads : std::min(4, std::max(1, int(std::thread::hardware_concurrency())));
        dec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        if (avcodec_open2(dec, codec, nullptr) == 0) {
            std::lock_guard<std::mutex> l(m_mutex);
            m_decodeHw = hw;
            m_decodeInfo = hw ? m_hw.type : softwareReason;
            *out = dec;
            return 0;
        }
        avcodec_free_context(&dec);
        if (!hw)
            return KelMediaError::BadCodec;
        // The device was there but its decoder did not open: software then.
        softwareReason = "software: " + m_hw.type + " did not open the decoder";
        KelHwDecodeRelease(&m_hw);
    }
    return KelMediaError::BadCodec;
}

int PlayerImpl::ApplyHwDecoder(bool enable)
{
    m_hwDecoder = enable;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        // A running player's thread owns its decoder.
        if (m_thread.joinable() || !m_dec || !m_fmt || m_video < 0)
            return 0;
        if (!enable && !m_decodeHw)
            m_decodeInfo = "software: hardware decoding is off";
        if (m_decodeHw == enable)
            return 0;
    }
    const AVStream* st = m_fmt->streams[m_video];
    AVCodecContext* dec = nullptr;
    AVCodecContext* old = m_dec;
    // The old decoder's device stays aside until the new decoder opened; a new decoder that
    // does not open leaves the old one as it was.
    KelHwDecode kept = m_hw;
    m_hw = KelHwDecode();
    std::string keptInfo;
    bool keptHw = false;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        keptInfo = m_decodeInfo;
        keptHw = m_decodeHw;
    }
    if (OpenDecoder(avcodec_find_decoder(st->codecpar->codec_id), st->codecpar, &dec) != 0) {
        KelHwDecodeRelease(&m_hw);
        m_hw = kept;
        std::lock_guard<std::mutex> l(m_mutex);
        m_decodeInfo = keptInfo;
        m_decodeHw = keptHw;
        return 0;
    }
    m_dec = dec;
    avcodec_free_context(&old);
    KelHwDecodeRelease(&kept);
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
        const size_t n = std::min(info.size(), size_t(size - 1));
        std::memcpy(text, info.data(), n);
        text[n] = 0;
    }
    return 0;
}
