// A live cell's device features (alarm output, warning light, whistle, image stitching, 3D
// positioning, the abilities asked at the open) on a device that stopped answering them: the UI
// thread goes on while each call waits, the answer reaches the cell once the device answers, and
// a cell closed meanwhile neither waits for the call nor is reached by its answer.

#include "PreviewActionCtrl.h"
#include "PreviewCell.h"
#include "PreviewCellPanel.h"
#include "PreviewStitchingBar.h"
#include "PreviewToolBar.h"
#include "PtzCommandQueue.h"
#include "StitchingSlider.h"
#include "core/CVMSApplication.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/RenderView.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include "support/UiLatency.h"

#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// What the UI thread may be kept from its events while a device is silent.
constexpr qint64 MaxGapMs = 200;
// Long enough for held requests to outlast any step of a loaded machine, short enough that a
// call made on the UI thread ends the test instead of hanging it.
constexpr int AnswerTimeoutMs = 20000;

const QString Local = QStringLiteral("127.0.0.1");

void Hover(QWidget* w, bool enter)
{
    QEvent e(enter ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestLiveFrozen : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    KelWorldDevice m_cam;
    unsigned m_devId = 0, m_chnId = 0;
    KelDeviceNetSettings m_saved;

    KelWorldChannel SimChannel() const
    {
        for (const KelWorldDevice& d : DeviceWorldTest::Simulator()->Devices()) {
            if (d.port == m_cam.port)
                return d.channels.value(0);
        }
        return KelWorldChannel();
    }
    bool OutputOn() const
    {
        for (const KelWorldDevice& d : DeviceWorldTest::Simulator()->Devices()) {
            if (d.port == m_cam.port)
                return d.alarmOutputsOn.contains(1);
        }
        return false;
    }
    int Position() const
    {
        int pan = 0, tilt = 0, zoom = 0;
        DeviceWorldTest::Simulator()->PtzPosition(Local, m_cam.port, 0, &pan, &tilt, &zoom);
        return pan * 100000 + tilt * 10 + zoom; // any change of the position
    }
    int Held() const { return DeviceWorldTest::HeldCgi(Local, m_cam.port); }
    bool Settled() const
    {
        return PreviewActionCtrl::DeviceCallsWaiting() == 0 && PtzCommandQueue::Instance()->Pending() == 0;
    }

    // A panel with one live cell of the camera, playing; abilities: wait for their answer.
    PreviewCell* Open(PreviewCellPanel& panel, bool abilities)
    {
        panel.resize(644, 364);
        panel.SetGridLayout(1, 1, 1, 1);
        panel.show();
        panel.OpenChannels(0, PreviewCellInfos{PreviewCellInfo(0, m_devId, m_chnId, 1, 0, 2, 0, 1, 0)});
        PreviewCell* cell = panel.LiveCell(0);
        if (!QTest::qWaitFor([cell] { return cell->Ctrl()->LiveState().liveOpen > 0; }, 30000))
            return nullptr;
        if (abilities && !QTest::qWaitFor([cell] { return cell->Ctrl()->GetAbilities().alarmOut; }, 30000))
            return nullptr;
        return cell;
    }

private slots:
    void initTestCase()
    {
        m_store.reset(new DornTestStore("Frozen-Features-Phrase2"));
        QVERIFY(m_store->ok());
        CVMSApplication::GetInstance()->SetServerHandle(m_store->h);
        INFRA::VMSPermWidget::SetCurrentRights({}, 1);
        DeviceWorldTest::Clear();
        m_cam.name = QStringLiteral("Mast");
        m_cam.password = QStringLiteral("mast-pass-318");
        // Every CGI feature: the device claims smart light, warning light, whistle, stitching.
        m_cam.abilities = {8, 12, 13, 16};
        KelWorldChannel gate(QStringLiteral("Mast 1"));
        gate.warningLight = gate.whistle = true;
        gate.stitching = true;
        gate.stitchingDistance = 8;
        gate.alarmOutput = 1;
        gate.ptz3D = true;
        m_cam.channels << gate;
        QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(m_cam.name);
        dev->SetAddress(Local);
        dev->SetIPPort(m_cam.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(m_cam.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
        m_devId = dev->GetID();
        QVERIFY(DornTest::WaitDeviceState(m_store->h, m_devId, 28, 0, 30000));
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(m_store->h, m_devId, list.Get()) >= 1, 10000);
        m_chnId = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(0))->GetID();
        m_saved = KelDeviceGetNetSettings();
        KelDeviceNetSettings held = m_saved;
        held.ioTimeoutMs = AnswerTimeoutMs;
        KelDeviceSetNetSettings(held);
    }

    void cleanupTestCase()
    {
        QTRY_VERIFY_WITH_TIMEOUT(Settled(), 30000);
        KelDeviceSetNetSettings(m_saved);
        DornTest::WaitIdle(m_store->h, 5000);
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
        DeviceWorldTest::Clear();
    }

    void cleanup()
    {
        for (const char* path : {"/cgi-bin/alarmout", "/cgi-bin/lightwhistle", "/cgi-bin/stitching", "/cgi-bin/ptz3d",
                                 "/cgi-bin/channelability"})
            DeviceWorldTest::HoldCgi(Local, m_cam.port, path, false);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(), 30000);
    }

    void callWaitsOffTheUiThread_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("call");
        QTest::newRow("alarm output") << QByteArray("/cgi-bin/alarmout") << "alarm";
        QTest::newRow("warning light") << QByteArray("/cgi-bin/lightwhistle") << "light";
        QTest::newRow("whistle") << QByteArray("/cgi-bin/lightwhistle") << "whistle";
        QTest::newRow("stitching distance") << QByteArray("/cgi-bin/stitching") << "stitching";
        QTest::newRow("3D positioning") << QByteArray("/cgi-bin/ptz3d") << "3d";
        QTest::newRow("abilities at the open") << QByteArray("/cgi-bin/channelability") << "abilities";
    }
    // Asked while the device holds that call: the UI thread keeps its events flowing, the
    // answer reaches the cell once the device answers; asked again and the panel closed while
    // it waits, the close does not wait for the device and the late answer reaches nothing.
    void callWaitsOffTheUiThread()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, call);
        const bool atOpen = call == QLatin1String("abilities");
        std::unique_ptr<PreviewCellPanel> panel(new PreviewCellPanel);
        PreviewCell* cell = atOpen ? nullptr : Open(*panel, true);
        QVERIFY(atOpen || cell);

        // What the call changes, read before and after; and how it is asked, as the operator does.
        int metres = 0;
        std::function<QVariant()> state = [&]() -> QVariant {
            if (call == QLatin1String("alarm"))
                return OutputOn();
            if (call == QLatin1String("light"))
                return SimChannel().warningLightOn;
            if (call == QLatin1String("whistle"))
                return SimChannel().whistleOn;
            if (call == QLatin1String("stitching"))
                return SimChannel().stitchingDistance;
            if (call == QLatin1String("3d"))
                return Position();
            return cell && cell->Ctrl()->GetAbilities().alarmOut;
        };
        QToolButton* pressed = nullptr;
        const auto ask = [&] {
            if (atOpen) {
                cell = nullptr;
                panel->resize(644, 364);
                panel->SetGridLayout(1, 1, 1, 1);
                panel->show();
                panel->OpenChannels(0, PreviewCellInfos{PreviewCellInfo(0, m_devId, m_chnId, 1, 0, 2, 0, 1, 0)});
                cell = panel->LiveCell(0);
                return;
            }
            if (call == QLatin1String("3d")) {
                INFRA::RenderView* view = cell->GetRenderView(0);
                QVERIFY(view && view->GetViewCtrl());
                emit view->GetViewCtrl()->sigPTZ3DLocate(QPoint(cell->width() / 2, cell->height() / 4),
                                                         QPoint(cell->width() * 3 / 4, cell->height() * 3 / 4));
                return;
            }
            Hover(cell, true);
            PreviewToolBar* bar = PreviewCell::SharedToolBar();
            QTRY_COMPARE(bar->parentWidget(), cell);
            if (call == QLatin1String("stitching")) {
                if (!cell->StitchingBar())
                    bar->Button(PreviewToolBar::BtnStitching)->click();
                QVERIFY(cell->StitchingBar());
                QSignalSpy chosen(cell->StitchingBar()->Slider(), &StitchingSlider::realValueChanged);
                cell->StitchingBar()->Slider()->setValue(cell->StitchingBar()->Slider()->value() == 16000 ? 12000 : 16000);
                QCOMPARE(chosen.size(), 1);
                metres = int(chosen.at(0).at(0).toDouble());
                return;
            }
            const int id = call == QLatin1String("alarm") ? PreviewToolBar::BtnAlarmOut
                           : call == QLatin1String("light") ? PreviewToolBar::BtnWarningLight
                                                            : PreviewToolBar::BtnWhistle;
            pressed = bar->Button(id);
            QVERIFY(pressed && pressed->isVisible());
            QVERIFY(pressed->isEnabled());
            pressed->click();
        };

        const QVariant before = state();
        QVERIFY(DeviceWorldTest::HoldCgi(Local, m_cam.port, path, true));
        UiLatencyProbe probe;
        // What a machine loaded past its cores holds the whole process meanwhile is not the cell's.
        ProcessLateness process;
        process.Start();
        probe.Start();
        ask();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(Held() >= 1, 30000);
        if (pressed)
            QVERIFY(!pressed->isEnabled()); // waits for the answer
        if (atOpen) {
            // The cell plays; what the device offers is not shown before it says so.
            QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 30000);
            QVERIFY(!cell->Ctrl()->GetAbilities().alarmOut);
        }
        QCOMPARE(state(), before);
        const qint64 worst = probe.Stop();
        qint64 machine = process.Stop();
        QVERIFY2(worst < MaxGapMs + machine,
                 qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));

        // The device answers: the cell follows.
        QVERIFY(DeviceWorldTest::HoldCgi(Local, m_cam.port, path, false));
        if (call == QLatin1String("stitching"))
            QTRY_COMPARE_WITH_TIMEOUT(state().toInt(), metres, 30000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(state() != before, 30000);
        if (pressed)
            QTRY_VERIFY_WITH_TIMEOUT(pressed->isEnabled(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(Settled(), 30000);

        // Asked again while held, and the panel closes while the device holds it.
        if (atOpen) {
            panel->ResetCells();
            QTRY_VERIFY_WITH_TIMEOUT(Settled(), 30000);
        }
        pressed = nullptr;
        QVERIFY(DeviceWorldTest::HoldCgi(Local, m_cam.port, path, true));
        ask();
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY_WITH_TIMEOUT(Held() >= 1, 30000);
        // The panel lets its cells go later, in an event of their own: closed once they are gone.
        QPointer<PreviewCell> gone = cell;
        process.Start();
        probe.Start();
        panel.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!gone, 30000);
        const qint64 closing = probe.Stop();
        machine = process.Stop();
        QVERIFY2(closing < MaxGapMs + machine, qPrintable(QStringLiteral("closing the panel held the UI thread %1 ms (the process %2 ms)")
                                                              .arg(closing)
                                                              .arg(machine)));
        QVERIFY(DeviceWorldTest::HoldCgi(Local, m_cam.port, path, false));
        QTRY_VERIFY_WITH_TIMEOUT(Settled(), 30000);
    }

    // What the device offers on a channel, answered after its cell was closed, is not taken
    // for the cell's next channel.
    void lateAbilitiesChangeNothing()
    {
        PreviewCellPanel panel;
        QVERIFY(DeviceWorldTest::HoldCgi(Local, m_cam.port, "/cgi-bin/channelability", true));
        panel.resize(644, 364);
        panel.SetGridLayout(1, 1, 1, 1);
        panel.show();
        panel.OpenChannels(0, PreviewCellInfos{PreviewCellInfo(0, m_devId, m_chnId, 1, 0, 2, 0, 1, 0)});
        PreviewCell* cell = panel.LiveCell(0);
        QTRY_VERIFY_WITH_TIMEOUT(Held() >= 1, 30000);
        panel.ResetCells();
        QVERIFY(DeviceWorldTest::HoldCgi(Local, m_cam.port, "/cgi-bin/channelability", false));
        QTRY_VERIFY_WITH_TIMEOUT(Settled(), 30000);
        QVERIFY(!cell->Ctrl()->GetAbilities().alarmOut);
        QVERIFY(!cell->Ctrl()->GetAbilities().ptz3D);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestLiveFrozen test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_livefrozen.moc"
