// The live cell's controller against the in-process device simulator: the picture in a render
// widget, stream switch, local recording, instant playback, offline and reconnect, destruction
// while opening, PTZ moves that always stop, audio exclusivity, and the result notices.

#include "support/KeyTranslator.h"
#include "support/UiLatency.h"
#include "AsyncTaskManager.h"
#include "AudioTalkState.h"
#include "CellCtrlTest.h"
#include "MediaHelper.h"
#include "PreviewActionCtrl.h"
#include "PreviewToolBar.h"
#include "core/CVMSApplication.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/FolderMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QImage>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <functional>
#include <limits>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

const char* const StorePassword = "Cell-Ctrl-Phrase1";
// Also the text that liveOpensAndSwitchesStreams searches for in the log, so it has to be
// distinctive enough not to turn up there by chance.
const char* const CamPassword = "cam-secret-771";

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// What a live cell does with the engine's stream notices: counts them on the engine thread.
struct StreamLog
{
    // Atomic, because the engine's thread counts while the test's thread reads and resets.
    std::atomic<int> offline{0}, frames{0};
    // The callback keeps the address of this object, so the log must stay where it is and outlive
    // the player. The tests declare it before the controller for that reason.
    IKelCallback callback{this, &StreamLog::OnSignal};
    static int OnSignal(void* ctx, unsigned code, void*, void* packet, void*)
    {
        auto* log = static_cast<StreamLog*>(ctx);
        // Either of the two codes is counted as the stream's report that the device is gone.
        if (code == KelNotice::Offline || code == KelNotice::StreamStatus)
            ++log->offline;
        if (code == KelNotice::Frame)
            ++log->frames;
        // The receiver has to give the packet back whatever the code was, including notices that
        // are not counted here; otherwise its reference would stay held.
        if (packet)
            static_cast<CPacket*>(packet)->Release();
        return 0;
    }
};

// Length of a media file in seconds (0 when it does not open).
double DurationOf(const QString& path)
{
    // With a null context FFmpeg allocates one itself. When opening fails it frees it again, so
    // the early return has nothing to close.
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return 0;
    double seconds = 0;
    // The duration is counted in units of AV_TIME_BASE, a million to the second, so 2,000,000
    // becomes 2.0. An unknown duration is negative and leaves the result at 0.
    if (avformat_find_stream_info(fmt, nullptr) >= 0 && fmt->duration > 0)
        seconds = fmt->duration / double(AV_TIME_BASE);
    avformat_close_input(&fmt);
    return seconds;
}

// Asks a device feature of a controller and waits for the answer: the code its done got, or
// the code of a call that was not asked.
int Answer(const std::function<int(PreviewActionCtrl::Done)>& ask)
{
    // Shared with the callback, so an answer that comes after the time-out still writes to living
    // memory. The QVariant is invalid until then, which keeps "no answer yet" apart from the
    // answer 0.
    auto got = std::make_shared<QVariant>();
    const int posted = ask([got](int rc) { *got = rc; });
    // A call that was refused at once is not waited for, so a test can compare the same code
    // whether it comes from the call or from the answer.
    if (posted != 0)
        return posted;
    // A time-out returns the lowest int, which none of the expected codes equals.
    if (!QTest::qWaitFor([got] { return got->isValid(); }, 30000))
        return std::numeric_limits<int>::min();
    return got->toInt();
}

// The image stitching read: its code, and the distance in *distance.
int ReadStitching(PreviewActionCtrl& ctrl, int* distance)
{
    // Stays at -1 when the query is refused or not answered, and the caller then gets -1 as the
    // distance. The answer stores the distance before it calls done, because done ends the wait.
    auto read = std::make_shared<int>(-1);
    const int rc = Answer([&ctrl, read](PreviewActionCtrl::Done done) {
        return ctrl.QueryImageStitching([read, done](int code, int d) {
            *read = d;
            done(code);
        });
    });
    *distance = *read;
    return rc;
}

// Asks the abilities and waits until the controller tells them.
bool AskAbilities(PreviewActionCtrl& ctrl)
{
    // The spy is connected before the question is asked, so an answer that comes quickly is not
    // missed.
    QSignalSpy acts(&ctrl, &VideoActionCtrl::sigActionCtrl);
    if (ctrl.QueryAbilities() != 0)
        return false;
    // Other actions may be reported in between, so the whole list is searched on each pass and not
    // just its last entry.
    return QTest::qWaitFor([&acts] {
        for (const QList<QVariant>& args : acts) {
            if (args.at(0).toInt() == VideoActionCtrl::ActAbilities)
                return true;
        }
        return false;
    }, 30000);
}

// The action codes in the order in which they were sent, without their other arguments, so that a
// test can compare a whole sequence.
QList<int> Acts(const QSignalSpy& spy)
{
    QList<int> acts;
    for (const QList<QVariant>& args : spy)
        acts << args.at(0).toInt();
    return acts;
}

} // namespace

// One store and one simulated camera serve the whole suite. What a test changes on the camera, in
// the rights, in the options or in the audio slots stays for the next one, so the tests put such
// changes back where a later one depends on them.
class TestCellCtrl : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    QTemporaryDir m_dir;
    KelWorldDevice m_cam;
    // Known once initTestCase has stored the device; Ref() needs it.
    unsigned m_devId = 0;
    QString m_logFile;
    // Notices that use these keys are compared below together with the channel's name in brackets,
    // as in K9534_InstantPlayback_failed[Bare].
    KeyTranslator m_translator{{"K9851_Audioplaystopnow", 1}, {"K9849_TwoWayaudiouseStopNow", 1}, {"K9534_InstantPlayback_failed", 1}};

    DORN_HANDLE h() const { return m_store->h; }

    VideoChannelRef Ref(int chnIndex = 1) const
    {
        // Names a channel by device and 1-based index and leaves its object id unset: Ref(1) is
        // Gate and Ref(2) is Yard. The controller fills in the id when it first looks the channel
        // up.
        VideoChannelRef r;
        r.devId = m_devId;
        r.chnIndex = unsigned(chnIndex);
        return r;
    }

    // The stamp of the picture the player shows now; false before a picture.
    bool StampOf(KEL_PLAYER p, FrameStamp::Stamp* s)
    {
        // The running number gives each snapshot a file of its own, so a picture left over from an
        // earlier call cannot be taken for the present one.
        static int n = 0;
        const QString file = m_dir.filePath(QStringLiteral("stamp%1.bmp").arg(++n));
        CKelString saved;
        // No player and no picture yet are ordinary answers while a stream starts, so they return
        // false and the caller can go on polling.
        if (!p || KelPlayerSnapshot(p, 0, file.toLocal8Bit().constData(), saved, 35) != 0)
            return false;
        // Reads the path that the engine reports back, not the one that was asked for.
        const QImage img = QImage(saved.ToQString()).convertToFormat(QImage::Format_RGB888);
        QFile::remove(saved.ToQString());
        // An RGB888 pixel has three bytes, so the data starting at offset 1 gives the green value
        // of each pixel.
        return !img.isNull() && FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
    }
    bool ShowsChannel(KEL_PLAYER p, int channel, bool sub, bool recorded = false)
    {
        // The port is compared too, so a picture from another simulated device with the same
        // channel number does not pass. Stream and kind have to match as well: by default a
        // recorded picture is refused.
        FrameStamp::Stamp s;
        return StampOf(p, &s) && s.devicePort == m_cam.port && s.channel == channel && s.sub == sub && s.recorded == recorded;
    }

    // Opens the live stream as the live cell does: a named task that runs the blocking open.
    void OpenAsCell(PreviewActionCtrl* ctrl, QWidget* view, int* result = nullptr)
    {
        // The first function is the task's work, the second gets its value afterwards. Callers
        // preset their result to 1, so the 0 that they wait for can only come from a finished
        // open. The view and the result have to live until the task is done.
        ctrl->RunTask(QStringLiteral("OnStartPreview#0"), [ctrl, view] { return QVariant(ctrl->OpenLiveOn(KelPlayerWindow(view))); },
                      [result](const QVariant& v) { if (result) *result = v.toInt(); });
    }

    // The channel (1-based) as the simulated device holds it now.
    KelWorldChannel SimChannel(int chnIndex)
    {
        // Reads from the simulator and not from m_cam, which holds only the state of the setup.
        // The result is a copy, so it has to be fetched again after each change.
        for (const KelWorldDevice& d : DeviceWorldTest::Simulator()->Devices()) {
            // value() turns an index outside the list into a default channel instead of an access
            // past its end.
            if (d.port == m_cam.port)
                return d.channels.value(chnIndex - 1);
        }
        return KelWorldChannel();
    }
    bool SimOutputOn(int output)
    {
        // An output counts as on while its number is in the device's list; a device that is not
        // found counts as off.
        for (const KelWorldDevice& d : DeviceWorldTest::Simulator()->Devices()) {
            if (d.port == m_cam.port)
                return d.alarmOutputsOn.contains(output);
        }
        return false;
    }
    QString CgiBase() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_cam.httpPort); }

    int Pan()
    {
        // Folds the three axes into one number, so that two readings can be compared at once: pan
        // 12, tilt 3 and zoom 1 give 1200031.
        int pan = 0, tilt = 0, zoom = 0;
        DeviceWorldTest::Simulator()->PtzPosition(QStringLiteral("127.0.0.1"), m_cam.port, 0, &pan, &tilt, &zoom);
        return pan * 100000 + tilt * 10 + zoom; // any change of the position
    }

private slots:
    // The order matters: the paths and the log come first, then the store, whose handle the
    // application needs, then the camera, and last the device entry that makes the client connect
    // to it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QCoreApplication::installTranslator(&m_translator);
        m_logFile = m_dir.filePath(QStringLiteral("debug.log"));
        VMSDBG_SetLevelMask(VMSDBG_MODULE_ALL, 7);
        // liveOpensAndSwitchesStreams reads this file back at its end.
        VMSDBG_SetLogFile(m_logFile);
        // With these rights a snapshot is allowed. snapshotsAndDisplayScale takes them away for a
        // moment and sets this state again.
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        // Recordings and snapshots go to the temporary directory and are deleted with it.
        DornConfiguration::GetDornConfig()->GetFileOption().recordPath = m_dir.filePath(QStringLiteral("records"));
        DornConfiguration::GetDornConfig()->GetFileOption().picturePath = m_dir.filePath(QStringLiteral("pictures"));

        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        // The controllers get no handle in their constructor, so the application has to hold it
        // before the first one is created.
        app()->SetServerHandle(h());
        DornTest::SetDeviceRecheckInterval(200);

        DeviceWorldTest::Clear();
        m_cam.name = QStringLiteral("Yard camera");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        // The two streams differ in size, and their stamps tell which of them is shown.
        m_cam.mainWidth = 480;
        m_cam.mainHeight = 272;
        m_cam.subWidth = 320;
        m_cam.subHeight = 180;
        m_cam.fps = 10;
        // The order fixes the numbers used throughout: Gate is channel 1 and Yard is channel 2.
        m_cam.channels = {KelWorldChannel{QStringLiteral("Gate"), {}, true}, KelWorldChannel{QStringLiteral("Yard"), {}, true}};
        // Both record since ten minutes ago: the last minutes are there from the start.
        for (KelWorldChannel& c : m_cam.channels)
            c.recordingSince = QDateTime::currentSecsSinceEpoch() - 600;
        // Record files of one minute: the last minute of an instant playback always spans two.
        m_cam.fileSeconds = 60;
        m_cam.audioChannels = QStringList{QStringLiteral("mic 1"), QStringLiteral("mic 2")};
        // Gate has every CGI feature, Yard none; the device claims third stream, smart light,
        // warning light, whistle and stitching for all channels.
        m_cam.abilities = {7, 8, 12, 13, 16};
        // A reference into the list, so these lines change m_cam itself. The whistle starts
        // switched on and the light switched off, which the later tests expect to find.
        KelWorldChannel& gate = m_cam.channels[0];
        gate.warningLight = gate.whistle = true;
        gate.whistleOn = true;
        gate.stitching = true;
        gate.stitchingDistance = 8;
        gate.alarmOutput = 1;
        gate.ptz3D = true;
        // The description has to be complete by this call. Afterwards the tests follow the
        // camera's state through the simulator.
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
        // Read after the device has been stored; the references built by Ref() depend on this id.
        m_devId = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(h(), m_devId, 28, 0, 20000));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // The channel list can arrive later than the device's state, so it is polled until both
        // channels are there.
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(h(), m_devId, channels.Get()) >= 2, 10000);
    }

    void cleanupTestCase()
    {
        // The store is missing when initTestCase stopped before creating it; the simulator still
        // has to be cleared then.
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            // The application drops its handle before the store that it belongs to is destroyed.
            app()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
        VMSDBG_SetLogFile(QString());
    }

    // The live picture in a widget carries the channel's stamp; switching streams keeps it
    // playing; the address with credentials and the key reach no log.
    void liveOpensAndSwitchesStreams()
    {
        QWidget view;
        view.resize(480, 272);
        view.show();
        // The controller keeps the address of the reference and writes the channel's object id
        // into it, so the reference must outlive the controller.
        VideoChannelRef ref = Ref(2);
        PreviewActionCtrl ctrl(&ref, nullptr);
        QSignalSpy acts(&ctrl, &VideoActionCtrl::sigActionCtrl);
        // Stream 1 is the main stream and 2 the sub stream, as the checks of the stamp below show.
        ctrl.LiveState().liveStream = 1;
        int result = 1;
        OpenAsCell(&ctrl, &view, &result);
        QTRY_COMPARE_WITH_TIMEOUT(result, 0, 20000);
        QCOMPARE(ctrl.LiveState().liveOpen, 1);
        QVERIFY(ref.chnObjectId != 0); // looked up by index once, by id afterwards
        QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(ctrl.Player(), 2, false), 20000);
        // One open asks for the abilities once, so the list must hold exactly this one action.
        QTRY_COMPARE_WITH_TIMEOUT(Acts(acts), QList<int>{VideoActionCtrl::ActAbilities}, 10000);

        QCOMPARE(ctrl.SwitchStream(2), 0);
        // The state changes within the call, while the picture follows when the new stream
        // delivers. Hence one plain comparison and one wait.
        QCOMPARE(ctrl.LiveState().liveStream, 2);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(ctrl.Player(), 2, true), 20000);
        QCOMPARE(ctrl.SwitchStream(1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(ctrl.Player(), 2, false), 20000);

        // A second open while one plays leaves the one player.
        KEL_PLAYER before = ctrl.Player();
        QCOMPARE(ctrl.OpenLive(), 0);
        QCOMPARE(ctrl.Player(), before);

        // Cleared so that the list compared below holds only what Close() sends.
        acts.clear();
        QSignalSpy stopViews(&ctrl, &VideoActionCtrl::sigStopRenderView);
        QCOMPARE(ctrl.Close(), 0);
        QVERIFY(!ctrl.Player());
        QCOMPARE(ctrl.LiveState().liveOpen, 0);
        QCOMPARE(stopViews.count(), 1);
        // Closing tells the cell first to leave the zoom and then to drop the PTZ panel.
        QCOMPARE(Acts(acts), (QList<int>{VideoActionCtrl::ActZoom, VideoActionCtrl::ActPtzPanel}));
        // With nothing open there is no stream to switch, and the call says so instead of opening
        // one.
        QCOMPARE(ctrl.SwitchStream(2), -1);

        QFile log(m_logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        // Proves that the log was written at all; without it the two searches that must find
        // nothing would pass on an empty file.
        QVERIFY(text.contains("open live"));
        QVERIFY(!text.contains(CamPassword));
        QVERIFY(!text.contains(MediaHelper::DefaultDeviceKey().toLatin1()));
    }

    void readinessErrors()
    {
        // A reference without a device is reported as 1001 and cannot be opened.
        VideoChannelRef none;
        PreviewActionCtrl empty(&none, nullptr);
        QSignalSpy errors(&empty, &VideoActionCtrl::sigErrorReported);
        QVERIFY(!empty.CheckReady(true));
        QCOMPARE(errors.takeFirst().at(0).toInt(), 1001);
        QCOMPARE(empty.OpenLive(), -4);

        // The device exists but has no ninth channel, which gives an error code of its own.
        VideoChannelRef missing = Ref(9);
        PreviewActionCtrl noChannel(&missing, nullptr);
        QSignalSpy errors2(&noChannel, &VideoActionCtrl::sigErrorReported);
        QVERIFY(!noChannel.CheckReady(false));
        QCOMPARE(errors2.takeFirst().at(0).toInt(), 2001);

        VideoChannelRef ref = Ref(1);
        PreviewActionCtrl ok(&ref, nullptr);
        QVERIFY(ok.CheckReady(true));
        // 1 asks for the device's name and 2 for the channel's.
        QCOMPARE(ok.GetDisplayName(1), m_cam.name);
        QCOMPARE(ok.GetDisplayName(2), QStringLiteral("Gate"));
    }

    void localRecordingWritesSegments()
    {
        // Two gigabytes are 2,147,483,648 bytes, one more than a 32-bit int can hold, so the
        // product has to be computed in 64 bits.
        if (!MediaHelper::HasFreeSpace(m_dir.path(), qint64(2) * 1024 * 1024 * 1024))
            QSKIP("less than 2 GB free here: the recording refuses to start (-22)");
        MediaHelper::VideoOptions options = MediaHelper::GetVideoOptions();
        // The options are shared by the whole process. The copy is put back at the end, so later
        // tests do not record in two-second pieces.
        const MediaHelper::VideoOptions saved = options;
        options.recordSegmentSeconds = 2;
        options.localRecordFormat = 3;
        MediaHelper::SetVideoOptions(options);
        QWidget view;
        view.resize(320, 180);
        view.show();
        VideoChannelRef ref = Ref(1);
        PreviewActionCtrl ctrl(&ref, nullptr);
        // The three refusals have different codes: -9 when nothing is open, -4 for stopping when
        // no recording runs and -27 for starting a second one.
        QCOMPARE(ctrl.LocalRecord(true), -9); // nothing open
        ctrl.LiveState().liveStream = 2;
        int result = 1;
        OpenAsCell(&ctrl, &view, &result);
        QTRY_COMPARE_WITH_TIMEOUT(result, 0, 20000);
        QSignalSpy acts(&ctrl, &VideoActionCtrl::sigActionCtrl);
        QCOMPARE(ctrl.LocalRecord(false), -4); // none runs
        QCOMPARE(ctrl.LocalRecord(true), 0);
        QCOMPARE(ctrl.LiveState().localRecording, 1);
        QCOMPARE(ctrl.LocalRecord(true), -27);
        // Taken while the recording runs, because the path is the one that the controller has just
        // chosen.
        const QString folder = QFileInfo(ctrl.RecordPath()).absolutePath();
        // Lists the folder anew on each call, so that the wait below sees files as they appear.
        const auto files = [folder] { return QDir(folder).entryInfoList({QStringLiteral("*.mp4")}, QDir::Files, QDir::Name); };
        const auto names = [&files] {
            QStringList list;
            for (const QFileInfo& f : files())
                list << QStringLiteral("%1 (%2 bytes)").arg(f.fileName()).arg(f.size());
            return list.join(QStringLiteral(", "));
        };
        // A third file means that the first two have been finished and their lengths can be
        // measured.
        QTRY_VERIFY2_WITH_TIMEOUT(files().size() >= 3, qPrintable(QStringLiteral("files: ") + names()), 30000);
        QCOMPARE(ctrl.LocalRecord(false), 0);
        QCOMPARE(ctrl.LiveState().localRecording, 0);
        // The ability query that the open started may answer meanwhile.
        QList<int> recordActs = Acts(acts);
        recordActs.removeAll(VideoActionCtrl::ActAbilities);
        // One action for the start and one for the stop. The two refused calls in between must not
        // have sent any.
        QCOMPARE(recordActs, (QList<int>{VideoActionCtrl::ActLocalRecord, VideoActionCtrl::ActLocalRecord}));
        // Every finished segment, the first included, holds the set length of the picture; the
        // last one ended with the stop.
        const QFileInfoList written = files(); // "x.mp4" sorts before "x_1.mp4", "x_2.mp4" ...
        // Leaves the last file out, because it ended with the stop and may have any length.
        for (int i = 0; i < written.size() - 1; ++i) {
            const double seconds = DurationOf(written.at(i).absoluteFilePath());
            // The set length is 2 seconds. The bounds leave room for a cut that does not fall
            // exactly on it.
            QVERIFY2(seconds >= 1.4 && seconds <= 3.2, qPrintable(QStringLiteral("%1: %2 s").arg(written.at(i).fileName()).arg(seconds)));
        }
        MediaHelper::SetVideoOptions(saved);
    }

    void instantPlaybackAndBackToLive()
    {
        QWidget view;
        view.resize(320, 180);
        view.show();
        VideoChannelRef ref = Ref(1);
        PreviewActionCtrl ctrl(&ref, nullptr);
        ctrl.SetStreamCallback(nullptr);
        ctrl.LiveState().liveStream = 2;
        int result = 1;
        OpenAsCell(&ctrl, &view, &result);
        QTRY_COMPARE_WITH_TIMEOUT(result, 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(ctrl.Player(), 1, true), 20000);

        // An unknown span changes nothing.
        KEL_PLAYER live = ctrl.Player();
        // The refusal has to come before the live stream is touched, so the player and the open
        // state are compared afterwards.
        QCOMPARE(ctrl.InstantPlayback(6), -4);
        QCOMPARE(ctrl.Player(), live);
        QCOMPARE(ctrl.LiveState().liveOpen, 1);

        QSignalSpy acts(&ctrl, &VideoActionCtrl::sigActionCtrl);
        QSignalSpy started(&ctrl, &PreviewActionCtrl::sigInstantPlayStart);
        // Taken before the request, as the reference for the time stamped into the recorded
        // picture.
        const qint64 asked = QDateTime::currentMSecsSinceEpoch();
        // Asked: the live stream closes and the span waits for its sources, which answer on a worker.
        int answered = 1;
        QCOMPARE(ctrl.InstantPlayback(2, [&answered](int rc) { answered = rc; }), 0);
        // Between the request and the answer the span counts as pending. It becomes the instant
        // type only once playback has started.
        QCOMPARE(ctrl.InstantPending(), 2);
        QCOMPARE(ctrl.LiveState().liveOpen, 0);
        QTRY_COMPARE_WITH_TIMEOUT(answered, 0, 20000);
        QCOMPARE(ctrl.InstantPending(), 0);
        QCOMPARE(ctrl.LiveState().instantType, 2);
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toInt(), 2);
        QVERIFY(!started.at(0).at(2).value<RecordTimePeriods>().isEmpty());
        // The first two come from closing the live stream, the others from the playback itself.
        QCOMPARE(Acts(acts), (QList<int>{VideoActionCtrl::ActZoom, VideoActionCtrl::ActPtzPanel, VideoActionCtrl::ActInstantPlay,
                                         VideoActionCtrl::ActInstantPlay}));
        // The recorded picture of the last minute.
        FrameStamp::Stamp s;
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(ctrl.Player(), &s) && s.recorded, 20000);
        QCOMPARE(s.channel, 1);
        // The span begins one minute before the request. For a request at 12:00:00 the first
        // picture found has to lie between 11:58:58 and 11:59:10: two seconds of slack before the
        // start and ten for the time until a picture is read.
        QVERIFY2(s.timeMs >= asked - 62000 && s.timeMs <= asked - 50000, qPrintable(QString::number(asked - s.timeMs)));

        acts.clear();
        QSignalSpy stopped(&ctrl, &PreviewActionCtrl::sigInstantPlayStop);
        // Span 0 ends the playback. The state is reset within the call, but the live stream is
        // opened again on a task and has to be waited for.
        QCOMPARE(ctrl.InstantPlayback(0), 0);
        QCOMPARE(stopped.count(), 1);
        QCOMPARE(ctrl.LiveState().instantType, 0);
        QTRY_COMPARE_WITH_TIMEOUT(ctrl.LiveState().liveOpen, 1, 20000); // opened on a task
        QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(ctrl.Player(), 1, true, false), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(Acts(acts), (QList<int>{VideoActionCtrl::ActInstantPlay, VideoActionCtrl::ActAbilities}), 10000);
    }

    void instantPlaybackWithoutRecordingsReturnsToLive()
    {
        // A channel that never recorded: both streams find nothing, the live picture comes back.
        KelWorldDevice bare = m_cam;
        bare.httpPort = bare.rtspPort = 0; // ports of its own, chosen when it is added
        bare.name = QStringLiteral("Bare camera");
        bare.port = DeviceWorldTest::FreePort();
        KelWorldChannel c(QStringLiteral("Bare"));
        // Nothing is kept for this channel, so the search for recordings finds nothing in either
        // stream.
        c.recordDays = 0;
        bare.channels = {c};
        QCOMPARE(DeviceWorldTest::AddDevice(bare), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(bare.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(bare.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(bare.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
        QVERIFY(DornTest::WaitDeviceState(h(), dev->GetID(), 28, 0, 20000));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(h(), dev->GetID(), channels.Get()) >= 1, 10000);

        VideoChannelRef ref;
        ref.devId = dev->GetID();
        ref.chnIndex = 1;
        PreviewActionCtrl ctrl(&ref, nullptr);
        ctrl.LiveState().liveStream = 2;
        QCOMPARE(ctrl.OpenLive(), 0);
        int answered = 1;
        QCOMPARE(ctrl.InstantPlayback(1, [&answered](int rc) { answered = rc; }), 0);
        // The request itself was accepted with 0. That nothing was found comes only with the
        // answer, since the search runs on a worker.
        QTRY_COMPARE_WITH_TIMEOUT(answered, -11, 20000);
        // The live stream was closed for the request, so the controller has to open it again by
        // itself after the failure.
        QTRY_COMPARE_WITH_TIMEOUT(ctrl.LiveState().liveOpen, 1, 20000);
        QVERIFY(ctrl.Player());
        QCOMPARE(ctrl.LiveState().instantType, 0);
        QCOMPARE(ctrl.InstantPending(), 0);
        // The first argument tells that the playback failed, as with the other notices of
        // MediaHelper that take a flag.
        MediaHelper::NotifyInstantPlaybackResult(true, QStringLiteral("Bare"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K9534_InstantPlayback_failed[Bare]"));
        // The stream is closed before its device is taken out of the simulator.
        ctrl.Close();
        DeviceWorldTest::RemoveDevice(QStringLiteral("127.0.0.1"), bare.port);
    }

    // The device goes away: the stream reports it, readiness says offline, the cell's reconnect
    // after the device is back plays again, and nothing is left open in between.
    void offlineAndReconnect()
    {
        QWidget view;
        view.resize(320, 180);
        view.show();
        // Declared before the controller, so it is destroyed after it and the player cannot call a
        // log that is gone.
        StreamLog stream;
        VideoChannelRef ref = Ref(1);
        PreviewActionCtrl ctrl(&ref, nullptr);
        ctrl.SetStreamCallback(&stream.callback);
        ctrl.LiveState().liveStream = 2;
        QSignalSpy errors(&ctrl, &VideoActionCtrl::sigErrorReported);
        int result = 1;
        OpenAsCell(&ctrl, &view, &result);
        QTRY_COMPARE_WITH_TIMEOUT(result, 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(ctrl.Player(), 1, true), 20000);

        QVERIFY(DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_cam.port, false));
        QTRY_VERIFY_WITH_TIMEOUT(stream.offline.load() > 0, 30000);
        unsigned state = 0;
        // The player still exists and can be asked for its state while the device is away; it goes
        // only with Close() below.
        QTRY_VERIFY_WITH_TIMEOUT(KelPlayerGetState(ctrl.Player(), &state) == 0 && (state & 0x80), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!ctrl.CheckReady(false), 30000);
        // The wait above calls CheckReady again and again and may have collected several reports,
        // so the last one is compared.
        QCOMPARE(errors.last().at(0).toInt(), 1002);
        QCOMPARE(ctrl.Close(), 0);
        QVERIFY(!ctrl.Player());
        // Set back to 1, because the first open left a 0 here and the wait for the second one
        // would end at once.
        result = 1;
        QVERIFY(DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_cam.port, true));
        QTRY_VERIFY_WITH_TIMEOUT(ctrl.CheckReady(false), 30000);
        // The old player is closed, so frames counted from here on come from the new stream.
        stream.frames = 0;
        OpenAsCell(&ctrl, &view, &result);
        QTRY_COMPARE_WITH_TIMEOUT(result, 0, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(ctrl.Player(), 1, true), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(stream.frames.load() > 0, 20000);
        QCOMPARE(ctrl.Close(), 0);
    }

    // The opening runs as a named task; the controller goes while it runs.
    void destroyedWhileOpening_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::newRow("at once") << 0;
        QTest::newRow("during the handshake") << 40;
        QTest::newRow("around the first picture") << 200;
    }
    void destroyedWhileOpening()
    {
        QFETCH(int, delayMs);
        // Created on the heap and deleted last, because the task's function still holds the
        // pointer.
        auto* view = new QWidget;
        view->resize(320, 180);
        view->show();
        StreamLog stream;
        VideoChannelRef ref = Ref(1);
        auto* owner = new QObject;
        // The pointer turns null when the owner deletes the controller, which is how its end is
        // checked below.
        QPointer<PreviewActionCtrl> ctrl = new PreviewActionCtrl(&ref, owner);
        ctrl->SetStreamCallback(&stream.callback);
        ctrl->LiveState().liveStream = 2;
        int callbacks = 0;
        // The task gets the plain pointer, so the controller's destructor has to deal with a task
        // that may be using it at that moment.
        PreviewActionCtrl* raw = ctrl.data();
        ctrl->RunTask(QStringLiteral("OnStartPreview#7"), [raw, view] { return QVariant(raw->OpenLiveOn(KelPlayerWindow(view))); },
                      [&](const QVariant&) { ++callbacks; });
        QSignalSpy acts(raw, &VideoActionCtrl::sigActionCtrl);
        if (delayMs)
            QTest::qWait(delayMs);
        delete owner; // takes the controller with it
        QVERIFY(!ctrl);
        // The task has to be out of the manager's list when the delete returns, not some time
        // later.
        QVERIFY(!AsyncTaskManager::Instance()->Contains(QStringLiteral("OnStartPreview#7")));
        // At ten pictures a second a player that had survived would deliver about three more
        // during the 300 ms that follow.
        const int framesThen = stream.frames.load();
        QTest::qWait(300);
        // Runs what may still be queued for this thread, so a completion that was already posted
        // would show up in the count.
        QCoreApplication::processEvents();
        QCOMPARE(callbacks, 0);
        QCOMPARE(stream.frames.load(), framesThen); // the player is gone: no engine notice either
        delete view;
    }

    void ptzCommands_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("command");
        // Entry d - 1 belongs to direction d, so direction 6 gives 35 and direction 3 gives 0.
        const int commands[] = {2, 32, 0, 33, 3, 35, 1, 34};
        for (int d = 1; d <= 8; ++d)
            QTest::addRow("direction %d", d) << d << commands[d - 1];
        // Directions outside 1 to 8 give -1. The value 0 could not say "none", because it is the
        // command of direction 3.
        QTest::newRow("none") << 0 << -1;
        QTest::newRow("nine") << 9 << -1;
    }
    void ptzCommands()
    {
        QFETCH(int, direction);
        QFETCH(int, command);
        QCOMPARE(PreviewActionCtrl::PtzCommandOf(direction), command);
    }

    // A move started here always ends: by its release (whatever direction it names), by a new
    // direction, by closing the live stream and by the controller's end.
    void ptzMovesAlwaysStop()
    {
        QWidget view;
        view.resize(320, 180);
        view.show();
        VideoChannelRef ref = Ref(1);
        // Held by a pointer, so the controller can be destroyed in the middle of the test while
        // the view and the reference live on.
        auto ctrl = std::make_unique<PreviewActionCtrl>(&ref, nullptr);
        ctrl->LiveState().liveStream = 2;
        QCOMPARE(ctrl->OpenLiveOn(KelPlayerWindow(&view)), 0);
        QCOMPARE(ctrl->PtzControl(9, 0, 10), -4);
        // Compares two readings half a second apart. Each call therefore blocks for that time, and
        // the waits below repeat it until the camera is seen moving or at rest.
        const auto stillAfterAWhile = [this] {
            const int a = Pan();
            QTest::qWait(500);
            return Pan() == a;
        };
        int command = -1, p1 = -1;

        // The second argument is 0 for pressing and 1 for releasing; the third is the speed, which
        // the device receives as p1.
        QCOMPARE(ctrl->PtzControl(6, 0, 10), 0); // right-down
        QCOMPARE(ctrl->RunningPtzCommand(), 35);
        // The device hears it from the controller's worker.
        QTRY_VERIFY(DeviceWorldTest::Simulator()->LastPtz(QStringLiteral("127.0.0.1"), m_cam.port, 0, &command, &p1) &&
                    command == 35);
        QCOMPARE(p1, 10);
        // The movement has to be seen first. Otherwise the standstill checked later could come
        // from a move that never began.
        QTRY_VERIFY_WITH_TIMEOUT(!stillAfterAWhile(), 10000);
        QCOMPARE(ctrl->PtzControl(3, 0, 10), 0); // a new direction replaces the move
        // 0 is a running command here, that of direction 3. Idle is -1.
        QCOMPARE(ctrl->RunningPtzCommand(), 0);
        // Releasing ends whatever move is running; the direction it names does not have to be the
        // one that was started.
        QCOMPARE(ctrl->PtzControl(7, 1, 10), 0); // the release names another border
        QCOMPARE(ctrl->RunningPtzCommand(), -1);
        QTRY_VERIFY_WITH_TIMEOUT(stillAfterAWhile(), 10000);

        QCOMPARE(ctrl->PtzControl(1, 0, 10), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!stillAfterAWhile(), 10000);
        // Closing the stream has to stop the move too, as the cell may be closed while the button
        // is still held.
        QCOMPARE(ctrl->Close(), 0); // no release came
        QCOMPARE(ctrl->RunningPtzCommand(), -1);
        QTRY_VERIFY_WITH_TIMEOUT(stillAfterAWhile(), 10000);

        QCOMPARE(ctrl->OpenLive(), 0);
        QCOMPARE(ctrl->PtzControl(5, 0, 10), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!stillAfterAWhile(), 10000);
        // The destructor is the last place that can send the stop. The position is read from the
        // simulator, so it can be followed without a controller.
        ctrl.reset();
        QTRY_VERIFY_WITH_TIMEOUT(stillAfterAWhile(), 10000);
    }

    // The flags follow the device: its abilities, confirmed per channel by its CGI.
    void abilitiesFollowTheDevice_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("equipped");
        QTest::newRow("equipped channel") << 1 << true;
        QTest::newRow("plain channel") << 2 << false;
    }
    void abilitiesFollowTheDevice()
    {
        QFETCH(int, channel);
        QFETCH(bool, equipped);
        VideoChannelRef ref = Ref(channel);
        PreviewActionCtrl ctrl(&ref, nullptr);
        QVERIFY(AskAbilities(ctrl));
        const LiveAbilityFlags& f = ctrl.GetAbilities();
        // These two hold for both channels, because the device's own claim is enough for them.
        QVERIFY(f.thirdStream);
        QVERIFY(f.smartLight);
        QVERIFY(!f.talkChannel && !f.talkDevice);
        // The device claims the light, the whistle and the stitching for both channels, but Yard's
        // CGI does not confirm them. The claim alone must not set the flag.
        QCOMPARE(f.warningLight, equipped);
        QCOMPARE(f.whistle, equipped);
        QCOMPARE(f.stitching, equipped);
        QCOMPARE(f.alarmOut, equipped);
        QCOMPARE(f.ptz3D, equipped);
        // The states as the device reports them.
        QCOMPARE(ctrl.LiveState().whistle, equipped ? 1 : 0);
        QCOMPARE(ctrl.LiveState().warningLight, 0);
        // Drops the flags, so that a controller given another channel does not keep the abilities
        // of the old one.
        ctrl.Reset();
        QVERIFY(!ctrl.GetAbilities().warningLight && !ctrl.GetAbilities().thirdStream && !ctrl.GetAbilities().ptz3D);
    }

    // Light and whistle toggle on the device; the controller follows and tells the cell.
    void warningLightAndWhistle()
    {
        VideoChannelRef ref = Ref(1);
        PreviewActionCtrl ctrl(&ref, nullptr);
        QSignalSpy acts(&ctrl, &VideoActionCtrl::sigActionCtrl);
        QCOMPARE(Answer([&](PreviewActionCtrl::Done d) { return ctrl.QueryWarningLightWhistle(d); }), 0);
        QCOMPARE(ctrl.LiveState().warningLight, 0);
        // The values come from the device and not from the controller's defaults: the whistle has
        // been on since the setup.
        QCOMPARE(ctrl.LiveState().whistle, 1);
        QCOMPARE(Answer([&](PreviewActionCtrl::Done d) { return ctrl.ToggleWarningLight(d); }), 0);
        // Checked on the device as well as in the controller, because a toggle that changed only
        // the local state would look the same to the cell.
        QVERIFY(SimChannel(1).warningLightOn);
        QCOMPARE(ctrl.LiveState().warningLight, 1);
        QCOMPARE(Answer([&](PreviewActionCtrl::Done d) { return ctrl.ToggleWhistle(d); }), 0);
        QVERIFY(!SimChannel(1).whistleOn);
        QCOMPARE(ctrl.LiveState().whistle, 0);
        // One action for the query and one for each toggle. The whistle has no code of its own and
        // is told through the same action as the light.
        QCOMPARE(Acts(acts), (QList<int>{VideoActionCtrl::ActWarningLight, VideoActionCtrl::ActWarningLight,
                                         VideoActionCtrl::ActWarningLight}));
        // Another client switched the light back: the next read shows it.
        QCOMPARE(Answer([&](PreviewActionCtrl::Done d) { return ctrl.ToggleWarningLight(d); }), 0);
        QCOMPARE(Answer([&](PreviewActionCtrl::Done d) { return ctrl.QueryWarningLightWhistle(d); }), 0);
        QCOMPARE(ctrl.LiveState().warningLight, 0);
        QVERIFY(!SimChannel(1).warningLightOn);
        QCOMPARE(Answer([&](PreviewActionCtrl::Done d) { return ctrl.ToggleWhistle(d); }), 0); // as it was
    }

    // The tool bar's whistle button asks the device without holding the UI thread: while the
    // device holds its answer events keep flowing and the button waits disabled; answered, the
    // whistle has changed and the button is back.
    void toolBarWhistleOffTheUiThread()
    {
        VideoChannelRef ref = Ref(1);
        PreviewActionCtrl ctrl(&ref, nullptr);
        QCOMPARE(Answer([&](PreviewActionCtrl::Done d) { return ctrl.QueryWarningLightWhistle(d); }), 0);
        // The state is remembered and not assumed, so the test holds whichever way an earlier one
        // left the whistle.
        const bool before = SimChannel(1).whistleOn;
        QWidget cell;
        PreviewToolBar* bar = new PreviewToolBar;
        bar->Attach(&ctrl, &cell);
        QToolButton* whistle = bar->Button(PreviewToolBar::BtnWhistle);
        QVERIFY(whistle);
        const KelDeviceNetSettings saved = KelDeviceGetNetSettings();
        KelDeviceNetSettings slow = saved;
        // The device keeps its answer back on purpose, so the time-out has to be longer than the
        // hold.
        slow.ioTimeoutMs = 8000;
        KelDeviceSetNetSettings(slow);
        // The network settings are shared by the process. The guard restores them on every way
        // out, including a failed check that returns early.
        const auto restore = qScopeGuard([saved] { KelDeviceSetNetSettings(saved); });
        const QString local = QStringLiteral("127.0.0.1");
        QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, "/cgi-bin/lightwhistle", true));
        UiLatencyProbe probe;
        probe.Start();
        whistle->click();
        // Waits until the request has reached the device and is held there. This also runs the
        // event loop, which a blocked thread could not do.
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(local, m_cam.port), 1, 15000);
        QVERIFY(!whistle->isEnabled());
        QTest::qWait(200);
        // Measured before the device may answer, so the figure covers the time of waiting.
        const qint64 worst = probe.Stop();
        // Released before the measured time is judged, so a failure there does not leave the
        // device holding its answers.
        QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, "/cgi-bin/lightwhistle", false));
        // A click that waited for the answer itself would have held the thread for up to the 8000
        // ms of the time-out, far more than the 3000 allowed.
        QVERIFY2(worst < 3000, qPrintable(QStringLiteral("the bar was held %1 ms").arg(worst)));
        // The button is enabled again only after the answer, so the states compared below are the
        // final ones.
        QTRY_VERIFY_WITH_TIMEOUT(whistle->isEnabled(), 15000);
        QCOMPARE(SimChannel(1).whistleOn, !before);
        QCOMPARE(ctrl.LiveState().whistle, before ? 0 : 1);
        // And back as it was.
        whistle->click();
        QTRY_VERIFY_WITH_TIMEOUT(whistle->isEnabled(), 15000);
        QCOMPARE(SimChannel(1).whistleOn, before);
        // The bar lets go of the controller and the cell before it is deleted; both live on until
        // the end of the function.
        bar->Detach();
        delete bar;
    }

    void alarmOutput()
    {
        VideoChannelRef ref = Ref(1);
        PreviewActionCtrl ctrl(&ref, nullptr);
        // The toggles below depend on the output being off at the start.
        QVERIFY(!SimOutputOn(1));
        // -1 as the output means the one that belongs to the channel, which is output 1 for Gate,
        // and -1 as the state means the opposite of the present one.
        const auto set = [](PreviewActionCtrl& c, int output, int state) {
            return Answer([&](PreviewActionCtrl::Done d) { return c.SetAlarmOut(output, state, d); });
        };
        QCOMPARE(set(ctrl, -1, -1), 0); // "off" becomes on
        QVERIFY(SimOutputOn(1));
        QCOMPARE(set(ctrl, -1, -1), 0); // "on" becomes off
        QVERIFY(!SimOutputOn(1));
        // An explicit output and state are set as given, without a toggle.
        QCOMPARE(set(ctrl, 1, 1), 0);
        QVERIFY(SimOutputOn(1));
        QCOMPARE(set(ctrl, 1, 0), 0);
        QVERIFY(!SimOutputOn(1));
        // A channel without an output: the device's refusal passes through.
        VideoChannelRef yard = Ref(2);
        PreviewActionCtrl plain(&yard, nullptr);
        QCOMPARE(set(plain, -1, -1), -10);
    }

    void imageStitching()
    {
        VideoChannelRef ref = Ref(1);
        PreviewActionCtrl ctrl(&ref, nullptr);
        int distance = -1;
        QCOMPARE(ReadStitching(ctrl, &distance), 0);
        // Compared with what the simulator holds now, because the second half of this test changes
        // the distance for good.
        QCOMPARE(distance, SimChannel(1).stitchingDistance);
        QVERIFY(ctrl.GetAbilities().stitching);
        QCOMPARE(Answer([&](PreviewActionCtrl::Done d) { return ctrl.SetImageStitching(25, d); }), 0);
        // Setting is checked on the device first and then by reading it back through the
        // controller.
        QCOMPARE(SimChannel(1).stitchingDistance, 25);
        QCOMPARE(ReadStitching(ctrl, &distance), 0);
        QCOMPARE(distance, 25);
        QSignalSpy acts(&ctrl, &VideoActionCtrl::sigActionCtrl);
        // Showing the view is a local matter of the cell: it needs no answer from the device and
        // returns its result at once.
        QCOMPARE(ctrl.ShowStitching(true), 0);
        QCOMPARE(ctrl.LiveState().stitchingView, 1);
        QCOMPARE(Acts(acts), QList<int>{VideoActionCtrl::ActStitching});
        // A channel that does not stitch reads zeros and drops the flag.
        VideoChannelRef yard = Ref(2);
        PreviewActionCtrl plain(&yard, nullptr);
        // Preset to -1, so a 0 afterwards is known to have been read and not left over.
        distance = -1;
        QCOMPARE(ReadStitching(plain, &distance), 0);
        QCOMPARE(distance, 0);
        QVERIFY(!plain.GetAbilities().stitching);
    }

    // The smart light needs the open stream; a cycle moves to the next mode the camera has.
    void smartLight()
    {
        VideoChannelRef ref = Ref(2);
        PreviewActionCtrl ctrl(&ref, nullptr);
        QSignalSpy acts(&ctrl, &VideoActionCtrl::sigActionCtrl);
        // Refused before the device is asked, so no action may be sent either.
        QCOMPARE(ctrl.SmartLight(false), -9);
        QCOMPARE(acts.count(), 0);
        ctrl.LiveState().liveStream = 2;
        QCOMPARE(ctrl.OpenLive(), 0);
        // The abilities the open asked for are told first.
        QTRY_VERIFY_WITH_TIMEOUT(Acts(acts).contains(VideoActionCtrl::ActAbilities), 30000);
        // The action of the abilities is out of the way now, and the list compared at the end
        // holds only the light's.
        acts.clear();
        const auto light = [&ctrl](bool cycle) {
            return Answer([&](PreviewActionCtrl::Done d) { return ctrl.SmartLight(cycle, d); });
        };
        // Without the cycle flag the mode is only read. With it the camera goes on by one, so the
        // four calls give 0, 1, 2 and 0.
        QCOMPARE(light(false), 0);
        QCOMPARE(ctrl.LiveState().smartLightMode, 0);
        QCOMPARE(light(true), 0);
        QCOMPARE(ctrl.LiveState().smartLightMode, 1);
        QCOMPARE(SimChannel(2).image.value(QLatin1String("smartLight")).toObject().value(QLatin1String("mode")).toInt(), 1);
        QCOMPARE(light(true), 0);
        QCOMPARE(light(true), 0); // wraps from 2 to 0
        QCOMPARE(ctrl.LiveState().smartLightMode, 0);
        // Reading the mode tells the cell as well, so four calls make four actions.
        QCOMPARE(Acts(acts), (QList<int>{VideoActionCtrl::ActSmartLight, VideoActionCtrl::ActSmartLight, VideoActionCtrl::ActSmartLight, VideoActionCtrl::ActSmartLight}));
        ctrl.Close();
    }

    // 3D positioning turns the simulated camera to the drawn box.
    void ptz3DLocate()
    {
        VideoChannelRef ref = Ref(1);
        PreviewActionCtrl ctrl(&ref, nullptr);
        int pan0 = 0, tilt0 = 0, zoom0 = 0, pan = 0, tilt = 0, zoom = 0;
        auto* sim = DeviceWorldTest::Simulator();
        // The position before the move is the only reference: the test asks that pan has changed
        // and zoom has grown, not that they reach a certain value.
        QVERIFY(sim->PtzPosition(QStringLiteral("127.0.0.1"), m_cam.port, 0, &pan0, &tilt0, &zoom0));
        const auto locate = [](PreviewActionCtrl& c, QPoint from, QPoint to) {
            return Answer([&](PreviewActionCtrl::Done d) { return c.Ptz3DLocate(from, to, 0, d); });
        };
        QCOMPARE(locate(ctrl, QPoint(4096, 2048), QPoint(8191, 6144)), 0);
        QVERIFY(sim->PtzPosition(QStringLiteral("127.0.0.1"), m_cam.port, 0, &pan, &tilt, &zoom));
        QVERIFY2(pan != pan0 && zoom > zoom0, qPrintable(QStringLiteral("%1/%2 -> %3/%4").arg(pan0).arg(zoom0).arg(pan).arg(zoom)));
        VideoChannelRef yard = Ref(2);
        PreviewActionCtrl plain(&yard, nullptr);
        // The channel exists but lacks the feature, which gives another code than a controller
        // without a channel, tested below.
        QCOMPARE(locate(plain, QPoint(0, 0), QPoint(100, 100)), -10);
        VideoChannelRef none;
        PreviewActionCtrl nobody(&none, nullptr);
        QCOMPARE(locate(nobody, QPoint(0, 0), QPoint(100, 100)), -9);
    }

    // The device's CGI cannot be reached as asked: its code passes through and no state changes.
    void cgiFailures_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("code");
        QTest::newRow("no CGI address") << QString() << -4;
        QTest::newRow("wrong password") << QStringLiteral("wrong") << int(KelDeviceError::WrongPassword);
        QTest::newRow("nobody there") << QStringLiteral("offline") << int(KelDeviceError::Unreachable);
    }
    void cgiFailures()
    {
        QFETCH(QString, where);
        QFETCH(int, code);
        // The port stays reserved for the test and nothing listens on it, so a connection to it
        // fails.
        const int freePort = DeviceWorldTest::FreePort();
        const QString base = CgiBase();
        VideoChannelRef ref = Ref(1);
        PreviewActionCtrl ctrl(&ref, nullptr);
        // The function replaces the way in which the controller finds the CGI address. It reads
        // the locals by reference, so these are declared before the controller and outlive it.
        ctrl.SetCgiUrlSource([&](unsigned) {
            // The scheme with its slashes takes seven characters, so the user and password go in
            // between it and the host.
            if (where == QLatin1String("wrong"))
                return base.left(7) + QStringLiteral("admin:wrong@") + base.mid(7);
            if (where == QLatin1String("offline"))
                return QStringLiteral("http://127.0.0.1:%1").arg(freePort); // held, nothing listens
            return QString();
        });
        QSignalSpy acts(&ctrl, &VideoActionCtrl::sigActionCtrl);
        const bool lightBefore = SimChannel(1).warningLightOn;
        // Without an address the call is refused at once; in the other rows the code comes with
        // the answer. Answer() returns either, so one comparison serves the three rows.
        QCOMPARE(Answer([&](PreviewActionCtrl::Done d) { return ctrl.ToggleWarningLight(d); }), code);
        QCOMPARE(SimChannel(1).warningLightOn, lightBefore);
        QCOMPARE(ctrl.LiveState().warningLight, 0);
        QCOMPARE(acts.count(), 0);
        if (where == QLatin1String("wrong"))
            DeviceWorldTest::SetLocked(QStringLiteral("127.0.0.1"), m_cam.port, false); // forget the try
        if (code != int(KelDeviceError::WrongPassword)) {
            int distance = -1;
            QCOMPARE(ReadStitching(ctrl, &distance), code);
            QCOMPARE(Answer([&](PreviewActionCtrl::Done d) { return ctrl.SetAlarmOut(-1, -1, d); }), code);
        }
        // Without a CGI the abilities keep what the device claims and confirm nothing else.
        QVERIFY(AskAbilities(ctrl));
        // The alarm output is known only from the CGI, so it stays off. The query as a whole still
        // has to finish and tell the cell.
        QVERIFY(!ctrl.GetAbilities().alarmOut);
        // The query for the abilities has used the wrong password once more, so the lock is
        // cleared again for the tests that follow.
        if (where == QLatin1String("wrong"))
            DeviceWorldTest::SetLocked(QStringLiteral("127.0.0.1"), m_cam.port, false);
        // No location at all.
        VideoChannelRef none;
        PreviewActionCtrl nobody(&none, nullptr);
        QCOMPARE(nobody.ToggleWhistle(), -4);
        // A missing channel is noticed before the missing stream: smartLight() gets -9 for a valid
        // channel without an open stream, here it is -4.
        QCOMPARE(nobody.SmartLight(true), -4);
    }

    // Listening and talk are exclusive across cells; the notice names the channel that blocks.
    void audioUseIsExclusive()
    {
        VideoChannelRef refA = Ref(1), refB = Ref(2);
        PreviewActionCtrl a(&refA, nullptr), b(&refB, nullptr);
        QCOMPARE(a.SetListen(true), -9); // no player
        a.LiveState().liveStream = 2;
        b.LiveState().liveStream = 2;
        QCOMPARE(a.OpenLive(), 0);
        QCOMPARE(b.OpenLive(), 0);
        QSignalSpy actsB(&b, &VideoActionCtrl::sigActionCtrl);
        // One state for the whole process, which is how one cell knows about the sound of another.
        // The slots are set by hand here, in place of a third cell.
        AudioTalkState* audio = AudioTalkState::Instance();
        TalkChannelRef gate;
        gate.devId = m_devId;
        gate.chnIndex = 1;

        // Another cell talks on Gate: listening elsewhere is refused and changes nothing.
        audio->SetSlot(AudioTalkState::talkSlot, AudioTalkState::KindTalkChannel, gate);
        QCOMPARE(b.SetListen(true), -27);
        // The refused call must leave no trace: neither the play state nor the listen slot may
        // change.
        QCOMPARE(b.GetPlayState()->listening, 0);
        QVERIFY(!audio->IsInUse(AudioTalkState::listenSlot));
        // The ability is checked before the slots, so a channel that cannot talk gives -10 even
        // while the talk slot is taken.
        QCOMPARE(b.TalkToChannel(true), b.GetAbilities().talkChannel ? -27 : -10);
        QCOMPARE(b.LiveState().talkChannel, 0);
        QCOMPARE(actsB.count(), 0);
        // With a slot in use, -27 becomes a notice that names the blocking channel. While the
        // slots are free the same code shows nothing, as a row of resultNotices checks.
        MediaHelper::NotifyOperationResult(-27);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K6404_OperationFail"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K9849_TwoWayaudiouseStopNow[Gate]"));
        // A listening cell is named first.
        audio->SetSlot(AudioTalkState::listenSlot, AudioTalkState::KindListen, gate);
        QString text;
        QCOMPARE(MediaHelper::NotifyAudioBusy(text), 0);
        QCOMPARE(text, QStringLiteral("K9851_Audioplaystopnow[Gate]"));
        // Both slots have to be freed, because later tests expect that nothing is listening or
        // talking.
        audio->ClearSlot(AudioTalkState::listenSlot);
        audio->ClearSlot(AudioTalkState::talkSlot);
        // -1 says that there was nothing to report, unlike the 0 of the call above, which filled
        // in the text.
        QCOMPARE(MediaHelper::NotifyAudioBusy(text), -1);

        // With the slots free the engine decides: the simulated streams carry no sound (-10),
        // which is passed on and takes no slot.
        QCOMPARE(b.SetListen(true), -10);
        QVERIFY(!audio->IsInUse(AudioTalkState::listenSlot));
        QCOMPARE(b.SetListen(false), 0); // already off: no engine call, no signal
        QCOMPARE(actsB.count(), 0);
        a.Close();
        b.Close();
    }

    void snapshotsAndDisplayScale()
    {
        QWidget view;
        view.resize(320, 180);
        view.show();
        VideoChannelRef ref = Ref(1);
        PreviewActionCtrl ctrl(&ref, nullptr);
        // Without a player there is no picture to take, while closing a player that does not exist
        // counts as done.
        QCOMPARE(ctrl.Snapshot(), -9);
        QCOMPARE(ctrl.ClosePlayer(), 0); // nothing open: nothing changes
        ctrl.LiveState().liveStream = 2;
        QCOMPARE(ctrl.OpenLiveOn(KelPlayerWindow(&view)), 0);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsChannel(ctrl.Player(), 1, true), 20000);
        QCOMPARE(ctrl.Snapshot(), 0);
        QVERIFY2(QFileInfo::exists(ctrl.SnapshotPath()), qPrintable(ctrl.SnapshotPath()));
        QVERIFY(ctrl.SnapshotPath().startsWith(DornConfiguration::GetDornConfig()->GetFileOption().picturePath));
        // The last box shown is forgotten first, so the comparison cannot succeed with one from an
        // earlier test.
        INFRA::FolderMessageBox::ResetLast();
        MediaHelper::NotifySnapshotResult(false, ctrl.SnapshotPath());
        QCOMPARE(INFRA::FolderMessageBox::LastShown().folder, QFileInfo(ctrl.SnapshotPath()).absolutePath());
        QCOMPARE(INFRA::FolderMessageBox::LastShown().text,
                 QStringLiteral("K8665_PictureSavePath %1").arg(QFileInfo(ctrl.SnapshotPath()).fileName()));

        // Without right 21 no picture is taken.
        INFRA::VMSPermWidget::SetCurrentRights({9}, 0);
        // The rights are checked before the picture is taken: the player is open and could deliver
        // one. The refusal shows its own notice.
        QCOMPARE(ctrl.Snapshot(), -1);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
        // The rights are shared by the process, so later tests would be refused as well if they
        // stayed this way.
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);

        QCOMPARE(ctrl.SetDisplayScale(3), 0);
        QCOMPARE(ctrl.GetPlayState()->displayScale, 3);
        // An unknown scale is refused and the last valid one stays in the play state.
        QCOMPARE(ctrl.SetDisplayScale(5), -4);
        QCOMPARE(ctrl.GetPlayState()->displayScale, 3);
        QSignalSpy zoom(&ctrl, &VideoActionCtrl::sigZoomView);
        QCOMPARE(ctrl.SetZoom(true), 0);
        QCOMPARE(zoom.count(), 1);
        // Fisheye modes need a square picture first, then a known mode.
        ctrl.GetPlayState()->frameWidth = 1920;
        ctrl.GetPlayState()->frameHeight = 1080;
        // The frame size is written by hand above to test both shapes. 1920 x 1080 is refused for
        // its shape although mode 17 is a valid one.
        QCOMPARE(ctrl.SetFisheyeMode(17), -10);
        ctrl.GetPlayState()->frameHeight = 1920;
        // The picture is square now, so this refusal is about the mode.
        QCOMPARE(ctrl.SetFisheyeMode(21), -4);
        QCOMPARE(ctrl.SetFisheyeMode(17), 0);
        // Choosing a fisheye mode switches off the digital zoom that was turned on above.
        QCOMPARE(ctrl.GetPlayState()->digitalZoom, 0);
        QCOMPARE(ctrl.Close(), 0);
    }

    void resultNotices_data()
    {
        QTest::addColumn<int>("function"); // 0 NotifyOperationResult, 1 NotifyFailCode, 2 NotifyRecordResult
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The placeholder takes the code, so -9 is expected as "K6404_OperationFail
        // K0074_ErrorCode=-9". An empty title in a row means that no notice may appear.
        const QString err = QStringLiteral("K6404_OperationFail K0074_ErrorCode=%1");
        QTest::newRow("operation 0") << 0 << 0 << QString() << QString();
        QTest::newRow("operation -9") << 0 << -9 << "K6404_OperationFail" << err.arg(-9);
        // Busy is reported only while an audio slot is in use. NotifyFailCode below knows no such
        // exception and shows -27 like other failures.
        QTest::newRow("operation -27 idle") << 0 << -27 << QString() << QString();
        QTest::newRow("fail 0") << 1 << 0 << QString() << QString();
        QTest::newRow("fail -27") << 1 << -27 << "K2356_Fail" << err.arg(-27);
        QTest::newRow("record -22") << 2 << -22 << "K2356_Fail" << err.arg(-22);
        // A success without a file has nothing to point to, so neither a notice nor a folder box
        // is shown.
        QTest::newRow("record 0 no file") << 2 << 0 << QString() << QString();
    }
    void resultNotices()
    {
        QFETCH(int, function);
        QFETCH(int, code);
        QFETCH(QString, title);
        QFETCH(QString, text);
        INFRA::NotifierManager* n = INFRA::NotifierManager::instance();
        // Both memories are cleared for each row, so the counts below belong to the one call that
        // follows.
        n->ResetLast();
        INFRA::FolderMessageBox::ResetLast();
        if (function == 0)
            MediaHelper::NotifyOperationResult(code);
        else if (function == 1)
            MediaHelper::NotifyFailCode(code);
        else
            MediaHelper::NotifyRecordResult(code, QString());
        QCOMPARE(n->NoticeCount(), title.isEmpty() ? 0 : 1);
        // None of these rows hands over a saved file, so the box with the folder must stay away in
        // each of them.
        QCOMPARE(INFRA::FolderMessageBox::ShownCount(), 0);
        if (!title.isEmpty()) {
            QCOMPARE(n->LastNotice().title, title);
            QCOMPARE(n->LastNotice().text, text);
            QCOMPARE(n->LastNotice().kind, 1);
        }
    }

    void savedFileNotices()
    {
        INFRA::FolderMessageBox::ResetLast();
        INFRA::NotifierManager::instance()->ResetLast();
        // The file is not created: the notices work on the path alone. The blank in the folder
        // name has to come through unchanged.
        const QString file = m_dir.filePath(QStringLiteral("records/a b/1_1_rec.dav"));
        MediaHelper::NotifyRecordResult(0, file);
        QCOMPARE(INFRA::FolderMessageBox::LastShown().text, QStringLiteral("K2051_RecPath 1_1_rec.dav"));
        QCOMPARE(INFRA::FolderMessageBox::LastShown().folder, m_dir.filePath(QStringLiteral("records/a b")));
        MediaHelper::NotifySnapshotSaved(false, QString());
        // Without a path NotifySnapshotSaved shows no box, whereas NotifySnapshotResult below
        // does. The count goes from 1 to 2 with the second call only.
        QCOMPARE(INFRA::FolderMessageBox::ShownCount(), 1);
        MediaHelper::NotifySnapshotResult(false, QString());
        QCOMPARE(INFRA::FolderMessageBox::ShownCount(), 2);
        // The flag means failure, so true leads to the error notice and false to the box with the
        // folder.
        MediaHelper::NotifySnapshotSaved(true, QString());
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K0805_CaptureFailed"));
        MediaHelper::NotifyDownloadResult(false, file);
        QCOMPARE(INFRA::FolderMessageBox::LastShown().text, QStringLiteral("K6013_Downloaded"));
        MediaHelper::NotifyDownloadResult(true, file);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K3522_MsgDownloadFileErr"));
        QString text;
        QCOMPARE(MediaHelper::NotifyAudioBusy(text), -1);
    }
};

// Runs a suite with the options and those of the named functions that it has; a suite none of
// the named functions belongs to is left out.
static int RunSuite(QObject* suite, int argc, char** argv)
{
    // Qt Test expects the program's name as the first argument, as in a normal argv.
    std::vector<char*> args{argv[0]};
    bool named = false, mine = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        // Options are handed to both suites. An argument without a leading dash is taken for the
        // name of a test function.
        if (a.startsWith('-')) {
            args.push_back(argv[i]);
            continue;
        }
        named = true;
        // A name may carry a data row after a colon. "ptzCommands:nine" is looked up as
        // "ptzCommands" but passed on whole, so Qt Test still picks the row.
        const QByteArray fn = a.left(a.indexOf(':') < 0 ? a.size() : a.indexOf(':'));
        // indexOfMethod needs the full signature, hence the added brackets.
        if (suite->metaObject()->indexOfMethod(fn + "()") >= 0) {
            args.push_back(argv[i]);
            mine = true;
        }
    }
    // Without this a suite that has none of the named functions would be left with no names and
    // run completely. The 0 keeps it out of the program's result.
    if (named && !mine)
        return 0;
    return QTest::qExec(suite, int(args.size()), args.data());
}

int main(int argc, char** argv)
{
    // Has to be set before the application object is created, because Qt chooses its platform
    // plugin there. The tests then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    // Created after the application and destroyed before it, as the suite's tests need it running.
    std::unique_ptr<QObject> tasks(NewTaskTests());
    int rc = RunSuite(tasks.get(), argc, argv);
    TestCellCtrl test;
    // Either suite's failures make the result non-zero. The two numbers are merged bit by bit, so
    // 1 and 2 give 3 but 2 and 2 give 2: the exit code tells that something failed, not how much.
    rc |= RunSuite(&test, argc, argv);
    return rc;
}

#include "tst_cellctrl.moc"
