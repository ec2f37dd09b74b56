// The main window's views and play controls: layouts, list modes, the name filter, drops, the
// hand-off to the next file, seeking by the progress bar, the end of a file, clip marks,
// snapshots and the integrity button.

#include "support/ProgramDir.h"
#include "CutTip.h"
#include "DialogTip.h"
#include "IconHelper.h"
#include "KelFile.h"
#include "MainWindow.h"
#include "TamperVerificationDialog.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "Setting.h"
#include "TipWatch.h"

#include "TestVideo.h"

#include <KelBase/CKelMsg.h>
#include <KelBase/CKelTime.h>
#include <test/DeviceWorldTest.h>
#include <test/KelPlayerTest.h>
#include <SightInfra/VideoPanel.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResource>
#include <QSettings>
#include <QSizeGrip>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <thread>

namespace {

CPlayControler* Controler()
{
    return CPlayControler::GetInstance();
}

int VisibleViews(MainWindow& w)
{
    int n = 0;
    for (int i = 0; i < 16; ++i)
        if (INFRA::VideoGrid* g = w.Panel()->GetIndexGrid(i, false))
            n += g->isVisible() ? 1 : 0;
    return n;
}

int RowOfPath(MainWindow& w, const QString& path)
{
    for (int r = 0; r < w.PlayList()->count(); ++r)
        if (w.PlayList()->GetFileName(r) == path)
            return r;
    return -1;
}

} // namespace

class TestPlayerWindow : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_long, m_short1, m_short2;

    QString Video(const QString& name, int frames, int fps, int gop)
    {
        TestVideoSpec spec;
        spec.path = m_dir.filePath(name);
        spec.container = QStringLiteral("mp4");
        spec.codec = H264OrFallback();
        spec.width = 160;
        spec.height = 120;
        spec.frames = frames;
        spec.fps = fps;
        spec.gop = gop;
        return WriteTestVideo(spec) == 0 ? spec.path : QString();
    }

    // A window whose once-a-second timer the test drives itself.
    static void StopTick(MainWindow& w) { w.findChild<QTimer*>(QStringLiteral("tickTimer"))->stop(); }

    static void Play(MainWindow& w, const QString& path)
    {
        w.DropUrls({QUrl::fromLocalFile(path)});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The icon font, from the pack the program registers at start.
        QResource::registerResource(QDir(ProgramDir()).filePath(QStringLiteral("vmsres.xdll")));
        m_long = Video(QStringLiteral("long.mp4"), 600, 1, 10); // 600 s
        m_short1 = Video(QStringLiteral("first.mp4"), 50, 25, 25);
        m_short2 = Video(QStringLiteral("second.mp4"), 50, 25, 25);
        QVERIFY(!m_long.isEmpty() && !m_short1.isEmpty() && !m_short2.isEmpty());
    }

    void cleanup()
    {
        for (int v = 0; v < 16; ++v)
            Controler()->CloseView(v);
        Controler()->ClearList(CPlayerConfig::GetInstance()->CurrentListName.toUtf8().constData());
        Controler()->SetFilePlayMode(1, 0);
    }

    // The window starts at its smallest size, where the play-list panel is 240 wide and the
    // views get at least 800 x 485; a larger window gives the room to the views.
    void frameSize()
    {
        MainWindow w;
        QCOMPARE(w.size(), QSize(1040, 624));
        QCOMPARE(w.minimumSize(), QSize(1040, 624));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* list = w.findChild<QWidget*>(QStringLiteral("widgetList"));
        auto* views = w.findChild<QWidget*>(QStringLiteral("widgetPlayWindow"));
        QTRY_COMPARE(list->width(), 240);
        QCOMPARE(views->minimumSize(), QSize(800, 485));
        QVERIFY2(views->width() >= 800 && views->height() >= 485, qPrintable(QStringLiteral("%1 x %2").arg(views->width()).arg(views->height())));
        // The frameless window is resized by the grip in its bottom-right corner.
        auto* grip = w.findChild<QSizeGrip*>();
        QVERIFY(grip && grip->isVisible());
        QCOMPARE(grip->geometry(), QRect(1040 - 12, 624 - 12, 12, 12));
        w.resize(1280, 720);
        QTRY_COMPARE(views->width(), 1280 - 240);
        QCOMPARE(list->width(), 240);
        QCOMPARE(grip->geometry(), QRect(1280 - 12, 720 - 12, 12, 12));
    }

    // The window's buttons are flat pictures of the sizes the skin is made for; their tool tips
    // carry the texts.
    void pictureButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("tip");
        const std::tuple<const char*, int, const char*> rows[] = {
            {"btnTamperVerification", 20, "K11983_EncryptRecording_TamperVerification"},
            {"btnBasicMenu", 20, "main_menu"}, {"btnStick", 20, "stick_never"}, {"btnMin", 20, "minisize"},
            {"btnMax", 20, "maxisize"}, {"btnClose", 20, "close"}, {"btnAddFiles", 20, "add_to_play_list"},
            {"btnClearList", 20, "clear"}, {"btnListMode", 20, "list_mode_single"}, {"btnFilter", 20, "file_filter"},
            {"btnHide", 20, "play_list_hide"}, {"btnSlower", 42, "play_slower"}, {"btnPlayorPause", 42, "play"},
            {"btnStop", 42, "stop"}, {"btnFrame", 42, "frame"}, {"btnFaster", 42, "play_faster"},
            {"btnFisheye", 20, "K9171_Fisheye"}, {"btnCut", 20, "cut"}, {"btnSnap", 20, "snap"},
            {"btnFullScreen", 20, "full_screen"}, {"btnSplit", 20, "split_window"}, {"btnVoice", 20, "voice_audio_on"},
        };
        for (const auto& [name, side, tip] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << side << QString::fromLatin1(tip);
    }

    void pictureButtons()
    {
        QFETCH(QString, name);
        QFETCH(int, side);
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        const int stick = c->Stick;
        c->Stick = 0;
        MainWindow w;
        c->Stick = stick;
        auto* b = w.centralWidget()->findChild<QPushButton*>(name);
        QVERIFY(b);
        QCOMPARE(b->minimumSize(), QSize(side, side));
        QCOMPARE(b->maximumSize(), QSize(side, side));
        QVERIFY(b->isFlat());
        QCOMPARE(b->text(), QString());
        QVERIFY(!b->icon().isNull());
        QTEST(b->toolTip(), "tip");
        // Without a file the play controls are off, and look it.
        static const QStringList off{"btnSlower", "btnStop", "btnFrame", "btnFaster", "btnCut", "btnSnap"};
        if (off.contains(name)) {
            QVERIFY(!b->isEnabled());
            QVERIFY(b->icon().pixmap(b->iconSize(), QIcon::Disabled).toImage() != b->icon().pixmap(b->iconSize(), QIcon::Normal).toImage());
        }
    }

    // The play-list toggle in the control bar hides the list (the views take its room) and
    // shows it again; its picture and tip say what the next click does.
    void playListToggle()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* toggle = w.findChild<QPushButton*>(QStringLiteral("btnHide"));
        auto* list = w.findChild<QWidget*>(QStringLiteral("widgetList"));
        auto* views = w.findChild<QWidget*>(QStringLiteral("widgetPlayWindow"));
        QVERIFY(w.findChild<QWidget*>(QStringLiteral("widgetControl"))->isAncestorOf(toggle));
        if (Player::IconHelper::Instance()->HasIconFont())
            QVERIFY(toggle->icon().pixmap(16, QIcon::Normal, QIcon::Off).toImage()
                    != toggle->icon().pixmap(16, QIcon::Normal, QIcon::On).toImage());
        QTRY_COMPARE(views->width(), 1040 - 240);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(list->isHidden());
        QVERIFY(toggle->isChecked());
        QCOMPARE(toggle->toolTip(), QStringLiteral("play_list_spread"));
        QTRY_COMPARE(views->width(), 1040);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(list->isVisible());
        QVERIFY(!toggle->isChecked());
        QCOMPARE(toggle->toolTip(), QStringLiteral("play_list_hide"));
        QTRY_COMPARE(views->width(), 1040 - 240);
    }

    void split_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("views");
        QTest::addColumn<QString>("property");
        QTest::newRow("4") << "btnSplit4" << 4 << "four";
        QTest::newRow("9") << "btnSplit9" << 9 << "nine";
        QTest::newRow("16") << "btnSplit16" << 16 << "sixteen";
        QTest::newRow("1") << "btnSplit1" << 1 << "one";
    }
    void split()
    {
        QFETCH(QString, button);
        MainWindow w;
        w.show();
        auto* split = w.findChild<QPushButton*>(QStringLiteral("btnSplit"));
        if (button == QLatin1String("btnSplit1"))
            w.SplitWindow(16);
        split->click();
        QPushButton* choice = nullptr;
        QTRY_VERIFY((choice = w.findChild<QPushButton*>(button)) && choice->isVisible());
        QMenu* popup = qobject_cast<QMenu*>(choice->parentWidget()->parentWidget());
        choice->click();
        QTEST(VisibleViews(w), "views");
        QTEST(split->property("SplitWindow").toString(), "property");
        QTRY_VERIFY(!popup || !popup->isVisible());
    }

    // Four presses of the list-mode button run through the modes and back to single.
    void listModes()
    {
        MainWindow w;
        auto* b = w.findChild<QPushButton*>(QStringLiteral("btnListMode"));
        QStringList seen{b->property("ListMode").toString()};
        QList<int> modes{Controler()->ListMode()};
        for (int i = 0; i < 4; ++i) {
            b->click();
            seen << b->property("ListMode").toString();
            modes << Controler()->ListMode();
        }
        QCOMPARE(seen, (QStringList{"Singel", "SingelLoop", "List", "ListLoop", "Singel"}));
        QCOMPARE(modes, (QList<int>{0, 1, 2, 3, 0}));
        QCOMPARE(b->toolTip(), QStringLiteral("list_mode_single"));
    }

    // "cam*0815" keeps a row named Cam1_20240815 and hides 0815_cam; hiding the filter shows all.
    void filter()
    {
        const QString a = m_dir.filePath(QStringLiteral("Cam1_20240815.mp4"));
        const QString b = m_dir.filePath(QStringLiteral("0815_cam.mp4"));
        QFile::copy(m_short1, a);
        QFile::copy(m_short1, b);
        MainWindow w;
        w.DropUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        const int ra = RowOfPath(w, a), rb = RowOfPath(w, b);
        QVERIFY(ra >= 0 && rb >= 0);
        w.findChild<QPushButton*>(QStringLiteral("btnFilter"))->click();
        w.findChild<QLineEdit*>(QStringLiteral("lineEditSearchParam"))->setText(QStringLiteral("cam*0815"));
        w.findChild<QPushButton*>(QStringLiteral("btnSearch"))->click();
        QVERIFY(!w.PlayList()->item(ra)->isHidden());
        QVERIFY(w.PlayList()->item(rb)->isHidden());
        w.findChild<QPushButton*>(QStringLiteral("btnFilter"))->click();
        QVERIFY(!w.PlayList()->item(rb)->isHidden());
    }

    // A drop of A.DAV and b.txt plays A.DAV at once (upper-case suffix) and skips the text.
    void dropPlaysAcceptedFile()
    {
        const QString dav = m_dir.filePath(QStringLiteral("A.DAV"));
        const QString txt = m_dir.filePath(QStringLiteral("b.txt"));
        QFile::copy(m_short1, dav);
        QFile t(txt);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("text");
        t.close();
        MainWindow w;
        w.show();
        const int before = w.PlayList()->count();
        w.DropUrls({QUrl::fromLocalFile(dav), QUrl::fromLocalFile(txt)});
        QCOMPARE(w.PlayList()->count(), before + 1);
        QVERIFY(RowOfPath(w, dav) >= 0);
        QCOMPARE(RowOfPath(w, txt), -1);
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetState(0) & 0x10, 20000);
        QCOMPARE(Controler()->GetPlayFileEntry(0)->path.ToQString(), dav);
    }

    // A file the engine cannot read is named in a tip of its own and never listed, so the
    // saved list does not bring it back at the next start.
    void unplayableFilesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: the first half of a good file
        QByteArray noise(64 * 1024, '\0');
        quint32 x = 2463534242u;
        for (char& c : noise) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = char(x);
        }
        QTest::newRow("empty") << "empty.mp4" << QByteArray("");
        QTest::newRow("cut short") << "short.mp4" << QByteArray();
        QTest::newRow("noise mp4") << "noise.mp4" << noise;
        QTest::newRow("noise dav") << "noise.dav" << noise;
        // A box that claims nearly 4 GiB, then a file type and nothing else.
        QTest::newRow("huge header") << "huge.mp4"
                                     << QByteArray::fromHex("fffffff0667479706973366f00000200") + QByteArray(4096, 'h');
    }
    void unplayableFilesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = m_dir.filePath(QStringLiteral("bad/") + name);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (bytes.isNull()) {
            QFile good(m_long);
            QVERIFY(good.open(QIODevice::ReadOnly));
            bytes = good.read(good.size() / 2);
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        MainWindow w;
        w.show();
        const int before = w.PlayList()->count();
        QStringList tips, paths;
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* tip = qobject_cast<DialogTip*>(top))
                    if (tip->isVisible()) {
                        tips << tip->findChild<QLabel*>(QStringLiteral("labelTip"))->text();
                        tip->reject();
                    }
        });
        watch.start();
        // Next to a good file: only the bad one is refused.
        w.OpenLocalFiles({path, m_short1}, false);
        watch.stop();
        QCOMPARE(tips, QStringList{QStringLiteral("play_fail")});
        QCOMPARE(w.PlayList()->count(), before + 1);
        QCOMPARE(RowOfPath(w, path), -1);
        QVERIFY(RowOfPath(w, m_short1) >= 0);
        // Played at once, it is refused the same way and nothing plays.
        QCOMPARE(WithTip([&] { w.OpenLocalFiles({path}, true); }), QStringLiteral("play_fail"));
        QCOMPARE(Controler()->GetState(0), 0u);
        QCOMPARE(w.PlayList()->count(), before + 1);
        // The next start reads the saved list: the bad file is not there.
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        const int keep = c->ExitKeepPlaylistFiles;
        c->ExitKeepPlaylistFiles = 1;
        QVERIFY(c->Save());
        c->ExitKeepPlaylistFiles = keep;
        CPlayerConfig next(c->programFolder, c->userConfigFolder);
        QVERIFY(next.LoadPlayList(c->CurrentListName));
        QStringList listed;
        for (const CKelFile* e = next.playFileList.First(); e; e = next.playFileList.Next(e))
            listed << e->path.ToQString();
        QVERIFY(listed.contains(m_short1));
        QVERIFY(!listed.contains(path));
    }

    // A folder adds its own accepted files, none of its sub-folders', and plays nothing.
    void folderAddsOwnFiles()
    {
        const QString folder = m_dir.filePath(QStringLiteral("folder"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        QFile::copy(m_short1, folder + QStringLiteral("/a.mp4"));
        QFile::copy(m_short1, folder + QStringLiteral("/sub/c.mp4"));
        QFile t(folder + QStringLiteral("/b.txt"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.close();
        MainWindow w;
        const int before = w.PlayList()->count();
        w.AddFolder(folder);
        QCOMPARE(w.PlayList()->count(), before + 1);
        QVERIFY(RowOfPath(w, folder + QStringLiteral("/a.mp4")) >= 0);
        QCOMPARE(Controler()->GetState(0), 0u);
    }

    // In list mode the view walks on to the next file, and its row is marked.
    void listModeWalksFiles()
    {
        MainWindow w;
        w.show();
        Controler()->SetFilePlayMode(1, 2);
        w.DropUrls({QUrl::fromLocalFile(m_short1), QUrl::fromLocalFile(m_short2)});
        const int r1 = RowOfPath(w, m_short1), r2 = RowOfPath(w, m_short2);
        QVERIFY(r1 >= 0 && r2 >= 0);
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetState(0) & 0x10, 20000);
        QCOMPARE(Controler()->GetPlayFileEntry(0)->path.ToQString(), m_short1);
        QTRY_COMPARE_WITH_TIMEOUT(Controler()->GetPlayFileEntry(0) ? Controler()->GetPlayFileEntry(0)->path.ToQString() : QString(),
                                  m_short2, 20000);
        QCOMPARE(w.PlayList()->GetViewMask(w.PlayList()->item(r2)), quint64(1));
        QCOMPARE(w.PlayList()->GetViewMask(w.PlayList()->item(r1)), quint64(0));
    }

    // Local files take their times from their modification times, so two recordings may
    // overlap (or leave a gap). In list mode the second file still plays from its own start at
    // the normal pace after the hand-off, and the view stays open until it has shown it.
    void listModeSpans_data()
    {
        QTest::addColumn<int>("shiftS"); // the second file's end, seconds after the first's
        QTest::newRow("overlapping by 4 s") << 4;
        QTest::newRow("overlapping by 7 s") << 1;
        QTest::newRow("ending together") << 0;
        QTest::newRow("a gap of 30 s") << 38;
    }

    void listModeSpans()
    {
        QFETCH(int, shiftS);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // 8 s each, 5 pictures a second.
        const QString a = dir.filePath(QStringLiteral("span_a.mp4")), b = dir.filePath(QStringLiteral("span_b.mp4"));
        QVERIFY(QFile::copy(Video(QStringLiteral("span.mp4"), 40, 5, 5), a));
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("span.mp4")), b));
        const QDateTime endA = QDateTime::currentDateTime().addSecs(-3600);
        const QDateTime endB = endA.addSecs(shiftS);
        for (const auto& [path, when] : {std::pair<QString, QDateTime>{a, endA}, {b, endB}}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
        }
        MainWindow w;
        w.show();
        Controler()->SetFilePlayMode(1, 2);
        w.DropUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetState(0) & 0x10, 20000);
        QCOMPARE(Controler()->GetPlayFileEntry(0)->path.ToQString(), a);
        auto entryPath = [] { return Controler()->GetPlayFileEntry(0) ? Controler()->GetPlayFileEntry(0)->path.ToQString() : QString(); };
        QTRY_COMPARE_WITH_TIMEOUT(entryPath(), b, 30000);
        CKelFile* e = Controler()->GetPlayFileEntry(0);
        QCOMPARE(int(e->endTime - e->startTime), 8);
        auto offset = [&] {
            CKelTime now;
            return Controler()->GetPlaybackTime(0, &now) == 0 && !now.IsEmpty() ? int(now - e->startTime) : -100;
        };
        // The second file is shown from its start, inside its own span, and keeps playing
        // (8 s at the normal pace): 3 s after the hand-off the view still plays it.
        QTRY_VERIFY_WITH_TIMEOUT(offset() >= 0, 5000);
        QVERIFY2(offset() <= 2, qPrintable(QString::number(offset())));
        QTest::qWait(3000);
        QCOMPARE(entryPath(), b);
        QCOMPARE(Controler()->GetState(0) & 0x30, 0x10u);
        QVERIFY2(offset() >= 1 && offset() <= 6, qPrintable(QString::number(offset())));
        QCOMPARE(w.PlayList()->GetViewMask(w.PlayList()->item(RowOfPath(w, b))), quint64(1));
    }

    // A file added while a view walks the list (list mode) is handed to the view's player:
    // the view goes on to it after the file it plays.
    void addedFileReachesPlayingView()
    {
        MainWindow w;
        w.show();
        Controler()->SetFilePlayMode(1, 2);
        Play(w, m_short1);
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetState(0) & 0x10, 20000);
        w.OpenLocalFiles({m_short2}, false);
        QVERIFY(RowOfPath(w, m_short2) >= 0);
        QTRY_COMPARE_WITH_TIMEOUT(Controler()->GetPlayFileEntry(0) ? Controler()->GetPlayFileEntry(0)->path.ToQString() : QString(),
                                  m_short2, 20000);
        QCOMPARE(Controler()->GetState(0) & 0x10, 0x10u);
        QCOMPARE(w.PlayList()->GetViewMask(w.PlayList()->item(RowOfPath(w, m_short2))), quint64(1));
    }

    // The result of a stream's login reaches the view whose player sent it: a failure closes
    // that view only; success, or a player no view holds, leaves the views as they are.
    void loginResult_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("ownPlayer");
        QTest::addColumn<bool>("stays");
        QTest::newRow("failed") << -1 << true << false;
        QTest::newRow("refused") << 401 << true << false;
        QTest::newRow("succeeded") << 0 << true << true;
        QTest::newRow("failed, unknown player") << -1 << false << true;
    }

    void loginResult()
    {
        QFETCH(int, error);
        QFETCH(bool, ownPlayer);
        QFETCH(bool, stays);
        MainWindow w;
        w.show();
        StopTick(w);
        Play(w, m_long);
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetState(0) & 0x10, 20000);
        const int row = RowOfPath(w, m_long);
        QCOMPARE(w.PlayList()->GetViewMask(w.PlayList()->item(row)), quint64(1));
        CKelMsg msg(error, nullptr);
        int other = 0;
        void* sender = ownPlayer ? Controler()->GetPlayer(0) : static_cast<void*>(&other);
        // As the engine calls it, from a thread of its own.
        std::thread engine([&] { MainWindow::OnPlayerNotice(&w, 4101, sender, nullptr, &msg); });
        engine.join();
        QTest::qWait(200);
        QCoreApplication::processEvents();
        if (stays) {
            QCOMPARE(Controler()->GetState(0) & 0x10, 0x10u);
            QCOMPARE(w.PlayList()->GetViewMask(w.PlayList()->item(row)), quint64(1));
        } else {
            QCOMPARE(Controler()->GetState(0), 0u);
            QVERIFY(!Controler()->GetPlayer(0));
            QCOMPARE(w.PlayList()->GetViewMask(w.PlayList()->item(row)), quint64(0));
            QCOMPARE(w.ViewsInUse(), 0);
        }
    }

    // The main menu: a language submenu (the current language checked, an empty name hidden)
    // and the settings; choosing the current language again changes nothing, another one
    // becomes current, and "setting" shows the settings dialog.
    void mainMenu()
    {
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        const QStringList names = c->languageNames;
        const QString language = c->Language;
        c->languageNames = QStringList{QStringLiteral("English"), QString(), QStringLiteral("Deutsch")};
        c->Language = QStringLiteral("English");
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* button = w.findChild<QPushButton*>(QStringLiteral("btnBasicMenu"));
        QVERIFY(button);
        auto openMenu = [&]() -> QMenu* {
            QTest::mouseClick(button, Qt::LeftButton);
            QMenu* m = w.MainMenu();
            return m && m->isVisible() ? m : nullptr;
        };
        QMenu* menu = openMenu();
        QVERIFY(menu);
        const QList<QAction*> top = menu->actions();
        QVERIFY(top.size() >= 2);
        QVERIFY(top[0]->menu());
        QCOMPARE(top[0]->text(), QStringLiteral("language"));
        QCOMPARE(top[1]->text(), QStringLiteral("setting"));
        QMenu* lang = top[0]->menu();
        QCOMPARE(lang->actions().size(), 3);
        QVERIFY(lang->actions()[0]->isChecked());
        QVERIFY(!lang->actions()[1]->isVisible());
        QVERIFY(lang->actions()[2]->isVisible() && !lang->actions()[2]->isChecked());
        // The current language again: nothing changes, and the settings dialog stays shut.
        lang->actions()[0]->trigger();
        QCOMPARE(c->Language, QStringLiteral("English"));
        QVERIFY(!w.SettingDialog()->isVisible());
        menu->close();
        QTRY_VERIFY(!w.MainMenu());
        // Each click builds the menu anew, with the language of the moment.
        menu = openMenu();
        QVERIFY(menu);
        menu->actions()[0]->menu()->actions()[2]->trigger();
        QCOMPARE(c->Language, QStringLiteral("Deutsch"));
        QVERIFY(!w.SettingDialog()->isVisible());
        menu->close();
        QTRY_VERIFY(!w.MainMenu());
        menu = openMenu();
        QVERIFY(menu);
        QVERIFY(menu->actions()[0]->menu()->actions()[2]->isChecked());
        QVERIFY(!menu->actions()[0]->menu()->actions()[0]->isChecked());
        menu->actions()[1]->trigger();
        QVERIFY(w.SettingDialog()->isVisible());
        w.SettingDialog()->hide();
        menu->close();
        c->languageNames = names;
        c->Language = language;
        c->LoadLanguage(language);
    }

    // The window's widgets carry the names that the skin's style sheet and the slots address,
    // each inside the part of the window it belongs to.
    void formNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("inside");
        QTest::addColumn<QByteArray>("kind");
        const std::tuple<const char*, const char*, const char*> rows[] = {
            {"widgetTittle", "centralWidget", "QWidget"},       {"labelLogo", "widgetTittle", "QLabel"},
            {"labelAppName", "widgetTittle", "QLabel"},         {"btnBasicMenu", "widgetTittle", "QPushButton"},
            {"btnTamperVerification", "widgetTittle", "QPushButton"}, {"btnStick", "widgetTittle", "QPushButton"},
            {"btnClose", "widgetTittle", "QPushButton"},        {"widgetMain", "centralWidget", "QWidget"},
            {"widgetList", "widgetMain", "QWidget"},            {"widgetPlayListTittle", "widgetList", "QWidget"},
            {"labelListName", "widgetPlayListTittle", "QLabel"}, {"btnAddFiles", "widgetPlayListTittle", "QPushButton"},
            {"m_playfileList", "widgetList", "QListWidget"},    {"widgetSearch", "widgetList", "QWidget"},
            {"widgetListOperate", "widgetList", "QWidget"},     {"widgetPlay", "widgetMain", "QWidget"},
            {"widgetPlayWindow", "widgetPlay", "QWidget"},      {"videoPanel", "widgetPlayWindow", "INFRA::VideoPanel"},
            {"widgetPlayInfo", "widgetPlay", "QWidget"},        {"widgetProgress", "widgetPlay", "QWidget"},
            {"widgetControl", "widgetPlay", "QWidget"},         {"btnFisheye", "widgetControl", "QPushButton"},
            {"btnHide", "widgetControl", "QPushButton"},        {"btnPlayorPause", "widgetControl", "QPushButton"},
            {"sliderVoice", "widgetControl", "QSlider"},
        };
        for (const auto& [name, inside, kind] : rows)
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(inside) << QByteArray(kind);
    }

    void formNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, inside);
        QFETCH(QByteArray, kind);
        MainWindow w;
        // The dialogs the window owns have title bars of their own: the form is the central widget.
        QWidget* form = w.centralWidget();
        QCOMPARE(form->objectName(), QStringLiteral("centralWidget"));
        const QList<QWidget*> found = form->findChildren<QWidget*>(name);
        QCOMPARE(found.size(), 1);
        QVERIFY(found[0]->inherits(kind.constData()));
        QWidget* outer = inside == form->objectName() ? form : form->findChild<QWidget*>(inside);
        QVERIFY(outer && outer->isAncestorOf(found[0]));
    }

    // The fisheye button: over a fisheye picture it opens the mode chooser above itself (a
    // second click closes it), a chosen mode goes to the view; over another picture it
    // explains with a note and opens nothing.
    void fisheyeButton()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* button = w.findChild<QPushButton*>(QStringLiteral("btnFisheye"));
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->toolTip(), QStringLiteral("K9171_Fisheye"));
        INFRA::VideoGrid* grid = w.Panel()->GetCurrentVideoGrid();
        QVERIFY(grid);
        grid->SetFisheye(false);
        QCOMPARE(WithTip([&] { QTest::mouseClick(button, Qt::LeftButton); }), QStringLiteral("K9167_FisheyeNote"));
        QVERIFY(!w.FisheyeWindow());

        grid->SetFisheye(true);
        grid->SetFisheyeDewarpMode(0);
        QCOMPARE(WithTip([&] { QTest::mouseClick(button, Qt::LeftButton); }), QString());
        INFRA::FisheyeWnd* chooser = w.FisheyeWindow();
        QVERIFY(chooser && chooser->isVisible());
        QCOMPARE(chooser->parentWidget(), &w);
        const QPoint at = button->mapTo(&w, QPoint(0, 0));
        QCOMPARE(chooser->geometry().bottom() + 1, at.y() - 3);
        QCOMPARE(chooser->x(), at.x() - 100);
        // A mode chosen there dewarps the view's picture.
        const unsigned mode = INFRA::FisheyeWnd::Modes().last();
        QVERIFY(mode > 0);
        emit chooser->fisheyeSetSig(mode);
        QCOMPARE(grid->GetFisheyeDewarpMode(), int(mode));
        QCOMPARE(button->property("Fisheye").toString(), QStringLiteral("on"));
        emit chooser->fisheyeSetSig(0);
        QCOMPARE(button->property("Fisheye").toString(), QStringLiteral("off"));
        // A second click closes it, a third opens the same one again.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!chooser->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(w.FisheyeWindow(), chooser);
        QVERIFY(chooser->isVisible());
        // Using the progress bar closes it.
        QTest::mousePress(w.findChild<QSlider*>(QStringLiteral("sliderProgress")), Qt::LeftButton);
        QVERIFY(!chooser->isVisible());
        grid->SetFisheye(false);
    }

    // While a view plays, the fisheye button follows its picture: when the picture stops being
    // a fisheye picture the mode chooser closes, the button shows dewarping off and the view
    // goes on painting its own player's picture. A stopped view tells the button nothing.
    void fisheyeFollowsPicture()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        StopTick(w);
        auto* button = w.findChild<QPushButton*>(QStringLiteral("btnFisheye"));
        Play(w, m_long);
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetState(0) & 0x10, 20000);
        INFRA::VideoGrid* grid = w.Panel()->GetIndexGrid(0, false);
        QVERIFY(grid && grid == w.Panel()->GetCurrentVideoGrid());
        grid->SetFisheye(true);
        QTest::mouseClick(button, Qt::LeftButton);
        INFRA::FisheyeWnd* chooser = w.FisheyeWindow();
        QVERIFY(chooser && chooser->isVisible());
        const unsigned mode = INFRA::FisheyeWnd::Modes().last();
        emit chooser->fisheyeSetSig(mode);
        QCOMPARE(button->property("Fisheye").toString(), QStringLiteral("on"));
        chooser->setFisheyeModeView(int(mode));

        grid->SetFisheye(false);
        QVERIFY(!chooser->isVisible());
        QCOMPARE(chooser->checkedMode(), 0);
        QCOMPARE(button->property("Fisheye").toString(), QStringLiteral("off"));
        QCOMPARE(grid->GetDelegatePainting(), Controler()->GetPlayer(0));

        // Stopped: the chooser opened over the view's old picture stays until it is closed.
        grid->SetFisheye(true);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(chooser->isVisible());
        emit chooser->fisheyeSetSig(mode);
        w.StopView(0);
        QCOMPARE(button->property("Fisheye").toString(), QStringLiteral("off"));
        grid->SetFisheye(false);
        QVERIFY(chooser->isVisible());
        chooser->hide();
    }

    // Several views walk the one play list at once, each with a player of its own: a view that
    // goes on to the next file hands off its own view only. Its rows are marked for it, and
    // the current view (playing another file) keeps its entry, progress and information line.
    void viewsWalkTheListTogether()
    {
        MainWindow w;
        w.show();
        StopTick(w);
        w.SplitWindow(4);
        Controler()->SetFilePlayMode(1, 2);
        w.OpenLocalFiles({m_long, m_short1, m_short2}, false);
        const int rl = RowOfPath(w, m_long), r1 = RowOfPath(w, m_short1), r2 = RowOfPath(w, m_short2);
        QVERIFY(rl >= 0 && r1 >= 0 && r2 >= 0);
        QCOMPARE(Controler()->GetCurrentView(), 0);
        QCOMPARE(w.PlayRow(rl, 0), 0);
        QCOMPARE(w.PlayRow(r1, 1), 0);
        QCOMPARE(w.PlayRow(r1, 2), 0);
        auto mask = [&](int row) { return w.PlayList()->GetViewMask(w.PlayList()->item(row)); };
        QCOMPARE(mask(r1), quint64(0b110));
        auto path = [](int view) {
            CKelFile* e = Controler()->GetPlayFileEntry(view);
            return e ? e->path.ToQString() : QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(path(1), m_short2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(path(2), m_short2, 20000);
        QCOMPARE(mask(r2), quint64(0b110));
        QCOMPARE(mask(r1), quint64(0));
        QCOMPARE(mask(rl), quint64(0b001));
        QCOMPARE(path(0), m_long);
        auto* slider = w.findChild<QSlider*>(QStringLiteral("sliderProgress"));
        QCOMPARE(slider->maximum(), 600);
        QVERIFY2(!w.InfoText().contains(QFileInfo(m_short2).fileName()), qPrintable(w.InfoText()));
    }

    // A click at the middle of the progress bar of a 600-second file seeks to second 300.
    void sliderClickSeeks()
    {
        MainWindow w;
        w.show();
        StopTick(w);
        Play(w, m_long);
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetState(0) & 0x10, 20000);
        CKelFile* e = Controler()->GetPlayFileEntry(0);
        QVERIFY(e);
        QCOMPARE(int(e->endTime - e->startTime), 600);
        auto* slider = w.findChild<QSlider*>(QStringLiteral("sliderProgress"));
        QCOMPARE(slider->maximum(), 600);
        slider->setFixedWidth(600);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(300, slider->height() / 2));
        auto at = [&] {
            CKelTime now;
            return Controler()->GetPlaybackTime(0, now) == 0 && !now.IsEmpty() ? int(now - e->startTime) : -1;
        };
        QTRY_VERIFY_WITH_TIMEOUT(at() >= 300 && at() <= 303, 10000);
    }

    // The window gives back the notice of every picture its views play: a file played to its
    // end, and its view closed, leave none of its pictures' bytes held.
    void frameNoticesAreGivenBack()
    {
        MainWindow w;
        w.show();
        StopTick(w);
        Play(w, m_short1);
        QTRY_VERIFY_WITH_TIMEOUT((Controler()->GetState(0) & 0x30) == 0x30, 20000);
        // At most the one being delivered.
        QVERIFY2(KelPlayerTest::LiveFramePackets() <= 1, qPrintable(QString::number(KelPlayerTest::LiveFramePackets())));
        Controler()->CloseView(0);
        QTRY_COMPARE_WITH_TIMEOUT(KelPlayerTest::LiveFramePackets(), 0, 10000);
    }

    // A seek on a view that reached its end: -7, and the progress shows nothing.
    void seekAtTheEnd()
    {
        MainWindow w;
        w.show();
        StopTick(w);
        Play(w, m_short1);
        QTRY_VERIFY_WITH_TIMEOUT((Controler()->GetState(0) & 0x30) == 0x30, 20000);
        QCOMPARE(w.SeekToSecond(1), -7);
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("labelProgressS"))->text(), QStringLiteral("00:00:00"));
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("labelProgressE"))->text(), QStringLiteral("00:00:00"));
        QCOMPARE(w.findChild<QSlider*>(QStringLiteral("sliderProgress"))->maximum(), 0);
        // The next tick stops the view.
        w.findChild<QTimer*>(QStringLiteral("tickTimer"))->start();
        QTRY_COMPARE_WITH_TIMEOUT(Controler()->GetState(0), 0u, 5000);
        QVERIFY(!Controler()->GetPlayer(0));
    }

    // Two clip presses at 10 and 70 offer start + 10 s to start + 70 s; cancelling clears the mark.
    void clipMarks()
    {
        MainWindow w;
        w.show();
        StopTick(w);
        Play(w, m_long);
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetState(0) & 0x10, 20000);
        Controler()->Pause(0);
        CKelFile* e = Controler()->GetPlayFileEntry(0);
        auto* slider = w.findChild<QSlider*>(QStringLiteral("sliderProgress"));
        slider->setValue(10);
        w.CutPlayFile(0);
        QVERIFY(w.HasCutMark(0));
        slider->setValue(70);
        CutInfo offered;
        bool shown = false;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* tip = qobject_cast<CutTip*>(top))
                    if (tip->isVisible()) {
                        tip->GetCutInfo(offered);
                        shown = true;
                        tip->reject();
                    }
        });
        watch.start();
        w.CutPlayFile(0);
        QVERIFY(shown);
        QCOMPARE(int(offered.start - e->startTime), 10);
        QCOMPARE(int(offered.end - e->startTime), 70);
        QVERIFY(!w.HasCutMark(0));
    }

    void snapshot_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("JPEG") << 3 << "jpg";
        QTest::newRow("BMP") << 35 << "bmp";
    }
    void snapshot()
    {
        QFETCH(int, format);
        QFETCH(QString, suffix);
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        const int savedFormat = c->CapPicFormat;
        const QString savedFolder = c->CapPicFolder;
        c->CapPicFormat = format;
        c->CapPicFolder = m_dir.filePath(QStringLiteral("snaps%1").arg(format));
        MainWindow w;
        w.show();
        StopTick(w);
        Play(w, m_long);
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetState(0) & 0x10, 20000);
        CKelTime shown;
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetPlaybackTime(0, shown) == 0 && !shown.IsEmpty(), 10000);
        const QString message = WithTip([&] { w.SnapPlayFile(0); });
        const QStringList files = QDir(c->CapPicFolder).entryList({QStringLiteral("*.") + suffix}, QDir::Files);
        c->CapPicFormat = savedFormat;
        c->CapPicFolder = savedFolder;
        QCOMPARE(message, QStringLiteral("snap_success"));
        QCOMPARE(files.size(), 1);
    }

    // Deleting a row that view 2 streams stops view 2; deleting a recorded row that view 2 plays
    // takes it from the view's player and clears the view's entry without stopping it.
    void deleteRows()
    {
        KelWorldDevice d;
        d.password = QStringLiteral("Row-Phrase-9");
        d.channels << KelWorldChannel(QStringLiteral("Gate"));
        QCOMPARE(DeviceWorldTest::AddDevice(d), 0);
        MainWindow w;
        w.show();
        StopTick(w);
        w.SplitWindow(4);
        QString url = QStringLiteral("vesk://admin:Row-Phrase-9@127.0.0.1:%1/mode=real&idc=1&ids=1").arg(d.port);
        w.on_url_add(&url);
        const int streamRow = w.PlayList()->count() - 1;
        QCOMPARE(w.PlayRow(streamRow, 2), 0);
        QVERIFY(Controler()->GetPlayer(2));
        QCOMPARE(w.PlayList()->GetViewMask(w.PlayList()->item(streamRow)), quint64(1) << 2);
        w.on_item_deleted(w.PlayList()->model()->index(streamRow, 0));
        QVERIFY(!Controler()->GetPlayer(2));
        QCOMPARE(Controler()->GetState(2), 0u);

        w.OpenLocalFiles({m_long}, false);
        const int fileRow = RowOfPath(w, m_long);
        QVERIFY(fileRow >= 0);
        QCOMPARE(w.PlayRow(fileRow, 2), 0);
        KEL_PLAYER player = Controler()->GetPlayer(2);
        QVERIFY(player);
        w.on_item_deleted(w.PlayList()->model()->index(fileRow, 0));
        QCOMPARE(RowOfPath(w, m_long), -1);
        QCOMPARE(Controler()->GetPlayer(2), player);
        QVERIFY(!Controler()->GetPlayFileEntry(2));
    }

    // The list's menu deletes the selected rows; a view that plays one of them goes on without
    // its entry; open_src is offered for one local file only.
    void listMenuDeletes()
    {
        MainWindow w;
        w.show();
        StopTick(w);
        w.OpenLocalFiles({m_long}, true);
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetState(0) & 0x10, 20000);
        QString url = QStringLiteral("rtsp://127.0.0.1:1/mode=real&idc=1&ids=1");
        w.on_url_add(&url);
        QCOMPARE(w.PlayList()->count(), 2);
        KEL_PLAYER player = Controler()->GetPlayer(0);
        w.PlayList()->item(0)->setSelected(true);
        w.on_m_playfileList_customContextMenuRequested(QPoint(5, 5));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = w.findChild<QMenu*>(QStringLiteral("menuListRight"))) && menu->isVisible());
        QCOMPARE(menu->actions().size(), 3);
        QVERIFY(menu->actions().at(2)->isEnabled());
        menu->close();
        w.PlayList()->item(1)->setSelected(true);
        w.on_m_playfileList_customContextMenuRequested(QPoint(5, 5));
        QTRY_VERIFY((menu = w.findChild<QMenu*>(QStringLiteral("menuListRight"))) && menu->isVisible());
        QVERIFY(!menu->actions().at(2)->isEnabled());
        menu->actions().at(0)->trigger();
        QCOMPARE(w.PlayList()->count(), 0);
        QCOMPARE(Controler()->CurrentList()->Count(), 0);
        QCOMPARE(Controler()->GetPlayer(0), player);
        QVERIFY(!Controler()->GetPlayFileEntry(0));
    }

    // A clip's result tip: written, or refused at once for a folder the engine cannot name.
    void clipExport_data()
    {
        QTest::addColumn<bool>("longFolder");
        QTest::addColumn<QString>("tip");
        QTest::newRow("written") << false << "cut_success";
        QTest::newRow("folder too long") << true << "cut_fail";
    }
    void clipExport()
    {
        QFETCH(bool, longFolder);
        MainWindow w;
        w.show();
        StopTick(w);
        w.OpenLocalFiles({m_long}, false);
        CKelFile* e = Controler()->CurrentList()->Find(CKelFile::LocalFileAddress(m_long, QStringLiteral("mp4")).constData());
        QVERIFY(e);
        CKelTime start = e->startTime, end = e->startTime;
        start.Add(10000);
        end.Add(20000);
        const QString folder = longFolder ? m_dir.filePath(QString(300, QLatin1Char('c'))) : m_dir.filePath(QStringLiteral("clips"));
        QString message;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* tip = qobject_cast<DialogTip*>(top))
                    if (tip->isVisible()) {
                        message = tip->findChild<QLabel*>(QStringLiteral("labelTip"))->text();
                        tip->reject();
                    }
        });
        watch.start();
        w.ExportClip(e, start, end, folder, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!message.isEmpty(), 30000);
        QTEST(message, "tip");
        if (!longFolder)
            QCOMPARE(QDir(folder).entryList({QStringLiteral("*.avi")}, QDir::Files).size(), 1);
    }

    // The stick button runs through the three modes and keeps the choice in the configuration.
    void stickButton()
    {
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        const int saved = c->Stick;
        c->Stick = 0;
        MainWindow w;
        w.show();
        auto* b = w.findChild<QPushButton*>(QStringLiteral("btnStick"));
        QStringList seen{b->property("Stick").toString()};
        QList<bool> onTop{bool(w.windowFlags() & Qt::WindowStaysOnTopHint)};
        for (int i = 0; i < 3; ++i) {
            b->click();
            seen << b->property("Stick").toString();
            onTop << bool(w.windowFlags() & Qt::WindowStaysOnTopHint);
        }
        const int stored = c->Stick;
        c->Stick = saved;
        QCOMPARE(seen, (QStringList{"nerver", "always", "play", "nerver"}));
        QCOMPARE(onTop, (QList<bool>{false, true, false, false}));
        QCOMPARE(stored, 0);
    }

    // Stick mode 2: on top while a view plays, normal again once the last view stops.
    void stickWhilePlaying()
    {
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        const int saved = c->Stick;
        c->Stick = 2;
        MainWindow w;
        w.show();
        StopTick(w);
        const bool before = w.windowFlags() & Qt::WindowStaysOnTopHint;
        w.OpenLocalFiles({m_long}, true);
        QTRY_VERIFY_WITH_TIMEOUT(Controler()->GetState(0) & 0x10, 20000);
        const bool playing = w.windowFlags() & Qt::WindowStaysOnTopHint;
        w.StopView(0);
        const bool after = w.windowFlags() & Qt::WindowStaysOnTopHint;
        c->Stick = saved;
        QVERIFY(!before);
        QVERIFY(playing);
        QVERIFY(!after);
    }

    void integrityButton_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("visible");
        QTest::newRow("sealed") << QByteArray("[Basic]\nVideoEncryption=1\n") << true;
        QTest::newRow("value 2") << QByteArray("[Basic]\nVideoEncryption=2\n") << false;
        QTest::newRow("no key") << QByteArray("[Basic]\n") << false;
    }
    void integrityButton()
    {
        QFETCH(QByteArray, ini);
        CPlayerConfig* c = CPlayerConfig::GetInstance();
        const QString saved = c->customIniPath;
        c->customIniPath = m_dir.filePath(QStringLiteral("custom-%1.ini").arg(QTest::currentDataTag()));
        QFile f(c->customIniPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
        f.close();
        MainWindow w;
        c->customIniPath = saved;
        w.show();
        auto* button = w.findChild<QPushButton*>(QStringLiteral("btnTamperVerification"));
        QTEST(button->isVisible(), "visible");
        if (!button->isVisible())
            return;
        // The button opens the one integrity dialog made at start; a second press keeps it.
        auto* dialog = w.findChild<TamperVerificationDialog*>();
        QVERIFY(dialog);
        QVERIFY(!dialog->isVisible());
        button->click();
        QTRY_VERIFY(dialog->isVisible());
        button->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(w.findChildren<TamperVerificationDialog*>().size(), 1);
        dialog->close();
    }
};

QTEST_MAIN(TestPlayerWindow)
#include "tst_player_window.moc"
