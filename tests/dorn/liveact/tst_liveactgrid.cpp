// The panel grid control and the tool bar's audio on live cells that play the in-process
// simulator's streams: audio moving from cell to cell and refused during a talk, snapshots in
// both formats with their message and the picture opened without a shell, the continuous
// snapshot, and local recording with its messages and the refusal below 2 GB free.

#include "PanelGridControl.h"
#include "SubWinToolbar.h"
#include "VideoPanelEngine.h"
#include "core/CVMSApplication.h"

#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>
#include <test/DeviceWorldTest.h>
#include <test/SightInfraTest.h>

#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
constexpr qint64 RoomyDisk = qint64(64) << 30;
}

class TestLiveActGrid : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    KelWorldDevice m_cam;
    std::unique_ptr<INFRA::VideoPanel> m_panel;

    QByteArray StreamOf(int channel) const
    {
        return QStringLiteral("rtsp://127.0.0.1:%1/ch%2/sub").arg(m_cam.rtspPort).arg(channel).toUtf8();
    }
    // Cell index plays channel (0: bound but not playing).
    INFRA::VideoGrid* Cell(int index, int channel)
    {
        INFRA::VideoGrid* g = m_panel->GetIndexGrid(index, true);
        IVMSDataPanelGrid rec;
        rec.SetDevID(3);
        rec.SetChanID(30 + channel);
        rec.SetChanIndex(qMax(1, channel));
        rec.SetStream(2);
        rec.SetRealStream(2);
        if (channel > 0)
            rec.SetStreamURL(StreamOf(channel));
        g->SetGridData(&rec);
        if (channel > 0)
            g->PlayLive(StreamOf(channel));
        return g;
    }
    // The cell shows pictures: a snapshot can be taken.
    bool Shows(PanelGridControl& ctrl, INFRA::VideoGrid* cell)
    {
        QString path;
        return ctrl.Snapshot(cell, path) == 0 && QFile::remove(path);
    }
    static QStringList FilesUnder(const QString& folder)
    {
        QStringList files;
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
    static qint64 BytesUnder(const QString& folder)
    {
        qint64 n = 0;
        for (const QString& f : FilesUnder(folder))
            n += QFileInfo(f).size();
        return n;
    }
    QString Pictures() const { return m_dir.filePath(QStringLiteral("pictures")); }
    QString Records() const { return m_dir.filePath(QStringLiteral("records")); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Recording is refused below 2 GB free; the cases must not depend on the disk they run on.
        SightInfraTest::SetDiskFree(RoomyDisk);
        qRegisterMetaType<INFRA::VideoGrid*>();
        INFRA::MessageBox::SetAutoCloseMs(1);
        SightInfraTest::SetRecordPictureOpens(true);
        DornConfiguration* cfg = DornConfiguration::GetDornConfig();
        cfg->GetFileOption().recordPath = Records();
        cfg->GetFileOption().picturePath = Pictures();
        cfg->GetVideoOption().snapshotInterval = 1;
        cfg->GetVideoOption().snapshotCount = 3;
        cfg->GetVideoOption().recordFileMinutes = 5;
        MediaHelper::InstallVideoPanelEngine();

        DeviceWorldTest::Clear();
        m_cam.name = QStringLiteral("Grid camera");
        m_cam.port = DeviceWorldTest::FreePort();
        m_cam.password = QStringLiteral("grid-cam-8812");
        m_cam.mainWidth = 320;
        m_cam.mainHeight = 180;
        m_cam.subWidth = 320;
        m_cam.subHeight = 180;
        m_cam.fps = 10;
        m_cam.channels = {KelWorldChannel(QStringLiteral("A")), KelWorldChannel(QStringLiteral("B"))};
        for (KelWorldChannel& c : m_cam.channels)
            c.recordDays = 0;
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        m_panel.reset(new INFRA::VideoPanel);
        m_panel->SetGridLayout(2, 2);
        m_panel->resize(640, 360);
        m_panel->show();
    }

    void cleanupTestCase()
    {
        m_panel.reset();
        DeviceWorldTest::Clear();
        SightInfraTest::SetRecordPictureOpens(false);
    }

    // Audio on in cell B after it was on in the cell the tool bar showed before (A) turns A's
    // off: one listening cell in the client. The cells play a file with sound (the simulator's
    // streams have none).
    void audioMovesBetweenCells()
    {
        const QString file = m_dir.filePath(QStringLiteral("sound.mkv"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                                QStringLiteral("-i"), QStringLiteral("testsrc=size=320x180:rate=10"), QStringLiteral("-f"),
                                                QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=1000"),
                                                QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
                                                QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), file});
        if (!ffmpeg.waitForStarted(10000))
            QSKIP("no ffmpeg program to make a file with sound");
        QVERIFY(ffmpeg.waitForFinished(60000));
        QCOMPARE(ffmpeg.exitCode(), 0);
        INFRA::VideoGrid* a = Cell(0, 1);
        INFRA::VideoGrid* b = Cell(1, 2);
        a->PlayLive(file.toUtf8());
        b->PlayLive(file.toUtf8());
        PanelGridControl probe;
        QTRY_VERIFY_WITH_TIMEOUT(Shows(probe, a) && Shows(probe, b), 30000);
        SubWinToolbar bar;
        m_panel->SetToolBar(&bar);
        bar.Attach(a);
        bar.m_btnListen->click();
        QVERIFY(a->GetGridData()->GetListening());
        QVERIFY(bar.m_btnListen->isChecked());
        QCOMPARE(VMSUtility::GetListen().second, static_cast<QWidget*>(a));
        QCOMPARE(VMSUtility::GetListen().first, QStringLiteral("3-1"));

        bar.Attach(b);
        QVERIFY(!bar.m_btnListen->isChecked()); // B's own state
        bar.m_btnListen->click();
        QVERIFY(b->GetGridData()->GetListening());
        QVERIFY(!a->GetGridData()->GetListening());
        QCOMPARE(VMSUtility::GetListen().second, static_cast<QWidget*>(b));

        // Off on a cell that does not listen still leaves the client without a listening cell.
        QCOMPARE(probe.SetListen(a, false), 0);
        QCOMPARE(VMSUtility::GetListen().second, nullptr);
        QVERIFY(VMSUtility::GetListen().first.isEmpty());
        QCOMPARE(probe.SetListen(b, false), 0);
        m_panel->SetToolBar(nullptr);
    }

    // A stream without sound cannot be listened to: the button returns and no cell listens.
    void listenNeedsSound()
    {
        INFRA::VideoGrid* a = Cell(0, 1);
        PanelGridControl probe;
        QTRY_VERIFY_WITH_TIMEOUT(Shows(probe, a), 30000);
        SubWinToolbar bar;
        m_panel->SetToolBar(&bar);
        bar.Attach(a);
        bar.m_btnListen->click();
        QVERIFY(!bar.m_btnListen->isChecked());
        QVERIFY(!a->GetGridData()->GetListening());
        QCOMPARE(VMSUtility::GetListen().second, nullptr);
        m_panel->SetToolBar(nullptr);
    }

    // The label shows the stream and the rate the cell's player measures.
    void bitrateOfPlayingCell()
    {
        INFRA::VideoGrid* a = Cell(0, 1);
        PanelGridControl probe;
        QTRY_VERIFY_WITH_TIMEOUT(Shows(probe, a), 30000);
        SubWinToolbar bar;
        bar.Attach(a);
        QTRY_VERIFY_WITH_TIMEOUT((bar.UpdateStreamInfo(a), a->GetGridData()->GetBitRate() > 0), 20000);
        QCOMPARE(bar.SpeedLabel()->text(), SubWinToolbar::BitrateText(2, a->GetGridData()->GetBitRate()));
        QVERIFY(bar.SpeedLabel()->text().startsWith(QStringLiteral("S- ")));
        bar.Detach();
    }

    // Audio and talk exclude each other; a cell without player or record answers -1.
    void audioRefused()
    {
        INFRA::VideoGrid* a = Cell(0, 1);
        PanelGridControl ctrl;
        QTRY_VERIFY_WITH_TIMEOUT(Shows(ctrl, a), 30000);
        VMSUtility::SetTalkUrl(qMakePair(QByteArray("vesk://127.0.0.1:1/talk"), QStringLiteral("A")));
        const int shown = INFRA::MessageBox::ShownCount();
        QCOMPARE(ctrl.SetListen(a, true), -1);
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K6873_OpenAudioFail"));
        QVERIFY(!a->GetGridData()->GetListening());
        VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
        INFRA::VideoGrid* idle = Cell(2, 0);
        QCOMPARE(ctrl.SetListen(idle, true), -1);
        QCOMPARE(ctrl.SetListen(nullptr, true), -1);
    }

    // A snapshot in the format of the video options, the folder in the message, and the picture
    // handed to the desktop's program.
    void snapshotWithMessage_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("JPEG") << 0 << "jpg";
        QTest::newRow("BMP") << 1 << "bmp";
    }
    void snapshotWithMessage()
    {
        QFETCH(int, format);
        QFETCH(QString, suffix);
        DornConfiguration::GetDornConfig()->GetVideoOption().pictureFormat = format;
        INFRA::VideoGrid* a = Cell(0, 1);
        PanelGridControl ctrl;
        QTRY_VERIFY_WITH_TIMEOUT(Shows(ctrl, a), 30000);
        const int opened = SightInfraTest::OpenedPictures().size();
        ctrl.SnapshotWithMessage(a);
        const QStringList pictures = SightInfraTest::OpenedPictures();
        QCOMPARE(pictures.size(), opened + 1);
        const QFileInfo file(pictures.last());
        QVERIFY(file.exists());
        QCOMPARE(file.suffix(), suffix);
        QVERIFY(file.absoluteFilePath().startsWith(Pictures()));
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K8665_PictureSavePath %1").arg(file.absolutePath()));
        QCOMPARE(QImage(file.absoluteFilePath()).size(), QSize(320, 180));

        // A cell without picture: the error box, nothing opened.
        ctrl.SnapshotWithMessage(Cell(2, 0));
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K0805_CaptureFailed"));
        QCOMPARE(SightInfraTest::OpenedPictures().size(), opened + 1);
        DornConfiguration::GetDornConfig()->GetVideoOption().pictureFormat = 0;
    }

    // Three pictures of each cell: the folder message comes once when the playing cell has its
    // three, the series goes on for the cell without player, a cell added twice counts once, and
    // a closed cell leaves the series, which then ends.
    void continuousSnapshot()
    {
        INFRA::VideoGrid* a = Cell(0, 1);
        PanelGridControl ctrl;
        QCOMPARE(ctrl.SnapshotCount(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(Shows(ctrl, a), 30000);
        auto* silent = new INFRA::VideoGrid(nullptr, 9);
        IVMSDataPanelGrid rec;
        rec.SetDevID(3);
        silent->SetGridData(&rec);
        const QString folder = Pictures() + QStringLiteral("/Live/3");
        const int before = FilesUnder(folder).size();
        const int shown = INFRA::MessageBox::ShownCount();
        ctrl.StartContinuousSnapshot(a);
        ctrl.StartContinuousSnapshot(silent);
        ctrl.StartContinuousSnapshot(a);
        QCOMPARE(ctrl.ContinuousSnapshotCells(), 2);
        QVERIFY(ctrl.IsContinuousSnapshotRunning());
        QTRY_COMPARE_WITH_TIMEOUT(FilesUnder(folder).size(), before + 3, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(INFRA::MessageBox::ShownCount(), shown + 1, 10000);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K8665_PictureSavePath %1").arg(folder));
        QVERIFY(ctrl.IsContinuousSnapshotRunning()); // the silent cell still has none
        QCOMPARE(ctrl.ContinuousSnapshotCells(), 2);
        delete silent;
        QTRY_VERIFY_WITH_TIMEOUT(!ctrl.IsContinuousSnapshotRunning(), 10000);
        QCOMPARE(ctrl.ContinuousSnapshotCells(), 0);
        QCOMPARE(FilesUnder(folder).size(), before + 3);
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
    }

    // One picture of every playing cell of the list into the plates folder of the day, told by
    // a toast; none taken (or no cell) is a failure toast.
    void snapshotPlates()
    {
        INFRA::VideoGrid* a = Cell(0, 1);
        PanelGridControl ctrl;
        QTRY_VERIFY_WITH_TIMEOUT(Shows(ctrl, a), 30000);
        const QString folder = Pictures() + QStringLiteral("/smartSnapshot/licensePlate/%1").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        ctrl.SnapshotPlates({a, Cell(2, 0)});
        INFRA::NotifierManager::Notice n = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(n.kind, 0);
        QCOMPARE(n.title, QStringLiteral("K4602_LbTitle"));
        QCOMPARE(n.text, QStringLiteral("K8665_PictureSavePath %1").arg(folder));
        QCOMPARE(FilesUnder(folder).size(), 1);
        ctrl.SnapshotPlates({});
        n = INFRA::NotifierManager::instance()->LastNotice();
        QCOMPARE(n.kind, 1);
        QCOMPARE(n.text, QStringLiteral("K0805_CaptureFailed"));
    }

    // A cell's talk ends only when both its talk addresses are known and one is the talk.
    void stopTalkOfCell_data()
    {
        QTest::addColumn<QByteArray>("dev");
        QTest::addColumn<QByteArray>("chn");
        QTest::addColumn<bool>("stops");
        QTest::newRow("device talk") << QByteArray("vesk://t/dev") << QByteArray("vesk://t/chn1") << true;
        QTest::newRow("channel talk") << QByteArray("vesk://t/other") << QByteArray("vesk://t/dev") << true;
        QTest::newRow("another talk") << QByteArray("vesk://t/x") << QByteArray("vesk://t/y") << false;
        QTest::newRow("channel address unknown") << QByteArray("vesk://t/dev") << QByteArray() << false;
    }
    void stopTalkOfCell()
    {
        QFETCH(QByteArray, dev);
        QFETCH(QByteArray, chn);
        QFETCH(bool, stops);
        INFRA::VideoGrid* cell = Cell(2, 0);
        cell->GetGridData()->SetTalkURLDev(dev);
        cell->GetGridData()->SetTalkURLChn(chn);
        VMSUtility::SetTalkUrl(qMakePair(QByteArray("vesk://t/dev"), QStringLiteral("Gate")));
        PanelGridControl ctrl;
        ctrl.StopTalkOfCell(cell);
        QCOMPARE(VMSUtility::GetTalkUrl().first.isEmpty(), stops);
        VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
    }

    // Recording writes a growing file; stop tells the folder; a restart keeps the status and
    // tells nothing; closing a recording cell tells the folder; below 2 GB free it is refused.
    void localRecord()
    {
        INFRA::VideoGrid* a = Cell(0, 1);
        PanelGridControl ctrl;
        QTRY_VERIFY_WITH_TIMEOUT(Shows(ctrl, a), 30000);
        IVMSDataPanelGrid* rec = a->GetGridData();
        auto recordMark = [a] {
            auto* mark = a->findChild<QWidget*>(QStringLiteral("recordMark"));
            return mark && mark->isVisibleTo(a) && a->rect().contains(mark->geometry());
        };
        QVERIFY(!recordMark());
        QCOMPARE(ctrl.SetLocalRecord(a, true), 0);
        QCOMPARE(rec->GetRecordStatus(), 1);
        QVERIFY(rec->GetRecordHandle());
        // The cell shows that it records.
        QVERIFY(recordMark());
        const QString folder = rec->GetRecordPath();
        QVERIFY(folder.startsWith(Records()));
        QTRY_VERIFY_WITH_TIMEOUT(BytesUnder(folder) > 0, 30000);
        const qint64 early = BytesUnder(folder);
        QTRY_VERIFY_WITH_TIMEOUT(BytesUnder(folder) > early, 30000);

        const int shown = INFRA::MessageBox::ShownCount();
        ctrl.RestartLocalRecord(a);
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown);
        QCOMPARE(rec->GetRecordStatus(), 1);
        QVERIFY(rec->GetRecordHandle());

        QCOMPARE(ctrl.SetLocalRecord(a, false), 0);
        QCOMPARE(rec->GetRecordStatus(), 0);
        QVERIFY(!rec->GetRecordHandle());
        QVERIFY(!recordMark());
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K8666_RecordingFilesSavePath %1").arg(folder));
        QCOMPARE(ctrl.StopLocalRecord(a, true, true), -1); // nothing records

        QCOMPARE(ctrl.SetLocalRecord(a, true), 0);
        ctrl.CloseGrid(a, true);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K8666_RecordingFilesSavePath %1").arg(folder));
        QVERIFY(!a->GetGridData());

        INFRA::VideoGrid* b = Cell(1, 2);
        SightInfraTest::SetDiskFree(VMSUtility::getGBtoByte(2) - 1);
        QCOMPARE(ctrl.SetLocalRecord(b, true), -22);
        SightInfraTest::SetDiskFree(RoomyDisk);
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K0806_DiskFreeLittle"));
        QCOMPARE(b->GetGridData()->GetRecordStatus(), 0);
        QVERIFY(!b->GetGridData()->GetRecordHandle());

        // An open that fails is passed on and leaves the record as it was.
        INFRA::VideoGrid* idle = Cell(2, 0);
        QVERIFY(ctrl.SetLocalRecord(idle, true) != 0);
        QCOMPARE(idle->GetGridData()->GetRecordStatus(), 0);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestLiveActGrid test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_liveactgrid.moc"
