// The plate record search against the device simulator of this process: the request block as
// the page fills it, the answer as records named after their own channels, the selectors and
// plate part narrowing the answer, and the pictures fetched page by page.
#include "core/CVMSApplication.h"
#include "smart/anpr/LprData.h"
#include "smart/anpr/LprDetailDialog.h"
#include "smart/anpr/LprInfoSnapshot.h"
#include "smart/anpr/LprQuickAddPlate.h"
#include "smart/anpr/LprTreeViews.h"
#include "smart/anpr/PlateSearchContext.h"

#include <DevSimPlates.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include "support/AppStore.h"

#include <QImage>
#include <QStandardItemModel>
#include <QJsonArray>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Checks the plate search and the quick add of a plate against two simulated devices, a recorder
// and a camera, set up once and shared by the tests. A search test follows one path: criteria()
// forms the question, search() fills the request, sends it and turns the answer into records, and
// expected() asks the simulator's generator which captures should come back. The answer stays in
// the PlateSearchContext, from which the picture tests then fetch single pages. Tests that take
// the recorder offline must bring it back for those after them, and quickAdd() leaves its plates
// in the recorder's libraries.
struct Store : AppStore
{
    Store() : AppStore("Plate-Search-Phrase1") {}
};

QJsonObject Library(int id, const char* name, const QStringList& plates)
{
    return QJsonObject{{"id", id}, {"name", name}, {"plates", QJsonArray::fromStringList(plates)}};
}

// Reads a fixed-width field that ends at its first zero byte or, when full, has no terminator at
// all. The search is bounded by width, so a 32-byte plate in a 32-byte field gives its 32 bytes
// instead of running on into the next field.
QString Field(const char* field, int width)
{
    const void* end = std::memchr(field, 0, size_t(width));
    return QString::fromUtf8(field, end ? int(static_cast<const char*>(end) - field) : width);
}

using Records = KelRefPtr<IVMSList>;

// Gives null when the element is not an IVMSDataPTR. The result is a raw pointer, so keep the
// Records it came from alive while using it.
IVMSDataPTR* At(const Records& list, int i)
{
    return dynamic_cast<IVMSDataPTR*>(list->GetDataByIndex(i));
}

} // namespace

// Qt Test runs the slots in the order they are declared, apart from initTestCase() first and
// cleanupTestCase() last, wherever they stand. A slot ending in _data supplies the rows for the
// slot of the same name.
class TestAnprSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<Store> m_store;
    // Neither address nor port is set by the test. Both are read only after
    // DeviceWorldTest::AddDevice() has been given the device.
    KelWorldDevice m_nvr, m_ipc;
    // The IDs under which the client's store knows the devices; 0 until initTestCase() has stored
    // them.
    unsigned m_nvrId = 0, m_ipcId = 0;

    // Needs m_store, so it can be called only between its creation in initTestCase() and the reset
    // in cleanupTestCase().
    DORN_HANDLE h() { return m_store->h; }

    // Stores the simulated device as an ordinary device of the client, reached over the loopback
    // address. The ID is read from the object once DornCreateData() has run, so the two steps
    // cannot be swapped.
    unsigned storeDevice(const KelWorldDevice& w)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(w.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(w.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(w.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        DornCreateData(h(), VMSCategory::Device, dev.Get());
        return dev->GetID();
    }

    // Yesterday's morning recordings (07:00-12:00 of the generated days).
    static QDateTime Yesterday(int hour, int minute = 0, int second = 0)
    {
        // Yesterday lies wholly in the past at whatever hour the test runs, so a search window
        // built from it does not reach beyond now.
        return QDateTime(QDate::currentDate().addDays(-1), QTime(hour, minute, second));
    }

    // The window is 07:00:00 to 11:59:59 of yesterday. The defaults are a recorder with choice 0,
    // which selects "All" and narrows nothing; maxCount and plate stay as PlateSearchCriteria sets
    // them.
    PlateSearchCriteria criteria(const QList<int>& channels, int deviceType = 1, int choice = 0) const
    {
        PlateSearchCriteria c;
        c.channels = channels;
        c.start = Yesterday(7);
        c.end = Yesterday(11, 59, 59);
        c.selectors = AlarmPageSelectors(deviceType, choice);
        return c;
    }

    // The captures the device holds for the criteria, as the simulator makes them.
    QList<DevSimPlates::Capture> expected(const KelWorldDevice& w, const PlateSearchCriteria& c) const
    {
        // FillDefaults() changes the device it is given, so it works on a copy. The same `now`
        // goes into both calls, which keeps the defaults and the captures based on one moment.
        KelWorldDevice filled = w;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        DevSimWorld::FillDefaults(filled, now);
        return DevSimPlates::Captures(filled, c.channels, c.start.toSecsSinceEpoch(), c.end.toSecsSinceEpoch(), now);
    }

    // Runs the steps in the order the context needs them: request, query, records. When the query
    // fails MakeRecords() is skipped and the caller gets an empty list; the reason is told only
    // through rc. The answer stays in ctx, where FetchPage() and FetchPictures() find it later.
    Records search(PlateSearchContext& ctx, unsigned devId, const PlateSearchCriteria& c, int* rc = nullptr)
    {
        ctx.FillRequest(c);
        const int code = ctx.Search(devId);
        if (rc)
            *rc = code;
        auto list = Records::Adopt(IVMSList::CreateObject());
        if (code == 0)
            ctx.MakeRecords(devId, c.channels, list.Get());
        return list;
    }

private slots:
    void initTestCase()
    {
        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("NVR-Plates");
        m_nvr.password = QStringLiteral("nvr-plates-1");
        m_nvr.type = 1;
        // Channels are numbered from 1 in this order: Entrance 1, Lobby 2, Parking 3, Stairs 4.
        m_nvr.channels = {KelWorldChannel(QStringLiteral("Entrance")), KelWorldChannel(QStringLiteral("Lobby")),
                          KelWorldChannel(QStringLiteral("Parking")), KelWorldChannel(QStringLiteral("Stairs"))};
        m_nvr.abilities = {17, 22};
        // Only Entrance and Parking deliver plates, which failures() uses by asking for channel 2.
        // K9257A sits in library 1 so that quickAdd() can have it refused there, and library 3 has
        // a maximum of 0, so its very first plate is one too many.
        m_nvr.plates = QJsonObject{{"channels", QJsonArray{1, 3}},
                                   {"libraries", QJsonArray{Library(1, "Residents", {"K9257A", "B4711X", "M1234Q"}),
                                                            Library(2, "Staff", {"S7001T", "S7002T"}),
                                                            QJsonObject{{"id", 3}, {"name", "Full"}, {"max", 0}}}}};
        m_ipc.name = QStringLiteral("IPC-Plates");
        m_ipc.password = QStringLiteral("ipc-plates-1");
        m_ipc.type = 0;
        m_ipc.channels = {KelWorldChannel(QStringLiteral("Gate"))};
        m_ipc.abilities = {17, 22};
        // One library for each verdict that selectorsNarrow() looks for on a camera.
        m_ipc.plates = QJsonObject{{"channels", QJsonArray{1}},
                                   {"libraries", QJsonArray{Library(1, "Allowlist", {"A1000A", "A2000A"}),
                                                            Library(2, "Blocklist", {"X6660X"})}}};
        // The devices must exist in the simulator before they are stored: storeDevice() copies the
        // port, which is not known until then.
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(m_ipc), 0);
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        m_nvrId = storeDevice(m_nvr);
        m_ipcId = storeDevice(m_ipc);
        // Storing a device does not wait for its connection. Without this wait, of up to 20
        // seconds for each device, the first search could fail merely for coming too early.
        for (unsigned d : {m_nvrId, m_ipcId})
            QVERIFY(DornTest::WaitDeviceState(h(), d, 28, 0, 20000));
        QVERIFY(DornTest::WaitIdle(h(), 5000));
    }

    // The channels of a device to search: ticks pass up and down, the selection in row order.
    void deviceTree()
    {
        LprDevModelView view;
        // Filled with junk to show that GetSelection() writes both outputs even when it has no
        // device: 5 becomes -1 and {9} becomes empty.
        int dev = 5;
        QList<int> channels{9};
        QCOMPARE(view.GetSelection(&dev, &channels), -1);
        QCOMPARE(dev, -1);
        QVERIFY(channels.isEmpty());
        auto device = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(h(), m_nvrId, device.Get()), 0);
        view.SetDevice(device.Get());
        QStandardItemModel* m = view.Model();
        QStandardItem* top = m->item(0);
        QCOMPARE(top->text(), m_nvr.name);
        QCOMPARE(top->rowCount(), 4);
        QCOMPARE(top->child(2)->text(), QStringLiteral("Parking"));
        for (int r = 0; r < 4; ++r)
            top->child(r)->setCheckState(Qt::Checked);
        QCOMPARE(top->checkState(), Qt::Checked);
        // One cleared row out of four is enough to take the device's full tick down to a partial
        // one.
        top->child(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(top->checkState(), Qt::PartiallyChecked);
        QCOMPARE(view.GetSelection(&dev, &channels), 0);
        QCOMPARE(dev, int(m_nvrId));
        // Row r stands for channel r + 1: with row 1 cleared, rows 0, 2 and 3 give 1, 3 and 4.
        QCOMPARE(channels, (QList<int>{1, 3, 4}));
        top->setCheckState(Qt::Unchecked);
        for (int r = 0; r < 4; ++r)
            QCOMPARE(top->child(r)->checkState(), Qt::Unchecked);
        // Channel icons follow the channel state of the shown device only.
        top->child(2)->setIcon(QIcon());
        // Channel 3 sits at row 2. This call carries the camera's ID and must leave the cleared
        // icon alone; the same call with the recorder's ID sets it.
        view.UpdateChannelState(int(m_ipcId), 3, 2);
        QVERIFY(top->child(2)->icon().isNull());
        view.UpdateChannelState(int(m_nvrId), 3, 2);
        QVERIFY(!top->child(2)->icon().isNull());
        // A null device leaves the tree empty and the device as it was.
        view.SetDevice(nullptr);
        QCOMPARE(m->rowCount(), 0);
        QCOMPARE(view.CurrentDevice(), int(m_nvrId));
    }

    // Quick add from the details: the plate into every chosen library in the chosen order; the
    // first refusal is told even when a later library takes the plate.
    void quickAdd_data()
    {
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QList<int>>("chosen");
        // The IDs of the libraries the dialog is expected to ask. It is empty where no request may
        // go out, and it includes libraries that refuse the plate.
        QTest::addColumn<QList<int>>("sent");
        QTest::addColumn<QString>("toast"); // empty: none
        // Leaves Q1234Z in both libraries, and the next row relies on that: library 1 then refuses
        // it as already there. These two rows must keep their order.
        QTest::newRow("new plate, two libraries") << "Q1234Z" << QList<int>{2, 1} << QList<int>{2, 1} << QString();
        QTest::newRow("the same plate again") << "Q1234Z" << QList<int>{1} << QList<int>{1}
                                              << "K4711_Fail, K9611_ANPR_alreadyexistnote";
        QTest::newRow("first refuses, second takes") << "K9257A" << QList<int>{1, 2} << QList<int>{1, 2}
                                                     << "K4711_Fail, K9611_ANPR_alreadyexistnote";
        QTest::newRow("not letters and digits") << "AB-12" << QList<int>{2} << QList<int>{2}
                                                << "K4711_Fail, K9613_ANPR_SpecialCharactersnote";
        // 25 characters are refused before any library is asked, so sent is empty and the toast
        // shows the bare code. "AB-12" in the row above, by contrast, is sent and refused with a
        // reason of its own.
        QTest::newRow("longer than its field") << "ABCDEFGHIJKLMNOPQRSTUVWXY" << QList<int>{2} << QList<int>{}
                                               << "K4711_Fail, ret = -1";
        QTest::newRow("library full") << "F1234F" << QList<int>{3} << QList<int>{3} << "K4711_Fail, K9746_ANPR_exceedslimit";
        QTest::newRow("nothing chosen") << "Z9999Z" << QList<int>{} << QList<int>{} << QString();
    }
    // OnQuickAdd() first has the recorder's libraries queried and then opens the choice, whose
    // place the runner takes: it notes what the tree shows, ticks the chosen rows and confirms.
    // The adds follow later still, so each result after OnQuickAdd() is waited for rather than
    // read at once.
    void quickAdd()
    {
        QFETCH(QString, plate);
        QFETCH(QList<int>, chosen);
        QFETCH(QList<int>, sent);
        QFETCH(QString, toast);
        LprDetailDialog dialog(1, 1, nullptr);
        auto record = KelRefPtr<LprInfoSnapshot>::Adopt(new LprInfoSnapshot());
        // The record's device decides whose libraries are offered: the tree must show this
        // recorder and its three libraries.
        record->devId = int(m_nvrId);
        record->chnIndex = 1;
        record->plateText = plate;
        record->timeText = QStringLiteral("2024-05-06 12:00:00");
        dialog.SetRecord(record.Get(), 0);
        QStringList shownLibraries;
        QString deviceNode;
        // The lambda holds the locals by reference and may run only when the event loop turns in
        // the waits below, so they have to live in the same scope as the dialog.
        dialog.SetChoiceRunner([&](LprQuickAddPlate* choice) {
            // An empty tree gives null here. The loop is then skipped, deviceNode stays empty, and
            // the wait for it fails the row instead of the lambda crashing.
            QStandardItem* dev = choice->Tree()->Model()->item(0);
            deviceNode = dev ? dev->text() : QString();
            for (int r = 0; dev && r < dev->rowCount(); ++r) {
                IVMSDataPLIB* lib = choice->Tree()->LibraryAt(dev->child(r)->index());
                shownLibraries << dev->child(r)->text();
                if (chosen.contains(lib->GetLibraryId()))
                    dev->child(r)->setCheckState(Qt::Checked);
            }
            choice->OnConfirm();
            return 1;
        });
        // The order of the choice is the order of the tree: set it by the rows.
        INFRA::NotifierManager::instance()->notify(QStringLiteral("-"), QStringLiteral("-"), 0, QStringLiteral("#"));
        // "-" is now the last notice, in place of the toast of the previous row. A row that
        // expects no toast checks that it is still the last one.
        dialog.OnQuickAdd();
        QTRY_VERIFY_WITH_TIMEOUT(!deviceNode.isEmpty(), 20000);
        QCOMPARE(deviceNode, m_nvr.name);
        QCOMPARE(shownLibraries, (QStringList{"Residents", "Staff", "Full"}));
        // The adds go through the tree from top to bottom, whatever order the row names. {2, 1} is
        // therefore compared as {1, 2}, which works because the library IDs rise with the rows.
        QList<int> inTreeOrder = sent;
        std::sort(inTreeOrder.begin(), inTreeOrder.end());
        QTRY_COMPARE_WITH_TIMEOUT(dialog.LibraryContext().sentTo, inTreeOrder, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Busy(), 20000);
        // The add starts queued after the choice closes, so between the library query's end and
        // the add's start nothing is busy: a refusal's toast is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(INFRA::NotifierManager::instance()->LastNotice().text, toast.isEmpty() ? QStringLiteral("-") : toast, 20000);
        // The toast can appear before the work is over; the dialog must not be destroyed with an
        // add still running.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Busy(), 20000);
        if (!toast.isEmpty())
            QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K4604_LbWarning"));
    }

    void cleanupTestCase()
    {
        // The client closes first, so that it does not see its devices vanish while it is still
        // connected to them.
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    // The request block byte for byte as the page fills it.
    void requestBlock_data()
    {
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QByteArray>("channelText");
        QTest::addColumn<QByteArray>("plateBytes"); // the 32 bytes at offset 80
        const QDateTime a(QDate(2024, 1, 2), QTime(3, 4, 5)), b(QDate(2024, 1, 2), QTime(23, 59, 59));
        // The channels go out in the order given, not sorted: {3, 1} becomes "3,1".
        QTest::newRow("3,1") << QList<int>{3, 1} << a << b << QString() << QByteArray("3,1") << QByteArray(32, '\0');
        QTest::newRow("one channel, plate part")
            << QList<int>{12} << a << b << "K92" << QByteArray("12") << QByteArray("K92").append(QByteArray(29, '\0'));
        const QString full = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
        QTest::newRow("32-byte plate, no terminator") << QList<int>{1} << a << b << full << QByteArray("1") << full.toUtf8();
        // 11 three-byte characters: the 11th does not fit and is left out whole.
        const QString wide = QString(11, QChar(0x4EAC));
        // Ten characters of three bytes take 30 of the 32 bytes. The eleventh would need bytes 31
        // to 33, so the last two stay zero instead of holding a broken character.
        QTest::newRow("cut at a character") << QList<int>{1} << a << b << wide << QByteArray("1")
                                            << QString(10, QChar(0x4EAC)).toUtf8().append(QByteArray(2, '\0'));
    }
    void requestBlock()
    {
        QFETCH(QList<int>, channels);
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(QString, plate);
        QFETCH(QByteArray, channelText);
        QFETCH(QByteArray, plateBytes);
        PlateSearchContext ctx;
        PlateSearchCriteria c;
        c.maxCount = 321;
        c.channels = channels;
        c.start = start;
        c.end = end;
        c.plate = plate;
        c.selectors = AlarmPageSelectors(1, 2);
        ctx.FillRequest(c);
        // The fixed offsets checked below are the maximum at 0, start at 40, end at 60, plate at
        // 80, list at 112 and kind at 144, which ends at 160. The channel text is a std::string,
        // whose raw bytes hold a pointer, so it is read through its member instead.
        const auto* raw = reinterpret_cast<const char*>(ctx.request());
        qint32 max = 0;
        std::memcpy(&max, raw, 4);
        QCOMPARE(max, 321);
        QCOMPARE(QByteArray(raw + 4, 4), QByteArray(4, '\0'));
        QCOMPARE(QByteArray::fromStdString(ctx.request()->channels), channelText);
        // 16 characters and 4 zeros fill the 20-byte field. The local time goes out unconverted in
        // spite of its "Z": in the zone set by main(), 5:30 ahead of UTC, a conversion would turn
        // 03:04:05 into 20240101T213405Z.
        QCOMPARE(QByteArray(raw + 40, 20), QByteArray("20240102T030405Z").append(QByteArray(4, '\0')));
        QCOMPARE(QByteArray(raw + 60, 20), QByteArray("20240102T235959Z").append(QByteArray(4, '\0')));
        QCOMPARE(QByteArray(raw + 80, 32), plateBytes);
        // The texts for choice 2 on a recorder, padded with zeros: 13 + 19 bytes make up the list
        // field of 32, and 7 + 9 the kind field of 16.
        QCOMPARE(QByteArray(raw + 112, 32), QByteArray("Strange Plate").append(QByteArray(19, '\0')));
        QCOMPARE(QByteArray(raw + 144, 16), QByteArray("strange").append(QByteArray(9, '\0')));
        // A reset leaves nothing of it.
        ctx.Reset();
        // raw is still used after Reset(), so the block has to be cleared in place and not
        // replaced. The 120 bytes from offset 40 reach to the end of the kind field at 160.
        QVERIFY(ctx.request()->channels.empty());
        QCOMPARE(QByteArray(raw + 40, 120), QByteArray(120, '\0'));
        QCOMPARE(ctx.request()->maxCount, 0);
    }

    void selectors_data()
    {
        // The same choice means different things by device type. On a camera (0) it changes only
        // the list and the kind stays "all"; on a recorder (1) it changes both. For type 3 choice
        // 2 still gives "All" and "all".
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("kind");
        QTest::newRow("camera all") << 0 << 0 << "All" << "all";
        QTest::newRow("camera allow") << 0 << 1 << "Allowlist" << "all";
        QTest::newRow("camera block") << 0 << 2 << "Blocklist" << "all";
        QTest::newRow("recorder all") << 1 << 0 << "All" << "all";
        QTest::newRow("recorder success") << 1 << 1 << "Successful Recognition" << "success_rec";
        QTest::newRow("recorder strange") << 1 << 2 << "Strange Plate" << "strange";
        QTest::newRow("other 0") << 3 << 0 << "All" << "all";
        QTest::newRow("other 2") << 3 << 2 << "All" << "all";
    }
    void selectors()
    {
        QFETCH(int, deviceType);
        QFETCH(int, choice);
        QFETCH(QString, list);
        QFETCH(QString, kind);
        const PlateSearchSelectors s = AlarmPageSelectors(deviceType, choice);
        QCOMPARE(s.list, list);
        QCOMPARE(s.kind, kind);
        QCOMPARE(PassPageSelectors().list, QStringLiteral("All"));
        QCOMPARE(PassPageSelectors().kind, QStringLiteral("detect"));
    }

    // Channels 3 and 1: every record is named after the channel that captured it and keeps that
    // channel, the times are the local times the device gave.
    void recordsOfTwoChannels()
    {
        PlateSearchContext ctx;
        // Given in descending order on purpose: a record named after the first requested channel,
        // or after its place in the answer, would then carry the wrong name.
        const PlateSearchCriteria c = criteria({3, 1});
        int rc = -99;
        const Records list = search(ctx, m_nvrId, c, &rc);
        QCOMPARE(rc, 0);
        const QList<DevSimPlates::Capture> want = expected(m_nvr, c);
        QVERIFY(want.size() > 20);
        QCOMPARE(list->GetCount(), want.size());
        QSet<int> seen;
        for (int i = 0; i < list->GetCount(); ++i) {
            IVMSDataPTR* r = At(list, i);
            QVERIFY(r);
            // The IDs count the records of this list from 1; they do not come from the device.
            QCOMPARE(r->GetID(), unsigned(i + 1));
            QCOMPARE(r->GetChannel(), want[i].channel);
            QCOMPARE(r->GetChannelName().ToQString(), want[i].channel == 1 ? QStringLiteral("Entrance") : QStringLiteral("Parking"));
            QCOMPARE(r->GetCaptureTime().ToQString(),
                     QDateTime::fromSecsSinceEpoch(want[i].time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
            QCOMPARE(r->GetPlate().ToQString(), want[i].plate);
            // The colour of the capture travels as the record's extra text and the verdict as its
            // list type.
            QCOMPARE(r->GetExtraText().ToQString(), want[i].colour);
            QCOMPARE(r->GetListType().ToQString(), want[i].verdict);
            // A search brings no pictures; they come only with FetchPage().
            QVERIFY(!r->GetPicture(0));
            seen.insert(r->GetChannel());
        }
        // Were one channel missing from the answer, the name check in the loop would have covered
        // only the other.
        QCOMPARE(seen, (QSet<int>{1, 3}));
    }

    // An entry without a channel of its own, or with a time that is not one.
    void entryWithoutChannelOrTime()
    {
        PlateSearchContext ctx;
        ctx.FillRequest(criteria({3, 1}));
        // No Search() here: the answer is written by hand into the block where a search would
        // leave it, and count tells MakeRecords() how many entries to read.
        PlateSearchResult* r = ctx.result();
        r->count = 2;
        // A time with dashes is not in the device's compact form, so the record's capture time
        // stays empty, while 20240102T030405Z in the second entry is accepted. These copies carry
        // no terminating zero and rely on the context's blocks being zero from the start.
        std::memcpy(r->entries[0].time, "2024-01-02 03:04:05", 19);
        std::memcpy(r->entries[0].plate, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 32); // fills its width
        std::memcpy(r->entries[0].extra, "blue", 4);
        r->entries[1].channel = 1;
        std::memcpy(r->entries[1].time, "20240102T030405Z", 16);
        auto list = Records::Adopt(IVMSList::CreateObject());
        QCOMPARE(ctx.MakeRecords(m_nvrId, {3, 1}, list.Get()), 0);
        QCOMPARE(list->GetCount(), 2);
        // The first entry's channel was left at 0, so the record falls back to the first requested
        // channel, 3, and to its name.
        QCOMPARE(At(list, 0)->GetChannel(), 3);
        QCOMPARE(At(list, 0)->GetChannelName().ToQString(), QStringLiteral("Parking"));
        QVERIFY(At(list, 0)->GetCaptureTime().IsEmpty());
        QCOMPARE(At(list, 0)->GetPlate().ToQString(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
        QCOMPARE(At(list, 0)->GetExtraText().ToQString(), QStringLiteral("blue"));
        QCOMPARE(At(list, 1)->GetChannelName().ToQString(), QStringLiteral("Entrance"));
        QCOMPARE(At(list, 1)->GetCaptureTime().ToQString(), QStringLiteral("2024-01-02 03:04:05"));
        // A first channel the device does not have: no records.
        auto none = Records::Adopt(IVMSList::CreateObject());
        QCOMPARE(ctx.MakeRecords(m_nvrId, {9}, none.Get()), -1);
        QCOMPARE(none->GetCount(), 0);
    }

    // Each selector row narrows the answer to its verdicts; the narrowed answers make up "All".
    void selectorsNarrow_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("recorder success") << false << 1 << "success";
        QTest::newRow("recorder strange") << false << 2 << "strange";
        QTest::newRow("camera allow") << true << 1 << "allowlist";
        QTest::newRow("camera block") << true << 2 << "blocklist";
    }
    void selectorsNarrow()
    {
        QFETCH(bool, camera);
        QFETCH(int, choice);
        QFETCH(QString, verdict);
        const KelWorldDevice& w = camera ? m_ipc : m_nvr;
        const unsigned id = camera ? m_ipcId : m_nvrId;
        const QList<int> channels = camera ? QList<int>{1} : QList<int>{1, 3};
        PlateSearchContext ctx;
        // A whole day, for enough of the rarer verdicts.
        PlateSearchCriteria all = criteria(channels, w.type, 0);
        all.start = Yesterday(0);
        all.end = Yesterday(23, 59, 59);
        const Records everything = search(ctx, id, all);
        PlateSearchCriteria narrowed = all;
        narrowed.selectors = AlarmPageSelectors(w.type, choice);
        const Records some = search(ctx, id, narrowed);
        int want = 0;
        // The expected number comes from the simulator's full set of captures, not from a search,
        // so an error in the selectors cannot hide in both figures.
        for (const DevSimPlates::Capture& cap : expected(w, all))
            want += cap.verdict == verdict ? 1 : 0;
        // If want were 0 an empty answer would pass, and if it were the whole answer a selector
        // without effect would pass.
        QVERIFY(want > 0);
        QVERIFY(want < everything->GetCount());
        QCOMPARE(some->GetCount(), want);
        for (int i = 0; i < some->GetCount(); ++i)
            QCOMPARE(At(some, i)->GetListType().ToQString(), verdict);
    }

    void platePartAndMaximum()
    {
        PlateSearchContext ctx;
        PlateSearchCriteria c = criteria({1, 3});
        c.plate = QStringLiteral("k925"); // any case
        const Records some = search(ctx, m_nvrId, c);
        QVERIFY(some->GetCount() > 0);
        for (int i = 0; i < some->GetCount(); ++i)
            QCOMPARE(At(some, i)->GetPlate().ToQString(), QStringLiteral("K9257A"));
        // The plate part has to go first, or the maximum would apply to the few matches only.
        // recordsOfTwoChannels() finds over 20 captures for the same channels and hours, so
        // exactly 7 shows the cut.
        c.plate.clear();
        c.maxCount = 7;
        QCOMPARE(search(ctx, m_nvrId, c)->GetCount(), 7);
    }

    // The second page of ten asks number 10 from 10; records 11-20 get the JPEGs of their own
    // captures, the others none.
    void pagePictures()
    {
        PlateSearchContext ctx;
        const PlateSearchCriteria c = criteria({1, 3});
        const Records list = search(ctx, m_nvrId, c);
        // Over 25 records leave some on both sides of the page, so pictures handed to a wrong
        // record would show.
        QVERIFY(list->GetCount() > 25);
        // The last two arguments are the first record, counted from 0, and the number: 10 from 10
        // covers indexes 10 to 19.
        QCOMPARE(ctx.FetchPage(m_nvrId, list.Get(), 10, 10), 0);
        QCOMPARE(ctx.pictureSet()->number, 10);
        QCOMPARE(ctx.pictureSet()->first, 10);
        const QList<DevSimPlates::Capture> want = expected(m_nvr, c);
        KelWorldDevice filled = m_nvr;
        DevSimWorld::FillDefaults(filled, QDateTime::currentSecsSinceEpoch());
        for (int i = 0; i < list->GetCount(); ++i) {
            IVMSDataPTR* r = At(list, i);
            const bool onPage = i >= 10 && i < 20;
            for (int k = 0; k < 3; ++k) {
                QCOMPARE(r->GetPicture(k) != nullptr, onPage);
                // Handed over: the slot is clear.
                QVERIFY(!ctx.pictureSet()->pictures[k][i]);
            }
            if (!onPage)
                continue;
            const QList<QByteArray> jpegs = DevSimPlates::Pictures(filled, want[i]);
            for (int k = 0; k < 3; ++k) {
                // A record keeps its picture as Base64 text, so it is decoded before it is
                // compared with the simulator's JPEG.
                const QByteArray bytes = QByteArray::fromBase64(r->GetPicture(k));
                QCOMPARE(bytes, jpegs[k]);
                QVERIFY(!QImage::fromData(bytes, "JPG").isNull());
            }
        }
        // A page past the end is cut to the records there are; an empty page asks nothing.
        QCOMPARE(ctx.FetchPage(m_nvrId, list.Get(), list->GetCount() - 3, 10), 0);
        // With n records the page starts at n - 3 and asks for 10, but only 3 are left; the last
        // of them still gets its picture.
        QVERIFY(At(list, list->GetCount() - 1)->GetPicture(0));
        QCOMPARE(ctx.FetchPage(m_nvrId, list.Get(), 0, 0), 0);
        QVERIFY(!At(list, 0)->GetPicture(0));
    }

    // A failed picture query clears the slots only: the answer stays and the next page change
    // fetches again.
    void failedPictureFetchKeepsAnswer()
    {
        PlateSearchContext ctx;
        const PlateSearchCriteria c = criteria({1});
        const Records list = search(ctx, m_nvrId, c);
        const int count = ctx.result()->count;
        QVERIFY(count > 20);
        // Offline only after the search has succeeded, so that the picture query alone fails.
        QVERIFY(DeviceWorldTest::SetOnline(m_nvr.address, m_nvr.port, false));
        QVERIFY(ctx.FetchPage(m_nvrId, list.Get(), 10, 10) != 0);
        QVERIFY(DeviceWorldTest::SetOnline(m_nvr.address, m_nvr.port, true));
        QCOMPARE(ctx.result()->count, count);
        for (int i = 0; i < PlateSearchResult::MaxEntries; ++i)
            QVERIFY(!ctx.pictureSet()->pictures[0][i]);
        QVERIFY(!At(list, 10)->GetPicture(0));
        // The same page again, without another Search(): the kept answer is enough to ask for its
        // pictures.
        QCOMPARE(ctx.FetchPage(m_nvrId, list.Get(), 10, 10), 0);
        QVERIFY(At(list, 10)->GetPicture(0));
        // Entry 10 of the answer and record 10 of the list are still the same capture after the
        // failure.
        QCOMPARE(Field(ctx.result()->entries[10].plate, 32), At(list, 10)->GetPlate().ToQString());
    }

    // Pictures fetched but not handed over are freed by Reset (AddressSanitizer reports a leak
    // otherwise) and the blocks are zero again.
    void resetFreesSlots()
    {
        PlateSearchContext ctx;
        search(ctx, m_nvrId, criteria({1}));
        // The page is set by hand and fetched with FetchPictures(), because FetchPage() would hand
        // the pictures to the records and leave nothing for Reset() to free. 5 from 0 fills slots
        // 0 to 4, so slot 5 stays empty.
        ctx.pictureSet()->number = 5;
        ctx.pictureSet()->first = 0;
        QCOMPARE(ctx.FetchPictures(m_nvrId), 0);
        QVERIFY(ctx.pictureSet()->pictures[2][4]);
        QVERIFY(!ctx.pictureSet()->pictures[2][5]);
        ctx.Reset();
        QVERIFY(!ctx.pictureSet()->pictures[2][4]);
        QCOMPARE(ctx.result()->count, 0);
        QCOMPARE(ctx.pictureSet()->number, 0);
    }

    void failures_data()
    {
        QTest::addColumn<int>("which"); // 0 offline device, 1 a channel without plates, 2 unknown device
        QTest::addColumn<bool>("anyFailure");
        QTest::newRow("offline") << 0 << true;
        QTest::newRow("channel without plates") << 1 << true;
        QTest::newRow("device not stored") << 2 << true;
    }
    void failures()
    {
        QFETCH(int, which);
        PlateSearchContext ctx;
        // Channel 2 exists on the recorder but is not among its plate channels, 1 and 3.
        PlateSearchCriteria c = criteria(which == 1 ? QList<int>{2} : QList<int>{1});
        if (which == 0)
            QVERIFY(DeviceWorldTest::SetOnline(m_nvr.address, m_nvr.port, false));
        int rc = 0;
        const Records list = search(ctx, which == 2 ? 99999 : m_nvrId, c, &rc);
        // Back online before the result is checked: a failing QVERIFY leaves the slot at once, and
        // the next rows need the recorder.
        if (which == 0)
            QVERIFY(DeviceWorldTest::SetOnline(m_nvr.address, m_nvr.port, true));
        QVERIFY(rc != 0);
        // Only this case has a fixed code; for the others any code but 0 will do.
        if (which == 1)
            QCOMPARE(rc, -6);
        QCOMPARE(list->GetCount(), 0);
        // A failed search must not hold on to a connection.
        QVERIFY(!ctx.connection());
    }
};

int main(int argc, char** argv)
{
    // The client writes its local time with a "Z" and the device reads it as its own local time:
    // a zone away from UTC shows any conversion on the way.
    qputenv("TZ", "Asia/Kolkata");
    // Both variables are set before the application object is made: Qt chooses its platform plugin
    // while constructing it, and the zone has to be in place before any local time is worked out.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestAnprSearch test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_anpr_search.moc"
