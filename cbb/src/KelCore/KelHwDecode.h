#pragma once

// Hardware decoding of a player's video: a device of the first usable FFmpeg hardware type the
// codec supports (KelCoreSettings::hwDeviceTypes, in order), pictures copied back to system
// memory before conversion. Without a usable device the decoder stays in software and the
// reason is kept, so that a player can say how it decodes.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <string>

struct KelHwDecode
{
    AVBufferRef* device = nullptr;
    AVPixelFormat hwFormat = AV_PIX_FMT_NONE;
    std::string type;   // the device type in use ("vaapi", ...), empty in software
    std::string reason; // why it decodes in software (empty while hardware is in use)
};

// Before avcodec_open2: attaches a device to dec when one of the types works for the codec.
// true with a device; false leaves dec in software and says why in state->reason.
bool KelHwDecodeAttach(AVCodecContext* dec, const AVCodec* codec, const std::string& types, KelHwDecode* state);
// A picture in the device's format copied to system memory (into out, which is reset first);
// src itself when it is in system memory already, null when the copy failed.
const AVFrame* KelHwDecodeDownload(const KelHwDecode& state, const AVFrame* src, AVFrame* out);
void KelHwDecodeRelease(KelHwDecode* state);
