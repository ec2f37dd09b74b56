#pragma once

// The first pictures of a clip whose start falls inside a group of pictures: the group is
// decoded from its key picture, and the pictures from the start up to the next key picture are
// encoded again, so that the clip begins with the picture asked for instead of the group's
// key picture seconds before it. The rest of the clip is copied as it is.
//
// H.264 in its length-prefixed form (mp4, matroska) only, with the H.264 encoder of the FFmpeg
// build. The new pictures name parameter sets of their own (an id the source does not use),
// carried in the stream before their key picture, so the copied groups after them decode with
// the source's parameter sets as before.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <functional>
#include <memory>

namespace kelmedia {

class ClipHead
{
public:
    // Null when the stream cannot be encoded again here (another codec or form, no encoder).
    static std::unique_ptr<ClipHead> Open(const AVFormatContext* in, int video);
    ~ClipHead();
    ClipHead(const ClipHead&) = delete;
    ClipHead& operator=(const ClipHead&) = delete;

    // Encoded packets (in the source stream's time base and form) go to the sink; a sink result
    // other than 0 ends the call with it. The calls give 0 or an engine code (KelMediaError).
    using Sink = std::function<int(AVPacket*)>;

    // A packet of the group (from its key picture on, in decode order): its pictures whose
    // times lie in [fromTs, toTs] (source time base) are encoded again.
    int Feed(const AVPacket* pkt, int64_t fromTs, int64_t toTs, const Sink& sink);
    // The group ends: what the decoder and the encoder still hold goes out.
    int Finish(int64_t fromTs, int64_t toTs, const Sink& sink);
    // Pictures encoded so far.
    int Encoded() const { return m_encoded; }

private:
    ClipHead() = default;
    int Receive(int64_t fromTs, int64_t toTs, const Sink& sink);
    int Drain(const Sink& sink);
    int Emit(AVPacket* encoded, const Sink& sink);

    AVCodecContext* m_dec = nullptr;
    AVCodecContext* m_enc = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_out = nullptr;
    int m_lengthSize = 4;
    int m_encoded = 0;
    int64_t m_lastPts = AV_NOPTS_VALUE;
    bool m_finished = false;
};

} // namespace kelmedia
