// The video tab of the result details against the in-process device simulator: the recording
// of the 20 seconds before a capture searched and played, its clock and rate texts, the export
// as one mp4 and the snapshot; and the rules of the search request, cloud file addresses and
// engine targets.

#include "smart/RealtimeResultDetails.h"
#include "smart/SmartInfo.h"

#include "core/CVMSApplication.h"
#include "preview/InstantPlaybackBar.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelPlayer.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>
#include <test/KelPlayerTest.h>
#include <test/SightInfraTest.h>

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

class TestSmartPlayback : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    KelWorldDevice m_cam;
    unsigned m_devId = 0;
    QStringList m_warnings;

    DORN_HANDLE h() const { return m_store->h; }

    IHumanShapeInfo* Result(qint64 captureMs)
    {
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(captureMs);
        CKelTime t(at);
        const PackedDeviceTime packed = t.ToPacked();
        auto* r = new IHumanShapeInfo(nullptr, nullptr, nullptr, nullptr, &packed, QRect());
        r->SetType(2);
        r->SetDevId(int(m_devId));
        r->SetChnIndex(1);
        r->SetChannelLabel(QStringLiteral("Quay_Quay camera"));
        return r;
    }

    // The stamp the simulator drew into the picture the player shows now (a BMP snapshot).
    static bool StampShown(KEL_PLAYER player, const QString& folder, FrameStamp::Stamp* stamp)
    {
        if (!player)
            return false;
        const QByteArray target = "filew://local/type=pic&format=bmp&pathname=" + folder.toLocal8Bit() + "&filename=stamp";
        CKelString saved;
        if (KelPlayerSnapshot(player, 0, target.constData(), saved, 35) != 0)
            return false;
        const QImage img = QImage(saved.ToQString()).convertToFormat(QImage::Format_RGB888);
        QFile::remove(saved.ToQString());
        return !img.isNull() && FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, stamp);
    }

    std::unique_ptr<RealtimeResultDetails> NewDialog()
    {
        std::unique_ptr<RealtimeResultDetails> d(new RealtimeResultDetails);
        d->warn = [this](QWidget*, const QString& text) { m_warnings << text; };
        d->resize(800, 450);
        d->show();
        return d;
    }

private slots:
    void initTestCase()
    {
        m_store.reset(new DornTestStore("Smart-Play-Phrase1"));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(h());
        DornTest::SetDeviceRecheckInterval(200);
        DeviceWorldTest::Clear();
        m_cam.name = QStringLiteral("Quay camera");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QStringLiteral("quay-secret-52");
        m_cam.mainWidth = 320;
        m_cam.mainHeight = 180;
        m_cam.subWidth = 160;
        m_cam.subHeight = 90;
        m_cam.fps = 10;
        KelWorldChannel c(QStringLiteral("Quay"));
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        c.recordings = {{now - 600, now + 3600, KelWorldRecordType::Schedule}};
        m_cam.channels << c;
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_cam.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_cam.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(m_cam.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        m_devId = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(h(), m_devId, 28, 0, 20000));
        SightInfraTest::SetRecordPictureOpens(true);
        DornConfiguration::GetDornConfig()->GetFileOption().snapshotPath = QDir::temp().filePath(QStringLiteral("shots"));
    }

    void cleanupTestCase()
    {
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    // --- rules -----------------------------------------------------------------------------------

    void channelMasks_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("word");
        QTest::addColumn<int>("bit");
        QTest::newRow("64") << 64 << 0 << 63;
        QTest::newRow("65") << 65 << 1 << 0;
        QTest::newRow("200") << 200 << 3 << 7;
        QTest::newRow("300") << 300 << -1 << -1;
        QTest::newRow("0") << 0 << -1 << -1;
    }

    void channelMasks()
    {
        QFETCH(int, channel);
        QFETCH(int, word);
        QFETCH(int, bit);
        uint64_t masks[4];
        RealtimeResultDetails::ChannelMasks(channel, masks);
        for (int w = 0; w < 4; ++w)
            QCOMPARE(masks[w], w == word ? uint64_t(1) << bit : uint64_t(0));
    }

    void recorderCuid()
    {
        QCOMPARE(RealtimeResultDetails::RecorderCuid(QStringLiteral("0123456789ABCDEFGHIJKL")), QStringLiteral("0123456789ABCDEFGHI"));
        QCOMPARE(RealtimeResultDetails::RecorderCuid(QStringLiteral("short")), QStringLiteral("short"));
    }

    void authen_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("result");
        QTest::newRow("inserted") << "vesk://h/rec/cloudid=VK1/f" << "vesk://h/rec/authen=u%26x&p%2F%3D/cloudid=VK1/f";
        QTest::newRow("replaced") << "vesk://h/authen=old&old/cloudid=VK1/f" << "vesk://h/authen=u%26x&p%2F%3D/cloudid=VK1/f";
        QTest::newRow("after: kept") << "vesk://h/cloudid=VK1/authen=a&b" << "vesk://h/cloudid=VK1/authen=a&b";
        QTest::newRow("no cloud id") << "vesk://h/rec/f" << "vesk://h/rec/f";
    }

    // The account goes in percent-encoded, so that "&", "/" and "=" in it cannot end its field.
    void authen()
    {
        QFETCH(QString, uri);
        QFETCH(QString, result);
        QCOMPARE(RealtimeResultDetails::WithAuthen(uri, QStringLiteral("u&x"), QStringLiteral("p/=")), result);
    }

    void rateText()
    {
        QCOMPARE(RealtimeResultDetails::RateText(0, 2097152, 1920, 1080), QStringLiteral("K0435_MainStream  (2048Kbps,  1920*1080)"));
        QCOMPARE(RealtimeResultDetails::RateText(1, 0, 0, 0), QStringLiteral("K0436_SubStream  (0Kbps,  0*0)"));
        QCOMPARE(RealtimeResultDetails::RateText(5, 1024, 1, 1), QStringLiteral("--  (1Kbps,  1*1)"));
    }

    void targets()
    {
        const QString ok(200, QLatin1Char('a'));
        QCOMPARE(RealtimeResultDetails::ExportTarget(QLatin1Char('/') + ok),
                 QByteArray("filew://local/type=rec&format=mp4&merge=true&pathname=/") + ok.toLatin1());
        QVERIFY(RealtimeResultDetails::ExportTarget(QLatin1Char('/') + QString(255, QLatin1Char('b'))).isEmpty());
        QVERIFY(!RealtimeResultDetails::ExportTarget(QLatin1Char('/') + QString(254, QLatin1Char('b'))).isEmpty());
        int flag = 0;
        QCOMPARE(RealtimeResultDetails::SnapshotTarget(QStringLiteral("/s/x"), 1, &flag), QByteArray("filew://local/type=pic&format=bmp&pathname=/s/x"));
        QCOMPARE(flag, 35);
        QCOMPARE(RealtimeResultDetails::SnapshotTarget(QStringLiteral("/s/x"), 0, &flag), QByteArray("filew://local/type=pic&format=jpg&pathname=/s/x"));
        QCOMPARE(flag, 3);
    }

    // --- against the device ----------------------------------------------------------------------

    void playsTheTwentySecondsBefore()
    {
        auto d = NewDialog();
        const qint64 capture = (QDateTime::currentSecsSinceEpoch() - 60) * 1000;
        IHumanShapeInfo* r = Result(capture);
        d->SetResult(0, r);
        QTRY_VERIFY_WITH_TIMEOUT(d->GetPlayer() != nullptr, 30000);
        QCOMPARE(d->GetStreamKind(), 0);
        QVERIFY(d->GetFiles() && !d->GetFiles()->IsEmpty());
        QCOMPARE(d->GetSeekStart().GetTime(), capture / 1000 - 20);
        // The bar and the position count from the start of the window.
        QCOMPARE(d->RecordBar()->GetDuration() >= 20, true);
        // What plays is the channel's recording from the start of the window (a key frame may
        // lie up to two seconds before it).
        QTemporaryDir shots;
        FrameStamp::Stamp first;
        QTRY_VERIFY_WITH_TIMEOUT(StampShown(d->GetPlayer(), shots.path(), &first), 20000);
        const qint64 startMs = capture - 20000;
        QCOMPARE(first.devicePort, m_cam.port);
        QCOMPARE(first.channel, 1);
        QVERIFY(first.recorded);
        QVERIFY2(first.timeMs >= startMs - 2000 && first.timeMs <= startMs + 4000,
                 qPrintable(QStringLiteral("%1 against %2").arg(first.timeMs).arg(startMs)));
        bool seven = false;
        QElapsedTimer t;
        t.start();
        while (!seven && t.elapsed() < 40000) {
            QTest::qWait(100);
            seven = d->PlayTimeLabel()->text() == QLatin1String("00:07/00:20");
        }
        QVERIFY2(seven, qPrintable(d->PlayTimeLabel()->text()));
        // At "00:07" the picture is seven seconds into the window, and never past the capture.
        FrameStamp::Stamp atSeven;
        QVERIFY(StampShown(d->GetPlayer(), shots.path(), &atSeven));
        QVERIFY2(atSeven.timeMs >= startMs + 5000 && atSeven.timeMs <= startMs + 9000 && atSeven.timeMs <= capture,
                 qPrintable(QStringLiteral("%1 against %2").arg(atSeven.timeMs).arg(startMs + 7000)));
        QVERIFY2(d->RateLabel()->text().startsWith(QLatin1String("K0435_MainStream  (")), qPrintable(d->RateLabel()->text()));
        QTRY_COMPARE_WITH_TIMEOUT(RealtimeResultDetails::FrameWidth(), m_cam.mainWidth, 10000);

        // Snapshot of the playing picture: a JPEG, handed to the opener.
        d->OnSnapVideo();
        QTRY_VERIFY_WITH_TIMEOUT(!SightInfraTest::OpenedPictures().isEmpty(), 10000);
        const QString shot = SightInfraTest::OpenedPictures().last();
        QImage img;
        QVERIFY2(img.load(shot, "JPG"), qPrintable(shot));

        // A new result stops the old playback at once.
        IHumanShapeInfo* other = Result(capture - 5000);
        d->SetResult(1, other);
        QCOMPARE(d->GetPlayer(), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(d->GetPlayer() != nullptr, 30000);
        d->OnStopVideo();
        QCOMPARE(d->GetPlayer(), nullptr);
        r->Release();
        other->Release();
    }

    void exportsOneMp4()
    {
        auto d = NewDialog();
        const qint64 capture = (QDateTime::currentSecsSinceEpoch() - 90) * 1000;
        IHumanShapeInfo* r = Result(capture);
        d->SetResult(0, r);
        QTRY_VERIFY_WITH_TIMEOUT(d->GetPlayer() != nullptr, 30000);
        const QString folder = QDir::temp().filePath(QStringLiteral("clips/new/folder"));
        QVERIFY(!QDir(folder).exists());
        d->folderChooser = [folder](QWidget*) { return folder; };
        d->OnDownVideo();
        QVERIFY(QDir(folder).exists());
        QVERIFY(d->IsExporting());
        m_warnings.clear();
        d->OnDownVideo(); // one export at a time
        QCOMPARE(m_warnings, QStringList{QStringLiteral("K0498_UpgDownloding")});
        QTRY_VERIFY_WITH_TIMEOUT(!d->IsExporting(), 60000);
        const QStringList mp4 = QDir(folder).entryList({QStringLiteral("*.mp4")}, QDir::Files);
        QCOMPARE(mp4.size(), 1);
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                                QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                                                QDir(folder).filePath(mp4.first())});
        if (probe.waitForStarted(5000)) {
            QVERIFY(probe.waitForFinished(30000));
            const double seconds = probe.readAllStandardOutput().trimmed().toDouble();
            QVERIFY2(seconds > 15 && seconds < 25, qPrintable(QString::number(seconds)));
        }
        // A folder of 256 bytes or more is refused, never cut.
        m_warnings.clear();
        const QString longer = QDir::temp().filePath(QString(300, QLatin1Char('x')));
        d->folderChooser = [longer](QWidget*) { return longer; };
        d->OnDownVideo();
        QCOMPARE(m_warnings, QStringList{QStringLiteral("K3522_MsgDownloadFileErr")});
        QVERIFY(!d->IsExporting());
        QVERIFY(!QDir(longer).exists());
        r->Release();
    }

    // The notices the playing recording sends with every picture are given back: a playback
    // that ran and stopped leaves none of its pictures' bytes held.
    void frameNoticesAreGivenBack()
    {
        auto d = NewDialog();
        IHumanShapeInfo* r = Result((QDateTime::currentSecsSinceEpoch() - 150) * 1000);
        d->SetResult(0, r);
        QTRY_VERIFY_WITH_TIMEOUT(d->GetPlayer() != nullptr, 30000);
        // A second of pictures played.
        auto shownMs = [&d] {
            CKelTime t;
            return KelPlayerGetPlaybackTime(d->GetPlayer(), &t) == 0 ? t.GetTimeMS() : 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shownMs() > 0, 30000);
        const int64_t first = shownMs();
        QTRY_VERIFY_WITH_TIMEOUT(shownMs() >= first + 1000, 30000);
        // At most the one being delivered.
        QVERIFY2(KelPlayerTest::LiveFramePackets() <= 1, qPrintable(QString::number(KelPlayerTest::LiveFramePackets())));
        d->OnStopVideo();
        QCOMPARE(KelPlayerTest::LiveFramePackets(), 0);
        r->Release();
    }

    // Destroyed during an export, the dialog ends it and joins its watcher first.
    void destroyedWhileExporting()
    {
        auto d = NewDialog();
        IHumanShapeInfo* r = Result((QDateTime::currentSecsSinceEpoch() - 120) * 1000);
        d->SetResult(0, r);
        QTRY_VERIFY_WITH_TIMEOUT(d->GetPlayer() != nullptr, 30000);
        const QString folder = QDir::temp().filePath(QStringLiteral("clips/gone"));
        d->folderChooser = [folder](QWidget*) { return folder; };
        d->OnDownVideo();
        QVERIFY(d->IsExporting());
        d.reset();
        r->Release();
    }

    void noRecordingNoPlayer()
    {
        auto d = NewDialog();
        IHumanShapeInfo* r = Result((QDateTime::currentSecsSinceEpoch() - 3 * 86400) * 1000);
        d->SetResult(0, r);
        QTest::qWait(3000);
        QCOMPARE(d->GetPlayer(), nullptr);
        QCOMPARE(d->PlayTimeLabel()->text(), QStringLiteral("00:00/00:00"));
        m_warnings.clear();
        d->OnSnapVideo();
        QCOMPARE(m_warnings, QStringList{QStringLiteral("K0805_CaptureFailed")});
        r->Release();
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestSmartPlayback test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smartplayback.moc"
