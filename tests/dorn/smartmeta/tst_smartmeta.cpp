// The smart-metadata streams of a live panel's cells against the in-process device simulator:
// one shared stream per channel, closed with its last cell; the addresses of plain and cloud
// devices; the keys; failures that leave nothing open.

#include "SmartActionCtrl.h"
#include "core/CVMSApplication.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSmart.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <KelFSBase/KelSmartRecords.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QtTest>

#include <atomic>
#include <mutex>
#include <memory>

namespace {

const char* const StorePassword = "Smart-Meta-Phrase1";
const char* const CamPassword = "smart-cam-pass-4";
constexpr int WaitMs = 20000;

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// The owner's callback: counts the result frames and what else arrives.
struct Results
{
    std::atomic<int> bodies{0}, statuses{0};
    IKelCallback callback{this, &Results::OnSignal};
    static int OnSignal(void* ctx, unsigned code, void* p1, void* p2, void*)
    {
        auto* self = static_cast<Results*>(ctx);
        if (code == KelNoticeSmart::SmartFrame && p1 && static_cast<IKelSmartFrame*>(p2)->GetHumanShapeNum() == 1)
            ++self->bodies;
        else if (code == 2104)
            ++self->statuses;
        return 0;
    }
};

PreviewCellInfo Cell(unsigned devId, int index, unsigned chnId = 0)
{
    return PreviewCellInfo(0, devId, chnId, index, 2, 0, 1, 1, 0);
}

} // namespace

class TestSmartMeta : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    KelWorldDevice m_cam;
    unsigned m_devId = 0;
    unsigned m_chn2 = 0;
    unsigned m_cloud = 0, m_cloudRtsp = 0, m_cloudDirect = 0, m_rtspDevice = 0, m_keyless = 0;

    DORN_HANDLE h() const { return m_store->h; }

    // withChannel: a channel 1 of its own (a device the link reaches gets its channels from it).
    unsigned AddDevice(const QString& name, const std::function<void(IVMSDataDEV*)>& fill, bool withChannel = true)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QStringLiteral("data-only-1"));
        dev->SetProtocal(QStringLiteral("vesk"));
        fill(dev.Get());
        if (DornCreateData(h(), VMSCategory::Device, dev.Get()) != 0)
            return 0;
        if (!withChannel)
            return dev->GetID();
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(dev->GetID());
        chn->SetChnIndex(1);
        chn->SetChnName(name + QStringLiteral(" 1"));
        if (dev->GetProtocal() == QLatin1String("rtsp"))
            chn->SetStreamURLs({QStringLiteral("rtsp://127.0.0.1:554/live/1")});
        DornCreateData(h(), VMSCategory::Channel, chn.Get());
        return dev->GetID();
    }

    // The smart streams the simulated camera serves now on a channel.
    int Served(int channel) const { return DeviceWorldTest::SmartStreams(QStringLiteral("127.0.0.1"), m_cam.port, channel); }

    QString Tunnel(unsigned devId) const
    {
        return devId == m_cloud ? QStringLiteral("vesk://127.0.0.1:%1/").arg(m_cam.port) : QString();
    }

    std::unique_ptr<SmartActionCtrl> NewCtrl(Results* results)
    {
        std::unique_ptr<SmartActionCtrl> ctrl(new SmartActionCtrl);
        ctrl->SetCallback(&results->callback);
        ctrl->accessUrlSource = [this](unsigned devId) { return Tunnel(devId); };
        return ctrl;
    }

private slots:
    void initTestCase()
    {
        KelSmartSettings s;
        s.reconnectMs = 200;
        KelSmartSetSettings(s);
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        app()->SetServerHandle(h());
        DornTest::SetDeviceRecheckInterval(200);

        DeviceWorldTest::Clear();
        m_cam.name = QStringLiteral("Hall camera");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QString::fromLatin1(CamPassword);
        m_cam.mainWidth = 320;
        m_cam.mainHeight = 180;
        m_cam.subWidth = 160;
        m_cam.subHeight = 90;
        m_cam.fps = 5;
        m_cam.channels = {KelWorldChannel(QStringLiteral("Hall")), KelWorldChannel(QStringLiteral("Stairs"))};
        m_cam.channels[0].bodyDetection = true;
        m_cam.channels[1].bodyDetection = true;
        m_cam.channels[1].smartResults = {0, 3};
        m_cam.channels[1].smartPeriod = 1;
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        m_devId = AddDevice(m_cam.name, [this](IVMSDataDEV* d) {
            d->SetAddress(QStringLiteral("127.0.0.1"));
            d->SetIPPort(m_cam.port);
            d->SetPwd(m_cam.password);
            d->SetEnabled(true);
            d->SetAddressMode(1);
        }, false);
        QVERIFY(m_devId);
        QVERIFY(DornTest::WaitDeviceState(h(), m_devId, 28, 0, WaitMs));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(h(), m_devId, channels.Get()) >= 2, WaitMs);
        IVMSDataCHN* chn2 = nullptr;
        DornQueryChanByIDX(h(), m_devId, 2, &chn2);
        QVERIFY(chn2);
        m_chn2 = chn2->GetID();
        chn2->Release();

        // Devices that exist only in the store.
        m_cloud = AddDevice(QStringLiteral("Cloud vesk"), [](IVMSDataDEV* d) {
            d->SetCloud(1);
            d->SetCloudLoginType(0);
            d->SetAccessUrl(QStringLiteral("vesk://tunnel.invalid:1/"));
        });
        m_cloudRtsp = AddDevice(QStringLiteral("Cloud rtsp"), [](IVMSDataDEV* d) {
            d->SetCloud(1);
            d->SetCloudLoginType(0);
            d->SetProtocal(QStringLiteral("rtsp"));
            d->SetAccessUrl(QStringLiteral("rtsp://127.0.0.1:554/"));
        });
        m_cloudDirect = AddDevice(QStringLiteral("Cloud direct"), [this](IVMSDataDEV* d) {
            d->SetCloud(1);
            d->SetCloudLoginType(4);
            d->SetAddress(QStringLiteral("127.0.0.1"));
            d->SetIPPort(m_cam.port + 7);
        });
        m_rtspDevice = AddDevice(QStringLiteral("Plain rtsp"), [](IVMSDataDEV* d) {
            d->SetProtocal(QStringLiteral("rtsp"));
            d->SetAddress(QStringLiteral("127.0.0.1"));
            d->SetIPPort(554);
        });
        m_keyless = AddDevice(QStringLiteral("Keyless"), [this](IVMSDataDEV* d) {
            d->SetAddress(QStringLiteral("127.0.0.1"));
            d->SetIPPort(m_cam.port + 9);
        });
        QVERIFY(m_cloud && m_cloudRtsp && m_cloudDirect && m_rtspDevice && m_keyless);
    }

    void cleanupTestCase()
    {
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            app()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    void streamUrlOfACell_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("channel"); // "", "object" or "other"
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("url"); // %1 the camera's port, %2 its password
        QTest::newRow("channel by index") << "camera" << 2 << "" << 0 << "vesk://admin:%2@127.0.0.1:%1/mode=real&idc=2&ids=1";
        QTest::newRow("channel by object id") << "camera" << 0 << "object" << 0 << "vesk://admin:%2@127.0.0.1:%1/mode=real&idc=2&ids=1";
        // A group video item's id is no channel: the device and index find it.
        QTest::newRow("item id falls back to the index") << "camera" << 2 << "other" << 0 << "vesk://admin:%2@127.0.0.1:%1/mode=real&idc=2&ids=1";
        QTest::newRow("no device") << "none" << 1 << "" << -4 << "";
        QTest::newRow("unknown device") << "unknown" << 1 << "" << -4 << "";
        QTest::newRow("no such channel") << "camera" << 9 << "" << -4 << "";
        QTest::newRow("cloud device through its tunnel") << "cloud" << 1 << "" << 0 << "vesk://127.0.0.1:%1/mode=smart&idc=1&ap=2";
        QTest::newRow("cloud device without a tunnel") << "cloudDirectless" << 1 << "" << -4 << "";
        QTest::newRow("cloud device without idc=") << "cloudRtsp" << 1 << "" << -4 << "";
        QTest::newRow("cloud device logged in directly") << "cloudDirect" << 1 << "" << 0 << "vesk://admin:data-only-1@127.0.0.1:%3/mode=real&idc=1&ids=1";
    }

    void streamUrlOfACell()
    {
        QFETCH(QString, device);
        QFETCH(int, index);
        QFETCH(QString, channel);
        QFETCH(int, result);
        QFETCH(QString, url);
        Results results;
        auto ctrl = NewCtrl(&results);
        unsigned devId = 0;
        if (device == QLatin1String("camera"))
            devId = m_devId;
        else if (device == QLatin1String("unknown"))
            devId = 987654;
        else if (device == QLatin1String("cloud"))
            devId = m_cloud;
        else if (device == QLatin1String("cloudDirectless")) {
            devId = m_cloud;
            ctrl->accessUrlSource = [](unsigned) { return QString(); };
        } else if (device == QLatin1String("cloudRtsp")) {
            devId = m_cloudRtsp;
            ctrl->accessUrlSource = [](unsigned) { return QStringLiteral("rtsp://127.0.0.1:554/"); };
        } else if (device == QLatin1String("cloudDirect"))
            devId = m_cloudDirect;
        const unsigned chnId = channel == QLatin1String("object") ? m_chn2 : channel == QLatin1String("other") ? 77777 : 0;
        QString out = QStringLiteral("left over");
        QCOMPARE(ctrl->GetCellStreamUrl(Cell(devId, index, chnId), out), result);
        url.replace(QLatin1String("%1"), QString::number(m_cam.port))
            .replace(QLatin1String("%2"), QString::fromLatin1(CamPassword))
            .replace(QLatin1String("%3"), QString::number(m_cam.port + 7));
        QCOMPARE(out, url);
    }

    void keysOfTheDevice_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("key");
        // The camera's key is the one its login handed out.
        QTest::newRow("device with a key") << "camera" << 0 << "";
        // No default key: a device without one opens with empty keys.
        QTest::newRow("device without a key") << "keyless" << 0 << "";
        QTest::newRow("no device") << "none" << -4 << "";
    }

    void keysOfTheDevice()
    {
        QFETCH(QString, device);
        QFETCH(int, result);
        QFETCH(QString, key);
        Results results;
        auto ctrl = NewCtrl(&results);
        const unsigned devId = device == QLatin1String("camera") ? m_devId : device == QLatin1String("keyless") ? m_keyless : 0;
        if (devId == m_devId) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(VMSDataCast<IVMSDataDEV>(DornGetVMSObject(h(), VMSType::Device, m_devId)));
            QVERIFY(dev);
            key = dev->GetAccessKey();
            QVERIFY(!key.isEmpty());
        }
        QString k1 = QStringLiteral("x"), k2 = QStringLiteral("x"), k3 = QStringLiteral("x");
        QCOMPARE(ctrl->GetCellKeys(Cell(devId, 1), k1, k2, k3), result);
        if (result == 0) {
            QCOMPARE(k1, key);
            QCOMPARE(k2, key);
            QCOMPARE(k3, key);
        }
    }

    // Two cells on one channel share one stream; it closes with the second.
    void oneStreamPerChannel()
    {
        Results results;
        auto ctrl = NewCtrl(&results);
        const PreviewCellInfo a = Cell(m_devId, 1), b = Cell(m_devId, 1, 0);
        QCOMPARE(ctrl->AttachCell(a), 0);
        QCOMPARE(ctrl->AttachCell(b), 0);
        QCOMPARE(ctrl->Streams().size(), 1);
        const QString smart = QStringLiteral("vesk://127.0.0.1:%1/mode=smart&idc=1&ap=2").arg(m_cam.port);
        QVERIFY(ctrl->Streams().contains(smart));
        QCOMPARE(ctrl->Streams().value(smart).count, 2);
        QTRY_COMPARE_WITH_TIMEOUT(Served(1), 1, WaitMs);
        // Every frame reaches the owner's callback.
        QTRY_VERIFY_WITH_TIMEOUT(results.bodies.load() >= 3, WaitMs);
        QCOMPARE(ctrl->DetachCell(a), 0);
        QCOMPARE(ctrl->Streams().value(smart).count, 1);
        QTest::qWait(300);
        QCOMPARE(Served(1), 1);
        QCOMPARE(ctrl->DetachCell(b), 0);
        QVERIFY(ctrl->Streams().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(Served(1), 0, WaitMs);
        const int after = results.bodies.load();
        QTest::qWait(500);
        QCOMPARE(results.bodies.load(), after);
    }

    // Scripted results come as binary frames: the channel's picture as scene, the object cut from
    // it with its own picture, picture information, the device time and rising ids, kinds in turn.
    void scriptedResultsCarryPictures()
    {
        struct Scripted
        {
            std::mutex lock;
            QList<int> types, ids;
            QList<QSize> scenes;
            QStringList labels;
            bool crops = true;
            IKelCallback callback{this, &Scripted::OnSignal};
            static int OnSignal(void* ctx, unsigned code, void*, void* p2, void*)
            {
                auto* self = static_cast<Scripted*>(ctx);
                auto* f = static_cast<IKelSmartFrame*>(p2);
                if (code != KelNoticeSmart::SmartFrame || !f || (f->GetFaceNum() == 0 && f->GetVehicleShapeNum() == 0))
                    return 0;
                IKelSmartObject* o = f->GetFaceNum() ? static_cast<IKelSmartObject*>(f->GetFace(0)) : f->GetVehicleShape(0);
                QImage scene;
                if (f->GetPacket())
                    scene.loadFromData(f->GetPacket()->FrameGetData(), f->GetPacket()->FrameGetLength());
                QImage crop;
                const bool cropOk = o->GetPacket() && crop.loadFromData(o->GetPacket()->FrameGetData(), o->GetPacket()->FrameGetLength());
                std::lock_guard<std::mutex> g(self->lock);
                self->types << f->GetType();
                self->ids << o->GetObjectId();
                self->scenes << scene.size();
                self->crops = self->crops && cropOk && o->GetPicInfo() && crop.size() == o->GetRect().size();
                const QByteArray& info = f->GetPicInfo();
                self->labels << (info.size() >= 64 ? KelSmartRecord::Text(info.constData() + 32, 32) : QString());
                return 0;
            }
        } got;
        std::unique_ptr<SmartActionCtrl> ctrl(new SmartActionCtrl);
        ctrl->SetCallback(&got.callback);
        QCOMPARE(ctrl->AttachCell(Cell(m_devId, 2, m_chn2)), 0);
        QTRY_VERIFY_WITH_TIMEOUT([&] { std::lock_guard<std::mutex> g(got.lock); return got.types.size() >= 3; }(), WaitMs);
        QCOMPARE(ctrl->DetachCell(Cell(m_devId, 2, m_chn2)), 0);
        std::lock_guard<std::mutex> g(got.lock);
        QCOMPARE(QSet<int>(got.types.begin(), got.types.begin() + 2), (QSet<int>{0, 3}));
        QVERIFY(got.types[0] != got.types[1]);
        QVERIFY(got.ids[1] > got.ids[0] && got.ids[2] > got.ids[1]);
        QCOMPARE(got.scenes[0], QSize(640, 360));
        QVERIFY(got.crops);
        QCOMPARE(got.labels[0], QStringLiteral("Stairs"));
    }

    void channelsOfOneDeviceOpenTheirOwnStreams()
    {
        Results results;
        auto ctrl = NewCtrl(&results);
        QCOMPARE(ctrl->AttachCell(Cell(m_devId, 1)), 0);
        QCOMPARE(ctrl->AttachCell(Cell(m_devId, 0, m_chn2)), 0);
        QCOMPARE(ctrl->Streams().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(Served(1), 1, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(Served(2), 1, WaitMs);
        // The second cell is known by its channel object id when it goes, as the live cell's
        // controller leaves it.
        QCOMPARE(ctrl->DetachCell(Cell(m_devId, 2, m_chn2)), 0);
        QTRY_COMPARE_WITH_TIMEOUT(Served(2), 0, WaitMs);
        QCOMPARE(Served(1), 1);
        QCOMPARE(ctrl->DetachCell(Cell(m_devId, 1)), 0);
        QTRY_COMPARE_WITH_TIMEOUT(Served(1), 0, WaitMs);
    }

    void failedAttachLeavesNothing_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("result");
        QTest::newRow("cloud device without idc=") << "cloudRtsp" << -4;
        QTest::newRow("no device") << "none" << -4;
        QTest::newRow("no such channel") << "camera9" << -4;
        // No device-protocol address: the smart address stays empty.
        QTest::newRow("device on another protocol") << "rtsp" << -4;
    }

    void failedAttachLeavesNothing()
    {
        QFETCH(QString, device);
        QFETCH(int, result);
        Results results;
        auto ctrl = NewCtrl(&results);
        ctrl->accessUrlSource = [](unsigned) { return QStringLiteral("rtsp://127.0.0.1:554/"); };
        QCOMPARE(ctrl->AttachCell(Cell(m_devId, 2)), 0);
        PreviewCellInfo info = Cell(0, 1);
        if (device == QLatin1String("cloudRtsp"))
            info = Cell(m_cloudRtsp, 1);
        else if (device == QLatin1String("camera9"))
            info = Cell(m_devId, 9);
        else if (device == QLatin1String("rtsp"))
            info = Cell(m_rtspDevice, 1);
        QCOMPARE(ctrl->AttachCell(info), result);
        QCOMPARE(ctrl->Streams().size(), 1);
        QCOMPARE(ctrl->Streams().first().count, 1);
        // Its detach does not take the other cell's stream either.
        ctrl->DetachCell(info);
        QCOMPARE(ctrl->Streams().size(), 1);
        QCOMPARE(ctrl->DetachCell(Cell(m_devId, 2)), 0);
        QVERIFY(ctrl->Streams().isEmpty());
    }

    void detachOfAChannelNeverAttached()
    {
        Results results;
        auto ctrl = NewCtrl(&results);
        QCOMPARE(ctrl->AttachCell(Cell(m_devId, 1)), 0);
        QCOMPARE(ctrl->DetachCell(Cell(m_devId, 2)), 0);
        QCOMPARE(ctrl->Streams().size(), 1);
        QCOMPARE(ctrl->Streams().first().count, 1);
        QCOMPARE(ctrl->DetachCell(Cell(m_devId, 1)), 0);
        QVERIFY(ctrl->Streams().isEmpty());
    }

    // A cell's stream closes with the cell even when its address can no longer be built (the
    // tunnel went): the detach still answers the failure.
    void detachWhenTheAddressWent()
    {
        Results results;
        auto ctrl = NewCtrl(&results);
        QCOMPARE(ctrl->AttachCell(Cell(m_cloud, 1)), 0);
        QCOMPARE(ctrl->Streams().size(), 1);
        ctrl->accessUrlSource = [](unsigned) { return QString(); };
        QCOMPARE(ctrl->DetachCell(Cell(m_cloud, 1)), -4);
        QVERIFY(ctrl->Streams().isEmpty());
    }

    // The controller goes with its panel: what is still open closes, and no frame reaches the
    // owner's callback afterwards.
    void controllerGoneClosesItsStreams()
    {
        auto results = std::make_unique<Results>();
        auto ctrl = NewCtrl(results.get());
        QCOMPARE(ctrl->AttachCell(Cell(m_devId, 1)), 0);
        QTRY_VERIFY_WITH_TIMEOUT(results->bodies.load() > 0, WaitMs);
        ctrl.reset();
        const int seen = results->bodies.load();
        QTRY_COMPARE_WITH_TIMEOUT(Served(1), 0, WaitMs);
        QTest::qWait(300);
        QCOMPARE(results->bodies.load(), seen);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestSmartMeta test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smartmeta.moc"
