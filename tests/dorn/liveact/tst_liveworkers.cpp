// The live page's one-shot device workers against the in-process device simulator: alarm output
// support, state and switch, image stitching support, distance read and write, the device
// user's listen right with its 10 s reuse, smart light read and next mode, warning light and
// siren; answers for a closed cell are dropped and a device that cannot be reached answers as a
// zeroed record.

#include "LiveWorkers.h"
#include "SubWinToolbar.h"
#include "core/CVMSApplication.h"

#include <DevSimLive.h>
#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VideoPanel.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QJsonArray>
#include <QToolButton>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const char* const StorePassword = "Live-Workers-Phrase1";
const char* const CamPassword = "cam-worker-5512";
constexpr int Channels = 12;

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

} // namespace

class TestLiveWorkers : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    KelWorldDevice m_cam;
    unsigned m_devId = 0;
    std::unique_ptr<INFRA::VideoPanel> m_panel;

    DORN_HANDLE h() const { return m_store->h; }
    CKelString Cgi(const QString& password = QString::fromLatin1(CamPassword)) const
    {
        return CKelString(QStringLiteral("http://admin:%1@127.0.0.1:%2").arg(password).arg(m_cam.httpPort));
    }
    // The camera as the simulator holds it now.
    KelWorldDevice Sim() const
    {
        for (const KelWorldDevice& d : DeviceWorldTest::Simulator()->Devices()) {
            if (d.port == m_cam.port)
                return d;
        }
        return KelWorldDevice();
    }
    // Changes the camera in the world (it keeps what it holds now otherwise).
    void Change(const std::function<void(KelWorldDevice&)>& change)
    {
        KelWorldDevice d = Sim();
        d.password = m_cam.password; // the simulator hands devices out without it
        change(d);
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
    }
    // A cell of the panel bound to channel (1-based) of the camera.
    INFRA::VideoGrid* CellOf(int index, int channel)
    {
        INFRA::VideoGrid* g = m_panel->GetIndexGrid(index, true);
        IVMSDataPanelGrid rec;
        rec.SetDevID(int(m_devId));
        rec.SetChanIndex(channel);
        g->SetGridData(&rec);
        return g;
    }
    void SetImage(int channel, const QJsonObject& image)
    {
        Change([&](KelWorldDevice& d) { d.channels[channel - 1].image = image; });
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<INFRA::VideoGrid*>();
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        app()->SetServerHandle(h());
        DornTest::SetDeviceRecheckInterval(200);

        DeviceWorldTest::Clear();
        m_cam.name = QStringLiteral("Worker camera");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        m_cam.type = 1;
        m_cam.lockAfter = 0; // the wrong-password rows must not lock the camera for the others
        for (int i = 1; i <= Channels; ++i) {
            KelWorldChannel c(QStringLiteral("Ch%1").arg(i));
            c.recordDays = 0;
            m_cam.channels << c;
        }
        m_cam.abilities = {8, 12, 13, 16};
        m_cam.alarmOutputs = 2;
        KelWorldChannel& gate = m_cam.channels[0];
        gate.warningLight = gate.whistle = true;
        gate.whistleOn = true;
        gate.stitching = true;
        gate.stitchingDistance = 8;
        gate.alarmOutput = 1;
        m_cam.channels[1].alarmOutput = 2;
        m_cam.channels[1].image = QJsonObject{{QStringLiteral("smartLight"), QJsonObject{{QStringLiteral("mode"), 0},
                                                                                          {QStringLiteral("modes"), QJsonArray{0, 2}}}}};
        m_cam.cgiAbility = QJsonObject{{QStringLiteral("25"), 1}};
        m_cam.userRights = QJsonObject{{QStringLiteral("admin"),
                                        QJsonObject{{QStringLiteral("Audio_07"), true}, {QStringLiteral("Audio_12"), true},
                                                    {QStringLiteral("Audio_02"), false}}}};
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
        m_panel.reset(new INFRA::VideoPanel);
        m_panel->SetGridLayout(2, 2);
    }

    void cleanupTestCase()
    {
        m_panel.reset();
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            app()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    // The CGI connection opens only with the device's account and while it is online.
    void connectionNeedsAccountAndDevice_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right account") << QString::fromLatin1(CamPassword) << true << true;
        QTest::newRow("wrong password") << QStringLiteral("nope-123") << true << false;
        QTest::newRow("offline") << QString::fromLatin1(CamPassword) << false << false;
    }
    void connectionNeedsAccountAndDevice()
    {
        QFETCH(QString, password);
        QFETCH(bool, online);
        QFETCH(bool, opens);
        QVERIFY(DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_cam.port, online));
        KEL_CGI cgi = nullptr;
        const int rc = KelCGIConfigCreate(&cgi, Cgi(password).GetBuffer());
        KelCGIConfigDelete(cgi);
        QVERIFY(DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_cam.port, true));
        DeviceWorldTest::SetLocked(QStringLiteral("127.0.0.1"), m_cam.port, false);
        QCOMPARE(rc == 0, opens);
        QCOMPARE(cgi != nullptr, opens);
    }

    // Support of a channel's alarm output, its state, and a switch to the other state.
    void alarmOutput()
    {
        LiveWorkerHub hub;
        INFRA::VideoGrid* cell = CellOf(0, 1);
        QSignalSpy support(&hub, &LiveWorkerHub::SigSupportAlarmOut);
        QSignalSpy status(&hub, &LiveWorkerHub::SigAlarmOutStatus);
        QSignalSpy tip(&hub, &LiveWorkerHub::SigTipAlarmOut);

        hub.RequestAlarmOut(cell, Cgi(), 1, 1);
        hub.RequestAlarmOut(cell, Cgi(), 3, 1); // a channel without output
        QTRY_COMPARE_WITH_TIMEOUT(support.count(), 2, 20000);
        QList<bool> answers{support.at(0).at(1).toBool(), support.at(1).at(1).toBool()};
        std::sort(answers.begin(), answers.end());
        QCOMPARE(answers, (QList<bool>{false, true}));
        QCOMPARE(support.at(0).at(0).value<INFRA::VideoGrid*>(), cell);

        Change([](KelWorldDevice& d) { d.alarmOutputsOn = {}; });
        hub.RequestAlarmOut(cell, Cgi(), 1, 3);
        QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, 20000);
        QCOMPARE(status.takeFirst().at(1).toBool(), false);

        hub.RequestAlarmOut(cell, Cgi(), 1, 2);
        QTRY_COMPARE_WITH_TIMEOUT(tip.count(), 1, 20000);
        QCOMPARE(tip.takeFirst().at(0).toBool(), true);
        QVERIFY(Sim().alarmOutputsOn.contains(1));
        hub.RequestAlarmOut(cell, Cgi(), 1, 3);
        QTRY_COMPARE_WITH_TIMEOUT(status.count(), 1, 20000);
        QCOMPARE(status.takeFirst().at(1).toBool(), true);

        // Back off again.
        hub.RequestAlarmOut(cell, Cgi(), 1, 2);
        QTRY_COMPARE_WITH_TIMEOUT(tip.count(), 1, 20000);
        QCOMPARE(tip.takeFirst().at(0).toBool(), true);
        QVERIFY(!Sim().alarmOutputsOn.contains(1));

        // A channel whose status cannot be read switches nothing and answers false.
        hub.RequestAlarmOut(cell, Cgi(), 3, 2);
        QTRY_COMPARE_WITH_TIMEOUT(tip.count(), 1, 20000);
        QCOMPARE(tip.takeFirst().at(0).toBool(), false);
        QCOMPARE(Sim().alarmOutputsOn, QList<int>{});

        // The reaper takes the finished workers.
        QTRY_COMPARE_WITH_TIMEOUT(hub.WorkerCount(0), 0, 20000);
    }

    // Without a connection an alarm request ends without an answer and a light read answers a
    // zeroed record.
    void unreachableDevice()
    {
        LiveWorkerHub hub;
        INFRA::VideoGrid* cell = CellOf(0, 1);
        QSignalSpy support(&hub, &LiveWorkerHub::SigSupportAlarmOut);
        QSignalSpy lights(&hub, &LiveWorkerHub::sigWhiteLight);
        QSignalSpy stitching(&hub, &LiveWorkerHub::SigSupportStitching);
        QSignalSpy listen(&hub, &LiveWorkerHub::sigSpportListen);
        const CKelString wrong = Cgi(QStringLiteral("not-the-password"));
        hub.RequestAlarmOut(cell, wrong, 1, 1);
        hub.RequestListen(cell, wrong, CKelString("admin"), 7);
        hub.RequestWhiteLight(cell, 0, wrong, 1);
        hub.RequestStitching(cell, wrong, 1, -2);
        QTRY_COMPARE_WITH_TIMEOUT(lights.count(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(stitching.count(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(hub.WorkerCount(0) == 0 && hub.WorkerCount(4) == 0, 20000);
        hub.StopAll(); // the listen worker too
        QCoreApplication::processEvents();
        QCOMPARE(lights.at(0), (QList<QVariant>{0, 0, QVariant::fromValue(cell), false, false}));
        QCOMPARE(stitching.at(0).at(1).toBool(), false);
        QCOMPARE(support.count(), 0);
        QCOMPARE(listen.count(), 0);
    }

    // Stitching support needs both the ability byte and the channel's switch; the distance is
    // read and written in whole metres.
    void stitching()
    {
        LiveWorkerHub hub;
        INFRA::VideoGrid* cell = CellOf(0, 1);
        QSignalSpy support(&hub, &LiveWorkerHub::SigSupportStitching);
        QSignalSpy distance(&hub, &LiveWorkerHub::SigStitchingDistance);
        hub.RequestStitching(cell, Cgi(), 1, -2);
        QTRY_COMPARE_WITH_TIMEOUT(support.count(), 1, 20000);
        QCOMPARE(support.takeFirst().at(1).toBool(), true);
        hub.RequestStitching(cell, Cgi(), 2, -2); // the channel does not stitch
        QTRY_COMPARE_WITH_TIMEOUT(support.count(), 1, 20000);
        QCOMPARE(support.takeFirst().at(1).toBool(), false);

        hub.RequestStitching(cell, Cgi(), 1, -1);
        QTRY_COMPARE_WITH_TIMEOUT(distance.count(), 1, 20000);
        QCOMPARE(distance.takeFirst().at(1).toInt(), 8);

        hub.RequestStitching(cell, Cgi(), 1, ImageStitchingThread::DistanceOf(37.9));
        QTRY_COMPARE_WITH_TIMEOUT(Sim().channels[0].stitchingDistance, 37, 20000);
        QCOMPARE(ImageStitchingThread::DistanceOf(1.99), 1);
        QCOMPARE(distance.count(), 0); // a write answers nothing
    }

    void listenKeys_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("7") << 7 << "Audio_07" << true;
        QTest::newRow("12") << 12 << "Audio_12" << true;
        QTest::newRow("denied") << 2 << "Audio_02" << false;
        QTest::newRow("missing") << 3 << "Audio_03" << false;
    }
    void listenKeys()
    {
        QFETCH(int, channel);
        QFETCH(QString, key);
        QFETCH(bool, allowed);
        QCOMPARE(QString::fromStdString(ListenThread::RightKey(channel)), key);
        LiveWorkerHub hub;
        INFRA::VideoGrid* cell = CellOf(0, channel);
        QSignalSpy listen(&hub, &LiveWorkerHub::sigSpportListen);
        hub.RequestListen(cell, Cgi(), CKelString("admin"), channel);
        QTRY_COMPARE_WITH_TIMEOUT(listen.count(), 1, 20000);
        QCOMPARE(listen.at(0).at(0).value<INFRA::VideoGrid*>(), cell);
        QCOMPARE(listen.at(0).at(1).toBool(), allowed);
    }

    // A second cell of the same device within 10 s is answered from the finished worker, with its
    // own channel, without a new request (the device's changed rights are not seen).
    void listenAnswersFromFinishedWorker()
    {
        LiveWorkerHub hub;
        INFRA::VideoGrid* a = CellOf(0, 7);
        INFRA::VideoGrid* b = CellOf(1, 12);
        QSignalSpy listen(&hub, &LiveWorkerHub::sigSpportListen);
        hub.RequestListen(a, Cgi(), CKelString("admin"), 7);
        QTRY_COMPARE_WITH_TIMEOUT(listen.count(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(hub.RunningCount(2), 0, 20000); // its body has returned
        QCOMPARE(hub.WorkerCount(2), 1);
        const QJsonObject before = Sim().userRights;
        Change([](KelWorldDevice& d) { d.userRights = QJsonObject{{QStringLiteral("admin"), QJsonObject{}}}; });

        hub.RequestListen(b, Cgi(), CKelString("admin"), 12);
        QCOMPARE(listen.count(), 2); // answered at once, on this thread
        QCOMPARE(listen.at(1).at(0).value<INFRA::VideoGrid*>(), b);
        QCOMPARE(listen.at(1).at(1).toBool(), true);
        QCOMPARE(hub.WorkerCount(2), 1);

        // Another URL (another account text) asks the device again.
        const CKelString other(QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(CamPassword).arg(m_cam.httpPort));
        hub.RequestListen(b, other, CKelString("admin"), 12);
        QCOMPARE(hub.WorkerCount(2), 2);
        QTRY_COMPARE_WITH_TIMEOUT(listen.count(), 3, 20000);
        QCOMPARE(listen.at(2).at(1).toBool(), false);
        Change([&](KelWorldDevice& d) { d.userRights = before; });
    }

    // Read and next mode of the smart light through the device connection.
    void smartLight()
    {
        LiveWorkerHub hub;
        INFRA::VideoGrid* cell = CellOf(0, 2);
        QSignalSpy light(&hub, &LiveWorkerHub::sigSmartLight);
        hub.RequestSmartLight(cell, 0);
        QTRY_COMPARE_WITH_TIMEOUT(light.count(), 1, 20000);
        QCOMPARE(light.takeFirst().at(0).toInt(), 0);
        // Supported {0, 2}: 0 gives 2, 2 gives 0.
        for (int expected : {2, 0, 2}) {
            hub.RequestSmartLight(cell, 1);
            QTRY_COMPARE_WITH_TIMEOUT(light.count(), 1, 20000);
            QCOMPARE(light.takeFirst().at(0).toInt(), expected);
        }
        hub.RequestSmartLight(cell, 0);
        QTRY_COMPARE_WITH_TIMEOUT(light.count(), 1, 20000);
        QCOMPARE(light.takeFirst().at(0).toInt(), 2);
    }

    void nextMode_data()
    {
        QTest::addColumn<QList<int>>("supported");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("next");
        QTest::newRow("{0,2} 0") << QList<int>{0, 2} << 0 << 2;
        QTest::newRow("{0,2} 2") << QList<int>{0, 2} << 2 << 0;
        QTest::newRow("{0,2} 1 not listed") << QList<int>{0, 2} << 1 << 2;
        QTest::newRow("{1} 1") << QList<int>{1} << 1 << 1;
        QTest::newRow("{1} 0 not listed") << QList<int>{1} << 0 << 1;
        QTest::newRow("none") << QList<int>{} << 0 << -1;
    }
    void nextMode()
    {
        QFETCH(QList<int>, supported);
        QFETCH(int, current);
        QFETCH(int, next);
        QCOMPARE(SmartLightThread::NextMode(supported, current), next);
    }

    // Cameras whose settings give no answer: no image parameters read as -1; a next mode with no
    // supported mode writes nothing and answers nothing; both abilities read as -1.
    void smartLightWithoutAnswer_data()
    {
        QTest::addColumn<QJsonObject>("image");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("answer"); // -2: none
        const QJsonValue none;
        const QJsonArray noProfiles{none, none, none};
        QTest::newRow("read, no image parameters") << QJsonObject{{QStringLiteral("profiles"), noProfiles}} << 0 << -1;
        QTest::newRow("read, both abilities")
            << QJsonObject{{QStringLiteral("smartLight"), QJsonObject{{QStringLiteral("abilities"), QJsonArray{0, 1}}}}} << 0 << -1;
        QTest::newRow("next, no mode")
            << QJsonObject{{QStringLiteral("smartLight"), QJsonObject{{QStringLiteral("mode"), 1}, {QStringLiteral("modes"), QJsonArray{}}}}} << 1
            << -2;
        QTest::newRow("next, no function 22")
            << QJsonObject{{QStringLiteral("profiles"), QJsonArray{QJsonObject{}, QJsonObject{}, QJsonObject{}}}} << 1 << -2;
    }
    void smartLightWithoutAnswer()
    {
        QFETCH(QJsonObject, image);
        QFETCH(int, mode);
        QFETCH(int, answer);
        SetImage(3, image);
        LiveWorkerHub hub;
        INFRA::VideoGrid* cell = CellOf(0, 3);
        QSignalSpy light(&hub, &LiveWorkerHub::sigSmartLight);
        hub.RequestSmartLight(cell, mode);
        QTRY_COMPARE_WITH_TIMEOUT(hub.WorkerCount(3), 0, 20000);
        QCoreApplication::processEvents();
        if (answer == -2) {
            QCOMPARE(light.count(), 0);
            QCOMPARE(Sim().channels[2].image.value(QStringLiteral("smartLight")).toObject().value(QStringLiteral("mode")).toInt(-1),
                     image.value(QStringLiteral("smartLight")).toObject().value(QStringLiteral("mode")).toInt(-1));
        } else {
            QCOMPARE(light.count(), 1);
            QCOMPARE(light.at(0).at(0).toInt(), answer);
        }
    }

    // The smart light answer reaches the page while the tool bar sits on the worker's cell or is
    // hidden, and is dropped while it shows another cell.
    void smartLightFollowsToolBar()
    {
        LiveWorkerHub hub;
        INFRA::VideoGrid* cell = CellOf(0, 2);
        INFRA::VideoGrid* other = CellOf(1, 2);
        m_panel->show();
        QWidget bar(other);
        hub.SetToolBar(&bar);
        bar.show();
        QSignalSpy light(&hub, &LiveWorkerHub::sigSmartLight);
        hub.RequestSmartLight(cell, 0);
        QTRY_COMPARE_WITH_TIMEOUT(hub.WorkerCount(3), 0, 20000);
        QCoreApplication::processEvents();
        QCOMPARE(light.count(), 0);
        bar.setParent(cell);
        bar.show();
        hub.RequestSmartLight(cell, 0);
        QTRY_COMPARE_WITH_TIMEOUT(light.count(), 1, 20000);
        bar.hide();
        hub.RequestSmartLight(cell, 0);
        QTRY_COMPARE_WITH_TIMEOUT(light.count(), 2, 20000);
        m_panel->hide();
    }

    // Reading and toggling the warning light and siren of a channel.
    void warningLightAndSiren()
    {
        LiveWorkerHub hub;
        INFRA::VideoGrid* cell = CellOf(0, 1);
        QSignalSpy lights(&hub, &LiveWorkerHub::sigWhiteLight);
        Change([](KelWorldDevice& d) {
            d.channels[0].warningLightOn = false;
            d.channels[0].whistleOn = true;
        });
        hub.RequestWhiteLight(cell, 0, Cgi(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(lights.count(), 1, 20000);
        QCOMPARE(lights.takeFirst(), (QList<QVariant>{0, 1, QVariant::fromValue(cell), true, true}));
        hub.RequestWhiteLight(cell, 2, Cgi(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(Sim().channels[0].warningLightOn, 20000);
        hub.RequestWhiteLight(cell, 1, Cgi(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!Sim().channels[0].whistleOn, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(hub.WorkerCount(4), 0, 20000);
        QCOMPARE(lights.count(), 0); // toggles answer nothing
        hub.RequestWhiteLight(cell, 0, Cgi(), 2); // a channel without lights
        QTRY_COMPARE_WITH_TIMEOUT(lights.count(), 1, 20000);
        QCOMPARE(lights.takeFirst(), (QList<QVariant>{0, 0, QVariant::fromValue(cell), false, false}));
    }

    // The tool bar's hooks on a cell of the stored recorder (abilities 8, 12, 13, 16 from its
    // login): the smart light mode is asked while the device is online, channel lights come from
    // the device's abilities, stitching is asked of the page (the recorder is no IPC), and each
    // device question goes to the page as its signal; the listen answer of a worker reaches the
    // tool bar through the page's setter.
    void toolBarHooksAskThePage()
    {
        QTRY_VERIFY_WITH_TIMEOUT(([this] {
                                     auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
                                     return DornGetDev(h(), m_devId, dev.Get()) == 0 && dev->IsOnline() && dev->IsSupport(12);
                                 }()),
                                 20000);
        SubWinToolbar bar;
        INFRA::VideoGrid* cell = CellOf(0, 1);
        bar.Attach(cell);
        QSignalSpy smart(&bar, &SubWinToolbar::SignalGetSmartLightMode);
        QSignalSpy lights(&bar, &SubWinToolbar::SignalGetWarnningLightWhistle);
        QSignalSpy stitching(&bar, &SubWinToolbar::SignalGetImageStitchingSupport);
        QSignalSpy alarm(&bar, &SubWinToolbar::SignalGetAlarmOutSupport);
        QSignalSpy listen(&bar, &SubWinToolbar::SignalGetListenSupport);
        QSignalSpy rights(&bar, &SubWinToolbar::SignalVerifyUserPermission);
        bar.Refresh();
        QCOMPARE(smart.count(), 1);
        QCOMPARE(lights.count(), 1);
        QVERIFY(bar.m_channelLights);
        QVERIFY(bar.m_supportWarningLight && bar.m_supportWhistle);
        QVERIFY(bar.IsLightPolling());
        QVERIFY(bar.IsAlarmOutPolling());
        QCOMPARE(stitching.count(), 1);
        QVERIFY(!bar.m_supportStitching);
        QCOMPARE(alarm.count(), 1);
        QCOMPARE(listen.count(), 1);
        QVERIFY(!bar.IsListenSupported());
        QCOMPARE(rights.count(), 1);

        // The page's answers, as it applies them.
        LiveWorkerHub hub;
        connect(&hub, &LiveWorkerHub::sigSpportListen, &bar, [&bar](INFRA::VideoGrid* c, bool allowed) {
            if (c == bar.Grid() && allowed != bar.IsListenSupported()) {
                bar.SetListenSupport(allowed);
                bar.Relayout();
            }
        });
        connect(&hub, &LiveWorkerHub::SigSupportAlarmOut, &bar, [&bar](INFRA::VideoGrid*, bool on) { bar.SetAlarmOutSupport(on); });
        hub.RequestListen(cell, Cgi(), CKelString("admin"), 12);
        hub.RequestAlarmOut(cell, Cgi(), 1, 1);
        QTRY_VERIFY_WITH_TIMEOUT(bar.IsListenSupported() && bar.m_supportAlarmOut, 20000);
        bar.resize(400, 30);
        bar.Relayout();
        QVERIFY(!bar.m_btnListen->isHidden());
        QVERIFY(!bar.m_btnAlarmOut->isHidden());
        bar.Detach();
        QVERIFY(!bar.IsLightPolling() && !bar.IsAlarmOutPolling());
    }

    // What the world tells of its users: the world file's rights, else every channel for the
    // device's own login user and nothing for others.
    void worldUserRights_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("allowed");
        const QByteArray named = R"({"devices":[{"port":30001,"channels":2,"userRights":{"guest":{"Audio_02":true,"Audio_01":false}}}]})";
        const QByteArray plain = R"({"devices":[{"port":30001,"channels":2}]})";
        QTest::newRow("named user") << named << "guest" << QStringList{"Audio_02"};
        QTest::newRow("login user by default") << plain << "admin" << QStringList{"Audio_01", "Audio_02"};
        QTest::newRow("other user") << plain << "guest" << QStringList{};
    }
    void worldUserRights()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, user);
        QFETCH(QStringList, allowed);
        QList<KelWorldDevice> devices;
        QString error;
        QVERIFY2(DevSimWorld::Parse(json, QStringLiteral("test"), &devices, &error), qPrintable(error));
        QCOMPARE(devices.size(), 1);
        const QJsonObject rights = DevSimLive::RightsOf(devices.first(), user);
        QStringList got;
        for (auto it = rights.begin(); it != rights.end(); ++it) {
            if (it.value().toBool())
                got << it.key();
        }
        QCOMPARE(got, allowed);
    }

    // A cell closed while its worker runs gets no answer; the page's destruction stops every
    // worker, running or not.
    void answerForClosedCellIsDropped()
    {
        LiveWorkerHub hub;
        QSignalSpy status(&hub, &LiveWorkerHub::SigAlarmOutStatus);
        QSignalSpy lights(&hub, &LiveWorkerHub::sigWhiteLight);
        {
            INFRA::VideoPanel panel;
            panel.SetGridLayout(1, 1);
            INFRA::VideoGrid* gone = panel.GetIndexGrid(0, true);
            hub.RequestAlarmOut(gone, Cgi(), 1, 3);
            hub.RequestWhiteLight(gone, 0, Cgi(), 1);
        }
        hub.RequestWhiteLight(nullptr, 0, Cgi(), 1); // no cell named: answered as it is
        QTRY_COMPARE_WITH_TIMEOUT(lights.count(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(hub.WorkerCount(0) == 0 && hub.WorkerCount(4) == 0, 20000);
        QCoreApplication::processEvents();
        QCOMPARE(status.count(), 0);
        QCOMPARE(lights.count(), 1);
        QCOMPARE(lights.at(0).at(2).value<INFRA::VideoGrid*>(), nullptr);

        auto* page = new LiveWorkerHub;
        page->RequestStitching(CellOf(0, 1), Cgi(), 1, -1);
        page->RequestListen(CellOf(0, 1), Cgi(), CKelString("admin"), 1);
        delete page; // joins the running workers; their answers go nowhere
        QCoreApplication::processEvents();
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestLiveWorkers test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_liveworkers.moc"
