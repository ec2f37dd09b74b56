#include <DeviceSimulator.h>
#include <KelBase/CKelString.h>
#include <KelCore/KelPlayer.h>
#include <test/DeviceWorldTest.h>
#include <test/FrameStamp.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int WaitMs = 20000;

KelWorldDevice Camera()
{
    KelWorldDevice d;
    d.name = QStringLiteral("Cam");
    d.port = DeviceWorldTest::FreePort();
    d.password = QStringLiteral("secret-1");
    d.mainWidth = 480;
    d.mainHeight = 270;
    d.subWidth = 320;
    d.subHeight = 180;
    d.fps = 10;
    d.channels.append(KelWorldChannel(QStringLiteral("Ch1")));
    return d;
}

} // namespace

class TestKelCoreFluent : public QObject
{
    Q_OBJECT

private slots:
    // Pictures keep coming in either mode, and a switch while playing does not stall them.
    void livePicturesKeepComing_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("delay");
        QTest::newRow("real time") << 1 << 0;
        QTest::newRow("fluent, shortest delay") << 2 << 5;
        QTest::newRow("fluent, longest delay") << 2 << 50;
    }
    void livePicturesKeepComing()
    {
        QFETCH(int, mode);
        QFETCH(int, delay);
        KelWorldDevice d = Camera();
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        const QByteArray url =
            QStringLiteral("vesk://admin:%1@127.0.0.1:%2/mode=real&idc=1&ids=2").arg(d.password).arg(d.port).toLatin1();
        KEL_PLAYER p = nullptr;
        QCOMPARE(KelPlayerCreate(&p, nullptr, nullptr), 0);
        QCOMPARE(KelPlayerSetPlayMode(p, mode, delay), 0);
        QCOMPARE(KelPlayerOpen(p, url.constData(), 0), 0);
        QCOMPARE(KelPlayerStart(p), 0);
        QTemporaryDir dir;
        const QByteArray target = dir.filePath(QStringLiteral("shot.bmp")).toLocal8Bit();
        FrameStamp::Stamp s;
        const auto stamped = [&] {
            CKelString saved;
            if (KelPlayerSnapshot(p, 0, target.constData(), saved, 35) != 0)
                return false;
            const QImage shot = QImage(saved.ToQString()).convertToFormat(QImage::Format_RGB888);
            QFile::remove(saved.ToQString());
            return !shot.isNull() &&
                   FrameStamp::Decode(shot.constBits() + 1, shot.width(), shot.height(), shot.bytesPerLine(), 3, &s);
        };
        QTRY_VERIFY_WITH_TIMEOUT(stamped(), WaitMs);
        const int64_t first = s.timeMs;
        QTRY_VERIFY_WITH_TIMEOUT(stamped() && s.timeMs >= first + 1000, WaitMs);
        // The other mode, switched while the stream plays.
        QCOMPARE(KelPlayerSetPlayMode(p, mode == 1 ? 2 : 1, mode == 1 ? 50 : 0), 0);
        const int64_t second = s.timeMs;
        QTRY_VERIFY_WITH_TIMEOUT(stamped() && s.timeMs >= second + 1000, WaitMs);
        KelPlayerStop(p);
        KelPlayerDelete(p);
        QVERIFY(DeviceWorldTest::RemoveDevice(d.address, d.port));
    }
};

QTEST_GUILESS_MAIN(TestKelCoreFluent)
#include "tst_kelcore_fluent.moc"
