// The face library page against the in-process device simulator: the devices it offers, the
// lists of a device, paging through a list's pictures, the list and picture operations, the
// device the picture operations reach, and the template.
#include "smart/SmartDetails.h"
#include "smart/face/AddFaceWidget.h"
#include "smart/face/FaceRecordFiles.h"
#include "smart/face/FaceListTree.h"
#include "smart/face/FaceListWidget.h"
#include "smart/face/FacePictureViews.h"
#include <QListWidget>

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetCGI/KelNetCGIFace.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include "support/KeyTranslator.h"
#include "support/LatePipe.h"
#include "support/UiLatency.h"
#include "smart/face/FaceWork.h"

#include <QBuffer>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTextCodec>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <sys/stat.h>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

namespace {

const char* StorePassword = "face-library-5120";

// A JPEG file of exactly size bytes (comment segments pad it) in folder; its path.
QString JpegFile(const QString& folder, int size, const QString& name)
{
    // The picture is one flat colour, so its JPEG is small and the size asked for is reached
    // almost wholly with padding. The image stays decodable at 120 by 150 whatever the size.
    QImage image(120, 150, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // The padding is what is left between the encoded image and size. The sum works when size is
    // at least 4 bytes above the encoded length, since a comment segment takes 4 bytes before any
    // content. When size is below the encoded length the loop does not run and the file keeps its
    // plain length.
    int need = size - jpeg.size();
    QByteArray padding;
    while (need > 0) {
        // A segment is two marker bytes plus a part whose 16-bit length counts itself, so one
        // segment covers at most 2 + 65535 = 65537 bytes of the file.
        int chunk = qMin(need, 65537);
        // A rest of 1 to 3 bytes could not hold another segment. With need 65539 the full chunk of
        // 65537 would leave 2; taking 4 off makes it 65533 and leaves 6, which becomes a segment
        // with two filler bytes.
        if (need - chunk > 0 && need - chunk < 4)
            chunk -= 4;
        // The length field is big-endian and leaves out the two marker bytes, hence chunk - 2; the
        // filler is what remains after marker and length, hence chunk - 4. For the last chunk of 6
        // this gives length 4 and two filler bytes.
        padding += QByteArray("\xFF\xFE", 2) + char((chunk - 2) >> 8) + char((chunk - 2) & 0xFF) + QByteArray(chunk - 4, 'x');
        need -= chunk;
    }
    // The segments go in right after the two-byte start-of-image marker, where a JPEG may carry
    // comments; putting them in front of it would stop the file from being recognised.
    jpeg.insert(2, padding);
    // The bytes are JPEG whatever the name says, which lets a test offer a ".png" that differs
    // from an accepted picture in its name alone. The file is closed when f goes out of scope, so
    // the caller gets the path of a fully written file.
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(jpeg);
    return path;
}

} // namespace

// Runs the face library page, its picture dialog and its import dialog against three simulated
// devices. The store is filled once for the whole class, while the simulator is refilled before
// each test, so the device ids stay valid and the pictures start from known counts. Tests act
// through the page and then compare three views of the result: the page's models, the tree text,
// and the device itself, asked through a CGI handle of the test's own. Dialog and chooser hooks
// are static on the widgets, so a test that sets one has to put it back.
class TestFaceLibraryPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Shared by all tests of the run, so files written here outlive the test that made them; tests
    // that need an untouched folder make their own QTemporaryDir.
    QTemporaryDir m_dir;
    KelWorldDevice m_nvr, m_gate, m_yard;
    unsigned m_nvrId = 0, m_gateId = 0, m_yardId = 0;

    // Valid while m_store exists, that is from initTestCase to the reset in cleanupTestCase.
    DORN_HANDLE h() const { return m_store->h; }

    // Registers a simulated device in the client's store and waits until it reaches the state the
    // tests need. The simulator must already be running the device, or the wait runs out. The
    // result is the store's id, and 0 stands for both a refused create and a state not reached in
    // 20 seconds.
    unsigned AddToStore(const KelWorldDevice& w)
    {
        // Adopt takes over the reference that CreateObject hands out, so the object is released on
        // the early return too.
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(w.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(w.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(w.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        if (DornCreateData(h(), VMSCategory::Device, dev.Get()) != 0)
            return 0;
        // The id is read back after the create call; before it the object has no id from the
        // store.
        const unsigned id = dev->GetID();
        return DornTest::WaitDeviceState(h(), id, 28, 0, 20000) ? id : 0;
    }

    // Describes a device without starting it; it runs once AddDevice gets it. Abilities are
    // ability numbers, and faces is the JSON of its face lists, where "{}" means none. The
    // password follows the length of the name, so "NVR-Lobby" with 9 characters has another one
    // than "IPC-Gate" with 8.
    KelWorldDevice Device(const QString& name, const QList<int>& abilities, const char* faces)
    {
        KelWorldDevice d;
        d.name = name;
        // The port is chosen once and kept in the member, so init() can take the simulator down
        // and bring the device up again where the store expects it.
        d.port = DeviceWorldTest::FreePort();
        d.password = QStringLiteral("lib-secret-%1").arg(name.size());
        d.abilities = abilities;
        d.channels << KelWorldChannel(name + QStringLiteral(" cam"));
        d.faces = QJsonDocument::fromJson(faces).object();
        return d;
    }

    // The base address for the test's own CGI requests. It uses httpPort, a port apart from the
    // one stored by AddToStore. The password goes in unescaped, which works because Device()
    // builds it from letters, digits and hyphens.
    QByteArray Url(const KelWorldDevice& d) const
    {
        return QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(d.password).arg(d.httpPort).toUtf8();
    }

    // The lists of a device as the device tells them.
    std::vector<FACE_LIST_INFO> DeviceLists(const KelWorldDevice& d)
    {
        // A failed connection or query leaves this vector empty, which CountOf then reports as -1
        // for every name.
        std::vector<FACE_LIST_INFO> lists;
        KEL_CGI cgi = nullptr;
        if (KelCGIConfigCreate(&cgi, Url(d).constData()) == 0)
            KelCGIGetFaceList(cgi, &lists);
        KelCGIConfigDelete(cgi);
        return lists;
    }

    // How many pictures the device itself counts in the first list of this name. An empty list
    // gives 0 and a list that is not there gives -1, so tests can tell a list that was deleted
    // from one that merely holds nothing.
    int CountOf(const KelWorldDevice& d, const char* name)
    {
        for (const FACE_LIST_INFO& l : DeviceLists(d))
            if (l.name == name)
                return int(l.count);
        return -1;
    }

    // Builds a page the way the program does: the page is made first, and the event saying that
    // the device data is ready makes it fill its device box and load the first device. On return
    // the lists of that device are in the tree. A timeout only warns, because QVERIFY cannot be
    // used in a function that returns a value; the caller's own checks then fail.
    std::unique_ptr<FaceListWidget> MakePage()
    {
        // The spy is set up before the event is sent so that the load it starts cannot finish
        // unnoticed.
        auto page = std::make_unique<FaceListWidget>();
        page->resize(1280, 720);
        QSignalSpy loaded(page.get(), &FaceListWidget::DeviceLoaded);
        VMSAppEvent init(VMSAppEventType::CategoryReady);
        init.SetId(VMSCategory::Device);
        page->OnDataInitEvent(&init);
        page->show();
        if (!loaded.wait(20000))
            qWarning("no device loaded");
        return page;
    }

    // Switches the page to another device and returns once its lists are loaded. A failing QVERIFY
    // here leaves only this helper, so the calling test still runs on, already marked as failed.
    static void Choose(FaceListWidget& page, unsigned deviceId)
    {
        QSignalSpy loaded(&page, &FaceListWidget::DeviceLoaded);
        const int row = page.DeviceCombo()->findData(deviceId);
        // Setting the index that is already current emits no change, so no load would start and
        // the wait below would run into its timeout.
        if (page.DeviceCombo()->currentIndex() == row)
            return;
        page.DeviceCombo()->setCurrentIndex(row);
        QVERIFY(loaded.wait(20000));
    }

    // Finds a list's row under the device node by its name. Rows read "name(count)", and the
    // bracket is part of the comparison, so "Guests" does not match "Guests B(0)". An invalid
    // index means there is no such list or no device node. Tests look the row up afresh after each
    // change, since a rebuilt tree makes older indexes worthless.
    static QModelIndex ListRow(FaceListWidget& page, const QString& prefix)
    {
        QStandardItem* device = page.TreeModel()->DeviceNode();
        for (int r = 0; device && r < device->rowCount(); ++r)
            if (device->child(r)->text().startsWith(prefix + QLatin1Char('(')))
                return device->child(r)->index();
        return QModelIndex();
    }

    // Runs something that ends in a picture query and returns true once QueryDone has come. The
    // spy exists before the action, and its count is looked at first, because QSignalSpy::wait
    // only notices signals that arrive after it is called.
    static bool Wait(FaceListWidget& page, const std::function<void()>& action)
    {
        QSignalSpy done(&page, &FaceListWidget::QueryDone);
        action();
        // A message box's own event loop may already have delivered the end.
        return !done.isEmpty() || done.wait(20000);
    }

    // Runs an operation of the page and waits for its answer: the operation's code.
    static int Answer(FaceListWidget& page, const std::function<void(std::function<void(int)>)>& operation)
    {
        // A value no operation of these tests returns, so "not answered yet" cannot be taken for
        // code 0 or for a refusal such as -9. After a timeout it is also the result, and the
        // caller's comparison fails.
        const int none = std::numeric_limits<int>::min();
        int code = none;
        operation([&code](int rc) { code = rc; });
        // Both conditions are needed: the callback may run while the page is still busy with its
        // own end of the work, and a test going on at that point would meet a page that does not
        // yet take the next operation.
        if (!QTest::qWaitFor([&] { return code != none && !page.IsBusy(); }, 20000))
            qWarning("the page's operation got no answer");
        return code;
    }

    // Takes a picture file into the picture dialog and waits for the read: whether it was taken.
    static bool Take(AddFaceWidget& dialog, const QString& path)
    {
        // Three states in one int: -1 while the read is under way, then 0 for refused or 1 for
        // taken. Waiting for "not -1" ends at once on a refusal instead of after 20 seconds.
        int taken = -1;
        dialog.TakePictureFile(path, [&taken](bool ok) { taken = ok ? 1 : 0; });
        return QTest::qWaitFor([&] { return taken >= 0; }, 20000) && taken == 1;
    }

    // Opens a list through the slot behind the double-click, with no mouse involved, and waits for
    // its pictures. False means that the list is not in the tree or that the query did not end.
    static bool Open(FaceListWidget& page, const QString& list)
    {
        const QModelIndex row = ListRow(page, list);
        return row.isValid() && Wait(page, [&] { page.OnTreeItemDoubleClicked(row); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Set before any page is built, together with the auto-close below: message boxes are
        // modal, and without the 50 ms limit the first one shown would hold the run, as nobody is
        // there to press its button.
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        INFRA::MessageBox::SetAutoCloseMs(50);
        m_store.reset(new DornTestStore(StorePassword));
        QVERIFY(m_store->ok());
        // The widgets reach the store through the application object, so it needs the handle
        // before the first page or dialog is made.
        CVMSApplication::GetInstance()->SetServerHandle(h());
        DornTest::SetDeviceRecheckInterval(200);
        DeviceWorldTest::Clear();
        // The numbers decide which tests a device serves. Ability 27 puts it in the page's device
        // box, so the NVR and the gate are offered; ability 25 lets the smart face dialog list it,
        // which leaves the NVR alone. "persons" is an inclusive range: [1, 45] gives Staff 45
        // pictures and [46, 48] gives Visitors 3.
        m_nvr = Device(QStringLiteral("NVR-Lobby"), {0, 1, 20, 25, 26, 27},
                       R"({"databases": [{"id": 0, "name": "Staff", "persons": [1, 45]},
                                         {"id": 1, "name": "Visitors", "persons": [46, 48], "dynamic": true},
                                         {"id": 2, "name": "Empty", "persons": []}]})");
        m_nvr.type = 1;
        m_gate = Device(QStringLiteral("IPC-Gate"), {0, 20, 26, 27}, R"({"databases": [{"id": 0, "name": "Blocklist", "persons": [47, 48]}]})");
        // The counterexample: a device that is online and in the store but lacks ability 27, so it
        // must not show up in the box.
        m_yard = Device(QStringLiteral("IPC-Yard"), {20}, "{}");
        // The simulator has to run the devices before AddToStore, which waits for each one to be
        // reached.
        for (KelWorldDevice* d : {&m_nvr, &m_gate, &m_yard})
            QCOMPARE(DeviceWorldTest::AddDevice(*d), 0);
        // The order of these calls fixes the order of the ids, and with it which device a new page
        // opens with: the NVR.
        m_nvrId = AddToStore(m_nvr);
        m_gateId = AddToStore(m_gate);
        m_yardId = AddToStore(m_yard);
        QVERIFY(m_nvrId && m_gateId && m_yardId);
    }

    void cleanupTestCase()
    {
        // Workers may still be busy with a device or a file after their widget is gone. They have
        // to end before the store and the simulator are taken away beneath them.
        QTRY_COMPARE_WITH_TIMEOUT(FaceWork::Running(), 0, 60000);
        // The pointer is still null when initTestCase stopped before making the store. Otherwise
        // the store is left to settle first, then the application lets go of the handle, and last
        // the store goes, so nothing can pick up a handle that is already closed.
        if (m_store) {
            DornTest::WaitIdle(h(), 5000);
            CVMSApplication::GetInstance()->SetServerHandle(nullptr);
            m_store.reset();
        }
        DeviceWorldTest::Clear();
    }

    // Every test starts from the world's lists.
    void init()
    {
        // Clearing drops whatever the last test added, deleted or renamed on the devices, as well
        // as a device it took offline. The members still hold the first description, ports and
        // passwords included, so the ids in the store go on leading to the same devices.
        DeviceWorldTest::Clear();
        for (KelWorldDevice* d : {&m_nvr, &m_gate, &m_yard})
            QCOMPARE(DeviceWorldTest::AddDevice(*d), 0);
        // Set again so that a test which changed the delay does not pass its own value on to the
        // next.
        INFRA::MessageBox::SetAutoCloseMs(50);
    }

    // Devices with face libraries are offered in id order; the first one's lists load.
    void devicesOffered()
    {
        auto page = MakePage();
        QCOMPARE(page->DeviceCombo()->count(), 2);
        QCOMPARE(page->DeviceCombo()->itemText(0), QStringLiteral("NVR-Lobby"));
        QCOMPARE(page->DeviceCombo()->itemText(1), QStringLiteral("IPC-Gate"));
        // The yard is known to the store under a valid id, so -1 here means it was left out for
        // its abilities and not because it is absent.
        QCOMPARE(page->DeviceCombo()->findData(m_yardId), -1);
        QVERIFY(ListRow(*page, QStringLiteral("Staff")).isValid());
        QCOMPARE(ListRow(*page, QStringLiteral("Staff")).data().toString(), QStringLiteral("Staff(45)"));
        QCOMPARE(ListRow(*page, QStringLiteral("Visitors")).data(258).toInt(), 1);
        // Also shows that the tree holds one device at a time: after the switch the device node is
        // the gate, with its own 2 pictures in Blocklist.
        Choose(*page, m_gateId);
        QCOMPARE(page->TreeModel()->DeviceNode()->text(), QStringLiteral("IPC-Gate"));
        QCOMPARE(ListRow(*page, QStringLiteral("Blocklist")).data().toString(), QStringLiteral("Blocklist(2)"));
    }

    // 45 pictures in 3 pages: previous and next stop at the ends; a typed page is held to the
    // pages there are; an empty entry does nothing.
    void paging()
    {
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        QCOMPARE(page->Total(), 45);
        QCOMPARE(page->CurrentPage(), 1);
        // With 20 pictures to a page, 45 make pages of 20, 20 and 5; the row counts of this test
        // follow from that.
        QCOMPARE(page->TableModel()->GetRowCount(), 20);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("label_currentPage"))->text(), QStringLiteral("1"));
        // A query would make the page busy before the slot returns, so checking IsBusy right after
        // the call is enough to show that none was started.
        page->on_btnPrePage_clicked();
        QVERIFY(!page->IsBusy()); // on page 1: nothing
        auto* entry = page->findChild<QLineEdit*>(QStringLiteral("lineEdit_PageNum"));
        // 99 lies beyond page 3, so the query goes to page 3 and the entry is rewritten to say so.
        // Below, 0 is raised to page 1 in the same way.
        entry->setText(QStringLiteral("99"));
        QVERIFY(Wait(*page, [&] { page->on_lineEdit_PageNum_returnPressed(); }));
        QCOMPARE(entry->text(), QStringLiteral("3"));
        QCOMPARE(page->CurrentPage(), 3);
        QCOMPARE(page->TableModel()->GetRowCount(), 5);
        page->on_btnNextPage_clicked();
        QVERIFY(!page->IsBusy()); // on the last page: nothing
        entry->setText(QStringLiteral("0"));
        QVERIFY(Wait(*page, [&] { page->on_lineEdit_PageNum_returnPressed(); }));
        QCOMPARE(entry->text(), QStringLiteral("1"));
        QCOMPARE(page->CurrentPage(), 1);
        // Cleared text is no number. It must be ignored and not read as 0, which the step above
        // would have turned into a query for page 1.
        entry->clear();
        page->on_lineEdit_PageNum_returnPressed();
        QVERIFY(!page->IsBusy());
        QVERIFY(Wait(*page, [&] { page->on_btnNextPage_clicked(); }));
        QCOMPARE(page->CurrentPage(), 2);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("label_currentPage"))->text(), QStringLiteral("2"));
    }

    // A list opened by the operator's double-click on its row shows the pictures its row counts,
    // and the page's buttons come on as a first query makes them.
    void doubleClickOpensList_data()
    {
        // The expected rows are those of the first page: Staff has 45 pictures but shows 20, while
        // Visitors shows all of its 3.
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("rows");
        QTest::newRow("Staff(45)") << "Staff" << 20;
        QTest::newRow("Visitors(3)") << "Visitors" << 3;
    }
    void doubleClickOpensList()
    {
        QFETCH(QString, list);
        QFETCH(int, rows);
        auto page = MakePage();
        // The test aims real mouse events at a position in the view, so the window has to be up
        // and laid out before the row's rectangle means anything.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        for (const char* name : {"btnAdd", "btnImport", "btnExport"})
            QVERIFY(!page->findChild<QPushButton*>(QLatin1String(name))->isEnabled());
        const QModelIndex row = ListRow(*page, list);
        QVERIFY(row.isValid());
        // visualRect is empty for a row outside the visible part of the view, so the row is
        // scrolled in before its rectangle is taken.
        page->Tree()->scrollTo(row);
        const QRect at = page->Tree()->visualRect(row);
        QVERIFY(!at.isEmpty());
        QSignalSpy done(page.get(), &FaceListWidget::QueryDone);
        // A single click followed by the double-click, as an operator's hand delivers them. Going
        // through the viewport covers the connection from the view to the page, which Open()
        // bypasses by calling the slot directly.
        QTest::mouseClick(page->Tree()->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseDClick(page->Tree()->viewport(), Qt::LeftButton, {}, at.center());
        QVERIFY(!done.isEmpty() || done.wait(20000));
        QCOMPARE(page->TableModel()->GetRowCount(), rows);
        for (const char* name : {"btnAdd", "btnImport", "btnDownTemplate", "btnSearch", "btnReset"})
            QVERIFY2(page->findChild<QPushButton*>(QLatin1String(name))->isEnabled(), name);
    }

    // The hidden per-page choice sits between next and the page entry and changes nothing:
    // pages hold 20 pictures.
    void perPageBox()
    {
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        auto* perPage = page->findChild<QComboBox*>(QStringLiteral("cbBox_perpageNum"));
        QVERIFY(perPage);
        // isVisible is meaningful here because MakePage has shown the page; on a page that was
        // never shown each child would report false.
        QVERIFY(!perPage->isVisible());
        QCOMPARE(perPage->count(), 14);
        QCOMPARE(perPage->itemText(0), QStringLiteral("1per page"));
        QCOMPARE(perPage->itemText(13), QStringLiteral("14per page"));
        QVERIFY(!perPage->itemData(0).isValid());
        // Neighbours are compared by their index in the layout, not by position on screen, because
        // a hidden widget takes no room there.
        QLayout* bar = page->findChild<QWidget*>(QStringLiteral("widget"))->layout();
        QCOMPARE(bar->indexOf(perPage), bar->indexOf(page->findChild<QWidget*>(QStringLiteral("btnNextPage"))) + 1);
        QCOMPARE(bar->indexOf(page->findChild<QWidget*>(QStringLiteral("label_goto"))), bar->indexOf(perPage) + 1);
        // Index 4 is the entry for 5 pictures to a page. If it had an effect there would be a
        // query, or the 20 rows would shrink to 5.
        perPage->setCurrentIndex(4);
        QVERIFY(!page->IsBusy());
        QCOMPARE(page->TableModel()->GetRowCount(), 20);
        QCOMPARE(page->CurrentPage(), 1);
    }

    // A search asks the current page of the filtered pictures; opening a list drops the filter.
    void searchAndOpen()
    {
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        // Typing alone changes nothing; the filter takes hold with the search button. Of the 45
        // pictures 3 match.
        page->findChild<QLineEdit*>(QStringLiteral("lineEdit_name"))->setText(QStringLiteral("Anna"));
        QVERIFY(Wait(*page, [&] { page->on_btnSearch_clicked(); }));
        QCOMPARE(page->Total(), 3);
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        QCOMPARE(page->Total(), 45);
        // The entry keeps its text although the filter is gone: the text field and the filter in
        // force are two things, and the full count of 45 shows that opening a list does not read
        // the field.
        QCOMPARE(page->findChild<QLineEdit*>(QStringLiteral("lineEdit_name"))->text(), QStringLiteral("Anna"));
    }

    // A list without pictures: the buttons come on, the pager tells 0 pages on page 1 (not the
    // pages of the list shown before), next page stays at 1.
    void emptyList()
    {
        // The page count reads back from the text the pager shows.
        KeyTranslator pages{{"K4104_PgTotal", 1}};
        // Installed before the page is built so that the page's own texts go through it too. It
        // makes the pager text show its argument, as in "K4104_PgTotal[1]", which turns the page
        // count into something the test can compare. As a local object it is taken out of the
        // application when the test ends.
        QCoreApplication::installTranslator(&pages);
        auto page = MakePage();
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("btnSearch"))->isEnabled());
        QVERIFY(Open(*page, QStringLiteral("Visitors")));
        auto* current = page->findChild<QLabel*>(QStringLiteral("label_currentPage"));
        auto* total = page->findChild<QLabel*>(QStringLiteral("label_TotalCount"));
        auto* entry = page->findChild<QLineEdit*>(QStringLiteral("lineEdit_PageNum"));
        // Kept now, because the label is rewritten with each list opened. The 3 pictures of
        // Visitors make one page, the contrast to the 0 pages expected for an empty list.
        const QString onePage = total->text();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        // Going to page 2 first gives the pager something to forget; opening Empty from page 1
        // would pass even if the old page number were carried over.
        QVERIFY(Wait(*page, [&] { page->on_btnNextPage_clicked(); }));
        QCOMPARE(current->text(), QStringLiteral("2"));
        QVERIFY(Open(*page, QStringLiteral("Empty")));
        QCOMPARE(page->Total(), 0);
        QCOMPARE(page->TableModel()->GetRowCount(), 0);
        QCOMPARE(current->text(), QStringLiteral("1"));
        QCOMPARE(entry->text(), QStringLiteral("1"));
        QCOMPARE(total->text(), QStringLiteral("K4104_PgTotal[0]"));
        QCOMPARE(onePage, QStringLiteral("K4104_PgTotal[1]"));
        // A search that finds nothing on page 2 of a list comes back to page 1 of 0.
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        QVERIFY(Wait(*page, [&] { page->on_btnNextPage_clicked(); }));
        // The search starts on page 2, where an empty result has no such page. The page number has
        // to return to 1 even though the page count is 0.
        page->findChild<QLineEdit*>(QStringLiteral("lineEdit_name"))->setText(QStringLiteral("Nobody by this name"));
        QVERIFY(Wait(*page, [&] { page->on_btnSearch_clicked(); }));
        QCOMPARE(page->CurrentPage(), 1);
        QCOMPARE(current->text(), QStringLiteral("1"));
        QCOMPARE(total->text(), QStringLiteral("K4104_PgTotal[0]"));
        page->findChild<QLineEdit*>(QStringLiteral("lineEdit_name"))->clear();
        QVERIFY(Open(*page, QStringLiteral("Empty")));
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnSearch"))->isEnabled());
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnDownTemplate"))->isEnabled());
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("btnDelete"))->isEnabled());
        // With 0 pages the current page, 1, is already past the last one, so a test for "not equal
        // to the last page" would let this click through; nothing may be queried.
        page->on_btnNextPage_clicked();
        QVERIFY(!page->IsBusy());
        QCOMPARE(page->CurrentPage(), 1);
    }

    // Add, rename, switch auto import and delete a list: the tree and the device agree.
    void listOperations()
    {
        auto page = MakePage();
        FACE_LIST_INFO added;
        added.name = "Guests";
        // New lists go to the device in the tree, which after MakePage is the NVR.
        QCOMPARE(Answer(*page, [&](std::function<void(int)> then) { page->AddList(added, then); }), 0);
        QCOMPARE(ListRow(*page, QStringLiteral("Guests")).data().toString(), QStringLiteral("Guests(0)"));
        // Role 257 carries the list's id, the key by which GetList and DeleteList find a list.
        // Unlike the name it survives the rename below, so it is fetched once here.
        const uint32_t id = ListRow(*page, QStringLiteral("Guests")).data(257).toUInt();
        FACE_LIST_INFO second;
        second.name = "Second dynamic";
        second.dynamic = true;
        // Visitors is already dynamic, and the device takes no second list of that kind. The
        // refusal comes through as the operation's code, and the tree must not gain a row for it.
        QCOMPARE(Answer(*page, [&](std::function<void(int)> then) { page->AddList(second, then); }), -9);
        QVERIFY(!ListRow(*page, QStringLiteral("Second dynamic")).isValid());

        FACE_LIST_INFO renamed;
        // The record is fetched whole and then only its name changed, so the modify request sends
        // the other fields as they were.
        page->TreeModel()->GetList(id, &renamed);
        renamed.name = "Guests B";
        QCOMPARE(Answer(*page, [&](std::function<void(int)> then) { page->ModifyList(renamed, then); }), 0);
        QVERIFY(ListRow(*page, QStringLiteral("Guests B")).isValid());
        // 0 is the success case: the list exists under its new name and holds no pictures. A
        // rename that never reached the device would give -1.
        QCOMPARE(CountOf(m_nvr, "Guests B"), 0);

        const uint32_t visitors = ListRow(*page, QStringLiteral("Visitors")).data(257).toUInt();
        QCOMPARE(Answer(*page, [&](std::function<void(int)> then) { page->ToggleAutoImport(visitors, then); }), 0);
        QCOMPARE(ListRow(*page, QStringLiteral("Visitors")).data(259).toBool(), true);
        // The tree's role 259 shows what the page believes; this loop reads the flag from the
        // device itself, so a switch made in the tree alone would be caught.
        bool on = false;
        for (const FACE_LIST_INFO& l : DeviceLists(m_nvr))
            if (l.name == "Visitors")
                on = l.autoImport;
        QVERIFY(on);

        QCOMPARE(Answer(*page, [&](std::function<void(int)> then) { page->DeleteList(id, then); }), 0);
        QVERIFY(!ListRow(*page, QStringLiteral("Guests B")).isValid());
        QCOMPARE(CountOf(m_nvr, "Guests B"), -1);
        // Back to Staff, Visitors and Empty: the refused list and the deleted one have left
        // nothing behind in the page's own list either.
        QCOMPARE(int(page->Lists().size()), 3);
    }

    // The device box follows the store: a device added while the program runs joins it once it
    // tells its face library ability (a change whose "before" lacks it), a rename shows in the
    // box and on the tree's device node, a removal takes the item (and the tree with the last).
    void deviceBoxFollowsTheStore()
    {
        auto page = MakePage();
        QComboBox* box = page->DeviceCombo();
        QCOMPARE(box->count(), 2);
        // Builds the event the store sends on a change: code 0 for added, 1 for removed, 2 for
        // changed. It holds the device pointers as given, so the caller's references have to live
        // through the call. Sending events by hand leaves the store itself alone, and later tests
        // find the same devices.
        auto event = [](int code, IVMSDataDEV* now, IVMSDataDEV* before) {
            auto e = std::make_unique<VMSAppEvent>(VMSAppEventType::DataChanged);
            e->SetId(VMSCategory::Device);
            e->SetCode(code);
            e->SetData(now, before);
            return e;
        };
        // A device that exists in the event only. The ability argument is a bit mask, bit n
        // standing for ability n.
        auto device = [](unsigned id, const QString& name, quint64 ability) {
            auto d = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            d->SetID(id);
            d->SetName(name);
            d->SetAblity(ability);
            return d;
        };
        // Added while offline (no abilities known yet), then reached.
        const unsigned newId = 9001;
        auto offline = device(newId, QStringLiteral("IPC-Hall"), 0);
        QCOMPARE(page->OnDataChangeEvent(event(0, offline.Get(), nullptr).get()), 0);
        QCOMPARE(box->findData(newId), -1);
        // The shift binds tighter than the bar, so this sets bits 27 and 0. Bit 27 is what earns
        // the device its place in the box; the earlier object, with no bits at all, serves as the
        // "before".
        auto online = device(newId, QStringLiteral("IPC-Hall"), quint64(1) << 27 | 1);
        QCOMPARE(page->OnDataChangeEvent(event(2, online.Get(), offline.Get()).get()), 0);
        // The two devices already there hold indexes 0 and 1, and the new id is the highest, so
        // the item lands at index 2.
        QCOMPARE(box->findData(newId), 2);
        QCOMPARE(box->itemText(2), QStringLiteral("IPC-Hall"));

        // The shown device renamed.
        auto nvr = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // Fetches the stored device so that the pair handed to the event is complete. The
        // duplicate differs from it in the name alone, which means that the page sees a rename and
        // no change of abilities.
        QCOMPARE(DornGetDev(h(), m_nvrId, nvr.Get()), 0);
        auto renamed = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(nvr->Duplicate()));
        renamed->SetName(QStringLiteral("NVR-Hall"));
        QCOMPARE(page->OnDataChangeEvent(event(2, renamed.Get(), nvr.Get()).get()), 0);
        QCOMPARE(box->itemText(box->findData(m_nvrId)), QStringLiteral("NVR-Hall"));
        QCOMPARE(page->TreeModel()->DeviceNode()->text(), QStringLiteral("NVR-Hall"));

        // Removals; the last one empties the tree.
        QCOMPARE(page->OnDataChangeEvent(event(1, online.Get(), nullptr).get()), 0);
        QCOMPARE(box->findData(newId), -1);
        // Removing the device on show makes the page go on to the next one, and that load ends
        // later, so the spy must be in place before the event is sent. The removal before this one
        // concerned a device not on show and needed no wait.
        QSignalSpy loaded(page.get(), &FaceListWidget::DeviceLoaded);
        QCOMPARE(page->OnDataChangeEvent(event(1, renamed.Get(), nullptr).get()), 0);
        QVERIFY(loaded.wait(20000));
        QCOMPARE(page->TreeModel()->DeviceNode()->text(), QStringLiteral("IPC-Gate"));
        auto gate = device(m_gateId, QStringLiteral("IPC-Gate"), quint64(1) << 27);
        QCOMPARE(page->OnDataChangeEvent(event(1, gate.Get(), nullptr).get()), 0);
        // With no device left there is nothing to load, so box and tree are checked straight after
        // the event, without a wait.
        QCOMPARE(box->count(), 0);
        QCOMPARE(page->TreeModel()->rowCount(), 0);
    }

    // A picture deleted from its row or its tile takes one from its list's count in the tree.
    void deleteCountsInTree_data()
    {
        // Both ways delete the same picture, the one in row 0: "row" addresses it by its row and
        // "tile" by its id. The expected counts are therefore the same.
        QTest::addColumn<bool>("tile");
        QTest::newRow("row") << false;
        QTest::newRow("tile") << true;
    }

    void deleteCountsInTree()
    {
        QFETCH(bool, tile);
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        QCOMPARE(ListRow(*page, QStringLiteral("Staff")).data().toString(), QStringLiteral("Staff(45)"));
        const int shown = page->TableModel()->GetRowCount();
        if (tile)
            QCOMPARE(Answer(*page, [&](std::function<void(int)> then) { page->DeletePictureById(page->TableModel()->GetRowData(0)->GetID(), then); }), 0);
        else
            QCOMPARE(Answer(*page, [&](std::function<void(int)> then) { page->DeletePictureRow(0, then); }), 0);
        // One row fewer than the 20 before, which shows that the page was not filled up again from
        // the next one. The count in the tree, 45 to 44, has to be adjusted by the page itself.
        QCOMPARE(page->TableModel()->GetRowCount(), shown - 1);
        QCOMPARE(CountOf(m_nvr, "Staff"), 44);
        QCOMPARE(ListRow(*page, QStringLiteral("Staff")).data().toString(), QStringLiteral("Staff(44)"));
        // Updating the count must not move the selection: the opened list stays the current row.
        QVERIFY(page->Tree()->currentIndex() == ListRow(*page, QStringLiteral("Staff")));
    }

    // The delete button of a list deletes it at once; when the device refuses (here: it cannot
    // be reached) a warning says so and the list stays in the tree.
    void failedListDeleteIsTold()
    {
        auto page = MakePage();
        const QModelIndex visitors = ListRow(*page, QStringLiteral("Visitors"));
        QVERIFY(visitors.isValid());
        // Takes all devices away while the page still shows their lists, so the request finds
        // nobody to answer it. init() brings them back for the next test.
        DeviceWorldTest::Clear();
        const int shown = INFRA::MessageBox::ShownCount();
        // Action 0 on a tree row is its delete button. The box is counted and not only read, so
        // that a text left by an earlier box cannot pass for this warning.
        page->OnTreeAction(page->Tree(), visitors, 0);
        QTRY_COMPARE_WITH_TIMEOUT(INFRA::MessageBox::ShownCount(), shown + 1, 20000);
        QVERIFY(!page->IsBusy());
        QCOMPARE(INFRA::MessageBox::LastText(), FaceListWidget::tr("K0515_DeleteFail"));
        QVERIFY(ListRow(*page, QStringLiteral("Visitors")).isValid());
        QCOMPARE(int(page->Lists().size()), 3);
    }

    // Ticked pictures are modelled, copied into another list (whose count grows) and deleted.
    void pictureOperations()
    {
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        page->TableModel()->SetRowChecked(0, true);
        page->TableModel()->SetRowChecked(2, true);
        // Called by hand because the buttons follow the ticks through this slot; the check of
        // btnDelete below depends on it.
        page->OnsigItemCheckStateChange();
        QCOMPARE(page->GetSelectedPics().size(), 2);
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnDelete"))->isEnabled());
        // The id is copied out, as the picture record it is read from does not outlast the queries
        // that follow.
        const uint32_t first = page->GetSelectedPics().at(0)->id;

        QVERIFY(Wait(*page, [&] { page->Modeling([](int rc) { QCOMPARE(rc, 0); }); }));
        // Column 8 shows whether a picture is modelled. Row 0 was ticked and changes; row 1 lay
        // between the two ticked rows and has to stay as it was.
        QCOMPARE(page->TableModel()->GetColumnData(page->TableModel()->GetRowData(0), 8).toString(),
                 QStringLiteral("K6964_ModelingSuccess"));
        QCOMPARE(page->TableModel()->GetColumnData(page->TableModel()->GetRowData(1), 8).toString(),
                 QStringLiteral("K6965_Unmodeled"));

        // The query that ended the modelling brought in new rows, so the ticks are set again. The
        // same is done before the delete further down.
        page->TableModel()->SetRowChecked(0, true);
        page->TableModel()->SetRowChecked(2, true);
        // The copy reloads the lists to refresh their counts. That load may end before Answer
        // returns or after it, which is why the spy is made first and checked for an earlier
        // signal.
        QSignalSpy reloaded(page.get(), &FaceListWidget::DeviceLoaded);
        const uint32_t visitors = ListRow(*page, QStringLiteral("Visitors")).data(257).toUInt();
        QCOMPARE(Answer(*page, [&](std::function<void(int)> then) { page->CopySelectedTo({visitors}, then); }), 0);
        QVERIFY(!reloaded.isEmpty() || reloaded.wait(20000));
        // 3 pictures plus the 2 copied. Tree and device are asked separately, since the tree could
        // be right by mere arithmetic.
        QCOMPARE(ListRow(*page, QStringLiteral("Visitors")).data().toString(), QStringLiteral("Visitors(5)"));
        QCOMPARE(CountOf(m_nvr, "Visitors"), 5);

        page->TableModel()->SetRowChecked(0, true);
        page->TableModel()->SetRowChecked(2, true);
        QVERIFY(Wait(*page, [&] { page->DeleteSelectedPictures([](int rc) { QCOMPARE(rc, 0); }); }));
        // 45 less the 2 deleted; copying took nothing out of Staff.
        QCOMPARE(page->Total(), 43);
        QCOMPARE(CountOf(m_nvr, "Staff"), 43);
        QVERIFY(page->TableModel()->FindDataByID(first) < 0);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K10192_DeleteSuccessfully"));

        // A row's own delete takes the row without a new query.
        const uint32_t row0 = page->TableModel()->GetRowData(0)->GetID();
        QCOMPARE(Answer(*page, [&](std::function<void(int)> then) { page->DeletePictureRow(0, then); }), 0);
        // The query after the bulk delete had filled the page to 20 again from the 43 left. This
        // delete runs no query, so 19 rows remain while the device goes down to 42.
        QCOMPARE(page->TableModel()->GetRowCount(), 19);
        QVERIFY(page->TableModel()->FindDataByID(row0) < 0);
        QCOMPARE(CountOf(m_nvr, "Staff"), 42);
    }

    // Table and tiles hold the same pictures; with the tiles shown the selection is read from
    // them, last tile first; a tile's delete takes its picture off the device, the tile and the row.
    void tilesAndTable()
    {
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        QCOMPARE(page->Tiles()->Count(), 20);
        QVERIFY(!page->Grid()->isVisible());
        // Ticked before the switch to show that table and tiles keep separate ticks: this one does
        // not count while the tiles are up and is found again at the end.
        page->TableModel()->SetRowChecked(0, true);
        page->on_toolButton_pic_clicked();
        QVERIFY(page->Grid()->isVisible());
        QVERIFY(!page->Table()->isVisible());
        QVERIFY(page->GetSelectedPics().isEmpty()); // the table's tick is not the tiles'
        page->Tiles()->TileAt(2)->SetChecked(true);
        page->Tiles()->TileAt(5)->SetChecked(true);
        const QList<const PIC_INFO*> picked = page->GetSelectedPics();
        QCOMPARE(picked.size(), 2);
        // Tile 5 was ticked after tile 2 and also stands behind it; the selection lists it first
        // because the tiles are walked from the last to the first. Code that deletes while walking
        // this list relies on no index shifting.
        QCOMPARE(picked.at(0)->id, page->Tiles()->TileAt(5)->Info().id);
        QCOMPARE(picked.at(1)->id, page->Tiles()->TileAt(2)->Info().id);
        QCOMPARE(page->Tiles()->TileAt(0)->NameLabel()->text(), QStringLiteral("Anna Berg"));
        // A copy, because the tile that holds the record is gone after the delete.
        const uint32_t id = page->Tiles()->TileAt(5)->Info().id;
        QCOMPARE(Answer(*page, [&](std::function<void(int)> then) { page->DeletePictureById(id, then); }), 0);
        QCOMPARE(page->Tiles()->Count(), 19);
        QCOMPARE(page->TableModel()->GetRowCount(), 19);
        QCOMPARE(CountOf(m_nvr, "Staff"), 44);
        page->on_toolButton_list_clicked();
        QVERIFY(page->Table()->isVisible());
        // The tick on row 0 from the start of the test: the tile deleted was another picture, and
        // switching views did not clear the table.
        QCOMPARE(page->GetSelectedPics().size(), 1);
    }

    // The pictures on show belong to the device of their list: choosing another device for the
    // tree leaves them, and deleting them reaches their own device only.
    void picturesReachTheirDevice()
    {
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        // Staff on the NVR and Blocklist on the gate both have list id 0, so the id alone cannot
        // tell where a request belongs. A delete sent to the device now in the tree would be aimed
        // at a list that exists there.
        Choose(*page, m_gateId);
        QCOMPARE(page->TableModel()->GetRowCount(), 20);
        page->TableModel()->SetRowChecked(0, true);
        QVERIFY(Wait(*page, [&] { page->DeleteSelectedPictures([](int rc) { QCOMPARE(rc, 0); }); }));
        QCOMPARE(CountOf(m_nvr, "Staff"), 44);
        QCOMPARE(CountOf(m_gate, "Blocklist"), 2);
        // The total comes from the query after the delete, so that query went to the NVR as well;
        // from the gate it would be 2.
        QCOMPARE(page->Total(), 44);
        QCOMPARE(page->TreeModel()->DeviceNode()->text(), QStringLiteral("IPC-Gate"));
    }

    // The template is saved once; onto an existing file it fails.
    void templateSavesOnce()
    {
        QTemporaryDir program;
        QFile zip(program.filePath(QStringLiteral("Template.zip")));
        QVERIFY(zip.open(QIODevice::WriteOnly));
        zip.write("PK-template");
        // Closed before the page copies it, so that the bytes are in the file and not in a buffer.
        zip.close();
        FaceListWidget::SetProgramFolder(program.path());
        const QString target = m_dir.filePath(QStringLiteral("saved.zip"));
        // Stands in for the save dialog. It gives a target only when the proposed name is right,
        // so a wrong proposal ends as a cancelled dialog, and the check for the success text
        // fails.
        FaceListWidget::SetSaveChooser([&](QWidget*, const QString& proposed) {
            return proposed == QLatin1String("Template.zip") ? target : QString();
        });
        auto page = MakePage();
        page->on_btnDownTemplate_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsBusy(), 20000);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K2355_SaveSuccessfully"));
        QFile saved(target);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("PK-template"));
        // The first run left the target in place, and this time the copy must fail and not
        // overwrite it.
        page->on_btnDownTemplate_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsBusy(), 20000);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K0645_SaveFailed"));
        // The hooks are static and the chooser refers to locals of this test, so they are taken
        // back before those locals go.
        FaceListWidget::SetSaveChooser(nullptr);
        FaceListWidget::SetProgramFolder(QString());
    }

    // The template is copied on the page's worker: with the program's template a pipe nobody
    // writes yet (a disk that does not give the bytes), the UI thread goes on and the page is
    // busy; once the pipe is opened the copy is saved (what a pipe's copy holds is the file
    // system's affair: the regular template's bytes are checked above).
    void templateWaitsOffTheUiThread()
    {
        QTemporaryDir program;
        const QString pipe = program.filePath(QStringLiteral("Template.zip"));
        const QString target = m_dir.filePath(QStringLiteral("piped.zip"));
        // m_dir is shared, and a target that exists makes the save fail, so anything left under
        // this name is cleared away.
        QFile::remove(target);
        FaceListWidget::SetProgramFolder(program.path());
        FaceListWidget::SetSaveChooser([&](QWidget*, const QString&) { return target; });
        // Undoes the static hooks on every way out, including the returns hidden in the QVERIFY
        // macros.
        auto hooks = qScopeGuard([] {
            FaceListWidget::SetSaveChooser(nullptr);
            FaceListWidget::SetProgramFolder(QString());
        });
        LatePipe late(pipe, "PK-piped");
        QVERIFY(late.Made());
        auto page = MakePage();
        const QString before = INFRA::MessageBox::LastText();
        UiLatencyProbe probe;
        probe.Start();
        page->on_btnDownTemplate_clicked();
        // Waits for the page to become busy or for a message to appear. The second half lets a run
        // that fails at once end here instead of using up the 20 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(page->IsBusy() || INFRA::MessageBox::LastText() != before, 20000);
        // The longest time the event loop stood still. A copy made on the UI thread would hang in
        // opening the pipe, and the figure would be far above the 200 ms allowed.
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        // The pipe has not been written yet, so the copy must still be waiting; a page that was
        // idle now would have claimed an end too early.
        QVERIFY(page->IsBusy());
        late.Release();
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsBusy(), 20000);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K2355_SaveSuccessfully"));
        QVERIFY(QFile::exists(target));
    }

    // Mode 1 takes a picture of 131072 bytes and refuses one of 131073 (keeping the previous);
    // the page's Add stores it in the opened list and queries again.
    void addPicture()
    {
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        // 131072 is 128 * 1024, the largest size the dialog takes. The second file is one byte
        // over it, so the two pin the limit from both sides.
        const QString taken = JpegFile(m_dir.path(), 131072, QStringLiteral("taken.jpg"));
        const QString refused = JpegFile(m_dir.path(), 131073, QStringLiteral("refused.jpg"));
        // Runs in place of the dialog's modal loop. It returns whether the dialog was accepted; on
        // false the page does not query again, and the Wait below reports the failure.
        FaceListWidget::SetPictureDialogRunner([&](AddFaceWidget& d) {
            AddFaceWidget::SetFileChooser([&](QWidget*) { return taken; });
            d.OnbtnSelectImgClicked();
            QTest::qWaitFor([&] { return !d.Busy(); }, 20000);
            AddFaceWidget::SetFileChooser([&](QWidget*) { return refused; });
            d.OnbtnSelectImgClicked();
            QTest::qWaitFor([&] { return !d.Busy(); }, 20000);
            AddFaceWidget::SetFileChooser(nullptr);
            // After the refused file the dialog must have warned and must still hold the first
            // picture, all 131072 bytes of it.
            if (INFRA::MessageBox::LastText() != QLatin1String("K8327_PictureNoMoreThan128KB") || d.PictureBytes().size() != 131072)
                return false;
            d.findChild<QLineEdit*>(QStringLiteral("lineEdit_name"))->setText(QStringLiteral("Zoe Neu"));
            d.OnbtnOkClick();
            return QTest::qWaitFor([&] { return !d.Busy(); }, 20000) && d.result() == 1;
        });
        QVERIFY(Wait(*page, [&] { page->on_btnAdd_clicked(); }));
        FaceListWidget::SetPictureDialogRunner(nullptr);
        QCOMPARE(page->Total(), 46);
        QCOMPARE(CountOf(m_nvr, "Staff"), 46);
    }

    // Mode 1 without a picture sends no picture (null, 0, "0x0") and the device refuses it.
    void addWithoutPicture()
    {
        AddFaceWidget dialog(nullptr, 1);
        // Zeroed first, so that each value checked below that is not zero was written by the
        // dialog.
        PIC_INFO info{};
        dialog.GetPicInfo(&info);
        QVERIFY(!info.picture);
        QCOMPARE(info.pictureSize, 0u);
        QCOMPARE(QByteArray(info.resolution), QByteArray("0x0"));
        QCOMPARE(QByteArray(info.gender), QByteArray("U"));
        QCOMPARE(QByteArray(info.certificateType), QByteArray("IDENT"));
        dialog.SetDeviceId(m_nvrId);
        dialog.SetFaceListId(0);
        // List id 0 on the NVR is Staff. The dialog still sends the request, the device turns it
        // down, and the dialog stays unaccepted with result 0.
        dialog.OnbtnOkClick();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Busy(), 20000);
        QCOMPARE(dialog.result(), 0);
        QCOMPARE(CountOf(m_nvr, "Staff"), 45);
    }

    // Modify shows the row's person, sends "U" for "UN", cuts a long name at a character within
    // 63 bytes and leaves the picture on the device as it was.
    void modifyPicture()
    {
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        auto* row = static_cast<IVMSDataFacePic*>(page->TableModel()->GetRowData(0));
        // A deep copy: the row and its picture memory are replaced by the query that follows the
        // change.
        const QByteArray before(reinterpret_cast<const char*>(row->Info().picture), int(row->Info().pictureSize));
        // Written straight into the page's own record, so the dialog meets "UN" as if the device
        // had sent it. It has to show this as the first gender entry and send "U".
        KelCGIFaceText(row->InfoPtr()->gender, "UN");
        // 32 characters of three bytes are 96 bytes, too long for the 63 that fit. 63 / 3 = 21, so
        // exactly 21 characters remain, the number taken for the comparison below.
        const QString longName(32, QChar(0x20AC)); // three bytes each
        FaceListWidget::SetPictureDialogRunner([&](AddFaceWidget& d) {
            if (d.findChild<QComboBox*>(QStringLiteral("comboBox_gender"))->currentIndex() != 0 ||
                d.findChild<QLineEdit*>(QStringLiteral("lineEdit_name"))->text() != QLatin1String("Anna Berg"))
                return false;
            d.findChild<QLineEdit*>(QStringLiteral("lineEdit_name"))->setText(longName);
            d.OnbtnOkClick();
            return QTest::qWaitFor([&] { return !d.Busy(); }, 20000) && d.result() == 1;
        });
        // Action 0 on a table row is modify. The call returns after the runner above, and Wait
        // then sees the query that fetches the changed row.
        QVERIFY(Wait(*page, [&] { page->OnTableAction(page->Table(), page->TableModel()->index(0, 9), 0); }));
        FaceListWidget::SetPictureDialogRunner(nullptr);
        // Read from the rows of the new query, so these are the values the device stored and not
        // the ones the dialog sent.
        const PIC_INFO& after = static_cast<IVMSDataFacePic*>(page->TableModel()->GetRowData(0))->Info();
        QCOMPARE(QByteArray(after.name), longName.left(21).toUtf8());
        QCOMPARE(QByteArray(after.gender), QByteArray("U"));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(after.picture), int(after.pictureSize)), before);
    }

    // Mode 0 offers the lists of devices with ability 25 only; with nothing ticked it sends
    // nothing and reports success; a ticked list gets the face.
    void addFromSmartFace()
    {
        QTemporaryDir dir;
        const QString path = JpegFile(dir.path(), 4000, QStringLiteral("face.jpg"));
        SmartFaceDetail face;
        face.name = QStringLiteral("Live Face");
        face.gender = 2;
        face.idType = 2;
        face.facePicturePath = path;
        {
            AddFaceWidget dialog(nullptr, 0);
            QSignalSpy loaded(&dialog, &AddFaceWidget::FaceListsLoaded);
            // In mode 0 the dialog starts loading the lists by itself when it is made; there is no
            // call here that asks for them.
            QVERIFY(loaded.wait(20000));
            // The gate has lists too, but its abilities do not include 25, so the NVR is the
            // single entry.
            QCOMPARE(dialog.Tree()->topLevelItemCount(), 1);
            QCOMPARE(dialog.Tree()->topLevelItem(0)->text(0), QStringLiteral("NVR-Lobby"));
            dialog.ShowFaceRecord(&face);
            dialog.OnbtnNextClick();
            QCOMPARE(dialog.GetTitle(), QStringLiteral("K7035_FaceDatabaseChoose"));
            dialog.OnbtnOk2Click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.Busy(), 20000);
            QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K6403_OperationSuccess"));
            QCOMPARE(dialog.result(), 1);
        }
        // A picture file over 128 KiB, or one that is gone, sends nothing to the ticked list.
        for (const QString& picture : {JpegFile(dir.path(), 131073, QStringLiteral("big.jpg")), dir.filePath(QStringLiteral("gone.jpg"))}) {
            face.facePicturePath = picture;
            AddFaceWidget dialog(nullptr, 0);
            QSignalSpy loaded(&dialog, &AddFaceWidget::FaceListsLoaded);
            QVERIFY(loaded.wait(20000));
            dialog.ShowFaceRecord(&face);
            dialog.Tree()->topLevelItem(0)->child(1)->setCheckState(0, Qt::Checked); // Visitors
            const int shown = INFRA::MessageBox::ShownCount();
            dialog.OnbtnOk2Click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog.Busy(), 20000);
            QCOMPARE(dialog.result(), 0);
            QCOMPARE(CountOf(m_nvr, "Visitors"), 3);
            // Only the size warning of the large file: no add went out to be refused.
            QCOMPARE(INFRA::MessageBox::ShownCount(), shown + (picture.endsWith(QLatin1String("big.jpg")) ? 1 : 0));
        }
        face.facePicturePath = path;
        AddFaceWidget dialog(nullptr, 0);
        QSignalSpy loaded(&dialog, &AddFaceWidget::FaceListsLoaded);
        QVERIFY(loaded.wait(20000));
        dialog.ShowFaceRecord(&face);
        QTreeWidgetItem* device = dialog.Tree()->topLevelItem(0);
        // Children stand in the order of the device's lists: Staff, Visitors, Empty. Index 1 is
        // Visitors.
        device->child(1)->setCheckState(0, Qt::Checked); // Visitors
        dialog.OnbtnOk2Click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.Busy(), 20000);
        QCOMPARE(dialog.result(), 1);
        QCOMPARE(CountOf(m_nvr, "Visitors"), 4);
    }

    // Two ticked pictures go out as "FacePicutre.csv" with its header and "Image/"; imported
    // into another list they give the same persons, a name with a comma too.
    void exportAndImport()
    {
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        {
            // A name with a comma and one with a path in it.
            KEL_CGI cgi = nullptr;
            // The names are changed on the device through a handle of the test's own, behind the
            // page's back; the Refresh afterwards makes the page see them.
            QCOMPARE(KelCGIConfigCreate(&cgi, Url(m_nvr).constData()), 0);
            for (int r : {0, 1}) {
                // A full copy of the record is sent back with another name, so picture and other
                // fields keep their values. The second argument, 0, is the list id of Staff.
                PIC_INFO p = static_cast<IVMSDataFacePic*>(page->TableModel()->GetRowData(r))->Info();
                KelCGIFaceText(p.name, r == 0 ? "Berg, Anna" : "../../evil/Ben");
                QCOMPARE(ModifyFacePictureInfo(cgi, 0, &p), 0);
            }
            KelCGIConfigDelete(cgi);
        }
        QVERIFY(Wait(*page, [&] { page->Refresh(); }));
        page->TableModel()->SetRowChecked(0, true);
        page->TableModel()->SetRowChecked(1, true);
        QTemporaryDir out;
        QCOMPARE(page->ExportPictures(out.path()), 0);
        QFile csv(out.filePath(QStringLiteral("FacePicutre.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().split('\n');
        QCOMPARE(lines.value(0), QByteArray("Name,Gender (Unidentified  Male  Female),Date of Birth,Nationality,Province,City,"
                                            "ID Type (ID Card  Passport  Driver's License  Other),ID No.,Image Path"));
        // A field with a comma is quoted, in the path column as well as in the name, and the
        // gender letter of the record is written out as a word.
        QVERIFY(lines.value(1).startsWith("\"Berg, Anna\",Female,2019/02/02,"));
        QVERIFY(lines.value(1).endsWith(",\"./Image/Berg, Anna.jpg\""));
        // Only the file name is altered. In "../../evil/Ben" the two leading dots become
        // underscores and so does each slash, giving "___.._evil_Ben", a single name that stays
        // inside "Image". The name column keeps its text, as the import below shows.
        QVERIFY(lines.value(2).endsWith(",./Image/___.._evil_Ben.jpg"));
        QStringList files = QDir(out.filePath(QStringLiteral("Image"))).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, (QStringList{QStringLiteral("Berg, Anna.jpg"), QStringLiteral("___.._evil_Ben.jpg")}));
        // Two entries, the list file and "Image". Hidden files are counted too, so a temporary
        // file left behind would be noticed.
        QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 2);

        FACE_LIST_INFO copy;
        copy.name = "Copy";
        // A new, empty list gives the import a known start: its total afterwards is exactly what
        // was imported.
        QCOMPARE(Answer(*page, [&](std::function<void(int)> then) { page->AddList(copy, then); }), 0);
        QVERIFY(Open(*page, QStringLiteral("Copy")));
        // Runs in place of the import dialog's modal loop. The page queries the opened list again
        // once this returns, and that query is what the Wait below ends on.
        FaceListWidget::SetImportRunner([&](ImportFaceWidget& d) {
            QSignalSpy finished(&d, &ImportFaceWidget::ImportFinished);
            d.SetPath(csv.fileName());
            d.on_btnImport_clicked();
            QVERIFY(finished.wait(20000));
            QCOMPARE(d.Succeeded(), 2);
            QCOMPARE(d.Failed(), 0);
        });
        QVERIFY(Wait(*page, [&] { page->on_btnImport_clicked(); }));
        FaceListWidget::SetImportRunner(nullptr);
        QCOMPARE(page->Total(), 2);
        QStringList names;
        for (int r = 0; r < page->TableModel()->GetRowCount(); ++r)
            names << page->TableModel()->GetColumnData(page->TableModel()->GetRowData(r), 1).toString();
        // The order is that of the lines in the file, and both names are the full ones, so quoting
        // and the altered file names cost no information.
        QCOMPARE(names, (QStringList{QStringLiteral("Berg, Anna"), QStringLiteral("../../evil/Ben")}));
        const PIC_INFO& first = static_cast<IVMSDataFacePic*>(page->TableModel()->GetRowData(0))->Info();
        QCOMPARE(QByteArray(first.birthday), QByteArray("2019/02/02"));
        // "Female" in the file has gone back to the letter used in the record.
        QCOMPARE(QByteArray(first.gender), QByteArray("F"));
    }

    // Persons of one name keep a picture file each, which their lines name; a picture that
    // cannot be written is reported with its file and does not pass for a complete export.
    void exportKeepsEveryPicture()
    {
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        {
            KEL_CGI cgi = nullptr;
            QCOMPARE(KelCGIConfigCreate(&cgi, Url(m_nvr).constData()), 0);
            for (int r : {0, 1, 2}) {
                PIC_INFO p = static_cast<IVMSDataFacePic*>(page->TableModel()->GetRowData(r))->Info();
                // Two names are equal and the third differs in case only. On a file system that
                // ignores case all three would fall on one file, so the export has to compare
                // names without regard to case.
                KelCGIFaceText(p.name, r == 1 ? "ANN SMITH" : "Ann Smith");
                QCOMPARE(ModifyFacePictureInfo(cgi, 0, &p), 0);
            }
            KelCGIConfigDelete(cgi);
        }
        QVERIFY(Wait(*page, [&] { page->Refresh(); }));
        QList<QByteArray> pictures;
        for (int r : {0, 1, 2}) {
            page->TableModel()->SetRowChecked(r, true);
            const PIC_INFO& p = static_cast<IVMSDataFacePic*>(page->TableModel()->GetRowData(r))->Info();
            // Copies of the picture bytes in row order, to be matched against the files the lines
            // name. The number of files alone would not show two pictures swapped.
            pictures << QByteArray(reinterpret_cast<const char*>(p.picture), int(p.pictureSize));
        }
        QTemporaryDir out;
        QString failed;
        QCOMPARE(page->ExportPictures(out.path(), &failed), 0);
        QVERIFY(failed.isEmpty());
        QFile csv(out.filePath(QStringLiteral("FacePicutre.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = csv.readAll().trimmed().split('\n');
        // The header and three records. The trailing line feed was trimmed off before the split
        // and adds no empty entry.
        QCOMPARE(lines.size(), 4);
        QSet<QString> named;
        for (int i = 1; i < lines.size(); ++i) {
            // Field 8 is the ninth column, the image path, relative to the export folder. The line
            // is split by the same code the import uses, so quoting is undone properly.
            const QString file = QString::fromUtf8(FaceRecordFile::SplitLine(QString::fromUtf8(lines[i])).value(8).toUtf8());
            named.insert(file.toLower());
            QFile picture(QDir(out.path()).filePath(file));
            QVERIFY2(picture.open(QIODevice::ReadOnly), qPrintable(file));
            QCOMPARE(picture.readAll(), pictures[i - 1]);
        }
        // Paths were put in lower case before they entered the set, so three entries mean three
        // names that differ in more than case.
        QCOMPARE(named.size(), 3);
        QCOMPARE(QDir(out.filePath(QStringLiteral("Image"))).entryList(QDir::Files).size(), 3);

        // A picture whose file cannot be made: the operator learns which, no "complete".
        QTemporaryDir blocked;
        // A folder with the name the second picture will get: opening a file of that name for
        // writing fails. The ticks set above still stand, so the button exports the same three
        // pictures.
        QVERIFY(QDir(blocked.path()).mkpath(QStringLiteral("Image/ANN SMITH_2.jpg")));
        FaceListWidget::SetFolderChooser([&](QWidget*) { return blocked.path(); });
        const int shown = INFRA::MessageBox::ShownCount();
        page->on_btnExport_clicked();
        // The folder is asked for before the click returns, so the chooser can be replaced at
        // once. An empty path then stands for a cancelled dialog, and the reference to the local
        // folder is gone.
        FaceListWidget::SetFolderChooser([](QWidget*) { return QString(); });
        QTRY_COMPARE_WITH_TIMEOUT(INFRA::MessageBox::ShownCount(), shown + 1, 20000);
        QVERIFY2(INFRA::MessageBox::LastText().contains(QStringLiteral("K9709_ANPR_Failed")), qPrintable(INFRA::MessageBox::LastText()));
        QVERIFY2(INFRA::MessageBox::LastText().contains(QStringLiteral("ANN SMITH_2.jpg")), qPrintable(INFRA::MessageBox::LastText()));
        // The other pictures are still written.
        QVERIFY(QFile::exists(QDir(blocked.path()).filePath(QStringLiteral("Image/Ann Smith.jpg"))));
        QVERIFY(QFile::exists(QDir(blocked.path()).filePath(QStringLiteral("Image/Ann Smith_3.jpg"))));
    }

    // The picture dialog reads a chosen file on a worker: with the file a pipe nobody writes yet
    // (a disk that does not give the bytes), the UI thread goes on and the dialog is busy with
    // its OK off; once the bytes come the picture is taken.
    void pictureFileWaitsOffTheUiThread()
    {
        QTemporaryDir dir;
        const QByteArray jpeg = [&] {
            QFile f(JpegFile(dir.path(), 3000, QStringLiteral("face.jpg")));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!jpeg.isEmpty());
        const QString pipe = dir.filePath(QStringLiteral("pipe.jpg"));
        // Holds the content back until Release. Opening a pipe for reading waits for a writer, so
        // until then the read cannot get on.
        LatePipe late(pipe, jpeg);
        QVERIFY(late.Made());
        AddFaceWidget dialog(nullptr, 1);
        int taken = -1;
        UiLatencyProbe probe;
        probe.Start();
        dialog.TakePictureFile(pipe, [&taken](bool ok) { taken = ok ? 1 : 0; });
        // The probe should cover the time in which the read is under way, so it is stopped only
        // once a worker runs, or once an answer came without one.
        QTRY_VERIFY_WITH_TIMEOUT(FaceWork::Running() > 0 || taken >= 0, 20000);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        QVERIFY(dialog.Busy());
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("btnOk"))->isEnabled());
        QCOMPARE(taken, -1);
        late.Release();
        QTRY_VERIFY_WITH_TIMEOUT(taken >= 0, 20000);
        QCOMPARE(taken, 1);
        QVERIFY(!dialog.Busy());
        // The bytes that came through the pipe are those of the file, so the picture was read to
        // its end and not cut at the first portion.
        QCOMPARE(dialog.PictureBytes(), jpeg);
    }

    // The export button writes on the page's worker: with the list file a pipe nobody reads yet
    // (a disk that does not take the bytes), the UI thread goes on and the page is busy; once
    // the bytes are taken the export completes.
    void exportWaitsOffTheUiThread()
    {
        auto page = MakePage();
        QVERIFY(Open(*page, QStringLiteral("Staff")));
        page->TableModel()->SetRowChecked(0, true);
        page->TableModel()->SetRowChecked(1, true);
        QTemporaryDir out;
        const QString csv = out.filePath(QStringLiteral("FacePicutre.csv"));
        // Opening a pipe for writing waits until somebody opens it for reading, so the export
        // stops at its list file until the reader thread gets there.
        QCOMPARE(::mkfifo(QFile::encodeName(csv).constData(), 0600), 0);
        // The reader opens the pipe once told to, or (when the writing holds the UI thread and
        // the test cannot tell it) after a while, so that such a failure ends.
        std::mutex lock;
        std::condition_variable told;
        bool go = false;
        QByteArray read;
        std::thread reader([&] {
            {
                // The flag is tested under the lock and by the predicate, so neither an early
                // notify nor a spurious wake-up goes wrong. The 10 second limit frees an export
                // that blocks the UI thread, where the test could not give the signal itself.
                std::unique_lock<std::mutex> l(lock);
                told.wait_for(l, std::chrono::seconds(10), [&] { return go; });
            }
            QFile f(csv);
            if (f.open(QIODevice::ReadOnly))
                read = f.readAll();
        });
        // Destroying a std::thread that is still joinable ends the whole program, so each early
        // return has to wake the reader and join it. Declared after the thread, the guard runs
        // before the thread is destroyed.
        auto join = qScopeGuard([&] {
            {
                std::lock_guard<std::mutex> l(lock);
                go = true;
            }
            told.notify_all();
            reader.join();
        });
        FaceListWidget::SetFolderChooser([&](QWidget*) { return out.path(); });
        auto chooser = qScopeGuard([] { FaceListWidget::SetFolderChooser([](QWidget*) { return QString(); }); });
        const int shown = INFRA::MessageBox::ShownCount();
        UiLatencyProbe probe;
        probe.Start();
        page->on_btnExport_clicked();
        // The "Image" folder is the visible sign that the worker has begun. It appears while the
        // pipe still has no reader, so the export cannot have finished at this point.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out.filePath(QStringLiteral("Image"))), 20000);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        QVERIFY(page->IsBusy());
        // No box yet: reporting a complete export before the list file was taken would show up
        // here.
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown);
        // From here on the test itself wakes and joins the reader. Joining also makes it valid to
        // look at the bytes read, as the thread no longer writes to them.
        join.dismiss();
        {
            std::lock_guard<std::mutex> l(lock);
            go = true;
        }
        told.notify_all();
        reader.join();
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsBusy(), 20000);
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K4715_ExportComplete"));
        // The header and one line for each of the two ticked pictures.
        QCOMPARE(read.trimmed().split('\n').size(), 3);
        QCOMPARE(QDir(out.filePath(QStringLiteral("Image"))).entryList(QDir::Files).size(), 2);
    }

    // A picture of 4194304 bytes, a ".png" and a missing file give three failure rows, kept in
    // the report "FailureRecords.csv" under the file's header; a header alone fails.
    void importFailures()
    {
        QTemporaryDir in;
        QDir(in.path()).mkpath(QStringLiteral("Image"));
        // 4194304 is 4 * 1024 * 1024. The second file holds a small, proper JPEG, so its name is
        // the only reason to turn it down; the third record's picture is not created at all.
        JpegFile(in.filePath(QStringLiteral("Image")), 4194304, QStringLiteral("big.jpg"));
        JpegFile(in.filePath(QStringLiteral("Image")), 3000, QStringLiteral("pic.png"));
        const QByteArray header = FaceRecordFile::Header().join(QLatin1Char(',')).toUtf8();
        QFile csv(in.filePath(QStringLiteral("bad.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write(header + "\nBig,Male,1990/01/01,,,,ID Card,1,./Image/big.jpg\nPng,Female,,,,,Passport,2,./Image/pic.png\n"
                           "Gone,Unknown,,,,,Other,3,./Image/gone.jpg\n");
        csv.close();
        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, Url(m_nvr).constData()), 0);
        ImportFaceWidget dialog(cgi, 0);
        QSignalSpy finished(&dialog, &ImportFaceWidget::ImportFinished);
        dialog.SetPath(csv.fileName());
        dialog.on_btnImport_clicked();
        QVERIFY(finished.wait(20000));
        QCOMPARE(dialog.Failed(), 3);
        QCOMPARE(dialog.Succeeded(), 0);
        QCOMPARE(dialog.FailureTable()->rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            // Column 0 carries the number of the record, counted from 1 without the header, and
            // column 2 the reason, which is the same for all three.
            QCOMPARE(dialog.FailureTable()->item(r, 0)->text(), QString::number(r + 1));
            QCOMPARE(dialog.FailureTable()->item(r, 2)->text(), QStringLiteral("K4757_OpenFileFailed"));
        }
        const QString report = in.filePath(QStringLiteral("FailureRecords.csv"));
        QCOMPARE(dialog.SaveFailures(report), 0);
        QFile saved(report);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = saved.readAll().split('\n');
        QCOMPARE(lines.size(), 5); // header, three rows, the end of the last line
        // Under the same header the report is itself a face library file, with the failed records
        // in their first order.
        QCOMPARE(lines.value(0), header);
        QVERIFY(lines.value(3).startsWith("Gone,Unknown,"));
        QCOMPARE(CountOf(m_nvr, "Staff"), 45);

        QFile alone(in.filePath(QStringLiteral("alone.csv")));
        QVERIFY(alone.open(QIODevice::WriteOnly));
        // A header with nothing but an empty line after it: the empty line must not count as a
        // record, and a file without records is a failure and not an import of 0 pictures.
        alone.write(header + "\n\n");
        alone.close();
        ImportFaceWidget second(cgi, 0);
        QSignalSpy ended(&second, &ImportFaceWidget::ImportFinished);
        second.SetPath(alone.fileName());
        second.on_btnImport_clicked();
        QVERIFY(ended.wait(20000));
        // The message may appear only after ImportFinished has been sent, hence the repeated
        // check.
        QTRY_COMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K4505_Fail"));
        KelCGIConfigDelete(cgi);
    }

    // Files that are not a face library file are refused at once with a message, and nothing
    // is added: a FIFO (which would hold the import and its dialog for good), a link loop, an
    // empty file, a file over the size limit and one over the row limit.
    void importRefusesHostileFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("FIFO") << "fifo" << "K4757_OpenFileFailed";
        QTest::newRow("symlink loop") << "loop" << "K4757_OpenFileFailed";
        QTest::newRow("zero-length") << "empty" << "K4505_Fail";
        // The last two rows look for a part of the message, since its text goes on with details;
        // the comparison in the test is therefore "contains".
        QTest::newRow("over the size limit") << "huge" << "larger than";
        QTest::newRow("over the row limit") << "rows" << "more rows";
    }
    void importRefusesHostileFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir in;
        QDir(in.path()).mkpath(QStringLiteral("Image"));
        // A proper picture for the records of the row limit case, so that the number of rows is
        // the only thing wrong with that file.
        JpegFile(in.filePath(QStringLiteral("Image")), 3000, QStringLiteral("a.jpg"));
        const QString path = in.filePath(QStringLiteral("hostile.csv"));
        QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
        if (kind == "fifo") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == "loop") {
            // A link that points to itself cannot be resolved, so opening it fails.
            QVERIFY(QFile::link(path, path));
        } else if (kind == "empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == "huge") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte over the limit. Enlarging the file without writing keeps the test quick and
            // takes hardly any disk space.
            QVERIFY(f.resize(FaceRecordFile::DefaultMaxImportBytes + 1)); // sparse
        } else {
            // Lowers the limit to 2 so that 3 records exceed it. sync() writes the value to the
            // file before the dialog's import looks for it, and it is removed again at the end for
            // the later tests.
            settings.setValue(QStringLiteral("FaceImport/MaxRows"), 2);
            settings.sync();
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray text = FaceRecordFile::Header().join(QLatin1Char(',')).toUtf8() + "\n";
            for (int i = 0; i < 3; ++i)
                text += "Row" + QByteArray::number(i) + ",Male,,,,,ID Card," + QByteArray::number(i) + ",./Image/a.jpg\n";
            f.write(text);
        }
        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, Url(m_nvr).constData()), 0);
        const int before = CountOf(m_nvr, "Staff");
        {
            // The dialog gets its own block so that it is gone before the CGI handle it was given
            // is deleted.
            ImportFaceWidget dialog(cgi, 0);
            QSignalSpy finished(&dialog, &ImportFaceWidget::ImportFinished);
            dialog.SetPath(path);
            QElapsedTimer clock;
            clock.start();
            dialog.on_btnImport_clicked();
            // This times the click itself: looking into a pipe that nobody writes must not take
            // place on the UI thread. The result is awaited separately.
            QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
            QVERIFY(finished.wait(20000));
            QTRY_VERIFY2(INFRA::MessageBox::LastText().contains(message), qPrintable(INFRA::MessageBox::LastText()));
            QCOMPARE(dialog.Succeeded(), 0);
        }
        QCOMPARE(CountOf(m_nvr, "Staff"), before);
        settings.remove(QStringLiteral("FaceImport"));
        KelCGIConfigDelete(cgi);
    }

    // A path typed into "Import from" (no Choose button) is the file imported.
    void importTypedPath()
    {
        QTemporaryDir in;
        QDir(in.path()).mkpath(QStringLiteral("Image"));
        JpegFile(in.filePath(QStringLiteral("Image")), 3000, QStringLiteral("t.jpg"));
        QFile csv(in.filePath(QStringLiteral("typed.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write(FaceRecordFile::Header().join(QLatin1Char(',')).toUtf8() + "\nTyped,Male,,,,,ID Card,7,./Image/t.jpg\n");
        csv.close();
        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, Url(m_nvr).constData()), 0);
        ImportFaceWidget dialog(cgi, 0);
        QSignalSpy finished(&dialog, &ImportFaceWidget::ImportFinished);
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        QVERIFY(field);
        // Real key strokes, with a blank on either side as pasted paths often have; the dialog has
        // to trim them to find the file.
        QTest::keyClicks(field, QStringLiteral(" ") + csv.fileName() + QStringLiteral(" "));
        dialog.findChild<QPushButton*>(QStringLiteral("btnImport"))->click();
        QVERIFY(finished.wait(20000));
        QCOMPARE(dialog.Succeeded(), 1);
        QCOMPARE(CountOf(m_nvr, "Staff"), 46);
        KelCGIConfigDelete(cgi);
    }

    // While an import runs the dialog neither closes nor starts another import.
    // List and picture changes on a recorder that stopped answering: the UI thread goes on while
    // the device holds the request, the page (or the picture dialog) is busy meanwhile, and the
    // change shows once the device answers.
    void changesWaitOffTheUiThread_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("path");
        // The path is the CGI address at which the simulator stops answering. The changes made on
        // the page are held at the request for the change itself, the two made in the picture
        // dialog already at the session request.
        QTest::newRow("add list") << "add list" << QByteArray("/cgi-bin/facelist");
        QTest::newRow("rename list") << "rename list" << QByteArray("/cgi-bin/facelist");
        QTest::newRow("delete list") << "delete list" << QByteArray("/cgi-bin/facelist");
        QTest::newRow("delete picture") << "delete picture" << QByteArray("/cgi-bin/facepicture");
        QTest::newRow("modeling") << "modeling" << QByteArray("/cgi-bin/facepicture");
        QTest::newRow("copy pictures") << "copy" << QByteArray("/cgi-bin/facepicture");
        QTest::newRow("add picture") << "add picture" << QByteArray("/cgi-bin/session");
        QTest::newRow("add smart face") << "add smart face" << QByteArray("/cgi-bin/session");
    }

    // Each row runs the same course: prepare while the device answers, hold one of its addresses,
    // start the change, check that the UI thread is free and the widget busy, let the device
    // answer, and check the outcome. The page reports through a callback, the dialog through its
    // result, so the checks come in two branches.
    void changesWaitOffTheUiThread()
    {
        QFETCH(QString, change);
        QFETCH(QByteArray, path);
        // Lets the device answer again on each early return; otherwise the held request would keep
        // its worker waiting into the tests that follow.
        auto release = qScopeGuard([&] { DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false); });
        auto page = MakePage();
        const int none = std::numeric_limits<int>::min();
        int code = none;
        auto then = [&code](int rc) { code = rc; };
        const QString picture = JpegFile(m_dir.path(), 3000, QStringLiteral("held.jpg"));
        std::unique_ptr<AddFaceWidget> dialog;
        // Whatever a change needs has to exist before the hold. A list is made to be deleted, and
        // the picture changes get Staff opened with row 0 ticked. "add picture" contains "picture"
        // and so takes this branch as well, though it works in its own dialog.
        if (change == "delete list") {
            FACE_LIST_INFO list;
            list.name = "Doomed";
            QCOMPARE(Answer(*page, [&](std::function<void(int)> t) { page->AddList(list, t); }), 0);
        } else if (change.contains("picture") || change == "modeling" || change == "copy") {
            QVERIFY(Open(*page, QStringLiteral("Staff")));
            page->TableModel()->SetRowChecked(0, true);
            page->OnsigItemCheckStateChange();
        }
        if (change == "add picture") {
            dialog = std::make_unique<AddFaceWidget>(nullptr, 1);
            dialog->SetDeviceId(m_nvrId);
            dialog->SetFaceListId(0);
            QVERIFY(Take(*dialog, picture));
            dialog->findChild<QLineEdit*>(QStringLiteral("lineEdit_name"))->setText(QStringLiteral("Held Face"));
        } else if (change == "add smart face") {
            dialog = std::make_unique<AddFaceWidget>(nullptr, 0);
            QSignalSpy loaded(dialog.get(), &AddFaceWidget::FaceListsLoaded);
            QVERIFY(loaded.wait(20000));
            SmartFaceDetail face;
            face.name = QStringLiteral("Held Face");
            face.facePicturePath = picture;
            dialog->ShowFaceRecord(&face);
            dialog->Tree()->topLevelItem(0)->child(1)->setCheckState(0, Qt::Checked); // Visitors
        }
        // Read before the hold because CountOf asks the device over CGI itself and would otherwise
        // block the test's own thread.
        const int visitors = CountOf(m_nvr, "Visitors");
        const uint32_t visitorsId = ListRow(*page, QStringLiteral("Visitors")).data(257).toUInt();
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, true));
        UiLatencyProbe probe;
        probe.Start();
        if (change == "add list") {
            FACE_LIST_INFO list;
            list.name = "Held";
            page->AddList(list, then);
        } else if (change == "rename list") {
            FACE_LIST_INFO list;
            page->TreeModel()->GetList(visitorsId, &list);
            list.name = "Guests";
            page->ModifyList(list, then);
        } else if (change == "delete list") {
            page->DeleteList(ListRow(*page, QStringLiteral("Doomed")).data(257).toUInt(), then);
        } else if (change == "delete picture") {
            page->DeletePictureRow(0, then);
        } else if (change == "modeling") {
            page->Modeling(then);
        } else if (change == "copy") {
            page->CopySelectedTo({visitorsId}, then);
        } else if (change == "add picture") {
            dialog->OnbtnOkClick();
        } else {
            dialog->OnbtnOk2Click();
        }
        // Proof that the request has reached the device and is waiting there, so the time measured
        // covers the phase in which the UI thread could have been stuck.
        QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(m_nvr.address, m_nvr.port) > 0, 30000);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        if (dialog) {
            QVERIFY(dialog->Busy());
            QCOMPARE(dialog->result(), 0);
        } else {
            QVERIFY(page->IsBusy());
            // Besides being busy the page is disabled as a whole, so the operator cannot start a
            // second change on top of the first.
            QVERIFY(!page->isEnabled());
            // Still the start value: neither a success nor a failure may be reported while the
            // device has not answered.
            QCOMPARE(code, none);
        }
        // The hold is lifted by the next line, with a check on the call, so the guard has nothing
        // left to do.
        release.dismiss();
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, path, false));
        if (dialog) {
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->Busy(), 30000);
            QCOMPARE(dialog->result(), 1);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(code != none && !page->IsBusy(), 30000);
            QCOMPARE(code, 0);
            QVERIFY(page->isEnabled());
        }
        // The page's changes are looked for in the tree, the dialog's on the device, as the dialog
        // does not belong to this page. Modelling has no branch of its own; its code 0 above is
        // the check.
        if (change == "add list")
            QVERIFY(ListRow(*page, QStringLiteral("Held")).isValid());
        else if (change == "rename list")
            QVERIFY(ListRow(*page, QStringLiteral("Guests")).isValid());
        else if (change == "delete list")
            QVERIFY(!ListRow(*page, QStringLiteral("Doomed")).isValid());
        else if (change == "delete picture")
            QCOMPARE(ListRow(*page, QStringLiteral("Staff")).data().toString(), QStringLiteral("Staff(44)"));
        else if (change == "copy")
            QCOMPARE(ListRow(*page, QStringLiteral("Visitors")).data().toString(), QStringLiteral("Visitors(%1)").arg(visitors + 1));
        else if (change == "add picture")
            QCOMPARE(CountOf(m_nvr, "Staff"), 46);
        else if (change == "add smart face")
            QCOMPARE(CountOf(m_nvr, "Visitors"), visitors + 1);
    }

    // The simulator holds the picture request, which keeps the import running for as long as the
    // test likes; cancel and a second start are tried in that time. Once the request is let go,
    // the same cancel button has to close the dialog.
    void importHoldsTheDialog()
    {
        QTemporaryDir in;
        QDir(in.path()).mkpath(QStringLiteral("Image"));
        JpegFile(in.filePath(QStringLiteral("Image")), 3000, QStringLiteral("a.jpg"));
        QFile csv(in.filePath(QStringLiteral("one.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write(FaceRecordFile::Header().join(QLatin1Char(',')).toUtf8() + "\nA,Male,,,,,ID Card,1,./Image/a.jpg\n");
        csv.close();
        KEL_CGI cgi = nullptr;
        QCOMPARE(KelCGIConfigCreate(&cgi, Url(m_nvr).constData()), 0);
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, "/cgi-bin/facepicture", true));
        {
            ImportFaceWidget dialog(cgi, 0);
            dialog.show();
            QSignalSpy finished(&dialog, &ImportFaceWidget::ImportFinished);
            dialog.SetPath(csv.fileName());
            dialog.on_btnImport_clicked();
            // Running is true as soon as the click returns, before the worker has sent anything,
            // so there is no gap in which a second click could start another import.
            QVERIFY(dialog.IsRunning());
            QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(m_nvr.address, m_nvr.port) > 0, 20000);
            dialog.on_btnCancel_clicked();
            QVERIFY(dialog.isVisible());
            dialog.on_btnImport_clicked(); // refused: one import at a time
            QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, "/cgi-bin/facepicture", false));
            QVERIFY(finished.wait(20000));
            // One end for two clicks: the second was dropped and not queued. A queued one would
            // have added the picture twice.
            QCOMPARE(finished.count(), 1);
            QCOMPARE(dialog.Succeeded(), 1);
            dialog.on_btnCancel_clicked();
            QVERIFY(!dialog.isVisible());
        }
        KelCGIConfigDelete(cgi);
    }

    // The three byte-order marks and none give the same rows; quoted fields come back whole,
    // lines without quotes split at every comma.
    void recordText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Holds the two hard cases in one text: a letter outside ASCII, which comes out wrong when
        // the encoding is misjudged, and a quoted field with a comma and a blank at its end, which
        // must not be trimmed.
        const QString text = QStringLiteral("Name,City\nJos\u00e9,\"North, \"\n");
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        // The mark is put in front by hand; it is what tells Decode the byte order, as the two
        // UTF-16 rows carry the same text with the bytes swapped.
        QTest::newRow("UTF-16 LE mark") << QByteArray("\xFF\xFE") + QTextCodec::codecForName("UTF-16LE")->fromUnicode(text);
        QTest::newRow("UTF-16 BE mark") << QByteArray("\xFE\xFF") + QTextCodec::codecForName("UTF-16BE")->fromUnicode(text);
    }
    void recordText()
    {
        QFETCH(QByteArray, bytes);
        const QStringList lines = FaceRecordFile::Decode(bytes).split(QLatin1Char('\n'));
        // If a mark were left in the text, the first field would start with an invisible character
        // and would not equal "Name".
        QCOMPARE(FaceRecordFile::SplitLine(lines.value(0)), (QStringList{QStringLiteral("Name"), QStringLiteral("City")}));
        QCOMPARE(FaceRecordFile::SplitLine(lines.value(1)), (QStringList{QStringLiteral("Jos\u00e9"), QStringLiteral("North, ")}));
        // Empty fields count, the one after the last comma too: three commas give four fields.
        // Dropping them would shift the later columns of a record.
        QCOMPARE(FaceRecordFile::SplitLine(QStringLiteral("a,,b,")), (QStringList{"a", "", "b", ""}));
        QCOMPARE(FaceRecordFile::SplitLine(QStringLiteral("\"a\"\"b\",c")), (QStringList{"a\"b", "c"}));
    }

    // A field is quoted when it holds a comma, a quote or a line feed, and quotes inside it are
    // doubled; SplitLine undoes this within a line. A lone carriage return is no reason to quote,
    // and an empty value stays empty instead of becoming a pair of quotes.
    void escapeCsv_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << QStringLiteral("Anna Berg") << QStringLiteral("Anna Berg");
        QTest::newRow("comma") << QStringLiteral("North, ") << QStringLiteral("\"North, \"");
        QTest::newRow("quote") << QStringLiteral("a\"b") << QStringLiteral("\"a\"\"b\"");
        QTest::newRow("line feed") << QStringLiteral("a\nb") << QStringLiteral("\"a\nb\"");
        QTest::newRow("carriage return alone") << QStringLiteral("a\rb") << QStringLiteral("a\rb");
        QTest::newRow("empty") << QString() << QString();
    }
    void escapeCsv()
    {
        QFETCH(QString, value);
        QFETCH(QString, escaped);
        QCOMPARE(FaceListWidget::escapeCsvField(value), escaped);
    }
};

// Uses the program's own application class, since the widgets and initTestCase reach the server
// handle through its instance. The test class has slots and is declared in a source file, so the
// generated moc code is included at the end; without it the program would not link.
int main(int argc, char** argv)
{
    // Lets the test run without a display, and has to come before the application object, which
    // picks its platform when it is made. A value set from outside is kept, so the windows can
    // still be watched.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestFaceLibraryPage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_facelibrary_page.moc"
