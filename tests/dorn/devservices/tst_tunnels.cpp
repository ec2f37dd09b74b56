// Cloud tunnels of the device table: the URLs handed out, the tunnel type and scheme, notices,
// restarts, removal, and the IoT probe, over the world's relay on loopback.
#include "DevServicesFixture.h"
#include "DevServicesTests.h"

#include "devices/CDeviceManager.h"

#include <KelBase/CKelMsg.h>
#include <KelBase/CKelUrl.h>
#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>
#include <KelNetSDK/KelNetSDK.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/KelNetSDKTest.h>

#include <QtTest>

class TestTunnels : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServicesStore> m_store;
    std::unique_ptr<DevManagerForm> m_page;

    DevManagerForm& page() { return *m_page; }
    CDeviceManager* tunnels() { return page().GetTunnelManager(); }

    CKelString cgiUrl(unsigned id)
    {
        CKelString url;
        page().GetDeviceCgiUrl(id, url);
        return url;
    }
    CKelString accessUrl(unsigned id)
    {
        CKelString url;
        page().GetDeviceAccessUrl(id, url);
        return url;
    }
    template <class F>
    auto of(unsigned id, F f) -> decltype(f(std::declval<CDevice&>()))
    {
        decltype(f(std::declval<CDevice&>())) out{};
        tunnels()->WithDevice(id, [&](CDevice& d) { out = f(d); });
        return out;
    }
    // The tunnel handles are stored when their creation returns, which may be after their first
    // report has set the URLs.
    bool tunnelsStored(unsigned id)
    {
        return of(id, [](CDevice& d) { return d.CgiTunnel() != 0 && d.AccessTunnel() != 0; });
    }

    // A cloud-id device of the world and its stored twin.
    unsigned addCloudDevice(KelWorldDevice* world, const QString& cloudId, const QVariantMap& extra = {})
    {
        *world = WorldDevice(QStringLiteral("Cloud-") + cloudId, world->type);
        world->cloudId = cloudId;
        world->mac = QStringLiteral("02:00:5e:aa:bb:cc");
        world->model = QStringLiteral("IOT-7");
        if (DeviceWorldTest::AddDevice(*world) != 0)
            return 0;
        QVariantMap fields{{"name", world->name}, {"addr", ""}, {"port", 0}, {"cloud", 20000}, {"cloudid", cloudId},
                           {"addrmode", 5}, {"pwd", world->password}, {"type", world->type}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            fields[it.key()] = it.value();
        return m_store->Add(fields);
    }

private slots:
    void init()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        DeviceWorldTest::Clear();
        m_store.reset(new ServicesStore);
        QVERIFY(m_store->ok());
        m_page.reset(new DevManagerForm);
    }

    void cleanup()
    {
        m_page.reset();
        m_store.reset();
        DeviceWorldTest::Clear();
        // Every tunnel went with the page.
        QCOMPARE(KelNetSDKTest::TunnelCount(), 0);
    }

    // The page hands out the local URLs once the tunnels are up; the CGI and the device answer
    // through them; the stored device keeps no tunnel URL.
    void tunnelledDeviceIsReachedThroughLocalUrls()
    {
        KelWorldDevice w;
        const unsigned id = addCloudDevice(&w, QStringLiteral("VKT%1").arg(DeviceWorldTest::FreePort()));
        QVERIFY(id);
        QVERIFY(cgiUrl(id).IsEmpty());
        InitPage(page());
        QTRY_VERIFY_WITH_TIMEOUT(!cgiUrl(id).IsEmpty() && !accessUrl(id).IsEmpty(), 20000);
        const CKelUrl cgi(cgiUrl(id));
        QCOMPARE(cgi.GetProtocol().ToQString(), QStringLiteral("http"));
        QCOMPARE(cgi.GetHost().ToQString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(cgi.GetPath().ToQString(), QStringLiteral("/nimbocgi"));
        QCOMPARE(cgi.GetUser().ToQString(), QStringLiteral("admin"));
        QCOMPARE(cgi.GetPassword().ToQString(), w.password);
        const CKelUrl access(accessUrl(id));
        QCOMPARE(access.GetProtocol().ToQString(), QStringLiteral("vesk"));
        QCOMPARE(access.GetHost().ToQString(), QStringLiteral("127.0.0.1"));
        QVERIFY(access.GetPort() != cgi.GetPort());
        QCOMPARE(of(id, [](CDevice& d) { return d.CgiType(); }), 2);

        // The CGI over the tunnel.
        KEL_CGI conn = nullptr;
        QCOMPARE(KelCGIConfigCreate(&conn, cgiUrl(id).GetBuffer()), 0);
        KelCGIRecordStatus states;
        QCOMPARE(KelCGIGetRecordStatus(conn, &states), 0);
        QCOMPARE(states.count, 1);
        KelCGIFreeRecordStatus(&states);
        KelCGIConfigDelete(conn);
        // The device's own protocol over the access tunnel.
        KEL_DEVICE dev = nullptr;
        QCOMPARE(KelDeviceOpen(&dev, accessUrl(id).GetBuffer(), "admin", w.password.toUtf8().constData()), 0);
        KelDeviceClose(dev);

        auto stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(m_store->h, id, stored.Get()), 0);
        QVERIFY(!stored->GetCgiUrl().contains(QString::number(cgi.GetPort())));
        QVERIFY(!stored->GetAccessUrl().contains(QString::number(access.GetPort())));
    }

    // A device taken from a cloud account has no account of its own: its tunnels' URLs carry
    // the session key of the account's login through the relay, which opens the CGI and the
    // device. (Marked disconnected, so that the device link does not log in to it here.)
    void accountBoundDeviceOpensWithTheSessionKey()
    {
        KelWorldDevice w;
        const QString cloudId = QStringLiteral("VKA%1").arg(DeviceWorldTest::FreePort());
        w = WorldDevice(QStringLiteral("Cloud-") + cloudId, w.type);
        w.cloudId = cloudId;
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KEL_DEVICE first = nullptr;
        KelDeviceLogin login;
        QCOMPARE(KelDeviceLoginTo(&first, cloudId, 0, w.user, w.password, false, &login), 0);
        KelDeviceClose(first);
        QCOMPARE(login.accessKey.size(), 32);
        const unsigned id = m_store->Add({{"name", w.name}, {"addr", "127.0.0.1"}, {"port", 0}, {"cloud", 7},
                                          {"cloudid", cloudId}, {"addrmode", 5}, {"type", 500}, {"user", ""},
                                          {"account", "owner@sight.test"}, {"accesskey", login.accessKey},
                                          {"manualdisc", true}});
        QVERIFY(id);
        InitPage(page());
        QTRY_VERIFY_WITH_TIMEOUT(!cgiUrl(id).IsEmpty() && !accessUrl(id).IsEmpty(), 20000);
        const CKelUrl cgi(cgiUrl(id));
        QCOMPARE(cgi.GetUser().ToQString(), login.accessKey);
        QCOMPARE(cgi.GetPassword().ToQString(), login.accessKey);
        KEL_CGI conn = nullptr;
        QCOMPARE(KelCGIConfigCreate(&conn, cgiUrl(id).GetBuffer()), 0);
        KelCGIRecordStatus states;
        QCOMPARE(KelCGIGetRecordStatus(conn, &states), 0);
        KelCGIFreeRecordStatus(&states);
        KelCGIConfigDelete(conn);
        const CKelUrl access(accessUrl(id));
        KEL_DEVICE dev = nullptr;
        QCOMPARE(KelDeviceOpen(&dev, accessUrl(id).GetBuffer(), access.GetUser().GetBuffer(), access.GetPassword().GetBuffer()), 0);
        KelDeviceClose(dev);
    }

    void typeAndScheme_data()
    {
        QTest::addColumn<QString>("cloudId");
        QTest::addColumn<QString>("storedCgi");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("um id, whatever the stored URL") << "um12345" << "https://10.0.0.1" << 2 << "http://";
        QTest::newRow("no stored URL") << "VK1" << "" << 2 << "http://";
        QTest::newRow("HTTPS in capitals") << "VK2" << "HTTPS://10.0.0.1:443" << 2 << "https://";
        QTest::newRow("plain http") << "VK3" << "http://10.0.0.1:80" << 3 << "http://";
    }

    void typeAndScheme()
    {
        QFETCH(QString, cloudId);
        QFETCH(QString, storedCgi);
        QFETCH(int, type);
        QFETCH(QString, scheme);
        // No world device: the tunnel is asked for but never comes up.
        const unsigned id = m_store->Add({{"name", "c"}, {"addr", ""}, {"port", 0}, {"cloud", 20000}, {"cloudid", cloudId},
                                          {"addrmode", 5}, {"cgiurl", storedCgi}});
        InitPage(page());
        QTRY_VERIFY(of(id, [](CDevice& d) { return d.CgiTunnel(); }) != 0);
        QCOMPARE(of(id, [](CDevice& d) { return d.CgiType(); }), type);
        QCOMPARE(of(id, [](CDevice& d) { return d.CgiScheme().ToQString(); }), scheme);
        QVERIFY(cgiUrl(id).IsEmpty());
    }

    void addressModeOneGetsNoCgiTunnel()
    {
        const unsigned id = m_store->Add({{"name", "m1"}, {"cloud", 20000}, {"cloudid", "VK9"}, {"addrmode", 1}, {"port", 39555}});
        InitPage(page());
        QTRY_VERIFY(of(id, [](CDevice& d) { return d.AccessTunnel(); }) != 0);
        QCOMPARE(of(id, [](CDevice& d) { return d.CgiTunnel(); }), int64_t(0));
    }

    // A device reached at its address gets a manager entry but no cloud client and no tunnel;
    // its stored URLs are handed out.
    void deviceOfItsOwnAddressUsesItsStoredUrls()
    {
        const unsigned id = m_store->Add({{"name", "lan"}, {"port", 39556}, {"cgiurl", "http://127.0.0.1:40556"}});
        InitPage(page());
        QCOMPARE(tunnels()->DeviceCount(), 1);
        QVERIFY(!of(id, [](CDevice& d) { return d.HasCloudClient(); }));
        QTest::qWait(300); // the pool's start message has run (nothing should come of it)
        QCOMPARE(of(id, [](CDevice& d) { return d.CgiTunnel() + d.AccessTunnel(); }), int64_t(0));
        QCOMPARE(cgiUrl(id).ToQString(), QStringLiteral("http://127.0.0.1:40556"));
    }

    // Notices: a port of 0 or another cloud id change nothing; 600 of the CGI tunnel empties the
    // URLs, 600 of type 3 keeps them.
    void notices()
    {
        KelWorldDevice w;
        const QString cloudId = QStringLiteral("VKN%1").arg(DeviceWorldTest::FreePort());
        const unsigned id = addCloudDevice(&w, cloudId, {{"cgiurl", "http://10.0.0.2:80"}}); // type 3
        QVERIFY(id);
        InitPage(page());
        QTRY_VERIFY_WITH_TIMEOUT(!cgiUrl(id).IsEmpty() && !accessUrl(id).IsEmpty() && tunnelsStored(id), 20000);
        const CKelString before = cgiUrl(id);
        CDevice* device = nullptr;
        tunnels()->WithDevice(id, [&](CDevice& d) { device = &d; });
        const QByteArray other = "VK-other";
        CKelMsg first(0, const_cast<char*>(other.constData()), reinterpret_cast<void*>(intptr_t(4242)));
        CKelMsg second(0, reinterpret_cast<void*>(intptr_t(2)));
        CDevice::OnCloudID(device, nullptr, 100, &first, &second);
        QCOMPARE(cgiUrl(id).ToQString(), before.ToQString());
        const QByteArray mine = cloudId.toUtf8();
        CKelMsg zero(0, const_cast<char*>(mine.constData()), nullptr);
        CDevice::OnCloudID(device, nullptr, 100, &zero, &second);
        QCOMPARE(cgiUrl(id).ToQString(), before.ToQString());

        const int64_t cgiTunnel = of(id, [](CDevice& d) { return d.CgiTunnel(); });
        KelNetSDKTest::Notify(cgiTunnel, 600); // type 3
        QCOMPARE(cgiUrl(id).ToQString(), before.ToQString());
        const int64_t accessTunnel = of(id, [](CDevice& d) { return d.AccessTunnel(); });
        KelNetSDKTest::Notify(accessTunnel, 600); // type 1
        QVERIFY(cgiUrl(id).IsEmpty());
        QVERIFY(accessUrl(id).IsEmpty());
    }

    // Only a change of address, account, key or URLs restarts; the URLs then carry the new account.
    void restarts()
    {
        KelWorldDevice w;
        const unsigned id = addCloudDevice(&w, QStringLiteral("VKR%1").arg(DeviceWorldTest::FreePort()));
        InitPage(page());
        QTRY_VERIFY_WITH_TIMEOUT(!cgiUrl(id).IsEmpty() && tunnelsStored(id), 20000);
        const int64_t first = of(id, [](CDevice& d) { return d.CgiTunnel(); });
        auto* row = VMSDataCast<IVMSDataDEV>(page().GetDeviceModel()->GetRowDataByID(id));
        auto renamed = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(row->Clone()));
        renamed->SetName(QStringLiteral("renamed"));
        tunnels()->ModifyDevice(renamed.Get(), row);
        QTest::qWait(300);
        QCOMPARE(of(id, [](CDevice& d) { return d.CgiTunnel(); }), first);

        QVERIFY(DeviceWorldTest::SetPassword(w.address, w.port, QStringLiteral("new-pass-9")));
        auto changed = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(row->Clone()));
        changed->SetPwd(QStringLiteral("new-pass-9"));
        tunnels()->ModifyDevice(changed.Get(), row);
        QTRY_VERIFY_WITH_TIMEOUT(of(id, [](CDevice& d) { return d.CgiTunnel(); }) != first, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(CKelUrl(cgiUrl(id)).GetPassword().ToQString(), QStringLiteral("new-pass-9"), 20000);
        QCOMPARE(tunnels()->DeviceCount(), 1);
    }

    void removedRowClosesItsTunnels()
    {
        KelWorldDevice w;
        const unsigned id = addCloudDevice(&w, QStringLiteral("VKX%1").arg(DeviceWorldTest::FreePort()));
        InitPage(page());
        QTRY_VERIFY_WITH_TIMEOUT(!cgiUrl(id).IsEmpty(), 20000);
        // The CGI tunnel may be up before the other one.
        QTRY_COMPARE_WITH_TIMEOUT(KelNetSDKTest::TunnelCount(), 2, 20000);
        auto* row = VMSDataCast<IVMSDataDEV>(page().GetDeviceModel()->GetRowDataByID(id));
        page().CloseTunnelFor(row);
        QCOMPARE(tunnels()->DeviceCount(), 0);
        QVERIFY(cgiUrl(id).IsEmpty());
        QTRY_COMPARE(KelNetSDKTest::TunnelCount(), 0);
    }

    // An IoT device that comes up through its CGI tunnel is stored as one.
    void iotProbeMarksTheStoredDevice()
    {
        KelWorldDevice w;
        w.type = 3;
        const QString cloudId = QStringLiteral("VKI%1").arg(DeviceWorldTest::FreePort());
        const unsigned id = addCloudDevice(&w, cloudId, {{"type", 0}});
        QVERIFY(id);
        InitPage(page());
        auto stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetDev(m_store->h, id, stored.Get()) == 0 && stored->IsIOTDev(), 20000);
        QCOMPARE(stored->GetType(), 3);
        QCOMPARE(stored->GetMAC(), w.mac);
        QCOMPARE(stored->GetCloudID(), cloudId);
        QVERIFY(!stored->GetCgiUrl().contains(QLatin1String("nimbocgi")));
    }
};

int RunTunnelTests(int argc, char** argv)
{
    TestTunnels test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_tunnels.moc"
