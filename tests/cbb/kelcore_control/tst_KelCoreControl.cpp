// Player calls that reach beyond the picture: the stream switch rule and PTZ through the stream
// to a simulated device.

#include "TestVideo.h"

#include <DeviceSimulator.h>
#include <DevSimPorts.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelMsg.h>
#include <KelCore/KelCore.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <MediaHelper.h>

#include <QBuffer>
#include <QMutex>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstring>

extern "C" {
#include <libavutil/log.h>
}

namespace {
QString g_file;
int ResolveToFile(void*, const char*, CKelString* out)
{
    *out = CKelString(g_file);
    return 0;
}

KelWorldDevice SimDevice(const QString& name, const QString& mac)
{
    KelWorldDevice d;
    d.name = name;
    d.password = QStringLiteral("cam-pass-1");
    d.mac = mac;
    for (int i = 0; i < 2; ++i) {
        KelWorldChannel c;
        c.name = QStringLiteral("cam %1").arg(i + 1);
        d.channels.append(c);
    }
    return d;
}

bool StartSim(DeviceSimulator* sim, QString* error)
{
    DeviceSimulatorOptions o;
    o.probePort = -1;
    o.relayPort = -1;
    o.controlPort = -1;
    return sim->Start(o, error);
}

// What a smart receiver saw, copied out of the lent frames on the engine thread.
struct SmartLog
{
    struct Seen
    {
        int type = -1, objects = 0, id = 0, similarity = 0;
        QString text, urlHost;
        QSize scene;
        QRect box;
        quint32 infoSimilarity = 0;
    };
    QMutex mutex;
    QList<Seen> seen;
    QList<int> status;
    std::atomic<bool> inCall{false};

    static int Callback(void* ctx, unsigned code, void*, void* p2, void* p3)
    {
        auto* log = static_cast<SmartLog*>(ctx);
        log->inCall = true;
        auto* msg = static_cast<CKelMsg*>(p3);
        QMutexLocker l(&log->mutex);
        if (code == 2104) {
            log->status.append(msg->GetError());
        } else if (code == 2131) {
            auto* f = static_cast<IKelSmartFrame*>(p2);
            Seen s;
            s.type = int(intptr_t(msg->GetParam1()));
            s.urlHost = QString::fromLatin1(static_cast<CKelUrl*>(msg->GetParam0())->GetIP().GetBuffer());
            s.objects = f->GetFaceNum() + f->GetLicensePlateNum() + f->GetHumanShapeNum() + f->GetVehicleShapeNum();
            if (f->GetPacket())
                s.scene = QImage::fromData(f->GetPacket()->FrameGetData(), f->GetPacket()->FrameGetLength()).size();
            if (IKelSmartFace* face = f->GetFace(0)) {
                s.id = face->GetObjectId();
                s.similarity = face->GetSimilarity();
                s.text = face->GetMatchName();
                s.box = face->GetRect();
                std::memcpy(&s.infoSimilarity, f->GetFrameFaceInfo().constData() + 188, 4);
            }
            if (IKelSmartLicensePlate* p = f->GetLicensePlate(0)) {
                s.id = p->GetObjectId();
                s.text = p->GetPlateNumber();
            }
            log->seen.append(s);
        }
        log->inCall = false;
        return 0;
    }
    int Count()
    {
        QMutexLocker l(&mutex);
        return seen.size();
    }
};

QString Jpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    return QString::fromLatin1(bytes.toBase64());
}
} // namespace

class TestKelCoreControl : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        av_log_set_level(AV_LOG_ERROR);
        TestVideoSpec spec;
        spec.codec = H264OrFallback();
        spec.path = g_file = m_dir.filePath(QStringLiteral("cam.mp4"));
        QCOMPARE(WriteTestVideo(spec), 0);
    }

    void streamUrlRule_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("stream");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("main to sub") << "vesk://a:b@h:34567/mode=real&idc=1&ids=1" << 2 << 0 << "vesk://a:b@h:34567/mode=real&idc=1&ids=2";
        QTest::newRow("automatic is main") << "vesk://h:1/mode=real&idc=3&ids=2" << 0 << 0 << "vesk://h:1/mode=real&idc=3&ids=1";
        QTest::newRow("items after it stay") << "rtsp://h/c&ids=1/ap=1/tls=1" << 3 << 0 << "rtsp://h/c&ids=3/ap=1/tls=1";
        QTest::newRow("query form") << "rtsp://h/a?ids=42&x=1" << 2 << 0 << "rtsp://h/a?ids=2&x=1";
        QTest::newRow("empty number") << "rtsp://h/a?ids=&x=1" << 1 << 0 << "rtsp://h/a?ids=1&x=1";
        QTest::newRow("no stream item") << "rtsp://h/cam" << 2 << int(KelMediaError::NotSupported) << "";
        QTest::newRow("idsx is not it") << "rtsp://h/cam/xids=1" << 2 << int(KelMediaError::NotSupported) << "";
        QTest::newRow("stream out of range") << "rtsp://h/c&ids=1" << 4 << int(KelMediaError::BadParameter) << "";
        QTest::newRow("negative stream") << "rtsp://h/c&ids=1" << -1 << int(KelMediaError::BadParameter) << "";
    }
    void streamUrlRule()
    {
        QFETCH(QString, url);
        QFETCH(int, stream);
        QFETCH(int, code);
        QFETCH(QString, expected);
        CKelString out;
        QCOMPARE(KelStreamUrlOf(url.toLatin1().constData(), stream, &out), code);
        if (code == 0)
            QCOMPARE(out.ToQString(), expected);
    }

    void switchNeedsAStream()
    {
        QCOMPARE(KelPlayerSwitchStream(nullptr, 1), int(KelMediaError::BadHandle));
        KEL_PLAYER p = nullptr;
        KelPlayerCreate(&p, nullptr, nullptr);
        // Nothing open: no stream to switch.
        QCOMPARE(KelPlayerSwitchStream(p, 2), int(KelMediaError::NotSupported));
        QCOMPARE(KelPlayerOpen(p, g_file.toLocal8Bit().constData(), 0), 0);
        QCOMPARE(KelPlayerSwitchStream(p, 2), int(KelMediaError::NotSupported));
        QCOMPARE(KelPlayerSwitchStream(p, 9), int(KelMediaError::BadParameter));
        KelPlayerDelete(p);
    }

    void ptzThroughTheStream()
    {
        DeviceSimulator sim;
        DeviceSimulatorOptions o;
        o.probePort = -1;
        o.relayPort = -1;
        o.controlPort = -1;
        QString error;
        QVERIFY2(sim.Start(o, &error), qPrintable(error));
        KelWorldDevice d = SimDevice(QStringLiteral("ptzcam"), QStringLiteral("02:00:00:00:10:01"));
        QVERIFY2(sim.AddDevice(d, &error), qPrintable(error));
        KelCoreSetUrlResolver("vesk", &ResolveToFile, nullptr);
        KEL_PLAYER p = nullptr;
        KelPlayerCreate(&p, nullptr, nullptr);
        const QByteArray url = QStringLiteral("vesk://admin:cam-pass-1@127.0.0.1:%1/mode=real&idc=2&ids=1").arg(d.port).toLatin1();
        QCOMPARE(KelPlayerOpen(p, url.constData(), 0), 0);
        QCOMPARE(KelPlayerStart(p), 0);
        int32_t move[2] = {33, 0};
        QCOMPARE(KelPlayerTransparent(p, 0, move, 8, 0, 0), 0);
        int command = -1, p1 = -1;
        QVERIFY(sim.LastPtz(QStringLiteral("127.0.0.1"), d.port, 1, &command, &p1));
        QCOMPARE(command, 33);
        QVERIFY(p1 > 0);
        // Stop ends the move started last.
        int32_t stop[2] = {4, 0};
        QCOMPARE(KelPlayerTransparent(p, 0, stop, 8, 0, 0), 0);
        QVERIFY(sim.LastPtz(QStringLiteral("127.0.0.1"), d.port, 1, &command, &p1));
        QCOMPARE(command, 33);
        QCOMPARE(KelPlayerTransparent(p, 0, stop, 4, 0, 0), int(KelMediaError::BadParameter));
        KelPlayerDelete(p);
        // A wrong password is the device's answer, not success.
        KelPlayerCreate(&p, nullptr, nullptr);
        const QByteArray wrong = QStringLiteral("vesk://admin:nope@127.0.0.1:%1/mode=real&idc=1&ids=1").arg(d.port).toLatin1();
        QCOMPARE(KelPlayerOpen(p, wrong.constData(), 0), 0);
        QVERIFY(KelPlayerTransparent(p, 0, move, 8, 0, 0) != 0);
        KelPlayerDelete(p);
        KelCoreSetUrlResolver("vesk", nullptr, nullptr);
        // A plain file is no device stream.
        KelPlayerCreate(&p, nullptr, nullptr);
        QCOMPARE(KelPlayerOpen(p, g_file.toLocal8Bit().constData(), 0), 0);
        QCOMPARE(KelPlayerTransparent(p, 0, move, 8, 0, 0), int(KelMediaError::NotSupported));
        KelPlayerDelete(p);
        sim.Stop();
    }

    void smartResultsArrive()
    {
        DeviceSimulator sim;
        QString error;
        QVERIFY2(StartSim(&sim, &error), qPrintable(error));
        KelWorldDevice d = SimDevice(QStringLiteral("smartcam"), QStringLiteral("02:00:00:00:10:02"));
        QVERIFY2(sim.AddDevice(d, &error), qPrintable(error));
        KelSmartSettings ss;
        ss.reconnectMs = 100;
        KelSmartSetSettings(ss);
        QVERIFY(!KelCoreSmartCreate("rtsp://127.0.0.1:554/x", "", "", 1));
        QVERIFY(!KelCoreSmartCreate("vesk://127.0.0.1:1/mode=real&idc=1", "", "", 1));
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/mode=smart&idc=2&ap=2").arg(d.port).toLatin1();
        KEL_SMART s = KelCoreSmartCreate(url.constData(), "admin", "cam-pass-1", 1);
        QVERIFY(s);
        SmartLog log;
        QCOMPARE(KelCoreSmartSetkey(s, "k", "k", "k"), 0);
        QCOMPARE(KelCoreSmartAttach(s, &log, &SmartLog::Callback), 0);
        QCOMPARE(KelCoreSmartStart(s), 0);
        const QJsonObject face{{"result", 0}, {"scene", Jpeg(64, 48)},
                               {"objects", QJsonArray{QJsonObject{{"id", 7}, {"box", QJsonArray{1, 2, 30, 40}}, {"similarity", 875}, {"name", "Ann"}}}}};
        const QJsonObject plate{{"result", 1}, {"objects", QJsonArray{QJsonObject{{"id", 9}, {"plate", "AB123"}, {"list", 2}}}}};
        const QString faceText = QString::fromUtf8(QJsonDocument(face).toJson(QJsonDocument::Compact));
        QJsonObject other = face;
        other.insert("objects", QJsonArray{QJsonObject{{"id", 8}}});
        const QString otherText = QString::fromUtf8(QJsonDocument(other).toJson(QJsonDocument::Compact));
        // The subscription is made on the engine thread: send until the first arrives.
        QTRY_VERIFY_WITH_TIMEOUT((sim.FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 2, faceText), log.Count() > 0), 15000);
        // Other channels, other kinds, bad results: dropped.
        sim.FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 1, otherText);
        sim.FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("motion"), 2, otherText);
        sim.FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 2, QStringLiteral("{not json"));
        sim.FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 2, QStringLiteral("{\"result\":7}"));
        sim.FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 2,
                      QString::fromUtf8(QJsonDocument(plate).toJson(QJsonDocument::Compact)));
        QTRY_VERIFY_WITH_TIMEOUT([&] { QMutexLocker l(&log.mutex); return log.seen.last().type == 1; }(), 15000);
        QTest::qWait(200);
        {
            QMutexLocker l(&log.mutex);
            for (const SmartLog::Seen& x : log.seen)
                QVERIFY(x.id == 7 || x.id == 9);
            const SmartLog::Seen f = log.seen.first();
            QCOMPARE(f.type, 0);
            QCOMPARE(f.objects, 1);
            QCOMPARE(f.id, 7);
            QCOMPARE(f.similarity, 875);
            QCOMPARE(f.infoSimilarity, 875u);
            QCOMPARE(f.text, QStringLiteral("Ann"));
            QCOMPARE(f.box, QRect(1, 2, 30, 40));
            QCOMPARE(f.scene, QSize(64, 48));
            QCOMPARE(f.urlHost, QStringLiteral("127.0.0.1"));
            const SmartLog::Seen p = log.seen.last();
            QCOMPARE(p.type, 1);
            QCOMPARE(p.id, 9);
            QCOMPARE(p.text, QStringLiteral("AB123"));
        }
        // The device goes away and comes back: loss and return are told, results flow again.
        QVERIFY(sim.SetOnline(QStringLiteral("127.0.0.1"), d.port, false));
        QTRY_VERIFY_WITH_TIMEOUT([&] { QMutexLocker l(&log.mutex); return !log.status.isEmpty(); }(), 15000);
        QVERIFY(sim.SetOnline(QStringLiteral("127.0.0.1"), d.port, true));
        QTRY_VERIFY_WITH_TIMEOUT([&] { QMutexLocker l(&log.mutex); return log.status.contains(1); }(), 15000);
        const int again = log.Count();
        QTRY_VERIFY_WITH_TIMEOUT((sim.FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 2, faceText), log.Count() > again), 15000);
        // Stop joins: nothing is delivered afterwards.
        QCOMPARE(KelCoreSmartStop(s), 0);
        QVERIFY(!log.inCall);
        const int stopped = log.Count();
        sim.FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 2, faceText);
        QTest::qWait(300);
        QCOMPARE(log.Count(), stopped);
        QCOMPARE(KelCoreSmartDelete(s), 0);
        QCOMPARE(KelCoreSmartDelete(s), int(KelMediaError::BadHandle));
        // The cells' wrappers: the same stream through the address builder.
        SmartStreamSpec spec;
        const QByteArray deviceUrl = QStringLiteral("vesk://admin:cam-pass-1@127.0.0.1:%1/mode=real&idc=2&ids=1").arg(d.port).toLatin1();
        QCOMPARE(MediaHelper::BuildSmartStreamUrl(deviceUrl.constData(), &spec), 0);
        spec.context = &log;
        spec.function = &SmartLog::Callback;
        KEL_SMART h = nullptr;
        QCOMPARE(MediaHelper::OpenSmartStream(&h, spec), 0);
        const int viaHelper = log.Count();
        QTRY_VERIFY_WITH_TIMEOUT((sim.FireEvent(QStringLiteral("127.0.0.1"), d.port, QStringLiteral("smart"), 2, faceText), log.Count() > viaHelper), 15000);
        QCOMPARE(MediaHelper::SmartStreamClose(&h), 0);
        QVERIFY(!h);
        QCOMPARE(MediaHelper::SmartStreamClose(&h), 0);
        SmartStreamSpec empty;
        QCOMPARE(MediaHelper::OpenSmartStream(&h, empty), -4);
        empty.url = "rtsp://127.0.0.1/x";
        QCOMPARE(MediaHelper::OpenSmartStream(&h, empty), -12);
        QCOMPARE(KelCoreSmartDelete(nullptr), int(KelMediaError::BadHandle));
        sim.Stop();
    }

    void smartStreamOfADeadDeviceStopsPromptly()
    {
        // Nobody listens: the stream keeps trying and Delete still ends it.
        const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/mode=smart&idc=1").arg(DevSimPorts::Reserve()).toLatin1();
        KEL_SMART s = KelCoreSmartCreate(url.constData(), "", "", 1);
        QVERIFY(s);
        SmartLog log;
        KelCoreSmartSetkey(s, "0123456789012345", nullptr, nullptr);
        KelCoreSmartAttach(s, &log, &SmartLog::Callback);
        QCOMPARE(KelCoreSmartStart(s), 0);
        QTRY_VERIFY_WITH_TIMEOUT([&] { QMutexLocker l(&log.mutex); return !log.status.isEmpty() && log.status.first() < 0; }(), 15000);
        QCOMPARE(KelCoreSmartDetach(s, &log, &SmartLog::Callback), 0);
        QCOMPARE(KelCoreSmartDelete(s), 0);
    }
};

QTEST_MAIN(TestKelCoreControl)
#include "tst_KelCoreControl.moc"
