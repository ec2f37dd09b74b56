// The record clip control of the plate details: the clip's span and channel, the speed steps,
// the volume, the saved picture's name and place, full screen, and the modes, with a player
// engine of the test's own.
#include "smart/anpr/ILprPanelMediator.h"
#include "smart/anpr/LprDetailDialog.h"
#include "smart/anpr/LprInfoSnapshot.h"
#include "smart/anpr/LprPlayControl.h"

#include "download/PlayerEngine.h"
#include "download/PlayerWidget.h"

#include <KelBase/KelRefPtr.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Plays whatever it is given.
struct QuietEngine : PlayerEngine
{
    // starts and pauses count calls, so modes() can tell that a clip was started once and paused
    // once, not merely that the control's state changed.
    int speed = 1, volume = -1, pauses = 0, starts = 0;
    // A made-up nonzero handle. The engine never reads a handle back, so the number only has to
    // differ from null.
    int TaskCreate(KEL_TASK* t, int) override { *t = reinterpret_cast<KEL_TASK>(quintptr(0x2000)); return 0; }
    int TaskDelete(KEL_TASK) override { return 0; }
    int TaskGetSpeed(KEL_TASK) override { return speed; }
    int TaskSetSpeed(KEL_TASK, int s) override { speed = s; return 0; }
    int Create(KEL_PLAYER* p, void*, KEL_TASK) override { *p = reinterpret_cast<KEL_PLAYER>(quintptr(0x1000)); return 0; }
    int AttachStream(KEL_PLAYER, void*, KelCallbackFn) override { return 0; }
    int DetachStream(KEL_PLAYER, void*, KelCallbackFn) override { return 0; }
    int OpenFile(KEL_PLAYER, const CKelFileDescList*) override { return 0; }
    int SetKey(KEL_PLAYER, const char*, const char*, const char*) override { return 0; }
    int Start(KEL_PLAYER) override { ++starts; return 0; }
    int Stop(KEL_PLAYER) override { return 0; }
    int Close(KEL_PLAYER) override { return 0; }
    int Delete(KEL_PLAYER) override { return 0; }
    int SeekTime(KEL_PLAYER, const CKelTime&) override { return 0; }
    int Pause(KEL_PLAYER) override { ++pauses; return 0; }
    int Resume(KEL_PLAYER) override { return 0; }
    // The answer is the same before Start, after Pause and after Stop, so the play states the
    // tests expect (1, 2 and 0) cannot be told apart from it.
    int GetState(KEL_PLAYER, unsigned* s) override { *s = 0x01; return 0; }
    int GetPlaybackTime(KEL_PLAYER, CKelTime* t) override { t->FillCurrentTime(false); return 0; }
    int Refresh(KEL_PLAYER, void*, int) override { return 0; }
    int Listen(KEL_PLAYER, int) override { return 0; }
    int SetVolume(KEL_PLAYER, int v) override { volume = v; return 0; }
    // Returns -1 and leaves the string as it was, so no picture ever comes from this engine.
    int Snapshot(KEL_PLAYER, int, const char*, CKelString*, int) override { return -1; }
    void ApplyHWDecoder(KEL_PLAYER) override {}
    void ApplyDisplayOptions(KEL_PLAYER) override {}
};

// Callers often pass Record(...).Get() straight into SetRecord(). The temporary pointer lives only
// to the end of that statement, so whoever needs the record later has to hold a reference of its
// own.
KelRefPtr<LprInfoSnapshot> Record(const QString& channel, const QString& time, const QString& plate)
{
    auto r = KelRefPtr<LprInfoSnapshot>::Adopt(new LprInfoSnapshot());
    r->channelLabel = channel;
    r->timeText = time;
    r->plateText = plate;
    // clipEvent() expects these two numbers back as the event's device and channel, so change them
    // together.
    r->devId = 4;
    r->chnIndex = 3;
    // QImage leaves the pixels of a new image uninitialised; the fill gives them a defined colour.
    // The picture must not be null, since pictureName() expects a file to be written from this
    // record.
    r->scenePicture = QImage(64, 36, QImage::Format_RGB32);
    r->scenePicture.fill(Qt::darkCyan);
    return r;
}

// Stands in for the panel behind the dialog. It only notes which index was asked for and shows
// nothing, so the dialog's own index stays put after a step.
struct Steps : ILprPanelMediator
{
    QList<int> asked;
    void ShowRecordAt(int index) override { asked.append(index); }
    void ShowDetails(LprView*) override {}
};

} // namespace

// Each slot builds its own control or dialog with a fresh engine, so no play state carries over. A
// slot with a _data partner runs once per row.
class TestAnprDetails : public QObject
{
    Q_OBJECT

private slots:
    // The clip reaches five seconds to each side of the record's time: 12:00:00 gives 11:59:55 to
    // 12:00:05. The event's times are milliseconds since the epoch. Both sides of the comparison
    // are local time, so the result does not hang on the machine's time zone.
    void clipEvent()
    {
        const auto r = Record(QStringLiteral("Gate"), QStringLiteral("2024-05-06 12:00:00"), QStringLiteral("AB123"));
        auto e = KelRefPtr<IVMSEvent>::Adopt(LprPlayControl::BuildClipEvent(r.Get()));
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(e->GetTimeS()), QDateTime(QDate(2024, 5, 6), QTime(11, 59, 55)));
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(e->GetTimeE()), QDateTime(QDate(2024, 5, 6), QTime(12, 0, 5)));
        QCOMPARE(e->GetDevID(), 4u);
        QCOMPARE(e->GetChnID(), 3);
        // Without a record there is no event at all, so callers must check for null.
        QVERIFY(!LprPlayControl::BuildClipEvent(nullptr));
    }

    // The steps run 0.25x, 0.5x, 1.0x, 2.0x, 4.0x and stop at both ends. The code is the factor
    // when positive and the divisor when negative: 4 is 4.0x, -2 is 0.5x, -4 is 0.25x. In "ffsss"
    // two presses climb to 4.0x and three come down past 1.0x to 0.5x, code -2.
    void speedSteps_data()
    {
        QTest::addColumn<QString>("presses"); // f faster, s slower
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("code");
        QTest::newRow("faster five times") << "fffff" << QStringList{"2.0x", "4.0x", "4.0x", "4.0x", "4.0x"} << 4;
        QTest::newRow("slower three times") << "sss" << QStringList{"0.5x", "0.25x", "0.25x"} << -4;
        QTest::newRow("back from 0.25x") << "ssff" << QStringList{"0.5x", "0.25x", "0.5x", "1.0x"} << 1;
        QTest::newRow("down from 4x") << "ffsss" << QStringList{"2.0x", "4.0x", "2.0x", "1.0x", "0.5x"} << -2;
    }
    // The label is checked after each press, so a row needs as many texts as presses; texts[i]
    // would run out of range otherwise.
    void speedSteps()
    {
        QFETCH(QString, presses);
        QFETCH(QStringList, texts);
        QFETCH(int, code);
        auto* engine = new QuietEngine;
        LprPlayControl control(nullptr, engine);
        QLabel* label = control.findChild<QLabel*>(QStringLiteral("labspeed"));
        QCOMPARE(label->text(), QStringLiteral("1.0x"));
        for (int i = 0; i < presses.size(); ++i) {
            control.findChild<QToolButton*>(presses[i] == QLatin1Char('f') ? QStringLiteral("btnfast") : QStringLiteral("btnslow"))->click();
            QCOMPARE(label->text(), texts[i]);
        }
        QCOMPARE(control.Speed(), code);
        // A new record starts at 1x again.
        control.SetRecord(Record(QStringLiteral("Gate"), QStringLiteral("2024-05-06 12:00:00"), QStringLiteral("AB123")).Get());
        QCOMPARE(label->text(), QStringLiteral("1.0x"));
        QCOMPARE(control.Speed(), 1);
    }

    // A control starts at 30. Muting sets both volume and slider to 0, and unmuting brings back
    // 30, not the 65 set before it.
    void volume()
    {
        LprPlayControl control(nullptr, new QuietEngine);
        QSlider* slider = control.findChild<QSlider*>(QStringLiteral("sliderVolume"));
        QCOMPARE(control.Volume(), 30);
        slider->setValue(65);
        QCOMPARE(control.Volume(), 65);
        QCOMPARE(slider->toolTip(), QStringLiteral("65%"));
        control.ToggleMute();
        QCOMPARE(control.Volume(), 0);
        QCOMPARE(slider->value(), 0);
        control.ToggleMute();
        QCOMPARE(control.Volume(), 30);
        QCOMPARE(slider->value(), 30);
        // Once the sound is back the button offers muting again. The comparison is with the text
        // key itself, so the test counts on the key being shown untranslated.
        QCOMPARE(control.findChild<QToolButton*>(QStringLiteral("btnsound"))->toolTip(), QStringLiteral("K9244_ANPR_Mute"));
    }

    // The name is channel, time and plate joined by underscores, with one underscore for each
    // replaced character, so the length is kept. In "../../x" the two leading dots and both
    // slashes are replaced while the inner dots stay, giving "___.._x".
    void pictureName_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("plate");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Gate" << "AB123" << "Gate_2024_05_06_12_00_00_AB123.jpg";
        QTest::newRow("slashes and colon") << "../../x" << "A/B\\C:D" << "___.._x_2024_05_06_12_00_00_A_B_C_D.jpg";
        // Six replaced characters and the separator make the seven underscores after Gate. The
        // plate literal is split in two because \x takes every hex digit that follows and would
        // swallow A and B.
        QTest::newRow("reserved") << "Gate*?<>|\"" << "\x01" "AB" << "Gate_______2024_05_06_12_00_00__AB.jpg";
    }
    void pictureName()
    {
        QFETCH(QString, channel);
        QFETCH(QString, plate);
        QFETCH(QString, name);
        const auto r = Record(channel, QStringLiteral("2024-05-06 12:00:00"), plate);
        QCOMPARE(LprPlayControl::PictureFileName(r.Get()), name);
        // Saved in the chosen folder and nowhere else.
        QTemporaryDir dir;
        LprPlayControl control(nullptr, new QuietEngine);
        control.SetRecord(r.Get());
        QString caption;
        // Answers in place of a user and must be set before Save(). The lambda refers to dir and
        // caption, so both have to live through that call.
        control.SetFolderAsker([&](QWidget*, const QString& c, const QString&) {
            caption = c;
            return dir.path();
        });
        control.Save();
        QCOMPARE(caption, QStringLiteral("K2056_SelectFilePath"));
        QVERIFY(QFileInfo::exists(dir.filePath(name)));
        // Comparing the whole listing also catches a second file or one under a different name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{name});
        // The notifier is shared by the whole process and each notice replaces the last one, so it
        // is read right after Save(). The text names the folder, not the file.
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("K4602_LbTitle"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K6485_Filepath: ") + dir.path());
    }

    // Qt shows only top-level widgets full screen, so the picture has to leave its host on the way
    // in and become a child again on the way out. Both Escape and a second double click lead back.
    void pictureFullScreen()
    {
        QWidget host;
        host.setLayout(new QVBoxLayout);
        LprPlayControl control(nullptr, new QuietEngine);
        control.PlacePicture(&host);
        control.SetRecord(Record(QStringLiteral("Gate"), QStringLiteral("2024-05-06 12:00:00"), QStringLiteral("AB123")).Get());
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The signal carries false on entering full screen and true on leaving. takeFirst()
        // empties the spy each time, so the later check reads the second signal; it also needs the
        // signal to be sent during the click itself, as nothing waits for it.
        QSignalSpy shown(&control, &LprPlayControl::sigShowOrHideWnd);
        QTest::mouseDClick(control.Picture()->Label(), Qt::LeftButton);
        QVERIFY(control.Picture()->isFullScreen());
        QVERIFY(control.Picture()->isWindow());
        QCOMPARE(shown.takeFirst().at(0).toBool(), false);
        QTest::keyClick(control.Picture(), Qt::Key_Escape);
        QVERIFY(!control.Picture()->isFullScreen());
        QVERIFY(!control.Picture()->isWindow());
        QCOMPARE(shown.takeFirst().at(0).toBool(), true);
        QTest::mouseDClick(control.Picture()->Label(), Qt::LeftButton);
        QTest::mouseDClick(control.Picture()->Label(), Qt::LeftButton);
        QVERIFY(!control.Picture()->isFullScreen());
    }

    // Picture mode while a clip plays: the clip pauses, only save and full screen stay.
    void modes()
    {
        // The pointer is kept to read the engine's counters after the control has used it.
        auto* engine = new QuietEngine;
        QWidget host;
        host.setLayout(new QVBoxLayout);
        LprPlayControl control(nullptr, engine);
        control.PlaceVideo(&host);
        control.SetRecord(Record(QStringLiteral("Gate"), QStringLiteral("2024-05-06 12:00:00"), QStringLiteral("AB123")).Get());
        control.SetVideoMode(true);
        CKelFileDescList files(true);
        auto* desc = new CKelFileDesc();
        // The same span clipEvent() expects for a record at 12:00:00.
        desc->SetTimeS(CKelTime(QDateTime(QDate(2024, 5, 6), QTime(11, 59, 55))));
        desc->SetTimeE(CKelTime(QDateTime(QDate(2024, 5, 6), QTime(12, 0, 5))));
        files.Add(desc);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // Hands over a search result directly, with no device involved. A found file starts
        // playing by itself: one Start and play state 1.
        control.OnSearchResult(dev.Get(), &files);
        QVERIFY(control.ClipLoaded());
        QCOMPARE(control.PlayState(), 1);
        QCOMPARE(engine->starts, 1);
        // isVisible() is false for any widget whose parent is not shown, so without this the
        // checks for hidden buttons would pass for the wrong reason.
        control.show();
        auto button = [&](const char* name) { return control.findChild<QToolButton*>(QString::fromLatin1(name)); };
        QVERIFY(!button("btnplay")->isVisible());
        QVERIFY(button("btnpause")->isVisible());
        // Leaving video mode pauses and does not stop: the state becomes 2 and the clip stays
        // loaded, ready for the return below.
        control.SetVideoMode(false);
        QCOMPARE(engine->pauses, 1);
        QCOMPARE(control.PlayState(), 2);
        for (const char* hidden : {"btnplay", "btnpause", "btnstop", "btnslow", "btnfast", "btnsound", "btnupt"})
            QVERIFY2(!button(hidden)->isVisible(), hidden);
        QVERIFY(!control.findChild<QWidget*>(QStringLiteral("wgtprogress"))->isVisible());
        QVERIFY(button("btndownload")->isVisible());
        QVERIFY(button("btnmaxscr")->isVisible());
        // Back in video mode a paused clip offers play.
        control.SetVideoMode(true);
        // Returning does not resume by itself; the user has to press play.
        QVERIFY(button("btnplay")->isVisible());
        QVERIFY(!button("btnpause")->isVisible());
        // Stop: back to 1x, nothing loaded.
        button("btnfast")->click();
        control.Stop();
        // The press on btnfast above moved the speed off 1x, otherwise this check could not show
        // that Stop() resets it.
        QCOMPARE(control.Speed(), 1);
        QCOMPARE(control.PlayState(), 0);
        QVERIFY(!control.ClipLoaded());
    }

    // Previous and Next by the panel's order: search order on the record panel, newest first
    // on the real-time panels (where records arrive ahead of the shown one).
    void navigation_data()
    {
        // ascending 1 makes Previous go to index - 1, ascending 0 to index + 1, since older
        // records lie further on. previousTo is the index the mediator should be asked for.
        QTest::addColumn<int>("ascending");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("insertions");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::addColumn<int>("previousTo");
        QTest::newRow("record panel, first of 3") << 1 << 3 << 0 << 0 << false << true << -1;
        QTest::newRow("record panel, middle of 3") << 1 << 3 << 1 << 0 << true << true << 0;
        QTest::newRow("record panel, last of 3") << 1 << 3 << 2 << 0 << true << false << 1;
        QTest::newRow("record panel, one record") << 1 << 1 << 0 << 0 << false << false << -1;
        QTest::newRow("real-time, newest of 4") << 0 << 4 << 0 << 0 << true << false << 1;
        // Each insertion pushes the shown record one further: index 0 becomes 1, so Previous asks
        // for 2 and Next has a newer record to go to.
        QTest::newRow("real-time, one insertion") << 0 << 4 << 0 << 1 << true << true << 2;
        // Index 5 with 4 cards lies two past the last card, index 3, so neither button has a
        // neighbour to reach. At index 4 Next still has one.
        QTest::newRow("real-time, five insertions") << 0 << 4 << 0 << 5 << false << false << 6;
        // Pushed one beyond the last card: Next still reaches the last card.
        QTest::newRow("real-time, four insertions") << 0 << 4 << 0 << 4 << false << true << 5;
    }
    void navigation()
    {
        QFETCH(int, ascending);
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, insertions);
        QFETCH(bool, previous);
        QFETCH(bool, next);
        QFETCH(int, previousTo);
        Steps steps;
        LprDetailDialog dialog(ascending, count, &steps, nullptr, new QuietEngine);
        dialog.SetRecord(Record(QStringLiteral("Gate"), QStringLiteral("2024-05-06 12:00:00"), QStringLiteral("AB123")).Get(), index);
        for (int i = 0; i < insertions; ++i)
            dialog.UpdateNavigation(true);
        // Lets pending events run before the buttons' states are read.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnprv"))->isEnabled(), previous);
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("btnnxt"))->isEnabled(), next);
        // Called directly because a disabled button ignores clicks. The dialog passes the index on
        // without clamping it, so -1 on the first record or 6 with four cards reaches the
        // mediator; the button's state is what keeps users from it.
        dialog.OnPrevious();
        QCOMPARE(steps.asked, QList<int>{previousTo});
    }

    // An empty plate is shown as "Unknown". List type 4 is written in #ff9600, and the tool tip
    // stays empty while the text fits.
    void detailTexts()
    {
        LprDetailDialog dialog(1, 2, nullptr, nullptr, new QuietEngine);
        dialog.SetListLineVisible(true);
        // Eliding depends on the label's width, so the dialog is shown before any record is set.
        dialog.show();
        auto r = Record(QStringLiteral("Gate"), QStringLiteral("2024-05-06 12:00:00"), QString());
        r->listType = 4;
        r->listText = QStringLiteral("Stranglist");
        r->resultText = QStringLiteral("Strange Plate");
        dialog.SetRecord(r.Get(), 1);
        QCoreApplication::processEvents();
        auto label = [&](const char* name) { return dialog.findChild<QLabel*>(QString::fromLatin1(name)); };
        QCOMPARE(label("labpalte")->text(), QStringLiteral("Unknown"));
        QCOMPARE(label("labchn")->text(), QStringLiteral("Gate"));
        QCOMPARE(label("labtime")->text(), QStringLiteral("2024-05-06 12:00:00"));
        QCOMPARE(label("labtypem")->text(), QStringLiteral("Strange Plate"));
        QCOMPARE(label("labAlarm")->text(), QStringLiteral("<font color = #ff9600>Stranglist</font>"));
        QCOMPARE(label("labAlarm")->toolTip(), QString());
        // The same record again changes nothing, not even the index.
        dialog.SetRecord(r.Get(), 0);
        // The second call passed index 0, yet the index stays 1.
        QCOMPARE(dialog.CurrentIndex(), 1);
        // A list too wide for its label: elided, whole in the tool tip.
        auto wide = Record(QStringLiteral("Gate"), QStringLiteral("2024-05-06 12:00:01"), QStringLiteral("AB123"));
        wide->listType = 1;
        wide->listText = QStringLiteral("Residents of the north building,Delivery vans of the week,Visitors,Staff");
        dialog.SetRecord(wide.Get(), 0);
        QCoreApplication::processEvents();
        // The tool tip holds the plain list text, without the font tag the label uses.
        QCOMPARE(label("labAlarm")->toolTip(), wide->listText);
        QVERIFY(label("labAlarm")->text().contains(QChar(0x2026)));
        QCOMPARE(label("labpalte")->text(), QStringLiteral("AB123"));
    }

    // The video tab is the control's video mode; closing the dialog stops the clip.
    void tabsAndClose()
    {
        auto* engine = new QuietEngine;
        LprDetailDialog dialog(1, 2, nullptr, nullptr, engine);
        dialog.SetRecord(Record(QStringLiteral("Gate"), QStringLiteral("2024-05-06 12:00:00"), QStringLiteral("AB123")).Get(), 0);
        dialog.show();
        auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        auto* stack = dialog.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        tabs->setCurrentIndex(1);
        QVERIFY(dialog.PlayControl()->IsVideoMode());
        // Page 1 of the stack is the cover and page 0 the video; choosing the tab alone does not
        // switch pages.
        QCOMPARE(stack->currentIndex(), 1); // the cover until a clip plays
        CKelFileDescList files(true);
        auto* desc = new CKelFileDesc();
        desc->SetTimeS(CKelTime(QDateTime(QDate(2024, 5, 6), QTime(11, 59, 55))));
        desc->SetTimeE(CKelTime(QDateTime(QDate(2024, 5, 6), QTime(12, 0, 5))));
        files.Add(desc);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dialog.PlayControl()->OnSearchResult(dev.Get(), &files);
        QCOMPARE(dialog.PlayControl()->PlayState(), 1);
        QCOMPARE(stack->currentIndex(), 0);
        // Leaving the video tab pauses the clip, as SetVideoMode(false) does in modes().
        dialog.SelectTab(0);
        QVERIFY(!dialog.PlayControl()->IsVideoMode());
        QCOMPARE(dialog.PlayControl()->PlayState(), 2);
        // There is no tab 7; the current tab stays.
        dialog.SelectTab(7);
        QCOMPARE(tabs->currentIndex(), 0);
        // The clip is paused at this point, so closing must also stop and unload a clip that is
        // not running, and bring the cover back.
        dialog.findChild<QPushButton*>(QStringLiteral("btncancel"))->click();
        QCOMPARE(dialog.PlayControl()->PlayState(), 0);
        QVERIFY(!dialog.PlayControl()->ClipLoaded());
        QCOMPARE(stack->currentIndex(), 1);
    }
};

// Creates the application object that widgets need before any slot runs. The moc include follows
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestAnprDetails)
#include "tst_anpr_details.moc"
