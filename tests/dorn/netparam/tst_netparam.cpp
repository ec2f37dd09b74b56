// Network parameters: the broadcast packet byte by byte, the address checks, the exchange with a
// loopback responder in place of a LAN device, and the device mode against a simulated device.
#include "core/CVMSApplication.h"
#include "devices/netparam/ModifyIPForm.h"
#include "devices/netparam/NetParamPacket.h"
#include "support/UiLatency.h"
#include <DevSimPorts.h>

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelConfig/CKelNetCfg.h>
#include <KelCore/KelDevice.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/IPEditWidget.h>
#include <SightInfra/NotifierManager.h>
#include <DeviceSimulator.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

constexpr int WaitMs = 15000;
const char* const DevicePassword = "NetParam-Phrase-7";
const QString Mac = QStringLiteral("A1:B2:C3:0D:4E:5F");

CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

// One reply of the responder: the bytes and the address it is sent from.
struct Answer
{
    enum Kind { Good, WrongType, WrongMac, WrongFunction, ZeroResult, OtherValues, Short, Long } kind;
    QString from;
};

} // namespace

Q_DECLARE_METATYPE(QList<Answer>)

namespace {

QByteArray MakeReply(const QByteArray& request, Answer::Kind kind)
{
    QByteArray r = request;
    r.replace(0, 13, "korval.cfg.v3"); // the magic is compared without case
    r[15] = 1;
    r[29] = 1;
    switch (kind) {
    case Answer::WrongType: r[15] = 2; break;
    case Answer::WrongMac: r[20] = char(r[20] ^ 0x01); break;
    case Answer::WrongFunction: r[28] = 0; break;
    case Answer::ZeroResult: r[29] = 0; break;
    case Answer::OtherValues: r[243] = char(r[243] + 1); break;
    case Answer::Short: r.chop(1); break;
    case Answer::Long: r.append('\0'); break;
    case Answer::Good: break;
    }
    return r;
}

// A LAN device on loopback: waits for one request on its port and answers it as told.
class Responder
{
public:
    Responder(int listenPort, int replyPort, QList<Answer> answers)
    {
        m_thread = std::thread([=] {
            QUdpSocket in;
            if (!in.bind(QHostAddress(QHostAddress::LocalHost), quint16(listenPort), QUdpSocket::ShareAddress))
                return;
            m_ready = true;
            if (!in.waitForReadyRead(WaitMs))
                return;
            QByteArray request(int(in.pendingDatagramSize()), '\0');
            in.readDatagram(request.data(), request.size());
            m_request = request;
            for (const Answer& a : answers) {
                QUdpSocket out;
                if (!out.bind(QHostAddress(a.from), 0))
                    continue;
                out.writeDatagram(MakeReply(request, a.kind), QHostAddress(QHostAddress::LocalHost), quint16(replyPort));
                out.waitForBytesWritten(1000);
            }
            m_done = true;
        });
        m_bound = QTest::qWaitFor([this] { return m_ready.load(); }, WaitMs);
    }
    ~Responder()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    QByteArray Request()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_request;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_ready{false}, m_done{false};
    bool m_bound = false;
    QByteArray m_request;
};

// Held by this process (the form's, the responders' and the simulator's sockets bind over it).
int FreeUdpPort()
{
    return DevSimPorts::ReserveUdp();
}

template <class T>
T* child(QObject* parent, const char* name)
{
    return parent->findChild<T*>(QLatin1String(name));
}

} // namespace

class TestNetParam : public QObject
{
    Q_OBJECT

    NetParamSettings m_settings;

    KelRefPtr<IVMSDataDEVSrh> Row()
    {
        KelRefPtr<IVMSDataDEVSrh> row = KelRefPtr<IVMSDataDEVSrh>::Adopt(IVMSDataDEVSrh::CreateObject());
        row->SetID(77);
        row->SetMacAddr(Mac);
        row->SetIP(QStringLiteral("127.0.0.1"), 0, 0);
        row->SetNetWorkCardIP(QStringLiteral("127.0.0.1"));
        row->SetSubMask(QStringLiteral("255.0.0.0"));
        row->SetGateway(QStringLiteral("127.0.0.254"), 0, 0);
        row->setMajorDNS(QStringLiteral("127.0.0.53"), 0, 0);
        row->SetDeviceURL(QStringLiteral("vesk://127.0.0.1:34567"));
        row->SetDHCP(2);
        row->SetDeviceProtocol(QStringLiteral("vesk"));
        return row;
    }

private slots:
    void initTestCase()
    {
        DornTest::SetDeviceRecheckInterval(50);
        // The packet goes to a responder on loopback, never to the LAN.
        m_settings.destination = QStringLiteral("127.0.0.1");
        m_settings.destinationPort = FreeUdpPort();
        m_settings.sendPort = FreeUdpPort();
        m_settings.replyAddress = QStringLiteral("127.0.0.1");
        m_settings.replyPort = FreeUdpPort();
        m_settings.replyWaitMs = 600;
        QVERIFY(m_settings.destinationPort && m_settings.sendPort && m_settings.replyPort);
        m_settings.Save();
    }

    void defaultSettings()
    {
        const NetParamSettings d;
        QCOMPARE(d.destination, QStringLiteral("255.255.255.255"));
        QCOMPARE(d.destinationPort, 5000);
        QCOMPARE(d.sendPort, 5003);
        QCOMPARE(d.replyPort, 5001);
        QCOMPARE(d.replyWaitMs, 3000);
        QCOMPARE(NetParamSettings::Load().destination, QStringLiteral("127.0.0.1"));
    }

    void requestByByte()
    {
        NetParamValues v;
        v.mac = NetParamPacket::MacBytes(Mac);
        v.password = QByteArray("p\xe9ss");
        v.ip = QStringLiteral("192.168.1.20");
        v.gateway = QStringLiteral("192.168.1.1");
        v.mask = QStringLiteral("255.255.255.0");
        v.dns1 = QStringLiteral("8.8.4.4");
        v.dns2 = QStringLiteral("1.0.0.1");
        v.dhcp = false;
        const QByteArray p = NetParamPacket::BuildRequest(v);
        QByteArray expected(285, '\0');
        auto put = [&](int at, const QByteArray& bytes) { expected.replace(at, bytes.size(), bytes); };
        put(0, "KORVAL.CFG.V3");
        put(13, QByteArray::fromHex("24ec0001"));
        put(17, QByteArray::fromHex("a1b2c30d4e5f"));
        put(25, QByteArray::fromHex("01000080"));
        put(49, "admin");
        put(145, QByteArray("p\xe9ss"));
        put(241, QByteArray::fromHex("c0a80114" "c0a80101" "ffffff00" "08080404" "01000001"));
        put(261, QByteArray::fromHex("02"));
        QCOMPARE(p.size(), 285);
        for (int i = 0; i < 285; ++i)
            QVERIFY2(p[i] == expected[i], qPrintable(QStringLiteral("byte %1: %2, expected %3").arg(i).arg(quint8(p[i])).arg(quint8(expected[i]))));
        v.dhcp = true;
        QCOMPARE(quint8(NetParamPacket::BuildRequest(v)[261]), quint8(1));
    }

    void macBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("upper") << QStringLiteral("A1:B2:C3:0D:4E:5F") << QByteArray::fromHex("a1b2c30d4e5f");
        QTest::newRow("lower, dashes") << QStringLiteral("a1-b2-c3-0d-4e-5f") << QByteArray::fromHex("a1b2c30d4e5f");
        QTest::newRow("short text") << QStringLiteral("A1:B2:C") << QByteArray::fromHex("a1b2" "00000000");
        QTest::newRow("empty") << QString() << QByteArray(6, '\0');
    }

    void macBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(NetParamPacket::MacBytes(text), bytes);
    }

    void password_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::newRow("96 bytes") << QString(96, QLatin1Char('x')) << true;
        QTest::newRow("97 bytes") << QString(97, QLatin1Char('x')) << false;
        QTest::newRow("latin-1 letter") << QStringLiteral("caf\u00e9") << true;
        QTest::newRow("outside latin-1") << QStringLiteral("5\u20ac") << false;
        QTest::newRow("empty") << QString() << true;
    }

    void password()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QByteArray out;
        QCOMPARE(NetParamPacket::PasswordBytes(text, &out), taken);
        if (taken)
            QCOMPARE(out, text.toLatin1());
    }

    void addressChecks_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("maskOk");
        QTest::addColumn<bool>("gatewayOk");
        QTest::addColumn<bool>("valuesOk");
        QTest::newRow("/24") << "192.168.1.5" << "192.168.1.1" << "255.255.255.0" << true << true << true;
        QTest::newRow("/8, gateway in another /24") << "10.0.0.5" << "10.1.0.1" << "255.0.0.0" << true << true << true;
        QTest::newRow("/23") << "192.168.1.5" << "192.168.0.1" << "255.255.254.0" << true << true << true;
        QTest::newRow("gateway outside") << "192.168.1.5" << "192.168.2.1" << "255.255.255.0" << true << false << false;
        QTest::newRow("holes in the mask") << "192.168.1.5" << "192.168.1.1" << "255.0.255.0" << false << true << false;
        QTest::newRow("zero mask") << "192.168.1.5" << "10.0.0.1" << "0.0.0.0" << true << true << false;
        QTest::newRow("all-ones mask") << "192.168.1.5" << "192.168.1.5" << "255.255.255.255" << true << true << true;
        QTest::newRow("broadcast address") << "192.168.1.255" << "192.168.1.1" << "255.255.255.0" << true << true << false;
        QTest::newRow("three parts") << "192.168.1" << "192.168.1.1" << "255.255.255.0" << true << false << false;
        QTest::newRow("mask of three parts") << "192.168.1.5" << "192.168.1.1" << "255.255.255" << false << false << false;
        QTest::newRow("part over 255") << "192.168.1.300" << "192.168.1.1" << "255.255.255.0" << true << false << false;
        QTest::newRow("zero gateway") << "192.168.1.5" << "0.0.0.0" << "255.255.255.0" << true << false << false;
    }

    void addressChecks()
    {
        QFETCH(QString, ip);
        QFETCH(QString, gateway);
        QFETCH(QString, mask);
        QFETCH(bool, maskOk);
        QFETCH(bool, gatewayOk);
        QFETCH(bool, valuesOk);
        QCOMPARE(ModifyIPForm::CheckSubnetMask(mask), maskOk);
        QCOMPARE(ModifyIPForm::CheckGateway(ip, gateway, mask), gatewayOk);
        QCOMPARE(ModifyIPForm::CheckValues(ip, gateway, mask), valuesOk);
    }

    void ipEditor()
    {
        bool ok = false;
        QCOMPARE(INFRA::IPEditWidget::IPV4StringToInteger(QStringLiteral("10.1.2.3"), &ok), quint32(0x0A010203));
        QVERIFY(ok);
        INFRA::IPEditWidget::IPV4StringToInteger(QStringLiteral("10.1.2"), &ok);
        QVERIFY(!ok);
        INFRA::IPEditWidget::IPV4StringToInteger(QStringLiteral("10.1.2.-3"), &ok);
        QVERIFY(!ok);
        QCOMPARE(INFRA::IPEditWidget::IntegerToIPV4String(0xC0A80001), QStringLiteral("192.168.0.1"));
    }

    // The reply that counts comes from the device's old or new address, is 285 bytes, is a reply
    // for its MAC and function, says yes and echoes the values.
    void broadcastExchange_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("changed");
        const QString me = QStringLiteral("127.0.0.1");
        QTest::newRow("good reply") << QList<Answer>{{Answer::Good, me}} << true;
        QTest::newRow("from the new address") << QList<Answer>{{Answer::Good, QStringLiteral("127.0.0.5")}} << true;
        QTest::newRow("wrong type, then good") << QList<Answer>{{Answer::WrongType, me}, {Answer::Good, me}} << true;
        QTest::newRow("other mac, then good") << QList<Answer>{{Answer::WrongMac, me}, {Answer::Good, me}} << true;
        QTest::newRow("short, long, then good")
            << QList<Answer>{{Answer::Short, me}, {Answer::Long, me}, {Answer::Good, me}} << true;
        QTest::newRow("other function only") << QList<Answer>{{Answer::WrongFunction, me}} << false;
        QTest::newRow("refused") << QList<Answer>{{Answer::ZeroResult, me}, {Answer::Good, me}} << false;
        QTest::newRow("other values") << QList<Answer>{{Answer::OtherValues, me}} << false;
        QTest::newRow("forged sender") << QList<Answer>{{Answer::Good, QStringLiteral("127.0.0.9")}} << false;
        QTest::newRow("no reply") << QList<Answer>{} << false;
    }

    void broadcastExchange()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, changed);
        KelRefPtr<IVMSDataDEVSrh> row = Row();
        ModifyIPForm form;
        form.SetSearchDevice(row.Get());
        QCOMPARE(form.Mode(), 1);
        form.OnDelayLoading();
        QVERIFY(!child<QCheckBox>(&form, "chkDHCP")->isChecked());
        child<INFRA::IPEditWidget>(&form, "edtIP")->setText(QStringLiteral("127.0.0.5"));
        child<QLineEdit>(&form, "edtPassword")->setText(QStringLiteral("new-secret"));
        QSignalSpy updated(&form, &ModifyIPForm::SigUpdateSearchModel);
        QString newIp, newUrl, newPwd;
        connect(&form, &ModifyIPForm::SigUpdateSearchModel, this, [&](IVMSDataDEVSrh*, IVMSDataDEVSrh* n) {
            newIp = n->GetIP(0);
            newUrl = n->GetDeviceURL();
            newPwd = n->GetSrhPwd();
        });
        INFRA::NotifierManager::instance()->ResetLast();
        Responder device(m_settings.destinationPort, m_settings.replyPort, answers);
        // The reply is awaited on the event loop: the call returns while the window stays live.
        UiLatencyProbe ui;
        ui.Start();
        form.OnModifyNetParam();
        QVERIFY(form.BroadcastPending());
        QVERIFY(form.findChild<INFRA::BusyLoading*>());
        QTRY_VERIFY_WITH_TIMEOUT(!form.BroadcastPending(), WaitMs);
        QVERIFY(!form.findChild<INFRA::BusyLoading*>());
        // The no-reply row waits the whole reply time (600 ms) without holding the window.
        QVERIFY2(ui.Stop() < 450, "the UI thread waited for the device");
        const QByteArray request = device.Request();
        QCOMPARE(request.size(), 285);
        QCOMPARE(request.mid(241, 4), QByteArray::fromHex("7f000005"));
        QCOMPARE(updated.count(), changed ? 1 : 0);
        const auto notice = INFRA::NotifierManager::instance()->LastNotice();
        if (changed) {
            QCOMPARE(notice.kind, 0);
            QCOMPARE(newIp, QStringLiteral("127.0.0.5"));
            QCOMPARE(newUrl, QStringLiteral("vesk://127.0.0.5:34567"));
            QCOMPARE(newPwd, QStringLiteral("new-secret"));
            QCOMPARE(form.result(), int(QDialog::Accepted));
        } else {
            QCOMPARE(notice.kind, 1);
            QVERIFY2(notice.text.endsWith(QLatin1String(",code=-1")), qPrintable(notice.text));
            QCOMPARE(form.result(), 0);
        }
    }

    // Nothing goes out for values or a password the device cannot take.
    void broadcastRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("mask");
        QTest::newRow("password of 97 bytes") << QString(97, QLatin1Char('p')) << QStringLiteral("255.0.0.0");
        QTest::newRow("password outside latin-1") << QStringLiteral("\u043f\u0430\u0440\u043e\u043b\u044c") << QStringLiteral("255.0.0.0");
        QTest::newRow("zero mask") << QStringLiteral("pw") << QStringLiteral("0.0.0.0");
    }

    void broadcastRefusedBeforeSending()
    {
        QFETCH(QString, password);
        QFETCH(QString, mask);
        KelRefPtr<IVMSDataDEVSrh> row = Row();
        ModifyIPForm form;
        form.SetSearchDevice(row.Get());
        form.OnDelayLoading();
        child<QLineEdit>(&form, "edtPassword")->setText(password);
        child<INFRA::IPEditWidget>(&form, "edtMask")->setText(mask);
        QUdpSocket listener;
        QVERIFY(listener.bind(QHostAddress(QHostAddress::LocalHost), quint16(m_settings.destinationPort), QUdpSocket::ShareAddress));
        form.OnModifyNetParam();
        QVERIFY(!listener.waitForReadyRead(300));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().kind, 1);
    }

    void searchRowWithoutDhcpHidesTheLine()
    {
        KelRefPtr<IVMSDataDEVSrh> row = Row();
        row->SetDHCP(0);
        ModifyIPForm form;
        form.SetSearchDevice(row.Get());
        form.show();
        form.OnDelayLoading();
        QVERIFY(child<QCheckBox>(&form, "chkDHCP")->isHidden());
        QVERIFY(child<INFRA::IPEditWidget>(&form, "edtIP")->isEnabled());
        QCOMPARE(child<QLineEdit>(&form, "edtMAC")->text(), Mac);
    }

    // A simulated LAN device takes the packet for its MAC, answers and moves to the address.
    void broadcastToASimulatedDevice()
    {
        DeviceSimulator sim;
        DeviceSimulatorOptions options;
        options.probePort = -1;
        options.relayPort = -1;
        options.controlPort = -1;
        options.netParamPort = m_settings.destinationPort;
        options.netParamReplyPort = m_settings.replyPort;
        QString error;
        QVERIFY2(sim.Start(options, &error), qPrintable(error));
        KelWorldDevice w;
        w.name = QStringLiteral("IPC-lan");
        w.port = DeviceWorldTest::FreePort();
        w.password = QString::fromLatin1(DevicePassword);
        w.mac = Mac;
        w.channels << KelWorldChannel(QStringLiteral("Door"));
        QVERIFY(sim.AddDevice(w, &error));
        KelRefPtr<IVMSDataDEVSrh> row = Row();
        ModifyIPForm form;
        form.SetSearchDevice(row.Get());
        form.OnDelayLoading();
        child<INFRA::IPEditWidget>(&form, "edtIP")->setText(QStringLiteral("127.0.0.8"));
        child<QLineEdit>(&form, "edtPassword")->setText(QString::fromLatin1(DevicePassword));
        QSignalSpy updated(&form, &ModifyIPForm::SigUpdateSearchModel);
        form.OnModifyNetParam();
        QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!sim.Devices().isEmpty() && sim.Devices().first().address == QStringLiteral("127.0.0.8"), WaitMs);
        // A wrong password is refused by the device.
        KelRefPtr<IVMSDataDEVSrh> moved = Row();
        moved->SetIP(QStringLiteral("127.0.0.8"), 0, 0);
        ModifyIPForm again;
        again.SetSearchDevice(moved.Get());
        again.OnDelayLoading();
        child<INFRA::IPEditWidget>(&again, "edtIP")->setText(QStringLiteral("127.0.0.9"));
        child<QLineEdit>(&again, "edtPassword")->setText(QStringLiteral("wrong"));
        INFRA::NotifierManager::instance()->ResetLast();
        again.OnModifyNetParam();
        QTRY_VERIFY_WITH_TIMEOUT(!again.BroadcastPending(), WaitMs);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().kind, 1);
        QCOMPARE(sim.Devices().first().address, QStringLiteral("127.0.0.8"));
        sim.Stop();
    }

    // Device mode: read, write, reboot, and the stored device follows to the new address.
    void deviceModeMovesTheDevice()
    {
        DeviceWorldTest::Clear();
        DornTestStore store("store-phrase-1");
        QVERIFY(store.ok());
        app()->SetServerHandle(store.h);
        KelWorldDevice w;
        w.name = QStringLiteral("IPC-net");
        w.port = DeviceWorldTest::FreePort();
        w.password = QString::fromLatin1(DevicePassword);
        w.mac = Mac;
        w.rebootSeconds = 1;
        w.channels << KelWorldChannel(QStringLiteral("Door"));
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(w.name);
        dev->SetAddress(w.address);
        dev->SetIPPort(w.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QString::fromLatin1(DevicePassword));
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        dev->SetAccessUrl(QStringLiteral("vesk://127.0.0.1:%1").arg(w.port));
        QCOMPARE(DornCreateData(store.h, VMSCategory::Device, dev.Get()), 0);
        {
            ModifyIPForm form;
            form.SetDevice(dev.Get());
            form.show();
            QTRY_COMPARE_WITH_TIMEOUT(child<INFRA::IPEditWidget>(&form, "edtIP")->text(), QStringLiteral("127.0.0.1"), WaitMs);
            QCOMPARE(child<INFRA::IPEditWidget>(&form, "edtMask")->text(), QStringLiteral("255.0.0.0"));
            QCOMPARE(child<QLineEdit>(&form, "edtMAC")->text(), Mac);
            QVERIFY(!child<QLineEdit>(&form, "edtPassword")->isEnabled());
            child<INFRA::IPEditWidget>(&form, "edtIP")->setText(QStringLiteral("127.0.0.6"));
            form.OnModifyNetParam();
            QTRY_COMPARE_WITH_TIMEOUT(form.result(), int(QDialog::Accepted), WaitMs);
            QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().kind, 0);
        }
        KelRefPtr<IVMSDataDEV> stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(store.h, dev->GetID(), stored.Get()), 0);
        QCOMPARE(stored->GetAddress(), QStringLiteral("127.0.0.6"));
        QCOMPARE(stored->GetAccessUrl(), QStringLiteral("vesk://127.0.0.6:%1").arg(w.port));
        // After its reboot the device answers at the new address.
        QVERIFY(QTest::qWaitFor([&] {
            KEL_DEVICE h = nullptr;
            const int rc = KelDeviceLoginTo(&h, QStringLiteral("127.0.0.6"), w.port, QStringLiteral("admin"),
                                            QString::fromLatin1(DevicePassword), false, nullptr);
            KelDeviceClose(h);
            return rc == 0;
        }, WaitMs));
        app()->SetServerHandle(nullptr);
        DeviceWorldTest::Clear();
    }

    // A device that takes the connection and never answers: the form keeps serving events while
    // the change waits for it, and then says the device could not be reached.
    void deviceModeSilentDevice()
    {
        SilentDevice silent;
        QVERIFY(silent.IsListening());
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(silent.Port());
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QString::fromLatin1(DevicePassword));
        ModifyIPForm form;
        form.SetDevice(dev.Get());
        form.show();
        // The read of the device's network fails first, off the UI thread already.
        INFRA::NotifierManager::instance()->ResetLast();
        QTRY_COMPARE_WITH_TIMEOUT(INFRA::NotifierManager::instance()->LastNotice().text,
                                  QStringLiteral("K0491_NetCfgFetchFail"), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!form.findChild<INFRA::BusyLoading*>(), WaitMs);
        child<INFRA::IPEditWidget>(&form, "edtIP")->setText(QStringLiteral("127.0.0.6"));
        child<INFRA::IPEditWidget>(&form, "edtMask")->setText(QStringLiteral("255.0.0.0"));
        child<INFRA::IPEditWidget>(&form, "edtGateway")->setText(QStringLiteral("127.0.0.1"));
        INFRA::NotifierManager::instance()->ResetLast();
        UiLatencyProbe probe;
        probe.Start();
        form.OnModifyNetParam();
        QTRY_COMPARE_WITH_TIMEOUT(INFRA::NotifierManager::instance()->LastNotice().text,
                                  QStringLiteral("K0492_NetCfgBadDevice"), 60000);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 3000, qPrintable(QStringLiteral("the form was held %1 ms").arg(worst)));
        QCOMPARE(form.result(), 0);
    }

    // A write the device refuses leaves it running: no reboot, no change in the store.
    void deviceModeRefusedWriteDoesNotReboot()
    {
        DeviceWorldTest::Clear();
        DornTestStore store("store-phrase-2");
        QVERIFY(store.ok());
        app()->SetServerHandle(store.h);
        KelWorldDevice w;
        w.port = DeviceWorldTest::FreePort();
        w.password = QString::fromLatin1(DevicePassword);
        w.channels << KelWorldChannel(QStringLiteral("Door"));
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetAddress(w.address);
        dev->SetIPPort(w.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(QString::fromLatin1(DevicePassword));
        QCOMPARE(DornCreateData(store.h, VMSCategory::Device, dev.Get()), 0);
        ModifyIPForm form;
        form.SetDevice(dev.Get());
        form.show();
        QTRY_COMPARE_WITH_TIMEOUT(child<INFRA::IPEditWidget>(&form, "edtIP")->text(), QStringLiteral("127.0.0.1"), WaitMs);
        // The simulated world refuses any address off loopback.
        child<INFRA::IPEditWidget>(&form, "edtIP")->setText(QStringLiteral("10.0.0.7"));
        child<INFRA::IPEditWidget>(&form, "edtGateway")->setText(QStringLiteral("10.0.0.1"));
        form.OnModifyNetParam();
        QTRY_VERIFY_WITH_TIMEOUT(!form.findChild<INFRA::BusyLoading*>(), WaitMs);
        const auto notice = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(notice.kind, 1);
        QVERIFY(notice.text.contains(QLatin1String("code=-6")));
        // Still online at the old address (a reboot would have closed it).
        KEL_DEVICE h = nullptr;
        QCOMPARE(KelDeviceLoginTo(&h, w.address, w.port, QStringLiteral("admin"), QString::fromLatin1(DevicePassword), false, nullptr), 0);
        CKelNetCfg cfg;
        QCOMPARE(KelDeviceIoControl(h, KelIoCode::NetCfg, nullptr, &cfg, 5000), 0);
        QCOMPARE(QByteArray(cfg.GetNetAdapterCfgList().value(0).GetHostIP()), QByteArray("127.0.0.1"));
        KelDeviceClose(h);
        KelRefPtr<IVMSDataDEV> stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(store.h, dev->GetID(), stored.Get()), 0);
        QCOMPARE(stored->GetAddress(), QStringLiteral("127.0.0.1"));
        app()->SetServerHandle(nullptr);
    }
};


int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestNetParam test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_netparam.moc"
