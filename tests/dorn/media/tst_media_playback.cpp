// Recorded video through the playback controller and the engine against the in-process device
// simulator: a stream the device stalls is nudged by the stall watch and plays on, a seek ends a
// read that waits for such a stream, and the frame notices of a stream opened without probing
// carry its picture size from the first key frame.

#include "PlaybackActionCtrl.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

const char* const StorePassword = "Media-Playback-Phrase7";
const char* const CamPassword = "yard-secret-512";

QDateTime Day()
{
    return QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0));
}

CKelTime At(int secondOfDay)
{
    return CKelTime(Day().addSecs(secondOfDay));
}

// What a playback cell does with the engine's notices (on the engine thread): follows the file
// that 2116 names, and keeps the size the first key frame's notice tells.
struct Follower
{
    PlaybackActionCtrl* ctrl = nullptr;
    std::atomic<int> firstKeyWidth{-1}, firstKeyHeight{-1};
    IKelCallback callback{this, &Follower::OnSignal};
    static int OnSignal(void* ctx, unsigned code, void*, void* packet, void*)
    {
        auto* self = static_cast<Follower*>(ctx);
        auto* p = static_cast<CPacket*>(packet);
        if (code == KelNotice::FileChanged && p && self->ctrl)
            self->ctrl->OnUrlChanged(p->GetURLFull().ToQString());
        if (code == KelNotice::Frame && p && p->FrameIsVideo() && p->FrameIsKey() && self->firstKeyWidth < 0) {
            self->firstKeyHeight = p->FrameGetHeight();
            self->firstKeyWidth = p->FrameGetWidth();
        }
        if (p)
            p->Release();
        return 0;
    }
};

// Counts the engine's notices of a lost or failed stream.
struct LossLog
{
    std::atomic<int> status{0}, offline{0};
    static int OnSignal(void* ctx, unsigned code, void*, void* packet, void*)
    {
        auto* self = static_cast<LossLog*>(ctx);
        auto* p = static_cast<CPacket*>(packet);
        if (code == KelNotice::StreamStatus)
            ++self->status;
        if (code == KelNotice::Offline)
            ++self->offline;
        if (p)
            p->Release();
        return 0;
    }
};

// A widget that counts its paints.
class PaintCounting : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

} // namespace

class TestMediaPlayback : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    QTemporaryDir m_dir;
    KelWorldDevice m_cam;
    unsigned m_devId = 0;
    KelCoreSettings m_settings;

    PlaybackRequest Request(int from, int to, int stream) const
    {
        PlaybackRequest r;
        r.deviceId = m_devId;
        r.channelIndex = 1;
        r.stream = stream;
        r.start = At(from);
        r.end = At(to);
        return r;
    }

    // Second of the fixture's day in the stamp of the picture the player shows; -1 before one.
    int ShownSecond(KEL_PLAYER p)
    {
        static int n = 0;
        const QString file = m_dir.filePath(QStringLiteral("stamp%1.bmp").arg(++n));
        CKelString saved;
        if (!p || KelPlayerSnapshot(p, 0, file.toLocal8Bit().constData(), saved, 35) != 0)
            return -1;
        const QImage img = QImage(saved.ToQString()).convertToFormat(QImage::Format_RGB888);
        QFile::remove(saved.ToQString());
        FrameStamp::Stamp s;
        if (img.isNull() || !FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, &s) ||
            !s.recorded || s.devicePort != m_cam.port)
            return -1;
        return int((s.timeMs - Day().toMSecsSinceEpoch()) / 1000);
    }

    // The player's position (ms) once it has not moved for stillMs; -1 when it kept moving.
    static qint64 WaitStill(KEL_PLAYER p, int stillMs, int withinMs)
    {
        QElapsedTimer total, still;
        total.start();
        still.start();
        qint64 last = -1;
        while (total.elapsed() < withinMs) {
            CKelTime t;
            const qint64 now = KelPlayerGetPlaybackTime(p, &t) == 0 ? t.GetTimeMS() : -1;
            if (now != last) {
                last = now;
                still.restart();
            } else if (still.elapsed() >= stillMs && now > 0) {
                return now;
            }
            QTest::qWait(50);
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // A stall must stay a stall while it is watched, not end as a read time-out.
        m_settings = KelCoreGetSettings();
        KelCoreSettings s = m_settings;
        s.readTimeoutMs = 60000;
        KelCoreSetSettings(s);
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(m_store->h);
        DornTest::SetDeviceRecheckInterval(200);

        DeviceWorldTest::Clear();
        m_cam.name = QStringLiteral("Yard recorder");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        m_cam.mainWidth = 480;
        m_cam.mainHeight = 272;
        m_cam.subWidth = 320;
        m_cam.subHeight = 180;
        m_cam.fps = 10;
        const qint64 day = Day().toSecsSinceEpoch();
        KelWorldChannel yard(QStringLiteral("Yard"));
        // Two minutes across an hour: two record files.
        yard.recordings = {{day + 35940, day + 36060, KelWorldRecordType::Schedule}};
        m_cam.channels = {yard};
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
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
        m_devId = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(m_store->h, m_devId, 28, 0, 20000));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(m_store->h, m_devId, channels.Get()) >= 1, 10000);
    }

    void cleanupTestCase()
    {
        if (m_store) {
            DornTest::WaitIdle(m_store->h, 5000);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
        KelCoreSetSettings(m_settings);
    }

    // Main and sub recordings open without probing; the first key frame's notice already tells
    // the size the cell's bit-rate label and fisheye button read.
    void firstKeyFrameTellsItsSize_data()
    {
        QTest::addColumn<int>("stream");
        QTest::addColumn<QSize>("size");
        QTest::newRow("main") << 1 << QSize(480, 272);
        QTest::newRow("sub") << 2 << QSize(320, 180);
    }
    void firstKeyFrameTellsItsSize()
    {
        QFETCH(int, stream);
        QFETCH(QSize, size);
        QWidget view;
        view.resize(480, 272);
        view.show();
        PlaybackRequest r = Request(35950, 36000, stream);
        PlaybackActionCtrl ctrl(&r, nullptr);
        Follower follower;
        follower.ctrl = &ctrl;
        ctrl.SetStreamCallback(&follower.callback);
        QCOMPARE(ctrl.StartInWindow(KelPlayerWindow(&view)), 0);
        QTRY_VERIFY_WITH_TIMEOUT(follower.firstKeyWidth.load() >= 0, 20000);
        QCOMPARE(QSize(follower.firstKeyWidth.load(), follower.firstKeyHeight.load()), size);
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) >= 35950, 20000);
        ctrl.Stop();
    }

    // While a picture covers the player's window, new pictures repaint the window alone, not
    // the cell beneath it (whose overlay would be painted for every picture); once the player
    // is gone the cell shows through again.
    void pictureCoversItsParent()
    {
        PaintCounting cell;
        cell.resize(480, 272);
        auto* view = new PaintCounting;
        view->setParent(&cell);
        view->setGeometry(0, 0, 480, 272);
        cell.show();
        PlaybackRequest r = Request(35950, 36000, 2);
        PlaybackActionCtrl ctrl(&r, nullptr);
        QCOMPARE(ctrl.StartInWindow(KelPlayerWindow(view)), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) >= 35951, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(view->testAttribute(Qt::WA_OpaquePaintEvent), 5000);
        const int cellPaints = cell.paints, viewPaints = view->paints;
        QTRY_VERIFY_WITH_TIMEOUT(view->paints >= viewPaints + 5, 10000);
        QCOMPARE(cell.paints, cellPaints);
        ctrl.Stop();
        QTRY_VERIFY_WITH_TIMEOUT(!view->testAttribute(Qt::WA_OpaquePaintEvent), 5000);
    }

    // The device's file read hangs: the stream stays connected but no picture comes. The stall
    // watch looks eleven times, nudges at the twelfth, and the nudge asks the device again from
    // the picture shown, so the same file plays on from there.
    void stalledStreamIsNudged()
    {
        QWidget view;
        view.resize(480, 272);
        view.show();
        PlaybackRequest r = Request(35940, 36060, 2);
        PlaybackActionCtrl ctrl(&r, nullptr);
        Follower follower;
        follower.ctrl = &ctrl;
        ctrl.SetStreamCallback(&follower.callback);
        QCOMPARE(ctrl.StartInWindow(KelPlayerWindow(&view)), 0);
        QCOMPARE(ctrl.FileList().GetCount(), 2);
        const QString first = ctrl.FileList().GetAt(0)->GetUri().ToQString();
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) >= 35941, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, 1, 2), 1, 10000);

        QVERIFY(DeviceWorldTest::StallRecorded(QStringLiteral("127.0.0.1"), m_cam.port, 1));
        const qint64 stuckMs = WaitStill(ctrl.Player(), 2500, 20000);
        QVERIFY2(stuckMs > 0, "the stream did not stall");
        const int stuck = int((stuckMs - Day().toMSecsSinceEpoch()) / 1000);
        QVERIFY2(stuck >= 35941 && stuck < 35999, qPrintable(QString::number(stuck)));
        // Stalled, not ended: the session is still there and the player still plays.
        QCOMPARE(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, 1, 2), 1);
        unsigned state = 0;
        QCOMPARE(KelPlayerGetState(ctrl.Player(), &state), 0);
        QVERIFY2(state & 0x10, qPrintable(QString::number(state, 16)));

        for (int i = 0; i < 11; ++i)
            QCOMPARE(ctrl.CheckPlayEnd(stuck), 0);
        QVERIFY(!ctrl.State().stallNudged);
        QCOMPARE(WaitStill(ctrl.Player(), 1000, 5000), stuckMs); // looking alone moves nothing
        QCOMPARE(ctrl.CheckPlayEnd(stuck), 0);
        QVERIFY(ctrl.State().stallNudged);

        // Playing on from where it stood, in the same file, on a new session of the device.
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) >= stuck + 2, 20000);
        const int shown = ShownSecond(ctrl.Player());
        QVERIFY2(shown < stuck + 10, qPrintable(QString::number(shown)));
        QCOMPARE(ctrl.CurrentFileUri(), first);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, 1, 2), 1, 10000);
        ctrl.Stop();
    }

    // A seek while the read waits for a stream that sends nothing (the device's file read hangs)
    // ends that read at once: the new second is asked for and shown long before the read's
    // 60 s time-out, and nothing reports the stream as lost.
    void seekEndsTheWaitingRead_data()
    {
        QTest::addColumn<int>("target");
        QTest::newRow("forward") << 36030;
        QTest::newRow("backward") << 35945;
    }
    void seekEndsTheWaitingRead()
    {
        QFETCH(int, target);
        QWidget view;
        view.resize(480, 272);
        view.show();
        PlaybackRequest r = Request(35940, 36060, 2);
        PlaybackActionCtrl ctrl(&r, nullptr);
        Follower follower;
        follower.ctrl = &ctrl;
        ctrl.SetStreamCallback(&follower.callback);
        QCOMPARE(ctrl.StartInWindow(KelPlayerWindow(&view)), 0);
        LossLog loss;
        QCOMPARE(KelPlayerAttachStream(ctrl.Player(), &loss, &LossLog::OnSignal), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) >= 35941, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, 1, 2), 1, 10000);

        QVERIFY(DeviceWorldTest::StallRecorded(QStringLiteral("127.0.0.1"), m_cam.port, 1));
        QVERIFY2(WaitStill(ctrl.Player(), 1500, 20000) > 0, "the stream did not stall");
        QCOMPARE(KelPlayerSeekTime(ctrl.Player(), At(target)), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) >= target, 20000);
        const int shown = ShownSecond(ctrl.Player());
        QVERIFY2(shown < target + 10, qPrintable(QString::number(shown)));
        // The hung session is gone; only the new one serves.
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, 1, 2), 1, 10000);
        unsigned state = 0;
        QCOMPARE(KelPlayerGetState(ctrl.Player(), &state), 0);
        QVERIFY2(state & 0x10, qPrintable(QString::number(state, 16)));
        QCOMPARE(loss.status.load(), 0);
        QCOMPARE(loss.offline.load(), 0);
        QCOMPARE(KelPlayerDetachStream(ctrl.Player(), &loss, &LossLog::OnSignal), 0);
        ctrl.Stop();
    }

    // A pause and resume of a stream that flows asks nothing again: the pictures go on from the
    // same session without a jump.
    void resumeOfAFlowingStreamKeepsItsSession()
    {
        QWidget view;
        view.resize(480, 272);
        view.show();
        PlaybackRequest r = Request(35940, 36060, 2);
        PlaybackActionCtrl ctrl(&r, nullptr);
        QCOMPARE(ctrl.StartInWindow(KelPlayerWindow(&view)), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ShownSecond(ctrl.Player()) >= 35941, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, 1, 2), 1, 10000);
        CKelTime before;
        QCOMPARE(KelPlayerGetPlaybackTime(ctrl.Player(), &before), 0);
        QCOMPARE(KelPlayerPause(ctrl.Player()), 0);
        QCOMPARE(KelPlayerResume(ctrl.Player()), 0);
        // Only the running session: a second one would show as two while the first goes.
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(100);
            QCOMPARE(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, 1, 2), 1);
        }
        CKelTime after;
        QCOMPARE(KelPlayerGetPlaybackTime(ctrl.Player(), &after), 0);
        QVERIFY2(after.GetTimeMS() >= before.GetTimeMS(), "the position went back");
        ctrl.Stop();
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestMediaPlayback test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_media_playback.moc"
