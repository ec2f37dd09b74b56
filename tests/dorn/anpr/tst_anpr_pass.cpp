// The plate pass record page against the device simulator of this process: what a search sends,
// 20 records a page with each page's pictures, the cards and the table naming the same record,
// and the export of the checked or of all records (pictures and the CSV list).
#include "core/CVMSApplication.h"
#include "smart/PageAnpr.h"
#include "smart/anpr/LprData.h"
#include "smart/anpr/LprExportWidget.h"
#include "smart/anpr/LprInfoSnapshot.h"
#include "smart/anpr/LprPassRecdPanel.h"
#include "smart/anpr/LprTableModels.h"
#include "smart/anpr/LprTreeViews.h"
#include "smart/anpr/LprRecordPage.h"
#include "smart/anpr/LprView.h"
#include "smart/anpr/PageLprPassRecord.h"
#include "smart/anpr/PageLprRealtime.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageNavigator.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/SightInfraTest.h>
#include "support/AppStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Supplies AppStore's constructor argument, so initTestCase can build the store without arguments,
// check its rc and use its handle h.
struct Store : AppStore
{
    Store() : AppStore("Plate-Pass-Phrase1") {}
};

// failedSearch reads this before and after a search; an unchanged text is its sign that nothing
// new was told.
QString LastToast()
{
    return INFRA::NotifierManager::instance()->LastNotice().text;
}

} // namespace

// QtTest runs the private slots in the order they are declared, all on one device, one store and
// one page. form has to stay first because it expects the page as it is before any search. Most of
// the others choose their channels and search again, so they don't depend on the records an
// earlier one left.
class TestAnprPass : public QObject
{
    Q_OBJECT

    std::unique_ptr<Store> m_store;
    // Declared after m_store, so it is destroyed before it even if cleanupTestCase is not reached.
    std::unique_ptr<PageLprPassRecord> m_page;
    KelWorldDevice m_nvr;
    // The page's folder asker returns this folder. Exports add subfolders to it, and plateHidden
    // later puts a plain file here, which cleanOut does not remove. exportAll counts every entry
    // in it, so it must run before plateHidden.
    QTemporaryDir m_out;

    PageLprPassRecord& page() { return *m_page; }
    // Finds a widget by type and object name and gives null when there is none; form uses that to
    // prove that comboType is absent.
    template <class T>
    T* child(const char* name) { return page().findChild<T*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }

    // Every row is set, not just the wanted ones, so a channel checked by an earlier test does not
    // stay in the next search. Row r stands for channel r + 1: {1, 3} checks rows 0 and 2 and
    // clears row 1.
    void chooseChannels(const QList<int>& channels)
    {
        QComboBox* combo = child<QComboBox>("comboBox");
        // findText gives -1 for an unknown name, which would leave the combo box without a
        // selection.
        combo->setCurrentIndex(combo->findText(m_nvr.name));
        QStandardItem* top = child<LprDevModelView>("treeView")->Model()->item(0);
        QVERIFY(top);
        for (int r = 0; r < top->rowCount(); ++r)
            top->child(r)->setCheckState(channels.contains(r + 1) ? Qt::Checked : Qt::Unchecked);
    }

    // Keeps the event loop running until the page is no longer busy, for at most 30 seconds. On a
    // timeout the macro marks the test as failed but returns only from this helper, so the calling
    // test still runs its next lines.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!page().Busy(), 30000); }

    // Yesterday 07:00 to 11:59:59, at most max records.
    void search(int max, const QString& plate = QString())
    {
        const QDate day = QDate::currentDate().addDays(-1);
        child<QDateTimeEdit>("timeS")->setDateTime(QDateTime(day, QTime(7, 0)));
        child<QDateTimeEdit>("timeE")->setDateTime(QDateTime(day, QTime(11, 59, 59)));
        child<QSpinBox>("spinBox")->setValue(max);
        child<QLineEdit>("leditplateno")->setText(plate);
        button("btnSearch")->click();
        waitIdle();
    }

    // Pages count from 1 while record() counts from 0: page 2 starts at record(20).
    void gotoPage(int p)
    {
        page().Navigator()->GotoPage(p);
        waitIdle();
    }

    // The index counts from 0 over the whole result, not over the page shown. The cast gives null
    // if the object is not an IVMSDataPTR.
    IVMSDataPTR* record(int index) { return dynamic_cast<IVMSDataPTR*>(page().Results()->GetDataByIndex(index)); }

    // Gives a path only if there is exactly one subfolder, so a test has to call cleanOut before
    // its export; with two exports side by side the answer is empty.
    QString exportFolder()
    {
        const QStringList dirs = QDir(m_out.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return dirs.size() == 1 ? QDir(m_out.path()).filePath(dirs[0]) : QString();
    }
    void cleanOut()
    {
        for (const QString& d : QDir(m_out.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(QDir(m_out.path()).filePath(d)).removeRecursively();
    }
    // No list, more than one list or an unreadable one all give an empty array. Splitting that
    // yields a single empty line, so the callers' line counts then fail.
    QByteArray csvOf(const QString& folder)
    {
        const QStringList files = QDir(folder).entryList({QStringLiteral("VehicleInfo*.csv")}, QDir::Files);
        if (files.size() != 1)
            return {};
        QFile f(QDir(folder).filePath(files[0]));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Expects the pop-up to have been opened by btnExportSel or btnExportAll. Both boxes are set
    // each time, so no choice is carried over from an earlier export, and the wait lets the
    // callers read the files straight afterwards.
    void confirmExport(bool pic, bool detail)
    {
        page().ExportPopup()->PictureBox()->setChecked(pic);
        page().ExportPopup()->DetailBox()->setChecked(detail);
        page().ExportPopup()->findChild<QPushButton*>(QStringLiteral("btnok"))->click();
        waitIdle();
    }

private slots:
    void initTestCase()
    {
        DeviceWorldTest::Clear();
        m_nvr.name = QStringLiteral("NVR-Pass");
        m_nvr.password = QStringLiteral("nvr-pass-2");
        m_nvr.type = 1;
        // The third channel's name is neither a file name nor a single CSV field.
        m_nvr.channels = {KelWorldChannel(QStringLiteral("Entrance")), KelWorldChannel(QStringLiteral("Lobby")),
                          KelWorldChannel(QStringLiteral("../Lot 3/east, \"B\""))};
        m_nvr.abilities = {17, 22};
        // Channel 2 has no plates, so the tests choose only 1 and 3. The plate part 4711 that
        // request searches for is contained in the listed B4711X.
        m_nvr.plates = QJsonObject{
            {"channels", QJsonArray{1, 3}},
            {"libraries", QJsonArray{QJsonObject{{"id", 1}, {"name", "Residents"}, {"plates", QJsonArray{"K9257A", "B4711X"}}}}}};
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        m_store.reset(new Store);
        QCOMPARE(m_store->rc, int(DornResult::Ok));
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_nvr.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_nvr.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(m_nvr.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        DornCreateData(m_store->h, VMSCategory::Device, dev.Get());
        // The page is built only after this wait, so LoadDevices finds the device already in the
        // store.
        QVERIFY(DornTest::WaitDeviceState(m_store->h, dev->GetID(), 28, 0, 20000));
        m_page.reset(new PageLprPassRecord(-1, nullptr));
        page().resize(1280, 720);
        // The page must be shown, since isVisible is false for every child of a hidden window. Its
        // size is also the area in which exportMode expects the whole pop-up.
        page().show();
        page().LoadDevices();
        // Answers the folder question without a dialog. exportFailuresAreTold puts in its own
        // answer for a while and then sets this one again.
        page().SetFolderAsker([this](const QString&, const QString&) { return m_out.path(); });
    }

    void cleanupTestCase()
    {
        // The page goes before the store, and the device world is cleared last, in the reverse
        // order of initTestCase.
        m_page.reset();
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    // The tab's own form: no type choice, 20 a page, the export buttons hidden.
    void form()
    {
        QCOMPARE(page().objectName(), QStringLiteral("PageLprPassRecord"));
        QCOMPARE(page().GetDispatcherName(), QStringLiteral("PageLprPassRecord"));
        QVERIFY(!child<QComboBox>("comboType"));
        QVERIFY(child<QLineEdit>("leditplateno")->isVisible());
        QCOMPARE(page().Navigator()->Capacity(), 20);
        for (const char* name : {"btnExportSel", "btnExportAll", "btnCancel"})
            QVERIFY(!button(name)->isVisible());
        QVERIFY(button("btnExport")->isVisible());
        QVERIFY(!button("btnDetail")->isEnabled());
        // View 2 is the no-record page; 0 holds the cards and 1 the table.
        QCOMPARE(page().Views()->currentIndex(), 2);
    }

    // A search sends every plate of the chosen channels in tree order, the maximum as given.
    void request_data()
    {
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QByteArray>("sentChannels");
        QTest::newRow("both, one record") << QList<int>{1, 3} << 1 << QString() << QByteArray("1,3");
        QTest::newRow("third, most records") << QList<int>{3} << 500 << QString() << QByteArray("3");
        QTest::newRow("a plate part") << QList<int>{1, 3} << 500 << QStringLiteral("4711") << QByteArray("1,3");
    }
    void request()
    {
        QFETCH(QList<int>, channels);
        QFETCH(int, max);
        QFETCH(QString, plate);
        QFETCH(QByteArray, sentChannels);
        chooseChannels(channels);
        search(max, plate);
        // The request as the page's last search filled it in, so the form's values are checked as
        // sent and not as typed.
        const PlateSearchRequest* q = page().SearchContext().request();
        QCOMPARE(QByteArray::fromStdString(q->channels), sentChannels);
        QCOMPARE(q->maxCount, max);
        QCOMPARE(QByteArray(q->list), QByteArray("All"));
        QCOMPARE(QByteArray(q->kind), QByteArray("detect"));
        QCOMPARE(QByteArray(q->plate), plate.toUtf8());
        const int n = page().Results()->GetCount();
        QVERIFY(n > 0 && n <= max);
        // Recognised and strange plates alike, each named after its own channel.
        QSet<QString> verdicts;
        for (int i = 0; i < n; ++i) {
            IVMSDataPTR* r = record(i);
            // IDs run from 1 without gaps, so record(i) has the ID i + 1; the export tests build
            // on this.
            QCOMPARE(r->GetID(), unsigned(i + 1));
            QVERIFY(channels.contains(r->GetChannel()));
            // Channel numbers start at 1 and the list of names at 0, hence the - 1.
            QCOMPARE(r->GetChannelName().ToQString(), m_nvr.channels[r->GetChannel() - 1].name);
            if (!plate.isEmpty())
                QVERIFY(r->GetPlate().ToQString().contains(plate));
            verdicts.insert(r->GetListType().ToQString());
        }
        // Only the row with 500 records and no plate part gets here. A single record can carry
        // just one verdict, and a plate part may leave only one.
        if (max == 500 && plate.isEmpty())
            QCOMPARE(verdicts, (QSet<QString>{"success", "strange"}));
    }

    // 45 records at 20 a page: 20, 20 and 5 cards, each page's pictures asked from its first.
    void pages()
    {
        chooseChannels({1, 3});
        search(45);
        QCOMPARE(page().Results()->GetCount(), 45);
        QCOMPARE(page().Views()->currentIndex(), 0);
        // Each pair is the number of pictures asked for and the index of the first record: page 3
        // holds 45 - 40 = 5 records, from index 40.
        const QList<QPair<int, int>> runs{{20, 0}, {20, 20}, {5, 40}};
        for (int p = 1; p <= 3; ++p) {
            gotoPage(p);
            QCOMPARE(page().LastPictureRun(), runs[p - 1]);
            QCOMPARE(page().CardPanel()->CardCount(), runs[p - 1].first);
            auto s = KelRefPtr<LprInfoSnapshot>::Adopt(page().CardPanel()->Cards()[0]->GetSnapshot());
            QCOMPARE(s->plateText, record(runs[p - 1].second)->GetPlate().ToQString());
            QVERIFY(!s->scenePicture.isNull());
        }
        // The table pages the same way.
        child<QToolButton>("btnL")->click();
        QCOMPARE(page().Views()->currentIndex(), 1);
        // The table opens on the page the cards were on, page 3, and so has 5 rows.
        QCOMPARE(child<QTableView>("tableView")->model()->rowCount(), 5);
        // Number, channel, time and plate; the check column only in export mode, no list verdict.
        for (int c = 0; c < 6; ++c)
            QCOMPARE(child<QTableView>("tableView")->isColumnHidden(c), c == 0 || c == 5);
        // The number column shows the record's number in the whole result: the first row of page 3
        // is index 40, number 41.
        QCOMPARE(child<QTableView>("tableView")->model()->index(0, 1).data().toString(), QStringLiteral("41"));
        // Back to the cards, so that the next tests do not begin in the table.
        child<QToolButton>("btnP")->click();
    }

    // On page 2 the first card and the first table row both stand for record 21.
    void pageTwoFirstIsRecord21_data()
    {
        QTest::addColumn<int>("view");
        QTest::newRow("cards") << 0;
        QTest::newRow("table") << 1;
    }
    void pageTwoFirstIsRecord21()
    {
        QFETCH(int, view);
        chooseChannels({1, 3});
        search(45);
        // The view is chosen before the page change, so each row of the data turns the page in its
        // own view.
        child<QToolButton>(view == 0 ? "btnP" : "btnL")->click();
        gotoPage(2);
        // Export mode shows the cards' check boxes and the table's check column, which is hidden
        // otherwise.
        button("btnExport")->click();
        if (view == 0) {
            page().CardPanel()->Cards()[0]->ExportBox()->setChecked(true);
        } else {
            QTableView* table = child<QTableView>("tableView");
            QVERIFY(!table->isColumnHidden(0));
            QVERIFY(table->model()->setData(table->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
        }
        // Checked records are kept by their index in the whole result, whichever view they were
        // checked in: page 2, first place is 1 * 20 + 0 = 20, the record with ID 21.
        QCOMPARE(page().State().exportRows, QSet<int>{20});
        cleanOut();
        button("btnExportSel")->click();
        confirmExport(false, true);
        const QList<QByteArray> lines = csvOf(exportFolder()).split('\n');
        // The header, one record and the empty piece after the last line break make three.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[1].startsWith("21," + record(20)->GetPlate().ToQString().toUtf8() + ','));
        button("btnCancel")->click();
        // Cancelling drops the checked records as well as the check column, so the next export
        // starts with none.
        QVERIFY(page().State().exportRows.isEmpty());
        QVERIFY(child<QTableView>("tableView")->isColumnHidden(0));
        child<QToolButton>("btnP")->click();
    }

    // Export of all records: one CSV row per record in id order with the four columns (the
    // channel name quoted), one JPEG per record under a name that stays in the folder.
    void exportAll()
    {
        chooseChannels({1, 3});
        search(45);
        // Page 3 shows only 5 records, so 45 rows in the list prove that the export takes the
        // whole result and not the current page.
        gotoPage(3);
        cleanOut();
        button("btnExport")->click();
        button("btnExportAll")->click();
        confirmExport(true, true);
        const QString folder = exportFolder();
        QVERIFY(!folder.isEmpty());
        const QByteArray csv = csvOf(folder);
        QList<QByteArray> lines = csv.split('\n');
        // The file ends with a line break, which leaves an empty last piece; without it, the
        // header and 45 records make 46 lines.
        QCOMPARE(lines.takeLast(), QByteArray());
        QCOMPARE(lines.size(), 46);
        // The split at the line feed leaves the carriage return on each line, after the comma that
        // closes the last column.
        QCOMPARE(lines[0], QByteArray("K3526_SerialNumber,K9235_ANPR_Plate,K9234_ANPR_ChannelName,K9236_ANPR_CapturedTime,\r"));
        for (int i = 1; i <= 45; ++i) {
            const IVMSDataPTR* r = record(i - 1);
            const QString name = r->GetChannelName().ToQString();
            // The name of channel 3 has a comma and quotes in it, so the field is put in quotes
            // and each inner quote is doubled: "B" becomes ""B"".
            const QString field = r->GetChannel() == 3 ? QStringLiteral("\"../Lot 3/east, \"\"B\"\"\"") : name;
            // The three texts go into one arg call, so a percent sign within one of them is not
            // taken for a placeholder.
            QCOMPARE(QString::fromUtf8(lines[i]),
                     QStringLiteral("%1,%2,%3,%4,\r").arg(i).arg(r->GetPlate().ToQString(), field, r->GetCaptureTime().ToQString()));
        }
        const QStringList jpegs = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        // One file per record also means that no two records share a picture name, as one would
        // then have replaced the other.
        QCOMPARE(jpegs.size(), 45);
        // The slashes in channel 3's name must not turn into subfolders.
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
        // Nor may its leading ".." put a picture beside the export folder; the folder has to be
        // the only entry in m_out.
        QCOMPARE(QDir(m_out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
        QVERIFY(!QImage(QDir(folder).filePath(jpegs.first())).isNull());
        button("btnCancel")->click();
    }

    // A folder, picture or list that cannot be written is told with its file, and no success
    // is told beside it. The folders an export may name in the next minute are blocked ahead.
    void exportFailuresAreTold_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::addColumn<bool>("pic");
        QTest::addColumn<bool>("detail");
        QTest::newRow("folder") << "folder" << true << true;
        QTest::newRow("picture") << "picture" << true << false;
        QTest::newRow("picture, list written") << "picture" << true << true;
        QTest::newRow("list") << "list" << false << true;
    }
    void exportFailuresAreTold()
    {
        QFETCH(QString, blocked);
        QFETCH(bool, pic);
        QFETCH(bool, detail);
        chooseChannels({1, 3});
        search(5);
        // A folder of its own, so the blocked names do not get into m_out, where the other tests
        // count entries.
        QTemporaryDir out;
        QString chosen = out.path();
        QString file;
        const QDateTime now = QDateTime::currentDateTime();
        if (blocked == QLatin1String("folder")) {
            chosen = out.filePath(QStringLiteral("a file"));
            // A plain file stands where the chosen folder should be, so no export folder can be
            // created below it.
            QFile f(chosen);
            QVERIFY(f.open(QIODevice::WriteOnly));
            file = chosen;
        }
        const IVMSDataPTR* r = record(0);
        // The name comes from the page's own function, so the blocked name is the one the export
        // will use for record 0.
        const QString picture =
            LprRecordPage::PictureFileName(r->GetChannelName().ToQString(), r->GetCaptureTime().ToQString(), r->GetPlate().ToQString());
        // The export names its folder after the second it starts in, which is not known yet, so
        // one folder is prepared for each of the next 60 seconds. Started at 10:00:07, the loop
        // covers 10:00:07 to 10:01:06.
        for (int s = 0; s < 60 && blocked != QLatin1String("folder"); ++s) {
            const QDateTime t = now.addSecs(s);
            const QString folder = out.filePath(t.toString(QStringLiteral("yyyy-MM-dd-hhmmss")));
            file = blocked == QLatin1String("list")
                       ? QStringLiteral("VehicleInfo%1.csv").arg(t.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")))
                       : picture;
            // Creates a directory under the name of the picture or list, so that opening a file of
            // that name for writing fails.
            QVERIFY(QDir(folder).mkpath(file));
            // The second in the list's name is not known ahead either, so only its fixed beginning
            // is looked for in the notice.
            if (blocked == QLatin1String("list"))
                file = QStringLiteral("VehicleInfo");
        }
        // The lambda holds a reference to the local variable chosen, so it must be replaced before
        // this test returns.
        page().SetFolderAsker([&](const QString&, const QString&) { return chosen; });
        button("btnExport")->click();
        page().CardPanel()->Cards()[0]->ExportBox()->setChecked(true);
        button("btnExportSel")->click();
        // Reset only now, just before the export is confirmed, so the notice and the count below
        // belong to the export alone.
        INFRA::NotifierManager::instance()->ResetLast();
        const int before = INFRA::NotifierManager::instance()->NoticeCount();
        confirmExport(pic, detail);
        page().SetFolderAsker([this](const QString&, const QString&) { return m_out.path(); });
        button("btnCancel")->click();
        // Exactly one more notice: the failure is told once, and a success message beside it would
        // make two.
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), before + 1);
        const INFRA::NotifierManager::Notice n = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(n.kind, 1);
        QVERIFY2(n.text.startsWith(QStringLiteral("K0645_SaveFailed: ")), qPrintable(n.text));
        QVERIFY2(n.text.contains(file), qPrintable(n.text + QStringLiteral(" / ") + file));
        // The list is still written when only a picture failed.
        if (blocked == QLatin1String("picture") && detail) {
            QDir folders(out.path());
            int lists = 0;
            // All 60 prepared folders are still there, but only the one the export used can
            // contain a list.
            for (const QString& d : folders.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                lists += QDir(folders.filePath(d)).entryList({QStringLiteral("VehicleInfo*.csv")}, QDir::Files).size();
            QCOMPARE(lists, 1);
        }
    }

    // The pop-up opens and closes on the same button; a page change leaves export mode.
    void exportMode()
    {
        chooseChannels({1, 3});
        search(45);
        button("btnExport")->click();
        button("btnExportSel")->click();
        QVERIFY(page().ExportPopup()->isVisible());
        // Whole on the page, its confirm button within reach, clear of the export buttons.
        const QRect popup = page().ExportPopup()->geometry();
        // The pop-up's geometry is compared with the page's own rectangle, so both must use the
        // page's coordinates; the buttons below are mapped to the page for the same reason.
        QVERIFY2(page().rect().contains(popup), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(popup.x()).arg(popup.y()).arg(popup.width()).arg(popup.height())));
        for (const char* name : {"btnExportSel", "btnExportAll", "btnCancel"})
            QVERIFY(!popup.intersects(QRect(button(name)->mapTo(&page(), QPoint(0, 0)), button(name)->size())));
        button("btnExportSel")->click();
        QVERIFY(!page().ExportPopup()->isVisible());
        page().CardPanel()->Cards()[3]->ExportBox()->setChecked(true);
        // On page 1 the card's position equals the record's index, so the fourth card gives 3.
        QCOMPARE(page().State().exportRows, QSet<int>{3});
        gotoPage(2);
        QVERIFY(!button("btnCancel")->isVisible());
        QVERIFY(button("btnExport")->isVisible());
        QVERIFY(page().State().exportRows.isEmpty());
        QVERIFY(!page().CardPanel()->Cards()[0]->ExportBox()->isVisible());
    }

    // A page change while the device is offline: the failure is told, and the cards are the
    // new page's records (without pictures), not the page shown before.
    void offlinePageChange()
    {
        chooseChannels({1, 3});
        search(45);
        QCOMPARE(page().CardPanel()->CardCount(), 20);
        QVERIFY(DeviceWorldTest::SetOnline(m_nvr.address, m_nvr.port, false));
        // A failed check returns from the test at once; the guard brings the device back online on
        // that way out too, as the later tests search on it.
        auto online = qScopeGuard([this] { DeviceWorldTest::SetOnline(m_nvr.address, m_nvr.port, true); });
        INFRA::NotifierManager::instance()->ResetLast();
        // The records are already in Results, so the page can change without the device; only the
        // pictures need it.
        gotoPage(3);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().kind, 1);
        QCOMPARE(page().CardPanel()->CardCount(), 5);
        auto s = KelRefPtr<LprInfoSnapshot>::Adopt(page().CardPanel()->Cards()[0]->GetSnapshot());
        QCOMPARE(s->plateText, record(40)->GetPlate().ToQString());
        QVERIFY(s->scenePicture.isNull());
    }

    // A failed search empties the result quietly; the view buttons then do nothing.
    void failedSearch()
    {
        chooseChannels({1, 3});
        search(45);
        child<QToolButton>("btnL")->click();
        const QString before = LastToast();
        QVERIFY(DeviceWorldTest::SetOnline(m_nvr.address, m_nvr.port, false));
        search(45);
        // Brought back online before the first check on the result, so a failing one does not
        // leave the device offline for the tests that follow.
        QVERIFY(DeviceWorldTest::SetOnline(m_nvr.address, m_nvr.port, true));
        QCOMPARE(page().Results()->GetCount(), 0);
        QCOMPARE(page().Views()->currentIndex(), 2);
        QCOMPARE(LastToast(), before);
        child<QToolButton>("btnL")->click();
        QCOMPARE(page().Views()->currentIndex(), 2);
        // The no-record page sets the cards again.
        search(45);
        // The table was chosen before the failed search, yet the new result opens with the cards.
        QCOMPARE(page().Views()->currentIndex(), 0);
    }

    // A build that hides the plate features has no plate criterion or column.
    void plateHidden()
    {
        const QString file = m_out.filePath(QStringLiteral("noplates.ini"));
        {
            // The inner block closes the file, so its text is written out before the page reads
            // it.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Feature]\nShowPlate=0\n");
        }
        // Set only while the second page is being built. That page keeps the plates hidden after
        // the reset, and the page built in initTestCase keeps showing them.
        SightInfraTest::SetCustomizationFile(file);
        PageLprPassRecord hidden(-1, nullptr);
        SightInfraTest::SetCustomizationFile(QString());
        hidden.show();
        QVERIFY(!hidden.findChild<QLineEdit*>(QStringLiteral("leditplateno"))->isVisible());
        QVERIFY(!hidden.findChild<QLabel*>(QStringLiteral("labPlate"))->isVisible());
        QVERIFY(hidden.findChild<QTableView*>(QStringLiteral("tableView"))->isColumnHidden(4));
        QVERIFY(child<QLineEdit>("leditplateno")->isVisible());
        QVERIFY(!child<QTableView>("tableView")->isColumnHidden(4));
    }

    // The licence-plate page holds the pass records in its fourth tab, and the snapshot strip's
    // "More" of the real-time tab shows it; the compare column's shows the alarm records.
    void inLicencePlatePage()
    {
        PageAnpr anpr(113);
        QTabWidget* tabs = anpr.Tabs();
        QVERIFY(anpr.PassRecords());
        QCOMPARE(anpr.PassRecords()->parentWidget(), tabs->widget(3));
        QVERIFY(anpr.Realtime());
        QCOMPARE(anpr.Realtime()->parentWidget(), tabs->widget(0));
        QCOMPARE(tabs->currentIndex(), 0);
        // Emits the signal itself instead of clicking. The argument picks the tab: 1 leads to
        // index 3, the pass records, and 2 to index 4, the alarm records.
        emit anpr.Realtime()->sigMoreClicked(1);
        QCOMPARE(tabs->currentIndex(), 3);
        emit anpr.Realtime()->sigMoreClicked(2);
        QCOMPARE(tabs->currentIndex(), 4);
    }
};

int main(int argc, char** argv)
{
    // Set before the application exists, so every local time uses this zone. It has no daylight
    // saving, so the search's window always lasts the same five hours.
    qputenv("TZ", "Asia/Kolkata");
    // Qt reads this when the application is created; the offscreen platform lets the widgets run
    // without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    // Declared after the application, so the page and the store it owns are gone before the
    // application ends.
    TestAnprPass test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_anpr_pass.moc"
