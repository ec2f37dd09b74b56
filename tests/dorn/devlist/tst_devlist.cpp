// Device list files: reading ".cfg" and ".xml" lists, the device-from-record rules, batched
// import into an embedded store, and export with its checks, against stores in temporary folders.

#include "devices/devlist/DeviceListFile.h"
#include "devices/devlist/DeviceListPorter.h"
#include "support/ManyDevicesList.h"
#include "support/UiLatency.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelCrypto.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <test/DornTest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <test/DornTestStore.h>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A logged-in embedded store of its own.
struct Store : DornTestStore
{
    // The name and the file name go to the base's constructor, which runs before any member here
    // is set up, so each Store object starts out with the same two values.
    Store()
        : DornTestStore("devlist-test-only", "store.db")
    {
    }
    // Copied once from the base's member after the base constructor has run. The copy is what the
    // tests pass to the Dorn calls and to the application.
    DORN_HANDLE handle = h;

    // Opens nothing by itself: it passes on the base's ok(). Tests check it first, because a
    // QVERIFY that fails ends the test before the handle is used.
    bool Open() { return ok(); }
    // Counts by fetching: the number is the return value of DornBatchGetDev, and the filled list
    // is dropped at once. The progress callback of an import calls this between batches, so it
    // reads the store as it stands at that moment.
    int DeviceCount() const
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        return DornBatchGetDev(handle, list.Get());
    }
    // The returned list has to stay in a variable while a device taken from it by GetDataByIndex
    // is in use, since the caller gets only a plain pointer to the device.
    KelRefPtr<IVMSList> Devices() const
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornBatchGetDev(handle, list.Get());
        return list;
    }
    // Returns the id of the new device, or 0 when the create call gives anything but 0. The id is
    // read from the object after the call, so the store writes it back there. Callers treat 0 as
    // "not stored", for example when the device limit is reached.
    unsigned Add(const QString& name, const QString& addr, int port, const QString& user, const QString& pwd,
                 int type = IVMSDataDEV::IPC, unsigned cloud = 0)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(name);
        dev->SetAddress(addr);
        dev->SetIPPort(port);
        dev->SetUser(user);
        dev->SetPwd(pwd);
        dev->SetType(type);
        dev->SetCloud(cloud);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetAddressMode(1);
        return DornCreateData(handle, VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0;
    }
};

// The mask keeps the permission bits and drops the file type: a regular file with st_mode 0100600
// gives 0600. A failing stat gives -1, which no mode can equal, so a missing file fails the
// comparison.
int FileMode(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// WriteOnly empties an existing file first, so a path can be used again for each data row. A short
// write or an error (-1) differs from the size and gives false. The file is closed on return,
// before any reader opens it.
bool WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A ".cfg" entry as the export writes it.
QJsonObject CfgEntry(int type, const QString& name, const QString& user, const QString& pwd, int port = 34567)
{
    // The user field is a pair: the name in clear text and the password enciphered under that
    // name, so the two must come from the same entry. All entries share one address, so tests that
    // need distinct devices vary the port.
    return QJsonObject{{"type", type},
                       {"name", name},
                       {"address", "127.0.0.1"},
                       {"port", port},
                       {"user", QJsonArray{user, DeviceListFile::EncipherPair(user, pwd)}},
                       {"protocol", "vesk"},
                       {"address_mode", 1},
                       {"cloudlogintype", 0}};
}

// The reader looks for the rows under the key "table"; a document without it is refused, as the
// "foreign json" row shows.
QByteArray CfgDocument(const QJsonArray& table)
{
    return QJsonDocument(QJsonObject{{"table", table}}).toJson();
}



// An ".xml" list of one group holding the given DEV elements (or anything else).
QByteArray XmlList(const QByteArray& body, const QByteArray& prolog = QByteArray())
{
    // The prolog stands between the XML declaration and the root element, the only place where a
    // DOCTYPE is allowed. The body is pasted in as it is, so tests can put broken or deeply nested
    // markup there.
    return "<?xml version=\"1.0\"?>\n" + prolog + "<Root><Group name=\"g\">" + body + "</Group></Root>\n";
}

QByteArray XmlDev(const QByteArray& name = "cam", const QByteArray& port = "34567", const QByteArray& inner = QByteArray())
{
    // The values are joined without escaping on purpose of use: a name of "&e;" reaches the parser
    // as an entity reference, and a port of "" gives an empty attribute, not a missing one.
    return "<DEV devcFac=\"0\" name=\"" + name + "\" host=\"127.0.0.2\" port=\"" + port
           + "\" username=\"op\" conmode=\"0\">" + inner + "</DEV>";
}

// Nested(2) gives "<a><a></a></a>": one element inside the other, well formed at any count, so
// that only the depth can be a reason to refuse it.
QByteArray Nested(int levels)
{
    return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
}

// The worst lateness of a 10 ms timer of the UI thread between Start and Stop: how long the
// thread was kept from its events at most.
class UiLateness
{
public:
    // The timer belongs to the thread that creates this object, so it must be made on the UI
    // thread to measure that one. A precise timer is asked for because Qt's default coarse type
    // may shift each shot, which would count as lateness.
    UiLateness()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }
    // Clock and m_last both begin at zero, so the first tick is measured from here. The object can
    // be started again: the earlier worst value is cleared.
    void Start()
    {
        m_worst = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    // The extra Tick counts a delay that is still going on: if the thread was held until just now,
    // the timer had no chance to fire and the longest gap would be missed. It has to come before
    // the worst value is returned.
    qint64 Stop()
    {
        Tick();
        m_timer.stop();
        return m_worst;
    }

private:
    // Runs from the timer and once more from Stop. It measures the gap between two runs, not the
    // time since Start, so several short delays do not add up to a long one.
    void Tick()
    {
        const qint64 now = m_clock.elapsed();
        // The gap less the 10 ms interval is the lateness: ticks at 20 ms and 67 ms give 67 - 20 -
        // 10 = 37. A tick that comes early gives a negative value, which qMax drops because
        // m_worst starts at 0.
        m_worst = qMax(m_worst, now - m_last - 10);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

// Opens the writing end of a FIFO when a reader still waits in its open after a while, so that
// a reader blocked there comes back; released says whether that was needed.
class FifoRelease
{
public:
    // The path is held by value and the state by a shared pointer, so the detached thread may
    // outlive this object. It looks at done every 50 ms, up to 100 times, and so steps in after
    // about 5 seconds.
    explicit FifoRelease(const QByteArray& path) : m_state(std::make_shared<State>())
    {
        // The lambda captures this local copy and not the member, which would capture the object's
        // own pointer and leave the thread with a dangling one after the destructor.
        std::shared_ptr<State> state = m_state;
        std::thread([state, path] {
            for (int i = 0; i < 100 && !state->done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Looked at again after the loop, which ends either because the reader came back or
            // because the time ran out. Only in the second case may the FIFO be opened.
            if (state->done)
                return;
            // With O_NONBLOCK an open for writing fails at once when nobody has the FIFO open for
            // reading. A valid descriptor therefore means that a reader was there, and the open
            // lets it go on.
            const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                // Set before the close: a reader that goes on to a blocking read gets its end of
                // file only when the writer has closed, and by then the flag is up.
                state->released = true;
                ::close(fd);
            }
        }).detach();
    }
    // A QVERIFY that fails leaves the test function without reaching Done, so the destructor also
    // tells the thread to stop.
    ~FifoRelease() { m_state->done = true; }
    // To be called as soon as the reader is back and before Released is asked, so that a slow test
    // does not let the helper open the FIFO afterwards.
    void Done() { m_state->done = true; }
    bool Released() const { return m_state->released; }

private:
    // Written and read by two threads, hence atomics. It lives until both the FifoRelease object
    // and its thread have let go of it.
    struct State
    {
        std::atomic<bool> done{false};
        std::atomic<bool> released{false};
    };
    std::shared_ptr<State> m_state;
};

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a slot's "_data" twin
// first to get its rows. The temporary folder serves the whole run, so the files of one test are
// still there for the next; tests use names of their own or write the file anew.
class TestDeviceList : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString Path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // Runs once, before the first test. Without a valid temporary folder the writes would all
    // fail, so the run stops here.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Notices and boxes are read back, not looked at.
        INFRA::MessageBox::SetAutoCloseMs(20);
        INFRA::MultiMessageBox::Instance()->SetShowMs(50);
    }

    // Runs before each test and before each data row. Rights, the last notice, armed failures and
    // settings belong to the process, and a test that ended early may have left them changed; the
    // reset keeps one failure from causing others.
    void init()
    {
        INFRA::VMSPermWidget::SetCurrentRights({UA_DeviceManager}, IVMSDataUSR::SuperUser);
        INFRA::MultiMessageBox::Instance()->ResetLast();
        DornTest::ClearFailures();
        // Removing the group name removes the keys below it, among them the file size limit that
        // one of the tests writes.
        QSettings(ClientCfg::FilePath(), QSettings::IniFormat).remove(QStringLiteral("DeviceList"));
    }

    void cfgImportStoresInBatches()
    {
        QJsonArray table;
        // The loop counter goes into name, user, password and port, so a record that ended up at
        // the wrong index or with another row's password would show in the checks below.
        for (int i = 0; i < 650; ++i)
            table.append(CfgEntry(0, QStringLiteral("cam %1").arg(i), QStringLiteral("user%1").arg(i),
                                  QStringLiteral("pw-%1").arg(i), 20000 + i));
        // Servers never travel in a device list.
        table.insert(10, CfgEntry(50, "recorder", "admin", "x"));
        // One server row sits among the devices and one at the end, 652 rows in all. The read must
        // give 650, and record 649 must still be user649, which shows that a skipped row leaves no
        // gap.
        table.append(CfgEntry(51, "events", "admin", "x"));
        QVERIFY(WriteText(Path("big.cfg"), CfgDocument(table)));

        QVector<DevImportRecord> records;
        QString error;
        QVERIFY2(DeviceListFile::ReadCfgDeviceList(Path("big.cfg"), records, &error), qPrintable(error));
        QCOMPARE(records.size(), 650);
        QCOMPARE(records.at(649).user, std::string("user649"));
        QCOMPARE(records.at(649).password, std::string("pw-649"));
        QCOMPARE(records.at(0).fromCfg, 1);

        Store store;
        QVERIFY(store.Open());
        // Collects the store's count at each progress call. The callback thus proves that the
        // devices reported as done are already stored and not just queued.
        QVector<int> stored;
        int created = -1;
        const int rc = DeviceListFile::ImportRecords(store.handle, records, &created, [&](int done, int total) {
            // A failing QCOMPARE here returns from the callback only, not from the test; the
            // failure is still recorded and the import runs on to its end.
            QCOMPARE(total, 650);
            stored.append(store.DeviceCount());
            QCOMPARE(stored.last(), done);
        });
        QCOMPARE(rc, 0);
        QCOMPARE(created, 650);
        // 650 records go in create calls of 300, 300 and then the remaining 50, and progress is
        // reported after each one: 300, 600, 650.
        QCOMPARE(stored, (QVector<int>{300, 600, 650}));

        // The same list again: the devices already there are kept once, and only a new one is
        // created; the count says so.
        records.append(records.first());
        // The same address with another port makes a new device; 19999 lies just below the range
        // 20000 to 20649 used above. A new name alone would not be enough, as devices are told
        // apart by address and port.
        records.last().port = 19999;
        records.last().name = "one more";
        // An empty callback is allowed. Of the 651 records 650 are already stored, so the call
        // succeeds with one created, and finding a device already there is not an error.
        QCOMPARE(DeviceListFile::ImportRecords(store.handle, records, &created, {}), 0);
        QCOMPARE(created, 1);
        QCOMPARE(store.DeviceCount(), 651);
    }

    void importCountsOnlyWhatWasCreated()
    {
        // Only the names are filled in, so the records do not differ in address or port. The count
        // expected below shows that such records are still created one by one and not merged into
        // one device.
        QVector<DevImportRecord> records(650);
        for (int i = 0; i < records.size(); ++i)
            records[i].name = QStringLiteral("dev %1").arg(i).toStdString();
        Store store;
        QVERIFY(store.Open());
        int created = -1;
        int calls = 0;
        // The second create call fails; the other two still go through.
        const int rc = DeviceListFile::ImportRecords(store.handle, records, &created, [&](int, int) {
            // The progress call after the first batch arms a failure for the next DornCreateData.
            // So batch 1 stores 300, batch 2 of 300 fails as a whole, and batch 3 stores 50: 350
            // created. The error code of the failed batch is what the import returns.
            if (++calls == 1)
                DornTest::FailNext("DornCreateData", DornResult::StoreError);
        });
        QCOMPARE(rc, int(DornResult::StoreError));
        QCOMPARE(created, 350);
        QCOMPARE(store.DeviceCount(), 350);
    }

    void xmlSkipRules()
    {
        // The password attribute of an ".xml" list has the same form as the second half of a
        // ".cfg" user pair, so the same helper makes it, with the row's user name.
        const QString pw = DeviceListFile::EncipherPair("op", "secret");
        const QByteArray xml = QStringLiteral(
            "<?xml version=\"1.0\"?>\n<Root>\n"
            " <Group name=\"a\">\n"
            "  <DEV devcFac=\"0\" name=\"first\" host=\"127.0.0.2\" port=\"34567\" username=\"op\" password=\"%1\" conmode=\"0\"/>\n"
            "  <DEV devcFac=\"7\" name=\"v6\" host=\"127.0.0.3\" hostv6=\"::1\" port=\"80\" conmode=\"0\"/>\n"
            "  <DEV devcFac=\"3\" name=\"foreign maker\" host=\"127.0.0.4\" port=\"80\" conmode=\"0\"/>\n"
            "  <DEV devcFac=\"7\" name=\"onvif\" host=\"127.0.0.5\" port=\"8080\" username=\"op\" conmode=\"0\"/>\n"
            "  <Note/>\n"
            "  <DEV devcFac=\"0\" name=\"after note\" host=\"127.0.0.6\" port=\"1\" conmode=\"0\"/>\n"
            " </Group>\n"
            " <Group name=\"b\">\n"
            "  <DEV devcFac=\"1\" name=\"cloud\" cloudid=\"abc123\" username=\"adminapp\" port=\"0\" conmode=\"1\"/>\n"
            " </Group>\n"
            "</Root>\n").arg(pw).toUtf8();
        QVERIFY(WriteText(Path("list.xml"), xml));

        QVector<DevImportRecord> records;
        QString error;
        QVERIFY2(DeviceListFile::ReadDeviceList(Path("list.xml"), records, &error), qPrintable(error));
        QStringList names;
        for (const DevImportRecord& r : records)
            names << QString::fromStdString(r.name);
        // Three of six rows remain. Left out are the one with a hostv6 address, the one with
        // devcFac 3, and the one after the Note element: an element other than DEV ends the
        // reading of its group, while the next group is read again.
        QCOMPARE(names, (QStringList{"first", "onvif", "cloud"}));
        QCOMPARE(records.at(0).password, std::string("secret"));
        // The file's values are mapped, not copied: devcFac 0 becomes protocol 0 and devcFac 7
        // protocol 1, conmode 0 becomes address mode 1 and conmode 1 address mode 5. fromCfg stays
        // 0 for an ".xml" row.
        QCOMPARE(records.at(0).protocol, 0);
        QCOMPARE(records.at(0).addressMode, 1);
        QCOMPARE(records.at(0).fromCfg, 0);
        QCOMPARE(records.at(1).protocol, 1);
        QCOMPARE(records.at(1).port, 8080);
        QCOMPARE(records.at(2).addressMode, 5);
        QCOMPARE(records.at(2).cloudId, std::string("abc123"));
    }

    // Each row is a file that must be refused as a whole, by its content, its suffix or its
    // absence.
    void brokenFilesImportNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty cfg") << "empty.cfg" << QByteArray();
        QTest::newRow("broken json") << "broken.cfg" << QByteArray("{\"table\": [ {\"name\": \"x\", ");
        QTest::newRow("foreign json") << "foreign.cfg" << QByteArray("{\"devices\": [{\"name\": \"x\"}]}");
        QTest::newRow("json array") << "array.cfg" << QByteArray("[{\"name\": \"x\"}]");
        QTest::newRow("broken xml") << "broken.xml" << QByteArray("<Root><Group><DEV name=\"x\"");
        QTest::newRow("foreign xml") << "foreign.xml" << QByteArray("<html><body><p>hello</p></body></html>");
        QTest::newRow("empty xml") << "empty.xml" << QByteArray();
        // The content of this row and the next is a good list, so only the name can be the reason
        // to refuse it. The second one also shows that the suffix is compared with regard to case.
        QTest::newRow("other suffix") << "list.txt" << CfgDocument({CfgEntry(0, "x", "a", "b")});
        QTest::newRow("upper-case suffix") << "list.CFG" << CfgDocument({CfgEntry(0, "x", "a", "b")});
        // An empty name tells the test to write no file and to use a path that does not exist.
        QTest::newRow("missing file") << "" << QByteArray();
    }
    void brokenFilesImportNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = name.isEmpty() ? Path("does-not-exist.cfg") : Path(name);
        if (!name.isEmpty())
            QVERIFY(WriteText(path, content));

        // One record is in the vector beforehand: a read that fails must leave the caller's
        // records alone, neither cleared nor added to.
        QVector<DevImportRecord> records(1);
        QString error;
        QVERIFY(!DeviceListFile::ReadDeviceList(path, records, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(records.size(), 1);

        Store store;
        QVERIFY(store.Open());
        // The porter takes its store from the application and not as an argument, so the handle
        // must be set before an import or export.
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        QWidget page;
        DeviceListPorter porter(&page);
        QSignalSpy finished(&porter, &DeviceListPorter::importFinished);
        QSignalSpy failed(&porter, &DeviceListPorter::importFailed);
        // The counter runs on over all tests, so the value before the import is kept and the box
        // is looked for as a difference of one.
        const int boxes = INFRA::MessageBox::ShownCount();
        // A file of another suffix is refused at once; any other is read in the background.
        if (porter.ImportFile(path))
            QVERIFY(failed.wait(30000));
        // Exactly one box in both cases, refused at once or after the background read, and with
        // the same text that the reader gave when called directly above.
        QCOMPARE(INFRA::MessageBox::ShownCount(), boxes + 1);
        QCOMPARE(INFRA::MessageBox::LastText(), error);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(store.DeviceCount(), 0);
        // The application holds a plain handle, so it is taken back before the local store goes
        // out of scope.
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    void emptyListIsReported()
    {
        // The file is well formed and its only row is a server, which the reader skips. The read
        // thus succeeds with no records, and the import must say so in words of its own instead of
        // calling the file unreadable.
        QVERIFY(WriteText(Path("servers.cfg"), CfgDocument({CfgEntry(50, "rec", "a", "b")})));
        QWidget page;
        DeviceListPorter porter(&page);
        QSignalSpy failed(&porter, &DeviceListPorter::importFailed);
        QVERIFY(porter.ImportFile(Path("servers.cfg")));
        QVERIFY(failed.wait(30000));
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("The file lists no device to import."));
    }

    // The first columns go into the record, the rest are expected in the device. Address mode 5
    // leads to the cloud values and address mode 1 to none of them.
    void deviceFromRecord_data()
    {
        QTest::addColumn<int>("fromCfg");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("cloudId");
        QTest::addColumn<QString>("accessKey");
        QTest::addColumn<int>("addressMode");
        QTest::addColumn<int>("type");
        QTest::addColumn<unsigned>("cloud");
        QTest::addColumn<int>("connMode");
        QTest::addColumn<QString>("storedKey");
        QTest::addColumn<bool>("binded");
        QTest::newRow("by address") << 1 << "admin" << "" << "" << 1 << 0 << 0u << 0 << "" << false;
        // In an ".xml" record the user name decides: "adminapp" gives 30000, any other name, as in
        // the next row, gives 20000.
        QTest::newRow("xml app user") << 0 << "adminapp" << "c1" << "" << 5 << 500 << 30000u << 1 << "" << false;
        QTest::newRow("xml other user") << 0 << "admin" << "c1" << "" << 5 << 500 << 20000u << 1 << "" << false;
        // In a ".cfg" record the access key decides and not the user: without a key the device
        // gets 30000, with one, as in the next row, 20000, and it is marked as bound.
        QTest::newRow("cfg without key") << 1 << "admin" << "c1" << "" << 5 << 500 << 30000u << 1 << "" << false;
        QTest::newRow("cfg with key") << 1 << "admin" << "c1" << "k-1" << 5 << 500 << 20000u << 1 << "k-1" << true;
        // The same key as in the row before, but an id that begins with "um": connection mode 2
        // instead of 1, the key is not stored and the device is not bound.
        QTest::newRow("um cloud id") << 1 << "admin" << "um77" << "k-1" << 5 << 500 << 20000u << 2 << "" << false;
    }
    void deviceFromRecord()
    {
        QFETCH(int, fromCfg);
        QFETCH(QString, user);
        QFETCH(QString, cloudId);
        QFETCH(QString, accessKey);
        QFETCH(int, addressMode);
        DevImportRecord r;
        // A line break in a name must come out as a space, since names are shown on one line.
        r.name = "line\nbreak";
        r.user = user.toStdString();
        r.cloudId = cloudId.toStdString();
        r.accessKey = accessKey.toStdString();
        // The "tls=1" in the address is the only thing in the record that speaks of TLS, so IsTls
        // below has to be derived from this text.
        r.accessUrl = "vesk://127.0.0.1:34567/tls=1";
        r.verifyCode = "vc-9";
        r.fromCfg = fromCfg;
        r.addressMode = addressMode;
        r.protocol = 1;
        // Called without platforms, the second argument being optional. The raw pointer comes with
        // a reference of its own, which Adopt takes over; a plain pointer would leak the device.
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(DeviceListFile::DeviceFromRecord(r));
        QCOMPARE(dev->GetName(), QStringLiteral("line break"));
        QVERIFY(dev->IsTls());
        QCOMPARE(dev->GetVerifiCodeValue(), QStringLiteral("vc-9"));
        QVERIFY(!dev->GetSynced());
        QCOMPARE(dev->GetProtocal(), QStringLiteral("onvif"));
        QVERIFY(dev->IsEnabled());
        QVERIFY(dev->IsGrouped());
        // The record carries no GUID, so the conversion has to make one; the enabled and grouped
        // marks are likewise set by it and not read from the record.
        QVERIFY(!dev->GetGUID().isEmpty());
        QTEST(dev->GetType(), "type");
        QTEST(dev->GetCloud(), "cloud");
        QTEST(dev->GetConnMode(), "connMode");
        QTEST(dev->GetAccessKey(), "storedKey");
        QTEST(dev->IsBinded(), "binded");
    }

    // Cloud-id records are put on the stored cloud platforms: "um" ids on the last cloud-id
    // platform, the others on the last account platform, which also gives the account. With
    // exactly two platforms the access URL is the platform's cloud-id URL.
    void cloudRecordOnPlatforms_data()
    {
        QTest::addColumn<QString>("platforms"); // the stored platform types in order
        QTest::addColumn<QString>("cloudId");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("account");
        const QString recordUrl = "vesk://127.0.0.1:34567/live?tls=1";
        // With the types "12" there are exactly two platforms, so the record's address is given up
        // for one built from the platform: scheme, server, port, "/cloudid/", the id and the user
        // name.
        QTest::newRow("um, two platforms") << "12" << "um42" << "http://127.0.0.11:7101/cloudid/um42?user=owner" << "";
        QTest::newRow("id, two platforms") << "12" << "CID42" << "http://127.0.0.12:7102/cloudid/CID42?user=owner"
                                           << "acc-2";
        QTest::newRow("um, id platform only") << "1" << "um42" << "vesk://127.0.0.11:7101/live?tls=1" << "";
        // An id without "um" needs a platform of type 2. There is none here, so the address stays
        // as it was and no account is set.
        QTest::newRow("id, id platform only") << "1" << "CID42" << recordUrl << "";
        QTest::newRow("id, last account platform") << "122" << "CID42" << "vesk://127.0.0.13:7103/live?tls=1"
                                                   << "acc-3";
        QTest::newRow("um, no platform") << "" << "um42" << recordUrl << "";
    }

    void cloudRecordOnPlatforms()
    {
        QFETCH(QString, platforms);
        QFETCH(QString, cloudId);
        auto configs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (int i = 0; i < platforms.size(); ++i) {
            auto config = KelRefPtr<VMSCloudConfig>::Adopt(VMSCloudConfig::CreateObject());
            config->SetType(platforms.at(i).digitValue());
            config->SetServer(QStringLiteral("127.0.0.%1").arg(11 + i));
            config->SetPort(7101 + i);
            config->SetScheme(QStringLiteral("http"));
            config->SetAccount(QStringLiteral("acc-%1").arg(i + 1));
            config->SetAccountPwd(QStringLiteral("acc-pw-%1").arg(i + 1));
            configs->Add(config.Get());
        }
        DevImportRecord r;
        r.name = "cloud";
        r.user = "owner";
        r.password = "owner-pw";
        r.cloudId = cloudId.toStdString();
        r.accessUrl = "vesk://127.0.0.1:34567/live?tls=1";
        r.accessKey = "bind-1";
        r.fromCfg = 1;
        r.addressMode = 5;
        r.cloudLoginType = 5;
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(DeviceListFile::DeviceFromRecord(r, configs.Get()));
        QCOMPARE(dev->GetType(), int(IVMSDataDEV::CloudIdDevice));
        QTEST(dev->GetAccessUrl(), "url");
        QTEST(dev->GetAccount(), "account");
        QFETCH(QString, account);
        // The account's last digit leads to the password of the same platform: "acc-3" asks for
        // "acc-pw-3". This catches an account taken from one platform and its password from
        // another.
        QCOMPARE(dev->GetAccountPwd(), account.isEmpty() ? QString() : QStringLiteral("acc-pw-") + account.right(1));
        // Both the owner's and the account's passwords contain "pw", so this one search covers
        // either of them turning up in the address.
        QVERIFY(!dev->GetAccessUrl().contains(QLatin1String("pw")));
    }

    void cloudDeviceExportImport()
    {
        Store source;
        QVERIFY(source.Open());
        auto cloud = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        cloud->SetName(QStringLiteral("Cloud gate"));
        cloud->SetAddress(QStringLiteral("127.0.0.1"));
        cloud->SetCloudID(QStringLiteral("CID-ROUND"));
        cloud->SetUser(QStringLiteral("owner"));
        cloud->SetPwd(QStringLiteral("owner-pw"));
        cloud->SetType(IVMSDataDEV::CloudIdDevice);
        cloud->SetCloud(20000);
        cloud->SetConnMode(1);
        cloud->SetAddressMode(5);
        cloud->SetCloudLoginType(5);
        cloud->SetAccessKey(QStringLiteral("bind-key-1"));
        cloud->SetBinded(true);
        cloud->SetAccount(QStringLiteral("acc-source"));
        cloud->SetAccountPwd(QStringLiteral("acc-source-pw"));
        cloud->SetAccessUrl(QStringLiteral("http://127.0.0.1:7200/cloudid/CID-ROUND?user=owner"));
        QCOMPARE(DornCreateData(source.handle, VMSCategory::Device, cloud.Get()), 0);
        // A duplicate starts from all the fields set above, so only what differs is set again. It
        // is a new object with its own reference, and creating it gives it its own id in the
        // store.
        auto um = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(cloud->Duplicate()));
        um->SetName(QStringLiteral("Cloud um"));
        um->SetCloudID(QStringLiteral("um-ROUND"));
        um->SetConnMode(2);
        // Key and bound mark are cleared together, here and in the keyless device, in keeping with
        // the rule that a device without a key is not bound.
        um->SetAccessKey(QString());
        um->SetBinded(false);
        QCOMPARE(DornCreateData(source.handle, VMSCategory::Device, um.Get()), 0);
        auto keyless = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(cloud->Duplicate()));
        keyless->SetName(QStringLiteral("Cloud keyless"));
        keyless->SetCloudID(QStringLiteral("CID-NOKEY"));
        keyless->SetAccessKey(QString());
        keyless->SetBinded(false);
        QCOMPARE(DornCreateData(source.handle, VMSCategory::Device, keyless.Get()), 0);
        INFRA::Applicatioin::GetApp()->SetServerHandle(source.handle);

        const QString path = Path("cloud-export.cfg");
        QWidget page;
        DeviceListPorter porter(&page);
        porter.SetSavePathProvider([&] { return path; });
        // The ids are given in the order the rows should have; the checks on the table and on the
        // imported devices go by index.
        QVERIFY(porter.Export({cloud->GetID(), um->GetID(), keyless->GetID()}));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Each of the three secrets must be missing from the file in clear text. That they are
        // there in enciphered form is shown later, when the import gives owner-pw and bind-key-1
        // back.
        for (const char* secret : {"owner-pw", "bind-key-1", "acc-source-pw"})
            QVERIFY2(!text.contains(secret), secret);
        const QJsonArray table = QJsonDocument::fromJson(text).object().value("table").toArray();
        QCOMPARE(table.size(), 3);
        // The account is a pair like the user field, with the name readable at index 0.
        QCOMPARE(table.at(0).toObject().value("account").toArray().at(0).toString(), QStringLiteral("acc-source"));

        // The importing store has its own account platform.
        Store target;
        QVERIFY(target.Open());
        auto configs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // A new store comes with two cloud configurations. The one at index 1 is the account
        // platform, which also gives the address with port 7200 expected below; the other gives
        // the one with port 7100.
        QCOMPARE(DornGetVMSObjectAll(target.handle, VMSType::CloudConfig, configs.Get()), 2);
        auto* accountPlatform = static_cast<VMSCloudConfig*>(configs->GetDataByIndex(1));
        accountPlatform->SetAccount(QStringLiteral("acc-target"));
        accountPlatform->SetAccountPwd(QStringLiteral("acc-target-pw"));
        // The change must be stored before the import starts, since the import reads the platforms
        // from the target store and not from this list.
        QCOMPARE(DornUpdateData(target.handle, VMSCategory::Cloud, accountPlatform), 0);
        INFRA::Applicatioin::GetApp()->SetServerHandle(target.handle);
        QSignalSpy finished(&porter, &DeviceListPorter::importFinished);
        porter.SetOpenPathProvider([&] { return path; });
        porter.Import();
        QVERIFY(finished.wait(30000));
        // The signal carries the number created and the number of rows in the list, in this order.
        QCOMPARE(finished.at(0), (QVariantList{3, 3}));

        auto after = target.Devices();
        QCOMPARE(after->GetCount(), 3);
        auto* a = VMSDataCast<IVMSDataDEV>(after->GetDataByIndex(0));
        QCOMPARE(a->GetName(), QStringLiteral("Cloud gate"));
        QCOMPARE(a->GetType(), int(IVMSDataDEV::CloudIdDevice));
        QCOMPARE(a->GetCloudID(), QStringLiteral("CID-ROUND"));
        QCOMPARE(a->GetCloud(), 20000u);
        QCOMPARE(a->GetConnMode(), 1);
        QCOMPARE(a->GetAddressMode(), 5);
        QCOMPARE(a->GetCloudLoginType(), 5);
        QCOMPARE(a->GetUser(), QStringLiteral("owner"));
        QCOMPARE(a->GetPwd(), QStringLiteral("owner-pw"));
        QCOMPARE(a->GetAccessKey(), QStringLiteral("bind-key-1"));
        QVERIFY(a->IsBinded());
        // The account in the file was acc-source. The importing side puts its own platform's
        // account in its place, because the platform the device is reached through is now the
        // target's.
        QCOMPARE(a->GetAccount(), QStringLiteral("acc-target"));
        QCOMPARE(a->GetAccountPwd(), QStringLiteral("acc-target-pw"));
        // The address comes again from the target's cloud configurations (https by default).
        QCOMPARE(a->GetAccessUrl(), QStringLiteral("https://127.0.0.1:7200/cloudid/CID-ROUND?user=owner"));
        auto* b = VMSDataCast<IVMSDataDEV>(after->GetDataByIndex(1));
        QCOMPARE(b->GetCloudID(), QStringLiteral("um-ROUND"));
        QCOMPARE(b->GetCloud(), 20000u);
        QCOMPARE(b->GetConnMode(), 2);
        QVERIFY(b->GetAccessKey().isEmpty());
        QVERIFY(!b->IsBinded());
        QCOMPARE(b->GetAccessUrl(), QStringLiteral("https://127.0.0.1:7100/cloudid/um-ROUND?user=owner"));
        // Without its access key a device comes back as one reached through the app user.
        auto* c = VMSDataCast<IVMSDataDEV>(after->GetDataByIndex(2));
        QCOMPARE(c->GetCloudID(), QStringLiteral("CID-NOKEY"));
        QCOMPARE(c->GetCloud(), 30000u);
        QVERIFY(!c->IsBinded());
        QCOMPARE(c->GetAccount(), QStringLiteral("acc-target"));
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    void decipherPair()
    {
        // A fixed IV keeps the wrong-key case the same on every run.
        const QByteArray key = VMSUtility::GetAESCode("alice");
        QCOMPARE(key.size(), 32);
        const QByteArray iv(16, '\x5a');
        QByteArray body;
        QVERIFY(KelAES256Encrypt("s3cret", key, iv, body));
        // The stored form is the 16-byte IV followed by the cipher text, all in base64. The reader
        // cuts the IV off the front, so the order matters.
        const QString cipher = QString::fromLatin1(KelBase64Encode(iv + body));

        QString plain;
        QVERIFY(DeviceListFile::DecipherPair("alice", cipher, plain));
        QCOMPARE(plain, QStringLiteral("s3cret"));
        // Filled on purpose before a call that fails: the output must come back empty, so that no
        // earlier password can be taken for the result.
        plain = "left over";
        QVERIFY(!DeviceListFile::DecipherPair("bob", cipher, plain));
        QVERIFY(plain.isEmpty());
        QVERIFY(!DeviceListFile::DecipherPair("alice", "not base64 !", plain));
        // Good base64, but it decodes to 5 bytes, less than the IV alone; the length has to be
        // checked before the IV is cut off.
        QVERIFY(!DeviceListFile::DecipherPair("alice", QString::fromLatin1(KelBase64Encode("short")), plain));
        QVERIFY(plain.isEmpty());
        // A pair that does not decipher leaves that field empty, the rest of the entry stays.
        QJsonObject entry = CfgEntry(0, "cam", "alice", "x");
        // "AAAA" decodes to 3 bytes and so fails for its length. The record must still be read,
        // with its user name and an empty password.
        entry["user"] = QJsonArray{"alice", "AAAA"};
        QVERIFY(WriteText(Path("badpair.cfg"), CfgDocument({entry})));
        QVector<DevImportRecord> records;
        // The error text is optional; a caller that needs only the result passes a null pointer.
        QVERIFY(DeviceListFile::ReadCfgDeviceList(Path("badpair.cfg"), records, nullptr));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0).user, std::string("alice"));
        QVERIFY(records.at(0).password.empty());
    }

    void exportRoundTrip()
    {
        Store source;
        QVERIFY(source.Open());
        // The three devices cover a name outside ASCII, a password with characters that have a
        // meaning in addresses, and an empty password, which must come back as empty and not as a
        // failed row.
        const QVector<unsigned> ids{
            source.Add("Gate", "127.0.0.10", 34567, "admin", "gate-pw"),
            source.Add(QStringLiteral("Hall \u00e9"), "127.0.0.11", 8443, "viewer", "p\u00e4ss:@/"),
            source.Add("NoPass", "127.0.0.12", 80, "guest", ""),
        };
        QVERIFY(!ids.contains(0));
        INFRA::Applicatioin::GetApp()->SetServerHandle(source.handle);

        const QString path = Path("export.cfg");
        // An older file with the usual mode is replaced by an owner-only one.
        QVERIFY(WriteText(path, "old"));
        // The old file is readable by all (0644), so the check for 0600 below would fail if the
        // export merely wrote into it and kept its mode.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
        QWidget page;
        DeviceListPorter porter(&page);
        porter.SetSavePathProvider([&] { return path; });
        QVERIFY(porter.Export(ids));
        QCOMPARE(INFRA::MessageBox::LastTitle(), QStringLiteral("K2354_Success"));
        // The file holds user names and enciphered passwords, hence readable and writable by its
        // owner only.
        QCOMPARE(FileMode(path), 0600);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains("gate-pw"));
        QVERIFY(text.contains("\"table\""));

        // The import goes into a second store. In the source the same addresses and ports are
        // present already, and the rows would be skipped.
        Store target;
        QVERIFY(target.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(target.handle);
        // The spy has to be connected before the import starts, or a signal sent early would be
        // lost and the wait would run out.
        QSignalSpy finished(&porter, &DeviceListPorter::importFinished);
        porter.SetOpenPathProvider([&] { return path; });
        porter.Import();
        // Import returns while the work is still running; the end is only told through the event
        // loop, which first turns in the wait below.
        QVERIFY(porter.IsImporting());
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.at(0), (QVariantList{3, 3}));
        const auto notice = INFRA::MultiMessageBox::Instance()->LastNotice();
        QCOMPARE(notice.type, 0);
        QVERIFY(notice.text.startsWith("K8591_ImportOver"));
        QVERIFY(notice.text.contains("3 of 3"));

        auto before = source.Devices();
        auto after = target.Devices();
        QCOMPARE(after->GetCount(), 3);
        // Comparing by index relies on both stores listing devices in the order they were created,
        // which is the order of the rows in the file.
        for (int i = 0; i < 3; ++i) {
            auto* a = VMSDataCast<IVMSDataDEV>(before->GetDataByIndex(i));
            auto* b = VMSDataCast<IVMSDataDEV>(after->GetDataByIndex(i));
            QCOMPARE(b->GetName(), a->GetName());
            QCOMPARE(b->GetAddress(), a->GetAddress());
            QCOMPARE(b->GetIPPort(), a->GetIPPort());
            QCOMPARE(b->GetUser(), a->GetUser());
            QCOMPARE(b->GetPwd(), a->GetPwd());
            QCOMPARE(b->GetProtocal(), a->GetProtocal());
        }
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    void exportLeavesOutServersAndAccountDevices()
    {
        Store store;
        QVERIFY(store.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        // Neither device may be exported: the first is a server, the second has the cloud id type
        // with a cloud value of 5, where the cloud devices exported elsewhere have 20000.
        const unsigned rec = store.Add("Recorder", "127.0.0.1", 8431, "admin", "x", IVMSDataDEV::RecordServer);
        const unsigned acc = store.Add("Shared", "", 0, "u", "x", IVMSDataDEV::CloudIdDevice, 5);
        QWidget page;
        DeviceListPorter porter(&page);
        bool asked = false;
        // The provider notes that it was called. With nothing left to export the user must not be
        // asked for a file name at all.
        porter.SetSavePathProvider([&] { asked = true; return Path("servers-only.cfg"); });
        QVERIFY(!porter.Export({rec, acc}));
        QVERIFY(!asked);
        // Two messages are expected: the box says that the export failed, and the notice gives the
        // cloud device as the reason.
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K9145_DeviceExportFailed"));
        QCOMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().text, QStringLiteral("K9144_CloudDevice"));
        QVERIFY(!QFile::exists(Path("servers-only.cfg")));
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    void exportNeedsTheRightOnEveryDevice()
    {
        Store store;
        QVERIFY(store.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        const unsigned mine = store.Add("Mine", "127.0.0.1", 1, "a", "x");
        const unsigned other = store.Add("Other", "127.0.0.2", 1, "a", "x");
        // The list names the right for the device "mine" alone. The user type is changed as well,
        // since init gives the rights of a super user; init also sets them back before the next
        // test.
        INFRA::VMSPermWidget::ApplyUserAOL({{UA_DeviceManager, {__AolAct{1, mine, 0, 0}}}}, IVMSDataUSR::Operator);
        QWidget page;
        DeviceListPorter porter(&page);
        porter.SetSavePathProvider([&] { return Path("partial.cfg"); });
        // One device without the right stops the whole export. It does not write the permitted
        // ones and leave out the rest without a word.
        QVERIFY(!porter.Export({mine, other}));
        const auto notice = INFRA::MultiMessageBox::Instance()->LastNotice();
        QCOMPARE(notice.text, QStringLiteral("K4755_ErrNoPri"));
        QCOMPARE(notice.type, 1);
        QVERIFY(!QFile::exists(Path("partial.cfg")));
        // The same porter and the same path work once only the permitted device is asked for, so
        // it was the right that stopped the first call.
        QVERIFY(porter.Export({mine}));
        QVERIFY(QFile::exists(Path("partial.cfg")));
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    void exportWithoutSuffixGetsOne()
    {
        Store store;
        QVERIFY(store.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        const unsigned id = store.Add("Cam", "127.0.0.1", 1, "a", "x");
        QWidget page;
        DeviceListPorter porter(&page);
        // The path has no suffix, and the import goes by the suffix, so the export must add ".cfg"
        // for its file to be readable again.
        porter.SetSavePathProvider([&] { return Path("nosuffix"); });
        QVERIFY(porter.Export({id}));
        QVERIFY(QFile::exists(Path("nosuffix.cfg")));
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    // Hostile ".xml" files are refused as "not a device list", through the import page's reader
    // and its import, and nothing is stored; a deep but allowed nesting still reads.
    void hostileXmlIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("refused");
        // 200,000 nested elements (1.4 MB): a recursive reader runs out of stack.
        QTest::newRow("200000 nested elements") << XmlList(XmlDev() + Nested(200000)) << true;
        // One 50 kB entity used 20,000 times (110 kB): 1 GB of text when expanded.
        QTest::newRow("entity expansion")
            << XmlList(XmlDev("&e;" + QByteArray("&e;").repeated(19999)),
                       "<!DOCTYPE Root [<!ENTITY e \"" + QByteArray(50000, 'x') + "\">]>\n")
            << true;
        // This entity stands for three harmless letters and is refused all the same: the
        // declaration counts, not the size of what it expands to.
        QTest::newRow("small entity declared")
            << XmlList(XmlDev("&e;"), "<!DOCTYPE Root [<!ENTITY e \"cam\">]>\n") << true;
        QTest::newRow("external entity")
            << XmlList(XmlDev("&e;"), "<!DOCTYPE Root [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n") << true;
        // The device itself uses no entity here; the one in the document type is enough to have
        // the file refused.
        QTest::newRow("parameter entity")
            << XmlList(XmlDev(), "<!DOCTYPE Root [<!ENTITY % p \"<!ENTITY e 'x'>\"> %p;]>\n") << true;
        QTest::newRow("undeclared entity") << XmlList(XmlDev("&e;")) << true;
        // Root, group and device are three levels.
        QTest::newRow("33 levels") << XmlList(XmlDev("cam", "34567", Nested(30))) << true;
        // 3 + 29 = 32 levels is the deepest nesting still read, and 3 + 30 = 33 in the row above
        // is the first one refused, so the two rows fix the limit from both sides.
        QTest::newRow("32 levels") << XmlList(XmlDev("cam", "34567", Nested(29))) << false;
        // A document type alone is no reason to refuse a file; only entities in it are.
        QTest::newRow("document type without entities")
            << XmlList(XmlDev(), "<!DOCTYPE Root [<!ELEMENT Root ANY>]>\n") << false;
    }
    void hostileXmlIsRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, refused);
        const QString path = Path("hostile.xml");
        QVERIFY(WriteText(path, content));
        QVector<DevImportRecord> records;
        QString error;
        QCOMPARE(!DeviceListFile::ReadDeviceList(path, records, &error), refused);
        // Also holds that a refused file leaves no record behind from the part that was read
        // before the problem was met.
        QCOMPARE(records.size(), refused ? 0 : 1);
        if (!refused)
            return;
        QCOMPARE(error, QStringLiteral("The file is not a device list."));

        Store store;
        QVERIFY(store.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        QWidget page;
        DeviceListPorter porter(&page);
        QSignalSpy failed(&porter, &DeviceListPorter::importFailed);
        // Starts with true although the content is bad: ImportFile itself judges only the suffix,
        // and the refusal comes from the background read through importFailed.
        QVERIFY(porter.ImportFile(path));
        QVERIFY(failed.wait(30000));
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("The file is not a device list."));
        QCOMPARE(store.DeviceCount(), 0);
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    // Only a regular file up to the size limit (a setting) is read; a FIFO is refused without
    // waiting in its open for a writer that never comes.
    void onlyRegularFilesUpToTheLimitAreRead()
    {
        const QByteArray list = CfgDocument({CfgEntry(0, "cam", "a", "b")});
        const QByteArray xml = XmlList(XmlDev());
        QVERIFY(WriteText(Path("limit.cfg"), list));
        QVERIFY(WriteText(Path("limit.xml"), xml));
        QVector<DevImportRecord> records;
        QString error;
        QVERIFY(DeviceListFile::ReadDeviceList(Path("limit.cfg"), records, &error));
        QCOMPARE(DeviceListFile::MaxFileBytes(), DeviceListFile::DefaultMaxFileBytes);
        {
            QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
            // One byte below the smaller of the two files, so that one setting puts both over the
            // limit, whichever is longer.
            settings.setValue(QStringLiteral("DeviceList/MaxFileBytes"), qMin(list.size(), xml.size()) - 1);
        }
        for (const char* name : {"limit.cfg", "limit.xml"}) {
            records.clear();
            QVERIFY2(!DeviceListFile::ReadDeviceList(Path(name), records, &error), name);
            QCOMPARE(error, QStringLiteral("The file is not a device list."));
            QVERIFY(records.isEmpty());
        }
        {
            QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
            settings.remove(QStringLiteral("DeviceList"));
        }
        // The same file is read again once the setting is gone, so the limit is looked up at each
        // read and not kept from the first one.
        QVERIFY(DeviceListFile::ReadDeviceList(Path("limit.xml"), records, &error));

        for (const char* name : {"fifo.cfg", "fifo.xml"}) {
            const QByteArray fifo = QFile::encodeName(Path(name));
            // Nobody ever writes to this FIFO. An ordinary open for reading would wait for a
            // writer, so the reader has to avoid that to come back at all.
            QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
            // Made before the read, since it has to be waiting while the reader may be blocked. If
            // it has to step in, the test fails on Released instead of hanging.
            FifoRelease release(fifo);
            records.clear();
            QVERIFY(!DeviceListFile::ReadDeviceList(Path(name), records, &error));
            release.Done();
            QVERIFY2(!release.Released(), "the reader waited in the FIFO's open");
            QCOMPARE(error, QStringLiteral("The file is not a device list."));
        }
    }

    // A name of 10 million characters is cut once to its buffer, at a character boundary; the
    // read takes as long as the file, not the square of the name.
    void longTextIsCutOnce()
    {
        // Two-byte and four-byte characters, so that the cut must not split one.
        const QString name = QStringLiteral("\u00e9") + QString::fromUtf8("\xf0\x9f\x93\xb7").repeated(5000000);
        QJsonObject entry = CfgEntry(0, "x", "op", "pw");
        entry["name"] = name;
        QVERIFY(WriteText(Path("long.cfg"), CfgDocument({entry})));

        // A reader stuck in the text must fail this test, not hold up the program.
        struct Shared
        {
            std::atomic<bool> done{false};
            bool ok = false;
            QVector<DevImportRecord> records;
        };
        // Shared with the detached thread, because the test may give up after a minute and return
        // while the read still goes on; locals of this function would then be gone.
        auto shared = std::make_shared<Shared>();
        const QString path = Path("long.cfg");
        std::thread([shared, path] {
            shared->ok = DeviceListFile::ReadDeviceList(path, shared->records, nullptr);
            // Set last: ok and records are plain data, and the test touches them only after it has
            // seen done, so everything written before is visible to it.
            shared->done = true;
        }).detach();
        QElapsedTimer t;
        t.start();
        while (!shared->done && t.elapsed() < 60000)
            QTest::qWait(20);
        QVERIFY2(shared->done, "reading a long name did not end within a minute");
        QVERIFY(shared->ok);
        QCOMPARE(shared->records.size(), 1);
        const std::string& cut = shared->records.at(0).name;
        // 2 + 255 * 4 bytes: the next character would pass 1022.
        QCOMPARE(int(cut.size()), 1022);
        // The same cut counted in QString units: 1 for the first character and 2 for each of the
        // 255 that follow, 511 in all.
        QCOMPARE(QString::fromStdString(cut), name.left(1 + 2 * 255));

        Store store;
        QVERIFY(store.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        QWidget page;
        DeviceListPorter porter(&page);
        QSignalSpy finished(&porter, &DeviceListPorter::importFinished);
        QVERIFY(porter.ImportFile(path));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.at(0), (QVariantList{1, 1}));
        const auto devices = store.Devices(); // holds the device read below
        auto* dev = VMSDataCast<IVMSDataDEV>(devices->GetDataByIndex(0));
        QVERIFY(dev);
        // The cut name must reach the store unchanged, with no second and shorter cut on the way.
        QCOMPARE(dev->GetName(), name.left(1 + 2 * 255));
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    // Rows with a port outside 1-65535 (0 only for a cloud-id device) or a NUL in a text are
    // refused one by one; the other rows of the file are read.
    void badRowsAreRefused_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("port"); // the port read; -1: the row is refused
        // Builds the row as text, because the port must be able to be something that is not a
        // proper integer. A null port leaves the key out. The cloud id is in each of these rows,
        // so it is the address mode that decides whether port 0 is allowed.
        const auto cfg = [](const QByteArray& port, const QByteArray& name = "\"cam\"", int mode = 1,
                            const QByteArray& user = "\"op\"") {
            QByteArray row = "{\"type\":0,\"name\":" + name + ",\"address\":\"127.0.0.2\",";
            if (!port.isNull())
                row += "\"port\":" + port + ",";
            return row + "\"user\":[" + user + ",\"\"],\"protocol\":\"vesk\",\"address_mode\":" + QByteArray::number(mode)
                   + ",\"cloudid\":\"CID1\",\"cloudlogintype\":0}";
        };
        QTest::newRow("cfg port 1") << "cfg" << cfg("1") << 1;
        QTest::newRow("cfg port 65535") << "cfg" << cfg("65535") << 65535;
        QTest::newRow("cfg port -5") << "cfg" << cfg("-5") << -1;
        QTest::newRow("cfg port 0") << "cfg" << cfg("0") << -1;
        QTest::newRow("cfg port 65536") << "cfg" << cfg("65536") << -1;
        QTest::newRow("cfg port 99999999") << "cfg" << cfg("99999999") << -1;
        // Far beyond the range of an int, so the value must be checked as a number before it is
        // converted; the row below does the same for a fraction, which must not be cut to 80.
        QTest::newRow("cfg port 1e20") << "cfg" << cfg("1e20") << -1;
        QTest::newRow("cfg port 80.5") << "cfg" << cfg("80.5") << -1;
        QTest::newRow("cfg port as text") << "cfg" << cfg("\"80\"") << -1;
        QTest::newRow("cfg no port") << "cfg" << cfg(QByteArray()) << -1;
        QTest::newRow("cfg cloud id, port 0") << "cfg" << cfg("0", "\"cam\"", 5) << 0;
        // A missing port counts as 0, which a cloud-id device may have. A negative one, as in the
        // next row, is refused for it as well.
        QTest::newRow("cfg cloud id, no port") << "cfg" << cfg(QByteArray(), "\"cam\"", 5) << 0;
        QTest::newRow("cfg cloud id, port -1") << "cfg" << cfg("-1", "\"cam\"", 5) << -1;
        QTest::newRow("cfg NUL in name") << "cfg" << cfg("80", "\"cam\\u0000evil\"") << -1;
        QTest::newRow("cfg NUL at name end") << "cfg" << cfg("80", "\"cam\\u0000\"") << -1;
        QTest::newRow("cfg NUL in user") << "cfg" << cfg("80", "\"cam\"", 1, "\"op\\u0000x\"") << -1;
        QTest::newRow("xml port 8080") << "xml" << XmlDev("cam", "8080") << 8080;
        QTest::newRow("xml port -5") << "xml" << XmlDev("cam", "-5") << -1;
        QTest::newRow("xml port 99999999") << "xml" << XmlDev("cam", "99999999") << -1;
        // Too big for 32 bits, unlike the row above, so it must be refused when the number is
        // parsed and must not wrap round to some allowed port.
        QTest::newRow("xml port 99999999999") << "xml" << XmlDev("cam", "99999999999") << -1;
        QTest::newRow("xml port text") << "xml" << XmlDev("cam", "http") << -1;
        // The attribute is there but empty, since XmlDev always writes it.
        QTest::newRow("xml no port") << "xml" << XmlDev("cam", "") << -1;
        QTest::newRow("xml cloud id, port 0")
            << "xml" << QByteArray("<DEV devcFac=\"1\" name=\"c\" cloudid=\"CID1\" username=\"adminapp\" port=\"0\" conmode=\"1\"/>")
            << 0;
    }
    void badRowsAreRefused()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, row);
        QFETCH(int, port);
        // The row between two good ones.
        QByteArray content;
        if (suffix == QLatin1String("cfg")) {
            const QByteArray good = CfgDocument({CfgEntry(0, "first", "op", "pw", 1001), CfgEntry(0, "last", "op", "pw", 1002)});
            content = good;
            // The first "}," closes the first entry, as the user field inside an entry is an array
            // and ends in "]". Two characters further on is the place between the two good rows.
            const int at = content.indexOf("},") + 2;
            content.insert(at, row + ",");
        } else {
            content = XmlList(XmlDev("first", "1001") + row + XmlDev("last", "1002"));
        }
        const QString path = Path("rows." + suffix);
        QVERIFY(WriteText(path, content));
        QVector<DevImportRecord> records;
        DevListReadReport report;
        QString error;
        QVERIFY2(DeviceListFile::ReadDeviceList(path, records, &error, &report), qPrintable(error));
        // A port of -1 in the data stands for a refused row: one refusal and two records.
        // Otherwise there is no refusal and three records, with the tested row in the middle.
        QCOMPARE(report.refused, port < 0 ? 1 : 0);
        QCOMPARE(records.size(), port < 0 ? 2 : 3);
        // The good rows before and after must survive in their order, so a bad row ends neither
        // the reading nor shifts its neighbours.
        QCOMPARE(records.first().port, 1001);
        QCOMPARE(records.last().port, 1002);
        if (port >= 0)
            QCOMPARE(records.at(1).port, port);
        for (const DevImportRecord& r : records)
            QVERIFY(r.name.find('\0') == std::string::npos);
    }

    // Through the import: the refused rows are counted in the notice, the others stored.
    void importSaysWhatItRefused()
    {
        QJsonObject negative = CfgEntry(0, "negative", "op", "pw", -5);
        QJsonObject huge = CfgEntry(0, "huge", "op", "pw", 99999999);
        QJsonObject nul = CfgEntry(0, QStringLiteral("nul") + QChar(0) + QStringLiteral("name"), "op", "pw", 81);
        QVERIFY(WriteText(Path("mixed.cfg"), CfgDocument({CfgEntry(0, "good", "op", "pw", 80), negative, huge, nul})));
        Store store;
        QVERIFY(store.Open());
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        QWidget page;
        DeviceListPorter porter(&page);
        QSignalSpy finished(&porter, &DeviceListPorter::importFinished);
        QVERIFY(porter.ImportFile(Path("mixed.cfg")));
        QVERIFY(finished.wait(30000));
        // One device created of four rows: the total includes the rows that were refused and not
        // just the records that were read.
        QCOMPARE(finished.at(0), (QVariantList{1, 4}));
        const QString text = INFRA::MultiMessageBox::Instance()->LastNotice().text;
        QVERIFY2(text.contains(QStringLiteral("1 of 4 devices created.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("3 rows refused")), qPrintable(text));
        auto devices = store.Devices();
        QCOMPARE(devices->GetCount(), 1);
        QCOMPARE(VMSDataCast<IVMSDataDEV>(devices->GetDataByIndex(0))->GetIPPort(), 80);
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    // The store holds at most its device limit, for the add dialog's create calls as for an
    // import; the import stores what fits, skips devices already there, and says how many did
    // not fit.
    void importHonoursTheDeviceLimit()
    {
        Store store;
        QVERIFY(store.Open());
        QCOMPARE(DornGetDeviceLimit(store.handle), int(DornDefaultDeviceLimit));
        QCOMPARE(store.SetDeviceLimit(50), 0);
        // The room is asked for and not taken to be 50, so the test holds even if a new store has
        // entries that count towards the limit.
        const int room = DornGetDeviceRoom(store.handle);
        QVERIFY(room > 10);
        // 10 devices there already, all also in the file (same address and port).
        for (int i = 0; i < 10; ++i)
            QVERIFY(store.Add(QStringLiteral("cam %1").arg(i), "127.0.0.1", 1 + i, "op", "pw") != 0);
        QCOMPARE(DornGetDeviceRoom(store.handle), room - 10);
        QVERIFY(WriteText(Path("many.cfg"), ManyDevicesCfg(200)));
        QVector<DevImportRecord> records;
        DevListReadReport report;
        // The last argument is the most records to keep: of 200 rows 50 are kept and 150 are only
        // counted, so a long list does not fill the memory with records that could not be stored.
        QVERIFY(DeviceListFile::ReadDeviceList(Path("many.cfg"), records, nullptr, &report, 50));
        QCOMPARE(records.size(), 50);
        QCOMPARE(report.notKept, 150);

        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        QWidget page;
        DeviceListPorter porter(&page);
        QSignalSpy finished(&porter, &DeviceListPorter::importFinished);
        QVERIFY(porter.ImportFile(Path("many.cfg")));
        QVERIFY(finished.wait(30000));
        // The ten devices already there use up neither room nor a place in the count, so the
        // import fills exactly what is left.
        const int created = room - 10;
        QCOMPARE(finished.at(0), (QVariantList{created, 200}));
        QCOMPARE(DornGetDeviceRoom(store.handle), 0);
        const QString text = INFRA::MultiMessageBox::Instance()->LastNotice().text;
        // Of the 200 rows the 10 known ones and the created ones are taken off. With a room of 50
        // that is 200 - 10 - 40 = 150 devices not added.
        QVERIFY2(text.contains(QStringLiteral("%1 devices not added: the store holds at most 50 devices.").arg(200 - 10 - created)),
                 qPrintable(text));

        // A full store refuses one more device, the way the add dialog stores it.
        QCOMPARE(store.Add("one more", "127.0.0.9", 9, "op", "pw"), 0u);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("one more"));
        dev->SetAddress(QStringLiteral("127.0.0.9"));
        dev->SetIPPort(9);
        // The same refusal seen as a code: Add turns any failure into 0, which would not tell the
        // limit from another error.
        QCOMPARE(DornCreateData(store.handle, VMSCategory::Device, dev.Get()), int(DornDeviceResult::DeviceLimit));
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    // 200,000 devices in one list: read and stored in the background while the page's thread
    // keeps serving its events, up to the store's limit (bench_devlist_import measures its memory).
    void bigImportKeepsThePageResponsive()
    {
        const int total = 200000;
        QVERIFY(WriteText(Path("huge.cfg"), ManyDevicesCfg(total)));
        Store store;
        QVERIFY(store.Open());
        // Nothing sets the limit here, so the import meets the store's default one, and the
        // expected count follows from the room before it starts.
        const int room = DornGetDeviceRoom(store.handle);
        QVERIFY(room > 0);
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        QWidget page;
        page.resize(800, 600);
        page.show();
        DeviceListPorter porter(&page);
        QSignalSpy finished(&porter, &DeviceListPorter::importFinished);

        // How late the timer is on this machine now, without an import: a loaded machine gets
        // some slack, never enough for an import that holds the thread for seconds.
        UiLateness lateness;
        // The wait runs the event loop with nothing else to do, so what is measured here is the
        // machine's own delay.
        lateness.Start();
        QTest::qWait(500);
        const qint64 idle = lateness.Stop();

        // Meanwhile a thread of the test's own measures how long the whole process was held: a
        // UI thread that late is the machine's doing, and only what goes beyond it the page's.
        ProcessLateness process;
        // Started before and stopped after the UI measurement, so that its span covers the other
        // and no pause of the process falls outside it.
        process.Start();
        lateness.Start();
        QVERIFY(porter.ImportFile(Path("huge.cfg")));
        QVERIFY(finished.wait(120000));
        const qint64 worst = lateness.Stop();
        const qint64 held = process.Stop();
        // 100 ms are always allowed, plus the larger of twice the idle lateness, capped at 400,
        // and the time the process was held. Idle 30 and held 0 give 160; idle 300 gives 500; held
        // 700 gives 800.
        const qint64 allowed = 100 + qMax(qMin<qint64>(400, 2 * idle), held);
        qInfo("UI thread late by at most %lld ms (idle %lld ms, process held %lld ms, allowed %lld ms)", worst, idle, held,
              allowed);
        QVERIFY2(worst <= allowed, qPrintable(QStringLiteral("the UI thread was blocked for %1 ms").arg(worst)));
        QCOMPARE(finished.at(0), (QVariantList{room, total}));
        QCOMPARE(DornGetDeviceRoom(store.handle), 0);
        const QString text = INFRA::MultiMessageBox::Instance()->LastNotice().text;
        QVERIFY2(text.contains(QStringLiteral("%1 devices not added").arg(total - room)), qPrintable(text));
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }

    // Cancel on the overlay stops the import before its next create call: what was stored
    // stays, nothing more is added.
    void cancelKeepsWhatWasAdded()
    {
        const int total = 20000;
        QVERIFY(WriteText(Path("cancel.cfg"), ManyDevicesCfg(total)));
        Store store;
        QVERIFY(store.Open());
        // Well above the 20000 devices of the file, so that only the cancel can end the import
        // early and not a full store.
        QCOMPARE(store.SetDeviceLimit(100000), 0);
        INFRA::Applicatioin::GetApp()->SetServerHandle(store.handle);
        QWidget page;
        page.resize(800, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        DeviceListPorter porter(&page);
        QSignalSpy finished(&porter, &DeviceListPorter::importFinished);
        QVERIFY(porter.ImportFile(Path("cancel.cfg")));
        // A QPointer turns null when the overlay is deleted, which may happen if the import ends
        // first; a plain pointer would then dangle in the checks below.
        QPointer<INFRA::BusyLoading> overlay = page.findChild<INFRA::BusyLoading*>();
        QVERIFY(overlay);
        QVERIFY(overlay->CancelButton());
        QVERIFY(overlay->CancelButton()->isVisible());
        // The first create call is through.
        QTRY_VERIFY_WITH_TIMEOUT(!overlay || overlay->GetPercent() > 0, 60000);
        QVERIFY(overlay);
        QTest::mouseClick(overlay->CancelButton(), Qt::LeftButton);
        QVERIFY(finished.wait(60000));
        const int created = finished.at(0).at(0).toInt();
        // At least the first batch is in, as the click came after it, and fewer than all, or the
        // cancel had no effect.
        QVERIFY2(created >= DeviceListFile::BatchSize && created < total, qPrintable(QString::number(created)));
        // A whole number of batches: the cancel is looked at between create calls and does not cut
        // one short.
        QCOMPARE(created % DeviceListFile::BatchSize, 0);
        QCOMPARE(store.DeviceCount(), created);
        const QString text = INFRA::MultiMessageBox::Instance()->LastNotice().text;
        QVERIFY2(text.contains(QStringLiteral("cancelled")), qPrintable(text));
        // Gives a batch that might still be running time to show itself; the count must be the
        // same as when the import reported its end.
        QTest::qWait(200);
        QCOMPARE(store.DeviceCount(), created);
        INFRA::Applicatioin::GetApp()->SetServerHandle(nullptr);
    }
};

int main(int argc, char** argv)
{
    // Has to be set before the application object is made, since Qt chooses its platform plugin
    // there. With "offscreen" the widgets and the mouse click work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made before the test object, because widgets, timers and the store handle the tests set all
    // rely on an application that exists and outlives them.
    INFRA::Applicatioin app(argc, argv);
    TestDeviceList test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_devlist.moc"
