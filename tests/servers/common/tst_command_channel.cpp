/*
 * Drives the shared memory blocks that carry one-word commands between programs, with sender,
 * receiver and a raw view of the block all inside one process. A typical test sends or writes a
 * word, polls once, then checks which callback ran and which bytes are left. The blocks are real
 * and found by name, so a word left behind can be seen by whoever still holds the same block.
 * Further tests cover how long a block lives, which data folder it belongs to, the repeated poll
 * on a widget, and the arithmetic that centres a window.
 */
#include "CommandChannel.h"

#include <SightInfra/ShareMemory.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A second party's view of a block: what SightServer or another panel sees.
class Block
{
public:
    // The temporary string lives only until the create call returns, so the name pointer must not
    // be needed after that.
    explicit Block(const QString& name) : m_handle(ShareMemoryCreate(name.toStdString().c_str(), 1)) {}
    ~Block() { ShareMemoryDelete(m_handle); }
    QByteArray Read() const
    {
        // Filled with 0x7f so that bytes a read does not deliver cannot pass for zeros. A failed
        // read gives a null array, which never equals a full-sized block.
        QByteArray data(ShareMemoryBlockSize, '\x7f');
        if (ShareMemoryRead(m_handle, 1, data.data(), data.size()) != 0)
            return QByteArray();
        return data;
    }
    // Hands over just the given bytes, so a caller that wants a terminator must include it, as in
    // QByteArray("stop", 5). Passing Zeros() empties the block.
    void Write(const QByteArray& bytes) { ShareMemoryWrite(m_handle, ShareMemoryBlockSize, 1, bytes.constData(), bytes.size()); }

private:
    SHAREMEMORY_HANDLE m_handle;
};

QByteArray Zeros()
{
    return QByteArray(ShareMemoryBlockSize, '\0');
}

// Gives what a whole block should look like with a word in it. As many bytes are replaced as the
// word has, so the size stays the same: "stop" becomes s, t, o, p and zeros to the end. Comparing
// whole blocks also catches leftovers of a longer, earlier word.
QByteArray Holding(const QByteArray& word)
{
    QByteArray data = Zeros();
    data.replace(0, word.size(), word);
    return data;
}

} // namespace

// Qt Test runs these private slots in the order they are declared. Where a slot has a partner
// ending in _data, the slot runs once for each row, with fresh local objects.
class TestCommandChannel : public QObject
{
    Q_OBJECT

private slots:
    void blockNames()
    {
        QCOMPARE(CommandChannel::BlockName(0), QString("SightEventsShareMem"));
        QCOMPARE(CommandChannel::BlockName(1), QString("SightRecorderShareMem"));
        QVERIFY(CommandChannel::BlockName(2).isEmpty());
    }

    void showRaisesAndClears_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("match");
        // The match mode travels as an int and is cast back in the test. Plain "show" has to work
        // in both modes.
        QTest::newRow("recorder") << 1 << int(CommandReceiver::WholeWord);
        QTest::newRow("events") << 0 << int(CommandReceiver::Prefix);
    }
    void showRaisesAndClears()
    {
        QFETCH(int, type);
        QFETCH(int, match);
        CommandSender sender;
        CommandReceiver receiver(CommandChannel::BlockName(type), CommandReceiver::ShowMatch(match));
        Block view(CommandChannel::BlockName(type));
        int shown = 0, stopped = 0;
        QByteArray duringShow;
        // Reading the block from inside the callback pins down the order: a "show" is still in the
        // block while onShow runs, and is cleared after it. For "stop" the order is the reverse,
        // see stopClearsBeforeTheExit.
        receiver.onShow = [&] { ++shown; duringShow = view.Read(); };
        receiver.onStop = [&] { ++stopped; };
        QVERIFY(sender.SendShow(type));
        QCOMPARE(view.Read(), Holding("show"));
        QCOMPARE(receiver.Poll(), CommandReceiver::Shown);
        QCOMPARE(shown, 1);
        QCOMPARE(stopped, 0);
        QCOMPARE(duringShow, Holding("show"));
        QCOMPARE(view.Read(), Zeros());
        // Nothing more to do at the next poll.
        QCOMPARE(receiver.Poll(), CommandReceiver::Nothing);
        QCOMPARE(shown, 1);
    }

    void onlyTheAddressedBlock()
    {
        CommandSender sender;
        Block events(CommandChannel::BlockName(0));
        Block recorder(CommandChannel::BlockName(1));
        QVERIFY(sender.SendStop(1));
        QCOMPARE(recorder.Read(), Holding("stop"));
        QCOMPARE(events.Read(), Zeros());
        // Only types 0 and 1 have a block. The send must report failure for 2 and -1, and must not
        // fall back to writing into block 0.
        QVERIFY(!sender.SendStop(2));
        QVERIFY(!sender.SendShow(-1));
        QCOMPARE(events.Read(), Zeros());
        // No receiver polled here, so the test empties the block itself.
        recorder.Write(Zeros());
    }

    void showThenStopOnlyStops()
    {
        CommandSender sender;
        CommandReceiver receiver(CommandChannel::BlockName(1), CommandReceiver::WholeWord);
        int shown = 0, stopped = 0;
        receiver.onShow = [&] { ++shown; };
        receiver.onStop = [&] { ++stopped; };
        sender.SendShow(1);
        // Both words go out before the first poll. The block holds a single command, so "stop"
        // overwrites "show" and the one poll finds nothing of the earlier word.
        sender.SendStop(1);
        QCOMPARE(receiver.Poll(), CommandReceiver::Stopped);
        QCOMPARE(shown, 0);
        QCOMPARE(stopped, 1);
    }

    void stopClearsBeforeTheExit()
    {
        CommandSender sender;
        // This view outlives the first receiver's scope and so keeps the block alive. Without it
        // the second receiver could find a fresh, empty block, and the test would say nothing
        // about clearing.
        Block view(CommandChannel::BlockName(0));
        QByteArray atExit;
        {
            CommandReceiver receiver(CommandChannel::BlockName(0), CommandReceiver::Prefix);
            // Captures the block at the moment the panel would begin to exit. It must already be
            // zero, since a word cleared only afterwards could survive a quick exit and stop the
            // next start.
            receiver.onStop = [&] { atExit = view.Read(); };
            sender.SendStop(0);
            QCOMPARE(receiver.Poll(), CommandReceiver::Stopped);
        }
        QCOMPARE(atExit, Zeros());
        // The panel started again runs on: no old word waits for it.
        CommandReceiver again(CommandChannel::BlockName(0), CommandReceiver::Prefix);
        int stopped = 0;
        again.onStop = [&] { ++stopped; };
        QCOMPARE(again.Poll(), CommandReceiver::Nothing);
        QCOMPARE(stopped, 0);
    }

    void showWithMoreLetters_data()
    {
        QTest::addColumn<int>("match");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("cleared");
        // For "showX", WholeWord sees a different word, does nothing and leaves it in place.
        // Prefix is content with the first four letters, so it shows and clears.
        QTest::newRow("recorder ignores it") << int(CommandReceiver::WholeWord) << int(CommandReceiver::Nothing) << false;
        QTest::newRow("events shows") << int(CommandReceiver::Prefix) << int(CommandReceiver::Shown) << true;
    }
    void showWithMoreLetters()
    {
        QFETCH(int, match);
        QFETCH(int, result);
        QFETCH(bool, cleared);
        const QString name = QStringLiteral("PanelTestShowX");
        CommandReceiver receiver(name, CommandReceiver::ShowMatch(match));
        Block view(name);
        // Six bytes are the five letters and the closing zero.
        view.Write(QByteArray("showX", 6));
        int shown = 0;
        receiver.onShow = [&] { ++shown; };
        QCOMPARE(int(receiver.Poll()), result);
        QCOMPARE(shown, result == CommandReceiver::Shown ? 1 : 0);
        QCOMPARE(view.Read(), cleared ? Zeros() : Holding("showX"));
    }

    void otherWordsStay_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::newRow("another word") << QByteArray("hide");
        QTest::newRow("upper case") << QByteArray("STOP");
        // In Prefix mode too, only "show" may have letters after it; "stop" must match as a whole.
        QTest::newRow("stop with more") << QByteArray("stopX");
        QTest::newRow("prefix of show") << QByteArray("sho");
    }
    void otherWordsStay()
    {
        QFETCH(QByteArray, word);
        for (int match : {int(CommandReceiver::WholeWord), int(CommandReceiver::Prefix)}) {
            const QString name = QStringLiteral("PanelTestOther");
            CommandReceiver receiver(name, CommandReceiver::ShowMatch(match));
            Block view(name);
            // Adding the zero ends the word, so "hide" is written as five bytes.
            view.Write(word + '\0');
            int acted = 0;
            receiver.onShow = [&] { ++acted; };
            receiver.onStop = [&] { ++acted; };
            QCOMPARE(receiver.Poll(), CommandReceiver::Nothing);
            // The second poll shows that an unknown word is neither used up nor acted on later.
            QCOMPARE(receiver.Poll(), CommandReceiver::Nothing);
            QCOMPARE(acted, 0);
            QCOMPARE(view.Read(), Holding(word));
            view.Write(Zeros());
        }
    }

    // An open that failed: reads fail and leave the buffer, writes do nothing, polls act never.
    void failedOpen()
    {
        // An empty name cannot be opened, yet the handle is not null. It still has to be deleted,
        // and success has to be judged by the results of the calls, which are -1.
        SHAREMEMORY_HANDLE failed = ShareMemoryCreate("", 1);
        QVERIFY(failed);
        char buffer[ShareMemoryBlockSize];
        memset(buffer, 'x', sizeof buffer);
        QCOMPARE(ShareMemoryRead(failed, 1, buffer, ShareMemoryBlockSize), -1);
        QCOMPARE(buffer[0], 'x');
        QCOMPARE(ShareMemoryWrite(failed, ShareMemoryBlockSize, 1, "stop", 5), -1);
        ShareMemoryDelete(failed);
        QCOMPARE(ShareMemoryRead(nullptr, 1, buffer, ShareMemoryBlockSize), -1);

        // Poll reports Failed and not Nothing here, so a caller can tell a block that did not open
        // from one that is empty.
        CommandReceiver receiver(QString(), CommandReceiver::WholeWord);
        int acted = 0;
        receiver.onStop = [&] { ++acted; };
        QCOMPARE(receiver.Poll(), CommandReceiver::Failed);
        QCOMPARE(acted, 0);
    }

    // A word waits for a receiver that starts later while the sender holds the block; a block
    // that no running party holds any more opens empty, also after a holder that crashed.
    void blockLifetime()
    {
        const QString name = QStringLiteral("PanelTestLifetime");
        {
            // The second view opens after the write and must still see the word, so opening an
            // existing block may not clear it. Both views close at the end of this scope, which
            // leaves the block without a holder.
            Block sender(name);
            sender.Write(QByteArray("stop", 5));
            Block later(name);
            QCOMPARE(later.Read(), Holding("stop"));
        }
        QCOMPARE(Block(name).Read(), Zeros());

        // The parent holds no view at this point, so the child is the only holder and its end
        // leaves the block abandoned.
        const pid_t child = ::fork();
        if (child == 0) {
            SHAREMEMORY_HANDLE h = ShareMemoryCreate(name.toStdString().c_str(), 1);
            ShareMemoryWrite(h, ShareMemoryBlockSize, 1, "stop", 5);
            ::_exit(0); // ends without releasing the block
        }
        QVERIFY(child > 0);
        int status = 0;
        // Waiting for the child makes sure it is gone before the block is opened again; otherwise
        // it might still hold the block with "stop" in it.
        QCOMPARE(::waitpid(child, &status, 0), child);
        QCOMPARE(Block(name).Read(), Zeros());
    }

    // The programs of one installation (one data folder) meet on a block, whatever path names
    // that folder; another installation of the same user, with the same temporary folder, has
    // blocks of its own: its SightServer's "stop" never reaches this one's panels.
    void blocksOfOneInstallationOnly()
    {
        // Both installations use this same name. Only XDG_DATA_HOME differs, so the data folder
        // alone must keep their blocks apart.
        const QString name = CommandChannel::BlockName(CommandChannel::EventService);
        const QByteArray home = qgetenv("XDG_DATA_HOME");
        QTemporaryDir other;
        QVERIFY(other.isValid());
        // The variable is changed only while the block is being opened and is put back at once.
        // The block stays with the folder that was set at that moment, so later reads and writes
        // need no switching.
        auto openWith = [&](const QByteArray& dataHome) {
            qputenv("XDG_DATA_HOME", dataHome);
            auto block = std::make_unique<Block>(name);
            qputenv("XDG_DATA_HOME", home);
            return block;
        };
        Block mine(name);
        QCOMPARE(mine.Read(), Zeros());
        {
            auto theirs = openWith(QFile::encodeName(other.path()));
            theirs->Write(QByteArray("stop", 5));
            QCOMPARE(theirs->Read(), Holding("stop"));
            QCOMPARE(mine.Read(), Zeros());
        }
        // The folder must exist, or "/sub/.." would not resolve to the home folder. The two
        // spellings differ as text but name one folder, so both views must share a block.
        QVERIFY(QDir().mkpath(QString::fromLocal8Bit(home) + QStringLiteral("/sub")));
        auto sibling = openWith(home + "/sub/..");
        sibling->Write(QByteArray("show", 5));
        QCOMPARE(mine.Read(), Holding("show"));
        mine.Write(Zeros());
    }

    // A panel's poll on its window: "show" brings the hidden window up centred on the
    // cursor's screen, "stop" asks the panel to end; both clear the block.
    void pollOnWindow()
    {
        QWidget window;
        window.resize(400, 300);
        // A place away from the centre, so that merely showing the window would not satisfy the
        // position check below.
        window.move(3, 5);
        CommandPoll poll(CommandChannel::BlockName(1), CommandReceiver::WholeWord, &window);
        QSignalSpy stops(&poll, &CommandPoll::stopRequested);
        poll.Start(20);
        CommandSender sender;
        Block view(CommandChannel::BlockName(1));
        sender.SendShow(1);
        QTRY_VERIFY(window.isVisible());
        // The window becomes visible before the word is cleared, so the clearing is waited for on
        // its own. The QTRY macros keep the event loop running, which lets the polls happen.
        QTRY_COMPARE(view.Read(), Zeros());
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        // With the cursor on no screen there is no expected position, and the check is left out.
        if (screen)
            QCOMPARE(window.pos(), CommandChannel::CentredPosition(screen->geometry(), window.size()));
        QCOMPARE(stops.count(), 0);
        sender.SendStop(1);
        QTRY_COMPARE(stops.count(), 1);
        // No waiting is needed here: for "stop" the block is cleared before the request is passed
        // on.
        QCOMPARE(view.Read(), Zeros());
        poll.Stop();
    }

    void centredPosition_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("position");
        // Half of the free space on each axis, less a fixed 24 in height: (1280 - 800) / 2 = 240
        // and (720 - 500) / 2 - 24 = 86.
        QTest::newRow("first screen") << QRect(0, 0, 1280, 720) << QSize(800, 500) << QPoint(240, 86);
        // Integer division drops the half: 479 / 2 = 239 and 219 / 2 - 24 = 85.
        QTest::newRow("odd remainder") << QRect(0, 0, 1280, 720) << QSize(801, 501) << QPoint(239, 85);
        // The screen's own origin is added, so x is 1280 + (1920 - 800) / 2 = 1840.
        QTest::newRow("second screen") << QRect(1280, 0, 1920, 1080) << QSize(800, 500) << QPoint(1280 + 560, 266);
        QTest::newRow("screen above") << QRect(0, -1080, 1920, 1080) << QSize(1000, 600) << QPoint(460, -1080 + 240 - 24);
        // Larger than the screen: the halves are truncated toward zero.
        QTest::newRow("larger window") << QRect(0, 0, 1000, 700) << QSize(1281, 751) << QPoint(-140, -25 - 24);
    }
    void centredPosition()
    {
        QFETCH(QRect, screen);
        QFETCH(QSize, window);
        QFETCH(QPoint, position);
        QCOMPARE(CommandChannel::CentredPosition(screen, window), position);
        QPoint got;
        // Screens are counted from zero, so number 1 picks the second entry. The tiny first screen
        // would give a different position if the wrong one were taken.
        QVERIFY(CommandChannel::CentreOnScreen(1, {QRect(0, 0, 10, 10), screen}, window, &got));
        QCOMPARE(got, position);
    }

    void cursorOnNoScreen_data()
    {
        QTest::addColumn<int>("number");
        // The list below has two screens, so 0 and 1 are the valid numbers, and 2 is the first one
        // past the end.
        QTest::newRow("none") << -1;
        QTest::newRow("past the list") << 2;
        QTest::newRow("far past") << 99;
    }
    void cursorOnNoScreen()
    {
        QFETCH(int, number);
        QPoint position(7, 7);
        QVERIFY(!CommandChannel::CentreOnScreen(number, {QRect(0, 0, 1280, 720), QRect(1280, 0, 1280, 720)},
                                                QSize(800, 500), &position));
        // On failure the output must stay as the caller set it; (7, 7) stands for that earlier
        // value.
        QCOMPARE(position, QPoint(7, 7));
    }
};

// A GUI application is needed, since pollOnWindow creates a real widget and asks for screens.
QTEST_MAIN(TestCommandChannel)
#include "tst_command_channel.moc"
