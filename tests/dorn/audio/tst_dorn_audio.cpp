// The audio page: volume controllers, the broadcast tab with its device reports, filter and rows.
#include "AllModules.h"
#include "audio/AudioVolumeCtrl.h"
#include "audio/BroadcastModel.h"
#include "audio/BroadcastQueue.h"
#include "audio/PageBroadcast.h"
#include "audio/PageBroadcastCtrl.h"
#include "audio/PageTwowayAudio.h"
#include "cells/VideoPanelEngine.h"
#include "devices/DeviceChanWidget.h"
#include "devices/DeviceTreeModel.h"
#include "devices/DornDeviceTreeView.h"
#include "devices/IVMSDataDevNode.h"
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "settings/SysConfigPage.h"
#include "../../support/KeyTranslator.h"
#include "../../support/UiLatency.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelTalk.h>
#include <Platform/PlatformAudio.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTestStore.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QScopeGuard>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QTabWidget>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <test/KelAudioTest.h>

namespace {

using Words = QVector<quint32>;
using Results = std::map<int, Words>;

// The store of the test, logged in as the application's connection.
struct AudioStore : DornTestStore
{
    // The pages under test take their connection from the application object, so the handle is set
    // as soon as the base class has opened the store. The user is set if the store has one.
    AudioStore() : DornTestStore("Audio-Store-Phrase1")
    {
        CVMSApplication::GetInstance()->SetServerHandle(h);
        if (user)
            CVMSApplication::GetInstance()->SetCurrentUser(user.Get());
    }
    // This body runs before the base class is destroyed, so the application drops the handle while
    // it is still valid.
    ~AudioStore() { CVMSApplication::GetInstance()->SetServerHandle(nullptr); }

    // A device of the world stored to match (manually disconnected: no login runs).
    unsigned AddDevice(const KelWorldDevice& w, quint64 abilities)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // A device nobody serves still needs an endpoint of its own.
        const int port = w.port ? w.port : DeviceWorldTest::FreePort();
        // The abilities are a bit mask as Abilities() builds it, and "chans" is the channel count,
        // which TalkUrlOf uses to choose the channel number in a talk address.
        QVariantMap f{{"name", w.name}, {"addr", w.address}, {"port", port}, {"user", w.user},
                      {"pwd", w.password}, {"type", w.type}, {"protocol", "vesk"}, {"enabled", true},
                      {"manualdisc", true}, {"addrmode", 1}, {"ability", abilities},
                      {"chans", w.channels.size()}};
        // The address text is made from the fields, so it can only be updated once they are filled
        // in.
        dev->FromJson(QJsonObject::fromVariantMap(f));
        dev->UpdateDeviceURL();
        // 0 stands for a failed store, so a test can check the id itself.
        return DornCreateData(h, VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0;
    }
    // In supports, the value 1 lets a channel talk, 2 lets it take a broadcast and 3 does both.
    // Status 2 is online; talkPicks uses 1 for offline. The name, such as "CH2 of 5", is what the
    // table's filter and the listening box work with.
    KelRefPtr<IVMSData> AddChannel(unsigned dev, int index, int supports = 2)
    {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(dev);
        chn->SetChnIndex(index);
        chn->SetChnName(QStringLiteral("CH%1 of %2").arg(index).arg(dev));
        chn->SetChnStatus(2);
        chn->SetSupports(supports);
        DornCreateData(h, VMSCategory::Channel, chn.Get());
        return KelRefPtr<IVMSData>::Retain(chn.Get());
    }
    // An IPS channel is stored in the same category as a video channel and may have the same
    // index. The object's type tells them apart.
    KelRefPtr<IVMSData> AddIps(unsigned dev, int index, int supports = 3)
    {
        auto ips = KelRefPtr<IVMSDataIPS>::Adopt(IVMSDataIPS::CreateObject());
        ips->SetDeviceId(dev);
        ips->SetChnIndex(index);
        ips->SetChnName(QStringLiteral("IPS%1 of %2").arg(index).arg(dev));
        ips->SetChnStatus(2);
        ips->SetSupports(supports);
        DornCreateData(h, VMSCategory::Channel, ips.Get());
        return KelRefPtr<IVMSData>::Retain(ips.Get());
    }
};

// The type is 1, which broadcastTree gives to its "nvr" devices; tests that need another kind
// change it. Of the abilities, 28 is the one for broadcast and 15 the one for talk. A device made
// with 0 channels is mostly one that is stored but not served by the simulator.
KelWorldDevice WorldIpc(const QString& name, int channels)
{
    KelWorldDevice d;
    d.name = name;
    d.type = 1;
    d.password = QStringLiteral("audio-pass-%1").arg(name);
    d.abilities = {15, 28};
    for (int i = 1; i <= channels; ++i)
        d.channels.append(KelWorldChannel(QStringLiteral("%1 %2").arg(name).arg(i)));
    return d;
}

// Looks at type and index but not at the device. If two devices both have a video channel 1, the
// row added first is found.
IVMSDataBC* RowOf(PageBroadcastCtrl& tab, int type, int index)
{
    for (IVMSData* d : tab.Rows()->GetTable()) {
        auto* row = static_cast<IVMSDataBC*>(d);
        if (row->ChannelType() == type && row->ChannelIndex() == index)
            return row;
    }
    return nullptr;
}

// Goes by the row's id because the model's row number may change. The tooltip carries the reason
// for a failure, which the visible state text does not.
QString StateTipOf(PageBroadcastCtrl& tab, IVMSDataBC* row)
{
    const int r = tab.Model()->FindDataByID(row->GetID());
    return tab.Model()->data(tab.Model()->index(r, BroadcastModel::ColState), Qt::ToolTipRole).toString();
}

// Presses Ok on the next message box of the toolkit.
void AnswerOk()
{
    // Must be called before the code that opens the box, as that code does not return until the
    // box is answered. The timer fires every 20 ms inside the box's own event loop until it finds
    // a visible box with an Ok button, then removes itself.
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible() && box->button(QMessageBox::Ok)) {
                box->button(QMessageBox::Ok)->click();
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start(20);
}

QString LastNoticeText()
{
    return INFRA::NotifierManager::instance()->LastNotice().text;
}

// A device that takes each login's connection and holds it unanswered until the test drops it
// (the login then fails at once).
class HeldDevice
{
public:
    HeldDevice()
    {
        // Port 0 lets the system choose a free port, which Port() then reports.
        m_listening = m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // The sockets are taken and not read or answered, so the login on the other side keeps
            // waiting. New connections arrive only while the event loop of the test runs.
            while (QTcpSocket* s = m_server.nextPendingConnection())
                m_held.append(s);
        });
    }
    bool IsListening() const { return m_listening; }
    int Port() const { return m_server.serverPort(); }
    // Connections taken so far.
    int Taken() const { return m_held.size(); }
    // Closes the oldest connection still held.
    void DropOne()
    {
        // A dropped socket stays in the list but is no longer connected, so the next call goes on
        // to the next one. Taken() therefore keeps counting upwards: after one drop and one new
        // login it gives 2.
        for (QTcpSocket* s : m_held) {
            if (s->state() == QAbstractSocket::ConnectedState) {
                s->abort();
                return;
            }
        }
    }

private:
    QTcpServer m_server;
    QList<QTcpSocket*> m_held; // children of the server
    bool m_listening = false;
};

// Each number is a bit position: {15, 28} gives 32768 + 268435456 = 268468224. The cast comes
// before the shift so that positions above 31 work too.
quint64 Abilities(std::initializer_list<int> bits)
{
    quint64 v = 0;
    for (int b : bits)
        v |= quint64(1) << b;
    return v;
}

} // namespace

// Much of what these tests touch belongs to the process and not to a tab: the broadcast flag, the
// address of the current talk, the listening cell, the talk thread, the levels and mutes of the
// sound devices and the user's rights. init() sets most of them to a known start, and each test
// has to leave the talk thread idle and undo whatever init() does not reset.
class TestAudio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // QTest calls init and cleanup around each row of a data-driven test, not just around each
    // function.
    void init();
    void cleanup();

    void volumeBounds_data();
    void volumeBounds();
    void volumeWithoutDevice_data();
    void volumeWithoutDevice();
    void captureLevelAppliesToSound();
    void inputDeviceSetting();
    void deviceOptionsFollowSettings();
    void noInputDevice_data();
    void noInputDevice();

    void parseResult_data();
    void parseResult();
    void applyResult_data();
    void applyResult();
    void filterPattern_data();
    void filterPattern();
    void tableFilterKeepsRows();
    void stateTexts_data();
    void stateTexts();
    void broadcastTree();
    void addAndRemoveRows();
    void startWithoutShownRows();
    void broadcastToTwoDevices();
    void startWaitsOffTheUiThread();
    void startRefusedOutsideMask();
    void lastRowEndsBroadcast();
    void broadcastNeedsTalkRight();
    void talkExclusionCancel();
    void mutedMicrophoneAtStart();

    void talkUrl_data();
    void talkUrl();
    void talkTree();
    void talkPicks();
    void talkPicture();
    void talkNeedsRight();
    void talkEndsBroadcast_data();
    void talkEndsBroadcast();
    void talkEndsListening();
    void talkWithDevice();
    void talkReplacesRunningTalk_data();
    void talkReplacesRunningTalk();
    void talkBusy_data();
    void talkBusy();
    void talkFailureAndDeletion();
    void talkStartsUnmuted();
    void audioPage();
};

void TestAudio::initTestCase()
{
    // The pictures of the program's resource pack.
    QString dir = qEnvironmentVariable("DORN_TEST_PROGRAM_DIR");
    // Without the variable the program folder is looked for beside the test's own folder.
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../../bin");
    QVERIFY2(QResource::registerResource(dir + QStringLiteral("/vmsres.xdll")), qPrintable(dir));
    // The number says how many arguments a text takes; the tests then read the argument in
    // brackets, as in "K10836_TalkFail[-29]". The object is static because installing a translator
    // does not hand over its ownership, and it must outlive its use by the application.
    static KeyTranslator keys{{"K9849_TwoWayaudiouseStopNow", 1}, {"K9850_Broadcaststopnow", 0}, {"K9851_Audioplaystopnow", 1},
                              {"K9870_Broadcastdoes", 1}, {"K10836_TalkFail", 1}};
    QCoreApplication::installTranslator(&keys);
}

void TestAudio::init()
{
    // The test's own input for talk and broadcast (no microphone here), also as the options name
    // it, which the audio page applies.
    KelAudioTest::UseTone(440);
    // If the options kept another name, a page that passes them to the engine would take the test
    // tone away again.
    DornConfiguration::GetDornConfig()->GetVideoOption().audioInput = KelAudioGetSettings().inputDevice;
    INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    // Gives both directions an endpoint, so the volume controllers start on a machine without
    // sound hardware. volumeWithoutDevice puts its own lookup in place of this one.
    Platform::SetAudioEndpointLookup([](int flow) {
        return flow == Platform::AudioRender ? QStringLiteral("test-speaker") : QStringLiteral("test-microphone");
    });
    Platform::AudioSetLevel(Platform::AudioCapture, 1.0f);
    Platform::AudioSetLevel(Platform::AudioRender, 1.0f);
    Platform::AudioSetMute(Platform::AudioCapture, false);
    Platform::AudioSetMute(Platform::AudioRender, false);
    // A test that failed halfway may have left a broadcast or a talk marked as running, and the
    // next start would then open a question box.
    VMSUtility::SetBroadcast(false);
    VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
    INFRA::MessageBox::SetAutoCloseMs(0);
}

void TestAudio::cleanup()
{
    // The devices are told of each stop on the broadcast queue: the next test starts with none
    // running.
    QTRY_COMPARE_WITH_TIMEOUT(BroadcastQueue::Instance()->Pending(), 0, 20000);
    Platform::SetAudioEndpointLookup({});
    INFRA::MessageBox::SetAutoCloseMs(0);
}

// --- Volume controllers ---------------------------------------------------------------------

void TestAudio::volumeBounds_data()
{
    QTest::addColumn<int>("flow");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("read");
    QTest::newRow("render 150 reads 100") << 1 << 150 << 100;
    QTest::newRow("render -5 reads 0") << 1 << -5 << 0;
    // 29 is a value that shows rounding trouble: as a float, 0.29 lies slightly below 0.29, and
    // 100 times that value cut to a whole number could read 28.
    QTest::newRow("capture 29 stays") << 0 << 29 << 29;
    QTest::newRow("capture 0") << 0 << 0 << 0;
    QTest::newRow("other flow is capture") << 7 << 64 << 64;
}

void TestAudio::volumeBounds()
{
    QFETCH(int, flow);
    QFETCH(int, set);
    QFETCH(int, read);
    AudioVolumeCtrl ctrl(flow);
    // With the endpoints from init() both directions start. The set value is limited to 0 to 100:
    // 150 reads back as 100 and -5 as 0.
    QVERIFY(ctrl.IsInitialised());
    ctrl.SetVolume(set);
    QCOMPARE(ctrl.GetVolume(), read);
    // The level is the direction's own: the other direction keeps full level.
    float other = 0;
    Platform::AudioGetLevel(flow == 1 ? Platform::AudioCapture : Platform::AudioRender, &other);
    QCOMPARE(other, 1.0f);
    // A scalar the platform holds reads truncated.
    Platform::AudioSetLevel(flow == 1 ? Platform::AudioRender : Platform::AudioCapture, 0.756f);
    QCOMPARE(ctrl.GetVolume(), 75);
    ctrl.SetMute(true);
    QVERIFY(ctrl.GetMute());
    QVERIFY(AudioVolumeCtrl(flow).GetMute()); // one device for every controller of it
}

void TestAudio::volumeWithoutDevice_data()
{
    QTest::addColumn<int>("flow");
    QTest::newRow("no playback device") << 1;
    QTest::newRow("no recording device") << 0;
}

void TestAudio::volumeWithoutDevice()
{
    QFETCH(int, flow);
    // The lookup gives no name for the direction under test and a name for the other one, so the
    // failure comes from this direction alone.
    Platform::SetAudioEndpointLookup([flow](int f) {
        return f == (flow == 1 ? Platform::AudioRender : Platform::AudioCapture) ? QString() : QStringLiteral("other");
    });
    // Expected messages must be announced before the call that prints them, and QTest fails the
    // test if one does not come. So the two from the constructor stand here, and each later call
    // on the controller has one of its own.
    QTest::ignoreMessage(QtWarningMsg, QStringLiteral("Failed to get default audio endpoint: %1").arg(Platform::AudioNoEndpoint).toUtf8().constData());
    QTest::ignoreMessage(QtWarningMsg, "Failed to initialize audio volume controller");
    AudioVolumeCtrl ctrl(flow);
    QVERIFY(!ctrl.IsInitialised());
    QTest::ignoreMessage(QtWarningMsg, "AudioVolumeCtrl not initialized");
    ctrl.SetVolume(40);
    QTest::ignoreMessage(QtWarningMsg, "AudioVolumeCtrl not initialized");
    QCOMPARE(ctrl.GetVolume(), 0);
    QTest::ignoreMessage(QtWarningMsg, "AudioVolumeCtrl not initialized");
    ctrl.SetMute(true);
    QTest::ignoreMessage(QtWarningMsg, "AudioVolumeCtrl not initialized");
    QVERIFY(!ctrl.GetMute());
    // Nothing reached the device.
    float level = 0;
    // Read from the platform and not through the controller, which answers 0 without a device. The
    // level is still the full one set by init(), so the 40 was dropped.
    Platform::AudioGetLevel(flow == 1 ? Platform::AudioRender : Platform::AudioCapture, &level);
    QCOMPARE(level, 1.0f);
}

void TestAudio::captureLevelAppliesToSound()
{
    AudioVolumeCtrl mic(0);
    mic.SetVolume(50);
    // The gain is the factor for the sound itself: a volume of 50 gives 0.5, and muting gives 0
    // whatever the level. The playback direction is not affected.
    QCOMPARE(Platform::AudioGain(Platform::AudioCapture), 0.5f);
    mic.SetMute(true);
    QCOMPARE(Platform::AudioGain(Platform::AudioCapture), 0.0f);
    QCOMPARE(Platform::AudioGain(Platform::AudioRender), 1.0f);
}

// The input device of talk and broadcast is a video option the engine gets with the output.
void TestAudio::inputDeviceSetting()
{
    Dorn::VideoOption& options = DornConfiguration::GetDornConfig()->GetVideoOption();
    options.audioInput = QStringLiteral("Desk microphone");
    // Saved, cleared in memory and loaded again, so the name compared below must come from the
    // stored settings.
    QCOMPARE(options.save(), 0);
    options.audioInput.clear();
    options.load();
    QCOMPARE(options.audioInput, QStringLiteral("Desk microphone"));
    // Changing the option alone does not reach the engine; this call passes it on. After the reset
    // the same call passes on the empty name.
    VMSUtility::SetAudioOutput();
    QCOMPARE(KelAudioGetSettings().inputDevice, QStringLiteral("Desk microphone"));
    options.reset(true);
    QVERIFY(options.audioInput.isEmpty());
    VMSUtility::SetAudioOutput();
    QVERIFY(KelAudioGetSettings().inputDevice.isEmpty());
}

// The audio page hands the options' input and output to the engine when it is made (at start-up)
// and after every settings change, before any cell has played sound.
void TestAudio::deviceOptionsFollowSettings()
{
    Dorn::VideoOption& options = DornConfiguration::GetDornConfig()->GetVideoOption();
    // A failing check returns from the test at once, so the options, the engine and the test tone
    // are restored by a guard.
    auto restore = qScopeGuard([&] {
        options.reset(true);
        VMSUtility::SetAudioOutput();
        KelAudioTest::UseTone(440);
    });
    options.audioInput = QStringLiteral("Desk microphone");
    KelAudioSettings s = KelAudioGetSettings();
    // The engine's name is emptied first, so that "Desk microphone" can only have come from the
    // page's constructor.
    s.inputDevice.clear();
    KelAudioSetSettings(s);
    {
        // The page lives in a block of its own. Once it is destroyed, the notification after the
        // block must find no listener, and the engine keeps "Headset".
        PageBroadcast page(115);
        QCOMPARE(KelAudioGetSettings().inputDevice, QStringLiteral("Desk microphone"));
        options.audioInput = QStringLiteral("Headset");
        SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage);
        QCOMPARE(KelAudioGetSettings().inputDevice, QStringLiteral("Headset"));
    }
    // The page gone, a change reaches nobody.
    options.audioInput = QStringLiteral("Later");
    SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage);
    QCOMPARE(KelAudioGetSettings().inputDevice, QStringLiteral("Headset"));
}

// A machine without a sound card: talk and broadcast say so at once, show no talk or row in use,
// and the device hears nothing.
void TestAudio::noInputDevice_data()
{
    QTest::addColumn<bool>("broadcast");
    QTest::newRow("talk") << false;
    QTest::newRow("broadcast") << true;
}

void TestAudio::noInputDevice()
{
    QFETCH(bool, broadcast);
    AudioStore store;
    KelWorldDevice w = WorldIpc("NI", 1);
    // The simulated device offers one audio channel of its own, which is the IPS channel the talk
    // case asks for.
    w.audioChannels = QStringList{QStringLiteral("NI mic")};
    QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
    const unsigned dev = store.AddDevice(w, Abilities({15, 28}));
    KelAudioTest::HideInputDevices(true);
    // init() chose the test tone by name. The name is cleared so that the engine looks for a
    // default input, and none is there.
    KelAudioSettings s = KelAudioGetSettings();
    s.inputDevice.clear();
    KelAudioSetSettings(s);
    auto restore = qScopeGuard([&] {
        KelAudioTest::HideInputDevices(false);
        KelAudioTest::UseTone(440);
        DeviceWorldTest::RemoveDevice(w.address, w.port);
    });
    // The error box blocks until it is closed, so it closes itself after 1 ms. Its title and text
    // can still be read afterwards.
    INFRA::MessageBox::SetAutoCloseMs(1);
    const int shown = INFRA::MessageBox::ShownCount();
    if (broadcast) {
        PageBroadcastCtrl tab(-1);
        tab.AddChannel(store.AddChannel(dev, 1).Get());
        tab.Model()->SetupModelData(tab.Rows());
        tab.OnBtnBcClicked();
        QVERIFY(!tab.IsBroadcasting());
        QVERIFY(!VMSUtility::GetBroadcast());
        // The start ends before any row is taken up, so the row is idle and not failed.
        QCOMPARE(RowOf(tab, VMSType::Channel, 1)->GetState(), int(IVMSDataBC::Idle));
    } else {
        PageTwowayAudio tab(-1);
        tab.SetChannelName(QStringLiteral("NI mic"));
        tab.StartTalk(dev, 1, true);
        QVERIFY(!tab.IsTalking());
        QVERIFY(tab.findChild<QLabel*>("labTip")->text().isEmpty());
        QVERIFY(VMSUtility::GetTalkUrl().first.isEmpty());
    }
    QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
    QCOMPARE(INFRA::MessageBox::LastTitle(), QStringLiteral("K0804_Error"));
    QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K0803_OpenAudioCaptureFailed"));
    // Both ways in are checked on the device: sound on its audio channel, where a talk would
    // arrive, and broadcast sound on its video channel.
    QCOMPARE(DeviceWorldTest::Simulator()->AudioHeard(w.address, w.port, 1, true).value("frames").toInt(), 0);
    QCOMPARE(DeviceWorldTest::AudioReceived(w.address, w.port, 1), 0);
}

// --- Device reports -------------------------------------------------------------------------

void TestAudio::parseResult_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<Results>("video");
    QTest::addColumn<Results>("ips");
    // A report has a part for video channels and one for IPS channels. Each lists code=mask pairs
    // with "&&" between the pairs, and a single "&" adds another mask to the same code. Here code
    // 0 has mask 5 and code 11 mask 2 for video, and code 0 has mask 1 for IPS.
    QTest::newRow("two codes and IPS") << QByteArray("IPC(0=5&&11=2);IPS(0=1)") << Results{{0, {5}}, {11, {2}}} << Results{{0, {1}}};
    QTest::newRow("masks 5 then 1") << QByteArray("IPC(0=5&1)") << Results{{0, {5, 1}}} << Results{};
    // A mask is a decimal number split into words of 32 bits, the lowest first: 4294967296 is
    // 2^32, so word 0 is 0 and word 1 is 1.
    QTest::newRow("2^32 is word 1") << QByteArray("IPC(0=4294967296)") << Results{{0, {0, 1}}} << Results{};
    // The code is kept with an empty list of words.
    QTest::newRow("mask 0 adds no word") << QByteArray("IPC(7=0)") << Results{{7, {}}} << Results{};
    QTest::newRow("IPS alone") << QByteArray("IPS(110=3)") << Results{} << Results{{110, {3}}};
    // What was read before the bad byte is kept; the rest, the IPS part included, is dropped.
    QTest::newRow("bad byte ends the read") << QByteArray("IPC(0=5&&11x=2);IPS(0=1)") << Results{{0, {5}}} << Results{};
    QTest::newRow("no equals sign") << QByteArray("IPC(4)") << Results{} << Results{};
    QTest::newRow("text ends in a mask") << QByteArray("IPC(1=6") << Results{{1, {6}}} << Results{};
    QTest::newRow("empty IPC then IPS") << QByteArray("IPC();IPS(2=8)") << Results{} << Results{{2, {8}}};
    QTest::newRow("IPC ends the text") << QByteArray("IPC(0=1)") << Results{{0, {1}}} << Results{};
    // Eight words of 32 bits make the 256 channels a code can name, so the ninth mask is left out.
    QTest::newRow("words past 8 ignored") << QByteArray("IPC(0=1&2&3&4&5&6&7&8&9)") << Results{{0, {1, 2, 3, 4, 5, 6, 7, 8}}} << Results{};
    // 2^256 + 3 keeps its low 256 bits.
    QTest::newRow("mask past 256 bits") << QByteArray("IPC(0=115792089237316195423570985008687907853269984665640564039457584007913129639939)")
                                        << Results{{0, {3, 0, 0, 0, 0, 0, 0, 0}}} << Results{};
    QTest::newRow("empty text") << QByteArray() << Results{} << Results{};
}

void TestAudio::parseResult()
{
    QFETCH(QByteArray, text);
    QFETCH(Results, video);
    QFETCH(Results, ips);
    AudioStore store;
    PageBroadcastCtrl tab(-1);
    // Parsing only fills the two maps. Rows change when ApplyResult reads them, and ClearResults
    // has to follow so that the next report does not mix with this one.
    tab.ParseResult(text);
    QCOMPARE(tab.VideoResults(), video);
    QCOMPARE(tab.IpsResults(), ips);
    tab.ClearResults();
    QVERIFY(tab.VideoResults().empty() && tab.IpsResults().empty());
}

// A device with video channels 1, 2, 3 and 33 and IPS channel 1 listed and started; a report
// goes to its rows (by address and port), and another device's rows on the same address keep
// theirs.
void TestAudio::applyResult_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("sameDevice");
    QTest::addColumn<QList<int>>("states"); // video 1, 2, 3, 33, IPS 1
    QTest::addColumn<QStringList>("tips");
    const QString inUse = QStringLiteral("K9868_Broadcastinuse");
    const QString failed = QStringLiteral("K9869_Broadcastfailed");
    // Bit 0 is channel 1. Mask 5 has the bits 0 and 2, so channels 1 and 3 are in use; code 11
    // with mask 2 fails channel 2 as busy. Channel 33 is named nowhere and counts as failed with
    // code 0. In the IPS part, mask 1 sets IPS channel 1 in use.
    QTest::newRow("5/2/1") << QByteArray("IPC(0=5&&11=2);IPS(0=1)") << true << QList<int>{2, 3, 2, 3, 2}
                           << QStringList{inUse, "K0467_BusyErr", inUse, failed + ", Code = 0", inUse};
    // The second word starts at channel 33, so its bit 0 names that channel.
    QTest::newRow("masks 5 and 1 name 33") << QByteArray("IPC(0=5&1)") << true << QList<int>{2, 3, 2, 2, 3}
                                           << QStringList{inUse, failed + ", Code = 0", inUse, inUse, failed + ", Code = 0"};
    // Both codes name channel 1, and the success decides although the failure stands first in the
    // text.
    QTest::newRow("code 0 wins") << QByteArray("IPC(7=1&&0=1)") << true << QList<int>{2, 3, 3, 3, 3}
                                 << QStringList{inUse, failed + ", Code = 0", failed + ", Code = 0", failed + ", Code = 0", failed + ", Code = 0"};
    QTest::newRow("unlisted code") << QByteArray("IPC(99=2)") << true << QList<int>{3, 3, 3, 3, 3}
                                   << QStringList{failed + ", Code = 0", failed + ", Code = 99", failed + ", Code = 0", failed + ", Code = 0", failed + ", Code = 0"};
    // The codes 1, 110 and 5 name the channels 1, 2 and 3 through the masks 1, 2 and 4. Each has a
    // text of its own in the tooltip, unlike code 99 in the row before.
    QTest::newRow("device codes") << QByteArray("IPC(1=1&&110=2&&5=4);IPS(2=1)") << true << QList<int>{3, 3, 3, 3, 3}
                                  << QStringList{"K0461_PasswordErr", "K1006_OprNotSupport", "K0466_BlacklistErr", failed + ", Code = 0", "K0462_AccountErr"};
    // The report is applied with the second device's port. The first device's rows keep their
    // failure, although the address is the same and they have a channel 1 too.
    QTest::newRow("other device, same address") << QByteArray("IPC(0=7);IPS(0=1)") << false << QList<int>{3, 3, 3, 3, 3}
                                                << QStringList{failed + ", Code = 0", failed + ", Code = 0", failed + ", Code = 0", failed + ", Code = 0", failed + ", Code = 0"};
}

void TestAudio::applyResult()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, sameDevice);
    QFETCH(QList<int>, states);
    QFETCH(QStringList, tips);
    AudioStore store;
    // Held ports where nothing listens: every start fails at once, after the rows took their
    // device's address and port.
    KelWorldDevice a = WorldIpc("A", 0), b = WorldIpc("B", 0);
    a.port = DeviceWorldTest::FreePort();
    b.port = DeviceWorldTest::FreePort();
    const unsigned devA = store.AddDevice(a, Abilities({15, 28}));
    const unsigned devB = store.AddDevice(b, Abilities({15, 28}));
    QVERIFY(devA && devB);
    PageBroadcastCtrl tab(-1);
    // The first device's channels are added before the second's, so RowOf finds the first device's
    // channel 1 below.
    for (int c : {1, 2, 3, 33})
        tab.AddChannel(store.AddChannel(devA, c).Get());
    tab.AddChannel(store.AddIps(devA, 1).Get());
    tab.AddChannel(store.AddChannel(devB, 1).Get());
    tab.Model()->SetupModelData(tab.Rows());
    QCOMPARE(tab.Rows()->GetCount(), 6);
    // The start is needed even though it fails: ApplyResult finds rows by address and port, and a
    // row gets these when its start is sent.
    tab.OnBtnBcClicked();
    QVERIFY(tab.IsBroadcasting());
    QVERIFY(VMSUtility::GetBroadcast());
    // The starts fail on the broadcast queue; the rows follow the answers.
    QTRY_COMPARE_WITH_TIMEOUT(tab.StartsWaiting(), 0, 30000);
    // All rows stand at failed before the report, so each row found in use afterwards was changed
    // by the report itself.
    for (IVMSData* d : tab.Rows()->GetTable()) {
        auto* row = static_cast<IVMSDataBC*>(d);
        QCOMPARE(row->GetState(), int(IVMSDataBC::Failed));
        QCOMPARE(row->GetAddress(), QStringLiteral("127.0.0.1"));
    }

    tab.ParseResult(text);
    tab.ApplyResult(QStringLiteral("127.0.0.1"), sameDevice ? a.port : b.port);
    tab.ClearResults();
    const QList<IVMSDataBC*> rows{RowOf(tab, VMSType::Channel, 1), RowOf(tab, VMSType::Channel, 2), RowOf(tab, VMSType::Channel, 3),
                                  RowOf(tab, VMSType::Channel, 33), RowOf(tab, VMSType::IpsChannel, 1)};
    for (int i = 0; i < rows.size(); ++i) {
        QVERIFY(rows[i]);
        QCOMPARE(rows[i]->GetState(), states[i]);
        QCOMPARE(StateTipOf(tab, rows[i]), tips[i]);
        const int r = tab.Model()->FindDataByID(rows[i]->GetID());
        // The delegate paints from this role. In use is drawn in blue and failed in red.
        QCOMPARE(tab.Model()->data(tab.Model()->index(r, BroadcastModel::ColState), Qt::UserRole).toUInt(), uint(states[i]));
        QCOMPARE(BroadcastDelegate::StateColor(states[i]), QColor(states[i] == 2 ? "#3498db" : "#e74c3c"));
    }
    // The other device's row: only a report of its own endpoint touches it.
    IVMSDataBC* other = nullptr;
    for (IVMSData* d : tab.Rows()->GetTable())
        if (static_cast<IVMSDataBC*>(d)->DeviceId() == devB)
            other = static_cast<IVMSDataBC*>(d);
    QVERIFY(other);
    // A report from the first device leaves this row failed. In the other case mask 7 covers
    // channels 1 to 3, which puts the second device's channel 1 in use.
    QCOMPARE(other->GetState(), sameDevice ? 3 : 2);
    tab.OnBtnBcClicked();
    QVERIFY(!VMSUtility::GetBroadcast());
    for (IVMSData* d : tab.Rows()->GetTable())
        QCOMPARE(static_cast<IVMSDataBC*>(d)->GetState(), int(IVMSDataBC::Idle));
}

// --- Table ----------------------------------------------------------------------------------

void TestAudio::filterPattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("one word") << "cam" << ".*cam.*";
    // The words are split at any white space and joined as alternatives, so a row is shown if one
    // of them fits.
    QTest::newRow("two words") << "  cam \t 12 " << ".*cam.*|.*12.*";
    // Characters with a meaning in patterns are escaped, so the operator's text is taken as it is
    // typed.
    QTest::newRow("dot escaped") << "1.2" << ".*1\\.2.*";
    QTest::newRow("marks literal") << "a|b (c" << ".*a\\|b.*|.*\\(c.*";
    QTest::newRow("blank") << "   " << "";
}

void TestAudio::filterPattern()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QCOMPARE(PageBroadcastCtrl::BuildFilterPattern(text), pattern);
}

void TestAudio::tableFilterKeepsRows()
{
    AudioStore store;
    const unsigned dev = store.AddDevice(WorldIpc("F", 0), Abilities({28}));
    PageBroadcastCtrl tab(-1);
    for (int c : {1, 2, 12})
        tab.AddChannel(store.AddChannel(dev, c).Get());
    tab.Model()->SetupModelData(tab.Rows());
    // The channels are 1, 2 and 12. "CH1 CH2" shows all three, as CH1 fits CH1 and CH12 and CH2
    // fits the other. "CH2" does not fit CH12, "ch12" shows that case counts, and a blank text
    // shows everything again.
    struct Case
    {
        QString text;
        int shown;
    } cases[] = {{"CH12", 1}, {"ch12", 0}, {"CH1 CH2", 3}, {"CH2", 1}, {"C.1", 0}, {"*", 0}, {"", 3}, {"  ", 3}};
    for (const Case& c : cases) {
        tab.OnBcDataFilter(c.text);
        QVERIFY2(tab.Proxy()->rowCount() == c.shown, qPrintable(c.text));
    }
}

void TestAudio::stateTexts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    QTest::newRow("idle") << 0 << 0 << "" << "";
    QTest::newRow("pending") << 1 << 0 << "K9867_BroadcastPending" << "K9867_BroadcastPending";
    QTest::newRow("in use") << 2 << 0 << "K9868_Broadcastinuse" << "K9868_Broadcastinuse";
    // For a failed row the short text is the same whatever the code, and the tooltip turns the
    // code into a reason. A code without a text of its own is shown as a number, as in the last
    // row.
    QTest::newRow("locked") << 3 << 4 << "K9869_Broadcastfailed" << "K0465_LockErr";
    QTest::newRow("customers") << 3 << 7 << "K9869_Broadcastfailed" << "K0470_CustomerNumErr";
    QTest::newRow("busy") << 3 << 11 << "K9869_Broadcastfailed" << "K0467_BusyErr";
    QTest::newRow("other") << 3 << -3 << "K9869_Broadcastfailed" << "K9869_Broadcastfailed, Code = -3";
}

void TestAudio::stateTexts()
{
    QFETCH(int, state);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QString, tip);
    QCOMPARE(BroadcastModel::StateText(state), text);
    QCOMPARE(BroadcastModel::StateTip(state, code), tip);
}

// The broadcast tree: IPCs, NVRs and IPS devices with broadcast; of an NVR the channels that take
// a broadcast; video channels and IPS channels both; recording and event servers never.
void TestAudio::broadcastTree()
{
    AudioStore store;
    struct Dev
    {
        const char* name;
        int type;
        quint64 abilities;
    };
    // Only "ipc", "nvr" and "ips" should appear. The two "mute" devices lack ability 28, and the
    // types 2 and 50 are left out although they have it.
    const Dev devs[] = {{"ipc", 0, Abilities({28})},      {"ipc-mute", 0, Abilities({15})}, {"nvr", 1, Abilities({28})},
                        {"nvr-mute", 1, Abilities({15})}, {"ips", 4, Abilities({28})},      {"uvr", 2, Abilities({28})},
                        {"recorder", 50, Abilities({28})}};
    QMap<QString, unsigned> ids;
    for (const Dev& d : devs) {
        KelWorldDevice w = WorldIpc(QString::fromLatin1(d.name), 0);
        w.type = d.type;
        ids[d.name] = store.AddDevice(w, d.abilities);
        QVERIFY(ids[d.name]);
    }
    store.AddChannel(ids["ipc"], 1, 0); // an IPC's channel: the device decides
    store.AddChannel(ids["nvr"], 1, 2);
    store.AddChannel(ids["nvr"], 2, 0); // no broadcast on this one
    store.AddIps(ids["nvr"], 1, 2);
    store.AddIps(ids["nvr"], 2, 1); // talk only
    store.AddIps(ids["ips"], 1, 0);  // an IPS device's channel: the device decides
    store.AddChannel(ids["nvr-mute"], 1, 2);
    PageBroadcastCtrl tab(-1);
    // The event is handed over directly, as the application sends it once all data is loaded; the
    // tree is filled in answer to it.
    VMSAppEvent init(VMSAppEventType::AllInitialised);
    tab.OnDataInitEvent(&init);
    QStandardItemModel* model = tab.Tree()->itemModel();
    QMap<QString, QStringList> shown;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* dev = model->item(r);
        // Looking the name up creates its entry, so a device that is shown without channels would
        // also turn up in the keys checked below.
        QStringList& kids = shown[tab.Tree()->getItemText(dev)];
        for (int c = 0; c < dev->rowCount(); ++c) {
            IVMSData* obj = tab.Tree()->getItemData(dev->child(c));
            kids << QStringLiteral("%1:%2").arg(obj->GetObjectID() == VMSType::IpsChannel ? "ips" : "chn")
                        .arg(obj->GetObjectID() == VMSType::IpsChannel ? static_cast<IVMSDataIPS*>(obj)->GetChnIndex()
                                                                        : static_cast<IVMSDataCHN*>(obj)->GetChnIndex());
        }
    }
    QCOMPARE(shown.keys(), (QStringList{"ipc", "ips", "nvr"}));
    QCOMPARE(shown.value("ipc"), QStringList{"chn:1"});
    QCOMPARE(shown.value("nvr"), (QStringList{"chn:1", "ips:1"}));
    QCOMPARE(shown.value("ips"), QStringList{"ips:1"});
}

void TestAudio::addAndRemoveRows()
{
    AudioStore store;
    const unsigned dev = store.AddDevice(WorldIpc("R", 0), Abilities({28}));
    PageBroadcastCtrl tab(-1);
    KelRefPtr<IVMSData> c1 = store.AddChannel(dev, 1), c2 = store.AddChannel(dev, 2), c3 = store.AddChannel(dev, 3);
    KelRefPtr<IVMSData> ips = store.AddIps(dev, 2);
    // Six calls give four rows, because c1 and the IPS channel come twice. The IPS channel has
    // index 2 like c2 and still gets a row of its own, since its type differs.
    for (IVMSData* c : {c1.Get(), c2.Get(), c1.Get(), c3.Get(), ips.Get(), ips.Get()})
        tab.AddChannel(c);
    tab.Model()->SetupModelData(tab.Rows());
    QCOMPARE(tab.Rows()->GetCount(), 4);
    auto* del = tab.findChild<QPushButton*>("btnDel");
    QVERIFY(!del->isEnabled());
    // Check rows 0 and 2 and delete them: the rest are numbered 1..n again.
    tab.Model()->SetRowChecked(0, true);
    // Called by hand in place of the table's check box signal; this is the step that enables the
    // delete button.
    tab.OnItemCheckStateChange(nullptr, QModelIndex());
    QVERIFY(del->isEnabled());
    tab.Model()->SetRowChecked(2, true);
    tab.OnBtnDelClicked();
    QCOMPARE(tab.Rows()->GetCount(), 2);
    QCOMPARE(tab.Rows()->GetDataByIndex(0)->GetID(), 1u);
    QCOMPARE(tab.Rows()->GetDataByIndex(1)->GetID(), 2u);
    // Rows 0 and 2 were c1 and c3. What is left is c2 with the id 1 and the IPS channel with the
    // id 2.
    QCOMPARE(static_cast<IVMSDataBC*>(tab.Rows()->GetDataByIndex(0))->GetChannel(), c2.Get());
    QCOMPARE(static_cast<IVMSDataBC*>(tab.Rows()->GetDataByIndex(1))->GetChannel(), ips.Get());
    QVERIFY(!del->isEnabled());
    // A removed channel can come back; the type column tells video from IPS.
    tab.AddChannel(c1.Get());
    tab.Model()->SetupModelData(tab.Rows());
    QCOMPARE(tab.Rows()->GetCount(), 3);
    QCOMPARE(tab.Model()->data(tab.Model()->index(0, BroadcastModel::ColType)).toString(), QStringLiteral("K0503_DevTypeIPC"));
    QCOMPARE(tab.Model()->data(tab.Model()->index(1, BroadcastModel::ColType)).toString(), QStringLiteral("K9848_IPS"));
    QCOMPARE(tab.Model()->data(tab.Model()->index(1, BroadcastModel::ColOnline)).toString(), QStringLiteral("K0475_Online"));
    // A channel that loses broadcast ability 1 loses its row; a device deleted loses all.
    auto changed = KelRefPtr<IVMSData>::Adopt(c2->Duplicate());
    static_cast<IVMSDataCHN*>(changed.Get())->SetSupports(0);
    // The IPS channel still takes a broadcast and keeps its row. The copy of c2 has lost that
    // ability, so the next call removes its row. It is a different object, so the row is not found
    // by pointer.
    tab.RemoveChangedChannelRows(ips.Get());
    QCOMPARE(tab.Rows()->GetCount(), 3);
    tab.RemoveChangedChannelRows(changed.Get());
    QCOMPARE(tab.Rows()->GetCount(), 2);
    auto device = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    // An empty device object with just the id is enough to remove the rows of that device.
    device->SetID(dev);
    tab.RemoveDeviceRows(device.Get());
    QCOMPARE(tab.Rows()->GetCount(), 0);
}

void TestAudio::startWithoutShownRows()
{
    AudioStore store;
    const unsigned dev = store.AddDevice(WorldIpc("S", 0), Abilities({28}));
    PageBroadcastCtrl tab(-1);
    // Three starts follow: with no rows at all, with all rows filtered out, and with one row
    // shown. The first two must do nothing, and the last must take the hidden rows along.
    tab.OnBtnBcClicked();
    QVERIFY(!tab.IsBroadcasting());
    for (int c : {1, 2, 3})
        tab.AddChannel(store.AddChannel(dev, c).Get());
    tab.Model()->SetupModelData(tab.Rows());
    tab.OnBcDataFilter(QStringLiteral("nothing-like-it"));
    tab.OnBtnBcClicked();
    QVERIFY(!tab.IsBroadcasting());
    QVERIFY(!VMSUtility::GetBroadcast());
    // One row shown, two hidden: all three start.
    tab.OnBcDataFilter(QStringLiteral("CH2"));
    QCOMPARE(tab.Proxy()->rowCount(), 1);
    tab.OnBtnBcClicked();
    QVERIFY(tab.IsBroadcasting());
    QTRY_COMPARE_WITH_TIMEOUT(tab.StartsWaiting(), 0, 30000);
    for (IVMSData* d : tab.Rows()->GetTable())
        QCOMPARE(static_cast<IVMSDataBC*>(d)->GetState(), int(IVMSDataBC::Failed)); // nothing listens
    // The button names what the next click will do, so while a broadcast runs it offers to stop
    // it.
    QCOMPARE(tab.findChild<QPushButton*>("btnBroadcast")->text(), QStringLiteral("K9860_StopBroadcast"));
    tab.StopBroadcast();
    QCOMPARE(tab.findChild<QPushButton*>("btnBroadcast")->text(), QStringLiteral("K9859_StartBroadcast"));
    QVERIFY(!VMSUtility::GetBroadcast());
}

// End to end: two simulated devices on one address; the devices' own reports turn the rows of
// the channels they have blue, and the devices take the audio.
void TestAudio::broadcastToTwoDevices()
{
    AudioStore store;
    KelAudioTest::UseTone(440);
    KelWorldDevice a = WorldIpc("BA", 2), b = WorldIpc("BB", 1);
    QCOMPARE(DeviceWorldTest::AddDevice(a), 0);
    QCOMPARE(DeviceWorldTest::AddDevice(b), 0);
    const unsigned devA = store.AddDevice(a, Abilities({15, 28}));
    const unsigned devB = store.AddDevice(b, Abilities({15, 28}));
    PageBroadcastCtrl tab(-1);
    tab.AddChannel(store.AddChannel(devA, 1).Get());
    tab.AddChannel(store.AddChannel(devA, 2).Get());
    tab.AddChannel(store.AddChannel(devB, 1).Get());
    tab.AddChannel(store.AddChannel(devB, 2).Get()); // the device has no channel 2
    tab.Model()->SetupModelData(tab.Rows());
    tab.OnBtnBcClicked();
    QVERIFY(tab.IsBroadcasting());
    // Looks at the device as well, which RowOf does not: both devices have rows for channels 1 and
    // 2 here. A row that is gone gives -1.
    auto stateOf = [&](unsigned dev, int index) {
        for (IVMSData* d : tab.Rows()->GetTable()) {
            auto* row = static_cast<IVMSDataBC*>(d);
            if (row->DeviceId() == dev && row->ChannelIndex() == index)
                return row->GetState();
        }
        return -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(devA, 1), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(devA, 2), 2, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(devB, 1), 2, 10000);
    // The second device reports only on the channel it has, so its row for channel 2 ends as
    // failed.
    QTRY_COMPARE_WITH_TIMEOUT(stateOf(devB, 2), 3, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::AudioReceived(a.address, a.port, 2) > 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::AudioReceived(b.address, b.port, 1) > 0, 10000);
    tab.OnBtnBcClicked();
    QVERIFY(!tab.IsBroadcasting());
    DeviceWorldTest::RemoveDevice(a.address, a.port);
    DeviceWorldTest::RemoveDevice(b.address, b.port);
}

// A device that takes the login and holds it: the UI thread goes on, another device's row turns
// "in use" meanwhile, and the held row follows its own answer. The answer of a broadcast that was
// stopped, or stopped and started again, while the device held it changes no row.
void TestAudio::startWaitsOffTheUiThread()
{
    AudioStore store;
    HeldDevice held;
    QVERIFY(held.IsListening());
    KelAudioSettings saved = KelAudioGetSettings();
    KelAudioSettings slow = saved;
    slow.connectTimeoutMs = 60000; // only the test ends a held login
    KelAudioSetSettings(slow);
    KelWorldDevice live = WorldIpc("HL", 1);
    QCOMPARE(DeviceWorldTest::AddDevice(live), 0);
    // Runs on every way out of the test. Logins still held would keep the broadcast queue waiting
    // for up to the 60 s set above, so they are dropped. It is declared after the held device and
    // therefore runs while that still exists.
    auto restore = qScopeGuard([&] {
        for (int i = 0; i < 8; ++i)
            held.DropOne();
        KelAudioSetSettings(saved);
        DeviceWorldTest::RemoveDevice(live.address, live.port);
    });
    KelWorldDevice silent = WorldIpc("HS", 0);
    silent.address = QStringLiteral("127.0.0.1");
    silent.port = held.Port();
    const unsigned devHeld = store.AddDevice(silent, Abilities({15, 28}));
    const unsigned devLive = store.AddDevice(live, Abilities({15, 28}));
    PageBroadcastCtrl tab(-1);
    tab.AddChannel(store.AddChannel(devHeld, 1).Get());
    tab.AddChannel(store.AddChannel(devLive, 1).Get());
    tab.Model()->SetupModelData(tab.Rows());
    IVMSDataBC* heldRow = nullptr;
    IVMSDataBC* liveRow = nullptr;
    // The conditional chooses which of the two pointers the row is assigned to.
    for (IVMSData* d : tab.Rows()->GetTable())
        (static_cast<IVMSDataBC*>(d)->DeviceId() == devHeld ? heldRow : liveRow) = static_cast<IVMSDataBC*>(d);
    QVERIFY(heldRow && liveRow);

    // The probe notes how long the UI thread was kept from its events. It starts before the click,
    // so a login made within the click itself would show up.
    UiLatencyProbe probe;
    probe.Start();
    tab.OnBtnBcClicked();
    QVERIFY(tab.IsBroadcasting());
    QCOMPARE(heldRow->GetState(), int(IVMSDataBC::Pending));
    // Once the connection is taken, the login is surely waiting on the held device. The other
    // device's row must reach "in use" in spite of it.
    QTRY_COMPARE_WITH_TIMEOUT(held.Taken(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(liveRow->GetState(), int(IVMSDataBC::InUse), 30000);
    QTest::qWait(20);
    const qint64 worst = probe.Stop();
    QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
    QCOMPARE(heldRow->GetState(), int(IVMSDataBC::Pending));

    // Stopped and started again while the device holds the first login: the first login's
    // failure comes before the second login reaches the device, and leaves the row pending.
    tab.OnBtnBcClicked();
    QVERIFY(!tab.IsBroadcasting());
    QCOMPARE(heldRow->GetState(), int(IVMSDataBC::Idle));
    tab.OnBtnBcClicked();
    QVERIFY(tab.IsBroadcasting());
    QCOMPARE(heldRow->GetState(), int(IVMSDataBC::Pending));
    // Ends the first login, which belongs to the broadcast that was stopped. Dropped connections
    // are still counted, so the second login shows as 2.
    held.DropOne();
    QTRY_COMPARE_WITH_TIMEOUT(held.Taken(), 2, 30000);
    // Delivers an answer that is already queued for the UI thread, so the check that the row is
    // still pending is not made too early.
    QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
    QCOMPARE(heldRow->GetState(), int(IVMSDataBC::Pending));
    QTRY_COMPARE_WITH_TIMEOUT(liveRow->GetState(), int(IVMSDataBC::InUse), 30000);
    // The second login's own failure fails the row.
    held.DropOne();
    QTRY_COMPARE_WITH_TIMEOUT(heldRow->GetState(), int(IVMSDataBC::Failed), 30000);
    QCOMPARE(liveRow->GetState(), int(IVMSDataBC::InUse));

    // Stopped while the device holds a login: its failure leaves the row idle.
    tab.OnBtnBcClicked();
    tab.OnBtnBcClicked();
    // The two clicks above stopped and restarted the broadcast, which brings a third login. The
    // next click stops it while that login is held.
    QTRY_COMPARE_WITH_TIMEOUT(held.Taken(), 3, 30000);
    tab.OnBtnBcClicked();
    QVERIFY(!tab.IsBroadcasting());
    held.DropOne();
    // The queue is empty once the failed login has been dealt with. Its answer is then delivered
    // before the rows are checked.
    QTRY_COMPARE_WITH_TIMEOUT(BroadcastQueue::Instance()->Pending(), 0, 30000);
    QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
    QCOMPARE(heldRow->GetState(), int(IVMSDataBC::Idle));
    QCOMPARE(liveRow->GetState(), int(IVMSDataBC::Idle));
}

// A channel the 256-bit masks cannot name fails unsent.
void TestAudio::startRefusedOutsideMask()
{
    AudioStore store;
    KelWorldDevice a = WorldIpc("M", 1);
    QCOMPARE(DeviceWorldTest::AddDevice(a), 0);
    const unsigned dev = store.AddDevice(a, Abilities({28}));
    PageBroadcastCtrl tab(-1);
    // Channel n is bit n - 1, so the last channel that 256 bits can name is 256. The device is
    // really served here, so the empty address below shows that it was not asked, and not that it
    // was out of reach.
    tab.AddChannel(store.AddChannel(dev, 257).Get());
    tab.Model()->SetupModelData(tab.Rows());
    tab.OnBtnBcClicked();
    auto* row = static_cast<IVMSDataBC*>(tab.Rows()->GetDataByIndex(0));
    QCOMPARE(row->GetState(), int(IVMSDataBC::Failed));
    QVERIFY(row->GetAddress().isEmpty()); // nothing was asked of the device
    tab.StopBroadcast();
    DeviceWorldTest::RemoveDevice(a.address, a.port);
}

void TestAudio::lastRowEndsBroadcast()
{
    AudioStore store;
    const unsigned dev = store.AddDevice(WorldIpc("L", 0), Abilities({28}));
    PageBroadcastCtrl tab(-1);
    tab.AddChannel(store.AddChannel(dev, 1).Get());
    tab.Model()->SetupModelData(tab.Rows());
    tab.OnBtnBcClicked();
    QVERIFY(VMSUtility::GetBroadcast());
    // The operation column removes the row. With no rows left the broadcast must end as if the
    // button had been pressed.
    tab.OnTableAction(tab.Table(), tab.Proxy()->index(0, BroadcastModel::ColOperation), 0);
    QCOMPARE(tab.Rows()->GetCount(), 0);
    QVERIFY(!tab.IsBroadcasting());
    QVERIFY(!VMSUtility::GetBroadcast());
    QCOMPARE(tab.findChild<QPushButton*>("btnBroadcast")->text(), QStringLiteral("K9859_StartBroadcast"));
}

// Rows of devices the user may not talk to fail; one notice tells why.
void TestAudio::broadcastNeedsTalkRight()
{
    AudioStore store;
    const unsigned allowed = store.AddDevice(WorldIpc("P1", 0), Abilities({28}));
    const unsigned refused = store.AddDevice(WorldIpc("P2", 0), Abilities({28}));
    PageBroadcastCtrl tab(-1);
    tab.AddChannel(store.AddChannel(refused, 1).Get());
    tab.AddChannel(store.AddChannel(allowed, 1).Get());
    tab.AddChannel(store.AddChannel(refused, 2).Get());
    tab.Model()->SetupModelData(tab.Rows());
    // One entry that names the allowed device. The other device is not covered by it, and init()'s
    // super user gives way to an operator, so the entry counts.
    __AolAct act;
    act.kind = 1;
    act.a = allowed;
    INFRA::VMSPermWidget::ApplyUserAOL(AolMap{{20, {act}}}, IVMSDataUSR::Operator);
    INFRA::NotifierManager::instance()->ResetLast();
    const int notices = INFRA::NotifierManager::instance()->NoticeCount();
    tab.OnBtnBcClicked();
    // Two rows are refused, but the notice comes once for the whole start.
    QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), notices + 1);
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K4755_ErrNoPri"));
    QTRY_COMPARE_WITH_TIMEOUT(tab.StartsWaiting(), 0, 30000);
    for (IVMSData* d : tab.Rows()->GetTable()) {
        auto* row = static_cast<IVMSDataBC*>(d);
        QCOMPARE(row->GetState(), int(IVMSDataBC::Failed));
        // Only the allowed device was asked (its start fails: nothing listens there).
        QCOMPARE(row->GetAddress().isEmpty(), row->DeviceId() == refused);
    }
    tab.StopBroadcast();
}

void TestAudio::talkExclusionCancel()
{
    AudioStore store;
    const unsigned dev = store.AddDevice(WorldIpc("T", 0), Abilities({28}));
    PageBroadcastCtrl tab(-1);
    tab.AddChannel(store.AddChannel(dev, 1).Get());
    tab.Model()->SetupModelData(tab.Rows());
    // Only the shared note of a talk is set; no talk runs. It is enough, as the broadcast looks at
    // this note and asks before it ends the talk.
    VMSUtility::SetTalkUrl(qMakePair(QByteArray("vesk://127.0.0.1:1/mode=talk&idc=0"), QStringLiteral("Door")));
    const int shown = INFRA::MessageBox::ShownCount();
    INFRA::MessageBox::SetAutoCloseMs(50); // closes with Cancel
    tab.OnBtnBcClicked();
    QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
    QVERIFY(INFRA::MessageBox::LastText().contains(QStringLiteral("Door")));
    QVERIFY(!tab.IsBroadcasting());
    // After Cancel the note must still be there.
    QCOMPARE(VMSUtility::GetTalkUrl().second, QStringLiteral("Door"));
    // Without a talk no box is shown.
    VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
    tab.OnBtnBcClicked();
    QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
    QVERIFY(tab.IsBroadcasting());
    tab.StopBroadcast();
}

void TestAudio::mutedMicrophoneAtStart()
{
    AudioStore store;
    // Set before the tab is made, because the tab takes over the microphone's state when it is
    // built.
    Platform::AudioSetMute(Platform::AudioCapture, true);
    PageBroadcastCtrl tab(-1);
    QVERIFY(tab.IsMicMuted());
    auto* mic = tab.findChild<QToolButton*>("btnMicrophone");
    // In this tab the button is checked while the microphone is muted. The volume slider is
    // disabled for as long as that lasts.
    QVERIFY(mic->isChecked());
    QCOMPARE(mic->toolTip(), QStringLiteral("K9855_TurnMicOff"));
    QVERIFY(!tab.findChild<QSlider*>("sliderVolume")->isEnabled());
    tab.OnBtnMuteClicked();
    QVERIFY(!tab.IsMicMuted());
    QCOMPARE(mic->toolTip(), QStringLiteral("K9854_TurnMicOn"));
    // Starts as true so that the check below depends on the value the platform really returns.
    bool mute = true;
    Platform::AudioGetMute(Platform::AudioCapture, &mute);
    QVERIFY(!mute);
}

// --- Talk tab -------------------------------------------------------------------------------

void TestAudio::talkUrl_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<bool>("ips");
    QTest::addColumn<QString>("tail");
    // With one channel the address names 0, the device itself, whatever channel was chosen: 3
    // becomes idc=0. With four channels, 3 stays 3. An IPS channel follows the same rule and has
    // "/ips" at the end.
    QTest::newRow("one channel talks to the device") << 1 << 3 << false << "/mode=talk&idc=0";
    QTest::newRow("several: the chosen one") << 4 << 3 << false << "/mode=talk&idc=3";
    QTest::newRow("IPS channel") << 4 << 2 << true << "/mode=talk&idc=2/ips";
    QTest::newRow("IPS of a one-channel device") << 1 << 2 << true << "/mode=talk&idc=0/ips";
}

void TestAudio::talkUrl()
{
    QFETCH(int, channels);
    QFETCH(int, chosen);
    QFETCH(bool, ips);
    QFETCH(QString, tail);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->FromJson(QJsonObject::fromVariantMap({{"addr", "127.0.0.1"}, {"port", 4321}, {"protocol", "vesk"}, {"user", "admin"},
                                               {"pwd", "pw"}, {"chans", channels}}));
    // TalkUrlOf starts from the device's own address text, so that has to be built first.
    dev->UpdateDeviceURL();
    const QString url = QString::fromLatin1(PageTwowayAudio::TalkUrlOf(*dev, chosen, ips));
    QVERIFY2(url.endsWith(tail), qPrintable(url));
    QVERIFY(url.startsWith(QStringLiteral("vesk://admin:pw@127.0.0.1:4321/")));
}

// Only NVRs and IPS devices with talk, and of them the IPS channels that talk.
void TestAudio::talkTree()
{
    AudioStore store;
    KelWorldDevice w = WorldIpc("N", 0);
    // One description is reused with other types and names. "N" and "S" belong in the tree; "Q"
    // has type 0, and "X" has broadcast but no talk.
    const unsigned nvr = store.AddDevice(w, Abilities({15}));
    w.name = "Q";
    w.type = 0;
    const unsigned ipc = store.AddDevice(w, Abilities({15}));
    w.name = "S";
    w.type = 4;
    const unsigned ips = store.AddDevice(w, Abilities({15}));
    w.name = "X";
    w.type = 1;
    const unsigned mute = store.AddDevice(w, Abilities({28}));
    store.AddIps(nvr, 1, 1);
    store.AddIps(nvr, 2, 2); // broadcast only
    store.AddIps(ips, 1, 0);
    store.AddIps(mute, 1, 3);
    store.AddChannel(nvr, 1);
    PageTwowayAudio tab(-1);
    VMSAppEvent init(VMSAppEventType::AllInitialised);
    tab.Picker()->OnDataInitEvent(&init);
    DeviceTreeModel* model = tab.Picker()->GetTreeView()->GetModel();
    QMap<unsigned, QList<int>> shown;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex d = model->index(r, 0);
        IVMSDataDevNode* node = model->NodeFromIndex(d);
        QList<int>& kids = shown[node->GetDeviceId()];
        for (int c = 0; c < model->rowCount(d); ++c) {
            IVMSDataDevNode* child = model->NodeFromIndex(model->index(c, 0, d));
            // Video channel 1 of the recorder is stored as well and must not appear below it.
            QCOMPARE(child->GetData()->GetObjectID(), int(VMSType::IpsChannel));
            kids.append(child->GetChannelIndex());
        }
    }
    QCOMPARE(shown.keys(), (QList<unsigned>{nvr, ips}));
    QCOMPARE(shown.value(nvr), QList<int>{1});
    QCOMPARE(shown.value(ips), QList<int>{1});
    Q_UNUSED(ipc)
}

// Double clicks and the talk button: only an online channel starts a talk.
void TestAudio::talkPicks()
{
    AudioStore store;
    KelWorldDevice w = WorldIpc("PK", 0);
    w.port = DeviceWorldTest::FreePort();
    const unsigned dev = store.AddDevice(w, Abilities({15}));
    store.AddIps(dev, 1, 1);
    auto offline = store.AddIps(dev, 2, 1);
    // The change is made on the returned object and has to be stored before the tree loads its
    // data.
    static_cast<IVMSDataIPS*>(offline.Get())->SetChnStatus(1);
    DornUpdateData(store.h, VMSCategory::Channel, offline.Get());
    PageTwowayAudio tab(-1);
    VMSAppEvent init(VMSAppEventType::AllInitialised);
    tab.Picker()->OnDataInitEvent(&init);
    DeviceTreeModel* model = tab.Picker()->GetTreeView()->GetModel();
    QCOMPARE(model->rowCount(), 1);
    const QModelIndex device = model->index(0, 0);
    const QModelIndex online = model->index(0, 0, device);
    const QModelIndex off = model->index(1, 0, device);
    INFRA::NotifierManager::instance()->ResetLast();
    const int notices = INFRA::NotifierManager::instance()->NoticeCount();
    // An invalid index, the device itself and the offline channel are passed over without a
    // notice.
    for (const QModelIndex& i : {QModelIndex(), device, off})
        tab.OnChannelDoubleClicked(i);
    QVERIFY(!tab.IsTalking());
    QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), notices);
    // The talk button: nothing selected asks for a channel; the (offline) device says nothing.
    tab.Picker()->GetTreeView()->selectionModel()->clearSelection();
    tab.OnTalkClicked();
    QCOMPARE(LastNoticeText(), QStringLiteral("K0649_PleaseSelectChannels"));
    INFRA::NotifierManager::instance()->ResetLast();
    tab.Picker()->GetTreeView()->selectionModel()->select(device, QItemSelectionModel::ClearAndSelect);
    tab.OnTalkClicked();
    QCOMPARE(LastNoticeText(), QString());
    QVERIFY(!tab.IsTalking());
    // An online channel talks (the talk itself fails later: nothing listens there).
    tab.OnChannelDoubleClicked(online);
    QVERIFY(tab.IsTalking());
    QCOMPARE(tab.TalkDeviceId(), dev);
    // The stored device has no video channels, which gives idc=0 like a device with one.
    QVERIFY(VMSUtility::GetTalkUrl().first.endsWith("/mode=talk&idc=0/ips"));
    QCOMPARE(VMSUtility::GetTalkUrl().second, QStringLiteral("IPS1 of %1").arg(dev));
    // The talk counts as running as soon as it is asked for. The failure comes later through the
    // event loop and must clear both the tab and the shared note.
    QTRY_VERIFY_WITH_TIMEOUT(!tab.IsTalking(), 10000);
    QVERIFY(LastNoticeText().startsWith(QStringLiteral("K10836_TalkFail")));
    QVERIFY(VMSUtility::GetTalkUrl().first.isEmpty());
}

// The big talk picture is the talk button: a click on it talks with the chosen channel, and the
// next one ends the talk; a click beside the picture does nothing.
void TestAudio::talkPicture()
{
    AudioStore store;
    KelWorldDevice w = WorldIpc("TP", 1);
    w.audioChannels = QStringList{QStringLiteral("TP mic")};
    QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
    const unsigned dev = store.AddDevice(w, Abilities({15, 28}));
    store.AddIps(dev, 1, 1);
    PageTwowayAudio tab(-1);
    tab.resize(1125, 710);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    VMSAppEvent init(VMSAppEventType::AllInitialised);
    tab.Picker()->OnDataInitEvent(&init);
    DeviceTreeModel* model = tab.Picker()->GetTreeView()->GetModel();
    // The first channel of the first device: the outer call takes the inner index as its parent.
    const QModelIndex channel = model->index(0, 0, model->index(0, 0));
    QVERIFY(channel.isValid());
    tab.Picker()->GetTreeView()->selectionModel()->select(channel, QItemSelectionModel::ClearAndSelect);
    const QRect picture = tab.Image()->PictureRect();
    QVERIFY(!picture.isEmpty());
    QTest::mouseClick(tab.Image(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QVERIFY(!tab.IsTalking());
    QTest::mouseClick(tab.Image(), Qt::LeftButton, Qt::NoModifier, picture.center());
    QVERIFY(tab.IsTalking());
    QVERIFY(tab.findChild<QToolButton*>("tbtnTalk")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::Simulator()->AudioHeard(w.address, w.port, 1, true).value("frames").toInt() > 2, 10000);
    // A talk that is still opening cannot be stopped, so the test waits for the talk thread to be
    // idle before the second click.
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::VideoGrid::GetTalkThread()->State(), 0, 10000);
    // The rectangle is asked for again, because the image shows a moving picture during a talk.
    QTest::mouseClick(tab.Image(), Qt::LeftButton, Qt::NoModifier, tab.Image()->PictureRect().center());
    QVERIFY(!tab.IsTalking());
    QVERIFY(VMSUtility::GetTalkUrl().first.isEmpty());
    DeviceWorldTest::RemoveDevice(w.address, w.port);
}

void TestAudio::talkNeedsRight()
{
    AudioStore store;
    const unsigned dev = store.AddDevice(WorldIpc("NR", 0), Abilities({15}));
    PageTwowayAudio tab(-1);
    // The right names another device (dev + 1), so this one is refused.
    INFRA::VMSPermWidget::ApplyUserAOL(AolMap{{20, {__AolAct{1, dev + 1, 0, 0}}}}, IVMSDataUSR::Operator);
    // Stands for the name on display; a refused start must leave it as it is.
    tab.SetChannelName(QStringLiteral("kept"));
    tab.StartTalk(dev, 1, true);
    QCOMPARE(LastNoticeText(), QStringLiteral("K4755_ErrNoPri"));
    QVERIFY(!tab.IsTalking());
    QCOMPARE(tab.ChannelName(), QStringLiteral("kept")); // the display is not touched
    QVERIFY(VMSUtility::GetTalkUrl().first.isEmpty());
}

void TestAudio::talkEndsBroadcast_data()
{
    QTest::addColumn<bool>("agree");
    QTest::newRow("Ok ends the broadcast, then talks") << true;
    QTest::newRow("Cancel leaves the broadcast") << false;
}

void TestAudio::talkEndsBroadcast()
{
    QFETCH(bool, agree);
    AudioStore store;
    KelWorldDevice w = WorldIpc("EB", 0);
    w.port = DeviceWorldTest::FreePort();
    const unsigned dev = store.AddDevice(w, Abilities({15, 28}));
    // The whole page is used because it holds both tabs: a talk started in one has to end the
    // broadcast in the other.
    PageBroadcast page(115);
    page.BroadcastTab()->AddChannel(store.AddChannel(dev, 1).Get());
    page.BroadcastTab()->Model()->SetupModelData(page.BroadcastTab()->Rows());
    page.BroadcastTab()->OnBtnBcClicked();
    QVERIFY(VMSUtility::GetBroadcast());
    const int shown = INFRA::MessageBox::ShownCount();
    // The answer is prepared first, because StartTalk does not return until its box is closed.
    // Closing by time counts as Cancel.
    if (agree)
        AnswerOk();
    else
        INFRA::MessageBox::SetAutoCloseMs(50);
    page.TalkTab()->StartTalk(dev, 1, true);
    QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
    QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K9850_Broadcaststopnow"));
    QCOMPARE(INFRA::MessageBox::LastTitle(), QStringLiteral("K4602_LbTitle"));
    QCOMPARE(page.BroadcastTab()->IsBroadcasting(), !agree);
    QCOMPARE(VMSUtility::GetBroadcast(), !agree);
    QCOMPARE(page.BroadcastTab()->findChild<QPushButton*>("btnBroadcast")->text(),
             agree ? QStringLiteral("K9859_StartBroadcast") : QStringLiteral("K9860_StopBroadcast"));
    // True straight after the start, although nothing listens on the port; the talk would fail
    // later.
    QCOMPARE(page.TalkTab()->IsTalking(), agree);
    page.TalkTab()->StopTalk();
    page.BroadcastTab()->StopBroadcast();
}

void TestAudio::talkEndsListening()
{
    AudioStore store;
    const unsigned dev = store.AddDevice(WorldIpc("LS", 0), Abilities({15}));
    store.AddChannel(dev, 2);
    PageTwowayAudio tab(-1);
    // A listening text that does not name a device and channel ends the attempt.
    QWidget cell;
    // The text must have the form device-channel. "7" has no channel part, so the talk is given
    // up.
    VMSUtility::SetListen(qMakePair(QStringLiteral("7"), &cell));
    tab.StartTalk(dev, 1, true);
    QVERIFY(!tab.IsTalking());
    // A cell listening to channel 2: the box names it; Cancel leaves it listening.
    VMSUtility::SetListen(qMakePair(QStringLiteral("%1-2").arg(dev), &cell));
    INFRA::MessageBox::SetAutoCloseMs(50);
    tab.StartTalk(dev, 1, true);
    // The channel's name is looked up from the listening text: "<device>-2" leads to the stored
    // "CH2 of <device>".
    QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K9851_Audioplaystopnow[CH2 of %1]").arg(dev));
    QVERIFY(!tab.IsTalking());
    QCOMPARE(VMSUtility::GetListen().first, QStringLiteral("%1-2").arg(dev));
    // The shared entry points to the local widget, so it must be cleared before the widget is
    // gone.
    VMSUtility::SetListen(qMakePair(QString(), static_cast<QWidget*>(nullptr)));
}

// End to end: a talk with an IPS channel of a simulated recorder; the device hears the computer
// and the tab shows the moving picture.
void TestAudio::talkWithDevice()
{
    AudioStore store;
    KelAudioTest::UseTone(440);
    KelWorldDevice w = WorldIpc("TW", 2);
    w.audioChannels = QStringList{QStringLiteral("TW mic")};
    QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
    const unsigned dev = store.AddDevice(w, Abilities({15, 28}));
    PageTwowayAudio tab(-1);
    tab.SetChannelName(QStringLiteral("TW mic"));
    tab.StartTalk(dev, 1, true);
    QVERIFY(tab.IsTalking());
    QVERIFY(tab.Image()->Movie());
    QCOMPARE(tab.Image()->Movie()->state(), QMovie::Running);
    QCOMPARE(tab.findChild<QLabel*>("labTip")->text(), QStringLiteral("K9871_Twowayuse"));
    // More than two frames show that sound keeps arriving and that it is more than a single
    // packet.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::Simulator()->AudioHeard(w.address, w.port, 1, true).value("frames").toInt() > 2, 10000);
    QCOMPARE(DeviceWorldTest::OpenTalks(w.address, w.port, 1), 0); // not the video channel
    tab.OnTalkClicked(); // stops
    QVERIFY(!tab.IsTalking());
    QVERIFY(!tab.Image()->Movie());
    QVERIFY(VMSUtility::GetTalkUrl().first.isEmpty());
    DeviceWorldTest::RemoveDevice(w.address, w.port);
}

// A talk that runs (here a live cell's) is stopped first; the wait for its end runs on a timer,
// at most five polls 300 ms apart, so the window goes on meanwhile.
void TestAudio::talkReplacesRunningTalk_data()
{
    QTest::addColumn<bool>("endsInTime");
    QTest::newRow("the old talk ends: the new one opens") << true;
    QTest::newRow("still stopping after the wait") << false;
}

void TestAudio::talkReplacesRunningTalk()
{
    QFETCH(bool, endsInTime);
    AudioStore store;
    const unsigned dev = store.AddDevice(WorldIpc("RT", 2), Abilities({15}));
    // A talk engine whose stop holds until released.
    QMutex mutex;
    QWaitCondition released;
    bool go = false;
    QList<QByteArray> started;
    // start() notes the address and returns at once, while stop() blocks until the test lets it
    // go. This makes a talk that opens normally and then hangs while it is being stopped.
    INFRA::TalkEngine held;
    held.start = [&](const QByteArray& url, const QByteArray&) {
        QMutexLocker l(&mutex);
        started.append(url);
        return 0;
    };
    held.stop = [&](const QByteArray&) {
        QMutexLocker l(&mutex);
        // A loop, because a wait condition can wake without having been signalled.
        while (!go)
            released.wait(&mutex);
        return 0;
    };
    // The flag is set under the mutex and the waiting call is woken afterwards, so a stop that is
    // about to wait cannot miss it.
    auto release = [&] {
        {
            QMutexLocker l(&mutex);
            go = true;
        }
        released.wakeAll();
    };
    const INFRA::TalkEngine previous = INFRA::GetTalkEngine();
    INFRA::SetTalkEngine(held);
    // Whatever happens, the held stop goes on and the engine comes back.
    auto restore = qScopeGuard([&] {
        release();
        QTRY_COMPARE_WITH_TIMEOUT(INFRA::VideoGrid::GetTalkThread()->State(), 0, 10000);
        INFRA::SetTalkEngine(previous);
    });
    INFRA::TalkThread* thread = INFRA::VideoGrid::GetTalkThread();
    const QByteArray other("vesk://127.0.0.1:1/mode=talk&idc=2");
    // Opens the talk on the shared thread. The test waits until the thread reports this address
    // and then sets the shared note, so the tab finds a running talk as it would with a live cell.
    thread->StartTalk(other, QByteArray());
    QTRY_COMPARE_WITH_TIMEOUT(thread->TalkUrl(), other, 10000);
    VMSUtility::SetTalkUrl(qMakePair(other, QStringLiteral("cell")));

    PageTwowayAudio tab(-1);
    // Started before the request, so that the time measured covers all the pauses.
    QElapsedTimer clock;
    clock.start();
    tab.StartTalk(dev, 1, true);
    // Returned at once, waiting.
    QVERIFY(tab.IsWaitingForStop());
    QVERIFY(!tab.IsTalking());
    QVERIFY(VMSUtility::GetTalkUrl().first.isEmpty());
    if (endsInTime) {
        // Longer than one pause of 300 ms, so at least one poll finds the old talk still stopping.
        // The five pauses, 1500 ms in all, are not used up yet when the stop is let go.
        QTest::qWait(400);
        release();
        QTRY_VERIFY_WITH_TIMEOUT(tab.IsTalking(), 10000);
        QVERIFY(VMSUtility::GetTalkUrl().first.endsWith("idc=1/ips"));
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 10000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!tab.IsWaitingForStop(), 10000);
        // 1500 ms in theory; the lower limit allows for timers that fire a little early.
        QVERIFY(clock.elapsed() >= 1400); // five pauses of 300 ms
        QCOMPARE(LastNoticeText(), QStringLiteral("K6932_TalkStopping"));
        QVERIFY(!tab.IsTalking());
        release();
    }
    tab.StopTalk();
}

// While the shared talk is opening or stopping, a start is refused with the reason.
void TestAudio::talkBusy_data()
{
    QTest::addColumn<bool>("opening");
    QTest::addColumn<QString>("text");
    QTest::newRow("opening") << true << "K6931_TalkOpening";
    QTest::newRow("stopping") << false << "K6932_TalkStopping";
}

void TestAudio::talkBusy()
{
    QFETCH(bool, opening);
    QFETCH(QString, text);
    AudioStore store;
    const unsigned dev = store.AddDevice(WorldIpc("BZ", 0), Abilities({15}));
    // A talk engine that holds its calls until released.
    QMutex mutex;
    QWaitCondition released;
    bool go = false;
    INFRA::TalkEngine held;
    // Shared by both calls, so the thread can be held while it opens a talk as well as while it
    // stops one.
    auto wait = [&] {
        QMutexLocker l(&mutex);
        while (!go)
            released.wait(&mutex);
    };
    held.start = [&](const QByteArray&, const QByteArray&) { wait(); return 0; };
    held.stop = [&](const QByteArray&) { wait(); return 0; };
    const INFRA::TalkEngine previous = INFRA::GetTalkEngine();
    INFRA::SetTalkEngine(held);
    INFRA::TalkThread* thread = INFRA::VideoGrid::GetTalkThread();
    // Either request leaves the thread in a state other than 0 until the engine is released, and
    // the tab's start falls into that time.
    if (opening)
        thread->StartTalk("vesk://127.0.0.1:1/mode=talk&idc=0", QByteArray());
    else
        thread->StopTalk("vesk://127.0.0.1:1/mode=talk&idc=0");
    PageTwowayAudio tab(-1);
    tab.StartTalk(dev, 1, true);
    QCOMPARE(LastNoticeText(), text);
    QVERIFY(!tab.IsTalking());
    {
        QMutexLocker l(&mutex);
        go = true;
    }
    released.wakeAll();
    QTRY_COMPARE_WITH_TIMEOUT(thread->State(), 0, 10000);
    // The released start has opened a talk, which has to be ended again. The stop passes at once,
    // because the flag stays set.
    if (opening)
        thread->StopTalk("vesk://127.0.0.1:1/mode=talk&idc=0");
    QTRY_COMPARE_WITH_TIMEOUT(thread->State(), 0, 10000);
    // Put back once the thread is idle: the held engine refers to local variables of this test and
    // must not be called after it.
    INFRA::SetTalkEngine(previous);
}

void TestAudio::talkFailureAndDeletion()
{
    AudioStore store;
    const unsigned dev = store.AddDevice(WorldIpc("FD", 0), Abilities({15}));
    PageTwowayAudio tab(-1);
    tab.StartTalk(dev, 1, true);
    QVERIFY(tab.IsTalking());
    // The id of another device must not end this talk.
    tab.OnDeviceDeleted(dev + 100);
    QVERIFY(tab.IsTalking());
    tab.OnDeviceDeleted(dev);
    // At once, or once the talk has opened on a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(!tab.IsTalking(), 10000);
    QVERIFY(VMSUtility::GetTalkUrl().first.isEmpty());
    // The thread has to be idle first, or the next start would be refused because the old talk is
    // still stopping.
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::VideoGrid::GetTalkThread()->State(), 0, 10000);
    // A failure the engine reports: its code is shown and the talk ends.
    tab.StartTalk(dev, 1, true);
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::VideoGrid::GetTalkThread()->State(), 0, 10000);
    // Called in place of the engine's report, so the code is known and can be compared in the
    // notice.
    tab.OnTalkFailed(-29);
    QCOMPARE(LastNoticeText(), QStringLiteral("K10836_TalkFail[-29]"));
    QVERIFY(!tab.IsTalking());
    // A device without talk ability.
    const unsigned mute = store.AddDevice(WorldIpc("FX", 0), Abilities({28}));
    tab.StartTalk(mute, 1, true);
    QCOMPARE(LastNoticeText(), QStringLiteral("K9870_Broadcastdoes[FX]"));
    QVERIFY(!tab.IsTalking());
    // Shown after the talk was ended elsewhere, the tab is idle.
    tab.StartTalk(dev, 1, true);
    QVERIFY(tab.IsTalking());
    // Clears the shared note without telling the tab. The tab notices it when it is shown.
    VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
    tab.show();
    QVERIFY(!tab.IsTalking());
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::VideoGrid::GetTalkThread()->State(), 0, 10000);
}

void TestAudio::talkStartsUnmuted()
{
    AudioStore store;
    const unsigned dev = store.AddDevice(WorldIpc("UM", 0), Abilities({15}));
    // Both directions start muted, so the checks below see whether the start of the talk really
    // opened them.
    Platform::AudioSetMute(Platform::AudioCapture, true);
    Platform::AudioSetMute(Platform::AudioRender, true);
    PageTwowayAudio tab(-1);
    tab.StartTalk(dev, 1, true);
    QVERIFY(tab.IsTalking());
    bool mic = true, speaker = true;
    Platform::AudioGetMute(Platform::AudioCapture, &mic);
    Platform::AudioGetMute(Platform::AudioRender, &speaker);
    QVERIFY(!mic && !speaker);
    auto* btnMic = tab.findChild<QToolButton*>("tbtnMphone");
    // Here a checked button means that the microphone is on, while btnMicrophone of the broadcast
    // tab is checked when it is muted.
    QVERIFY(btnMic->isChecked());
    QCOMPARE(btnMic->toolTip(), QStringLiteral("K9855_TurnMicOff"));
    btnMic->click();
    QVERIFY(tab.IsMicMuted());
    QCOMPARE(btnMic->toolTip(), QStringLiteral("K9854_TurnMicOn"));
    QVERIFY(!tab.findChild<QSlider*>("sliderMphone")->isEnabled());
    // A talk still opening is not stopped (a loaded machine may take a while to open it).
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::VideoGrid::GetTalkThread()->State(), 0, 10000);
    tab.StopTalk();
    // Stopping leaves the devices' mute states as they were.
    Platform::AudioGetMute(Platform::AudioCapture, &mic);
    QVERIFY(mic);
    QVERIFY(!tab.findChild<QToolButton*>("tbtnEphone")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::VideoGrid::GetTalkThread()->State(), 0, 10000);
}

void TestAudio::audioPage()
{
    AudioStore store;
    PageBroadcast page(115);
    // The talk tab comes first and the broadcast tab second. Title and tooltip carry the same
    // text.
    QCOMPARE(page.Tabs()->count(), 2);
    QCOMPARE(page.Tabs()->tabText(0), QStringLiteral("K9856_TwoWayAudio"));
    QCOMPARE(page.Tabs()->tabToolTip(0), QStringLiteral("K9856_TwoWayAudio"));
    QCOMPARE(page.Tabs()->tabText(1), QStringLiteral("K9290_Broadcast_Broadcast"));
    QCOMPARE(page.Tabs()->tabToolTip(1), QStringLiteral("K9290_Broadcast_Broadcast"));
    QVERIFY(page.Tabs()->widget(0)->isAncestorOf(page.TalkTab()));
    QVERIFY(page.Tabs()->widget(1)->isAncestorOf(page.BroadcastTab()));
}

int main(int argc, char** argv)
{
    // The platform has to be set before the application object is made. The modules and the video
    // panel engine are put in place before the first page is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    MediaHelper::InstallVideoPanelEngine();
    CVMSApplication application(argc, argv);
    TestAudio t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dorn_audio.moc"
