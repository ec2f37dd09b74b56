// Player calls that reach beyond the picture: the stream switch rule and PTZ through the stream
// to a simulated device.

#include "TestVideo.h"

#include <DeviceSimulator.h>
#include <KelBase/CKelString.h>
#include <KelCore/KelCore.h>

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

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

int FreePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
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
        KelWorldDevice d;
        d.name = QStringLiteral("ptzcam");
        d.port = FreePort();
        d.password = QStringLiteral("cam-pass-1");
        d.mac = QStringLiteral("02:00:00:00:10:01");
        for (int i = 0; i < 2; ++i) {
            KelWorldChannel c;
            c.name = QStringLiteral("cam %1").arg(i + 1);
            d.channels.append(c);
        }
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
};

QTEST_MAIN(TestKelCoreControl)
#include "tst_KelCoreControl.moc"
