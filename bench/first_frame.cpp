// Time to the first picture of a simulated camera's sub stream, as a ratio to a bare FFmpeg open
// of the same URL measured in the same run:
//   engine    KelPlayerOpen + KelPlayerStart until the player's window has painted a picture
//             (also printed: from KelPlayerStart alone);
//   baseline  avformat_open_input + find_stream_info (FFmpeg's defaults, which wait for a
//             frame-rate estimate) + reading and decoding until the first video frame comes out
//             of the decoder; the bare RTSP DESCRIBE/SETUP/PLAY round trip is printed beside it.
// The in-process simulator runs in bench mode (pre-encoded loops, key frame every second), so
// its encoders cost nothing while this measures. Rounds alternate engine and baseline.
// Usage: bench_first_frame [rounds]
#include <DeviceSimulator.h>
#include <KelBase/CKelTime.h>
#include <KelCore/KelCore.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}

namespace {

// Marks the first paint that happens once the player has a picture: the engine paints the
// picture in a filter that runs before this widget's own paint handler.
class Target : public QWidget
{
public:
    KEL_PLAYER player = nullptr;
    bool presented = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        CKelTime t;
        if (player && !presented && KelPlayerGetPlaybackTime(player, &t) == 0)
            presented = true;
    }
};

// ms until the first decoded frame; -1 on failure. openMs: the RTSP handshake alone
// (DESCRIBE, SETUP, PLAY), infoMs: until the stream facts are known.
double FfmpegFirstFrame(const QByteArray& url, double* openMs = nullptr, double* infoMs = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    AVFormatContext* fmt = nullptr;
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "rtsp_transport", "tcp", 0);
    av_dict_set(&opts, "timeout", "5000000", 0);
    const int rc = avformat_open_input(&fmt, url.constData(), nullptr, &opts);
    av_dict_free(&opts);
    if (rc < 0)
        return -1;
    if (openMs)
        *openMs = timer.nsecsElapsed() / 1e6;
    double ms = -1;
    AVCodecContext* dec = nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        if (infoMs)
            *infoMs = timer.nsecsElapsed() / 1e6;
        const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = vs >= 0 ? avcodec_find_decoder(fmt->streams[vs]->codecpar->codec_id) : nullptr;
        if (codec && (dec = avcodec_alloc_context3(codec)) && avcodec_parameters_to_context(dec, fmt->streams[vs]->codecpar) >= 0 &&
            avcodec_open2(dec, codec, nullptr) >= 0) {
            for (int reads = 0; ms < 0 && reads < 2000 && av_read_frame(fmt, pkt) >= 0; ++reads) {
                if (pkt->stream_index == vs && avcodec_send_packet(dec, pkt) >= 0 && avcodec_receive_frame(dec, frame) >= 0)
                    ms = timer.nsecsElapsed() / 1e6;
                av_packet_unref(pkt);
            }
        }
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return ms;
}

struct EngineTimes
{
    double total = -1, fromStart = -1;
};

EngineTimes EngineFirstFrame(const QByteArray& url)
{
    EngineTimes out;
    Target w;
    w.resize(640, 360);
    w.show();
    QElapsedTimer timer;
    timer.start();
    KEL_PLAYER p = nullptr;
    if (KelPlayerCreate(&p, KelPlayerWindow(&w), nullptr) != 0)
        return out;
    if (KelPlayerOpen(p, url.constData(), 1) == 0) {
        const qint64 startNs = timer.nsecsElapsed();
        w.player = p;
        if (KelPlayerStart(p) == 0) {
            while (!w.presented && timer.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            if (w.presented) {
                out.total = timer.nsecsElapsed() / 1e6;
                out.fromStart = (timer.nsecsElapsed() - startNs) / 1e6;
            }
        }
    }
    w.player = nullptr;
    KelPlayerDelete(p);
    return out;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    av_log_set_level(AV_LOG_FATAL); // the decoders' notes on the first packets would drown the figures
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;

    DeviceSimulator sim;
    DeviceSimulatorOptions options;
    options.probePort = options.relayPort = options.controlPort = -1;
    options.video.preEncodedSeconds = 4;
    QString error;
    if (!sim.Start(options, &error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    KelWorldDevice d;
    d.name = QStringLiteral("bench");
    d.password = QStringLiteral("bench-pass-1");
    d.channels.append(KelWorldChannel(QStringLiteral("Cam 1")));
    if (!sim.AddDevice(d, &error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    const QStringList urls = sim.StreamUrls(d.address, d.port);
    const QByteArray url = urls.value(1).toLatin1(); // channel 1, sub stream
    std::printf("sub stream %s, %d rounds\n", url.constData(), rounds);
    // The first client waits while the loop is encoded: not part of what is measured.
    if (FfmpegFirstFrame(url) < 0) {
        std::fprintf(stderr, "no picture from %s\n", url.constData());
        return 1;
    }

    std::vector<double> engine, fromStart, baseline, handshake, info;
    for (int i = 0; i < rounds; ++i) {
        const EngineTimes e = EngineFirstFrame(url);
        double open = -1, facts = -1;
        const double b = FfmpegFirstFrame(url, &open, &facts);
        if (e.total < 0 || b < 0) {
            std::fprintf(stderr, "round %d failed (engine %.1f ms, baseline %.1f ms)\n", i, e.total, b);
            continue;
        }
        engine.push_back(e.total);
        fromStart.push_back(e.fromStart);
        baseline.push_back(b);
        handshake.push_back(open);
        info.push_back(facts);
    }
    if (engine.empty())
        return 1;
    const double me = Median(engine), ms = Median(fromStart), mb = Median(baseline);
    std::printf("engine open+start to first picture shown: median %.1f ms (from KelPlayerStart %.1f ms; goal <= 300 ms)\n", me, ms);
    std::printf("baseline FFmpeg open to first decoded frame: median %.1f ms (RTSP DESCRIBE/SETUP/PLAY %.1f ms, stream facts at %.1f ms)\n",
                mb, Median(handshake), Median(info));
    std::printf("ratio engine / baseline: %.2f\n", me / mb);
    sim.Stop();
    return 0;
}
