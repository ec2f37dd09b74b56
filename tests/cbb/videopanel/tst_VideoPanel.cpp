// The toolkit's video panel playing through the media engine: a 2 x 2 grid of generated files,
// pages and cell operations, stream errors shown in the cell, stream switch of a cell.

#include "support/ShotDir.h"
#include "TestVideo.h"

#include <KelBase/CKelString.h>
#include <KelCore/KelCore.h>
#include <SightInfra/VideoPanel.h>
#include <VideoPanelEngine.h>
#include <test/KelPlayerTest.h>

#include <QDir>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

using INFRA::VideoGrid;
using INFRA::VideoPanel;

namespace {
// "tst://cam/mode=real&idc=1&ids=N" plays file N of the fixture (1 main, 2 sub).
QString g_streams[4];
// Takes the single digit after "ids=": "ids=2" gives g_streams[2], and a URL without "ids=" plays
// file 1. Any other digit, such as the 3 that the stream switch test asks for, is refused with
// NoSuchFile and leaves out untouched. A non-digit reads as 0 and is refused the same way.
int ResolveTest(void*, const char* url, CKelString* out)
{
    const QByteArray u(url);
    const int at = u.indexOf("ids=");
    const int n = at >= 0 ? u.mid(at + 4, 1).toInt() : 1;
    if (n < 1 || n > 2)
        return KelMediaError::NoSuchFile;
    *out = CKelString(g_streams[n]);
    return 0;
}

// Reads the stamp from what the view paints. The tests take a value above 0 as a sign that a
// picture is up, and a growing value as a sign that it moves.
int StampOf(QWidget* view)
{
    return ReadStamp(view->grab().toImage());
}

// Players whose open waits at a gate that the test opens, recording what ran on which thread.
struct Gate
{
    // Held for the log, the thread sets, the counters and the notices, which the players' threads
    // and the test thread both touch.
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    // What Bind and Open answer; 0 is success. A test sets them before it calls PlayLive.
    int bindRc = 0, openRc = 0;
    QStringList log;
    QSet<QThread*> openThreads, closeThreads, deleteThreads;
    // waiting is the number of opens blocked at the gate right now; deleted counts destroyed
    // players since the last init().
    int waiting = 0, deleted = 0;
    QHash<QByteArray, INFRA::IVideoCellPlayer::Notice> notices; // of players not yet closed
};
// Null until gatedPlayers() sets it. init() uses that to leave the tests on the real engine alone.
Gate* g_gate = nullptr;

// A player without media: it logs its calls in the gate and blocks in Open until the gate is
// opened, so a test can act on a cell at a moment when its open is surely under way.
class GatedPlayer : public INFRA::IVideoCellPlayer
{
public:
    ~GatedPlayer() override
    {
        std::lock_guard<std::mutex> l(g_gate->mutex);
        ++g_gate->deleted;
        g_gate->deleteThreads.insert(QThread::currentThread());
    }
    void SetNotice(Notice notice) override { m_notice = std::move(notice); }
    int Bind(QWidget*) override
    {
        m_bound = g_gate->bindRc == 0;
        return g_gate->bindRc;
    }
    bool Bound() const override { return m_bound; }
    int Open(const QByteArray& url, QWidget*, const QByteArray&) override
    {
        // A unique_lock, because the wait below has to give the mutex back while it blocks;
        // otherwise Waiting(), Fire() and OpenGate() could not get in.
        std::unique_lock<std::mutex> l(g_gate->mutex);
        m_url = url;
        g_gate->log << QStringLiteral("open ") + QString::fromLatin1(url);
        g_gate->openThreads.insert(QThread::currentThread());
        // Registered before the wait, so Fire() can send a notice from a player whose open has not
        // returned yet.
        g_gate->notices.insert(url, m_notice);
        ++g_gate->waiting;
        g_gate->cv.notify_all();
        // A gate that is already open lets the player straight through; it stays open until init()
        // shuts it.
        g_gate->cv.wait(l, [] { return g_gate->open; });
        --g_gate->waiting;
        m_running = g_gate->openRc == 0;
        return g_gate->openRc;
    }
    int SwitchStream(int) override { return 0; }
    // Logs only the first close of a player that was opened. The tests compare the whole log, so
    // repeated closes, or the close of a player whose Bind failed, must add no line.
    void Close() override
    {
        std::lock_guard<std::mutex> l(g_gate->mutex);
        if (m_closed || m_url.isEmpty())
            return;
        m_closed = true;
        m_running = false;
        g_gate->notices.remove(m_url);
        g_gate->log << QStringLiteral("close ") + QString::fromLatin1(m_url);
        g_gate->closeThreads.insert(QThread::currentThread());
    }
    // The player's own address serves as a handle that is not null, which is what GetPlayer() is
    // tested for.
    void* Handle() const override { return const_cast<GatedPlayer*>(this); }
    unsigned State() const override { return m_running ? 0x10 : 0x01; }

private:
    Notice m_notice;
    QByteArray m_url;
    bool m_bound = false, m_closed = false;
    // Atomic because State() reads it without the gate's mutex, while Open and Close write it from
    // other threads.
    std::atomic<bool> m_running{false};
};

// Sends a notice of the (not yet closed) player of url, as its engine thread would.
bool Fire(const QByteArray& url, unsigned code, int status)
{
    // Copied under the lock but called after it is released: the receiver may end up in Close(),
    // which takes the same mutex. An unknown or closed URL yields an empty notice and false.
    INFRA::IVideoCellPlayer::Notice n;
    {
        std::lock_guard<std::mutex> l(g_gate->mutex);
        n = g_gate->notices.value(url);
    }
    if (!n)
        return false;
    // Joined at once, so the notice call has returned when Fire() does. Whatever it queued for the
    // UI thread still needs the event loop to run.
    std::thread([n, code, status] { n(code, status); }).join();
    return true;
}

// Tests poll this until it is 1 to know that the open has reached the gate.
int Waiting()
{
    std::lock_guard<std::mutex> l(g_gate->mutex);
    return g_gate->waiting;
}

// The flag changes under the mutex, so a player that has just checked it and is about to sleep
// can't miss the wake-up.
void OpenGate()
{
    {
        std::lock_guard<std::mutex> l(g_gate->mutex);
        g_gate->open = true;
    }
    g_gate->cv.notify_all();
}
} // namespace

// The order of the slots matters, as Qt Test runs them as declared. The tests ahead of
// gatedPlayers() that play video use the media engine's players; that slot swaps in GatedPlayer
// for those after it, and noEngineNoPicture() removes the factory and then installs the engine
// again. The talk tests replace the talk engine in the same way, and talkOnTheEngine() brings the
// real one back.
class TestVideoPanel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The same kind of recording in two sizes, 320 x 240 and 160 x 120, so the picture size tells
    // which stream is playing.
    QString m_main, m_sub;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        av_log_set_level(AV_LOG_ERROR);
        TestVideoSpec spec;
        spec.codec = H264OrFallback();
        spec.frames = 750; // 30 s: plays through every test
        spec.path = m_main = m_dir.filePath(QStringLiteral("main.mp4"));
        QCOMPARE(WriteTestVideo(spec), 0);
        // Codec and length carry over from the main file; only the size and the path differ.
        spec.width = 160;
        spec.height = 120;
        spec.path = m_sub = m_dir.filePath(QStringLiteral("sub.mp4"));
        QCOMPARE(WriteTestVideo(spec), 0);
        // The index is the "ids" digit of the test URLs, so entry 0 stays empty.
        g_streams[1] = m_main;
        g_streams[2] = m_sub;
        // The open timeout of 2 s is well under the 15 s that the tests wait for an answer.
        KelCoreSettings s = KelCoreGetSettings();
        s.openTimeoutMs = 2000;
        KelCoreSetSettings(s);
        // Sends the "tst" addresses through ResolveTest, which turns them into one of the two
        // files.
        KelCoreSetUrlResolver("tst", &ResolveTest, nullptr);
        MediaHelper::InstallVideoPanelEngine();
    }

    // The engine's players behind live cells give back the notice of every picture: cells that
    // played and closed leave none of their pictures' bytes held.
    void liveCellsGiveFrameNoticesBack()
    {
        {
            // The inner block destroys the panel before the last check, which expects the count to
            // fall to 0.
            VideoPanel panel;
            panel.resize(640, 240);
            panel.SetGridLayout(1, 2, -1, -1);
            panel.show();
            QVERIFY(QTest::qWaitForWindowExposed(&panel));
            for (int i = 0; i < 2; ++i)
                QCOMPARE(panel.GetIndexGrid(i)->PlayLive(m_main.toLocal8Bit(), nullptr, nullptr, false), 0);
            const QList<QWidget*> views = panel.GetAllViews();
            QCOMPARE(views.size(), 2);
            for (int i = 0; i < 2; ++i) {
                QTRY_VERIFY_WITH_TIMEOUT(StampOf(views[i]) > 0, 15000);
                // Waiting until the stamp is more than 5 further on gives each cell several
                // pictures, so if their packets were kept the count would pass the 2 allowed
                // below.
                const int first = StampOf(views[i]);
                // A few pictures later.
                QTRY_VERIFY_WITH_TIMEOUT(StampOf(views[i]) > first + 5, 15000);
            }
            // At most the one being delivered by each player.
            QVERIFY2(KelPlayerTest::LiveFramePackets() <= 2, qPrintable(QString::number(KelPlayerTest::LiveFramePackets())));
        }
        // Polled, since the last packets may be given back a little after the panel is gone.
        QTRY_COMPARE_WITH_TIMEOUT(KelPlayerTest::LiveFramePackets(), 0, 15000);
    }

    void gridOfFourPlays()
    {
        VideoPanel panel;
        panel.resize(640, 480);
        panel.SetGridLayout(2, 2, -1, -1);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QCOMPARE(panel.GridCount(), 4);
        QSignalSpy status(&panel, &VideoPanel::signalPlayStatusChanged);
        // Cells 0 and 2 play the main file, 1 and 3 the sub file. A return of 0 only says that the
        // open was started.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(panel.GetIndexGrid(i)->PlayLive((i % 2 ? m_sub : m_main).toLocal8Bit(), nullptr, nullptr, false), 0);
        const QList<QWidget*> views = panel.GetAllViews();
        QCOMPARE(views.size(), 4);
        for (int i = 0; i < 4; ++i) {
            // The player shows up in the cell once its open has answered, so it is waited for and
            // not checked directly after PlayLive.
            QTRY_VERIFY_WITH_TIMEOUT(panel.GetIndexGrid(i)->GetPlayer(), 15000);
            QCOMPARE(panel.GetPlayerWnd(i), views[i]);
            QTRY_VERIFY_WITH_TIMEOUT(StampOf(views[i]) > 0, 15000);
            QTRY_VERIFY_WITH_TIMEOUT(panel.GetIndexGrid(i)->GetPlayView()->HaveVideo(), 15000);
            QVERIFY(panel.GetIndexGrid(i)->IsPlaying());
        }
        // At least one status change for each of the four cells.
        QVERIFY(status.count() >= 4);
        // Moving pictures: every cell's stamp advances.
        int before[4];
        // All four stamps are taken before the first wait, so each cell has to move on from its
        // own earlier picture.
        for (int i = 0; i < 4; ++i)
            before[i] = StampOf(views[i]);
        for (int i = 0; i < 4; ++i)
            QTRY_VERIFY_WITH_TIMEOUT(StampOf(views[i]) > before[i], 15000);
        QVERIFY(panel.grab().save(ShotPath(QStringLiteral("videopanel_2x2.png"))));
        // Closing a cell stops its player and leaves the others playing.
        panel.CloseGrid(1, true);
        // The cell has let go of its player by the time CloseGrid returns, so nothing is polled
        // here.
        QVERIFY(!panel.GetIndexGrid(1)->GetPlayer());
        QVERIFY(!panel.GetIndexGrid(1)->IsPlaying());
        QVERIFY(panel.GetIndexGrid(0)->IsPlaying());
        panel.ClosePanel();
        for (int i = 0; i < 4; ++i)
            QVERIFY(!panel.GetIndexGrid(i)->GetPlayer());
    }

    void panelDiesWhilePlaying()
    {
        // The panel's players are joined before their windows go; nothing runs after.
        auto* panel = new VideoPanel;
        panel->resize(320, 240);
        panel->SetGridLayout(2, 2);
        panel->show();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(panel->GetIndexGrid(i)->PlayLive(m_main.toLocal8Bit()), 0);
        // Only the last cell is waited for; the other three may be at any stage of opening or
        // playing when the panel is deleted.
        QTRY_VERIFY_WITH_TIMEOUT(panel->GetIndexGrid(3)->GetPlayView()->HaveVideo(), 15000);
        delete panel;
        // Keeps the event loop running for a moment, so that a call still queued for the dead
        // panel would show itself here.
        QTest::qWait(200);
    }

    void pagesAndCells()
    {
        VideoPanel panel;
        panel.resize(400, 400);
        // Eight cells at 2 x 2 to a page make two pages. Pages count from 0, so page 1 shows cells
        // 4 to 7 and cell 0 is hidden.
        panel.SetGridLayout(2, 2, 1, 8);
        panel.show();
        QCOMPARE(panel.GridCount(), 8);
        QCOMPARE(panel.GetPageCount(), 2);
        QCOMPARE(panel.GetCurrentPage(), 1);
        QVERIFY(panel.GetIndexGrid(4)->isVisible());
        QVERIFY(!panel.GetIndexGrid(0)->isVisible());
        // The views of hidden pages are in the list as well, and an index past the last cell gives
        // null.
        QCOMPARE(panel.GetAllViews().size(), 8);
        QVERIFY(!panel.GetIndexGrid(8));
        QSignalSpy selected(&panel, &VideoPanel::SignalGridSelected);
        QTest::mouseClick(panel.GetIndexGrid(5), Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(panel.GetCurrentGrid(), 5);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(panel.GetCurrentView(), panel.GetIndexGrid(5)->GetPlayView());
        VideoGrid* a = panel.GetIndexGrid(4);
        VideoGrid* b = panel.GetIndexGrid(6);
        // Kept from before the exchange: the cell that was number 6 must take over both index 4
        // and this rectangle. An index outside the grid, such as 99, makes the exchange fail.
        const QRect ra = a->geometry();
        QVERIFY(panel.ExchangeGrid(4, 6));
        QCOMPARE(panel.GetIndexGrid(4), b);
        QCOMPARE(b->Index(), 4);
        QCOMPARE(b->geometry(), ra);
        QVERIFY(!panel.ExchangeGrid(4, 99));
        // A smaller layout drops the cells beyond it and keeps the first ones.
        IVMSDataPanelGrid rec;
        // The record is bound to cell 0, the only one left after the change to a single cell, so
        // its stream and URL must survive that change.
        rec.SetStream(2);
        rec.SetStreamURL(m_main.toLocal8Bit());
        panel.GetIndexGrid(0)->SetGridData(&rec);
        panel.SetGridLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(1));
        QCOMPARE(panel.GridCount(), 1);
        QCOMPARE(panel.GetPageCount(), 1);
        QVERIFY(panel.GetIndexGrid(0)->GetBinded());
        QCOMPARE(panel.GetIndexGrid(0)->GetStream(), 2);
        // An empty URL plays the bound record's.
        QCOMPARE(panel.GetIndexGrid(0)->PlayLive(QByteArray()), 0);
        QTRY_VERIFY_WITH_TIMEOUT(panel.GetIndexGrid(0)->GetPlayer(), 15000);
        panel.CloseGrid(0, true);
        // This close also dropped the bound record, so an empty URL has nothing to fall back on
        // and PlayLive answers -9.
        QVERIFY(!panel.GetIndexGrid(0)->GetBinded());
        QCOMPARE(panel.GetIndexGrid(0)->PlayLive(QByteArray()), -9);
        // A count without a predefined layout, such as 7, gives an invalid layout and not the
        // nearest one.
        QVERIFY(!INFRA::VideoPanelLayout::GetPredefinedLayout(7).IsValidLayout());
        QCOMPARE(INFRA::VideoPanelLayout::GetPredefinedLayout(16).GetGridCount(), 16);
    }

    // A message that comes with the notice wins over the built-in texts. Without one, the code and
    // the status choose together: -121 reads as device offline with 4102, but as a channel
    // connecting with 2104. With 2104, a status that has no text of its own, such as -77, shows
    // the unknown error.
    void streamErrorsShowInTheCell_data()
    {
        QTest::addColumn<unsigned>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("login failed") << 4101u << QString() << -29 << QStringLiteral("K0460_LoginFail");
        QTest::newRow("message given") << 4101u << QStringLiteral("K2356_Fail") << 0 << QStringLiteral("K2356_Fail");
        QTest::newRow("offline") << 4102u << QString() << -121 << QStringLiteral("K1005_DevOffline");
        QTest::newRow("no stream") << 2104u << QString() << 0 << QStringLiteral("K1008_NoStream");
        QTest::newRow("stream time-out") << 2104u << QString() << -2 << QStringLiteral("K8689_ConnectTimeout");
        QTest::newRow("stream lost") << 2104u << QString() << -121 << QStringLiteral("K8690_DigitalChannelConnecting");
        QTest::newRow("unknown stream error") << 2104u << QString() << -77 << QStringLiteral("K3564_Unknown");
    }
    void streamErrorsShowInTheCell()
    {
        QFETCH(unsigned, code);
        QFETCH(QString, message);
        QFETCH(int, status);
        QFETCH(QString, shown);
        VideoPanel panel;
        VideoGrid* g = panel.GetIndexGrid(0);
        // Called straight on the cell, which has never played, so the mapping is tested without a
        // player or a stream.
        g->OnStreamInfo(nullptr, code, message, status);
        QCOMPARE(g->GetErrMsg(), shown);
        QVERIFY(g->GetErr() != 0);
        QVERIFY(!g->GetPlayView()->HaveVideo());
        // Without error texts the cell stays blank.
        panel.SetShowErrInfo(false);
        g->OnStreamInfo(nullptr, code, message, status);
        QCOMPARE(g->GetErrMsg(), QString());
    }

    void deadAddressFailsInTheCell()
    {
        // Listening and closing again yields a port number that was free a moment ago, so the
        // connect below finds nobody there.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const quint16 port = server.serverPort();
        server.close();
        VideoPanel panel;
        panel.show();
        VideoGrid* g = panel.GetIndexGrid(0);
        QSignalSpy result(g, &VideoGrid::signalPlayLiveResult);
        const QByteArray url = QStringLiteral("rtsp://127.0.0.1:%1/x").arg(port).toLatin1();
        // The connect runs off the UI thread: the code comes with the result.
        QCOMPARE(g->PlayLive(url), 0);
        QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 15000);
        // The signal carries the cell's index, the URL and the result code, in that order.
        QCOMPARE(result.first().at(1).toByteArray(), url);
        QCOMPARE(result.first().at(2).toInt(), int(KelMediaError::HostNotFound));
        QVERIFY(!g->GetPlayer());
        QVERIFY(!g->IsOpening());
        QCOMPARE(g->GetErrMsg(), QStringLiteral("K0460_LoginFail"));
    }

    void lostStreamShowsInTheCell()
    {
        // A loopback HTTP source sends part of a recording, then goes silent with the connection
        // open: the engine's loss notices reach the cell, which says so.
        TestVideoSpec spec;
        spec.codec = H264OrFallback();
        spec.container = QStringLiteral("matroska");
        spec.path = m_dir.filePath(QStringLiteral("served.mkv"));
        QCOMPARE(WriteTestVideo(spec), 0);
        QFile f(spec.path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Half of the file is enough to start playing, yet the stream breaks off before its end.
        const QByteArray body = f.read(f.size() / 2);
        const int ls = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the system picks a free one; getsockname then writes it back into
        // addr, from which the URL below is built.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::bind(ls, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        QCOMPARE(::listen(ls, 4), 0);
        socklen_t len = sizeof addr;
        ::getsockname(ls, reinterpret_cast<sockaddr*>(&addr), &len);
        // Keeps the server thread, and with it the connection, alive until the checks are over.
        // Closing the socket earlier would look like the end of the stream and not like silence.
        std::atomic<bool> done{false};
        std::thread server([&] {
            const int c = ::accept(ls, nullptr, nullptr);
            if (c < 0)
                return;
            char req[2048];
            (void)::recv(c, req, sizeof req, 0);
            // No Content-Length is given, so the client isn't told how much to expect.
            // MSG_NOSIGNAL makes a send to a client that has gone return an error; without it
            // SIGPIPE would end the test program.
            const QByteArray head("HTTP/1.1 200 OK\r\nContent-Type: video/x-matroska\r\n\r\n");
            (void)::send(c, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
            (void)::send(c, body.constData(), size_t(body.size()), MSG_NOSIGNAL);
            while (!done)
                QThread::msleep(20);
            ::close(c);
        });
        // The settings are global, so the old ones are kept and put back for the tests that
        // follow.
        KelCoreSettings saved = KelCoreGetSettings();
        KelCoreSettings s = saved;
        // A short read timeout, so the silence is noticed well within the 30 s wait for the error
        // text.
        s.readTimeoutMs = 1500;
        KelCoreSetSettings(s);
        {
            // The panel lives in its own block, so it is gone before the server is told to hang
            // up.
            VideoPanel panel;
            panel.resize(320, 240);
            panel.show();
            VideoGrid* g = panel.GetIndexGrid(0);
            QSignalSpy status(&panel, &VideoPanel::signalPlayStatusChanged);
            QCOMPARE(g->PlayLive(QStringLiteral("http://127.0.0.1:%1/rec.mkv").arg(ntohs(addr.sin_port)).toLatin1()), 0);
            QTRY_VERIFY_WITH_TIMEOUT(g->GetPlayView()->HaveVideo(), 15000);
            QTRY_VERIFY_WITH_TIMEOUT(!g->GetErrMsg().isEmpty(), 30000);
            QVERIFY(!g->GetPlayView()->HaveVideo());
            QVERIFY(g->GetErr() < 0);
            QTRY_VERIFY_WITH_TIMEOUT(!g->IsPlaying(), 15000);
            // The start of play and its loss make at least two changes.
            QVERIFY(status.count() >= 2);
        }
        KelCoreSetSettings(saved);
        // Must be set before the join, or the server's loop would never end. The thread refers to
        // locals of this function and has to finish before they go.
        done = true;
        server.join();
        ::close(ls);
    }

    void switchStreamChangesThePicture()
    {
        VideoPanel panel;
        panel.resize(320, 240);
        panel.show();
        VideoGrid* g = panel.GetIndexGrid(0);
        QCOMPARE(g->PlayLive("tst://cam/mode=real&idc=1&ids=1"), 0);
        // No stream switch before the open answered.
        if (g->IsOpening())
            QCOMPARE(g->SwitchStream(2), -9);
        QTRY_VERIFY_WITH_TIMEOUT(!g->IsOpening(), 15000);
        // Measures the picture by taking a snapshot. An empty size stands for "no snapshot yet",
        // which lets the polling below try again. The old file is removed first, so that a picture
        // from before the switch can't be read by mistake, and the image is loaded from the path
        // the player reports back.
        auto size = [&] {
            CKelString saved;
            const QString file = m_dir.filePath(QStringLiteral("switch.bmp"));
            QFile::remove(file);
            if (KelPlayerSnapshot(g->GetPlayer(), 0, file.toLocal8Bit().constData(), saved, 35) != 0)
                return QSize();
            return QImage(saved.ToQString()).size();
        };
        QTRY_COMPARE_WITH_TIMEOUT(size(), QSize(320, 240), 15000);
        // The handle must stay the same: the switch happens inside the running player, not by
        // opening another.
        KEL_PLAYER before = g->GetPlayer();
        QCOMPARE(g->SwitchStream(2), 0);
        QCOMPARE(g->GetPlayer(), before);
        QCOMPARE(g->GetStream(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(size(), QSize(160, 120), 15000);
        QVERIFY(g->IsPlaying());
        // A stream the source does not have: the error, and the old stream plays on.
        QCOMPARE(g->SwitchStream(3), int(KelMediaError::NoSuchFile));
        QCOMPARE(g->GetStream(), 2);
        QVERIFY(g->IsPlaying());
        QTRY_COMPARE_WITH_TIMEOUT(size(), QSize(160, 120), 15000);
        // Stream 0 is taken as the main stream, so the cell reports 1 afterwards.
        QCOMPARE(g->SwitchStream(0), 0);
        QCOMPARE(g->GetStream(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(size(), QSize(320, 240), 15000);
        // A plain file has no stream choice.
        QCOMPARE(g->PlayLive(m_main.toLocal8Bit()), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!g->IsOpening(), 15000);
        QCOMPARE(g->SwitchStream(2), int(KelMediaError::NotSupported));
    }

    void talkThroughTheTalkThread()
    {
        // A recording engine: the talk thread calls it in order, off the UI thread.
        struct Calls
        {
            QMutex mutex;
            QStringList log;
            QThread* thread = nullptr;
        };
        // Static, so the lambdas can use it without a capture and it is still there if the
        // installed engine is called after this function has returned.
        static Calls calls;
        INFRA::TalkEngine fake;
        fake.start = [](const QByteArray& url, const QByteArray& key) {
            QMutexLocker l(&calls.mutex);
            calls.thread = QThread::currentThread();
            calls.log << QStringLiteral("start %1 %2").arg(QString::fromLatin1(url), QString::fromLatin1(key));
            // An address that contains "bad" plays the device that refuses the talk.
            return url.contains("bad") ? -29 : 0;
        };
        fake.stop = [](const QByteArray& url) {
            QMutexLocker l(&calls.mutex);
            calls.log << QStringLiteral("stop %1").arg(QString::fromLatin1(url));
            return 0;
        };
        INFRA::SetTalkEngine(fake);
        {
            VideoPanel panel;
            panel.SetGridLayout(1, 2);
            VideoGrid* a = panel.GetIndexGrid(0);
            VideoGrid* b = panel.GetIndexGrid(1);
            IVMSDataPanelGrid rec;
            // Only the first cell gets a record with a key. The second has none, so its start line
            // in the log ends with a space and an empty key.
            rec.SetAccessKey("k1");
            a->SetGridData(&rec);
            QSignalSpy talkA(a, &VideoGrid::signalTalkChanged);
            a->StartTalk("vesk://h:1/mode=talk&idc=1");
            // The state is 1 as soon as the start is requested; the signal follows when the talk
            // thread has its answer. In the same way it is 2 from StopTalk until the talk has
            // ended, and then 0.
            QCOMPARE(a->GetTalkState(), 1);
            QTRY_COMPARE_WITH_TIMEOUT(talkA.count(), 1, 15000);
            QCOMPARE(talkA.first().at(1).toBool(), true);
            QVERIFY(a->IsTalking());
            QVERIFY(calls.thread != QThread::currentThread());
            // The second cell's talk ends the first one's.
            QSignalSpy talkB(b, &VideoGrid::signalTalkChanged);
            b->StartTalk("vesk://h:2/mode=talk&idc=0");
            QTRY_COMPARE_WITH_TIMEOUT(talkB.count(), 1, 15000);
            // The first cell's count goes from 1 for its start to 2 for the end forced by the
            // other cell; the refused start further down makes it 3.
            QTRY_COMPARE_WITH_TIMEOUT(talkA.count(), 2, 15000);
            QVERIFY(!a->IsTalking());
            QVERIFY(b->IsTalking());
            QCOMPARE(INFRA::VideoGrid::GetTalkThread()->TalkUrl(), QByteArray("vesk://h:2/mode=talk&idc=0"));
            b->StopTalk("vesk://h:2/mode=talk&idc=0");
            QCOMPARE(b->GetTalkState(), 2);
            QTRY_COMPARE_WITH_TIMEOUT(talkB.count(), 2, 15000);
            QCOMPARE(b->GetTalkState(), 0);
            // A refused talk leaves the cell idle with the code.
            a->StartTalk("vesk://h:3/mode=talk&bad");
            QTRY_COMPARE_WITH_TIMEOUT(talkA.count(), 3, 15000);
            QCOMPARE(talkA.last().at(2).toInt(), -29);
            QVERIFY(!a->IsTalking());
            QCOMPARE(INFRA::VideoGrid::GetTalkThread()->TalkUrl(), QByteArray());
        }
        // The thread is released before the log is read, so a late call would be in the list too.
        INFRA::VideoGrid::ReleaseTalkThread();
        QMutexLocker l(&calls.mutex);
        // The order shows that the first talk is stopped before the second one starts, as only one
        // can run. The refused start has no stop line, since no talk was opened.
        QCOMPARE(calls.log, QStringList({"start vesk://h:1/mode=talk&idc=1 k1", "stop vesk://h:1/mode=talk&idc=1",
                                         "start vesk://h:2/mode=talk&idc=0 ", "stop vesk://h:2/mode=talk&idc=0",
                                         "start vesk://h:3/mode=talk&bad k1"}));
    }

    // A forced stop while the talk's start still waits on the device ends the talk it opens.
    void forcedStopDuringStartEndsTheTalk()
    {
        // entered tells the test that a start has arrived, release lets that start go on, and open
        // holds the talks that were started and not stopped.
        struct Engine
        {
            QMutex mutex;
            QSemaphore entered, release;
            QSet<QByteArray> open;
        };
        static Engine engine;
        INFRA::TalkEngine fake;
        fake.start = [](const QByteArray& url, const QByteArray&) {
            engine.entered.release();
            engine.release.acquire(); // the device is slow to answer
            QMutexLocker l(&engine.mutex);
            engine.open.insert(url);
            return 0;
        };
        fake.stop = [](const QByteArray& url) {
            QMutexLocker l(&engine.mutex);
            // Stopping a talk that isn't open yet achieves nothing and gives -1. A stop sent only
            // while the start was waiting would therefore leave the talk open, which is the case
            // tested here.
            return engine.open.remove(url) ? 0 : -1;
        };
        INFRA::SetTalkEngine(fake);
        const QByteArray url("vesk://h:4/mode=talk&idc=2");
        {
            VideoPanel panel;
            panel.SetGridLayout(1, 1);
            VideoGrid* a = panel.GetIndexGrid(0);
            QSignalSpy started(INFRA::VideoGrid::GetTalkThread(), &INFRA::TalkThread::talkStarted);
            a->StartTalk(url);
            // The stop has to fall inside the start; without this wait it could come before the
            // talk thread had even called the engine.
            QVERIFY(engine.entered.tryAcquire(1, 15000)); // the start is under way
            a->StopTalkForce(url);
            engine.release.release();
            QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 15000); // the device opened the talk
            // Reads the set under the mutex, because the talk thread changes it while the test
            // polls.
            const auto closed = [] {
                QMutexLocker l(&engine.mutex);
                return engine.open.isEmpty();
            };
            QTRY_VERIFY_WITH_TIMEOUT(closed(), 10000);
            // The engine's side is closed; the thread must also have let go of the address, both
            // as its current talk and as pending work.
            QTRY_VERIFY_WITH_TIMEOUT(!INFRA::VideoGrid::GetTalkThread()->Involves(url), 10000);
            QVERIFY(INFRA::VideoGrid::GetTalkThread()->TalkUrl().isEmpty());
            QVERIFY(!a->IsTalking());
        }
        INFRA::VideoGrid::ReleaseTalkThread();
    }

    void talkOnTheEngine()
    {
        // The engine's talk behind the thread: nobody listens at the address, the code comes back.
        MediaHelper::InstallVideoPanelEngine();
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        const quint16 port = server.serverPort();
        server.close();
        VideoPanel panel;
        VideoGrid* g = panel.GetIndexGrid(0);
        QSignalSpy talk(g, &VideoGrid::signalTalkChanged);
        g->StartTalk(QStringLiteral("vesk://127.0.0.1:%1/mode=talk&idc=0").arg(port).toLatin1());
        QTRY_COMPARE_WITH_TIMEOUT(talk.count(), 1, 15000);
        // A failed start is reported as "not talking" together with a negative code.
        QCOMPARE(talk.first().at(1).toBool(), false);
        QVERIFY(talk.first().at(2).toInt() < 0);
        INFRA::VideoGrid::ReleaseTalkThread();
    }

    // A step of setup in the form of a test: from here on each cell gets a GatedPlayer. The gate
    // is static because the later tests still use it through g_gate.
    void gatedPlayers()
    {
        static Gate gate;
        g_gate = &gate;
        INFRA::SetVideoPlayerFactory([] { return std::unique_ptr<INFRA::IVideoCellPlayer>(new GatedPlayer); });
    }
    // Qt Test calls this before each test function and each of its data rows, so every row starts
    // with a shut gate and an empty log. The waiting count and the notices aren't reset, as the
    // players take themselves out of both.
    void init()
    {
        if (!g_gate)
            return;
        std::lock_guard<std::mutex> l(g_gate->mutex);
        g_gate->open = false;
        g_gate->bindRc = g_gate->openRc = 0;
        g_gate->log.clear();
        g_gate->openThreads.clear();
        g_gate->closeThreads.clear();
        g_gate->deleteThreads.clear();
        g_gate->deleted = 0;
    }

    // immediate is what PlayLive itself returns. A failed Bind is known at once; a failed open is
    // not, so PlayLive gives 0 and the code arrives with the signal.
    void openAnswersOffTheUiThread_data()
    {
        QTest::addColumn<int>("bindRc");
        QTest::addColumn<int>("openRc");
        QTest::addColumn<int>("immediate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plays") << 0 << 0 << 0 << QString();
        QTest::newRow("open refused") << 0 << int(KelMediaError::HostNotFound) << 0 << QStringLiteral("K0460_LoginFail");
        QTest::newRow("no player") << int(KelMediaError::BadHandle) << 0 << int(KelMediaError::BadHandle)
                                   << QStringLiteral("K0460_LoginFail");
    }
    void openAnswersOffTheUiThread()
    {
        QFETCH(int, bindRc);
        QFETCH(int, openRc);
        QFETCH(int, immediate);
        QFETCH(QString, shown);
        g_gate->bindRc = bindRc;
        g_gate->openRc = openRc;
        VideoPanel panel;
        VideoGrid* g = panel.GetIndexGrid(0);
        QSignalSpy result(g, &VideoGrid::signalPlayLiveResult);
        QCOMPARE(g->PlayLive("fake://a"), immediate);
        if (immediate != 0) {
            QCOMPARE(g->GetErrMsg(), shown);
            QVERIFY(!g->IsOpening());
            // A failure that PlayLive has already returned must not be reported a second time by
            // the signal, so the event loop gets some time to prove it.
            QTest::qWait(50);
            QCOMPARE(result.count(), 0);
            return;
        }
        // PlayLive came back while the open still waits at the gate on another thread.
        QVERIFY(g->IsOpening());
        QTRY_COMPARE_WITH_TIMEOUT(Waiting(), 1, 15000);
        QVERIFY(!g->GetPlayer());
        QVERIFY(!g->IsPlaying());
        // The same address again while it opens starts nothing new.
        QCOMPARE(g->PlayLive("fake://a"), 0);
        OpenGate();
        QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 15000);
        QCOMPARE(result.first().at(0).toInt(), 0);
        QCOMPARE(result.first().at(1).toByteArray(), QByteArray("fake://a"));
        QCOMPARE(result.first().at(2).toInt(), openRc);
        QVERIFY(!g->IsOpening());
        QCOMPARE(g->IsPlaying(), openRc == 0);
        QCOMPARE(g->GetErrMsg(), shown);
        QCOMPARE(g->GetErr() != 0, openRc != 0);
        g->StopPlay();
        // The close runs on another thread; the log is complete only after this wait.
        VideoGrid::WaitForPlayerJobs();
        // One open line shows that the repeated PlayLive started nothing. The close line is
        // expected in the refused case too, so a player whose open failed is closed as well.
        QCOMPARE(g_gate->log, QStringList({"open fake://a", "close fake://a"}));
        QVERIFY(!g_gate->openThreads.contains(QThread::currentThread()));
        QVERIFY(!g_gate->closeThreads.contains(QThread::currentThread()));
    }

    void cellMovesOnWhileOpening_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("stopped") << QStringLiteral("stop");
        QTest::newRow("closed by the panel") << QStringLiteral("close");
        QTest::newRow("opened again") << QStringLiteral("again");
        QTest::newRow("cell gone") << QStringLiteral("gone");
    }
    void cellMovesOnWhileOpening()
    {
        // What the first open would answer never reaches the cell, and its player is closed
        // (once, off the UI thread) when its open returns.
        QFETCH(QString, how);
        auto panel = std::make_unique<VideoPanel>();
        VideoGrid* g = panel->GetIndexGrid(0);
        QSignalSpy result(g, &VideoGrid::signalPlayLiveResult);
        QCOMPARE(g->PlayLive("fake://first"), 0);
        // The cell may move on only when the open is blocked at the gate; before that, Fire()
        // would find no notice to send.
        QTRY_COMPARE_WITH_TIMEOUT(Waiting(), 1, 15000);
        if (how == QLatin1String("stop"))
            g->StopPlay();
        else if (how == QLatin1String("close"))
            panel->CloseGrid(0, true);
        else if (how == QLatin1String("again"))
            QCOMPARE(g->PlayLive("fake://second"), 0);
        else
            panel.reset();
        // A late notice of the first player (its engine still runs) is dropped.
        QVERIFY(Fire("fake://first", 2104, -2));
        // Delivers anything the notice queued for the UI thread; without it the empty error text
        // would prove nothing.
        QCoreApplication::processEvents();
        if (panel)
            QCOMPARE(g->GetErrMsg(), QString());
        OpenGate();
        // Waits for the closing of the first player, and the events processed next would bring any
        // answer it still had for the cell.
        VideoGrid::WaitForPlayerJobs();
        QCoreApplication::processEvents();
        QStringList expected{"open fake://first", "close fake://first"};
        if (how == QLatin1String("again")) {
            QTRY_COMPARE_WITH_TIMEOUT(result.count(), 1, 15000);
            QCOMPARE(result.first().at(1).toByteArray(), QByteArray("fake://second"));
            QCOMPARE(result.first().at(2).toInt(), 0);
            QVERIFY(g->IsPlaying());
            QCOMPARE(g->GetUrl(), QByteArray("fake://second"));
            // The second open runs independently of the first player's close, so its line may
            // stand anywhere in the log. It is taken out before the order of the other two is
            // compared.
            QStringList log = g_gate->log;
            log.removeAll(QStringLiteral("open fake://second"));
            QCOMPARE(log, expected);
            g->StopPlay();
            VideoGrid::WaitForPlayerJobs();
        } else {
            QCOMPARE(result.count(), 0);
            QCOMPARE(g_gate->log, expected);
            if (panel)
                QVERIFY(!g->IsOpening() && !g->IsPlaying());
        }
        QVERIFY(!g_gate->closeThreads.contains(QThread::currentThread()));
        // The player objects themselves (their painters) go on the UI thread.
        QCOMPARE(g_gate->deleted, how == QLatin1String("again") ? 2 : 1);
        QCOMPARE(g_gate->deleteThreads, QSet<QThread*>{QThread::currentThread()});
    }

    void noEngineNoPicture()
    {
        g_gate = nullptr;
        // An empty factory means that no player can be made: PlayLive fails at once with -10 and
        // the cell says there is no stream.
        INFRA::SetVideoPlayerFactory({});
        VideoPanel panel;
        QCOMPARE(panel.GetIndexGrid(0)->PlayLive(m_main.toLocal8Bit()), -10);
        QCOMPARE(panel.GetIndexGrid(0)->GetErrMsg(), QStringLiteral("K1008_NoStream"));
        MediaHelper::InstallVideoPanelEngine();
    }
};

QTEST_MAIN(TestVideoPanel)
#include "tst_VideoPanel.moc"
