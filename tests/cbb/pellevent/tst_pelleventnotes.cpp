// The events the local SightEvents reads and their notes: a console writes the notes through the
// management server, and SightEvents keeps them with its events, also across its restart; what
// SightEvents kept while the management server was down reaches the server when it is back.

#include <DornClient/DornClient.h>
#include <KelBase/IKelCallback.h>
#include <PellEvent/PellEClient.h>
#include <PellEvent/PellEService.h>
#include <PellEvent/PellEvent.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QJsonArray>
#include <QMutex>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>

#include <DevSimPorts.h>

namespace {

// Upper limit in milliseconds for each polled wait; a wait ends as soon as its condition holds.
constexpr int WaitMs = 20000;

// Keeps each delivered event in order of arrival. Deliveries and the test's thread share the list,
// so both sides go through the mutex.
struct FeedLog
{
    QMutex mutex;
    QList<KelRefPtr<IVMSEvent>> events;
    static int OnEvent(void* context, unsigned, void*, void* event, void*)
    {
        auto* self = static_cast<FeedLog*>(context);
        QMutexLocker lock(&self->mutex);
        // Retained because the list outlives the callback in which the bare pointer was handed
        // over.
        self->events << KelRefPtr<IVMSEvent>::Retain(static_cast<IVMSEvent*>(event));
        return 0;
    }
    // The last event of that code that arrived, or null.
    KelRefPtr<IVMSEvent> Last(unsigned code)
    {
        QMutexLocker lock(&mutex);
        // Searched from the back, so once the end of a lasting event has arrived, its copy with
        // the end time is returned and not the start's.
        for (int i = events.size() - 1; i >= 0; --i) {
            if (events[i]->GetEvent() == code)
                return events[i];
        }
        return nullptr;
    }
};

// "user: note" of each note SightEvents keeps for its event id (or of an answer's "notes").
QStringList Texts(const QJsonArray& notes)
{
    QStringList out;
    // Missing fields turn into empty strings, so a malformed note shows up as a wrong text in the
    // comparison.
    for (const QJsonValue& v : notes)
        out << v.toObject().value(QStringLiteral("user")).toString() + QStringLiteral(": ") +
                   v.toObject().value(QStringLiteral("note")).toString();
    return out;
}

// Asks SightEvents itself, over a connection of its own, by the id SightEvents gave the event.
// Failures come back as a one-line list, so a comparison with the expected notes fails and prints
// the reason.
QStringList ServiceNotes(quint16 port, qint64 eventId)
{
    PellEClient client;
    if (!client.Connect(QStringLiteral("127.0.0.1"), port))
        return {QStringLiteral("(no answer)")};
    const QJsonObject reply = client.Call(QStringLiteral("notes"), QJsonObject{{QStringLiteral("event"), eventId}});
    // A reply without `rc` reads as -1 and so counts as refused.
    if (reply.value(QStringLiteral("rc")).toInt(-1) != 0)
        return {QStringLiteral("(refused)")};
    return Texts(reply.value(QStringLiteral("notes")).toArray());
}

// The console's view of the same notes, asked through the management server with the server's
// event id. Comparing it with ServiceNotes() shows whether both sides agree.
QStringList ClientNotes(DORN_HANDLE h, const IVMSEvent* event)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    const int rc = DornEQueryNotes(DornEVTGetHandle(h), event->GetEVTDeviceID(), event->GetID(), list.Get());
    // DornEQueryNotes returns the number of notes when it succeeds, so only negative values are
    // failures.
    if (rc < 0)
        return {QStringLiteral("(failed %1)").arg(rc)};
    QStringList out;
    for (int i = 0; i < list->GetCount(); ++i) {
        const auto* note = static_cast<IVMSEventNote*>(list->GetDataByIndex(i));
        out << note->GetUser() + QStringLiteral(": ") + note->GetNote();
    }
    return out;
}

// Writes a note the way a console does and returns DornEAddNote's result, 0 on success. The
// event's server number goes along with its id to tell where the event belongs.
int AddNote(DORN_HANDLE h, const IVMSEvent* event, const QString& user, const QString& text)
{
    auto note = KelRefPtr<IVMSEventNote>::Adopt(IVMSEventNote::CreateObject());
    note->SetEventID(event->GetID());
    note->SetUser(user);
    note->SetNote(text);
    return DornEAddNote(DornEVTGetHandle(h), event->GetEVTDeviceID(), note.Get());
}

} // namespace

class TestPellEventNotes : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests: both libraries are initialised here, before a SightEvents or a
    // management server is started.
    void initTestCase()
    {
        QCOMPARE(PellEInitialize(0), 0);
        QCOMPARE(PellInitialize(), 0);
    }
    void cleanupTestCase() { PellEInvalidate(); }

    void notesOfItsEventsAreKeptBySightEvents()
    {
        const int port = DevSimPorts::Reserve();
        QVERIFY(port > 0);
        {
            QSettings events(Platform::SuiteConfigFolder() + QStringLiteral("/SightEvents.ini"), QSettings::IniFormat);
            events.setValue(QStringLiteral("port"), port);
        }
        // Outlives the stop and restart below, so SightEvents finds its own events and notes again
        // in the same folder.
        QTemporaryDir dir;
        const QByteArray folder = dir.path().toLocal8Bit();
        QVERIFY(PellEStart(quint16(port), 65535, 1, 0, folder.constData(), folder.constData()));
        DornTestStore store; // a management server in this process, and a console connected to it
        QVERIFY(store.ok());
        const auto add = [&](const char* name, int type, const char* address, int devPort, unsigned server) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->SetName(QString::fromLatin1(name));
            dev->SetAddress(QString::fromLatin1(address));
            dev->SetIPPort(devPort);
            dev->SetType(type);
            dev->SetEventSVR(server);
            // Returns 0 when the device could not be created, which the check on `local && hall`
            // below catches.
            return DornCreateData(store.h, VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0u;
        };
        const unsigned local = add("Event Server", 51, "127.0.0.1", port, 0);
        const unsigned hall = add("hall", 0, "127.0.0.5", 1, local);
        QVERIFY(local && hall);
        QCOMPARE(DornEStartDeviceEvents(DornEVTGetHandle(store.h)), 0);

        FeedLog feed;
        IKelCallback holder(&feed, &FeedLog::OnEvent);
        QCOMPARE(DornEVTAttach(store.h, &holder), 0);
        PellEClient device;
        QVERIFY(device.Connect(QStringLiteral("127.0.0.1"), quint16(port)));
        // SightEvents' own id of the event comes with its pushed copy.
        PellEClient watcher;
        // Atomic because it is set in the client's event callback and polled by the test.
        std::atomic<qint64> serviceId{0};
        // Set before connecting and subscribing, so no pushed event can arrive without a handler.
        watcher.onEvent = [&](const QJsonObject& e) {
            if (e.value(QStringLiteral("event")).toVariant().toLongLong() == 0x3010001)
                serviceId = e.value(QStringLiteral("id")).toVariant().toLongLong();
        };
        QVERIFY(watcher.Connect(QStringLiteral("127.0.0.1"), quint16(port)));
        QCOMPARE(watcher.Subscribe(QStringLiteral("watcher")), 0);
        // Plays the device's part by handing SightEvents a start event for `hall`. Returns the
        // reply's code, or -1 when the reply has none.
        const auto raise = [&](unsigned code) {
            const QJsonObject raw{{"devid", qint64(hall)}, {"event", qint64(code)}, {"code", 1}, {"srcid", 1}, {"chnid", 1}};
            return device.Call(QStringLiteral("raise"), QJsonObject{{"event", raw}}).value(QStringLiteral("rc")).toInt(-1);
        };
        // Until the server has handed its devices over and follows SightEvents' feed.
        QTRY_VERIFY_WITH_TIMEOUT((raise(0x3010002), feed.Last(0x3010002)), WaitMs);
        QCOMPARE(raise(0x3010001), 0);
        // Both halves are needed: SightEvents' id for ServiceNotes() and the server's copy of the
        // event for AddNote() and ClientNotes().
        QTRY_VERIFY_WITH_TIMEOUT(serviceId > 0 && feed.Last(0x3010001), WaitMs);
        watcher.Close();
        const KelRefPtr<IVMSEvent> event = feed.Last(0x3010001);

        // The console's note is SightEvents' note of that event.
        QCOMPARE(AddNote(store.h, event.Get(), QStringLiteral("op"), QStringLiteral("it''s the cat")), 0);
        // The doubled quote sent by the console must be a single one in SightEvents' own store
        // too.
        QCOMPARE(ServiceNotes(quint16(port), serviceId), QStringList{QStringLiteral("op: it's the cat")});
        QCOMPARE(ClientNotes(store.h, event.Get()), QStringList{QStringLiteral("op: it's the cat")});

        // SightEvents stopped: a note is refused (nothing half kept); what was written reads back.
        QCOMPARE(PellEStop(quint16(port)), 0);
        QVERIFY(AddNote(store.h, event.Get(), QStringLiteral("op"), QStringLiteral("lost")) != 0);
        // SightEvents is not running, so this answer can only come from the management server's
        // side. The refused note "lost" must not appear in it.
        QCOMPARE(ClientNotes(store.h, event.Get()), QStringList{QStringLiteral("op: it's the cat")});

        // Started again on its store: the note is there, and the next one joins it.
        QVERIFY(PellEStart(quint16(port), 65535, 1, 0, folder.constData(), folder.constData()));
        QCOMPARE(ServiceNotes(quint16(port), serviceId), QStringList{QStringLiteral("op: it's the cat")});
        QCOMPARE(AddNote(store.h, event.Get(), QStringLiteral("admin"), QStringLiteral("checked")), 0);
        // Notes are listed in the order they were written, whoever wrote them.
        QCOMPARE(ServiceNotes(quint16(port), serviceId),
                 QStringList({QStringLiteral("op: it's the cat"), QStringLiteral("admin: checked")}));
        QCOMPARE(ClientNotes(store.h, event.Get()),
                 QStringList({QStringLiteral("op: it's the cat"), QStringLiteral("admin: checked")}));

        // Detached while `holder` and `feed` still exist, as both are locals of this test.
        DornEVTDetach(store.h, &holder);
        device.Close();
        PellEStop(quint16(port));
    }

    void eventsKeptWhileTheServerWasDownReachItsStore()
    {
        const int port = DevSimPorts::Reserve();
        QVERIFY(port > 0);
        {
            QSettings events(Platform::SuiteConfigFolder() + QStringLiteral("/SightEvents.ini"), QSettings::IniFormat);
            events.setValue(QStringLiteral("port"), port);
        }
        QTemporaryDir eventsDir;
        const QByteArray folder = eventsDir.path().toLocal8Bit();
        QVERIFY(PellEStart(quint16(port), 65535, 1, 0, folder.constData(), folder.constData()));
        PellEClient device;
        QVERIFY(device.Connect(QStringLiteral("127.0.0.1"), quint16(port)));

        // A management server on a data folder of its own, started again on it later.
        QTemporaryDir serverDir;
        const char* password = "events-test-only1";
        // A management server and a console session on it. The end of its scope takes both down,
        // which is how the test makes the server go away and come back on the same folder.
        struct Server
        {
            PELL_HANDLE server = nullptr;
            DORN_HANDLE h = nullptr;
            FeedLog feed;
            // Declared after `feed`, whose address it takes, and therefore destroyed before it.
            IKelCallback holder{&feed, &FeedLog::OnEvent};
            // Returns false at the first step that fails; what was already opened is left to the
            // destructor. Folder, default password and account creation are set first because
            // PellCreateServer works with them.
            bool Start(const QString& folder, const char* password)
            {
                PellSetDataFolder(folder.toUtf8().constData());
                PellSetDefaultPassword(password);
                PellSetAutoCreateSupperUser(true);
                server = PellCreateServer(0);
                // Replaced before the result is checked, so the test's password does not stay the
                // default whether or not the start succeeds.
                PellSetDefaultPassword("");
                if (!server || PellStartServer(server) != 0)
                    return false;
                const QByteArray address = "127.0.0.1:" + QByteArray::number(PellServerPort(server));
                // The callback is attached before device events are started, so events that
                // SightEvents kept are not delivered before the feed listens.
                return DornCreateServer(address.constData(), &h) == 0 && DornUserLogin(h, "admin", password, nullptr) == 0 &&
                       DornEVTAttach(h, &holder) == 0 && DornEStartDeviceEvents(DornEVTGetHandle(h)) == 0;
            }
            // The session goes before the server it is connected to. Both are checked for null, as
            // Start() may have stopped half way.
            ~Server()
            {
                if (h) {
                    DornEVTDetach(h, &holder);
                    DornDeleteServer(h);
                }
                if (server) {
                    PellStopServer(server);
                    PellReleaseServer(server);
                }
            }
        };
        // Like the helper in the test above, but with the state as a parameter, so that an event
        // can also be ended.
        const auto raise = [&](unsigned devId, unsigned code, int state) {
            const QJsonObject raw{{"devid", qint64(devId)}, {"event", qint64(code)}, {"code", state}, {"srcid", 1}, {"chnid", 1}};
            return device.Call(QStringLiteral("raise"), QJsonObject{{"event", raw}}).value(QStringLiteral("rc")).toInt(-1);
        };
        unsigned hall = 0;
        int before = 0;
        {
            Server first;
            QVERIFY(first.Start(serverDir.path(), password));
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->SetName(QStringLiteral("Event Server"));
            dev->SetAddress(QStringLiteral("127.0.0.1"));
            dev->SetIPPort(port);
            dev->SetType(51);
            QCOMPARE(DornCreateData(first.h, VMSCategory::Device, dev.Get()), 0);
            dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->SetName(QStringLiteral("hall"));
            dev->SetAddress(QStringLiteral("127.0.0.5"));
            dev->SetIPPort(1);
            QCOMPARE(DornCreateData(first.h, VMSCategory::Device, dev.Get()), 0);
            hall = dev->GetID();
            QTRY_VERIFY_WITH_TIMEOUT((raise(hall, 0x3010002, 1), first.feed.Last(0x3010002)), WaitMs);
            // Probes raised while it was coming up may still be on their way and would arrive
            // after the restart as if kept while it was down. SightEvents hands events over in
            // its own order: once a last one is seen, none is left on the way.
            QCOMPARE(raise(hall, 0x3010005, 1), 0);
            QTRY_VERIFY_WITH_TIMEOUT(first.feed.Last(0x3010005), WaitMs);
            // At least one probe and the closing 0x3010005 must be stored, hence more than 1.
            // Further probes may still be on their way into the store, so the count is taken again
            // once the session is idle.
            QTRY_VERIFY_WITH_TIMEOUT((before = DornEEventCount(DornEVTGetHandle(first.h))) > 1, WaitMs);
            QVERIFY(DornTest::WaitIdle(first.h, WaitMs));
            before = DornEEventCount(DornEVTGetHandle(first.h));
        }

        // While it is down: a one-shot event and a lasting one that ends.
        QCOMPARE(raise(hall, 0x3010001, 0), 0);
        QCOMPARE(raise(hall, 0x3010003, 1), 0);
        QCOMPARE(raise(hall, 0x3010003, 0), 0);

        // A new server on the first one's data folder: it knows the devices and the events stored
        // so far without any being created again.
        Server again;
        QVERIFY(again.Start(serverDir.path(), password));
        QTRY_VERIFY_WITH_TIMEOUT(again.feed.Last(0x3010001) && again.feed.Last(0x3010003), WaitMs);
        const KelRefPtr<IVMSEvent> lasting = again.feed.Last(0x3010003);
        // Start and end can arrive separately, so the newest copy is polled until it carries an
        // end time. `lasting` may be the earlier copy, which is enough for its id.
        QTRY_VERIFY_WITH_TIMEOUT(again.feed.Last(0x3010003)->GetTimeE() > 0, WaitMs);
        // One for the one-shot event and one for the lasting event, whose end updates its row and
        // adds none.
        QCOMPARE(DornEEventCount(DornEVTGetHandle(again.h)), before + 2);
        // Its notes are SightEvents' too.
        QCOMPARE(AddNote(again.h, lasting.Get(), QStringLiteral("op"), QStringLiteral("seen")), 0);
        QCOMPARE(ClientNotes(again.h, lasting.Get()), QStringList{QStringLiteral("op: seen")});
        PellEClient watcher;
        QVERIFY(watcher.Connect(QStringLiteral("127.0.0.1"), quint16(port)));
        // Reads SightEvents' own list from the beginning to learn its id for the lasting event,
        // which need not be the server's id. The code identifies it, as 0x3010003 was used for one
        // event only.
        const QJsonArray kept = watcher.Call(QStringLiteral("events"), QJsonObject{{"after", 0}, {"limit", 200}})
                                    .value(QStringLiteral("events")).toArray();
        qint64 lastingId = 0;
        for (const QJsonValue& v : kept) {
            if (v.toObject().value(QStringLiteral("event")).toInt() == 0x3010003)
                lastingId = v.toObject().value(QStringLiteral("id")).toVariant().toLongLong();
        }
        QVERIFY(lastingId > 0);
        QCOMPARE(ServiceNotes(quint16(port), lastingId), QStringList{QStringLiteral("op: seen")});
        // Each of them once, also after more events come live.
        QCOMPARE(raise(hall, 0x3010004, 1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(again.feed.Last(0x3010004), WaitMs);
        // Exactly one more than before: had the kept events been handed over again along with the
        // live one, the count would be higher.
        QTRY_COMPARE_WITH_TIMEOUT(DornEEventCount(DornEVTGetHandle(again.h)), before + 3, WaitMs);
        watcher.Close();
        device.Close();
        PellEStop(quint16(port));
    }
};

// The test needs no user interface, so it runs with a plain QCoreApplication.
QTEST_GUILESS_MAIN(TestPellEventNotes)
#include "tst_pelleventnotes.moc"
