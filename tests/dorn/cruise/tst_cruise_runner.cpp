// The cruise runner: the spread of a group over windows, and the runner over a real video panel
// and the in-process device simulator (stamped pictures show which channel a window plays):
// first switch, dwell, pause and resume, previous and next, failing channels, the two
// "custom.ini" keys and repeated execute commands.

#include "ptz/CruiseGrid.h"
#include "ptz/CruiseManager.h"
#include "ptz/ICruiseOwner.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VideoPanel.h>
#include <VideoPanelEngine.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char* const StorePassword = "Cruise-Runner-Phrase3";
// The simulated camera sends both its streams at this size, and ShownChannel scales a grabbed
// window back to it before decoding the stamp.
const int StreamWidth = 320, StreamHeight = 180;

// Closes a window's stream as the live page does, and counts the closes per window.
class TestOwner : public ICruiseOwner
{
public:
    // The panel is borrowed, so it has to outlive the owner.
    explicit TestOwner(INFRA::VideoPanel* p) : panel(p) {}
    void CloseVideoGrid(INFRA::VideoGrid* cell) override
    {
        // A null cell is neither counted nor closed.
        if (!cell)
            return;
        // The entry is created by the first close, so closes.contains(n) being false means window
        // n was never closed through this owner.
        closes[cell->Index()]++;
        panel->CloseGrid(cell->Index(), true);
    }
    INFRA::VideoPanel* panel;
    QHash<int, int> closes;
};

// The channel index (1-based) a window shows on screen, 0 when no stamp is readable.
int ShownChannel(INFRA::VideoGrid* cell)
{
    if (!cell || !cell->GetPlayView())
        return 0;
    // The stamp is read from what the widget draws, not from the decoder. The grab can have
    // another size than the stream, so it is stretched to the stream size first, without keeping
    // the aspect ratio.
    const QImage img = cell->GetPlayView()
                           ->grab()
                           .toImage()
                           .scaled(StreamWidth, StreamHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    FrameStamp::Stamp s;
    // RGB888 stores red, green, blue, so starting at byte 1 with a pixel step of 3 hands the
    // decoder the green values alone. A failed decode gives 0, which the waiting tests take as
    // "not yet".
    return FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, &s) ? s.channel : 0;
}

// The channel id the window's cell record names, 0 for none.
int RecordChannel(INFRA::VideoPanel& panel, int window)
{
    // The record changes as soon as the runner switches, long before a picture arrives. Tests of
    // the order therefore use this and not ShownChannel.
    INFRA::VideoGrid* g = panel.GetIndexGrid(window, false);
    return g && g->GetGridData() ? g->GetGridData()->GetChanID() : 0;
}

// "a b c|d e|..." : the sequence numbers of each window's channels, windows 0 up to the last
// that has any.
QString Spread(IVMSDataCruiseTask* task)
{
    // The map keeps the windows sorted, so lastKey() below is the highest window that has a
    // channel.
    QMap<int, QStringList> windows;
    for (IVMSData* d : task->GetChans()->GetTable()) {
        auto* c = VMSDataCast<IVMSDataCruiseChan>(d);
        windows[int(c->GetGridNumber())] << QString::number(c->GetSeq());
    }
    QStringList out;
    // With no channels last is -1, the loop does not run and the result is an empty string.
    const int last = windows.isEmpty() ? -1 : windows.lastKey();
    // Windows skipped on the way up give an empty part: channels in window 2 alone read as "||0 1
    // 2 3 4".
    for (int w = 0; w <= last; ++w)
        out << windows.value(w).join(QLatin1Char(' '));
    return out.join(QLatin1Char('|'));
}

} // namespace

// The tests share one store and one simulated ten-channel camera, set up once in initTestCase,
// which also fills m_devId and m_chn. Group and Task read both, so they give usable ids only after
// that. Each test makes its own manager, most of them through a Rig, so no runner state passes
// from one test to the next.
class TestCruiseRunner : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    QTemporaryDir m_dir;
    KelWorldDevice m_cam;
    unsigned m_devId = 0;
    QHash<int, unsigned> m_chn; // channel index -> channel id

    // A group of the camera's channels with these indexes.
    KelRefPtr<IVMSDataGRP> Group(const QList<int>& indexes, int stream = 2)
    {
        auto g = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        // buildTaskFromGroup expects this id again as the group id of each built channel.
        g->SetID(77);
        for (int index : indexes) {
            auto item = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(IVMSDataGRPVideoItem::CreateObject());
            // An index missing from m_chn gets an id far above the stored ones, for example 900055
            // for index 55.
            item->SetID(m_chn.value(index, 900000u + unsigned(index)));
            item->SetDevId(m_devId);
            item->SetChnIndex(index);
            item->SetName(QStringLiteral("Gate %1").arg(index));
            item->SetStreamType(stream);
            g->AppendItem(item.Get());
        }
        return g;
    }
    // Channel indexes count from 1. Range(0) is empty and gives the group without items.
    static QList<int> Range(int n)
    {
        QList<int> out;
        for (int i = 1; i <= n; ++i)
            out << i;
        return out;
    }
    // A stored-task cruise (mode 3): channels by (channel index, window, interval); an index
    // that the camera lacks names a channel that is not stored.
    KelRefPtr<IVMSDataCruiseTask> Task(const QList<std::tuple<int, int, unsigned>>& chans, unsigned layout = 4)
    {
        // The order of the list is the order in which the channels of one window take their turns.
        auto t = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
        t->SetLayout(layout);
        unsigned id = 1;
        for (const auto& [index, window, interval] : chans) {
            auto c = KelRefPtr<IVMSDataCruiseChan>::Adopt(IVMSDataCruiseChan::CreateObject());
            c->SetID(id++);
            c->SetChnIndex(unsigned(index));
            // The same fallback as in Group: this is how failingChannelLeavesRotation gets a
            // channel the store does not know.
            c->SetChnID(m_chn.value(index, 900000u + unsigned(index)));
            c->SetDevID(m_devId);
            c->SetGridNumber(unsigned(window));
            c->SetTimeInterval(interval);
            c->SetStreamType(2);
            t->InsertChannel(c.Get());
        }
        return t;
    }

    // A live page's part: a 2 x 2 panel, the owner and the runner reading "custom.ini" from folder.
    struct Rig
    {
        // The owner gets the address of panel, which is valid because panel is declared, and so
        // constructed, before it.
        explicit Rig(const QString& folder) : owner(&panel), mgr(folder)
        {
            // Twice the stream size in each direction leaves each of the 2 x 2 windows about one
            // stream picture large, so the stamps stay readable.
            panel.resize(2 * StreamWidth, 2 * StreamHeight);
            panel.SetGridLayout(2, 2);
            for (int i = 0; i < 4; ++i)
                panel.GetIndexGrid(i, true);
            panel.show();
            mgr.SetOwner(&owner);
            mgr.SetVideoPanel(&panel);
        }
        ~Rig()
        {
            // The panel is closed first and the cruises after it, while all three members still
            // exist.
            panel.ClosePanel();
            mgr.CloseAllCruise();
        }
        // Sets the state a start needs but starts nothing. The test follows it with
        // OnExecuteTask() for a direct start or posts Execute.
        void Run(IVMSDataCruiseTask* task, int mode)
        {
            mgr.SetTask(task);
            mgr.State().running = 1;
            mgr.State().mode = mode;
        }
        // Members are destroyed in reverse order: the manager goes first, then the owner, then the
        // panel, so the manager does not outlive the two objects it was given pointers to.
        INFRA::VideoPanel panel;
        TestOwner owner;
        CruiseManager mgr;
    };

private slots:
    void initTestCase();
    void cleanupTestCase();

    void buildTaskFromGroup_data();
    void buildTaskFromGroup();
    void settings_data();
    void settings();
    void startNeedsRunPanelAndChannels();
    void firstSwitchAfterASecond();
    void intervalZeroSwitchesEveryTick();
    void groupOverFourWindowsSteps();
    void previousRotates();
    void nextOnEmptyQueueCloses();
    void failingChannelLeavesRotation();
    void failedCellMovesOn_data();
    void failedCellMovesOn();
    void pauseInModeOneHitsTheCurrentWindow();
    void twoExecutesRebuild();
};

// A failure here makes Qt Test skip the test functions, which could not work without the camera
// and its channel ids.
void TestCruiseRunner::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_store.reset(new DornTestStore(StorePassword));
    QVERIFY(m_store->ok());
    CVMSApplication::GetInstance()->SetServerHandle(m_store->h);

    DeviceWorldTest::Clear();
    m_cam.name = QStringLiteral("Cruise camera");
    m_cam.port = DeviceWorldTest::FreePort();
    m_cam.password = QStringLiteral("cruise-pass-52");
    // Main and sub stream have the same size, so ShownChannel works whichever of them a window
    // plays.
    m_cam.mainWidth = m_cam.subWidth = StreamWidth;
    m_cam.mainHeight = m_cam.subHeight = StreamHeight;
    m_cam.fps = 5;
    for (int i = 1; i <= 10; ++i)
        m_cam.channels << KelWorldChannel(QStringLiteral("Gate %1").arg(i));
    // The simulator must know the device before its record is stored below, since the wait that
    // follows depends on the store reaching it.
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
    // The id is read only after the record has been created; the device wait, the channel list and
    // the helpers use it.
    m_devId = dev->GetID();
    QVERIFY(DornTest::WaitDeviceState(m_store->h, m_devId, 28, 0, 20000));
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The channel list may fill some time after the device state. The comma expression empties the
    // list before each try, so repeated tries do not pile up entries.
    QTRY_VERIFY_WITH_TIMEOUT((list->Clear(), DornGetVideoChnList(m_store->h, m_devId, list.Get()) == 10), 10000);
    for (int i = 0; i < list->GetCount(); ++i)
        if (auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i)))
            m_chn.insert(chn->GetChnIndex(), chn->GetID());
    // Catches a failed cast or two channels with the same index, either of which would leave fewer
    // than ten entries.
    QCOMPARE(m_chn.size(), 10);
    // The settings are read, changed in one field and written back, so the other values stay as
    // they were.
    KelCoreSettings settings = KelCoreGetSettings();
    settings.openTimeoutMs = 30000;
    KelCoreSetSettings(settings);
    // Installed once, before the first test builds a panel.
    MediaHelper::InstallVideoPanelEngine();
}

void TestCruiseRunner::cleanupTestCase()
{
    // The application drops the handle before the store behind it is destroyed, so it is not left
    // holding a stale one.
    CVMSApplication::GetInstance()->SetServerHandle(nullptr);
    m_store.reset();
    DeviceWorldTest::Clear();
}

void TestCruiseRunner::buildTaskFromGroup_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("windows");
    // -1 spreads the group over the windows; 0 or more puts the whole group into that one window.
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("spread");
    // Slots are dealt round by round, so window w gets channel (4 * round + w) % 10. Window 0 gets
    // 0, 4, 8, then 12 % 10 = 2 and 16 % 10 = 6. The dealing ends after 20 slots, the first count
    // that both 10 and 4 divide, so each window has five turns.
    QTest::newRow("10 over 4") << 10 << 4 << -1 << "0 4 8 2 6|1 5 9 3 7|2 6 0 4 8|3 7 1 5 9";
    // Here 8 is already a multiple of 4, so two rounds are enough and no channel repeats.
    QTest::newRow("8 over 4") << 8 << 4 << -1 << "0 4|1 5|2 6|3 7";
    // With fewer channels than windows nothing wraps round: each channel appears once and window 3
    // stays empty.
    QTest::newRow("3 over 4") << 3 << 4 << -1 << "0|1|2";
    QTest::newRow("4 over 4") << 4 << 4 << -1 << "0|1|2|3";
    QTest::newRow("5 over 1") << 5 << 1 << -1 << "0 1 2 3 4";
    QTest::newRow("one window") << 5 << 4 << 2 << "||0 1 2 3 4";
    QTest::newRow("empty group") << 0 << 4 << -1 << "";
}

void TestCruiseRunner::buildTaskFromGroup()
{
    QFETCH(int, channels);
    QFETCH(int, windows);
    QFETCH(int, window);
    QFETCH(QString, spread);
    CruiseManager mgr(m_dir.path());
    // Set before the build, because the built channels take their dwell from it; the loop below
    // looks for 17 in each of them.
    mgr.SetDefaultInterval(17);
    auto group = Group(Range(channels));
    auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    QCOMPARE(mgr.BuildTaskFromGroup(task.Get(), group.Get(), unsigned(windows), window), 0);
    QCOMPARE(Spread(task.Get()), spread);
    for (IVMSData* d : task->GetChans()->GetTable()) {
        auto* c = VMSDataCast<IVMSDataCruiseChan>(d);
        QCOMPARE(c->GetTimeInterval(), 17u);
        // The sequence number is the place in the group, counted from 0, while camera indexes
        // count from 1. A channel that is dealt twice, such as sequence 0 in windows 0 and 2 of
        // "10 over 4", keeps its number.
        QCOMPARE(c->GetChnIndex(), c->GetSeq() + 1);
        QCOMPARE(c->GetChnID(), m_chn.value(int(c->GetSeq()) + 1));
        QCOMPARE(c->GetGrpID(), 77u);
        QCOMPARE(c->GetStreamType(), 2u);
    }
    QCOMPARE(mgr.BuildTaskFromGroup(nullptr, group.Get(), 4, -1), -1);
    QCOMPARE(mgr.BuildTaskFromGroup(task.Get(), nullptr, 4, -1), -1);
    // The two refused calls must not have emptied or extended the task built before.
    QCOMPARE(Spread(task.Get()), spread);
}

void TestCruiseRunner::settings_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<bool>("ignoreFailed");
    QTest::addColumn<bool>("showLogo");
    // The null string stands for a missing file; the next row has a file but not the section.
    QTest::newRow("no file") << QString() << false << false;
    QTest::newRow("no keys") << "[other]\nx=1\n" << false << false;
    QTest::newRow("ignore only") << "[cruise]\nignoreFailedChannel=true\n" << true << false;
    QTest::newRow("both") << "[cruise]\nignoreFailedChannel=true\ncruiseShowLogo=true\n" << true << true;
    QTest::newRow("written false") << "[cruise]\nignoreFailedChannel=false\ncruiseShowLogo=false\n" << false << false;
}

void TestCruiseRunner::settings()
{
    QFETCH(QString, ini);
    QFETCH(bool, ignoreFailed);
    QFETCH(bool, showLogo);
    QTemporaryDir folder;
    // The test is for null, not for empty. The file object lives only in this block, so the text
    // is flushed and the file closed before the manager reads the folder.
    if (!ini.isNull()) {
        QFile f(folder.filePath(QStringLiteral("custom.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
    }
    CruiseManager mgr(folder.path());
    QCOMPARE(mgr.IgnoreFailedChannel(), ignoreFailed);
    QCOMPARE(mgr.CruiseShowLogo(), showLogo);
    // A new runner is idle, and closing all on an idle runner keeps it so.
    QVERIFY(!mgr.IsRunning());
    // The manager's thread runs from construction on, also while no cruise does.
    QVERIFY(mgr.IsThreadRunning());
    mgr.CloseAllCruise();
    QCOMPARE(mgr.State().virtualTaskId, -1);
    QCOMPARE(mgr.State().running, 0);
    QVERIFY(mgr.Runners().isEmpty());
}

void TestCruiseRunner::startNeedsRunPanelAndChannels()
{
    auto* notifier = INFRA::NotifierManager::instance();
    // This manager has neither owner nor panel.
    CruiseManager bare(m_dir.path());
    // Not running: nothing, no notice.
    notifier->notify(QStringLiteral("marker"), QStringLiteral("marker"), 0);
    // Both refusals return -1, so the notice tells them apart: here the marker is still the last
    // one.
    QCOMPARE(bare.OnExecuteTask(), -1);
    QCOMPARE(notifier->LastNotice().title, QStringLiteral("marker"));
    // Running without a panel: the failure notice, as a failure.
    bare.State().running = 1;
    QCOMPARE(bare.OnExecuteTask(), -1);
    QCOMPARE(notifier->LastNotice().text, QStringLiteral("K5329_StartCruiseFail"));
    QCOMPARE(notifier->LastNotice().title, QStringLiteral("K2356_Fail"));
    QCOMPARE(notifier->LastNotice().kind, 1);

    // A task without channels builds the runners, ticks and plays nothing.
    Rig rig(m_dir.path());
    auto empty = Task({});
    rig.Run(empty.Get(), 3);
    QCOMPARE(rig.mgr.OnExecuteTask(), 0);
    // Runners are made per window of the panel, not per channel, so an empty task still has four.
    QCOMPARE(rig.mgr.Runners().size(), 4);
    QVERIFY(rig.mgr.GetTimer()->isActive());
    QCOMPARE(rig.mgr.GetTimer()->interval(), 500);
    // Longer than the second the runners wait before their first channel, so a switch would have
    // shown by now.
    QTest::qWait(1200);
    QVERIFY(rig.owner.closes.isEmpty());
    for (int i = 0; i < 4; ++i)
        QCOMPARE(RecordChannel(rig.panel, i), 0);
    rig.mgr.CloseAllCruise();
    QVERIFY(!rig.mgr.GetTimer()->isActive());
    QVERIFY(rig.mgr.Runners().isEmpty());
}

void TestCruiseRunner::firstSwitchAfterASecond()
{
    const QString log = m_dir.filePath(QStringLiteral("cruise-debug.log"));
    // The log is opened before the rig exists, so the lines of the whole start end up in it.
    VMSDBG_SetLogFile(log);
    VMSDBG_SetLevelMask(VMSDBG_MODULE_ALL, 7);
    Rig rig(m_dir.path());
    // Window 0 has two channels, window 1 has one and windows 2 and 3 have none.
    auto task = Task({{1, 0, 60}, {2, 0, 60}, {3, 1, 60}});
    rig.Run(task.Get(), 3);
    QElapsedTimer clock;
    // Started before the execute call, so the clock never shows less than the runners have waited;
    // the check for at least 1000 ms below relies on that.
    clock.start();
    QCOMPARE(rig.mgr.OnExecuteTask(), 0);
    // The runners wait a second before their first channel.
    rig.mgr.CruiseGridTimeOut();
    // On a slow machine the second may already be over here and a switch would be right, so the
    // check is made only while it is not.
    if (clock.elapsed() < 1000)
        QCOMPARE(RecordChannel(rig.panel, 0), 0);
    QTRY_VERIFY_WITH_TIMEOUT(RecordChannel(rig.panel, 0) != 0 && RecordChannel(rig.panel, 1) != 0, 10000);
    QVERIFY(clock.elapsed() >= 1000);
    QCOMPARE(RecordChannel(rig.panel, 0), int(m_chn.value(1)));
    QCOMPARE(RecordChannel(rig.panel, 1), int(m_chn.value(3)));
    // Windows without channels are left as they were.
    QCOMPARE(RecordChannel(rig.panel, 2), 0);
    QVERIFY(!rig.owner.closes.contains(2));
    // The cell plays what the channel's stored address gives, with the device's account.
    QTRY_COMPARE_WITH_TIMEOUT(ShownChannel(rig.panel.GetIndexGrid(0, false)), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(ShownChannel(rig.panel.GetIndexGrid(1, false)), 3, 30000);
    IVMSDataPanelGrid* record = rig.panel.GetIndexGrid(0, false)->GetGridData();
    QCOMPARE(record->GetDevID(), int(m_devId));
    QCOMPARE(record->GetChanIndex(), 1);
    QCOMPARE(record->GetStream(), 2);
    QVERIFY(record->IsEnabled());
    QVERIFY(!record->IsCruiseShowLogo());
    QCOMPARE(rig.panel.GetIndexGrid(0, false)->GetPlayStatus(), 2);
    // The talk addresses of device and channel, with the account a talk logs in with.
    const QByteArray device = QStringLiteral("vesk://admin:%1@127.0.0.1:%2/").arg(m_cam.password).arg(m_cam.port).toUtf8();
    // The device address asks for idc=0, the channel address for the channel's own index, here 3
    // for window 1.
    QCOMPARE(record->TalkURLDev(), device + "mode=talk&idc=0");
    QCOMPARE(rig.panel.GetIndexGrid(1, false)->GetGridData()->TalkURLChn(), device + "mode=talk&idc=3");
    // The cell plays with the device's account, but no log line carries the password.
    QVERIFY(record->GetStreamURL().contains(m_cam.password.toUtf8()));
    VMSDBG_SetLogFile(QString());
    QFile f(log);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // Shows that the cruise did write to this log; without it the password check would also pass
    // on an empty file.
    QVERIFY(text.contains("cruise grid cloud="));
    QVERIFY(!text.contains(m_cam.password.toUtf8()));
}

void TestCruiseRunner::intervalZeroSwitchesEveryTick()
{
    Rig rig(m_dir.path());
    // A dwell of 0 is over at once, so each tick is due to switch.
    auto task = Task({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    rig.Run(task.Get(), 3);
    QCOMPARE(rig.mgr.OnExecuteTask(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(RecordChannel(rig.panel, 0) != 0, 10000);
    // From here the ticks are driven by hand: each one switches the window.
    rig.mgr.GetTimer()->stop();
    // The timer may have ticked more than once before the wait noticed the first record, so the
    // sequence can begin at any of the three channels.
    QList<int> seen{RecordChannel(rig.panel, 0)};
    for (int i = 0; i < 4; ++i) {
        rig.mgr.CruiseGridTimeOut();
        seen << RecordChannel(rig.panel, 0);
    }
    const int a = int(m_chn.value(1)), b = int(m_chn.value(2)), c = int(m_chn.value(3));
    const int first = seen.first();
    // The expected order is the same rotation begun at the channel seen first: starting at b it is
    // b, c, a, b, c.
    const QList<int> order = first == a   ? QList<int>{a, b, c, a, b}
                             : first == b ? QList<int>{b, c, a, b, c}
                                          : QList<int>{c, a, b, c, a};
    QCOMPARE(seen, order);
    // One close for the first switch and one for each of the four manual ticks make 5; extra timer
    // ticks before the stop can only add to that.
    QVERIFY(rig.owner.closes.value(0) >= 5);
}

void TestCruiseRunner::groupOverFourWindowsSteps()
{
    Rig rig(m_dir.path());
    // An hour's dwell keeps the ticks from switching, so only the forced steps move the windows.
    // It must precede the build, which copies it into the channels.
    rig.mgr.SetDefaultInterval(3600);
    auto group = Group(Range(8));
    auto task = KelRefPtr<IVMSVirtualCruiseTask>::Adopt(IVMSVirtualCruiseTask::CreateObject());
    QCOMPARE(rig.mgr.BuildTaskFromGroup(task.Get(), group.Get(), 4, -1), 0);
    task->SetType(2);
    rig.Run(task.Get(), 2);
    // A posted command takes effect later, so the test waits for the pictures instead of checking
    // at once.
    QVERIFY(rig.mgr.PostMessageW(CruiseManager::Execute, nullptr, nullptr, 0));
    // True only when the four windows show the expected channels in the same pass. Eight channels
    // over four windows give window 0 the channels 1 and 5, window 1 the channels 2 and 6, and so
    // on.
    auto shows = [&](QList<int> expected) {
        for (int w = 0; w < 4; ++w)
            if (ShownChannel(rig.panel.GetIndexGrid(w, false)) != expected[w])
                return false;
        return true;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shows({1, 2, 3, 4}), 30000);

    // In mode 2 the step moves all four windows, although only window 0 is named.
    rig.mgr.NextChannel(0);
    QTRY_VERIFY_WITH_TIMEOUT(shows({5, 6, 7, 8}), 30000);
    // Two channels a window: previous is the same step as next.
    rig.mgr.PrevChannel(0);
    QTRY_VERIFY_WITH_TIMEOUT(shows({1, 2, 3, 4}), 30000);

    // Paused windows keep their channel although their dwell is over.
    QVERIFY(rig.mgr.PostMessageW(CruiseManager::Pause, nullptr, nullptr, 0));
    // The dwell may be cut to 0 only after the pause has arrived; otherwise a tick in between
    // would switch the windows.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.mgr.IsAnyWindowActive(), 10000);
    for (CruiseGrid* r : rig.mgr.Runners())
        for (IVMSDataCruiseChan* c : r->GetQueue())
            c->SetTimeInterval(0);
    rig.mgr.NextChannel(0); // forced steps ignore the pause; the dwell of 0 starts here
    QTRY_VERIFY_WITH_TIMEOUT(shows({5, 6, 7, 8}), 30000);
    const int before = RecordChannel(rig.panel, 0);
    // One tick by hand and then the timer's own ticks during the wait: neither may move a paused
    // window.
    rig.mgr.CruiseGridTimeOut();
    QTest::qWait(1200);
    QCOMPARE(RecordChannel(rig.panel, 0), before);
    QCOMPARE(ShownChannel(rig.panel.GetIndexGrid(0, false)), 5);
    // Resumed, a dwell that ran out switches at the next tick.
    QVERIFY(rig.mgr.PostMessageW(CruiseManager::Resume, nullptr, nullptr, 0));
    QTRY_VERIFY_WITH_TIMEOUT(rig.mgr.IsAnyWindowActive(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(RecordChannel(rig.panel, 0) != before, 10000);
}

void TestCruiseRunner::previousRotates()
{
    Rig rig(m_dir.path());
    auto task = Task({{1, 0, 3600}, {2, 0, 3600}, {3, 0, 3600}, {4, 0, 3600}});
    rig.Run(task.Get(), 3);
    QCOMPARE(rig.mgr.OnExecuteTask(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(RecordChannel(rig.panel, 0), int(m_chn.value(1)), 10000);
    // The steps below act within the call, so the records can be compared directly; without the
    // timer no tick comes between them.
    rig.mgr.GetTimer()->stop();
    // Back from 1 is 4, then 3; forwards again 4, and on.
    rig.mgr.PrevChannel(0);
    QCOMPARE(RecordChannel(rig.panel, 0), int(m_chn.value(4)));
    rig.mgr.PrevChannel(0);
    QCOMPARE(RecordChannel(rig.panel, 0), int(m_chn.value(3)));
    rig.mgr.NextChannel(0);
    QCOMPARE(RecordChannel(rig.panel, 0), int(m_chn.value(4)));
    rig.mgr.NextChannel(0);
    QCOMPARE(RecordChannel(rig.panel, 0), int(m_chn.value(1)));
    // In mode 3 only the given window steps; another window's step leaves window 0 alone.
    rig.mgr.NextChannel(1);
    QCOMPARE(RecordChannel(rig.panel, 0), int(m_chn.value(1)));
    // After five quick steps the picture must also settle on channel 1, not on a stream opened
    // along the way.
    QTRY_COMPARE_WITH_TIMEOUT(ShownChannel(rig.panel.GetIndexGrid(0, false)), 1, 30000);
}

void TestCruiseRunner::nextOnEmptyQueueCloses()
{
    Rig rig(m_dir.path());
    // Window 1 gets no channel but still has a runner, with an empty queue.
    auto task = Task({{1, 0, 3600}, {2, 0, 3600}});
    rig.Run(task.Get(), 3);
    QCOMPARE(rig.mgr.OnExecuteTask(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(RecordChannel(rig.panel, 0) != 0, 10000);
    QCOMPARE(rig.owner.closes.value(1), 0);
    rig.mgr.NextChannel(1);
    // The step closes the window exactly once and leaves it without a record.
    QCOMPARE(rig.owner.closes.value(1), 1);
    QCOMPARE(RecordChannel(rig.panel, 1), 0);
    // A window that lost its runner has nothing to remove any more.
    QCOMPARE(rig.mgr.RemoveGrid(1), 0);
    QCOMPARE(rig.mgr.RemoveGrid(1), -1);
    QVERIFY(!rig.mgr.FindGrid(1));
    // Removing window 1's runner leaves the one of window 0 in place.
    QVERIFY(rig.mgr.FindGrid(0));
}

void TestCruiseRunner::failingChannelLeavesRotation()
{
    Rig rig(m_dir.path());
    // Channel 55 is not stored: it has no address and cannot play.
    auto task = Task({{1, 0, 0}, {55, 0, 0}, {2, 0, 0}});
    rig.Run(task.Get(), 3);
    QCOMPARE(rig.mgr.OnExecuteTask(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(RecordChannel(rig.panel, 0) != 0, 10000);
    rig.mgr.GetTimer()->stop();
    QSet<int> seen{RecordChannel(rig.panel, 0)};
    // Six ticks are two full rounds of the three entries, so the channel that cannot play is sure
    // to have its turn.
    for (int i = 0; i < 6; ++i) {
        rig.mgr.CruiseGridTimeOut();
        seen << RecordChannel(rig.panel, 0);
    }
    // 0 only means that the window had no record after a tick, which is allowed here.
    seen.remove(0);
    QCOMPARE(seen, (QSet<int>{int(m_chn.value(1)), int(m_chn.value(2))}));
    // The failing channel is taken out of the queue, not just passed over: three entries become
    // two.
    QCOMPARE(int(rig.mgr.FindGrid(0)->GetQueue().size()), 2);
}

void TestCruiseRunner::failedCellMovesOn_data()
{
    QTest::addColumn<bool>("ignoreFailed");
    QTest::newRow("setting on") << true;
    QTest::newRow("setting off") << false;
}

void TestCruiseRunner::failedCellMovesOn()
{
    QFETCH(bool, ignoreFailed);
    QTemporaryDir folder;
    {
        // QSettings writes its file at the latest when it is destroyed, so the block must end
        // before the rig's manager reads the folder.
        QSettings ini(folder.filePath(QStringLiteral("custom.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("cruise/ignoreFailedChannel"), ignoreFailed);
    }
    Rig rig(folder.path());
    // With an hour's dwell only the failure can move window 0 during this test.
    auto task = Task({{1, 0, 3600}, {2, 0, 3600}, {3, 1, 3600}});
    rig.Run(task.Get(), 3);
    QCOMPARE(rig.mgr.OnExecuteTask(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(RecordChannel(rig.panel, 0) != 0 && RecordChannel(rig.panel, 1) != 0, 10000);
    rig.mgr.GetTimer()->stop();
    const int first = RecordChannel(rig.panel, 0);
    // The failure is set on the cell by hand, so the test does not depend on a stream really
    // breaking.
    rig.panel.GetIndexGrid(0, false)->SetErr(-120);
    // A single-channel window stays, failed or not.
    rig.panel.GetIndexGrid(1, false)->SetErr(-120);
    const int closesOfOne = rig.owner.closes.value(1);
    rig.mgr.CruiseGridTimeOut();
    // The window has moved exactly when the setting is on; one comparison covers both rows.
    QCOMPARE(RecordChannel(rig.panel, 0) != first, ignoreFailed);
    QCOMPARE(RecordChannel(rig.panel, 1), int(m_chn.value(3)));
    // Reopening the same channel would leave the record unchanged, so the closes are compared as
    // well.
    QCOMPARE(rig.owner.closes.value(1), closesOfOne);
}

void TestCruiseRunner::pauseInModeOneHitsTheCurrentWindow()
{
    Rig rig(m_dir.path());
    auto group = Group(Range(3));
    auto task = KelRefPtr<IVMSVirtualCruiseTask>::Adopt(IVMSVirtualCruiseTask::CreateObject());
    // The three channels all go to window 2; the other windows have runners with empty queues.
    QCOMPARE(rig.mgr.BuildTaskFromGroup(task.Get(), group.Get(), 4, 2), 0);
    rig.Run(task.Get(), 1);
    QCOMPARE(rig.mgr.OnExecuteTask(), 0);
    rig.panel.SetCurrentGrid(0);
    QCOMPARE(rig.mgr.PauseCruise(), 0);
    // The pause follows the panel's current window, not the one with the channels: window 0 stops
    // while window 2 stays active.
    QVERIFY(!rig.mgr.FindGrid(0)->IsActive());
    QVERIFY(rig.mgr.FindGrid(2)->IsActive());
    QCOMPARE(int(rig.mgr.FindGrid(2)->GetQueue().size()), 3);
    rig.panel.SetCurrentGrid(2);
    QCOMPARE(rig.mgr.PauseCruise(), 0);
    QVERIFY(!rig.mgr.FindGrid(2)->IsActive());
    // Resume picks its window in the same way, so window 2 must still be the current one.
    QCOMPARE(rig.mgr.ResumeCruise(), 0);
    QVERIFY(rig.mgr.FindGrid(2)->IsActive());
    // Outside the three modes pause and resume refuse.
    rig.mgr.State().mode = 0;
    QCOMPARE(rig.mgr.PauseCruise(), -1);
    QCOMPARE(rig.mgr.ResumeCruise(), -1);
}

void TestCruiseRunner::twoExecutesRebuild()
{
    Rig rig(m_dir.path());
    auto task = Task({{1, 0, 3600}});
    rig.Run(task.Get(), 3);
    QVERIFY(rig.mgr.PostMessageW(CruiseManager::Execute, nullptr, nullptr, 0));
    QTRY_COMPARE_WITH_TIMEOUT(rig.mgr.Runners().size(), 4, 10000);
    // There are four runners before and after, so the count cannot show a rebuild. A QPointer
    // turns null when its object is destroyed, which proves that the old runners are gone.
    QList<QPointer<CruiseGrid>> first;
    for (CruiseGrid* r : rig.mgr.Runners())
        first << QPointer<CruiseGrid>(r);
    QVERIFY(rig.mgr.PostMessageW(CruiseManager::Execute, nullptr, nullptr, 0));
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(first.begin(), first.end(), [](const QPointer<CruiseGrid>& p) { return p.isNull(); }), 10000);
    QCOMPARE(rig.mgr.Runners().size(), 4);
    QCOMPARE(int(rig.mgr.FindGrid(0)->GetQueue().size()), 1);
    // A command nobody knows changes nothing.
    QVERIFY(rig.mgr.PostMessageW(42, nullptr, nullptr, 0));
    // Gives the posted command time to be handled before the runners are counted again.
    QTest::qWait(300);
    QCOMPARE(rig.mgr.Runners().size(), 4);
}

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is built, so this has to be set
    // before that. Offscreen lets the panels be drawn and grabbed without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Has to exist before the tests run, as they reach it through GetInstance() and their widgets
    // and timers need an application object.
    CVMSApplication application(argc, argv);
    TestCruiseRunner test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_cruise_runner.moc"
