/*
 * Gives a decoder a hardware device and brings its pictures back to system memory.
 * KelHwDecodeAttach walks the wanted types in order and keeps the first one that the codec
 * supports and whose device opens; during decoding PickFormat finds the chosen format through
 * dec->opaque. The state must therefore outlive the decoder, and opaque must not be used for
 * anything else.
 */
#include "KelHwDecode.h"

extern "C" {
#include <libavutil/hwcontext.h>
#include <libavutil/pixdesc.h>
}

#include <QString>
#include <QStringList>

namespace {

// The decoder asks for a format: the device's when it is offered, else the first software one
// (a stream the device cannot decode falls back inside FFmpeg).
AVPixelFormat PickFormat(AVCodecContext* dec, const AVPixelFormat* offered)
{
    const auto* state = static_cast<const KelHwDecode*>(dec->opaque);
    for (const AVPixelFormat* f = offered; *f != AV_PIX_FMT_NONE; ++f)
        if (state && *f == state->hwFormat)
            return *f;
    // Formats flagged HWACCEL are skipped, as they need a device set up for them; the first entry
    // is the last resort.
    for (const AVPixelFormat* f = offered; *f != AV_PIX_FMT_NONE; ++f) {
        const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(*f);
        if (d && !(d->flags & AV_PIX_FMT_FLAG_HWACCEL))
            return *f;
    }
    return offered[0];
}

} // namespace

bool KelHwDecodeAttach(AVCodecContext* dec, const AVCodec* codec, const std::string& types, KelHwDecode* state)
{
    KelHwDecodeRelease(state);
    QStringList tried;
    for (const QString& name : QString::fromStdString(types).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QByteArray n = name.trimmed().toLatin1();
        const AVHWDeviceType type = av_hwdevice_find_type_by_name(n.constData());
        if (type == AV_HWDEVICE_TYPE_NONE) {
            tried << QStringLiteral("%1 unknown").arg(QString::fromLatin1(n));
            continue;
        }
        AVPixelFormat format = AV_PIX_FMT_NONE;
        // FFmpeg returns null past the last configuration, which ends the loop. Only the
        // device-context method counts, as that is how the device is handed over below.
        for (int i = 0;; ++i) {
            const AVCodecHWConfig* cfg = avcodec_get_hw_config(codec, i);
            if (!cfg)
                break;
            if ((cfg->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) && cfg->device_type == type) {
                format = cfg->pix_fmt;
                break;
            }
        }
        if (format == AV_PIX_FMT_NONE) {
            tried << QStringLiteral("%1 does not decode %2").arg(QString::fromLatin1(n), QString::fromLatin1(codec->name));
            continue;
        }
        AVBufferRef* device = nullptr;
        const int rc = av_hwdevice_ctx_create(&device, type, nullptr, nullptr, 0);
        if (rc < 0) {
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(rc, text, sizeof text);
            tried << QStringLiteral("%1 has no device (%2)").arg(QString::fromLatin1(n), QString::fromUtf8(text));
            continue;
        }
        state->device = device;
        state->hwFormat = format;
        state->type = n.toStdString();
        state->reason.clear();
        // A second reference: the decoder frees its own, KelHwDecodeRelease the one in state.
        dec->hw_device_ctx = av_buffer_ref(device);
        dec->opaque = state;
        dec->get_format = &PickFormat;
        return true;
    }
    // Each failed type leaves its reason, so "foo,bar" with two unknown names gives "software: foo
    // unknown; bar unknown".
    state->reason = tried.isEmpty() ? std::string("no hardware type is set")
                                    : ("software: " + tried.join(QStringLiteral("; ")).toStdString());
    return false;
}

const AVFrame* KelHwDecodeDownload(const KelHwDecode& state, const AVFrame* src, AVFrame* out)
{
    if (!src || state.hwFormat == AV_PIX_FMT_NONE || src->format != state.hwFormat)
        return src;
    // An empty out makes FFmpeg choose the software format and allocate the buffer itself.
    av_frame_unref(out);
    if (av_hwframe_transfer_data(out, src, 0) < 0)
        return nullptr;
    // The transfer moves pixels only; timestamps and colour properties have to be copied
    // separately.
    av_frame_copy_props(out, src);
    return out;
}

void KelHwDecodeRelease(KelHwDecode* state)
{
    // Clears the pointer too and accepts null, so releasing twice is harmless. The reason is kept.
    av_buffer_unref(&state->device);
    state->hwFormat = AV_PIX_FMT_NONE;
    state->type.clear();
}
