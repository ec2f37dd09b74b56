// The six table models of the recording-server tables over objects built in place.
#include "VMRBlockDelegate.h"
#include "VMRBlockModel.h"
#include "VMRChnDelegate.h"
#include "VMRDiskDelegate.h"
#include "VMRDiskStatusDelegate.h"
#include "VMRChnModel.h"
#include "VMRDiskModel.h"
#include "VMRDiskStatusModel.h"
#include "VMRRecordFileModel.h"
#include "VMRStreamModel.h"

#include <KelBase/KelRefPtr.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>

#include <QHeaderView>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// T must offer a static CreateObject whose result Adopt accepts. The raw pointer goes straight
// into the smart pointer, so the tests never hold an unowned object.
template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// Builds a stream whose size (704 by 576) and frame rate (25) are fixed, so the rows vary only in
// id, record kind, codecs and bit rate. The expected cells "704X576", "25" and the default
// "512Kbps" come from here; changing a value means changing those texts too.
KelRefPtr<IOrvoStreamInfo> Stream(unsigned id, uint16_t kind, uint8_t video = 1, uint8_t audio = 0, uint32_t kbps = 512)
{
    auto s = Make<IOrvoStreamInfo>();
    s->SetID(id);
    // This is a reference into the stream's own data, so the assignments below change the object
    // itself and nothing has to be written back.
    tag_STMDATA& d = s->GetData();
    d.recordKind = kind;
    d.videoCodec = video;
    d.audioCodec = audio;
    d.width = 704;
    d.height = 576;
    d.frameRate = 25;
    d.bitRate = kbps;
    return s;
}

// A model over one row object; the model keeps its own reference.
template <class M>
QString Cell(IVMSData* row, int column)
{
    // A new model for each call means the row under test is always row 0 and no state carries over
    // between columns. The text is returned by value, so it outlives the model. An invalid variant
    // becomes an empty string through toString, and a numeric variant becomes decimal text, so the
    // callers compare strings throughout.
    M model;
    model.OnInsert(row);
    return model.index(0, column).data(Qt::DisplayRole).toString();
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot named with the _data suffix
// supplies the rows for the slot of the same name. Both must be declared here for the pairing to
// work.
class TestRecServerModels : public QObject
{
    Q_OBJECT
private slots:
    void headers_data();
    void headers();
    void diskSpace_data();
    void diskSpace();
    void diskStatusColumns();
    void streamColumns_data();
    void streamColumns();
    void channelSums();
    void blockColumns_data();
    void blockColumns();
    void fileColumns_data();
    void fileColumns();
    void foreignRowsAreEmpty();
    void delegatesDrawTheirColumns_data();
    void delegatesDrawTheirColumns();
};

// The which value picks the model in the switch of headers(), so the numbers 0 to 5 must stay in
// step with its cases. The columns value is the full count including column 0; the two rows with
// empty text pin columns that carry no title.
void TestRecServerModels::headers_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("disk") << 0 << 5 << 3 << "K3712_DiskSpace";
    QTest::newRow("disk status") << 1 << 8 << 7 << "K3716_DiskPath";
    QTest::newRow("channel") << 2 << 8 << 6 << "K3726_RecordStatus";
    QTest::newRow("channel last has none") << 2 << 8 << 7 << "";
    QTest::newRow("stream") << 3 << 10 << 6 << "K3735_FPS";
    QTest::newRow("block") << 4 << 14 << 13 << "K3729_FrameNum";
    QTest::newRow("file") << 5 << 12 << 1 << "K3526_SerialNumber";
    QTest::newRow("file check column") << 5 << 12 << 0 << "";
}

void TestRecServerModels::headers()
{
    QFETCH(int, which);
    QFETCH(int, columns);
    QFETCH(int, column);
    QFETCH(QString, text);
    std::unique_ptr<VMSTableDataModel> model;
    switch (which) {
    case 0: model.reset(new VMRDiskModel); break;
    case 1: model.reset(new VMRDiskStatusModel); break;
    case 2: model.reset(new VMRChnModel); break;
    case 3: model.reset(new VMRStreamModel); break;
    case 4: model.reset(new VMRBlockModel); break;
    default: model.reset(new VMRRecordFileModel); break;
    }
    QCOMPARE(model->columnCount(), columns);
    // The stored label list is empty although headerData below still returns a title, so the
    // titles do not depend on that list being filled.
    QVERIFY(model->headerLabels().isEmpty());
    QCOMPARE(model->headerData(column, Qt::Horizontal).toString(), text);
}

// Both numbers are divided by 1024 and rounded down separately: 3071 / 1024 gives 2 and 10239 /
// 1024 gives 9, hence "2/9". The largest row checks that the full unsigned 32-bit range survives
// without turning negative: 4294967295 / 1024 gives 4194303.
void TestRecServerModels::diskSpace_data()
{
    QTest::addColumn<uint>("used");
    QTest::addColumn<uint>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("unformatted") << 0u << 0u << "0/0";
    QTest::newRow("both under 1024 units") << 1023u << 1023u << "0/0";
    QTest::newRow("units of 1024") << 2048u << 4096u << "2/4";
    QTest::newRow("rounded down") << 3071u << 10239u << "2/9";
    QTest::newRow("largest") << 0xFFFFFFFFu << 0xFFFFFFFFu << "4194303/4194303";
}

void TestRecServerModels::diskSpace()
{
    QFETCH(uint, used);
    QFETCH(uint, total);
    QFETCH(QString, text);
    auto disk = Make<IOrvoDiskInfo>();
    disk->SetID(2);
    disk->GetInfo().SetSpace(used, total);
    disk->GetInfo().SetShortName(CKelString("Disk 2"));
    // The same text is expected from two models at different positions, column 3 of the disk table
    // and column 6 of the status table, so a change of format has to reach both.
    QCOMPARE(Cell<VMRDiskModel>(disk.Get(), 3), text);
    QCOMPARE(Cell<VMRDiskStatusModel>(disk.Get(), 6), text);
    QCOMPARE(Cell<VMRDiskModel>(disk.Get(), 1), QStringLiteral("2"));
    QCOMPARE(Cell<VMRDiskModel>(disk.Get(), 2), QStringLiteral("Disk 2"));
    QCOMPARE(Cell<VMRDiskModel>(disk.Get(), 4), QString());
}

void TestRecServerModels::diskStatusColumns()
{
    auto disk = Make<IOrvoDiskInfo>();
    disk->SetID(1);
    // The state is shown in decimal, so 0x16 appears as "22".
    disk->GetInfo().SetState(0x16);
    disk->GetInfo().SetType(1);
    disk->GetInfo().SetName(CKelString("/data/disk1"));
    QCOMPARE(Cell<VMRDiskStatusModel>(disk.Get(), 3), QStringLiteral("22"));
    QCOMPARE(Cell<VMRDiskStatusModel>(disk.Get(), 4), QStringLiteral("1"));
    QCOMPARE(Cell<VMRDiskStatusModel>(disk.Get(), 5), QString());
    QCOMPARE(Cell<VMRDiskStatusModel>(disk.Get(), 7), QStringLiteral("/data/disk1"));
}

// Kind 0 blanks the kind name, codec, bit rate, frame rate and size to "--", even though the
// stream still holds values for them; only the stream name and the raw kind in column 8 remain. An
// unknown video codec gives "--" but keeps a known audio part, as in "--/PCMU", while audio 0
// drops the slash and the audio part altogether.
void TestRecServerModels::streamColumns_data()
{
    QTest::addColumn<uint>("id");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("audio");
    QTest::addColumn<QStringList>("cells"); // columns 2 to 8
    QTest::newRow("main, schedule") << 1u << 1 << 1 << 4
                                    << QStringList{"K0435_MainStream", "K3732_ScheduleRecord", "H264/PCMA", "512Kbps", "25", "704X576", "1"};
    QTest::newRow("sub, not recording") << 2u << 0 << 1 << 0
                                        << QStringList{"K0436_SubStream", "--", "--", "--", "--", "--", "0"};
    QTest::newRow("third, manual, unknown codec") << 3u << 16 << 9 << 5
                                                  << QStringList{"K0642_ThirdStream", "K3731_ManualRecord", "--/PCMU", "512Kbps", "25", "704X576", "16"};
    // Id 4 has no stream name and yields "--", yet the remaining columns are still filled because
    // kind 2 is not zero.
    QTest::newRow("unknown stream, event") << 4u << 2 << 32 << 0
                                           << QStringList{"--", "K3733_EventRecord", "H265P", "512Kbps", "25", "704X576", "2"};
}

void TestRecServerModels::streamColumns()
{
    QFETCH(uint, id);
    QFETCH(int, kind);
    QFETCH(int, video);
    QFETCH(int, audio);
    QFETCH(QStringList, cells);
    auto stream = Stream(id, uint16_t(kind), uint8_t(video), uint8_t(audio));
    // Column c is matched with entry c - 2, so each row's list needs exactly seven entries, for
    // columns 2 to 8.
    for (int c = 2; c <= 8; ++c)
        QCOMPARE(Cell<VMRStreamModel>(stream.Get(), c), cells.at(c - 2));
    QCOMPARE(Cell<VMRStreamModel>(stream.Get(), 1), QString::number(id));
    QCOMPARE(Cell<VMRStreamModel>(stream.Get(), 9), QString());
}

void TestRecServerModels::channelSums()
{
    auto chn = Make<IOrvoChanInfo>();
    chn->SetID(3);
    chn->SetCUID(CKelString("CUID-3"));
    chn->SetName(CKelString("Gate"));
    // The temporary smart pointer ends with this statement, so the channel has to hold its own
    // reference to the stream for the checks below to work.
    chn->AddStream(Stream(1, 1, 1, 0, 2048).Get());
    chn->AddStream(Stream(2, 0, 1, 0, 256).Get());
    QCOMPARE(Cell<VMRChnModel>(chn.Get(), 1), QStringLiteral("3"));
    QCOMPARE(Cell<VMRChnModel>(chn.Get(), 2), QStringLiteral("CUID-3"));
    QCOMPARE(Cell<VMRChnModel>(chn.Get(), 3), QStringLiteral("Gate"));
    // The sum takes in the stream with kind 0 as well: 2048 + 256 gives 2304. Column 6 shows "1"
    // for the kinds 1 and 0.
    QCOMPARE(Cell<VMRChnModel>(chn.Get(), 5), QStringLiteral("2304Kbps"));
    QCOMPARE(Cell<VMRChnModel>(chn.Get(), 6), QStringLiteral("1"));
    QCOMPARE(Cell<VMRChnModel>(chn.Get(), 7), QString());

    // A channel without streams still shows its zero with the unit, not an empty cell.
    auto silent = Make<IOrvoChanInfo>();
    QCOMPARE(Cell<VMRChnModel>(silent.Get(), 5), QStringLiteral("0Kbps"));
    QCOMPARE(Cell<VMRChnModel>(silent.Get(), 6), QStringLiteral("0"));
}

// A block counts as filled when its state is 0x10 or its cluster count is above zero; either one
// is enough. The "free" row has neither, and its media type, times and record type stay hidden
// although the object holds them.
void TestRecServerModels::blockColumns_data()
{
    QTest::addColumn<uint>("state");
    QTest::addColumn<int>("clusters");
    QTest::addColumn<int>("recType");
    QTest::addColumn<bool>("filled");
    QTest::newRow("in use, nothing written yet") << 0x10u << 0 << 1 << true;
    QTest::newRow("half written") << 0x10u << 128 << 1 << true;
    QTest::newRow("clusters without the bit") << 0u << 3 << 1 << true;
    QTest::newRow("free") << 0u << 0 << 1 << false;
    QTest::newRow("other record type") << 0x10u << 1 << 2 << true;
}

void TestRecServerModels::blockColumns()
{
    QFETCH(uint, state);
    QFETCH(int, clusters);
    QFETCH(int, recType);
    QFETCH(bool, filled);
    auto block = Make<IOrvoBlockInfo>();
    CKelFSBlockInfo& info = block->GetInfo();
    // The first id is shown one higher in column 1, so 4 appears as "5".
    info.SetIDs(4, 0, 1);
    info.SetState(state);
    info.SetClusterUsed(clusters);
    info.SetCUID(CKelString("CUID-9"));
    // Media type 1 names the sub stream here, whereas in the stream table the sub stream has id 2.
    // The two numberings differ by one.
    info.SetMediaType(1);
    const QDateTime start(QDate(2026, 12, 19), QTime(10, 0, 0));
    info.SetTimes(CKelTime(start), CKelTime(start.addSecs(600)));
    info.SetRecType(recType);
    info.SetUsedTime(600);
    info.SetFileNum(10);
    info.SetFrameNum(15000);
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 1), QStringLiteral("5"));
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 2), QStringLiteral("1"));
    // The state is printed in decimal next to the cluster count, so 0x10 with 128 clusters reads
    // "16/128".
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 3), QStringLiteral("%1/%2").arg(state).arg(clusters));
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 4), QStringLiteral("CUID-9"));
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 5).isEmpty(), !filled);
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 6), filled ? QStringLiteral("K0436_SubStream") : QString());
    // The expected text comes from CKelTime's own formatting, so this checks which time is shown
    // and does not pin the date format.
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 8), filled ? CKelTime(start).ToString(true).ToQString() : QString());
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 9).isEmpty(), !filled);
    // Record type 2 leaves this cell empty even in a filled block; of the types tried here only 1
    // has a name.
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 10), filled && recType == 1 ? QStringLiteral("K3732_ScheduleRecord") : QString());
    // The last three columns are expected in every row, so they do not depend on the block being
    // filled.
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 11), QStringLiteral("600"));
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 12), QStringLiteral("10"));
    QCOMPARE(Cell<VMRBlockModel>(block.Get(), 13), QStringLiteral("15000"));
}

// Sizes step in powers of 1000, not 1024: 1500000 bytes read "1.500MB" and 1073741824 bytes read
// "1.074GB". The number is padded on the left to seven characters, which accounts for the leading
// spaces. Flags 0x12 name the event record while 0x10 alone names the manual one, so the low bit
// pattern takes precedence; 0x40 has no name and is shown as "64". An unknown video codec reads
// "N/A" here, unlike the "--" of the stream table.
void TestRecServerModels::fileColumns_data()
{
    QTest::addColumn<uint>("size");
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("audio");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("cells"); // columns 5, 7, 9
    QTest::newRow("empty file") << 0u << 1 << 0 << 1 << QStringList{"  0.000B", "H264", "K3732_ScheduleRecord"};
    QTest::newRow("1023 bytes") << 1023u << 20 << 5 << 0x12 << QStringList{"1023.000B", "H264P/PCMU", "K3733_EventRecord"};
    QTest::newRow("unknown codec") << 1500000u << 7 << 0 << 0x40 << QStringList{"  1.500MB", "N/A", "64"};
    QTest::newRow("manual") << 1073741824u << 2 << 4 << 0x10 << QStringList{"  1.074GB", "H265/PCMA", "K3731_ManualRecord"};
}

void TestRecServerModels::fileColumns()
{
    QFETCH(uint, size);
    QFETCH(int, video);
    QFETCH(int, audio);
    QFETCH(int, flags);
    QFETCH(QStringList, cells);
    auto file = Make<IOrvoFileInfoAV>();
    file->SetID(7);
    file->SetFileName(CKelString("00000001.dav"));
    tag_KelFILEAVINFO& info = file->GetInfo();
    info.size = size;
    info.videoCodec = uint8_t(video);
    info.audioCodec = uint8_t(audio);
    info.flags = uint16_t(flags);
    info.width = 704;
    info.height = 576;
    const CKelTime start(QDateTime(QDate(2026, 12, 19), QTime(10, 0, 0)));
    info.start = start.ToPacked();
    info.end = start.ToPacked() + 30;
    info.startMs = 250;
    // qstrncpy ends the text with a null within the given size, so the fixed array stays a valid
    // string.
    qstrncpy(info.cuid, "CUID-FILE", sizeof(info.cuid));
    QCOMPARE(Cell<VMRRecordFileModel>(file.Get(), 1), QStringLiteral("7"));
    // The milliseconds are held in a field apart from the packed start time, so the expected text
    // is built from both; a model that ignored startMs would differ here.
    CKelTime shown(&info.start, 0);
    shown.SetMS(250);
    QCOMPARE(Cell<VMRRecordFileModel>(file.Get(), 2), shown.ToString(true).ToQString());
    QCOMPARE(Cell<VMRRecordFileModel>(file.Get(), 4), QStringLiteral("CUID-FILE"));
    QCOMPARE(Cell<VMRRecordFileModel>(file.Get(), 5), cells.at(0));
    // Width and height are each padded to four characters, unlike the plain "704X576" of the
    // stream table.
    QCOMPARE(Cell<VMRRecordFileModel>(file.Get(), 6), QStringLiteral(" 704X 576"));
    QCOMPARE(Cell<VMRRecordFileModel>(file.Get(), 7), cells.at(1));
    QCOMPARE(Cell<VMRRecordFileModel>(file.Get(), 9), cells.at(2));
    QCOMPARE(Cell<VMRRecordFileModel>(file.Get(), 10), QStringLiteral("00000001.dav"));
    QCOMPARE(Cell<VMRRecordFileModel>(file.Get(), 11), QString());
}

// A model handed a row object of another type must give empty text in its cells instead of reading
// it as its own type. The loop limits match the column counts in headers_data: 8 for the channel
// table and 10 for the stream table.
void TestRecServerModels::foreignRowsAreEmpty()
{
    auto disk = Make<IOrvoDiskInfo>();
    disk->SetID(5);
    auto chn = Make<IOrvoChanInfo>();
    chn->SetID(6);
    for (int c = 0; c < 8; ++c)
        QCOMPARE(Cell<VMRChnModel>(disk.Get(), c), QString());
    for (int c = 0; c < 10; ++c)
        QCOMPARE(Cell<VMRStreamModel>(chn.Get(), c), QString());
    QCOMPARE(Cell<VMRDiskModel>(chn.Get(), 1), QString());
}

void TestRecServerModels::delegatesDrawTheirColumns_data()
{
    QTest::addColumn<int>("table"); // 0 disk, 1 disk status, 2 block, 3 channel
    QTest::addColumn<int>("column");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("disk over two thirds") << 0 << 3 << QColor(Qt::red);
    QTest::newRow("disk status state writing") << 1 << 3 << QColor(53, 183, 74);
    QTest::newRow("disk status space") << 1 << 6 << QColor(Qt::red);
    QTest::newRow("block in use") << 2 << 3 << QColor(53, 183, 74);
    QTest::newRow("channel recording") << 3 << 6 << QColor(53, 183, 74);
}

// Renders a real view with one row and reads back one pixel of the delegate's bar. QTableView owns
// neither its model nor its delegate, so both stay in the smart pointers, declared after the view
// and therefore destroyed before it.
void TestRecServerModels::delegatesDrawTheirColumns()
{
    QFETCH(int, table);
    QFETCH(int, column);
    QFETCH(QColor, colour);
    QTableView view;
    // The view must be wide enough to show the column under test, up to column 6 widened to 200
    // pixels, because the grab holds only the visible part.
    view.resize(1400, 200);
    view.verticalHeader()->hide();
    std::unique_ptr<VMSTableDataModel> model;
    std::unique_ptr<QStyledItemDelegate> delegate;
    auto disk = Make<IOrvoDiskInfo>();
    disk->SetID(1);
    // 700 of 1000 is 70 percent, just above the two thirds at which the space bar is expected to
    // be red. The factor 1024 makes the shown numbers 700 and 1000.
    disk->GetInfo().SetSpace(700u * 1024u, 1000u * 1024u);
    disk->GetInfo().SetState(0x12);
    auto block = Make<IOrvoBlockInfo>();
    block->GetInfo().SetState(0x10);
    block->GetInfo().SetClusterUsed(256);
    auto chn = Make<IOrvoChanInfo>();
    chn->AddStream(Stream(1, 1).Get());
    switch (table) {
    case 0:
        model.reset(new VMRDiskModel);
        delegate.reset(new VMRDiskDelegate(&view, nullptr));
        model->OnInsert(disk.Get());
        break;
    case 1:
        model.reset(new VMRDiskStatusModel);
        delegate.reset(new VMRDiskStatusDelegate(&view, nullptr));
        model->OnInsert(disk.Get());
        break;
    case 2:
        model.reset(new VMRBlockModel);
        delegate.reset(new VMRBlockDelegate(&view, nullptr));
        model->OnInsert(block.Get());
        break;
    default:
        model.reset(new VMRChnModel);
        delegate.reset(new VMRChnDelegate(&view, nullptr));
        model->OnInsert(chn.Get());
        break;
    }
    view.setModel(model.get());
    view.setItemDelegate(delegate.get());
    // The extra width keeps the centred text clear of the sampled point 8 pixels from the left
    // edge.
    view.setColumnWidth(column, 200);
    view.show();
    // The window has to be on screen before its cells are measured and grabbed; if it does not
    // appear in time, the test stops here.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect cell = view.visualRect(model->index(0, column));
    // visualRect answers in viewport coordinates, so the viewport is grabbed and not the whole
    // view, whose header would shift the rows.
    const QImage shot = view.viewport()->grab().toImage();
    // Inside the bar, left of its centred text.
    QCOMPARE(shot.pixelColor(cell.x() + 8, cell.y() + cell.height() / 2), colour);
    // Detaches the delegate while it is still alive, so the view holds no pointer to it when the
    // locals are destroyed.
    view.setItemDelegate(nullptr);
}

// Supplies main with the application object that the widgets above need. The moc file has to be
// included after it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestRecServerModels)
#include "tst_models.moc"
