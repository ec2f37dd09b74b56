// The hand-over's seam between SightServer's own session to a device and the local SightEvents'
// feed of the same device: each event the device raised is kept once, whichever way brings it
// first, and an event SightEvents read before the session opened never takes the place of
// another that the session brings.
#include "DornEventsTwins.h"

#include <QtTest>

using namespace DornEventsStore;

namespace {

enum Way { Session, Pushed, ReadBackFresh, ReadBackEarlier };

struct Arrival
{
    Way way;
    qint64 remote; // SightEvents' id (its copies only)
    qint64 second; // the device's time of the event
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
    }
    void eachEventKeptOnce()
    {
        QFETCH(QVector<Arrival>, arrivals);
        QFETCH(int, kept);
        const unsigned dev = 4;
        Twins twins;
        twins.SetLocal({dev});
        twins.Opened(dev);
        qint64 now = 1000000;
        int n = 0;
        for (int i = 0; i < arrivals.size(); ++i) {
            const Arrival& a = arrivals.at(i);
            const EventKey key{a.second * 1000, 0x3030008u, 1, 1, 1};
            ++now;
            bool twin = false;
            switch (a.way) {
            case Session:
                twin = twins.Taken(dev, key, now);
                break;
            case Pushed:
                twin = twins.Twin(dev, a.remote, key, true, true, now);
                break;
            case ReadBackFresh:
                twin = twins.Twin(dev, a.remote, key, false, true, now);
                break;
            case ReadBackEarlier:
                twin = twins.Twin(dev, a.remote, key, false, false, now);
                break;
            }
            // The store keeps one row per SightEvents id: its second copy adds none.
            bool again = false;
            for (int j = 0; j < i && a.way != Session; ++j)
                again = again || (arrivals.at(j).way != Session && arrivals.at(j).remote == a.remote);
            n += !twin && !again ? 1 : 0;
        }
        QCOMPARE(n, kept);
    }

    // Once the session closed, what only the feed brought waits for nothing, and a device
    // SightEvents no longer reads is no seam at all.
    void closedSessionMeetsNothing()
    {
        const unsigned dev = 4;
        Twins twins;
        twins.SetLocal({dev});
        twins.Opened(dev);
        const EventKey key{10000, 0x3030008u, 1, 1, 1};
        QVERIFY(!twins.Twin(dev, 7, key, true, true, 1));
        twins.Closed(dev, 2);
        twins.Opened(dev);
        QVERIFY(!twins.Taken(dev, key, 3));
        twins.SetLocal({});
        QVERIFY(!twins.Taken(dev, key, 4));
        QVERIFY(!twins.Twin(dev, 9, key, true, true, 5));
    }
};

QTEST_GUILESS_MAIN(TestDornEventsTwins)
#include "tst_DornEventsTwins.moc"
