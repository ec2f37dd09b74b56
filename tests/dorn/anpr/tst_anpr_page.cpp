// The plate alarm record page against the device simulator of this process: the device and
// type choices, pages of cards with their pictures, the table, details from a card, and the
// export of pictures and the CSV list.
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "smart/PageAnpr.h"
#include "smart/anpr/LprData.h"
#include "smart/anpr/LprExportWidget.h"
#include "smart/anpr/LprInfoSnapshot.h"
#include "smart/anpr/LprPassRecdPanel.h"
#include "smart/anpr/LprTableModels.h"
#include "smart/anpr/LprTreeViews.h"
#include "smart/anpr/LprView.h"
#include "smart/anpr/PageLprAlarmRecord.h"
#include "smart/anpr/LprDetailDialog.h"
#include "smart/anpr/LprPlayControl.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageNavigator.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include "support/AppStore.h"
#include "support/UiLatency.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Gives the store a phrase of its own, so that the setup can create it without arguments. The
// handle and the result code that the tests read come from the base.
struct Store : AppStore
{
    Store() : AppStore("Plate-Page-Phrase1") {}
};

// Gives one library in the JSON shape of a simulated device's "libraries" array: Library(1,
// "Allowlist", {"A1000A"}) becomes {"id": 1, "name": "Allowlist", "plates": ["A1000A"]}.
QJsonObject Library(int id, const char* name, const QStringList& plates)
{
    return QJsonObject{{"id", id}, {"name", name}, {"plates", QJsonArray::fromStringList(plates)}};
}

// The newest notice stays readable until another one replaces it, so it may stem from an earlier
// step. Tests that must prove the absence of a toast first post "-" and then compare with that.
QString LastToast()
{
    return INFRA::NotifierManager::instance()->LastNotice().text;
}

} // namespace

class TestAnprPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<Store> m_store;
    // One page serves nearly all tests here, so the chosen device, the times, the ticks and the
    // export mode carry over from one test to the next. A test has to set what it depends on and
    // undo what would disturb the following one.
    std::unique_ptr<PageLprAlarmRecord> m_page;
    KelWorldDevice m_nvr, m_ipc, m_plain;
    unsigned m_nvrId = 0, m_ipcId = 0;
    // Parent of the export folders. The folder asker returns this path in place of a user's
    // choice, and the directory is removed together with the test object.
    QTemporaryDir m_out;

    DORN_HANDLE h() { return m_store->h; }
    PageLprAlarmRecord& page() { return *m_page; }
    // Looks the widget up by type and object name and gives null when either differs. The callers
    // use the result directly, so renaming a widget in the page means changing the name here too.
    template <class T>
    T* child(const char* name) { return page().findChild<T*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }

    // Stores a device record that points at the simulated device on this machine. The simulator
    // has to know the device first, because port and password are taken from the same description.
    // The ID is read after the create call, and the callers wait for the device's state by it.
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

    // Channel numbers count from 1 and tree rows from 0, hence r + 1. With {1, 3} on a recorder of
    // three channels, rows 0 and 2 are ticked and row 1 is unticked. Unticking explicitly matters,
    // since ticks of an earlier choice must not leak into the next search.
    void chooseDevice(const QString& name, const QList<int>& channels)
    {
        QComboBox* combo = child<QComboBox>("comboBox");
        combo->setCurrentIndex(combo->findText(name));
        // The tree is filled by the choice of the device just above, so its top item must be
        // fetched after that and not before.
        QStandardItem* top = child<LprDevModelView>("treeView")->Model()->item(0);
        QVERIFY(top);
        for (int r = 0; r < top->rowCount(); ++r)
            top->child(r)->setCheckState(channels.contains(r + 1) ? Qt::Checked : Qt::Unchecked);
    }

    // Polls while events keep being processed, so results coming back from the page's worker can
    // be delivered during the wait. It covers searches, picture fetches and exports alike.
    void waitIdle()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!page().Busy(), 30000);
    }

    // Yesterday 07:00 to 11:59:59, at most max records.
    void search(int max, int choice = 0)
    {
        // Yesterday lies wholly in the past whatever the hour at which the test runs, so the range
        // does not depend on the time of day.
        const QDate day = QDate::currentDate().addDays(-1);
        child<QDateTimeEdit>("timeS")->setDateTime(QDateTime(day, QTime(7, 0)));
        child<QDateTimeEdit>("timeE")->setDateTime(QDateTime(day, QTime(11, 59, 59)));
        child<QSpinBox>("spinBox")->setValue(max);
        // Index 0 asks for all types, 1 and 2 for one of them. The entries depend on the chosen
        // device, so chooseDevice has to come before search.
        child<QComboBox>("comboType")->setCurrentIndex(choice);
        button("btnSearch")->click();
        waitIdle();
    }

    // Pages count from 1. Returning after the page is idle means that the pictures of the new page
    // have been fetched, or that the fetch has failed.
    void gotoPage(int p)
    {
        page().Navigator()->GotoPage(p);
        waitIdle();
    }

    // Gives the lines of the folder's single list file, or nothing when there is none, more than
    // one, or it cannot be opened; raw is then left as it was. Splitting at CR LF keeps a lone
    // line feed inside a quoted field in its line, and skipping empty parts drops the piece after
    // the last line end.
    QStringList readCsv(const QString& folder, QByteArray* raw = nullptr)
    {
        const QStringList files = QDir(folder).entryList({QStringLiteral("VehicleInfo*.csv")}, QDir::Files);
        if (files.size() != 1)
            return {};
        QFile f(QDir(folder).filePath(files[0]));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        if (raw)
            *raw = bytes;
        return QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // The one export folder made under the temporary folder since the last clean.
    QString exportFolder()
    {
        // With no folder or several folders the answer is empty, so an export test has to call
        // cleanOut first: a folder left by an earlier export would make two and hide the new one.
        const QStringList dirs = QDir(m_out.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return dirs.size() == 1 ? QDir(m_out.path()).filePath(dirs[0]) : QString();
    }
    void cleanOut()
    {
        // Removes the folders below the temporary directory but keeps the directory itself,
        // because the folder asker goes on returning its path.
        for (const QString& d : QDir(m_out.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(QDir(m_out.path()).filePath(d)).removeRecursively();
    }

private slots:
    void initTestCase()
    {
        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("NVR-Plates");
        m_nvr.password = QStringLiteral("nvr-plates-2");
        m_nvr.type = 1;
        // The third name holds a comma on purpose: in the CSV list it has to come out quoted,
        // which exportSelected takes into account. Plates are recognised on channels 1 and 3, so
        // Lobby stays without records.
        m_nvr.channels = {KelWorldChannel(QStringLiteral("Entrance")), KelWorldChannel(QStringLiteral("Lobby")),
                          KelWorldChannel(QStringLiteral("Parking, east"))};
        m_nvr.abilities = {17, 22};
        m_nvr.plates = QJsonObject{{"channels", QJsonArray{1, 3}},
                                   {"libraries", QJsonArray{Library(1, "Residents", {"K9257A", "B4711X", "M1234Q"})}}};
        m_ipc.name = QStringLiteral("IPC-Plates");
        m_ipc.password = QStringLiteral("ipc-plates-2");
        m_ipc.channels = {KelWorldChannel(QStringLiteral("Gate"))};
        m_ipc.abilities = {17, 22};
        // A camera, unlike the recorder above, which has type 1. The difference shows in the type
        // choice: allowlist and blocklist here, successful recognition and strange plate there.
        m_ipc.plates = QJsonObject{{"channels", QJsonArray{1}},
                                   {"libraries", QJsonArray{Library(1, "Allowlist", {"A1000A"}), Library(2, "Blocklist", {"X6660X"})}}};
        // Has neither abilities nor plate data. It is stored like the others so that
        // deviceAndTypeChoice can prove that the page leaves it out.
        m_plain.name = QStringLiteral("IPC-Plain");
        m_plain.password = QStringLiteral("ipc-plain-2");
        m_plain.channels = {KelWorldChannel(QStringLiteral("Yard"))};
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(m_ipc), 0);
        QCOMPARE(DeviceWorldTest::AddDevice(m_plain), 0);
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        m_nvrId = storeDevice(m_nvr);
        m_ipcId = storeDevice(m_ipc);
        const unsigned plainId = storeDevice(m_plain);
        // All three devices must have reached their state before the page loads its list and
        // before the recorder's channels are read for the group below.
        for (unsigned d : {m_nvrId, m_ipcId, plainId})
            QVERIFY(DornTest::WaitDeviceState(h(), d, 28, 0, 20000));
        // The recordings of a channel are the operator's through the channel's group.
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Plates"));
        auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVideoChnList(h(), m_nvrId, channels.Get());
        auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h(), VMSType::Device, m_nvrId));
        // Each channel goes into the group together with the device it belongs to.
        for (IVMSData* c : channels->GetTable())
            group->InsertItem(VMSDataCast<IVMSDataDEV>(dev.Get()), c);
        QCOMPARE(DornAddGroup(h(), group.Get()), 0);
        // Waits until the store has settled after the new group, so that the page is built on the
        // finished state.
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        m_page.reset(new PageLprAlarmRecord(-1, nullptr));
        page().resize(1280, 720);
        page().show();
        page().LoadDevices();
        // Replaces the question for a folder with a fixed answer, so an export runs through
        // without a dialog waiting for a user.
        page().SetFolderAsker([this](const QString&, const QString&) { return m_out.path(); });
    }

    void cleanupTestCase()
    {
        // The page goes first because it works on the store, then the store, and the simulated
        // devices last, so nothing outlives what it talks to.
        m_page.reset();
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    // Plate devices only, behind an empty entry; the type choice follows the device's type.
    void deviceAndTypeChoice()
    {
        QComboBox* combo = child<QComboBox>("comboBox");
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        // The order matters too: the indexes below rely on 0 being the empty entry, 1 the recorder
        // and 2 the camera. IPC-Plain must not appear.
        QCOMPARE(names, (QStringList{QString(), m_nvr.name, m_ipc.name}));
        QComboBox* type = child<QComboBox>("comboType");
        combo->setCurrentIndex(1);
        QCOMPARE(type->count(), 3);
        QCOMPARE(type->itemText(1), QStringLiteral("K10699_SuccesfulRecognition"));
        QCOMPARE(type->itemText(2), QStringLiteral("K10700_StrangePlate"));
        combo->setCurrentIndex(2);
        QCOMPARE(type->itemText(1), QStringLiteral("K9597_ANPR_Allowlist"));
        QCOMPARE(type->itemText(2), QStringLiteral("K9598_ANPR_Blocklist"));
        // The empty entry empties the tree; Search then asks for a channel.
        combo->setCurrentIndex(0);
        QCOMPARE(child<LprDevModelView>("treeView")->Model()->rowCount(), 0);
        // No wait follows the click: the refusal is told at once, and the page not being busy
        // shows that no search was started.
        button("btnSearch")->click();
        QCOMPARE(LastToast(), QStringLiteral("K8323_PleaseSelectOneChannel"));
        QVERIFY(!page().Busy());
    }

    // 23 records at 10 a page: 10, 10 and 3 cards; page 3 asks the pictures of 3 from 20.
    void pages()
    {
        chooseDevice(m_nvr.name, {1, 3});
        search(23);
        QCOMPARE(page().Results()->GetCount(), 23);
        QCOMPARE(page().Views()->currentIndex(), 0);
        QCOMPARE(page().CardPanel()->CardCount(), 10);
        // The pair is the number of pictures asked for and the zero-based record they start from.
        // With 23 records, page 2 asks for 10 from 10, and page 3 for min(10, 23 - 20) = 3 from
        // 20.
        QCOMPARE(page().LastPictureRun(), qMakePair(10, 0));
        gotoPage(2);
        QCOMPARE(page().CardPanel()->CardCount(), 10);
        QCOMPARE(page().LastPictureRun(), qMakePair(10, 10));
        gotoPage(3);
        QCOMPARE(page().CardPanel()->CardCount(), 3);
        QCOMPARE(page().LastPictureRun(), qMakePair(3, 20));
        // Each card shows its own record, with its pictures and its own channel.
        for (int i = 0; i < 3; ++i) {
            // Results are indexed over the whole answer and cards within their page, so card i of
            // page 3 belongs to record 20 + i.
            auto* r = dynamic_cast<IVMSDataPTR*>(page().Results()->GetDataByIndex(20 + i));
            // GetSnapshot hands over a reference that the caller owns. Adopt takes it without
            // counting again, so it is released at the end of the round.
            auto s = KelRefPtr<LprInfoSnapshot>::Adopt(page().CardPanel()->Cards()[i]->GetSnapshot());
            QCOMPARE(s->plateText, r->GetPlate().ToQString());
            QCOMPARE(s->chnIndex, r->GetChannel());
            QCOMPARE(s->channelLabel, r->GetChannel() == 1 ? QStringLiteral("Entrance") : QStringLiteral("Parking, east"));
            QVERIFY(!s->scenePicture.isNull());
            QVERIFY(!s->smallPicture.isNull());
        }
        // Both ticked channels must occur in the answer. A search that asked just the first one
        // would give {1} here.
        QSet<int> channels;
        for (IVMSData* d : page().Results()->GetTable())
            channels.insert(static_cast<IVMSDataPTR*>(d)->GetChannel());
        QCOMPARE(channels, (QSet<int>{1, 3}));
        // The table view shows the same records.
        child<QToolButton>("btnL")->click();
        QCOMPARE(page().Views()->currentIndex(), 1);
        // The table holds the records of the current page, which is page 3, hence 3 rows and not
        // 23.
        QCOMPARE(child<QTableView>("tableView")->model()->rowCount(), 3);
        child<QToolButton>("btnP")->click();
        QCOMPARE(page().Views()->currentIndex(), 0);
    }

    // The type choice narrows the answer; the recorder's strange plates ask kind "strange".
    // A recorder that stopped answering: the search and a page's pictures wait on the page's
    // worker, the UI thread goes on, the page is busy meanwhile, and the records and pictures
    // show once the device answers.
    void searchWaitsOffTheUiThread_data()
    {
        // Search and picture fetch go through the same path on the device, so one test body covers
        // both; the flag decides which of them meets the hold.
        QTest::addColumn<bool>("pictures");
        QTest::newRow("search") << false;
        QTest::newRow("page pictures") << true;
    }
    void searchWaitsOffTheUiThread()
    {
        QFETCH(bool, pictures);
        const QByteArray path("/cgi-bin/plate");
        // Lifts the hold when a failing check leaves the test early. Without it the recorder would
        // stay silent for all the tests that follow.
        auto release = qScopeGuard([&] { DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false); });
        chooseDevice(m_nvr.name, {1, 3});
        // The page pictures need a finished answer first, so this search runs before the hold. The
        // request that then gets stuck is the one for page 2.
        if (pictures)
            search(23);
        // The fields are filled by hand because search() also waits for idle, and that cannot
        // happen while the device holds its answer.
        const QDate day = QDate::currentDate().addDays(-1);
        child<QDateTimeEdit>("timeS")->setDateTime(QDateTime(day, QTime(7, 0)));
        child<QDateTimeEdit>("timeE")->setDateTime(QDateTime(day, QTime(11, 59, 59)));
        child<QSpinBox>("spinBox")->setValue(23);
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, true));
        // Started before the click, so that the time spent in the click handler itself is measured
        // as well.
        UiLatencyProbe probe;
        probe.Start();
        if (pictures)
            page().Navigator()->GotoPage(2);
        else
            button("btnSearch")->click();
        // A request held at the device proves that the worker is really stuck there. Checking
        // Busy() or the latency before this moment could pass without any waiting having taken
        // place.
        QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(m_nvr.address, m_nvr.port) > 0, 30000);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        QVERIFY(page().Busy());
        // A new search empties the previous answer at once, so no old records stand there while
        // the device is silent.
        if (!pictures)
            QCOMPARE(page().Results()->GetCount(), 0);
        // From here the hold is lifted explicitly and the result is checked, so the guard must not
        // do it a second time.
        release.dismiss();
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false));
        waitIdle();
        QCOMPARE(page().Results()->GetCount(), 23);
        QCOMPARE(page().CardPanel()->CardCount(), 10);
        QCOMPARE(page().LastPictureRun(), pictures ? qMakePair(10, 10) : qMakePair(10, 0));
    }

    // The export writes on the page's worker: with a picture's file a pipe nobody reads yet (a
    // disk that does not take the bytes) the UI thread goes on and the page is busy; once the
    // bytes are taken the export completes and tells its folder.
    void exportWaitsOffTheUiThread()
    {
        cleanOut();
        auto clean = qScopeGuard([this] { cleanOut(); });
        chooseDevice(m_nvr.name, {1, 3});
        search(5);
        // Record 0 is the one behind the first card, which is ticked below. It must have a
        // picture, or nothing would be written to a pipe and the export would not block.
        auto* record = dynamic_cast<IVMSDataPTR*>(page().Results()->GetDataByIndex(0));
        QVERIFY(record && record->GetPicture(0));
        // The name comes from the page's own function, so the pipe lies exactly where the export
        // will put its JPEG.
        const QString name = PageLprAlarmRecord::PictureFileName(record->GetChannelName().ToQString(),
                                                                 record->GetCaptureTime().ToQString(), record->GetPlate().ToQString());
        // The export's folder is named after its second: the folder asker, called right before
        // that second is taken, lays the picture's pipe in the folders of it and the next few.
        QStringList pipes;
        page().SetFolderAsker([&](const QString&, const QString&) {
            const QDateTime now = QDateTime::currentDateTime();
            // Asked at 10:00:58, this makes the folders ending in 100058, 100059, 100100, 100101
            // and 100102. The export may take its second a little later and still meets a pipe.
            for (int s = 0; s < 5; ++s) {
                const QString folder = m_out.filePath(now.addSecs(s).toString(QStringLiteral("yyyy-MM-dd-hhmmss")));
                QDir().mkpath(folder);
                // Opening a named pipe for writing blocks until somebody opens it for reading;
                // this is what holds the export. Pipes that could not be made are not listed,
                // which the check for 5 below would reveal.
                if (::mkfifo(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), 0600) == 0)
                    pipes << folder + QLatin1Char('/') + name;
            }
            return m_out.path();
        });
        // The asker above refers to local variables of this test, so the usual one has to be back
        // before they go out of scope, also when a check fails.
        auto asker = qScopeGuard([this] { page().SetFolderAsker([this](const QString&, const QString&) { return m_out.path(); }); });
        // The pipes' readers: opened when the test says so, or (when the writing holds the UI
        // thread and the test cannot say so) after a while, so that such a failure ends.
        std::mutex lock;
        std::condition_variable told;
        bool go = false;
        // Filled by the reader thread and used here just after that thread has been joined, so it
        // needs no lock of its own.
        std::vector<int> fds;
        std::thread reader([&] {
            std::unique_lock<std::mutex> l(lock);
            // The condition is tested under the lock, so a go given before the thread got here is
            // not missed and a spurious wake-up does not count. After ten seconds the wait ends
            // anyway.
            told.wait_for(l, std::chrono::seconds(10), [&] { return go; });
            // Without O_NONBLOCK the open would wait for a writer, and four of the five pipes do
            // not get one.
            for (const QString& pipe : qAsConst(pipes))
                fds.push_back(::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK));
        });
        // Declared last of the guards and therefore run first: the reader is released and joined
        // before the variables it uses vanish. A std::thread destroyed while still joinable would
        // end the whole process.
        auto end = qScopeGuard([&] {
            {
                std::lock_guard<std::mutex> l(lock);
                go = true;
            }
            told.notify_all();
            if (reader.joinable())
                reader.join();
            for (int fd : fds)
                if (fd >= 0)
                    ::close(fd);
        });
        button("btnExport")->click();
        page().CardPanel()->Cards()[0]->ExportBox()->setChecked(true);
        button("btnExportSel")->click();
        page().ExportPopup()->PictureBox()->setChecked(true);
        page().ExportPopup()->DetailBox()->setChecked(true);
        // Posts a known notice, so that the later comparison with "-" proves that the export has
        // told nothing so far.
        INFRA::NotifierManager::instance()->notify(QStringLiteral("-"), QStringLiteral("-"), 0, QStringLiteral("#"));
        UiLatencyProbe probe;
        probe.Start();
        page().ExportPopup()->findChild<QPushButton*>(QStringLiteral("btnok"))->click();
        // Whichever comes first ends the wait; the next line then asks for all five pipes, without
        // which the blocking would not be certain.
        QTRY_VERIFY_WITH_TIMEOUT(page().Busy() || pipes.size() == 5, 20000);
        QCOMPARE(pipes.size(), 5);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        // The bytes have no reader yet, so the export cannot have finished. Still busy and still
        // without a toast is the state it must be in here.
        QVERIFY(page().Busy());
        QCOMPARE(LastToast(), QStringLiteral("-"));
        {
            std::lock_guard<std::mutex> l(lock);
            go = true;
        }
        told.notify_all();
        // After this join the thread is no longer joinable, so the guard skips its own join, and
        // the descriptors may be read here.
        reader.join();
        waitIdle();
        QVERIFY2(LastToast().startsWith(QStringLiteral("K6485_Filepath: ")), qPrintable(LastToast()));
        // The picture went through one of the pipes.
        QByteArray jpeg;
        // Bytes stay in a pipe as long as its read end is open, so they can be fetched after the
        // writer has closed. This requires the picture to fit the pipe's buffer, since nothing is
        // read before the page is idle. For an unused pipe read gives 0 at once, and a failed open
        // is skipped by fd >= 0.
        for (int fd : fds) {
            char buffer[4096];
            for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                jpeg.append(buffer, int(n));
        }
        QVERIFY(!QImage::fromData(jpeg).isNull());
    }

    void typeChoiceNarrows()
    {
        chooseDevice(m_nvr.name, {1, 3});
        // The limit of 500 has to exceed the number of records in the range. If an answer were cut
        // off, the sum compared at the end would no longer hold.
        search(500, 2);
        const int strange = page().Results()->GetCount();
        QVERIFY(strange > 0);
        QCOMPARE(QByteArray(page().SearchContext().request()->kind), QByteArray("strange"));
        for (IVMSData* d : page().Results()->GetTable())
            QCOMPARE(static_cast<IVMSDataPTR*>(d)->GetListType().ToQString(), QStringLiteral("strange"));
        search(500, 1);
        const int success = page().Results()->GetCount();
        QCOMPARE(QByteArray(page().SearchContext().request()->kind), QByteArray("success_rec"));
        search(500, 0);
        // The two types together make up the whole answer: no record is missing from both, and
        // none is counted in both.
        QCOMPARE(page().Results()->GetCount(), strange + success);
    }

    // Ticking the second card of page 2 and exporting the selected writes record 12.
    void exportSelected()
    {
        cleanOut();
        chooseDevice(m_nvr.name, {1, 3});
        search(23);
        gotoPage(2);
        button("btnExport")->click();
        QVERIFY(button("btnExportSel")->isVisible());
        page().CardPanel()->Cards()[1]->ExportBox()->setChecked(true);
        // Ticks are kept as zero-based rows of the whole answer: ten records of page 1 plus card 1
        // gives row 11, whose record has the ID 12.
        QCOMPARE(page().State().exportRows, QSet<int>{11});
        button("btnExportSel")->click();
        QVERIFY(page().ExportPopup()->isVisible());
        page().ExportPopup()->findChild<QPushButton*>(QStringLiteral("btnok"))->click();
        waitIdle();
        const QString folder = exportFolder();
        QVERIFY(!folder.isEmpty());
        // The folder's name is a date and six digits of time, such as 2024-05-06-120000.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d{6}$")).match(QFileInfo(folder).fileName()).hasMatch());
        QByteArray raw;
        const QStringList lines = readCsv(folder, &raw);
        QCOMPARE(lines.size(), 2);
        QVERIFY(raw.endsWith("\r\n"));
        // Two line feeds and two CR LF pairs mean that no line feed stands alone: one header line
        // and one record line, both ended properly.
        QCOMPARE(raw.count('\n'), 2);
        QCOMPARE(raw.count("\r\n"), 2);
        QCOMPARE(lines[0], QStringLiteral("K3526_SerialNumber,K9235_ANPR_Plate,K9234_ANPR_ChannelName,K9236_ANPR_CapturedTime,K2211_HvType,"));
        auto* r = dynamic_cast<IVMSDataPTR*>(page().Results()->GetDataByIndex(11));
        QCOMPARE(r->GetID(), 12u);
        const QString channel = r->GetChannelName().ToQString();
        // The ticked record may come from Entrance or from "Parking, east"; the second has a comma
        // and is expected in quotes. The serial number 12 in the line below is the record's ID.
        const QString quoted = channel.contains(QLatin1Char(',')) ? QLatin1Char('"') + channel + QLatin1Char('"') : channel;
        // The arg call with several strings replaces all places in one pass, so a percent sign
        // inside a value would not be taken for another place.
        QCOMPARE(lines[1], QStringLiteral("12,%1,%2,%3,%4,").arg(r->GetPlate().ToQString(), quoted, r->GetCaptureTime().ToQString(),
                                                                  r->GetListType().ToQString()));
        const QStringList jpegs = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        // The file name is built from the plain channel name, since the quotes belong to the CSV
        // line alone.
        QCOMPARE(jpegs, QStringList{PageLprAlarmRecord::PictureFileName(channel, r->GetCaptureTime().ToQString(), r->GetPlate().ToQString())});
        QCOMPARE(LastToast(), QStringLiteral("K6485_Filepath: ") + folder);
        // Export mode stays on with its ticks; a page change ends it.
        QVERIFY(button("btnCancel")->isVisible());
        QCOMPARE(page().State().exportRows, QSet<int>{11});
        gotoPage(1);
        QVERIFY(!button("btnCancel")->isVisible());
        QVERIFY(page().State().exportRows.isEmpty());
    }

    // Export all: every record, whatever page is shown, pictures fetched for the whole answer.
    void exportAll()
    {
        cleanOut();
        chooseDevice(m_nvr.name, {1, 3});
        search(23);
        // Page 3 shows three cards, so an export limited to the visible page would give 4 lines
        // instead of the 24 expected below.
        gotoPage(3);
        button("btnExport")->click();
        button("btnExportAll")->click();
        page().ExportPopup()->findChild<QPushButton*>(QStringLiteral("btnok"))->click();
        waitIdle();
        const QString folder = exportFolder();
        const QStringList lines = readCsv(folder);
        QCOMPARE(lines.size(), 24);
        for (int i = 1; i <= 23; ++i)
            QVERIFY2(lines[i].startsWith(QString::number(i) + QLatin1Char(',')), qPrintable(lines[i]));
        // Distinct capture seconds give distinct names: one JPEG per record.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 23);
        // Decodes the files, because a count alone would also accept empty or broken ones.
        for (const QString& name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files))
            QVERIFY(!QImage(QDir(folder).filePath(name)).isNull());
    }

    void exportKinds_data()
    {
        // Expected outcome for the two boxes: the list and the toast follow the detail box.
        // Pictures alone leave files but no toast, and with neither box no folder is made at all.
        QTest::addColumn<bool>("pic");
        QTest::addColumn<bool>("detail");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<bool>("toast");
        QTest::newRow("details only") << false << true << true << true;
        QTest::newRow("pictures only") << true << false << false << false;
        QTest::newRow("neither") << false << false << false << false;
    }
    void exportKinds()
    {
        QFETCH(bool, pic);
        QFETCH(bool, detail);
        QFETCH(bool, csv);
        QFETCH(bool, toast);
        cleanOut();
        chooseDevice(m_ipc.name, {1});
        search(5);
        button("btnExport")->click();
        page().CardPanel()->Cards()[0]->ExportBox()->setChecked(true);
        button("btnExportSel")->click();
        page().ExportPopup()->PictureBox()->setChecked(pic);
        page().ExportPopup()->DetailBox()->setChecked(detail);
        // Lets the last comparison tell a toast of this export from one left by an earlier test.
        INFRA::NotifierManager::instance()->notify(QStringLiteral("-"), QStringLiteral("-"), 0, QStringLiteral("#"));
        page().ExportPopup()->findChild<QPushButton*>(QStringLiteral("btnok"))->click();
        waitIdle();
        const QString folder = exportFolder();
        QCOMPARE(folder.isEmpty(), !pic && !detail);
        QCOMPARE(!readCsv(folder).isEmpty(), csv);
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), folder.isEmpty() || !pic ? 0 : 1);
        QCOMPARE(LastToast() != QStringLiteral("-"), toast);
        // The page is shared, so the popup is closed and export mode ended here; the next row then
        // starts with btnExport again.
        page().ExportPopup()->close();
        button("btnCancel")->click();
    }

    void csvLine_data()
    {
        // A field is followed by a comma, the last one included, and the line ends with CR LF.
        // Commas, quotes, CR and LF put a field in quotes, and inner quotes are doubled: say "hi"
        // becomes "say ""hi""".
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QStringList{"12", "AB123", "Gate", "2024-05-06 12:00:00", "strange"}
                               << QByteArray("12,AB123,Gate,2024-05-06 12:00:00,strange,\r\n");
        QTest::newRow("comma") << QStringList{"1", "Parking, east"} << QByteArray("1,\"Parking, east\",\r\n");
        QTest::newRow("quote") << QStringList{"1", "say \"hi\""} << QByteArray("1,\"say \"\"hi\"\"\",\r\n");
        QTest::newRow("line break") << QStringList{"1", "a\nb", "c\rd"} << QByteArray("1,\"a\nb\",\"c\rd\",\r\n");
        QTest::newRow("utf-8") << QStringList{QString::fromUtf8("京A12345")} << QByteArray("京A12345,\r\n");
    }
    void csvLine()
    {
        QFETCH(QStringList, fields);
        QFETCH(QByteArray, line);
        QCOMPARE(PageLprAlarmRecord::CsvLine(fields), line);
    }

    // A failed page picture fetch: the error toast; the answer stays and the next page shows
    // its pictures.
    void failedPictureFetch()
    {
        chooseDevice(m_nvr.name, {1, 3});
        search(23);
        // Goes offline after the search, so the answer itself is complete and the fetch for page 2
        // is what fails.
        QVERIFY(DeviceWorldTest::SetOnline(m_nvr.address, m_nvr.port, false));
        gotoPage(2);
        // Back online before the toast and the count are checked: a failure there would otherwise
        // leave the recorder offline for the tests that follow.
        QVERIFY(DeviceWorldTest::SetOnline(m_nvr.address, m_nvr.port, true));
        QVERIFY(LastToast().startsWith(QStringLiteral("K3568_FailedToSearch, K0074_ErrorCode = ")));
        QCOMPARE(page().SearchContext().result()->count, 23);
        gotoPage(3);
        QCOMPARE(page().CardPanel()->CardCount(), 3);
        auto s = KelRefPtr<LprInfoSnapshot>::Adopt(page().CardPanel()->Cards()[0]->GetSnapshot());
        QVERIFY(!s->scenePicture.isNull());
        auto* r = dynamic_cast<IVMSDataPTR*>(page().Results()->GetDataByIndex(20));
        QCOMPARE(s->plateText, r->GetPlate().ToQString());
    }

    void emptyAnswer()
    {
        chooseDevice(m_nvr.name, {1});
        // A range thirty days ahead cannot hold a record. The search is started by hand, because
        // search() would set yesterday's range.
        const QDate day = QDate::currentDate().addDays(30);
        child<QDateTimeEdit>("timeS")->setDateTime(QDateTime(day, QTime(0, 0)));
        child<QDateTimeEdit>("timeE")->setDateTime(QDateTime(day, QTime(1, 0)));
        button("btnSearch")->click();
        waitIdle();
        QCOMPARE(page().Results()->GetCount(), 0);
        // View 2 stands for an empty answer. Asking for the table must not replace it, so the
        // index stays 2 after the click.
        QCOMPARE(page().Views()->currentIndex(), 2);
        child<QToolButton>("btnL")->click();
        QCOMPARE(page().Views()->currentIndex(), 2);
    }

    void plateEditorLimit()
    {
        QLineEdit* plate = child<QLineEdit>("leditplateno");
        plate->clear();
        QTest::keyClicks(plate, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
        // Of the 36 characters typed, 32 stay: 26 letters and the digits 0 to 5.
        QCOMPARE(plate->text(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
        plate->clear();
        // Three bytes a character: the eleventh does not fit.
        for (int i = 0; i < 12; ++i) {
            // The character is sent as the text of a key event, since keyClicks is made for Latin
            // characters. The limit counts UTF-8 bytes: ten characters take 30, and an eleventh
            // would need 33 of 32.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x4EAC)));
            QCoreApplication::sendEvent(plate, &press);
        }
        QCOMPARE(plate->text().toUtf8().size(), 30);
        plate->clear();
    }

    void quickRanges_data()
    {
        // The days to go back from today. Today counts as one of the days, so the last 3 begin 2
        // days back and the last 7 begin 6 days back.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("back");
        QTest::newRow("today") << "btnToday" << 0;
        QTest::newRow("last 3") << "btnLast3d" << 2;
        QTest::newRow("last 7") << "btnLast7d" << 6;
    }
    void quickRanges()
    {
        QFETCH(QString, name);
        QFETCH(int, back);
        page().findChild<QPushButton*>(name)->click();
        // On 10 May, "last 7" must give 4 May 00:00:00 to 10 May 23:59:59.
        QCOMPARE(child<QDateTimeEdit>("timeS")->dateTime(), QDateTime(QDate::currentDate().addDays(-back), QTime(0, 0)));
        QCOMPARE(child<QDateTimeEdit>("timeE")->dateTime(), QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    }

    // The video tab of a record's details plays the recording of the record's own channel.
    void detailsPlayOwnChannel()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        chooseDevice(m_nvr.name, {1, 3});
        search(23);
        // A card of the second chosen channel.
        int at = -1;
        // Stops at the first card of channel 3. If the page has none, at stays -1 and the check
        // below ends the test before it is used as an index.
        for (int i = 0; i < page().CardPanel()->CardCount() && at < 0; ++i) {
            auto s = KelRefPtr<LprInfoSnapshot>::Adopt(page().CardPanel()->Cards()[i]->GetSnapshot());
            if (s->chnIndex == 3)
                at = i;
        }
        QVERIFY(at >= 0);
        LprDetailDialog* shown = nullptr;
        // Takes the place of the modal run of the dialog: it is shown without blocking and its
        // pointer kept, so the test can operate it.
        page().CardPanel()->SetDialogRunner([&](LprDetailDialog* d) {
            d->show();
            shown = d;
            return 0;
        });
        page().CardPanel()->OnCardPressed(page().CardPanel()->Cards()[at]);
        button("btnDetail")->click();
        QVERIFY(shown);
        shown->SelectTab(1);
        QVERIFY(shown->PlayControl()->IsVideoMode());
        shown->PlayControl()->findChild<QToolButton*>(QStringLiteral("btnplay"))->click();
        QTRY_VERIFY2_WITH_TIMEOUT(shown->PlayControl()->PlayState() == 1, qPrintable(LastToast()), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(m_nvr.address, m_nvr.port, 3, 2) >= 1, 30000);
        // Comes after the session on channel 3 has been seen. Playback has then surely started,
        // and a 0 for channel 1 means that the first channel was not played in its place.
        QCOMPARE(DeviceWorldTest::StreamSessions(m_nvr.address, m_nvr.port, 1, 2), 0);
        // Closing stops it.
        shown->findChild<QPushButton*>(QStringLiteral("btncancel"))->click();
        // The control reports the stop at once, while the device notices the closed stream a
        // little later, so that check is repeated until it holds. The dialog object must outlive
        // its closing, as it is still read here.
        QCOMPARE(shown->PlayControl()->PlayState(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(m_nvr.address, m_nvr.port, 3, 2), 0, 30000);
    }

    // Devices added, removed or changed: the choice is rebuilt and keeps the chosen name.
    void deviceChanges()
    {
        QComboBox* combo = child<QComboBox>("comboBox");
        combo->setCurrentIndex(combo->findText(m_ipc.name));
        auto names = [&] {
            QStringList n;
            for (int i = 0; i < combo->count(); ++i)
                n << combo->itemText(i);
            return n;
        };
        // Builds the event by hand and passes it straight to the page, so no real device has to
        // come or go. Code 0 is added, 1 removed and 2 changed; a change carries the new object
        // first and the former one second.
        auto event = [&](int code, IVMSData* data, IKelRef* second = nullptr) {
            VMSAppEvent e(2006);
            e.SetId(1);
            e.SetCode(code);
            e.SetData(data, second);
            return page().OnDataChangeEvent(&e);
        };
        auto added = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        added->SetID(9001);
        added->SetName(QStringLiteral("IPC-Added"));
        added->SetType(0);
        // Bit 22 alone is enough to be offered. The simulated plate devices list 22 among their
        // abilities as well.
        added->SetAblity(quint64(1) << 22);
        QCOMPARE(event(0, added.Get()), 0);
        QCOMPARE(names(), (QStringList{QString(), m_nvr.name, m_ipc.name, "IPC-Added"}));
        // The rebuilt choice has to find the chosen name again; simply refilling the box would
        // lose the selection.
        QCOMPARE(combo->currentText(), m_ipc.name);
        // A device without plate recognition is not offered.
        auto changed = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        changed->SetID(9001);
        changed->SetName(QStringLiteral("IPC-Added"));
        changed->SetType(0);
        QCOMPARE(event(2, changed.Get(), added.Get()), 0);
        QCOMPARE(names(), (QStringList{QString(), m_nvr.name, m_ipc.name}));
        // The device already left the choice with the change, so its removal finds nothing to take
        // out. That must still succeed and leave the names as they are.
        QCOMPARE(event(1, changed.Get()), 0);
        QCOMPARE(names(), (QStringList{QString(), m_nvr.name, m_ipc.name}));
        QCOMPARE(combo->currentText(), m_ipc.name);
        QCOMPARE(page().OnDataChangeEvent(nullptr), -1);
    }

    // Five tabs, each with its text as tool tip; "More" switches to pass records (1) or alarm
    // records (2).
    void licencePlatePage()
    {
        PageAnpr anpr(113);
        QCOMPARE(anpr.GetId(), 113);
        QCOMPARE(anpr.GetLabelText(), QStringLiteral("K9224_ANPR_ANPR"));
        QTabWidget* tabs = anpr.Tabs();
        const QStringList texts{"K9225_ANPR_Realtime", "K10769_LicensePlateDatabase", "K10772_LPC", "K9226_ANPR_Pass",
                                "K10771_AlarmRecords"};
        QCOMPARE(tabs->count(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(tabs->tabText(i), texts[i]);
            QCOMPARE(tabs->tabToolTip(i), texts[i]);
        }
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(anpr.AlarmRecords());
        QCOMPARE(anpr.AlarmRecords()->parentWidget(), tabs->widget(4));
        // The value 7 comes last, when tab 3 is open. Staying on 3 shows that an unknown value
        // changes nothing, rather than falling back to the first tab.
        anpr.OnMoreClicked(2);
        QCOMPARE(tabs->currentIndex(), 4);
        anpr.OnMoreClicked(1);
        QCOMPARE(tabs->currentIndex(), 3);
        anpr.OnMoreClicked(7);
        QCOMPARE(tabs->currentIndex(), 3);
    }
};

int main(int argc, char** argv)
{
    // A fixed zone makes the times independent of the machine, and this one has no daylight
    // saving, so the hours searched exist on any day. Both variables are set before the
    // application is constructed, because Qt reads the platform there.
    qputenv("TZ", "Asia/Kolkata");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestAnprPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_anpr_page.moc"
