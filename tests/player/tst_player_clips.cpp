// The clip export queue: what a task reports for the progress it sees, the order of two exports,
// the format of the written file and a report that came before its receiver.

#include "DownloadManager.h"
#include "KelFile.h"

#include "TestVideo.h"

#include <KelBase/CKelTime.h>
#include <KelCore/KelDownload.h>
#include <KelFSBase/KelFSBase.h>
#include <KelRecord/KelRecord.h>
#include <test/KelDownloadTest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Collects the reports a task sends to it (any thread).
struct Receiver : CKelObject
{
    struct Report
    {
        CKelObject* task;
        unsigned code;
        QString path, name;
    };
    mutable std::mutex lock;
    QList<Report> reports;

    int OnReport(CKelObject* task, unsigned code, void* path, void* name)
    {
        std::lock_guard<std::mutex> l(lock);
        reports.append({task, code, path ? QString::fromLocal8Bit(static_cast<char*>(path)) : QString(),
                        name ? QString::fromLocal8Bit(static_cast<char*>(name)) : QString()});
        return 0;
    }
    int Count() const
    {
        std::lock_guard<std::mutex> l(lock);
        return reports.size();
    }
    Report At(int i) const
    {
        std::lock_guard<std::mutex> l(lock);
        return reports.at(i);
    }
};

// Duration in seconds of a written record, as the record descriptors read it.
double DurationOf(const QString& path)
{
    CKelFileDescList list(true);
    auto* d = new CKelFileDesc;
    d->SetUri(CKelString(CKelFile::LocalFileAddress(path, QFileInfo(path).suffix())));
    list.Add(d);
    if (KelRecordGetFileDesc(&list) != 0)
        return -1;
    return CKelTime::GetTimeSpan(d->GetTimeE(), d->GetTimeS()) / 1000.0;
}

// The pictures of a written record: the source's frame numbers on the first and the last, and
// whether every one in between follows the one before it.
struct Pictures
{
    int first = -1, last = -1, count = 0;
    bool inOrder = true;
};

Pictures PicturesOf(const QString& path)
{
    Pictures out;
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return out;
    const AVCodec* codec = nullptr;
    const int video = avformat_find_stream_info(fmt, nullptr) >= 0 ? av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0) : -1;
    AVCodecContext* dec = video >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (dec && avcodec_parameters_to_context(dec, fmt->streams[video]->codecpar) >= 0 && avcodec_open2(dec, codec, nullptr) >= 0) {
        AVPacket* pkt = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        auto take = [&] {
            while (avcodec_receive_frame(dec, frame) == 0) {
                // The stamp's bits: columns of 1/16 of the width at the top, light for 1.
                const int y = qMax(2, frame->height / 12 / 2), blockW = frame->width / 16;
                int n = 0;
                for (int bit = 0; bit < 16; ++bit)
                    n = (n << 1) | (frame->data[0][y * frame->linesize[0] + bit * blockW + blockW / 2] > 128 ? 1 : 0);
                if (out.count && n != out.last + 1)
                    out.inOrder = false;
                if (!out.count)
                    out.first = n;
                out.last = n;
                ++out.count;
                av_frame_unref(frame);
            }
        };
        while (av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == video)
                avcodec_send_packet(dec, pkt);
            av_packet_unref(pkt);
            take();
        }
        avcodec_send_packet(dec, nullptr);
        take();
        av_frame_free(&frame);
        av_packet_free(&pkt);
    }
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
    return out;
}

} // namespace

class TestPlayerClips : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_video;
    CKelFile m_entry;
    // A second source whose key pictures fall off whole seconds (one every 1.6 s).
    CKelFile m_offEntry;
    // The same with two pictures between reference ones, coded after the later one: the
    // pictures at a clip's end come after one beyond it in the file.
    CKelFile m_bEntry;

    static void Load(const QString& path, CKelFile* entry)
    {
        CKelFileDescList list(true);
        auto* d = new CKelFileDesc;
        d->SetUri(CKelString(CKelFile::LocalFileAddress(path, QStringLiteral("mp4"))));
        list.Add(d);
        QCOMPARE(KelRecordGetFileDesc(&list), 0);
        QCOMPARE(entry->InitFromDesc(d), 0);
        QCOMPARE(int(entry->kind), 1);
    }

    // The entry's span from a to b milliseconds of the file.
    static CKelFile* SpanMs(const CKelFile& entry, int a, int b)
    {
        auto* e = new CKelFile;
        e->ClassifySource(entry.source.GetBuffer());
        e->startTime = entry.startTime;
        e->startTime.Add(a);
        e->endTime = entry.startTime;
        e->endTime.Add(b);
        e->length = entry.length;
        return e;
    }
    // The entry's span from a seconds to b seconds of the file.
    CKelFile* Span(int a, int b) { return SpanMs(m_entry, a * 1000, b * 1000); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_video = m_dir.filePath(QStringLiteral("source.mp4"));
        TestVideoSpec spec;
        spec.path = m_video;
        spec.codec = H264OrFallback();
        spec.frames = 500; // 20 s
        QCOMPARE(WriteTestVideo(spec), 0);
        Load(m_video, &m_entry);
        TestVideoSpec off = spec;
        off.path = m_dir.filePath(QStringLiteral("off.mp4"));
        off.gop = 40;
        QCOMPARE(WriteTestVideo(off), 0);
        Load(off.path, &m_offEntry);
        TestVideoSpec b = off;
        b.path = m_dir.filePath(QStringLiteral("bframes.mp4"));
        b.bframes = 2;
        QCOMPARE(WriteTestVideo(b), 0);
        Load(b.path, &m_bEntry);
    }

    // What one task reports for a run of progress polls (status, error per poll).
    void pollRules_data()
    {
        QTest::addColumn<QList<QPair<int, int>>>("polls");
        QTest::addColumn<int>("reportAt"); // 1-based poll, 0 none
        QTest::addColumn<int>("code");
        using P = QPair<int, int>;
        QTest::newRow("finished twice") << QList<P>{{0x20, 0}, {0x20, 0}} << 2 << 1;
        QTest::newRow("finished once, then lost") << QList<P>{{0x20, 0}, {0x10, 0}, {0x10, 0}, {0x20, 0}} << 4 << 1;
        QTest::newRow("still running") << QList<P>{{0x10, 0}, {0x10, 0}, {0x10, 0}} << 0 << 0;
        QTest::newRow("disk full") << QList<P>{{0x10, 0}, {0x40, -22}} << 2 << 3;
        QTest::newRow("finished with disk full") << QList<P>{{0x20, -22}, {0x20, -22}} << 2 << 3;
        QTest::newRow("source unreadable") << QList<P>{{0x40, -9}} << 1 << 2;
    }
    void pollRules()
    {
        using Polls = QList<QPair<int, int>>;
        QFETCH(Polls, polls);
        QFETCH(int, reportAt);
        std::unique_ptr<CKelFile> e(Span(0, 4));
        CKelDownload task(e.get(), CKelString(m_dir.path().toLocal8Bit()), 0);
        CKelFileDescList list(true);
        auto* d = new CKelFileDesc;
        d->SetUri(e->source);
        list.Add(d);
        QCOMPARE(KelDownloadOpenFile(&task.download, "filew://local/type=rec&format=dav&pathname=/nonexistent", &list), 0);
        Receiver r;
        QCOMPARE(task.reportSignal.Attach(&r, &Receiver::OnReport), 0);
        int reportedAt = 0;
        for (int i = 0; i < polls.size(); ++i) {
            QVERIFY(KelDownloadTest::SetProgress(task.download, polls[i].first, polls[i].second, 0, 0, 0));
            if (task.PollOnce()) {
                reportedAt = i + 1;
                break;
            }
        }
        QCOMPARE(reportedAt, reportAt);
        QCOMPARE(r.Count(), reportAt ? 1 : 0);
        if (reportAt) {
            QTEST(int(r.At(0).code), "code");
            QCOMPARE(r.At(0).path, m_video);
        }
        task.reportSignal.Detach(&r);
    }

    void formats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("DAV") << 0 << QByteArray("format=dav");
        QTest::newRow("AVI") << 1 << QByteArray("format=avi");
        QTest::newRow("2 writes DAV") << 2 << QByteArray("format=dav");
        QTest::newRow("7 writes DAV") << 7 << QByteArray("format=dav");
    }
    void formats()
    {
        QFETCH(int, format);
        CDownloadManager manager;
        std::unique_ptr<CKelFile> e(Span(1, 3));
        CKelDownload* task = nullptr;
        QCOMPARE(manager.AddTask(&task, e.get(), CKelString(m_dir.filePath(QStringLiteral("f%1").arg(format)).toLocal8Bit()), format), 0);
        QVERIFY(task && task->download);
        const QByteArray target = KelDownloadTest::Target(task->download);
        QFETCH(QByteArray, text);
        QVERIFY2(target.contains(text), target.constData());
        QVERIFY(task->outputName.ToQString().endsWith(QLatin1String(text.mid(7))));
        // The engine is handed the clip's span after the entry's source.
        const QByteArray uri = KelDownloadTest::SourceUri(task->download, 0);
        QVERIFY2(uri.startsWith(e->source.ToByteArray() + "&from="), uri.constData());
        QVERIFY2(uri.endsWith("&len=2"), uri.constData());
    }

    // Two exports in a row: the second waits for the first; each file holds its span.
    void twoInARow()
    {
        CDownloadManager manager;
        manager.pollIntervalMs = 50;
        Receiver r;
        std::unique_ptr<CKelFile> first(Span(2, 6)), second(Span(10, 18));
        const QString folder = m_dir.filePath(QStringLiteral("two"));
        QVERIFY(QDir().mkpath(folder));
        CKelDownload* a = nullptr;
        CKelDownload* b = nullptr;
        QCOMPARE(manager.AddTask(&a, first.get(), CKelString(folder.toLocal8Bit()), 1), 0);
        QCOMPARE(manager.AttachReport(a, &r, &Receiver::OnReport), 0);
        QCOMPARE(manager.AddTask(&b, second.get(), CKelString(folder.toLocal8Bit()), 1), 0);
        // The first export takes two polls at least: the second waits meanwhile.
        QCOMPARE(manager.Waiting(), 1);
        QCOMPARE(manager.AttachReport(b, &r, &Receiver::OnReport), 0);
        QVERIFY(a && b && a != b);
        QTRY_COMPARE_WITH_TIMEOUT(r.Count(), 2, 60000);
        QCOMPARE(r.At(0).task, static_cast<CKelObject*>(a));
        QCOMPARE(r.At(1).task, static_cast<CKelObject*>(b));
        QCOMPARE(int(r.At(0).code), 1);
        QCOMPARE(int(r.At(1).code), 1);
        const QString fileA = QDir(folder).filePath(r.At(0).name), fileB = QDir(folder).filePath(r.At(1).name);
        QVERIFY2(QFileInfo(fileA).isFile(), qPrintable(fileA));
        QVERIFY2(QFileInfo(fileB).isFile(), qPrintable(fileB));
        QVERIFY(qAbs(DurationOf(fileA) - 4) <= 1.0);
        QVERIFY(qAbs(DurationOf(fileB) - 8) <= 1.0);
        QTRY_COMPARE(manager.Running(), 0);
        QCOMPARE(manager.Waiting(), 0);
        // Finished tasks are freed once their threads have ended.
        QTRY_COMPARE_WITH_TIMEOUT((manager.Reap(), manager.Finished()), 0, 10000);
    }

    // A clip lands in the folder asked, whatever characters its name holds, and holds the
    // pictures of the span asked (25 a second): from the one at its start, also when that one
    // is not a key picture, to the last one before its end, every one in order.
    // from and to in ms of the file; source 0: key pictures on whole seconds, 1: off them,
    // 2: off them and with pictures coded after a later one.
    void clipLandsWholeInItsFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("plain, 6 s") << "clips/plain/" << 0 << 3000 << 9000;
        QTest::newRow("'&', '%' and '=', 6 s") << "clips/a&b%41=c/" << 0 << 3000 << 9000;
        QTest::newRow("from the start, 2 s") << "clips/start/" << 0 << 0 << 2000;
        QTest::newRow("key pictures off whole seconds, 6 s") << "clips/offkeys/" << 1 << 3000 << 9000;
        QTest::newRow("starting on a key picture, 4 s") << "clips/onkey/" << 1 << 3200 << 7200;
        QTest::newRow("ending on a key picture, 4.8 s") << "clips/endkey/" << 1 << 3200 << 8000;
        QTest::newRow("off seconds and key pictures, 5.5 s") << "clips/halves/" << 1 << 2500 << 8000;
        QTest::newRow("a picture before the next key, 1.56 s") << "clips/short/" << 1 << 1640 << 3200;
        QTest::newRow("reordered pictures, 6 s") << "clips/reordered/" << 2 << 3000 << 9000;
        QTest::newRow("reordered pictures from a key picture, 4.4 s") << "clips/reorderedkey/" << 2 << 1600 << 6000;
        QTest::newRow("reordered pictures, off seconds, 2.3 s") << "clips/reorderedoff/" << 2 << 4100 << 6400;
    }
    void clipLandsWholeInItsFolder()
    {
        QFETCH(QString, folder);
        QFETCH(int, source);
        QFETCH(int, from);
        QFETCH(int, to);
        CDownloadManager manager;
        manager.pollIntervalMs = 20;
        Receiver r;
        std::unique_ptr<CKelFile> e(SpanMs(source == 2 ? m_bEntry : source == 1 ? m_offEntry : m_entry, from, to));
        const QString path = m_dir.filePath(folder);
        QVERIFY(QDir().mkpath(path));
        CKelDownload* task = nullptr;
        QCOMPARE(manager.AddTask(&task, e.get(), CKelString(path.toLocal8Bit()), 0), 0);
        QCOMPARE(manager.AttachReport(task, &r, &Receiver::OnReport), 0);
        QTRY_COMPARE_WITH_TIMEOUT(r.Count(), 1, 60000);
        QCOMPARE(int(r.At(0).code), 1);
        const QString file = QDir(path).filePath(r.At(0).name);
        QVERIFY2(QFileInfo(file).isFile(), qPrintable(file));
        QCOMPARE(QDir(path).entryList(QDir::Files).size(), 1);
        const double seconds = DurationOf(file);
        QVERIFY2(qAbs(seconds - (to - from) / 1000.0) <= 0.041, qPrintable(QString::number(seconds)));
        // The pictures that begin within half a frame of the start or later, up to half a frame
        // before the end.
        const int first = (from - 20 + 39) / 40, last = (to - 20 + 39) / 40 - 1;
        const Pictures p = PicturesOf(file);
        QCOMPARE(p.first, first);
        QCOMPARE(p.last, last);
        QVERIFY(p.inOrder);
        QCOMPARE(p.count, last - first + 1);
        QTRY_COMPARE(manager.Running(), 0);
    }

    // A task that failed before its receiver attached reports to it on attaching; the queue
    // goes on with the next.
    void reportBeforeAttach()
    {
        CDownloadManager manager;
        manager.pollIntervalMs = 50;
        std::unique_ptr<CKelFile> e(Span(0, 2));
        const QByteArray longFolder = m_dir.path().toLocal8Bit() + '/' + QByteArray(300, 'x');
        CKelDownload* task = nullptr;
        QCOMPARE(manager.AddTask(&task, e.get(), CKelString(longFolder), 0), 0);
        QVERIFY(task);
        QCOMPARE(task->Reported(), 2);
        Receiver r;
        QCOMPARE(manager.AttachReport(task, &r, &Receiver::OnReport), 0);
        QCOMPARE(r.Count(), 1);
        QCOMPARE(int(r.At(0).code), 2);
        QVERIFY(r.At(0).name.isEmpty());
        QCOMPARE(manager.Running(), 0);
        QCOMPARE(manager.DetachReport(task, &r), 0);
        QCOMPARE(manager.AttachReport(static_cast<CKelDownload*>(nullptr), &r, &Receiver::OnReport), -1);
    }
};

QTEST_MAIN(TestPlayerClips)
#include "tst_player_clips.moc"
