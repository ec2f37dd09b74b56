// A channel the service records, seen through the dialog: the channel and its stream on page 1,
// the used block on page 2, the file on page 3, and that file played in the recorder player.
#include "RecTestSupport.h"

#include "record/PageRecordServerConfig.h"
#include "RecordServerPages.h"
#include "record/RecordServerPlayback.h"

#include <DevSimWorld.h>
#include <KelCore/KelPlayer.h>
#include <SightCore/VMSDataREC.h>
#include <SightInfra/VMSDataModel.h>
#include <test/FrameStamp.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTableView>
#include <QtTest>

using namespace RecTest;

namespace {

// Gives the text the table displays, so a number such as the one in column 6 comes back as a
// string and needs toInt.
QString Cell(PageRecordServerConfig& page, int table, int row, int column)
{
    return page.Pages().Model(table)->index(row, column).data(Qt::DisplayRole).toString();
}

bool StampOf(const QImage& picture, FrameStamp::Stamp* s)
{
    const QImage img = picture.convertToFormat(QImage::Format_RGB888);
    // Decode gets a view of one colour: an RGB888 pixel is the bytes R, G, B, so starting at byte
    // 1 and stepping by 3 walks the green samples. The row stride is taken from bytesPerLine
    // because QImage pads rows to 4 bytes; a 641-pixel row holds 1923 bytes but takes 1924. A null
    // picture is turned away before its bits are touched.
    return !img.isNull() && FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
}

} // namespace

// One long scenario in a single slot, because each stage needs the one before: the camera must
// stream before a plan can record, recording must produce files before the file page can list
// them, and the player needs a closed file. A failed check returns from the slot, so the later
// stages are then not run.
class TestRecServerRecording : public QObject
{
    Q_OBJECT
private slots:
    void recordedChannelThroughTheDialog()
    {
        // The stamp in the played picture is compared at the end with the port and channel set
        // here.
        KelWorldDevice cam;
        cam.name = QStringLiteral("Cam");
        cam.port = DeviceWorldTest::FreePort();
        cam.rtspPort = DeviceWorldTest::FreePort();
        cam.password = QStringLiteral("cam-pw");
        cam.mainWidth = 640;
        cam.mainHeight = 360;
        cam.subWidth = 320;
        cam.subHeight = 180;
        cam.channels.append(KelWorldChannel(QStringLiteral("Ch1")));
        QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);

        World world;
        QVERIFY(world.Start(true, true, 4));
        // Taken before the plan reaches the service, so no file of this channel should start
        // earlier; the check on the first file's start allows 2 seconds of slack.
        const QDateTime t0 = QDateTime::currentDateTime();
        // A plan of the main stream whose schedule covers every day.
        auto plan = KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
        plan->SetID(1);
        plan->SetCUID(QStringLiteral("24-1"));
        plan->SetName(QStringLiteral("Gate"));
        plan->SetRecSTM(0, 0);
        plan->SetUsername(QStringLiteral("admin"));
        plan->SetPassword(cam.password);
        const QString base = QStringLiteral("rtsp://127.0.0.1:%1/ch1/").arg(cam.rtspPort);
        plan->SetURL(0, base + QStringLiteral("main"));
        plan->SetURL(1, base + QStringLiteral("sub"));
        // Seven entries from second 0 to second 86400 (24 x 3600) leave no gap on any weekday, so
        // the test records whenever it is run.
        for (int day = 0; day < 7; ++day)
            plan->GetSchedule(2)->Add(day, 0, 86400);
        // Held in a variable because constData() points into it and has to stay valid through the
        // next call.
        const QByteArray address = world.service->Address().toUtf8();
        QCOMPARE(PellRecPutPlan(address.constData(), plan.Get(), 5000), 0);

        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        page.show();

        // Page 1: the channel records, its main stream is H.264 by schedule.
        QTRY_VERIFY_WITH_TIMEOUT((page.Pages().OnChnRefresh(), page.Pages().Model(RecordServerPages::ChannelTable)->rowCount() == 1
                                  && Cell(page, RecordServerPages::ChannelTable, 0, 6).toInt() > 0),
                                 30000);
        QCOMPARE(Cell(page, RecordServerPages::ChannelTable, 0, 2), QStringLiteral("24-1"));
        QTableView* channels = page.Pages().Table(RecordServerPages::ChannelTable);
        // Triggers the action of row 0 directly instead of through a mouse click; the label and
        // the stream table checked next depend on it.
        page.Pages().OnActionTriggered(channels, page.Pages().Model(RecordServerPages::ChannelTable)->index(0, 4), 0);
        QCOMPARE(page.findChild<QLabel*>(QStringLiteral("m_lbl_stream_status"))->text(), QStringLiteral("CUID : 24-1"));
        QCOMPARE(Cell(page, RecordServerPages::StreamTable, 0, 2), QStringLiteral("K0435_MainStream"));
        QCOMPARE(Cell(page, RecordServerPages::StreamTable, 0, 3), QStringLiteral("K3732_ScheduleRecord"));
        QCOMPARE(Cell(page, RecordServerPages::StreamTable, 0, 4), QStringLiteral("H264"));
        auto* cuids = page.findChild<QComboBox*>(QStringLiteral("m_cmb_cuid"));
        QCOMPARE(cuids->count(), 1);
        QCOMPARE(cuids->itemText(0), QStringLiteral("24-1"));

        // Page 3: a file of the channel (the one being written is listed too).
        cuids->setCurrentIndex(0);
        QElapsedTimer waited;
        waited.start();
        // Two rows are needed, as one may be the file still being written. Files appear as
        // recording goes on, so the search is repeated, half a second apart, for about 60 seconds
        // at most.
        while (page.Pages().Model(RecordServerPages::RecordFileTable)->rowCount() < 2 && waited.elapsed() < 60000) {
            page.Pages().OnRecordFileSearch();
            // The search runs as background work; the row count means nothing until that has
            // ended.
            QTRY_VERIFY_WITH_TIMEOUT(!page.Pages().RunningWork(), 20000);
            if (page.Pages().Model(RecordServerPages::RecordFileTable)->rowCount() < 2)
                QTest::qWait(500);
        }
        QVERIFY(page.Pages().Model(RecordServerPages::RecordFileTable)->rowCount() >= 2);
        QCOMPARE(Cell(page, RecordServerPages::RecordFileTable, 0, 4), QStringLiteral("24-1"));
        QCOMPARE(Cell(page, RecordServerPages::RecordFileTable, 0, 9), QStringLiteral("K3732_ScheduleRecord"));
        QCOMPARE(Cell(page, RecordServerPages::RecordFileTable, 0, 7), QStringLiteral("H264"));
        // A CUID the server does not record finds nothing.
        cuids->setEditText(QStringLiteral("24-9"));
        page.Pages().OnRecordFileSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!page.Pages().RunningWork(), 20000);
        // Zero rows also shows that a search replaces the earlier result instead of adding to it.
        QCOMPARE(page.Pages().Model(RecordServerPages::RecordFileTable)->rowCount(), 0);
        // Selecting the item puts its text back in the edit field, even if the index itself did
        // not change, and the repeated search refills the table that playback reads below.
        cuids->setCurrentIndex(0);
        page.Pages().OnRecordFileSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!page.Pages().RunningWork(), 20000);
        QVERIFY(page.Pages().Model(RecordServerPages::RecordFileTable)->rowCount() >= 2);

        // Page 2: the first disk holds a used block of the channel's main stream.
        page.Pages().OnDiskStatusRefresh();
        QTableView* disks = page.Pages().Table(RecordServerPages::DiskStatusTable);
        page.Pages().OnActionTriggered(disks, page.Pages().Model(RecordServerPages::DiskStatusTable)->index(0, 5), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!page.Pages().RunningWork(), 20000);
        QVERIFY(page.Pages().Model(RecordServerPages::BlockTable)->rowCount() >= 1);
        QCOMPARE(Cell(page, RecordServerPages::BlockTable, 0, 4), QStringLiteral("24-1"));
        QCOMPARE(Cell(page, RecordServerPages::BlockTable, 0, 6), QStringLiteral("K0435_MainStream"));
        QCOMPARE(Cell(page, RecordServerPages::BlockTable, 0, 10), QStringLiteral("K3732_ScheduleRecord"));

        // The first (closed) file plays; its pictures carry the simulator's clock inside the file's span.
        auto* file = VMSDataCast<IOrvoFileInfoAV>(page.Pages().Model(RecordServerPages::RecordFileTable)->GetRowData(0));
        QVERIFY(file);
        // The record keeps seconds and milliseconds apart; CKelTime joins them, so the span can be
        // compared with the stamp's milliseconds.
        const tag_KelFILEAVINFO info = file->GetInfo();
        const qint64 startMs = CKelTime(&info.start, info.startMs).GetTimeMS();
        const qint64 endMs = CKelTime(&info.end, info.endMs).GetTimeMS();
        QVERIFY(startMs >= t0.toMSecsSinceEpoch() - 2000);
        RecordServerPlayback player;
        player.SetRecordFile(file);
        player.show();
        QCOMPARE(player.Play(), 0);
        QTemporaryDir shots;
        const QByteArray target = "filew://local/type=pic&format=bmp&pathname=" + shots.path().toLocal8Bit() + "&filename=shot";
        FrameStamp::Stamp stamp;
        // The lambda runs anew on each try: until the player has a handle, gives a picture and
        // that picture's stamp can be read, it returns false and the wait goes on. The shot is
        // deleted after reading, so repeated tries do not pile up files.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            void* handle = player.GetPlayer();
            CKelString saved;
            if (!handle || KelPlayerSnapshot(handle, 0, target.constData(), saved, 35) != 0)
                return false;
            const bool read = StampOf(QImage(saved.ToQString()), &stamp);
            QFile::remove(saved.ToQString());
            return read;
        }(), 30000);
        QCOMPARE(stamp.channel, 1);
        QVERIFY(!stamp.sub);
        QCOMPARE(stamp.devicePort, cam.port);
        // Two seconds of slack on either side: a file from 10000 to 70000 ms accepts stamps from
        // 8000 to 72000.
        QVERIFY2(stamp.timeMs >= startMs - 2000 && stamp.timeMs <= endMs + 2000,
                 qPrintable(QStringLiteral("%1 in %2..%3").arg(stamp.timeMs).arg(startMs).arg(endMs)));
        DeviceWorldTest::RemoveDevice(cam.address, cam.port);
    }
};

// The test class is declared in this source file, so other code gets it through this function. The
// object has no parent and belongs to the caller.
QObject* NewRecordingTest()
{
    return new TestRecServerRecording;
}

#include "tst_recording.moc"
