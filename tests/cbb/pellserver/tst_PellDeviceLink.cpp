// The management server logs in to each device once for all its clients: what its device link
// finds reaches every logged-in client, also after another client has gone.
#include <PellServer/PellServer.h>

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>

#include "cbb/dornclient/NoticeRecorder.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

constexpr char Password[] = "link-test-only1";
constexpr int WaitMs = 30000;
const unsigned StateNotice = VMSNotice::Code(VMSCategory::System, VMSNotice::SystemData);

enum : int { Online = 28, Offline = 29 };

// A client handle on the server, logged in as admin, with a recorder attached; logged out
// again when told (the recorder stays attached).
struct Client
{
    explicit Client(const QByteArray& address, bool stayLoggedIn = true)
    {
        rc = DornCreateServer(address.constData(), &h);
        if (rc == DornResult::Ok)
            rc = DornUserLogin(h, "admin", Password, nullptr);
        if (rc == DornResult::Ok)
            rc = DornAttachServer(h, &seen.holder);
        if (rc == DornResult::Ok && !stayLoggedIn)
            rc = DornUserLogout(h, "admin", Password);
    }
    ~Client()
    {
        if (h) {
            DornAttachServer(h, nullptr);
            DornDeleteServer(h);
        }
    }
    // How many state events of the device with that type and code arrived so far.
    int States(unsigned dev, int type, int code, bool forInitOnly = false) const
    {
        int n = 0;
        for (const NoticeRecorder::Entry& e : seen.Entries()) {
            if (e.code != StateNotice || !e.object)
                continue;
            QVector<IVMSData*> items;
            if (auto* list = dynamic_cast<IVMSList*>(e.object.Get()))
                items = list->GetTable();
            else
                items.append(e.object.Get());
            for (IVMSData* item : items) {
                const auto* evt = VMSDataCast<IVMSDataEVT>(item);
                if (evt && evt->GetDevice() == dev && evt->GetType() == type && evt->GetCode() == code &&
                    (!forInitOnly || evt->IsForInit()))
                    ++n;
            }
        }
        return n;
    }
    int AllStates() const { return int(seen.Codes().count(StateNotice)); }

    DORN_HANDLE h = nullptr;
    NoticeRecorder seen;
    int rc = DornResult::Failed;
};

// The name the store's row of the device holds now, read on a connection of its own (empty when
// there is no such row).
QString StoredName(const QString& storePath, unsigned devId)
{
    const QString connection = QStringLiteral("link-test-row");
    QString name;
    if (DornTest::OpenStoreTables(storePath, false, connection)) {
        QSqlQuery q(QSqlDatabase::database(connection, false));
        q.prepare(QStringLiteral("SELECT json FROM objects WHERE type = ? AND id = ?"));
        q.addBindValue(int(VMSType::Device));
        q.addBindValue(devId);
        if (q.exec() && q.next()) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->FromJson(QJsonDocument::fromJson(q.value(0).toByteArray()).object());
            name = dev->GetName();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return name;
}

} // namespace

class TestPellDeviceLink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(PellInitialize(), 0);
        QCOMPARE(DornInitialize(), 0);
        DornTest::SetDeviceRecheckInterval(100);
    }

    void statesReachEveryLoggedInClient();
    void aChangeStoredWhileTheLinkWritesStays_data();
    void aChangeStoredWhileTheLinkWritesStays();
    void cleanupTestCase() { PellInvalidate(); }
};

void TestPellDeviceLink::statesReachEveryLoggedInClient()
{
    // A device that locks after two wrong passwords in a row: a server that logged in once per
    // client would lock it with two clients and a wrong password.
    KelWorldDevice cam;
    cam.name = QStringLiteral("Shared cam");
    cam.password = QStringLiteral("shared-pass1");
    cam.lockAfter = 2;
    cam.lockSeconds = 600;
    cam.channels.append(KelWorldChannel{QStringLiteral("ch1"), {}, false});
    QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);

    QTemporaryDir data;
    PellSetDataFolder(data.path().toUtf8().constData());
    PellSetDefaultPassword(Password);
    PellSetAutoCreateSupperUser(true);
    PELL_HANDLE server = PellCreateServer(0);
    QVERIFY(server);
    QCOMPARE(PellStartServer(server), 0);
    PellSetDefaultPassword("");
    const QByteArray address = "127.0.0.1:" + QByteArray::number(PellServerPort(server));
    {
        Client a(address);
        auto b = std::make_unique<Client>(address);
        Client outsider(address, false); // connected and attached, without a session
        QCOMPARE(a.rc, int(DornResult::Ok));
        QCOMPARE(b->rc, int(DornResult::Ok));
        QCOMPARE(outsider.rc, int(DornResult::Ok));

        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(cam.name);
        dev->SetAddress(cam.address);
        dev->SetIPPort(cam.port);
        dev->SetUser(cam.user);
        dev->SetPwd(QStringLiteral("wrong-pass1"));
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        QCOMPARE(DornCreateData(a.h, VMSCategory::Device, dev.Get()), 0);
        const unsigned id = dev->GetID();
        QVERIFY(id != 0);

        // One refused login, heard by both clients; the device is not locked by it.
        QTRY_COMPARE_WITH_TIMEOUT(a.States(id, Offline, DornResult::WrongPassword), 1, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(b->States(id, Offline, DornResult::WrongPassword), 1, WaitMs);
        dev->SetPwd(cam.password);
        QCOMPARE(DornUpdateDev(b->h, dev.Get()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(a.States(id, Online, 0), 1, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(b->States(id, Online, 0), 1, WaitMs);
        QCOMPARE(a.States(id, Offline, DornResult::Locked), 0);
        QCOMPARE(b->States(id, Offline, DornResult::Locked), 0);

        // The device goes away and comes back: both hear each change.
        QVERIFY(DeviceWorldTest::SetOnline(cam.address, cam.port, false));
        QTRY_COMPARE_WITH_TIMEOUT(a.States(id, Offline, -1), 1, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(b->States(id, Offline, -1), 1, WaitMs);
        QVERIFY(DeviceWorldTest::SetOnline(cam.address, cam.port, true));
        QTRY_COMPARE_WITH_TIMEOUT(a.States(id, Online, 0), 2, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(b->States(id, Online, 0), 2, WaitMs);
        // Each client's view of the device follows what the link stored.
        auto copy = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QVERIFY(DornTest::WaitDeviceState(b->h, id, Online, 0, WaitMs));
        QCOMPARE(DornGetDev(b->h, id, copy.Get()), 0);
        QCOMPARE(copy->IsOnline(), 1);

        // A client logging in later finds the state stored and hears it when it asks.
        Client late(address);
        QCOMPARE(late.rc, int(DornResult::Ok));
        QCOMPARE(DornGetDev(late.h, id, copy.Get()), 0);
        QCOMPARE(copy->IsOnline(), 1);
        QCOMPARE(DornQueryDeviceStatus(late.h, {}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(late.States(id, Online, 0, true), 1, WaitMs);
        QCOMPARE(a.States(id, Online, 0, true), 0); // the answer goes to the asking client only

        // A client that goes stops nothing for the others.
        b.reset();
        QVERIFY(DeviceWorldTest::SetOnline(cam.address, cam.port, false));
        QTRY_COMPARE_WITH_TIMEOUT(a.States(id, Offline, -1), 2, WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(late.States(id, Offline, -1), 1, WaitMs);
        QVERIFY(DeviceWorldTest::SetOnline(cam.address, cam.port, true));
        QTRY_COMPARE_WITH_TIMEOUT(a.States(id, Online, 0), 3, WaitMs);

        // Without a session nothing of it is heard.
        QVERIFY(DornTest::WaitDeviceState(a.h, id, Online, 0, WaitMs));
        QVERIFY(DornTest::WaitIdle(outsider.h, WaitMs));
        QCOMPARE(outsider.AllStates(), 0);
    }
    PellStopServer(server);
    PellReleaseServer(server);
    DeviceWorldTest::RemoveDevice(cam.address, cam.port);
}

void TestPellDeviceLink::aChangeStoredWhileTheLinkWritesStays_data()
{
    QTest::addColumn<bool>("remove");
    QTest::newRow("renamed") << false;
    QTest::newRow("removed") << true;
}

// The link takes its copy of a device under the server's lock, finds a new state, and stores
// it. A client's rename or removal committed in between (its connection's handle needs no lock
// of the link's to store) must stay: the link stores only the state it found over the row, and
// writes no row back that is gone.
void TestPellDeviceLink::aChangeStoredWhileTheLinkWritesStays()
{
    QFETCH(bool, remove);
    KelWorldDevice cam;
    cam.name = QStringLiteral("Gate cam");
    cam.password = QStringLiteral("gate-pass1");
    cam.channels.append(KelWorldChannel{QStringLiteral("ch1"), {}, false});
    QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);

    QTemporaryDir data;
    PellSetDataFolder(data.path().toUtf8().constData());
    PellSetDefaultPassword(Password);
    PellSetAutoCreateSupperUser(true);
    PELL_HANDLE server = PellCreateServer(0);
    QVERIFY(server);
    QCOMPARE(PellStartServer(server), 0);
    PellSetDefaultPassword("");
    const QByteArray address = "127.0.0.1:" + QByteArray::number(PellServerPort(server));
    const QString storePath = QDir(data.path()).filePath(QStringLiteral("dorn.db"));
    const QString renamed = QStringLiteral("Gate cam, north");
    {
        Client a(address);
        Client b(address);
        QCOMPARE(a.rc, int(DornResult::Ok));
        QCOMPARE(b.rc, int(DornResult::Ok));
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(cam.name);
        dev->SetAddress(cam.address);
        dev->SetIPPort(cam.port);
        dev->SetUser(cam.user);
        dev->SetPwd(cam.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        QCOMPARE(DornCreateData(a.h, VMSCategory::Device, dev.Get()), 0);
        const unsigned id = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(b.h, id, Online, 0, WaitMs));
        QCOMPARE(StoredName(storePath, id), cam.name);

        // The next state the link stores: b renames the device in that moment.
        std::atomic<bool> armed{true};
        std::atomic<bool> renameStored{false};
        std::atomic<int> renameRc{-1};
        QString nameAfterWrite;
        std::thread renamer;
        struct Unhook
        {
            std::thread& renamer;
            ~Unhook()
            {
                DornTest::SetDeviceLinkWriteHook({});
                if (renamer.joinable())
                    renamer.join();
            }
        } unhook{renamer};
        DornTest::SetDeviceLinkWriteHook([&](bool written) {
            if (!armed)
                return;
            if (written) {
                nameAfterWrite = StoredName(storePath, id);
                armed = false;
                return;
            }
            renamer = std::thread([&] {
                auto copy = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
                if (DornGetDev(b.h, id, copy.Get()) != 0)
                    return;
                copy->SetName(renamed);
                renameRc = remove ? DornDeleteData(b.h, VMSCategory::Device, copy.Get()) : DornUpdateDev(b.h, copy.Get());
            });
            // The change's commit needs no lock the link holds; its notice waits for the link.
            const QString wanted = remove ? QString() : renamed;
            QElapsedTimer timer;
            timer.start();
            while (timer.elapsed() < WaitMs && !renameStored) {
                renameStored = StoredName(storePath, id) == wanted;
                if (!renameStored)
                    QThread::msleep(5);
            }
        });
        QVERIFY(DeviceWorldTest::SetOnline(cam.address, cam.port, false));
        QTRY_VERIFY_WITH_TIMEOUT(!armed, WaitMs);
        DornTest::SetDeviceLinkWriteHook({});
        if (renamer.joinable())
            renamer.join();
        QCOMPARE(renameRc.load(), 0);
        QVERIFY(renameStored);
        QCOMPARE(nameAfterWrite, remove ? QString() : renamed);
        Client late(address);
        QCOMPARE(late.rc, int(DornResult::Ok));
        auto copy = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        if (remove) {
            // Gone for every client, and from the store.
            for (DORN_HANDLE h : {a.h, b.h, late.h})
                QTRY_COMPARE_WITH_TIMEOUT(DornGetDev(h, id, copy.Get()), int(DornResult::NotFound), WaitMs);
            QCOMPARE(StoredName(storePath, id), QString());
        } else {
            // Both the rename and the state the link found are what every client reads.
            QVERIFY(DornTest::WaitDeviceState(a.h, id, Offline, -1, WaitMs));
            for (DORN_HANDLE h : {a.h, b.h, late.h}) {
                QTRY_VERIFY_WITH_TIMEOUT(DornGetDev(h, id, copy.Get()) == 0 && copy->GetName() == renamed &&
                                             copy->IsOnline() == 0,
                                         WaitMs);
            }
            QCOMPARE(StoredName(storePath, id), renamed);
        }
    }
    PellStopServer(server);
    PellReleaseServer(server);
    DeviceWorldTest::RemoveDevice(cam.address, cam.port);
}

QTEST_GUILESS_MAIN(TestPellDeviceLink)
#include "tst_PellDeviceLink.moc"
