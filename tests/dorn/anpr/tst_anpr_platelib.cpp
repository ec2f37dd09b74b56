// The plate library runner against the device simulator of this process: the buffers each
// operation zeroes, the kept library list, and the device's libraries and plates as the calls
// change them (the refusal codes, the statuses from the device's clock, deletes by id and of
// the expired plates, renames and a camera's enable flags).
#include "smart/anpr/LprLibTask.h"

#include <DevSimPlateLibs.h>
#include <DevSimPlates.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>
#include <KelNetCGI/KelNetCGIPlate.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <cstring>
#include <memory>
#include <thread>

namespace {

// The device structures hold text in fixed-width fields, and a text that fills its field has no
// zero at the end. The search for the zero therefore stops at the width, and without one the whole
// width is decoded: "Staff" in 32 bytes gives 5 characters.
QString Field(const char* field, size_t width)
{
    const void* end = std::memchr(field, 0, width);
    return QString::fromUtf8(field, end ? int(static_cast<const char*>(end) - field) : int(width));
}

// Zeroing the field first keeps the tail of a longer, older text from showing behind a shorter new
// one. A text longer than the field is cut to its width in bytes, and one that fills it is left
// without a closing zero.
void Put(char* field, size_t width, const QByteArray& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.constData(), size_t(qMin(int(width), text.size())));
}

// Compares raw bytes, so text behind a first zero and any padding count as well.
bool AllZero(const void* p, size_t size)
{
    const auto* b = static_cast<const unsigned char*>(p);
    return std::all_of(b, b + size, [](unsigned char c) { return c == 0; });
}

// The JSON a world device is seeded with. Plates are given as bare strings here, without a period
// or an owner.
QJsonObject Library(int id, const char* name, const QStringList& plates)
{
    return QJsonObject{{"id", id}, {"name", name}, {"plates", QJsonArray::fromStringList(plates)}};
}

// The device's clock stands at this local time.
const QDateTime DeviceTime(QDate(2030, 6, 1), QTime(12, 0));

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one simulated NVR. Its
// libraries must be back to Residents and Staff when a slot ends: libraryOperations compares the
// list exactly and counts on 14 free places. Slots that add libraries to it therefore delete them
// again.
class TestAnprPlateLib : public QObject
{
    Q_OBJECT

    KelWorldDevice m_nvr, m_ipc;
    KelRefPtr<IVMSDataDEV> m_nvrDev, m_ipcDev;
    // One task serves most tests, so its buffers keep the last operation's contents until they are
    // zeroed again. The helpers build on this: after plates() or libraries() a test reads further
    // fields straight from plateList or libraryList.
    std::unique_ptr<LprLibTask> m_task;

    // Reads the ports from the world device, so it has to follow AddDevice: initTestCase sets no
    // port itself.
    static KelRefPtr<IVMSDataDEV> Device(const KelWorldDevice& w)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(w.name);
        dev->SetType(w.type);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(w.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(w.password);
        dev->SetCgiUrl(QStringLiteral("http://127.0.0.1:%1").arg(w.httpPort));
        return dev;
    }

    LprLibTask& task() { return *m_task; }

    // The libraries of the NVR by name, their ids.
    QMap<QString, int> libraries()
    {
        std::memset(static_cast<void*>(task().libraryRequest), 0, sizeof(LprLibReq));
        task().libraryRequest->operation = LprLibReq::List;
        // A refused call gives an empty map, so entries still in the kept list from an earlier
        // call are not taken for an answer.
        if (task().RunLibraryOp(m_nvrDev.Get()) != 0)
            return {};
        QMap<QString, int> out;
        // Keyed by name without losing an entry, since the device refuses a second library of the
        // same name with -2000.
        for (int i = 0; i < task().LibraryCount(); ++i)
            out.insert(Field(task().libraryList->entries[i].name, 32), task().libraryList->entries[i].number);
        return out;
    }

    // Returns the runner's code, 0 or a negative refusal. An empty name or flag leaves its field
    // zeroed, which an update takes as "leave this as it is": enableFlag switches a library
    // without naming it and finds the name kept. Without a device given, the call goes to the NVR.
    int libraryOp(int op, int id, const QByteArray& name, const QByteArray& enabled = QByteArray(), IVMSDataDEV* dev = nullptr)
    {
        std::memset(static_cast<void*>(task().libraryRequest), 0, sizeof(LprLibReq));
        task().libraryRequest->operation = op;
        task().libraryRequest->library = id;
        Put(task().libraryRequest->name, sizeof task().libraryRequest->name, name);
        Put(task().libraryRequest->enabled, sizeof task().libraryRequest->enabled, enabled);
        return task().RunLibraryOp(dev ? dev : m_nvrDev.Get());
    }

    // The plates of a library: plate -> status.
    QMap<QString, QString> plates(int library, int* rc = nullptr)
    {
        // Has to come before the library id is set, because preparing a get zeroes the query
        // together with the list.
        task().PrepareOp(LprPlateGet);
        task().query->libraryId = library;
        const int code = task().RunPlateOp(m_nvrDev.Get());
        // The map alone does not tell a refused call from an empty library, so a test that cares
        // asks for the code.
        if (rc)
            *rc = code;
        QMap<QString, QString> out;
        for (int i = 0; i < task().plateList->count; ++i) {
            const LprPlateItem& p = task().plateList->items[i];
            out.insert(Field(p.plate, sizeof p.plate), Field(p.status, sizeof p.status));
        }
        return out;
    }

    // Lists the library anew and so replaces the contents of plateList. The comparison is exact
    // while the device keeps plates in upper case, so the plate must be passed in upper case. 0
    // means not found; the tests expect real ids above 0.
    int plateId(int library, const QString& plate)
    {
        plates(library);
        for (int i = 0; i < task().plateList->count; ++i) {
            if (Field(task().plateList->items[i].plate, 24) == plate)
                return task().plateList->items[i].plateId;
        }
        return 0;
    }

    // Writes one item into a buffer that PrepareOp has zeroed; the plate id is not touched and
    // stays 0. The callers number items from 1, and that number is what a refusal carries back as
    // its position.
    static void fill(LprPlateItem& item, int no, const QByteArray& plate, const QByteArray& start = QByteArray(),
                     const QByteArray& end = QByteArray(), const QByteArray& owner = QByteArray())
    {
        item.itemNo = no;
        // One bound is enough to mark a period. A start without an end thus reaches the device as
        // a broken period and is refused with -2, instead of passing as a plate without one.
        const bool period = !start.isEmpty() || !end.isEmpty();
        Put(item.validity, sizeof item.validity, period ? "true" : "false");
        Put(item.start, sizeof item.start, start);
        Put(item.end, sizeof item.end, end);
        Put(item.plate, sizeof item.plate, plate);
        Put(item.owner, sizeof item.owner, owner);
    }

private slots:
    void initTestCase()
    {
        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("NVR-Libraries");
        m_nvr.password = QStringLiteral("nvr-libs-1");
        m_nvr.type = 1;
        m_nvr.channels = {KelWorldChannel(QStringLiteral("Entrance")), KelWorldChannel(QStringLiteral("Lobby"))};
        m_nvr.abilities = {17, 22};
        // Shifts the simulated clock from the host's present time to noon of DeviceTime, so the
        // statuses do not depend on the day the tests run. The clock goes on from there, but the
        // nearest bound sent over a connection, 2030-05-31 23:59:59, is twelve hours away.
        m_nvr.clockOffset = QDateTime::currentDateTime().secsTo(DeviceTime);
        m_nvr.plates = QJsonObject{{"channels", QJsonArray{1}},
                                   {"libraries", QJsonArray{Library(1, "Residents", {"K9257A", "B4711X"}),
                                                            Library(2, "Staff", {"S7001T"})}}};
        m_ipc.name = QStringLiteral("IPC-Libraries");
        m_ipc.password = QStringLiteral("ipc-libs-1");
        m_ipc.type = 0;
        m_ipc.channels = {KelWorldChannel(QStringLiteral("Gate"))};
        m_ipc.abilities = {17, 22};
        m_ipc.plates = QJsonObject{{"channels", QJsonArray{1}},
                                   {"libraries", QJsonArray{Library(1, "Allowlist", {"A1000A"}), Library(2, "Blocklist", {})}}};
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(m_ipc), 0);
        m_nvrDev = Device(m_nvr);
        m_ipcDev = Device(m_ipc);
        m_task.reset(new LprLibTask);
    }

    void cleanupTestCase()
    {
        m_task.reset();
        DeviceWorldTest::Clear();
    }

    // Without a device nothing is opened; an operation outside 0-4 opens and closes a
    // connection and makes no call.
    void runnerWithoutDeviceOrOperation()
    {
        task().PrepareOp(LprPlateGet);
        task().query->libraryId = 1;
        QCOMPARE(task().RunPlateOp(nullptr), -1);
        QCOMPARE(task().RunLibraryOp(nullptr), -1);
        QVERIFY(!task().Connected());
        // 7 stands for an operation the runner does not know. It still returns 0, while -1 is kept
        // for the missing device.
        task().PrepareOp(7);
        QCOMPARE(task().operation, 7);
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), 0);
        QVERIFY(!task().Connected());
        // Preparing an unknown operation zeroes the list, and as no call was made it must still be
        // zero here.
        QVERIFY(AllZero(task().plateList, sizeof(LprPlateList)));
    }

    // Each operation zeroes its own buffers and no other, and clears the previous operation.
    void prepareZeroesItsBuffers_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("zeroed"); // q query, l list, a add request, r add result, d delete, u update
        QTest::newRow("get") << int(LprPlateGet) << "ql";
        QTest::newRow("add") << int(LprPlateAdd) << "ar";
        QTest::newRow("delete") << int(LprPlateDelete) << "d";
        QTest::newRow("update") << int(LprPlateUpdate) << "u";
        QTest::newRow("import") << int(LprPlateImport) << "ar";
        // An operation number without buffers of its own zeroes all six.
        QTest::newRow("other") << 9 << "qlardu";
    }
    // Puts a non-zero mark in each of the six buffers, then compares both ways: a buffer must be
    // zero exactly when its letter is in the row. A buffer without a mark could not show that it
    // was left alone.
    void prepareZeroesItsBuffers()
    {
        QFETCH(int, op);
        QFETCH(QString, zeroed);
        // A task of its own, so the marks do not stay behind in the shared one.
        LprLibTask t;
        t.query->libraryId = 5;
        t.plateList->count = 3;
        // The mark sits in the last of the 20,000 places, so clearing just the front of the
        // request would be noticed.
        t.addRequest->items[19999].itemNo = 7;
        t.addResult->refusals[0].code = -10;
        t.deleteRequest->items[3].plateId = 4;
        t.updateRequest->item.plateId = 8;
        t.previousOperation = LprPlateImport;
        t.PrepareOp(op);
        QCOMPARE(t.operation, op);
        QCOMPARE(t.previousOperation, -1);
        QCOMPARE(AllZero(t.query, sizeof *t.query), zeroed.contains('q'));
        QCOMPARE(AllZero(t.plateList, sizeof *t.plateList), zeroed.contains('l'));
        QCOMPARE(AllZero(t.addRequest, sizeof *t.addRequest), zeroed.contains('a'));
        QCOMPARE(AllZero(t.addResult, sizeof *t.addResult), zeroed.contains('r'));
        QCOMPARE(AllZero(t.deleteRequest, sizeof *t.deleteRequest), zeroed.contains('d'));
        QCOMPARE(AllZero(t.updateRequest, sizeof *t.updateRequest), zeroed.contains('u'));
    }

    // The kept list loses the entry, the later ones move up and the freed place is zero.
    void removeLibrary_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("id");
        QTest::addColumn<QList<int>>("left");
        QList<int> sixteen;
        // The ids run 10, 20, ... 160, so place n holds id n * 10 and removing 160 must leave 10
        // to 150.
        for (int i = 1; i <= 16; ++i)
            sixteen << i * 10;
        QTest::newRow("the 16th of a full list") << 16 << 160 << sixteen.mid(0, 15);
        QTest::newRow("the first") << 3 << 10 << QList<int>{20, 30};
        QTest::newRow("a middle one") << 3 << 20 << QList<int>{10, 30};
        QTest::newRow("not in the list") << 3 << 40 << QList<int>{10, 20, 30};
        // Id 30 does stand in the third place, but with a count of 2 that place is not part of the
        // list, so nothing may be removed.
        QTest::newRow("beyond the count") << 2 << 30 << QList<int>{10, 20};
    }
    void removeLibrary()
    {
        QFETCH(int, count);
        QFETCH(int, id);
        QFETCH(QList<int>, left);
        LprLibTask t;
        // Fills all sixteen places whatever the count of the row, so that an entry wrongly taken
        // from behind the count would show up as a non-zero place or a foreign id.
        for (int i = 0; i < 16; ++i) {
            t.libraryList->entries[i].number = (i + 1) * 10;
            Put(t.libraryList->entries[i].name, 32, "L" + QByteArray::number(i + 1));
        }
        t.libraryList->count = count;
        t.RemoveLibrary(id);
        QCOMPARE(t.libraryList->count, left.size());
        QList<int> ids;
        for (int i = 0; i < t.libraryList->count; ++i)
            ids << t.libraryList->entries[i].number;
        QCOMPARE(ids, left);
        // The freed place is the last one of the old count. With three entries and 10 removed, 20
        // and 30 move up and entries[2] must be zero, not hold the 40 that stood behind it.
        if (left.size() < count)
            QVERIFY(AllZero(&t.libraryList->entries[count - 1], sizeof(LprLibItem)));
    }

    // Libraries: add, the seventeenth refused, renames with their codes, delete.
    void libraryOperations()
    {
        QCOMPARE(libraries(), (QMap<QString, int>{{"Residents", 1}, {"Staff", 2}}));
        // Reads the list that the call above left in the task. The first entry is Residents, with
        // its two seeded plates.
        QCOMPARE(task().libraryList->entries[0].count, 2);
        QCOMPARE(Field(task().libraryList->entries[0].enabled, 8), QStringLiteral("true"));
        QCOMPARE(libraryOp(LprLibReq::Add, 0, "NewLibrary1"), 0);
        QCOMPARE(libraryOp(LprLibReq::Add, 0, "NewLibrary1"), -2000);
        // A name of 32 bytes is too long, while the 31 bytes tried below are taken, so 31 is the
        // limit for an add and a rename alike.
        QCOMPARE(libraryOp(LprLibReq::Add, 0, QByteArray(32, 'N')), -1000);
        const int added = libraries().value("NewLibrary1");
        // Ids 1 and 2 belong to the seeded libraries, so a new one must lie above them.
        QVERIFY(added > 2);
        QCOMPARE(libraryOp(LprLibReq::Update, added, "Staff"), -2000);
        QCOMPARE(libraryOp(LprLibReq::Update, added, QByteArray(32, 'x')), -1000);
        QCOMPARE(libraryOp(LprLibReq::Update, added, QByteArray(31, 'x')), 0);
        QCOMPARE(libraryOp(LprLibReq::Update, added, "Visitors"), 0);
        // An id the device does not have gives -7, as does the delete of an already deleted
        // library at the end.
        QCOMPARE(libraryOp(LprLibReq::Update, 99, "Nobody"), -7);
        QCOMPARE(libraries().value("Visitors"), added);
        // Three libraries exist here, so Extra0 to Extra12 bring the count to sixteen. The list is
        // fetched again before each add, and a refused add ends the test rather than looping on.
        for (int i = 0; libraries().size() < 16; ++i)
            QCOMPARE(libraryOp(LprLibReq::Add, 0, "Extra" + QByteArray::number(i)), 0);
        QCOMPARE(libraryOp(LprLibReq::Add, 0, "Seventeenth"), -14);
        QCOMPARE(libraries().size(), 16);
        // Walks a copy of the names, so deleting inside the loop does not disturb it. Each id is
        // looked up again by name.
        for (const QString& name : libraries().keys()) {
            if (name.startsWith("Extra") || name == "Visitors")
                QCOMPARE(libraryOp(LprLibReq::Delete, libraries().value(name), QByteArray()), 0);
        }
        QCOMPARE(libraries(), (QMap<QString, int>{{"Residents", 1}, {"Staff", 2}}));
        QCOMPARE(libraryOp(LprLibReq::Delete, added, QByteArray()), -7);
    }

    // A camera's library enable flag as the monitoring page switches it.
    void enableFlag()
    {
        QCOMPARE(libraryOp(LprLibReq::Update, 2, QByteArray(), "false", m_ipcDev.Get()), 0);
        // No operation is set after this: a zeroed request asks for the list.
        std::memset(static_cast<void*>(task().libraryRequest), 0, sizeof(LprLibReq));
        QCOMPARE(task().RunLibraryOp(m_ipcDev.Get()), 0);
        QCOMPARE(task().LibraryCount(), 2);
        QCOMPARE(Field(task().libraryList->entries[0].enabled, 8), QStringLiteral("true"));
        QCOMPARE(Field(task().libraryList->entries[1].enabled, 8), QStringLiteral("false"));
        // Shows two things: the update without a name kept the old one, and the list now holds the
        // camera's libraries, not the NVR's.
        QCOMPARE(Field(task().libraryList->entries[1].name, 32), QStringLiteral("Blocklist"));
        // A flag other than "true" or "false" is refused with -6. The last call then switches the
        // library on again.
        QCOMPARE(libraryOp(LprLibReq::Update, 2, QByteArray(), "maybe", m_ipcDev.Get()), -6);
        QCOMPARE(libraryOp(LprLibReq::Update, 2, QByteArray(), "true", m_ipcDev.Get()), 0);
    }

    // One add of several plates: each refused one comes back with its item number and code;
    // the others are taken, with their statuses from the device's clock.
    void addRefusalsAndStatus()
    {
        QCOMPARE(libraryOp(LprLibReq::Add, 0, "AddCases"), 0);
        const int lib = libraries().value("AddCases");
        struct Row { QByteArray plate, start, end; int code; QString status; };
        // -1 is an empty plate, -2 a time that cannot be read or is missing, -13 an end before the
        // start, -11 a character a plate may not have, -10 a plate already in the library.
        // "k9257a" is taken although Residents has it, so doubles count per library, and "K9257A"
        // after it is a double because case is ignored.
        const QList<Row> rows{
            {"", "", "", -1, {}},
            {"Q1000A", "2030-13-01 00:00:00", "2030-12-01 00:00:00", -2, {}},
            {"Q1001A", "2030-05-01 00:00:00", "", -2, {}},
            {"Q1002A", "2030-07-01 00:00:00", "2030-05-01 00:00:00", -13, {}},
            {"Q-1003", "", "", -11, {}},
            {"k9257a", "", "", 0, "active"},
            {"K9257A", "", "", -10, {}},
            {"Q1004A", "2030-01-01 00:00:00", "2030-12-31 23:59:59", 0, "active"},
            {"Q1005A", "2029-01-01 00:00:00", "2029-12-31 23:59:59", 0, "expired"},
            {"Q1006A", "2031-1-1 0:00:00", "2031-12-31 23:59:59", 0, "inactive"},
        };
        task().PrepareOp(LprPlateAdd);
        task().addRequest->libraryId = lib;
        task().addRequest->count = rows.size();
        for (int i = 0; i < rows.size(); ++i)
            fill(task().addRequest->items[i], i + 1, rows[i].plate, rows[i].start, rows[i].end);
        // The call returns 0 although six of the ten items are refused: refusals of single plates
        // are reported in addResult, not in the return code.
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), 0);
        // The refusals are compared in order, so they must come back in the order of the items:
        // positions 1 to 5, then 7.
        QList<QPair<int, int>> refused, want;
        for (int i = 0; i < task().addResult->refused; ++i)
            refused << qMakePair(int(task().addResult->refusals[i].position), int(task().addResult->refusals[i].code));
        QMap<QString, QString> statuses;
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].code != 0)
                want << qMakePair(i + 1, rows[i].code);
            else
                statuses.insert(QString::fromLatin1(rows[i].plate).toUpper(), rows[i].status);
        }
        QCOMPARE(refused, want);
        QCOMPARE(plates(lib), statuses);
        // A second add starts from a zeroed request and result: nothing of the first survives.
        task().PrepareOp(LprPlateAdd);
        task().addRequest->libraryId = lib;
        task().addRequest->count = 1;
        fill(task().addRequest->items[0], 1, "Q2000B");
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), 0);
        QCOMPARE(task().addResult->refused, 0);
        // Nine is the rest of the ten items the first add had filled.
        QVERIFY(AllZero(&task().addRequest->items[1], sizeof(LprPlateItem) * 9));
        // Texts and times as listed.
        plates(lib);
        // Points into the task's own list, so no further plates() or PrepareOp may come before its
        // last use.
        const LprPlateItem* q1006 = nullptr;
        for (int i = 0; i < task().plateList->count; ++i) {
            if (Field(task().plateList->items[i].plate, 24) == "Q1006A")
                q1006 = &task().plateList->items[i];
        }
        QVERIFY(q1006);
        // Sent as "2031-1-1 0:00:00" and listed with its zeros filled in.
        QCOMPARE(Field(q1006->start, 24), QStringLiteral("2031-01-01 00:00:00"));
        QCOMPARE(Field(q1006->validity, 8), QStringLiteral("true"));
        QVERIFY(q1006->plateId > 0);
        // A library that does not exist, and a count the request cannot hold.
        task().PrepareOp(LprPlateAdd);
        task().addRequest->libraryId = 999;
        task().addRequest->count = 1;
        fill(task().addRequest->items[0], 1, "Q3000C");
        // Here the call as a whole fails, unlike an add with refused items, because there is no
        // library to put any item in.
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), -7);
        task().addRequest->libraryId = lib;
        // One more than the 20,000 items the request has room for, which must be refused with -6.
        task().addRequest->count = 20001;
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), -6);
        // The library still holds plates, and deleting it is taken all the same.
        QCOMPARE(libraryOp(LprLibReq::Delete, lib, QByteArray()), 0);
    }

    // Deletes by id (unknown ones skipped), the one of a row, and every expired plate.
    void deletes()
    {
        QCOMPARE(libraryOp(LprLibReq::Add, 0, "DelCases"), 0);
        const int lib = libraries().value("DelCases");
        task().PrepareOp(LprPlateAdd);
        task().addRequest->libraryId = lib;
        const QList<QByteArray> names{"D1", "D2", "D3", "E1", "E2"};
        task().addRequest->count = names.size();
        for (int i = 0; i < names.size(); ++i) {
            // The E plates ended at 2030-05-31 23:59:59, twelve hours before the device's noon.
            // The D plates have no period and so cannot expire.
            if (names[i].startsWith('E'))
                fill(task().addRequest->items[i], i + 1, names[i], "2029-01-01 00:00:00", "2030-05-31 23:59:59");
            else
                fill(task().addRequest->items[i], i + 1, names[i]);
        }
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), 0);
        QCOMPARE(task().addResult->refused, 0);
        // The ids are fetched before the delete is prepared, since each lookup runs a get of its
        // own on the same task.
        const int d1 = plateId(lib, "D1"), d2 = plateId(lib, "D2");
        task().PrepareOp(LprPlateDelete);
        task().deleteRequest->libraryId = lib;
        task().deleteRequest->count = 2;
        task().deleteRequest->items[0] = LprPlateDelItem{d1, 1, {}};
        task().deleteRequest->items[1] = LprPlateDelItem{987654, 2, {}};
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), 0);
        // The keys of a QMap come sorted, so the comparison does not depend on the order in which
        // the device lists the plates.
        QCOMPARE(plates(lib).keys(), (QStringList{"D2", "D3", "E1", "E2"}));
        task().PrepareOp(LprPlateDelete);
        task().deleteRequest->libraryId = lib;
        task().deleteRequest->count = 1;
        // The delete of a row names the plate twice, as rowPlateId and as the single item.
        task().deleteRequest->rowPlateId = d2;
        task().deleteRequest->items[0] = LprPlateDelItem{d2, 1, {}};
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), 0);
        QCOMPARE(plates(lib).keys(), (QStringList{"D3", "E1", "E2"}));
        QCOMPARE(plates(lib).value("E1"), QStringLiteral("expired"));
        task().PrepareOp(LprPlateDelete);
        task().deleteRequest->libraryId = lib;
        // With this flag no ids are given and the count stays 0. E1 and E2 go, and D3 stays
        // because it has no period.
        Put(task().deleteRequest->expired, 8, "true");
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), 0);
        QCOMPARE(plates(lib).keys(), QStringList{"D3"});
        QCOMPARE(libraryOp(LprLibReq::Delete, lib, QByteArray()), 0);
        // A deleted library must answer with -7, which an empty map alone would not show.
        int rc = 0;
        plates(lib, &rc);
        QCOMPARE(rc, -7);
    }

    // A change of one plate: new values, the add's codes, an unknown plate.
    void update_data()
    {
        QTest::addColumn<QByteArray>("plate");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("code");
        // Keeping the plate's own number is no double, while the sibling's number two rows down is
        // refused with -10.
        QTest::newRow("new owner, same plate") << QByteArray("U1000A") << QByteArray() << QByteArray() << true << 0;
        QTest::newRow("another plate") << QByteArray("U1999Z") << QByteArray() << QByteArray() << true << 0;
        QTest::newRow("a sibling's plate") << QByteArray("U2000B") << QByteArray() << QByteArray() << true << -10;
        QTest::newRow("month 13") << QByteArray("U1000A") << QByteArray("2030-13-01 00:00:00") << QByteArray("2030-12-01 00:00:00")
                                  << true << -2;
        QTest::newRow("empty plate") << QByteArray() << QByteArray() << QByteArray() << true << -1;
        QTest::newRow("unknown plate") << QByteArray("U1000A") << QByteArray() << QByteArray() << false << -7;
    }
    void update()
    {
        QFETCH(QByteArray, plate);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, end);
        QFETCH(bool, known);
        QFETCH(int, code);
        // Made and deleted again for each row, since a library left over from the row before would
        // have this add refused with -2000.
        QCOMPARE(libraryOp(LprLibReq::Add, 0, "UptCases"), 0);
        const int lib = libraries().value("UptCases");
        task().PrepareOp(LprPlateAdd);
        task().addRequest->libraryId = lib;
        task().addRequest->count = 2;
        fill(task().addRequest->items[0], 1, "U1000A");
        fill(task().addRequest->items[1], 2, "U2000B");
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), 0);
        const int id = plateId(lib, "U1000A");
        task().PrepareOp(LprPlateUpdate);
        // The library holds just two plates, so an id 1000 further on belongs to neither of them.
        task().updateRequest->plateId = known ? id : id + 1000;
        task().updateRequest->libraryId = lib;
        // The owner has a letter outside ASCII, so the test also covers the way of UTF-8 text
        // through the fixed-width field and back.
        fill(task().updateRequest->item, 1, plate, start, end, QByteArray("Zoë Owner"));
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), code);
        plates(lib);
        QStringList shown;
        for (int i = 0; i < task().plateList->count; ++i)
            shown << Field(task().plateList->items[i].plate, 24) + "/" + Field(task().plateList->items[i].owner, 36);
        // A taken change shows the new plate and owner at the old place in the list. A refused one
        // must leave both as they were, with the owner still empty, so nothing is applied in part.
        if (code == 0)
            QCOMPARE(shown, (QStringList{QString::fromLatin1(plate) + "/Zoë Owner", "U2000B/"}));
        else
            QCOMPARE(shown, (QStringList{"U1000A/", "U2000B/"}));
        QCOMPARE(libraryOp(LprLibReq::Delete, lib, QByteArray()), 0);
    }

    // A library holds at most 20,000 plates; one add may fill it to the last place.
    void fullLibrary()
    {
        QCOMPARE(libraryOp(LprLibReq::Add, 0, "Full"), 0);
        const int lib = libraries().value("Full");
        // An import uses the same request and result buffers as an add.
        task().PrepareOp(LprPlateImport);
        task().addRequest->libraryId = lib;
        task().addRequest->count = LprPlateAddReq::MaxPlates;
        // Counting from 100000 gives the distinct plates F100000 to F119999, all of the same
        // length, so none is refused as a double.
        for (int i = 0; i < LprPlateAddReq::MaxPlates; ++i)
            fill(task().addRequest->items[i], i + 1, "F" + QByteArray::number(100000 + i), QByteArray(), QByteArray(),
                 QByteArray("Owner ") + QByteArray::number(i));
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), 0);
        QCOMPARE(task().addResult->refused, 0);
        // The map is keyed by plate, so its size also shows that no plate came back twice.
        QCOMPARE(plates(lib).size(), int(LprPlateList::MaxPlates));
        QCOMPARE(Field(task().plateList->items[19999].owner, 36), QStringLiteral("Owner 19999"));
        task().PrepareOp(LprPlateAdd);
        task().addRequest->libraryId = lib;
        task().addRequest->count = 1;
        fill(task().addRequest->items[0], 1, "G1");
        // The full library refuses the single item with -14 while the call itself returns 0. The
        // same code answers a seventeenth library.
        QCOMPARE(task().RunPlateOp(m_nvrDev.Get()), 0);
        QCOMPARE(task().addResult->refused, 1);
        QCOMPARE(task().addResult->refusals[0].code, -14);
        QCOMPARE(libraryOp(LprLibReq::Delete, lib, QByteArray()), 0);
    }

    // The verdicts and list names of the captures see the plates the library calls added and
    // deleted (the quick add's plates as well).
    void verdictsSeeTheLibraries()
    {
        // A device of this test alone, passed straight to the simulator's functions: no
        // connection, no task, and nothing left behind on the shared NVR.
        KelWorldDevice d;
        d.type = 1;
        d.channels = {KelWorldChannel(QStringLiteral("Entrance"))};
        d.plates = QJsonObject{{"channels", QJsonArray{1}}, {"libraries", QJsonArray{Library(1, "Residents", {"K9257A"})}}};
        // The lookup ignores case: "k9257a" finds the K9257A of library 1.
        QCOMPARE(DevSimPlates::LibrariesOf(d, "k9257a"), QList<int>{1});
        QByteArray answer;
        const QUrlQuery add(QStringLiteral("op=add"));
        QVERIFY(DevSimPlateLibs::Answer(d, "/cgi-bin/platelib", add,
                                        R"({"library":1,"plates":[{"no":1,"validity":"false","plate":"N1234N"}]})", &answer));
        QCOMPARE(QJsonDocument::fromJson(answer).object().value("refused").toArray().size(), 0);
        QCOMPARE(DevSimPlates::LibrariesOf(d, "N1234N"), QList<int>{1});
        QVERIFY(DevSimPlateLibs::Answer(d, "/cgi-bin/platelib", QUrlQuery(QStringLiteral("op=libadd")), R"({"name":"Visitors"})", &answer));
        const int visitors = QJsonDocument::fromJson(answer).object().value("id").toInt();
        // Starts at a value other than 0, so the check below shows that the call has written its
        // result.
        int code = 1;
        DevSimPlateLibs::AddTexts(d, visitors, {{1, QStringLiteral("N1234N")}}, &code);
        QCOMPARE(code, 0);
        // A plate may stand in several libraries, and the lookup returns the ids of all of them.
        QCOMPARE(DevSimPlates::LibrariesOf(d, "N1234N"), (QList<int>{1, visitors}));
        QVERIFY(DevSimPlateLibs::Answer(d, "/cgi-bin/platelib", QUrlQuery(QStringLiteral("op=list")), R"({"library":1})", &answer));
        int id = 0;
        // Seeded plates are given without ids, so the one to delete has to be read from a list
        // answer.
        for (const QJsonValue& p : QJsonDocument::fromJson(answer).object().value("plates").toArray()) {
            if (p.toObject().value("plate").toString() == "K9257A")
                id = p.toObject().value("id").toInt();
        }
        QVERIFY(id > 0);
        QVERIFY(DevSimPlateLibs::Answer(d, "/cgi-bin/platelib", QUrlQuery(QStringLiteral("op=delete")),
                                        QStringLiteral(R"({"library":1,"plates":[{"id":%1}]})").arg(id).toUtf8(), &answer));
        QVERIFY(DevSimPlates::LibrariesOf(d, "K9257A").isEmpty());
        // A body that is not JSON is a bad request, and changes nothing.
        QVERIFY(DevSimPlateLibs::Answer(d, "/cgi-bin/platelib", add, "{not json", &answer));
        QCOMPARE(QJsonDocument::fromJson(answer).object().value("code").toInt(), -6);
    }

    // The statuses the device writes, at its own clock.
    void status_data()
    {
        QTest::addColumn<QString>("validity");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("status");
        QTest::newRow("no period") << "false" << "" << "" << "active";
        QTest::newRow("inside") << "true" << "2030-06-01 00:00:00" << "2030-06-01 23:00:00" << "active";
        // This end and the next row's start lie one second before and after noon, which a running
        // clock could not test reliably. Status therefore gets the fixed DeviceTime as its
        // present.
        QTest::newRow("after") << "true" << "2030-01-01 00:00:00" << "2030-06-01 11:59:59" << "expired";
        QTest::newRow("before") << "true" << "2030-06-01 12:00:01" << "2031-01-01 00:00:00" << "inactive";
    }
    void status()
    {
        QFETCH(QString, validity);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, status);
        const QJsonObject p{{"validity", validity}, {"start", start}, {"end", end}};
        QCOMPARE(DevSimPlateLibs::Status(p, DeviceTime), status);
    }

    // A plate call waits for its answer as long as its time-out says, not the layer's IO time-out:
    // a held answer that comes after the IO time-out still arrives, and one past the call's own
    // time-out gives up.
    void answerWithinTheCallsTimeout_data()
    {
        QTest::addColumn<int>("ioMs");
        QTest::addColumn<int>("callMs");
        QTest::addColumn<int>("releaseMs");
        QTest::addColumn<bool>("answered");
        // The answer is released after 1000 ms, well past the IO time-out of 200 ms and well
        // within the 20 seconds of the call.
        QTest::newRow("longer than the IO time-out") << 200 << 20000 << 1000 << true;
        // The call should give up after about 300 ms, long before the release at 5000 ms.
        QTest::newRow("past its own time-out") << 20000 << 300 << 5000 << false;
    }
    void answerWithinTheCallsTimeout()
    {
        QFETCH(int, ioMs);
        QFETCH(int, callMs);
        QFETCH(int, releaseMs);
        QFETCH(bool, answered);
        // The settings apply beyond this call, so they are kept here and put back before the
        // checks.
        const KelDeviceNetSettings saved = KelDeviceGetNetSettings();
        KelDeviceNetSettings net = saved;
        net.ioTimeoutMs = ioMs;
        const QByteArray url = QStringLiteral("http://admin:%1@127.0.0.1:%2").arg(m_nvr.password).arg(m_nvr.httpPort).toUtf8();
        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, url.constData()), 0);
        KelDeviceSetNetSettings(net);
        // The hold must stand before the call is sent, or the answer could come at once.
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, "/cgi-bin/platelib", true));
        // The call below blocks this thread, so another one has to release the answer. No check
        // may stand between here and the join: a failed one returns from the function, and
        // destroying a thread that was not joined ends the process.
        std::thread release([&] {
            QThread::msleep(ulong(releaseMs));
            DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, "/cgi-bin/platelib", false);
        });
        // Room for 20,000 plates is too much to put on the stack.
        auto list = std::make_unique<LprPlateList>();
        LprPlateQuery query{};
        query.libraryId = 1;
        QElapsedTimer clock;
        clock.start();
        const int rc = KelCGIGetPlate(cgi, &query, list.get(), callMs);
        // Taken before the join, which waits for the release: in the second row it would otherwise
        // read at least 5000 ms.
        const qint64 took = clock.elapsed();
        release.join();
        // Settings and handle are cleaned up before the first check, because a failed check leaves
        // the function at once.
        KelDeviceSetNetSettings(saved);
        KelCGIConfigDelete(cgi);
        if (answered) {
            QCOMPARE(rc, 0);
            // Library 1 of the NVR is Residents, seeded with two plates.
            QVERIFY(list->count >= 2);
        } else {
            QCOMPARE(rc, int(KelDeviceError::TimedOut));
            // Ending before the release shows that the call gave up by its own time-out and not
            // because an answer came.
            QVERIFY2(took < releaseMs, qPrintable(QString::number(took)));
        }
    }
};

// The exit code is the one of qExec, which is 0 when no test failed.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    TestAnprPlateLib test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_anpr_platelib.moc"
