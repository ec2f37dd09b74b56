// The hand-over's seam between SightServer's own session to a device and the local SightEvents'
// feed of the same device: each event the device raised is kept once, whichever way brings it
// first, and an event SightEvents read before the session opened never takes the place of
// another that the session brings.
#include "DornEventsTwins.h"

#include <QtTest>

using namespace DornEventsStore;

namespace {

enum Way { Session, Pushed, ReadBackFresh, ReadBackEarlier };
// When SightEvents read its copy: it does not say (an older SightEvents), before the server's
// session began to open, or since.
enum Read { NotSaid, BeforeSession, DuringSession };

struct Arrival
{
    Way way;
    qint64 remote; // SightEvents' id (its copies only)
    qint64 second; // the device's time of the event
    Read read = NotSaid;
    int state = 1; // 1 a start, 0 an end
};

} // namespace

Q_DECLARE_METATYPE(QVector<Arrival>)

class TestDornEventsTwins : public QObject
{
    Q_OBJECT

private slots:
    void eachEventKeptOnce_data()
    {
        QTest::addColumn<QVector<Arrival>>("arrivals");
        QTest::addColumn<int>("kept");
        QTest::newRow("session, then pushed") << QVector<Arrival>{{Session, 0, 10}, {Pushed, 7, 10}} << 1;
        QTest::newRow("pushed, then session") << QVector<Arrival>{{Pushed, 7, 10}, {Session, 0, 10}} << 1;
        QTest::newRow("session, then read back") << QVector<Arrival>{{Session, 0, 10}, {ReadBackFresh, 7, 10}} << 1;
        // Read back before the server's worker gave the session's copy here.
        QTest::newRow("read back, then session") << QVector<Arrival>{{ReadBackFresh, 7, 10}, {Session, 0, 10}} << 1;
        QTest::newRow("read back, pushed, then session")
            << QVector<Arrival>{{ReadBackFresh, 7, 10}, {Pushed, 7, 10}, {Session, 0, 10}} << 1;
        QTest::newRow("pushed, read back, then session")
            << QVector<Arrival>{{Pushed, 7, 10}, {ReadBackFresh, 7, 10}, {Session, 0, 10}} << 1;
        // Two events of one second, kind and source: one each way first, then the other copies.
        QTest::newRow("two alike, crossed")
            << QVector<Arrival>{{Session, 0, 10}, {ReadBackFresh, 7, 10}, {ReadBackFresh, 8, 10}, {Session, 0, 10}} << 2;
        // The last events of SightEvents' earlier run, read before the session opened, and an
        // event of the same second that only the session has: both are kept.
        QTest::newRow("earlier run, then a like event of the session")
            << QVector<Arrival>{{ReadBackEarlier, 5, 10}, {Session, 0, 10}} << 2;
        QTest::newRow("different seconds") << QVector<Arrival>{{ReadBackFresh, 7, 10}, {Session, 0, 11}} << 2;

        // SightEvents says when it read each copy.
        QTest::newRow("timed: session, then pushed")
            << QVector<Arrival>{{Session, 0, 10}, {Pushed, 7, 10, DuringSession}} << 1;
        QTest::newRow("timed: read back, pushed, then session")
            << QVector<Arrival>{{ReadBackFresh, 7, 10, DuringSession}, {Pushed, 7, 10, DuringSession}, {Session, 0, 10}} << 1;
        // The session's first events share their second with the last ones a stopped SightEvents
        // read (and did not push): the session's event comes here first, the other is read back.
        QTest::newRow("timed: the session's first, then the earlier run's last of that second")
            << QVector<Arrival>{{Session, 0, 10}, {ReadBackEarlier, 5, 10, BeforeSession}} << 2;
        QTest::newRow("timed: the earlier run's last, then the session's first of that second")
            << QVector<Arrival>{{ReadBackEarlier, 5, 10, BeforeSession}, {Session, 0, 10}} << 2;
        // A SightEvents that had read the device beside the session stopped (during the hand-over,
        // or while the server read its events back): the next run gives those rows as of an
        // earlier run, and the session may bring its copy later still.
        QTest::newRow("timed: an earlier run beside the session, read back before the session's copy")
            << QVector<Arrival>{{ReadBackEarlier, 5, 10, DuringSession}, {Session, 0, 10}} << 1;
        QTest::newRow("timed: an earlier run beside the session, read back after the session's copy")
            << QVector<Arrival>{{Session, 0, 10}, {ReadBackEarlier, 5, 10, DuringSession}} << 1;
        // A lasting event whose start SightEvents read before the session, its end beside it.
        QTest::newRow("timed: an end read beside the session, its start before")
            << QVector<Arrival>{{ReadBackEarlier, 5, 10, BeforeSession, 1}, {ReadBackEarlier, 5, 12, DuringSession, 0},
                                {Session, 0, 12, NotSaid, 0}}
            << 2;
        // SightEvents' present run read the device before the session opened (the server started
        // beside it): the session has no event of its own, every one of its copies meets one.
        QTest::newRow("timed: read before the session, then beside it")
            << QVector<Arrival>{{ReadBackFresh, 7, 10, BeforeSession}, {Session, 0, 10}, {ReadBackFresh, 8, 10, DuringSession}}
            << 2;
    }
    void eachEventKeptOnce()
    {
        QFETCH(QVector<Arrival>, arrivals);
        QFETCH(int, kept);
        const unsigned dev = 4;
        Twins twins;
        twins.SetLocal({dev});
        const qint64 openedAt = 1000000;
        twins.Opened(dev, openedAt);
        qint64 now = openedAt + 100;
        int n = 0;
        for (int i = 0; i < arrivals.size(); ++i) {
            const Arrival& a = arrivals.at(i);
            const EventKey key{a.second * 1000, 0x3030008u, a.state, 1, 1};
            ++now;
            const qint64 readAt = a.read == NotSaid ? 0 : a.read == BeforeSession ? openedAt - 500 : now;
            bool twin = false;
            switch (a.way) {
            case Session:
                twin = twins.Taken(dev, key, now);
                break;
            case Pushed:
                twin = twins.Twin(dev, a.remote, key, true, true, readAt, now);
                break;
            case ReadBackFresh:
                twin = twins.Twin(dev, a.remote, key, false, true, readAt, now);
                break;
            case ReadBackEarlier:
                twin = twins.Twin(dev, a.remote, key, false, false, readAt, now);
                break;
            }
            // The store keeps one row per SightEvents id (and an end updates its start's): a
            // second copy adds none.
            bool again = false;
            for (int j = 0; j < i && a.way != Session; ++j) {
                const Arrival& b = arrivals.at(j);
                again = again || (b.way != Session && b.remote == a.remote && b.state == a.state);
            }
            n += !twin && !again ? 1 : 0;
        }
        QCOMPARE(n, kept);
    }

    // A copy SightEvents read meets only what a session that had begun to open by then read: a
    // session closed and opened again keeps what each read apart.
    void aCopyMeetsOnlyTheSessionsOpenWhenItWasRead()
    {
        const unsigned dev = 4;
        Twins twins;
        twins.SetLocal({dev});
        const EventKey key{10000, 0x3030008u, 1, 1, 1};
        twins.Opened(dev, 1000);
        QVERIFY(!twins.Taken(dev, key, 1100));
        twins.Closed(dev, 1500);
        twins.Opened(dev, 2000);
        QVERIFY(!twins.Taken(dev, key, 2100));
        // Read during the first session: that session's event.
        QVERIFY(twins.Twin(dev, 7, key, false, false, 1200, 2200));
        // Read between the two: in neither (the first one's event is met already).
        QVERIFY(!twins.Twin(dev, 8, key, false, false, 1600, 2300));
        // Read during the second: the second one's.
        QVERIFY(twins.Twin(dev, 9, key, true, true, 2150, 2400));
    }

    // Once the session closed, what only the feed brought waits for nothing, and a device
    // SightEvents no longer reads is no seam at all.
    void closedSessionMeetsNothing()
    {
        const unsigned dev = 4;
        Twins twins;
        twins.SetLocal({dev});
        twins.Opened(dev, 0);
        const EventKey key{10000, 0x3030008u, 1, 1, 1};
        QVERIFY(!twins.Twin(dev, 7, key, true, true, 0, 1));
        twins.Closed(dev, 2);
        twins.Opened(dev, 2);
        QVERIFY(!twins.Taken(dev, key, 3));
        twins.SetLocal({});
        QVERIFY(!twins.Taken(dev, key, 4));
        QVERIFY(!twins.Twin(dev, 9, key, true, true, 0, 5));
    }
};

QTEST_GUILESS_MAIN(TestDornEventsTwins)
#include "tst_DornEventsTwins.moc"
