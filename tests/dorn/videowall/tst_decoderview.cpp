// The decoder view: its layouts and text lines, and its requests to a simulated decoder that
// reads simulated cameras (all in this process, on loopback).
#include "core/CVMSApplication.h"
#include "videowall/DecoderView.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include "WallWorld.h"
#include "support/UiLatency.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <cstring>

#include <memory>

namespace {

using WallTest::app;
using WallTest::Make;
using WallTest::WaitPolls;

// Polls the screen until the window shows lines (the decoder needs its first pictures).
bool PollUntil(DecoderView* screen, DecoderView* window, const QStringList& lines)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        if (window->Lines() == lines)
            return true;
        screen->StartPoll();
        if (!WaitPolls())
            return false;
        if (window->Lines() != lines)
            QTest::qWait(100);
    }
    return window->Lines() == lines;
}

// What the UI thread may be kept from its events while a decoder does not answer.
constexpr qint64 MaxGapMs = 200;

std::atomic<bool> g_endHeldStarted{false}, g_endWaitingRan{false};

// Pool threads of this process besides the main one (the lanes' threads among them).
QStringList PooledThreads()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly)) {
            const QString name = QString::fromUtf8(comm.readAll()).trimmed();
            if (name.startsWith(QLatin1String("Thread (pooled)")))
                names << name;
        }
    }
    return names;
}

} // namespace

class TestDecoderView : public QObject, WallWorld
{
    Q_OBJECT
    // A wall of one screen on the decoder: output 1 in wall window 101 split as given.
    WallCellPtr screenCell(int split)
    {
        auto cell = std::make_shared<WallCell>();
        cell->decoderId = m_decId;
        cell->outputId = 1;
        cell->channelIndex = 1;
        if (DecoderCalls::On(m_decId, [](KEL_CGI cgi) { return KelCGIModifyWallConfig(cgi, 1, 1); }) != 0)
            return nullptr;
        cell->windowId = DevSimDecoderFirstWindow;
        if (DecoderCalls::On(m_decId, [](KEL_CGI cgi) { return KelCGIBindOutputToWall(cgi, 1, int(DevSimDecoderFirstWindow)); }) != 0)
            return nullptr;
        cell->splitMode = uint32_t(split);
        return cell;
    }
    static constexpr uint32_t DevSimDecoderFirstWindow = 101;

    // The decoder stops answering: every new CGI connection to it waits at its session request.
    bool freeze(bool frozen)
    {
        return DeviceWorldTest::HoldCgi(m_decoder.address, m_decoder.port, "/cgi-bin/session", frozen);
    }
    int held() { return DeviceWorldTest::HeldCgi(m_decoder.address, m_decoder.port); }

private slots:
    void initTestCase()
    {
        StartWallWorld("Decoder-View-Phrase1", {QStringLiteral("Gate"), QStringLiteral("Yard"), QStringLiteral("Dock")});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(channel(m_outputs[2])->GetOutputId(), 3u);
    }
    void cleanupTestCase()
    {
        StopWallWorld();
        // Left for the program's end (checked in main): a request that is held on its lane's
        // thread, as by a decoder that does not answer, and one waiting behind it.
        QVERIFY(DecoderRequests::Pending() == 0);
        DecoderRequests::Post(
            m_decId, [] {
                g_endHeldStarted = true;
                QSemaphore never;
                never.tryAcquire(1, 3000);
            },
            this, [] {});
        QTRY_VERIFY_WITH_TIMEOUT(g_endHeldStarted.load(), 20000);
        DecoderRequests::Post(m_decId, [] { g_endWaitingRan = true; }, this, [] {});
        QCOMPARE(DecoderRequests::Pending(m_decId), 2);
    }

    void gridLayouts()
    {
        DecoderView v;
        v.resize(600, 400);
        v.LayoutGrid(3, 2);
        QCOMPARE(v.Children().size(), 6);
        for (int j = 0; j < 6; ++j) {
            QCOMPARE(v.ChildAt(j)->Index(), j + 1);
            QCOMPARE(v.ChildAt(j)->geometry(), QRect(200 * (j % 3), 200 * (j / 3), 200, 200));
            QCOMPARE(v.ChildAt(j)->Bar()->geometry(), QRect(1, 1, 198, 18));
        }
        v.LayoutGrid(1, 1);
        QCOMPARE(v.Children().size(), 6);
        QCOMPARE(v.ChildAt(0)->geometry(), QRect(0, 0, 600, 400));
        for (int j = 1; j < 6; ++j)
            QCOMPARE(v.ChildAt(j)->geometry().size(), QSize(0, 0));
        v.LayoutGrid(0, 3); // nothing
        QCOMPARE(v.Columns(), 1);
        QVERIFY(!v.ChildAt(6));
    }

    void onePlusSeven()
    {
        DecoderView v;
        v.resize(800, 800);
        v.ApplySplit(4);
        QCOMPARE(v.Children().size(), 8);
        const QRect expected[8] = {{0, 0, 600, 600},   {600, 0, 200, 200},   {600, 200, 200, 200},
                                   {600, 400, 200, 200}, {0, 600, 200, 200}, {200, 600, 200, 200},
                                   {400, 600, 200, 200}, {600, 600, 200, 200}};
        for (int j = 0; j < 8; ++j)
            QCOMPARE(v.ChildAt(j)->geometry(), expected[j]);
        QCOMPARE(v.ChildAt(0)->Lines(), QStringList{DecoderView::NotBoundText()});
        // A resize keeps the large window.
        v.show();
        v.resize(400, 400);
        QCOMPARE(v.ChildAt(0)->geometry(), QRect(0, 0, 300, 300));
        QCOMPARE(v.ChildAt(7)->geometry(), QRect(300, 300, 100, 100));
    }

    void baselines_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QVector<int>>("offsets"); // in line heights from H/2 + y
        QTest::addColumn<int>("y");
        QTest::newRow("one line") << 1 << false << 1 << QVector<int>{0} << 4;
        QTest::newRow("one line, bar shown") << 1 << true << 1 << QVector<int>{0} << 16;
        QTest::newRow("one line, bar shown in mode 2") << 2 << true << 1 << QVector<int>{0} << 4;
        QTest::newRow("two lines") << 1 << false << 2 << QVector<int>{0, 1} << 4;
        QTest::newRow("three lines") << 1 << true << 3 << QVector<int>{-1, 0, 1} << 16;
    }
    void baselines()
    {
        QFETCH(int, mode);
        QFETCH(bool, bar);
        QFETCH(int, lines);
        QFETCH(QVector<int>, offsets);
        QFETCH(int, y);
        DecoderView v;
        v.SetMode(mode);
        v.resize(300, 200);
        v.ShowBar(bar);
        QStringList texts;
        for (int i = 0; i < lines; ++i)
            texts << QStringLiteral("line %1").arg(i);
        v.SetLines(texts);
        QVector<int> expected;
        for (int o : offsets)
            expected << 100 + y + v.fontMetrics().height() * o;
        QCOMPARE(v.LineBaselines(), expected);
    }

    void protocols_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("protocol");
        QTest::newRow("ONVIF in capitals") << "ONVIF" << 1;
        QTest::newRow("onvif and rtsp") << "onvif-rtsp" << 2;
        QTest::newRow("tarsk") << "Tarsk" << 0;
        QTest::newRow("another") << "vesk" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void protocols()
    {
        QFETCH(QString, name);
        QFETCH(int, protocol);
        QCOMPARE(DecoderView::ProtocolOf(name), protocol);
    }

    // Mode 2: an output is placed once on the screens of a preview.
    void placeOutputs()
    {
        DecoderView preview;
        preview.SetMode(2);
        preview.resize(600, 400);
        preview.LayoutGrid(3, 2);
        DecoderView* first = preview.ChildAt(0);
        DecoderView* fifth = preview.ChildAt(4);
        first->DropObject(channel(m_outputs[1]).Get());
        QVERIFY(WaitPolls());
        QVERIFY(first->Cell());
        QCOMPARE(first->Cell()->decoderId, m_decId);
        QCOMPARE(first->Cell()->channelIndex, 2u);
        QCOMPARE(first->Cell()->outputId, 2u);
        QCOMPARE(first->Cell()->position, 1u);
        QCOMPARE(first->Cell()->Name(), QByteArray("HDMI2"));
        QCOMPARE(first->Cell()->Display(), QByteArray("1920x1080@60"));
        QCOMPARE(first->Lines(), (QStringList{"HDMI2", "1920x1080@60"}));
        QVERIFY(first->BarShown());
        // The same output on another screen is refused; another output is placed.
        fifth->DropObject(channel(m_outputs[1]).Get());
        QVERIFY(WaitPolls());
        QVERIFY(!fifth->Cell());
        fifth->DropObject(channel(m_outputs[3]).Get());
        QVERIFY(WaitPolls());
        QVERIFY(fifth->Cell());
        QCOMPARE(fifth->Cell()->position, 5u);
        // The bar's button releases the output again.
        fifth->OnUnBindClick();
        QVERIFY(!fifth->Cell());
        QVERIFY(fifth->Lines().isEmpty());
        QVERIFY(!fifth->BarShown());
    }

    // Mode 1: what is dropped on a window is bound there and read by the decoder.
    void drops_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("bindings");
        QTest::addColumn<QString>("source");
        QTest::newRow("257 device: its first channel") << 257 << 1 << "Gate";
        QTest::newRow("1281 channel") << 1281 << 1 << "Yard";
        QTest::newRow("769 group of three: the last stays") << 769 << 3 << "Dock";
        QTest::newRow("770 group item") << 770 << 1 << "Yard";
    }
    void drops()
    {
        QFETCH(int, kind);
        QFETCH(int, bindings);
        QFETCH(QString, source);
        WallCellPtr cell = screenCell(1);
        QVERIFY(cell);
        DecoderView wall;
        wall.resize(800, 400);
        wall.LayoutGrid(1, 1);
        DecoderView* screen = wall.ChildAt(0);
        screen->SetCell(cell);
        QVERIFY(screen->SetSplitMode(1));
        QVERIFY(WaitPolls());
        QCOMPARE(screen->Children().size(), 4);
        DecoderView* window = screen->ChildAt(0);
        QCOMPARE(window->Cell(), cell);

        auto group = Make<IVMSDataGRP>();
        group->SetName(QStringLiteral("Three"));
        auto dev = Make<IVMSDataDEV>();
        DornGetDev(h(), m_camId, dev.Get());
        for (unsigned id : m_cams)
            group->InsertItem(dev.Get(), channel(id).Get());
        KelRefPtr<IVMSData> dropped;
        if (kind == 257)
            dropped = KelRefPtr<IVMSData>::Retain(dev.Get());
        else if (kind == 1281)
            dropped = KelRefPtr<IVMSData>::Retain(channel(m_cams[1]).Get());
        else if (kind == 769)
            dropped = KelRefPtr<IVMSData>::Retain(group.Get());
        else
            dropped = KelRefPtr<IVMSData>::Retain(group->GetVideoItem(m_cams[1]));
        QVERIFY(dropped);
        window->DropObject(dropped.Get());
        QVERIFY(WaitPolls());
        QVERIFY(window->SourceBound());
        QVERIFY(window->BarShown());
        QCOMPARE(window->Lines().value(0), source);
        QVERIFY(PollUntil(screen, window, {source, "connected", "decoding"}));
        const QJsonArray listed = decoding();
        QCOMPARE(listed.size(), 1);
        const QJsonObject w = listed[0].toObject();
        QCOMPARE(w.value("windowId").toInt(), 101);
        QCOMPARE(w.value("index").toInt(), 1);
        QCOMPARE(w.value("state").toInt(), 3);
        const int ch = source == "Gate" ? 1 : source == "Yard" ? 2 : 3;
        QCOMPARE(w.value("stream").toString(), QStringLiteral("rtsp://127.0.0.1:%1/ch%2/main").arg(m_camera.rtspPort).arg(ch));
        QCOMPARE(w.value("binds").toInt(), bindings);
        QVERIFY(w.value("lastFrameMs").toDouble() > 0);
        // The decoder reads the camera's own pictures: their stamps are recent.
        const double stamp = w.value("lastStampMs").toDouble();
        QVERIFY2(stamp > QDateTime::currentMSecsSinceEpoch() - 60000, qPrintable(QString::number(stamp)));

        // Stop decoding from the menu's action; a poll shows it on the window.
        window->OnStopDecodeTrigger(false);
        QVERIFY(PollUntil(screen, window, {source, "connected", "not decoding"}));
        // Unbinding the window clears it on the decoder and on the view; the flag stays.
        window->OnUnbindTrigger(false);
        QVERIFY(WaitPolls());
        QCOMPARE(window->Lines(), QStringList{DecoderView::NotBoundText()});
        QVERIFY(!window->BarShown());
        QVERIFY(window->SourceBound());
        QCOMPARE(decoding().size(), 0);
    }

    // The camera goes away: the window is no longer connected.
    void cameraLost()
    {
        WallCellPtr cell = screenCell(0);
        QVERIFY(cell);
        DecoderView wall;
        wall.LayoutGrid(1, 1);
        DecoderView* screen = wall.ChildAt(0);
        screen->SetCell(cell);
        QVERIFY(screen->SetSplitMode(0));
        QVERIFY(WaitPolls());
        DecoderView* window = screen->ChildAt(0);
        window->DropObject(channel(m_cams[0]).Get());
        QVERIFY(PollUntil(screen, window, {"Gate", "connected", "decoding"}));
        QVERIFY(DeviceWorldTest::SetOnline(m_camera.address, m_camera.port, false));
        QVERIFY(PollUntil(screen, window, {"Gate", "not connected", "decoding"}));
        QVERIFY(DeviceWorldTest::SetOnline(m_camera.address, m_camera.port, true));
        QVERIFY(DornTest::WaitDeviceState(h(), m_camId, 28, 0, 20000));
    }

    // A bind the decoder refuses leaves the camera's password out of the device's log. The
    // refusing decoder is one the client does not know: changing its password leaves the
    // client's own links alone.
    void refusedBindLogsNoCredential()
    {
        KelWorldDevice spare;
        spare.name = QStringLiteral("Spare decoder");
        spare.password = QStringLiteral("spare-secret1");
        spare.type = 5;
        spare.channels << KelWorldChannel(QStringLiteral("HDMI1"));
        QCOMPARE(DeviceWorldTest::AddDevice(spare), 0);
        static QStringList logged;
        logged.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("sight.devsim.account.info=true"));
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            logged << m;
        });
        const QByteArray url = QStringLiteral("http://%1:%2@%3:%4")
                                   .arg(spare.user, spare.password, spare.address)
                                   .arg(spare.httpPort)
                                   .toUtf8();
        KEL_CGI cgi = nullptr;
        const int created = KelCGIConfigCreate(&cgi, url.constData());
        int rc = 0;
        if (created == 0) {
            QVERIFY(DeviceWorldTest::SetPassword(spare.address, spare.port, QStringLiteral("changed-pass1")));
            WallBindInfo info{};
            std::strcpy(info.address, "127.0.0.1");
            std::strcpy(info.user, "admin");
            std::strcpy(info.password, "camera-secret1");
            info.channelIndex = 1;
            rc = KelCGIBindDeviceWall(cgi, 101, 1, &info);
            KelCGIConfigDelete(cgi);
        }
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(DeviceWorldTest::RemoveDevice(spare.address, spare.port));
        QCOMPARE(created, 0);
        QVERIFY(rc != 0);
        const QString all = logged.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("/cgi-bin/wallbind")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("camera-secret1")), qPrintable(all));
    }

    void dropWithoutCellBindsNothing()
    {
        DecoderView wall;
        wall.LayoutGrid(2, 1);
        wall.ChildAt(1)->DropObject(channel(m_cams[0]).Get());
        QVERIFY(!wall.ChildAt(1)->SourceBound());
        QVERIFY(!wall.ChildAt(1)->Cell());
    }

    // Two screens of one wall on one decoder: each takes its own wall window's entry.
    void windowStateOfItsOwnScreen()
    {
        auto a = std::make_shared<WallCell>();
        a->decoderId = m_decId;
        a->outputId = 1;
        auto b = std::make_shared<WallCell>();
        b->decoderId = m_decId;
        b->outputId = 2;
        QCOMPARE(call([](KEL_CGI cgi) { return KelCGIModifyWallConfig(cgi, 1, 2); }), 0);
        const KelCGIWallConfig config = wallConfig();
        QCOMPARE(config.count0 * config.count1, 2);
        a->windowId = uint32_t(config.records[0].windowId);
        b->windowId = uint32_t(config.records[1].windowId);
        for (const WallCellPtr& c : {a, b})
            QCOMPARE(call([c](KEL_CGI cgi) { return KelCGIBindOutputToWall(cgi, int(c->outputId), int(c->windowId)); }), 0);
        // Screen b split in four on the decoder, screen a left whole.
        DecoderView wall;
        wall.LayoutGrid(2, 1);
        wall.ChildAt(1)->SetCell(b);
        QVERIFY(wall.ChildAt(1)->SetSplitMode(1));
        QVERIFY(WaitPolls());
        b->splitMode = 0;
        QVERIFY(wall.ChildAt(1)->QueryWindowState());
        QVERIFY(WaitPolls());
        QCOMPARE(b->windowId, uint32_t(config.records[1].windowId));
        QCOMPARE(b->splitMode, 1u);
        QVERIFY(WaitPolls());
    }

    // A poll for a view gone meanwhile delivers nothing; one for a living view shows the split.
    void pollsOnlyReachLivingViews()
    {
        WallCellPtr cell = screenCell(0);
        QVERIFY(cell);
        {
            auto* gone = new DecoderView;
            gone->SetCell(cell);
            gone->StartPoll();
            delete gone;
        }
        QVERIFY(WaitPolls());
        DecoderView screen;
        screen.SetCell(cell);
        // The decoder splits the window in nine behind the view's back; the poll follows.
        {
            DecoderView other;
            other.SetCell(std::make_shared<WallCell>(*cell));
            QVERIFY(other.SetSplitMode(2));
            QVERIFY(WaitPolls());
        }
        screen.StartPoll();
        QVERIFY(WaitPolls());
        QVERIFY(WaitPolls()); // the split starts the next poll
        QCOMPARE(cell->splitMode, 2u);
        QCOMPARE(screen.Children().size(), 9);
    }

    // The operator splits, binds, unbinds and places outputs on a decoder that stopped answering:
    // the UI thread goes on (each of these used to wait for the decoder on it), the view stays as
    // it was while the request waits, and follows the decoder's answer, or stays as it was when
    // the request fails at its time-out.
    void frozenDecoderHoldsNoUiThread_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("answered"); // the decoder answers in the end; else the time-out passes
        for (const char* action : {"split", "bind", "unbind", "place output"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, answered").arg(action))) << action << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, timed out").arg(action))) << action << false;
        }
    }
    void frozenDecoderHoldsNoUiThread()
    {
        QFETCH(QString, action);
        QFETCH(bool, answered);
        WallCellPtr cell = screenCell(1);
        QVERIFY(cell);
        DecoderView wall;
        wall.resize(800, 400);
        wall.LayoutGrid(2, 1);
        DecoderView* screen = wall.ChildAt(0);
        screen->SetCell(cell);
        QVERIFY(screen->SetSplitMode(1));
        QVERIFY(WaitPolls());
        QCOMPARE(screen->Children().size(), 4);
        DecoderView* window = screen->ChildAt(0);
        if (action == "unbind") {
            window->DropObject(channel(m_cams[0]).Get());
            QVERIFY(WaitPolls());
            QVERIFY(cell->sources.contains(1));
        }
        // Mode 2: the layout dialog's preview.
        DecoderView preview;
        preview.SetMode(2);
        preview.LayoutGrid(2, 1);
        DecoderView* place = preview.ChildAt(1);

        const KelDeviceNetSettings saved = KelDeviceGetNetSettings();
        auto restore = qScopeGuard([&] {
            freeze(false);
            KelDeviceSetNetSettings(saved);
        });
        if (!answered) {
            KelDeviceNetSettings quick = saved;
            quick.ioTimeoutMs = 1500;
            KelDeviceSetNetSettings(quick);
        }
        QVERIFY(freeze(true));
        UiLatencyProbe probe;
        probe.Start();
        if (action == "split")
            QVERIFY(screen->SetSplitMode(2));
        else if (action == "bind")
            window->DropObject(channel(m_cams[1]).Get());
        else if (action == "unbind")
            window->OnUnbindTrigger(false);
        else
            place->DropObject(channel(m_outputs[2]).Get());
        // The request waits at the decoder; the view shows what it showed.
        const bool reached = QTest::qWaitFor([this] { return held() >= 1; }, 30000);
        const qint64 acting = probe.Stop();
        QVERIFY2(acting < MaxGapMs, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(acting)));
        QVERIFY(reached);
        probe.Start();
        QVERIFY(DecoderView::PollsRunning() > 0);
        QCOMPARE(screen->Children().size(), 4);
        QCOMPARE(window->SourceBound(), action == "unbind");
        QCOMPARE(window->BarShown(), action == "unbind");
        QVERIFY(!place->Cell());
        if (answered)
            QVERIFY(freeze(false));
        QVERIFY(WaitPolls());
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < MaxGapMs, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
        restore.dismiss();
        freeze(false);
        KelDeviceSetNetSettings(saved);
        if (action == "split") {
            QCOMPARE(screen->Children().size(), answered ? 9 : 4);
            QCOMPARE(cell->splitMode, answered ? 2u : 1u);
        } else if (action == "bind") {
            QCOMPARE(window->SourceBound(), answered);
            QCOMPARE(cell->sources.value(1), answered ? m_cams[1] : 0u);
            QCOMPARE(decoding().size(), answered ? 1 : 0);
        } else if (action == "unbind") {
            QCOMPARE(window->BarShown(), !answered);
            QCOMPARE(cell->sources.contains(1), !answered);
            QCOMPARE(decoding().size(), answered ? 0 : 1);
        } else {
            QCOMPARE(bool(place->Cell()), answered);
            if (answered)
                QCOMPARE(place->Lines(), (QStringList{"HDMI3", "1920x1080@60"}));
        }
        // What is left on the decoder goes for the next case.
        QCOMPARE(call([](KEL_CGI cgi) { return KelCGISetPreviewMode(cgi, int(DevSimDecoderFirstWindow), 0); }), 0);
    }

    // An output placed while the decoder did not answer, then released by the operator: the
    // decoder's late answer places nothing.
    void releasedOutputStaysReleased()
    {
        DecoderView preview;
        preview.SetMode(2);
        preview.LayoutGrid(2, 1);
        DecoderView* place = preview.ChildAt(0);
        place->DropObject(channel(m_outputs[0]).Get());
        QVERIFY(WaitPolls());
        QVERIFY(place->Cell());
        QVERIFY(freeze(true));
        auto release = qScopeGuard([this] { freeze(false); });
        UiLatencyProbe probe;
        probe.Start();
        place->DropObject(channel(m_outputs[1]).Get());
        const bool reached = QTest::qWaitFor([this] { return held() >= 1; }, 30000);
        const qint64 acting = probe.Stop();
        QVERIFY2(acting < MaxGapMs, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(acting)));
        QVERIFY(reached);
        place->OnUnBindClick();
        QVERIFY(!place->Cell());
        QVERIFY(freeze(false));
        QVERIFY(WaitPolls());
        QVERIFY(!place->Cell());
        QVERIFY(place->Lines().isEmpty());
        // Placed again, it shows.
        place->DropObject(channel(m_outputs[1]).Get());
        QVERIFY(WaitPolls());
        QVERIFY(place->Cell());
        QCOMPARE(place->Cell()->outputId, 2u);
    }

    // The decoder's counts are bounded by the 100 records of the configuration.
    void unbindAllIsBounded()
    {
        WallCellPtr cell = screenCell(0);
        QVERIFY(cell);
        KelCGIWallConfig config = wallConfig();
        QCOMPARE(config.records[0].source, 1);
        config.count0 = 1 << 20;
        config.count1 = 1 << 20;
        QCOMPARE(call([&config](KEL_CGI cgi) { return DecoderCalls::UnbindAll(cgi, config); }), 0);
        QCOMPARE(wallConfig().records[0].source, -1);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int rc = 0;
    {
        CVMSApplication application(argc, argv);
        TestDecoderView test;
        rc = QTest::qExec(&test, argc, argv);
    }
    // At the end the request waiting on its lane is dropped and the lanes' threads end with the
    // application object (a joined thread may be on its last steps for a moment).
    if (g_endHeldStarted && g_endWaitingRan) {
        std::fprintf(stderr, "FAIL!  : a decoder request waiting at the end ran after the application object\n");
        return rc ? rc : 1;
    }
    QDeadlineTimer deadline(20000);
    while (!PooledThreads().isEmpty() && !deadline.hasExpired())
        QThread::msleep(50);
    if (!PooledThreads().isEmpty()) {
        std::fprintf(stderr, "FAIL!  : pool threads left after the application object: %s\n",
                     qPrintable(PooledThreads().join(QStringLiteral(", "))));
        return rc ? rc : 1;
    }
    return rc;
}
#include "tst_decoderview.moc"
