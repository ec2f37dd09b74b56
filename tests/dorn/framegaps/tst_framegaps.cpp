// The cell framework's fisheye hit test (the outline of each dewarped view, the eight-view
// square around a view's centre point) and a live cell's instant playback from the recording
// server that records its channel, against the in-process simulator and recording service.

#include "MediaHelper.h"
#include "PreviewActionCtrl.h"
#include "RecordSearchRequest.h"
#include "VideoActionCtrl.h"
#include "core/CVMSApplication.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <KelFSBase/KelFSBase.h>
#include <KelFishEye/CKelFishEyeDewarper.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataREC.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// Sub views with outlines of the test's choosing.
struct StubDewarper : CKelFishEyeDewarper
{
    explicit StubDewarper(int viewType) : CKelFishEyeDewarper(0, 0, viewType, 0, 0, 0, 0) {}
    using CKelFishEyeDewarper::GetSubViewPoints;
    // A view outside the list gets -4, the code the real dewarper gives for view -1 in
    // dewarperGivesEachViewItsCentre. Declaring this override would hide the base class's other
    // overload, which takes a vector of points, so the using-declaration keeps that one callable.
    int GetSubViewPoints(KelFEPointSet* set, int view) const override
    {
        if (view < 0 || view >= int(views.size()))
            return -4;
        *set = views[size_t(view)];
        return 0;
    }
    // The hit test accepts 0, the default, and refuses 2 with -10, as fisheyeHitTestRefuses
    // checks.
    int GetMainViewType() const override { return mainType; }
    std::vector<KelFEPointSet> views;
    int mainType = 0;
};

// KelFEPoint holds shorts. The largest values used here, x = 1540 and y = 740 for view 7 of eight,
// fit easily.
KelFEPoint P(int x, int y)
{
    KelFEPoint p;
    p.x = short(x);
    p.y = short(y);
    return p;
}

// A controller whose player and dewarper the test sets (the hit test only looks at them).
class HitCtrl : public VideoActionCtrl
{
public:
    HitCtrl() : VideoActionCtrl(nullptr, nullptr) {}
    // The base class destructor runs after this body and finds both pointers null. Neither is
    // owned here: the player is only this object's address, and the dewarper belongs to the test.
    // In fisheyeHitTestRefuses the dewarper is destroyed before the controller, so the pointer may
    // only be overwritten here, not followed.
    ~HitCtrl() override
    {
        player = nullptr;
        fisheye = nullptr;
    }
    VideoPlayState* GetPlayState() override { return &state; }
    int Stop() override { return 0; }
    int IsPlayback() override { return 0; }
    // The hit test refuses to work without a player, so this object's own address stands in as a
    // non-null handle. It must not reach a function that really uses a player. Passing a null
    // dewarper clears the player as well.
    void Use(CKelFishEyeDewarper* d, int mode)
    {
        fisheye = d;
        player = d ? static_cast<KEL_PLAYER>(this) : nullptr;
        state.fisheyeMode = mode;
    }
    VideoPlayState state;
};

// Views far away from each other: view i's centre at (100 + 200 i, 300); view 1 of four has a
// rectangle (100,100)-(200,150) given corner by corner, one twice.
StubDewarper* Views(int count)
{
    // The caller takes ownership; the tests put the result into a unique_ptr.
    auto* d = new StubDewarper(0);
    for (int i = 0; i < count; ++i) {
        KelFEPointSet s;
        const int cx = 100 + 200 * i, cy = 300;
        s.centre = P(cx, cy);
        // The corners lie 400 below the centre, so that a hit through the centre square and a hit
        // through the corner outline cannot be confused. View 3 has its centre at (700, 300) and
        // its corners at x 660 to 740, y 700 to 740.
        s.points = {P(cx - 40, cy + 400), P(cx + 40, cy + 400), P(cx + 40, cy + 440), P(cx - 40, cy + 440)};
        d->views.push_back(s);
    }
    // Joined in this order the corners cross over and enclose only half of the rectangle, so a hit
    // test that took them as they come would miss points. The centre of view 1 stays at (300,
    // 300).
    if (count == 4)
        d->views[1].points = {P(200, 150), P(100, 100), P(200, 100), P(100, 150), P(200, 100)};
    return d;
}

} // namespace

// QtTest runs the private slots in the order of their declaration, between initTestCase and
// cleanupTestCase. Only the instant playback test needs the store and the simulated device; the
// fisheye tests work on objects of their own.
class TestFrameGaps : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    QTemporaryDir m_dir;

    DORN_HANDLE h() const { return m_store->h; }

    // Takes a snapshot of the player into a file, loads it and decodes the stamp drawn into the
    // picture. It returns false while there is no player, no snapshot or no readable stamp, so
    // callers can poll it until a picture arrives.
    bool StampOf(KEL_PLAYER p, FrameStamp::Stamp* s)
    {
        // The counter gives each snapshot a file name of its own.
        static int n = 0;
        const QString file = m_dir.filePath(QStringLiteral("stamp%1.bmp").arg(++n));
        CKelString saved;
        if (!p || KelPlayerSnapshot(p, 0, file.toLocal8Bit().constData(), saved, 35) != 0)
            return false;
        // The picture is read from the path the player reports, not from the one asked for. RGB888
        // fixes the layout at three bytes a pixel, which the decoding below relies on.
        const QImage img = QImage(saved.ToQString()).convertToFormat(QImage::Format_RGB888);
        QFile::remove(saved.ToQString());
        // Starting at byte 1 with a step of 3 reads the green value of each pixel. The line length
        // is passed separately because QImage pads its rows to multiples of four bytes.
        return !img.isNull() && FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        // Recordings and pictures go below the temporary folder, so the run leaves nothing in the
        // user's own folders.
        DornConfiguration::GetDornConfig()->GetFileOption().recordPath = m_dir.filePath(QStringLiteral("records"));
        DornConfiguration::GetDornConfig()->GetFileOption().picturePath = m_dir.filePath(QStringLiteral("pictures"));
        m_store.reset(new DornTestStore("Frame-Gaps-Phrase1"));
        QVERIFY(m_store->ok());
        app()->SetServerHandle(h());
        DornTest::SetDeviceRecheckInterval(200);
        DeviceWorldTest::Clear();
    }

    void cleanupTestCase()
    {
        // The store is null if initTestCase stopped before creating it. Otherwise pending work
        // ends first, then the application lets go of the handle, and only then does the store
        // behind that handle go away.
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            app()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    void fisheyeHitTest_data()
    {
        QTest::addColumn<int>("views");
        QTest::addColumn<QPoint>("point");
        // The region is the view's index plus 2, and 1 means that no view was hit: view 3 gives 5,
        // view 0 gives 2.
        QTest::addColumn<int>("region");
        // Eight views: the 20 x 20 square around view 3's centre (700, 300), all four quarters.
        QTest::newRow("8: centre") << 8 << QPoint(700, 300) << 5;
        QTest::newRow("8: top quarter") << 8 << QPoint(700, 292) << 5;
        QTest::newRow("8: right quarter") << 8 << QPoint(709, 300) << 5;
        QTest::newRow("8: left quarter") << 8 << QPoint(691, 302) << 5;
        // The square reaches 10 from the centre, to x = 710, so 711 is the first column outside
        // it. The next row does the same downwards with y = 311.
        QTest::newRow("8: beside the square") << 8 << QPoint(711, 300) << 1;
        QTest::newRow("8: below the square") << 8 << QPoint(700, 311) << 1;
        QTest::newRow("8: the first view") << 8 << QPoint(100, 300) << 2;
        // This point lies inside view 3's corner rectangle, which counts with four views (region 5
        // below) but not with eight.
        QTest::newRow("8: corners are not used") << 8 << QPoint(700, 720) << 1;
        // Fewer views: the corners' outline, whatever order the corners come in.
        QTest::newRow("4: middle") << 4 << QPoint(150, 125) << 3;
        QTest::newRow("4: near the top edge") << 4 << QPoint(150, 103) << 3;
        // This row depends on the corners being put in order. Joined as given, they enclose only
        // the triangle (100,100), (200,100), (200,150), and (103,125) lies outside it.
        QTest::newRow("4: near the left edge") << 4 << QPoint(103, 125) << 3;
        QTest::newRow("4: outside") << 4 << QPoint(250, 125) << 1;
        QTest::newRow("4: another view's corners") << 4 << QPoint(700, 720) << 5;
        // The same point gives 5 with eight views, where the centre square is used instead of the
        // corners.
        QTest::newRow("4: a centre point is not used") << 4 << QPoint(700, 300) << 1;
    }
    void fisheyeHitTest()
    {
        QFETCH(int, views);
        QFETCH(QPoint, point);
        QFETCH(int, region);
        // Declared before the controller, so it is destroyed after it.
        std::unique_ptr<StubDewarper> d(Views(views));
        HitCtrl ctrl;
        ctrl.Use(d.get(), 0x10 | views);
        // No expected region is -1, so a call that returns 0 without setting the result fails the
        // comparison.
        int got = -1;
        QCOMPARE(ctrl.FisheyeHitTest(point, got), 0);
        QCOMPARE(got, region);
    }

    void fisheyeHitTestRefuses()
    {
        HitCtrl ctrl;
        int region = 7;
        // Neither a player nor a dewarper has been set yet.
        QCOMPARE(ctrl.FisheyeHitTest(QPoint(1, 1), region), -9);
        std::unique_ptr<StubDewarper> d(Views(8));
        d->mainType = 2;
        ctrl.Use(d.get(), 0x18);
        // The point is the centre of view 0 and would give region 2 with main view type 0, so the
        // refusal comes from the type alone. The region keeps its 7 through both refusals.
        QCOMPARE(ctrl.FisheyeHitTest(QPoint(100, 300), region), -10);
        QCOMPARE(region, 7);
    }

    void dewarperGivesEachViewItsCentre()
    {
        // Eight views round the picture: each centre lies inside its own corners and the views'
        // centres are apart, so that each small square names one view.
        CKelFishEyeDewarper d(0, 0, 0, 0, 0, 0, 0);
        QCOMPARE(d.SetSubViewNum(8), 0);
        for (int i = 0; i < 8; ++i) {
            // All views share one Y value and differ by 45 in Z, from 0 to 315, which makes a full
            // circle.
            d.SetNormalY(50, i);
            d.SetNormalZ(i * 45, i);
        }
        QList<QPoint> centres;
        for (int i = 0; i < 8; ++i) {
            KelFEPointSet set;
            QCOMPARE(d.GetSubViewPoints(&set, i), 0);
            QCOMPARE(int(set.points.size()), 4);
            QPolygon corners;
            QVERIFY(VideoActionCtrl::FisheyeViewOutline(&d, i, 4, &corners));
            const QPoint c(set.centre.x, set.centre.y);
            QVERIFY2(corners.containsPoint(c, Qt::WindingFill), qPrintable(QStringLiteral("view %1").arg(i)));
            QPolygon square;
            QVERIFY(VideoActionCtrl::FisheyeViewOutline(&d, i, 8, &square));
            // A QRect counts both edge pixels: from c - 10 to c + 10 is a width of 21, not 20.
            QCOMPARE(square.boundingRect(), QRect(c - QPoint(10, 10), QSize(21, 21)));
            for (const QPoint& other : centres)
                QVERIFY((other - c).manhattanLength() > 20);
            centres << c;
            // The corner-only form gives the same corners.
            std::vector<KelFEPoint> plain;
            QCOMPARE(d.GetSubViewPoints(&plain, i), 0);
            QCOMPARE(int(plain.size()), 4);
            QCOMPARE(plain[0].x, set.points[0].x);
        }
        KelFEPointSet set;
        QCOMPARE(d.GetSubViewPoints(&set, -1), -4);
        // The cast selects the overload, since a bare nullptr would fit the vector form too.
        QCOMPARE(d.GetSubViewPoints(static_cast<KelFEPointSet*>(nullptr), 0), -4);
    }

    // A camera that keeps no recordings of its own, recorded by a recording server: instant
    // playback plays the server's files of the last minutes and returns to live.
    void instantPlaybackFromTheRecordingServer()
    {
        KelWorldDevice cam;
        cam.name = QStringLiteral("Dock camera");
        cam.port = DeviceWorldTest::FreePort();
        cam.rtspPort = DeviceWorldTest::FreePort();
        cam.password = QStringLiteral("cam-secret-314");
        cam.mainWidth = 320;
        cam.mainHeight = 180;
        cam.subWidth = 320;
        cam.subHeight = 180;
        cam.fps = 10;
        KelWorldChannel ch(QStringLiteral("Dock"));
        // The camera keeps nothing itself, so any recorded picture seen later must come from the
        // recording server.
        ch.recordDays = 0;
        cam.channels = {ch};
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(cam.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(cam.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(cam.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        // The ID is read only after DornCreateData has stored the device; the plan and the channel
        // reference below are built on it.
        const unsigned devId = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(h(), devId, 28, 0, 20000));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(h(), devId, channels.Get()) >= 1, 10000);
        const unsigned chnId = channels->GetDataByIndex(0)->GetID();

        // The recording service and its server in the store.
        const char* servicePassword = "Rec-Service-Phrase1";
        PellRecSettings settings;
        settings.storePath = m_dir.filePath(QStringLiteral("rec/pellrec.db"));
        settings.password = QString::fromLatin1(servicePassword);
        // With files this short, a file that began eight seconds ago has already passed its
        // length, so the wait below need not be long.
        settings.fileSeconds = 4;
        const QString disk = m_dir.filePath(QStringLiteral("disk1"));
        QDir().mkpath(disk);
        settings.disks.append(PellRecDiskSetting{disk, 4u * 1024u * 1024u});
        auto service = std::make_unique<PellRecService>(settings);
        const int port = DeviceWorldTest::FreePort();
        QCOMPARE(service->Start(uint16_t(port)), 0);
        // The same password goes to the service's settings, to this client account and to the
        // server's entry in the store; the three have to agree.
        PellRecSetClientAccount(QStringLiteral("admin"), QString::fromLatin1(servicePassword));
        auto format = KelRefPtr<IOrvoDiskFormat>::Adopt(IOrvoDiskFormat::CreateObject());
        format->SetID(1);
        QCOMPARE(PellRecFormatDisk(service->Address().toUtf8().constData(), format.Get(), nullptr, 5000), 0);
        auto server = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        const QVariantMap fields{{"name", "recorder"}, {"addr", "127.0.0.1"}, {"port", port}, {"user", "admin"},
                                 {"pwd", servicePassword}, {"type", int(IVMSDataDEV::RecordServer)},
                                 {"protocol", "pellrec"}, {"enabled", true}, {"addrmode", 1}};
        server->FromJson(QJsonObject::fromVariantMap(fields));
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, server.Get()), 0);

        // The server records the channel all week.
        auto plan = KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
        plan->SetID(0);
        // Valid only because the server was stored just above.
        plan->SetRecID(server->GetID());
        plan->SetChnID(chnId);
        plan->SetDevID(devId);
        plan->SetName(ch.name);
        // The search below names the channel by this same CUID, so both places must use the same
        // value.
        plan->SetCUID(dev->GetCUID(1));
        plan->SetUsername(QStringLiteral("admin"));
        plan->SetPassword(cam.password);
        plan->SetRecSTM(0, 0);
        plan->SetRecSTM(1, 0);
        plan->SetRecSTM(2, 0);
        const QString base = QStringLiteral("rtsp://127.0.0.1:%1/ch1/").arg(cam.rtspPort);
        plan->SetURL(0, base + QStringLiteral("main"));
        plan->SetURL(1, base + QStringLiteral("sub"));
        // From 0 to 86400 seconds on all seven days, so the result does not depend on when the
        // test runs.
        for (int day = 0; day < 7; ++day)
            plan->GetSchedule(2)->Add(day, 0, 86400);
        QCOMPARE(DornRECCreateChan(h(), plan.Get()), 0);

        // Wait until the server holds some seconds of the channel: a file that began at least
        // eight seconds ago.
        CKelString recorderUrl;
        QCOMPARE(DornRECGetDeviceURL(h(), server->GetID(), recorderUrl), 0);
        // Asks the recording server for the last 30 seconds of the channel and returns the start
        // of the first file listed, in milliseconds, or 0 if the search fails or finds nothing.
        auto recordedSince = [&]() -> qint64 {
            RecordSearchRequest r;
            r.sources = 2;
            r.channel = 1;
            r.end.FillCurrentTime();
            r.start.SetTimeMS(r.end.GetTimeMS() - 30000);
            r.recorderUrl = recorderUrl;
            r.recorderChannelId = CKelString(dev->GetCUID(1));
            CKelFileDescList list(true);
            if (MediaHelper::SearchRecords(r, &list) != 0 || list.IsEmpty())
                return 0;
            return list.GetHead()->GetTimeS().GetTimeMS();
        };
        // The test for > 0 is needed because the 0 for "nothing found" would also pass as older
        // than eight seconds.
        QTRY_VERIFY_WITH_TIMEOUT(recordedSince() > 0 && recordedSince() < QDateTime::currentMSecsSinceEpoch() - 8000, 60000);

        QWidget view;
        view.resize(320, 180);
        view.show();
        VideoChannelRef ref;
        ref.devId = devId;
        ref.chnIndex = 1;
        // The controller is given the address of ref and plays into view. Both are declared before
        // it and so outlive it.
        PreviewActionCtrl ctrl(&ref, nullptr);
        int result = 1;
        // The live stream opens on a task and its return code arrives through the second callback.
        // The result starts at 1, so 0 can only mean that the opening finished and succeeded.
        ctrl.RunTask(QStringLiteral("OnStartPreview#0"), [&ctrl, &view] { return QVariant(ctrl.OpenLiveOn(KelPlayerWindow(&view))); },
                     [&result](const QVariant& v) { result = v.toInt(); });
        QTRY_COMPARE_WITH_TIMEOUT(result, 0, 20000);
        FrameStamp::Stamp s;
        // The port in the stamp shows that the picture comes from this camera.
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(ctrl.Player(), &s) && s.devicePort == cam.port, 20000);

        // The device itself has nothing of the last 30 seconds.
        {
            RecordSearchRequest r;
            r.sources = 1;
            r.channel = 1;
            r.end.FillCurrentTime();
            r.start.SetTimeMS(r.end.GetTimeMS() - 30000);
            r.deviceUrl = CKelString(QStringLiteral("vesk://127.0.0.1:%1/").arg(cam.port));
            r.key1 = CKelString(QStringLiteral("admin"));
            r.key2 = CKelString(cam.password);
            CKelFileDescList list(true);
            const int rc = MediaHelper::SearchRecords(r, &list);
            // A refused search and an empty list both count as no recordings.
            QVERIFY(rc != 0 || list.IsEmpty());
        }

        QSignalSpy started(&ctrl, &PreviewActionCtrl::sigInstantPlayStart);
        // Taken before the request, as the reference for all the time limits below.
        const qint64 asked = QDateTime::currentMSecsSinceEpoch();
        int answered = 1;
        // The return value 0 only says that the request was accepted; the outcome comes later
        // through the callback. Starting at 1 keeps "no answer yet" apart from both 0 and -11.
        QCOMPARE(ctrl.InstantPlayback(1, [&answered](int rc) { answered = rc; }), 0);
        QTRY_COMPARE_WITH_TIMEOUT(answered, 0, 20000);
        QCOMPARE(ctrl.LiveState().instantType, 1);
        QCOMPARE(ctrl.LiveState().liveOpen, 0);
        QCOMPARE(started.count(), 1);
        QVERIFY(!started.at(0).at(2).value<RecordTimePeriods>().isEmpty());
        const qint64 begin = started.at(0).at(1).value<CKelTime>().GetTimeMS();
        // Playback begins within the last half minute, and the wait above made sure of a file more
        // than eight seconds old. Each limit has a second of slack, giving 31 and 7 seconds.
        QVERIFY2(begin >= asked - 31000 && begin <= asked - 7000, qPrintable(QString::number(asked - begin)));
        // The recorded picture of this channel from the last half minute, not the live one.
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(ctrl.Player(), &s) && s.devicePort == cam.port && s.timeMs < asked - 3000, 20000);
        // The stamp is still the one from the last check of the wait above, which passed.
        QCOMPARE(s.channel, 1);
        QVERIFY2(s.timeMs >= asked - 32000, qPrintable(QString::number(asked - s.timeMs)));

        QSignalSpy stopped(&ctrl, &PreviewActionCtrl::sigInstantPlayStop);
        QCOMPARE(ctrl.InstantPlayback(0), 0);
        // Checked without waiting: the stop signal has been sent by the time the call returns,
        // while the live stream comes back later and has to be polled.
        QCOMPARE(stopped.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(ctrl.LiveState().liveOpen, 1, 20000); // opened on a task
        // A stamp less than three seconds old marks the live picture; the recorded one had to be
        // more than three seconds older than the request.
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(ctrl.Player(), &s) && s.timeMs > QDateTime::currentMSecsSinceEpoch() - 3000, 20000);

        // Without the server the search finds nothing anywhere: -11 and the live picture again.
        service->Stop();
        answered = 1;
        // The call still returns 0 with the server gone; the failure shows only in the callback.
        QCOMPARE(ctrl.InstantPlayback(1, [&answered](int rc) { answered = rc; }), 0);
        QTRY_COMPARE_WITH_TIMEOUT(answered, -11, 20000);
        QCOMPARE(ctrl.LiveState().instantType, 0);
        QTRY_COMPARE_WITH_TIMEOUT(ctrl.LiveState().liveOpen, 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(ctrl.Player(), &s) && s.timeMs > QDateTime::currentMSecsSinceEpoch() - 3000, 20000);
        ctrl.Stop();
    }
};

int main(int argc, char** argv)
{
    // Qt chooses its platform when the application object is constructed, so this has to come
    // first. The offscreen platform lets the test run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    // Created after the application and destroyed before it, as the tests use widgets and the
    // application instance.
    TestFrameGaps test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_framegaps.moc"
