// The media engine on a simulated device's recorded streams: a stream the device stalls is
// reported lost one read time-out after its last picture, and downloads keep the stream's times
// (the first picture at the span start, AVI counted in frames) and write mp4 so that a file cut
// short still plays up to the cut.

#include <KelBase/CKelMsg.h>
#include <KelBase/CPacket.h>
#include <KelCore/KelCore.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelDownload.h>
#include <KelFSBase/KelFSBase.h>
#include <test/DeviceWorldTest.h>

#include <DeviceSimulator.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

namespace {

constexpr int kFps = 25;
constexpr int kSpanSeconds = 10;

qint64 SteadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// When the player's notices came (steady clock, ms), taken on the engine's thread.
struct NoticeTimes
{
    std::atomic<int> frames{0}, offline{0};
    std::atomic<qint64> lastFrameMs{0}, offlineMs{0};
    std::atomic<int> status{0};

    static int Callback(void* ctx, unsigned code, void*, void* p2, void* p3)
    {
        auto* self = static_cast<NoticeTimes*>(ctx);
        const qint64 now = SteadyMs();
        if (code == KelNotice::Frame) {
            self->lastFrameMs = now;
            ++self->frames;
        } else if (code == KelNotice::StreamStatus) {
            self->status = static_cast<CKelMsg*>(p3)->GetError();
        } else if (code == KelNotice::Offline) {
            if (++self->offline == 1)
                self->offlineMs = now;
        }
        if (auto* packet = static_cast<CPacket*>(p2))
            packet->Release();
        return 0;
    }
};

// The video of a written file as a reader sees it.
struct VideoTrack
{
    bool ok = false;
    double duration = 0;       // s, of the file
    AVRational rate{0, 1}, averageRate{0, 1}; // the frame rates a reader tells
    int64_t headerFrames = 0;  // the frame count the container's header tells (0 none)
    int indexEntries = 0;
    std::vector<double> times; // presentation times (s) of the packets, from the first, sorted
    int decoded = 0;           // pictures the decoder made of them
};

VideoTrack ReadVideo(const QString& path, bool decode = false)
{
    VideoTrack v;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return v;
    const int vi = avformat_find_stream_info(fmt, nullptr) >= 0 ? av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (vi < 0) {
        avformat_close_input(&fmt);
        return v;
    }
    AVStream* st = fmt->streams[vi];
    v.ok = true;
    v.duration = fmt->duration > 0 ? double(fmt->duration) / AV_TIME_BASE : 0;
    v.rate = st->r_frame_rate;
    v.averageRate = st->avg_frame_rate;
    v.headerFrames = st->nb_frames;
    AVCodecContext* dec = nullptr;
    if (decode) {
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        dec = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!dec || avcodec_parameters_to_context(dec, st->codecpar) < 0 || avcodec_open2(dec, codec, nullptr) < 0)
            avcodec_free_context(&dec);
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
        while (dec && avcodec_receive_frame(dec, frame) == 0) {
            ++v.decoded;
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(fmt, pkt) >= 0) {
        if (pkt->stream_index == vi) {
            const int64_t t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
            v.times.push_back(t == AV_NOPTS_VALUE ? -1.0 : t * av_q2d(st->time_base));
            if (dec && avcodec_send_packet(dec, pkt) >= 0)
                drain();
        }
        av_packet_unref(pkt);
    }
    if (dec && avcodec_send_packet(dec, nullptr) >= 0)
        drain();
    v.indexEntries = avformat_index_get_entries_count(st);
    std::sort(v.times.begin(), v.times.end());
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return v;
}

} // namespace

class TestKelCoreDevice : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    KelWorldDevice m_cam;
    qint64 m_base = 0; // start of the channel's recording (s since the epoch)
    KelCoreSettings m_settings;

    // One recorded file of the channel's sub stream: [from, to) seconds after the recording's
    // start, asked for at rate times real time.
    CKelFileDescList RecordedFile(int from, int to, int rate) const
    {
        const qint64 s = m_base + from, e = m_base + to;
        const QString url = KelDevicePlaybackUrl(DeviceWorldTest::Simulator()->PlaybackUrl(m_cam.address, m_cam.port, 0, 1, s, e), s, e, rate);
        CKelFileDescList list(true);
        auto* d = new CKelFileDesc;
        d->SetUri(CKelString(url.toUtf8().constData()));
        CKelTime start, end;
        start.SetTimeMS(s * 1000);
        end.SetTimeMS(e * 1000);
        d->SetTimeS(start);
        d->SetTimeE(end);
        d->SetChannelNum(0);
        list.Add(d);
        return list;
    }

    // Downloads the first kSpanSeconds of the recording into format; the written file or empty.
    QString Download(const QString& format, const QString& name)
    {
        const CKelFileDescList list = RecordedFile(0, kSpanSeconds, 8);
        const QByteArray target = QStringLiteral("filew://local/type=rec&format=%1&pathname=%2&filename=%3")
                                      .arg(format, m_dir.path(), name).toLocal8Bit();
        KEL_DOWNLOAD dl = nullptr;
        if (KelDownloadOpenFile(&dl, target.constData(), &list) != 0)
            return QString();
        KelDownloadStart(dl);
        int status = 0, end = 0, progress = 0;
        QElapsedTimer t;
        t.start();
        while (KelDownloadGetProgress(dl, &status, &end, &progress) == 0 && end == 0 && !(status & 0x20) && t.elapsed() < 60000)
            QThread::msleep(20);
        char path[512] = {0};
        KelDownloadGetFileName(dl, path, sizeof path);
        KelDownloadStop(dl);
        KelDownloadClose(dl);
        return (status & 0x20) && end == 0 ? QString::fromLocal8Bit(path) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        av_log_set_level(AV_LOG_ERROR);
        m_settings = KelCoreGetSettings();
        DeviceWorldTest::Clear();
        m_cam.name = QStringLiteral("Gate recorder");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QStringLiteral("gate-pass-31");
        m_cam.subWidth = 320;
        m_cam.subHeight = 180;
        m_cam.fps = kFps;
        m_base = QDateTime::currentSecsSinceEpoch() / 60 * 60 - 7200;
        KelWorldChannel gate(QStringLiteral("Gate"));
        gate.recordings = {{m_base, m_base + 600, KelWorldRecordType::Schedule}};
        m_cam.channels = {gate};
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
    }

    void cleanupTestCase()
    {
        DeviceWorldTest::Clear();
        KelCoreSetSettings(m_settings);
    }

    // The device's file read hangs: connected, but no picture comes. The player reports the
    // stream lost once a read time-out has passed since the last picture, not a time-out later.
    void stalledStreamIsLostAfterTheReadTimeout()
    {
        const int timeoutMs = m_settings.readTimeoutMs;
        QVERIFY(timeoutMs > 0);
        const CKelFileDescList list = RecordedFile(0, 600, 1);
        NoticeTimes log;
        KEL_PLAYER p = nullptr;
        QCOMPARE(KelPlayerCreate(&p, nullptr, nullptr), 0);
        QCOMPARE(KelPlayerAttachStream(p, &log, &NoticeTimes::Callback), 0);
        QCOMPARE(KelPlayerOpenFile(p, &list), 0);
        QCOMPARE(KelPlayerStart(p), 0);
        QTRY_VERIFY_WITH_TIMEOUT(log.frames >= 2 * kFps, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(m_cam.address, m_cam.port, 1, 2), 1, 10000);

        // Every picture the device sends from here on comes after this one.
        const qint64 before = log.lastFrameMs;
        QVERIFY(DeviceWorldTest::StallRecorded(m_cam.address, m_cam.port, 1));
        QTRY_VERIFY_WITH_TIMEOUT(log.offline >= 1, 3 * timeoutMs + 10000);
        const qint64 lostAfter = log.offlineMs - before;
        QVERIFY2(lostAfter >= timeoutMs - 100 && lostAfter <= timeoutMs + 1000,
                 qPrintable(QStringLiteral("lost %1 ms after the last picture, time-out %2 ms").arg(lostAfter).arg(timeoutMs)));
        QCOMPARE(log.status.load(), int(KelMediaError::Timeout));
        unsigned state = 0;
        QCOMPARE(KelPlayerGetState(p, &state), 0);
        QCOMPARE(state & 0x81u, 0x81u);
        QCOMPARE(log.offline.load(), 1);
        QCOMPARE(KelPlayerDelete(p), 0);
    }

    // Every container: the first picture at the span start, each next one a frame period later,
    // and the file's duration that of the span.
    void downloadsKeepTheStreamsTimes_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("mp4") << QStringLiteral("mp4");
        QTest::newRow("avi") << QStringLiteral("avi");
        QTest::newRow("dav") << QStringLiteral("dav");
    }
    void downloadsKeepTheStreamsTimes()
    {
        QFETCH(QString, format);
        const QString out = Download(format, QStringLiteral("times-") + format);
        QVERIFY(!out.isEmpty());
        const VideoTrack v = ReadVideo(out);
        QVERIFY(v.ok);
        QVERIFY2(qAbs(v.duration - kSpanSeconds) <= 0.5, qPrintable(QString::number(v.duration)));
        QVERIFY2(int(v.times.size()) >= kSpanSeconds * kFps - 2, qPrintable(QString::number(v.times.size())));
        const double period = 1.0 / kFps;
        QVERIFY2(v.times.front() >= 0 && v.times.front() < period / 4, qPrintable(QString::number(v.times.front())));
        for (size_t i = 0; i < v.times.size(); ++i) {
            const double at = v.times[i] - v.times.front();
            QVERIFY2(qAbs(at - double(i) * period) < period / 4,
                     qPrintable(QStringLiteral("picture %1 at %2 s").arg(i).arg(at, 0, 'f', 4)));
        }
    }

    // AVI counts in frames: its rate is the stream's, and it holds one index entry a picture.
    void aviTellsTheStreamsRate()
    {
        const QString out = Download(QStringLiteral("avi"), QStringLiteral("rate"));
        QVERIFY(!out.isEmpty());
        const VideoTrack v = ReadVideo(out);
        QVERIFY(v.ok);
        QCOMPARE(av_q2d(v.rate), double(kFps));
        QCOMPARE(av_q2d(v.averageRate), double(kFps));
        const int pictures = int(v.times.size());
        QVERIFY2(pictures >= kSpanSeconds * kFps - 2, qPrintable(QString::number(pictures)));
        QCOMPARE(int(v.headerFrames), pictures);
        QCOMPARE(v.indexEntries, pictures);
    }

    // An mp4 download cut in half (a copy broken off, a full disk) still opens and decodes up
    // to the cut, as a "dav" one does.
    void mp4CutShortPlaysToTheCut()
    {
        const QString out = Download(QStringLiteral("mp4"), QStringLiteral("whole"));
        QVERIFY(!out.isEmpty());
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        // Cut in the middle, inside a fragment's media: a cut that lands in a fragment's own
        // header box (a few hundred bytes per second) leaves a file the demuxer refuses whole.
        qint64 at = whole.size() / 2;
        for (qint64 box = 0; box + 8 <= whole.size();) {
            const qint64 size = qFromBigEndian<quint32>(whole.constData() + box);
            if (size < 8)
                break;
            if (at < box + size) {
                if (whole.mid(int(box) + 4, 4) != "mdat")
                    at = box + size + 1024;
                break;
            }
            box += size;
        }
        const QByteArray half = whole.left(int(at));
        const QString cut = m_dir.filePath(QStringLiteral("half.mp4"));
        QFile c(cut);
        QVERIFY(c.open(QIODevice::WriteOnly));
        QCOMPARE(c.write(half), qint64(half.size()));
        c.close();
        const VideoTrack v = ReadVideo(cut, true);
        QVERIFY2(v.ok, qPrintable(QStringLiteral("the cut file does not open (%1 of %2 bytes, starting %3)")
                                      .arg(half.size()).arg(whole.size()).arg(QString::fromLatin1(half.left(32).toHex()))));
        const int wanted = kSpanSeconds * kFps / 2 - 2 * kFps; // all but the group being written
        QVERIFY2(v.decoded >= wanted && !v.times.empty() && v.times.back() - v.times.front() >= kSpanSeconds / 2.0 - 2,
                 qPrintable(QStringLiteral("%1 pictures decoded, %2 read").arg(v.decoded).arg(v.times.size())));
    }
};

QTEST_GUILESS_MAIN(TestKelCoreDevice)
#include "tst_KelCoreDevice.moc"
