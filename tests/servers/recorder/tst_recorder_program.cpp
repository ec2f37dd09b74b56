// SightRecorder as a program: one copy per user, "stop" and SIGTERM end it in order, a copy
// killed mid-recording leaves its disks, plans and files for the next one, which records on, and
// a client killed mid-download leaves it recording and serving.
#include "CommandChannel.h"
#include "PanelUtils.h"
#include "RecorderStartup.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelBase/KelRefPtr.h>
#include <KelFSBase/KelFSBase.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataREC.h>
#include <SightInfra/ShareMemory.h>
#include <test/DeviceWorldTest.h>

#include <DevSimPorts.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

extern "C" {
#include <libavformat/avformat.h>
}

#include <signal.h>
#include <sys/socket.h>

namespace {

QString Program()
{
    return qEnvironmentVariable("DORN_TEST_PROGRAM_DIR") + QStringLiteral("/SightRecorder");
}

QByteArray Block()
{
    SHAREMEMORY_HANDLE h = ShareMemoryCreate(CommandChannel::BlockName(CommandChannel::RecorderService).toStdString().c_str(), 1);
    QByteArray data(ShareMemoryBlockSize, '\0');
    ShareMemoryRead(h, 1, data.data(), data.size());
    ShareMemoryDelete(h);
    return data.left(int(qstrlen(data.constData())));
}

void WriteBlock(const QByteArray& word)
{
    SHAREMEMORY_HANDLE h = ShareMemoryCreate(CommandChannel::BlockName(CommandChannel::RecorderService).toStdString().c_str(), 1);
    QByteArray data(ShareMemoryBlockSize, '\0');
    std::memcpy(data.data(), word.constData(), size_t(word.size()));
    ShareMemoryWrite(h, ShareMemoryBlockSize, 1, data.constData(), data.size());
    ShareMemoryDelete(h);
}

QString PathOf(const IOrvoFileInfoAV* f)
{
    const QByteArray uri = f->GetURI().ToByteArray();
    const int at = uri.indexOf("filename=");
    return at < 0 ? QString() : QString::fromUtf8(QByteArray::fromPercentEncoding(uri.mid(at + 9)));
}

// Video packets of a record file up to where it ends (0 when it cannot be opened).
int VideoPackets(const QString& path)
{
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return 0;
    int n = 0;
    if (avformat_find_stream_info(fmt, nullptr) >= 0) {
        const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        AVPacket* pkt = av_packet_alloc();
        while (vs >= 0 && av_read_frame(fmt, pkt) >= 0) {
            n += pkt->stream_index == vs;
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
    }
    avformat_close_input(&fmt);
    return n;
}

KelRefPtr<IVMSList> FilesOf(const QByteArray& url, const QString& cuid)
{
    IKelFSSearchParam p(1);
    p.AddCUID(cuid.toUtf8().constData());
    p.SetStreamType(0);
    CKelTime s, e;
    s.SetTimeMS(QDateTime::currentMSecsSinceEpoch() - 3600 * 1000);
    e.SetTimeMS(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000);
    p.SetTimeS(s);
    p.SetTimeE(e);
    IVMSList* list = nullptr;
    PellRecGetFileInfo(url.constData(), &p, &list, 5000);
    return KelRefPtr<IVMSList>::Adopt(list);
}

// The downloading client this program becomes with "--download-client <url> <cuid> <folder>":
// it searches the service for the channel's files and copies each into the folder, a chunk at a
// time, again and again, saying "downloading" on its output at each file, until it is killed.
int DownloadClient(const QByteArray& url, const QString& cuid, const QString& folder)
{
    for (int round = 0;; ++round) {
        const auto files = FilesOf(url, cuid);
        for (IVMSData* d : files ? files->GetTable() : QVector<IVMSData*>()) {
            QFile in(PathOf(VMSDataCast<IOrvoFileInfoAV>(d)));
            QFile out(QDir(folder).filePath(QStringLiteral("copy-%1").arg(round)));
            if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
                continue;
            std::printf("downloading\n");
            std::fflush(stdout);
            while (!in.atEnd()) {
                out.write(in.read(16384));
                QThread::msleep(2);
            }
        }
        QThread::msleep(5);
    }
}

} // namespace

class TestRecorderProgram : public QObject
{
    Q_OBJECT
    int m_port = 0;
    QByteArray m_url;

    void Start(QProcess& p)
    {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DORN_MESSAGEBOX_AUTOCLOSE_MS", "50");
        env.insert("QT_LOGGING_RULES", "*.debug=false");
        p.setProcessEnvironment(env);
        p.start(Program(), QStringList());
        QVERIFY(p.waitForStarted(10000));
    }

    bool Answers() const { return PellRecPing(m_url.constData(), 1000) == 0; }

    void Stop(QProcess& p)
    {
        ::kill(pid_t(p.processId()), SIGTERM);
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    KelRefPtr<IVMSList> Files(const QString& cuid) { return FilesOf(m_url, cuid); }

    // A plan recording the camera's main stream all day, every day.
    KelRefPtr<IVMSDataCHNRec> AllDayPlan(unsigned id, const QString& cuid, const KelWorldDevice& cam)
    {
        const QString rtsp = QStringLiteral("rtsp://127.0.0.1:%1/ch1/").arg(cam.rtspPort);
        auto plan = KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
        plan->SetID(id);
        plan->SetCUID(cuid);
        plan->SetName(QStringLiteral("All day"));
        plan->SetRecSTM(0, 0);
        plan->SetUsername(QStringLiteral("admin"));
        plan->SetPassword(cam.password);
        plan->SetURL(0, rtsp + QStringLiteral("main"));
        plan->SetURL(1, rtsp + QStringLiteral("sub"));
        for (int day = 0; day < 7; ++day)
            plan->GetSchedule(2)->Add(day, 0, 86400);
        return plan;
    }

    // The file being written for cuid (its ".part"), or empty.
    QString Writing(const QString& cuid)
    {
        const auto files = Files(cuid);
        for (IVMSData* d : files ? files->GetTable() : QVector<IVMSData*>()) {
            const QString path = PathOf(VMSDataCast<IOrvoFileInfoAV>(d));
            if (path.endsWith(QLatin1String(".part")) && QFileInfo(path).size() > 0)
                return path;
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(Program()).isExecutable(), qPrintable(Program()));
        m_port = DevSimPorts::ReserveBelow(32768);
        QVERIFY(m_port > 0);
        m_url = QStringLiteral("pellrec://127.0.0.1:%1/").arg(m_port).toUtf8();
        QSettings settings(PanelUtils::SettingsPath(QStringLiteral("SightRecorder.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("port"), m_port);
    }

    void oneCopyAndStopInTheBlock()
    {
        QProcess first;
        Start(first);
        QTRY_VERIFY_WITH_TIMEOUT(Answers(), 20000);
        QProcess second;
        Start(second);
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 255);
        QVERIFY(Answers());

        // SightServer's "stop": cleared, no question, exit 0, the service gone.
        WriteBlock("stop");
        // First the word is taken, then the program ends (a failure tells which did not happen).
        QTRY_COMPARE_WITH_TIMEOUT(Block(), QByteArray(), 30000);
        QVERIFY(first.state() == QProcess::NotRunning || first.waitForFinished(30000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(Block(), QByteArray());
        QVERIFY(!Answers());
    }

    void terminateSignal()
    {
        QProcess p;
        Start(p);
        QTRY_VERIFY_WITH_TIMEOUT(Answers(), 20000);
        Stop(p);
        QVERIFY(!Answers());
    }

    void killedMidRecordingRecordsOn()
    {
        KelWorldDevice cam;
        cam.name = QStringLiteral("Cam");
        cam.password = QStringLiteral("cam-pw");
        cam.mainWidth = 320;
        cam.mainHeight = 180;
        cam.channels.append(KelWorldChannel(QStringLiteral("Ch1")));
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        const QString rtsp = QStringLiteral("rtsp://127.0.0.1:%1/ch1/").arg(cam.rtspPort);

        QProcess first;
        Start(first);
        QTRY_VERIFY_WITH_TIMEOUT(Answers(), 20000);
        auto plan = KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
        plan->SetID(41);
        plan->SetCUID(QStringLiteral("k-1"));
        plan->SetName(QStringLiteral("Kill"));
        plan->SetRecSTM(0, 0);
        plan->SetUsername(QStringLiteral("admin"));
        plan->SetPassword(cam.password);
        plan->SetURL(0, rtsp + QStringLiteral("main"));
        plan->SetURL(1, rtsp + QStringLiteral("sub"));
        for (int day = 0; day < 7; ++day)
            plan->GetSchedule(2)->Add(day, 0, 86400);
        // The first start formatted the first default disk: the plan records there.
        QCOMPARE(PellRecPutPlan(m_url.constData(), plan.Get(), 5000), 0);
        QString cut;
        QTRY_VERIFY_WITH_TIMEOUT(!(cut = Writing(QStringLiteral("k-1"))).isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(cut).size() > 20000, 30000);
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        const qint64 killedAt = QDateTime::currentMSecsSinceEpoch();

        QProcess next;
        Start(next);
        QTRY_VERIFY_WITH_TIMEOUT(Answers(), 20000);
        // Disks and plans are there.
        IVMSList* disks = nullptr;
        QCOMPARE(PellRecGetDiskInfo(m_url.constData(), 0, &disks, 5000), 0);
        QVERIFY(disks);
        QCOMPARE(disks->GetCount(), 2);
        disks->Release();
        IVMSList* plans = nullptr;
        QCOMPARE(PellRecGetPlans(m_url.constData(), &plans, 5000), 0);
        QVERIFY(plans);
        QCOMPARE(plans->GetCount(), 1);
        QCOMPARE(plans->GetDataByIndex(0)->GetID(), 41u);
        plans->Release();
        // The cut file is closed where it was cut and plays to there.
        const QString closed = cut.left(cut.size() - int(qstrlen(".part")));
        bool listed = false;
        const auto files = Files(QStringLiteral("k-1"));
        for (IVMSData* d : files ? files->GetTable() : QVector<IVMSData*>()) {
            const auto* f = VMSDataCast<IOrvoFileInfoAV>(d);
            if (PathOf(f) == closed) {
                listed = true;
                QVERIFY(f->GetInfo().end >= f->GetInfo().start);
            }
        }
        QVERIFY2(listed, qPrintable(closed));
        QVERIFY(QFileInfo::exists(closed));
        QVERIFY(VideoPackets(closed) > 0);
        // And recording goes on in a new file.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const QString now = Writing(QStringLiteral("k-1"));
            return !now.isEmpty() && now != cut && QFileInfo(now).lastModified().toMSecsSinceEpoch() >= killedAt;
        }(), 30000);
        Stop(next);
        DeviceWorldTest::Clear();
    }

    // A client killed while it downloads (it searches the service and reads the files), and a
    // connection dropped in the middle of a request: the service records on and answers the
    // next client.
    void clientKilledMidDownloadLeavesItServing()
    {
        KelWorldDevice cam;
        cam.name = QStringLiteral("Dock cam");
        cam.password = QStringLiteral("dock-pw");
        cam.mainWidth = 320;
        cam.mainHeight = 180;
        cam.channels.append(KelWorldChannel(QStringLiteral("Ch1")));
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        QProcess recorder;
        Start(recorder);
        QTRY_VERIFY_WITH_TIMEOUT(Answers(), 20000);
        QCOMPARE(PellRecPutPlan(m_url.constData(), AllDayPlan(43, QStringLiteral("d-1"), cam).Get(), 5000), 0);
        QString writing;
        QTRY_VERIFY_WITH_TIMEOUT(!(writing = Writing(QStringLiteral("d-1"))).isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(writing).size() > 20000, 30000);

        QTemporaryDir copies;
        QProcess client;
        client.setProcessChannelMode(QProcess::SeparateChannels);
        client.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--download-client"), QString::fromUtf8(m_url), QStringLiteral("d-1"), copies.path()});
        QVERIFY(client.waitForStarted(10000));
        // Killed after its second search, in the middle of its downloads.
        QTRY_VERIFY_WITH_TIMEOUT((client.waitForReadyRead(10), client.peek(1 << 16).count("downloading") >= 2), 30000);
        ::kill(pid_t(client.processId()), SIGKILL);
        QVERIFY(client.waitForFinished(10000));
        QCOMPARE(client.exitStatus(), QProcess::CrashExit);

        // A connection that sends half a request and goes without a word (reset).
        {
            QTcpSocket raw;
            raw.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_port));
            QVERIFY(raw.waitForConnected(5000));
            QByteArray half(4, '\0');
            qToBigEndian<quint32>(1000, half.data());
            half += "{\"op\":\"files\",\"cu";
            raw.write(half);
            QVERIFY(raw.waitForBytesWritten(5000));
            const linger reset{1, 0};
            ::setsockopt(int(raw.socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            raw.abort();
        }

        // Still recording: the file being written grows on (or the next one is begun).
        QVERIFY(Answers());
        const qint64 sizeAtKill = QFileInfo(writing).size();
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const QString now = Writing(QStringLiteral("d-1"));
            return !now.isEmpty() && (now != writing || QFileInfo(now).size() > sizeAtKill + 10000);
        }(), 30000);
        // And serving: a new client finds the files and reads them.
        const auto files = Files(QStringLiteral("d-1"));
        QVERIFY(files && files->GetCount() > 0);
        QFile file(PathOf(VMSDataCast<IOrvoFileInfoAV>(files->GetDataByIndex(0))));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(4096).size() > 0);
        IVMSList* plans = nullptr;
        QCOMPARE(PellRecGetPlans(m_url.constData(), &plans, 5000), 0);
        QVERIFY(plans);
        bool planListed = false;
        for (IVMSData* d : plans->GetTable())
            planListed = planListed || d->GetID() == 43u;
        plans->Release();
        QVERIFY(planListed);
        Stop(recorder);
        DeviceWorldTest::Clear();
    }
};

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--download-client") == 0) {
        QCoreApplication app(argc, argv);
        return DownloadClient(QByteArray(argv[2]), QString::fromUtf8(argv[3]), QString::fromLocal8Bit(argv[4]));
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestRecorderProgram test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recorder_program.moc"
