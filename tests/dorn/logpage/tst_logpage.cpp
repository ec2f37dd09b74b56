// The log tab: the table's texts, the search, operation and keyword narrowing, the live filter,
// the clear and the XML backup, driven on a logged-in test store.
#include "core/CVMSApplication.h"
#include "dorn/ShippedPictures.h"
#include "core/MultiComboBox.h"
#include "settings/LogBackupFile.h"
#include "settings/PageLogManager.h"
#include "settings/SystemLogModel.h"

#include "support/RelayedSession.h"
#include "support/UiLatency.h"

#include <DornClient/DornClient.h>
#include <DornClient/DornProtocol.h>
#include <PellEvent/PellEvent.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <test/DornTestStore.h>

#include <QComboBox>
#include <QLabel>
#include <QTranslator>
#include <QStandardItemModel>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtConcurrent>
#include <QtTest>

#include <ctime>
#include "dorn/TextsWhole.h"

namespace {

// The cast is unchecked. It holds because main builds a CVMSApplication before it runs the tests,
// so qApp points at one for the whole run; another application class there would make this
// undefined behaviour.
CVMSApplication* app()
{
    return static_cast<CVMSApplication*>(qApp);
}

// Looks through the whole tree below parent for an object with this name and of class T. A widget
// that has the name but another class counts as missing too. qFatal ends the program, so callers
// use the result without a null check.
template <class T>
T* child(QObject* parent, const char* name)
{
    T* w = parent->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Defaults of a test record, so that a test sets just the fields it is about. Log type 1, module 1
// and operation 0 show as K0022_DeviceManager and K0007_Add in the table, and -1 in the device
// type, channel type or detail shows as an empty cell.
struct Fields
{
    QString user;
    int logType = 1;
    int module = 1;
    int operation = 0;
    int deviceType = -1;
    QString device;
    QString group;
    int channelType = -1;
    int detail = -1;
    // The time is marked as UTC outright. A plain QDateTime would be taken as local time and move
    // by an hour under the time zone that main sets.
    QDateTime utc = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
};

// Builds a record from the fields without a server or store. The callers pass Record(f).Get()
// straight to OnInsert: the temporary pointer lives until the end of that statement, so the record
// is there for the whole call. What Fields does not name, such as the channel name, stays as
// CreateObject left it.
KelRefPtr<IVMSDataLOG> Record(const Fields& f)
{
    auto log = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
    tag_LOGITEM& v = log->GetValue();
    CKelTime t(f.utc);
    v.time = t.ToPacked();
    v.logType = f.logType;
    v.module = f.module;
    v.operation = f.operation;
    v.deviceType = f.deviceType;
    v.channelType = f.channelType;
    v.detail = f.detail;
    VMSCopyLogText(v.userName, f.user);
    VMSCopyLogText(v.deviceName, f.device);
    VMSCopyLogText(v.groupName, f.group);
    return log;
}

// Reads the display role, which is what a table view paints. A cell without a value gives an
// invalid QVariant, whose toString is a null string; QCOMPARE takes that as equal to an empty one,
// so the tests can expect either "" or QString().
QString Cell(SystemLogModel* model, int row, int column)
{
    return model->index(row, column).data().toString();
}

// Checks just the operation filter entries with these texts.
void CheckOnly(MultiComboBox* box, const QStringList& texts)
{
    QStandardItemModel* items = box->ItemModel();
    // Row 0 is the entry that selects everything when the box has one, so the filter entries begin
    // at row 1 then and at row 0 otherwise. An entry whose text is not in the list is unchecked,
    // so an empty list leaves nothing checked.
    for (int r = box->HasSelectAll() ? 1 : 0; r < items->rowCount(); ++r)
        items->item(r)->setCheckState(texts.contains(items->item(r)->text()) ? Qt::Checked : Qt::Unchecked);
    // Done after the loop, so this entry ends unchecked whatever state it had while the others
    // changed. The login search further down still expects rows, so unchecking it must not take
    // the checks from the entries just set.
    if (box->HasSelectAll())
        items->item(0)->setCheckState(Qt::Unchecked);
}

// One Log element read back: element name -> text.
using XmlLog = QList<QPair<QString, QString>>;
// What a backup file held, split by section. ok stays false when the file cannot be opened or is
// not well-formed XML, which keeps an unreadable file apart from a readable one without records.
struct XmlFile
{
    QStringList order; // element names in document order, Log children left out
    QList<XmlLog> operation, system;
    bool ok = false;
};

// Streams through the file once. Elements outside a Log go to order, the children of a Log are
// collected as name and text pairs in current, and the end of the Log files that list under the
// section seen last. Keeping the pairs as a list lets the tests check the order of the fields as
// well.
XmlFile ReadBack(const QString& path)
{
    XmlFile out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&file);
    QString section;
    XmlLog current;
    bool inLog = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            // The section name stays set until the next section starts. The Logs element inside a
            // section does not disturb it, since names are compared whole and "Logs" is neither a
            // section nor "Log".
            if (name == QLatin1String("OperationLog") || name == QLatin1String("SystemLog"))
                section = name;
            if (name == QLatin1String("Log")) {
                inLog = true;
                current.clear();
                continue;
            }
            if (inLog) {
                // readElementText reads on past the child's end tag, so the branch for end
                // elements does not meet the children. A nested element inside a child is an error
                // for the reader and ends up as ok being false.
                current.append({name, xml.readElementText()});
                continue;
            }
            out.order << name;
        } else if (xml.isEndElement() && xml.name() == QLatin1String("Log")) {
            // A Log outside OperationLog lands in system, whatever its section was called. The
            // check of the element order in the tests is what pins the section names.
            inLog = false;
            (section == QLatin1String("OperationLog") ? out.operation : out.system).append(current);
        }
    }
    // atEnd also turns true on an error, so the loop stops at broken or cut-off XML and the error
    // has to be asked for here.
    out.ok = !xml.hasError();
    return out;
}

} // namespace

// The test functions share one store and run in the order they are declared.
// searchNarrowFilterAndClear empties it, so later functions that need a row in the table write
// their own record first.
class TestLogPage : public QObject
{
    Q_OBJECT

    DornTestStore* m_store = nullptr;

private slots:
    // The store's handle and user are set on the application, not on a page: the tests build their
    // pages with nothing but a default constructor. This therefore has to come before the first
    // PageLogManager.
    void initTestCase()
    {
        m_store = new DornTestStore();
        QVERIFY(m_store->ok());
        app()->SetServerHandle(m_store->h);
        app()->SetCurrentUser(m_store->user.Get());
    }
    void cleanupTestCase()
    {
        // The application lets go of the handle before the store that owns it is deleted; the
        // other order would leave it holding a dead handle.
        app()->SetServerHandle(nullptr);
        delete m_store;
    }

    // The expected texts are translation keys because no translator is installed at this point.
    // The rows show that an operation number has a meaning only together with its module: 0 is
    // K0007_Add in module 1 but blank in module 4, where 3 is K0031_LogSearch. A device type
    // without a name, such as 7, gives "--", while a negative one gives an empty cell.
    void cellTexts_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<QString>("moduleText");
        QTest::addColumn<QString>("operationText");
        QTest::addColumn<QString>("deviceTypeText");
        QTest::newRow("Orvo") << 1 << 0 << 50 << "K0022_DeviceManager" << "K0007_Add" << "Orvo";
        QTest::newRow("unknown device type") << 1 << 2 << 7 << "K0022_DeviceManager" << "K6936_Modify" << "--";
        QTest::newRow("no device type") << 2 << 1 << -1 << "K0021_AccountManager" << "K0008_Delete" << "";
        QTest::newRow("log search") << 4 << 3 << 0 << "K3909_LogManager" << "K0031_LogSearch" << "IPC";
        QTest::newRow("module 4, operation 0") << 4 << 0 << 1 << "K3909_LogManager" << "" << "NVR";
        QTest::newRow("login") << 32767 << 5 << 2 << "" << "K0432_Login" << "DVR";
        QTest::newRow("system module") << 100 << 0 << 51 << "K4783_VMS_SYSTEM" << "" << "Brisk";
        QTest::newRow("no operation") << 11 << -1 << -1 << "K0025_AlarmManager" << "" << "";
        QTest::newRow("no module") << -1 << 0 << -1 << "" << "" << "";
    }
    void cellTexts()
    {
        QFETCH(int, module);
        QFETCH(int, operation);
        QFETCH(int, deviceType);
        QFETCH(QString, moduleText);
        QFETCH(QString, operationText);
        QFETCH(QString, deviceTypeText);
        SystemLogModel model;
        Fields f;
        f.module = module;
        f.operation = operation;
        f.deviceType = deviceType;
        model.OnInsert(Record(f).Get());
        // Columns 0 to 12 carry the data; column 13 is one more with neither a header nor a cell
        // text, as the check at the end of this function confirms.
        QCOMPARE(model.columnCount(), 14);
        QCOMPARE(model.headerData(13, Qt::Horizontal).toString(), QString());
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("K0001_Username"));
        QCOMPARE(Cell(&model, 0, SystemLogModel::ColModule), moduleText);
        QCOMPARE(Cell(&model, 0, SystemLogModel::ColOperation), operationText);
        QCOMPARE(Cell(&model, 0, SystemLogModel::ColDeviceType), deviceTypeText);
        // The record has no user name, and the table shows such a record under K0066_System. The
        // backup file leaves the name empty instead, which backupRoundTrips relies on.
        QCOMPARE(Cell(&model, 0, SystemLogModel::ColUser), QStringLiteral("K0066_System"));
        QCOMPARE(Cell(&model, 0, SystemLogModel::ColChannelType), QString());
        QCOMPARE(Cell(&model, 0, SystemLogModel::ColDetail), QString());
        QCOMPARE(Cell(&model, 0, 13), QString());
    }

    // The program runs with TZ=Etc/GMT-1 (one hour east of UTC).
    void timeIsShownInLocalTime()
    {
        SystemLogModel model;
        Fields f;
        f.user = QStringLiteral("admin");
        // 23:30 UTC plus one hour is 00:30 of the next day, here also the next month. The expected
        // text 2026/02/01 fails if the hour alone were shifted and the date left as it was.
        f.utc = QDateTime(QDate(2026, 1, 31), QTime(23, 30), Qt::UTC);
        model.OnInsert(Record(f).Get());
        QCOMPARE(Cell(&model, 0, SystemLogModel::ColTime), QStringLiteral("2026/02/01 00:30:00"));
        QCOMPARE(Cell(&model, 0, SystemLogModel::ColUser), QStringLiteral("admin"));
    }

    // The mask has one bit for each kind: 1 for system, 2 for operation, and 3 = 1 | 2 for both.
    // The codes split the same way, 0 to 4 for operation and 5 to 9 for system, so index 0 offers
    // the two ranges together.
    void typeIndexPicksMaskAndOperations_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<unsigned>("mask");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("all") << 0 << 3u << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("system") << 1 << 1u << QList<int>{5, 6, 7, 8, 9};
        QTest::newRow("operation") << 2 << 2u << QList<int>{0, 1, 2, 3, 4};
    }
    void typeIndexPicksMaskAndOperations()
    {
        QFETCH(int, index);
        QFETCH(unsigned, mask);
        QFETCH(QList<int>, codes);
        PageLogManager page;
        auto* type = child<QComboBox>(&page, "m_logtypecbx");
        // A combo box emits its change signal only when the index really changes. Going to another
        // index first, 1 for index 0 and 0 for the others, makes the next line a true change even
        // if the page already stood on that index.
        type->setCurrentIndex(index == 0 ? 1 : 0);
        type->setCurrentIndex(index);
        QCOMPARE(PageLogManager::MaskOfTypeIndex(index), mask);
        // Reads the checked entries, not the listed ones. The comparison therefore shows both that
        // the box was refilled for the type and that the new entries start out checked, which
        // searchNarrowFilterAndClear uses to undo its narrowing.
        QList<int> offered;
        for (const QVariant& v : child<MultiComboBox>(&page, "m_logoptcbx")->GetCheckedData())
            offered << v.toInt();
        QCOMPARE(offered, codes);
        QCOMPARE(PageLogManager::MaskOfTypeIndex(-1), 0u);
    }

    // Both refusals happen before a request is made: a notice appears and RunningSearch stays
    // false. An end one second before the start is refused, an end equal to the start is accepted.
    void badCriteriaToastWithoutRequest()
    {
        PageLogManager page;
        INFRA::NotifierManager* notes = INFRA::NotifierManager::instance();
        auto* start = child<QDateTimeEdit>(&page, "m_start_time");
        auto* end = child<QDateTimeEdit>(&page, "m_end_time");
        end->setDateTime(start->dateTime().addSecs(-1));
        page.OnSystemLogSearch();
        QCOMPARE(notes->LastNotice().text, QStringLiteral("K4754_ErrMsgAboutTime"));
        QVERIFY(!page.RunningSearch());
        // Puts the times right again, so that the missing log type is the one thing left to
        // complain about. With the end still too early the notice could be about the time once
        // more.
        end->setDateTime(start->dateTime());
        child<QComboBox>(&page, "m_logtypecbx")->setCurrentIndex(-1);
        page.OnSystemLogSearch();
        QCOMPARE(notes->LastNotice().title, QStringLiteral("K4505_Fail"));
        QCOMPARE(notes->LastNotice().text, QStringLiteral("K6941_SelectLogType"));
        QVERIFY(!page.RunningSearch());
        // Start = end is searched.
        child<QComboBox>(&page, "m_logtypecbx")->setCurrentIndex(0);
        page.OnSystemLogSearch();
        QVERIFY(page.RunningSearch());
        QTRY_VERIFY_WITH_TIMEOUT(!page.RunningSearch(), 30000);
    }

    // The text is split at blanks and tabs, each word is wrapped in ".*" and the words are joined
    // by "|", so one matching word is enough. Empty parts have to drop out: from "  gate    Hall "
    // just two words remain, while an empty part would add ".*.*", which matches any row.
    void filterPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks") << "   " << "";
        QTest::newRow("two words") << "  gate    Hall " << ".*gate.*|.*Hall.*";
        QTest::newRow("tab") << "a\tb" << ".*a.*|.*b.*";
    }
    void filterPattern()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(PageLogManager::FilterPattern(text), pattern);
    }

    // The store's own records reach the table; operation and keyword narrow them, the live
    // filter hides rows, clear empties table and store.
    void searchNarrowFilterAndClear()
    {
        // Adding the device and the user makes the server log both, and the checks below look for
        // those two records and for the login that came with the store. The device name is what
        // the keyword search finds later.
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("Front gate"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(8000);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
        auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
        user->SetName(QStringLiteral("night"));
        user->SetPwd(QStringLiteral("store-test-only1"));
        user->SetType(IVMSDataUSR::Operator);
        QCOMPARE(DornAddUser(m_store->h, user.Get()), 0);

        // A record written by hand under a user name of its own. It gives the live filter further
        // down exactly one row to find by "mailer".
        auto mail = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
        mail->GetValue().logType = 1;
        mail->GetValue().module = 11;
        mail->GetValue().operation = 8;
        mail->SetUser(QStringLiteral("mailer"));
        QCOMPARE(DornWriteLog(m_store->h, mail.Get()), 0);

        PageLogManager page;
        // OnSystemLogSearch just starts the search, and the answer arrives through the event loop.
        // QTRY_VERIFY keeps that loop turning; reading the table straight after the call would
        // show the rows of the search before.
        const auto search = [&page] {
            page.OnSystemLogSearch();
            QVERIFY(page.RunningSearch());
            QTRY_VERIFY_WITH_TIMEOUT(!page.RunningSearch(), 30000);
        };
        search();
        SystemLogModel* model = page.GetModel();
        // Each row is joined as module/operation/device name from columns 3, 4 and 6. The login
        // has neither a module text nor a device, so it reads "/K0432_Login/".
        QStringList rows;
        for (int r = 0; r < model->GetRowCount(); ++r)
            rows << Cell(model, r, 3) + QLatin1Char('/') + Cell(model, r, 4) + QLatin1Char('/') + Cell(model, r, 6);
        QVERIFY2(rows.contains(QStringLiteral("/K0432_Login/")), qPrintable(rows.join(',')));
        QVERIFY(rows.contains(QStringLiteral("K0022_DeviceManager/K0007_Add/Front gate")));
        QVERIFY(rows.contains(QStringLiteral("K0021_AccountManager/K0007_Add/")));

        // Keyword: device or group name, letter case counts.
        child<QLineEdit>(&page, "keywordedt")->setText(QStringLiteral("front"));
        search();
        QCOMPARE(model->GetRowCount(), 0);
        child<QLineEdit>(&page, "keywordedt")->setText(QStringLiteral("Front"));
        search();
        QCOMPARE(model->GetRowCount(), 1);
        child<QLineEdit>(&page, "keywordedt")->clear();

        // Operations: only logins.
        auto* ops = child<MultiComboBox>(&page, "m_logoptcbx");
        CheckOnly(ops, {QStringLiteral("K0432_Login")});
        search();
        QVERIFY(model->GetRowCount() > 0);
        for (int r = 0; r < model->GetRowCount(); ++r)
            QCOMPARE(Cell(model, r, 4), QStringLiteral("K0432_Login"));
        // With no operation checked the search finds nothing; an empty choice does not mean "no
        // restriction".
        CheckOnly(ops, {});
        search();
        QCOMPARE(model->GetRowCount(), 0);
        // Changing the log type and going back refills the operation box with its entries checked,
        // which takes back the empty choice above. The count that follows is thus free of
        // narrowing and serves as the measure for the live filter.
        child<QComboBox>(&page, "m_logtypecbx")->setCurrentIndex(1);
        child<QComboBox>(&page, "m_logtypecbx")->setCurrentIndex(0);
        search();
        const int all = model->GetRowCount();
        QVERIFY(all >= 3);

        // Live filter (on the user column): two words, either may match.
        child<QLineEdit>(&page, "m_edit_filter")->setText(QStringLiteral("  mailer   nobody "));
        // The pattern becomes ".*mailer.*|.*nobody.*". No row has the user "nobody", so the one
        // mailer row is left. With "admin" as the second word the filter matches the whole table
        // again, since the other rows belong to admin.
        QCOMPARE(page.GetPagedModel()->GetTotalItems(), 1);
        child<QLineEdit>(&page, "m_edit_filter")->setText(QStringLiteral("  mailer   admin "));
        QCOMPARE(page.GetPagedModel()->GetTotalItems(), all);
        child<QLineEdit>(&page, "m_edit_filter")->clear();
        QCOMPARE(page.GetPagedModel()->GetTotalItems(), all);

        // A search still running when a clear succeeds does not fill the table again.
        // The search starts while the clear's question is open; its result comes later than
        // the clear.
        QTimer::singleShot(0, [&page] {
            // OnSystemLogClear blocks in its question, whose own event loop fires this timer. The
            // search is therefore under way before Ok is clicked, and so before the clear is sent.
            page.OnSystemLogSearch();
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Ok)->click();
        });
        page.OnSystemLogClear();
        QVERIFY(page.RunningSearch());
        // The clear is answered on the worker; the table is empty with the answer.
        QVERIFY(page.IsClearing());
        QVERIFY(!child<QPushButton>(&page, "m_buttonLogClear")->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!page.IsClearing(), 30000);
        QVERIFY(child<QPushButton>(&page, "m_buttonLogClear")->isEnabled());
        QCOMPARE(model->GetRowCount(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!page.RunningSearch(), 30000);
        // Gives a result that is still queued for the UI thread time to arrive, so that the last
        // check would catch late rows and not just look too early.
        QTest::qWait(50);
        QCOMPARE(model->GetRowCount(), 0);
        // The store keeps only the record of the clear (and the search that may follow it).
        auto left = DornTestLogs(m_store->h);
        for (int i = 0; i < left->GetCount(); ++i)
            QCOMPARE(static_cast<IVMSDataLOG*>(left->GetDataByIndex(i))->GetValue().module, 4);
    }

    // Puts four records into the model in the order first, sys, second, other, so they are rows 0
    // to 3. In the file they are regrouped by log type: rows 0 and 2 under OperationLog, row 1
    // under SystemLog, and row 3 with log type 5 in neither.
    void backupRoundTrips()
    {
        SystemLogModel model;
        Fields sys;
        sys.logType = 0;
        sys.module = 32767;
        sys.operation = 5;
        Fields first;
        first.user = QStringLiteral("\u00e9milie <boss> & \"co\" 'x'");
        first.device = QStringLiteral("gate <1> & \u6c34");
        first.deviceType = 0;
        first.channelType = 2;
        first.detail = 0;
        first.utc = QDateTime(QDate(2026, 1, 31), QTime(23, 30, 59), Qt::UTC);
        Fields second;
        // U+0001 here and U+FFFE in the group are not allowed in XML even as escapes. Each is
        // expected back as U+FFFD, whereas the <, & and quotes of the first record must come back
        // unchanged.
        second.device = QStringLiteral("bad") + QChar(0x1) + QStringLiteral("char");
        second.group = QStringLiteral("not XML ") + QChar(0xFFFE);
        second.module = 4;
        second.operation = 3;
        Fields other; // neither section
        other.logType = 5;
        for (const Fields& f : {first, sys, second, other})
            model.OnInsert(Record(f).Get());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.xml"));
        QVERIFY(LogBackupFile::Write(model, path));
        const XmlFile back = ReadBack(path);
        QVERIFY(back.ok);
        QCOMPARE(back.order, (QStringList{"LogTypes", "OperationLog", "Logs", "SystemLog", "Logs"}));
        QCOMPARE(back.operation.size(), 2);
        QCOMPARE(back.system.size(), 1);
        const QStringList names = {"UserName",    "LogType",     "LogTime",    "LogModule", "OperationInformation",
                                   "DeviceType",  "DeviceName",  "GroupName",  "ChannelType", "ChannelName",
                                   "ObjectName",  "ObjectType",  "Detail"};
        // Table column for each of the 13 elements. -1 marks the user name and the time, whose
        // text in the file differs from the table's: an empty user stays empty, and the time is
        // not converted to local time. Those two are checked on their own below.
        const int columns[] = {-1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        const QList<QPair<int, XmlLog>> rows = {{0, back.operation[0]}, {2, back.operation[1]}, {1, back.system[0]}};
        for (const auto& row : rows) {
            QCOMPARE(row.second.size(), 13);
            for (int i = 0; i < 13; ++i) {
                QCOMPARE(row.second[i].first, names[i]);
                if (columns[i] >= 0)
                    QCOMPARE(row.second[i].second, LogBackupFile::XmlSafe(Cell(&model, row.first, columns[i])));
            }
        }
        const XmlLog& a = back.operation[0];
        QCOMPARE(a[0].second, first.user);
        QCOMPARE(a[6].second, first.device);
        QCOMPARE(a[5].second, QStringLiteral("IPC"));
        QCOMPARE(a[8].second, QStringLiteral("2"));
        // 0 is a value and is written as "0"; a negative number stands for "none" and gives an
        // empty element, as the second record shows for its device and channel types.
        QCOMPARE(a[12].second, QStringLiteral("0"));
        QCOMPARE(QDateTime::fromString(a[2].second, QStringLiteral("yyyy-MM-dd HH:mm:ss")).date(), QDate(2026, 1, 31));
        // The file keeps UTC. The table would show this record as 2026/02/01 00:30:59 in the
        // test's time zone.
        QCOMPARE(a[2].second, QStringLiteral("2026-01-31 23:30:59"));
        const XmlLog& b = back.operation[1];
        QCOMPARE(b[5].second, QString()); // negative device type after one of 0
        QCOMPARE(b[8].second, QString());
        QCOMPARE(b[6].second, QStringLiteral("bad\ufffdchar"));
        QCOMPARE(b[7].second, QStringLiteral("not XML \ufffd"));
        QCOMPARE(b[4].second, QStringLiteral("K0031_LogSearch"));
        QCOMPARE(back.system[0][0].second, QString()); // no "K0066_System" in the file

        // An empty table gives both sections with empty Logs.
        SystemLogModel empty;
        // Writes over the file of the first part, so its three records must be gone and not just
        // be followed by the new content.
        QVERIFY(LogBackupFile::Write(empty, path));
        const XmlFile none = ReadBack(path);
        QVERIFY(none.ok);
        QCOMPARE(none.order, (QStringList{"LogTypes", "OperationLog", "Logs", "SystemLog", "Logs"}));
        QVERIFY(none.operation.isEmpty() && none.system.isEmpty());
    }

    // The tab at 1280 x 720 in the shipped language, every label and button text whole.
    void screenshot()
    {
        ShippedEnglish shipped;
        QVERIFY(shipped.loaded);
        // Gives the table a row with text, whatever the earlier tests left in the store.
        auto mail = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
        mail->GetValue().logType = 1;
        mail->GetValue().module = 11;
        mail->GetValue().operation = 8;
        mail->SetUser(QStringLiteral("mailer"));
        QCOMPARE(DornWriteLog(m_store->h, mail.Get()), 0);
        {
            // The page lives in an inner block, so it is gone before the translator is removed
            // below and does not have to switch its texts back.
            PageLogManager page;
            page.resize(1280, 720);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            page.OnSystemLogSearch();
            QTRY_VERIFY_WITH_TIMEOUT(!page.RunningSearch(), 30000);
            QVERIFY(page.GetModel()->GetRowCount() > 0);
            QCoreApplication::processEvents();
            QStringList cut;
            for (QLabel* l : page.findChildren<QLabel*>()) {
                // Compares the width of the text in the widget's own font with the width the
                // layout gave it. Hidden and empty widgets are passed over, as they have nothing
                // that could be cut.
                if (l->isVisible() && !l->text().isEmpty() && l->width() < l->fontMetrics().horizontalAdvance(l->text()))
                    cut << l->text();
            }
            for (QPushButton* b : page.findChildren<QPushButton*>()) {
                if (b->isVisible() && !b->text().isEmpty() && b->width() < b->fontMetrics().horizontalAdvance(b->text()))
                    cut << b->text();
            }
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('|'))));
            const QImage shot = page.grab().toImage();
            QCOMPARE(shot.size(), QSize(1280, 720));
            const QString out = qEnvironmentVariable("DORN_SCREENSHOT_DIR");
            QVERIFY(shot.save((out.isEmpty() ? QDir::tempPath() : out) + QStringLiteral("/logtab.png")));
            VERIFY_TEXTS_WHOLE(&page);
        }
        qApp->removeTranslator(&shipped.translator);
    }

    // The page writes what the table model holds, whatever the live filter hides; a file that
    // cannot be written toasts and leaves nothing.
    void backupFromThePage()
    {
        PageLogManager page;
        Fields f;
        f.device = QStringLiteral("hidden");
        // Put straight into the model, so no search is needed. Its default log type of 1 places it
        // in the operation section, where the single record is expected.
        page.GetModel()->OnInsert(Record(f).Get());
        child<QLineEdit>(&page, "m_edit_filter")->setText(QStringLiteral("nothing-matches"));
        QCOMPARE(page.GetPagedModel()->GetTotalItems(), 0);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("log.xml"));
        page.SetBackupPath(path);
        page.OnSystemLogBak();
        QCOMPARE(ReadBack(path).operation.size(), 1);

        const QString bad = dir.filePath(QStringLiteral("missing/log.xml"));
        page.SetBackupPath(bad);
        page.OnSystemLogBak();
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K4505_Fail"));
        QVERIFY(!QFile::exists(bad));
        // The good file of the first part is the one entry left, so the failed write did not drop
        // a partial file beside it either.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"log.xml"});
    }

    // The page's connection passes a relay that freezes like a stopped SightServer: the search
    // and the clear wait on workers while the UI thread goes on, the clear's button stays off
    // until its answer, and each shows its answer once the server answers.
    void silentServerLeavesThePageAnswering_data()
    {
        QTest::addColumn<bool>("clear");
        QTest::newRow("search") << false;
        QTest::newRow("clear") << true;
    }
    void silentServerLeavesThePageAnswering()
    {
        QFETCH(bool, clear);
        // Calls wait at the relay while it is frozen, on a connection the heartbeat keeps.
        RelayedSession session(m_store->address);
        FreezingRelay& relay = session.relay;
        KelRefPtr<IVMSDataUSR> me;
        QCOMPARE(session.Open("admin", "store-test-only1", me.Out()), int(DornResult::Ok));
        DORN_HANDLE h = session.handle;
        // A guard that puts the application back on the test store however the function ends,
        // since a failed QVERIFY returns early. It is declared after the session and before the
        // page, so the page goes first, then this handle, and the session with its relay last.
        struct Handle
        {
            DornTestStore* store;
            DORN_HANDLE h;
            // The application holds the test store's handle again before this one goes.
            ~Handle()
            {
                app()->SetServerHandle(store->h);
                app()->SetCurrentUser(store->user.Get());
                DornDeleteServer(h);
            }
        } handle{m_store, h};
        app()->SetServerHandle(h);
        app()->SetCurrentUser(me.Get());

        auto mail = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
        mail->GetValue().logType = 1;
        mail->GetValue().module = 11;
        mail->GetValue().operation = 8;
        mail->SetUser(QStringLiteral("mailer"));
        // Written through the store's own handle and before the freeze, so this call does not wait
        // at the relay.
        QCOMPARE(DornWriteLog(m_store->h, mail.Get()), 0);
        auto page = std::make_unique<PageLogManager>();
        QPushButton* clearButton = child<QPushButton>(page.get(), "m_buttonLogClear");

        UiLatencyProbe probe;
        ProcessLateness process;
        // Frozen before the page sends its request, so that the request is certain to meet a
        // silent server.
        relay.SetFrozen(true);
        process.Start();
        probe.Start();
        if (clear) {
            QTimer::singleShot(0, [] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                    box->button(QMessageBox::Ok)->click();
            });
            page->OnSystemLogClear();
            QVERIFY(page->IsClearing());
            QVERIFY(!clearButton->isEnabled());
        } else {
            page->OnSystemLogSearch();
            QVERIFY(page->RunningSearch());
        }
        // The call waits at the silent server.
        QTRY_VERIFY_WITH_TIMEOUT(relay.Held() > 0, 10000);
        // Thawed only once the relay holds a call. Earlier, the call might pass without waiting
        // and the test would prove nothing about a silent server.
        relay.SetFrozen(false);
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsClearing() && !page->RunningSearch(), 20000);
        const qint64 worst = probe.Stop();
        const qint64 machine = process.Stop();
        // The limit moves with how late the process itself was. If the machine held it up by 150
        // ms, the UI thread may be up to 349 ms late; on an idle machine the limit is 200 ms.
        QVERIFY2(worst < 200 + machine,
                 qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));
        if (clear) {
            QVERIFY(clearButton->isEnabled());
            // The store keeps only the record of the clear.
            auto left = DornTestLogs(m_store->h);
            for (int i = 0; i < left->GetCount(); ++i)
                QCOMPARE(static_cast<IVMSDataLOG*>(left->GetDataByIndex(i))->GetValue().module, 4);
        } else {
            QVERIFY(page->GetModel()->GetRowCount() >= 1);
        }
        // The page goes while the relayed handle is still open and set on the application; the
        // guard then restores the store's handle and closes this one.
        page.reset();
    }
};

int main(int argc, char** argv)
{
    // Set before the application is built, since Qt picks its platform plugin in the constructor.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The sign in these zone names is reversed: Etc/GMT-1 is one hour ahead of UTC. tzset then
    // makes the C library take up the new value.
    qputenv("TZ", "Etc/GMT-1");
    tzset();
    CVMSApplication app(argc, argv);
    TestLogPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logpage.moc"
