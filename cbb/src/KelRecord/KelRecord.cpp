#include <KelRecord/KelRecord.h>

#include <KelFSBase/KelFSBase.h>
#include <KelFSBase/KelFSWholeBoxes.h>

#include <QDateTime>
#include <QFileInfo>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace {

int VideoCodecByte(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_H264: return 1;
    case AV_CODEC_ID_HEVC: return 2;
    case AV_CODEC_ID_MJPEG: return 3;
    default: return 0;
    }
}

int AudioCodecByte(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_PCM_ALAW: return 4;
    case AV_CODEC_ID_PCM_MULAW: return 5;
    default: return 0;
    }
}

// Nothing is written to the descriptor until the file has been opened and probed, so -34 (not a
// regular file) and -9 leave its fields as they were.
int Complete(CKelFileDesc* d)
{
    const KelLocalTarget t = KelLocalTarget::Parse(d->GetUri().GetBuffer());
    const QString path = t.filename.ToQString();
    const QFileInfo fi(path);
    if (!fi.isFile())
        return -34;
    AVFormatContext* fmt = nullptr;
    // A file cut inside a fragment's header is read up to that fragment, as the engine plays it.
    QByteArray name = QFile::encodeName(path);
    const int64_t whole = KelFSWholeBoxesLength(path);
    // The subfile protocol shows FFmpeg just the bytes before the given end: a length of 1000
    // hides everything from offset 1000 on. A negative length keeps the plain path.
    if (whole >= 0)
        name = "subfile,,start,0,end," + QByteArray::number(qint64(whole)) + ",,:" + name;
    if (avformat_open_input(&fmt, name.constData(), nullptr, nullptr) < 0)
        return -9;
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        avformat_close_input(&fmt);
        return -9;
    }
    // FFmpeg counts in microseconds, so 12500000 becomes 12500 ms; an unknown duration is negative
    // and becomes 0.
    const int64_t durationMs = fmt->duration > 0 ? fmt->duration / 1000 : 0;
    int64_t startMs = 0;
    if (const AVDictionaryEntry* e = av_dict_get(fmt->metadata, "creation_time", nullptr, 0)) {
        QDateTime dt = QDateTime::fromString(QString::fromLatin1(e->value), Qt::ISODateWithMs);
        if (dt.isValid())
            startMs = dt.toMSecsSinceEpoch();
    }
    // Without a usable creation_time the last write is taken as the end of the recording, and the
    // start is counted back from it.
    if (!startMs)
        startMs = fi.lastModified().toMSecsSinceEpoch() - durationMs;
    CKelTime s, e;
    s.SetTimeMS(startMs);
    e.SetTimeMS(startMs + durationMs);
    d->SetTimeS(s);
    d->SetTimeE(e);
    d->SetLength(uint64_t(fi.size()));
    d->SetFileName(CKelString(fi.fileName()));
    d->SetSourceKind(CKelFileDesc::SourceLocalFile);
    const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (v >= 0) {
        const AVStream* st = fmt->streams[v];
        d->SetVideoCodec(VideoCodecByte(st->codecpar->codec_id));
        d->SetSize(st->codecpar->width, st->codecpar->height);
        // Rounds to the nearest whole rate: 30000/1001 is 29.97, plus 0.5 is 30.47, cut to 30.
        if (st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0)
            d->SetFrameRate(int(av_q2d(st->avg_frame_rate) + 0.5));
    }
    const int a = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    d->SetAudioCodec(a >= 0 ? AudioCodecByte(fmt->streams[a]->codecpar->codec_id) : 0);
    avformat_close_input(&fmt);
    return 0;
}

} // namespace

int KelRecordGetFileDesc(CKelFileDescList* list)
{
    if (!list)
        return -4;
    int first = 0;
    for (int i = 0; i < list->GetCount(); ++i) {
        CKelFileDesc* d = list->GetAt(i);
        if (!d->GetUri().ToByteArray().startsWith("filer://"))
            continue;
        const int rc = Complete(d);
        if (rc && !first)
            first = rc;
    }
    return first;
}
