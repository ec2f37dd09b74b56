// The recording-server dialog against a recording service of its own: opening, the four pages,
// formats, blocks, the record-file search and the download target.
#include "RecTestSupport.h"

#include "record/PageRecordServerConfig.h"
#include "RecordServerPages.h"
#include "PageRecordServerDiskStatus.h"
#include "RecordClipDialog.h"
#include "VMRChnModel.h"
#include "VMRDiskModel.h"

#include "DownloadRecManager.h"

#include <Platform/Platform.h>
#include <SightCore/IVMSArray.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPermWidget.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QtTest>

using namespace RecTest;

// The other test classes are handed over as plain QObjects, so main can run them in its own order
// without knowing their types. The caller owns what comes back.
QObject* NewPlaybackTest();
QObject* NewLookTest();
QObject* NewRecordingTest();
QObject* NewOpenerTest();

namespace {

// Reads a cell as shown, through the model behind the table. Sorting a table moves the rows of
// this model, so row is the present position and not a fixed disk or channel.
QString CellText(PageRecordServerConfig& page, int table, int row, int column)
{
    return page.Pages().Model(table)->index(row, column).data(Qt::DisplayRole).toString();
}

// Looks a widget up by its object name. A missing one gives null, and the warning says which name
// it was, since callers use the result at once.
template <class T>
T* Child(QWidget& root, const char* name)
{
    T* w = root.findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qWarning("no child %s", name);
    return w;
}

KelRefPtr<IOrvoStreamInfo> NewStream(unsigned id, uint16_t kind)
{
    auto s = KelRefPtr<IOrvoStreamInfo>::Adopt(IOrvoStreamInfo::CreateObject());
    s->SetID(id);
    s->GetData().recordKind = kind;
    s->GetData().videoCodec = 1;
    return s;
}

} // namespace

// Each test that needs a service starts a World of its own and declares it before the page. Locals
// are destroyed in reverse order, so the page is gone before the World stops the service and
// clears the store handle.
class TestRecServerDialog : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
    }

    void setRecordServerRefuses_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("result");
        QTest::newRow("null") << 0 << -1;
        QTest::newRow("a channel") << 1 << -4;
        QTest::newRow("a device") << 2 << 0;
    }

    void setRecordServerRefuses()
    {
        QFETCH(int, kind);
        QFETCH(int, result);
        PageRecordServerConfig page;
        const QString before = page.GetTitle();
        auto channel = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        auto device = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        device->FromJson(QJsonObject{{"addr", "127.0.0.1"}, {"type", 50}});
        IVMSData* given = kind == 0 ? nullptr : kind == 1 ? static_cast<IVMSData*>(channel.Get()) : device.Get();
        QCOMPARE(page.SetRecordServer(given), result);
        // A refused call must leave the title alone; an accepted one puts the device's address
        // after the name. No service is started here, so SetRecordServer has to succeed without
        // one.
        QCOMPARE(page.GetTitle(), result == 0 ? QStringLiteral("K3737_RecordServer : 127.0.0.1") : before);
    }

    void opensOnItsFirstPage()
    {
        World world;
        QVERIFY(world.Start());
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        // Taken before Init, which sets the two times from its own clock reading; the checks allow
        // a minute between them.
        const QDateTime before = QDateTime::currentDateTime();
        page.Init();
        QCOMPARE(Child<QListWidget>(page, "m_listWidget")->currentRow(), 0);
        QCOMPARE(Child<QStackedWidget>(page, "stackedWidget")->currentIndex(), 0);
        QVERIFY(!Child<QPushButton>(page, "m_button_format")->isEnabled());
        // Twenty days around now.
        const QDateTime start = Child<QDateTimeEdit>(page, "m_dateTimeEdit_stime")->dateTime();
        const QDateTime end = Child<QDateTimeEdit>(page, "m_dateTimeEdit_etime")->dateTime();
        QVERIFY(qAbs(start.secsTo(before.addDays(-10))) < 60);
        QVERIFY(qAbs(end.secsTo(before.addDays(10))) < 60);
        QVERIFY(page.Pages().Table(RecordServerPages::BlockTable)->isColumnHidden(7));
        QCOMPARE(Child<QComboBox>(page, "m_cmb_stream")->count(), 2);
        QCOMPARE(Child<QComboBox>(page, "m_cmb_stream")->itemData(1).toInt(), 1);

        // Two disks in both tables; the second is not formatted.
        QCOMPARE(page.Pages().Model(RecordServerPages::DiskTable)->rowCount(), 2);
        QCOMPARE(page.Pages().Model(RecordServerPages::DiskStatusTable)->rowCount(), 2);
        // An unformatted disk has no total and shows 0/0, which later tests use to tell the two
        // disks apart. The formatted one shows its quota in MiB: 4194304 KiB >> 10 is 4096, so
        // 0/4096.
        QCOMPARE(CellText(page, RecordServerPages::DiskTable, 1, 3), QStringLiteral("0/0"));
        QCOMPARE(CellText(page, RecordServerPages::DiskTable, 0, 3),
                 QStringLiteral("0/%1").arg(QuotaKiB >> 10));
    }

    void serverWithoutAddressOpensEmpty_data()
    {
        QTest::addColumn<bool>("serviceUp");
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("nothing answers") << false << QByteArray(ServicePassword);
        QTest::newRow("account refused") << true << QByteArray("Not-The-Phrase1");
    }

    void serverWithoutAddressOpensEmpty()
    {
        QFETCH(bool, serviceUp);
        QFETCH(QByteArray, password);
        World world;
        // No disk is formatted here. With serviceUp false no service is started on the chosen
        // port; in the other row the service runs, but the device record carries a password other
        // than the service's.
        QVERIFY(world.Start(false, serviceUp, 60, password.constData()));
        // The counter is read before the page exists, so the last check covers opening and
        // searching: both failures must pass without a message box.
        const int boxes = INFRA::MessageBox::ShownCount();
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        // The loop relies on the table numbers being consecutive from DiskTable to
        // RecordFileTable.
        for (int t = RecordServerPages::DiskTable; t <= RecordServerPages::RecordFileTable; ++t)
            QCOMPARE(page.Pages().Model(t)->rowCount(), 0);
        QCOMPARE(Child<QComboBox>(page, "m_cmb_cuid")->count(), 0);
        page.Pages().OnRecordFileSearch();
        // The search may go on after the call returns. This wait runs the event loop until the
        // work has ended, at most 20 seconds; an empty table read earlier would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(!page.Pages().RunningWork(), 20000);
        QCOMPARE(page.Pages().Model(RecordServerPages::RecordFileTable)->rowCount(), 0);
        QCOMPARE(INFRA::MessageBox::ShownCount(), boxes);
    }

    // Checks that the action uses the disk now shown in the chosen row. After sorting by disk
    // number downwards row 0 holds disk 2, so code that took row 0 for the first disk would format
    // the wrong one.
    void formatAfterSortingTakesTheChosenRowsDisk()
    {
        World world;
        QVERIFY(world.Start());
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        page.show();
        QTableView* table = page.Pages().Table(RecordServerPages::DiskTable);
        table->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(CellText(page, RecordServerPages::DiskTable, 0, 1), QStringLiteral("2"));
        QCOMPARE(CellText(page, RecordServerPages::DiskTable, 0, 3), QStringLiteral("0/0"));

        // The answer has to be set up before the action: the box runs its own event loop, and the
        // call does not return until a button is clicked.
        AnswerNextBox(QMessageBox::Yes);
        page.Pages().OnActionTriggered(table, page.Pages().Model(RecordServerPages::DiskTable)->index(0, 4), 0);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K4778_DiskFormatInfo"));
        QTRY_VERIFY_WITH_TIMEOUT(!page.Pages().RunningWork(), 20000);
        // Both disks now show their quota; the second was the one formatted.
        QList<QString> spaces;
        for (int row = 0; row < 2; ++row)
            spaces << CellText(page, RecordServerPages::DiskTable, row, 3);
        // A row still at 0/0 would mean that disk 2 was left out. Both rows are read, so their
        // order after the reload does not matter.
        QVERIFY2(!spaces.contains(QStringLiteral("0/0")), qPrintable(spaces.join(',')));
    }

    void rowFormatOfAFormattedDiskAsksOtherwise()
    {
        World world;
        QVERIFY(world.Start());
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        QTableView* table = page.Pages().Table(RecordServerPages::DiskTable);
        // Exactly one of the two disks is formatted, so if row 0 shows 0/0 the wanted one is row
        // 1.
        const int row = CellText(page, RecordServerPages::DiskTable, 0, 3) == QLatin1String("0/0") ? 1 : 0;
        AnswerNextBox(QMessageBox::No);
        page.Pages().OnActionTriggered(table, page.Pages().Model(RecordServerPages::DiskTable)->index(row, 4), 0);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K9620_Server_Operationnote"));
        QVERIFY(!page.Pages().RunningWork());
        // An action the table does not have does nothing.
        const int boxes = INFRA::MessageBox::ShownCount();
        page.Pages().OnActionTriggered(table, page.Pages().Model(RecordServerPages::DiskTable)->index(row, 4), 7);
        QCOMPARE(INFRA::MessageBox::ShownCount(), boxes);
    }

    void checkedFormatTakesOnlyUnformattedDisks()
    {
        World world;
        QVERIFY(world.Start());
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        QTableView* table = page.Pages().Table(RecordServerPages::DiskTable);
        VMSDataModel* model = page.Pages().Model(RecordServerPages::DiskTable);
        auto* header = qobject_cast<INFRA::TableHeaderView*>(table->horizontalHeader());
        QVERIFY(header);
        QPushButton* format = Child<QPushButton>(page, "m_button_format");

        // Nothing checked: a notice only.
        AnswerNextBox(QMessageBox::Ok);
        page.Pages().OnDiskFormat();
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K6948_SelectDisk"));

        // Header box and button follow the checks one by one.
        model->SetRowChecked(0, true);
        // The handler is called by hand after the model was changed. It works out header box and
        // button from the rows: one of two checked gives a partial mark, two of two a full one.
        page.Pages().OnItemCheckStateChange(table, model->index(0, 0));
        QCOMPARE(header->checkState(), int(Qt::PartiallyChecked));
        QVERIFY(format->isEnabled());
        model->SetRowChecked(1, true);
        page.Pages().OnItemCheckStateChange(table, model->index(1, 0));
        QCOMPARE(header->checkState(), int(Qt::Checked));
        // The other direction: the header box sets all rows, and clearing them also disables the
        // button again. The second call checks both rows for the format below.
        page.Pages().OnDiskHeaderCheckChange(false);
        QCOMPARE(model->GetDetailCheckedCount(), 0);
        QCOMPARE(header->checkState(), int(Qt::Unchecked));
        QVERIFY(!format->isEnabled());
        page.Pages().OnDiskHeaderCheckChange(true);
        QCOMPARE(model->GetDetailCheckedCount(), 2);

        // Both checked, one unformatted: after Yes only that one is formatted.
        AnswerNextBox(QMessageBox::Yes);
        page.Pages().OnDiskFormat();
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K4778_DiskFormatInfo"));
        QTRY_VERIFY_WITH_TIMEOUT(!page.Pages().RunningWork(), 20000);
        QCOMPARE(CellText(page, RecordServerPages::DiskTable, 0, 3), QStringLiteral("0/%1").arg(QuotaKiB >> 10));
        QCOMPARE(CellText(page, RecordServerPages::DiskTable, 1, 3), QStringLiteral("0/%1").arg(QuotaKiB >> 10));
    }

    void diskStatusPanelOfTheRow()
    {
        World world;
        QVERIFY(world.Start());
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        QTableView* table = page.Pages().Table(RecordServerPages::DiskStatusTable);
        table->sortByColumn(1, Qt::DescendingOrder);
        const unsigned state = page.Pages().Model(RecordServerPages::DiskStatusTable)->index(0, 3).data().toUInt();
        unsigned shown = 0;
        // Set up first, since the action below does not return until the panel closes; the
        // callback reads the state and then closes the panel itself.
        OnNextWindow<PageRecordServerDiskStatus>([&shown](PageRecordServerDiskStatus* panel) {
            // Bit 31 is added so that a panel that opened with state 0 differs from one that never
            // opened: shown would stay 0 then, while the expected value always has the bit.
            shown = panel->GetState() | 0x80000000u;
            panel->reject();
        });
        // Column 5 has two actions: 1 opens the state panel, 0 loads the blocks of the disk.
        page.Pages().OnActionTriggered(table, page.Pages().Model(RecordServerPages::DiskStatusTable)->index(0, 5), 1);
        QCOMPARE(shown, state | 0x80000000u);
        QCOMPARE(CellText(page, RecordServerPages::DiskStatusTable, 0, 1), QStringLiteral("2"));
    }

    void blocksOfTheChosenDisk()
    {
        World world;
        QVERIFY(world.Start());
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        QLabel* label = Child<QLabel>(page, "m_lbl_block_status");
        QCOMPARE(label->text(), QStringLiteral("K3724_BlockStatus"));
        // Refresh before any query does nothing.
        page.Pages().OnBlockRefresh();
        QVERIFY(!page.Pages().RunningWork());
        // -1 stands for no block query so far, which is why the refresh had nothing to repeat.
        QCOMPARE(page.Pages().BlockDiskRow(), -1);

        QTableView* table = page.Pages().Table(RecordServerPages::DiskStatusTable);
        table->sortByColumn(1, Qt::AscendingOrder);
        page.Pages().OnActionTriggered(table, page.Pages().Model(RecordServerPages::DiskStatusTable)->index(0, 5), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!page.Pages().RunningWork(), 20000);
        QCOMPARE(label->text(), QStringLiteral("K3711_DiskNo : 1"));
        // The page remembers the row and not the disk. A refresh asks for whatever disk that row
        // holds by then, and the label follows it from 1 to 2.
        QCOMPARE(page.Pages().BlockDiskRow(), 0);

        // Sorted the other way, the same row now holds the second disk.
        table->sortByColumn(1, Qt::DescendingOrder);
        page.Pages().OnBlockRefresh();
        QTRY_VERIFY_WITH_TIMEOUT(!page.Pages().RunningWork(), 20000);
        QCOMPARE(label->text(), QStringLiteral("K3711_DiskNo : 2"));
        QCOMPARE(page.Pages().Model(RecordServerPages::BlockTable)->rowCount(), 0);
    }

    void channelStreams_data()
    {
        QTest::addColumn<QList<int>>("streams"); // stream ids, 0 for a missing one
        QTest::addColumn<int>("rows");
        // Of streams 1, 2 and 3 only two get a row. A rows value of -1 is no count but marks the
        // case where the second channel has no streams and the view must stay on the first.
        QTest::newRow("three streams show two") << QList<int>{1, 2, 3} << 2;
        QTest::newRow("main missing") << QList<int>{0, 2} << 1;
        QTest::newRow("none keeps the table") << QList<int>{} << -1;
    }

    void channelStreams()
    {
        QFETCH(QList<int>, streams);
        QFETCH(int, rows);
        World world;
        QVERIFY(world.Start());
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        // A refresh before any channel was chosen shows no streams.
        page.Pages().OnChnRefresh();
        QCOMPARE(page.Pages().ChannelRow(), -1);
        QCOMPARE(page.Pages().Model(RecordServerPages::StreamTable)->rowCount(), 0);
        // A first channel with one stream fills the table and its label.
        auto first = KelRefPtr<IOrvoChanInfo>::Adopt(IOrvoChanInfo::CreateObject());
        first->SetID(1);
        first->SetCUID(CKelString("FIRST"));
        first->AddStream(NewStream(1, 1).Get());
        auto chn = KelRefPtr<IOrvoChanInfo>::Adopt(IOrvoChanInfo::CreateObject());
        chn->SetID(2);
        chn->SetCUID(CKelString("SECOND"));
        // Id 0 adds a null stream, which must not get a row: 0 and 2 give one row.
        for (int id : streams)
            chn->AddStream(id ? NewStream(unsigned(id), 1).Get() : nullptr);
        VMSDataModel* channels = page.Pages().Model(RecordServerPages::ChannelTable);
        channels->OnInsert(first.Get());
        channels->OnInsert(chn.Get());
        QTableView* table = page.Pages().Table(RecordServerPages::ChannelTable);
        // The first channel leaves a known state behind, one row and its CUID label; without it an
        // unchanged table could not be told from an emptied one.
        page.Pages().OnActionTriggered(table, channels->index(0, 4), 0);
        QCOMPARE(page.Pages().Model(RecordServerPages::StreamTable)->rowCount(), 1);
        QCOMPARE(page.Pages().ChannelRow(), 0);

        page.Pages().OnActionTriggered(table, channels->index(1, 4), 0);
        QLabel* label = Child<QLabel>(page, "m_lbl_stream_status");
        if (rows < 0) {
            QCOMPARE(page.Pages().Model(RecordServerPages::StreamTable)->rowCount(), 1);
            QCOMPARE(label->text(), QStringLiteral("CUID : FIRST"));
            QCOMPARE(page.Pages().ChannelRow(), 0);
        } else {
            QCOMPARE(page.Pages().Model(RecordServerPages::StreamTable)->rowCount(), rows);
            QCOMPARE(label->text(), QStringLiteral("CUID : SECOND"));
            QCOMPARE(page.Pages().ChannelRow(), 1);
        }
    }

    void searchRequest_data()
    {
        QTest::addColumn<int>("stream");
        QTest::addColumn<QByteArray>("cuid");
        // An empty CUID leaves the request's list empty, which means every channel; a typed one
        // becomes its single entry.
        QTest::newRow("main, every channel") << 0 << QByteArray();
        QTest::newRow("sub stream") << 1 << QByteArray();
        QTest::newRow("typed cuid") << 0 << QByteArray("0012000100300045");
    }

    void searchRequest()
    {
        QFETCH(int, stream);
        QFETCH(QByteArray, cuid);
        // The milliseconds must be dropped, not rounded: 8:30:15.999 still comes back as 8:30:15.
        const QDateTime start(QDate(2026, 12, 9), QTime(8, 30, 15, 640));
        const QDateTime end(QDate(2026, 12, 29), QTime(8, 30, 15, 999));
        IKelFSSearchParam request(1);
        PageRecordServerConfig::FillSearchRequest(start, end, stream, cuid, request);
        QCOMPARE(request.GetStreamType(), stream);
        QCOMPARE(request.GetChannelMask(0), uint64_t(0xffff));
        QCOMPARE(request.GetMediaType(), 1);
        QCOMPARE(request.GetRecordType(), 0xffff);
        QCOMPARE(request.GetTimeS().ToQDateTime(), QDateTime(QDate(2026, 12, 9), QTime(8, 30, 15)));
        QCOMPARE(request.GetTimeE().ToQDateTime(), QDateTime(QDate(2026, 12, 29), QTime(8, 30, 15)));
        QCOMPARE(int(request.GetCUIDs().size()), cuid.isEmpty() ? 0 : 1);
        if (!cuid.isEmpty())
            QCOMPARE(request.GetCUIDs().front().ToByteArray(), cuid);
    }

    void downloadTarget_data()
    {
        QTest::addColumn<QString>("recordPath");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("formatPart");
        QTest::addColumn<QString>("folder");
        const QString base = QDir::tempPath() + QStringLiteral("/rec out");
        QTest::newRow("avi") << base << 2 << "&format=avi" << base + "/Orvo";
        QTest::newRow("mp4") << base << 3 << "&format=mp4" << base + "/Orvo";
        QTest::newRow("dav") << base << 1 << "&format=dav" << base + "/Orvo";
        QTest::newRow("jpg") << base << 4 << "&format=jpg" << base + "/Orvo";
        QTest::newRow("unknown format") << base << 9 << "" << base + "/Orvo";
        // Without a set folder the target falls back to a fixed one, passed through the platform's
        // folder mapping.
        QTest::newRow("no record folder") << QString() << 3 << "&format=mp4"
                                          << Platform::LocalFolder(QStringLiteral("c:/Record/Orvo"));
    }

    void downloadTarget()
    {
        QFETCH(QString, recordPath);
        QFETCH(int, format);
        QFETCH(QString, formatPart);
        QFETCH(QString, folder);
        Dorn::FileSaveOption& option = DornConfiguration::GetDornConfig()->GetFileOption();
        const QString saved = option.recordPath;
        option.recordPath = recordPath;
        const QByteArray target = PageRecordServerConfig::DownloadTarget(format);
        // Put back before the first check, because a failing QVERIFY returns from the test at once
        // and would leave the changed folder for the next one.
        option.recordPath = saved;
        QVERIFY(target.startsWith("filew://local/type=rec" + formatPart.toLatin1() + "&pathname="));
        // The path stands last and unescaped, so everything after &pathname= is the folder.
        // Parsing it back must give the same text.
        QVERIFY2(target.endsWith("&pathname=" + folder.toLocal8Bit()), target.constData());
        const KelLocalTarget parsed = KelLocalTarget::Parse(target.constData());
        QCOMPARE(parsed.pathname.ToQString(), folder);
    }

    void downloadTargetKeepsAWholeFolder()
    {
        Dorn::FileSaveOption& option = DornConfiguration::GetDornConfig()->GetFileOption();
        const QString saved = option.recordPath;
        // Separators of the target inside the folder stay part of it.
        option.recordPath = QDir::tempPath() + QStringLiteral("/a&format=dav&b=c%41");
        const QByteArray target = PageRecordServerConfig::DownloadTarget(3);
        const KelLocalTarget parsed = KelLocalTarget::Parse(target.constData());
        QCOMPARE(parsed.pathname.ToQString(), option.recordPath + QStringLiteral("/Orvo"));
        QCOMPARE(parsed.format.ToQString(), QStringLiteral("mp4"));
        // A folder too long to take whole gives no target at all.
        option.recordPath = QDir::tempPath() + QLatin1Char('/') + QString(5000, QLatin1Char('x'));
        // A path cut short would name another folder, so the answer is an empty target.
        QVERIFY(PageRecordServerConfig::DownloadTarget(3).isEmpty());
        option.recordPath = saved;
    }
};

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application is constructed, so this has to come
    // first; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    // The look first: the delegates keep the row pictures they load, and only this test has the
    // resource pack registered.
    std::vector<std::unique_ptr<QObject>> tests;
    // The tests are declared after the application, so they are deleted before it.
    tests.emplace_back(NewLookTest());
    tests.emplace_back(new TestRecServerDialog);
    tests.emplace_back(NewPlaybackTest());
    tests.emplace_back(NewRecordingTest());
    tests.emplace_back(NewOpenerTest());
    int failed = 0;
    // qExec returns non-zero when a test failed. Joining with |= keeps the result non-zero once
    // one class has failed, and the remaining classes still run.
    for (auto& test : tests)
        failed |= QTest::qExec(test.get(), argc, argv);
    return failed;
}

#include "tst_dialog.moc"
