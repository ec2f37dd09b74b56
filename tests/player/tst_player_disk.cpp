// The recorder-disk search dialog and the disk manager: the channel mask, the result codes and
// their tips, the disk check's drive choice and command (with a fake runner), a failed
// discovery, and a disk written by the disk file system found, searched and played.

#include "AddDiskFile.h"
#include "DialogTip.h"
#include "DiskManager.h"
#include "KelFile.h"
#include "MainWindow.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "TestVideo.h"
#include "player/TipWatch.h"

#include <KelBase/CKelList.h>
#include <KelCore/KelSearch.h>
#include <KelFS/KelFS.h>
#include <KelFSBase/KelFSBase.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

namespace {

// The dialog must own a button box named "buttonBox"; the result of findChild is used without a
// check, so renaming the box breaks the tests that press OK.
QPushButton* Ok(QWidget* d)
{
    return d->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
}


} // namespace

// The slots share process-wide state: the disk manager's folder list and the replaceable Drives,
// DiskCheckRunner and SearchFunction hooks. A slot that sets a hook puts a harmless or real one
// back for the next. Qt Test runs the slots in the order they are declared, and the disk made
// first is deleted and rebuilt by the failed discovery test.
class TestPlayerDisk : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Folder of the disk MakeDisk wrote last; empty until MakeDisk has been entered.
    QString m_disk;

    // A disk folder written by the disk file system, with one recording of channel 3.
    void MakeDisk(int64_t startMs)
    {
        // The disk lies one level below "disks" because diskFolders names the parent, and the
        // discovery lists the disk folders inside it.
        m_disk = m_dir.filePath(QStringLiteral("disks/disk1"));
        QVERIFY(QDir().mkpath(m_disk));
        // A failed check returns from this helper only: the calling slot goes on, though Qt Test
        // still counts the test as failed.
        auto* fs = CKelFileSystem::Create();
        QCOMPARE(fs->AddDisk(m_disk, 64 * 1024), 0);
        QCOMPARE(fs->Start(), 0);
        QCOMPARE(fs->Format(1), 0);
        KelFSWriteSlot slot;
        // The 3 counts channels from one: button 3 of the dialog finds this file, and its play
        // list entry reports diskChannel 2.
        QCOMPARE(fs->OpenFile(QStringLiteral("cuid-1"), 3, 0, startMs, &slot), 0);
        TestVideoSpec spec;
        // OpenFile only reserves the place. The test writes the video to the slot's path itself,
        // and CloseFile then enters the real size and an end 4000 ms after the start, so the video
        // has to be complete before that call.
        spec.path = slot.folder + QLatin1Char('/') + slot.fileName;
        spec.container = QStringLiteral("matroska");
        spec.codec = H264OrFallback();
        spec.frames = 100;
        QCOMPARE(WriteTestVideo(spec), 0);
        QCOMPARE(fs->CloseFile(slot, spec.path, QFileInfo(spec.path).size(), startMs + 4000), 0);
        fs->Stop();
        fs->Release();
    }

private slots:
    void initTestCase()
    {
        // The folder does not have to exist yet; it is read when a dialog is constructed or
        // refreshed.
        CDiskManager::GetInstance()->diskFolders = QStringList{m_dir.filePath(QStringLiteral("disks"))};
        // With no drives listed, the disk check that each dialog construction runs never reaches
        // the drives of the machine running the tests.
        CDiskManager::Drives() = [] { return QList<CDiskManager::Drive>(); };
        MakeDisk(QDateTime::currentMSecsSinceEpoch() - 60000);
    }

    void init()
    {
        // Set before each test, because a failed check in a test with a fake search returns before
        // that test's own reset.
        AddDiskFile::SearchFunction() = [](const char* disk, IKelFSSearchParam* p, CKelFileDescList* out) {
            return CDiskManager::GetInstance()->MediaSearch(disk, p, out, 0);
        };
    }

    void channelMask_data()
    {
        QTest::addColumn<QList<int>>("buttons");
        QTest::addColumn<quint64>("mask");
        // Button n stands for bit n - 1, so 16 and 17 give bits 15 and 16, and 64 gives bit 63,
        // the top of the 64-bit mask.
        QTest::newRow("1, 16, 17, 64") << QList<int>{1, 16, 17, 64}
                                       << quint64((1ull << 0) | (1ull << 15) | (1ull << 16) | (1ull << 63));
        QTest::newRow("none") << QList<int>{} << quint64(0);
    }
    void channelMask()
    {
        QFETCH(QList<int>, buttons);
        QFETCH(quint64, mask);
        AddDiskFile d;
        // Channel 1 is checked in a new dialog; left on, it would turn the "none" row's mask into
        // 1.
        d.ChannelButton(1)->setChecked(false);
        for (int n : buttons)
            d.ChannelButton(n)->setChecked(true);
        QCOMPARE(quint64(d.ChannelMask()), mask);
    }

    void allButton()
    {
        AddDiskFile d;
        d.show();
        QCOMPARE(quint64(d.ChannelMask()), quint64(1)); // channel 1 at start
        // Button 0 is the "all" button, which switches channels 1 to 64 together.
        d.ChannelButton(0)->click();
        for (int n = 1; n <= 64; ++n)
            QVERIFY(d.ChannelButton(n)->isChecked());
        QCOMPARE(quint64(d.ChannelMask()), ~quint64(0));
        // A click on a checked channel turns it off: bit 19 leaves the mask, and "all" must lose
        // its check because it no longer holds.
        d.ChannelButton(20)->click();
        QVERIFY(!d.ChannelButton(0)->isChecked());
        QCOMPARE(quint64(d.ChannelMask()), ~quint64(0) & ~(1ull << 19));
        d.ChannelButton(20)->click(); // the last unchecked one, by hand
        QVERIFY(d.ChannelButton(0)->isChecked());
    }

    // Success depends on the code and on the list. -3 means no record only while the list is
    // empty, 0 succeeds even with an empty list, and -2 is the sample of a code without a tip of
    // its own.
    void resultCodes_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("withDescriptors");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("emitted");
        QTest::newRow("-9") << -9 << false << "error_search_param" << false;
        QTest::newRow("-3 empty") << -3 << false << "no_record" << false;
        QTest::newRow("-3 with descriptors") << -3 << true << "" << true;
        QTest::newRow("0") << 0 << true << "" << true;
        QTest::newRow("0 empty") << 0 << false << "" << true;
        QTest::newRow("other") << -2 << false << "fail_disk_file_search" << false;
    }
    void resultCodes()
    {
        QFETCH(int, engine);
        QFETCH(bool, withDescriptors);
        QFETCH(QString, tip);
        QFETCH(bool, emitted);
        // Starts at 0, so finding 1 later also proves that the click reached the search with
        // channel 1 set.
        uint64_t searchedMask = 0;
        // The fake refers to locals of this slot, so it must be replaced before another test can
        // search; the end of the slot does that, and init does it after an early return.
        AddDiskFile::SearchFunction() = [&](const char*, IKelFSSearchParam* p, CKelFileDescList* out) {
            searchedMask = p->GetChannelMask(0);
            if (withDescriptors) {
                auto* d = new CKelFileDesc;
                d->SetUri(CKelString("kelfs://local/disk=x&path=y&filename=00_00_0001_00_00_0000"));
                out->Add(d);
            }
            return engine;
        };
        AddDiskFile d;
        d.show();
        QSignalSpy spy(&d, &AddDiskFile::onAddDiskFile);
        QCOMPARE(WithTip([&] { Ok(&d)->click(); }), tip);
        QCOMPARE(spy.count(), emitted ? 1 : 0);
        // A successful search hides the dialog; a refused one leaves it open for another try.
        QCOMPARE(d.isVisible(), !emitted);
        QCOMPARE(searchedMask, quint64(1));
        QCOMPARE(d.FileList().GetCount(), emitted && withDescriptors ? 1 : 0);
        QVERIFY(Ok(&d)->isEnabled());
        AddDiskFile::SearchFunction() = [](const char* disk, IKelFSSearchParam* p, CKelFileDescList* out) {
            return CDiskManager::GetInstance()->MediaSearch(disk, p, out, 0);
        };
    }

    void searchInputs_data()
    {
        QTest::addColumn<int>("endSecond");
        QTest::addColumn<bool>("noChannel");
        QTest::addColumn<QString>("tip");
        QTest::newRow("start equals end") << 0 << false << "error_search_time";
        // End second 1 makes the range 10:00:00 to 10:00:01, which is valid, so the missing
        // channel is the only reason left to refuse.
        QTest::newRow("no channel") << 1 << true << "error_search_channel";
    }
    void searchInputs()
    {
        QFETCH(int, endSecond);
        QFETCH(bool, noChannel);
        QFETCH(QString, tip);
        AddDiskFile d;
        d.show();
        // With equal dates the two times alone decide whether the range is empty.
        d.EndDate()->setDate(d.StartDate()->date());
        d.StartTime()->setTime(QTime(10, 0, 0));
        d.EndTime()->setTime(QTime(10, 0, endSecond));
        if (noChannel)
            d.ChannelButton(1)->setChecked(false);
        IKelFSSearchParam p(1);
        // FillSearchParam gives 100 for an empty time range, 101 for no channel and -9 for a null
        // parameter; the click must then show the tip that belongs to the code.
        QCOMPARE(d.FillSearchParam(&p), noChannel ? 101 : 100);
        QCOMPARE(WithTip([&] { Ok(&d)->click(); }), tip);
        QCOMPARE(d.FillSearchParam(nullptr), -9);
    }

    // A drive is checked only when it is removable and has an index; the first two rows each lack
    // one of the two.
    void diskCheck_data()
    {
        QTest::addColumn<bool>("removable");
        QTest::addColumn<bool>("index");
        QTest::addColumn<bool>("checked");
        QTest::newRow("fixed with index") << false << true << false;
        QTest::newRow("removable without index") << true << false << false;
        QTest::newRow("removable with index") << true << true << true;
    }
    void diskCheck()
    {
        QFETCH(bool, removable);
        QFETCH(bool, index);
        QFETCH(bool, checked);
        CDiskManager::Drives() = [=] { return QList<CDiskManager::Drive>{{QStringLiteral("E:/"), removable, index}}; };
        QList<QStringList> runs;
        // Kept so that the platform's own runner is back in place for platformRunnerRunsNothing.
        const CDiskManager::Runner real = CDiskManager::DiskCheckRunner();
        // Notes the program and its arguments as one list and starts no process.
        CDiskManager::DiskCheckRunner() = [&](const QString& program, const QStringList& args) { runs << (QStringList{program} + args); };
        AddDiskFile d; // the construction runs the check and the discovery
        // Both hooks are put back before the checks, since a failing check returns at once and the
        // fake refers to the local list.
        CDiskManager::DiskCheckRunner() = real;
        CDiskManager::Drives() = [] { return QList<CDiskManager::Drive>(); };
        if (checked)
            QCOMPARE(runs, QList<QStringList>{(QStringList{"cmd", "/c", "chkdsk E:/F"})});
        else
            QVERIFY(runs.isEmpty());
    }

    void platformRunnerRunsNothing()
    {
        CDiskManager::Drives() = [] { return QList<CDiskManager::Drive>{{QStringLiteral("/media/usb"), true, true}}; };
        // Must be announced before the call. Qt Test fails the test if the message does not come,
        // which shows that the runner got the command and only logged it. A path without a colon
        // gets one: "/media/usb" becomes "/media/usb:/F".
        QTest::ignoreMessage(QtDebugMsg, "disk check not run on this platform: cmd /c chkdsk /media/usb:/F");
        CDiskManager::GetInstance()->CheckRemovableDrives();
        CDiskManager::Drives() = [] { return QList<CDiskManager::Drive>(); };
    }

    void failedDiscoveryThenRefresh()
    {
        // Without the folder the discovery finds no disk, so the inputs of a search are disabled
        // while the disk box, refresh and close stay usable.
        QDir(m_dir.filePath(QStringLiteral("disks"))).removeRecursively();
        AddDiskFile d;
        QCOMPARE(d.DiskBox()->count(), 0);
        QVERIFY(!Ok(&d)->isEnabled());
        QVERIFY(!d.StartDate()->isEnabled());
        QVERIFY(!d.ChannelButton(5)->isEnabled());
        QVERIFY(d.DiskBox()->isEnabled());
        QVERIFY(d.findChild<QPushButton*>(QStringLiteral("btnRefresh"))->isEnabled());
        QVERIFY(d.findChild<QPushButton*>(QStringLiteral("btnClose"))->isEnabled());
        // The disk comes back while the dialog is open, and the refresh click must list it and
        // enable the inputs again.
        MakeDisk(QDateTime::currentMSecsSinceEpoch() - 60000);
        d.findChild<QPushButton*>(QStringLiteral("btnRefresh"))->click();
        QCOMPARE(d.DiskBox()->count(), 1);
        QCOMPARE(d.DiskBox()->currentText(), QDir::cleanPath(m_disk));
        QVERIFY(Ok(&d)->isEnabled());
    }

    void monthMenu()
    {
        AddDiskFile d;
        // This is the object name Qt itself gives the month button inside a calendar widget.
        auto* s = d.StartDate()->calendarWidget()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        auto* e = d.EndDate()->calendarWidget()->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
        QVERIFY(s && e);
        // Only the start calendar is without the month menu; the end calendar keeps Qt's.
        QVERIFY(!s->menu());
        QVERIFY(e->menu());
    }

    // The disk that the disk file system wrote is listed; today's search of channel 3 finds its
    // file, and the main window plays it.
    void diskRecordingPlays()
    {
        // Makes the disk when an earlier test left none.
        if (m_disk.isEmpty() || !KelIsDiskFolder(m_disk.toUtf8().constData()))
            MakeDisk(QDateTime::currentMSecsSinceEpoch() - 60000);
        MainWindow w;
        w.show();
        // Has to be set before the dialog below is constructed, because its constructor runs the
        // discovery.
        CDiskManager::GetInstance()->diskFolders = QStringList{m_dir.filePath(QStringLiteral("disks"))};
        AddDiskFile d(&w);
        connect(&d, &AddDiskFile::onAddDiskFile, &w, &MainWindow::on_diskFile_add);
        QCOMPARE(d.DiskBox()->currentText(), QDir::cleanPath(m_disk));
        d.ChannelButton(1)->setChecked(false);
        d.ChannelButton(3)->setChecked(true);
        // The recording starts a minute ago, which is still yesterday just after midnight, so the
        // range begins a day earlier.
        d.StartDate()->setDate(QDate::currentDate().addDays(-1));
        d.show();
        QSignalSpy spy(&d, &AddDiskFile::onAddDiskFile);
        {
            // Runs the search directly with the dialog's own parameters first, so a failure here
            // points to the search and not to the click.
            IKelFSSearchParam p(1);
            QCOMPARE(d.FillSearchParam(&p), 0);
            CKelFileDescList probe(true);
            QCOMPARE(CDiskManager::GetInstance()->MediaSearch(QDir::cleanPath(m_disk).toUtf8().constData(), &p, &probe, 0), 0);
        }
        QCOMPARE(WithTip([&] { Ok(&d)->click(); }), QString());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(d.FileList().GetCount(), 1);
        CKelPlayFileList* list = CPlayControler::GetInstance()->CurrentList();
        // Dialog and window live in one thread, so the window's slot has already run when the
        // click returns and the entry is in the list.
        CKelFile* e = list->Find(d.FileList().GetHead()->GetUri().GetBuffer());
        QVERIFY(e);
        QCOMPARE(int(e->kind), int(CKelFile::DiskRecord));
        QCOMPARE(int(e->diskChannel), 2);
        // Playback starts in its own time, so the state is polled for up to 20 seconds before the
        // playing entry is compared.
        QTRY_VERIFY_WITH_TIMEOUT((CPlayControler::GetInstance()->GetState(0) & 0x10) != 0, 20000);
        QCOMPARE(CPlayControler::GetInstance()->GetPlayFileEntry(0), e);

        // Another channel finds nothing.
        d.ChannelButton(3)->setChecked(false);
        d.ChannelButton(4)->setChecked(true);
        // The successful search hid the dialog. The disk holds nothing for channel 4, so this
        // search must end in a tip.
        d.show();
        QCOMPARE(WithTip([&] { Ok(&d)->click(); }), QStringLiteral("no_record"));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its generated moc code has to be included below
// it.
QTEST_MAIN(TestPlayerDisk)
#include "tst_player_disk.moc"
