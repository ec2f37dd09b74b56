// The plate library tab and its plate and import dialogs, against the device simulator of this
// process: the device choice, the library tree and its buttons, library names, the plate
// table's changes and filter, and an import with its refused rows.
#include "core/CVMSApplication.h"
#include "smart/PageAnpr.h"
#include "smart/anpr/LprData.h"
#include "smart/anpr/LprPLibModel.h"
#include "smart/anpr/LprPlateDialogs.h"
#include "smart/anpr/LprTableModels.h"
#include "smart/anpr/PageLprLibraryMgr.h"
#include "smart/anpr/PlateListFile.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include "support/AppStore.h"
#include "support/UiLatency.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// The store the fixture runs on. initTestCase checks rc once it is built, and h is the handle that
// storeDevice and the DornTest waits work with.
struct Store : AppStore
{
    Store() : AppStore("Plate-Library-Phrase1") {}
};

// Builds one library entry of a simulated device. No count is passed: the tree's number has to
// come from the plate list, so Residents with its three plates must show as "Residents(3)".
QJsonObject Library(int id, const char* name, const QStringList& plates)
{
    return QJsonObject{{"id", id}, {"name", name}, {"plates", QJsonArray::fromStringList(plates)}};
}

INFRA::NotifierManager::Notice Last()
{
    return INFRA::NotifierManager::instance()->LastNotice();
}

// Puts a "-" notice in place as a marker. If Last() still returns "-" after an action, the action
// raised no notice; a leftover from an earlier slot can then not be mistaken for a new one.
void ResetNotice()
{
    INFRA::NotifierManager::instance()->notify(QStringLiteral("-"), QStringLiteral("-"), 0, QStringLiteral("#"));
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one store, one page and
// the simulated devices, so a slot starts from what the earlier ones left. deletes needs the X12AB
// and AB9 that platesAndFilter added, and exportImportsAgain needs the plates import put into
// Staff. Moving a slot, or running one alone, can therefore break its expectations.
class TestAnprLibPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<Store> m_store;
    // Declared after m_store, so it is destroyed first even when cleanupTestCase has not reset it.
    std::unique_ptr<PageLprLibraryMgr> m_page;
    KelWorldDevice m_nvr, m_ipc, m_plain;
    QTemporaryDir m_dir;

    // Valid only between the creation of m_store in initTestCase and its reset in cleanupTestCase,
    // since it dereferences the pointer unchecked.
    DORN_HANDLE h() { return m_store->h; }
    PageLprLibraryMgr& page() { return *m_page; }

    // Writes a simulated device into the store as a device record and returns the record's id,
    // read only after the create call. The port is copied from w, so w must already have been
    // through AddDevice: nothing in this fixture sets a port itself.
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

    // Runs the event loop until the page is no longer busy, so results queued to the UI thread are
    // delivered meanwhile. A page that is idle already passes at once. On a timeout the macro
    // fails the test but returns only from this helper, and the caller carries on.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!page().Busy(), 30000); }

    // Selects the device through the combo box, as a user would, and waits for its tree. If the
    // device is current already, setCurrentIndex emits no currentIndexChanged, so the slot goes on
    // with the tree as it stands. A name that is not listed gives index -1, which selects nothing.
    void chooseDevice(const QString& name)
    {
        QComboBox* combo = page().DeviceCombo();
        combo->setCurrentIndex(combo->findText(name));
        waitIdle();
        QVERIFY(page().DeviceNode());
    }

    // The libraries of the tree: "name(count)".
    QStringList treeRows()
    {
        QStringList out;
        IVMSDataPLIB* dev = page().DeviceNode();
        // The test for dev in the loop condition makes the result an empty list when no device is
        // chosen.
        for (int i = 0; dev && i < dev->ChildCount(); ++i)
            out << QStringLiteral("%1(%2)").arg(dev->ChildAt(i)->GetName().ToQString()).arg(dev->ChildAt(i)->GetPlateCount());
        return out;
    }

    // Finds a library by name below the device node, which is row 0 at the top of the tree. An
    // unknown name gives an invalid index, which tests also use to prove that a library is gone.
    // The index is not persistent, so look it up again after libraries are added, deleted or
    // reloaded.
    QModelIndex libraryIndex(const QString& name)
    {
        const QModelIndex device = page().LibraryModel()->index(0, 0);
        for (int r = 0; r < page().LibraryModel()->rowCount(device); ++r) {
            const QModelIndex i = page().LibraryModel()->index(r, 0, device);
            if (LprPLibModel::NodeOf(i)->GetName().ToQString() == name)
                return i;
        }
        return QModelIndex();
    }

    // Calls the page's click handler directly, without a mouse event, and waits for the plates to
    // load. renameButtonByMouse is the slot that goes through real mouse events.
    void clickLibrary(const QString& name)
    {
        const QModelIndex i = libraryIndex(name);
        QVERIFY(i.isValid());
        page().OnLibraryClicked(i);
        waitIdle();
    }

    // The plates shown, in model order.
    QStringList plates()
    {
        QStringList out;
        for (int r = 0; r < page().PlateModel()->GetRowCount(); ++r)
            out << dynamic_cast<IVMSDataVLM*>(page().PlateModel()->GetRowData(r))->GetPlate().ToQString();
        return out;
    }
    // Reads the plates through the filter, from column 2 of the filter model, where plates() reads
    // the unfiltered rows. The two lists differ only while a filter text hides rows or the view
    // orders them otherwise.
    QStringList shownPlates()
    {
        QStringList out;
        for (int r = 0; r < page().FilterModel()->rowCount(); ++r)
            out << page().FilterModel()->index(r, 2).data().toString();
        return out;
    }

    // Adds a plate through a dialog that is never shown: Commit hands the record on, and the page
    // picks it up and sends it for the current library. The end is used only together with a valid
    // start; without one the period box stays unticked.
    void addPlate(const QString& plate, const QDateTime& start = QDateTime(), const QDateTime& end = QDateTime())
    {
        LprCUPlateInLib dialog(1);
        dialog.PlateEdit()->setText(plate);
        if (start.isValid()) {
            dialog.ValidityBox()->setChecked(true);
            dialog.StartEdit()->setDateTime(start);
            dialog.EndEdit()->setDateTime(end);
        }
        QVERIFY(dialog.Commit(false));
        waitIdle();
    }

    // Replaces any file of that name in the temporary folder. The QFile is closed when the
    // function returns, so the bytes are written out before a caller hands the path to the page.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("NVR-Lobby");
        m_nvr.password = QStringLiteral("nvr-lobby-3");
        m_nvr.type = 1;
        m_nvr.channels = {KelWorldChannel(QStringLiteral("Entrance")), KelWorldChannel(QStringLiteral("Lobby"))};
        m_nvr.abilities = {17, 22};
        // NewLibrary2 is left out on purpose of the numbering: addLibraries expects the first
        // added library to fill that gap between 1 and 3.
        m_nvr.plates = QJsonObject{{"channels", QJsonArray{1}},
                                   {"libraries", QJsonArray{Library(1, "Residents", {"K9257A", "B4711X", "AB12CD"}),
                                                            Library(2, "Staff", {"S7001T"}),
                                                            Library(3, "NewLibrary1", {}), Library(4, "NewLibrary3", {})}}};
        m_ipc.name = QStringLiteral("IPC-Gate");
        m_ipc.password = QStringLiteral("ipc-gate-3");
        m_ipc.type = 0;
        m_ipc.channels = {KelWorldChannel(QStringLiteral("Gate"))};
        m_ipc.abilities = {17, 22};
        m_ipc.plates = QJsonObject{{"channels", QJsonArray{1}}, {"libraries", QJsonArray{Library(1, "Allowlist", {"A1000A"})}}};
        // This device gets neither abilities nor plate data, which makes it the one deviceChoice
        // expects to be missing from the combo box.
        m_plain.name = QStringLiteral("IPC-Plain");
        m_plain.password = QStringLiteral("ipc-plain-3");
        m_plain.channels = {KelWorldChannel(QStringLiteral("Yard"))};
        // The devices must exist in the simulator before their records are stored, because
        // storeDevice copies the port each one holds by then.
        for (KelWorldDevice* d : {&m_nvr, &m_ipc, &m_plain})
            QCOMPARE(DeviceWorldTest::AddDevice(*d), 0);
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        // Each device has to reach its expected state before the page is created; otherwise
        // LoadDevices could run while a device is not ready and the combo box would lack it.
        for (const KelWorldDevice* d : {&m_nvr, &m_ipc, &m_plain})
            QVERIFY(DornTest::WaitDeviceState(h(), storeDevice(*d), 28, 0, 20000));
        QVERIFY(DornTest::WaitIdle(h(), 5000));
        m_page.reset(new PageLprLibraryMgr(-1, nullptr));
        // Answers the page's confirmation question with yes, so that deletes and clears go ahead
        // without a message box that nobody would close.
        page().SetConfirm([] { return true; });
        page().resize(1280, 720);
        page().show();
        page().LoadDevices();
        waitIdle();
    }

    // Takes things down in the reverse order of initTestCase: the page, then the store, then the
    // simulated devices. The page thus never outlives the store, nor the store the devices it is
    // connected to.
    void cleanupTestCase()
    {
        m_page.reset();
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    // Only plate devices are offered, after an empty entry; the empty entry empties the tree.
    void deviceChoice()
    {
        QComboBox* combo = page().DeviceCombo();
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        // Sorting starts at the second entry, so the comparison still proves that the empty entry
        // comes first while leaving the order of the devices open.
        std::sort(names.begin() + 1, names.end());
        QCOMPARE(names, (QStringList{QString(), "IPC-Gate", "NVR-Lobby"}));
        chooseDevice("NVR-Lobby");
        combo->setCurrentIndex(0);
        waitIdle();
        QVERIFY(!page().DeviceNode());
        QVERIFY(!page().Button("btnAdd")->isEnabled());
    }

    // A recorder's tree has the add button on the device node and delete and rename on its
    // libraries; a camera's tree shows its libraries with no button.
    void treeButtons_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("deviceMask");
        QTest::addColumn<int>("libraryMask");
        // The masks say which buttons a node offers: 4 is the add button, 3 is 1 + 2 for delete
        // and rename together, and 0 is no button. The rows also show that the libraries keep the
        // device's order.
        QTest::newRow("recorder") << "NVR-Lobby" << QStringList{"Residents(3)", "Staff(1)", "NewLibrary1(0)", "NewLibrary3(0)"} << 4 << 3;
        QTest::newRow("camera") << "IPC-Gate" << QStringList{"Allowlist(1)"} << 0 << 0;
    }
    void treeButtons()
    {
        QFETCH(QString, device);
        QFETCH(QStringList, rows);
        QFETCH(int, deviceMask);
        QFETCH(int, libraryMask);
        chooseDevice(device);
        QCOMPARE(treeRows(), rows);
        QCOMPARE(int(page().DeviceNode()->GetActionMask()), deviceMask);
        QCOMPARE(int(page().DeviceNode()->ChildAt(0)->GetActionMask()), libraryMask);
        QCOMPARE(page().DeviceNode()->GetName().ToQString(), device);
    }

    // The rule is the lowest free number from 1 to 16: with 1 and 3 taken the answer is
    // NewLibrary2. With all sixteen taken it is an empty string, not NewLibrary17.
    void nextLibraryName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("next");
        QTest::newRow("none") << QStringList() << "NewLibrary1";
        QTest::newRow("between 1 and 3") << QStringList{"NewLibrary1", "NewLibrary3"} << "NewLibrary2";
        QStringList all;
        for (int i = 1; i <= 16; ++i)
            all << QStringLiteral("NewLibrary%1").arg(i);
        QTest::newRow("all taken") << all << QString();
    }
    void nextLibraryName()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, next);
        QCOMPARE(PageLprLibraryMgr::NextLibraryName(names), next);
    }

    // The add takes the free name; at 16 libraries it is refused without a request.
    void addLibraries()
    {
        chooseDevice("NVR-Lobby");
        page().AddLibrary();
        waitIdle();
        QVERIFY(treeRows().contains("NewLibrary2(0)"));
        // Starts at five libraries, after NewLibrary2 was added, and fills up to 16. The
        // comparison inside also ends the loop: if an add has no effect, it returns from the slot
        // instead of looping forever.
        while (page().Task().LibraryCount() < 16) {
            const int before = page().Task().LibraryCount();
            page().AddLibrary();
            waitIdle();
            QCOMPARE(page().Task().LibraryCount(), before + 1);
        }
        ResetNotice();
        // The count is compared straight after the call, with no waitIdle between, so the refusal
        // and its notice have to come from AddLibrary itself and not from a later answer.
        const int requests = page().RequestCount();
        page().AddLibrary();
        QCOMPARE(page().RequestCount(), requests);
        QCOMPARE(Last().text, QStringLiteral("K9724_ANPR_FileName"));
        // Deleting the 16th leaves 15 in the tree and the kept list.
        const QModelIndex last = page().LibraryModel()->index(15, 0, page().LibraryModel()->index(0, 0));
        page().DeleteLibrary(last);
        waitIdle();
        QCOMPARE(page().Task().LibraryCount(), 15);
        QCOMPARE(treeRows().size(), 15);
        // Rows 0 to 3 are the original libraries. Each delete moves the later rows up, so row 4 is
        // again the next one to remove; going from 15 to 4 takes eleven rounds. The bound of 20
        // stops the loop if deletes have no effect.
        for (int i = 0; i < 20 && page().Task().LibraryCount() > 4; ++i) {
            page().DeleteLibrary(page().LibraryModel()->index(4, 0, page().LibraryModel()->index(0, 0)));
            waitIdle();
        }
        // The tree must be back to its four starting libraries here, because rename works on row 3
        // and deletes expects NewLibrary1 and NewLibrary3.
        QCOMPARE(treeRows(), (QStringList{"Residents(3)", "Staff(1)", "NewLibrary1(0)", "NewLibrary3(0)"}));
    }

    // The row order matters: "31 characters" really renames the library and "back" restores it.
    // The two length rows mark the limit, with 31 accepted and 32 refused. Code 0 alone does not
    // mean that a request went out, since the unchanged name also returns 0; that is what the sent
    // column is for.
    void rename_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::addColumn<bool>("sent");
        QTest::newRow("same name") << "NewLibrary3" << 0 << QString() << false;
        QTest::newRow("32 characters") << QString(32, 'A') << -1000 << "K9743_ANPR_lengthnote" << false;
        QTest::newRow("underscore") << "Lib_1" << -3000 << "K4711_Fail, ret = -3000" << false;
        QTest::newRow("a sibling's name") << "Staff" << -2000 << "K9742_ANPR_PlatenameNote" << false;
        QTest::newRow("31 characters") << QString(31, 'B') << 0 << QString() << true;
        QTest::newRow("back") << "NewLibrary3" << 0 << QString() << true;
    }
    void rename()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, toast);
        QFETCH(bool, sent);
        if (!page().DeviceNode() || page().DeviceNode()->GetName().ToQString() != "NVR-Lobby")
            chooseDevice("NVR-Lobby");
        // The library is looked up by whatever name row 3 has now, because an earlier data row may
        // have renamed it.
        const QModelIndex i = libraryIndex(page().DeviceNode()->ChildAt(3)->GetName().ToQString());
        const QString before = LprPLibModel::NodeOf(i)->GetName().ToQString();
        ResetNotice();
        const int requests = page().RequestCount();
        QCOMPARE(page().RenameLibrary(text, i), code);
        waitIdle();
        QCOMPARE(page().RequestCount(), requests + (sent ? 1 : 0));
        // For rows without a toast the marker from ResetNotice must still be the last notice,
        // which proves that nothing was raised.
        QCOMPARE(Last().text, toast.isEmpty() ? QStringLiteral("-") : toast);
        QCOMPARE(LprPLibModel::NodeOf(i)->GetName().ToQString(), code == 0 ? text : before);
        // The device has the name the tree shows.
        page().OnDeviceChanged(page().DeviceCombo()->currentIndex());
        waitIdle();
        // The name is read afresh through DeviceNode() rather than through i, because the reload
        // just before may have replaced the nodes that i refers to.
        QCOMPARE(page().DeviceNode()->ChildAt(3)->GetName().ToQString(), code == 0 ? text : before);
    }

    // The rename button of a library row opens the line editor on it and loads nothing: the
    // library on show stays, and the typed name reaches the device.
    void renameButtonByMouse()
    {
        chooseDevice("NVR-Lobby");
        clickLibrary("Residents");
        const int current = page().LibraryModel()->CurrentLibraryId();
        const QModelIndex staff = libraryIndex("Staff");
        QTreeView* tree = page().Tree();
        const QRect rect = tree->visualRect(staff);
        QTest::mouseMove(tree->viewport(), rect.center());
        // The button rectangles are asked of the delegate with the state of a hovered, enabled
        // row, so that the click lands where the button would be drawn. Leaving out the hover
        // state could give no buttons at all.
        QStyleOptionViewItem option;
        option.initFrom(tree->viewport());
        option.rect = rect;
        option.state |= QStyle::State_MouseOver | QStyle::State_Enabled;
        auto* delegate = qobject_cast<VMSDelegate*>(tree->itemDelegate());
        QVERIFY(delegate);
        const QVector<QRect> buttons = delegate->GetActionRects(option, staff);
        QCOMPARE(buttons.size(), 2); // delete, rename
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, buttons[1].center());
        // Gives a load wrongly started by the click time to begin. Without this pause waitIdle
        // could pass at once on a page that has not become busy yet.
        QTest::qWait(50);
        waitIdle();
        QCOMPARE(page().LibraryModel()->CurrentLibraryId(), current);
        QCOMPARE(plates().size(), 3);
        QLineEdit* editor = nullptr;
        // The assignment sits inside the condition, so each poll looks for the editor again and
        // the pointer kept is the one that was found visible.
        QTRY_VERIFY((editor = tree->viewport()->findChild<QLineEdit*>()) && editor->isVisible());
        QCOMPARE(editor->text(), QStringLiteral("Staff"));
        editor->setText(QStringLiteral("Crew"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(LprPLibModel::NodeOf(staff)->GetName().ToQString(), QStringLiteral("Crew"));
        // Puts the old name back, because later slots find this library as "Staff". The 0 says
        // only that the rename was accepted; the wait after it lets the request finish.
        QCOMPARE(page().RenameLibrary(QStringLiteral("Staff"), staff), 0);
        waitIdle();
    }

    // The text is split at white space, each word is escaped and wrapped in ".*", and the words
    // are joined with "|". So " AB  12 " matches a plate that holds AB or 12, and a point or
    // bracket stands for itself. Blank text gives an empty pattern.
    void filterPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("empty") << "  " << QString();
        QTest::newRow("two words") << " AB  12 " << ".*AB.*|.*12.*";
        QTest::newRow("point") << "A.B" << ".*A\\.B.*";
        QTest::newRow("bracket") << "(" << ".*\\(.*";
    }
    void filterPattern()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(PageLprLibraryMgr::MakeFilterPattern(text), pattern);
    }

    // Plates added (one, and two in a row with add and continue), shown, filtered.
    void platesAndFilter()
    {
        chooseDevice("NVR-Lobby");
        clickLibrary("Residents");
        QCOMPARE(plates(), (QStringList{"K9257A", "B4711X", "AB12CD"}));
        QVERIFY(page().Button("btnAdd")->isEnabled());
        QVERIFY(page().Button("btnClearEx")->isEnabled());
        // Delete stays off until a row is ticked, while add and clear need only a current library.
        QVERIFY(!page().Button("btnDel")->isEnabled());
        const int before = page().RequestCount();
        LprCUPlateInLib dialog(1);
        QTest::keyClicks(dialog.PlateEdit(), "x12ab");
        // There is no wait between the two add-and-continue clicks, so the second add is asked for
        // while the first may still be under way; both must arrive, in this order.
        dialog.NextButton()->click();
        QTest::keyClicks(dialog.PlateEdit(), "A.B9");
        // The plate field drops the point as it is typed, so "A.B9" becomes AB9.
        QCOMPARE(dialog.PlateEdit()->text(), QStringLiteral("AB9"));
        dialog.NextButton()->click();
        waitIdle();
        QCOMPARE(page().RequestCount(), before + 4); // each add with its reload, one after the other
        QCOMPARE(plates(), (QStringList{"K9257A", "B4711X", "AB12CD", "X12AB", "AB9"}));
        QCOMPARE(treeRows().first(), QStringLiteral("Residents(5)"));
        // A plate the library holds: the device's refusal is told.
        ResetNotice();
        // The dialog turns the text into upper case, so this is the K9257A already in the library
        // and the device refuses it as a duplicate.
        addPlate("k9257a");
        QCOMPARE(Last().text, QStringLiteral("K9611_ANPR_alreadyexistnote"));
        struct Case { const char* text; QStringList shown; };
        // Words are alternatives: "AB 12" also keeps AB9, which holds only AB. In "B4711X K92+"
        // the plus is a plain character, so K9257A is not matched and only B4711X stays. The last
        // case is empty, which leaves the filter cleared for the next slot.
        const QList<Case> cases{{"AB 12", {"AB12CD", "X12AB", "AB9"}},
                                {"A.B", {}},
                                {"(", {}},
                                {"K[9]", {}},
                                {"B4711X K92+", {"B4711X"}},
                                {"K92", {"K9257A"}},
                                {"", {"K9257A", "B4711X", "AB12CD", "X12AB", "AB9"}}};
        for (const Case& c : cases) {
            page().FilterEdit()->setText(QString::fromLatin1(c.text));
            QStringList shown = shownPlates();
            QStringList want = c.shown;
            std::sort(shown.begin(), shown.end());
            std::sort(want.begin(), want.end());
            QCOMPARE(shown, want);
        }
    }

    // Delete by the row's button, by ticks (only the ticked rows the filter shows), and clear
    // the expired plates; the tree's count follows.
    void deletes()
    {
        chooseDevice("NVR-Lobby");
        clickLibrary("Residents");
        // DeletePlate takes a row of PlateModel(), the order plates() lists, and not a row of the
        // filtered view.
        page().DeletePlate(plates().indexOf("X12AB"));
        waitIdle();
        QCOMPARE(plates(), (QStringList{"K9257A", "B4711X", "AB12CD", "AB9"}));
        QCOMPARE(treeRows().first(), QStringLiteral("Residents(4)"));
        page().PlateModel()->SetRowChecked(plates().indexOf("K9257A"), true);
        page().PlateModel()->SetRowChecked(plates().indexOf("AB9"), true);
        QVERIFY(page().Button("btnDel")->isEnabled());
        // This filter hides the ticked K9257A and keeps the ticked AB9. Only AB9 may go; AB12CD is
        // visible too but stays because it is not ticked.
        page().FilterEdit()->setText("AB");
        page().DeleteCheckedPlates();
        waitIdle();
        QCOMPARE(plates(), (QStringList{"K9257A", "B4711X", "AB12CD"}));
        page().FilterEdit()->clear();
        const QDateTime now = QDateTime::currentDateTime();
        // OLD1 ended yesterday and NEW1 has thirty days left. Clearing must remove OLD1 alone, so
        // the plates without a period have to count as not expired.
        addPlate("OLD1", now.addDays(-30), now.addDays(-1));
        addPlate("NEW1", now.addDays(-1), now.addDays(30));
        QCOMPARE(plates().size(), 5);
        page().Button("btnClearEx")->click();
        waitIdle();
        QCOMPARE(plates(), (QStringList{"K9257A", "B4711X", "AB12CD", "NEW1"}));
        QCOMPARE(treeRows().first(), QStringLiteral("Residents(4)"));
        // Deleting the current library empties the table and leaves no library current.
        page().DeleteLibrary(libraryIndex("NewLibrary1"));
        waitIdle();
        // The four plates of Residents stay on show, since the library just deleted was not the
        // current one.
        QCOMPARE(plates().size(), 4);
        clickLibrary("NewLibrary3");
        page().DeleteLibrary(libraryIndex("NewLibrary3"));
        waitIdle();
        QCOMPARE(plates().size(), 0);
        // No current library is 0 here, whereas a click on the device node gives -1, as
        // deviceNodeSendsNothing checks.
        QCOMPARE(page().LibraryModel()->CurrentLibraryId(), 0);
    }

    // With the device node clicked, plate changes are off and nothing reaches the device.
    void deviceNodeSendsNothing()
    {
        chooseDevice("NVR-Lobby");
        clickLibrary("Staff");
        page().OnLibraryClicked(page().LibraryModel()->index(0, 0));
        QCOMPARE(page().LibraryModel()->CurrentLibraryId(), -1);
        QVERIFY(!page().Button("btnAdd")->isEnabled());
        QVERIFY(!page().Button("btnImport")->isEnabled());
        QVERIFY(!page().Button("btnClearEx")->isEnabled());
        const int requests = page().RequestCount();
        addPlate("Z9Z9");
        page().ClearExpiredPlates();
        // The row itself is valid, so it is the missing library, not the file, that must stop the
        // import.
        page().ImportPlates(nullptr, writeFile("one.csv", "Plate No,Owner Name,Start Time,End Time\r\nQ1,,,\r\n"));
        waitIdle();
        QCOMPARE(page().RequestCount(), requests);
    }

    // An import: rows refused by the file and by the device are listed with their codes, the
    // others are taken; the count is rows read less rows refused.
    void import()
    {
        chooseDevice("NVR-Lobby");
        clickLibrary("Staff");
        QByteArray csv = "Plate No,Owner Name,Start Time,End Time\r\n";
        csv += "I1000,Fleet 7,2026-01-01 00:00:00,2036-01-01 00:00:00\r\n";
        csv += ",Nobody,-,-\r\n";                                   // no plate: -1 from the file
        csv += "I1001,Bad month,2026-13-01 00:00:00,2036-01-01 00:00:00\r\n"; // -2 from the file
        csv += "S7001T,Already,-,-\r\n";                            // -10 from the device
        csv += "I1002,Backwards,2030-01-01 00:00:00,2029-01-01 00:00:00\r\n"; // -13 from the device
        csv += "ABCDEFGHIJKLMNOPQRSTUVWXYZ,Too long,-,-\r\n";      // does not fit: refused here
        csv += "I1003,\"Smith, J\",-,-\r\n";
        csv += "I1004," + QString(20, QChar(0xEB)).toUtf8() + ",-,-\r\n"; // 40 bytes: cut to 34, a whole character
        const QString path = writeFile("plates.csv", csv);
        LprImportPlate dialog;
        connect(&page(), &PageLprLibraryMgr::sigImportDetail, &dialog, &LprImportPlate::OnImportDetail);
        // Starts at -1, a value no real count has, so the comparison with 3 also proves that the
        // signal arrived.
        int succ = -1;
        QStringList failed;
        // The connection ends with this function: later imports of the page must not reach it.
        QObject scope;
        // The lambda writes to succ and failed by reference. scope is declared after both and so
        // is destroyed before them, which ends the connection while they still exist. The plates
        // and codes are copied out as text, because the records are released at the end of the
        // slot.
        connect(&page(), &PageLprLibraryMgr::sigImportDetail, &scope, [&](int s, QVector<IVMSDataIMP*> rows) {
            succ = s;
            for (IVMSDataIMP* r : rows)
                failed << QStringLiteral("%1:%2").arg(r->GetPlate().ToQString()).arg(r->GetResultCode());
        });
        dialog.PathEdit()->setText(path);
        dialog.StartImport();
        waitIdle();
        // Eight rows are read and five are refused, which leaves three.
        QCOMPARE(succ, 3);
        // The refusals found before sending come first, in file order (-1, -2, -11), and the
        // device's answers follow (-10, -13). That is why the overlong plate stands before S7001T
        // although it comes later in the file.
        QCOMPARE(failed, (QStringList{":-1", "I1001:-2", "ABCDEFGHIJKLMNOPQRSTUVWXYZ:-11", "S7001T:-10", "I1002:-13"}));
        QCOMPARE(dialog.SuccessLabel()->text(), QStringLiteral("K9708_ANPR_Succeeded: 3"));
        QCOMPARE(dialog.FailLabel()->text(), QStringLiteral("K9709_ANPR_Failed: 5"));
        QCOMPARE(dialog.FailureTable()->model()->rowCount(), 5);
        QCOMPARE(plates(), (QStringList{"S7001T", "I1000", "I1003", "I1004"}));
        QCOMPARE(treeRows().at(1), QStringLiteral("Staff(4)"));
        // Row 2 is I1003: the quoted field must keep its comma as part of the owner and not split
        // there.
        auto* smith = dynamic_cast<IVMSDataVLM*>(page().PlateModel()->GetRowData(2));
        QCOMPARE(smith->GetOwner().ToQString(), QStringLiteral("Smith, J"));
        auto* cut = dynamic_cast<IVMSDataVLM*>(page().PlateModel()->GetRowData(3));
        // Each of these characters takes two bytes in UTF-8, so the 34 bytes that are kept hold 34
        // / 2 = 17 of the 20.
        QCOMPARE(cut->GetOwner().ToQString(), QString(17, QChar(0xEB)));
        page().Task().ReleaseImportRecords();
    }

    // Plates exported from one library (ticked rows, CSV and .xlsx) import into another
    // unchanged: plates, owners and periods.
    void exportImportsAgain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("CSV") << "again.csv";
        QTest::newRow("workbook") << "again.xlsx";
    }
    void exportImportsAgain()
    {
        QFETCH(QString, name);
        chooseDevice("NVR-Lobby");
        clickLibrary("Staff");
        for (int r = 0; r < page().PlateModel()->GetRowCount(); ++r)
            page().PlateModel()->SetRowChecked(r, true);
        // Joins the five compared fields of each row into one string, so that a single list
        // comparison covers plate, owner, validity and both times, and the row order as well.
        auto rowsOf = [this] {
            QStringList out;
            for (int r = 0; r < page().PlateModel()->GetRowCount(); ++r) {
                auto* p = dynamic_cast<IVMSDataVLM*>(page().PlateModel()->GetRowData(r));
                out << QStringList{p->GetPlate().ToQString(), p->GetOwner().ToQString(), p->GetValidity().ToQString(),
                                   p->GetStartTime().ToQString(), p->GetEndTime().ToQString()}
                           .join(QLatin1Char('|'));
            }
            return out;
        };
        const QStringList exported = rowsOf();
        // Relies on the plates that import left in Staff. They include one with a period and an
        // owner with a comma, the values a round trip could most easily damage.
        QVERIFY(exported.size() >= 3);
        const QString path = m_dir.filePath(name);
        page().SetPathAsker([&](QWidget*, const QString&, const QString&, const QString&) { return path; });
        page().ExportCheckedPlates();
        // The path asker refers to the local path, so it is taken back before the slot ends. The
        // export has finished by now: the next line finds the file without any wait.
        page().SetPathAsker(nullptr);
        QVERIFY(QFile::exists(path));
        page().AddLibrary();
        waitIdle();
        // A new library is appended, so the last child is the one just added, whatever name it was
        // given.
        const QString target = page().DeviceNode()->ChildAt(page().DeviceNode()->ChildCount() - 1)->GetName().ToQString();
        clickLibrary(target);
        QVERIFY(plates().isEmpty());
        page().ImportPlates(nullptr, path);
        waitIdle();
        QCOMPARE(rowsOf(), exported);
        page().Task().ReleaseImportRecords();
        // Removes the target again so that the next data row starts from the same tree.
        page().DeleteLibrary(libraryIndex(target));
        waitIdle();
    }

    // Library and plate changes on a recorder that stopped answering: the UI thread goes on
    // while the device holds the request, and the change shows once it answers.
    void changesWaitOffTheUiThread_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("add library") << "add";
        QTest::newRow("rename library") << "rename";
        QTest::newRow("delete library") << "delete";
        QTest::newRow("delete plate") << "plate";
    }
    void changesWaitOffTheUiThread()
    {
        QFETCH(QString, change);
        chooseDevice("NVR-Lobby");
        // Deleting needs something that may go: a library or a plate is added here, before the
        // device starts to hold requests. Adding and renaming need no preparation.
        if (change == "delete") {
            page().AddLibrary();
            waitIdle();
        } else if (change == "plate") {
            clickLibrary("Staff");
            addPlate("FRZ1");
        }
        const int libraries = page().Task().LibraryCount();
        const QString last = page().DeviceNode()->ChildAt(page().DeviceNode()->ChildCount() - 1)->GetName().ToQString();
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, "/cgi-bin/platelib", true));
        // A failed check returns from the slot early. The guard then releases the hold, so that
        // the later slots do not wait on a device that never answers.
        auto release = qScopeGuard([this] { DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, "/cgi-bin/platelib", false); });
        UiLatencyProbe probe;
        // The probe starts before the change is asked for, so the time spent inside the page's own
        // call counts as well.
        probe.Start();
        if (change == "add")
            page().AddLibrary();
        else if (change == "rename")
            QCOMPARE(page().RenameLibrary(QStringLiteral("Crew"), libraryIndex("Staff")), 0);
        else if (change == "delete")
            page().DeleteLibrary(libraryIndex(last));
        else
            page().DeletePlate(plates().indexOf("FRZ1"));
        // Waits until the request has really reached the device and is held there. Measuring
        // earlier could end before there was anything to wait for.
        QTRY_VERIFY(DeviceWorldTest::HeldCgi(m_nvr.address, m_nvr.port) > 0);
        QTest::qWait(20);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < 200, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        QVERIFY(page().Busy());
        // The normal path releases the hold itself so that the result can be checked, and the
        // guard is switched off to avoid doing it twice.
        release.dismiss();
        QVERIFY(DeviceWorldTest::HoldCgi(m_nvr.address, m_nvr.port, "/cgi-bin/platelib", false));
        waitIdle();
        if (change == "add") {
            QCOMPARE(page().Task().LibraryCount(), libraries + 1);
            // The new library stands at the index equal to the old count: with two libraries
            // before, it is child 2. It is deleted to restore the tree.
            page().DeleteLibrary(libraryIndex(page().DeviceNode()->ChildAt(libraries)->GetName().ToQString()));
            waitIdle();
        } else if (change == "rename") {
            QVERIFY(libraryIndex("Crew").isValid());
            QCOMPARE(page().RenameLibrary(QStringLiteral("Staff"), libraryIndex("Crew")), 0);
            waitIdle();
        } else if (change == "delete") {
            QCOMPARE(page().Task().LibraryCount(), libraries - 1);
            QVERIFY(!libraryIndex(last).isValid());
        } else {
            QVERIFY(!plates().contains("FRZ1"));
        }
    }

    // Files that cannot be read: the failure toast with the reader's code; nothing is sent. The
    // page reads off the UI thread, and refuses what is not a regular file without waiting.
    void unreadableImports_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("special");
        QTest::addColumn<int>("code");
        QTest::newRow("text named .xlsx") << "text.xlsx" << QByteArray("Plate No,Owner Name\r\n") << "" << -1;
        // Only the first eight bytes of a ZIP entry header. The length is passed because the data
        // holds zero bytes, at the first of which the array would otherwise end.
        QTest::newRow("truncated zip") << "cut.xlsx" << QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) << "" << -1;
        QTest::newRow("empty CSV") << "empty.csv" << QByteArray() << "" << -2;
        QTest::newRow("empty workbook") << "empty.xlsx" << QByteArray() << "" << -1;
        QTest::newRow("three fields") << "three.csv" << QByteArray("Plate No,Owner Name,Start Time\r\nA1,B,C\r\n") << "" << -3;
        QTest::newRow("FIFO") << "fifo.csv" << QByteArray() << "fifo" << -1;
        QTest::newRow("FIFO named .xlsx") << "fifo.xlsx" << QByteArray() << "fifo" << -1;
        QTest::newRow("folder") << "folder.csv" << QByteArray() << "folder" << -1;
        QTest::newRow("symlink loop") << "loop.csv" << QByteArray() << "loop" << -1;
        QTest::newRow("CSV over the size limit") << "huge.csv" << QByteArray() << "huge" << -4;
    }
    void unreadableImports()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, special);
        QFETCH(int, code);
        chooseDevice("NVR-Lobby");
        clickLibrary("Staff");
        ResetNotice();
        const int requests = page().RequestCount();
        QString path = m_dir.filePath(name);
        // Clears away anything an earlier run of the row left under this name, so that mkfifo and
        // the link can be created.
        QFile::remove(path);
        if (special == "fifo") {
            // Opening a FIFO for reading blocks while nobody writes to it, so a reader that does
            // not check the file type first would hang here.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (special == "folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (special == "loop") {
            // A link to itself can never be resolved, so opening it fails.
            QVERIFY(QFile::link(path, path));
        } else if (special == "huge") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // One byte more than the limit, the smallest size that must be refused with -4.
            QVERIFY(f.resize(PlateListFile::MaxCsvBytes + 1)); // sparse: no disk is used
        } else {
            path = writeFile(name, bytes);
        }
        QElapsedTimer clock;
        clock.start();
        page().ImportPlates(nullptr, path);
        // Measured around the call alone: it has to return at once and leave the reading to the
        // background, even for a file that would block.
        QVERIFY2(clock.elapsed() < 100, qPrintable(QString::number(clock.elapsed())));
        waitIdle();
        QCOMPARE(page().RequestCount(), requests);
        QCOMPARE(Last().text, QStringLiteral("K4711_Fail, ret = %1").arg(code));
        QVERIFY(page().Task().ImportRecords().isEmpty());
        QFile::remove(path);
        // QFile::remove does not delete a folder, so the folder row is cleaned up here; for the
        // other rows there is nothing left to remove.
        QDir(path).removeRecursively();
    }

    // The dialog shows the read and takes no second import until it ends.
    void dialogShowsTheRead()
    {
        chooseDevice("NVR-Lobby");
        clickLibrary("Staff");
        LprImportPlate dialog;
        // Its one row has no plate: refused by the file, so nothing reaches the library.
        dialog.PathEdit()->setText(writeFile("shown.csv", "Plate No,Owner Name,Start Time,End Time\r\n,Nobody,-,-\r\n"));
        int details = 0;
        connect(&page(), &PageLprLibraryMgr::sigImportDetail, &dialog, [&] { ++details; });
        page().ImportPlates(&dialog, dialog.PathEdit()->text());
        // isHidden is asked instead of isVisible, because the dialog is never shown and a child of
        // an unshown window is not visible in any case.
        QVERIFY(!dialog.ReadingBar()->isHidden());
        QVERIFY(!dialog.ImportButton()->isEnabled());
        // A second file asked for meanwhile is not taken.
        page().ImportPlates(&dialog, dialog.PathEdit()->text());
        waitIdle();
        QVERIFY(dialog.ReadingBar()->isHidden());
        QVERIFY(dialog.ImportButton()->isEnabled());
        // Two imports were asked for and exactly one result came, so the second was dropped and
        // not queued for later.
        QCOMPARE(details, 1);
        page().Task().ReleaseImportRecords();
    }

    // The plate dialog: upper case, the period only when ticked, display form of the times,
    // start = end refused, the buttons and the form after add and continue.
    void plateDialog()
    {
        PlateEditRecord got;
        int commits = 0;
        // The callback is a plain function that gets only a context pointer, so the two locals it
        // fills are passed to it through this struct.
        struct Seen
        {
            PlateEditRecord* got;
            int* commits;
        } seen{&got, &commits};
        IKelCallback listener(&seen, [](void* context, unsigned, void*, void* r, void*) {
            auto* s = static_cast<Seen*>(context);
            *s->got = *static_cast<PlateEditRecord*>(r);
            ++*s->commits;
            return 0;
        });
        PlateEditSignal().Attach(&listener);
        {
            LprCUPlateInLib dialog(1);
            QVERIFY(!dialog.OkButton()->isEnabled());
            QTest::keyClicks(dialog.OwnerEdit(), "Someone");
            QVERIFY(!dialog.NextButton()->isEnabled());
            QTest::keyClicks(dialog.PlateEdit(), "ab12cd");
            QVERIFY(dialog.NextButton()->isEnabled());
            // A start is set but the period box is not ticked; the record must still say "false"
            // and carry no start time.
            dialog.StartEdit()->setDateTime(QDateTime(QDate(2030, 3, 5), QTime(8, 0)));
            dialog.NextButton()->click();
            QCOMPARE(commits, 1);
            QCOMPARE(got.plate, QStringLiteral("AB12CD"));
            QCOMPARE(got.validity, QStringLiteral("false"));
            QCOMPARE(got.startTime, QString());
            QCOMPARE(got.owner, QStringLiteral("Someone"));
            QCOMPARE(dialog.PlateEdit()->text(), QString());
            // After add and continue the form is new again: the plate is empty and the period runs
            // from today at midnight to three months later.
            QCOMPARE(dialog.StartEdit()->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
            QCOMPARE(dialog.EndEdit()->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)).addMonths(3));
            QTest::keyClicks(dialog.PlateEdit(), "q1");
            dialog.ValidityBox()->setChecked(true);
            dialog.StartEdit()->setDateTime(QDateTime(QDate(2030, 3, 5), QTime(8, 0)));
            dialog.EndEdit()->setDateTime(QDateTime(QDate(2030, 3, 5), QTime(8, 0)));
            ResetNotice();
            QVERIFY(!dialog.Commit(false));
            // The refused commit must not reach the listener, so the count stays at 1.
            QCOMPARE(commits, 1);
            QCOMPARE(Last().text, QStringLiteral("K9526_PeopleCounting_timetip"));
            dialog.EndEdit()->setDateTime(QDateTime(QDate(2030, 12, 25), QTime(18, 30)));
            QVERIFY(dialog.Commit(false));
            // In the display form month and day have no leading zero while the time does, so 5
            // March at eight gives "2030-3-5 08:00:00".
            QCOMPARE(got.startTime, QStringLiteral("2030-3-5 08:00:00"));
            QCOMPARE(got.endTime, QStringLiteral("2030-12-25 18:30:00"));
            QCOMPARE(got.validity, QStringLiteral("true"));
        }
        {
            // Modify: the plate's values, defaults for a stored time that is none.
            auto plate = KelRefPtr<IVMSDataVLM>::Adopt(IVMSDataVLM::CreateObject());
            plate->SetPlateKey(42);
            plate->SetPlate("K9257A");
            plate->SetOwner("Zoë");
            plate->SetValidity("true");
            LprCUPlateInLib dialog(2);
            dialog.SetPlate(plate.Get());
            QVERIFY(dialog.NextButton()->isHidden());
            QVERIFY(dialog.ValidityBox()->isChecked());
            QCOMPARE(dialog.OwnerEdit()->text(), QStringLiteral("Zoë"));
            QCOMPARE(dialog.StartEdit()->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
            QVERIFY(dialog.Commit(false));
            // The key passes through the dialog unchanged; it ties the edited record to the stored
            // plate even if the plate text is altered.
            QCOMPARE(got.key, 42);
            QCOMPARE(dialog.Record().key, 42);
        }
        // The listener and the record it fills are locals of this slot, so it has to leave the
        // signal before they go out of scope.
        PlateEditSignal().Detach(&listener);
    }

    // The import dialog's answer and its failure file.
    void importDialog()
    {
        LprImportPlate dialog;
        auto row = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        row->SetPlate("AB123");
        row->SetOwner("Fleet 7");
        row->SetStartTime("2026-01-01 00:00:00");
        row->SetEndTime("-");
        row->SetResultCode(-10);
        auto other = KelRefPtr<IVMSDataIMP>::Adopt(IVMSDataIMP::CreateObject());
        other->SetPlate("Q2");
        other->SetResultCode(-14);
        // Called directly, without a page or a file: the success count is shown as given, and the
        // failure count is the number of rows passed.
        dialog.OnImportDetail(140, {row.Get(), other.Get()});
        QCOMPARE(dialog.SuccessLabel()->text(), QStringLiteral("K9708_ANPR_Succeeded: 140"));
        QCOMPARE(dialog.FailLabel()->text(), QStringLiteral("K9709_ANPR_Failed: 2"));
        QCOMPARE(dialog.FailureTable()->model()->rowCount(), 2);
        const QString path = m_dir.filePath("failures.XLSX");
        dialog.SetPathAsker([&](QWidget*, const QString&, const QString&, const QString&) { return path; });
        dialog.ExportFailures();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QVERIFY(lines.size() >= 2);
        // Fields are joined with a comma and a space, both times are followed by a tab, and the
        // code -10 is written as its message. Splitting at the line feed leaves the carriage
        // return at the end. lines[0] comes before the first failure row.
        QCOMPARE(lines[1], QByteArray("AB123, Fleet 7, 2026-01-01 00:00:00\t, -\t, K9611_ANPR_alreadyexistnote\r"));
    }
};

int main(int argc, char** argv)
{
    // Has to be set before the application object exists, since Qt picks its platform plugin while
    // constructing it. With "offscreen" the test needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestAnprLibPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_anpr_libpage.moc"
