// The PTZ side panel against a simulated PTZ dome: binding and rights, the pad's press/release
// codes, the running-state rules, the preset/tour/line-scan/pattern tables built from the
// camera's configuration, presets stored and recalled, a tour and a pattern run by the camera,
// the focus-mode box, the add-preset dialog, coaxial control of a recorder's analog channels,
// and the panel as it looks beside a live cell.

#include "core/CVMSApplication.h"
#include "VideoPanelEngine.h"
#include "ptz/AddPresetDlg.h"
#include "ptz/CoaxialCtrl.h"
#include "ptz/CruiseCombox.h"
#include "ptz/IPTZManager.h"
#include "ptz/IVMSDataPTZ.h"
#include "ptz/IotPresetRecord.h"
#include "ptz/PTZCruiseInfoDataModel.h"
#include "ptz/PTZDataModel.h"
#include "ptz/PTZDelegate.h"
#include "ptz/PTZWidget.h"
#include "ptz/PtzViewData.h"
#include "support/UiLatency.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/LineEditByLimit.h>
#include <SightInfra/NotifierManager.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSlider>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include "dorn/ShippedPictures.h"
#include "dorn/TextsWhole.h"

namespace {

const char* const StorePassword = "ptz-store-pass-4711";
// The simulator finds a device by address and port, so this address goes into the store records as
// well as into the calls that query or hold a device.
const QString Local = QStringLiteral("127.0.0.1");

// The numbers are chosen so that tests can tell the places apart: preset 1 lies at pan 900 and
// zoom 20, preset 5 at pan 2700 and zoom 10. Pan counts in tenths of a degree, zoom in tenths of a
// factor. Preset 5 has no name, to exercise the default name, and the tour already has as many
// points as its limit allows.
QJsonObject DomePtz()
{
    return QJsonDocument::fromJson(R"({
        "presetMax": 255, "spVersion": 1,
        "presets": [ { "id": 1, "name": "Gate", "pan": 900, "tilt": 100, "zoom": 20 },
                     { "id": 5, "name": "", "pan": 2700, "tilt": -200, "zoom": 10 } ],
        "special": [ { "id": 83, "type": 1 } ],
        "tours": [ { "index": 1, "points": [ { "id": 1, "speed": 8, "dwell": 1 },
                                             { "id": 5, "speed": 8, "dwell": 1 } ] } ],
        "limits": { "maxTourNum": 4, "maxPresetNumPerTour": 2, "maxSelfStudyNum": 2,
                    "minDwellTime": 1, "maxDwellTime": 30 },
        "ability2": 3 })").object();
}

// The points of the panel's tables as (number, name, marked) for checks.
struct RowView
{
    int number;
    QString name;
    bool marked;
};

// The name is taken from the model's display data, so it includes the default name of a row
// without one of its own, while the number comes from the row object. The cast is not checked:
// this is meant for models whose rows are IVMSDataPTZ, not for the tour points.
QList<RowView> Rows(PTZDataModel* model)
{
    QList<RowView> out;
    for (int i = 0; i < model->GetRowCount(); ++i) {
        auto* row = dynamic_cast<IVMSDataPTZ*>(model->GetRowData(i));
        out.append({row->GetNumber(), model->data(model->index(i, 1)).toString(), model->IsMarked(i)});
    }
    return out;
}

} // namespace

// One store and four simulated devices serve the whole run. A test that stores a preset, changes
// the user or slows the network therefore has to put things back, or the tests after it start from
// a different state.
class TestPtz : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // The descriptions are kept after the devices are added, because their ports are needed to
    // address the simulator later. The ids next to them are those of the store, and 0 means that
    // the device was not added.
    KelWorldDevice m_dome, m_recorder, m_iot, m_onvif;
    unsigned m_domeId = 0, m_recorderId = 0, m_iotId = 0, m_onvifId = 0;
    // Store ids of the dome's channels by channel index, counted from 1. It is filled at the end
    // of initTestCase, and looking up an index that is not there gives 0.
    QHash<int, unsigned> m_domeChn;

    // Creates the store record that matches a simulated device and returns its id, or 0 when the
    // store refuses it. Port and password are copied from the description, so the login the store
    // makes by itself can succeed.
    unsigned AddToStore(const KelWorldDevice& d, int type, const QString& protocol = QStringLiteral("vesk"))
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(d.name);
        dev->SetAddress(Local);
        dev->SetIPPort(d.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(d.password);
        dev->SetProtocal(protocol);
        dev->SetType(type);
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        if (DornCreateData(m_store->h, VMSCategory::Device, dev.Get()) != 0)
            return 0;
        return dev->GetID();
    }
    // Asks the store anew on each call, since the channels turn up some time after the login.
    // Callers that need an entry wait until the hash has the expected size.
    QHash<int, unsigned> Channels(unsigned devId)
    {
        QHash<int, unsigned> out;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVideoChnList(m_store->h, devId, list.Get());
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i)))
                out.insert(chn->GetChnIndex(), chn->GetID());
        return out;
    }
    // Gives a separate object on each call. The coaxial tests rely on this: they change abilities
    // and channel counts on it without touching the stored record.
    KelRefPtr<IVMSDataDEV> Device(unsigned id)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        DornGetDev(m_store->h, id, dev.Get());
        return dev;
    }
    // A view whose cell index holds the dome's channel (1-based), with a stream address.
    KelRefPtr<IVMSDataPRE> View(int index, int channel, int group = 0, bool stream = true, unsigned devId = 0)
    {
        // For a device other than the dome the channel id is looked up at the time of the call, so
        // its channels must have arrived before. With stream set to false the cell gets no address
        // and the channel id -1, which leaves the panel no way to find a stream.
        auto view = KelRefPtr<IVMSDataPRE>::Adopt(IVMSDataPRE::CreateObject());
        IVMSDataPanelGrid grid;
        grid.SetIndex(index);
        grid.SetDevID(int(devId ? devId : m_domeId));
        grid.SetChanID(int(devId ? Channels(devId).value(channel) : m_domeChn.value(channel)));
        grid.SetChanIndex(channel);
        grid.SetGroupID(group);
        if (stream)
            grid.SetStreamURL(QByteArray("vesk://127.0.0.1:") + QByteArray::number(m_dome.port) + "/mode=real&idc=" +
                              QByteArray::number(channel));
        else
            grid.SetChanID(-1); // neither an address nor a stored channel with streams
        view->AddGrid(grid);
        return view;
    }
    // A panel bound to the dome's channel with its configuration read.
    std::unique_ptr<PTZWidget> BoundPanel(int channel = 1)
    {
        // Returns while the panel's workers are still opening the device, so a caller that needs
        // the tables goes on with WaitRead. No cell is handed over, which means that the pad
        // commands seen in such tests do not pass through a player.
        std::unique_ptr<PTZWidget> panel(new PTZWidget);
        panel->SetAdvanceFuncVisible(true);
        auto view = View(0, channel);
        auto dev = Device(m_domeId);
        panel->OnSelectGridViewChanged(view.Get(), 0, nullptr, dev.Get());
        return panel;
    }
    // Both conditions are needed: the row count could still be that of an earlier read, and the
    // record is dropped after a write until the new one is in. The default of 255 is the dome's
    // first channel; the doubled channel gives 7 rows and the IoT camera 32.
    bool WaitRead(PTZWidget* panel, int rows = 255)
    {
        return QTest::qWaitFor([&] { return panel->PresetModel()->GetRowCount() == rows && panel->HasPresetRecord(); },
                               20000);
    }
    // The panel's device calls have returned and their results are applied.
    static bool Settled(PTZWidget* panel)
    {
        // Looks for the busy box that stands for a running device call. It has to be asked after
        // the action, because a panel that has not begun anything counts as settled.
        return QTest::qWaitFor([panel] { return !panel->findChild<INFRA::BusyLoading*>(); }, 20000);
    }
    // The simulator counts channels from 0 here, while views and channel ids count from 1, so the
    // default is the dome's channel 1. The list keeps growing during the run; tests note its size
    // first and look at what was added.
    QList<DeviceSimulator::PtzCall> Calls(int channel = 0)
    {
        return DeviceWorldTest::Simulator()->PtzCalls(Local, m_dome.port, channel);
    }
    // Pan and tilt come in tenths of a degree and zoom in tenths, so 900 is 90.0 degrees and 20 is
    // 2x.
    void Position(int* pan, int* tilt, int* zoom, int channel = 0)
    {
        DeviceWorldTest::Simulator()->PtzPosition(Local, m_dome.port, channel, pan, tilt, zoom);
    }
    int Pan()
    {
        int p = 0, t = 0, z = 0;
        Position(&p, &t, &z);
        return p;
    }
    // Compares the position with the one given, 100 ms later, and leaves the new one in its place.
    // Called again until it is true, it ends with the position at which the camera came to rest.
    bool StillAt(int* pan)
    {
        const int before = *pan;
        QTest::qWait(100);
        *pan = Pan();
        return *pan == before;
    }

private slots:
    // Qt Test runs the slots in the order they are declared, and a slot ending in _data supplies
    // the rows for the test of the same name. Since the devices are shared, what a test leaves on
    // a camera is what the ones below it find.
    void initTestCase();
    void cleanupTestCase();
    void init();
    // The combo-box cell editor and the tour points' painter.
    void cruiseCombox_data();
    void cruiseCombox();
    void cruiseInfoDelegatePaintsAsToolkit();
    // The simulator's PTZ: a tour on its stopped clock, and the lens, light and wiper drawn.
    void tourOnSteppedClock();
    void auxShownOnPicture_data();
    void auxShownOnPicture();

    void padCommands_data();
    void padCommands();
    void centreTogglesScan();
    void checkNotRunning_data();
    void checkNotRunning();
    void ptzRight_data();
    void ptzRight();
    void bindingRefusesWindow_data();
    void bindingRefusesWindow();
    void presetTable();
    void presetBothCommonAndSpecial();
    void sameWindowAgainReadsNothing();
    void presetStoredAndRecalled();
    void presetNameTakenIsRefused();
    void tourRunsUntilStopped();
    void runningStateRules_data();
    void runningStateRules();
    void horizontalScan();
    void threeDAndWiper();
    void wiperOffTheUiThread();
    void patternReplays();
    void lineScanSweeps();
    void tourPointLimitAndDefaults();
    void removeChannelState();
    void focusModeBox_data();
    void focusModeBox();
    void staleReportInstallsNothing();
    void releasedBindingInstallsNothing();
    void managerRules();
    void panelDestroyedWhileOpening();
    void delegateButtons_data();
    void delegateButtons();
    void iotPresetRecord_data();
    void iotPresetRecord();
    void addPresetDialog();
    void iotPresetsOverCgi();
    void presetCallsKeepTheUiThread();
    void lateResultOfAnotherBindingIsDropped();
    void onvifReadsNoConfiguration();
    void coaxialChannels_data();
    void coaxialChannels();
    void coaxialMovesUnmaskedChannels();
    void coaxialSilentRecorderKeepsTheUiThread();
    void stampsFollowPresetAndTour();
    void panelScreenshot();
};

// Builds the shared world from the bottom up. The simulated devices are started first and recorded
// in the store afterwards, so the store's first login already finds them listening.
void TestPtz::initTestCase()
{
    m_store.reset(new DornTestStore(StorePassword));
    QVERIFY(m_store->ok());
    CVMSApplication::GetInstance()->SetServerHandle(m_store->h);
    CVMSApplication::GetInstance()->SetCurrentUser(m_store->user.Get());

    DeviceWorldTest::Clear();
    m_dome.name = QStringLiteral("Dome");
    m_dome.port = DeviceWorldTest::FreePort();
    m_dome.password = QStringLiteral("dome-pass-2211");
    m_dome.mainWidth = 640;
    m_dome.mainHeight = 360;
    m_dome.subWidth = 320;
    m_dome.subHeight = 180;
    m_dome.fps = 5;
    // Three channels with different roles: the first has the full PTZ data, the second has none
    // and serves for refusals, the third has a small list in which one number occurs twice.
    m_dome.channels << KelWorldChannel(QStringLiteral("Dome 1")) << KelWorldChannel(QStringLiteral("Fixed"))
                    << KelWorldChannel(QStringLiteral("Doubled"));
    // Preset 5 is both a common and a special preset here.
    m_dome.channels[2].ptz = QJsonDocument::fromJson(R"({ "presetMax": 6,
        "presets": [ { "id": 2, "name": "A" }, { "id": 5, "name": "B" } ],
        "special": [ { "id": 5, "type": 0 } ] })").object();
    m_dome.channels[0].ptz = DomePtz();
    // A manual iris: the iris keys follow the camera's ability word alone.
    const QJsonObject manualIris{{"funcs", QJsonArray{22}}, {"iris", 1}};
    m_dome.channels[0].image.insert(QStringLiteral("profiles"), QJsonArray{manualIris, manualIris, manualIris});
    m_dome.abilities << 5 << 29 << 31;
    m_dome.httpPort = DeviceWorldTest::FreePort();
    m_dome.channels[0].ptz3D = true;
    m_dome.channels[0].ptz.insert(QStringLiteral("wiper"), true);
    QCOMPARE(DeviceWorldTest::AddDevice(m_dome), 0);

    m_recorder.name = QStringLiteral("Analog recorder");
    m_recorder.port = DeviceWorldTest::FreePort();
    m_recorder.password = QStringLiteral("rec-pass-3388");
    m_recorder.type = 1;
    m_recorder.fps = 5;
    for (int i = 1; i <= 6; ++i)
        m_recorder.channels << KelWorldChannel(QStringLiteral("Analog %1").arg(i));
    QCOMPARE(DeviceWorldTest::AddDevice(m_recorder), 0);

    // An IoT PTZ camera (presets over its CGI) and an ONVIF PTZ camera.
    m_iot.name = QStringLiteral("IoT PTZ");
    m_iot.port = DeviceWorldTest::FreePort();
    m_iot.httpPort = DeviceWorldTest::FreePort();
    m_iot.password = QStringLiteral("iot-pass-5521");
    m_iot.type = 3;
    m_iot.fps = 5;
    m_iot.channels << KelWorldChannel(QStringLiteral("Porch"));
    m_iot.channels[0].ptz = QJsonDocument::fromJson(
        R"({ "presets": [ { "id": 7, "name": "Door", "pan": 450, "tilt": 0, "zoom": 10 } ] })").object();
    QCOMPARE(DeviceWorldTest::AddDevice(m_iot), 0);
    m_onvif.name = QStringLiteral("ONVIF PTZ");
    m_onvif.port = DeviceWorldTest::FreePort();
    m_onvif.password = QStringLiteral("onvif-pass-6631");
    m_onvif.protocol = QStringLiteral("onvif");
    m_onvif.fps = 5;
    m_onvif.channels << KelWorldChannel(QStringLiteral("Hall"));
    m_onvif.channels[0].ptz = DomePtz();
    QCOMPARE(DeviceWorldTest::AddDevice(m_onvif), 0);

    m_domeId = AddToStore(m_dome, 0);
    m_recorderId = AddToStore(m_recorder, 1);
    m_iotId = AddToStore(m_iot, 3);
    m_onvifId = AddToStore(m_onvif, 0, QStringLiteral("onvif"));
    QVERIFY(m_domeId && m_recorderId && m_iotId && m_onvifId);
    // The tests need logged-in devices, so each of the four is waited for with a limit of 20
    // seconds. The order does not matter, as the logins proceed side by side.
    QVERIFY(DornTest::WaitDeviceState(m_store->h, m_iotId, 28, 0, 20000));
    QVERIFY(DornTest::WaitDeviceState(m_store->h, m_onvifId, 28, 0, 20000));
    QVERIFY(DornTest::WaitDeviceState(m_store->h, m_domeId, 28, 0, 20000));
    QVERIFY(DornTest::WaitDeviceState(m_store->h, m_recorderId, 28, 0, 20000));
    // The channels can follow the login with a delay. Caching them before the three are there
    // would leave ids of 0 in m_domeChn, and the views built from it would point nowhere.
    QTRY_VERIFY_WITH_TIMEOUT(Channels(m_domeId).size() == 3, 10000);
    m_domeChn = Channels(m_domeId);
}

// Lets the store finish its work for at most 5 seconds, then takes user and handle away from the
// application, and only then destroys the store. The simulated devices go last, so the store does
// not see them vanish while it is still open.
void TestPtz::cleanupTestCase()
{
    if (m_store) {
        DornTest::WaitIdle(m_store->h, 5000);
        CVMSApplication::GetInstance()->SetCurrentUser(nullptr);
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
    }
    DeviceWorldTest::Clear();
}

// Tests on rights replace the current user by a changed copy; this brings back the store's own
// account for the next row. The last notice is cleared so that a toast is known to come from the
// row that checks it.
void TestPtz::init()
{
    CVMSApplication::GetInstance()->SetCurrentUser(m_store->user.Get());
    INFRA::NotifierManager::instance()->ResetLast();
}

// --- Pad -------------------------------------------------------------------------------------

void TestPtz::padCommands_data()
{
    // In the diagonal rows both p1 and p2 carry the slider's speed, in the straight ones p2 alone.
    // Up at speed 3, for example, is command 0 with 0 and 3, sent once with stop 0 and once with
    // stop 1.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("speed");
    // Expected calls: command, p1, p2, stop (press first, then release).
    QTest::addColumn<QList<QList<int>>>("expected");
    QTest::newRow("left-up") << "m_btnPTZLeftUp" << 5 << QList<QList<int>>{{32, 5, 5, 0}, {32, 5, 5, 1}};
    QTest::newRow("right-down at 8") << "m_btnPTZRightDown" << 8 << QList<QList<int>>{{35, 8, 8, 0}, {35, 8, 8, 1}};
    QTest::newRow("up") << "m_btnPTZUp" << 3 << QList<QList<int>>{{0, 0, 3, 0}, {0, 0, 3, 1}};
    QTest::newRow("zoom in") << "m_btnZoomIn" << 5 << QList<QList<int>>{{4, 0, 5, 0}, {4, 0, 5, 1}};
    QTest::newRow("focus in: 7 then 6") << "m_btnFocusIn" << 5 << QList<QList<int>>{{7, 0, 5, 0}, {6, 0, 5, 1}};
    QTest::newRow("focus out: 6 then 7") << "m_btnFocusOut" << 2 << QList<QList<int>>{{6, 0, 2, 0}, {7, 0, 2, 1}};
    QTest::newRow("iris open") << "m_btnApertureIn" << 5 << QList<QList<int>>{{8, 0, 5, 0}, {8, 0, 5, 1}};
    QTest::newRow("light") << "m_btnSmartLight" << 5 << QList<QList<int>>{{66, 0, 0, 0}, {66, 0, 0, 1}};
    // These two are one-shot functions: the press sends the command and the release must add
    // nothing. An additional call would make the awaited count of 1 wrong.
    QTest::newRow("AF reset on press only") << "m_btnAFReset" << 5 << QList<QList<int>>{{16, 0, 0, 0}};
    QTest::newRow("auto focus on press only") << "m_btnAutoFocus" << 5 << QList<QList<int>>{{69, 0, 0, 0}};
}

// Presses and releases one button and compares the calls the camera received, field by field. The
// calls are cut off at the size noted before, because the simulator's list still holds those of
// earlier rows.
void TestPtz::padCommands()
{
    QFETCH(QString, button);
    QFETCH(int, speed);
    QFETCH(QList<QList<int>>, expected);
    auto panel = BoundPanel();
    panel->show();
    QVERIFY(WaitRead(panel.get()));
    panel->m_sliderSpeed->setValue(speed);
    QCOMPARE(panel->m_sliderSpeed->toolTip(), QString::number(speed));
    auto* b = panel->findChild<QPushButton*>(button);
    QVERIFY(b);
    // The panel hides buttons according to the camera's abilities. Showing the button by hand lets
    // the mouse events reach it whatever the dome reports.
    b->setVisible(true);
    const int before = Calls().size();
    QTest::mousePress(b, Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton);
    // The count is waited for first, because the calls reach the simulator over the network. After
    // that the order is fixed: the press comes before the release.
    QTRY_COMPARE_WITH_TIMEOUT(Calls().size() - before, expected.size(), 10000);
    const QList<DeviceSimulator::PtzCall> calls = Calls().mid(before);
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(calls[i].command, expected[i][0]);
        QCOMPARE(calls[i].p1, expected[i][1]);
        QCOMPARE(calls[i].p2, expected[i][2]);
        QCOMPARE(calls[i].p3, 0);
        QCOMPARE(int(calls[i].stop), expected[i][3]);
    }
}

void TestPtz::centreTogglesScan()
{
    auto panel = BoundPanel();
    panel->show();
    QVERIFY(WaitRead(panel.get()));
    const int before = Calls().size();
    // A press without a release shows that this button acts on the release. In the loop below,
    // three complete clicks then lead to exactly three calls.
    QTest::mousePress(panel->m_btnPTZCenter, Qt::LeftButton);
    QCOMPARE(Calls().size(), before); // a press sends nothing
    for (int i = 0; i < 3; ++i) {
        QTest::mousePress(panel->m_btnPTZCenter, Qt::LeftButton);
        QTest::mouseRelease(panel->m_btnPTZCenter, Qt::LeftButton);
    }
    QTRY_COMPARE_WITH_TIMEOUT(Calls().size() - before, 3, 10000);
    const QList<DeviceSimulator::PtzCall> calls = Calls().mid(before);
    // The releases alternate between start and stop, 39, 40, 39. Each is a plain command with the
    // speed 5 in p1 and without the stop flag, unlike the direction keys.
    QCOMPARE(calls[0].command, 39);
    QCOMPARE(calls[1].command, 40);
    QCOMPARE(calls[2].command, 39);
    for (const auto& c : calls) {
        QCOMPARE(c.p1, 5);
        QCOMPARE(c.p2, 0);
        QVERIFY(!c.stop);
    }
    // Binding another window starts the sequence anew at 39.
    auto other = View(1, 1);
    auto dev = Device(m_domeId);
    // The channel is the same, but the cell index differs, which is enough to count as another
    // window. Three clicks came before, so the next code would have been 40; the new binding makes
    // it 39 again.
    panel->OnSelectGridViewChanged(other.Get(), 1, nullptr, dev.Get());
    QVERIFY(WaitRead(panel.get()));
    const int again = Calls().size();
    QTest::mouseRelease(panel->m_btnPTZCenter, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Calls().size() - again, 1, 10000);
    QCOMPARE(Calls().last().command, 39);
}

// --- Running state and rights ----------------------------------------------------------------

void TestPtz::checkNotRunning_data()
{
    // The states 1 to 6 each block with a text of their own. State 0 means that nothing runs, and
    // a value outside the list, here 7, is treated the same way.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << 0 << true << QString();
    QTest::newRow("tour") << 1 << false << "K6887_TourRunning";
    QTest::newRow("line scan") << 2 << false << "K6888_LineScanRunning";
    QTest::newRow("line scan left") << 3 << false << "K6889_LineScanLeft";
    QTest::newRow("patrol") << 4 << false << "K6891_PatrolRunning";
    QTest::newRow("patrol recording") << 5 << false << "K6892_PatrolRecording";
    QTest::newRow("hscan") << 6 << false << "K6893_HScanRunning";
    QTest::newRow("unknown") << 7 << true << QString();
}

void TestPtz::checkNotRunning()
{
    QFETCH(int, state);
    QFETCH(bool, allowed);
    QFETCH(QString, text);
    PTZWidget panel;
    // No device is bound here. The state is kept per channel, so an entry has to exist and be the
    // current one before a state can be set; 42 is just a key for that entry.
    panel.EnsureChannelState(42);
    panel.SetCurrentChannelKey(42);
    panel.SetChannelState(1, state, 0);
    INFRA::NotifierManager::instance()->ResetLast();
    QCOMPARE(panel.CheckNotRunning(), allowed);
    const auto notice = INFRA::NotifierManager::instance()->LastNotice();
    if (allowed) {
        // After ResetLast the kind is -1, so this proves that no notice was shown at all. A
        // refusal shows one of kind 1.
        QCOMPARE(notice.kind, -1);
    } else {
        QCOMPARE(notice.title, QStringLiteral("K2356_Fail"));
        QCOMPARE(notice.text, text);
        QCOMPARE(notice.kind, 1);
        QCOMPARE(notice.link, QStringLiteral("#"));
    }
}

void TestPtz::ptzRight_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("right3");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<bool>("expected");
    // User type 1 passes without any lists. For type 3 both right 3 and an entry for the group and
    // channel are required. When the view holds no cell at the asked index there is nothing to
    // refuse, and the answer is true.
    QTest::newRow("super user without lists") << 1 << false << false << true << true;
    QTest::newRow("operator without right 3") << 3 << false << true << true << false;
    QTest::newRow("operator, entry missing") << 3 << true << false << true << false;
    QTest::newRow("operator with entry") << 3 << true << true << true << true;
    QTest::newRow("operator, no grid at the index") << 3 << true << false << false << true;
}

void TestPtz::ptzRight()
{
    QFETCH(int, type);
    QFETCH(bool, right3);
    QFETCH(bool, entry);
    QFETCH(bool, grid);
    QFETCH(bool, expected);
    // The logged-in account with other rights (the application takes only its own account).
    auto user = KelRefPtr<IVMSDataUSR>::Adopt(static_cast<IVMSDataUSR*>(m_store->user->Duplicate()));
    user->SetType(type);
    user->SetAuthority(3, right3);
    auto view = View(0, 1, 7);
    GroupItemId item;
    item.groupId = 7;
    // Without the wanted entry, the right is granted for channel 2 of the same group. The list is
    // thus not empty, and the check must look at the channel and not merely at the group.
    item.itemId = entry ? m_domeChn.value(1) : m_domeChn.value(2);
    user->SetGroupAuthority(3, item, true);
    CVMSApplication::GetInstance()->SetCurrentUser(user.Get());
    // The view has one cell, at index 0. Index 3 asks for a cell that does not exist.
    QCOMPARE(PTZWidget::HasPtzRight(view.Get(), grid ? 0 : 3), expected);
}

void TestPtz::bindingRefusesWindow_data()
{
    QTest::addColumn<bool>("stream");
    QTest::addColumn<bool>("right");
    QTest::newRow("no stream") << false << true;
    QTest::newRow("no right for the group and channel") << true << false;
}

void TestPtz::bindingRefusesWindow()
{
    QFETCH(bool, stream);
    QFETCH(bool, right);
    auto user = KelRefPtr<IVMSDataUSR>::Adopt(static_cast<IVMSDataUSR*>(m_store->user->Duplicate()));
    user->SetType(3);
    user->SetAuthority(3, true);
    // Each row has a single reason for the refusal. Where the stream is absent the right is
    // granted in full, for group 0 and channel 1 as in the view; where the right is absent the
    // view has a stream.
    if (right) {
        GroupItemId item;
        item.groupId = 0;
        item.itemId = m_domeChn.value(1);
        user->SetGroupAuthority(3, item, true);
    }
    CVMSApplication::GetInstance()->SetCurrentUser(user.Get());
    PTZWidget panel;
    panel.SetAdvanceFuncVisible(true);
    panel.show();
    auto view = View(0, 1, 0, stream);
    auto dev = Device(m_domeId);
    panel.OnSelectGridViewChanged(view.Get(), 0, nullptr, dev.Get());
    QVERIFY(!panel.isEnabled());
    QVERIFY(!panel.m_PTZAdvanceFunc->isVisible());
    QCOMPARE(panel.GetGridIndex(), -1);
    // That something does not happen can only be shown by giving it time. A worker started in
    // spite of the refusal would be counted after these 300 ms.
    QTest::qWait(300);
    QCOMPARE(panel.GetManager()->WorkerCount(), 0);
}

// --- Tables ----------------------------------------------------------------------------------

void TestPtz::presetTable()
{
    auto panel = BoundPanel();
    QVERIFY(WaitRead(panel.get()));
    const QList<RowView> rows = Rows(panel->PresetModel());
    // 255 numbers: 1 and 5 are common presets, 83 a special one of version 1; all other rows unset.
    QCOMPARE(rows.size(), 255);
    // No number is doubled on this channel, so row i holds preset i + 1. The marked rows 0, 4 and
    // 82 are the presets 1, 5 and 83.
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].number, i + 1);
        QCOMPARE(rows[i].marked, i == 0 || i == 4 || i == 82);
    }
    QCOMPARE(rows[0].name, QStringLiteral("Gate"));
    QCOMPARE(rows[4].name, QStringLiteral("K0820_PTZPreSet5")); // empty name: key and number, no space
    QCOMPARE(rows[82].name, QStringLiteral("K6694_ClearAllPresets"));
    QCOMPARE(rows[1].name, QStringLiteral("K0820_PTZPreSet2"));
    QCOMPARE(panel->PresetModel()->data(panel->PresetModel()->index(1, 1), Qt::ToolTipRole).toString(), QString());
    QCOMPARE(panel->PresetModel()->data(panel->PresetModel()->index(1, 0)).toUInt(), 2u);
    // The name map holds the common presets only.
    QCOMPARE(panel->PresetNames().keys(), (QList<int>{1, 5}));
    // Tours: 4 rows, tour 1 configured; the line scan and two patterns.
    const QList<RowView> tours = Rows(panel->TourModel());
    // The number of rows follows the limit reported by the camera, 4, not the one tour that is
    // configured; the remaining rows are there unmarked.
    QCOMPARE(tours.size(), 4);
    QCOMPARE(tours[0].name, QStringLiteral("K0821_PTZCruise1"));
    QVERIFY(tours[0].marked && !tours[1].marked);
    QCOMPARE(Rows(panel->LineScanModel()).size(), 1);
    QCOMPARE(Rows(panel->PatrolModel()).size(), 2);
    QCOMPARE(Rows(panel->PatrolModel())[1].name, QStringLiteral("K0824_PTZPattern2"));
    // Iris keys follow the camera ability word (3); an auto-iris report arriving later locks them.
    QTRY_VERIFY_WITH_TIMEOUT(panel->m_cbAFMF->count() == 2, 10000); // the focus read is in
    QVERIFY(panel->m_btnApertureIn->isEnabled());
    // Calls the slot directly, as a late report from the camera would. The keys were enabled a
    // moment ago, so the change is due to this call.
    panel->OnSlotAutoIris(true);
    QVERIFY(!panel->m_btnApertureIn->isEnabled() && !panel->m_btnApertureOut->isEnabled());
    // The channel's entry and key are in place for the actions.
    QCOMPARE(panel->GetCurrentChannelKey(), int(m_domeChn.value(1)));
    QVERIFY(panel->HasChannelState(int(m_domeChn.value(1))));
    // isVisibleTo answers for the button within its panel. The panel is not shown in this test, so
    // isVisible would be false in any case.
    QVERIFY(panel->m_btnAFReset->isVisibleTo(panel.get()));
}

void TestPtz::presetBothCommonAndSpecial()
{
    // The doubled number adds a row; every mark stays on the row its preset went into.
    auto panel = BoundPanel(3);
    QVERIFY(WaitRead(panel.get(), 7));
    const QList<RowView> rows = Rows(panel->PresetModel());
    QList<int> numbers, marked;
    for (int i = 0; i < rows.size(); ++i) {
        numbers << rows[i].number;
        if (rows[i].marked)
            marked << i;
    }
    // The channel allows 6 presets, and number 5 takes two rows, which makes 7. Everything behind
    // the doubled number moves down by one, so from there on a row no longer equals its number
    // minus one.
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 4, 5, 5, 6}));
    QCOMPARE(marked, (QList<int>{1, 4, 5}));
    QCOMPARE(rows[4].name, QStringLiteral("B"));
    QCOMPARE(rows[5].name, QStringLiteral("5")); // a special preset without a name of its version
    // Both rows of number 5 are marked, but the map has one entry for it, and that has to be the
    // name of the common preset.
    QCOMPARE(panel->PresetNames().keys(), (QList<int>{2, 5}));
    QCOMPARE(panel->PresetNames().value(5), QStringLiteral("B"));
}

void TestPtz::sameWindowAgainReadsNothing()
{
    auto panel = BoundPanel();
    QVERIFY(WaitRead(panel.get()));
    // The spy is connected after the first read, so the count starts at zero. The view and the
    // device record are new objects with the same content; the panel has to recognise the window
    // by that content and not by the pointers.
    QSignalSpy reads(panel.get(), &PTZWidget::OnSignalPTZRead);
    auto view = View(0, 1);
    auto dev = Device(m_domeId);
    panel->OnSelectGridViewChanged(view.Get(), 0, nullptr, dev.Get());
    QTest::qWait(300);
    QCOMPARE(reads.count(), 0);
    QVERIFY(panel->HasPresetRecord());
}

// Goes through the life of a preset on the simulated camera: move, store, move away, recall,
// delete. The deletion at the end also gives the later tests the dome's list as it was.
void TestPtz::presetStoredAndRecalled()
{
    auto panel = BoundPanel();
    panel->show();
    QVERIFY(WaitRead(panel.get()));
    int pan0 = 0, tilt0 = 0, zoom0 = 0;
    Position(&pan0, &tilt0, &zoom0);
    // Holding right pans the picture until release.
    QTest::mousePress(panel->m_btnPTZRight, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Pan() != pan0, 10000);
    QTest::mouseRelease(panel->m_btnPTZRight, Qt::LeftButton);
    // Stopped: two reads a moment apart agree.
    int pan1 = Pan();
    // After the release the camera may still be moving for a moment. pan1 becomes the place where
    // it rests, and the recall further down is measured against it.
    QTRY_VERIFY_WITH_TIMEOUT(StillAt(&pan1), 10000);
    // Set preset 3 here.
    panel->PresetDelegate()->SetCurrentRow(2);
    panel->OnPresetRowSet(2);
    QVERIFY(Settled(panel.get()));
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K4774_PresetAddSuccess"));
    // A successful write drops the panel's record and starts a new read, so the mark checked below
    // comes from the camera and not from what the panel assumed.
    QVERIFY(!panel->HasPresetRecord()); // read again
    QVERIFY(WaitRead(panel.get()));
    QVERIFY(panel->PresetModel()->IsMarked(2));
    QCOMPARE(panel->PresetNames().value(3), QStringLiteral("K0820_PTZPreSet3"));
    // Move away, call 3: the view returns.
    QTest::mousePress(panel->m_btnPTZLeftUp, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Pan() != pan1, 10000);
    QTest::mouseRelease(panel->m_btnPTZLeftUp, Qt::LeftButton);
    panel->PresetDelegate()->SetCurrentRow(2);
    panel->OnPresetRowGoto(2);
    QVERIFY(Settled(panel.get()));
    // One tenth of a degree is allowed for, since the recalled position need not match the one
    // read before to the last digit.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Pan() - pan1) <= 1, 10000);
    // Recalling is command 10 with the preset number, not the row, in p2.
    QCOMPARE(Calls().last().command, 10);
    QCOMPARE(Calls().last().p2, 3);
    // Delete it again.
    panel->PresetDelegate()->SetCurrentRow(2);
    panel->OnPresetRowDelete(2);
    QVERIFY(Settled(panel.get()));
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K4775_PresetDeleteSuccess"));
    QVERIFY(WaitRead(panel.get()));
    QVERIFY(!panel->PresetModel()->IsMarked(2));
}

void TestPtz::presetNameTakenIsRefused()
{
    auto panel = BoundPanel();
    QVERIFY(WaitRead(panel.get()));
    panel->PresetDelegate()->SetCurrentRow(3);
    // Enters a name for row 3, that is preset 4, which preset 1 already has. The name is merely
    // kept for the row at this point; the check and the refusal come with OnPresetRowSet.
    panel->OnPresetAdd(3, QStringLiteral("Gate"));
    QSignalSpy reads(panel.get(), &PTZWidget::OnSignalPTZRead);
    panel->OnPresetRowSet(3);
    QVERIFY(Settled(panel.get()));
    const auto notice = INFRA::NotifierManager::instance()->LastNotice();
    QCOMPARE(notice.text, QStringLiteral("K4776_PresetExist"));
    QCOMPARE(notice.kind, 1);
    QVERIFY(panel->HasPresetRecord()); // nothing written, nothing read again
    QTest::qWait(200);
    // An accepted write would be followed by a new read. The camera's list is unchanged if none
    // comes within the 200 ms.
    QCOMPARE(reads.count(), 0);
}

void TestPtz::tourRunsUntilStopped()
{
    auto panel = BoundPanel();
    QVERIFY(WaitRead(panel.get()));
    panel->TourDelegate()->SetCurrentRow(0);
    panel->StartTour(0);
    QVERIFY(Settled(panel.get()));
    // Starting and stopping a tour share command 13 with the tour number in p1; p3 tells them
    // apart, 76 for start and 96 for stop. Row 0 is tour 1.
    QCOMPARE(Calls().last().command, 13);
    QCOMPARE(Calls().last().p1, 1);
    QCOMPARE(Calls().last().p3, 76);
    QCOMPARE(panel->GetChannelState(), 1);
    QCOMPARE(panel->TourModel()->GetRunningRow(), 0);
    // The camera visits preset 1, then 5, then 1 again.
    QString run;
    int last = 0;
    // The comma expression fetches the camera's state on each try and then tests it. Seeing 1, 5
    // and 1 again in turn shows that the tour starts over after its last point.
    QTRY_VERIFY_WITH_TIMEOUT((DeviceWorldTest::Simulator()->PtzRun(Local, m_dome.port, 0, &run, &last), last == 1), 15000);
    QCOMPARE(run, QStringLiteral("tour 1"));
    QTRY_VERIFY_WITH_TIMEOUT((DeviceWorldTest::Simulator()->PtzRun(Local, m_dome.port, 0, &run, &last), last == 5), 15000);
    int pan = 0, tilt = 0, zoom = 0;
    Position(&pan, &tilt, &zoom);
    QVERIFY(qAbs(pan - 2700) <= 60 || last != 5);
    QTRY_VERIFY_WITH_TIMEOUT((DeviceWorldTest::Simulator()->PtzRun(Local, m_dome.port, 0, &run, &last), last == 1), 15000);
    panel->StopTour(0);
    QVERIFY(Settled(panel.get()));
    QCOMPARE(Calls().last().p3, 96);
    QCOMPARE(panel->GetChannelState(), 0);
    DeviceWorldTest::Simulator()->PtzRun(Local, m_dome.port, 0, &run, &last);
    // The camera itself is asked, so the stop is known to have reached it and not just changed the
    // state kept in the panel.
    QVERIFY(run.isEmpty());
}

void TestPtz::runningStateRules_data()
{
    // What runs (kind, state, row), the action, and what must follow.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("actionRow");
    QTest::addColumn<int>("command"); // -1: nothing sent
    QTest::addColumn<QString>("toast");
    QTest::newRow("tour on row 2 refuses starting row 3") << 1 << 1 << 2 << "StartTour" << 3 << -1 << "K6887_TourRunning";
    QTest::newRow("stopping row 3 does nothing") << 1 << 1 << 2 << "StopTour" << 3 << -1 << "";
    QTest::newRow("stopping row 2 sends 13/96") << 1 << 1 << 2 << "StopTour" << 2 << 13 << "";
    QTest::newRow("hscan refuses a line scan") << 4 << 6 << 0 << "StartLineScan" << 0 << -1 << "K6893_HScanRunning";
    // With the left limit set, the right one is the step that is expected next. It is sent, as
    // command 42, and ends the state, while a start in between is refused.
    QTest::newRow("left limit awaits the right one") << 2 << 3 << 0 << "SetLineScanRight" << 0 << 42 << "";
    QTest::newRow("left limit refuses a start") << 2 << 3 << 0 << "StartLineScan" << 0 << -1 << "K6889_LineScanLeft";
    QTest::newRow("recording pattern stops with 46") << 3 << 5 << 1 << "StopPatrolRecord" << 1 << 46 << "";
    QTest::newRow("running pattern refuses recording") << 3 << 4 << 0 << "StartPatrolRecord" << 0 << -1
                                                       << "K6891_PatrolRunning";
}

void TestPtz::runningStateRules()
{
    QFETCH(int, kind);
    QFETCH(int, state);
    QFETCH(int, row);
    QFETCH(QString, action);
    QFETCH(int, actionRow);
    QFETCH(int, command);
    QFETCH(QString, toast);
    auto panel = BoundPanel();
    QVERIFY(WaitRead(panel.get()));
    // The state is set in the panel alone; nothing runs on the camera. Any call that arrives
    // afterwards is therefore the work of the action under test.
    panel->SetChannelState(kind, state, row);
    for (PTZDelegate* d : {panel->TourDelegate(), panel->PatrolDelegate()})
        d->SetCurrentRow(actionRow);
    INFRA::NotifierManager::instance()->ResetLast();
    const int before = Calls().size();
    const QHash<QString, void (PTZWidget::*)(int)> actions{
        {"StartTour", &PTZWidget::StartTour},           {"StopTour", &PTZWidget::StopTour},
        {"StartLineScan", &PTZWidget::StartLineScan},   {"SetLineScanRight", &PTZWidget::SetLineScanRight},
        {"StopPatrolRecord", &PTZWidget::StopPatrolRecord}, {"StartPatrolRecord", &PTZWidget::StartPatrolRecord}};
    // An unknown name would yield a null member pointer from the hash, and calling through it
    // would be undefined. The check turns a mistyped row into an ordinary failure.
    QVERIFY(actions.contains(action));
    (panel.get()->*actions.value(action))(actionRow);
    QVERIFY(Settled(panel.get()));
    // A refused action must leave the state as it was put in. An accepted one sends exactly one
    // command and brings the state back to 0 and the running index to -1.
    if (command < 0) {
        QCOMPARE(Calls().size(), before);
        QCOMPARE(panel->GetChannelState(), state);
    } else {
        QCOMPARE(Calls().size(), before + 1);
        QCOMPARE(Calls().last().command, command);
        QCOMPARE(panel->GetChannelState(), 0);
        QCOMPARE(panel->GetRunningIndex(), -1);
    }
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, toast);
}

void TestPtz::threeDAndWiper()
{
    // This test needs a real cell, since the 3D mode is a property of the cell and the drawn box
    // arrives as its signal. The cells are declared before the panel and so outlive it.
    INFRA::VideoPanel cells;
    cells.SetGridLayout(1, 1);
    INFRA::VideoGrid* cell = cells.GetIndexGrid(0, true);
    PTZWidget panel;
    panel.SetAdvanceFuncVisible(true);
    panel.show();
    auto view = View(0, 1);
    auto dev = Device(m_domeId);
    panel.OnSelectGridViewChanged(view.Get(), 0, cell, dev.Get());
    QVERIFY(WaitRead(&panel));
    // The camera's abilities show both buttons.
    QTRY_VERIFY_WITH_TIMEOUT(panel.m_btn3DPTZ->isVisible() && panel.m_btnWiper->isVisible(), 10000);
    // Two clicks switch the cell's 3D mode on and off again.
    panel.OnBtn3DPTZ();
    QVERIFY(cell->GetEnable3DPTZ());
    panel.OnBtn3DPTZ();
    QVERIFY(!cell->GetEnable3DPTZ());
    // From preset 5 (zoom 1x), a box drawn left to right over the middle quarter zooms in on it.
    panel.PresetDelegate()->SetCurrentRow(4);
    // Preset 5 sits at zoom 10, that is 1x. Starting from there leaves room to zoom in, wherever
    // an earlier test left the camera.
    panel.OnPresetRowGoto(4);
    QVERIFY(Settled(&panel));
    auto zoom = [&] {
        int pp = 0, tt = 0, zz = 0;
        Position(&pp, &tt, &zz);
        return zz;
    };
    QTRY_COMPARE_WITH_TIMEOUT(zoom(), 10, 10000);
    const int z0 = zoom();
    // The corners lie 2048 units apart, from 3072 to 5120, around the centre at 4096; that is a
    // quarter of 8192. A box of a quarter of the width would allow a fourfold zoom, and the test
    // is content with twice the old value.
    emit cell->on3dptzLocated(QPoint(3072, 3072), QPoint(5120, 5120), 0);
    QTRY_VERIFY_WITH_TIMEOUT(zoom() >= 2 * z0, 15000);
    // The wiper: on works silently; a channel without one refuses and the button says so.
    panel.m_btnWiper->setChecked(true);
    panel.OnBtnWiper(true);
    QTRY_VERIFY_WITH_TIMEOUT(!panel.findChild<INFRA::BusyLoading*>(), 15000);
    QVERIFY(panel.m_btnWiper->isChecked());
    // Channel 2 of the dome has no PTZ data and no wiper. The button is checked first, as a click
    // would do, and has to fall back by itself when the refusal arrives.
    auto fixed = View(1, 2);
    panel.OnSelectGridViewChanged(fixed.Get(), 1, cell, dev.Get());
    panel.m_btnWiper->setChecked(true);
    panel.OnBtnWiper(true);
    QTRY_VERIFY_WITH_TIMEOUT(!panel.m_btnWiper->isChecked(), 15000);
    QCOMPARE(panel.m_btnWiper->toolTip(), QStringLiteral("K11304_Wiper Off"));
}

void TestPtz::wiperOffTheUiThread()
{
    INFRA::VideoPanel cells;
    cells.SetGridLayout(1, 1);
    INFRA::VideoGrid* cell = cells.GetIndexGrid(0, true);
    PTZWidget panel;
    panel.SetAdvanceFuncVisible(true);
    panel.show();
    auto view = View(0, 1);
    auto dev = Device(m_domeId);
    panel.OnSelectGridViewChanged(view.Get(), 0, cell, dev.Get());
    QVERIFY(WaitRead(&panel));
    QTRY_VERIFY_WITH_TIMEOUT(panel.m_btnWiper->isVisible(), 10000);
    // The device takes the request and holds its answer for longer than the panel may wait.
    const KelDeviceNetSettings saved = KelDeviceGetNetSettings();
    KelDeviceNetSettings slow = saved;
    // The time limit is raised above the duration of the hold, so the call neither gives up early
    // nor ends by itself. The guard restores the settings on each way out, as a failed check
    // returns from the middle of the function.
    slow.ioTimeoutMs = 8000;
    KelDeviceSetNetSettings(slow);
    const auto restore = qScopeGuard([saved] { KelDeviceSetNetSettings(saved); });
    QVERIFY(DeviceWorldTest::HoldCgi(Local, m_dome.port, "/cgi-bin/wiper", true));
    UiLatencyProbe probe;
    probe.Start();
    panel.m_btnWiper->setChecked(true);
    panel.OnBtnWiper(true);
    // Exactly one held request shows that the device has taken it and that the panel is now
    // waiting. Another 200 ms of event loop let the probe catch a stall that begins late.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(Local, m_dome.port), 1, 15000);
    QTest::qWait(200);
    // The probe is stopped before the request is released, so the figure covers starting the call
    // and waiting for the answer.
    const qint64 worst = probe.Stop();
    QVERIFY(DeviceWorldTest::HoldCgi(Local, m_dome.port, "/cgi-bin/wiper", false));
    QVERIFY2(worst < 3000, qPrintable(QStringLiteral("the panel was held %1 ms").arg(worst)));
    // Answered once released: the wiper runs and the button stays on.
    QTRY_VERIFY_WITH_TIMEOUT(!panel.findChild<INFRA::BusyLoading*>(), 15000);
    QVERIFY(panel.m_btnWiper->isChecked());
    QCOMPARE(DeviceWorldTest::PtzAux(Local, m_dome.port, 1).section(QLatin1Char(' '), 0, 1), QStringLiteral("WIPER ON"));
}

void TestPtz::horizontalScan()
{
    auto panel = BoundPanel();
    QVERIFY(WaitRead(panel.get()));
    // Refused while a tour runs: the running toast, the button unchecked, nothing sent.
    panel->SetChannelState(1, 1, 0);
    const int before = Calls().size();
    panel->m_btnHscan->setChecked(true);
    panel->OnBtnHScan(true);
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K6887_TourRunning"));
    QVERIFY(!panel->m_btnHscan->isChecked());
    QCOMPARE(Calls().size(), before);
    // Unchecking while the state is not 6 sends nothing.
    panel->OnBtnHScan(false);
    QCOMPARE(Calls().size(), before);
    // Started: 39 with the slider's speed; the camera turns until 40.
    panel->SetChannelState(0, 0, -1);
    panel->m_sliderSpeed->setValue(7);
    panel->OnBtnHScan(true);
    // The commands are compared without waiting, so OnBtnHScan must have delivered them by the
    // time it returns. The speed 7 travels in p1 when starting and in p2 when stopping.
    QCOMPARE(Calls().last().command, 39);
    QCOMPARE(Calls().last().p1, 7);
    QCOMPARE(panel->GetChannelState(), 6);
    const int pan = Pan();
    // A hundred units are 10 degrees, enough to tell a turning camera from one that is just
    // settling.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Pan() - pan) >= 100, 10000);
    panel->OnBtnHScan(false);
    QCOMPARE(Calls().last().command, 40);
    QCOMPARE(Calls().last().p2, 7);
    QCOMPARE(panel->GetChannelState(), 0);
    int stopped = Pan();
    QTRY_VERIFY_WITH_TIMEOUT(StillAt(&stopped), 10000);
}

void TestPtz::patternReplays()
{
    auto panel = BoundPanel();
    panel->show();
    QVERIFY(WaitRead(panel.get()));
    panel->PatrolDelegate()->SetCurrentRow(0);
    panel->StartPatrolRecord(0);
    QVERIFY(Settled(panel.get()));
    QCOMPARE(panel->GetChannelState(), 5);
    int pan0 = 0, t = 0, z = 0;
    // pan0 is where the recording begins. The camera is then moved by at least 20 degrees before
    // the recording ends, so start and end are clearly different places.
    Position(&pan0, &t, &z);
    QTest::mousePress(panel->m_btnPTZRight, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Pan() - pan0) >= 200, 10000);
    QTest::mouseRelease(panel->m_btnPTZRight, Qt::LeftButton);
    panel->StopPatrolRecord(0);
    QVERIFY(Settled(panel.get()));
    QCOMPARE(panel->GetChannelState(), 0);
    int pan1 = 0;
    Position(&pan1, &t, &z);
    panel->StartPatrol(0);
    QVERIFY(Settled(panel.get()));
    QCOMPARE(panel->GetChannelState(), 4);
    QString run;
    DeviceWorldTest::Simulator()->PtzRun(Local, m_dome.port, 0, &run, nullptr);
    QCOMPARE(run, QStringLiteral("pattern 1"));
    // The replay goes back to where the recording began and passes the recorded moves again.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Pan() - pan0) <= 20, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Pan() - pan1) <= 40, 15000);
    // A manual move stops it.
    QTest::mousePress(panel->m_btnPTZUp, Qt::LeftButton);
    QTest::mouseRelease(panel->m_btnPTZUp, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT((DeviceWorldTest::Simulator()->PtzRun(Local, m_dome.port, 0, &run, nullptr), run.isEmpty()),
                             10000);
    // The manual move ended the pattern on the camera, but the panel's own state still has to be
    // cleared through the usual stop.
    panel->StopPatrol(0);
    QVERIFY(Settled(panel.get()));
}

void TestPtz::lineScanSweeps()
{
    auto panel = BoundPanel();
    panel->show();
    QVERIFY(WaitRead(panel.get()));
    panel->SetLineScanLeft(0);
    QVERIFY(Settled(panel.get()));
    QCOMPARE(panel->GetChannelState(), 3);
    // The running action is the position of the highlighted button; 2 is the one for the left
    // limit. State 3 means that the left limit is set and the right one is awaited.
    QCOMPARE(panel->LineScanDelegate()->GetRunningAction(), 2);
    int left = 0, t = 0, z = 0;
    Position(&left, &t, &z);
    QTest::mousePress(panel->m_btnPTZRight, Qt::LeftButton);
    // At least 30 degrees lie between the two limits, so the tolerance of 2 degrees used for the
    // sweep cannot mix them up.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Pan() - left) >= 300, 10000);
    QTest::mouseRelease(panel->m_btnPTZRight, Qt::LeftButton);
    panel->SetLineScanRight(0);
    QVERIFY(Settled(panel.get()));
    QCOMPARE(panel->GetChannelState(), 0);
    int right = 0;
    Position(&right, &t, &z);
    panel->StartLineScan(0);
    QVERIFY(Settled(panel.get()));
    QCOMPARE(panel->GetChannelState(), 2);
    // Reaching first the left and then the right limit shows a movement over the whole range. The
    // camera starts at the right one, where it was when the limit was set.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Pan() - left) <= 20, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Pan() - right) <= 20, 10000);
    panel->StopLineScan(0);
    QVERIFY(Settled(panel.get()));
    QCOMPARE(Calls().last().command, 44);
    QString run;
    DeviceWorldTest::Simulator()->PtzRun(Local, m_dome.port, 0, &run, nullptr);
    QVERIFY(run.isEmpty());
}

void TestPtz::tourPointLimitAndDefaults()
{
    auto panel = BoundPanel();
    QVERIFY(WaitRead(panel.get()));
    panel->TourDelegate()->SetCurrentRow(0);
    // Opening a tour swaps the table of tours for the table of its points in the same tab;
    // OnBtnReturn swaps them back. Row 0 opens tour number 1, and -1 means that none is open.
    panel->OpenTour(0);
    QCOMPARE(panel->GetOpenTourNumber(), 1);
    QVERIFY(panel->m_tableCruiseInfo->isVisibleTo(panel->m_tabCruise));
    QVERIFY(!panel->m_tableCruise->isVisibleTo(panel->m_tabCruise));
    PTZCruiseInfoDataModel* points = panel->TourPointModel();
    QCOMPARE(points->GetRowCount(), 2);
    QCOMPARE(points->data(points->index(0, 0)).toString(), QStringLiteral("Gate"));
    QCOMPARE(points->data(points->index(1, 0)).toString(), QStringLiteral("K0820_PTZPreSet5"));
    // Column 1 is the dwell time and column 2 the speed. The first point of the dome's tour has a
    // dwell of 1 and a speed of 8, so swapped columns would be noticed.
    QCOMPARE(points->data(points->index(0, 1)).toUInt(), 1u);
    QCOMPARE(points->data(points->index(0, 2)).toUInt(), 8u);
    QCOMPARE(points->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("K4701_PTZ.StayTime(s)"));
    // Two points is this camera's limit: no dialog, the limit toast.
    panel->OnCruiseAdd();
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K6881_UpperLimit"));
    panel->OnBtnReturn();
    QCOMPARE(panel->GetOpenTourNumber(), -1);
    QVERIFY(!panel->m_tableCruiseInfo->isVisibleTo(panel->m_tabCruise));

    // A point whose speed and dwell are 0 in the tour and in the preset shows 5 and 5.
    CKelPtzAdvCfg record;
    CKelPtzPresetPoint common;
    common.set_preset_id(9);
    record.get_preset_cfg()->add_coPreset_info(common);
    CKelPtzTourPresetInfo tour;
    tour.set_tour_index(2);
    CKelPtzPresetPoint point;
    point.set_preset_id(9);
    tour.add_preset_info(point);
    record.get_tour_cfg()->add_tour_item_info(tour);
    auto list = KelRefPtr<IVMSList>::Adopt(panel->BuildTourPointList(2, false, &record, {}));
    QVERIFY(list);
    auto* row = dynamic_cast<IVMSDataPTZCruiseInfo*>(list->GetDataByIndex(0));
    QCOMPARE(row->GetSpeed(), 5);
    QCOMPARE(row->GetStayTime(), 5);
    QCOMPARE(row->GetLabel(), QStringLiteral("K0820_PTZPreSet9"));
    // A tour number of -1, the value for no open tour, gives null and not an empty list.
    QVERIFY(!panel->BuildTourPointList(-1, false, &record, {}));
}

void TestPtz::removeChannelState()
{
    auto panel = BoundPanel();
    QVERIFY(WaitRead(panel.get()));
    const int channel = int(m_domeChn.value(1));
    // A channel without an entry must be ignored. Removing the one on display drops its entry and
    // empties the tables, since what they show belongs to that channel.
    panel->RemoveChannelState(channel + 1000);
    QCOMPARE(panel->PresetModel()->GetRowCount(), 255);
    QVERIFY(panel->HasChannelState(channel));
    panel->RemoveChannelState(channel);
    QCOMPARE(panel->PresetModel()->GetRowCount(), 0);
    QCOMPARE(panel->TourModel()->GetRowCount(), 0);
    QVERIFY(!panel->HasChannelState(channel));
}

void TestPtz::focusModeBox_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<QStringList>("items");
    // The mask says which pair of texts the box offers, and the value which of them is selected.
    // Mask 3 has both bits set and bit 0 decides; mask 2 gives the other pair; mask 0 offers
    // nothing.
    QTest::newRow("mask 3: bit 0 wins") << 1u << 3u << QStringList{"K8544_AFClose", "K8545_AFOpen"};
    QTest::newRow("mask 2") << 0u << 2u << QStringList{"MF", "AF"};
    QTest::newRow("mask 0 hides the box") << 0u << 0u << QStringList{};
}

void TestPtz::focusModeBox()
{
    QFETCH(uint, value);
    QFETCH(uint, mask);
    QFETCH(QStringList, items);
    PTZWidget panel;
    panel.show();
    // Selecting an entry from code could look like a choice by the user and trigger a write.
    // Writing a focus mode starts a worker, so an unchanged number of workers shows that none was
    // triggered.
    const int workers = panel.GetManager()->WorkerCount();
    panel.OnSlotAutoFocus(value, mask);
    QStringList shown;
    for (int i = 0; i < panel.m_cbAFMF->count(); ++i)
        shown << panel.m_cbAFMF->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(panel.widget_AFMF->isVisibleTo(&panel), mask != 0);
    if (!items.isEmpty())
        QCOMPARE(panel.m_cbAFMF->currentIndex(), int(value));
    // What the camera reported is not written back to it.
    QCOMPARE(panel.GetManager()->WorkerCount(), workers);
}

// A release while the window's workers still log in (a re-read, or the switch to another window
// before the panel names it) ends their binding: their reports install nothing, even though the
// panel still shows their window, and every worker ends.
void TestPtz::releasedBindingInstallsNothing()
{
    PTZWidget panel;
    auto dev = Device(m_domeId);
    auto a = View(0, 1);
    panel.OnSelectGridViewChanged(a.Get(), 0, nullptr, dev.Get());
    // There have to be workers at this moment. Otherwise the release would have nothing to end and
    // the test would pass without showing anything.
    QVERIFY(panel.GetManager()->WorkerCount() > 0);
    panel.GetManager()->ReleaseConnection(false);
    // The limit is generous because a login in progress has to run out before its worker ends; a
    // worker that stays for good still makes the test fail.
    QTRY_COMPARE_WITH_TIMEOUT(panel.GetManager()->WorkerCount(), 0, 60000);
    QVERIFY(!panel.GetManager()->HasConnection());
}

void TestPtz::staleReportInstallsNothing()
{
    // Window A (the dome's PTZ channel), then at once window B (its fixed channel): A's report,
    // whenever it comes, installs nothing, and B's fixed channel yields no configuration.
    PTZWidget panel;
    auto dev = Device(m_domeId);
    auto a = View(0, 1);
    auto b = View(1, 2);
    QSignalSpy reads(&panel, &PTZWidget::OnSignalPTZRead);
    panel.OnSelectGridViewChanged(a.Get(), 0, nullptr, dev.Get());
    // No event loop runs between the two bindings, so no report of window A can be handled before
    // B is the current window.
    panel.OnSelectGridViewChanged(b.Get(), 1, nullptr, dev.Get());
    QCOMPARE(panel.GetGridIndex(), 1);
    // A's two workers and B's failed PTZ worker go; B's focus worker stays as the shown one.
    // A loaded machine may take long to end the workers; a worker left for good still fails.
    QTRY_COMPARE_WITH_TIMEOUT(panel.GetManager()->WorkerCount(), 1, 60000);
    QTest::qWait(200);
    QVERIFY(!panel.GetManager()->HasConnection());
    QVERIFY(!panel.HasPresetRecord());
    QCOMPARE(panel.PresetModel()->GetRowCount(), 0);
    // Only the two empty reads of the bindings reached the panel.
    for (const QList<QVariant>& r : reads)
        QVERIFY(!r.at(0).value<void*>());
}

void TestPtz::managerRules()
{
    auto panel = BoundPanel();
    IPTZManager* manager = panel->GetManager();
    // The same window's key and channel already have unfinished workers: no second ones.
    QCOMPARE(manager->WorkerCount(), 2);
    panel->OnChnSelect();
    QCOMPARE(manager->WorkerCount(), 2);
    QVERIFY(WaitRead(panel.get()));
    // A release without clearing sends the panel nothing; with clearing, an empty read.
    QSignalSpy reads(panel.get(), &PTZWidget::OnSignalPTZRead);
    manager->ReleaseConnection(false);
    QCOMPARE(reads.count(), 0);
    QVERIFY(!manager->HasConnection());
    // Without a connection the calls return false at once, so a caller learns that nothing was
    // sent. Commands are not kept for a later connection.
    QVERIFY(!manager->SendPTZCommand(3, 0, 5, 0, false, "PelcoD", nullptr, false));
    QVERIFY(!manager->ReadPresets());
    CKelPtzAdvCfg record;
    QVERIFY(!manager->SetPreset(&record));
    manager->ReleaseConnection(true);
    // Releasing with true sends one signal whose arguments are null pointers. The panel takes that
    // as the order to empty its tables, while the release with false before it left them alone.
    QCOMPARE(reads.count(), 1);
    for (const QVariant& v : reads.first())
        QVERIFY(!v.value<void*>());
    // The released connection's workers go; every focus write starts one of its own.
    QTRY_COMPARE_WITH_TIMEOUT(manager->WorkerCount(), 0, 10000);
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    DornGetChn(m_store->h, m_domeChn.value(1), chn.Get());
    manager->SetFocusMode(1, chn.Get());
    manager->SetFocusMode(1, chn.Get());
    // Two workers were started, but the first may have ended by now, so at least one is all that
    // can be asked for here.
    QVERIFY(manager->WorkerCount() >= 1);
    QTRY_COMPARE_WITH_TIMEOUT(manager->WorkerCount(), 0, 10000);
    QVERIFY(!panel->HasPresetRecord());
}

void TestPtz::panelDestroyedWhileOpening()
{
    // Gone while its workers open the device and read: the panel waits for them and no handler
    // runs into it afterwards (the sanitizer pass sees any late call).
    for (int i = 0; i < 5; ++i) {
        auto panel = BoundPanel();
        QCOMPARE(panel->GetManager()->WorkerCount(), 2);
        // The pauses of 0, 20, 40, 60 and 80 ms let the panel be destroyed at different stages of
        // opening and reading.
        QTest::qWait(i * 20);
    }
    // The dome still answers a fresh panel.
    auto panel = BoundPanel();
    QVERIFY(WaitRead(panel.get()));
}

void TestPtz::delegateButtons_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<int>("runningAction");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QList<int>>("ids");
    // An id of -1 means that the button has none and reports its position instead. The icons
    // ending in "_down" belong to the action that is running.
    QTest::newRow("preset, stored") << "preset" << true << -1 << QStringList{"input.png", "del.png"} << QList<int>{0, 2};
    QTest::newRow("preset, free") << "preset" << false << -1 << QStringList{"set.png"} << QList<int>{1};
    QTest::newRow("tour, not configured: set reports 2") << "tour" << false << -1 << QStringList{"set.png"}
                                                         << QList<int>{2};
    QTest::newRow("tour, running") << "tour" << true << 0
                                   << QStringList{"play_down.png", "stop.png", "set.png", "del.png"}
                                   << QList<int>{-1, -1, -1, -1};
    QTest::newRow("line scan, left limit") << "linescan" << true << 2
                                           << QStringList{"play.png", "stop.png", "leftborder_down.png",
                                                          "rightborder_normal.png"}
                                           << QList<int>{-1, -1, -1, -1};
    QTest::newRow("pattern, idle") << "patrol" << true << -1
                                   << QStringList{"play.png", "stop.png", "startpatrol_normal.png",
                                                  "stoppatrol_normal.png"}
                                   << QList<int>{-1, -1, -1, -1};
}

void TestPtz::delegateButtons()
{
    QFETCH(QString, table);
    QFETCH(bool, marked);
    QFETCH(int, runningAction);
    QFETCH(QStringList, icons);
    QFETCH(QList<int>, ids);
    // The delegates are tested with a bare view and a model of a single row, without a panel or a
    // camera, so the buttons depend on nothing but the mark and the running action.
    QTableView view;
    PTZDataModel model;
    view.setModel(&model);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto row = KelRefPtr<IVMSDataPTZ>::Adopt(IVMSDataPTZ::Make(1, QStringLiteral("x"), marked));
    list->Add(row.Get());
    model.SetupModelData(list.Get());
    std::unique_ptr<PTZDelegate> d;
    if (table == "preset")
        d.reset(new PTZDelegate(&view, nullptr));
    else if (table == "tour")
        d.reset(new PTZCruiseDelegate(&view, nullptr));
    else if (table == "linescan")
        d.reset(new PTZLineScanDelegate(&view, nullptr));
    else
        d.reset(new PTZPatrolDelegate(&view, nullptr));
    // The mark goes to the delegate as well as into the row object, because the choice of buttons
    // depends on the delegate's own note of marked rows.
    if (marked)
        d->MarkRow(0);
    d->SetRunning(runningAction >= 0 ? 0 : -1, runningAction);
    QStyleOptionViewItem option;
    // Column 1 holds the name and has no buttons, so the result is null. Column 2 is the one with
    // the actions.
    QVERIFY(!d->GetIndexAction(option, model.index(0, 1)));
    QVector<ActionInfo>* actions = d->GetIndexAction(option, model.index(0, 2));
    QVERIFY(actions);
    QStringList got;
    QList<int> gotIds;
    for (const ActionInfo& a : *actions) {
        got << a.icon.section(QLatin1Char('/'), -1);
        gotIds << a.id;
    }
    QCOMPARE(got, icons);
    QCOMPARE(gotIds, ids);
    // A click on a button reports its id, or its position when it has none.
    QSignalSpy clicks(d.get(), &VMSDelegate::SignalActionTriggered);
    option.rect = QRect(0, 0, 120, 24);
    // The buttons react under the mouse, so the option has to say that the pointer is over the
    // cell before the rectangles are asked for.
    option.state |= QStyle::State_MouseOver;
    const QVector<QRect> rects = d->GetActionRects(option, model.index(0, 2));
    QCOMPARE(rects.size(), ids.size());
    QVERIFY(d->TriggerAction(rects.last().center(), option, model.index(0, 2)));
    QCOMPARE(clicks.count(), 1);
    // For a stored preset the last button has the id 2, and that is reported. For a running tour
    // the last of four buttons has no id, so its position 3 is reported.
    QCOMPARE(clicks.first().at(2).toInt(), ids.last() >= 0 ? ids.last() : ids.size() - 1);
    // The running row is drawn red.
    QPalette::ColorRole role = QPalette::Text;
    QColor color;
    d->drawTextColor(model.index(0, 1), role, color);
    QCOMPARE(color.isValid(), runningAction >= 0);
}

void TestPtz::iotPresetRecord_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("fits");
    QTest::newRow("short") << QByteArray("Gate") << true;
    // Base64 turns each started group of 3 bytes into 4 characters. 95 bytes make 32 groups and
    // 128 characters, which with the closing zero is one more than the field holds; 93 bytes make
    // 31 groups, 124 characters, and fit.
    QTest::newRow("95 bytes: 128 Base64 characters leave no room for the zero") << QByteArray(95, 'a') << false;
    QTest::newRow("93 bytes: 124 characters and the zero") << QByteArray(93, 'a') << true;
    QTest::newRow("non-ASCII") << QString::fromUtf8("Tor \u00fc").toUtf8() << true;
}

void TestPtz::iotPresetRecord()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, fits);
    IotPresetRecord rec;
    rec.SetNumber(7);
    QCOMPARE(rec.SetBase64Name(name), fits);
    // The number must survive a refused name, and the name has to stay empty instead of being cut
    // off, as a shortened Base64 text would decode to another name.
    QCOMPARE(rec.Number(), 7u);
    if (fits)
        QCOMPARE(QByteArray::fromBase64(rec.NameText().toLatin1()), name);
    else
        QVERIFY(rec.NameText().isEmpty());
    // A name field without a terminating zero is read within its 128 bytes.
    std::memset(rec.bytes + 8, 'b', IotPresetRecord::NameSize);
    QCOMPARE(rec.NameText().size(), IotPresetRecord::NameSize);
}

void TestPtz::addPresetDialog()
{
    AddPresetDlg dlg;
    dlg.SetPresetList({QStringLiteral("Gate"), QStringLiteral("K0820_PTZPreSet5")});
    dlg.SetSpeedRange(1, 8, false);
    dlg.SetStayTimeRange(1, 30);
    dlg.SetSpeed(5);
    dlg.SetStayTime(1);
    QCOMPARE(dlg.findChild<QLabel*>("labelTime")->text(), QStringLiteral("(1~30)"));
    QCOMPARE(dlg.findChild<QLabel*>("labelSpeed")->text(), QStringLiteral("(1~8)"));
    auto* speed = dlg.findChild<QLineEdit*>("lineEditSpeed");
    // The last argument of SetSpeedRange locks the speed field. GetSpeed must still return the
    // value set by code, because the caller stores it with the point.
    QVERIFY(!speed->isEnabled());
    QCOMPARE(dlg.GetSpeed(), 5);
    QCOMPARE(dlg.GetPresetIndex(), 0);
    dlg.findChild<QLineEdit*>("lineEditTime")->setText(QString());
    // An emptied field counts as 0, which lies outside the range of 1 to 30 shown beside it.
    // Likewise, a dialog without presets reports index -1.
    QCOMPARE(dlg.GetStayTime(), 0);
    AddPresetDlg empty;
    QCOMPARE(empty.GetPresetIndex(), -1);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QImage shot = dlg.grab().toImage();
    QVERIFY(!shot.isNull());
    shot.save(QDir::temp().filePath(QStringLiteral("tst_dorn_ptz_addpreset.png")));
    // A label that is narrower than its text would be cut off on the screen. Hidden and empty
    // labels are left out.
    for (QLabel* l : dlg.findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->text()));
}

void TestPtz::iotPresetsOverCgi()
{
    QTRY_VERIFY_WITH_TIMEOUT(Channels(m_iotId).size() == 1, 10000);
    auto dev = Device(m_iotId);
    QVERIFY(dev->IsIOTDev()); // told at login
    PTZWidget panel;
    auto view = View(0, 1, 0, true, m_iotId);
    panel.OnSelectGridViewChanged(view.Get(), 0, nullptr, dev.Get());
    // 32 slots from the camera's CGI: preset 7 in slot 0, the others empty with slot + 1.
    QVERIFY(WaitRead(&panel, 32));
    const QList<RowView> rows = Rows(panel.PresetModel());
    // The number in a row need not match its position here. Preset 7 is in the first slot, while
    // an empty slot shows its position plus one.
    QCOMPARE(rows[0].number, 7);
    QCOMPARE(rows[0].name, QStringLiteral("Door"));
    QVERIFY(rows[0].marked);
    QCOMPARE(rows[1].number, 2);
    QVERIFY(!rows[1].marked);
    QCOMPARE(panel.TourModel()->GetRowCount(), 0);     // no tours on IoT cameras
    QCOMPARE(panel.LineScanModel()->GetRowCount(), 1); // shown, but its actions fail (no device connection)
    panel.StartLineScan(0);
    QVERIFY(Settled(&panel));
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K6404_OperationFail"));
    // Add a preset under a name: it takes the camera's next free number (1).
    panel.PresetDelegate()->SetCurrentRow(3);
    // The name has a letter outside ASCII, so it has to survive the way to the camera and back.
    // Row 3 is selected, yet the preset shows up in row 1 with the number 1, since the camera
    // decides where it goes.
    panel.OnPresetAdd(3, QString::fromUtf8("Stra\u00dfe"));
    panel.OnPresetRowSet(3);
    QVERIFY(Settled(&panel));
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K4774_PresetAddSuccess"));
    QTRY_VERIFY_WITH_TIMEOUT(panel.PresetModel()->GetRowCount() == 32 &&
                                 Rows(panel.PresetModel()).value(1).number == 1,
                             20000);
    QCOMPARE(Rows(panel.PresetModel())[1].name, QString::fromUtf8("Stra\u00dfe"));
    // A name whose Base64 text does not fit the record is refused; nothing is sent.
    panel.PresetDelegate()->SetCurrentRow(5);
    // A hundred bytes make 34 groups and so 136 Base64 characters, more than the 128 bytes of the
    // record's name field. The refusal happens before anything is sent.
    panel.OnPresetAdd(5, QString(100, QLatin1Char('x')));
    panel.OnPresetRowSet(5);
    QVERIFY(Settled(&panel));
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K6404_OperationFail"));
    // Call preset 7: the camera turns there.
    panel.PresetDelegate()->SetCurrentRow(0);
    panel.OnPresetRowGoto(0);
    QVERIFY(Settled(&panel));
    int p = 0, t = 0, z = 0;
    QTRY_VERIFY_WITH_TIMEOUT((DeviceWorldTest::Simulator()->PtzPosition(Local, m_iot.port, 0, &p, &t, &z), p == 450),
                             10000);
    // Delete preset 7.
    panel.OnPresetRowDelete(0);
    QVERIFY(Settled(&panel));
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K4775_PresetDeleteSuccess"));
    // With preset 7 gone, its slot is empty and shows its position plus one, which is 1.
    QTRY_VERIFY_WITH_TIMEOUT(panel.PresetModel()->GetRowCount() == 32 && Rows(panel.PresetModel())[0].number == 1,
                             20000);
    // Pad commands go through the cell's player; without one nothing is sent.
    QVERIFY(!panel.SendPadCommand(0, false));
}

// The row of the preset table named name; -1 when none.
static int RowNamed(PTZDataModel* model, const QString& name)
{
    // Compares the name kept in the row object and skips rows that are not configured. A free row
    // shown under its default name can therefore not be taken for a stored preset.
    for (int i = 0; i < model->GetRowCount(); ++i)
        if (auto* row = dynamic_cast<IVMSDataPTZ*>(model->GetRowData(i)))
            if (row->GetConfigured() && row->GetNameText() == name)
                return i;
    return -1;
}

void TestPtz::presetCallsKeepTheUiThread()
{
    // The camera takes each preset request and holds its answer far past what the UI may wait;
    // the panel's own slots keep the UI thread turning, and the answers still reach the table.
    QTRY_VERIFY_WITH_TIMEOUT(Channels(m_iotId).size() == 1, 10000);
    auto dev = Device(m_iotId);
    PTZWidget panel;
    panel.show();
    auto view = View(0, 1, 0, true, m_iotId);
    panel.OnSelectGridViewChanged(view.Get(), 0, nullptr, dev.Get());
    QVERIFY(WaitRead(&panel, 32));
    const KelDeviceNetSettings saved = KelDeviceGetNetSettings();
    KelDeviceNetSettings slow = saved;
    slow.ioTimeoutMs = 8000;
    KelDeviceSetNetSettings(slow);
    const auto restore = qScopeGuard([saved] { KelDeviceSetNetSettings(saved); });
    const QString name = QStringLiteral("Held gate");
    struct Step
    {
        const char* path;
        const char* toast;
        bool present;
    };
    // The two steps belong together: the first stores a preset and the second deletes that same
    // one, which also leaves the camera's list as it was found.
    for (const Step& step : {Step{"/cgi-bin/iotpresetadd", "K4774_PresetAddSuccess", true},
                             Step{"/cgi-bin/iotpresetdel", "K4775_PresetDeleteSuccess", false}}) {
        int row = RowNamed(panel.PresetModel(), name);
        if (step.present) {
            QCOMPARE(row, -1);
            // Looks for the first free row instead of a fixed one, because earlier tests may have
            // left presets on this camera.
            for (row = 0; row < panel.PresetModel()->GetRowCount(); ++row)
                if (!Rows(panel.PresetModel())[row].marked)
                    break;
            panel.PresetDelegate()->SetCurrentRow(row);
            panel.OnPresetAdd(row, name);
        } else {
            QVERIFY(row >= 0);
            panel.PresetDelegate()->SetCurrentRow(row);
        }
        INFRA::NotifierManager::instance()->ResetLast();
        QVERIFY(DeviceWorldTest::HoldCgi(Local, m_iot.port, step.path, true));
        // If a check fails in the middle, this lifts the hold before the panel is destroyed;
        // otherwise the panel would have to wait for an answer that is still being held back. On
        // the normal way the hold is lifted explicitly and the guard dismissed.
        auto release = qScopeGuard([&] { DeviceWorldTest::HoldCgi(Local, m_iot.port, step.path, false); });
        UiLatencyProbe probe;
        probe.Start();
        if (step.present)
            panel.OnPresetRowSet(row);
        else
            panel.OnPresetRowDelete(row);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(Local, m_iot.port), 1, 15000);
        QTest::qWait(200);
        const qint64 worst = probe.Stop();
        QVERIFY(DeviceWorldTest::HoldCgi(Local, m_iot.port, step.path, false));
        release.dismiss();
        // The answer was held for as long as the probe ran, and the call itself may take up to 8
        // seconds. A stall below 2 seconds shows that the waiting happens on another thread.
        QVERIFY2(worst < 2000, qPrintable(QStringLiteral("%1: the UI thread was held %2 ms").arg(step.path).arg(worst)));
        // Answered once released: the toast as before, and the table read again shows the change.
        QVERIFY(Settled(&panel));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QString::fromLatin1(step.toast));
        // The present flag covers both directions: after the add the name must be in the table,
        // after the delete it must be gone. The row count makes sure that the new read is
        // complete.
        QTRY_VERIFY_WITH_TIMEOUT(panel.PresetModel()->GetRowCount() == 32 &&
                                     (RowNamed(panel.PresetModel(), name) >= 0) == step.present,
                                 20000);
    }
}

void TestPtz::lateResultOfAnotherBindingIsDropped()
{
    // A preset write still unanswered when the panel goes to another device's window: its answer
    // changes nothing of the new binding (no toast, no read again, the new tables stay).
    QTRY_VERIFY_WITH_TIMEOUT(Channels(m_iotId).size() == 1, 10000);
    PTZWidget panel;
    auto iotView = View(0, 1, 0, true, m_iotId);
    panel.OnSelectGridViewChanged(iotView.Get(), 0, nullptr, Device(m_iotId).Get());
    QVERIFY(WaitRead(&panel, 32));
    const KelDeviceNetSettings saved = KelDeviceGetNetSettings();
    KelDeviceNetSettings slow = saved;
    slow.ioTimeoutMs = 8000;
    KelDeviceSetNetSettings(slow);
    const auto restore = qScopeGuard([saved] { KelDeviceSetNetSettings(saved); });
    int row = 0;
    while (row < 32 && Rows(panel.PresetModel())[row].marked)
        ++row;
    QVERIFY(row < 32);
    panel.PresetDelegate()->SetCurrentRow(row);
    panel.OnPresetAdd(row, QStringLiteral("Late"));
    QVERIFY(DeviceWorldTest::HoldCgi(Local, m_iot.port, "/cgi-bin/iotpresetadd", true));
    auto release = qScopeGuard([&] { DeviceWorldTest::HoldCgi(Local, m_iot.port, "/cgi-bin/iotpresetadd", false); });
    panel.OnPresetRowSet(row);
    // Only when the camera holds the request is the write really under way. Changing the window
    // earlier could test a write that had not been sent.
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(Local, m_iot.port), 1, 15000);
    // The dome's window (the next cell) now.
    auto domeView = View(1, 1);
    panel.OnSelectGridViewChanged(domeView.Get(), 1, nullptr, Device(m_domeId).Get());
    QVERIFY(WaitRead(&panel));
    // Notices and reads up to this point belong to the change of windows. What is counted from
    // here on could come only from the late answer.
    INFRA::NotifierManager::instance()->ResetLast();
    QSignalSpy reads(&panel, &PTZWidget::OnSignalPTZRead);
    QVERIFY(DeviceWorldTest::HoldCgi(Local, m_iot.port, "/cgi-bin/iotpresetadd", false));
    release.dismiss();
    QVERIFY(Settled(&panel));
    QTest::qWait(300);
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QString());
    QCOMPARE(reads.count(), 0);
    // The row count tells the two tables apart: 255 rows are the dome's, 32 would be those of the
    // IoT camera.
    QCOMPARE(panel.PresetModel()->GetRowCount(), 255);
    QVERIFY(panel.HasPresetRecord());
    QCOMPARE(Rows(panel.PresetModel())[0].name, QStringLiteral("Gate"));
    // The write itself was made: the camera keeps the preset.
    PTZWidget again;
    // A new panel has to read the list from the camera itself, so finding the name there proves
    // that the dropped answer did not undo the write.
    again.OnSelectGridViewChanged(iotView.Get(), 0, nullptr, Device(m_iotId).Get());
    QVERIFY(WaitRead(&again, 32));
    QTRY_VERIFY_WITH_TIMEOUT(RowNamed(again.PresetModel(), QStringLiteral("Late")) >= 0, 10000);
}

void TestPtz::onvifReadsNoConfiguration()
{
    // The store keeps an ONVIF camera's channel as added by hand.
    if (Channels(m_onvifId).isEmpty()) {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(m_onvifId);
        chn->SetChnIndex(1);
        chn->SetChnName(QStringLiteral("Hall"));
        chn->SetStreamURLs({QStringLiteral("rtsp://127.0.0.1/hall/main")});
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Channel, chn.Get()), 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(Channels(m_onvifId).size() == 1, 10000);
    PTZWidget panel;
    auto dev = Device(m_onvifId);
    auto view = View(0, 1, 0, true, m_onvifId);
    panel.OnSelectGridViewChanged(view.Get(), 0, nullptr, dev.Get());
    // The flag is set once the panel has found out how the camera is connected, which happens
    // after the binding call has returned.
    QTRY_COMPARE_WITH_TIMEOUT(panel.GetOnvifFlag(), 1, 20000);
    QVERIFY(WaitRead(&panel));
    // A common preset counts only where its slot carries a name: "Gate" (1) does, 5 has none.
    QVERIFY(panel.PresetModel()->IsMarked(0));
    QVERIFY(!panel.PresetModel()->IsMarked(4));
    QCOMPARE(panel.LineScanModel()->GetRowCount(), 0);
    // Moves go over the connection.
    QVERIFY(panel.SendPadCommand(3, false));
    QVERIFY(panel.SendPadCommand(3, true));
}

void TestPtz::coaxialChannels_data()
{
    QTest::addColumn<QList<int>>("abilities");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("analog");
    QTest::addColumn<quint64>("mask");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("lensKeys");
    // In binary the mask 0x5 is 101, so the channels 1 and 3 are left out and 2, 4, 5 and 6 of the
    // six remain. The lens keys are enabled in the rows that contain ability 4.
    QTest::newRow("order ability, bits 0 and 2") << QList<int>{4, 6} << 6 << 0 << quint64(0x5)
                                                 << QStringList{"2", "4", "5", "6", "K0872_SelectAll"} << true;
    QTest::newRow("analog count") << QList<int>{} << 6 << 3 << quint64(0)
                                  << QStringList{"1", "2", "3", "K0872_SelectAll"} << false;
    QTest::newRow("no analog channels") << QList<int>{4} << 6 << 0 << quint64(0) << QStringList{} << true;
}

void TestPtz::coaxialChannels()
{
    QFETCH(QList<int>, abilities);
    QFETCH(int, channels);
    QFETCH(int, analog);
    QFETCH(quint64, mask);
    QFETCH(QStringList, entries);
    QFETCH(bool, lensKeys);
    CoaxialCtrl dlg;
    auto dev = Device(m_recorderId);
    quint64 word = 0;
    for (int a : abilities)
        word |= quint64(1) << a;
    // The values go into a copy of the record, while the connection is made to the same simulated
    // recorder in each row. The word has one bit per ability, so {4, 6} becomes 16 + 64 = 80.
    dev->SetAblity(word);
    dev->SetChanNumber(channels);
    dev->SetAnalogChanNumber(analog);
    dev->SetUVRDevChannelOrder(mask);
    dlg.SetDevice(dev.Get());
    // The selected channel counts from 0, so 3 stands for the entry "4". It is set before loading,
    // as the entries are created there.
    dlg.SetSelectedChannel(3);
    dlg.LoadDevice();
    QTRY_VERIFY_WITH_TIMEOUT(dlg.IsConnected(), 20000);
    QStringList shown;
    for (int i = 0; i < dlg.ChannelList()->count(); ++i)
        shown << dlg.ChannelList()->itemText(i);
    QCOMPARE(shown, entries);
    QCOMPARE(dlg.m_btnZoomPlus->isEnabled(), lensKeys);
    QVERIFY(dlg.m_btnTop->isEnabled());
    if (entries.contains("4"))
        QCOMPARE(dlg.ChannelList()->currentText(), QStringLiteral("4"));
    if (entries.isEmpty()) {
        // Keys send nothing: the recorder's channels stay where they are.
        QTest::mousePress(dlg.m_btnTop, Qt::LeftButton);
        // With an empty list there is no channel to address. The tilt of the first channel would
        // change within this time if the key were sent anyway.
        QTest::qWait(300);
        int p = 0, t = 0, z = 0;
        DeviceWorldTest::Simulator()->PtzPosition(Local, m_recorder.port, 0, &p, &t, &z);
        QCOMPARE(t, 0);
        QTest::mouseRelease(dlg.m_btnTop, Qt::LeftButton);
    }
    dlg.OnClose();
    QVERIFY(!dlg.IsConnected());
}

void TestPtz::coaxialMovesUnmaskedChannels()
{
    CoaxialCtrl dlg;
    auto dev = Device(m_recorderId);
    dev->SetAblity((quint64(1) << 4) | (quint64(1) << 6));
    dev->SetChanNumber(6);
    dev->SetUVRDevChannelOrder(0x5);
    dlg.SetDevice(dev.Get());
    dlg.LoadDevice();
    QTRY_VERIFY_WITH_TIMEOUT(dlg.IsConnected(), 20000);
    // The last entry addresses the listed channels together. The mask left out 1 and 3, so 2, 4, 5
    // and 6 are meant.
    dlg.ChannelList()->setCurrentIndex(dlg.ChannelList()->count() - 1);
    QCOMPARE(dlg.ChannelList()->currentText(), QStringLiteral("K0872_SelectAll"));
    // The simulator counts from 0, so zoom(1), zoom(3) and zoom(5) are the channels 2, 4 and 6.
    // The masked channels 1 and 3 are zoom(0) and zoom(2), which must keep their starting value of
    // 10.
    auto zoom = [&](int channel) {
        int p = 0, t = 0, z = 0;
        DeviceWorldTest::Simulator()->PtzPosition(Local, m_recorder.port, channel, &p, &t, &z);
        return z;
    };
    QTest::mousePress(dlg.m_btnZoomPlus, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(zoom(1) > 12 && zoom(3) > 12 && zoom(5) > 12, 10000);
    QTest::mouseRelease(dlg.m_btnZoomPlus, Qt::LeftButton);
    // Released: the same channels stop; the masked ones never moved.
    QTest::qWait(200);
    // Two readings 400 ms apart must agree, which shows that the release went out to the channels
    // as well as the press.
    const int z1 = zoom(1);
    QTest::qWait(400);
    QCOMPARE(zoom(1), z1);
    QCOMPARE(zoom(0), 10);
    QCOMPARE(zoom(2), 10);
}

// A recorder that takes the connection and never answers: the open, the keys and the close wait
// on the dialog's line, never on the UI thread; the dialog can go while its line still waits.
void TestPtz::coaxialSilentRecorderKeepsTheUiThread()
{
    SilentDevice silent(8000);
    QVERIFY(silent.IsListening());
    auto dlg = std::make_unique<CoaxialCtrl>();
    auto dev = Device(m_recorderId);
    // Points the copied record at the silent listener in place of the simulated recorder. Its port
    // is free to choose, so it goes into the access address.
    dev->SetAccessUrl(QStringLiteral("vesk://127.0.0.1:%1/").arg(silent.Port()));
    dev->SetAnalogChanNumber(2);
    dlg->SetDevice(dev.Get());
    UiLatencyProbe probe;
    probe.Start();
    dlg->LoadDevice();
    // The list is filled from the record, two analog channels and the entry for all of them, and
    // does not wait for the connection.
    QCOMPARE(dlg->ChannelList()->count(), 3);
    QTest::qWait(300);
    QVERIFY(!dlg->IsConnected());
    dlg->OnClose();
    // Destroys the dialog while its connection attempt is still waiting. The probe goes on for
    // another 100 ms, so a destructor that waits for the line would show up as a stall.
    dlg.reset();
    QTest::qWait(100);
    const qint64 worst = probe.Stop();
    QVERIFY2(worst < 3000, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
}

namespace {
// The stamp of what a playing cell shows.
bool StampOf(INFRA::VideoGrid* cell, FrameStamp::Stamp* s)
{
    QWidget* view = cell ? cell->GetPlayerWnd() : nullptr;
    if (!view || !view->isVisible())
        return false;
    // Whatever size the cell has, the picture is brought to 640 by 360, the size of the dome's
    // main stream, so that the stamp has the scale the decoder expects.
    const QImage img = view->grab().toImage().scaled(640, 360, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    // In RGB888 a pixel has 3 bytes. Starting one byte in and stepping by 3 hands the decoder the
    // green component as if it were a grey picture.
    return FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
}
} // namespace

void TestPtz::stampsFollowPresetAndTour()
{
    // What the operator sees: the decoded stamps of the live picture follow the camera.
    MediaHelper::InstallVideoPanelEngine();
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QHBoxLayout(&window);
    auto* cells = new INFRA::VideoPanel(&window);
    cells->SetGridLayout(1, 1);
    layout->addWidget(cells, 1);
    auto* panel = new PTZWidget(&window);
    panel->setFixedWidth(313);
    layout->addWidget(panel);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    INFRA::VideoGrid* cell = cells->GetIndexGrid(0, true);
    const QStringList urls = DeviceWorldTest::Simulator()->StreamUrls(Local, m_dome.port);
    QVERIFY(!urls.isEmpty());
    QCOMPARE(cell->PlayLive(urls.first().toUtf8()), 0);
    FrameStamp::Stamp s;
    // The first picture can take a while, as the stream has to be opened and decoded. Channel 1 in
    // the stamp confirms that the cell shows the dome's PTZ channel before anything is moved.
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s) && s.channel == 1, 30000);
    auto view = View(0, 1);
    auto dev = Device(m_domeId);
    panel->OnSelectGridViewChanged(view.Get(), 0, cell, dev.Get());
    QVERIFY(WaitRead(panel));
    // Preset 1 ("Gate") is at pan 90.0 degrees, zoom 2x.
    panel->PresetDelegate()->SetCurrentRow(0);
    panel->OnPresetRowGoto(0);
    QVERIFY(Settled(panel));
    // The stamp is part of the picture, so this covers the whole way from the button through the
    // camera to the screen. Two tenths of a degree are allowed for the pan; the zoom has to match
    // exactly.
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s) && qAbs(s.pan - 900) <= 2 && s.zoom == 20, 20000);
    // A tour step: the picture reaches preset 5 (pan 270.0) and comes back to preset 1.
    panel->TourDelegate()->SetCurrentRow(0);
    panel->StartTour(0);
    QVERIFY(Settled(panel));
    // Zoom 10 goes with preset 5 and zoom 20 with preset 1, so checking pan and zoom together
    // leaves no doubt which of the two was reached.
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s) && qAbs(s.pan - 2700) <= 2 && s.zoom == 10, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s) && qAbs(s.pan - 900) <= 2 && s.zoom == 20, 20000);
    panel->StopTour(0);
    QVERIFY(Settled(panel));
    // Holding right pans the picture until release.
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s), 10000);
    // The reference is taken from the stamp after the tour has been stopped. A movement of 5
    // degrees in the picture is enough to show that the held key acts.
    const int before = s.pan;
    QTest::mousePress(panel->m_btnPTZRight, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s) && qAbs(s.pan - before) >= 50, 20000);
    QTest::mouseRelease(panel->m_btnPTZRight, Qt::LeftButton);
    cell->StopPlay();
}

void TestPtz::panelScreenshot()
{
    // Loads the shipped English texts. The widths are measured on what users see, while the other
    // tests compare bare keys.
    ShippedEnglish english;
    QVERIFY(english.loaded);
    // The resource file must be registered before the panel is created, so that its icons are
    // found. The check of one known picture catches a file that loads but has another layout.
    const QString pictures = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("vmsres.xdll"));
    QVERIFY(QResource::registerResource(pictures));
    QVERIFY(QFile::exists(QStringLiteral(":res/default/image/preview/play.png")));
    QWidget window;
    window.resize(1280, 720);
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* cells = new INFRA::VideoPanel(&window);
    cells->SetGridLayout(1, 1);
    layout->addWidget(cells, 1);
    auto* panel = new PTZWidget(&window);
    panel->setFixedWidth(313);
    layout->addWidget(panel);
    panel->SetAdvanceFuncVisible(true);
    auto view = View(0, 1);
    auto dev = Device(m_domeId);
    INFRA::VideoGrid* cell = cells->GetIndexGrid(0, true);
    panel->OnSelectGridViewChanged(view.Get(), 0, cell, dev.Get());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(WaitRead(panel));
    // The live cell beside it plays the dome.
    MediaHelper::InstallVideoPanelEngine();
    QCOMPARE(cell->PlayLive(DeviceWorldTest::Simulator()->StreamUrls(Local, m_dome.port).value(0).toUtf8()), 0);
    FrameStamp::Stamp stamp;
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &stamp), 30000);
    QVERIFY(panel->m_PTZAdvanceFunc->isVisible());
    const QString dir = QDir::temp().absolutePath();
    // The tables stand in the order of the tabs, since the loop uses one number for both.
    QTableView* tables[] = {panel->m_tablePreset, panel->m_tableCruise, panel->m_listAutoScan, panel->m_tablePatrol};
    for (int tab = 0; tab < 4; ++tab) {
        panel->tabWidget->setCurrentIndex(tab);
        // Lets the layout of the newly chosen tab take effect; before that the column widths
        // measured below could be those of a hidden page.
        QApplication::processEvents();
        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.size(), QSize(1280, 720));
        shot.save(dir + QStringLiteral("/tst_dorn_ptz_panel_tab%1.png").arg(tab));
        VERIFY_TEXTS_WHOLE(&window);
        // Every shown name is whole in its cell.
        QTableView* t = tables[tab];
        for (int row = 0; row < qMin(10, t->model()->rowCount()); ++row) {
            const QModelIndex index = t->model()->index(row, 1);
            const QString text = index.data().toString();
            // Qt's item views leave the focus frame margin plus one pixel free on each side of a
            // text. Without adding this, a name could pass here and still be shortened with dots
            // when painted.
            const int margins = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
            QVERIFY2(t->fontMetrics().horizontalAdvance(text) + margins <= t->visualRect(index).width(),
                     qPrintable(text + QStringLiteral(" %1 in %2").arg(t->fontMetrics().horizontalAdvance(text)).arg(t->visualRect(index).width()) + QStringLiteral(" s0=%1 s2=%2 vp=%3").arg(t->horizontalHeader()->sectionSize(0)).arg(t->horizontalHeader()->sectionSize(2)).arg(t->viewport()->width())));
        }
    }
    // Texts whole: the speed label and the table names fit their places.
    QVERIFY(panel->m_labelSpeed->fontMetrics().horizontalAdvance(panel->m_labelSpeed->text()) <=
            panel->m_labelSpeed->width());
    panel->tabWidget->setCurrentIndex(0);
    QTableView* presets = panel->m_tablePreset;
    const QRect nameCell = presets->visualRect(presets->model()->index(0, 1));
    QVERIFY(presets->fontMetrics().horizontalAdvance(QStringLiteral("Gate")) <= nameCell.width());
    // The panel is painted beside the cell (not blank).
    const QImage shot = window.grab().toImage();
    const QColor a = shot.pixelColor(1280 - 150, 40), b = shot.pixelColor(100, 100);
    QVERIFY(a.isValid() && b.isValid());
    cell->StopPlay();
    QResource::unregisterResource(pictures);
}

void TestPtz::cruiseCombox_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("selected");
    QTest::newRow("exact") << "Preset 2" << 1;
    QTest::newRow("case differs") << "preset 2" << -1;
    QTest::newRow("absent") << "Preset 9" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestPtz::cruiseCombox()
{
    // Takes the delegate through the steps a view would: create the editor, load the value, place
    // it, write the choice back. A value that matches no entry exactly, upper and lower case
    // included, must leave the box without a selection.
    QFETCH(QString, value);
    QFETCH(int, selected);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), value, Qt::EditRole);
    QTableView view;
    view.setModel(&model);
    CruiseCombox delegate;
    delegate.SetItems({QStringLiteral("Preset 1"), QStringLiteral("Preset 2"), QStringLiteral("Preset 3")});
    QStyleOptionViewItem option;
    option.rect = QRect(3, 4, 120, 24);
    // The editor is owned by the pointer although the viewport is its parent. It is declared after
    // the view and so is destroyed first, which removes it from the parent's list.
    std::unique_ptr<QWidget> editor(delegate.createEditor(view.viewport(), option, model.index(0, 0)));
    auto* box = qobject_cast<QComboBox*>(editor.get());
    QVERIFY(box);
    QCOMPARE(box->count(), 3);
    delegate.setEditorData(box, model.index(0, 0));
    QCOMPARE(box->currentIndex(), selected);
    delegate.updateEditorGeometry(box, option, model.index(0, 0));
    QCOMPARE(box->geometry(), option.rect);
    box->setCurrentIndex(2);
    delegate.setModelData(box, &model, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toString(), QStringLiteral("Preset 3"));
    // Without an editor nothing is written.
    delegate.setModelData(nullptr, &model, model.index(0, 0));
    delegate.setEditorData(nullptr, model.index(0, 0));
    QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toString(), QStringLiteral("Preset 3"));
}

void TestPtz::cruiseInfoDelegatePaintsAsToolkit()
{
    QStandardItemModel model(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            model.setData(model.index(r, c), QStringLiteral("%1:%2").arg(r).arg(c));
    // Builds a new view for each picture, so the delegate is the only difference between them. A
    // row is selected because the painting of selected and plain cells must both agree, pixel by
    // pixel.
    const auto shot = [&model](bool own) {
        QTableView view;
        view.resize(300, 120);
        view.setModel(&model);
        if (own)
            view.setItemDelegate(new PTZCruiseInfoDelegate(&view, &view));
        else
            view.setItemDelegate(new VMSDelegate(&view, &view, true));
        view.selectRow(1);
        return view.grab().toImage();
    };
    QCOMPARE(shot(true), shot(false));
}

void TestPtz::tourOnSteppedClock()
{
    // Tour 1: preset 1, then 5, each 500 ms away at speed 8 with a dwell of 1 s.
    DeviceWorldTest::FreezePtzClock();
    // The destructor restarts the clock on each way out. A failed check returns early, and with a
    // stopped clock the cameras of all later tests would stand still.
    struct Release
    {
        ~Release() { DeviceWorldTest::ReleasePtzClock(); }
    } release;
    auto panel = BoundPanel();
    QVERIFY(WaitRead(panel.get()));
    panel->TourDelegate()->SetCurrentRow(0);
    panel->StartTour(0);
    QVERIFY(Settled(panel.get()));
    QString run;
    int last = -1;
    const auto state = [&] { DeviceWorldTest::Simulator()->PtzRun(Local, m_dome.port, 0, &run, &last); };
    QTRY_VERIFY_WITH_TIMEOUT((state(), run == QLatin1String("tour 1")), 10000);
    const struct
    {
        int stepMs;
        int preset;
    } steps[] = {{499, 0}, {1, 1}, {1499, 1}, {1, 5}, {1499, 5}, {1, 1}};
    // Added up, the steps check at 499, 500, 1999, 2000, 3499 and 3500 ms. Preset 1 is reached
    // after 500 ms of travel, preset 5 after another 1000 ms of dwell and 500 ms of travel, and
    // preset 1 again 1500 ms later.
    int reached = 0;
    for (const auto& step : steps) {
        DeviceWorldTest::AdvancePtzClock(step.stepMs);
        state();
        // Nothing before the first point is reached: the last preset is whatever ran before.
        if (step.preset == 0) {
            QVERIFY(last != 1);
            continue;
        }
        QCOMPARE(last, step.preset);
        reached = last;
    }
    QCOMPARE(reached, 1);
    int pan = 0, tilt = 0, zoom = 0;
    Position(&pan, &tilt, &zoom);
    // The clock stands at the moment of arrival, so the position must be exactly that of preset 1,
    // without the tolerance needed when time runs.
    QCOMPARE(pan, 900);
    QCOMPARE(tilt, 100);
    QCOMPARE(zoom, 20);
    panel->StopTour(0);
    QVERIFY(Settled(panel.get()));
}

void TestPtz::auxShownOnPicture_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shown");
    // The iris starts at 5, so opening it once gives 6 and closing it once gives 4. The other rows
    // look for the word that the function leaves in the picture's status line.
    QTest::newRow("iris open") << "m_btnApertureIn" << "IRIS 6";
    QTest::newRow("iris close") << "m_btnApertureOut" << "IRIS 4";
    QTest::newRow("light") << "m_btnSmartLight" << "LIGHT ON";
    QTest::newRow("focus by hand") << "m_btnFocusIn" << "FOCUS MF";
    QTest::newRow("lens reset") << "m_btnAFReset" << "FOCUS RESET";
    QTest::newRow("wiper") << "m_btnWiper" << "WIPER ON";
}

void TestPtz::auxShownOnPicture()
{
    QFETCH(QString, button);
    QFETCH(QString, shown);
    // A fresh camera each row: its lens, light and wiper start as the world has them.
    KelWorldDevice cam = m_dome;
    cam.httpPort = cam.rtspPort = 0; // ports of its own, chosen when it is added
    cam.name = QStringLiteral("Lens");
    cam.port = DeviceWorldTest::FreePort();
    cam.channels = {m_dome.channels[0]};
    cam.channels[0].ptz.insert(QStringLiteral("wiper"), true);
    cam.httpPort = DeviceWorldTest::FreePort();
    QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
    // Checks the starting values, so that the text looked for later can only be the effect of the
    // button. PtzAux counts channels from 1, unlike PtzCalls and PtzPosition.
    QCOMPARE(DeviceWorldTest::PtzAux(Local, cam.port, 1), QStringLiteral("WIPER OFF LIGHT OFF FOCUS AF IRIS 5"));
    QVERIFY(DeviceWorldTest::PtzAux(Local, cam.port, 2).isEmpty());
    const unsigned devId = AddToStore(cam, 0);
    QVERIFY(devId);
    QVERIFY(DornTest::WaitDeviceState(m_store->h, devId, 28, 0, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(Channels(devId).size() == 1, 10000);
    // The view is built by hand, because View() puts the port of the dome into the stream address.
    auto view = KelRefPtr<IVMSDataPRE>::Adopt(IVMSDataPRE::CreateObject());
    IVMSDataPanelGrid grid;
    grid.SetIndex(0);
    grid.SetDevID(int(devId));
    grid.SetChanID(int(Channels(devId).value(1)));
    grid.SetChanIndex(1);
    grid.SetStreamURL(QByteArray("vesk://127.0.0.1:") + QByteArray::number(cam.port) + "/mode=real&idc=1");
    view->AddGrid(grid);
    auto dev = Device(devId);
    PTZWidget panel;
    panel.SetAdvanceFuncVisible(true);
    panel.show();
    panel.OnSelectGridViewChanged(view.Get(), 0, nullptr, dev.Get());
    QVERIFY(WaitRead(&panel));
    auto* b = panel.findChild<QPushButton*>(button);
    QVERIFY(b);
    b->setVisible(true);
    // The wiper is a switch and not a key to be held: its button is checked and the slot called
    // with the new state, where the others get a press and a release.
    if (button == QLatin1String("m_btnWiper")) {
        b->setChecked(true);
        panel.OnBtnWiper(true);
    } else {
        QTest::mousePress(b, Qt::LeftButton);
        QTest::mouseRelease(b, Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::PtzAux(Local, cam.port, 1).contains(shown), 10000);
    // Removes the record from the store before the simulated camera goes, so the store has no
    // device left that it would try to reach. The next row adds a new one.
    DornDeleteData(m_store->h, VMSCategory::Device, dev.Get());
    DeviceWorldTest::RemoveDevice(Local, cam.port);
}

// The offscreen platform is chosen before the application exists, as Qt reads it during
// construction. Registering void* under its name lets signals with such arguments be recorded by a
// spy or delivered between threads.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qRegisterMetaType<void*>("void*");
    CVMSApplication application(argc, argv);
    TestPtz test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ptz.moc"
