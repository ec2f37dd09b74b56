// The media engine on real files: players, play tasks, downloads, snapshots, dewarping and the
// address builders of the video cells.

#include "TestVideo.h"

#include "KelPictureBands.h"

#include <KelBase/CKelMsg.h>
#include <KelBase/CPacket.h>
#include <KelCore/KelCore.h>
#include <KelCore/KelVideoSurface.h>
#include <KelFSBase/KelFSBase.h>
#include <KelFishEye/CKelFishEyeDewarper.h>
#include <KelRecord/KelRecord.h>
#include <MediaHelper.h>
#include <test/KelPlayerTest.h>
#include <Platform/Platform.h>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QStandardPaths>
#include <QTcpServer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QDir>
#include <QWidget>
#include <SightCore/VMSDebug.h>
#include <test/KelPlayerTest.h>

#include <QtEndian>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kFps = 25;

struct Probe
{
    bool ok = false;
    double duration = 0;
    QString codec;
    int width = 0, height = 0;
};

Probe ProbeFile(const QString& path)
{
    Probe p;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return p;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (v >= 0) {
            p.ok = true;
            p.codec = QString::fromLatin1(avcodec_get_name(fmt->streams[v]->codecpar->codec_id));
            p.width = fmt->streams[v]->codecpar->width;
            p.height = fmt->streams[v]->codecpar->height;
            p.duration = fmt->duration > 0 ? fmt->duration / double(AV_TIME_BASE) : 0;
        }
    }
    avformat_close_input(&fmt);
    return p;
}

// Counts the notices a player or download sends, and the threads they came on.
struct NoticeLog
{
    std::atomic<int> frames{0}, ends{0}, fileChanges{0}, logins{0}, status{0}, segments{0}, offline{0}, fileUris{0};
    std::atomic<int> lastStatus{0};
    std::atomic<bool> onUiThread{false};
    QThread* ui = QThread::currentThread();
    std::mutex fileMutex;
    QList<QByteArray> fileNoticeUris; // the descriptor of each file notice, in order

    QList<QByteArray> FileNoticeUris()
    {
        std::lock_guard<std::mutex> l(fileMutex);
        return fileNoticeUris;
    }

    static int Callback(void* ctx, unsigned code, void*, void* p2, void* p3)
    {
        auto* log = static_cast<NoticeLog*>(ctx);
        if (QThread::currentThread() == log->ui)
            log->onUiThread = true;
        auto* packet = static_cast<CPacket*>(p2);
        auto* msg = static_cast<CKelMsg*>(p3);
        switch (code) {
        case KelNotice::Frame: ++log->frames; break;
        case KelNotice::PlayEnd: ++log->ends; break;
        case KelNotice::FileChanged:
            ++log->fileChanges;
            if (msg && msg->GetParam0()) {
                std::lock_guard<std::mutex> l(log->fileMutex);
                log->fileNoticeUris << static_cast<CKelFileDesc*>(msg->GetParam0())->GetUri().ToByteArray();
            }
            if (packet && msg->GetParam0() && packet->GetURLFull().ToByteArray() == static_cast<CKelFileDesc*>(msg->GetParam0())->GetUri().ToByteArray())
                ++log->fileUris;
            break;
        case KelNotice::LoginStatus: ++log->logins; log->lastStatus = packet ? packet->GetStatus() : msg->GetError(); break;
        case KelNotice::StreamStatus: ++log->status; log->lastStatus = msg->GetError(); break;
        case KelNotice::Offline: ++log->offline; break;
        case KelNotice::SegmentDone: ++log->segments; break;
        default: break;
        }
        if (packet)
            packet->Release();
        return 0;
    }
};

// The time (ms since epoch) of every picture a player shows, in order, as its draw notice
// reports it on the player's thread.
struct ShownPictures
{
    KEL_PLAYER player = nullptr;
    std::mutex mutex;
    QVector<qint64> times;

    explicit ShownPictures(KEL_PLAYER p) : player(p) { KelPlayerAttachDraw(p, this, &Callback); }
    ~ShownPictures() { KelPlayerDetachDraw(player, this, &Callback); }
    ShownPictures(const ShownPictures&) = delete;
    ShownPictures& operator=(const ShownPictures&) = delete;

    QVector<qint64> Times()
    {
        std::lock_guard<std::mutex> l(mutex);
        return times;
    }
    qint64 Last()
    {
        std::lock_guard<std::mutex> l(mutex);
        return times.isEmpty() ? -1 : times.last();
    }
    static int Callback(void* ctx, unsigned code, void*, void*, void*)
    {
        auto* shown = static_cast<ShownPictures*>(ctx);
        CKelTime t;
        if (code == KelNotice::Draw && KelPlayerGetPlaybackTime(shown->player, &t) == 0) {
            std::lock_guard<std::mutex> l(shown->mutex);
            shown->times << t.GetTimeMS();
        }
        return 0;
    }
};

// The players' clocks stand still while this lives, but for what the test moves them by.
struct HeldPlayClock
{
    HeldPlayClock() { KelPlayerTest::HoldClock(true); }
    ~HeldPlayClock() { KelPlayerTest::HoldClock(false); }
    HeldPlayClock(const HeldPlayClock&) = delete;
    HeldPlayClock& operator=(const HeldPlayClock&) = delete;
};

} // namespace

class TestKelCoreMedia : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_h264, m_mjpeg, m_second;
    CKelTime m_start;

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // The stamp of the picture a player shows now (-1 before the first picture).
    int Stamp(KEL_PLAYER p)
    {
        static int n = 0;
        const QString file = Path(QStringLiteral("stamp%1.bmp").arg(++n));
        CKelString saved;
        if (KelPlayerSnapshot(p, 0, file.toLocal8Bit().constData(), saved, 35) != 0)
            return -1;
        const QImage img(saved.ToQString());
        QFile::remove(saved.ToQString());
        return ReadStamp(img);
    }

    KEL_PLAYER OpenFilePlayer(const QString& file, KEL_TASK task = nullptr, void* window = nullptr)
    {
        CKelFileDescList list(true);
        CKelString uri;
        if (MediaHelper::LocalFileUri(file, &uri) != 0)
            return nullptr;
        auto* d = new CKelFileDesc;
        d->SetUri(uri);
        list.Add(d);
        KelRecordGetFileDesc(&list);
        KEL_PLAYER p = nullptr;
        KelPlayerCreate(&p, window, task);
        if (KelPlayerOpenFile(p, &list) != 0) {
            KelPlayerDelete(p);
            return nullptr;
        }
        return p;
    }

    CKelFileDescList* ListOf(const QString& file)
    {
        auto* list = new CKelFileDescList(true);
        CKelString uri;
        MediaHelper::LocalFileUri(file, &uri);
        auto* d = new CKelFileDesc;
        d->SetUri(uri);
        list->Add(d);
        KelRecordGetFileDesc(list);
        return list;
    }

    QString Download(const QString& format, const QString& name, int* endCode, int* maxProgress = nullptr,
                     const QString& source = QString())
    {
        std::unique_ptr<CKelFileDescList> list(ListOf(source.isEmpty() ? m_h264 : source));
        const QByteArray target = QStringLiteral("filew://local/type=rec&format=%1&pathname=%2&filename=%3")
                                      .arg(format, m_dir.path(), name).toLocal8Bit();
        KEL_DOWNLOAD dl = nullptr;
        if (KelDownloadOpenFile(&dl, target.constData(), list.get()) != 0)
            return QString();
        KelDownloadStart(dl);
        int status = 0, end = 0, progress = 0, best = 0;
        QElapsedTimer t;
        t.start();
        while (KelDownloadGetProgress(dl, &status, &end, &progress) == 0 && end == 0 && !(status & 0x20) && t.elapsed() < 60000) {
            best = qMax(best, progress);
            QThread::msleep(5);
        }
        best = qMax(best, progress);
        char path[512] = {0};
        KelDownloadGetFileName(dl, path, sizeof path);
        KelDownloadStop(dl);
        KelDownloadClose(dl);
        *endCode = (status & 0x20) ? 0 : (end ? end : -1);
        if (maxProgress)
            *maxProgress = best;
        return QString::fromLocal8Bit(path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        av_log_set_level(AV_LOG_ERROR);
        m_h264 = Path(QStringLiteral("clip.mp4"));
        TestVideoSpec spec;
        spec.path = m_h264;
        spec.codec = H264OrFallback();
        spec.fps = kFps;
        spec.frames = 250;
        QCOMPARE(WriteTestVideo(spec), 0);
        m_second = Path(QStringLiteral("second.mp4"));
        spec.path = m_second;
        spec.frames = 50;
        spec.creationTime = QStringLiteral("2026-01-02T03:04:15.000000Z");
        QCOMPARE(WriteTestVideo(spec), 0);
        if (avcodec_find_encoder_by_name("libx265")) {
            TestVideoSpec hevc = spec;
            hevc.path = Path(QStringLiteral("hevc.dav"));
            hevc.container = QStringLiteral("matroska");
            hevc.codec = QStringLiteral("libx265");
            QCOMPARE(WriteTestVideo(hevc), 0);
        }
        m_mjpeg = Path(QStringLiteral("mjpeg.avi"));
        spec.path = m_mjpeg;
        spec.codec = QStringLiteral("mjpeg");
        spec.frames = 50;
        QCOMPARE(WriteTestVideo(spec), 0);
        m_start.SetTimeMS(QDateTime::fromString(QStringLiteral("2026-01-02T03:04:05Z"), Qt::ISODate).toMSecsSinceEpoch());
        KelCoreSettings s = KelCoreGetSettings();
        s.openTimeoutMs = 1500;
        s.readTimeoutMs = 1500;
        KelCoreSetSettings(s);
    }

    void recordDescriptorsComeFromTheFile()
    {
        std::unique_ptr<CKelFileDescList> list(ListOf(m_h264));
        const CKelFileDesc* d = list->GetHead();
        QVERIFY(d);
        QCOMPARE(d->GetTimeS().GetTimeMS(), m_start.GetTimeMS());
        QVERIFY(qAbs(CKelTime::GetTimeSpan(d->GetTimeE(), d->GetTimeS()) - 10000) <= 100);
        QCOMPARE(d->GetWidth(), 320);
        QCOMPARE(d->GetHeight(), 240);
        QCOMPARE(d->GetFrameRate(), kFps);
        QCOMPARE(d->GetSourceKind(), int(CKelFileDesc::SourceLocalFile));
        QCOMPARE(qint64(d->GetLength()), QFileInfo(m_h264).size());
        CKelFileDescList missing(true);
        auto* m = new CKelFileDesc;
        m->SetUri(CKelString("filer://local/type=rec&format=mp4&filename=/nonexistent/x.mp4"));
        missing.Add(m);
        QCOMPARE(KelRecordGetFileDesc(&missing), -34);
        QCOMPARE(KelRecordGetFileDesc(nullptr), -4);
    }

    void playsFramesInOrder_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("h264") << QStringLiteral("clip.mp4");
        QTest::newRow("mjpeg") << QStringLiteral("mjpeg.avi");
        QTest::newRow("h265 in dav") << QStringLiteral("hevc.dav");
    }
    void playsFramesInOrder()
    {
        QFETCH(QString, file);
        if (!QFileInfo::exists(Path(file)))
            QSKIP("no encoder for this codec here");
        NoticeLog log;
        KEL_PLAYER p = OpenFilePlayer(Path(file));
        QVERIFY(p);
        QCOMPARE(KelPlayerAttachStream(p, &log, &NoticeLog::Callback), 0);
        QCOMPARE(KelPlayerStart(p), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(p) >= 5, 10000);
        // It goes on: a later picture comes (a loaded machine may take a while for it).
        const int a = Stamp(p);
        QTRY_VERIFY2_WITH_TIMEOUT(Stamp(p) > a, qPrintable(QStringLiteral("%1 then %2").arg(a).arg(Stamp(p))), 10000);
        unsigned state = 0;
        QCOMPARE(KelPlayerGetState(p, &state), 0);
        QCOMPARE(state & 0x10u, 0x10u);
        CKelTime t;
        QCOMPARE(KelPlayerGetPlaybackTime(p, &t), 0);
        QVERIFY(t.GetTimeMS() >= m_start.GetTimeMS());
        QVERIFY(log.frames > 0);
        QVERIFY(!log.onUiThread);
        QCOMPARE(KelPlayerDetachStream(p, &log, &NoticeLog::Callback), 0);
        const int frames = log.frames;
        QTest::qWait(200);
        QCOMPARE(log.frames.load(), frames);
        QCOMPARE(KelPlayerDelete(p), 0);
    }

    void seekShowsTheAskedSecond_data()
    {
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("paused");
        QTest::newRow("3 s running") << 3 << false;
        QTest::newRow("7 s paused") << 7 << true;
        QTest::newRow("start paused") << 0 << true;
    }
    void seekShowsTheAskedSecond()
    {
        QFETCH(int, second);
        QFETCH(bool, paused);
        KEL_PLAYER p = OpenFilePlayer(m_h264);
        QVERIFY(p);
        QCOMPARE(KelPlayerStart(p), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(p) >= 0, 10000);
        if (paused)
            QCOMPARE(KelPlayerPause(p), 0);
        CKelTime at = m_start;
        at.Add(second * 1000);
        QCOMPARE(KelPlayerSeekTime(p, at), 0);
        if (paused) {
            QTRY_VERIFY_WITH_TIMEOUT(qAbs(Stamp(p) - second * kFps) <= 1, 10000);
            QTest::qWait(200);
            QVERIFY(qAbs(Stamp(p) - second * kFps) <= 1);
            unsigned state = 0;
            KelPlayerGetState(p, &state);
            QCOMPARE(state & 0x40u, 0x40u);
            CKelTime shown;
            QCOMPARE(KelPlayerGetPlaybackTime(p, &shown), 0);
            QVERIFY(qAbs(CKelTime::GetTimeSpan(shown, at)) <= 1000 / kFps);
        } else {
            // The first picture after the seek carries the second; later ones follow it.
            QTRY_VERIFY_WITH_TIMEOUT(Stamp(p) >= second * kFps - 1 && Stamp(p) <= second * kFps + 15, 10000);
        }
        QCOMPARE(KelPlayerDelete(p), 0);
    }

    // The speed sets the pace: with the players' clock held, each step of it brings the pictures
    // of speed x step of the file, and none beyond them.
    void speedSetsThePace_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<double>("rate");
        QTest::newRow("1x") << 1 << 1.0;
        QTest::newRow("4x") << 4 << 4.0;
        QTest::newRow("1/2x") << -2 << 0.5;
    }
    void speedSetsThePace()
    {
        QFETCH(int, speed);
        QFETCH(double, rate);
        constexpr int frameMs = 1000 / kFps;
        HeldPlayClock clock;
        KEL_PLAYER p = OpenFilePlayer(m_h264);
        QVERIFY(p);
        auto end = qScopeGuard([&] { KelPlayerDelete(p); });
        ShownPictures shown(p);
        QCOMPARE(KelPlayerSetSpeed(p, speed), 0);
        QCOMPARE(KelPlayerStart(p), 0);
        // The first picture sets the clock going from its time.
        QTRY_VERIFY_WITH_TIMEOUT(shown.Last() >= 0, 10000);
        const qint64 first = shown.Times().first();
        QCOMPARE(first, m_start.GetTimeMS());
        int wall = 0;
        for (int step = 0; step < 5; ++step) {
            KelPlayerTest::AdvanceClock(200);
            wall += 200;
            const qint64 due = first + qint64(wall * rate);
            QTRY_VERIFY2_WITH_TIMEOUT(shown.Last() > due - frameMs,
                                      qPrintable(QStringLiteral("after %1 ms at %2x: the picture of %3 ms, not of %4 ms")
                                                     .arg(wall).arg(rate).arg(shown.Last() - first).arg(due - first)),
                                      20000);
            const QVector<qint64> times = shown.Times();
            const qint64 latest = *std::max_element(times.begin(), times.end());
            QVERIFY2(latest <= due, qPrintable(QStringLiteral("after %1 ms at %2x: a picture of %3 ms, beyond %4 ms")
                                                  .arg(wall).arg(rate).arg(latest - first).arg(due - first)));
        }
        // Every picture came once, in order.
        const QVector<qint64> times = shown.Times();
        QStringList seen;
        for (qint64 t : times)
            seen << QString::number(t - first);
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(times[i] - times[i - 1] == frameMs, qPrintable(QStringLiteral("pictures at (ms): ") + seen.join(QLatin1Char(' '))));
        QCOMPARE(Stamp(p), int((times.last() - first) / frameMs));
        QCOMPARE(KelPlayerSetSpeed(nullptr, 2), -4);
    }

    // Backward play shows every picture (each group decoded forward and shown from its end),
    // at the speed asked, and goes on over the group's key picture into the group before it.
    void backwardPlayShowsEveryPicture_data()
    {
        QTest::addColumn<int>("speed");
        QTest::newRow("1x") << 1;
        QTest::newRow("2x") << 2;
        QTest::newRow("4x") << 4;
    }
    void backwardPlayShowsEveryPicture()
    {
        QFETCH(int, speed);
        constexpr int frameMs = 1000 / kFps;
        HeldPlayClock clock;
        KEL_PLAYER p = OpenFilePlayer(m_h264);
        QVERIFY(p);
        auto end = qScopeGuard([&] { KelPlayerDelete(p); });
        ShownPictures shown(p);
        QCOMPARE(KelPlayerStart(p), 0);
        CKelTime at = m_start;
        at.Add(8000);
        QCOMPARE(KelPlayerSeekTime(p, at), 0);
        // The picture of 8 s, a group's key picture, and the clock stands on it.
        QTRY_COMPARE_WITH_TIMEOUT(shown.Last(), at.GetTimeMS(), 10000);
        // Counted before the turn: the first picture back may come before the next line.
        const int from = shown.Times().size();
        QCOMPARE(KelPlayerSetPlayBackMode(p, -1), 0);
        QCOMPARE(KelPlayerSetSpeed(p, speed), 0);
        // The picture before it comes at once and sets the clock going back from its time.
        const qint64 back = at.GetTimeMS() - frameMs;
        QTRY_COMPARE_WITH_TIMEOUT(shown.Last(), back, 10000);
        // A second of the file at the speed, and a few pictures more: over the key picture of
        // 7 s into the group before it.
        const int pictures = kFps * speed + 5;
        const int stepMs = 100;
        int wall = 0;
        while (wall * speed < pictures * frameMs) {
            KelPlayerTest::AdvanceClock(stepMs);
            wall += stepMs;
            const qint64 due = back - qint64(wall) * speed;
            QTRY_VERIFY2_WITH_TIMEOUT(shown.Last() < due + frameMs,
                                      qPrintable(QStringLiteral("after %1 ms at %2x back: the picture of %3 ms, not of %4 ms")
                                                     .arg(wall).arg(speed).arg(shown.Last() - at.GetTimeMS())
                                                     .arg(due - at.GetTimeMS())),
                                      20000);
            const QVector<qint64> times = shown.Times();
            const qint64 earliest = *std::min_element(times.begin() + from, times.end());
            QVERIFY2(earliest >= due, qPrintable(QStringLiteral("after %1 ms at %2x back: a picture of %3 ms, beyond %4 ms")
                                                    .arg(wall).arg(speed).arg(earliest - at.GetTimeMS())
                                                    .arg(due - at.GetTimeMS())));
        }
        // Each picture once, one after the other backwards: key pictures only would step a
        // second at a time.
        const QVector<qint64> times = shown.Times().mid(from);
        QStringList seen;
        for (qint64 t : times)
            seen << QString::number(t - at.GetTimeMS());
        QVERIFY(times.size() >= pictures);
        qint64 before = at.GetTimeMS();
        for (qint64 t : times) {
            QVERIFY2(before - t == frameMs, qPrintable(QStringLiteral("pictures at (ms): ") + seen.join(QLatin1Char(' '))));
            before = t;
        }
        QCOMPARE(Stamp(p), int((times.last() - m_start.GetTimeMS()) / frameMs));
        QCOMPARE(KelPlayerSetPlayBackMode(p, 3), -9);
    }

    void stepShowsTheNextFrame()
    {
        KEL_PLAYER p = OpenFilePlayer(m_h264);
        KelPlayerStart(p);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(p) >= 3, 10000);
        KelPlayerPause(p);
        QTest::qWait(100);
        const int a = Stamp(p);
        QCOMPARE(KelPlayerStep(p), 0);
        QTRY_COMPARE_WITH_TIMEOUT(Stamp(p), a + 1, 5000);
        QTest::qWait(150);
        QCOMPARE(Stamp(p), a + 1);
        KelPlayerResume(p);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(p) > a + 3, 5000);
        KelPlayerDelete(p);
    }

    // FFmpeg's messages down to its warning level go to the debug log, masked; none reaches the
    // terminal.
    void engineMessagesCarryNoCredentials()
    {
        KelCoreInitialize(nullptr);
        const QString debugLog = Path(QStringLiteral("debug.log"));
        const QString before = VMSDBG_GetLogFile();
        VMSDBG_SetLogFile(debugLog);
        // Catch stderr in a file meanwhile.
        const QString logPath = Path(QStringLiteral("stderr.txt"));
        fflush(stderr);
        const int saved = ::dup(2);
        FILE* f = fopen(QFile::encodeName(logPath).constData(), "w");
        QVERIFY(f);
        ::dup2(fileno(f), 2);
        av_log(nullptr, AV_LOG_ERROR, "open rtsp://admin:s3cret@127.0.0.1:554/live failed, pwd=s3cret\n");
        av_log(nullptr, AV_LOG_WARNING, "no frame! rtsp://admin:s3cret@127.0.0.1:554/sub\n");
        av_log(nullptr, AV_LOG_INFO, "chatty rtsp://admin:s3cret@127.0.0.1/\n");
        fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        fclose(f);
        VMSDBG_SetLogFile(before);
        QFile terminal(logPath);
        QVERIFY(terminal.open(QIODevice::ReadOnly));
        QCOMPARE(terminal.readAll(), QByteArray());
        QFile log(debugLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY2(text.contains("127.0.0.1:554/live failed"), text.constData());
        QVERIFY2(text.contains("no frame!"), text.constData());
        QVERIFY2(!text.contains("s3cret"), text.constData());
        QVERIFY(!text.contains("chatty"));
    }

    void keyFrameSteps()
    {
        KEL_PLAYER p = OpenFilePlayer(m_h264);
        KelPlayerStart(p);
        CKelTime at = m_start;
        at.Add(4200);
        KelPlayerPause(p);
        KelPlayerSeekTime(p, at);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(Stamp(p) - 105) <= 1, 10000);
        // Key frames every second: forward to 5 s, back to 4 s and 3 s.
        QCOMPARE(KelPlayerStepI(p), 0);
        QTRY_COMPARE_WITH_TIMEOUT(Stamp(p), 125, 5000);
        QCOMPARE(KelPlayerStepBackI(p), 0);
        QTRY_COMPARE_WITH_TIMEOUT(Stamp(p), 100, 5000);
        QCOMPARE(KelPlayerStepBackI(p), 0);
        QTRY_COMPARE_WITH_TIMEOUT(Stamp(p), 75, 5000);
        KelPlayerDelete(p);
    }

    void playTaskKeepsPlayersInStep()
    {
        KEL_TASK task = nullptr;
        QCOMPARE(KelPlayerTaskCreate(&task, 4), 0);
        KEL_PLAYER players[4];
        for (auto& p : players) {
            p = OpenFilePlayer(m_h264, task);
            QVERIFY(p);
            QCOMPARE(KelPlayerStart(p), 0);
        }
        CKelTime at = m_start;
        at.Add(2000);
        QCOMPARE(KelPlayerTaskSync(task, &at, true), 0);
        QCOMPARE(KelPlayerTaskSetSpeed(task, 2), 0);
        QCOMPARE(KelPlayerTaskGetSpeed(task), 2);
        int speed = 0;
        QCOMPARE(KelPlayerTaskGetSpeed(task, &speed), 0);
        QCOMPARE(speed, 2);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(players[3]) > 2 * kFps + 10, 10000);
        QCOMPARE(KelPlayerTaskPause(task), 0);
        // Paused, every player settles on the task's picture; one that a busy machine kept a
        // frame or two behind catches up.
        int lo = 0, hi = 0;
        auto spread = [&] {
            lo = 1 << 20;
            hi = -1;
            for (KEL_PLAYER p : players) {
                const int s = Stamp(p);
                lo = qMin(lo, s);
                hi = qMax(hi, s);
            }
            return hi - lo;
        };
        QTRY_VERIFY_WITH_TIMEOUT(spread() <= 1, 5000);
        QTest::qWait(300);
        QVERIFY2(spread() <= 1, qPrintable(QStringLiteral("%1..%2").arg(lo).arg(hi)));
        // Seek all, paused: every player shows the asked second.
        CKelTime again = m_start;
        again.Add(5000);
        QCOMPARE(KelPlayerTaskSeekTime(task, again), 0);
        for (KEL_PLAYER p : players)
            QTRY_VERIFY_WITH_TIMEOUT(qAbs(Stamp(p) - 5 * kFps) <= 1, 10000);
        QCOMPARE(KelPlayerTaskResume(task), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(players[0]) > 5 * kFps + 5, 10000);
        // The task may go first; its players go on alone.
        QCOMPARE(KelPlayerTaskDelete(task), 0);
        for (KEL_PLAYER p : players)
            QCOMPARE(KelPlayerDelete(p), 0);
    }

    void playTaskGoesBackwardTogether()
    {
        KEL_TASK task = nullptr;
        KelPlayerTaskCreate(&task, 2);
        KEL_PLAYER a = OpenFilePlayer(m_h264, task), b = OpenFilePlayer(m_h264, task);
        KelPlayerStart(a);
        KelPlayerStart(b);
        CKelTime at = m_start;
        at.Add(8000);
        QCOMPARE(KelPlayerTaskSync(task, &at, true), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(a) >= 200 && Stamp(b) >= 200, 10000);
        QCOMPARE(KelPlayerTaskSetPlayBackMode(task, -1), 0);
        QCOMPARE(KelPlayerTaskSetSpeed(task, 4), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(a) < 150 && Stamp(b) < 150, 10000);
        KelPlayerTaskPause(task);
        // Every picture, on one clock: the same picture, or the next one. Paused, both settle
        // there (one that a busy machine kept a picture behind catches up) and stay.
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(Stamp(a) - Stamp(b)) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(Stamp(a)).arg(Stamp(b))), 5000);
        QTest::qWait(300);
        QVERIFY2(qAbs(Stamp(a) - Stamp(b)) <= 1, qPrintable(QStringLiteral("%1 vs %2").arg(Stamp(a)).arg(Stamp(b))));
        KelPlayerDelete(a);
        KelPlayerDelete(b);
        KelPlayerTaskDelete(task);
    }

    void listPlaysOnAndEnds()
    {
        NoticeLog log;
        CKelFileDescList list(true);
        for (const QString& f : {m_h264, m_second}) {
            CKelString uri;
            MediaHelper::LocalFileUri(f, &uri);
            auto* d = new CKelFileDesc;
            d->SetUri(uri);
            list.Add(d);
        }
        KelRecordGetFileDesc(&list);
        KEL_PLAYER p = nullptr;
        KelPlayerCreate(&p, nullptr, nullptr);
        KelPlayerAttachStream(p, &log, &NoticeLog::Callback);
        QCOMPARE(KelPlayerOpenFile(p, &list), 0);
        KelPlayerSetSpeed(p, 16);
        KelPlayerStart(p);
        QTRY_VERIFY_WITH_TIMEOUT(log.fileChanges >= 1, 15000);
        QCOMPARE(log.fileUris.load(), log.fileChanges.load());
        QTRY_VERIFY_WITH_TIMEOUT(log.ends == 1, 15000);
        // The file the list opens in is named too, then the one it goes on to.
        QCOMPARE(log.FileNoticeUris(), (QList<QByteArray>{list.GetAt(0)->GetUri().ToByteArray(), list.GetAt(1)->GetUri().ToByteArray()}));
        unsigned state = 0;
        KelPlayerGetState(p, &state);
        QCOMPARE(state, 0x21u);
        // A seek into the first file plays again.
        CKelTime at = m_start;
        at.Add(1000);
        KelPlayerSetSpeed(p, 1);
        KelPlayerSeekTime(p, at);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(Stamp(p) - kFps) <= 10, 10000);
        KelPlayerDelete(p);
    }

    void noticeCannotDeleteItsOwnPlayer()
    {
        // A receiver that tries to free the player from its notice is refused, not deadlocked.
        struct Receiver
        {
            std::atomic<int> result{1};
            static int Fn(void* ctx, unsigned code, void* sender, void* p2, void*)
            {
                if (p2)
                    static_cast<CPacket*>(p2)->Release();
                auto* r = static_cast<Receiver*>(ctx);
                if (code == KelNotice::Frame && r->result == 1)
                    r->result = KelPlayerDelete(sender) + KelPlayerStop(sender) * 100;
                return 0;
            }
        } receiver;
        KEL_PLAYER p = OpenFilePlayer(m_h264);
        KelPlayerAttachStream(p, &receiver, &Receiver::Fn);
        KelPlayerStart(p);
        QTRY_VERIFY_WITH_TIMEOUT(receiver.result != 1, 10000);
        QCOMPARE(receiver.result.load(), -9 - 900);
        QCOMPARE(KelPlayerDelete(p), 0);
    }

    void frameNoticesKeepTheirBytesAfterThePlayer()
    {
        // Receivers may hold a frame notice past the player's life: its bytes are the stream's
        // packet as read, for each receiver, and stay so after the player and its decoder went.
        struct Keeper
        {
            std::mutex mutex;
            QVector<CPacket*> kept;
            static int Fn(void* ctx, unsigned code, void*, void* p2, void*)
            {
                auto* k = static_cast<Keeper*>(ctx);
                auto* packet = static_cast<CPacket*>(p2);
                if (!packet)
                    return 0;
                std::lock_guard<std::mutex> l(k->mutex);
                if (code == KelNotice::Frame && k->kept.size() < 40)
                    k->kept.append(packet); // held: released at the end of the test
                else
                    packet->Release();
                return 0;
            }
        } first, second;
        QVector<QByteArray> file;
        {
            AVFormatContext* fmt = nullptr;
            QCOMPARE(avformat_open_input(&fmt, m_h264.toUtf8().constData(), nullptr, nullptr), 0);
            QVERIFY(avformat_find_stream_info(fmt, nullptr) >= 0);
            const int v = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            AVPacket* pkt = av_packet_alloc();
            while (file.size() < 40 && av_read_frame(fmt, pkt) >= 0) {
                if (pkt->stream_index == v)
                    file.append(QByteArray(reinterpret_cast<const char*>(pkt->data), pkt->size));
                av_packet_unref(pkt);
            }
            av_packet_free(&pkt);
            avformat_close_input(&fmt);
        }
        QCOMPARE(file.size(), 40);
        KEL_PLAYER p = OpenFilePlayer(m_h264);
        QVERIFY(p);
        QCOMPARE(KelPlayerAttachStream(p, &first, &Keeper::Fn), 0);
        QCOMPARE(KelPlayerAttachStream(p, &second, &Keeper::Fn), 0);
        QCOMPARE(KelPlayerSetSpeed(p, 8), 0);
        QCOMPARE(KelPlayerStart(p), 0);
        auto count = [](Keeper& k) {
            std::lock_guard<std::mutex> l(k.mutex);
            return k.kept.size();
        };
        QTRY_VERIFY_WITH_TIMEOUT(count(first) == 40 && count(second) == 40, 20000);
        QCOMPARE(KelPlayerDelete(p), 0);
        for (Keeper* k : {&first, &second}) {
            for (int i = 0; i < 40; ++i) {
                CPacket* packet = k->kept.at(i);
                QVERIFY(packet->FrameIsVideo());
                QCOMPARE(QByteArray(reinterpret_cast<const char*>(packet->FrameGetData()), packet->FrameGetLength()), file.at(i));
                QVERIFY(!packet->GetURLFull().IsEmpty());
            }
            for (CPacket* packet : k->kept)
                packet->Release();
        }
    }

    void filesAddedWhilePlayingAreReached()
    {
        NoticeLog log;
        KEL_PLAYER p = OpenFilePlayer(m_second);
        KelPlayerAttachStream(p, &log, &NoticeLog::Callback);
        KelPlayerSetSpeed(p, 16);
        KelPlayerStart(p);
        std::unique_ptr<CKelFileDescList> more(ListOf(m_h264));
        QCOMPARE(KelPlayerAddFile(p, more.get()), 0);
        // The file it opened in, then the one added.
        QTRY_COMPARE_WITH_TIMEOUT(log.fileChanges.load(), 2, 10000);
        QCOMPARE(log.FileNoticeUris().last(), more->GetAt(0)->GetUri().ToByteArray());
        // Deleting the file that plays keeps it; the end still comes.
        QCOMPARE(KelPlayerDeleteFile(p, more.get()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(log.ends.load(), 1, 15000);
        QCOMPARE(KelPlayerAddFile(p, nullptr), -9);
        KelPlayerDelete(p);
    }

    void closeAndDeleteInAnyOrder()
    {
        QCOMPARE(KelPlayerDelete(nullptr), -4);
        QCOMPARE(KelPlayerClose(nullptr), -4);
        QCOMPARE(KelPlayerStop(nullptr), -4);
        QCOMPARE(KelPlayerTaskDelete(nullptr), -4);
        QCOMPARE(KelDownloadClose(nullptr), -4);
        KEL_PLAYER p = OpenFilePlayer(m_h264);
        QVERIFY(p);
        QCOMPARE(KelPlayerStart(p), 0);
        QCOMPARE(KelPlayerClose(p), 0);
        QCOMPARE(KelPlayerStop(p), 0);
        QCOMPARE(KelPlayerClose(p), 0);
        QCOMPARE(KelPlayerStart(p), -9); // closed: nothing to play
        QCOMPARE(KelPlayerDelete(p), 0);
        QCOMPARE(KelPlayerDelete(p), -4);
        QCOMPARE(KelPlayerClose(p), -4);
        KEL_PLAYER q = nullptr;
        QCOMPARE(KelPlayerCreate(&q, nullptr, reinterpret_cast<KEL_TASK>(0x1234)), -4);
        QVERIFY(!q);
    }

    void deadAddressesFailWithinTheTimeout_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("flags");
        QTest::newRow("rtsp nobody listens") << QStringLiteral("rtsp") << false << int(KelMediaError::HostNotFound) << 0;
        QTest::newRow("rtsp udp nobody listens") << QStringLiteral("rtsp") << false << int(KelMediaError::HostNotFound) << 2;
        QTest::newRow("http nobody listens") << QStringLiteral("http") << false << int(KelMediaError::HostNotFound) << 0;
        QTest::newRow("rtsp silent server") << QStringLiteral("rtsp") << true << int(KelMediaError::Timeout) << 0;
        QTest::newRow("rtsp udp silent server") << QStringLiteral("rtsp") << true << int(KelMediaError::Timeout) << 2;
        QTest::newRow("http silent server") << QStringLiteral("http") << true << int(KelMediaError::Timeout) << 0;
    }
    void deadAddressesFailWithinTheTimeout()
    {
        QFETCH(QString, scheme);
        QFETCH(bool, listening);
        QFETCH(int, code);
        QFETCH(int, flags);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const quint16 port = server.serverPort();
        if (!listening)
            server.close();
        NoticeLog log;
        KEL_PLAYER p = nullptr;
        KelPlayerCreate(&p, nullptr, nullptr);
        KelPlayerAttachStream(p, &log, &NoticeLog::Callback);
        const QByteArray url = QStringLiteral("%1://user:secret@127.0.0.1:%2/stream").arg(scheme).arg(port).toLatin1();
        QElapsedTimer t;
        t.start();
        const int rc = KelPlayerOpen(p, url.constData(), flags);
        QCOMPARE(rc, code);
        QVERIFY(t.elapsed() < 15000);
        QCOMPARE(log.logins.load(), 1);
        QCOMPARE(log.lastStatus.load(), code);
        unsigned state = 0;
        KelPlayerGetState(p, &state);
        QCOMPARE(state & 0x80u, 0x80u);
        QCOMPARE(KelPlayerStart(p), -9);
        KelPlayerDelete(p);
        // A missing file is its own error.
        KelPlayerCreate(&p, nullptr, nullptr);
        QCOMPARE(KelPlayerOpen(p, Path(QStringLiteral("none.mp4")).toLocal8Bit().constData(), 0), int(KelMediaError::NoSuchFile));
        KelPlayerDelete(p);
    }

    // A local path that is no regular file is refused at once: a FIFO would hold the open (and
    // the window of the program that asked) until something writes to it.
    void specialFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("FIFO as file: URL") << "fifo-url";
        QTest::newRow("folder") << "folder";
    }
    void specialFilesAreRefusedAtOnce()
    {
        QFETCH(QString, kind);
        const QString path = Path(QStringLiteral("special-%1.mp4").arg(kind));
        QFile::remove(path);
        QDir(path).removeRecursively();
        if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const QByteArray url = (kind == "fifo-url" ? QStringLiteral("file:") + path : path).toLocal8Bit();
        KEL_PLAYER p = nullptr;
        KelPlayerCreate(&p, nullptr, nullptr);
        // The open runs on a thread of its own, so that one held by the FIFO shows as an open
        // that never returns (however slow a loaded machine is) instead of holding the test.
        std::atomic<bool> returned{false};
        int rc = 0;
        std::thread opener([&] {
            rc = KelPlayerOpen(p, url.constData(), 0);
            returned = true;
        });
        const bool held = !QTest::qWaitFor([&] { return returned.load(); }, 30000);
        if (held) {
            // A writer that comes and goes lets the held open go on, to the end of the FIFO.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            opener.join();
        } else {
            opener.join();
        }
        QVERIFY2(!held, "the open waited for a writer");
        QCOMPARE(rc, int(KelMediaError::NotSupported));
        KelPlayerDelete(p);
        QFile::remove(path);
        QDir(path).removeRecursively();
    }

    void stalledStreamReportsTheLoss()
    {
        // A loopback HTTP server sends part of a recording, then goes silent with the
        // connection open, like a device that dropped off the network.
        int end = 0;
        const QString dav = Download(QStringLiteral("dav"), QStringLiteral("served"), &end);
        QCOMPARE(end, 0);
        QFile f(dav);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray body = f.read(f.size() * 6 / 10);
        const int ls = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(ls, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        QCOMPARE(::listen(ls, 4), 0);
        socklen_t len = sizeof addr;
        ::getsockname(ls, reinterpret_cast<sockaddr*>(&addr), &len);
        const int port = ntohs(addr.sin_port);
        std::atomic<bool> done{false};
        std::thread server([&] {
            const int c = ::accept(ls, nullptr, nullptr);
            if (c < 0)
                return;
            char req[2048];
            (void)::recv(c, req, sizeof req, 0);
            const QByteArray head("HTTP/1.1 200 OK\r\nContent-Type: video/x-matroska\r\n\r\n");
            (void)::send(c, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
            (void)::send(c, body.constData(), size_t(body.size()), MSG_NOSIGNAL);
            while (!done)
                QThread::msleep(20);
            ::close(c);
        });
        NoticeLog log;
        KEL_PLAYER p = nullptr;
        KelPlayerCreate(&p, nullptr, nullptr);
        KelPlayerAttachStream(p, &log, &NoticeLog::Callback);
        const QByteArray url = QStringLiteral("http://127.0.0.1:%1/rec.dav").arg(port).toLatin1();
        QCOMPARE(KelPlayerOpen(p, url.constData(), 0), 0);
        KelPlayerSetSpeed(p, 16);
        QCOMPARE(KelPlayerStart(p), 0);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(p) > 50, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(log.status >= 1, 15000);
        QCOMPARE(log.lastStatus.load(), int(KelMediaError::Timeout));
        unsigned state = 0;
        KelPlayerGetState(p, &state);
        QCOMPARE(state & 0x81u, 0x81u);
        QCOMPARE(log.offline.load(), 1);
        QCOMPARE(KelPlayerDelete(p), 0);
        done = true;
        server.join();
        ::close(ls);
    }

    void resolvedSchemesPlayLikeAnyUrl()
    {
        // A device scheme resolved to a source the engine opens itself.
        struct Ctx
        {
            QString file;
            std::atomic<int> calls{0};
            static int Resolve(void* c, const char* url, CKelString* out)
            {
                auto* ctx = static_cast<Ctx*>(c);
                ++ctx->calls;
                if (QByteArray(url).contains("offline"))
                    return KelMediaError::HostNotFound;
                *out = CKelString(ctx->file);
                return 0;
            }
        } ctx;
        ctx.file = m_h264;
        KelCoreSetUrlResolver("testdev", &Ctx::Resolve, &ctx);
        KEL_PLAYER p = nullptr;
        KelPlayerCreate(&p, nullptr, nullptr);
        QCOMPARE(KelPlayerOpen(p, "testdev://10.0.0.1:9000/channel=1", 0), 0);
        KelPlayerStart(p);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(p) > 3, 10000);
        QCOMPARE(KelPlayerOpen(p, "testdev://offline/channel=1", 0), int(KelMediaError::HostNotFound));
        KelCoreSetUrlResolver("testdev", nullptr, nullptr);
        QCOMPARE(KelPlayerOpen(p, "testdev://10.0.0.1:9000/channel=1", 0), int(KelMediaError::NotSupported));
        QCOMPARE(ctx.calls.load(), 2);
        KelPlayerDelete(p);
        // The live open sequence clears its handle when the open fails.
        LiveOpenSpec live;
        live.url = CKelString("testdev://10.0.0.1/none");
        KEL_PLAYER q = reinterpret_cast<KEL_PLAYER>(0x1);
        QCOMPARE(MediaHelper::OpenLiveStream(&q, nullptr, live), int(KelMediaError::NotSupported));
        QVERIFY(!q);
        live.url = CKelString("");
        QCOMPARE(MediaHelper::OpenLiveStream(&q, nullptr, live), -9);
    }

    void displayScaleKeepsTheAspect_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QRect>("picture");
        // A 320 x 240 source in a 640 x 240 window.
        QTest::newRow("fill") << 0 << QRect(0, 0, 640, 240);
        QTest::newRow("source aspect") << 1 << QRect(160, 0, 320, 240);
        QTest::newRow("original size") << 2 << QRect(160, 0, 320, 240);
        QTest::newRow("16:9") << 4 << QRect(107, 0, 426, 240);
    }
    void displayScaleKeepsTheAspect()
    {
        QFETCH(int, choice);
        QFETCH(QRect, picture);
        QWidget w;
        w.resize(640, 240);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        KEL_PLAYER p = OpenFilePlayer(m_h264, nullptr, KelPlayerWindow(&w));
        int mode;
        float ratio;
        MediaHelper::DisplayScaleOf(choice, &mode, &ratio);
        QCOMPARE(KelPlayerSetDisplayScale(p, mode, ratio), 0);
        KelPlayerStart(p);
        // A stamp of the file (a blank window would read as all ones).
        auto shown = [&] {
            const int stamp = ReadStamp(w.grab().toImage().copy(picture));
            return stamp > 2 && stamp < 250;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shown(), 10000);
        const QImage img = w.grab().toImage();
        // Black outside the picture, the stamp's white blocks inside it.
        if (picture.left() > 2)
            QCOMPARE(qGray(img.pixel(picture.left() - 3, 120)), 0);
        QVERIFY(qGray(img.pixel(picture.center().x(), 150)) > 20);
        KelPlayerDelete(p);
    }

    // The player makes each picture the size of its place in the window, so that painting it
    // scales nothing (a 320 x 240 source, scaled down into odd sizes too).
    void picturesArePaintedAtTheirPlaceUnscaled_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("painted");
        QTest::newRow("fill, odd size") << 0 << QSize(241, 135) << QSize(241, 135);
        QTest::newRow("fill, larger than the source") << 0 << QSize(640, 360) << QSize(640, 360);
        QTest::newRow("source aspect") << 1 << QSize(241, 135) << QSize(180, 135);
        QTest::newRow("original size, smaller window") << 2 << QSize(200, 300) << QSize(200, 150);
        QTest::newRow("16:9") << 4 << QSize(240, 240) << QSize(240, 135);
        // At most half the frame: scaled in its planes first, then converted in blocks of 16
        // picture elements a line; these widths end within a block.
        QTest::newRow("fill, a quarter, 16n + 7 wide") << 0 << QSize(71, 59) << QSize(71, 59);
        QTest::newRow("fill, half, 16n + 9 wide") << 0 << QSize(153, 113) << QSize(153, 113);
        QTest::newRow("source aspect, small") << 1 << QSize(150, 61) << QSize(81, 61);
    }
    // Filling the window keeps a square picture square (a fisheye lens's circle), in any window.
    void squarePictureKeepsItsShape_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QRect>("place");
        QTest::newRow("fill, square, 16:9 cell") << 0 << QSize(512, 512) << QRect(140, 0, 360, 360);
        QTest::newRow("fill, square, tall cell") << 0 << QSize(512, 512) << QRect(0, 140, 360, 360);
        QTest::newRow("fill, 4:3 stretched") << 0 << QSize(320, 240) << QRect(0, 0, 640, 360);
        QTest::newRow("16:9, square") << 1 << QSize(512, 512) << QRect(0, 0, 640, 360);
    }
    void squarePictureKeepsItsShape()
    {
        QFETCH(int, mode);
        QFETCH(QSize, source);
        QFETCH(QRect, place);
        const QRect area = place.x() ? QRect(0, 0, 640, 360) : place.y() ? QRect(0, 0, 360, 640) : place;
        QCOMPARE(KelVideoSurface::PictureRect(mode, 16.0f / 9, source, area), place);
    }

    void picturesArePaintedAtTheirPlaceUnscaled()
    {
        QFETCH(int, choice);
        QFETCH(QSize, window);
        QFETCH(QSize, painted);
        QWidget w;
        w.resize(window);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        KEL_PLAYER p = OpenFilePlayer(m_h264, nullptr, KelPlayerWindow(&w));
        QVERIFY(p);
        int mode;
        float ratio;
        MediaHelper::DisplayScaleOf(choice, &mode, &ratio);
        QCOMPARE(KelPlayerSetDisplayScale(p, mode, ratio), 0);
        KelPlayerStart(p);
        QTRY_VERIFY_WITH_TIMEOUT(KelVideoSurface::PresentedCount(&w) > 3, 10000);
        bool unscaled = false;
        QCOMPARE(KelVideoSurface::PaintedSize(&w, &unscaled), painted);
        QVERIFY(unscaled);
        // The picture is the frame's, to its right edge: its stamp reads from what was painted.
        KelPlayerPause(p);
        QTest::qWait(300);
        const QRect place = KelVideoSurface::PictureRect(mode, ratio, QSize(320, 240), w.rect());
        QVERIFY(ReadStamp(w.grab(place).toImage()) >= 0);
        KelPlayerDelete(p);
    }

    // A window that shows again, or changes size, gets the last picture made anew for it even
    // while the player is paused and no new frame comes; a hidden one is painted nothing.
    void pausedPictureIsMadeAgainForTheWindow()
    {
        QWidget w;
        w.resize(320, 240);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        KEL_PLAYER p = OpenFilePlayer(m_h264, nullptr, KelPlayerWindow(&w));
        QVERIFY(p);
        KelPlayerStart(p);
        QTRY_VERIFY_WITH_TIMEOUT(KelVideoSurface::PresentedCount(&w) > 3, 10000);
        QCOMPARE(KelPlayerPause(p), 0);
        QTest::qWait(200);
        CKelTime at;
        QCOMPARE(KelPlayerGetPlaybackTime(p, &at), 0);
        w.resize(200, 150);
        bool unscaled = false;
        QTRY_COMPARE_WITH_TIMEOUT(KelVideoSurface::PaintedSize(&w, &unscaled), QSize(200, 150), 5000);
        QVERIFY(unscaled);
        // Hidden, then resized and shown again: the same paused picture at the new size.
        w.hide();
        w.resize(160, 90);
        const qint64 before = KelVideoSurface::PresentedCount(&w);
        QTest::qWait(100);
        QCOMPARE(KelVideoSurface::PresentedCount(&w), before);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE_WITH_TIMEOUT(KelVideoSurface::PaintedSize(&w, &unscaled), QSize(160, 90), 5000);
        QVERIFY(unscaled);
        CKelTime still;
        QCOMPARE(KelPlayerGetPlaybackTime(p, &still), 0);
        QCOMPARE(still.GetTimeMS(), at.GetTimeMS());
        // A snapshot still has the frame at its own size.
        CKelString saved;
        QCOMPARE(KelPlayerSnapshot(p, 0, Path(QStringLiteral("paused.bmp")).toLocal8Bit().constData(), saved, 35), 0);
        QCOMPARE(QImageReader(saved.ToQString()).size(), QSize(320, 240));
        KelPlayerDelete(p);
    }

    // A wall of players does not start threads by the hundred: decoders opened together hold
    // no more threads than the machine has cores, beyond one each.
    // A delete hands the player's teardown (its decoder's and its source's) to a thread of the
    // engine's: the call returns while that teardown waits, and nothing of the player reaches
    // the caller's receiver or window once it returned, though the window goes first.
    void deleteLeavesTheTeardownToTheEngine()
    {
        auto* cell = new QWidget;
        cell->resize(320, 180);
        cell->show();
        NoticeLog log;
        KEL_PLAYER p = OpenFilePlayer(m_h264, nullptr, KelPlayerWindow(cell));
        QVERIFY(p);
        QCOMPARE(KelPlayerAttachStream(p, &log, &NoticeLog::Callback), 0);
        QCOMPARE(KelPlayerStart(p), 0);
        QTRY_VERIFY(log.frames > 0);
        KelPlayerTest::Hold("Teardown", true);
        std::atomic<bool> returned{false};
        std::thread caller([&] {
            KelPlayerDelete(p);
            returned = true;
        });
        struct Release
        {
            std::thread& caller;
            ~Release()
            {
                KelPlayerTest::Hold("Teardown", false);
                if (caller.joinable())
                    caller.join();
                KelPlayerTest::FinishTeardowns();
                KelPlayerTest::Reset();
            }
        } release{caller};
        QTRY_COMPARE(KelPlayerTest::Held(), 1);
        QTRY_VERIFY(returned);
        const int frames = log.frames;
        delete cell;
        KelPlayerTest::Hold("Teardown", false);
        caller.join();
        KelPlayerTest::FinishTeardowns();
        QCOMPARE(log.frames.load(), frames);
        QCOMPARE(KelPlayerTest::Held(), 0);
    }

    void decoderThreadsStayWithinTheCores()
    {
        auto threads = [] { return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); };
        const int cores = int(std::thread::hardware_concurrency());
        const int players = 2 * cores + 2;
        const int before = threads();
        std::vector<KEL_PLAYER> open;
        for (int i = 0; i < players; ++i) {
            KEL_PLAYER p = OpenFilePlayer(m_h264);
            QVERIFY(p);
            open.push_back(p);
        }
        const int started = threads() - before;
        for (KEL_PLAYER p : open)
            KelPlayerDelete(p);
        KelPlayerTest::FinishTeardowns();
        QVERIFY2(started <= cores + players, qPrintable(QStringLiteral("%1 threads for %2 decoders on %3 cores")
                                                             .arg(started).arg(players).arg(cores)));
        // Alone at its pace, a file that one thread decodes with time to spare gets no threads
        // beyond that one; played eight times as fast, a 720p file takes several where there are
        // cores for them, and plays on. Counted from a settled count: a joined thread leaves the
        // task list a moment after its join returns, a long moment on a busy machine.
        auto settled = [&] {
            int idle = threads();
            QElapsedTimer since;
            since.start();
            QElapsedTimer stable;
            stable.start();
            while (since.elapsed() < 10000 && stable.elapsed() < 300) {
                QTest::qWait(20);
                const int now = threads();
                if (now != idle) {
                    idle = now;
                    stable.restart();
                }
            }
            return idle;
        };
        int idle = settled();
        KEL_PLAYER alone = OpenFilePlayer(m_h264);
        QVERIFY(alone);
        QVERIFY2(threads() - idle < 2, qPrintable(QString::number(threads() - idle)));
        KelPlayerDelete(alone);
        KelPlayerTest::FinishTeardowns();
        TestVideoSpec spec;
        spec.path = Path(QStringLiteral("fast720p.mp4"));
        spec.codec = H264OrFallback();
        spec.width = 1280;
        spec.height = 720;
        spec.frames = 250;
        QCOMPARE(WriteTestVideo(spec), 0);
        idle = settled();
        QWidget cell;
        cell.resize(320, 180);
        cell.show();
        KEL_PLAYER fast = OpenFilePlayer(spec.path, nullptr, KelPlayerWindow(&cell));
        QVERIFY(fast);
        QVERIFY2(threads() - idle < 2, qPrintable(QString::number(threads() - idle)));
        QCOMPARE(KelPlayerStart(fast), 0);
        CKelTime t;
        QTRY_VERIFY(KelPlayerGetPlaybackTime(fast, &t) == 0 && !t.IsEmpty());
        QCOMPARE(KelPlayerSetSpeed(fast, 8), 0);
        if (cores >= 2)
            QTRY_VERIFY2(threads() - idle >= 3, qPrintable(QString::number(threads() - idle))); // its own and two or more
        const int64_t at = t.GetTimeMS();
        QTRY_VERIFY(KelPlayerGetPlaybackTime(fast, &t) == 0 && t.GetTimeMS() > at + 2000);
        KelPlayerDelete(fast);
    }

    // A cell at half the frame's size or less shows fine detail as its average, not as whichever
    // element a sample happens to hit: columns one element wide, light and dark in turn, are the
    // colour of their average (the scaler's conversion of it). At a half, a quarter and an eighth,
    // at sizes between, and from a full-range frame.
    void smallCellAveragesFineDetail_data()
    {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QSize>("cellSize");
        QTest::newRow("a quarter") << QStringLiteral("rawvideo") << QSize(80, 60);
        QTest::newRow("a half") << QStringLiteral("rawvideo") << QSize(160, 120);
        QTest::newRow("an eighth") << QStringLiteral("rawvideo") << QSize(40, 30);
        QTest::newRow("between a half and a quarter") << QStringLiteral("rawvideo") << QSize(100, 70);
        QTest::newRow("below an eighth") << QStringLiteral("rawvideo") << QSize(36, 26);
        QTest::newRow("full range, a quarter") << QStringLiteral("mjpeg") << QSize(80, 60);
        // Averaged from the decoder's bands as it writes each picture, put out in another order.
        if (avcodec_find_encoder_by_name("libx264"))
            QTest::newRow("H.264, a quarter") << QStringLiteral("libx264") << QSize(80, 60);
    }
    void smallCellAveragesFineDetail()
    {
        QFETCH(QString, codec);
        QFETCH(QSize, cellSize);
        TestVideoSpec spec;
        const bool h264 = codec == QLatin1String("libx264");
        spec.path = Path(QStringLiteral("stripes-%1.%2").arg(codec, h264 ? QStringLiteral("mp4") : QStringLiteral("avi")));
        spec.codec = codec;
        spec.bframes = h264 ? 2 : 0;
        spec.frames = 10;
        spec.stripes = true;
        spec.chromaU = 100;
        spec.chromaV = 160;
        if (!QFileInfo::exists(spec.path))
            QCOMPARE(WriteTestVideo(spec), 0);
        // The colour of the stripes' average luma with their chroma.
        QRgb expected;
        {
            const bool full = codec == QLatin1String("mjpeg");
            uint8_t y[16 * 2], u[8], v[8];
            memset(y, (16 + 235 + 1) / 2, sizeof y);
            memset(u, spec.chromaU, sizeof u);
            memset(v, spec.chromaV, sizeof v);
            quint32 rgb[16 * 2];
            SwsContext* sws = sws_getContext(16, 2, full ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P, 16, 2, AV_PIX_FMT_BGRA,
                                             SWS_POINT, nullptr, nullptr, nullptr);
            QVERIFY(sws);
            const uint8_t* planes[4] = {y, u, v, nullptr};
            const int strides[4] = {16, 8, 8, 0};
            uint8_t* out[4] = {reinterpret_cast<uint8_t*>(rgb), nullptr, nullptr, nullptr};
            const int outStrides[4] = {16 * 4, 0, 0, 0};
            sws_scale(sws, planes, strides, 0, 2, out, outStrides);
            sws_freeContext(sws);
            expected = rgb[5];
        }
        QWidget cell;
        cell.resize(cellSize);
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        KEL_PLAYER p = OpenFilePlayer(spec.path, nullptr, KelPlayerWindow(&cell));
        QVERIFY(p);
        QCOMPARE(KelPlayerStart(p), 0);
        QTRY_VERIFY(KelVideoSurface::PresentedCount(&cell) > 0);
        QCOMPARE(KelVideoSurface::PaintedSize(&cell), cellSize);
        const QImage shown = cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
        KelPlayerDelete(p);
        int darkest = 255, lightest = 0, worst = 0;
        QRgb worstAt = expected;
        for (int y = 10; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb c = shown.pixel(x, y);
                const int v = qGray(c);
                darkest = std::min(darkest, v);
                lightest = std::max(lightest, v);
                const int off = std::max({std::abs(qRed(c) - qRed(expected)), std::abs(qGreen(c) - qGreen(expected)),
                                          std::abs(qBlue(c) - qBlue(expected))});
                if (off > worst) {
                    worst = off;
                    worstAt = c;
                }
            }
        }
        QVERIFY2(darkest >= 90 && lightest <= 165, qPrintable(QStringLiteral("%1..%2").arg(darkest).arg(lightest)));
        QVERIFY2(worst <= 8, qPrintable(QStringLiteral("%1 for %2").arg(QString::number(worstAt, 16), QString::number(expected, 16))));
    }

    // A cell a whole number of times smaller than the frame, not by a power of two (a 1080p
    // camera in a cell of a 4 x 4 wall on 1280 x 720 is a sixth), shows each element's footprint
    // as its own average: a board of squares as large as the footprints is a board of single
    // elements, light and dark in turn, none of them mixed with its neighbours.
    void smallCellShowsEachFootprintsAverage_data()
    {
        QTest::addColumn<int>("squares");
        QTest::addColumn<QSize>("frame");
        QTest::newRow("a sixth") << 6 << QSize(384, 288);
        QTest::newRow("a third") << 3 << QSize(384, 288);
        QTest::newRow("a fifth") << 5 << QSize(320, 240);
    }
    void smallCellShowsEachFootprintsAverage()
    {
        QFETCH(int, squares);
        QFETCH(QSize, frame);
        TestVideoSpec spec;
        spec.path = Path(QStringLiteral("squares-%1.avi").arg(squares));
        spec.codec = QStringLiteral("rawvideo");
        spec.width = frame.width();
        spec.height = frame.height();
        spec.frames = 10;
        spec.squares = squares;
        spec.chromaU = 110;
        spec.chromaV = 150;
        if (!QFileInfo::exists(spec.path))
            QCOMPARE(WriteTestVideo(spec), 0);
        // The light and the dark squares' colours as the scaler converts them.
        QRgb light, dark;
        {
            // Light in the left half, dark in the right.
            uint8_t y[16 * 2], u[8], v[8];
            for (int i = 0; i < 16 * 2; ++i)
                y[i] = i % 16 < 8 ? 235 : 16;
            memset(u, spec.chromaU, sizeof u);
            memset(v, spec.chromaV, sizeof v);
            quint32 rgb[16 * 2];
            SwsContext* sws = sws_getContext(16, 2, AV_PIX_FMT_YUV420P, 16, 2, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
            QVERIFY(sws);
            const uint8_t* planes[4] = {y, u, v, nullptr};
            const int strides[4] = {16, 8, 8, 0};
            uint8_t* out[4] = {reinterpret_cast<uint8_t*>(rgb), nullptr, nullptr, nullptr};
            const int outStrides[4] = {16 * 4, 0, 0, 0};
            sws_scale(sws, planes, strides, 0, 2, out, outStrides);
            sws_freeContext(sws);
            light = rgb[2];
            dark = rgb[13];
        }
        const QSize cellSize = frame / squares;
        QWidget cell;
        cell.resize(cellSize);
        cell.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cell));
        KEL_PLAYER p = OpenFilePlayer(spec.path, nullptr, KelPlayerWindow(&cell));
        QVERIFY(p);
        QCOMPARE(KelPlayerStart(p), 0);
        QTRY_VERIFY(KelVideoSurface::PresentedCount(&cell) > 0);
        QCOMPARE(KelVideoSurface::PaintedSize(&cell), cellSize);
        const QImage shown = cell.grab().toImage().convertToFormat(QImage::Format_RGB32);
        KelPlayerDelete(p);
        // Below the stamp's rows.
        const int stampRows = (std::max(8, frame.height() / 12) + squares - 1) / squares;
        int mixed = 0, worst = 0;
        for (int y = stampRows; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb c = shown.pixel(x, y), expected = ((x + y) & 1) ? dark : light;
                const int off = std::max({std::abs(qRed(c) - qRed(expected)), std::abs(qGreen(c) - qGreen(expected)),
                                          std::abs(qBlue(c) - qBlue(expected))});
                worst = std::max(worst, off);
                mixed += off > 4 ? 1 : 0;
            }
        }
        QVERIFY2(mixed == 0, qPrintable(QStringLiteral("%1 elements mixed, the worst off by %2").arg(mixed).arg(worst)));
    }

    // Each block average is its block's rounded mean, for every block size and for rows whose
    // averages are not a whole number of the processor's vectors; nothing is written past them.
    // Square blocks of a power of two by their own sums; others (a chroma plane's half height,
    // the sixths of a 1080p frame in a 320 x 180 cell, odd sizes, the widest sums) by the area
    // average of a whole multiple.
    void blockAveragesAreRoundedMeans_data()
    {
        QTest::addColumn<int>("kx");
        QTest::addColumn<int>("ky");
        QTest::addColumn<bool>("square");
        for (const int k : {1, 2, 4, 8})
            QTest::newRow(qPrintable(QStringLiteral("%1 x %1").arg(k))) << k << k << true;
        for (const int k : {2, 4, 8})
            QTest::newRow(qPrintable(QStringLiteral("%1 x %2 by area").arg(k).arg(k / 2))) << k << k / 2 << false;
        QTest::newRow("6 x 6 by area") << 6 << 6 << false;
        QTest::newRow("3 x 3 by area") << 3 << 3 << false;
        QTest::newRow("5 x 7 by area") << 5 << 7 << false;
        QTest::newRow("16 x 16 by area") << 16 << 16 << false;
    }
    void blockAveragesAreRoundedMeans()
    {
        QFETCH(int, kx);
        QFETCH(int, ky);
        QFETCH(bool, square);
        uint32_t noise = 7;
        for (const int dw : {1, 5, 31, 32, 33, 63, 64, 65, 100, 480}) {
            const int dh = 3, stride = dw * kx + 13, dstStride = dw + 40;
            std::vector<uint8_t> src(size_t(stride) * dh * ky);
            for (uint8_t& v : src) {
                noise = noise * 1664525u + 1013904223u;
                v = uint8_t(noise >> 24);
            }
            // Light and dark extremes too: the sums' widest values.
            for (int x = 0; x < std::min(stride, 2 * kx); ++x)
                for (int r = 0; r < ky; ++r)
                    src[size_t(r) * stride + x] = 255;
            std::vector<uint8_t> dst(size_t(dstStride) * dh, 0xA5);
            if (square) {
                std::vector<uint16_t> sums(size_t(dw) * kx);
                kelmedia::AverageSquare(kx, src.data(), stride, dst.data(), dstStride, dw, dh, sums.data());
            } else {
                kelmedia::AreaAxis x, y;
                x.Plan(dw * kx, dw, kelmedia::AreaAxis::kColumns);
                y.Plan(dh * ky, dh, kelmedia::AreaAxis::kRows);
                std::vector<uint16_t> sums(x.Counters());
                kelmedia::AverageArea(x, y, src.data(), stride, 0, dh, dst.data(), dstStride, sums.data());
            }
            for (int y = 0; y < dh; ++y) {
                for (int o = 0; o < dw; ++o) {
                    unsigned sum = 0;
                    for (int r = 0; r < ky; ++r)
                        for (int i = 0; i < kx; ++i)
                            sum += src[size_t(y * ky + r) * stride + o * kx + i];
                    const unsigned n = unsigned(kx * ky);
                    QVERIFY2(dst[size_t(y) * dstStride + o] == (sum + n / 2) / n,
                             qPrintable(QStringLiteral("%1 wide, row %2, average %3").arg(dw).arg(y).arg(o)));
                }
                for (int o = dw; o < dstStride; ++o)
                    QCOMPARE(dst[size_t(y) * dstStride + o], uint8_t(0xA5));
            }
        }
    }

    // A plane averaged to a size that is no whole fraction of its own: each element is the mean
    // of its footprint over the blocks of the largest whole number of elements that divides the
    // plane (each block weighted by the part of it in the footprint), rounded, computed here in
    // floating point; where the rows' weights are rounded to 256ths (heights with no common
    // measure, far smaller) within 2 of it, and a plane of one value stays that value. Rows made in bands, as
    // the decoder's come, are those made at once.
    void areaAveragesAreFootprintMeans_data()
    {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::addColumn<bool>("exact");
        QTest::newRow("1080p, a sixth") << QSize(1920, 1080) << QSize(320, 180) << true;
        QTest::newRow("1080p, between a quarter and a fifth") << QSize(1920, 1080) << QSize(400, 225) << true;
        QTest::newRow("1080p, 4.5") << QSize(1920, 1080) << QSize(426, 240) << true;
        QTest::newRow("between a third and a quarter") << QSize(640, 360) << QSize(200, 120) << true;
        QTest::newRow("odd sizes, no blocks") << QSize(101, 67) << QSize(13, 9) << true;
        QTest::newRow("1080p, no common measure") << QSize(1920, 1080) << QSize(37, 21) << false;
    }
    void areaAveragesAreFootprintMeans()
    {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QFETCH(bool, exact);
        const int stride = from.width() + 24, dstStride = to.width() + 40;
        std::vector<uint8_t> src(size_t(stride) * from.height());
        uint32_t noise = 11;
        for (int y = 0; y < from.height(); ++y)
            for (int x = 0; x < from.width(); ++x) {
                noise = noise * 1664525u + 1013904223u;
                // Edges, a ramp and noise; the extremes where the sums are widest.
                const int v = (x / 7 + y / 5) % 3 == 0 ? 255 : (x * 3 + y) % 256;
                src[size_t(y) * stride + x] = uint8_t(y < 4 ? 255 : std::clamp(v + int(noise >> 28) - 8, 0, 255));
            }
        // The expected averages: blocks of the largest whole number that divides the size and
        // leaves no fewer elements than made, then each footprint over the blocks.
        auto axis = [](int n, int m) {
            int k = std::max(1, n / m);
            while (n % k != 0)
                --k;
            const int blocks = n / k;
            std::vector<std::vector<std::pair<int, double>>> w(static_cast<size_t>(m));
            for (int o = 0; o < m; ++o) {
                const double a = double(o) * blocks / m, b = double(o + 1) * blocks / m;
                for (int j = int(a); j < blocks && j < b; ++j) {
                    const double part = std::min(b, j + 1.0) - std::max(a, double(j));
                    for (int i = 0; part > 1e-12 && i < k; ++i)
                        w[size_t(o)].push_back({j * k + i, part / (b - a) / k});
                }
            }
            return w;
        };
        const auto wx = axis(from.width(), to.width()), wy = axis(from.height(), to.height());
        kelmedia::AreaAxis x, y;
        x.Plan(from.width(), to.width(), kelmedia::AreaAxis::kColumns);
        y.Plan(from.height(), to.height(), kelmedia::AreaAxis::kRows);
        QCOMPARE(x.to, to.width());
        QCOMPARE(y.to, to.height());
        std::vector<uint16_t> sums(x.Counters());
        std::vector<uint8_t> whole(size_t(dstStride) * to.height(), 0xA5), banded(whole);
        kelmedia::AverageArea(x, y, src.data(), stride, 0, to.height(), whole.data(), dstStride, sums.data());
        // Bands of 16 rows, each taking the rows it makes whole.
        for (int have = 16, made = 0; made < to.height(); have += 16) {
            const int ready = y.Ready(std::min(have, from.height()));
            kelmedia::AverageArea(x, y, src.data(), stride, made, ready - made, banded.data(), dstStride, sums.data());
            made = ready;
        }
        QVERIFY(whole == banded);
        for (int oy = 0; oy < to.height(); ++oy) {
            for (int ox = 0; ox < to.width(); ++ox) {
                double mean = 0;
                for (const auto& [r, kr] : wy[size_t(oy)])
                    for (const auto& [c, kc] : wx[size_t(ox)])
                        mean += kr * kc * src[size_t(r) * stride + c];
                const double off = std::abs(whole[size_t(oy) * dstStride + ox] - mean);
                QVERIFY2(off <= (exact ? 0.5 + 1e-6 : 2.0),
                         qPrintable(QStringLiteral("(%1, %2): %3 for %4").arg(ox).arg(oy).arg(whole[size_t(oy) * dstStride + ox]).arg(mean)));
            }
            for (int o = to.width(); o < dstStride; ++o)
                QCOMPARE(whole[size_t(oy) * dstStride + o], uint8_t(0xA5));
        }
        std::vector<uint8_t> flat(src.size(), 77), out(whole.size());
        kelmedia::AverageArea(x, y, flat.data(), stride, 0, to.height(), out.data(), dstStride, sums.data());
        for (int oy = 0; oy < to.height(); ++oy)
            for (int ox = 0; ox < to.width(); ++ox)
                QCOMPARE(out[size_t(oy) * dstStride + ox], uint8_t(77));
    }

    // The averages a small cell's picture is made from, taken from the decoder's bands as it
    // writes each picture, are those of the whole picture it puts out: pictures put out in
    // another order than decoded, several slices a picture, deblocked or not, interlaced, a cell
    // at the averages' size and one between. A stream with damaged pictures: none of the
    // pictures taken differs, and those the decoder had to conceal are not taken.
    void bandAveragesAreThoseOfTheWholePicture_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QSize>("cell");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("put out in another order, a quarter") << "bframes=3:b-pyramid=normal" << QSize(160, 90) << false;
        QTest::newRow("four slices, an eighth") << "bframes=2:slices=4" << QSize(80, 45) << false;
        QTest::newRow("not deblocked, a half") << "bframes=0:no-deblock=1" << QSize(320, 180) << false;
        QTest::newRow("between a half and a quarter") << "bframes=2" << QSize(200, 120) << false;
        QTest::newRow("a sixth high, between blocks wide") << "bframes=2" << QSize(106, 60) << false;
        QTest::newRow("interlaced, a quarter") << "bframes=2:interlaced=1" << QSize(160, 90) << false;
        QTest::newRow("damaged pictures") << "bframes=2:slices=2" << QSize(160, 90) << true;
    }
    void bandAveragesAreThoseOfTheWholePicture()
    {
        QFETCH(QString, params);
        QFETCH(QSize, cell);
        QFETCH(bool, damaged);
        const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
        if (!x264)
            QSKIP("no H.264 encoder");
        // 640 x 360 coded as 368 lines and cropped, as 1080p is: fine, moving detail.
        const int w = 640, h = 360, frames = 40;
        std::vector<AVPacket*> packets;
        {
            AVCodecContext* enc = avcodec_alloc_context3(x264);
            enc->width = w;
            enc->height = h;
            enc->time_base = AVRational{1, 25};
            enc->gop_size = 20;
            enc->pix_fmt = AV_PIX_FMT_YUV420P;
            enc->bit_rate = 1500000;
            av_opt_set(enc->priv_data, "preset", "veryfast", 0);
            av_opt_set(enc->priv_data, "x264-params", params.toLatin1().constData(), 0);
            QCOMPARE(avcodec_open2(enc, x264, nullptr), 0);
            AVFrame* f = av_frame_alloc();
            f->format = enc->pix_fmt;
            f->width = w;
            f->height = h;
            QCOMPARE(av_frame_get_buffer(f, 0), 0);
            AVPacket* pkt = av_packet_alloc();
            auto drain = [&] {
                while (avcodec_receive_packet(enc, pkt) == 0) {
                    packets.push_back(av_packet_clone(pkt));
                    av_packet_unref(pkt);
                }
            };
            uint32_t noise = 1;
            for (int n = 0; n < frames; ++n) {
                QCOMPARE(av_frame_make_writable(f), 0);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        noise = noise * 1664525u + 1013904223u;
                        f->data[0][y * f->linesize[0] + x] = uint8_t(((x + 3 * n) * 5 ^ (y - 2 * n) * 3) + (noise >> 29));
                    }
                for (int c = 1; c <= 2; ++c)
                    for (int y = 0; y < h / 2; ++y)
                        for (int x = 0; x < w / 2; ++x)
                            f->data[c][y * f->linesize[c] + x] = uint8_t(c == 1 ? x + y + n : 255 - x * 2 + n);
                f->pts = n;
                QCOMPARE(avcodec_send_frame(enc, f), 0);
                drain();
            }
            avcodec_send_frame(enc, nullptr);
            drain();
            av_packet_free(&pkt);
            av_frame_free(&f);
            avcodec_free_context(&enc);
        }
        QVERIFY(packets.size() >= size_t(frames));
        if (damaged) {
            // Pictures cut short within their second slice, and one with bytes overwritten.
            for (size_t i = 5; i < packets.size(); i += 9)
                packets[i]->size = packets[i]->size * 3 / 4;
            AVPacket* p = packets[packets.size() / 2];
            for (int i = p->size / 3; i < p->size / 3 + 24 && i < p->size; ++i)
                p->data[i] ^= 0x5a;
        }
        const AVCodec* h264 = avcodec_find_decoder(AV_CODEC_ID_H264);
        QVERIFY(h264);
        AVCodecContext* dec = avcodec_alloc_context3(h264);
        dec->thread_count = 1;
        QCOMPARE(avcodec_open2(dec, h264, nullptr), 0);
        kelmedia::BandAverages bands;
        QVERIFY(bands.Attach(dec, [cell](int, int) { return cell; }));
        AVFrame* out = av_frame_alloc();
        int shown = 0, taken = 0, concealed = 0, differing = 0;
        std::vector<uint8_t> whole;
        kelmedia::AverageScratch scratch;
        auto check = [&] {
            while (avcodec_receive_frame(dec, out) == 0) {
                ++shown;
                const bool faulty = out->decode_error_flags != 0 || (out->flags & AV_FRAME_FLAG_CORRUPT);
                concealed += faulty ? 1 : 0;
                kelmedia::AverageLayout l;
                QVERIFY(kelmedia::PlanAverages(out->width, out->height, cell, &l));
                uint8_t* fromBands[3];
                if (bands.Find(out, cell, l, fromBands)) {
                    ++taken;
                    QVERIFY(!faulty);
                    whole.assign(l.BufferBytes(), 0);
                    uint8_t* planes[3];
                    l.Planes(whole.data(), planes);
                    kelmedia::AverageRows(l, out->data, out->linesize, 0, l.rh, planes, &scratch);
                    for (int y = 0; y < l.rh; ++y) {
                        bool same = memcmp(planes[0] + y * l.yStride, fromBands[0] + y * l.yStride, size_t(l.rw)) == 0;
                        for (int c = 1; c <= 2; ++c)
                            same = same && memcmp(planes[c] + y * l.cStride, fromBands[c] + y * l.cStride, size_t(l.cw)) == 0;
                        if (!same) {
                            ++differing;
                            break;
                        }
                    }
                }
                av_frame_unref(out);
            }
        };
        for (AVPacket* p : packets) {
            avcodec_send_packet(dec, p);
            check();
        }
        avcodec_send_packet(dec, nullptr);
        check();
        bands.Reset();
        av_frame_free(&out);
        avcodec_free_context(&dec);
        for (AVPacket*& p : packets)
            av_packet_free(&p);
        QCOMPARE(differing, 0);
        QVERIFY2(shown >= frames - 1, qPrintable(QString::number(shown)));
        if (damaged) {
            QVERIFY2(concealed > 0 && taken > 0 && taken <= shown - concealed,
                     qPrintable(QStringLiteral("%1 taken, %2 concealed of %3").arg(taken).arg(concealed).arg(shown)));
        } else {
            QCOMPARE(concealed, 0);
            QCOMPARE(taken, shown);
        }
    }

    void downloadsRemuxIntoPlayableFiles_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("mp4") << QStringLiteral("mp4");
        QTest::newRow("avi") << QStringLiteral("avi");
        QTest::newRow("dav") << QStringLiteral("dav");
    }
    void downloadsRemuxIntoPlayableFiles()
    {
        QFETCH(QString, format);
        int end = 0, progress = 0;
        const QString out = Download(format, QStringLiteral("down"), &end, &progress);
        QCOMPARE(end, 0);
        QCOMPARE(progress, 100);
        QVERIFY(out.endsWith(QStringLiteral("down.") + format));
        QVERIFY(!QFileInfo::exists(out + QStringLiteral(".part")));
        const Probe src = ProbeFile(m_h264), dst = ProbeFile(out);
        QVERIFY(dst.ok);
        QCOMPARE(dst.codec, src.codec);
        QCOMPARE(dst.width, 320);
        QCOMPARE(dst.height, 240);
        QVERIFY2(qAbs(dst.duration - src.duration) < 0.5, qPrintable(QStringLiteral("%1 vs %2").arg(dst.duration).arg(src.duration)));
        // The same name again: a new file, the first untouched.
        const qint64 size = QFileInfo(out).size();
        const QString again = Download(format, QStringLiteral("down"), &end);
        QCOMPARE(end, 0);
        QVERIFY(again != out);
        QVERIFY(again.endsWith(QStringLiteral("down (1).") + format));
        QCOMPARE(QFileInfo(out).size(), size);
        // The downloaded file plays in the engine with its record time.
        std::unique_ptr<CKelFileDescList> list(ListOf(out));
        QCOMPARE(list->GetHead()->GetTimeS().GetTimeMS() / 1000, m_start.GetTimeMS() / 1000);
    }

    void saveNameNamesTheFile_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("saveName");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mp4 with its extension") << "mp4" << "Cam_1_a.mp4" << "Cam_1_a.mp4";
        QTest::newRow("avi with its extension") << "avi" << "Cam_1_b.avi" << "Cam_1_b.avi";
        QTest::newRow("name without extension") << "dav" << "Cam_1_c." << "Cam_1_c..dav";
    }

    void saveNameNamesTheFile()
    {
        QFETCH(QString, format);
        QFETCH(QString, saveName);
        QFETCH(QString, expected);
        // Without "&filename=" the first descriptor's save name is the file's name.
        std::unique_ptr<CKelFileDescList> list(ListOf(m_h264));
        list->GetHead()->SetSaveFileName(CKelString(saveName));
        const QString folder = Path(QStringLiteral("saved-") + format);
        QVERIFY(QDir().mkpath(folder));
        const QByteArray target = QStringLiteral("filew://local/type=rec&format=%1&pathname=%2").arg(format, folder).toLocal8Bit();
        KEL_DOWNLOAD dl = nullptr;
        QCOMPARE(KelDownloadOpenFile(&dl, target.constData(), list.get()), 0);
        QCOMPARE(KelDownloadStart(dl), 0);
        int status = 0, end = 0, progress = 0;
        QTRY_VERIFY_WITH_TIMEOUT(KelDownloadGetProgress(dl, &status, &end, &progress) == 0 && (end != 0 || (status & 0x20)), 60000);
        QCOMPARE(end, 0);
        KelDownloadClose(dl);
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{expected});
    }

    // A clip of a record file: only the part asked for, from the key frame at its start.
    void clipDownloadWritesThePartAsked()
    {
        std::unique_ptr<CKelFileDescList> list(ListOf(m_h264));
        const QString folder = Path(QStringLiteral("clipped"));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray target = QStringLiteral("filew://local/type=rec&format=dav&pathname=%1&clipfrom=2000&clipto=5000")
                                      .arg(folder).toLocal8Bit();
        KEL_DOWNLOAD dl = nullptr;
        QCOMPARE(KelDownloadOpenFile(&dl, target.constData(), list.get()), 0);
        QCOMPARE(KelDownloadStart(dl), 0);
        int status = 0, end = 0, progress = 0;
        QTRY_VERIFY_WITH_TIMEOUT(KelDownloadGetProgress(dl, &status, &end, &progress) == 0 && (end != 0 || (status & 0x20)), 60000);
        QCOMPARE(end, 0);
        char path[1024] = {};
        KelDownloadGetFileName(dl, path, sizeof(path));
        KelDownloadClose(dl);
        const Probe src = ProbeFile(m_h264), dst = ProbeFile(QString::fromLocal8Bit(path));
        QVERIFY(dst.ok);
        QVERIFY2(src.duration > 9.0, qPrintable(QString::number(src.duration)));
        // Key frames every second: the clip starts at 2 s and ends with the picture at 5 s.
        QVERIFY2(dst.duration > 2.5 && dst.duration < 3.6, qPrintable(QString::number(dst.duration)));
    }

    // A fragmented mp4 cut anywhere keeps every whole fragment before the cut: in a fragment's
    // header, in its pictures or in the index at the end, the record reader takes the file and
    // a copy of it holds at least those fragments.
    void cutMp4KeepsItsWholeFragments()
    {
        int end = -1;
        const QString whole = Download(QStringLiteral("mp4"), QStringLiteral("tocut"), &end);
        QCOMPARE(end, 0);
        QFile f(whole);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        struct Box
        {
            qint64 at, size;
            QByteArray type;
        };
        QList<Box> boxes;
        for (qint64 at = 0; at + 8 <= bytes.size();) {
            const qint64 size = qFromBigEndian<quint32>(bytes.constData() + at);
            boxes << Box{at, size, bytes.mid(int(at) + 4, 4)};
            if (size < 8)
                break;
            at += size;
        }
        QList<qint64> cuts;
        int fragments = 0;
        for (const Box& b : boxes) {
            if (b.type == "moof" && ++fragments <= 4)
                cuts << b.at + 1 << b.at + 8 << b.at + b.size / 2 << b.at + b.size - 1;
            if (b.type == "mdat" && fragments == 3)
                cuts << b.at + b.size / 2;
            if (b.type == "mfra")
                cuts << b.at + b.size / 2;
        }
        QVERIFY2(fragments >= 8, qPrintable(QString::number(fragments)));
        for (qint64 cut : cuts) {
            int before = 0; // fragments (header and pictures) wholly before the cut
            for (int i = 0; i + 1 < boxes.size(); ++i)
                if (boxes[i].type == "moof" && boxes[i + 1].type == "mdat" && boxes[i + 1].at + boxes[i + 1].size <= cut)
                    ++before;
            const QString part = Path(QStringLiteral("cut%1.mp4").arg(cut));
            QFile out(part);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes.left(int(cut)));
            out.close();
            const QString at = QStringLiteral("cut at %1 (%2 whole fragments)").arg(cut).arg(before);
            std::unique_ptr<CKelFileDescList> list(ListOf(part));
            QVERIFY2(list->GetAt(0)->GetWidth() > 0, qPrintable(at));
            if (before == 0)
                continue;
            int copied = -1;
            const QString copy = Download(QStringLiteral("mp4"), QStringLiteral("copy%1").arg(cut), &copied, nullptr, part);
            QVERIFY2(copied == 0, qPrintable(at));
            const Probe p = ProbeFile(copy);
            // A fragment is a second (a key picture a second).
            QVERIFY2(p.ok && p.duration >= before - 0.1, qPrintable(at + QStringLiteral(": %1 s").arg(p.duration)));
        }
    }

    void listDownloadJoinsTheFiles()
    {
        CKelFileDescList list(true);
        for (const QString& f : {m_h264, m_second}) {
            CKelString uri;
            MediaHelper::LocalFileUri(f, &uri);
            auto* d = new CKelFileDesc;
            d->SetUri(uri);
            list.Add(d);
        }
        KelRecordGetFileDesc(&list);
        FileDownloadRequest req;
        req.target = QStringLiteral("filew://local/type=rec&format=mp4&pathname=%1&filename=joined").arg(m_dir.path());
        req.list = &list;
        req.pollMs = 10;
        QCOMPARE(req.Run(), 0);
        const Probe p = ProbeFile(Path(QStringLiteral("joined.mp4")));
        QVERIFY(p.ok);
        QVERIFY2(qAbs(p.duration - 12.0) < 0.5, qPrintable(QString::number(p.duration)));
        // A cancelled request ends at once with a time-out code and no complete file.
        std::atomic<bool> cancel{true};
        req.target = QStringLiteral("filew://local/type=rec&format=mp4&pathname=%1&filename=cancelled").arg(m_dir.path());
        req.cancel = &cancel;
        QCOMPARE(req.Run(), -2);
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("cancelled.mp4"))));
        req.list = nullptr;
        QCOMPARE(req.Run(), -4);
        // Bit rate of a download.
        KEL_DOWNLOAD dl = nullptr;
        QCOMPARE(KelDownloadOpenFile(&dl, QStringLiteral("filew://local/type=rec&format=dav&pathname=%1&filename=rate").arg(m_dir.path()).toLocal8Bit().constData(), &list), 0);
        KelDownloadStart(dl);
        int status = 0, end = 0, progress = 0;
        QTRY_VERIFY_WITH_TIMEOUT(KelDownloadGetProgress(dl, &status, &end, &progress) == 0 && (status & 0x20), 20000);
        int bps = 0;
        QCOMPARE(KelDownloadGetBitrate(dl, &bps), 0);
        QVERIFY(bps > 0);
        int64_t bytes = 0;
        QCOMPARE(KelDownloadGetProgressEx(dl, &status, &end, &progress, &bytes), 0);
        QCOMPARE(bytes, QFileInfo(Path(QStringLiteral("rate.dav"))).size());
        QCOMPARE(KelDownloadClose(dl), 0);
        QCOMPARE(KelDownloadOpenFile(&dl, "filew://local/type=rec&format=mov&pathname=/tmp", &list), -9);
        QVERIFY(!dl);
    }

    void fullDiskEndsWithoutACompleteFile()
    {
        KelCoreSettings s = KelCoreGetSettings();
        const KelCoreSettings saved = s;
        s.maxRecordBytes = 20000;
        KelCoreSetSettings(s);
        int end = 0;
        const QString out = Download(QStringLiteral("mp4"), QStringLiteral("full"), &end);
        KelCoreSetSettings(saved);
        QCOMPARE(end, int(KelMediaError::DiskFull));
        QVERIFY(out.isEmpty());
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("full.mp4"))));
        QVERIFY(QFileInfo::exists(Path(QStringLiteral("full.mp4.part"))));
    }

    void davCutInHalfStillPlaysToTheCut()
    {
        int end = 0;
        const QString out = Download(QStringLiteral("dav"), QStringLiteral("cut"), &end);
        QCOMPARE(end, 0);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray half = f.read(f.size() / 2);
        const QString cutPath = Path(QStringLiteral("half.dav"));
        QFile c(cutPath);
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write(half);
        c.close();
        AVFormatContext* fmt = nullptr;
        QVERIFY(avformat_open_input(&fmt, QFile::encodeName(cutPath).constData(), nullptr, nullptr) >= 0);
        QVERIFY(avformat_find_stream_info(fmt, nullptr) >= 0);
        AVPacket* pkt = av_packet_alloc();
        int packets = 0;
        double last = 0;
        while (av_read_frame(fmt, pkt) >= 0) {
            ++packets;
            if (pkt->pts != AV_NOPTS_VALUE)
                last = qMax(last, pkt->pts * av_q2d(fmt->streams[pkt->stream_index]->time_base));
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
        avformat_close_input(&fmt);
        QVERIFY2(packets > 80 && last > 3.0, qPrintable(QStringLiteral("%1 packets to %2 s").arg(packets).arg(last)));
        // And the engine plays it.
        KEL_PLAYER p = OpenFilePlayer(cutPath);
        QVERIFY(p);
        KelPlayerSetSpeed(p, 8);
        KelPlayerStart(p);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(p) > 50, 10000);
        KelPlayerDelete(p);
    }

    void liveRecordingWritesSegments()
    {
        NoticeLog log;
        const QString folder = Path(QStringLiteral("live"));
        LocalRecordSpec spec;
        spec.format = 1;
        spec.segmentSeconds = 3;
        spec.folder = folder;
        spec.fileName = QStringLiteral("cam");
        spec.url = CKelString(m_h264);
        spec.context = &log;
        spec.function = &NoticeLog::Callback;
        KEL_DOWNLOAD dl = nullptr;
        QCOMPARE(MediaHelper::StartLocalRecord(&dl, spec), 0);
        QVERIFY(dl);
        int status = 0, end = 0, progress = 0;
        QTRY_VERIFY_WITH_TIMEOUT(KelDownloadGetProgress(dl, &status, &end, &progress) == 0 && (end != 0 || (status & 0x20)), 20000);
        QCOMPARE(MediaHelper::DownloadClose(&dl, &log, &NoticeLog::Callback), 0);
        QVERIFY(!dl);
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.dav")}, QDir::Files, QDir::Name);
        QVERIFY2(files.size() >= 3 && files.size() <= 5, qPrintable(files.join(',')));
        QCOMPARE(log.segments.load(), files.size());
        QVERIFY(files.contains(QStringLiteral("cam.dav")));
        QVERIFY(files.contains(QStringLiteral("cam_1.dav")));
        const Probe first = ProbeFile(QDir(folder).filePath(QStringLiteral("cam.dav")));
        QVERIFY(first.ok);
        QVERIFY2(first.duration > 2.5 && first.duration < 4.5, qPrintable(QString::number(first.duration)));
        // A bad format or missing folder leaves no handle behind.
        spec.format = 9;
        QCOMPARE(MediaHelper::StartLocalRecord(&dl, spec), -4);
        QVERIFY(!dl);
        spec.format = 1;
        spec.url = CKelString("");
        QCOMPARE(MediaHelper::StartLocalRecord(&dl, spec), -9);
        QVERIFY(!dl);
    }

    void pictureFetchAndSnapshots()
    {
        CKelFileDesc d;
        CKelString uri;
        MediaHelper::LocalFileUri(m_h264, &uri);
        d.SetUri(uri);
        PictureDownloadRequest req;
        req.desc = &d;
        CPacket* pic = nullptr;
        QCOMPARE(req.Run(&pic), 0);
        QVERIFY(pic);
        const QImage img = QImage::fromData(pic->FrameGetData(), pic->FrameGetLength(), "JPG");
        pic->Release();
        QCOMPARE(img.size(), QSize(320, 240));
        QCOMPARE(ReadStamp(img), 0);

        KEL_PLAYER p = OpenFilePlayer(m_h264);
        SnapshotSpec snap;
        snap.folder = Path(QStringLiteral("snaps"));
        snap.fileName = QStringLiteral("s");
        CKelString saved;
        QCOMPARE(MediaHelper::SaveSnapshot(p, snap, &saved), -9); // no picture yet
        KelPlayerStart(p);
        QTRY_VERIFY_WITH_TIMEOUT(Stamp(p) >= 0, 10000);
        for (int format : {0, 1}) {
            snap.format = format;
            QCOMPARE(MediaHelper::SaveSnapshot(p, snap, &saved), 0);
            const QString ext = format ? QStringLiteral("bmp") : QStringLiteral("jpg");
            QCOMPARE(saved.ToQString(), QDir(snap.folder).filePath(QStringLiteral("s.") + ext));
            QImageReader r(saved.ToQString());
            QCOMPARE(r.format(), format ? QByteArray("bmp") : QByteArray("jpeg"));
            QCOMPARE(MediaHelper::SaveSnapshot(p, snap, &saved), 0);
            QCOMPARE(saved.ToQString(), QDir(snap.folder).filePath(QStringLiteral("s (1).") + ext));
        }
        // A Windows folder lands in the user's folders, never in a "c:" folder.
        snap.folder = QStringLiteral("c:/Picture/Snap");
        snap.format = 0;
        QCOMPARE(MediaHelper::SaveSnapshot(p, snap, &saved), 0);
        QVERIFY(saved.ToQString().startsWith(Platform::LocalFolder(QStringLiteral("c:/Picture/Snap")) + QLatin1Char('/')));
        QVERIFY(QFileInfo::exists(saved.ToQString()));
        QVERIFY(!QFileInfo::exists(QStringLiteral("c:")));
        snap.folder.clear();
        QCOMPARE(MediaHelper::SaveSnapshot(p, snap), -4);
        QCOMPARE(MediaHelper::SaveSnapshot(nullptr, snap), -4);
        KelPlayerDelete(p);
    }

    void playerWindowShowsMovingPicture()
    {
        QWidget w;
        w.setAttribute(Qt::WA_StyledBackground);
        w.setStyleSheet(QStringLiteral("background:black;"));
        w.resize(320, 240);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        KEL_PLAYER p = nullptr;
        KEL_TASK task = nullptr;
        QCOMPARE(MediaHelper::OpenLocalFile(&p, &task, KelPlayerWindow(&w), m_h264), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ReadStamp(w.grab().toImage()) > 0 && ReadStamp(w.grab().toImage()) < 250, 10000);
        // It moves on: a picture ten later comes (a loaded machine may take a while for it).
        const int a = ReadStamp(w.grab().toImage());
        QTRY_VERIFY2_WITH_TIMEOUT(ReadStamp(w.grab().toImage()) > a + 10,
                                  qPrintable(QStringLiteral("%1 then %2").arg(a).arg(ReadStamp(w.grab().toImage()))), 10000);
        // The bit rate is known once the first second of the stream was read.
        int64_t bps = 0;
        QTRY_VERIFY2_WITH_TIMEOUT(KelPlayerGetBitrate(p, &bps) == 0 && bps > 10000, qPrintable(QString::number(bps)), 10000);
        // Hidden, the window shows its own background again.
        KelPlayerShow(p, false);
        QTRY_COMPARE_WITH_TIMEOUT(ReadStamp(w.grab().toImage()), 0, 5000);
        QCOMPARE(MediaHelper::PlayerClose(&p), 0);
        QVERIFY(!p);
        QCOMPARE(MediaHelper::PlayTaskClose(&task), 0);
        QVERIFY(!task);
        // A widget that dies before its player does no harm.
        auto* gone = new QWidget;
        KEL_PLAYER q = OpenFilePlayer(m_h264, nullptr, KelPlayerWindow(gone));
        KelPlayerStart(q);
        QTest::qWait(200);
        delete gone;
        QTest::qWait(200);
        KelPlayerDelete(q);
        QCoreApplication::processEvents();
    }

    void targetAddresses_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("uri");
        const QString rec = Platform::LocalFolder(QStringLiteral("c:/Record/Download"));
        const QString cut = Platform::LocalFolder(QStringLiteral("c:/Record/Cut"));
        const QString pic = Platform::LocalFolder(QStringLiteral("c:/Picture/Download"));
        const QString base = m_dir.filePath(QStringLiteral("base"));
        QTest::newRow("download, default folder") << 0 << 2 << 3 << "NVR" << "Cam 1" << QString() << 0
            << "filew://local/type=rec&format=mp4&pathname=" + rec + "/NVR/Cam 1";
        QTest::newRow("clip, default folder") << 2 << 2 << 1 << "NVR" << "Cam 1" << QString() << 0
            << "filew://local/type=rec&format=dav&merge=true&pathname=" + cut;
        QTest::newRow("picture keeps no channel") << 0 << 3 << 4 << "NVR" << "Cam 1" << QString() << 0
            << "filew://local/type=pic&format=jpg&pathname=" + pic + "/NVR";
        QTest::newRow("base folder, avi") << 0 << 0 << 2 << "D" << QString() << base << 0
            << "filew://local/type=rec&format=avi&pathname=" + base + "/Download/D";
        QTest::newRow("other type keeps the base") << 0 << 7 << 1 << "D" << "C" << base << 0
            << "filew://local/type=rec&format=dav&pathname=" + base;
        QTest::newRow("special characters") << 0 << 1 << 1 << "a/b:c" << "x*y?" << base << 0
            << "filew://local/type=rec&format=dav&pathname=" + base + "/Download/a_b_c/x_y_";
        QTest::newRow("dots cannot leave the folder") << 0 << 1 << 1 << ".." << "." << base << 0
            << "filew://local/type=rec&format=dav&pathname=" + base + "/Download/__/_";
        // Names lose "&" and "=" (file-name cleaning); the address escapes what a folder keeps.
        QTest::newRow("ampersand adds no item") << 0 << 1 << 1 << "a&format=avi" << QString() << base << 0
            << "filew://local/type=rec&format=dav&pathname=" + base + "/Download/a_format_avi";
        QTest::newRow("bad format") << 0 << 1 << 5 << "D" << "C" << base << -4 << QString();
        QTest::newRow("format 0") << 0 << 1 << 0 << "D" << "C" << base << -4 << QString();
    }
    void targetAddresses()
    {
        QFETCH(int, kind);
        QFETCH(int, type);
        QFETCH(int, format);
        QFETCH(QString, device);
        QFETCH(QString, channel);
        QFETCH(QString, base);
        QFETCH(int, result);
        QFETCH(QString, uri);
        DownloadTarget t;
        t.kind = kind;
        t.type = type;
        t.format = format;
        t.deviceName = device;
        t.channelName = channel;
        t.baseFolder = base;
        CKelString out;
        QCOMPARE(t.BuildUri(out), result);
        if (result == 0) {
            QCOMPARE(out.ToQString(), uri);
            const KelLocalTarget parsed = KelLocalTarget::Parse(out.GetBuffer());
            QVERIFY(QFileInfo(parsed.pathname.ToQString()).isDir());
        }
    }

    void defaultFoldersLiveInTheUsersFolders_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("expected");
        const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QTest::newRow("record") << "c:/Record/Download" << videos + "/SightSuite/Record/Download";
        QTest::newRow("backslashes") << "C:\\Record\\Cut" << videos + "/SightSuite/Record/Cut";
        QTest::newRow("picture") << "c:/Picture/Snap" << data + "/SightSuite/Picture/Snap";
        QTest::newRow("dots dropped") << "d:/Record/../../etc" << videos + "/SightSuite/Record/etc";
        QTest::newRow("not a drive") << "/tmp/x" << "/tmp/x";
    }
    void defaultFoldersLiveInTheUsersFolders()
    {
        QFETCH(QString, windows);
        QFETCH(QString, expected);
        QCOMPARE(Platform::LocalFolder(windows), expected);
        QVERIFY(!Platform::LocalFolder(windows).startsWith(QStringLiteral("c:")));
    }

    void smartStreamAddresses_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::newRow("loopback gets ap=2") << "vesk://admin:pw@127.0.0.1:9000/idc=3" << 0 << "vesk://127.0.0.1:9000/mode=smart&idc=3&ap=2" << "admin";
        QTest::newRow("no idc gives 1") << "vesk://10.1.2.3:9000/" << 0 << "vesk://10.1.2.3:9000/mode=smart&idc=1" << "";
        QTest::newRow("idc not a number") << "vesk://10.1.2.3:9000/idc=x" << -4 << QString() << QString();
        QTest::newRow("other scheme") << "rtsp://10.1.2.3/live" << -10 << QString() << QString();
        QTest::newRow("empty") << "" << -1 << QString() << QString();
    }
    void smartStreamAddresses()
    {
        QFETCH(QString, device);
        QFETCH(int, result);
        QFETCH(QString, url);
        QFETCH(QString, user);
        SmartStreamSpec spec;
        QCOMPARE(MediaHelper::BuildSmartStreamUrl(device.toUtf8().constData(), &spec), result);
        if (result == 0) {
            QCOMPARE(spec.url.ToQString(), url);
            QCOMPARE(spec.user.ToQString(), user);
        }
    }

    void localFileAddresses_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("uri");
        QTest::newRow("backslashes, DAV") << "D:\\rec\\a.DAV" << 0 << "filer://local/type=rec&format=dav&filename=D:/rec/a.DAV";
        QTest::newRow("mp4") << "/v/b.mp4" << 0 << "filer://local/type=rec&format=mp4&filename=/v/b.mp4";
        QTest::newRow("ampersand escaped") << "/v/a&b.avi" << 0 << "filer://local/type=rec&format=avi&filename=/v/a%26b.avi";
        QTest::newRow("not playable") << "/v/c.txt" << -10 << QString();
        QTest::newRow("too long") << "/" + QString(300, 'x') + ".mp4" << -4 << QString();
    }
    void localFileAddresses()
    {
        QFETCH(QString, path);
        QFETCH(int, result);
        QFETCH(QString, uri);
        CKelString out;
        QCOMPARE(MediaHelper::LocalFileUri(path, &out), result);
        if (result == 0)
            QCOMPARE(out.ToQString(), uri);
        QCOMPARE(MediaHelper::IsPlayableFile(QStringLiteral("KELFS")), true);
    }

    void cloudAuthen_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("inserted before cloud id") << "vesk://h/mode=file/cloudid=9&x" << "vesk://h/mode=file/authen=u&p/cloudid=9&x";
        QTest::newRow("replaced before cloud id") << "vesk://h/authen=a&b/cloudid=9" << "vesk://h/authen=u&p/cloudid=9";
        QTest::newRow("after cloud id untouched") << "vesk://h/cloudid=9/authen=a&b" << "vesk://h/cloudid=9/authen=a&b";
        QTest::newRow("no cloud id untouched") << "vesk://h/mode=file" << "vesk://h/mode=file";
    }
    void cloudAuthen()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        CKelFileDescList list(true);
        auto* d = new CKelFileDesc;
        d->SetUri(CKelString(in));
        list.Add(d);
        QCOMPARE(MediaHelper::AddCloudAuthen(&list, "u", "p"), 0);
        QCOMPARE(list.GetHead()->GetUri().ToQString(), out);
        QCOMPARE(MediaHelper::AddCloudAuthen(nullptr, "u", "p"), -4);
    }

    void recordFileUriPutsThePasswordBack()
    {
        const CKelString uri = MediaHelper::RecordFileUri("vesk://admin:*****@10.0.0.5:9000", "admin", "p@ss", "ch01_0001.dav");
        QCOMPARE(uri.ToQString(), QStringLiteral("vesk://admin:p%40ss@10.0.0.5:9000/mode=file&type=rec&filename=ch01_0001.dav"));
    }

    void fisheyeSnapSizes_data()
    {
        QTest::addColumn<int>("stream");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("17 main") << 1 << 17 << 0 << QList<int>{1488, 247, 1488, 617, 1488, 864};
        QTest::newRow("20 main") << 1 << 20 << 0 << QList<int>{534, 534, 476, 267, 1488, 534};
        QTest::newRow("24 main") << 1 << 24 << 0 << QList<int>{496, 288, 496, 288, 1488, 864};
        QTest::newRow("18 sub") << 2 << 18 << 0 << QList<int>{832, 480, 0, 0, 832, 480};
        QTest::newRow("19 main") << 1 << 51 << 0 << QList<int>{744, 432, 744, 432, 1488, 864};
        QTest::newRow("22 sub") << 2 << 54 << 0 << QList<int>{831, 138, 277, 171, 832, 480};
        QTest::newRow("23 unknown") << 1 << 23 << -10 << QList<int>{0, 0, 0, 0, 0, 0};
    }
    void fisheyeSnapSizes()
    {
        QFETCH(int, stream);
        QFETCH(int, mode);
        QFETCH(int, result);
        QFETCH(QList<int>, sizes);
        FisheyeSnapSizes s;
        QCOMPARE(MediaHelper::GetFisheyeSnapSizes(stream, mode, &s), result);
        QCOMPARE((QList<int>{s.mainWidth, s.mainHeight, s.subWidth, s.subHeight, s.picWidth, s.picHeight}), sizes);
    }

    void fisheyeSnapshotPlans()
    {
        // Records the joins the snapshot asks for.
        struct Recorder : CKelFishEyeDewarper
        {
            Recorder() : CKelFishEyeDewarper(0, 0, 0, 0, 0, 0, 0) {}
            QStringList joins;
            int SnapHorconcat(const std::vector<int>& v) override { joins << "H" + Text(v); return CKelFishEyeDewarper::SnapHorconcat(v); }
            int SnapVerconcat(const std::vector<int>& v) override { joins << "V" + Text(v); return CKelFishEyeDewarper::SnapVerconcat(v); }
            static QString Text(const std::vector<int>& v)
            {
                QStringList s;
                for (int i : v)
                    s << QString::number(i);
                return s.join(',');
            }
        };
        QImage src(640, 640, QImage::Format_RGB32);
        src.fill(Qt::gray);
        FisheyeSnapSizes sizes;
        QCOMPARE(MediaHelper::GetFisheyeSnapSizes(1, 17, &sizes), 0);
        sizes.path = Path(QStringLiteral("fe9.bmp"));
        sizes.format = 1;
        Recorder nine;
        nine.SetSubViewNum(8);
        nine.ProcessFrame(src);
        QCOMPARE(MediaHelper::SnapFisheyePicture(&nine, sizes), 0);
        QCOMPARE(nine.joins, (QStringList{"H1,2,3", "H4,0,5", "H6,7,8", "V9,10,11"}));
        QCOMPARE(QImage(sizes.path).size(), QSize(1488, 864));
        Recorder six;
        six.SetSubViewNum(5);
        six.ProcessFrame(src);
        sizes.path = Path(QStringLiteral("fe6.bmp"));
        QCOMPARE(MediaHelper::SnapFisheyePicture(&six, sizes), -1);
        QVERIFY(!QFileInfo::exists(sizes.path));
        QCOMPARE(MediaHelper::SnapFisheyePicture(nullptr, sizes), -4);
        // Main view type 0, 1488 x 864: a square with black borders of 312 pixels.
        Recorder one;
        one.ProcessFrame(src);
        FisheyeSnapSizes whole;
        MediaHelper::GetFisheyeSnapSizes(1, 18, &whole);
        whole.path = Path(QStringLiteral("fe1.bmp"));
        whole.format = 1;
        QCOMPARE(MediaHelper::SnapFisheyePicture(&one, whole), 0);
        const QImage pic(whole.path);
        QCOMPARE(pic.size(), QSize(1488, 864));
        QCOMPARE(qGray(pic.pixel(100, 432)), 0);
        QVERIFY(qGray(pic.pixel(744, 432)) > 100);
    }

    void fisheyeViewsAreRemapped()
    {
        // Top half red, bottom half blue: a view turned towards the bottom sees blue.
        QImage src(640, 640, QImage::Format_RGB32);
        src.fill(Qt::red);
        QPainter(&src).fillRect(0, 320, 640, 320, Qt::blue);
        CKelFishEyeDewarper d(0, 0, 0, 0, 0, 0, 0);
        QCOMPARE(d.SetSubViewNum(2), 0);
        d.SetNormalY(45, 0);
        d.SetNormalZ(0, 0);
        d.SetNormalY(45, 1);
        d.SetNormalZ(180, 1);
        d.ProcessFrame(src);
        const QImage down = d.ViewPicture(1), up = d.ViewPicture(2);
        QVERIFY(!down.isNull());
        QCOMPARE(QColor(down.pixel(down.width() / 2, down.height() / 2)), QColor(Qt::blue));
        QCOMPARE(QColor(up.pixel(up.width() / 2, up.height() / 2)), QColor(Qt::red));
        // Pointing a view at a place of the main view centres it there.
        KelFEPoint p;
        p.x = 320;
        p.y = 160; // above the centre: red
        QCOMPARE(d.MoveNormalView(p, 0), 0);
        d.ProcessFrame(src);
        const QImage moved = d.ViewPicture(1);
        QCOMPARE(QColor(moved.pixel(moved.width() / 2, moved.height() / 2)), QColor(Qt::red));
        // Arrangement of ceiling sub views.
        CKelFishEyeDewarper ring(0, 0, 0, 0, 0, 0, 0);
        ring.SetSubViewNum(3);
        QCOMPARE(MediaHelper::ArrangeDewarpViews(&ring), 0);
        for (int i = 0; i < 3; ++i) {
            KelFENormalParam n;
            ring.GetNormalParam(i, &n);
            QCOMPARE(n.y, 80.0f);
            QCOMPARE(n.z, float(i * 120));
        }
        DewarpControl c;
        c.view = -1;
        c.groundOrWall = 50;
        ring.SetMainViewType(1, false);
        MediaHelper::ApplyDewarpControl(&ring, c);
        int ground = 0;
        ring.GetGroundParam(&ground);
        QCOMPARE(ground, 50);
        QCOMPARE(MediaHelper::ApplyDewarpControl(nullptr, c), -1);
        QCOMPARE(MediaHelper::DewarperZoomView(nullptr, 2, 0), -4);
    }

    void dewarperAttachedToAPlayer()
    {
        QWidget main, sub;
        main.resize(200, 200);
        sub.resize(160, 90);
        CKelFishEyeDewarper* d = nullptr;
        DewarpSetup setup;
        setup.mainWindow = &main;
        setup.subWindows[0] = &sub;
        setup.subViewCount = 1;
        QCOMPARE(MediaHelper::CreateDewarper(&d, setup), 0);
        KEL_PLAYER p = OpenFilePlayer(m_h264);
        QCOMPARE(MediaHelper::PlayerOpenDewarp(p, d), 0);
        KelPlayerStart(p);
        QTRY_VERIFY_WITH_TIMEOUT(d->ViewPicture(1).size() == QSize(160, 90), 10000);
        QCOMPARE(MediaHelper::PlayerCloseDewarp(p, d), 0);
        QCOMPARE(MediaHelper::PlayerOpenDewarp(p, nullptr), -1);
        KelPlayerDelete(p);
        QCOMPARE(MediaHelper::DeleteDewarper(&d), 0);
        QVERIFY(!d);
        QCOMPARE(MediaHelper::DeleteDewarper(&d), -1);
    }

    // The close of a dewarper waits for the picture it is taking, so that its owner may free it
    // at once after.
    void dewarperCloseWaitsForItsPicture()
    {
        struct SlowDewarper : CKelFishEyeDewarper
        {
            SlowDewarper() : CKelFishEyeDewarper(0, 0, 0, 0, 0, 0, 0) {}
            std::atomic<bool> inside{false};
            std::atomic<int> pictures{0};
            void ProcessFrame(const QImage& picture) override
            {
                inside = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                CKelFishEyeDewarper::ProcessFrame(picture);
                ++pictures;
                inside = false;
            }
        };
        SlowDewarper d;
        KEL_PLAYER p = OpenFilePlayer(m_h264);
        QCOMPARE(MediaHelper::PlayerOpenDewarp(p, &d), 0);
        KelPlayerStart(p);
        QTRY_VERIFY_WITH_TIMEOUT(d.inside, 10000);
        QCOMPARE(MediaHelper::PlayerCloseDewarp(p, &d), 0);
        QVERIFY(!d.inside);
        const int taken = d.pictures;
        QTest::qWait(500);
        QCOMPARE(d.pictures.load(), taken); // none after the close
        KelPlayerDelete(p);
    }
};

QTEST_MAIN(TestKelCoreMedia)
#include "tst_KelCoreMedia.moc"
