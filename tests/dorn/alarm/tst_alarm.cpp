// Event names and tables, the real-time store, the linkage queue, the sound and e-mail
// services and the picture view.

#include "AlarmTestSupport.h"
#include "../alarm_smtp/LoopbackSmtpServer.h"

#include "core/CVMSApplication.h"
#include "eventcenter/EventCodes.h"
#include "eventcenter/EventHandleDelegate.h"
#include "eventcenter/EventHandleModel.h"
#include "eventcenter/EventModel.h"
#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/PagePicView.h"
#include "eventcenter/RealtimeEventStore.h"
#include "eventcenter/VMSEmailSVC.h"
#include "eventcenter/VMSSoundSVC.h"
#include "support/QueuedSpy.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QBuffer>
#include <QDir>
#include <QResource>
#include <QImage>
#include <QSignalSpy>
#include <QtTest>

#include <thread>

// Runs the client's alarm code against a DornTestStore server: name tables, event models, the
// real-time store, the linkage queue, the sound and e-mail services and the picture view.
// initTestCase gives the server's handle to the application. The store tests then post events on
// that handle from a second thread and wait in the event loop until they are announced.
// RealtimeEventStore is a shared instance, so the tests that use it clear it first and again at
// the end. Sound is checked through a recording player and mail through a loopback SMTP server, so
// the results can be read back as text.
Q_DECLARE_METATYPE(IVMSEvent*)

namespace {

// A linkage queue without a worker, to look at Enqueue alone.
class QueueOnly : public VMSLinkAgeSVCImpl
{
public:
    // Counts StopCurrent calls, so enqueueOrder can tell an Enqueue that cut off the current event
    // from one that only queued.
    int stops = 0;
    int StopCurrent() override
    {
        ++stops;
        return 0;
    }
    // A type of its own, apart from 1 and 2, under which the manager test finds the sound and
    // e-mail services.
    int Type() override { return 9; }
    QList<int> Priorities() const
    {
        QList<int> out;
        for (IVMSEvent* e : QueuedEvents())
            out << e->GetPriority();
        return out;
    }
    // Priorities alone cannot tell equal events apart, so the cap test looks at ids to see which
    // event was dropped and which one is first.
    QList<unsigned> Ids() const
    {
        QList<unsigned> out;
        for (IVMSEvent* e : QueuedEvents())
            out << e->GetID();
        return out;
    }
};

// Turns "2,0" into {2, 0}. Skipping empty parts makes "" an empty list; without it the one empty
// part would convert to 0 and the "empty queue" row would start with an event already queued.
QList<int> ToInts(const QString& text)
{
    QList<int> out;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out << part.toInt();
    return out;
}

} // namespace

// QtTest runs the private slots in the order they are declared, with initTestCase first and
// cleanupTestCase last. A slot whose name ends in _data supplies the rows for the slot without
// that ending, and QFETCH reads them by column name.
class TestAlarm : public QObject
{
    Q_OBJECT

    DornTestStore* m_store = nullptr;

private slots:
    void initTestCase()
    {
        qRegisterMetaType<IVMSEvent*>();
        m_store = new DornTestStore();
        // A failure here makes QtTest skip the test slots, so they can use m_store->h without
        // checking it.
        QVERIFY(m_store->ok());
        static_cast<CVMSApplication*>(qApp)->SetServerHandle(m_store->h);
        INFRA::VMSPermWidget::SetCurrentRights({4}, 1);
    }

    void cleanupTestCase()
    {
        // The sound tests give InstallRecordingPlayer a SoundLog that lives only as long as their
        // own scope, so the player factory is reset once they are done.
        AlarmSoundPlayer::SetFactory({});
        // The server and its connection threads end before the program does.
        static_cast<CVMSApplication*>(qApp)->SetServerHandle(nullptr);
        // The application has let go of the handle by now; deleting the store earlier would leave
        // it holding the handle of a server that is gone.
        delete m_store;
        m_store = nullptr;
    }

    // --- names and icons ---
    void codeNamesAndIcons_data()
    {
        // Row values must have exactly the column's type, hence the u suffix on the codes; a plain
        // int in this column would stop the run. An empty stem means that no icon is expected.
        QTest::addColumn<unsigned>("code");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stem");
        QTest::newRow("online has no row") << 0x1000001u << 1 << "--" << "";
        QTest::newRow("offline has no row") << 0x1000002u << 0 << "--" << "";
        QTest::newRow("group code has no row") << 0x3030022u << 1 << "--" << "";
        QTest::newRow("motion start") << 0x3010002u << 1 << "K6062_MotionDetection" << "md_start";
        // Of the states tried, 1 picks the start picture, while 2, 0 and -1 all pick the end
        // picture. An implementation that tested for state 0 alone would fail here.
        QTest::newRow("state 2 is an end") << 0x3010002u << 2 << "K6062_MotionDetection" << "md_end";
        QTest::newRow("state 0 is an end") << 0x3010002u << 0 << "K6062_MotionDetection" << "md_end";
        QTest::newRow("state -1 is an end") << 0x3010002u << -1 << "K6062_MotionDetection" << "md_end";
        QTest::newRow("vehicle end") << 0x3030010u << 0 << "K8034_VehicleShapeDetection" << "vehicle_end";
        QTest::newRow("human variant body") << 0x3030011u << 1 << "K8502_SDMHuman" << "body_start";
        // The stem must match the name of the picture in the resource pack as it is, because
        // everyIconIsInThePack looks up this code with state 0 as well.
        QTest::newRow("smoke end spelled somke") << 0x3030033u << 0 << "K10038_SmokingDetection" << "somke_end";
        QTest::newRow("no disk") << 0x1000005u << 1 << "info_log.no_disk" << "nohdd_start";
        QTest::newRow("last row") << 0x303003Bu << 1 << "K10747_SuccessfulRecognition"
                                  << "successful_recognition_start";
        QTest::newRow("gap in smart codes") << 0x303001Bu << 1 << "--" << "";
    }
    void codeNamesAndIcons()
    {
        QFETCH(unsigned, code);
        QFETCH(int, state);
        QFETCH(QString, name);
        QFETCH(QString, stem);
        QCOMPARE(EventCodeName(code), name);
        // For 0x3010002 with state 2 the stem is md_end, so the path is
        // ":res/default/image/event/md_end.png". A code without a row gives an empty path rather
        // than a default picture.
        QCOMPARE(EventCodeIcon(code, state),
                 stem.isEmpty() ? QString() : QStringLiteral(":res/default/image/event/%1.png").arg(stem));
    }

    void tableHasSixtyNineRows()
    {
        // The same count stands in everyIconIsInThePack, so a new table row means changing both.
        QCOMPARE(EventCodeRowCount(), 69);
    }

    void everyIconIsInThePack()
    {
        // DORN_TEST_PROGRAM_DIR must name the folder that holds the pack; unset, the path is
        // relative to the working directory.
        const QString pack = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("vmsres.xdll"));
        QVERIFY(QResource::registerResource(pack));
        // Whole ranges are tried, gaps included: 7 + 2 + 5 + 3 + 59 = 76 codes, of which 69 must
        // have a row. As the table has 69 rows in all, none of them lies outside these ranges; a
        // row added elsewhere needs its range added here.
        QList<unsigned> codes;
        for (unsigned c = 0x1000001; c <= 0x1000007; ++c)
            codes << c;
        codes << 0x2000001 << 0x2010001;
        for (unsigned c = 0x3010001; c <= 0x3010005; ++c)
            codes << c;
        for (unsigned c = 0x3020001; c <= 0x3020003; ++c)
            codes << c;
        for (unsigned c = 0x3030001; c <= 0x303003B; ++c)
            codes << c;
        int rows = 0;
        for (unsigned code : codes) {
            if (!HasEventCodeRow(code))
                continue;
            ++rows;
            // State 1 asks for the start picture and 0 for the end picture, so both files must
            // exist for a code that has a row.
            for (int state : {1, 0})
                QVERIFY2(QFile::exists(EventCodeIcon(code, state)), qPrintable(EventCodeIcon(code, state)));
        }
        QCOMPARE(rows, 69);
        QVERIFY(QFile::exists(QStringLiteral(":res/default/image/event/no_pic.png")));
        QResource::unregisterResource(pack);
    }

    void deviceTypeAndUrgency_data()
    {
        // The two lookups fall back differently: an unknown device type still gets the name
        // K0508_DevTypeUNK, while an unknown priority gives an empty text. alarmMailText depends
        // on the second rule with its priority 7.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("priority");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("urgency");
        QTest::newRow("ipc urgent") << 0 << 0 << "K0503_DevTypeIPC" << "K5006_Urgent";
        QTest::newRow("nvr important") << 1 << 1 << "K0504_DevTypeNVR" << "K5007_Important";
        QTest::newRow("uvr normal") << 2 << 2 << "K0505_DevTypeUVR" << "K5008_Normal";
        QTest::newRow("iot, priority 3 has no name") << 3 << 3 << "K8741_DeviceTypeIOT" << "";
        QTest::newRow("recording server") << 50 << 2 << "K0506_DevTypeOrvo" << "K5008_Normal";
        QTest::newRow("type 4 unknown") << 4 << 0 << "K0508_DevTypeUNK" << "K5006_Urgent";
        QTest::newRow("event server unknown") << 51 << 0 << "K0508_DevTypeUNK" << "K5006_Urgent";
    }
    void deviceTypeAndUrgency()
    {
        QFETCH(int, type);
        QFETCH(int, priority);
        QFETCH(QString, typeName);
        QFETCH(QString, urgency);
        // MakeEvent takes the id, the code, the state, the priority and the device type in that
        // order; the sound tests add a device id as the sixth value.
        KelRefPtr<IVMSEvent> e = MakeEvent(1, 0x3010002, 1, priority, type);
        QCOMPARE(DeviceTypeName(e.Get()), typeName);
        QCOMPARE(EventPriorityName(e.Get()), urgency);
        QCOMPARE(DeviceTypeName(nullptr), QString());
        QCOMPARE(EventPriorityName(nullptr), QString());
    }

    void groupCodes_data()
    {
        // Codes 0x3030023 to 0x303002B belong to group 0x3030022, and 0x303002E to 0x303002C. A
        // group code maps to itself, as does a code without a group such as 0x3030030, so the
        // lookup can be applied twice without changing the result.
        QTest::addColumn<unsigned>("code");
        QTest::addColumn<unsigned>("group");
        QTest::newRow("first people level") << 0x3030023u << 0x3030022u;
        QTest::newRow("last people level") << 0x303002Bu << 0x3030022u;
        QTest::newRow("crowd group stays") << 0x303002Cu << 0x303002Cu;
        QTest::newRow("crowd level") << 0x303002Eu << 0x303002Cu;
        QTest::newRow("temperature stays") << 0x3030030u << 0x3030030u;
        QTest::newRow("people group stays") << 0x3030022u << 0x3030022u;
    }
    void groupCodes()
    {
        QFETCH(unsigned, code);
        QFETCH(unsigned, group);
        QCOMPARE(EventGroupCode(code), group);
    }

    // --- table models ---
    void eventModelCellsAndUpdate()
    {
        KelRefPtr<IVMSEvent> begin = MakeEvent(7, 0x3010002, 1);
        begin->SetSrcID(514);
        EventModel model(nullptr, nullptr, 1);
        QCOMPARE(model.columnCount(), 13);
        model.OnInsert(begin.Get());
        QCOMPARE(model.index(0, EventModel::ColEnd).data().toString(), QString());
        QCOMPARE(model.index(0, EventModel::ColDevice).data().toString(), QStringLiteral("gate"));
        QCOMPARE(model.index(0, EventModel::ColChannel).data().toString(), QStringLiteral("cam 1"));
        // The type is checked besides the value, because toInt would also accept the text "514".
        // The source has to reach the view as a number.
        const QVariant source = model.index(0, EventModel::ColSource).data();
        QCOMPARE(source.userType(), int(QMetaType::Int));
        QCOMPARE(source.toInt(), 514);
        QCOMPARE(model.index(0, EventModel::ColIcon).data(EventModel::StateRole).toUInt(), 1u);
        QCOMPARE(model.index(0, EventModel::ColIcon).data(EventModel::CodeRole).toUInt(), 0x3010002u);

        KelRefPtr<IVMSEvent> end = MakeEvent(7, 0x3010002, 0);
        // The end event has the same id 7 as the begin event, which is how UpdateRow finds the
        // row, and ends five seconds after the start.
        end->SetTimeE(begin->GetTimeS() + 5000);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QCOMPARE(model.UpdateRow(end.Get()), 0);
        QCOMPARE(changed.count(), 1);
        // The second signal argument is the bottom right index. Column 12 is the last of the 13,
        // so the change covers the row to its end and the end time is repainted too.
        QCOMPARE(changed[0][1].toModelIndex().column(), 12);
        QCOMPARE(model.index(0, EventModel::ColEnd).data().toString(), EventModel::TimeText(end->GetTimeE()));
        QCOMPARE(model.index(0, EventModel::ColIcon).data(EventModel::StateRole).toUInt(), 0u);
        // The row now holds the end object itself; the values are not copied into the begin
        // object.
        QCOMPARE(model.GetRowData(0), static_cast<IVMSData*>(end.Get()));

        KelRefPtr<IVMSEvent> stranger = MakeEvent(8);
        // An id that is not in the model gives -1 and adds no row, and so does null. Inserting is
        // left to the caller.
        QCOMPARE(model.UpdateRow(stranger.Get()), -1);
        QCOMPARE(model.UpdateRow(nullptr), -1);
        QCOMPARE(model.GetRowCount(), 1);
    }

    void handlingLogShowsFirstLineAndWholeTip()
    {
        auto note = KelRefPtr<IVMSEventNote>::Adopt(IVMSEventNote::CreateObject());
        note->SetUser(QStringLiteral("admin"));
        note->SetNote(QStringLiteral("checked the gate\nall fine"));
        EventHandleModel model;
        model.OnInsert(note.Get());
        QCOMPARE(model.columnCount(), 4);
        // CellText cuts the note at its first line break and adds "..." to show that more follows.
        // The whole text is left to the tool tip of column 3; other columns such as 1 answer an
        // invalid QVariant, which means no tip.
        QCOMPARE(EventHandleDelegate::CellText(model.index(0, 3).data().toString()),
                 QStringLiteral("checked the gate..."));
        QCOMPARE(model.GetToolTip(model.index(0, 3)).toString(), QStringLiteral("checked the gate\nall fine"));
        QVERIFY(!model.GetToolTip(model.index(0, 1)).isValid());
    }

    // --- real-time store ---
    void storeKeepsNewest512FromWorkerThread()
    {
        // With 512 rows kept, 600 events push out the oldest 600 - 512 = 88. These are ids 100001
        // to 100088 in that order, and row 0 then holds 100089.
        RealtimeEventStore* store = RealtimeEventStore::Instance();
        store->Clear();
        QList<unsigned> removed;
        QList<unsigned> inserted;
        auto c1 = connect(store, &RealtimeEventStore::EventRemoved, this, [&](IVMSEvent* e) {
            // Announced while the row still exists.
            QCOMPARE(store->GetModel()->GetRowCount(), RealtimeEventStore::MaxRows);
            removed << e->GetID();
        });
        auto c2 = connect(store, &RealtimeEventStore::EventInserted, this,
                          [&](IVMSEvent* e) { inserted << e->GetID(); });
        std::thread worker([this] {
            for (unsigned id = 1; id <= 600; ++id) {
                KelRefPtr<IVMSEvent> e = MakeEvent(100000 + id);
                DornTest::PostEvent(m_store->h, e->GetEvent(), e.Get());
            }
        });
        // All events are posted before the wait starts. QTRY_COMPARE then keeps the event loop
        // running, so that the pending deliveries can be handled in this thread.
        worker.join();
        QTRY_COMPARE_WITH_TIMEOUT(inserted.size(), 600, 30000);
        // The lambdas capture local lists by reference. They must be disconnected before this
        // function returns, or the next event in the shared store would write to lists that no
        // longer exist.
        disconnect(c1);
        disconnect(c2);
        QCOMPARE(store->GetModel()->GetRowCount(), 512);
        QCOMPARE(removed.size(), 88);
        for (int i = 0; i < removed.size(); ++i)
            QCOMPARE(removed[i], 100001u + unsigned(i));
        QCOMPARE(store->GetModel()->GetRowData(0)->GetID(), 100089u);
        store->Clear();
    }

    // A burst from the feed reaches the store in blocks: one insertion (and at most one removal)
    // for the model per block, the events in the order they were posted, each announced once.
    void storeTakesABurstInBlocks()
    {
        RealtimeEventStore* store = RealtimeEventStore::Instance();
        store->Clear();
        QList<unsigned> blockIds;
        int blocks = 0;
        int modelInserts = 0;
        int modelRemoves = 0;
        // EventsReplaced comes once per block with both lists, so counting its calls counts the
        // blocks. The model's own signals are counted beside it to compare the two.
        auto c1 = connect(store, &RealtimeEventStore::EventsReplaced, this,
                          [&](const QVector<IVMSEvent*>& removed, const QVector<IVMSEvent*>& inserted) {
                              ++blocks;
                              // A block always brings something in; one that only removed rows
                              // would fail here.
                              QVERIFY(!inserted.isEmpty());
                              // The removed ones are gone and every block left the store full or filling.
                              for (IVMSEvent* e : removed)
                                  QCOMPARE(store->GetModel()->FindDataByID(e->GetID()), -1);
                              for (IVMSEvent* e : inserted)
                                  blockIds << e->GetID();
                          });
        auto c2 = connect(store->GetModel(), &QAbstractItemModel::rowsInserted, this, [&] { ++modelInserts; });
        auto c3 = connect(store->GetModel(), &QAbstractItemModel::rowsRemoved, this, [&] { ++modelRemoves; });
        // EventInserted still comes once per event, even though the model changes once per block,
        // so this count tells when all 700 have arrived.
        QSignalSpy inserted(store, &RealtimeEventStore::EventInserted);
        // Being constexpr, Count can be read inside the worker's lambda without being captured.
        constexpr unsigned Count = 700;
        std::thread worker([this] {
            for (unsigned id = 1; id <= Count; ++id) {
                KelRefPtr<IVMSEvent> e = MakeEvent(200000 + id);
                DornTest::PostEvent(m_store->h, e->GetEvent(), e.Get());
            }
        });
        worker.join();
        QTRY_COMPARE_WITH_TIMEOUT(inserted.count(), int(Count), 30000);
        disconnect(c1);
        disconnect(c2);
        disconnect(c3);
        QCOMPARE(blockIds.size(), int(Count));
        for (int i = 0; i < blockIds.size(); ++i)
            QCOMPARE(blockIds[i], 200001u + unsigned(i));
        // How many blocks there are depends on timing, so the test only asks for fewer blocks than
        // events. One block per event would mean that nothing was grouped.
        QVERIFY2(blocks < int(Count), qPrintable(QString::number(blocks)));
        QCOMPARE(modelInserts, blocks);
        // Blocks that arrive while the store is still filling remove nothing, so there may be
        // fewer removals than blocks but not more.
        QVERIFY(modelRemoves <= blocks);
        QCOMPARE(store->GetModel()->GetRowCount(), RealtimeEventStore::MaxRows);
        // 700 - 512 = 188 events have gone, so the first one left is 200001 + 188 = 200189.
        QCOMPARE(store->GetModel()->GetRowData(0)->GetID(), 200001u + Count - RealtimeEventStore::MaxRows);
        store->Clear();
    }

    // Blocks of rows in the event model: one insertion or removal each, nulls skipped,
    // ranges outside the rows refused without a signal, check marks dropped with their rows.
    void modelBlocks_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("left"); // ids left of 1..5, "" for refused
        QTest::newRow("head") << 0 << 2 << "3 4 5";
        QTest::newRow("middle") << 1 << 3 << "1 5";
        QTest::newRow("tail") << 3 << 2 << "1 2 3";
        // With all five rows removed no ids are left, so the expected text is empty. Refused calls
        // are marked with the word "refused" instead, which keeps the two cases apart.
        QTest::newRow("all") << 0 << 5 << "";
        // Row 4 exists but row 5 does not. The call is refused as a whole and not cut down to the
        // rows that exist.
        QTest::newRow("past the end") << 4 << 2 << "refused";
        QTest::newRow("negative first") << -1 << 1 << "refused";
        QTest::newRow("no rows") << 2 << 0 << "refused";
    }
    void modelBlocks()
    {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(QString, left);
        EventModel model;
        // A block with nothing but nulls inserts no row and answers -1, unlike the mixed block
        // below, which answers 0.
        QCOMPARE(model.OnInsert(QVector<IVMSData*>{nullptr}), -1);
        // This list owns the references; rows holds only bare pointers to the same events.
        QVector<KelRefPtr<IVMSEvent>> events;
        QVector<IVMSData*> rows;
        for (unsigned id = 1; id <= 5; ++id) {
            events.append(MakeEvent(id));
            rows.append(events.last().Get());
            // The null sits between ids 3 and 4, so the block has six entries but must give five
            // rows without a gap.
            if (id == 3)
                rows.append(nullptr);
        }
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QCOMPARE(model.OnInsert(rows), 0);
        QCOMPARE(inserts.count(), 1);
        // Argument 2 of rowsInserted is the last new row. It is 4, so the rows are 0 to 4 and the
        // null took none.
        QCOMPARE(inserts[0][2].toInt(), 4);
        // Row 2 holds id 3, the event whose check mark is followed through the removal.
        model.SetRowChecked(2, true);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        const int r = model.OnDeleteRows(first, count);
        QStringList ids;
        for (int i = 0; i < model.GetRowCount(); ++i)
            ids << QString::number(model.GetRowData(i)->GetID());
        if (left == QLatin1String("refused")) {
            QCOMPARE(r, -1);
            QCOMPARE(removes.count(), 0);
            QCOMPARE(ids.join(' '), QStringLiteral("1 2 3 4 5"));
            return;
        }
        // A successful removal answers its first row, so 0 is a success here and -1 is the
        // refusal.
        QCOMPARE(r, first);
        QCOMPARE(removes.count(), 1);
        QCOMPARE(ids.join(' '), left);
        // Removing rows 0 and 1 leaves "3 4 5", so the mark on id 3 still counts. Removing rows 1
        // to 3 takes id 3 away and the count must drop to 0.
        QCOMPARE(model.GetDetailCheckedCount(), ids.contains(QStringLiteral("3")) ? 1 : 0);
    }

    // Times are shown to the second in local time, also when many are asked for again.
    void timeTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        // The smallest positive time is 1 ms, because 0 stands for no time and gives an empty
        // text.
        QTest::newRow("epoch plus") << qint64(1);
        // This time and the next row's are 1 ms apart but fall in different seconds, so they must
        // not share one text.
        QTest::newRow("last ms of a second") << qint64(1700000000999LL);
        QTest::newRow("next second") << qint64(1700000001000LL);
        // -1500 ms is 23:59:58.5 UTC on the day before the epoch, so the second shown is 58.
        // Cutting -1500 / 1000 to -1 would show 59.
        QTest::newRow("before the epoch") << qint64(-1500);
        // 2200000000 seconds do not fit in a signed 32-bit number, which ends at 2147483647.
        QTest::newRow("year 2038 and on") << qint64(2200000000123LL);
    }
    void timeTexts()
    {
        QFETCH(qint64, ms);
        // The expected text is made in local time as well, so the test holds in any time zone.
        const QString expected = QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(EventModel::TimeText(ms), expected);
        // Past the kept texts' bound, and asked again.
        for (qint64 i = 0; i < 5000; ++i)
            EventModel::TimeText(1600000000000LL + i * 1000);
        QCOMPARE(EventModel::TimeText(ms), expected);
        QCOMPARE(EventModel::TimeText(0), QString());
    }

    void storeUpdatesPausesAndClears()
    {
        RealtimeEventStore* store = RealtimeEventStore::Instance();
        store->Clear();
        QSignalSpy inserted(store, &RealtimeEventStore::EventInserted);
        QSignalSpy updated(store, &RealtimeEventStore::EventUpdated);
        QSignalSpy removed(store, &RealtimeEventStore::EventRemoved);
        QSignalSpy cleared(store, &RealtimeEventStore::EventsCleared);

        // Two events with the same new id in one list: the first goes in, the second updates it.
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(MakeEvent(5).Get());
        list->Add(MakeEvent(6).Get());
        list->Add(MakeEvent(5, 0x3010002, 0).Get());
        // OnMessage gives back one reference to what it receives. Retain adds that one and Detach
        // hands it over, while the local pointer keeps its own.
        store->OnMessage(KelRefPtr<IVMSList>::Retain(list.Get()).Detach());
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(updated.count(), 1);
        QCOMPARE(store->GetModel()->GetRowData(0)->GetID(), 5u);
        // GetCode returns the event's state here, not its code 0x3010002. The value 0 shows that
        // the third event replaced the first one in row 0.
        QCOMPARE(static_cast<IVMSEvent*>(store->GetModel()->GetRowData(0))->GetCode(), 0);

        // Paused deliveries are lost for good.
        store->SetPaused(true);
        // The reference is handed over with Detach even while the store is paused, so the caller
        // does the same in both cases.
        store->OnMessage(MakeEvent(9).Detach());
        store->SetPaused(false);
        QCOMPARE(store->GetModel()->GetRowCount(), 2);

        // Neither an event nor a list: nothing changes; its reference is still given back.
        auto other = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // The object starts with one reference, this makes two, and OnMessage has to give one
        // back, which leaves 1.
        other->AddRef();
        store->OnMessage(other.Get());
        QCOMPARE(other->GetRef(), 1);
        store->OnMessage(nullptr);
        QCOMPARE(store->GetModel()->GetRowCount(), 2);

        store->Clear();
        QCOMPARE(cleared.count(), 1);
        // Clearing is announced once as a whole, with no EventRemoved per row. A listener that
        // keeps its own copy of the rows must therefore handle EventsCleared too.
        QCOMPARE(removed.count(), 0);
        QCOMPARE(store->GetModel()->GetRowCount(), 0);
    }

    // --- linkage queue ---
    void enqueueOrder_data()
    {
        // The new value is compared with the head: if equal or larger it goes to the front,
        // otherwise to the back. The queue is not sorted, so "0,2" with a new 1 becomes "1,0,2".
        // Preempting needs a strictly larger value; it empties the queue and calls StopCurrent
        // once, so "1,1,0" with 2 becomes "2". With an equal value the normal rule applies.
        QTest::addColumn<QString>("queued");   // priorities already queued, head first
        QTest::addColumn<int>("priority");
        QTest::addColumn<bool>("preempt");
        QTest::addColumn<bool>("front");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("stops");
        QTest::newRow("empty queue") << "" << 0 << false << false << "0" << 0;
        QTest::newRow("smaller value goes to the back") << "2,2" << 0 << false << false << "2,2,0" << 0;
        QTest::newRow("equal value goes to the front") << "2,0" << 2 << false << false << "2,2,0" << 0;
        QTest::newRow("larger value goes to the front") << "1,0" << 2 << false << false << "2,1,0" << 0;
        QTest::newRow("only the head is compared") << "0,2" << 1 << false << false << "1,0,2" << 0;
        QTest::newRow("front ignores priority") << "2,2" << 0 << false << true << "0,2,2" << 0;
        QTest::newRow("preempt by a larger value clears") << "1,1,0" << 2 << true << false << "2" << 1;
        QTest::newRow("preempt by an equal value queues") << "2,1" << 2 << true << false << "2,2,1" << 0;
    }
    void enqueueOrder()
    {
        QFETCH(QString, queued);
        QFETCH(int, priority);
        QFETCH(bool, preempt);
        QFETCH(bool, front);
        QFETCH(QString, expected);
        QFETCH(int, stops);
        QueueOnly queue;
        unsigned id = 1;
        // Front insertions in reverse build the queue as listed, whatever the ordering rule.
        const QList<int> build = ToInts(queued);
        for (int i = build.size() - 1; i >= 0; --i)
            QVERIFY(queue.Enqueue(MakeEvent(id++, 0x3010002, 1, build[i]).Get(), false, true));
        // Checks the prepared queue first, so that a later mismatch points to the Enqueue under
        // test and not to the setup.
        QCOMPARE(queue.Priorities(), build);
        QVERIFY(queue.Enqueue(MakeEvent(999, 0x3010002, 1, priority).Get(), preempt, front));
        QCOMPARE(queue.Priorities(), ToInts(expected));
        QCOMPARE(queue.stops, stops);
    }

    void enqueueRefusesTheSameObjectAndCaps()
    {
        QueueOnly queue;
        // Values 2 and then 0 put the second event at the back. The two refusals below therefore
        // meet one event at the head and one further down.
        KelRefPtr<IVMSEvent> head = MakeEvent(1, 0x3010002, 1, 2);
        KelRefPtr<IVMSEvent> tail = MakeEvent(2, 0x3010002, 1, 0);
        QVERIFY(queue.Enqueue(head.Get(), false, false));
        QVERIFY(queue.Enqueue(tail.Get(), false, false));
        QVERIFY(!queue.Enqueue(head.Get(), false, false)); // the head itself
        QVERIFY(!queue.Enqueue(tail.Get(), false, false)); // found by the walk
        // One reference belongs to the local pointer and one to the queue. A refused Enqueue must
        // not keep another.
        QCOMPARE(head->GetRef(), 2);
        QCOMPARE(tail->GetRef(), 2);
        QVERIFY(!queue.Enqueue(nullptr, false, false));

        // 63 queued: a smaller value is appended and dropped at once, still "taken".
        queue.ReplaceQueue(nullptr);
        for (unsigned i = 0; i < 63; ++i)
            QVERIFY(queue.Enqueue(MakeEvent(10 + i, 0x3010002, 1, 2).Get(), false, false));
        QCOMPARE(queue.QueueLength(), 63);
        KelRefPtr<IVMSEvent> late = MakeEvent(500, 0x3010002, 1, 0);
        QVERIFY(queue.Enqueue(late.Get(), false, false));
        QCOMPARE(queue.QueueLength(), 63);
        // Only the local reference is left, so the queue released the event when it dropped it. A
        // true result from Enqueue thus does not prove that the event is waiting.
        QCOMPARE(late->GetRef(), 1);
        QVERIFY(!queue.Ids().contains(500u));
        // Front insertions never drop.
        for (unsigned i = 0; i < 5; ++i)
            QVERIFY(queue.Enqueue(MakeEvent(600 + i).Get(), false, true));
        // 63 + 5 = 68: the cap applies to appending and does not limit the length as a whole.
        QCOMPARE(queue.QueueLength(), 68);
        QCOMPARE(queue.Ids().first(), 604u);
    }

    // --- alarm sound ---
    void soundTakeOver_data()
    {
        // The columns hold the priorities of the playing event and the new one. Only a strictly
        // larger value takes over, whereas the queue above already puts an equal value first.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("equal value ignored") << 1 << 1 << false;
        QTest::newRow("smaller value ignored") << 2 << 0 << false;
        QTest::newRow("larger value takes over") << 0 << 2 << true;
    }
    void soundTakeOver()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, replaced);
        SoundLog log;
        InstallRecordingPlayer(&log);
        // The time-out of 600000 ms is far longer than the test, so a stop in the log can only
        // come from the take-over. The function turns a sound index into a file name, 1 into
        // "s1.wav".
        VMSSoundSVC sound(nullptr, 600000, [](int index) { return QStringLiteral("s%1.wav").arg(index); });
        KelRefPtr<IVMSEvent> a = MakeEvent(1, 0x3010002, 1, first);
        a->GetEventACT().sound = 1;
        KelRefPtr<IVMSEvent> b = MakeEvent(2, 0x3030008, 1, second);
        b->GetEventACT().sound = 2;
        sound.Handle(a.Get(), 0, false);
        sound.Handle(b.Get(), 0, false);
        // The old sound must stop before the new one starts, and the log keeps the order of the
        // requests.
        const QStringList expected = replaced
            ? QStringList{"play s1.wav 100", "stop s1.wav", "play s2.wav 100"}
            : QStringList{"play s1.wav 100"};
        QCOMPARE(log.requests, expected);
        QCOMPARE(sound.GetCurrentEvent(), replaced ? b.Get() : a.Get());
        sound.Stop();
    }

    void soundStopsOnEndOfSameCodeAndOnTimeout()
    {
        SoundLog log;
        InstallRecordingPlayer(&log);
        {
            VMSSoundSVC sound(nullptr, 600000, [](int) { return QStringLiteral("a.wav"); });
            KelRefPtr<IVMSEvent> start = MakeEvent(1, 0x2000001, 1, 1, 0, 10);
            start->GetEventACT().sound = 3;
            sound.Handle(start.Get(), 0, false);
            QCOMPARE(log.playing, 1);
            // A state other than 0 and 1 is ignored; an end of another code too.
            sound.Handle(MakeEvent(2, 0x2000001, 2).Get(), 0, false);
            sound.Handle(MakeEvent(3, 0x3010002, 0).Get(), 0, false);
            QCOMPARE(log.playing, 1);
            // The end of the same code from another device stops it.
            sound.Handle(MakeEvent(4, 0x2000001, 0, 2, 0, 99).Get(), 0, false);
            QCOMPARE(log.playing, 0);
            // The event stays current after its sound has ended, so GetCurrentEvent does not tell
            // whether something is playing; IsPlaying does.
            QCOMPARE(sound.GetCurrentEvent(), start.Get());
            sound.Stop();
        }
        log.requests.clear();
        {
            // The time-out is injectable: the worker's next pass stops the sound.
            VMSSoundSVC sound(nullptr, 300, [](int) { return QStringLiteral("b.wav"); });
            KelRefPtr<IVMSEvent> start = MakeEvent(1, 0x3010002, 1, 1);
            start->GetEventACT().sound = 1;
            sound.Handle(start.Get(), 0, false);
            QVERIFY(sound.IsPlaying());
            QTRY_VERIFY_WITH_TIMEOUT(!sound.IsPlaying(), 20000);
            // The extra parentheses keep the comma between the braces from splitting the macro's
            // arguments.
            QCOMPARE(log.requests, (QStringList{"play b.wav 100", "stop b.wav"}));
            sound.Stop();
        }
    }

    void soundIndexWithoutFileMakesEventCurrent()
    {
        SoundLog log;
        InstallRecordingPlayer(&log);
        VMSSoundSVC sound(nullptr, 600000, [](int) { return QString(); });
        KelRefPtr<IVMSEvent> start = MakeEvent(1);
        start->GetEventACT().sound = 4;
        // The text must match the logged message letter for letter, odd spelling included, and be
        // announced before Handle. If the message does not come, the test fails.
        QTest::ignoreMessage(QtDebugMsg, "VMSSoundSVC::StartPlay no soudn file==> 4");
        sound.Handle(start.Get(), 0, false);
        QVERIFY(log.requests.isEmpty());
        // Nothing was played, yet the event becomes current, as it would with a file.
        QCOMPARE(sound.GetCurrentEvent(), start.Get());
        sound.Stop();
    }

    // --- alarm e-mail ---
    void alarmMailText()
    {
        // Priority 7 has no name, so its line ends after the colon and space. Type 1 gives
        // K0504_DevTypeNVR, and device 3 with id 42 gives "3-42".
        KelRefPtr<IVMSEvent> e = MakeEvent(42, 0x3030008, 1, 7, 1);
        e->SetEVTDeviceID(3);
        // Built from a local date and time, so the mail shows the same text in any time zone.
        const QDateTime start(QDate(2026, 3, 4), QTime(5, 6, 7));
        e->SetTimeS(start.toMSecsSinceEpoch());
        const QString expected = QStringLiteral(
            "This is an alert message from VMS, you do not need to reply to this message.\n"
            "Alarm NO. : 3-42\n"
            "Alarm event : K6072_FaceRecognition\n"
            "Alarm priority : \n"
            "Alarm device type : K0504_DevTypeNVR\n"
            "Alarm device name : gate\n"
            "Alarm channel name : cam 1\n"
            "Alarm time(Y-M-D  H:M:S) : 2026-03-04 05:06:07\n");
        QCOMPARE(VMSEmailSVC::ComposeAlarmMail(e.Get()), expected);
        QCOMPARE(VMSEmailSVC::ComposeAlarmMail(nullptr), QString());
    }

    void mailQueueRulesAndManualFront()
    {
        // A long spacing keeps the worker from taking more than the first mail.
        VMSEmailSVC mail(nullptr, 600000);
        // The mails go out on the service's worker thread.
        QueuedSpy mails(&mail, &IVMSLinkAgeSVC::SignalEmail);
        KelRefPtr<IVMSEvent> ended = MakeEvent(1, 0x3010002, 0);
        mail.Handle(ended.Get(), 1, false);   // automatic: an ended alarm is not mailed
        // An accepted event may be in the queue or already sent by the worker, so the two counts
        // are added.
        QCOMPARE(mail.QueueLength() + mails.count(), 0);
        mail.Handle(ended.Get(), -1, true);   // by hand: any state
        QTRY_COMPARE_WITH_TIMEOUT(mails.count(), 1, 20000);
        // No device id was set on this event, so the number starts with 0.
        QVERIFY(mails[0][0].toString().contains(QStringLiteral("Alarm NO. : 0-1\n")));
        // Two manual sends while the worker pauses: the last one is first in the queue.
        mail.Handle(MakeEvent(2).Get(), -1, true);
        mail.Handle(MakeEvent(3).Get(), -1, true);
        QCOMPARE(mail.QueuedEvents().first()->GetID(), 3u);
        mail.Stop();
    }

    void managerDispatchOrderAndSoundSwitch()
    {
        SoundLog log;
        InstallRecordingPlayer(&log);
        IVMSLinkAgeManager manager;
        QSignalSpy funcs(&manager, &IVMSLinkAgeManager::SignalFuncChanged);
        // The function mask starts with both bits set. Clearing bit 1 below gives 3 & ~1 = 2,
        // which switches off sound and leaves e-mail on.
        QCOMPARE(manager.GetFunc(), 3);
        QVERIFY(!manager.GetService(3));
        KelRefPtr<IVMSEvent> both = MakeEvent(1);
        both->GetEventACT().email = 1;
        both->GetEventACT().sound = 1;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(both.Get());
        manager.OnEventHappen(list.Detach());
        // The e-mail service is made (and offered the event) before the sound service.
        QCOMPARE(manager.GetServiceCount(), 2);
        // GetService looks a service up by its type, not by its position in the list.
        QCOMPARE(manager.GetService(2)->Type(), 2);
        // Sound off: the sound service is no longer offered events.
        manager.SetFunc(manager.GetFunc() & ~1);
        QCOMPARE(funcs.count(), 1);
        QCOMPARE(funcs[0][0].toInt(), 2);
        KelRefPtr<IVMSEvent> soundOnly = MakeEvent(2, 0x3030008);
        soundOnly->GetEventACT().sound = 2;
        // The cast relies on type 1 being the sound service. That service still exists after sound
        // is switched off and is merely passed over by Dispatch.
        auto* sound = static_cast<VMSSoundSVC*>(manager.GetService(1));
        manager.Dispatch(soundOnly.Get());
        QVERIFY(sound->GetCurrentEvent() != soundOnly.Get());
        QCOMPARE(manager.StopSound(), 0);
        QCOMPARE(manager.SendEventMail(nullptr, true), -1);
        manager.Stop();
        // Stopping twice must do no harm; the second call finds no services left.
        manager.Stop();
        QCOMPARE(manager.GetServiceCount(), 0);
    }

    void mailResultWritesLogWithoutToast()
    {
        IVMSLinkAgeManager manager;
        // Taken first because other tests write to the same server's log; only the difference is
        // compared.
        const int count = DornTestLogs(m_store->h, 11)->GetCount();
        manager.EmailSendReturn(0, false, true, nullptr);
        manager.EmailSendReturn(7, false, true, nullptr);
        // The third argument decides about the log entry. It is false here, so three calls leave
        // two entries.
        manager.EmailSendReturn(0, false, false, nullptr);
        auto after = DornTestLogs(m_store->h, 11);
        QCOMPARE(after->GetCount(), count + 2);
        // New entries are appended, so the index equal to the old count is the first of the two.
        // Result 0 is logged as operation 8 and the failing result 7 as operation 9.
        auto* sent = static_cast<IVMSDataLOG*>(after->GetDataByIndex(count));
        auto* failed = static_cast<IVMSDataLOG*>(after->GetDataByIndex(count + 1));
        QCOMPARE(sent->GetLogType(), 1);
        QCOMPARE(sent->GetModule(), 11);
        QCOMPARE(sent->GetOperation(), 8);
        QCOMPARE(failed->GetOperation(), 9);
    }

    void mailedEventReachesTheServer()
    {
        // Folder, certificate and server are declared in this order because locals are destroyed
        // in reverse, so the server goes before the certificate it points to.
        QTemporaryDir dir;
        TestCertificate cert(dir.path());
        LoopbackSmtpServer server(&cert);
        // Port 0 lets the system pick a free port, which is read back below for the mail option.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        Dorn::EmailOption& option = DornConfiguration::GetDornConfig()->GetEmailOption();
        option.server = QStringLiteral("127.0.0.1");
        option.encryption = 0;
        // The port is stored under key 0, the same value as the encryption chosen above.
        option.ports.insert(0, server.serverPort());
        option.sender = QStringLiteral("vms@example.test");
        option.receivers = QStringList{QStringLiteral("guard@example.test")};
        option.subject = QStringLiteral("Alarm");
        option.user.clear();
        // Clears the last notice, so that the wait for the success title cannot be met by one from
        // an earlier test.
        INFRA::NotifierManager::instance()->ResetLast();
        IVMSLinkAgeManager manager;
        KelRefPtr<IVMSEvent> e = MakeEvent(77, 0x2000001, 1, 0);
        e->SetEVTDeviceID(5);
        e->SetNotify(true);
        e->SetWriteLog(true);
        // 0 only means that the mail was taken; it goes out later, which is why the server's count
        // is waited for.
        QCOMPARE(manager.SendEventMail(e.Get(), true), 0);
        QTRY_COMPARE_WITH_TIMEOUT(server.mails, 1, 30000);
        // An empty line ends the mail headers; the 4 skips its two line breaks. Splitting at "\n"
        // then leaves a "\r" at the end of the lines, as the expected texts show.
        const QByteArray body = server.message.mid(server.message.indexOf("\r\n\r\n") + 4);
        const QList<QByteArray> lines = body.split('\n');
        QCOMPARE(lines.size(), 9); // eight lines, each ending with a line break
        QCOMPARE(lines[1], QByteArray("Alarm NO. : 5-77\r"));
        QCOMPARE(lines[2], QByteArray("Alarm event : K0050_AlarmIn\r"));
        QCOMPARE(lines[3], QByteArray("Alarm priority : K5006_Urgent\r"));
        // The notice follows the sending result, which may come after the server has counted the
        // mail, so it gets a wait of its own.
        QTRY_COMPARE_WITH_TIMEOUT(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K2354_Success"), 30000);
        QVERIFY(server.transcript.contains(QStringLiteral("RCPT TO:<guard@example.test>")));
        manager.Stop();
    }

    // --- picture view ---
    void pictureTarget_data()
    {
        QTest::addColumn<QSize>("widget");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("target");
        // The margins are (640 - 320) / 2 = 160 and (480 - 240) / 2 = 120.
        QTest::newRow("fits: centred unscaled") << QSize(640, 480) << QSize(320, 240) << QRect(160, 120, 320, 240);
        QTest::newRow("larger: fills") << QSize(640, 480) << QSize(1920, 1080) << QRect(0, 0, 640, 480);
        // One side that is too long is enough to fill the widget, and the picture's proportions
        // are not kept: 640 x 240 becomes 480 x 480.
        QTest::newRow("wider only: fills") << QSize(480, 480) << QSize(640, 240) << QRect(0, 0, 480, 480);
        // The margins are 51 / 2 = 25 and 31 / 2 = 15, rounded down. The target takes what is
        // left, 101 - 50 = 51 and 51 - 30 = 21, so it is one pixel larger than the picture each
        // way and the margins stay equal on both sides.
        QTest::newRow("odd halves round to zero") << QSize(101, 51) << QSize(50, 20) << QRect(25, 15, 51, 21);
    }
    void pictureTarget()
    {
        QFETCH(QSize, widget);
        QFETCH(QSize, picture);
        QFETCH(QRect, target);
        QCOMPARE(PagePicView::TargetRect(widget, picture), target);
    }

    void pictureDecodesOrFallsBack()
    {
        PagePicView view;
        view.resize(200, 150);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        view.SetPicture(reinterpret_cast<const unsigned char*>(jpeg.constData()), quint32(jpeg.size()));
        QVERIFY(view.HasPicture());
        const QImage shot = view.grab().toImage();
        // The 40 x 30 picture is centred unscaled in 200 x 150 and covers x 80 to 119 and y 60 to
        // 89, so this point lies inside it.
        const QColor middle = shot.pixelColor(100, 75);
        // JPEG is lossy, so the colour is checked within limits and not for pure red.
        QVERIFY2(middle.red() > 200 && middle.green() < 60, qPrintable(middle.name()));
        const QByteArray junk("not a picture");
        view.SetPicture(reinterpret_cast<const unsigned char*>(junk.constData()), quint32(junk.size()));
        // Data that cannot be decoded also drops the picture shown before, so an old image never
        // stands for a new event.
        QVERIFY(!view.HasPicture());
        view.SetPicture(nullptr, 0);
        QVERIFY(!view.HasPicture());
    }
};

int main(int argc, char** argv)
{
    // Must be set before the application object is made, since that is when Qt chooses its
    // platform plugin. The tests then run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // It has to be a CVMSApplication, because initTestCase and cleanupTestCase cast qApp to that
    // type.
    CVMSApplication app(argc, argv);
    TestAlarm test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alarm.moc"
