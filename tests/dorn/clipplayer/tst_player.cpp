/*
 * Drives PlayerWidget against a fake engine that answers from plain fields, so seeks, read-outs,
 * endings and button states are checked without media or real waiting. A typical test builds a
 * Rig, loads files placed relative to kBase and calls Play. It then sets the engine's clock or
 * state and polls by hand, because the widget's own timer is stopped. What the widget asked for is
 * read back from the fake's counters and last values. The exception is realFilePlays, which sends
 * a freshly written clip through DornPlayer without the fake.
 */
#include "ClipTestSupport.h"

#include "DornPlayer.h"
#include "MediaHelper.h"
#include "PlayerWidget.h"
#include "SysConfigPage.h"

#include "TestVideo.h"

#include <KelRecord/KelRecord.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <Platform/PlatformHooks.h>
#include <SightInfra/MessageBox.h>

#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <thread>

namespace {

// The engine as the player sees it: a clock, a state word and counters, all set by the test.
struct FakeEngine : PlayerEngine
{
    // A made-up address that the fake hands out but never dereferences. endNotice sends it as this
    // player's identity and another value as a foreign one.
    KEL_PLAYER handle = reinterpret_cast<KEL_PLAYER>(quintptr(0x1000));
    int speed = 1;
    // Start, Pause, Resume and Stop leave this word alone, so a test that needs another state
    // writes it itself.
    unsigned state = 0x10;
    // Stands still until a test sets it, which makes the outcome of a poll independent of how long
    // the test runs.
    CKelTime now;
    // SeekTime counts the call and keeps its target before it returns this code, so a refused seek
    // shows up in seeks and lastSeek too.
    int seekRc = 0;
    int snapRc = 0;
    QByteArray snapPath = "/tmp/shots/a.jpg";
    QByteArray snapTarget;
    int opens = 0, starts = 0, seeks = 0, resumes = 0, pauses = 0, stops = 0, displayApplied = 0;
    CKelTime lastSeek;
    QString lastUri;
    // AttachStream stores the callback and its context here so that a test can call it as the
    // engine would; DetachStream clears both.
    void* context = nullptr;
    KelCallbackFn fn = nullptr;

    int TaskCreate(KEL_TASK* t, int) override { *t = reinterpret_cast<KEL_TASK>(quintptr(0x2000)); return 0; }
    int TaskDelete(KEL_TASK) override { return 0; }
    int TaskGetSpeed(KEL_TASK) override { return speed; }
    // The speed is kept whatever the task handle is, so the speed steps can be tested with no
    // player created.
    int TaskSetSpeed(KEL_TASK, int s) override { speed = s; return 0; }
    int Create(KEL_PLAYER* p, void*, KEL_TASK) override { *p = handle; return 0; }
    int AttachStream(KEL_PLAYER, void* c, KelCallbackFn f) override { context = c; fn = f; return 0; }
    int DetachStream(KEL_PLAYER, void*, KelCallbackFn) override { context = nullptr; fn = nullptr; return 0; }
    // Keeps the address of the first file only. A null or empty list still counts as an open but
    // leaves lastUri as it was.
    int OpenFile(KEL_PLAYER, const CKelFileDescList* files) override
    {
        ++opens;
        if (files && files->GetCount() > 0)
            lastUri = files->GetAt(0)->GetUri().ToQString();
        return 0;
    }
    int SetKey(KEL_PLAYER, const char*, const char*, const char*) override { return 0; }
    int Start(KEL_PLAYER) override { ++starts; return 0; }
    int Stop(KEL_PLAYER) override { ++stops; return 0; }
    int Close(KEL_PLAYER) override { return 0; }
    int Delete(KEL_PLAYER) override { return 0; }
    int SeekTime(KEL_PLAYER, const CKelTime& t) override { ++seeks; lastSeek = t; return seekRc; }
    int Pause(KEL_PLAYER) override { ++pauses; return 0; }
    int Resume(KEL_PLAYER) override { ++resumes; return 0; }
    int GetState(KEL_PLAYER, unsigned* s) override { *s = state; return 0; }
    int GetPlaybackTime(KEL_PLAYER, CKelTime* t) override { *t = now; return 0; }
    int Refresh(KEL_PLAYER, void*, int) override { return 0; }
    int Listen(KEL_PLAYER, int) override { return 0; }
    int SetVolume(KEL_PLAYER, int) override { return 0; }
    // The target is recorded before the outcome is decided, so it can be checked after a failure
    // too. With a non-zero snapRc the saved path is not written.
    int Snapshot(KEL_PLAYER, int, const char* target, CKelString* saved, int) override
    {
        snapTarget = target;
        if (snapRc == 0)
            *saved = CKelString(snapPath);
        return snapRc;
    }
    void ApplyHWDecoder(KEL_PLAYER) override {}
    void ApplyDisplayOptions(KEL_PLAYER) override { ++displayApplied; }
};

// Loaded files and expected seek targets are both counted from this moment, so the results do not
// depend on the day of the run.
const QDateTime kBase(QDate(2026, 3, 1), QTime(10, 0, 0));

CKelTime At(qint64 msFromBase)
{
    return CKelTime(kBase.addMSecs(msFromBase));
}

// A player on a fake engine whose poll the test drives.
struct Rig
{
    // Must stay declared before the widget: members are initialised in the order of declaration,
    // and the widget's initialiser passes this pointer on.
    FakeEngine* engine = new FakeEngine;
    PlayerWidget widget{1, nullptr, engine};
    // With the timer running, any test that lets events through could get extra polls, and the
    // exact counts of 10, 15 and 40 polls would no longer hold.
    Rig() { widget.PollTimer()->stop(); }
    // The children are found by object name, so a renamed one gives a null pointer at run time and
    // no compile error.
    QLabel* Elapsed() { return widget.findChild<QLabel*>("labelProgressS"); }
    QLabel* Total() { return widget.findChild<QLabel*>("labelProgressE"); }
    QSlider* Slider() { return widget.findChild<QSlider*>("sliderProgress"); }
    QToolButton* Button(const char* name) { return widget.findChild<QToolButton*>(name); }
    // Files as (start in seconds from the base, span in milliseconds).
    void Load(const QList<QPair<int, qint64>>& files)
    {
        // The names follow the position in the list: f0.dav, f1.dav and so on. Spans go in
        // unchecked, as some rows need zero or negative ones.
        CKelFileDescList list(true);
        for (const auto& f : files)
            list.Add(NewDesc(kBase.addSecs(f.first), f.second, QStringLiteral("f%1.dav").arg(list.GetCount())));
        // The local list is gone when Load returns, so Play has to work from what the widget took
        // over here.
        widget.SetFileList(list);
    }
    void Poll(int times = 1)
    {
        // Calls the timer's slot directly, so each round is complete before the next begins and no
        // event loop is needed.
        for (int i = 0; i < times; ++i)
            widget.OnTimer();
    }
};

using Files = QList<QPair<int, qint64>>;

} // namespace

// Lets the test tables hold this type. It must stand at global scope, and the alias is needed
// because the comma inside QPair would split the macro's argument in two.
Q_DECLARE_METATYPE(Files)

class TestPlayer : public QObject
{
    Q_OBJECT
private slots:
    void durationText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        // 3725 s are 1 h (3600 s), 2 min (120 s) and 5 s. Hours neither wrap at 24 nor stop at two
        // digits, as the next row shows.
        QTest::newRow("3725 s") << qint64(3725000) << "01:02:05";
        QTest::newRow("100 hours") << qint64(100) * 3600 * 1000 << "100:00:00";
        QTest::newRow("parts of a second drop") << qint64(59999) << "00:00:59";
        QTest::newRow("not positive") << qint64(-5000) << "00:00:00";
    }
    void durationText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(PlayerWidget::FormatDuration(ms), text);
    }

    // A seek by percentage lands where the list's time says, and the read-out shows it at once.
    void seekByPercent_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<int>("percent");
        QTest::addColumn<qint64>("targetMs"); // from the base; -1: no seek
        QTest::addColumn<QString>("elapsed");
        // The percentage is taken of the summed spans: 75 % of 120 s is 90 s, of which the first
        // file uses up 60 s, leaving 30 s into the second.
        QTest::newRow("two 60 s files at 75 %") << Files{{0, 60000}, {60, 60000}} << 75 << qint64(90000) << "00:01:30";
        QTest::newRow("10 s at 100 %: 2 s before the end") << Files{{0, 10000}} << 100 << qint64(8000) << "00:00:08";
        // Stopping 2 s before the end would leave only 1 s of such a short file, and the middle is
        // taken instead. The 1500 ms read as one second because fractions drop.
        QTest::newRow("3 s at 100 %: the middle") << Files{{0, 3000}} << 100 << qint64(1500) << "00:00:01";
        QTest::newRow("beyond 100 is 100") << Files{{0, 10000}} << 250 << qint64(8000) << "00:00:08";
        // Half of 120 s is 60 s, which is both the end of the first file and the start of the
        // second. The second wins, so the seek goes to 120 s while the read-out, which leaves out
        // the gap, says one minute.
        QTest::newRow("gap: the second file's start") << Files{{0, 60000}, {120, 60000}} << 50 << qint64(120000) << "00:01:00";
        // Only the 10 s file counts: half of it is 5 s, and it starts at 10 s, which makes 15 s
        // from the base.
        QTest::newRow("files without span take no part") << Files{{0, 0}, {10, 10000}, {5, -3000}} << 50 << qint64(15000) << "00:00:05";
        // At 100 % the last file of the list decides, although the first one does have a span.
        QTest::newRow("last file without span: no seek") << Files{{0, 10000}, {20, 0}} << 100 << qint64(-1) << "00:00:00";
        QTest::newRow("only files without span") << Files{{0, 0}} << 50 << qint64(-1) << "00:00:00";
    }
    void seekByPercent()
    {
        QFETCH(Files, files);
        QFETCH(int, percent);
        QFETCH(qint64, targetMs);
        QFETCH(QString, elapsed);
        Rig rig;
        rig.Load(files);
        QCOMPARE(rig.widget.Play(), 0);
        // Play sends a seek to the start by itself, so the count is taken after it to single out
        // the seek made by the percentage.
        const int seeksAfterPlay = rig.engine->seeks;
        rig.widget.OnSetProgress(percent);
        QCOMPARE(rig.Elapsed()->text(), elapsed);
        // Without a seek the flag must stay down as well, or the widget would wait for an arrival
        // that cannot come.
        if (targetMs < 0) {
            QCOMPARE(rig.engine->seeks, seeksAfterPlay);
            QVERIFY(!rig.widget.IsSeeking());
            return;
        }
        QCOMPARE(rig.engine->seeks, seeksAfterPlay + 1);
        QCOMPARE(rig.engine->lastSeek.GetTimeMS(), At(targetMs).GetTimeMS());
        QVERIFY(rig.widget.IsSeeking());
    }

    void refusedSeekClearsSeeking()
    {
        Rig rig;
        rig.Load({{0, 60000}});
        QCOMPARE(rig.widget.Play(), 0);
        // Set after Play so that only the seek under test is refused. The read-out must then stay
        // at zero and not show the 30 s that were asked for.
        rig.engine->seekRc = -9;
        rig.widget.OnSetProgress(50);
        QVERIFY(!rig.widget.IsSeeking());
        QCOMPARE(rig.Elapsed()->text(), QString("00:00:00"));
    }

    void playSetsTotalAndTitle()
    {
        Rig rig;
        rig.Load({{0, 3600000}, {3600, 125000}});
        QCOMPARE(rig.widget.Play(), 0);
        // The spans add up to 3600 s + 125 s = 3725 s, hence 01:02:05.
        QCOMPARE(rig.Total()->text(), QString("01:02:05"));
        QCOMPARE(rig.Elapsed()->text(), QString("00:00:00"));
        QCOMPARE(rig.widget.GetState(), PlayerWidget::StatePlaying);
        QCOMPARE(rig.engine->lastSeek.GetTimeMS(), At(0).GetTimeMS());
        // The title takes the first file's name. The text key itself shows here, whereas
        // realFilePlays, which sets up a ShippedLook, gets the real wording.
        QCOMPARE(rig.widget.GetFileTitle(), QString("K3706_FileName : f0.dav"));
    }

    // The poll's read-out: a time between two files reads as the end of the earlier one.
    void readOut_data()
    {
        QTest::addColumn<qint64>("nowMs");
        QTest::addColumn<QString>("elapsed");
        QTest::addColumn<int>("slider");
        // The files cover 0 to 60 s and 120 to 180 s, so the total is 120 s and the gap counts for
        // nothing. A clock of 150 s means 60 s + 30 s = 90 s played, which is 75 %.
        QTest::newRow("in the first file") << qint64(30000) << "00:00:30" << 25;
        QTest::newRow("between the files") << qint64(90000) << "00:01:00" << 50;
        QTest::newRow("in the second file") << qint64(150000) << "00:01:30" << 75;
        QTest::newRow("after the last") << qint64(500000) << "00:02:00" << 100;
        // Times outside the list are held at its ends, so neither the label nor the slider leaves
        // its range.
        QTest::newRow("before the first") << qint64(-5000) << "00:00:00" << 0;
    }
    void readOut()
    {
        QFETCH(qint64, nowMs);
        QFETCH(QString, elapsed);
        QFETCH(int, slider);
        Rig rig;
        rig.Load({{0, 60000}, {120, 60000}});
        QCOMPARE(rig.widget.Play(), 0);
        rig.engine->now = At(nowMs);
        rig.Poll();
        QCOMPARE(rig.Elapsed()->text(), elapsed);
        QCOMPARE(rig.Slider()->value(), slider);
    }

    void heldSliderIsNotMoved()
    {
        Rig rig;
        rig.Load({{0, 60000}});
        QCOMPARE(rig.widget.Play(), 0);
        // Until the release the poll must leave the handle alone; at 30 s of 60 s it would
        // otherwise pull it to 50 under the operator's hand.
        rig.widget.OnSliderPressed();
        rig.engine->now = At(30000);
        rig.Poll();
        QCOMPARE(rig.Slider()->value(), 0);
        rig.widget.OnSliderMoved(80);
        rig.widget.OnSliderReleased();
        // 80 % of 60 s is 48 s, and the label shows it without a further poll.
        QCOMPARE(rig.engine->lastSeek.GetTimeMS(), At(48000).GetTimeMS());
        QCOMPARE(rig.Elapsed()->text(), QString("00:00:48"));
    }

    // A click on the groove seeks to the clicked place.
    void clickOnGrooveSeeks()
    {
        Rig rig;
        rig.Load({{0, 60000}, {60, 60000}});
        rig.widget.resize(900, 500);
        rig.widget.show();
        // The click position is worked out from the slider's width, which is final only once the
        // window has been laid out and shown.
        QVERIFY(QTest::qWaitForWindowExposed(&rig.widget));
        QCOMPARE(rig.widget.Play(), 0);
        QSlider* slider = rig.Slider();
        const int x = QStyle::sliderPositionFromValue(0, 100, 75, slider->width());
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(x, slider->height() / 2));
        QVERIFY(rig.widget.IsSeeking());
        // One slider step is 1 % of 120 s, or 1200 ms, so the clicked pixel may be off by a single
        // step.
        QVERIFY(qAbs(rig.engine->lastSeek.GetTimeMS() - At(90000).GetTimeMS()) <= 1200);
        QCOMPARE(slider->value(), 75);
    }

    void seekWindow_data()
    {
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<bool>("arrived");
        // A seek has arrived when the clock lies between 1.5 s before and 3 s after the target,
        // both bounds included. For a target of 90 s that is 88.5 s to 93 s; the last two rows lie
        // 100 ms outside.
        QTest::newRow("1.5 s early") << qint64(-1500) << true;
        QTest::newRow("3 s late") << qint64(3000) << true;
        QTest::newRow("on target") << qint64(0) << true;
        QTest::newRow("1.6 s early") << qint64(-1600) << false;
        QTest::newRow("3.1 s late") << qint64(3100) << false;
    }
    void seekWindow()
    {
        QFETCH(qint64, offsetMs);
        QFETCH(bool, arrived);
        Rig rig;
        rig.Load({{0, 60000}, {60, 60000}});
        QCOMPARE(rig.widget.Play(), 0);
        rig.widget.OnSetProgress(75);
        // The two files follow each other without a gap, so the offset from the base is also the
        // elapsed time expected below.
        rig.engine->now = At(90000 + offsetMs);
        rig.Poll();
        QCOMPARE(rig.widget.IsSeeking(), !arrived);
        // While the engine seeks the read-out keeps the target's time.
        QCOMPARE(rig.Elapsed()->text(), arrived ? PlayerWidget::FormatDuration(90000 + offsetMs) : QString("00:01:30"));
    }

    // A seek that does not arrive is repeated once after 10 polls and given up 30 polls later.
    void seekRepeatedThenAbandoned()
    {
        Rig rig;
        rig.Load({{0, 60000}, {60, 60000}});
        QCOMPARE(rig.widget.Play(), 0);
        rig.widget.OnSetProgress(75);
        // Taken after the request, so this number already holds the first seek and only the repeat
        // adds to it.
        const int seeks = rig.engine->seeks;
        // 10 s is far outside the window around the 90 s target, so no poll can take the seek as
        // arrived.
        rig.engine->now = At(10000);
        rig.Poll(9);
        QCOMPARE(rig.engine->seeks, seeks);
        rig.Poll();
        QCOMPARE(rig.engine->seeks, seeks + 1);
        QCOMPARE(rig.engine->lastSeek.GetTimeMS(), At(90000).GetTimeMS());
        // The repeat came with poll 10. These bring the count to 39, still waiting with the
        // target's time on show, and the next one, poll 40, gives up without a third seek.
        rig.Poll(29);
        QVERIFY(rig.widget.IsSeeking());
        QCOMPARE(rig.Elapsed()->text(), QString("00:01:30"));
        rig.Poll();
        QVERIFY(!rig.widget.IsSeeking());
        QCOMPARE(rig.engine->seeks, seeks + 1);
        // From now on the read-out follows the engine's time.
        rig.Poll();
        QCOMPARE(rig.Elapsed()->text(), QString("00:00:10"));
    }

    // A pending seek that meets the end of the data stops the play after 15 polls.
    void seekBeyondEndStops()
    {
        Rig rig;
        rig.Load({{0, 60000}});
        QCOMPARE(rig.widget.Play(), 0);
        rig.widget.OnSetProgress(90);
        rig.engine->state = 0x20;
        // One poll short of the limit the widget still counts as playing; the fifteenth makes it
        // stop and drops the pending seek.
        rig.Poll(14);
        QCOMPARE(rig.widget.GetState(), PlayerWidget::StatePlaying);
        rig.Poll();
        QCOMPARE(rig.widget.GetState(), PlayerWidget::StateStopped);
        QVERIFY(!rig.widget.IsSeeking());
        // Stopped (0x01 with 0x20): no stall counting, nothing else happens.
        rig.engine->state = 0x21;
        // Twenty polls exceed the fifteen that led to the stop, so a count that kept running would
        // show up as a second Stop.
        rig.Poll(20);
        QCOMPARE(rig.engine->stops, 1);
    }

    // The end notice comes on an engine thread; only this player's stops the play.
    void endNotice_data()
    {
        QTest::addColumn<bool>("ownPlayer");
        QTest::addColumn<bool>("seeking");
        QTest::addColumn<bool>("stops");
        QTest::newRow("this player") << true << false << true;
        QTest::newRow("another player") << false << false << false;
        QTest::newRow("this player while seeking") << true << true << false;
    }
    void endNotice()
    {
        QFETCH(bool, ownPlayer);
        QFETCH(bool, seeking);
        QFETCH(bool, stops);
        Rig rig;
        rig.Load({{0, 60000}});
        QCOMPARE(rig.widget.Play(), 0);
        // Moves the slider and the label away from zero first; otherwise the reset checked at the
        // end would prove nothing.
        rig.engine->now = At(30000);
        rig.Poll();
        // No poll follows this request, so it is still pending when the notice comes, even though
        // the clock already stands at its 30 s target.
        if (seeking)
            rig.widget.OnSetProgress(50);
        // Play must have attached the callback by now; calling a null one in the thread would end
        // the whole run.
        QVERIFY(rig.engine->fn);
        void* sender = ownPlayer ? rig.engine->handle : reinterpret_cast<void*>(quintptr(0x3000));
        std::thread engineThread([&] { rig.engine->fn(rig.engine->context, 2118, sender, nullptr, nullptr); });
        // The join makes sure the callback has returned, and processEvents then runs what it may
        // have posted to the widget's thread. Checked any earlier, the state could still be the
        // old one.
        engineThread.join();
        QCoreApplication::processEvents();
        QCOMPARE(rig.widget.GetState(), stops ? PlayerWidget::StateStopped : PlayerWidget::StatePlaying);
        if (stops) {
            QCOMPARE(rig.Slider()->value(), 0);
            QCOMPARE(rig.Elapsed()->text(), QString("00:00:00"));
            // A stop clears the total too, not just the position, while the play button stays
            // usable for a replay.
            QCOMPARE(rig.Total()->text(), QString("00:00:00"));
            QVERIFY(rig.Button("playerbtnplay")->isEnabled());
        }
    }

    void pauseResumeStopReplay()
    {
        Rig rig;
        rig.Load({{0, 60000}, {60, 60000}});
        QCOMPARE(rig.widget.Play(), 0);
        QCOMPARE(rig.engine->opens, 1);
        rig.widget.OnPause();
        QCOMPARE(rig.widget.GetState(), PlayerWidget::StatePaused);
        QVERIFY(rig.Button("playerbtnplay")->isEnabled());
        QVERIFY(!rig.Button("playerbtnfaster")->isEnabled());
        // From the paused state Play resumes the open player: the resume count rises and the open
        // count stays at 1.
        QCOMPARE(rig.widget.Play(), 0);
        QCOMPARE(rig.engine->resumes, 1);
        QCOMPARE(rig.engine->opens, 1);
        QCOMPARE(rig.widget.GetState(), PlayerWidget::StatePlaying);
        // Leaves a seek pending at the stop. It must not survive, so the replay opens the files
        // anew and starts at 0 and not at 90 s.
        rig.widget.OnSetProgress(75);
        rig.widget.OnStopPlay();
        QCOMPARE(rig.widget.GetState(), PlayerWidget::StateStopped);
        QVERIFY(!rig.widget.IsSeeking());
        QCOMPARE(rig.widget.Play(), 0);
        QCOMPARE(rig.engine->opens, 2);
        QCOMPARE(rig.engine->lastSeek.GetTimeMS(), At(0).GetTimeMS());
    }

    void emptyListDoesNotPlay()
    {
        Rig rig;
        // A refused file leaves the state at StateNone, and Play then fails before it reaches the
        // engine, as the open count shows.
        QCOMPARE(rig.widget.AddFile(nullptr), -1);
        QCOMPARE(rig.widget.GetState(), PlayerWidget::StateNone);
        QCOMPARE(rig.widget.Play(), -1);
        QCOMPARE(rig.widget.GetState(), PlayerWidget::StateNone);
        QCOMPARE(rig.engine->opens, 0);
        QVERIFY(!rig.Button("playerbtnplay")->isEnabled());
    }

    // A recording server's file row plays by its own address; any other row is refused.
    void recordDataRows()
    {
        Rig rig;
        auto* other = IVMSList::CreateObject();
        QCOMPARE(rig.widget.SetRecordData(other), -4);
        other->Release();
        QCOMPARE(rig.widget.SetRecordData(nullptr), -4);
        QCOMPARE(rig.widget.GetState(), PlayerWidget::StateNone);
        auto* file = IOrvoFileInfoAV::CreateObject();
        file->SetURI(CKelString("filer://local/type=rec&format=dav&filename=/srv/rec/12.dav"));
        file->SetFileName(CKelString("12.dav"));
        QCOMPARE(rig.widget.SetRecordData(file), 0);
        // The test gives up its reference before Play, so the address that is opened must come
        // from what SetRecordData kept.
        file->Release();
        QCOMPARE(rig.widget.GetState(), PlayerWidget::StateLoaded);
        rig.widget.Play();
        QCOMPARE(rig.engine->opens, 1);
        QCOMPARE(rig.engine->lastUri, QStringLiteral("filer://local/type=rec&format=dav&filename=/srv/rec/12.dav"));
    }

    void stopButtonWhenLoaded_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("stopEnabled");
        // The mode affects only the stop button here. Play is enabled in both modes and the
        // snapshot button in neither, since nothing is playing yet.
        QTest::newRow("dialog mode") << 1 << false;
        QTest::newRow("embedded mode") << 0 << true;
    }
    void stopButtonWhenLoaded()
    {
        QFETCH(int, mode);
        QFETCH(bool, stopEnabled);
        Rig rig;
        rig.widget.SetPlayMode(mode);
        QCOMPARE(rig.widget.AddFile(NewDesc(kBase, 10000)), 0);
        QCOMPARE(rig.widget.GetState(), PlayerWidget::StateLoaded);
        QVERIFY(rig.Button("playerbtnplay")->isEnabled());
        QCOMPARE(rig.Button("playerbtnstop")->isEnabled(), stopEnabled);
        QVERIFY(!rig.Button("playerbtnsnap")->isEnabled());
    }

    void speedSteps_data()
    {
        QTest::addColumn<bool>("faster");
        QTest::addColumn<int>("from");
        QTest::addColumn<QList<int>>("steps");
        // The steps jump between -2 and 1, so 0 and -1 never occur, and at 8 or -8 a further step
        // changes nothing. That is why the last value stands twice.
        QTest::newRow("faster") << true << -8 << QList<int>{-4, -2, 1, 2, 4, 8, 8};
        QTest::newRow("slower") << false << 8 << QList<int>{4, 2, 1, -2, -4, -8, -8};
    }
    void speedSteps()
    {
        QFETCH(bool, faster);
        QFETCH(int, from);
        QFETCH(QList<int>, steps);
        Rig rig; // no player: the steps work on the play task alone
        rig.widget.SetSpeed(from);
        QList<int> seen;
        for (int i = 0; i < steps.size(); ++i) {
            faster ? rig.widget.OnFaster() : rig.widget.OnSlower();
            seen << rig.engine->speed;
        }
        QCOMPARE(seen, steps);
    }

    void title_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("cuid");
        QTest::addColumn<QString>("title");
        // The texts stay as their keys here. With a CUID, its key and value come first, then the
        // separator's key, then the usual title.
        QTest::newRow("file name") << "a.dav" << "" << "" << "K3706_FileName : a.dav";
        QTest::newRow("with a CUID") << "a.dav" << "" << "c-77" << "K4781_CUID: c-77K4782_--->K3706_FileName : a.dav";
        // Without a file name the title takes it from the address: the part after filename= if
        // there is one, otherwise what follows the last slash or backslash.
        QTest::newRow("from a kelfs URI") << "" << "kelfs://10.0.0.1/x&filename=x.dav" << "" << "K3706_FileName : x.dav";
        QTest::newRow("from a backslash path") << "" << "file:C:\\rec\\day\\y.dav" << "" << "K3706_FileName : y.dav";
        QTest::newRow("from a slash path") << "" << "file:/home/op/z.dav" << "" << "K3706_FileName : z.dav";
    }
    void title()
    {
        QFETCH(QString, name);
        QFETCH(QString, uri);
        QFETCH(QString, cuid);
        QFETCH(QString, title);
        CKelFileDesc d;
        d.SetFileName(CKelString(name));
        d.SetUri(CKelString(uri));
        d.SetCUID(CKelString(cuid));
        QCOMPARE(PlayerWidget::ComposeTitle(&d), title);
    }

    void givenTitleStays()
    {
        Rig rig;
        rig.Load({{0, 10000}});
        // Comes between loading and Play, as Play would otherwise compose a title from f0.dav.
        rig.widget.SetFileTitle("Event 12");
        QCOMPARE(rig.widget.Play(), 0);
        QCOMPARE(rig.widget.GetFileTitle(), QString("Event 12"));
    }

    void settingsChangeReapplies()
    {
        Rig rig;
        rig.Load({{0, 10000}});
        SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage);
        QCOMPARE(rig.engine->displayApplied, 0); // no player yet
        QCOMPARE(rig.widget.Play(), 0);
        // Play may apply the options itself, so the count is read afresh before the two notices.
        // Page 5 must leave it alone and the video page adds exactly one.
        const int applied = rig.engine->displayApplied;
        SysConfigPage::NotifyConfigChanged(5);
        QCOMPARE(rig.engine->displayApplied, applied);
        SysConfigPage::NotifyConfigChanged(SysConfigPage::VideoPage);
        QCOMPARE(rig.engine->displayApplied, applied + 1);
    }

    // The saved picture goes to the desktop's opener as one argument; no shell is involved.
    void snapshotOpensPicture()
    {
        QStringList started;
        // Replaces the starter for the whole process, so nothing is really launched. The old one
        // is put back at the end because this lambda refers to the local list.
        auto old = Platform::SetProcessStarter([&](const QString& program, const QStringList& args, const QString&, qint64*) {
            started << program << args;
            return true;
        });
        {
            Rig rig;
            rig.Load({{0, 10000}});
            QCOMPARE(rig.widget.Play(), 0);
            // A shell would split this path at the space and end the command at the ampersand;
            // both characters have to arrive within one list element.
            rig.engine->snapPath = "/tmp/shots/a b&c.jpg";
            rig.widget.OnSnap();
            QCOMPARE(started, (QStringList{"xdg-open", "/tmp/shots/a b&c.jpg"}));
            QVERIFY(rig.engine->snapTarget.startsWith("filew://local/type=pic&format=jpg&pathname="));

            started.clear();
            rig.engine->snapRc = -9;
            // The failure brings up a message box that would otherwise wait for someone to close
            // it. The 0 afterwards restores the setting for later tests.
            INFRA::MessageBox::SetAutoCloseMs(10);
            rig.widget.OnSnap();
            INFRA::MessageBox::SetAutoCloseMs(0);
            QCOMPARE(INFRA::MessageBox::LastText(), QString("K0805_CaptureFailed"));
            QVERIFY(started.isEmpty());
        }
        Platform::SetProcessStarter(old);
    }

    // A real file through the media engine: it plays and the read-out runs; then the dialog as
    // the operator sees it.
    void realFilePlays()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        TestVideoSpec spec;
        spec.path = dir.filePath("clip.mp4");
        spec.codec = H264OrFallback();
        spec.frames = 250; // 10 s
        QCOMPARE(WriteTestVideo(spec), 0);
        CKelString uri;
        QCOMPARE(MediaHelper::LocalFileUri(spec.path, &uri), 0);
        CKelFileDescList files(true);
        auto* d = new CKelFileDesc;
        d->SetUri(uri);
        // The descriptor carries an address but no times, so the ten seconds checked below have to
        // be found from the file itself.
        files.Add(d);
        QCOMPARE(KelRecordGetFileDesc(&files), 0);

        // Stands before the player so that the look is in place when the widgets are built, and is
        // destroyed after them.
        ShippedLook look;
        QVERIFY(look.loaded);
        DornPlayer player;
        player.SetPlayMode(1);
        player.SetFileList(files);
        player.resize(1280, 720);
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        QCOMPARE(player.Play(), 0);
        PlayerWidget* w = player.GetPlayerWidget();
        auto* elapsed = w->findChild<QLabel*>("labelProgressS");
        QCOMPARE(w->findChild<QLabel*>("labelProgressE")->text(), QString("00:00:10"));
        // Comparing the texts works because both have the fixed form HH:MM:SS, whose order as text
        // is the order in time.
        QTRY_VERIFY_WITH_TIMEOUT(elapsed->text() >= QString("00:00:02"), 30000);
        QCOMPARE(w->GetState(), PlayerWidget::StatePlaying);

        QCOMPARE(player.size(), QSize(1280, 720));
        // Every button of the bar shows a picture.
        for (QToolButton* b : w->findChildren<QToolButton*>())
            if (b->isVisible() && b->objectName().startsWith(QLatin1String("playerbtn")))
                QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        QStringList cut = CutTexts(&player);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        const QImage shot = player.grab().toImage();
        QCOMPARE(shot.size(), QSize(1280, 720));
        // Kept for a person to look at; whether the saving works does not affect the result.
        shot.save(QDir(QDir::homePath()).filePath("clipplayer_1280x720.png"));
        // The play window shows the clip's picture, not an empty cell.
        QWidget* window = w->findChild<QWidget*>("widgetPlayWindow");
        const QImage picture = window->grab().toImage();
        // Looks at every fourth pixel in both directions. A plain or two-coloured area counts as
        // empty, so more than two colours are needed.
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                colours.insert(picture.pixel(x, y));
        QVERIFY2(colours.size() > 2, "the play window shows no picture");
        QCOMPARE(player.GetTitle(), QString("File Name : clip.mp4"));
    }
};

// The class is known only in this source, so main receives it as a plain QObject, which it owns
// and deletes after the run.
QObject* NewPlayerTest()
{
    return new TestPlayer;
}

#include "tst_player.moc"
