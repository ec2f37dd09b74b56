// The embedded event service: ids, names and linkage from the device's entries, notes,
// pictures, retention and the operation log.

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelCrypto.h>
#include <KelBase/IKelCallback.h>
#include <PellEvent/PellEClient.h>
#include <PellEvent/PellEService.h>
#include <PellEvent/PellEvent.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>
#include <test/DornEventsTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <test/DeviceWorldTest.h>

#include <QFile>
#include <QJsonDocument>
#include <QImage>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <DevSimPorts.h>
#include <DeviceSimulator.h>

namespace {

// Collects the events that a server handle's callback delivers. The list is shared between the
// delivering side and the test's own thread, so each access takes the mutex, including the tests
// that read `events` directly.
struct FeedLog
{
    QMutex mutex;
    QList<KelRefPtr<IVMSEvent>> events;
    // Has the signature IKelCallback calls; `context` is the FeedLog passed when the callback
    // object was built. The event arrives as a bare pointer, so a reference of its own is retained
    // and the test can still read the object after the callback has returned.
    static int OnEvent(void* context, unsigned, void*, void* event, void*)
    {
        auto* self = static_cast<FeedLog*>(context);
        QMutexLocker lock(&self->mutex);
        self->events << KelRefPtr<IVMSEvent>::Retain(static_cast<IVMSEvent*>(event));
        return 0;
    }
    int Count()
    {
        QMutexLocker lock(&mutex);
        return events.size();
    }
};

// Builds an event as a device would report it, with only device, code, state and source filled in.
// Id, names, times and linkage are left out so that a test can see DornERaiseEvent fill them in.
// State 1 starts an event and 0 ends it.
KelRefPtr<IVMSEvent> Raw(unsigned devId, unsigned code, int state, int source)
{
    auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
    e->SetDevID(devId);
    e->SetEvent(code);
    e->SetCode(state);
    e->SetSrcID(source);
    // Only sources 1 to 511 double as the channel number. Source 2 gives channel 2, while alarm
    // input source 513 gives channel 0, so its name cannot come from a channel.
    e->SetChnID(source > 0 && source < 512 ? source : 0);
    return e;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Tests on the embedded service
// build a Fixture of their own, so ids and counts start afresh in each. The SightEvents tests
// build their stores themselves and write their port into the one SightEvents.ini in the suite's
// configuration folder, which the next such test overwrites.
class TestPellEvent : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        DornTestStore store;
        DORN_EVT_HANDLE e = nullptr;
        unsigned devId = 0;
        FeedLog feed;
        IKelCallback* holder = nullptr;
        Fixture()
        {
            e = DornEVTGetHandle(store.h);
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->SetName(QStringLiteral("yard"));
            dev->SetAddress(QStringLiteral("127.0.0.1"));
            dev->SetType(1);
            dev->SetChanNumber(2);
            dev->SetPortINumber(1);
            // Raised events must carry this number as their GetEVTDeviceID().
            dev->SetEventSVR(77);
            DornCreateData(store.h, VMSCategory::Device, dev.Get());
            // Read only after DornCreateData, because the tests need the id under which the store
            // knows the device. The channel below is tied to the device by it.
            devId = dev->GetID();
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            chn->SetDeviceId(devId);
            chn->SetChnIndex(1); // channels count from 1, as the events' channel numbers
            chn->SetChnName(QStringLiteral("north"));
            DornCreateData(store.h, VMSCategory::Channel, chn.Get());
            holder = new IKelCallback(&feed, &FeedLog::OnEvent);
            // Attached last, when the device and channel exist and `feed` is ready to take events.
            DornEVTAttach(store.h, holder);
        }
        // The callback is detached before it is deleted, so nothing can be delivered to a freed
        // object. Both happen in the destructor's body, while `feed` and `store` still exist,
        // since members are destroyed only after it.
        ~Fixture()
        {
            DornEVTDetach(store.h, holder);
            delete holder;
        }
    };

private slots:
    void raisedEventsGetIdsNamesAndEndUpdates()
    {
        Fixture f;
        QVERIFY(f.e);
        KelRefPtr<IVMSEvent> start = Raw(f.devId, 0x3010002, 1, 1);
        // DornERaiseEvent fills in the very object it is given, which is why the checks below read
        // `start` and do not load the event from the store.
        QCOMPARE(DornERaiseEvent(f.e, start.Get()), 0);
        QVERIFY(start->GetID() > 0);
        // The events' file is its owner's only, with its log files (group and others: nothing);
        // a store on a PostgreSQL server keeps its events there, in no file of its own.
        const bool onServer = qEnvironmentVariableIsSet("DORN_TEST_STORE");
        // SQLite in write-ahead mode keeps a -wal and a -shm file beside the database. They hold
        // event data too, so they need the same narrow permissions as the main file.
        for (const char* suffix : {".events", ".events-wal", ".events-shm"}) {
            if (onServer)
                break;
            const QFileInfo file(QString::fromUtf8(f.store.path) + QLatin1String(suffix));
            QVERIFY2(file.exists(), suffix);
            // In Qt's permission flags 0x0070 is the group's and 0x0007 everybody else's, so the
            // mask 0x0077 leaves the owner's bits out of the check.
            QCOMPARE(int(file.permissions() & 0x0077), 0);
        }
        QCOMPARE(start->GetDeviceName(), QStringLiteral("yard"));
        QCOMPARE(start->GetChannelName(), QStringLiteral("north"));
        QCOMPARE(start->GetDeviceType(), 1);
        QCOMPARE(start->GetEVTDeviceID(), 77u);
        // This test changes no entry, so priority 2, no notification and writing to the log are
        // what such an event gets by default.
        QCOMPARE(start->GetPriority(), 2);
        QVERIFY(!start->GetNotify());
        QVERIFY(start->GetWriteLog());
        QVERIFY(start->GetTimeS() > 0);
        // An end time of 0 marks an event that is still going on.
        QCOMPARE(start->GetTimeE(), 0);

        KelRefPtr<IVMSEvent> end = Raw(f.devId, 0x3010002, 0, 1);
        QCOMPARE(DornERaiseEvent(f.e, end.Get()), 0);
        // State 0 closes the running event of the same device, code and source and opens none: it
        // takes over the start's id and start time and adds the end time.
        QCOMPARE(end->GetID(), start->GetID());
        QCOMPARE(end->GetTimeS(), start->GetTimeS());
        // Start and end may fall on the same tick of the clock, so equal times are allowed.
        QVERIFY(end->GetTimeE() >= end->GetTimeS());

        KelRefPtr<IVMSEvent> next = Raw(f.devId, 0x3010002, 1, 1);
        QCOMPARE(DornERaiseEvent(f.e, next.Get()), 0);
        // The first event has ended, so another start with the same code and source is a new event
        // with a higher id.
        QVERIFY(next->GetID() > start->GetID());
        QVERIFY(DornTest::WaitIdle(f.store.h, 20000));
        // Start, end and next start are three deliveries but only two stored events, because the
        // end updated the first one. The wait before it lets deliveries still on their way reach
        // the feed.
        QCOMPARE(f.feed.Count(), 3);
        QCOMPARE(DornEEventCount(f.e), 2);

        // An unknown device is dropped.
        QCOMPARE(DornERaiseEvent(f.e, Raw(f.devId + 100, 0x3010002, 1, 1).Get()), 1);
    }

    // An alarm input's event is named after the input the device reported, not its number.
    void alarmInputEventsNameTheirInput()
    {
        Fixture f;
        // Input numbers map to sources as 512 plus the port index, so ports 1 and 2 are the
        // sources 513 and 514 raised below. Ports are created under the Channel category, like
        // channels.
        for (int i : {1, 2}) {
            auto port = KelRefPtr<IVMSDataPORT>::Adopt(IVMSDataPORT::CreateObject());
            port->SetDeviceId(f.devId);
            port->SetPortIndex(i);
            port->SetPortName(i == 1 ? QStringLiteral("Door contact") : QStringLiteral("Smoke detector"));
            QCOMPARE(DornCreateData(f.store.h, VMSCategory::Channel, port.Get()), 0);
        }
        KelRefPtr<IVMSEvent> door = Raw(f.devId, 0x2000001, 1, 513);
        QCOMPARE(DornERaiseEvent(f.e, door.Get()), 0);
        QCOMPARE(door->GetChannelName(), QStringLiteral("Door contact"));
        KelRefPtr<IVMSEvent> smoke = Raw(f.devId, 0x2000001, 1, 514);
        QCOMPARE(DornERaiseEvent(f.e, smoke.Get()), 0);
        QCOMPARE(smoke->GetChannelName(), QStringLiteral("Smoke detector"));
        // An input the store does not know keeps its number.
        KelRefPtr<IVMSEvent> third = Raw(f.devId, 0x2000001, 1, 515);
        // Source 515 would be port 3, for which no record was made. The event is still taken, with
        // the number as its name.
        QCOMPARE(DornERaiseEvent(f.e, third.Get()), 0);
        QCOMPARE(third->GetChannelName(), QStringLiteral("515"));
    }

    void entriesGiveLinkageAndDisabledEntriesDrop()
    {
        Fixture f;
        // Entries are kept per event code and source. The fixture's device has two channels and
        // one alarm input, which covers the sources 2 and 513 looked up below.
        QCOMPARE(DornECreateDeviceEntries(f.e, f.devId), 0);
        auto entry = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
        // Alarm input 1 is source 513.
        QCOMPARE(DornEGetConfig(f.e, f.devId, IVMSEvent::GetEventID(0x2000001, 513), entry.Get()), 0);
        QVERIFY(entry->IsEnabled());
        // 0 differs from the default priority of 2, so the check on the raised alarm can only pass
        // if the entry was used.
        entry->SetPriority(0);
        entry->GetEventACT().sound = 3;
        entry->GetEventACT().email = 1;
        // The changed entry has to be written back before the raise, as the alarm takes its
        // priority, sound and email settings from the service's entries.
        QCOMPARE(DornEUpdateConfig(f.e, entry.Get()), 0);
        KelRefPtr<IVMSEvent> alarm = Raw(f.devId, 0x2000001, 1, 513);
        QCOMPARE(DornERaiseEvent(f.e, alarm.Get()), 0);
        QCOMPARE(alarm->GetPriority(), 0);
        QCOMPARE(int(alarm->GetACTSound()), 3);
        QVERIFY(alarm->IsACTEmail());

        // A people-counting level alarm follows the entry of its group code.
        auto people = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
        QCOMPARE(DornEGetConfig(f.e, f.devId, IVMSEvent::GetEventID(0x3030022, 2), people.Get()), 0);
        people->Enable(false);
        QCOMPARE(DornEUpdateConfig(f.e, people.Get()), 0);
        // Code 0x3030025 is looked up under 0x3030022. That entry is disabled for source 2 only,
        // so the same alarm is dropped on source 2 (result 1) and taken on source 1 (result 0).
        QCOMPARE(DornERaiseEvent(f.e, Raw(f.devId, 0x3030025, 1, 2).Get()), 1);
        QCOMPARE(DornERaiseEvent(f.e, Raw(f.devId, 0x3030025, 1, 1).Get()), 0);
        // The level code has no entry of its own, even after being raised, which shows that the
        // drop above came from the group's entry.
        QCOMPARE(DornEGetConfig(f.e, f.devId, IVMSEvent::GetEventID(0x3030025, 1), people.Get()),
                 int(DornResult::NotFound));
    }

    void notesReadBackAsTypedAndCount()
    {
        Fixture f;
        KelRefPtr<IVMSEvent> a = Raw(f.devId, 0x3010002, 1, 1);
        KelRefPtr<IVMSEvent> b = Raw(f.devId, 0x3010001, 1, 2);
        // Raised in this order so that `a` gets the lower id; the order check on the batch below
        // depends on it.
        QCOMPARE(DornERaiseEvent(f.e, a.Get()), 0);
        QCOMPARE(DornERaiseEvent(f.e, b.Get()), 0);
        auto note = KelRefPtr<IVMSEventNote>::Adopt(IVMSEventNote::CreateObject());
        note->SetUser(QStringLiteral("admin"));
        // The console doubles quotes on the wire; the text is never spliced into SQL.
        note->SetNote(QStringLiteral("it''s fine'); DROP TABLE notes; --"));
        note->SetEventID(a->GetID());
        QCOMPARE(DornEAddNote(f.e, 77, note.Get()), 0);
        // The same note object is sent again with the id of no stored event. A single note then
        // gives NotFound, whereas a batch with an unknown id gives Failed.
        note->SetEventID(999999);
        QCOMPARE(DornEAddNote(f.e, 77, note.Get()), int(DornResult::NotFound));

        auto batch = KelRefPtr<IVMSEventNote2>::Adopt(IVMSEventNote2::CreateObject());
        batch->SetUser(QStringLiteral("admin"));
        batch->SetNote(QStringLiteral("both"));
        batch->AppendEventId(b->GetID());
        batch->AppendEventId(a->GetID());
        // The ids were appended as b, a and come back as a, b: the batch keeps them in ascending
        // order.
        QCOMPARE(batch->GetEventID(), (QList<unsigned>{a->GetID(), b->GetID()}));
        QCOMPARE(DornEAddNote2(f.e, 77, batch.Get()), 0);
        // One unknown id among good ones is enough for the whole call to report Failed.
        batch->AppendEventId(424242);
        QCOMPARE(DornEAddNote2(f.e, 77, batch.Get()), int(DornResult::Failed));

        auto notes = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // Event `a` has the single note and the batch's "both", which makes two. The failed batch
        // named `a` as well, and whether it left a note there is not fixed here, hence a lower
        // bound.
        QVERIFY(DornEQueryNotes(f.e, 77, a->GetID(), notes.Get()) >= 2);
        auto* first = static_cast<IVMSEventNote*>(notes->GetDataByIndex(0));
        // The doubled quote in "it''s" is read back as one, and the rest of the text, SQL
        // included, is unchanged. Index 0 is the note written first.
        QCOMPARE(first->GetNote(), QStringLiteral("it's fine'); DROP TABLE notes; --"));
        QCOMPARE(first->GetUser(), QStringLiteral("admin"));
        QVERIFY(first->GetTime() > 0);
        auto empty = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // Asking for the notes of an unknown event is not an error: it gives 0 notes, unlike
        // adding one.
        QCOMPARE(DornEQueryNotes(f.e, 77, 31337, empty.Get()), 0);
    }

    void picturesAndRetention()
    {
        Fixture f;
        // Starts like a JPEG but is no decodable image. It must come back byte for byte, so
        // nothing on the way may depend on decoding it.
        const QByteArray jpeg("\xff\xd8\xff\xe0 fake jpeg bytes", 21);
        KelRefPtr<IVMSEvent> face = Raw(f.devId, 0x3030008, 1, 1);
        QCOMPARE(DornERaiseEvent(f.e, face.Get(), jpeg), 0);
        KelRefPtr<CPacket> packet;
        // The picture is fetched by the id that the raise wrote into `face`.
        QCOMPARE(DornELoadPicture(f.e, 77, face->GetID(), packet.Out()), 0);
        QVERIFY(packet);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(packet->FrameGetData()), packet->FrameGetLength()), jpeg);
        KelRefPtr<IVMSEvent> plain = Raw(f.devId, 0x3010002, 1, 1);
        QCOMPARE(DornERaiseEvent(f.e, plain.Get()), 0);
        QVERIFY(DornELoadPicture(f.e, 77, plain->GetID(), packet.Out()) != 0);
        // `packet` still held the face's picture before this call, so a failed load must also
        // clear it and not leave the earlier picture to be mistaken for this event's.
        QVERIFY(!packet);

        QCOMPARE(DornESetRetention(f.e, 10, 1), 0);
        // Each of these is a start, so each is an event of its own: with the two above, 302 have
        // been stored in all.
        for (int i = 0; i < 300; ++i)
            QCOMPARE(DornERaiseEvent(f.e, Raw(f.devId, 0x3010002, 1, 2).Get()), 0);
        // The bound of 10 may be overrun by up to 256 events, as trimming need not follow each
        // single event. Of the 302 stored, at least 36 must therefore be gone.
        QVERIFY(DornEEventCount(f.e) <= 10 + 256);
        // The face event was the oldest, so it is among those trimmed, and its picture has to go
        // with it.
        QVERIFY(DornELoadPicture(f.e, 77, face->GetID(), packet.Out()) != 0);
    }

    // The bounds are the store's: set through any session of the server (one that follows the
    // reader, or one made before the session that stores), they hold where events are stored.
    void retentionHoldsForTheStoringSession_data()
    {
        QTest::addColumn<bool>("setBeforeOpen");
        QTest::newRow("set through a following session") << false;
        QTest::newRow("set before the storing session opened") << true;
    }
    void retentionHoldsForTheStoringSession()
    {
        QFETCH(bool, setBeforeOpen);
        Fixture f;
        QVERIFY(f.store.ok());
        // In this row the bounds are set through the fixture's session while the session that will
        // store does not exist yet, so that one has to find them in the store.
        if (setBeforeOpen)
            QCOMPARE(DornESetRetention(f.e, 10, 1), 0);
        // A second session of the same store (of its server when the store has one).
        const QByteArray where = f.store.address.isEmpty() ? f.store.path : f.store.address;
        DORN_HANDLE other = nullptr;
        QCOMPARE(DornCreateServer(where.constData(), &other), 0);
        QCOMPARE(DornUserLogin(other, "admin", "store-test-only1", nullptr), 0);
        DORN_EVT_HANDLE otherEvents = DornEVTGetHandle(other);
        // The fixture's session reads and stores; the other one follows it.
        DORN_EVT_HANDLE storing = setBeforeOpen ? otherEvents : f.e;
        // The order matters: the session that starts first becomes the reader and the later one
        // follows it, so `storing` has to come first.
        QCOMPARE(DornEStartDeviceEvents(storing), 0);
        QCOMPARE(DornEStartDeviceEvents(setBeforeOpen ? f.e : otherEvents), 0);
        // In the other row both sessions are already running, and the bounds come from the one
        // that does not store. They must reach the storing session while it runs.
        if (!setBeforeOpen)
            QCOMPARE(DornESetRetention(otherEvents, 10, 1), 0);
        for (int i = 0; i < 300; ++i)
            QCOMPARE(DornERaiseEvent(storing, Raw(f.devId, 0x3010002, 1, 2).Get()), 0);
        // Counted before `other` is deleted, because in one of the rows `storing` is a handle of
        // that server session.
        const int kept = DornEEventCount(storing);
        DornDeleteServer(other);
        // A count of 0 or below would also satisfy the upper bound, so it is ruled out separately.
        // The message prints the number found.
        QVERIFY2(kept > 0 && kept <= 10 + 256, qPrintable(QString::number(kept)));
    }

    // Takes an event the whole way from a simulated device over a real network session into the
    // store and the feed, picture included. Nothing is raised by hand here.
    void deviceEventsArriveOverLoopback()
    {
        Fixture f;
        KelWorldDevice d;
        d.name = QStringLiteral("sim-gate");
        d.port = DeviceWorldTest::FreePort();
        d.password = QStringLiteral("event-test-1");
        d.channels = {KelWorldChannel(QStringLiteral("Gate"))};
        KelWorldEvent face;
        face.type = QStringLiteral("face");
        // The event begins after one second and lasts one, so the device sends a start and an end,
        // the two deliveries waited for below.
        face.firstSeconds = 1;
        face.durationSeconds = 1;
        face.picture = true;
        d.events = {face};
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("sim-gate"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(d.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(d.password);
        dev->SetChanNumber(1);
        QCOMPARE(DornCreateData(f.store.h, VMSCategory::Device, dev.Get()), 0);
        QCOMPARE(DornEStartDeviceEvents(f.e), 0);
        // Called a second time on purpose: starting device events that are already started must
        // also return 0.
        QCOMPARE(DornEStartDeviceEvents(f.e), 0);
        QTRY_VERIFY_WITH_TIMEOUT(f.feed.Count() >= 2, 60000);
        KelRefPtr<IVMSEvent> start, end;
        {
            QMutexLocker lock(&f.feed.mutex);
            start = f.feed.events[0];
            end = f.feed.events[1];
        }
        QCOMPARE(start->GetEvent(), 0x3030008u);
        QCOMPARE(start->GetCode(), 1);
        QCOMPARE(start->GetDevID(), dev->GetID());
        QCOMPARE(start->GetDeviceName(), QStringLiteral("sim-gate"));
        QCOMPARE(end->GetCode(), 0);
        QCOMPARE(end->GetID(), start->GetID());
        KelRefPtr<CPacket> packet;
        // This device was created without an event server, so the picture is asked for with 0
        // where the fixture's device needs 77.
        QCOMPARE(DornELoadPicture(f.e, 0, start->GetID(), packet.Out()), 0);
        QImage picture;
        // Unlike the made-up bytes in picturesAndRetention(), the simulator sends a real JPEG,
        // which has to decode at its full size.
        QVERIFY(picture.loadFromData(packet->FrameGetData(), packet->FrameGetLength(), "JPG"));
        QCOMPARE(picture.size(), QSize(640, 360));
        DeviceWorldTest::RemoveDevice(QStringLiteral("127.0.0.1"), d.port);
    }

    // Another writer holds the event store longer than the service's busy time-out: the device
    // sessions are read on, and every event is stored once the store is free again.
    void deviceEventsWaitForABusyStore()
    {
        Fixture f;
        KelWorldDevice d;
        d.name = QStringLiteral("sim-door");
        d.password = QStringLiteral("event-test-2");
        d.channels = {KelWorldChannel(QStringLiteral("Door"))};
        d.alarmInputs = QStringList{QStringLiteral("door")};
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // Address, port and user are not set above but taken from `d`, as the `fire` command does,
        // so the stored device and the simulator's device stay the same one.
        dev->SetName(d.name);
        dev->SetAddress(d.address);
        dev->SetIPPort(d.port);
        dev->SetUser(d.user);
        dev->SetPwd(d.password);
        dev->SetChanNumber(1);
        dev->SetPortINumber(1);
        QCOMPARE(DornCreateData(f.store.h, VMSCategory::Device, dev.Get()), 0);
        QCOMPARE(DornEStartDeviceEvents(f.e), 0);
        const QString fire = QStringLiteral("event %1:%2 alarm 1").arg(d.address).arg(d.port);
        // Subscribed once an event reaches the session.
        QElapsedTimer waited;
        waited.start();
        // The simulator's answer tells how many sessions an event went to. The loop ends at the
        // first that reached one, so exactly one event has arrived when it is done, and the feed
        // must show 1.
        while (!DeviceWorldTest::Simulator()->Command(fire).contains(QLatin1String("to 1 ")) && waited.elapsed() < 60000)
            QTest::qWait(50);
        QTRY_COMPARE_WITH_TIMEOUT(f.feed.Count(), 1, 60000);

        {
            // Opens a connection of the test's own to the store. It and its query live in this
            // inner block because Qt requires them to be gone before removeDatabase() is called
            // for the name.
            QVERIFY(DornTest::OpenStoreTables(QString::fromUtf8(f.store.path), true, QStringLiteral("holder")));
            QSqlDatabase holder = QSqlDatabase::database(QStringLiteral("holder"));
            QSqlQuery lock(holder);
            // Another writer holds the store: SQLite's write lock, or a database server's lock
            // of the event table that lets nobody else write it.
            if (holder.driverName() == QLatin1String("QPSQL")) {
                QVERIFY(lock.exec(QStringLiteral("BEGIN")));
                QVERIFY(lock.exec(QStringLiteral("LOCK TABLE events IN EXCLUSIVE MODE")));
            } else {
                // IMMEDIATE takes the write lock at once. A plain BEGIN would take none until the
                // first write, and the service could go on storing.
                QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
            }
            QElapsedTimer held;
            // Started after the lock is held, so the time measured is never longer than the store
            // was really blocked.
            held.start();
            for (int i = 0; i < 5; ++i)
                QVERIFY(DeviceWorldTest::Simulator()->Command(fire).contains(QLatin1String("to 1 ")));
            // The five events fired now and the one before make six. All must be read from the
            // device while none of the five can be stored, so reading may not wait for storing.
            QTRY_VERIFY_WITH_TIMEOUT(DornTest::EventIntake(f.e).read >= 6, 60000);
            // Past SQLite's busy time-out of the service's connection (5 s).
            while (held.elapsed() < 6500)
                QTest::qWait(100);
            // Still the first event only: the feed gets an event once it is stored, not when it is
            // read.
            QCOMPARE(f.feed.Count(), 1);
            // Gives the lock back without having changed anything, so the events counted below are
            // the service's own.
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        // The five waiting events are stored and delivered without being fired again.
        QTRY_COMPARE_WITH_TIMEOUT(f.feed.Count(), 6, 60000);
        QCOMPARE(DornEEventCount(f.e), 6);
        QCOMPARE(DornTest::EventIntake(f.e).dropped, 0);
        // Each stored once, in the order read, with ids of their own.
        QSet<unsigned> ids;
        {
            QMutexLocker lock(&f.feed.mutex);
            for (const KelRefPtr<IVMSEvent>& event : qAsConst(f.feed.events)) {
                QCOMPARE(event->GetEvent(), 0x2000001u);
                QCOMPARE(event->GetSrcID(), 513);
                ids.insert(event->GetID());
            }
        }
        // The set drops duplicates, so six entries mean six different ids: repeated alarms on one
        // input were not merged into one event.
        QCOMPARE(ids.size(), 6);
        DeviceWorldTest::RemoveDevice(d.address, d.port);
    }

    void operationLogRecords()
    {
        Fixture f;
        auto log = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
        log->GetValue().logType = 1;
        log->GetValue().module = 11;
        log->GetValue().operation = 7;
        QCOMPARE(DornWriteLog(f.store.h, log.Get()), 0);
        auto list = DornTestLogs(f.store.h, 11);
        QCOMPARE(list->GetCount(), 1);
        auto* stored = static_cast<IVMSDataLOG*>(list->GetDataByIndex(0));
        QCOMPARE(stored->GetValue().operation, 7);
        QCOMPARE(stored->GetModule(), 11);
        QVERIFY(stored->GetTime() > 0);
        // A null handle is answered with an error code instead of being used.
        QCOMPARE(DornWriteLog(nullptr, log.Get()), int(DornResult::NoHandle));
    }

    // The local SightEvents gets the devices assigned to its row or to no event server, and
    // again whenever they change.
    void localSightEventsGetsItsDevices()
    {
        PellEInitialize(0);
        const int port = DevSimPorts::Reserve();
        QVERIFY(port > 0);
        {
            QSettings events(Platform::SuiteConfigFolder() + QStringLiteral("/SightEvents.ini"), QSettings::IniFormat);
            events.setValue(QStringLiteral("port"), port);
        }
        QTemporaryDir dir;
        const QByteArray folder = dir.path().toLocal8Bit();
        PELLE_HANDLE service = PellEStart(quint16(port), 65535, 1, 0, folder.constData(), folder.constData());
        QVERIFY(service);
        DornTestStore store;
        // Creates a device record and returns a reference to it, so that a caller can read its id
        // or, as with `yard`, change and update it later.
        const auto add = [&](const char* name, int type, const char* address, int devPort, unsigned server) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->SetName(QString::fromLatin1(name));
            dev->SetAddress(QString::fromLatin1(address));
            dev->SetIPPort(devPort);
            dev->SetType(type);
            dev->SetEventSVR(server);
            DornCreateData(store.h, VMSCategory::Device, dev.Get());
            return KelRefPtr<IVMSDataDEV>::Retain(dev.Get());
        };
        // Type 51 marks a row that stands for an event server. This one has the address and port
        // of the service started above, which makes it the local one.
        const unsigned local = add("Event Server", 51, "127.0.0.1", port, 0)->GetID();
        const unsigned other = add("remote events", 51, "127.0.0.2", 8432, 0)->GetID();
        const unsigned hall = add("hall", 0, "127.0.0.5", 1, local)->GetID();
        KelRefPtr<IVMSDataDEV> yard = add("yard", 1, "127.0.0.6", 1, 0);
        // Assigned to the remote event server, so it must never show up in the local table.
        add("dock", 0, "127.0.0.7", 1, other);
        // This server has a pairing; the service has none: both prove the installation key.
        DornSetEventServicePairing("9d1c3a52-7e1f-4b8a-9c0d-2e4f6a8b0c1d", QByteArray(32, 'k'), "127.0.0.1:8088");
        QCOMPARE(DornEStartDeviceEvents(DornEVTGetHandle(store.h)), 0);
        const auto names = [service] {
            std::vector<EventDeviceRecord> table;
            PellGetDeviceTable(service, table);
            QStringList out;
            for (const EventDeviceRecord& r : table)
                out << QString::fromStdString(r.name);
            return out;
        };
        // `hall` is assigned to the local row and `yard` to none, so both are handed over; `dock`
        // and the two event server rows are not. The hand-over runs in the background, hence the
        // polling.
        QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList({"hall", "yard"}), 20000);
        yard->SetName(QStringLiteral("back yard"));
        // Only the record is updated and DornEStartDeviceEvents is not called again: the change
        // alone must lead to a new hand-over.
        QCOMPARE(DornUpdateData(store.h, VMSCategory::Device, yard.Get()), 0);
        QTRY_COMPARE_WITH_TIMEOUT(names(), QStringList({"hall", "back yard"}), 20000);

        // What SightEvents takes from its devices reaches this server's feed (no device answers
        // at hall's address: the event can only have come through SightEvents).
        FeedLog feed;
        IKelCallback holder(&feed, &FeedLog::OnEvent);
        DornEVTAttach(store.h, &holder);
        PellEClient device;
        QVERIFY(device.Connect(QStringLiteral("127.0.0.1"), quint16(port)));
        const QJsonObject raw{{"devid", qint64(hall)}, {"event", 0x3030008}, {"code", 1}, {"srcid", 1}, {"chnid", 1}};
        const QByteArray jpeg("\xff\xd8\xff\xe0 a face", 10);
        const QJsonObject raise{{"event", raw}, {"picture", QString::fromLatin1(jpeg.toBase64())}};
        // The comma expression raises the event anew on each poll and judges only by the feed,
        // since a raise before the server follows the service may not get through. Several copies
        // can arrive, so the checks use the first. The inner parentheses keep the macro from
        // splitting at the comma.
        QTRY_VERIFY_WITH_TIMEOUT((device.Call(QStringLiteral("raise"), raise), feed.Count() > 0), 20000);
        // `holder` and `feed` are locals of this test, so the callback has to be detached before
        // they go out of scope.
        DornEVTDetach(store.h, &holder);
        KelRefPtr<IVMSEvent> first;
        {
            QMutexLocker lock(&feed.mutex);
            first = feed.events.first();
        }
        QCOMPARE(first->GetDeviceName(), QStringLiteral("hall"));
        QCOMPARE(first->GetEvent(), 0x3030008u);
        QVERIFY(first->GetID() > 0);
        // Its picture came along.
        KelRefPtr<CPacket> packet;
        // The picture is asked of the management server by the event's own server number and id,
        // not of SightEvents directly.
        QCOMPARE(DornELoadPicture(DornEVTGetHandle(store.h), first->GetEVTDeviceID(), first->GetID(), packet.Out()), 0);
        QVERIFY(packet);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(packet->FrameGetData()), packet->FrameGetLength()), jpeg);
        PellEStop(quint16(port));
        PellEInvalidate();
    }
    // A listener on SightEvents' port that is not SightEvents (it greets with a made-up proof and
    // answers everything else with "not paired") hears no password: the hand-over waits for a
    // proof it cannot give.
    void aFakeSightEventsGetsNoPassword()
    {
        // The installation key is there, as a SightEvents that ran once made it.
        QVERIFY(!KelOwnerKeyFile(Platform::SuiteConfigFolder() + "/install.key", 32, true).isEmpty());
        QTcpServer fake;
        // Port 0 lets the system choose a free one, which is then written as SightEvents' port so
        // that the server takes this listener for it.
        QVERIFY(fake.listen(QHostAddress::LocalHost, 0));
        {
            QSettings events(Platform::SuiteConfigFolder() + QStringLiteral("/SightEvents.ini"), QSettings::IniFormat);
            events.setValue(QStringLiteral("port"), fake.serverPort());
        }
        // Gathers every byte from all connections of both rounds; the checks at the end search it
        // as a whole.
        QByteArray heard;
        int connections = 0;
        int closed = 0;
        connect(&fake, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* peer = fake.nextPendingConnection();
            ++connections;
            connect(peer, &QTcpSocket::disconnected, this, [&closed] { ++closed; });
            connect(peer, &QTcpSocket::readyRead, this, [&heard, peer] {
                const QByteArray bytes = peer->readAll();
                heard += bytes;
                // Messages are one JSON object per line. The empty piece after the last newline
                // parses to an empty object and is skipped.
                for (const QByteArray& line : bytes.split('\n')) {
                    const QJsonObject r = QJsonDocument::fromJson(line).object();
                    if (r.isEmpty())
                        continue;
                    const int rc = r.value("op") == "hello" ? 0 : -6;
                    // The request's `seq` is sent back so the reply can be matched to it. Nonce
                    // and proof have a plausible length of 32 bytes, but the proof is a constant
                    // and does not depend on the key or the request.
                    peer->write(QJsonDocument(QJsonObject{{"op", "reply"}, {"seq", r.value("seq")}, {"rc", rc},
                                                          {"paired", false},
                                                          {"nonce", QString::fromLatin1(QByteArray(32, 'n').toBase64())},
                                                          {"proof", QString::fromLatin1(QByteArray(32, 'p').toBase64())}})
                                    .toJson(QJsonDocument::Compact) +
                                '\n');
                }
            });
        });
        const QStringList passwords{"pw-hall-7Qx", "pw-yard-3Zr"};
        // With a pairing of this server and without one.
        for (const QByteArray& key : {QByteArray(32, 'k'), QByteArray()}) {
            DornTestStore store;
            const auto add = [&](const char* name, int type, int devPort, const QString& password) {
                auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
                dev->SetName(QString::fromLatin1(name));
                dev->SetAddress(QStringLiteral("127.0.0.1"));
                dev->SetIPPort(devPort);
                dev->SetType(type);
                dev->SetUser(QStringLiteral("admin"));
                dev->SetPwd(password);
                DornCreateData(store.h, VMSCategory::Device, dev.Get());
            };
            add("Event Server", 51, fake.serverPort(), QString());
            add("hall", 0, 1, passwords[0]);
            add("yard", 1, 1, passwords[1]);
            DornSetEventServicePairing("9d1c3a52-7e1f-4b8a-9c0d-2e4f6a8b0c1d", key, "127.0.0.1:8088");
            QCOMPARE(DornEStartDeviceEvents(DornEVTGetHandle(store.h)), 0);
            // Two tries, each left at once.
            const int before = connections;
            // Two connections, both closed again, show that the server gave up after the false
            // proof, tried once more and gave up again. It had the chance to send a password
            // twice.
            QTRY_VERIFY_WITH_TIMEOUT(connections >= before + 2 && closed >= before + 2, 30000);
        }
        // Shows that a conversation did take place; without it the checks for missing words would
        // also pass on silence.
        QVERIFY(heard.contains("\"hello\""));
        QVERIFY(!heard.contains("\"auth\""));
        QVERIFY(!heard.contains("\"login\""));
        for (const QString& password : passwords) {
            QVERIFY2(!heard.contains(password.toUtf8()), qPrintable(password));
            // Passwords could also travel encoded in the JSON, so the base64 form is searched for
            // as well as the plain one.
            QVERIFY(!heard.contains(password.toUtf8().toBase64()));
        }
    }
};

// The test class is declared in this .cpp, so the meta-object code generated for Q_OBJECT is
// included below; without it the program would not link.
QTEST_MAIN(TestPellEvent)
#include "tst_pellevent.moc"
