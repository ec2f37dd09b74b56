// The result table of the classic playback page: the texts of its columns (size, resolution,
// encoding, record type of device and recording-server rows), and the delegate's lock icons and
// play mark.

#include "support/ProgramDir.h"
#include "PlayListModel.h"
#include "PlaybackResultDelegate.h"
#include "PlaybackResultModel.h"

#include <KelBase/CKelTime.h>
#include <KelBase/KelRefPtr.h>
#include <KelFSBase/KelFSBase.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>

#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QtTest>

#include <cstring>

namespace {

// Builds a row with a fixed day, camera id and file name, so a test varies only the fields it
// checks. The new object's reference passes to the caller, and every caller here adopts it into a
// KelRefPtr at once.
IOrvoFileInfoAV* MakeRow(unsigned id, quint32 size, int video, int audio, int width, int height, int type, bool locked = false)
{
    auto* f = IOrvoFileInfoAV::CreateObject();
    f->SetID(id);
    tag_KelFILEAVINFO& info = f->GetInfo();
    info.size = size;
    info.videoCodec = uint8_t(video);
    info.audioCodec = uint8_t(audio);
    info.width = uint16_t(width);
    info.height = uint16_t(height);
    info.flags = uint16_t(type);
    const CKelTime start(QDateTime(QDate(2026, 3, 4), QTime(10, 0, 0)));
    const CKelTime end(QDateTime(QDate(2026, 3, 4), QTime(10, 59, 59)));
    info.start = start.ToPacked();
    info.end = end.ToPacked();
    // The milliseconds travel in fields of their own beside the packed times; the start and end
    // texts are expected to join both, as in 10:00:00 with 120 giving 10:00:00.120.
    info.startMs = 120;
    info.endMs = 999;
    std::strncpy(info.cuid, "CUID-0001", sizeof info.cuid - 1);
    f->SetFileName(CKelString("ch01_20260304100000.dav"));
    f->SetFileLockStatus(locked);
    return f;
}

// The pixels of one cell as the delegate paints it.
QImage PaintCell(PlaybackResultDelegate& d, QTableView& view, const QModelIndex& index)
{
    QImage img(60, 24, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    // Set after initFrom, which would otherwise leave the widget's own rectangle here. The cell
    // covers the whole image, so callers can find the icon square again from img.rect().
    option.rect = QRect(0, 0, 60, 24);
    d.paint(&p, option, index);
    // Ends painting before the image is handed back, so that no painter is still active on it.
    p.end();
    return img;
}

// Pixels of the centred 16 x 16 square that are not the background.
int MarkedPixels(const QImage& img)
{
    int n = 0;
    const QRect r = PlaybackResultDelegate::IconRect(img.rect());
    // QRect's bottom and right are the last pixels inside, hence <=. A pixel counts only if its
    // grey value is more than 30 below white: 230 is ignored as a faint edge, 200 is counted.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (QColor(img.pixel(x, y)) != QColor(Qt::white) && qAbs(qGray(img.pixel(x, y)) - 255) > 30)
                ++n;
    return n;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row.
class TestPlaybackResult : public QObject
{
    Q_OBJECT

private slots:
    void sizeTexts_data()
    {
        QTest::addColumn<quint32>("bytes");
        QTest::addColumn<QString>("text");
        // The number has three decimals and is padded on the left to seven characters, so 99 gets
        // one space while 1023.000 already exceeds the width. The u suffix matters: the streamed
        // type must match the quint32 column.
        QTest::newRow("99 B") << 99u << " 99.000B";
        QTest::newRow("1023 B") << 1023u << "1023.000B";
        // The unit changes at exactly 1024, not above it, and 1536 / 1024 gives 1.500.
        QTest::newRow("1024 B") << 1024u << "  1.000KB";
        QTest::newRow("1536 B") << 1536u << "  1.500KB";
        QTest::newRow("1048576 B") << 1048576u << "  1.000MB";
        QTest::newRow("50 MB") << 52428800u << " 50.000MB";
        // Three times 2^30 is beyond a signed 32-bit integer but fits quint32, so this row catches
        // a signed conversion of the size.
        QTest::newRow("3 GB") << 3221225472u << "  3.000GB";
    }
    void sizeTexts()
    {
        QFETCH(quint32, bytes);
        QFETCH(QString, text);
        QCOMPARE(PlaybackResultModel::SizeText(bytes), text);
    }

    void columnTexts_data()
    {
        QTest::addColumn<int>("video");
        QTest::addColumn<int>("audio");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("flags");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("recordType");
        QTest::newRow("H.264, schedule") << 1 << 0 << 1920 << 1080 << 0 << false << "1920X1080" << "H264" << "K3732_ScheduleRecord";
        // Each side of the resolution is padded to four characters, and an audio codec other than
        // 0 is appended after a slash.
        QTest::newRow("H.265 with PCMU, event") << 2 << 5 << 704 << 576 << 1 << false << " 704X 576" << "H265/PCMU" << "K3733_EventRecord";
        // One zero side is enough to make the resolution N/A; the next row covers the zero width.
        QTest::newRow("H.264+, manual") << 20 << 0 << 640 << 0 << 4 << false << "N/A" << "H264+" << "K3731_ManualRecord";
        QTest::newRow("H.265+") << 40 << 0 << 0 << 480 << 3 << false << "N/A" << "H265+" << "--";
        // An unlisted video codec gives N/A but keeps the audio suffix. Types 2 and 3 have no text
        // in plain numbering and show two dashes.
        QTest::newRow("codec 3 with PCMA, type 2") << 3 << 4 << 352 << 288 << 2 << false << " 352X 288" << "N/A/PCMA" << "--";
        // A recording server's rows: the type is a set of flags.
        QTest::newRow("server: schedule flag") << 1 << 0 << 352 << 288 << 0x01 << true << " 352X 288" << "H264" << "K3732_ScheduleRecord";
        QTest::newRow("server: event flag") << 1 << 0 << 352 << 288 << 0x02 << true << " 352X 288" << "H264" << "K3733_EventRecord";
        // With both bits set, the event flag wins over the schedule flag. The same number reads
        // differently by mode: 1 is an event as a plain type but a schedule as a flag.
        QTest::newRow("server: schedule and event") << 1 << 0 << 352 << 288 << 0x03 << true << " 352X 288" << "H264" << "K3733_EventRecord";
        QTest::newRow("server: manual flag") << 1 << 0 << 352 << 288 << 0x10 << true << " 352X 288" << "H264" << "K3731_ManualRecord";
        // Zero means no flag here and gives dashes, whereas as a plain type it is a schedule
        // recording.
        QTest::newRow("server: no flag") << 1 << 0 << 352 << 288 << 0 << true << " 352X 288" << "H264" << "--";
    }
    void columnTexts()
    {
        QFETCH(int, video);
        QFETCH(int, audio);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, type);
        QFETCH(bool, flags);
        QFETCH(QString, resolution);
        QFETCH(QString, encoding);
        QFETCH(QString, recordType);
        auto rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto row = KelRefPtr<IOrvoFileInfoAV>::Adopt(MakeRow(4, 2048, video, audio, width, height, type));
        rows->Add(row.Get());
        // The model is declared after the list it is built on, so it is destroyed first.
        PlaybackResultModel model(rows.Get());
        // Selects how the type is read, so it has to be set before the record type cell is
        // queried.
        model.SetRecordTypeFlags(flags);
        QCOMPARE(model.columnCount(), 12);
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("K2210_HvNo"));
        QCOMPARE(model.headerData(9, Qt::Horizontal).toString(), QStringLiteral("K3705_RecordType"));
        auto cell = [&](int c) { return model.data(model.index(0, c)); };
        // The number shown comes from the row's ID plus one, not from its position: ID 4 gives 5
        // although this is row 0.
        QCOMPARE(cell(1).toUInt(), 5u);
        // The lock column has no display text; its state is served under Qt::UserRole, as
        // delegateMarks() checks.
        QVERIFY(!cell(2).isValid());
        QCOMPARE(cell(3).toString(), QStringLiteral("2026-03-04 10:00:00.120"));
        QCOMPARE(cell(4).toString(), QStringLiteral("2026-03-04 10:59:59.999"));
        QCOMPARE(cell(5).toString(), QStringLiteral("  2.000KB"));
        QCOMPARE(cell(6).toString(), QStringLiteral("CUID-0001"));
        QCOMPARE(cell(7).toString(), resolution);
        QCOMPARE(cell(8).toString(), encoding);
        QCOMPARE(cell(9).toString(), recordType);
        QCOMPARE(cell(10).toString(), QStringLiteral("ch01_20260304100000.dav"));
        QVERIFY(!cell(11).isValid());
        // Valid columns run from 0 to 11, so 12 is the first one outside and must yield an invalid
        // value.
        QVERIFY(!model.ColumnData(row.Get(), 12).isValid());
    }

    // Lock icons only while the model shows the lock column; the play mark only on the playing
    // row, found through the proxy.
    void delegateMarks()
    {
        // The play mark is a picture of the program's resource pack.
        const QString pack = QDir(ProgramDir()).filePath(QStringLiteral("vmsres.xdll"));
        // Registered before anything is painted, because the delegate's play mark is loaded from
        // this pack.
        QVERIFY(QResource::registerResource(pack));
        auto rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        auto locked = KelRefPtr<IOrvoFileInfoAV>::Adopt(MakeRow(0, 10, 1, 0, 1, 1, 0, true));
        auto open = KelRefPtr<IOrvoFileInfoAV>::Adopt(MakeRow(1, 10, 1, 0, 1, 1, 0, false));
        rows->Add(locked.Get());
        rows->Add(open.Get());
        PlaybackResultModel model(rows.Get());
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        // Newest first in the view: proxy rows are the source rows the other way round.
        proxy.sort(1, Qt::DescendingOrder);
        QTableView view;
        view.setModel(&proxy);
        PlaybackResultDelegate delegate(&view);
        // Column 1 shows 1 for the locked row and 2 for the open one, so the descending sort puts
        // the open row at proxy row 0 and the locked row at proxy row 1. The lock state is
        // readable even while the lock column is off.
        QCOMPARE(proxy.index(0, 2).data(Qt::UserRole).toBool(), false);
        QCOMPARE(proxy.index(1, 2).data(Qt::UserRole).toBool(), true);

        // Lock column off: nothing drawn in column 2 (no text either).
        QCOMPARE(MarkedPixels(PaintCell(delegate, view, proxy.index(1, 2))), 0);
        // The same cell that was just blank is painted again, so the switch alone accounts for the
        // icon.
        model.SetLockColumn(true);
        const int lockedPixels = MarkedPixels(PaintCell(delegate, view, proxy.index(1, 2)));
        const int openPixels = MarkedPixels(PaintCell(delegate, view, proxy.index(0, 2)));
        QVERIFY(lockedPixels > 20);
        QVERIFY(openPixels > 20);
        // Both states draw an icon; comparing the images proves that the two icons differ.
        QVERIFY(PaintCell(delegate, view, proxy.index(1, 2)) != PaintCell(delegate, view, proxy.index(0, 2)));

        // Play mark: none for -1, then only on the playing source row.
        auto playMark = [&](int proxyRow) {
            // The number text is drawn as well; the mark is green.
            const QImage img = PaintCell(delegate, view, proxy.index(proxyRow, 1));
            int green = 0;
            const QRect r = PlaybackResultDelegate::IconRect(img.rect());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c(img.pixel(x, y));
                    // Adds 1 for each pixel that passes. White fails on red and blue, black fails
                    // on green, and grey text edges fail because their three channels are equal.
                    green += c.green() > 120 && c.red() < 100 && c.blue() < 100;
                }
            return green;
        };
        QCOMPARE(model.GetPlayingRow(), -1);
        QCOMPARE(playMark(0), 0);
        QCOMPARE(playMark(1), 0);
        // The model counts in source rows while the view paints proxy rows, so a delegate
        // comparing the proxy row number directly would mark the wrong line.
        model.SetPlayingRow(0); // the source's first row: the last in the view
        QVERIFY(playMark(1) > 10);
        QCOMPARE(playMark(0), 0);
        QResource::unregisterResource(pack);
    }

    // ColumnData() answers for a row that is not yet in the model, while data() needs an index and
    // so is checked only after OnInsert(). The expected text is "test" although the row carries
    // another file name.
    void playList()
    {
        PlayListModel model;
        QCOMPARE(model.columnCount(), 1);
        auto row = KelRefPtr<IOrvoFileInfoAV>::Adopt(MakeRow(0, 1, 1, 0, 1, 1, 0));
        QCOMPARE(model.ColumnData(row.Get(), 0).toString(), QStringLiteral("test"));
        QVERIFY(!model.ColumnData(row.Get(), 1).isValid());
        model.OnInsert(row.Get());
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("test"));
    }
};

// Supplies main() with the application object that the table view and text painting need. The moc
// output is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPlaybackResult)
#include "tst_playbackresult.moc"
