// The audio page at 1280 x 720 in English with the shipped style: the talk tab during a talk and
// the broadcast tab with a broadcast to two simulated devices. Every text shows whole; the
// pictures go to DORN_SCREENSHOT_DIR (else the temporary folder).
#include "../ShippedPictures.h"
#include "../TextsWhole.h"
#include "AllModules.h"
#include "audio/PageBroadcast.h"
#include "audio/PageBroadcastCtrl.h"
#include "audio/PageTwowayAudio.h"
#include "cells/VideoPanelEngine.h"
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "devices/DeviceChanWidget.h"
#include "devices/DeviceTreeModel.h"
#include "devices/DornDeviceTreeView.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelCore/KelTalk.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTestStore.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>
#include <SightInfra/DornConfiguration.h>
#include <test/KelAudioTest.h>

namespace {

// Runs one Qt test that puts two simulated devices into both the device simulator and a temporary
// store, then drives a real audio page through a talk and a broadcast. World builds the device
// description, and ShotStore::Add turns it into the records the page looks up by device ID. Each
// stage waits until the simulator reports audio, checks that no text is cut and only then saves a
// picture. The talk must end before the broadcast starts, because the test waits on a shared talk
// thread in between.
struct ShotStore : DornTestStore
{
    ShotStore() : DornTestStore("Audio-Shots-Phrase1")
    {
        CVMSApplication::GetInstance()->SetServerHandle(h);
        if (user)
            CVMSApplication::GetInstance()->SetCurrentUser(user.Get());
    }
    // The application object is a singleton that outlives the store, so the handle is cleared
    // here, before the base class is destroyed.
    ~ShotStore() { CVMSApplication::GetInstance()->SetServerHandle(nullptr); }
    // Returns the new device's ID, or 0 when the device record can't be created; the caller checks
    // for 0.
    unsigned Add(const KelWorldDevice& w)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        quint64 abilities = 0;
        // Each ability is a bit number. For {15, 28} the mask is 32768 + 268435456 = 268468224.
        // The 64-bit one keeps shifts of 31 and above valid.
        for (int a : w.abilities)
            abilities |= quint64(1) << a;
        // "chans" counts video channels only: the recorder is stored with 2, although four channel
        // records follow.
        dev->FromJson(QJsonObject::fromVariantMap({{"name", w.name}, {"addr", w.address}, {"port", w.port}, {"user", w.user},
                                                   {"pwd", w.password}, {"type", w.type}, {"protocol", "vesk"},
                                                   {"enabled", true}, {"manualdisc", true}, {"addrmode", 1},
                                                   {"ability", abilities}, {"chans", w.channels.size()}, {"online", 2}}));
        dev->UpdateDeviceURL();
        if (DornCreateData(h, VMSCategory::Device, dev.Get()) != 0)
            return 0;
        for (int i = 0; i < w.channels.size(); ++i) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            // Channel records point to their device by ID, so the device has to be created first.
            chn->SetDeviceId(dev->GetID());
            chn->SetChnIndex(i + 1);
            chn->SetChnName(w.channels[i].name);
            chn->SetChnStatus(2);
            chn->SetSupports(2);
            DornCreateData(h, VMSCategory::Channel, chn.Get());
        }
        for (int i = 0; i < w.audioChannels.size(); ++i) {
            auto ips = KelRefPtr<IVMSDataIPS>::Adopt(IVMSDataIPS::CreateObject());
            ips->SetDeviceId(dev->GetID());
            // Audio channels are numbered from 1 again, so "Lobby" and "Lobby mic" both have index
            // 1 under the same device; the supports value, 2 or 3, differs.
            ips->SetChnIndex(i + 1);
            ips->SetChnName(w.audioChannels[i]);
            ips->SetChnStatus(2);
            ips->SetSupports(3);
            DornCreateData(h, VMSCategory::Channel, ips.Get());
        }
        return dev->GetID();
    }
};

KelWorldDevice World(const QString& name, int type, const QStringList& channels, const QStringList& audio)
{
    KelWorldDevice d;
    d.name = name;
    d.type = type;
    d.password = QStringLiteral("shots-%1").arg(name);
    d.abilities = {15, 28};
    for (const QString& c : channels)
        d.channels.append(KelWorldChannel(c));
    d.audioChannels = audio;
    return d;
}

using TextsWhole::CutTexts;

QString Out(const QString& name)
{
    // An unset variable and an empty one both lead to the temporary folder.
    const QString dir = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
    return (dir.isEmpty() ? QDir::tempPath() : dir) + QLatin1Char('/') + name;
}

} // namespace

class TestAudioShots : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the test functions, and a failure here keeps them from
    // running.
    void initTestCase()
    {
        const QDir program(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR"));
        QVERIFY(m_english.load(program.filePath(QStringLiteral("res/translations/sight_en.qm"))));
        // Installing doesn't transfer ownership, so the translator is a member and lives as long
        // as the test object.
        QCoreApplication::installTranslator(&m_english);
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        // The test's own input, as the options name it (the audio page applies them).
        KelAudioTest::UseTone(440);
        DornConfiguration::GetDornConfig()->GetVideoOption().audioInput = KelAudioGetSettings().inputDevice;
    }
    void audioPage();

private:
    QTranslator m_english;
};

void TestAudioShots::audioPage()
{
    ShippedPictures pictures;
    QVERIFY(pictures.loaded);
    ShotStore store;
    KelWorldDevice nvr = World(QStringLiteral("NVR-Lobby"), 1, {QStringLiteral("Lobby"), QStringLiteral("Entrance")},
                               {QStringLiteral("Lobby mic"), QStringLiteral("Lobby speaker")});
    KelWorldDevice ipc = World(QStringLiteral("IPC-Gate"), 0, {QStringLiteral("Gate")}, {});
    // World sets no address or port, and store.Add copies both from the same struct, so the
    // simulator gets the device first.
    QCOMPARE(DeviceWorldTest::AddDevice(nvr), 0);
    QCOMPARE(DeviceWorldTest::AddDevice(ipc), 0);
    const unsigned nvrId = store.Add(nvr);
    const unsigned ipcId = store.Add(ipc);
    QVERIFY(nvrId && ipcId);

    PageBroadcast page(115);
    page.resize(1280, 720);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    VMSAppEvent init(VMSAppEventType::AllInitialised);
    // The init event is delivered by hand, before expandAll, which only reaches rows already in
    // the model.
    page.TalkTab()->Picker()->OnDataInitEvent(&init);
    page.BroadcastTab()->OnDataInitEvent(&init);
    page.TalkTab()->Picker()->GetTreeView()->expandAll();
    page.BroadcastTab()->Tree()->expandAll();

    // Talk with the recorder's first audio channel.
    page.TalkTab()->SetChannelName(QStringLiteral("Lobby mic"));
    page.TalkTab()->StartTalk(nvrId, 1, true);
    QVERIFY(page.TalkTab()->IsTalking());
    // Polls with the event loop running and goes on once at least 3 frames have arrived, or fails
    // after 15 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::Simulator()->AudioHeard(nvr.address, nvr.port, 1, true).value("frames").toInt() > 2, 15000);
    QTest::qWait(300);
    QImage shot = page.grab().toImage();
    // grab() returns device pixels, so a display scale of 2 would give 2560 x 1440 and fail here.
    QCOMPARE(shot.size(), QSize(1280, 720));
    // A failed check returns at once, so a page with cut text leaves no new picture.
    QVERIFY2(CutTexts(&page).isEmpty(), qPrintable(CutTexts(&page).join(" | ")));
    QVERIFY(shot.save(Out(QStringLiteral("audio_talk.png"))));
    page.TalkTab()->StopTalk();

    // Broadcast to every channel of both devices: the devices take it, the rows turn blue.
    page.Tabs()->setCurrentIndex(1);
    page.BroadcastTab()->Tree()->SetAllItemCheckState(Qt::Checked);
    page.BroadcastTab()->OnBtnAddClicked();
    // Four rows come from the recorder (two video, two audio) and one from the gate camera.
    QCOMPARE(page.BroadcastTab()->Rows()->GetCount(), 5);
    // StopTalk may return before the thread has settled, so the broadcast waits for state 0.
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::VideoGrid::GetTalkThread()->State(), 0, 10000);
    page.BroadcastTab()->OnBtnBcClicked();
    QVERIFY(page.BroadcastTab()->IsBroadcasting());
    // Counts afresh on every call, because the wait below calls it repeatedly while the states
    // change. The cast relies on every row being an IVMSDataBC.
    auto inUse = [&] {
        int n = 0;
        for (IVMSData* d : page.BroadcastTab()->Rows()->GetTable())
            n += static_cast<IVMSDataBC*>(d)->GetState() == IVMSDataBC::InUse;
        return n;
    };
    QTRY_COMPARE_WITH_TIMEOUT(inUse(), 5, 15000);
    // Row states are the page's own view; this asks the simulated camera whether audio really
    // reached it.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::AudioReceived(ipc.address, ipc.port, 1) > 0, 15000);
    QTest::qWait(300);
    shot = page.grab().toImage();
    QVERIFY2(CutTexts(&page).isEmpty(), qPrintable(CutTexts(&page).join(" | ")));
    QVERIFY(shot.save(Out(QStringLiteral("audio_broadcast.png"))));
    // The broadcast stops while its devices still exist; Clear comes after.
    page.BroadcastTab()->StopBroadcast();
    DeviceWorldTest::Clear();
}

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is constructed, so this must come first. A
    // value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    RegisterAllModules();
    MediaHelper::InstallVideoPanelEngine();
    CVMSApplication application(argc, argv);
    TestAudioShots t;
    // The result is the number of failed tests, so the process exits with 0 only when all pass.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_dorn_audio_shots.moc"
