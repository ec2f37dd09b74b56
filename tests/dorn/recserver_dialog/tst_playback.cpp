// The recorder file player and the record-file page's playback and download, over local test
// videos given as the service's file records.
#include "RecTestSupport.h"

#include "record/PageRecordServerConfig.h"
#include "RecordServerPages.h"
#include "record/RecordServerPlayback.h"
#include "RecordClipDialog.h"
#include "RecordClipRange.h"
#include "SysConfigPage.h"
#include "TestVideo.h"

#include "DornPlayer.h"
#include "DownloadRecManager.h"
#include "PlayerWidget.h"

#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSDataModel.h>
#include <KelCore/KelPlayer.h>
#include <test/KelPlayerTest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QFile>
#include <QSlider>
#include <QTableView>
#include <QtTest>

using namespace RecTest;

namespace {

// A file record of the service for a local video of spanSec seconds from start.
KelRefPtr<IOrvoFileInfoAV> FileRecord(const QString& path, const QDateTime& start, int spanSec)
{
    auto file = KelRefPtr<IOrvoFileInfoAV>::Adopt(IOrvoFileInfoAV::CreateObject());
    file->SetID(1);
    // The address carries the path of the local video, so playback reads that file, while the file
    // name set below is just the word clip.
    file->SetURI(CKelString(QByteArray("filer://local/type=rec&format=mp4&filename=") + path.toLocal8Bit()));
    file->SetFileName(CKelString("clip"));
    tag_KelFILEAVINFO& info = file->GetInfo();
    // These five numbers are what the label is made from: disk 1, block 12, file 3, channel 4 and
    // stream 0 read 01-0012-0003-05-1.
    info.fileNo = 3;
    info.stream = 0;
    info.channel = 4;
    info.block = 12;
    info.disk = 1;
    info.videoCodec = 1;
    info.width = 320;
    info.height = 240;
    // The span comes from the caller and not from the video, so a test can pair a 10 second video
    // with a span of zero.
    const CKelTime s(start);
    const CKelTime e(start.addSecs(spanSec));
    info.start = s.ToPacked();
    info.end = e.ToPacked();
    // The video has to be written before this runs, because QFileInfo reports size 0 for a file
    // that does not exist.
    info.size = uint32_t(QFileInfo(path).size());
    info.flags = 1;
    qstrncpy(info.cuid, "ABC", sizeof(info.cuid));
    return file;
}

// The time of the picture a player shows, -1 before the first.
int64_t ShownMs(KEL_PLAYER player)
{
    CKelTime t;
    // A null player is answered with -1 before the library is asked, and so is a call that does
    // not return 0. Waiting for a value of 0 or more therefore waits for the first picture.
    return player && KelPlayerGetPlaybackTime(player, &t) == 0 ? t.GetTimeMS() : -1;
}

// A missing list counts as no tasks. The manager is one shared instance, so the tests compare the
// count before and after a step and do not expect a fixed number.
int TaskCount()
{
    DownloadRecManager::TaskList* list = DownloadRecManager::GetInstance()->GetTaskList();
    return list ? int(list->size()) : 0;
}

} // namespace

// The tests share two local videos and otherwise build their own dialog or page. Some drive the
// playback dialog directly; the others insert a file record as row 0 of the page's record-file
// model and start playback or download from there.
class TestRecServerPlayback : public QObject
{
    Q_OBJECT
private:
    // The temporary folder holds the videos, the blocking file and the downloads, and is removed
    // together with the test object.
    QTemporaryDir m_dir;
    QString m_short;
    QString m_long;

private slots:
    // Qt Test runs this once before the other tests, and a failure here keeps them from running,
    // so they can rely on both videos being there.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        TestVideoSpec spec;
        spec.codec = H264OrFallback();
        // One spec serves both videos; just the path and the frame count change. Both lengths work
        // out to 25 frames a second: 50 frames are 2 seconds, 250 are 10.
        spec.path = m_short = m_dir.filePath(QStringLiteral("short.mp4"));
        spec.frames = 50; // 2 s
        QCOMPARE(WriteTestVideo(spec), 0);
        spec.path = m_long = m_dir.filePath(QStringLiteral("long.mp4"));
        spec.frames = 250; // 10 s
        QCOMPARE(WriteTestVideo(spec), 0);
    }

    // Play before any SetRecordFile returns -1 and creates no player. The slider's maximum of 99
    // holds from construction on.
    void playWithoutFileOpensNoPlayer()
    {
        RecordServerPlayback dialog;
        QCOMPARE(dialog.Play(), -1);
        QVERIFY(!dialog.GetPlayer());
        QCOMPARE(dialog.Slider()->maximum(), 99);
    }

    // Qt Test pairs this table with fileLabel by name, and the column names must match those
    // fetched there.
    void fileLabel_data()
    {
        QTest::addColumn<int>("disk");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("file");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("stream");
        QTest::addColumn<QString>("label");
        QTest::newRow("as listed") << 1 << 12 << 3 << 4 << 0 << "01-0012-0003-05-1";
        // The largest values the record's fields can hold. Channel and stream are shown one
        // higher, so 255 becomes 256 and must not wrap round to 0.
        QTest::newRow("widest") << 255 << 65535 << 65535 << 255 << 255 << "255-65535-65535-256-256";
        // Disk, block and file stay at zero and are padded to two, four and four digits. Channel 0
        // becomes 01, and stream 2 becomes 3 without padding.
        QTest::newRow("zeros") << 0 << 0 << 0 << 0 << 2 << "00-0000-0000-01-3";
    }

    // The label needs just the record, so no dialog or player is made. The casts narrow to the
    // field widths, which the rows of the table do not exceed.
    void fileLabel()
    {
        QFETCH(int, disk);
        QFETCH(int, block);
        QFETCH(int, file);
        QFETCH(int, channel);
        QFETCH(int, stream);
        QFETCH(QString, label);
        tag_KelFILEAVINFO info;
        info.disk = uint8_t(disk);
        info.block = uint16_t(block);
        info.fileNo = uint16_t(file);
        info.channel = uint8_t(channel);
        info.stream = uint8_t(stream);
        QCOMPARE(RecordServerPlayback::FileLabel(&info), label);
    }

    // The record is set before Play, and its span matches the video's 10 seconds, so the slider
    // can move while the video runs.
    void playsAndTitlesTheFile()
    {
        const QDateTime start(QDate(2026, 12, 19), QTime(9, 0, 0));
        auto file = FileRecord(m_long, start, 10);
        RecordServerPlayback dialog;
        QCOMPARE(dialog.SetRecordFile(file.Get()), 0);
        dialog.show();
        QCOMPARE(dialog.Play(), 0);
        QVERIFY(dialog.GetPlayer());
        // The title joins untranslated text keys with the record's cuid, ABC, and the file label.
        QCOMPARE(dialog.GetTitle(), QStringLiteral("K4781_CUID: ABCK4782_--->K3706_FileName : 01-0012-0003-05-1"));
        // The slider follows the playback time through the file's span.
        QTRY_VERIFY_WITH_TIMEOUT(dialog.Slider()->value() > 0, 30000);
        QVERIFY(dialog.Slider()->value() <= 99);
    }

    // Uses the 2 second video with a matching span, so the end is reached soon after the start.
    void endOfFileStopsThePlayer()
    {
        const QDateTime start(QDate(2026, 12, 19), QTime(9, 0, 0));
        auto file = FileRecord(m_short, start, 2);
        RecordServerPlayback dialog;
        dialog.SetRecordFile(file.Get());
        dialog.show();
        QCOMPARE(dialog.Play(), 0);
        // The end notice closes the player on the UI thread; the slider goes back to 0 and the
        // timer no longer asks the closed player.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.GetPlayer(), 60000);
        QCOMPARE(dialog.Slider()->value(), 0);
        // Calls the timer's handler by hand, as a tick that arrives after the player is gone
        // would; the slider has to stay at 0.
        dialog.OnTimer();
        QCOMPARE(dialog.Slider()->value(), 0);
    }

    // The notices the file player sends with every picture are given back: a playback that ran
    // a second and closed leaves none of its pictures' bytes held.
    void frameNoticesAreGivenBack()
    {
        auto file = FileRecord(m_long, QDateTime(QDate(2026, 12, 19), QTime(9, 0, 0)), 10);
        {
            // The inner block destroys the dialog before the last count, so that count also covers
            // the pictures given back on closing.
            RecordServerPlayback dialog;
            QCOMPARE(dialog.SetRecordFile(file.Get()), 0);
            dialog.show();
            QCOMPARE(dialog.Play(), 0);
            QTRY_VERIFY_WITH_TIMEOUT(ShownMs(dialog.GetPlayer()) >= 0, 30000);
            // The second is measured in playback time from the first picture seen, not by the
            // clock, so a slow start does not shorten what is played. The 10 second video leaves
            // room for it.
            const int64_t first = ShownMs(dialog.GetPlayer());
            QTRY_VERIFY_WITH_TIMEOUT(ShownMs(dialog.GetPlayer()) >= first + 1000, 30000);
            // At most the one being delivered.
            QVERIFY2(KelPlayerTest::LiveFramePackets() <= 1, qPrintable(QString::number(KelPlayerTest::LiveFramePackets())));
        }
        QCOMPARE(KelPlayerTest::LiveFramePackets(), 0);
    }

    // Start and end are equal here, so a position worked out as a share of the span would divide
    // by zero.
    void emptySpanKeepsTheSliderAtZero()
    {
        const QDateTime start(QDate(2026, 12, 19), QTime(9, 0, 0));
        auto file = FileRecord(m_long, start, 0);
        RecordServerPlayback dialog;
        dialog.SetRecordFile(file.Get());
        dialog.show();
        QCOMPARE(dialog.Play(), 0);
        // Moves the slider away from 0 first. Without this the wait below would pass at once on
        // the start value and prove nothing.
        dialog.Slider()->setValue(50);
        QTRY_COMPARE_WITH_TIMEOUT(dialog.Slider()->value(), 0, 20000);
    }

    // Uses the number NotifyConfigChanged returns to see whether the dialog is still connected: it
    // must be one higher while the dialog lives and fall back once it is destroyed.
    void settingsSignalIsLeftOnDestruction()
    {
        // Taken as the base because others may be listening too; the checks below look at the
        // difference.
        const int before = SysConfigPage::NotifyConfigChanged(1);
        {
            RecordServerPlayback dialog;
            QCOMPARE(SysConfigPage::NotifyConfigChanged(1), before + 1);
            // The video settings while nothing plays change nothing and cost nothing.
            QCOMPARE(SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage), before + 1);
            auto file = FileRecord(m_long, QDateTime(QDate(2026, 12, 19), QTime(9, 0, 0)), 10);
            dialog.SetRecordFile(file.Get());
            dialog.show();
            QCOMPARE(dialog.Play(), 0);
            QCOMPARE(SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage), before + 1);
            // Runs whatever the notice may have queued before checking that the player is still
            // there.
            QCoreApplication::processEvents();
            QVERIFY(dialog.GetPlayer());
        }
        // The dialog was destroyed while a file was playing, so this also covers leaving the
        // signal in that state.
        QCOMPARE(SysConfigPage::NotifyConfigChanged(1), before);
    }

    // Mode 0 is the download, which hides the two time fields, and mode 1 is the cut, which shows
    // them.
    void clipDialogModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("timesShown");
        QTest::newRow("download") << 0 << "K0069_strDownLoad" << false;
        QTest::newRow("cut") << 1 << "K3539_Cut" << true;
    }

    void clipDialogModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        QFETCH(bool, timesShown);
        // The dialog is given the address of this range and writes into it on confirming. The
        // range is declared first and so outlives the dialog.
        RecordClipRange range;
        range.SetUri(CKelString("filew://local/type=rec&format=mp4&pathname=/tmp/clips"));
        const QDateTime start(QDate(2026, 12, 19), QTime(9, 0, 0));
        range.SetStartTime(CKelTime(start));
        range.SetEndTime(CKelTime(start.addSecs(90)));
        RecordClipDialog dialog(nullptr, mode);
        dialog.SetClipDesc(&range);
        // LoadRange comes after SetClipDesc, as it has to have a range to read from.
        dialog.LoadRange();
        dialog.show();
        QCOMPARE(dialog.GetTitle(), title);
        QCOMPARE(dialog.width(), 500);
        // The first entry is taken as the start time further down, so this relies on the order in
        // which the dialog holds its children.
        const QList<QDateTimeEdit*> times = dialog.findChildren<QDateTimeEdit*>();
        // Both fields exist in either mode; just their visibility differs.
        QCOMPARE(times.size(), 2);
        for (QDateTimeEdit* t : times)
            QCOMPARE(t->isVisible(), timesShown);
        QStringList labels;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("K3703_StartTime :")));
        QVERIFY(labels.contains(QStringLiteral("K3524_FileFormat")));
        // mp4 first, then dav and avi.
        QComboBox* formats = dialog.FormatBox();
        QCOMPARE(formats->count(), 3);
        // The item data holds the format number, which does not follow the row: mp4 is 3 in row 0,
        // dav is 1 in row 1, avi is 2 in row 2. Code that picks a format should look it up by
        // data.
        QCOMPARE(formats->itemData(0).toInt(), 3);
        QCOMPARE(formats->itemData(1).toInt(), 1);
        QCOMPARE(formats->itemData(2).toInt(), 2);
        formats->setCurrentIndex(1);
        QCOMPARE(dialog.GetFormat(), 1);
        // A confirmed cut writes the shown span back into the range.
        times.at(0)->setDateTime(start.addSecs(10));
        dialog.OnConfirm();
        // The start moves from 9:00:00 to 9:00:10 in cut mode. In download mode the same edit is
        // made on the hidden field, and the range must keep 9:00:00.
        QCOMPARE(range.GetStartTime().ToQDateTime(), mode == 0 ? start : start.addSecs(10));
    }

    // Goes from a row action on the record-file page to the clip player window, where the callback
    // notes the play mode and whether a player exists, then closes the window.
    void playbackRunsTheClipPlayer()
    {
        World world;
        QVERIFY(world.Start(false, false));
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        auto file = FileRecord(m_long, QDateTime(QDate(2026, 12, 19), QTime(9, 0, 0)), 10);
        page.Pages().Model(RecordServerPages::RecordFileTable)->OnInsert(file.Get());
        // Start values that fail the checks below if the window never opens.
        int mode = -1;
        bool playing = false;
        OnNextWindow<DornPlayer>([&](DornPlayer* player) {
            PlayerWidget* widget = player->GetPlayerWidget();
            mode = widget->GetPlayMode();
            playing = widget->GetPlayer() != nullptr;
            player->reject();
        });
        // The action is triggered on column 8 of row 0. The last argument picks the action: 0
        // plays here, while the cancelled download test passes 1.
        page.Pages().OnActionTriggered(page.Pages().Table(RecordServerPages::RecordFileTable),
                               page.Pages().Model(RecordServerPages::RecordFileTable)->index(0, 8), 0);
        QCOMPARE(mode, 1);
        QVERIFY(playing);
        // A row without a file opens nothing.
        page.Pages().OnPlayback(5);
    }

    // The clip player gives back the notices its player sends with every picture: one that
    // played a second and closed leaves none of its pictures' bytes held.
    void clipPlayerGivesFrameNoticesBack()
    {
        World world;
        QVERIFY(world.Start(false, false));
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        auto file = FileRecord(m_long, QDateTime(QDate(2026, 12, 19), QTime(9, 0, 0)), 10);
        page.Pages().Model(RecordServerPages::RecordFileTable)->OnInsert(file.Get());
        bool played = false;
        // Stays at -1 if no window opens, which would pass the upper limit below; the check of
        // played comes first and catches that case.
        int held = -1;
        OnNextWindow<DornPlayer>([&](DornPlayer* player) {
            PlayerWidget* widget = player->GetPlayerWidget();
            const KEL_PLAYER p = widget->GetPlayer();
            // qWaitFor hands back a bool. A failing QTRY macro would return from the callback and
            // skip the reject that closes the player.
            if (QTest::qWaitFor([p] { return ShownMs(p) >= 0; }, 30000)) {
                const int64_t first = ShownMs(p);
                played = QTest::qWaitFor([p, first] { return ShownMs(p) >= first + 1000; }, 30000);
            }
            // Counted while the player is still open, to show that pictures are given back during
            // playback and not just on closing.
            held = KelPlayerTest::LiveFramePackets();
            player->reject();
        });
        page.Pages().OnActionTriggered(page.Pages().Table(RecordServerPages::RecordFileTable),
                               page.Pages().Model(RecordServerPages::RecordFileTable)->index(0, 8), 0);
        QVERIFY(played);
        // At most the one being delivered.
        QVERIFY2(held <= 1, qPrintable(QString::number(held)));
        // Waits up to 10 seconds for the count to reach 0, so a picture given back shortly after
        // the window closes is allowed for.
        QTRY_COMPARE_WITH_TIMEOUT(KelPlayerTest::LiveFramePackets(), 0, 10000);
    }

    // Cancelling the format dialog has to leave no trace in three places: the task list, the start
    // signal and the notices.
    void cancelledFormatQueuesNothing()
    {
        World world;
        QVERIFY(world.Start(false, false));
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        auto file = FileRecord(m_short, QDateTime(QDate(2026, 12, 19), QTime(9, 0, 0)), 2);
        page.Pages().Model(RecordServerPages::RecordFileTable)->OnInsert(file.Get());
        // The target text is copied into a QByteArray on each signal, because the pointer passed
        // need not stay valid afterwards.
        QList<QByteArray> started;
        QObject::connect(&page, &PageRecordServerConfig::signalDownLoadStar,
                         [&started](long, uint, const char* dst, const char*) { started << QByteArray(dst); });
        // The base counts are taken before the action, since both managers are shared with the
        // other tests.
        const int tasks = TaskCount();
        const int notices = INFRA::NotifierManager::instance()->NoticeCount();
        bool downloadMode = false;
        OnNextWindow<RecordClipDialog>([&downloadMode](RecordClipDialog* d) {
            // The callback just records what it sees; the check follows after the dialog has been
            // cancelled.
            downloadMode = d->GetMode() == 0 && d->GetTitle() == QLatin1String("K0069_strDownLoad");
            d->OnCancel();
        });
        page.Pages().OnActionTriggered(page.Pages().Table(RecordServerPages::RecordFileTable),
                               page.Pages().Model(RecordServerPages::RecordFileTable)->index(0, 8), 1);
        QVERIFY(downloadMode);
        QCOMPARE(TaskCount(), tasks);
        QCOMPARE(started.count(), 0);
        QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), notices);
    }

    // Confirms the download so that the folder is the step that fails, then expects the error box,
    // no new task and no start signal.
    void unmakeableFolderQueuesNothing()
    {
        World world;
        QVERIFY(world.Start(false, false));
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        auto file = FileRecord(m_short, QDateTime(QDate(2026, 12, 19), QTime(9, 0, 0)), 2);
        page.Pages().Model(RecordServerPages::RecordFileTable)->OnInsert(file.Get());
        // The record folder lies under a plain file: its "Orvo" folder cannot be made.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // A reference into the shared configuration, so the change below holds for the whole
        // program until it is put back.
        Dorn::FileSaveOption& option = DornConfiguration::GetDornConfig()->GetFileOption();
        const QString saved = option.recordPath;
        option.recordPath = blocker;
        QList<QByteArray> started;
        QObject::connect(&page, &PageRecordServerConfig::signalDownLoadStar,
                         [&started](long, uint, const char* dst, const char*) { started << QByteArray(dst); });
        const int tasks = TaskCount();
        // Both answers are set up before OnDownload: the format dialog is confirmed, then the
        // error box is closed with Ok.
        OnNextWindow<RecordClipDialog>([](RecordClipDialog* d) { d->OnConfirm(); });
        AnswerNextBox(QMessageBox::Ok);
        page.OnDownload(0);
        // Put back before the first check, because a failing check returns and would leave the
        // wrong folder to the tests that follow.
        option.recordPath = saved;
        QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K3522_MsgDownloadFileErr"));
        // The error box is expected to have an empty title.
        QCOMPARE(INFRA::MessageBox::LastTitle(), QString());
        QCOMPARE(TaskCount(), tasks);
        QCOMPARE(started.count(), 0);
    }

    // Follows a confirmed download all the way: the folder is made, a task is queued, the notice
    // and the signal appear, and in the end an avi file lies on disk.
    void downloadIsQueuedAndStarted()
    {
        World world;
        QVERIFY(world.Start(false, false));
        PageRecordServerConfig page;
        QCOMPARE(page.SetRecordServer(world.server.Get()), 0);
        page.Init();
        auto file = FileRecord(m_short, QDateTime(QDate(2026, 12, 19), QTime(9, 0, 0)), 2);
        page.Pages().Model(RecordServerPages::RecordFileTable)->OnInsert(file.Get());
        Dorn::FileSaveOption& option = DornConfiguration::GetDornConfig()->GetFileOption();
        const QString saved = option.recordPath;
        // This folder does not exist yet, so the download has to create it together with the Orvo
        // folder inside.
        option.recordPath = m_dir.filePath(QStringLiteral("saved"));
        // Clears the last notice, so the one read below comes from this download.
        INFRA::NotifierManager::instance()->ResetLast();
        QList<QByteArray> started;
        QObject::connect(&page, &PageRecordServerConfig::signalDownLoadStar,
                         [&started](long, uint, const char* dst, const char*) { started << QByteArray(dst); });
        const int tasks = TaskCount();
        OnNextWindow<RecordClipDialog>([](RecordClipDialog* d) {
            // Finds avi by its format number 2 and not by its row, and so does not depend on the
            // order of the list.
            d->FormatBox()->setCurrentIndex(d->FormatBox()->findData(2));
            d->OnConfirm();
        });
        page.OnDownload(0);
        const QString folder = m_dir.filePath(QStringLiteral("saved/Orvo"));
        // The setting is put back before the checks, as a failing one would return early. The
        // target path was already handed out with the signal.
        option.recordPath = saved;
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(TaskCount(), tasks + 1);
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K3587_JoinDownloadQueueSuccess"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().kind, 0);
        QCOMPARE(started.count(), 1);
        const QByteArray target = started.at(0);
        // The target carries the chosen format, which shows that the choice reached the download;
        // the source is an mp4 file.
        QVERIFY2(target.contains("&format=avi&pathname="), target.constData());
        // First waits for the task to end, then for the file to appear. Returning earlier could
        // remove the temporary folder under a running download.
        QTRY_VERIFY_WITH_TIMEOUT(!DownloadRecManager::GetInstance()->HasRunningTask(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(folder).entryList({QStringLiteral("*.avi")}, QDir::Files).isEmpty(), 30000);
    }
};

// The caller receives the object without a parent and has to delete it, which also removes the
// temporary folder.
QObject* NewPlaybackTest()
{
    return new TestRecServerPlayback;
}

#include "tst_playback.moc"
