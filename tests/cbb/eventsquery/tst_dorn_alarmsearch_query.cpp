// The event service's stored columns and its search: conditions, order, merging of several
// queries, bound values, and the move of an older store's JSON rows into columns.

#include <DornClient/DornClient.h>
#include <test/DornTest.h>
#include <KelBase/IKelCallback.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <test/DornEventsTest.h>
#include <test/DornTestStore.h>

#include <QJsonObject>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {

const qint64 kBase = 1767225600000LL; // 2026-01-01 00:00:00 UTC

// Collects what the event feed announces. The feed calls in on its own thread while the test reads
// from another, so both sides take the mutex before they touch events.
struct FeedLog
{
    QMutex mutex;
    QList<KelRefPtr<IVMSEvent>> events;
    // Static so that its address fits a plain callback. The first argument is the pointer given to
    // the IKelCallback constructor, which must therefore be a FeedLog that outlives the callback.
    static int OnEvent(void* context, unsigned, void*, void* event, void*)
    {
        auto* self = static_cast<FeedLog*>(context);
        QMutexLocker lock(&self->mutex);
        // Retain and not Adopt: the event arrives as a borrowed pointer, and the log needs a
        // reference of its own to compare the event after the callback has returned.
        self->events << KelRefPtr<IVMSEvent>::Retain(static_cast<IVMSEvent*>(event));
        return 0;
    }
};

// Creates a device record and returns its id. The id is read from the same object after
// DornCreateData, which is why the object must live until the return. The address and GUID given
// here are the pair that Query has to name to find the device's events.
unsigned AddDevice(DORN_HANDLE h, const QString& name, const QString& addr, const QString& guid)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(name);
    dev->SetAddress(addr);
    dev->SetGUID(guid);
    dev->SetType(1);
    dev->SetChanNumber(2);
    dev->SetPortINumber(1);
    DornCreateData(h, VMSCategory::Device, dev.Get());
    return dev->GetID();
}

// A query for one device. GUID and address go in together because the search wants both to match.
// Sources, codes, times, handled state and priorities stay at their defaults, so a caller narrows
// the query by setting them on the returned object.
KelRefPtr<IVMSEventQuery> Query(const QString& guid, const QString& addr)
{
    auto q = KelRefPtr<IVMSEventQuery>::Adopt(IVMSEventQuery::CreateObject());
    q->GetTableGuid().insert(guid);
    q->GetTableAddr().insert(addr);
    return q;
}

// Uses the same scale as Fixture::Raise: seconds after kBase, turned into milliseconds. At(20) is
// kBase + 20000, exactly the time of the event raised with offset 20.
CKelTime At(qint64 offsetSeconds)
{
    CKelTime t;
    t.SetTimeMS(kBase + offsetSeconds * 1000);
    return t;
}

// Raise order of the fixture's events, by label.
const char* const kLabels[] = {"a1", "a2", "a513", "a1note", "b1", "b2"};

} // namespace

// Each test builds its own store, so tests do not see one another's events. Expected results are
// written as labels such as "a513" and not as ids, because the ids are given out by the service
// when the events are raised.
class TestAlarmSearchQuery : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        // Declared first, so it is built before the other members and destroyed after them. The
        // destructor body still needs store.h to detach the feed.
        DornTestStore store;
        DORN_EVT_HANDLE e = nullptr;
        unsigned devA = 0;
        unsigned devB = 0;
        QHash<QString, unsigned> ids; // label -> event id
        FeedLog feed;
        // Owned by the fixture: created in the constructor, and deleted in the destructor once it
        // has been detached.
        IKelCallback* holder = nullptr;

        // The order matters. The devices must exist before entries can be made for them, and
        // priorities are set before the events they apply to are raised. The note comes last
        // because it needs the id of an event already raised.
        Fixture()
        {
            e = DornEVTGetHandle(store.h);
            devA = AddDevice(store.h, QStringLiteral("gate"), QStringLiteral("127.0.0.1"), QStringLiteral("guid-A"));
            devB = AddDevice(store.h, QStringLiteral("yard"), QStringLiteral("127.0.0.2"), QStringLiteral("guid-B"));
            holder = new IKelCallback(&feed, &FeedLog::OnEvent);
            // Attached before the first Raise, so the log can see all six events.
            // rowsReadBackAsRaisedAndNotesCount waits for exactly that number.
            DornEVTAttach(store.h, holder);
            // Video loss is urgent on A's channel 2, the alarm input important; the rest normal.
            SetPriority(devA, 0x3010001, 2, 0);
            // Priority p answers to bit 1 << p of a query's priority mask: urgent is 0 and bit 1,
            // important is 1 and bit 2, normal takes bit 4.
            SetPriority(devB, 0x3010001, 2, 0);
            SetPriority(devA, 0x2000001, 513, 1);
            // The last argument is the offset in seconds. B's events at 15 and 25 fall between A's
            // at 10, 20 and 30, so a merged result that is merely one device's rows after the
            // other's shows up as wrong order.
            Raise("a1", devA, 0x3010002, 1, 10);
            Raise("a2", devA, 0x3010001, 2, 20);
            Raise("a513", devA, 0x2000001, 513, 30);
            Raise("a1note", devA, 0x3010002, 1, 40);
            Raise("b1", devB, 0x3010002, 1, 15);
            Raise("b2", devB, 0x3010001, 2, 25);
            auto note = KelRefPtr<IVMSEventNote>::Adopt(IVMSEventNote::CreateObject());
            // The note is what makes an event count as handled. It goes to a1note alone, so the
            // "handled" row expects that label and "unhandled" the other three of device A.
            note->SetEventID(ids.value(QStringLiteral("a1note")));
            note->SetUser("admin");
            note->SetNote("seen");
            DornEAddNote(e, 0, note.Get());
        }
        ~Fixture()
        {
            // Detach comes before delete, so the service no longer holds the callback when it goes
            // away. The feed log is a member and still exists while this body runs.
            DornEVTDetach(store.h, holder);
            delete holder;
        }
        // Changes one entry by reading it, setting the priority and writing it back, which leaves
        // its other settings as they were. It runs twice for device A, so making the device's
        // entries a second time must keep the priority set by the first call; the "urgent only"
        // row depends on that.
        void SetPriority(unsigned dev, unsigned code, int source, int priority)
        {
            DornECreateDeviceEntries(e, dev);
            auto entry = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
            // The entry is found by an id made of code and source, so video loss on channel 2 has
            // a priority separate from the same code on another channel. A failure ends the run
            // through qFatal, because a QVERIFY here would leave only this helper and let the
            // setup go on.
            if (DornEGetConfig(e, dev, IVMSEvent::GetEventID(code, source), entry.Get()) != 0)
                qFatal("no entry");
            entry->SetPriority(priority);
            DornEUpdateConfig(e, entry.Get());
        }
        void Raise(const char* label, unsigned dev, unsigned code, int source, qint64 offset)
        {
            auto ev = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
            ev->SetDevID(dev);
            ev->SetEvent(code);
            ev->SetCode(1);
            ev->SetSrcID(source);
            // A source below 512 is also the channel number; from 512 on the event belongs to no
            // channel and gets 0. Source 2 gives channel 2, source 513 gives channel 0.
            ev->SetChnID(source < 512 ? source : 0);
            ev->SetTimeS(kBase + offset * 1000);
            if (DornERaiseEvent(e, ev.Get()) != 0)
                qFatal("raise failed");
            // The id is read after DornERaiseEvent, which fills it in on the event passed to it.
            ids.insert(QString::fromLatin1(label), ev->GetID());
        }
        // Looks the label up by its id, going through the hash backwards. An id the fixture did
        // not raise becomes "?", so an unexpected row spoils the comparison and is not silently
        // dropped. The order of the list is kept.
        QStringList Labels(IVMSList* list) const
        {
            QStringList out;
            for (IVMSData* d : list->GetTable())
                out << ids.key(d->GetID(), QStringLiteral("?"));
            return out;
        }
        // Runs several queries as one search and gives the labels in the order returned. The
        // return code goes to rc when the caller wants it; otherwise a failed search shows as a
        // list that differs from the expected one.
        QStringList Search(const QList<KelRefPtr<IVMSEventQuery>>& queries, int* rc = nullptr) const
        {
            auto array = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
            for (const auto& q : queries)
                array->Add(q.Get());
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            const int r = DornEQueryEvents2(e, 0, array.Get(), list.Get(), 5000);
            if (rc)
                *rc = r;
            return Labels(list.Get());
        }
    };

private slots:
    // In these rows -1 asks for handled and unhandled events alike, mask 0 and empty sets put no
    // condition, and 0 to 100 seconds covers every offset the fixture uses. The values must follow
    // the order and the exact types of the columns.
    void conditions_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("addr");
        QTest::addColumn<QList<unsigned>>("sources");
        QTest::addColumn<QList<unsigned>>("codes");
        QTest::addColumn<int>("handled");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        // A named, typed empty list, since QTest checks the type of each value streamed into a row
        // against its column.
        const QList<unsigned> none;
        QTest::newRow("device A, all") << "guid-A" << "127.0.0.1" << none << none << -1 << 0u << 0 << 100
                                       << QStringList{"a1", "a2", "a513", "a1note"};
        // The second address exists, but it belongs to guid-B. An empty result shows that the two
        // conditions are joined and that neither is enough alone.
        QTest::newRow("GUID alone does not match another address")
            << "guid-A" << "127.0.0.2" << none << none << -1 << 0u << 0 << 100 << QStringList{};
        QTest::newRow("source 1") << "guid-A" << "127.0.0.1" << QList<unsigned>{1} << none << -1 << 0u << 0 << 100
                                  << QStringList{"a1", "a1note"};
        QTest::newRow("alarm input 1 is source 513")
            << "guid-A" << "127.0.0.1" << QList<unsigned>{513} << none << -1 << 0u << 0 << 100
            << QStringList{"a513"};
        QTest::newRow("codes") << "guid-A" << "127.0.0.1" << none << QList<unsigned>{0x3010001, 0x2000001} << -1
                               << 0u << 0 << 100 << QStringList{"a2", "a513"};
        QTest::newRow("unhandled") << "guid-A" << "127.0.0.1" << none << none << 0 << 0u << 0 << 100
                                   << QStringList{"a1", "a2", "a513"};
        QTest::newRow("handled") << "guid-A" << "127.0.0.1" << none << none << 1 << 0u << 0 << 100
                                 << QStringList{"a1note"};
        QTest::newRow("urgent only") << "guid-A" << "127.0.0.1" << none << none << -1 << 1u << 0 << 100
                                     << QStringList{"a2"};
        // 6 is 2 + 4, important and normal. That leaves out a2, the one urgent event of device A.
        QTest::newRow("important and normal") << "guid-A" << "127.0.0.1" << none << none << -1 << 6u << 0 << 100
                                              << QStringList{"a1", "a513", "a1note"};
        // a2 at 20 and a513 at 30 lie exactly on the ends and must be found; a1 at 10 and a1note
        // at 40 lie outside. Mask 7 names all three priorities.
        QTest::newRow("span ends are inclusive") << "guid-A" << "127.0.0.1" << none << none << -1 << 7u << 20 << 30
                                                 << QStringList{"a2", "a513"};
        QTest::newRow("start equals end") << "guid-A" << "127.0.0.1" << none << none << -1 << 7u << 40 << 40
                                          << QStringList{"a1note"};
        // Pasted into the SQL text, this address would close the quote and make the condition true
        // for other rows. As a bound value it is just an address that no device has, so the search
        // succeeds and finds nothing.
        QTest::newRow("quote in an address is a value")
            << "guid-A" << "127.0.0.1' OR '1'='1" << none << none << -1 << 0u << 0 << 100 << QStringList{};
    }
    void conditions()
    {
        QFETCH(QString, guid);
        QFETCH(QString, addr);
        QFETCH(QList<unsigned>, sources);
        QFETCH(QList<unsigned>, codes);
        QFETCH(int, handled);
        QFETCH(unsigned, mask);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        Fixture f;
        auto q = Query(guid, addr);
        for (unsigned s : sources)
            q->GetEventSRC().insert(s);
        for (unsigned c : codes)
            q->GetEventName().insert(c);
        q->SetHandleStatus(handled);
        q->SetPriorityMask(mask);
        q->GetTimeS() = At(from);
        q->GetTimeE() = At(to);
        // A value the search does not return here, so a code that was never written cannot pass
        // for success.
        int rc = -99;
        QCOMPARE(f.Search({q}, &rc), expected);
        QCOMPARE(rc, 0);
    }

    void severalQueriesMergeInTimeOrderOnce()
    {
        Fixture f;
        auto a = Query(QStringLiteral("guid-A"), QStringLiteral("127.0.0.1"));
        auto b = Query(QStringLiteral("guid-B"), QStringLiteral("127.0.0.2"));
        // This query finds a1 and a1note, which the first one finds too. The result must still
        // have six rows and not eight, in the order of the times 10, 15, 20, 25, 30 and 40.
        auto again = Query(QStringLiteral("guid-A"), QStringLiteral("127.0.0.1"));
        again->GetEventSRC().insert(1);
        QCOMPARE(f.Search({a, b, again}), (QStringList{"a1", "b1", "a2", "b2", "a513", "a1note"}));
    }

    void rowsReadBackAsRaisedAndNotesCount()
    {
        Fixture f;
        const QStringList found = f.Search({Query(QStringLiteral("guid-A"), QStringLiteral("127.0.0.1"))});
        QCOMPARE(found.size(), 4);
        auto array = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        array->Add(Query(QStringLiteral("guid-A"), QStringLiteral("127.0.0.1")).Get());
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornEQueryEvents2(f.e, 0, array.Get(), list.Get()), 0);
        // Every field the feed announced comes back from the columns, the note count aside. The
        // feed delivers on its own thread: it is waited for.
        QTRY_COMPARE_WITH_TIMEOUT([&] { QMutexLocker lock(&f.feed.mutex); return f.feed.events.size(); }(), 6, 60000);
        // Taken only after the wait above. The wait locks and unlocks the same mutex on each try,
        // and the feed thread needs it to deliver, so holding it earlier would block both.
        QMutexLocker lock(&f.feed.mutex);
        for (IVMSData* d : list->GetTable()) {
            auto* stored = static_cast<IVMSEvent*>(d);
            IVMSEvent* raised = nullptr;
            for (const auto& ev : qAsConst(f.feed.events)) {
                // The log holds device B's events too and in the feed's order, so rows are paired
                // by id and not by position.
                if (ev->GetID() == stored->GetID())
                    raised = ev.Get();
            }
            QVERIFY(raised);
            QJsonObject want = raised->ToJson();
            if (stored->GetID() == f.ids.value(QStringLiteral("a1note"))) {
                QCOMPARE(stored->GetNoteNum(), 1);
                // The event was announced before its note was added, so the count has to be put
                // into the expected JSON by hand. The other rows must match what was raised
                // without any change.
                want.insert(QStringLiteral("notes"), 1);
            }
            QCOMPARE(stored->ToJson(), want);
        }
    }

    // Texts in any script and linkage records with every byte value come back whole.
    void textsAndRecordBytesReadWhole()
    {
        Fixture f;
        auto ev = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        // StoreEvents writes the row without raising the event, so the id is set here, far above
        // those of the fixture's six events.
        ev->SetID(900001);
        ev->SetDevID(f.devA);
        ev->SetEvent(0x3010002);
        ev->SetSrcID(3);
        ev->SetChnID(3);
        // 5000 seconds lies well past the fixture's last event at 40, so the search from 5000 to
        // 5000 below returns this row alone.
        ev->SetTimeS(kBase + 5000 * 1000);
        ev->SetTimeE(kBase + 5005 * 1000);
        // Holds UTF-8 sequences of two, three and four bytes. The last one needs a surrogate pair
        // in a QString, which a column or conversion limited to 16 bits would damage.
        ev->SetDeviceName(QString::fromUtf8("T\xc3\xbcr \xe2\x80\x93 \xe9\x97\xa8 \xf0\x9f\x9a\xaa"));
        ev->SetChannelName(QString());
        ev->SetAddress(QStringLiteral("127.0.0.1"));
        // The length is given because the data starts with a zero byte; without it the array would
        // be empty.
        const QByteArray act("\x00\x01\xff\x00zz\x80", 7);
        ev->SetEventACTData(act);
        auto rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        rows->Add(ev.Get());
        QCOMPARE(DornTest::StoreEvents(f.e, rows.Get(), QStringLiteral("guid-A")), 1);
        auto q = Query(QStringLiteral("guid-A"), QStringLiteral("127.0.0.1"));
        q->GetTimeS() = At(5000);
        q->GetTimeE() = At(5000);
        auto array = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        array->Add(q.Get());
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornEQueryEvents2(f.e, 0, array.Get(), list.Get(), 5000), 0);
        QCOMPARE(list->GetCount(), 1);
        auto* back = static_cast<IVMSEvent*>(list->GetTable().first());
        QCOMPARE(back->GetDeviceName(), ev->GetDeviceName());
        QVERIFY(back->GetChannelName().isEmpty());
        QCOMPARE(back->GetEventACTData(), act);
        QCOMPARE(back->GetTimeE(), ev->GetTimeE());
    }

    void badArguments()
    {
        Fixture f;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto array = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        QCOMPARE(DornEQueryEvents2(nullptr, 0, array.Get(), list.Get()), int(DornResult::NoHandle));
        QCOMPARE(DornEQueryEvents2(f.e, 0, nullptr, list.Get()), int(DornResult::BadArgument));
        QCOMPARE(DornEQueryEvents2(f.e, 0, array.Get(), nullptr), int(DornResult::BadArgument));
        auto notAQuery = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        // An array may hold any data object, so the search has to check what it is given. An event
        // in place of a query is refused, and the result list stays empty.
        array->Add(notAQuery.Get());
        QCOMPARE(DornEQueryEvents2(f.e, 0, array.Get(), list.Get()), int(DornResult::BadArgument));
        QCOMPARE(list->GetCount(), 0);
        array->Clear();
        // With no queries at all the search succeeds and finds nothing; it does not fall back to
        // returning everything.
        QCOMPARE(DornEQueryEvents2(f.e, 0, array.Get(), list.Get()), 0);
        QCOMPARE(list->GetCount(), 0);
    }

    void olderJsonRowsMoveIntoColumns()
    {
        // Works without the Fixture, because the server has to be closed and opened again on the
        // same file, and no other events may be in the table.
        DornTestStore store;
        const unsigned dev = AddDevice(store.h, QStringLiteral("gate"), QStringLiteral("127.0.0.1"),
                                       QStringLiteral("guid-A"));
        // A store written by the earlier version: events as JSON bodies, a note counted in one.
        auto old = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        old->SetID(7);
        old->SetDevID(dev);
        old->SetEvent(0x3010002);
        old->SetCode(1);
        old->SetSrcID(1);
        old->SetChnID(1);
        old->SetTimeS(kBase + 5000);
        old->SetDeviceName(QStringLiteral("gate & co"));
        old->SetAddress(QStringLiteral("127.0.0.1"));
        old->SetEVTDeviceID(3);
        old->SetNoteNum(1);
        old->GetEventACT().sound = 4;
        {
            // Opens the store's file on a second, named connection. The block around it ends the
            // lifetime of the QSqlDatabase and QSqlQuery objects, which must be gone before
            // removeDatabase, or Qt reports the connection as still in use.
            QVERIFY(DornTest::OpenStoreTables(QString::fromUtf8(store.path), true, QStringLiteral("old")));
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("old"));
            QSqlQuery q(db);
            // The login already made the event file (its record went to the log table).
            QVERIFY(q.exec(QStringLiteral("DROP TABLE IF EXISTS events")));
            // The old layout: an id, the event device and one JSON text. Finding this table in
            // place of the column layout is what the reopened server has to cope with.
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE events (id INTEGER PRIMARY KEY, evtdev INTEGER, body TEXT)")));
            q.prepare(QStringLiteral("INSERT INTO events (id, evtdev, body) VALUES (?, ?, ?)"));
            q.addBindValue(7);
            q.addBindValue(3);
            q.addBindValue(QString::fromStdString(old->ToJsonString()));
            QVERIFY(q.exec());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        // Opened again, as the new version finds the file.
        DornDeleteServer(store.h);
        store.h = nullptr;
        QCOMPARE(DornCreateServer(store.path.constData(), &store.h), 0);
        KelRefPtr<IVMSDataUSR> user;
        QCOMPARE(DornUserLogin(store.h, "admin", "store-test-only1", user.Out()), 0);

        DORN_EVT_HANDLE e = DornEVTGetHandle(store.h);
        QCOMPARE(DornEEventCount(e), 1);
        auto array = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        array->Add(Query(QStringLiteral("guid-A"), QStringLiteral("127.0.0.1")).Get());
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QCOMPARE(DornEQueryEvents2(e, 0, array.Get(), list.Get()), 0);
        QCOMPARE(list->GetCount(), 1);
        // Compares the whole record, so the ampersand in the name, the note count of 1 and the
        // linkage sound of 4 must all survive the move from JSON to columns.
        QCOMPARE(list->GetDataByIndex(0)->ToJson(), old->ToJson());
        // Ids go on after the moved rows.
        auto next = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        next->SetDevID(dev);
        next->SetEvent(0x3010002);
        next->SetCode(1);
        next->SetSrcID(2);
        next->SetChnID(2);
        QCOMPARE(DornERaiseEvent(e, next.Get()), 0);
        // The moved row has id 7, so the next is 8. Counting from 1 again would sooner or later
        // run into an id already stored.
        QCOMPARE(next->GetID(), 8u);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAlarmSearchQuery)
#include "tst_dorn_alarmsearch_query.moc"
