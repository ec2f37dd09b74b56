// Decode cost of the media engine on a camera-like 1080p30 H.264 file, per stream, against the
// cost of `ffmpeg -threads 1 -f null` decoding the same file, both in cores per 1080p30 stream.
//
// Baseline: ffmpeg's CPU time (user + system, from the children's resource use) for the file
// played once and played five times in a row (-stream_loop); the difference over the extra
// frames is its decode cost per frame without the program's start-up. Also as many ffmpeg
// decodes side by side as the engine has streams, which shows what decoding that many streams at
// once costs any decoder (shared caches and memory bandwidth); and as many paced at the file's
// rate (-re), as the engine's players are, which also shows what sleeping between pictures costs.
// Engine: 32 players at normal speed, each shown (painted) in its own visible cell, at 480 x 270,
// at 320 x 180 (a cell of a 4 x 4 wall on a 1280 x 720 screen: between two block sizes, so the
// block averages are scaled on by an area filter) and at 240 x 135; the process's CPU time over the play time the players advanced
// (on a loaded machine they may fall behind real time), while the pictures painted are counted.
// Goal: <= 1.25 x ffmpeg's cost per stream, every frame painted.
// Picture quality of a cell: a paused player's cell as the widget shows it, against the file's
// frames converted at full size and scaled to the cell's size by an exact area average (each
// element the average of its whole footprint, computed here in floating point); the PSNR of the
// frame that matches best, beside that of swscale's bilinear scaling of the same frame.
//
// Usage: bench_decode FILE [streams]   (bench/run-decode-bench.sh makes FILE with ffmpeg)

#include <KelBase/CKelTime.h>
#include <KelCore/KelCore.h>
#include <KelCore/KelVideoSurface.h>
#include <KelFSBase/KelFSBase.h>
#include <KelRecord/KelRecord.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace {

double CpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Video frames and rate of the file (0 when unreadable).
int VideoFrames(const QString& file, double* fps)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, file.toUtf8().constData(), nullptr, nullptr) < 0)
        return 0;
    int frames = 0;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        const int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (vi >= 0) {
            *fps = av_q2d(fmt->streams[vi]->avg_frame_rate);
            AVPacket* pkt = av_packet_alloc();
            while (av_read_frame(fmt, pkt) >= 0) {
                frames += pkt->stream_index == vi ? 1 : 0;
                av_packet_unref(pkt);
            }
            av_packet_free(&pkt);
        }
    }
    avformat_close_input(&fmt);
    return frames;
}

// CPU seconds of `ffmpeg -threads 1` decoding the file played `plays` times, `at once` such
// decodes side by side (their sum).
double FfmpegCpu(const QString& ffmpeg, const QString& file, int plays, int atOnce = 1)
{
    const QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                           QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-stream_loop"),
                           QString::number(plays - 1), QStringLiteral("-i"), file, QStringLiteral("-an"),
                           QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
    const double before = CpuSeconds(RUSAGE_CHILDREN);
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < atOnce; ++i) {
        runs.emplace_back(new QProcess);
        runs.back()->start(ffmpeg, args);
    }
    for (auto& r : runs)
        r->waitForFinished(-1);
    runs.clear();
    return CpuSeconds(RUSAGE_CHILDREN) - before;
}

// CPU seconds per second of play of `ffmpeg -threads 1 -re` decoding the file at its own rate,
// as the engine's players do, `atOnce` such decodes side by side: the run for `seconds` less the
// run for three, over the difference (so without the program's start-up), per decode.
double FfmpegPacedCpu(const QString& ffmpeg, const QString& file, int seconds, int atOnce)
{
    auto run = [&](int secs) {
        const QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                               QStringLiteral("-threads"), QStringLiteral("1"), QStringLiteral("-re"),
                               QStringLiteral("-t"), QString::number(secs), QStringLiteral("-i"), file,
                               QStringLiteral("-an"), QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
        const double before = CpuSeconds(RUSAGE_CHILDREN);
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < atOnce; ++i) {
            runs.emplace_back(new QProcess);
            runs.back()->start(ffmpeg, args);
        }
        for (auto& r : runs)
            r->waitForFinished(-1);
        return CpuSeconds(RUSAGE_CHILDREN) - before;
    };
    const double shorter = run(3);
    const double longer = run(seconds);
    return longer > shorter ? (longer - shorter) / (seconds - 3) / atOnce : 0;
}

KEL_PLAYER OpenPlayer(const QString& file, QWidget* cell)
{
    CKelFileDescList list(true);
    auto* d = new CKelFileDesc;
    d->SetUri(CKelString(QStringLiteral("filer://local/type=rec&format=mp4&filename=%1").arg(file)));
    list.Add(d);
    KelRecordGetFileDesc(&list);
    KEL_PLAYER p = nullptr;
    KelPlayerCreate(&p, KelPlayerWindow(cell), nullptr);
    if (KelPlayerOpenFile(p, &list) != 0) {
        KelPlayerDelete(p);
        return nullptr;
    }
    return p;
}

// The event loop for ms, asleep while nothing is due, as the program's UI thread runs it.
void Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct EngineRun
{
    double coresPerStream = 0; // CPU per second of play of one stream
    double realTime = 0;       // share of real time the slowest player kept
    double paintedShare = 0;   // pictures painted against the frames played
    int streams = 0;
    int withoutPicture = 0; // players that had shown no picture when the measured window began
    std::vector<double> cellPainted; // pictures each cell painted a second
    std::vector<double> cellShare;   // of the frames its player decoded and played
};

// Each cell's painted pictures against its decoded frames, and the slowest cell's painted rate
// against the mean of all.
void PrintFairness(const EngineRun& r)
{
    if (r.cellPainted.size() < 2)
        return;
    double mean = 0;
    for (double v : r.cellPainted)
        mean += v;
    mean /= r.cellPainted.size();
    const auto slowest = std::min_element(r.cellPainted.begin(), r.cellPainted.end());
    std::printf("   painted / decoded per cell:");
    for (double v : r.cellShare)
        std::printf(" %.2f", v);
    std::printf("\n   painted per cell a second: mean %.1f, slowest %.1f = %.2f of the mean (goal >= 0.80)\n", mean,
                *slowest, mean > 0 ? *slowest / mean : 0.0);
}

int64_t PlayedMs(KEL_PLAYER p)
{
    CKelTime t;
    return KelPlayerGetPlaybackTime(p, &t) == 0 ? t.GetTimeMS() : 0;
}

// n players at normal speed on the file, each in its own shown cell of the size given.
EngineRun Engine(const QString& file, int n, QSize cell, double fps, int frames)
{
    std::vector<std::unique_ptr<QWidget>> cells;
    std::vector<KEL_PLAYER> players;
    for (int i = 0; i < n; ++i) {
        cells.emplace_back(new QWidget);
        cells.back()->resize(cell);
        cells.back()->move((i % 8) * cell.width(), (i / 8) * cell.height());
        cells.back()->show();
        players.push_back(OpenPlayer(file, cells.back().get()));
    }
    Spin(300);
    for (KEL_PLAYER p : players)
        KelPlayerStart(p);
    // Measured after the start-up, well before the file ends.
    const double playSecs = frames / fps;
    const int warmMs = 1500;
    const int windowMs = int(std::min(8.0, playSecs - 3.0) * 1000);
    Spin(warmMs);
    // Every player has shown a picture before the window opens (a loaded machine may take long).
    QElapsedTimer started;
    started.start();
    while (started.elapsed() < 30000 && std::any_of(players.begin(), players.end(), [](KEL_PLAYER p) { return PlayedMs(p) == 0; }))
        Spin(100);
    const int waiting = int(std::count_if(players.begin(), players.end(), [](KEL_PLAYER p) { return PlayedMs(p) == 0; }));
    std::vector<qint64> painted0;
    std::vector<int64_t> played0;
    for (auto& c : cells)
        painted0.push_back(KelVideoSurface::PresentedCount(c.get()));
    for (KEL_PLAYER p : players)
        played0.push_back(PlayedMs(p));
    const double cpu0 = CpuSeconds(RUSAGE_SELF);
    QElapsedTimer w;
    w.start();
    Spin(std::max(1000, windowMs));
    const double wall = w.nsecsElapsed() / 1e9;
    const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
    qint64 painted = 0;
    double played = 0, slowest = 1e9;
    EngineRun r;
    r.withoutPicture = waiting;
    for (size_t i = 0; i < cells.size(); ++i) {
        const qint64 cellPainted = KelVideoSurface::PresentedCount(cells[i].get()) - painted0[i];
        painted += cellPainted;
        const double secs = (PlayedMs(players[i]) - played0[i]) / 1000.0;
        played += secs;
        slowest = std::min(slowest, secs / wall);
        r.cellPainted.push_back(cellPainted / wall);
        r.cellShare.push_back(secs > 0 ? cellPainted / (secs * fps) : 0);
    }
    for (KEL_PLAYER p : players)
        KelPlayerDelete(p);
    cells.clear();
    Spin(200);
    r.streams = int(players.size());
    // A loaded machine may keep a player from real time: the cost is per second played.
    r.coresPerStream = played > 0 ? cpu / played : 0;
    r.realTime = slowest;
    r.paintedShare = played > 0 ? painted / (played * fps) : 0;
    return r;
}

// The machine's load average over the last minute (-1: unknown).
double Load()
{
    double v = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &v) != 1)
            v = -1;
        std::fclose(f);
    }
    return v;
}

// PSNR of two RGB32 pictures of one size over their colour channels, in dB (99: equal).
double Psnr(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int dr = qRed(pa[x]) - qRed(pb[x]), dg = qGreen(pa[x]) - qGreen(pb[x]), db = qBlue(pa[x]) - qBlue(pb[x]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// The picture scaled to the size by the average of each element's whole footprint (each source
// element weighted by the share of it that falls in the element made), in floating point.
QImage AreaScaled(const QImage& src, QSize size)
{
    // Per output column (row): the source columns (rows) it covers and their weights.
    auto weights = [](int from, int to) {
        std::vector<std::vector<std::pair<int, double>>> w(to);
        const double step = double(from) / to;
        for (int o = 0; o < to; ++o) {
            const double a = o * step, b = (o + 1) * step;
            for (int i = int(a); i < from && i < b; ++i) {
                const double part = std::min(b, i + 1.0) - std::max(a, double(i));
                if (part > 0)
                    w[o].push_back({i, part / step});
            }
        }
        return w;
    };
    const auto wx = weights(src.width(), size.width()), wy = weights(src.height(), size.height());
    std::vector<double> rows(size_t(src.height()) * size.width() * 3);
    for (int y = 0; y < src.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            double r = 0, g = 0, b = 0;
            for (const auto& [i, k] : wx[x]) {
                r += k * qRed(line[i]);
                g += k * qGreen(line[i]);
                b += k * qBlue(line[i]);
            }
            double* out = &rows[(size_t(y) * size.width() + x) * 3];
            out[0] = r;
            out[1] = g;
            out[2] = b;
        }
    }
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            double c[3] = {0, 0, 0};
            for (const auto& [j, k] : wy[y])
                for (int n = 0; n < 3; ++n)
                    c[n] += k * rows[(size_t(j) * size.width() + x) * 3 + n];
            line[x] = qRgb(int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2])));
        }
    }
    return img;
}

// Each video frame of the file as RGB32: scaled to the size by swscale with the flags, or (flags
// 0) converted at its own size with full chroma and scaled by AreaScaled.
std::vector<QImage> ScaledFrames(const QString& file, QSize size, int flags)
{
    std::vector<QImage> out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, file.toUtf8().constData(), nullptr, nullptr) < 0)
        return out;
    const int vi = avformat_find_stream_info(fmt, nullptr) >= 0 ? av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    const AVCodec* codec = vi >= 0 ? avcodec_find_decoder(fmt->streams[vi]->codecpar->codec_id) : nullptr;
    AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (dec && avcodec_parameters_to_context(dec, fmt->streams[vi]->codecpar) >= 0 && avcodec_open2(dec, codec, nullptr) >= 0) {
        AVPacket* pkt = av_packet_alloc();
        AVFrame* f = av_frame_alloc();
        SwsContext* sws = nullptr;
        auto take = [&] {
            while (avcodec_receive_frame(dec, f) == 0) {
                const QSize to = flags ? size : QSize(f->width, f->height);
                sws = sws_getCachedContext(sws, f->width, f->height, AVPixelFormat(f->format), to.width(), to.height(),
                                           AV_PIX_FMT_BGRA, flags ? flags : SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                           nullptr, nullptr, nullptr);
                QImage img(to, QImage::Format_RGB32);
                uint8_t* dst[4] = {img.bits(), nullptr, nullptr, nullptr};
                int lines[4] = {int(img.bytesPerLine()), 0, 0, 0};
                sws_scale(sws, f->data, f->linesize, 0, f->height, dst, lines);
                out.push_back(flags ? img : AreaScaled(img, size));
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == vi && avcodec_send_packet(dec, pkt) >= 0)
                take();
            av_packet_unref(pkt);
        }
        avcodec_send_packet(dec, nullptr);
        take();
        sws_freeContext(sws);
        av_frame_free(&f);
        av_packet_free(&pkt);
    }
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return out;
}

// A player's cell of the size, paused at three places of the file and grabbed as the widget
// shows it: the least PSNR of the three against the area-filtered frame that matches each
// best, and of the bilinear scaling of that same frame against it.
void PictureQuality(const QString& file, QSize cell)
{
    const std::vector<QImage> area = ScaledFrames(file, cell, 0);
    const std::vector<QImage> bilinear = ScaledFrames(file, cell, SWS_BILINEAR);
    if (area.empty() || area.size() != bilinear.size()) {
        std::printf("picture quality at %dx%d: the file's frames could not be read\n", cell.width(), cell.height());
        return;
    }
    QWidget widget;
    widget.resize(cell);
    widget.show();
    KEL_PLAYER p = OpenPlayer(file, &widget);
    if (!p || KelPlayerStart(p) != 0) {
        std::printf("picture quality at %dx%d: the player did not open\n", cell.width(), cell.height());
        KelPlayerDelete(p);
        return;
    }
    double engine = 99, plain = 99;
    for (int place = 0; place < 3; ++place) {
        KelPlayerResume(p);
        Spin(1500);
        KelPlayerPause(p);
        // The picture shown stays once the count of presented pictures does.
        qint64 shown = -1;
        while (shown != KelVideoSurface::PresentedCount(&widget)) {
            shown = KelVideoSurface::PresentedCount(&widget);
            Spin(200);
        }
        const QImage grabbed = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (grabbed.size() != cell)
            continue;
        double best = 0;
        size_t at = 0;
        for (size_t i = 0; i < area.size(); ++i) {
            const double v = Psnr(grabbed, area[i]);
            if (v > best) {
                best = v;
                at = i;
            }
        }
        engine = std::min(engine, best);
        plain = std::min(plain, Psnr(bilinear[at], area[at]));
    }
    KelPlayerDelete(p);
    std::printf("picture quality at %dx%d against an area-filtered scaling of the same frame: the cell %.1f dB, a bilinear "
                "scaling %.1f dB (PSNR, the least of three places)\n",
                cell.width(), cell.height(), engine, plain);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    if (argc < 2 || !QFileInfo::exists(QString::fromLocal8Bit(argv[1]))) {
        std::printf("usage: bench_decode FILE [streams] (bench/run-decode-bench.sh makes the camera-like file)\n");
        return 2;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int n = argc > 2 ? std::max(1, atoi(argv[2])) : 32;
    double fps = 0;
    const int frames = VideoFrames(file, &fps);
    if (frames <= 0 || fps <= 0) {
        std::printf("could not read %s\n", qPrintable(file));
        return 1;
    }
    std::printf("path: a recorded file -> the engine's players (demux, software decode, scale, paint in visible cells); "
                "baseline: ffmpeg -threads 1 -f null decoding the same file\n");
    // The cores this process may run on (a CPU mask or a container's limit counts, not the machine's).
    cpu_set_t mask;
    CPU_ZERO(&mask);
    const int cores = sched_getaffinity(0, sizeof mask, &mask) == 0 ? CPU_COUNT(&mask) : QThread::idealThreadCount();
    std::printf("file: %s, %d frames at %.0f fps; cores: %d\n", qPrintable(QFileInfo(file).fileName()), frames, fps, cores);

    double basePerStream = 0, sideBySidePerStream = 0, pacedPerStream = 0;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        std::printf("ffmpeg program not available: no baseline, engine figures only\n");
    } else {
        // Best of three: the least CPU per extra frame.
        double perFrame = 1e9;
        for (int run = 0; run < 3; ++run) {
            const double once = FfmpegCpu(ffmpeg, file, 1);
            const double five = FfmpegCpu(ffmpeg, file, 5);
            if (five > once)
                perFrame = std::min(perFrame, (five - once) / (4.0 * frames));
        }
        basePerStream = perFrame * fps;
        std::printf("ffmpeg -threads 1 -f null: %.0f frames/s per core, %.3f core per %.0f fps stream, "
                    "%.0f streams on %d cores (decode only, start-up excluded)\n",
                    1.0 / perFrame, basePerStream, fps, cores / basePerStream, cores);
        // The engine decodes all its streams at once: their decoders share the caches and the
        // memory bus, which costs any decoder CPU time. The same number of ffmpeg decodes side
        // by side tells that part apart.
        const double once = FfmpegCpu(ffmpeg, file, 1, n);
        const double three = FfmpegCpu(ffmpeg, file, 3, n);
        if (three > once) {
            sideBySidePerStream = (three - once) / (2.0 * frames * n) * fps;
            std::printf("ffmpeg -threads 1, %d side by side: %.3f core per stream (%.2f x one alone)\n", n,
                        sideBySidePerStream, sideBySidePerStream / basePerStream);
        }
        // A decode paced at the stream's rate sleeps between its pictures, and each picture then
        // finds the caches cold: it costs more than one decoded flat out. The engine's players
        // are paced; so are these, side by side as many as the engine has streams.
        const double pacedSecs = std::min(11.0, frames / fps - 1);
        if (pacedSecs > 4) {
            pacedPerStream = FfmpegPacedCpu(ffmpeg, file, int(pacedSecs), n);
            if (pacedPerStream > 0)
                std::printf("ffmpeg -threads 1 -re (paced at %.0f fps), %d side by side: %.3f core per stream (%.2f x one alone "
                            "flat out)\n",
                            fps, n, pacedPerStream, pacedPerStream / basePerStream);
        }
    }
    for (const QSize cell : {QSize(480, 270), QSize(320, 180), QSize(240, 135)}) {
        const EngineRun r = Engine(file, n, cell, fps, frames);
        std::printf("engine, %d streams shown at %dx%d: %.3f core per stream, %.1f %% of the frames played painted, "
                    "the slowest at %.2f of real time; %.0f streams on %d cores; load %.1f",
                    r.streams, cell.width(), cell.height(), r.coresPerStream, 100 * r.paintedShare, r.realTime,
                    cores / r.coresPerStream, cores, Load());
        // A player behind real time decodes less than its share: its cost per stream says nothing.
        if (r.withoutPicture > 0) {
            std::printf("; no verdict: %d players had shown no picture after 30 s (run not valid)", r.withoutPicture);
        } else if (r.realTime < 0.98) {
            std::printf("; no verdict: not every player kept real time (run not valid)");
        } else {
            if (basePerStream > 0)
                std::printf("; ratio to ffmpeg %.2f (goal <= 1.25)", r.coresPerStream / basePerStream);
            if (sideBySidePerStream > 0)
                std::printf(", to ffmpeg's %d side by side %.2f", n, r.coresPerStream / sideBySidePerStream);
            if (pacedPerStream > 0)
                std::printf(", to ffmpeg's %d paced %.2f", n, r.coresPerStream / pacedPerStream);
        }
        std::printf("\n");
        PrintFairness(r);
        std::fflush(stdout);
    }
    for (const QSize cell : {QSize(480, 270), QSize(320, 180), QSize(240, 135)})
        PictureQuality(file, cell);
    return 0;
}
