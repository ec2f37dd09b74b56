// The simulated device world, served by this process's device simulator, and what the client
// libraries make of it over loopback: logins and their state events, the LAN probe, device
// connections and the CGI record states.
#include <DornClient/DornClient.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelConfig/KelConfig.h>
#include <KelCore/KelCore.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <DeviceSimulator.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>

#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

const char* const AdminPassword = "Adm1n-Secret-Phrase";
const QString DevicePassword = QStringLiteral("dev-pass-1");
constexpr int WaitMs = 10000;
constexpr int DornDeviceLinkInterval = 50;
constexpr unsigned SystemData = unsigned(VMSCategory::System) << 16 | VMSNotice::SystemData;

// A device on free ports; tag names it and gives its MAC.
KelWorldDevice WorldDevice(int tag, const QString& protocol = QStringLiteral("vesk"), int channels = 2)
{
    KelWorldDevice d;
    const int port = tag;
    d.name = QStringLiteral("dev%1").arg(tag);
    d.port = DeviceWorldTest::FreePort();
    d.protocol = protocol;
    d.password = DevicePassword;
    d.mac = QStringLiteral("02:00:00:00:%1:%2").arg(port / 256 % 256, 2, 16, QLatin1Char('0')).arg(port % 256, 2, 16, QLatin1Char('0'));
    d.model = QStringLiteral("M-%1").arg(tag);
    d.version = QStringLiteral("V1.0 Build:2024-01-01");
    for (int i = 0; i < channels; ++i) {
        KelWorldChannel c;
        c.name = QStringLiteral("cam %1").arg(i + 1);
        c.recording = i % 2 == 0;
        d.channels.append(c);
    }
    d.alarmInputs = QStringList{QStringLiteral("door")};
    d.audioChannels = QStringList{QStringLiteral("mic")};
    return d;
}

// Collects the device state events delivered to the change-notice callback.
class StateEvents
{
public:
    struct Event
    {
        unsigned device = 0;
        int type = 0;
        int code = 0;
        bool forInit = false;
    };
    StateEvents() : holder(this, &StateEvents::OnNotice) {}
    QVector<Event> Of(unsigned device) const
    {
        QMutexLocker lock(&m_mutex);
        QVector<Event> out;
        for (const Event& e : m_events) {
            if (e.device == device)
                out.append(e);
        }
        return out;
    }
    QVector<Event> All() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    void Clear()
    {
        QMutexLocker lock(&m_mutex);
        m_events.clear();
    }
    IKelCallback holder;
    std::atomic<int> lists{0};

private:
    void Add(IVMSData* obj)
    {
        if (auto* evt = VMSDataCast<IVMSDataEVT>(obj))
            m_events.append({evt->GetDevice(), evt->GetType(), evt->GetCode(), evt->IsForInit()});
    }
    static int OnNotice(void* context, unsigned code, void*, void* p2, void*)
    {
        auto* self = static_cast<StateEvents*>(context);
        if (code != SystemData)
            return 0;
        QMutexLocker lock(&self->m_mutex);
        auto* obj = static_cast<IVMSData*>(p2);
        if (auto* list = VMSDataCast<IVMSList>(obj)) {
            ++self->lists;
            for (IVMSData* d : list->GetTable())
                self->Add(d);
        } else {
            self->Add(obj);
        }
        return 0;
    }
    mutable QMutex m_mutex;
    QVector<Event> m_events;
};

// A logged-in store in a temporary folder that reports state events to `events`.
class Session
{
public:
    Session()
    {
        const QByteArray path = dir.filePath(QStringLiteral("dorn.db")).toUtf8();
        ok = DornCreateServer(path.constData(), &h) == 0 && DornCreateFirstAdmin(h, AdminPassword) == 0 &&
             DornUserLogin(h, "admin", AdminPassword, nullptr) == 0 && DornAttachServer(h, &events.holder) == 0;
    }
    ~Session() { DornDeleteServer(h); }

    unsigned Add(const KelWorldDevice& w, const QString& password, const QString& user = QStringLiteral("admin"))
    {
        KelRefPtr<IVMSDataDEV> dev = MakeDevice(w, password, user);
        return DornCreateData(h, 1, dev.Get()) == 0 ? dev->GetID() : 0;
    }
    static KelRefPtr<IVMSDataDEV> MakeDevice(const KelWorldDevice& w, const QString& password, const QString& user)
    {
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(w.name);
        dev->SetAddress(w.address);
        dev->SetIPPort(w.port);
        dev->SetUser(user);
        dev->SetPwd(password);
        dev->SetProtocal(w.protocol);
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        return dev;
    }
    KelRefPtr<IVMSDataDEV> Get(unsigned id)
    {
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        return DornGetDev(h, id, dev.Get()) == 0 ? dev : nullptr;
    }
    KelRefPtr<IVMSList> Channels(unsigned id)
    {
        KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVideoChnList(h, id, list.Get());
        return list;
    }
    bool WaitState(unsigned id, int type, int code) { return DornTest::WaitDeviceState(h, id, type, code, WaitMs); }

    QTemporaryDir dir;
    StateEvents events;
    DORN_HANDLE h = nullptr;
    bool ok = false;
};

// Records what a LAN search delivers.
class ProbeRecorder
{
public:
    ProbeRecorder() : holder(this, &ProbeRecorder::OnResult) {}
    IKelCallback holder;
    QMutex mutex;
    QStringList macs;     // in delivery order
    int singles = 0;
    int lists = 0;
    int ends = 0;
    bool resultAfterEnd = false;
    bool offUiThread = true;
    Qt::HANDLE uiThread = QThread::currentThreadId();
    QSemaphore ended;
    // Blocking of the first delivery, for detach tests.
    bool blockFirst = false;
    QSemaphore entered;
    QSemaphore release;
    std::atomic<bool> firstDone{false};
    std::atomic<int> calls{0};

private:
    static int OnResult(void* context, unsigned, void*, void* p2, void*)
    {
        auto* self = static_cast<ProbeRecorder*>(context);
        const int n = ++self->calls;
        if (self->blockFirst && n == 1) {
            self->entered.release();
            self->release.tryAcquire(1, WaitMs);
        }
        {
            QMutexLocker lock(&self->mutex);
            self->offUiThread = self->offUiThread && QThread::currentThreadId() != self->uiThread;
            auto* obj = static_cast<IVMSData*>(p2);
            if (self->ends > 0)
                self->resultAfterEnd = true;
            if (!obj) {
                ++self->ends;
            } else if (auto* list = VMSDataCast<IVMSList>(obj)) {
                ++self->lists;
                for (IVMSData* d : list->GetTable())
                    self->macs << static_cast<IVMSDataDEVSrh*>(d)->GetMacAddr();
            } else if (auto* r = VMSDataCast<IVMSDataDEVSrh>(obj)) {
                ++self->singles;
                self->macs << r->GetMacAddr();
            }
        }
        if (n == 1)
            self->firstDone = true;
        if (!p2)
            self->ended.release();
        return 0;
    }
};

} // namespace

class TestDeviceWorld : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { DornTest::SetDeviceRecheckInterval(DornDeviceLinkInterval); }
    void init() { DeviceWorldTest::Clear(); }

    void loginEvents_data();
    void loginEvents();
    void lockAfterWrongPasswords();
    void retryAfterLockEnds();
    void newPasswordBringsOnline();
    void channelsFromFirstLogin();
    void removedFromWorldGoesOffline();
    void offlineAndBackWhileRunning();
    void passwordChangedBehindTheClient();
    void silentDeviceIsOffline();
    void deleteDeviceTakesItsObjects();
    void manyDevices();
    void queryDeviceStatus();
    void probe_data();
    void probe();
    void detachEndsDelivery();
    void ioControl();
    void ioControlAfterDeviceLeaves();
    void recordStatus();
    void channelFeatureAnswers_data();
    void channelFeatureAnswers();
    void channelFeaturesChangeTheDevice();
    void deleteChannelContract();
    void addedToGroup_data();
    void addedToGroup();
};

void TestDeviceWorld::loginEvents_data()
{
    QTest::addColumn<int>("cloud"); // 0 by address, 1 cloud-id device, 2 address + cloud account
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("world"); // 0 as is, 1 offline, 2 locked, 3 absent
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("online");
    QTest::newRow("right password") << 0 << "admin" << DevicePassword << 0 << 28 << 0 << 1;
    QTest::newRow("wrong password") << 0 << "admin" << "nope" << 0 << 29 << -29 << 0;
    QTest::newRow("unknown user") << 0 << "guest" << DevicePassword << 0 << 29 << -30 << 0;
    QTest::newRow("locked") << 0 << "admin" << DevicePassword << 2 << 29 << -32 << 0;
    QTest::newRow("offline") << 0 << "admin" << DevicePassword << 1 << 29 << -1 << 0;
    QTest::newRow("not in the world") << 0 << "admin" << DevicePassword << 3 << 29 << -1 << 0;
    QTest::newRow("cloud: right") << 1 << "admin" << DevicePassword << 0 << 28 << 0 << 1;
    QTest::newRow("cloud: wrong password") << 1 << "admin" << "nope" << 0 << 33 << 7 << 2;
    QTest::newRow("cloud: wrong code") << 1 << "" << "nope" << 0 << 33 << 2 << 2;
    QTest::newRow("cloud: locked") << 1 << "admin" << DevicePassword << 2 << 33 << 6 << 2;
    QTest::newRow("account: wrong password") << 2 << "admin" << "nope" << 0 << 33 << 7 << 2;
    QTest::newRow("account: offline") << 2 << "admin" << DevicePassword << 1 << 29 << -1 << 0;
}

void TestDeviceWorld::loginEvents()
{
    QFETCH(int, cloud);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, world);
    QFETCH(int, type);
    QFETCH(int, code);
    QFETCH(int, online);
    KelWorldDevice w = WorldDevice(4100);
    w.cloudId = QStringLiteral("CLOUD4100");
    if (cloud == 1 && user.isEmpty())
        w.user = QString();
    if (world != 3)
        QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
    if (world == 1)
        DeviceWorldTest::SetOnline(w.address, w.port, false);
    if (world == 2)
        DeviceWorldTest::SetLocked(w.address, w.port, true);

    Session s;
    QVERIFY(s.ok);
    KelRefPtr<IVMSDataDEV> dev = Session::MakeDevice(w, password, user);
    if (cloud == 1) {
        dev->SetType(IVMSDataDEV::CloudIdDevice);
        dev->SetCloudID(w.cloudId);
        dev->SetIPPort(0);
    } else if (cloud == 2) {
        dev->SetCloud(1);
    }
    QCOMPARE(DornCreateData(s.h, 1, dev.Get()), 0);
    QVERIFY(s.WaitState(dev->GetID(), type, code));
    const QVector<StateEvents::Event> events = s.events.Of(dev->GetID());
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].type, type);
    QCOMPARE(events[0].code, code);
    QVERIFY(!events[0].forInit); // created at run time: not part of the initial status
    KelRefPtr<IVMSDataDEV> stored = s.Get(dev->GetID());
    QVERIFY(stored);
    QCOMPARE(stored->GetOnline(), online);
    QCOMPARE(stored->GetLoginErrorCode(), code);
    QCOMPARE(stored->GetAccessKey().isEmpty(), type != 28);
}

void TestDeviceWorld::lockAfterWrongPasswords()
{
    KelWorldDevice w = WorldDevice(4200);
    w.lockAfter = 3;
    w.lockSeconds = 600; // outlasts the test: the lock must not end before it is seen
    DeviceWorldTest::AddDevice(w);
    Session s;
    const unsigned id = s.Add(w, QStringLiteral("wrong-1"));
    QVERIFY(s.WaitState(id, 29, -29));
    QCOMPARE(s.Get(id)->GetLogginFailedTryTimes(), 2);
    // The same wrong password is not tried again (that would lock the device by itself); each
    // new one is.
    KelRefPtr<IVMSDataDEV> dev = s.Get(id);
    dev->SetPwd(QStringLiteral("wrong-2"));
    QCOMPARE(DornUpdateDev(s.h, dev.Get()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(s.events.Of(id).size(), 2, WaitMs);
    QCOMPARE(s.Get(id)->GetLogginFailedTryTimes(), 1);
    dev->SetPwd(QStringLiteral("wrong-3"));
    QCOMPARE(DornUpdateDev(s.h, dev.Get()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(s.events.Of(id).size(), 3, WaitMs);
    QCOMPARE(s.events.Of(id).last().code, -29);
    // Now even the right password meets the lock.
    dev->SetPwd(DevicePassword);
    QCOMPARE(DornUpdateDev(s.h, dev.Get()), 0);
    QVERIFY(s.WaitState(id, 29, -32));
    QVERIFY(s.Get(id)->GetLogginFailedInterval() > 0);
}

void TestDeviceWorld::retryAfterLockEnds()
{
    KelWorldDevice w = WorldDevice(4250);
    w.lockSeconds = 4;
    DeviceWorldTest::AddDevice(w);
    QVERIFY(DeviceWorldTest::SetLocked(w.address, w.port, true));
    Session s;
    const unsigned id = s.Add(w, DevicePassword);
    QVERIFY(s.WaitState(id, 29, -32));
    // Once the lock time is over, the link tries the (right) password again by itself.
    QVERIFY(s.WaitState(id, 28, 0));
}

void TestDeviceWorld::newPasswordBringsOnline()
{
    KelWorldDevice w = WorldDevice(4300);
    DeviceWorldTest::AddDevice(w);
    Session s;
    const unsigned id = s.Add(w, QStringLiteral("typo"));
    QVERIFY(s.WaitState(id, 29, -29));
    QCOMPARE(s.Channels(id)->GetCount(), 0);
    KelRefPtr<IVMSDataDEV> dev = s.Get(id);
    dev->SetPwd(DevicePassword);
    // A copy from before the login result must not bring back an old state either.
    dev->SetOnline(1);
    dev->SetLoginErrorCode(0);
    QCOMPARE(DornUpdateDev(s.h, dev.Get()), 0);
    KelRefPtr<IVMSDataDEV> now = s.Get(id);
    QVERIFY(now->GetOnline() == 0 ? now->GetLoginErrorCode() == -29 : now->GetLoginErrorCode() == 0);
    QVERIFY(s.WaitState(id, 28, 0));
    QCOMPARE(s.Get(id)->GetOnline(), 1);
    QCOMPARE(s.events.Of(id).size(), 2);
}

void TestDeviceWorld::channelsFromFirstLogin()
{
    KelWorldDevice nvr = WorldDevice(4400, QStringLiteral("vesk"), 4);
    nvr.type = IVMSDataDEV::NVR;
    nvr.alarmOutputs = 2;
    KelWorldDevice onvif = WorldDevice(4401, QStringLiteral("onvif"), 1);
    DeviceWorldTest::AddDevice(nvr);
    DeviceWorldTest::AddDevice(onvif);
    Session s;
    const unsigned a = s.Add(nvr, DevicePassword);
    const unsigned b = s.Add(onvif, DevicePassword);
    QVERIFY(s.WaitState(a, 28, 0));
    QVERIFY(s.WaitState(b, 28, 0));

    KelRefPtr<IVMSList> channels = s.Channels(a);
    QCOMPARE(channels->GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        auto* chn = static_cast<IVMSDataCHN*>(channels->GetDataByIndex(i));
        QCOMPARE(chn->GetChnIndex(), i + 1);
        QCOMPARE(chn->GetChnName(), nvr.channels[i].name);
        QCOMPARE(chn->GetChnStatus(), 2);
        QVERIFY(!chn->GetStreamURL(0).isEmpty());
    }
    KelRefPtr<IVMSDataDEV> dev = s.Get(a);
    QCOMPARE(dev->GetChanNumber(), 4);
    QCOMPARE(dev->GetType(), int(IVMSDataDEV::NVR));
    QCOMPARE(dev->GetPortINumber(), 1);
    QCOMPARE(dev->GetPortONumber(), 2);
    QCOMPARE(dev->GetPortIAudioNumber(), 1);
    QCOMPARE(dev->GetModel(), nvr.model);
    QCOMPARE(dev->GetMAC(), nvr.mac);
    QCOMPARE(dev->GetCgiUrl(), QStringLiteral("http://127.0.0.1:%1").arg(nvr.httpPort));
    KelRefPtr<IVMSList> inputs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornGetAlarmInList(s.h, a, inputs.Get()), 1);
    KelRefPtr<IVMSList> audio = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornGetIpsChnList(s.h, a, audio.Get()), 1);
    // An ONVIF device's channels come with its login too, each with the RTSP address it plays
    // at (RTSP devices' channels are the add dialog's to make).
    KelRefPtr<IVMSList> onvifChannels = s.Channels(b);
    QCOMPARE(onvifChannels->GetCount(), 1);
    auto* hall = static_cast<IVMSDataCHN*>(onvifChannels->GetDataByIndex(0));
    QCOMPARE(hall->GetChnIndex(), 1);
    QCOMPARE(hall->GetChnName(), onvif.channels[0].name);
    QVERIFY2(hall->GetStreamURL(0).startsWith(QLatin1String("rtsp://")), qPrintable(hall->GetStreamURL(0)));

    // A second login (a new password that is also right) adds nothing twice.
    DeviceWorldTest::SetPassword(nvr.address, nvr.port, QStringLiteral("other"));
    dev->SetPwd(QStringLiteral("other"));
    QCOMPARE(DornUpdateDev(s.h, dev.Get()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(s.events.Of(a).size(), 2, WaitMs);
    QCOMPARE(s.events.Of(a).last().type, 28);
    QCOMPARE(s.Channels(a)->GetCount(), 4);
}

void TestDeviceWorld::removedFromWorldGoesOffline()
{
    KelWorldDevice w = WorldDevice(4500);
    DeviceWorldTest::AddDevice(w);
    Session s;
    const unsigned id = s.Add(w, DevicePassword);
    QVERIFY(s.WaitState(id, 28, 0));
    QVERIFY(DeviceWorldTest::RemoveDevice(w.address, w.port));
    QVERIFY(s.WaitState(id, 29, -1));
    QCOMPARE(s.Get(id)->GetOnline(), 0);
    KelRefPtr<IVMSList> channels = s.Channels(id);
    QCOMPARE(channels->GetCount(), 2);
    for (IVMSData* d : channels->GetTable())
        QCOMPARE(static_cast<IVMSDataCHN*>(d)->GetChnStatus(), 1);
    // Back in the world, back online.
    DeviceWorldTest::AddDevice(w);
    QVERIFY(s.WaitState(id, 28, 0));
}

void TestDeviceWorld::offlineAndBackWhileRunning()
{
    KelWorldDevice w = WorldDevice(4510);
    QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
    Session s;
    const unsigned id = s.Add(w, DevicePassword);
    QVERIFY(s.WaitState(id, 28, 0));
    // The heartbeat of the open session notices the device going away, and the link finds it
    // again once it is back, without anything done on the client's side.
    QVERIFY(DeviceWorldTest::SetOnline(w.address, w.port, false));
    QVERIFY(s.WaitState(id, 29, -1));
    QVERIFY(DeviceWorldTest::SetOnline(w.address, w.port, true));
    QVERIFY(s.WaitState(id, 28, 0));
    QCOMPARE(s.events.Of(id).size(), 3);
}

void TestDeviceWorld::passwordChangedBehindTheClient()
{
    KelWorldDevice w = WorldDevice(4520);
    w.lockAfter = 4;
    QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
    Session s;
    const unsigned id = s.Add(w, DevicePassword);
    QVERIFY(s.WaitState(id, 28, 0));
    QVERIFY(DeviceWorldTest::SetPassword(w.address, w.port, QStringLiteral("changed-elsewhere")));
    QVERIFY(s.WaitState(id, 29, -29));
    QCOMPARE(s.Get(id)->GetLogginFailedTryTimes(), 3);
    // The refused password is not tried again by itself: the tries left stay as they are.
    QTest::qWait(20 * DornDeviceLinkInterval);
    QCOMPARE(s.events.Of(id).size(), 2);
    KEL_DEVICE dev = nullptr;
    KelDeviceLogin login;
    QCOMPARE(KelDeviceLoginTo(&dev, w.address, w.port, w.user, QStringLiteral("nope"), false, &login),
             int(KelDeviceError::WrongPassword));
    QCOMPARE(login.triesLeft, 2);
}

void TestDeviceWorld::silentDeviceIsOffline()
{
    // A port that accepts connections (the system does) but never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    silent.pauseAccepting();
    KelDeviceNetSettings settings = KelDeviceGetNetSettings();
    const KelDeviceNetSettings saved = settings;
    settings.connectTimeoutMs = 300;
    KelDeviceSetNetSettings(settings);
    KelWorldDevice w = WorldDevice(4530);
    w.port = silent.serverPort();
    Session s;
    const unsigned id = s.Add(w, DevicePassword);
    QVERIFY(s.WaitState(id, 29, -1));
    QCOMPARE(s.Get(id)->GetOnline(), 0);
    KelDeviceSetNetSettings(saved);
}

void TestDeviceWorld::deleteDeviceTakesItsObjects()
{
    KelWorldDevice w = WorldDevice(4600);
    DeviceWorldTest::AddDevice(w);
    Session s;
    const unsigned id = s.Add(w, DevicePassword);
    const unsigned other = s.Add(WorldDevice(4601), DevicePassword);
    QVERIFY(s.WaitState(id, 28, 0));
    QCOMPARE(s.Channels(id)->GetCount(), 2);
    QCOMPARE(DornDeleteDev(s.h, id), 0);
    QCOMPARE(s.Channels(id)->GetCount(), 0);
    KelRefPtr<IVMSList> inputs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornGetAlarmInList(s.h, id, inputs.Get()), 0);
    QVERIFY(!s.Get(id));
    QCOMPARE(DornDeleteDev(s.h, id), int(DornResult::NotFound));
    // Its state is no longer reported.
    QVERIFY(s.WaitState(other, 29, -1));
    s.events.Clear();
    QCOMPARE(DornQueryDeviceStatus(s.h, {}), 0);
    QVERIFY(DornTest::WaitIdle(s.h, WaitMs));
    const QVector<StateEvents::Event> events = s.events.All();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].device, other);
    // Batch delete skips ids that name nothing.
    QCOMPARE(DornBatchDeleteDev(s.h, {other, 999}), 0);
    QVERIFY(!s.Get(other));
}

void TestDeviceWorld::manyDevices()
{
    constexpr int Count = 300;
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; i < Count; ++i) {
        KelWorldDevice w = WorldDevice(10000 + i, QStringLiteral("vesk"), 1);
        // A port found free can be taken by another test program before it is bound: try again.
        int added = DeviceWorldTest::AddDevice(w);
        for (int retry = 0; added != 0 && retry < 3; ++retry) {
            w.port = DeviceWorldTest::FreePort();
            added = DeviceWorldTest::AddDevice(w);
        }
        QCOMPARE(added, 0);
        list->Add(Session::MakeDevice(w, i % 10 == 9 ? QStringLiteral("wrong") : DevicePassword,
                                      QStringLiteral("admin")).Get());
    }
    Session s;
    QCOMPARE(DornCreateData(s.h, 1, list.Get()), 0);
    for (int i = 0; i < Count; ++i) {
        const unsigned id = list->GetDataByIndex(i)->GetID();
        QVERIFY2(i % 10 == 9 ? s.WaitState(id, 29, -29) : s.WaitState(id, 28, 0), qPrintable(QString::number(i)));
    }
    QSet<unsigned> reported;
    for (const StateEvents::Event& e : s.events.All())
        reported << e.device;
    QCOMPARE(reported.size(), Count);
    QVERIFY(s.events.lists > 0); // results of one round come as one list
    KelRefPtr<IVMSList> channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    QCOMPARE(DornGetVMSObjectAll(s.h, VMSType::Channel, channels.Get()), Count - Count / 10);
}

void TestDeviceWorld::queryDeviceStatus()
{
    KelWorldDevice a = WorldDevice(4700);
    KelWorldDevice b = WorldDevice(4701);
    DeviceWorldTest::AddDevice(a);
    DeviceWorldTest::AddDevice(b);
    Session s;
    const unsigned ida = s.Add(a, DevicePassword);
    const unsigned idb = s.Add(b, QStringLiteral("wrong"));
    QVERIFY(s.WaitState(ida, 28, 0));
    QVERIFY(s.WaitState(idb, 29, -29));
    s.events.Clear();
    QCOMPARE(DornQueryDeviceStatus(s.h, {idb}), 0);
    QVERIFY(DornTest::WaitIdle(s.h, WaitMs));
    QVector<StateEvents::Event> events = s.events.All();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0].device, idb);
    QCOMPARE(events[0].code, -29);
    QVERIFY(events[0].forInit);
    s.events.Clear();
    QCOMPARE(DornQueryDeviceStatus(s.h, {}), 0);
    QVERIFY(DornTest::WaitIdle(s.h, WaitMs));
    events = s.events.All();
    QCOMPARE(events.size(), 2);
    for (const StateEvents::Event& e : events)
        QVERIFY(e.forInit);
}

void TestDeviceWorld::probe_data()
{
    QTest::addColumn<QStringList>("protocols");
    QTest::addColumn<QStringList>("macs");
    const QStringList vesk{QStringLiteral("02:00:00:00:12:c1"), QStringLiteral("02:00:00:00:12:c2"),
                           QStringLiteral("02:00:00:00:12:c3"), QStringLiteral("02:00:00:00:12:c4")};
    const QStringList onvif{QStringLiteral("02:00:00:00:12:c5")};
    QTest::newRow("vesk") << QStringList{"vesk"} << vesk;
    QTest::newRow("onvif") << QStringList{"onvif"} << onvif;
    QTest::newRow("both") << QStringList{"vesk", "onvif"} << vesk + onvif;
    QTest::newRow("none") << QStringList{"rtsp"} << QStringList();
}

void TestDeviceWorld::probe()
{
    QFETCH(QStringList, protocols);
    QFETCH(QStringList, macs);
    for (int tag = 4801; tag <= 4804; ++tag)
        QCOMPARE(DeviceWorldTest::AddDevice(WorldDevice(tag)), 0);
    QCOMPARE(DeviceWorldTest::AddDevice(WorldDevice(4805, QStringLiteral("onvif"))), 0);
    KelWorldDevice off = WorldDevice(4806);
    QCOMPARE(DeviceWorldTest::AddDevice(off), 0);
    DeviceWorldTest::SetOnline(off.address, off.port, false); // does not answer
    Session s;
    ProbeRecorder rec;
    QCOMPARE(DornAttachDeviceProbe(s.h, &rec.holder), 0);
    QCOMPARE(DornDeviceProbe(s.h, protocols), 0);
    QVERIFY(rec.ended.tryAcquire(1, WaitMs));
    QCOMPARE(DornDetachDeviceProbe(s.h, &rec.holder), 0);
    QMutexLocker lock(&rec.mutex);
    QStringList got = rec.macs;
    got.sort();
    QCOMPARE(got, macs);
    QCOMPARE(rec.ends, 1);
    QVERIFY(!rec.resultAfterEnd);
    QVERIFY(rec.offUiThread);
    if (macs.size() >= 3) {
        QCOMPARE(rec.lists, 1);
        QVERIFY(rec.singles >= 1);
    }
}

void TestDeviceWorld::detachEndsDelivery()
{
    for (int tag = 4901; tag <= 4906; ++tag)
        QCOMPARE(DeviceWorldTest::AddDevice(WorldDevice(tag)), 0);
    Session s;
    ProbeRecorder rec;
    rec.blockFirst = true;
    QCOMPARE(DornDeviceProbe(s.h, {QStringLiteral("vesk")}), int(DornResult::BadArgument)); // nothing attached
    QCOMPARE(DornAttachDeviceProbe(s.h, &rec.holder), 0);
    QCOMPARE(DornDeviceProbe(s.h, {QStringLiteral("vesk")}), 0);
    QVERIFY(rec.entered.tryAcquire(1, WaitMs));
    std::atomic<bool> waited{false};
    std::atomic<int> detached{-100};
    std::thread detacher([&] {
        detached = DornDetachDeviceProbe(s.h, &rec.holder);
        waited = rec.firstDone.load();
    });
    QThread::msleep(50); // let the detach reach its wait
    rec.release.release();
    detacher.join();
    QCOMPARE(detached.load(), 0);
    QVERIFY(waited); // the detach returned only after the delivery in progress
    const int calls = rec.calls;
    QCOMPARE(calls, 1);
    QCOMPARE(DornDetachDeviceProbe(s.h, &rec.holder), int(DornResult::NotFound));
    QVERIFY(!rec.ended.tryAcquire(1, 100)); // no further result, no end notice
    QCOMPARE(rec.calls.load(), calls);
}

void TestDeviceWorld::ioControl()
{
    KelWorldDevice w = WorldDevice(5000);
    w.onlineUsers = {{QStringLiteral("admin"), QStringLiteral("127.0.0.1"), QStringLiteral("CMS"), 1700000000u}};
    w.disks = {{QStringLiteral("HDD1"), 1048576, 524288, false, 0}, {QStringLiteral("HDD2"), 1048576, 0, true, 7}};
    QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
    const QByteArray url = "vesk://127.0.0.1:" + QByteArray::number(w.port);
    const QByteArray nowhere = "vesk://127.0.0.1:" + QByteArray::number(DeviceWorldTest::FreePort());

    KEL_DEVICE dev = nullptr;
    QCOMPARE(KelDeviceOpen(&dev, url.constData(), "admin", "nope"), int(KelDeviceError::WrongPassword));
    QVERIFY(!dev);
    QCOMPARE(KelDeviceOpen(&dev, nowhere.constData(), "admin", "x"), int(KelDeviceError::Unreachable));
    QCOMPARE(KelDeviceOpen(&dev, "not a url", "admin", "x"), int(KelDeviceError::BadArgument));
    QCOMPARE(KelDeviceOpen(&dev, url.constData(), "admin", DevicePassword.toUtf8().constData()), 0);
    QVERIFY(dev);
    CKelOnlineUserCfg users;
    QCOMPARE(KelDeviceIoControl(dev, 126, nullptr, &users, 5000), 0);
    QCOMPARE(users.GetOnlineUserCount(), 1);
    QCOMPARE(QByteArray(users.GetOnlineUser(0)->GetUserNameW()), QByteArray("admin"));
    QCOMPARE(QByteArray(users.GetOnlineUser(0)->GetLoginType()), QByteArray("CMS"));
    QCOMPARE(users.GetOnlineUser(0)->GetLoginTime(), 1700000000u);
    QVERIFY(!users.GetOnlineUser(1));
    CKelHDDCfg disks;
    QCOMPARE(KelDeviceIoControl(dev, 57, nullptr, &disks, 5000), 0);
    QCOMPARE(disks.GetHDDCount(), 2);
    QCOMPARE(disks.GetHDD(0)->GetCapacity() - disks.GetHDD(0)->GetUsedSpace(), 524288u);
    QVERIFY(disks.GetHDD(1)->GetIsBackup());
    QCOMPARE(disks.GetHDD(1)->GetStatus(), 7);
    // Read again: the record is filled afresh, not appended to.
    QCOMPARE(KelDeviceIoControl(dev, 57, nullptr, &disks, 5000), 0);
    QCOMPARE(disks.GetHDDCount(), 2);
    QCOMPARE(KelDeviceIoControl(dev, 999, nullptr, &disks, 5000), int(KelDeviceError::NotSupported));
    QCOMPARE(KelDeviceIoControl(nullptr, 57, nullptr, &disks, 5000), int(KelDeviceError::NoHandle));
    KelDeviceClose(dev);
    KelDeviceClose(nullptr);

    // The data model's own connection, with the device's credentials or its session key.
    KelRefPtr<IVMSDataDEV> model = Session::MakeDevice(w, DevicePassword, QStringLiteral("admin"));
    void* h = model->Open(model->GetUser(), model->GetPwd());
    QVERIFY(h);
    QCOMPARE(KelDeviceIoControl(h, 126, nullptr, &users, 5000), 0);
    IVMSDataDEV::Close(h);
    QVERIFY(!model->Open(model->GetUser(), QStringLiteral("nope")));
    IVMSDataDEV::Close(nullptr);
    KelDeviceLogin login;
    KEL_DEVICE session = nullptr;
    QCOMPARE(KelDeviceLoginTo(&session, w.address, w.port, w.user, DevicePassword, false, &login), 0);
    QVERIFY(!login.accessKey.isEmpty());
    QCOMPARE(login.device.mac, w.mac);
    QCOMPARE(login.device.channels.size(), w.channels.size());
    KelDeviceClose(session);
    h = model->Open(login.accessKey, login.accessKey);
    QVERIFY(h);
    IVMSDataDEV::Close(h);
    // A new password ends the sessions of the old one.
    DeviceWorldTest::SetPassword(w.address, w.port, QStringLiteral("fresh"));
    QVERIFY(!model->Open(login.accessKey, login.accessKey));
}

void TestDeviceWorld::ioControlAfterDeviceLeaves()
{
    KelWorldDevice w = WorldDevice(5100);
    QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
    KEL_DEVICE dev = nullptr;
    const QByteArray url = "vesk://127.0.0.1:" + QByteArray::number(w.port);
    QCOMPARE(KelDeviceOpen(&dev, url.constData(), "admin", DevicePassword.toUtf8().constData()), 0);
    DeviceWorldTest::SetOnline(w.address, w.port, false);
    CKelHDDCfg disks;
    QCOMPARE(KelDeviceIoControl(dev, 57, nullptr, &disks, 5000), int(KelDeviceError::Unreachable));
    DeviceWorldTest::RemoveDevice(w.address, w.port);
    DeviceWorldTest::AddDevice(w);
    QCOMPARE(KelDeviceIoControl(dev, 57, nullptr, &disks, 5000), 0);
    DeviceWorldTest::RemoveDevice(w.address, w.port);
    QCOMPARE(KelDeviceIoControl(dev, 57, nullptr, &disks, 5000), int(KelDeviceError::Unreachable));
    KelDeviceClose(dev);
}

void TestDeviceWorld::recordStatus()
{
    KelWorldDevice w = WorldDevice(5200, QStringLiteral("vesk"), 3);
    w.channels[1].name = QString(200, QLatin1Char('n')); // longer than the entry's name field
    QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
    const QByteArray where = "127.0.0.1:" + QByteArray::number(w.httpPort);
    KEL_CGI cgi = nullptr;
    QCOMPARE(KelCGIConfigCreate(&cgi, QByteArray("http://" + where).constData()), int(KelDeviceError::UnknownUser));
    QVERIFY(!cgi);
    QCOMPARE(KelCGIConfigCreate(&cgi, QByteArray("http://admin:bad@" + where).constData()), int(KelDeviceError::WrongPassword));
    const QByteArray url = "http://admin:" + DevicePassword.toUtf8() + "@" + where;
    QCOMPARE(KelCGIConfigCreate(&cgi, url.constData()), 0);
    KelCGIRecordStatus status;
    QCOMPARE(KelCGIGetRecordStatus(cgi, &status), 0);
    KelCGIConfigDelete(cgi);
    // The entries outlive the connection.
    QCOMPARE(status.count, 3);
    const auto* raw = reinterpret_cast<const unsigned char*>(status.entries);
    for (int i = 0; i < 3; ++i) {
        uint32_t recording = 0;
        memcpy(&recording, raw + i * 92 + 4, 4);
        QCOMPARE(recording, uint32_t(w.channels[i].recording ? 1 : 0));
    }
    QCOMPARE(int(strlen(status.entries[1].name)), 83);
    DeviceWorldTest::SetRecording(w.address, w.port, 2, true);
    QCOMPARE(KelCGIConfigCreate(&cgi, url.constData()), 0);
    QCOMPARE(KelCGIGetRecordStatus(cgi, &status), 0); // frees the previous entries first
    QCOMPARE(status.entries[1].recording, 1u);
    DeviceWorldTest::SetOnline(w.address, w.port, false);
    QCOMPARE(KelCGIGetRecordStatus(cgi, &status), int(KelDeviceError::Unreachable));
    QCOMPARE(status.count, 0);
    QVERIFY(!status.entries);
    KelCGIConfigDelete(cgi);
    KelCGIFreeRecordStatus(&status);
}


namespace {

// A device with channel 1 equipped with every CGI feature and channel 2 with none.
KelWorldDevice FeatureDevice(int tag)
{
    KelWorldDevice w = WorldDevice(tag);
    KelWorldChannel& c = w.channels[0];
    c.warningLight = c.whistle = true;
    c.whistleOn = true;
    c.stitching = true;
    c.stitchingDistance = 12;
    c.alarmOutput = 2;
    c.ptz3D = true;
    w.alarmOutputsOn = {2};
    return w;
}

const KelWorldChannel* ChannelNow(const KelWorldDevice& w, int index0)
{
    static KelWorldChannel found;
    for (const KelWorldDevice& d : DeviceWorldTest::Simulator()->Devices()) {
        if (d.port == w.port) {
            found = d.channels.value(index0);
            return &found;
        }
    }
    return nullptr;
}

// One CGI call by name on a fresh connection: its code and a text of what it read.
int CgiCall(const QByteArray& url, const QString& call, int ch, QString* read)
{
    KEL_CGI cgi = nullptr;
    const int created = KelCGIConfigCreate(&cgi, url.constData());
    if (created != 0)
        return created;
    int rc = 0;
    if (call == QLatin1String("ability")) {
        KelCGIChannelAbility a{};
        a.words[0] = uint32_t(ch);
        rc = KelCGIConfigGetChannelAbility(cgi, &a);
        *read = QStringLiteral("%1 %2 %3").arg(a.words[0]).arg(a.words[5]).arg(a.words[7]);
    } else if (call == QLatin1String("lights")) {
        KelCGILightWhistle r{};
        rc = KelCGIConfigGetWarnningLightWhistle(cgi, ch, &r);
        *read = QStringLiteral("%1 %2 %3 %4").arg(r.light).arg(r.whistle).arg(r.lightPresent).arg(r.whistlePresent);
    } else if (call == QLatin1String("stitching")) {
        int32_t cfg[4] = {};
        rc = KelCGIConfigGetImageStitchingConfig(cgi, ch, cfg);
        *read = QStringLiteral("%1 %2").arg(cfg[0]).arg(cfg[1]);
    } else if (call == QLatin1String("alarm")) {
        KelCGIAlarmStatus st{};
        rc = KelCGIGetAlarmStatus(cgi, ch, &st);
        *read = QStringLiteral("%1 %2").arg(st.output).arg(QString::fromLatin1(st.state));
    } else if (call == QLatin1String("toggleLight")) {
        rc = KelCGIConfigSetWarnningLight(cgi, ch);
    } else if (call == QLatin1String("setDistance")) {
        const int32_t cfg[4] = {0, 30, 0, 0};
        rc = KelCGIConfigSetImageStitchingConfig(cgi, ch, cfg);
    } else if (call == QLatin1String("alarmOn")) {
        rc = KelCGISetAlarmOutSwitch(cgi, ch, 2, 1);
    } else if (call == QLatin1String("locate")) {
        rc = KelCGISetPTZ3DLocate(cgi, ch, 4096, 1000, 8000, 3000, 0);
    }
    KelCGIConfigDelete(cgi);
    return rc;
}

} // namespace

void TestDeviceWorld::channelFeatureAnswers_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("read");
    QTest::newRow("ability equipped") << "ability" << 1 << 0 << "1 1 1";
    QTest::newRow("ability plain") << "ability" << 2 << 0 << "2 0 0";
    QTest::newRow("lights equipped") << "lights" << 1 << 0 << "0 1 1 1";
    QTest::newRow("lights plain") << "lights" << 2 << 0 << "0 0 0 0";
    QTest::newRow("stitching equipped") << "stitching" << 1 << 0 << "1 12";
    QTest::newRow("stitching plain") << "stitching" << 2 << 0 << "0 0";
    QTest::newRow("alarm status") << "alarm" << 1 << 0 << "2 on";
    // A channel without the feature refuses it and the record stays zero.
    QTest::newRow("alarm status plain") << "alarm" << 2 << -10 << "0 ";
    QTest::newRow("toggle light plain") << "toggleLight" << 2 << -10 << "";
    QTest::newRow("distance plain") << "setDistance" << 2 << -10 << "";
    QTest::newRow("alarm switch plain") << "alarmOn" << 2 << -10 << "";
    QTest::newRow("locate plain") << "locate" << 2 << -10 << "";
    QTest::newRow("no such channel") << "lights" << 3 << -6 << "0 0 0 0";
    QTest::newRow("channel 0") << "ability" << 0 << -6 << "0 0 0";
}

void TestDeviceWorld::channelFeatureAnswers()
{
    QFETCH(QString, call);
    QFETCH(int, channel);
    QFETCH(int, code);
    QFETCH(QString, read);
    KelWorldDevice w = FeatureDevice(5250);
    QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
    const QByteArray url = "http://admin:" + DevicePassword.toUtf8() + "@127.0.0.1:" + QByteArray::number(w.httpPort);
    QString got;
    QCOMPARE(CgiCall(url, call, channel, &got), code);
    QCOMPARE(got, read);
}

// The calls change the simulated device; a wrong password or an offline device reaches nothing.
void TestDeviceWorld::channelFeaturesChangeTheDevice()
{
    KelWorldDevice w = FeatureDevice(5260);
    w.httpAuth = QStringLiteral("basic");
    QCOMPARE(DeviceWorldTest::AddDevice(w), 0);
    const QByteArray where = "@127.0.0.1:" + QByteArray::number(w.httpPort);
    const QByteArray url = "http://admin:" + DevicePassword.toUtf8() + where;
    QString read;
    QCOMPARE(CgiCall(url, QStringLiteral("toggleLight"), 1, &read), 0);
    QVERIFY(ChannelNow(w, 0)->warningLightOn);
    QCOMPARE(CgiCall(url, QStringLiteral("lights"), 1, &read), 0);
    QCOMPARE(read, QStringLiteral("1 1 1 1"));
    QCOMPARE(CgiCall(url, QStringLiteral("toggleLight"), 1, &read), 0);
    QVERIFY(!ChannelNow(w, 0)->warningLightOn);

    QCOMPARE(CgiCall(url, QStringLiteral("setDistance"), 1, &read), 0);
    QCOMPARE(ChannelNow(w, 0)->stitchingDistance, 30);

    {
        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, url.constData()), 0);
        QCOMPARE(KelCGISetAlarmOutSwitch(cgi, 1, 2, 0), 0);
        KelCGIConfigDelete(cgi);
    }
    QCOMPARE(CgiCall(url, QStringLiteral("alarm"), 1, &read), 0);
    QCOMPARE(read, QStringLiteral("2 off"));
    {
        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, url.constData()), 0);
        QCOMPARE(KelCGISetAlarmOutSwitch(cgi, 1, 7, 1), int(KelDeviceError::BadArgument)); // no output 7
        KelCGIConfigDelete(cgi);
    }

    // A box to the right of the centre turns the view right and zooms in.
    int pan0 = 0, tilt0 = 0, zoom0 = 0, pan = 0, tilt = 0, zoom = 0;
    QVERIFY(DeviceWorldTest::Simulator()->PtzPosition(w.address, w.port, 0, &pan0, &tilt0, &zoom0));
    QCOMPARE(CgiCall(url, QStringLiteral("locate"), 1, &read), 0);
    QVERIFY(DeviceWorldTest::Simulator()->PtzPosition(w.address, w.port, 0, &pan, &tilt, &zoom));
    QVERIFY2(pan > pan0 && pan < pan0 + 300, qPrintable(QStringLiteral("pan %1 -> %2").arg(pan0).arg(pan)));
    QVERIFY(tilt > tilt0);
    QVERIFY(zoom > zoom0);

    QCOMPARE(CgiCall("http://admin:bad" + where, QStringLiteral("toggleLight"), 1, &read), int(KelDeviceError::WrongPassword));
    QVERIFY(!ChannelNow(w, 0)->warningLightOn);
    DeviceWorldTest::SetOnline(w.address, w.port, false);
    QCOMPARE(CgiCall(url, QStringLiteral("toggleLight"), 1, &read), int(KelDeviceError::Unreachable));
    DeviceWorldTest::SetOnline(w.address, w.port, true);
    QVERIFY(!ChannelNow(w, 0)->warningLightOn);
}

void TestDeviceWorld::deleteChannelContract()
{
    Session s;
    KelRefPtr<IVMSDataDEV> dev = Session::MakeDevice(WorldDevice(5300, QStringLiteral("rtsp")), DevicePassword,
                                                     QStringLiteral("admin"));
    QCOMPARE(DornCreateData(s.h, 1, dev.Get()), 0);
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 1; i <= 2; ++i) {
        KelRefPtr<IVMSDataCHN> chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(dev->GetID());
        chn->SetChnIndex(i);
        chn->SetChnName(QStringLiteral("rtsp %1").arg(i));
        list->Add(chn.Get());
    }
    QCOMPARE(DornBatchAddChn(s.h, list.Get(), false), 0);
    const unsigned first = list->GetDataByIndex(0)->GetID();
    QVERIFY(first != 0);
    KelRefPtr<IVMSDataCHN> got = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    QCOMPARE(DornGetChn(s.h, first, got.Get()), 0);
    QCOMPARE(got->GetChnName(), QStringLiteral("rtsp 1"));
    QVERIFY(DornDeleteChn(s.h, first) > 0);
    QVERIFY(DornDeleteChn(s.h, first) <= 0);
    QCOMPARE(DornGetChn(s.h, first, got.Get()), int(DornResult::NotFound));
    QCOMPARE(s.Channels(dev->GetID())->GetCount(), 1);
    // A channel of no device, or something that is no channel, is refused.
    KelRefPtr<IVMSList> bad = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    KelRefPtr<IVMSDataCHN> orphan = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    orphan->SetDeviceId(777);
    bad->Add(orphan.Get());
    QCOMPARE(DornBatchAddChn(s.h, bad.Get(), false), int(DornResult::NotFound));
    bad->Clear();
    bad->Add(dev.Get());
    QCOMPARE(DornBatchAddChn(s.h, bad.Get(), false), int(DornResult::BadArgument));
}

void TestDeviceWorld::addedToGroup_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<bool>("grouped");
    QTest::addColumn<int>("videos");
    QTest::addColumn<int>("inputs");
    // A device's channels come with its first login, an RTSP device's from the add dialog.
    QTest::newRow("login, to a group") << QStringLiteral("vesk") << true << 2 << 1;
    QTest::newRow("login, no group") << QStringLiteral("vesk") << false << 0 << 0;
    QTest::newRow("rtsp, to a group") << QStringLiteral("rtsp") << true << 2 << 0;
    QTest::newRow("rtsp, no group") << QStringLiteral("rtsp") << false << 0 << 0;
}

// A device added "to a group" has its channels and alarm inputs in the default group, told by
// the group's change notice; other devices leave the group as it was.
void TestDeviceWorld::addedToGroup()
{
    QFETCH(QString, protocol);
    QFETCH(bool, grouped);
    QFETCH(int, videos);
    QFETCH(int, inputs);
    KelWorldDevice w = WorldDevice(5400, protocol);
    if (protocol == QLatin1String("vesk"))
        DeviceWorldTest::AddDevice(w);
    Session s;
    QVERIFY(s.ok);
    KelRefPtr<IVMSDataDEV> dev = Session::MakeDevice(w, DevicePassword, QStringLiteral("admin"));
    dev->SetGrouped(grouped);
    QCOMPARE(DornCreateData(s.h, 1, dev.Get()), 0);
    if (protocol == QLatin1String("vesk")) {
        QVERIFY(s.WaitState(dev->GetID(), 28, 0));
    } else {
        KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (int i = 1; i <= 2; ++i) {
            KelRefPtr<IVMSDataCHN> chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(dev->GetID());
            chn->SetChnIndex(i);
            chn->SetChnName(QStringLiteral("rtsp %1").arg(i));
            list->Add(chn.Get());
        }
        QCOMPARE(DornBatchAddChn(s.h, list.Get(), dev->IsGrouped()), 0);
    }
    KelRefPtr<IVMSDataGRP> group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    QCOMPARE(DornGetGroup(s.h, IVMSDataGRP::DefaultGroupId, group.Get()), 0);
    QCOMPARE(group->GetVideoItemCount(), videos);
    QCOMPARE(group->GetAlarmInItemCount(), inputs);
    KelRefPtr<IVMSList> channels = s.Channels(dev->GetID());
    for (int i = 0; i < videos; ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItem(channels->GetDataByIndex(i)->GetID());
        QVERIFY(item);
        QCOMPARE(item->GetDevId(), dev->GetID());
        QCOMPARE(item->GetChnIndex(), i + 1);
    }
    // A second login adds nothing twice.
    if (grouped && protocol == QLatin1String("vesk")) {
        DeviceWorldTest::SetPassword(w.address, w.port, QStringLiteral("other"));
        KelRefPtr<IVMSDataDEV> stored = s.Get(dev->GetID());
        stored->SetPwd(QStringLiteral("other"));
        QCOMPARE(DornUpdateDev(s.h, stored.Get()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(s.events.Of(dev->GetID()).size(), 2, WaitMs);
        QCOMPARE(DornGetGroup(s.h, IVMSDataGRP::DefaultGroupId, group.Get()), 0);
        QCOMPARE(group->GetVideoItemCount(), videos);
    }
}

QTEST_GUILESS_MAIN(TestDeviceWorld)
#include "tst_DeviceWorld.moc"
