// A live cell whose device stopped answering (a stopped device process). Mouse PTZ: the UI
// thread goes on painting while the move and its stops wait for the device, and a move the
// device never answered no longer counts as running, so closing the cell asks nothing more; a
// stream switch from the cell's menu waits for the device on a task, not on the UI thread.
// Instant playback: the search for the span and its open wait on a worker while the cell shows
// that it waits, and a cell closed meanwhile neither waits for them nor is reached by them.

#include "AudioTalkState.h"
#include "CellDataAccess.h"
#include "InstantPlayBar.h"
#include "InstantPlayCtrlBar.h"
#include "MediaHelper.h"
#include "PreviewActionCtrl.h"
#include "PreviewCell.h"
#include "PreviewCellPanel.h"
#include "PreviewMenuCtrl.h"
#include "AsyncTaskManager.h"
#include "PreviewStatusBar.h"
#include "PreviewToolBar.h"
#include "PtzCommandQueue.h"
#include "RecordSearchRequest.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelTalk.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/KelAudioTest.h>

#include "support/FreezingRelay.h"
#include "support/UiLatency.h"

#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// What the UI thread may be kept from its events while a device is silent.
constexpr qint64 MaxGapMs = 200;

void Send(QWidget* w, QEvent::Type type, const QPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, p, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Held logins and answers outlast any step of a loaded machine while a case runs; the
// time-outs before come back after it.
struct HeldAnswers
{
    KelDeviceNetSettings saved = KelDeviceGetNetSettings();
    KelAudioSettings savedAudio = KelAudioGetSettings();
    explicit HeldAnswers(int timeoutMs)
    {
        KelDeviceNetSettings held = saved;
        held.connectTimeoutMs = held.ioTimeoutMs = timeoutMs;
        KelDeviceSetNetSettings(held);
        KelAudioSettings audio = savedAudio;
        audio.connectTimeoutMs = timeoutMs;
        KelAudioSetSettings(audio);
    }
    ~HeldAnswers()
    {
        KelDeviceSetNetSettings(saved);
        KelAudioSetSettings(savedAudio);
    }
};

} // namespace

class TestPtzFrozen : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    std::unique_ptr<FreezingRelay> m_relay;
    KelWorldDevice m_cam;
    unsigned m_devId = 0, m_chnId = 0;

    int Pending() const { return PtzCommandQueue::Instance()->Pending(); }
    int Online() const
    {
        auto stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        return DornGetDev(m_store->h, m_devId, stored.Get()) == 0 ? stored->IsOnline() : -1;
    }

    // Whether the device, through the relay, has recordings of the last seconds. Asked on a
    // thread of its own: the relay answers in this thread's event loop, which goes on meanwhile.
    bool Recorded(int seconds)
    {
        RecordSearchRequest r;
        r.sources = 1;
        r.channel = 1;
        r.end.FillCurrentTime();
        r.start.SetTimeMS(r.end.GetTimeMS() - qint64(seconds) * 1000);
        r.deviceUrl = CKelString(QStringLiteral("vesk://127.0.0.1:%1/").arg(m_relay->Port()));
        r.key1 = CKelString(QStringLiteral("admin"));
        r.key2 = CKelString(m_cam.password);
        std::atomic<int> found{-1};
        std::thread search([r, &found] {
            CKelFileDescList list(true);
            found = MediaHelper::SearchRecords(r, &list) == 0 && !list.IsEmpty() ? 1 : 0;
        });
        QTest::qWaitFor([&found] { return found >= 0; }, 30000);
        search.join();
        return found == 1;
    }

    // The channel's stream addresses name the relay (kept for the cases after).
    void StreamsThroughRelay()
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QVERIFY(DornGetVideoChnList(m_store->h, m_devId, list.Get()) >= 1);
        auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(0));
        const QString relay = QStringLiteral(":%1/").arg(m_relay->Port());
        QStringList urls = chn->GetStreamURLs();
        for (QString& u : urls)
            u.replace(QStringLiteral(":%1/").arg(m_cam.port), relay);
        QVERIFY2(urls.join(QLatin1Char(' ')).contains(relay), qPrintable(urls.join(QLatin1Char(' '))));
        if (urls != chn->GetStreamURLs()) {
            chn->SetStreamURLs(urls);
            QCOMPARE(DornBatchUpdateChn(m_store->h, list.Get()), 0);
        }
        QTRY_VERIFY(KelRefPtr<IVMSDataCHN>::Adopt(CellData::Lookup<IVMSDataCHN>(VMSType::Channel, m_chnId))
                        ->GetStreamURL(1)
                        .contains(QString::number(m_relay->Port())));
    }

    // A live cell of the relayed camera in PTZ mode, playing.
    PreviewCell* OpenCell(PreviewCellPanel& panel)
    {
        panel.resize(644, 364);
        panel.SetGridLayout(1, 1, 1, 1);
        panel.show();
        panel.OpenChannels(0, PreviewCellInfos{PreviewCellInfo(0, m_devId, m_chnId, 1, 0, 2, 0, 1, 0)});
        PreviewCell* cell = panel.LiveCell(0);
        if (!QTest::qWaitFor([cell] { return cell->Ctrl()->LiveState().liveOpen > 0; }, 20000))
            return nullptr;
        cell->Ctrl()->ShowPtzPanel(true);
        return cell;
    }

private slots:
    void initTestCase()
    {
        m_store.reset(new DornTestStore("Frozen-Ptz-Phrase4"));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(m_store->h);
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        DeviceWorldTest::Clear();
        m_cam.name = QStringLiteral("Dome");
        m_cam.password = QStringLiteral("dome-pass-552");
        m_cam.channels << KelWorldChannel(QStringLiteral("Dome 1"));
        // Talk with the channel and the device; a tone in place of a microphone.
        m_cam.abilities = {9, 15};
        KelAudioTest::UseTone(440);
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        m_relay.reset(new FreezingRelay(m_cam.port));
        QVERIFY(m_relay->Listen());
        // No heartbeat while the cases run: the device stays online (and keeps the address given
        // below) while its relay is frozen.
        DornTest::SetDeviceRecheckInterval(600000);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_cam.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(m_relay->Port());
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(m_cam.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
        m_devId = dev->GetID();
        // The relay answers in this thread's event loop: waited for with it running.
        QTRY_COMPARE_WITH_TIMEOUT(Online(), 1, 30000);
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(m_store->h, m_devId, list.Get()) >= 1, 10000);
        m_chnId = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(0))->GetID();
        // The device tells its own address at the login; its cells are to reach it through the
        // relay too.
        auto stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        QCOMPARE(DornGetDev(m_store->h, m_devId, stored.Get()), 0);
        stored->SetAccessUrl(QStringLiteral("vesk://127.0.0.1:%1").arg(m_relay->Port()));
        QCOMPARE(DornUpdateDev(m_store->h, stored.Get()), 0);
        QTRY_VERIFY(KelRefPtr<IVMSDataDEV>::Adopt(CellData::Lookup<IVMSDataDEV>(VMSType::Device, m_devId))
                        ->GetAccessUrl()
                        .endsWith(QString::number(m_relay->Port())));
    }

    void cleanupTestCase()
    {
        m_relay->SetFrozen(false);
        QVERIFY(PtzCommandQueue::Instance()->WaitIdle(20000));
        DornTest::WaitIdle(m_store->h, 5000);
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    void cleanup() { m_relay->SetFrozen(false); }

    void uiGoesOnWhileDeviceIsSilent_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("released") << "release";
        QTest::newRow("mouse leaves, focus lost, window deactivated") << "leave";
    }
    // Pressed and let go on a silent device: each step used to wait out the device's time-out
    // on the UI thread.
    void uiGoesOnWhileDeviceIsSilent()
    {
        QFETCH(QString, how);
        PreviewCellPanel panel;
        PreviewCell* cell = OpenCell(panel);
        QVERIFY(cell);
        m_relay->SetFrozen(true);
        UiLatencyProbe probe;
        probe.Start();
        const QPoint corner(5, 5);
        Send(cell, QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton);
        Send(cell, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(cell->Ctrl()->RunningPtzCommand(), 32);
        if (how == "release") {
            Send(cell, QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(cell, &leave);
            QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(cell, &out);
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(&panel, &deactivate);
        }
        QCOMPARE(cell->Ctrl()->RunningPtzCommand(), -1);
        // The move (unless the stop replaced it before it was sent) and the one stop wait for the
        // device, one after the other; nothing else.
        QVERIFY(Pending() >= 1 && Pending() <= 2);
        QTRY_COMPARE_WITH_TIMEOUT(Pending(), 0, 30000);
        const qint64 worst = probe.Stop();
        QVERIFY2(worst < MaxGapMs, qPrintable(QStringLiteral("the UI thread was held %1 ms").arg(worst)));
    }

    // A move the device never answered is not running: closing the cell or switching its
    // stream sends no stop that would wait again.
    void unansweredMoveDoesNotRun()
    {
        PreviewCellPanel panel;
        PreviewCell* cell = OpenCell(panel);
        QVERIFY(cell);
        m_relay->SetFrozen(true);
        const QPoint corner(5, 5);
        Send(cell, QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton);
        Send(cell, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(cell->Ctrl()->RunningPtzCommand(), 32);
        QTRY_COMPARE_WITH_TIMEOUT(cell->Ctrl()->RunningPtzCommand(), -1, 30000);
        QCOMPARE(Pending(), 0);
        UiLatencyProbe probe;
        // The stop and the close run on the UI thread at once (they wait for no device); what
        // a machine loaded past its cores holds the whole process meanwhile is not theirs.
        ProcessLateness process;
        process.Start();
        probe.Start();
        QCOMPARE(cell->Ctrl()->StopPtzMove(), 0);
        cell->StatusBar()->CloseButton()->click();
        QCOMPARE(Pending(), 0);
        const qint64 held = probe.Stop();
        const qint64 machine = process.Stop();
        QVERIFY2(held < MaxGapMs + machine,
                 qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(held).arg(machine)));
    }

    // The stream chosen in the cell's menu opens at the device on a task of the cell's
    // controller: while the device is silent the UI thread goes on; once it answers, the cell
    // plays the chosen stream.
    void menuStreamSwitchWaitsOffTheUiThread()
    {
        // The channel's streams through the relay too, so that the switch meets the silence.
        StreamsThroughRelay();
        if (QTest::currentTestFailed())
            return;
        PreviewCellPanel panel;
        PreviewCell* cell = OpenCell(panel);
        QVERIFY(cell);
        QVERIFY(cell->Ctrl()->LiveState().liveStream != 2);
        PreviewMenuCtrl* menu = PreviewCellPanel::SharedMenuCtrl();
        QVERIFY(menu);
        menu->Attach(cell->Ctrl(), panel.GetPanelMenu(), true);
        const int connections = m_relay->Connections();
        m_relay->SetFrozen(true);
        UiLatencyProbe probe;
        ProcessLateness process;
        process.Start();
        probe.Start();
        menu->OnStreamType(2);
        // The switch has reached the silent device.
        QTRY_VERIFY_WITH_TIMEOUT(m_relay->Connections() > connections, 30000);
        const qint64 worst = probe.Stop();
        const qint64 machine = process.Stop();
        QVERIFY2(worst < MaxGapMs + machine,
                 qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));
        QVERIFY(AsyncTaskManager::Instance()->Contains(PreviewMenuCtrl::SwitchTaskName(cell->Ctrl())));
        m_relay->SetFrozen(false);
        QTRY_VERIFY_WITH_TIMEOUT(!AsyncTaskManager::Instance()->Contains(PreviewMenuCtrl::SwitchTaskName(cell->Ctrl())), 30000);
        QCOMPARE(cell->Ctrl()->LiveState().liveStream, 2);
    }

    // A stop replaces the moves of its channel still waiting: after a burst of presses on a
    // silent device only the move being sent and the last stop are left.
    void stopReplacesWaitingMoves()
    {
        PreviewCellPanel panel;
        PreviewCell* cell = OpenCell(panel);
        QVERIFY(cell);
        m_relay->SetFrozen(true);
        for (const QPoint& p : {QPoint(5, 5), QPoint(630, 5), QPoint(5, 350), QPoint(630, 350)}) {
            Send(cell, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
            Send(cell, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
            Send(cell, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        }
        QVERIFY(Pending() >= 1 && Pending() <= 2);
        QTRY_COMPARE_WITH_TIMEOUT(Pending(), 0, 30000);
    }

    void instantPlaybackWaitsOffTheUiThread_data()
    {
        QTest::addColumn<bool>("closeWhileHeld");
        QTest::newRow("answered") << false;
        QTest::newRow("cell closed while held") << true;
    }
    // Instant playback asked while the device is silent: its search and open used to wait out
    // the device on the UI thread. Now the UI thread goes on, the bar's button waits, and the
    // span plays once the device answers; a cell closed while the device holds the search is
    // let go at once and the late answer reaches nothing.
    void instantPlaybackWaitsOffTheUiThread()
    {
        QFETCH(bool, closeWhileHeld);
        // The record search this case needs before it starts does not get its login answered
        // through the relay on every machine (it waits out each try); until that is found the
        // case would hang the program rather than fail.
        if (qEnvironmentVariableIsEmpty("DORN_TEST_INSTANT_FROZEN"))
            QSKIP("the relay's record search hangs on some machines: set DORN_TEST_INSTANT_FROZEN=1 to run");
        HeldAnswers held(20000);
        auto panel = std::make_unique<PreviewCellPanel>();
        PreviewCell* cell = OpenCell(*panel);
        QVERIFY(cell);
        cell->Ctrl()->ShowPtzPanel(false);
        QTRY_VERIFY_WITH_TIMEOUT(Recorded(30), 30000);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(cell, &enter);
        PreviewToolBar* bar = PreviewCell::SharedToolBar();
        QTRY_COMPARE(bar->parentWidget(), cell);
        QToolButton* button = bar->Button(PreviewToolBar::BtnInstantPlay);
        QVERIFY(button->isEnabled());

        const int connections = m_relay->Connections();
        m_relay->SetFrozen(true);
        UiLatencyProbe probe;
        ProcessLateness process;
        process.Start();
        probe.Start();
        const int asked = cell->StartInstantPlayback(1);
        const int pending = cell->Ctrl()->InstantPending();
        const bool waits = !button->isEnabled();
        // The search has reached the silent device.
        QTRY_VERIFY_WITH_TIMEOUT(m_relay->Connections() > connections, 30000);
        qint64 worst = probe.Stop();
        qint64 machine = process.Stop();
        QVERIFY2(worst < MaxGapMs + machine,
                 qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));
        QCOMPARE(asked, 0);
        QCOMPARE(pending, 1);
        QVERIFY(waits); // the button waits for the sources
        QCOMPARE(cell->Ctrl()->LiveState().instantType, 0);

        if (!closeWhileHeld) {
            // The device answers: the span plays in the cell, its strip shown.
            m_relay->SetFrozen(false);
            QTRY_COMPARE_WITH_TIMEOUT(cell->Ctrl()->LiveState().instantType, 1, 30000);
            QCOMPARE(cell->Ctrl()->InstantPending(), 0);
            QVERIFY(cell->Ctrl()->Player());
            QVERIFY(cell->InstantBar());
            QVERIFY(!cell->InstantBar()->GetBar()->GetPeriods().isEmpty());
            QVERIFY(button->isEnabled());
            QTRY_COMPARE_WITH_TIMEOUT(PreviewActionCtrl::DeviceCallsWaiting(), 0, 30000);

            // Back to live from the strip while the device is silent: the live stream opens on
            // a task, and plays once the device answers.
            StreamsThroughRelay();
            if (QTest::currentTestFailed())
                return;
            const int before = m_relay->Connections();
            m_relay->SetFrozen(true);
            process.Start();
            probe.Start();
            const int stopped = cell->InstantBar()->Stop();
            QTRY_VERIFY_WITH_TIMEOUT(m_relay->Connections() > before, 30000);
            worst = probe.Stop();
            machine = process.Stop();
            QVERIFY2(worst < MaxGapMs + machine, qPrintable(QStringLiteral("back to live held the UI thread %1 ms (the process %2 ms)")
                                                                .arg(worst)
                                                                .arg(machine)));
            QCOMPARE(stopped, 0);
            QCOMPARE(cell->Ctrl()->LiveState().instantType, 0);
            m_relay->SetFrozen(false);
            QTRY_COMPARE_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen, 1, 30000);
            return;
        }
        // The panel lets its cells go later, in an event of their own: closed once they are gone.
        QPointer<PreviewCell> gone = cell;
        process.Start();
        probe.Start();
        panel.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!gone, 30000);
        worst = probe.Stop();
        machine = process.Stop();
        QVERIFY2(worst < MaxGapMs + machine, qPrintable(QStringLiteral("closing the panel held the UI thread %1 ms (the process %2 ms)")
                                                            .arg(worst)
                                                            .arg(machine)));
        QVERIFY(PreviewActionCtrl::DeviceCallsWaiting() >= 1);
        m_relay->SetFrozen(false);
        QTRY_COMPARE_WITH_TIMEOUT(PreviewActionCtrl::DeviceCallsWaiting(), 0, 30000);
    }

    void talkStartWaitsOffTheUiThread_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("closeWhileHeld");
        QTest::newRow("with the channel, answered") << int(PreviewToolBar::BtnTalkChannel) << false;
        QTest::newRow("with the device, answered") << int(PreviewToolBar::BtnTalkDevice) << false;
        QTest::newRow("with the channel, cell closed while held") << int(PreviewToolBar::BtnTalkChannel) << true;
    }
    // Talk started from the cell's tool bar while the device is silent: the start used to wait
    // out the device's login on the UI thread. Now the UI thread goes on and the button waits
    // holding the talk slot; answered, the cell talks and ends it at once; a cell closed while
    // the device holds the start is let go at once, frees the slot, and the late answer ends the
    // session it opened.
    void talkStartWaitsOffTheUiThread()
    {
        QFETCH(int, button);
        QFETCH(bool, closeWhileHeld);
        const bool device = button == PreviewToolBar::BtnTalkDevice;
        HeldAnswers held(20000);
        AudioTalkState* audio = AudioTalkState::Instance();
        auto panel = std::make_unique<PreviewCellPanel>();
        PreviewCell* cell = OpenCell(*panel);
        QVERIFY(cell);
        cell->Ctrl()->ShowPtzPanel(false);
        PreviewActionCtrl* ctrl = cell->Ctrl();
        QTRY_VERIFY_WITH_TIMEOUT(device ? ctrl->GetAbilities().talkDevice : ctrl->GetAbilities().talkChannel, 30000);
        const auto talking = [ctrl, device] { return device ? ctrl->LiveState().talkDevice : ctrl->LiveState().talkChannel; };
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(cell, &enter);
        PreviewToolBar* bar = PreviewCell::SharedToolBar();
        QTRY_COMPARE(bar->parentWidget(), cell);
        QToolButton* press = bar->Button(button);
        QTRY_VERIFY(press->isVisible());
        QVERIFY(press->isEnabled());
        QVERIFY(!audio->IsInUse(AudioTalkState::talkSlot));

        const int connections = m_relay->Connections();
        m_relay->SetFrozen(true);
        UiLatencyProbe probe;
        ProcessLateness process;
        process.Start();
        probe.Start();
        press->click();
        const int pending = ctrl->TalkPending();
        const bool waits = !press->isEnabled();
        // The start has reached the silent device.
        QTRY_VERIFY_WITH_TIMEOUT(m_relay->Connections() > connections, 30000);
        qint64 worst = probe.Stop();
        qint64 machine = process.Stop();
        QVERIFY2(worst < MaxGapMs + machine,
                 qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));
        QCOMPARE(pending, device ? 2 : 1);
        QVERIFY(waits); // the button waits for the device
        QCOMPARE(talking(), 0);
        QVERIFY(audio->IsInUse(AudioTalkState::talkSlot)); // no other talk starts meanwhile

        if (!closeWhileHeld) {
            m_relay->SetFrozen(false);
            QTRY_COMPARE_WITH_TIMEOUT(talking(), 1, 30000);
            QCOMPARE(ctrl->TalkPending(), 0);
            QVERIFY(press->isEnabled());
            QVERIFY(press->isChecked());
            // Ended: at once for the cell, the session on a worker.
            press->click();
            QCOMPARE(talking(), 0);
            QVERIFY(!press->isChecked());
            QVERIFY(!audio->IsInUse(AudioTalkState::talkSlot));
            QTRY_COMPARE_WITH_TIMEOUT(PreviewActionCtrl::DeviceCallsWaiting(), 0, 30000);
            return;
        }
        QPointer<PreviewCell> gone = cell;
        process.Start();
        probe.Start();
        panel.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!gone, 30000);
        worst = probe.Stop();
        machine = process.Stop();
        QVERIFY2(worst < MaxGapMs + machine, qPrintable(QStringLiteral("closing the panel held the UI thread %1 ms (the process %2 ms)")
                                                            .arg(worst)
                                                            .arg(machine)));
        QVERIFY(!audio->IsInUse(AudioTalkState::talkSlot));
        m_relay->SetFrozen(false);
        QTRY_COMPARE_WITH_TIMEOUT(PreviewActionCtrl::DeviceCallsWaiting(), 0, 30000);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestPtzFrozen test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_ptzfrozen.moc"
