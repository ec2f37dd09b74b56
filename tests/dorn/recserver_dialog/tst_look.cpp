// The recording-server dialog as the operator sees it: each page at 1280 x 720 with the shipped
// texts, style and pictures, every text whole.
#include "RecTestSupport.h"

#include "dorn/clipplayer/ClipTestSupport.h"
#include "record/PageRecordServerConfig.h"
#include "RecordServerPages.h"
#include "PageRecordServerDiskStatus.h"

#include <SightInfra/VMSDataModel.h>

#include <QListWidget>
#include <QPainter>
#include <QStackedWidget>
#include <QtTest>

using namespace RecTest;

namespace {

// The new object goes into a KelRefPtr through Adopt and gets its id before anyone else sees it,
// so a model receives a row that can already be told apart. T has to offer a static CreateObject
// and a SetID.
template <class T>
KelRefPtr<T> Make(unsigned id)
{
    auto o = KelRefPtr<T>::Adopt(T::CreateObject());
    o->SetID(id);
    return o;
}

// Puts rows straight into the page's models through OnInsert, so the tables have content that does
// not depend on what a service reports. It is called after Init and before the page is shown and
// measured.
void FillTables(PageRecordServerConfig& page)
{
    const QDateTime start(QDate(2026, 12, 19), QTime(9, 0, 0));
    for (unsigned i = 1; i <= 2; ++i) {
        auto disk = Make<IOrvoDiskInfo>(i);
        // GetInfo is bound by reference, so the setters below change the disk object itself. They
        // run before the two OnInsert calls, which therefore hand over a finished row.
        CKelFSDiskInfo& info = disk->GetInfo();
        info.SetShortName(CKelString(QStringLiteral("Disk %1").arg(i)));
        info.SetName(CKelString(QStringLiteral("/home/operator/.local/share/SightSuite/rec/disk%1").arg(i)));
        info.SetState(i == 1 ? 0x17 : 0x1);
        // The first disk gets 3145728 and 4194304, the second gets zero for both, so a row without
        // any space is drawn and measured too.
        info.SetSpace(i == 1 ? 3u * 1024u * 1024u : 0u, i == 1 ? 4u * 1024u * 1024u : 0u);
        page.Pages().Model(RecordServerPages::DiskTable)->OnInsert(disk.Get());
        // The same disk object goes into a second model, so the disk table and the status table
        // list the same two disks.
        page.Pages().Model(RecordServerPages::DiskStatusTable)->OnInsert(disk.Get());
    }
    for (unsigned c = 1; c <= 2; ++c) {
        auto chn = Make<IOrvoChanInfo>(c);
        chn->SetCUID(CKelString(QStringLiteral("0012000%1000300045").arg(c)));
        chn->SetName(CKelString(QStringLiteral("Entrance %1").arg(c)));
        for (unsigned s = 1; s <= 2; ++s) {
            auto stream = Make<IOrvoStreamInfo>(s);
            tag_STMDATA& d = stream->GetData();
            // The two streams differ in every field chosen by s: number 1 is 1920 x 1080 at 4096,
            // number 2 is 704 x 576 at 512. Wide and narrow values thus share the same columns.
            d.recordKind = s == 1 ? 1 : 0;
            d.videoCodec = 1;
            d.width = s == 1 ? 1920 : 704;
            d.height = s == 1 ? 1080 : 576;
            d.frameRate = 25;
            d.bitRate = s == 1 ? 4096 : 512;
            chn->AddStream(stream.Get());
            // Both channels carry two streams, but just those of the first channel are listed, so
            // the stream table ends with two rows instead of four.
            if (c == 1)
                page.Pages().Model(RecordServerPages::StreamTable)->OnInsert(stream.Get());
        }
        page.Pages().Model(RecordServerPages::ChannelTable)->OnInsert(chn.Get());
    }
    for (unsigned b = 0; b < 3; ++b) {
        auto block = Make<IOrvoBlockInfo>(b + 1);
        CKelFSBlockInfo& info = block->GetInfo();
        // b % 2 gives 0, 1, 0 as the last id, while the block's own id is b + 1 and so starts at
        // 1.
        info.SetIDs(int(b), 0, int(b % 2));
        info.SetState(b < 2 ? 0x10 : 0);
        info.SetClusterUsed(b == 0 ? 256 : b == 1 ? 128 : 0);
        info.SetCUID(CKelString("00120001000300045"));
        info.SetMediaType(1);
        // Blocks start an hour apart and last half an hour: 9:00 to 9:30, 10:00 to 10:30, 11:00 to
        // 11:30. The 1800 seconds of used time below match that length, and 45000 frames are 1800
        // seconds at 25 a second.
        info.SetTimes(CKelTime(start.addSecs(3600 * b)), CKelTime(start.addSecs(3600 * b + 1800)));
        info.SetRecType(1);
        info.SetUsedTime(1800);
        info.SetFileNum(30);
        info.SetFrameNum(45000);
        page.Pages().Model(RecordServerPages::BlockTable)->OnInsert(block.Get());
    }
    for (unsigned f = 1; f <= 3; ++f) {
        auto file = Make<IOrvoFileInfoAV>(f);
        file->SetFileName(CKelString(QStringLiteral("/rec/disk1/b0000/00000%1.dav").arg(f)));
        tag_KelFILEAVINFO& info = file->GetInfo();
        // The third file gets other codec numbers than the first two, so the codec columns show
        // more than one text.
        info.videoCodec = f == 3 ? 20 : 1;
        info.audioCodec = f == 3 ? 5 : 0;
        info.width = 1920;
        info.height = 1080;
        // The record holds packed times, hence ToPacked. The files follow each other without a
        // gap: file 1 runs from 9:01 to 9:02, file 2 from 9:02 to 9:03, file 3 from 9:03 to 9:04.
        info.start = CKelTime(start.addSecs(60 * f)).ToPacked();
        info.end = CKelTime(start.addSecs(60 * f + 60)).ToPacked();
        info.size = 1500000u * f;
        info.flags = 1;
        // qstrncpy is bounded by the array's size and ends the text with a null even when it has
        // to shorten it.
        qstrncpy(info.cuid, "00120001000300045", sizeof(info.cuid));
        page.Pages().Model(RecordServerPages::RecordFileTable)->OnInsert(file.Get());
    }
}


} // namespace

class TestRecServerLook : public QObject
{
    Q_OBJECT
private slots:
    // Walks through the four pages of one dialog, collects cut texts on each and paints each into
    // one tall picture. A failing check returns at once, so the picture is saved just when every
    // page passed.
    void everyPageShowsItsTextsWhole()
    {
        // Declared before the page, so it is destroyed after it and the shipped look stays in
        // place for the page's whole life.
        ShippedLook look;
        QVERIFY(look.loaded);
        World world;
        QVERIFY(world.Start(false, false));
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        // Rows go in before the show, so column widths and cut texts are judged with filled
        // tables.
        FillTables(page);
        page.resize(1280, 720);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.GetTitle(), QStringLiteral("Recording Server : 127.0.0.1"));
        // The row action pictures come from the resource pack.
        for (const char* name : {"icon_diskstatus.png", "icon_diskstatus_s.png", "information.png", "play.png", "download.png"})
            QVERIFY2(!QPixmap(QStringLiteral(":res/default/image/remotecfg/") + QLatin1String(name)).isNull(), name);

        auto* nav = page.findChild<QListWidget*>(QStringLiteral("m_listWidget"));
        // Four pages of 720 rows stacked give 1280 x 2880; page p starts at row 720 * p, so the
        // last one starts at 2160.
        QImage sheet(1280, 720 * 4, QImage::Format_RGB32);
        QPainter painter(&sheet);
        for (int p = 0; p < 4; ++p) {
            nav->setCurrentRow(p);
            // Lets the pending events of the page change run before the texts are measured and the
            // page is grabbed.
            QCoreApplication::processEvents();
            QWidget* shown = page.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentWidget();
            QCOMPARE(page.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->currentIndex(), p);
            const QStringList cut = CutTexts(shown) + CutTexts(nav);
            // The column widths are printed before the check below, because a failing QVERIFY2
            // leaves the function and nothing after it would run.
            if (!cut.isEmpty()) {
                for (QTableView* t : shown->findChildren<QTableView*>()) {
                    QStringList w;
                    for (int c = 0; c < t->model()->columnCount(); ++c)
                        w << QString::number(t->columnWidth(c));
                    qWarning("%s width %d: %s", qPrintable(t->objectName()), t->viewport()->width(), qPrintable(w.join(',')));
                }
            }
            QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("page %1: ").arg(p) + cut.join(QStringLiteral(" | "))));
            // Every navigation item has its picture.
            QVERIFY(!nav->item(p)->icon().isNull());
            painter.drawImage(0, 720 * p, page.grab().toImage());
        }
        // Painting is ended before the image is read for saving.
        painter.end();
        // The variable names the target folder when it is set, otherwise the temporary folder is
        // used. The folder has to exist, since saving does not create it and a failed save fails
        // the test.
        const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR")
                                                                              : QDir::tempPath();
        QVERIFY(sheet.save(QDir(dir).filePath(QStringLiteral("tst_dorn_recserver_dialog_pages.png"))));
    }

    // The panel is tested alone, without a server or the dialog around it. SetState comes before
    // ShowState, so the texts measured belong to state 0x16.
    void diskStatePanelShowsItsTextsWhole()
    {
        ShippedLook look;
        QVERIFY(look.loaded);
        PageRecordServerDiskStatus panel;
        panel.SetState(0x16);
        panel.ShowState();
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.GetTitle(), QStringLiteral("Disk Status"));
        const QStringList cut = CutTexts(&panel);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
        const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR")
                                                                              : QDir::tempPath();
        QVERIFY(panel.grab().save(QDir(dir).filePath(QStringLiteral("tst_dorn_recserver_diskstate.png"))));
    }
};

// The test class is declared in this source file, so code elsewhere reaches it through this
// function. The object has no parent, and the caller has to delete it.
QObject* NewLookTest()
{
    return new TestRecServerLook;
}

#include "tst_look.moc"
