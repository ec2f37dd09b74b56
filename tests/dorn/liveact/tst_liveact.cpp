// The live cells' tools as widgets: the tool bar's packing, setters and button signals, the
// instant playback bars over a scripted player, the tick slider's scale and wheel grid, the
// stitching bar, and a cell with its bars as it looks at 1280 x 720.

#include "InstantPlaybackBar.h"
#include "InstantPlaybackControlBar.h"
#include "StitchingSlider.h"
#include "StitchingWidget.h"
#include "SubWinToolbar.h"
#include "customslider.h"
#include "core/CVMSApplication.h"
#include "dorn/ShippedStyleSheet.h"

#include <KelFSBase/KelFSBase.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/VideoPanel.h>
#include <test/SightInfraTest.h>

#include <QLabel>
#include <QPushButton>
#include <QResource>
#include <QSignalSpy>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <memory>
#include "dorn/TextsWhole.h"

namespace {

CKelTime At(int h, int m, int s)
{
    CKelTime t;
    t.SetYear(2024);
    t.SetMonth(3);
    t.SetDay(5);
    t.SetHour(h);
    t.SetMinute(m);
    t.SetSecond(s);
    return t;
}

// A scripted player for the instant playback control bar.
struct FakePlayer
{
    unsigned state = 0x10;
    CKelTime now;
    QStringList calls;
    CKelTime seekTo;
    KEL_PLAYER handle = reinterpret_cast<KEL_PLAYER>(0x1234);

    InstantPlaybackControlBar::PlayerCalls Calls()
    {
        InstantPlaybackControlBar::PlayerCalls c;
        c.state = [this](KEL_PLAYER) { return state; };
        c.time = [this](KEL_PLAYER, CKelTime* t) {
            *t = now;
            return true;
        };
        c.pause = [this](KEL_PLAYER) { calls << "pause"; };
        c.resume = [this](KEL_PLAYER) { calls << "resume"; };
        c.start = [this](KEL_PLAYER) { calls << "start"; };
        c.stop = [this](KEL_PLAYER) { calls << "stop"; };
        c.destroy = [this](KEL_PLAYER) { calls << "delete"; };
        c.seek = [this](KEL_PLAYER, const CKelTime& t) {
            calls << "seek";
            seekTo = t;
        };
        return c;
    }
};

void Wheel(QWidget* w, int dy)
{
    QWheelEvent e(QPointF(10, 10), w->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

class TestLiveAct : public QObject
{
    Q_OBJECT

    std::unique_ptr<INFRA::VideoPanel> m_panel;

    INFRA::VideoGrid* Cell(int index, const QByteArray& deviceUri = QByteArray("vesk://127.0.0.1:37002/"))
    {
        INFRA::VideoGrid* g = m_panel->GetIndexGrid(index, true);
        IVMSDataPanelGrid rec;
        rec.SetDevID(77);
        rec.SetChanIndex(1);
        rec.SetRealStream(1);
        rec.SetBitRate(2048 * 1024);
        rec.SetDeviceURI(deviceUri);
        g->SetGridData(&rec);
        return g;
    }

    // Names of the tool bar's buttons that are not hidden, right to left.
    static QStringList Shown(const SubWinToolbar& bar)
    {
        QList<QToolButton*> shown;
        for (QToolButton* b : bar.findChildren<QToolButton*>()) {
            if (!b->isHidden())
                shown << b;
        }
        std::sort(shown.begin(), shown.end(), [](QToolButton* a, QToolButton* b) { return a->x() > b->x(); });
        QStringList names;
        for (QToolButton* b : shown)
            names << b->objectName().mid(5);
        return names;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<INFRA::VideoGrid*>();
        INFRA::MessageBox::SetAutoCloseMs(1);
        m_panel.reset(new INFRA::VideoPanel);
        m_panel->SetGridLayout(2, 2);
        m_panel->resize(800, 600);
    }
    void cleanupTestCase() { m_panel.reset(); }

    // Buttons take 22 px slots from the right edge, light buttons 24 px; the label takes what is
    // left (100 px at most) or nothing.
    void toolBarPacking_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("allFlags");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("labelWidth"); // -1 hidden
        QTest::newRow("60 px: close and zoom") << 60 << false << QStringList{"Close", "Zoom"} << -1;
        QTest::newRow("default flags, 400 px")
            << 400 << false << QStringList{"Close", "Zoom", "Speak", "Listen", "InstantPlayback"} << 100;
        QTest::newRow("every flag, 400 px")
            << 400 << true
            << QStringList{"Close", "Zoom", "Speak", "SpeakChn", "Listen", "InstantPlayback", "Capture", "Record", "IPCSmartLight",
                           "WarnningLight", "Whistle", "Stitching", "AlarmOut"}
            << 87;
        QTest::newRow("every flag, 409 px")
            << 409 << true
            << QStringList{"Close", "Zoom", "Speak", "SpeakChn", "Listen", "InstantPlayback", "Capture", "Record", "IPCSmartLight",
                           "WarnningLight", "Whistle", "Stitching", "AlarmOut"}
            << 100;
        QTest::newRow("every flag, 200 px: what fits")
            << 200 << true << QStringList{"Close", "Zoom", "Speak", "SpeakChn", "Listen", "InstantPlayback", "Capture", "Record", "IPCSmartLight"}
            << -1;
    }
    void toolBarPacking()
    {
        QFETCH(int, width);
        QFETCH(bool, allFlags);
        QFETCH(QStringList, shown);
        QFETCH(int, labelWidth);
        SubWinToolbar bar;
        bar.Detach();
        if (allFlags) {
            bar.m_supportTalkChannel = true;
            bar.SetSnapshotAllowed(true);
            bar.SetRecordAllowed(true);
            bar.m_showFaceSnapshot = true;
            bar.m_supportWarningLight = bar.m_supportWhistle = bar.m_supportStitching = bar.m_supportAlarmOut = true;
            bar.SetSmartLightMode(1);
        }
        bar.resize(width, 30);
        bar.Relayout();
        QCOMPARE(Shown(bar), shown);
        QCOMPARE(bar.SpeedLabel()->isHidden() ? -1 : bar.SpeedLabel()->width(), labelWidth);
        QVERIFY(bar.m_btnFaceSnapshot->isHidden()); // placed, never shown
        QCOMPARE(bar.m_btnClose->geometry(), QRect(width - 22, 5, 22, 20));
        if (allFlags)
            QCOMPARE(bar.m_btnIPCSmartLight->geometry(), QRect(width - 22 * 9 - 2, 5, 24, 20));
    }

    void toolBarSizeHint_data()
    {
        QTest::addColumn<bool>("listen");
        QTest::addColumn<bool>("face");
        QTest::addColumn<int>("width");
        QTest::newRow("listen, no face") << true << false << 299;
        QTest::newRow("both") << true << true << 321;
        QTest::newRow("neither") << false << false << 277;
    }
    void toolBarSizeHint()
    {
        QFETCH(bool, listen);
        QFETCH(bool, face);
        QFETCH(int, width);
        SubWinToolbar bar;
        bar.SetListenSupport(listen);
        bar.m_showFaceSnapshot = face;
        QCOMPARE(bar.sizeHint(), QSize(width, 20));
    }

    // Modes 0-2 name the style of the smart light button; other modes show it without a name; a
    // negative mode hides it and leaves the layout alone.
    void smartLightMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVariant>("type");
        QTest::newRow("close") << 0 << QVariant(QStringLiteral("close"));
        QTest::newRow("manual") << 1 << QVariant(QStringLiteral("manual"));
        QTest::newRow("auto") << 2 << QVariant(QStringLiteral("auto"));
        QTest::newRow("unknown") << 3 << QVariant();
    }
    void smartLightMode()
    {
        QFETCH(int, mode);
        QFETCH(QVariant, type);
        SubWinToolbar bar;
        bar.resize(400, 30);
        bar.SetSmartLightMode(mode);
        QCOMPARE(bar.m_btnIPCSmartLight->property("smartLightType"), type);
        QVERIFY(!bar.m_btnIPCSmartLight->isHidden());
        const QRect label = bar.SpeedLabel()->geometry();
        bar.m_supportStitching = true; // not applied until a relayout
        bar.SetSmartLightMode(-1);
        QVERIFY(bar.m_btnIPCSmartLight->isHidden());
        QCOMPARE(bar.SmartLightMode(), -1);
        QCOMPARE(bar.SpeedLabel()->geometry(), label);
        QVERIFY(bar.m_btnStitching->isHidden());
    }

    void bitrateText_data()
    {
        QTest::addColumn<int>("stream");
        QTest::addColumn<qint64>("bitRate");
        QTest::addColumn<QString>("text");
        QTest::newRow("main") << 1 << qint64(2048 * 1024) << "M- 2048Kbps";
        QTest::newRow("sub") << 2 << qint64(512 * 1024 + 1023) << "S- 512Kbps";
        QTest::newRow("third") << 3 << qint64(0) << "T- 0Kbps";
        QTest::newRow("unknown") << 0 << qint64(4096) << " 4Kbps";
    }
    void bitrateText()
    {
        QFETCH(int, stream);
        QFETCH(qint64, bitRate);
        QFETCH(QString, text);
        QCOMPARE(SubWinToolbar::BitrateText(stream, bitRate), text);
    }

    // Attached to a cell: the label follows the record, the stitching button always asks to open,
    // the setters that changed a flag lay out again, and an RTSP source never offers device talk.
    void toolBarOnCell()
    {
        SubWinToolbar bar;
        bar.Detach();
        m_panel->SetToolBar(&bar);
        INFRA::VideoGrid* cell = Cell(0);
        cell->resize(400, 300);
        bar.Attach(cell);
        bar.Refresh();
        QCOMPARE(bar.parentWidget(), cell);
        QCOMPARE(bar.Grid(), cell);
        QCOMPARE(bar.SpeedLabel()->text(), QStringLiteral("M- 2048Kbps"));
        QVERIFY(bar.m_supportTalk);

        QSignalSpy stitching(&bar, &SubWinToolbar::SingalStitching);
        QSignalSpy actions(&bar, &SubWinToolbar::SignalGridAction);
        bar.m_btnStitching->click();
        bar.m_btnStitching->click();
        QCOMPARE(stitching.count(), 2);
        QCOMPARE(stitching.at(0).at(1).toBool(), true);
        QCOMPARE(stitching.at(1).at(1).toBool(), true);
        QCOMPARE(actions.count(), 2);
        QCOMPARE(actions.at(0).at(1).toInt(), 12);

        bar.SetStitchingSupport(true);
        QVERIFY(!bar.m_btnStitching->isHidden());
        bar.SetAlarmOutChecked(true);
        QVERIFY(bar.m_btnAlarmOut->isChecked());

        // The page's light answer for a recorder channel brings the buttons; for an IPC only the
        // states follow.
        bar.m_channelLights = true;
        bar.SetWhiteLightState(1, 0, true, true);
        QVERIFY(!bar.m_btnWarnningLight->isHidden());
        QVERIFY(bar.m_btnWarnningLight->isChecked());
        QVERIFY(!bar.m_btnWhistle->isChecked());

        INFRA::VideoGrid* rtsp = Cell(1, "rtsp://127.0.0.1:554/stream1");
        bar.Attach(rtsp);
        QCOMPARE(bar.LastGrid(), cell);
        QVERIFY(!bar.m_supportTalk);
        bar.Relayout();
        QVERIFY(bar.m_btnSpeak->isHidden());
        m_panel->SetToolBar(nullptr);
    }

    // Close asks the page to end talk and stitching, then stops the cell's actions and closes it.
    void toolBarClose()
    {
        SubWinToolbar bar;
        m_panel->SetToolBar(&bar);
        INFRA::VideoGrid* cell = Cell(2);
        bar.Attach(cell);
        QSignalSpy talk(&bar, &SubWinToolbar::SingalTalk);
        QSignalSpy stitching(&bar, &SubWinToolbar::SingalStitching);
        QSignalSpy before(&bar, &SubWinToolbar::SingalCloseBefore);
        QSignalSpy actions(&bar, &SubWinToolbar::SignalGridAction);
        bar.m_btnClose->click();
        QCOMPARE(talk.count(), 1);
        QCOMPARE(talk.at(0).at(1).toBool(), false);
        QCOMPARE(talk.at(0).at(2).toInt(), 6);
        QCOMPARE(stitching.at(0).at(1).toBool(), false);
        QCOMPARE(before.count(), 1);
        QCOMPARE(actions.at(0).at(1).toInt(), 6);
        QVERIFY(!cell->GetGridData());
        // A cell without record: buttons do nothing.
        bar.m_btnStitching->click();
        QCOMPARE(stitching.count(), 1);
        m_panel->SetToolBar(nullptr);
    }

    // A talk is asked of the page only when the computer has a microphone; ending one always.
    void talkNeedsAudioInput_data()
    {
        QTest::addColumn<int>("inputs");
        QTest::addColumn<bool>("asked");
        QTest::newRow("no microphone") << 0 << false;
        QTest::newRow("microphone") << 1 << true;
    }
    void talkNeedsAudioInput()
    {
        QFETCH(int, inputs);
        QFETCH(bool, asked);
        SightInfraTest::SetAudioInputs(inputs);
        SubWinToolbar bar;
        bar.Attach(Cell(1));
        QSignalSpy talk(&bar, &SubWinToolbar::SingalTalk);
        const int shown = INFRA::MessageBox::ShownCount();
        bar.m_btnSpeak->click();
        QCOMPARE(talk.count(), asked ? 1 : 0);
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + (asked ? 0 : 1));
        if (asked)
            QCOMPARE(talk.at(0), (QList<QVariant>{QVariant::fromValue(bar.Grid()), true, 3}));
        else
            QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K0803_OpenAudioCaptureFailed"));
        bar.m_btnSpeakChn->setChecked(true);
        bar.m_btnSpeakChn->click(); // off
        QCOMPARE(talk.last(), (QList<QVariant>{QVariant::fromValue(bar.Grid()), false, 4}));
        // Nobody talks: the refresh shows both talk buttons off again.
        QVERIFY(!bar.m_btnSpeak->isChecked());
        SightInfraTest::SetAudioInputs(-1);
        bar.Detach();
    }

    // The panel attaches its tool bar to the bound cell the mouse enters, and takes it back
    // before a cell goes.
    void panelMovesToolBar()
    {
        INFRA::VideoPanel panel;
        panel.SetGridLayout(1, 2);
        panel.resize(640, 240);
        SubWinToolbar bar;
        panel.SetToolBar(&bar);
        INFRA::VideoGrid* a = panel.GetIndexGrid(0, true);
        INFRA::VideoGrid* b = panel.GetIndexGrid(1, true);
        IVMSDataPanelGrid rec;
        rec.SetDevID(5);
        a->SetGridData(&rec);
        b->SetGridData(&rec);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(a, &enter);
        QCOMPARE(bar.parentWidget(), a);
        QCoreApplication::sendEvent(b, &enter);
        QCOMPARE(bar.parentWidget(), b);
        QCOMPARE(bar.LastGrid(), a);
        QCOMPARE(bar.width(), b->width());
        // Answers: for the cell it sits on while shown, for any cell while hidden.
        panel.show();
        bar.show();
        QVERIFY(bar.AcceptsAnswerFor(b));
        QVERIFY(!bar.AcceptsAnswerFor(a));
        bar.hide();
        QVERIFY(bar.AcceptsAnswerFor(a));
        panel.CloseGrid(1, true);
        QVERIFY(!bar.parentWidget());
        QCoreApplication::sendEvent(b, &enter); // no record: stays detached
        QVERIFY(!bar.parentWidget());
        QCoreApplication::sendEvent(a, &enter);
        QCOMPARE(bar.parentWidget(), a);
        panel.SetToolBar(nullptr);
        QVERIFY(!bar.parentWidget());
    }

    // A record applied again to its cell keeps the cell's live state; another channel's does not.
    void recordKeepsLiveState_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("kept");
        QTest::newRow("same channel") << 1 << true;
        QTest::newRow("other channel") << 2 << false;
    }
    void recordKeepsLiveState()
    {
        QFETCH(int, channel);
        QFETCH(bool, kept);
        INFRA::VideoGrid* cell = Cell(3);
        int handle = 0;
        cell->GetGridData()->SetRecordStatus(1);
        cell->GetGridData()->SetRecordHandle(&handle);
        cell->GetGridData()->SetListening(true);
        IVMSDataPanelGrid again;
        again.SetDevID(77);
        again.SetChanIndex(channel);
        cell->SetGridData(&again);
        QCOMPARE(cell->GetGridData()->GetRecordStatus(), kept ? 1 : 0);
        QCOMPARE(cell->GetGridData()->GetRecordHandle(), kept ? static_cast<void*>(&handle) : nullptr);
        QCOMPARE(cell->GetGridData()->GetListening(), kept);
        cell->SetGridData(nullptr);
    }

    // Files of 10:00-10:01 and 10:02-10:03 give 0-60 and 120-180; a release in the gap seeks
    // nowhere, one in a section seeks there.
    void instantBarSections()
    {
        CKelFileDescList files(true);
        CKelFileDesc a, b;
        a.SetTimeS(At(10, 0, 0));
        a.SetTimeE(At(10, 1, 0));
        b.SetTimeS(At(10, 2, 0));
        b.SetTimeE(At(10, 3, 0));
        files.AddCopy(a);
        files.AddCopy(b);
        InstantPlaybackControlBar control;
        control.resize(200, 10);
        control.LoadRecordFiles(files);
        InstantPlaybackBar* bar = control.Bar();
        QCOMPARE(bar->Sections().size(), 2);
        QCOMPARE(bar->Sections().at(0).start, 0);
        QCOMPARE(bar->Sections().at(0).end, 60);
        QCOMPARE(bar->Sections().at(1).start, 120);
        QCOMPARE(bar->Sections().at(1).end, 180);
        QCOMPARE(bar->Sections().at(0).colour, QColor(QStringLiteral("#1d6dc3")));
        QCOMPARE(bar->GetDuration(), 180);

        bar->resize(180, 10); // one pixel a second
        QSignalSpy seeked(bar, &InstantPlaybackBar::onseeked);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(90, 5));
        QCOMPARE(seeked.count(), 0);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(150, 5));
        QCOMPARE(seeked.count(), 1);
        QCOMPARE(seeked.at(0).at(0).toInt(), 150);

        // While a button is held the poll does not move the cursor.
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
        bar->SetPos(170);
        QCOMPARE(bar->GetPos(), 30);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(30, 5));
        bar->SetPos(170);
        QCOMPARE(bar->GetPos(), 170);

        // An empty list leaves no sections and the start time as it was: a seek still lands in
        // the first file's day.
        FakePlayer fake;
        InstantPlaybackControlBar::SetPlayerCalls(fake.Calls());
        control.LoadRecordFiles(CKelFileDescList(true));
        QVERIFY(bar->Sections().isEmpty());
        QCOMPARE(bar->GetPos(), 0);
        control.SetPlayer(fake.handle);
        QVERIFY(control.PlayButton()->isChecked());
        control.OnSeek(30);
        QCOMPARE(fake.seekTo, At(10, 0, 30));
        control.StopPlayer();
        QCOMPARE(fake.calls.mid(fake.calls.size() - 2), (QStringList{"stop", "delete"}));
        InstantPlaybackControlBar::SetPlayerCalls(InstantPlaybackControlBar::EnginePlayerCalls());
    }

    void addRecordSection_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QList<int>>("starts"); // of the sections afterwards
        // Existing: 100-200, 300-400.
        QTest::newRow("before") << 0 << 50 << QList<int>{0, 100, 300};
        QTest::newRow("between") << 220 << 280 << QList<int>{100, 220, 300};
        QTest::newRow("after") << 500 << 600 << QList<int>{100, 300, 500};
        QTest::newRow("overlap appended") << 150 << 250 << QList<int>{100, 300, 150};
        QTest::newRow("empty span") << 5 << 5 << QList<int>{100, 300};
        QTest::newRow("negative start") << -1 << 10 << QList<int>{100, 300};
    }
    void addRecordSection()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QList<int>, starts);
        InstantPlaybackBar bar;
        bar.AddRecordSection(100, 200, Qt::blue);
        bar.AddRecordSection(300, 400, Qt::blue);
        bar.AddRecordSection(start, end, Qt::blue);
        QList<int> got;
        for (const RecordSection& s : bar.Sections())
            got << s.start;
        QCOMPARE(got, starts);
        QCOMPARE(bar.RangeStart(), bar.Sections().first().start);
        QCOMPARE(bar.GetDuration(), bar.Sections().last().end);
    }

    // The poll follows a playing player, closes at the end of the data (0x20 at the bar's end)
    // and hands the cell back to live video; play pauses and resumes; a seek starts and seeks.
    void instantControlPoll_data()
    {
        QTest::addColumn<unsigned>("state");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("pos");
        QTest::newRow("playing") << 0x10u << 42 << false << 42;
        QTest::newRow("end flag at 179 of 180") << 0x30u << 179 << false << 179;
        QTest::newRow("end flag at 180") << 0x30u << 180 << true << 180;
        // The engine stops on the last picture, a second short of the end in whole seconds.
        QTest::newRow("stopped at the end, 179 of 180") << 0x21u << 179 << true << 0;
        QTest::newRow("end flag while paused at 120") << 0x60u << 120 << false << 0;
        QTest::newRow("before the first file") << 0x10u << -5 << false << 0;
        QTest::newRow("paused") << 0x40u << 77 << false << 0;
    }
    void instantControlPoll()
    {
        QFETCH(unsigned, state);
        QFETCH(int, second);
        QFETCH(bool, closes);
        QFETCH(int, pos);
        FakePlayer fake;
        InstantPlaybackControlBar::SetPlayerCalls(fake.Calls());
        INFRA::VideoGrid* cell = Cell(3);
        cell->SetIsPlayback(true);
        auto* control = new InstantPlaybackControlBar(cell);
        cell->SetInstantBar(control);
        CKelFileDescList files(true);
        CKelFileDesc f;
        f.SetTimeS(At(10, 0, 0));
        f.SetTimeE(At(10, 3, 0));
        files.AddCopy(f);
        control->LoadRecordFiles(files);
        control->SetPlayer(fake.handle);
        cell->ShowInstantBar(true);
        QVERIFY(control->IsPolling());
        fake.state = state;
        fake.now = At(10, 0, 0);
        fake.now += second;
        control->Poll();
        QCOMPARE(control->Bar()->GetPos(), pos);
        QCOMPARE(control->GetPlayer() == nullptr, closes);
        QCOMPARE(control->isHidden(), closes);
        QCOMPARE(cell->IsPlayback(), !closes);
        QCOMPARE(fake.calls.contains("delete"), closes);
        if (!closes) {
            control->OnPlay();
            QCOMPARE(fake.calls.contains("pause"), bool(state & 0x10));
            QCOMPARE(fake.calls.contains("resume"), bool(state & 0x40));
            control->OnSeek(90);
            QCOMPARE(fake.calls.mid(fake.calls.size() - 2), (QStringList{"start", "seek"}));
            QCOMPARE(fake.seekTo, At(10, 1, 30));
            control->OnClose();
            QVERIFY(!control->GetPlayer());
            QVERIFY(!cell->IsPlayback());
        }
        // Without a player the calls do nothing.
        fake.calls.clear();
        control->OnSeek(10);
        control->OnClose();
        control->StopPlayer();
        QVERIFY(fake.calls.isEmpty());
        delete control;
        InstantPlaybackControlBar::SetPlayerCalls(InstantPlaybackControlBar::EnginePlayerCalls());
    }

    void sliderRealValue_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<int>("value");
        QTest::newRow("1") << 1.0 << 1;
        QTest::newRow("5") << 5.0 << 3750;
        QTest::newRow("50") << 50.0 << 11250;
        QTest::newRow("200") << 200.0 << 18750;
        QTest::newRow("0.5 below") << 0.5 << 1;
        QTest::newRow("250 above") << 250.0 << 1;
    }
    void sliderRealValue()
    {
        QFETCH(double, metres);
        QFETCH(int, value);
        customslider slider;
        QSignalSpy real(&slider, &customslider::realValueChanged);
        QSignalSpy changed(&slider, &QSlider::valueChanged);
        slider.SetRealValue(metres);
        QCOMPARE(slider.value(), value);
        QCOMPARE(real.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(slider.StepUp(), 10); // steps follow emitted changes only
        // So the first notch after construction and a silent placement moves by 10 units.
        const int at = slider.value();
        Wheel(&slider, 120);
        QCOMPARE(slider.value(), qMin(20000, at + 10));
    }

    void sliderReportsRounded_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("metres");
        QTest::newRow("7500") << 7500 << 15.0;
        QTest::newRow("3000 to a half") << 3000 << 4.0;
        QTest::newRow("12100 cut to tens") << 12100 << 60.0;
        QTest::newRow("18750") << 18750 << 200.0;
        QTest::newRow("beyond the marks") << 19900 << 200.0;
    }
    void sliderReportsRounded()
    {
        QFETCH(int, value);
        QFETCH(double, metres);
        customslider slider;
        slider.resize(480, 30);
        QSignalSpy real(&slider, &customslider::realValueChanged);
        slider.setValue(value);
        QCOMPARE(real.count(), 1);
        QCOMPARE(real.at(0).at(0).toDouble(), metres);
        QCOMPARE(customslider::DistanceOf(value), metres);
    }

    void sliderReadsBack_data()
    {
        QTest::addColumn<int>("width");
        for (int width : {200, 330, 400, 480, 600, 1000, 1920})
            QTest::addRow("%d px", width) << width;
    }
    // A distance set reads back unchanged at any width: a release where SetRealValue put the
    // handle reports that distance (halves below 50 m, tens above).
    void sliderReadsBack()
    {
        QFETCH(int, width);
        customslider slider;
        slider.resize(width, 30);
        for (double metres : {1.0, 2.5, 4.5, 5.0, 9.5, 12.5, 15.0, 37.0, 47.5, 49.5, 50.0, 60.0, 130.0, 190.0, 200.0}) {
            slider.SetRealValue(metres);
            const int at = slider.value();
            QCOMPARE(at, customslider::PositionOf(metres));
            slider.setValue(at == 1 ? 2 : 1);
            QSignalSpy real(&slider, &customslider::realValueChanged);
            slider.setValue(at);
            QCOMPARE(real.count(), 1);
            QCOMPARE(real.at(0).at(0).toDouble(), metres);
        }
    }

    // Three notches up from 3750 go 3752, 3938, 4126; one value is reported once the wheel has
    // rested 500 ms.
    void sliderWheel()
    {
        customslider slider;
        slider.resize(480, 30);
        qint64 now = 1000000;
        slider.SetClock([&now] { return now; });
        slider.setValue(3750);
        QSignalSpy real(&slider, &customslider::realValueChanged);
        for (int expected : {3752, 3938, 4126}) {
            Wheel(&slider, 120);
            QCOMPARE(slider.value(), expected);
            now += 100;
        }
        QCOMPARE(real.count(), 0);
        slider.CheckWheelIdle();
        QCOMPARE(real.count(), 0);
        now += 450;
        slider.CheckWheelIdle();
        QCOMPARE(real.count(), 1);
        slider.CheckWheelIdle();
        QCOMPARE(real.count(), 1);
        // A notch down steps to the grid below.
        Wheel(&slider, -120);
        QCOMPARE(slider.value(), 4116);
    }

    // The live tools' slider and the cell's stitching slider draw one scale: at the same size and
    // position the two pictures are the same, and the scale's marks and numbers are in them.
    void slidersDrawOneScale_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("value");
        QTest::newRow("480 x 30") << QSize(480, 30) << 5500;
        QTest::newRow("odd sizes") << QSize(301, 31) << 11250;
        QTest::newRow("narrow") << QSize(120, 24) << 1;
    }
    void slidersDrawOneScale()
    {
        QFETCH(QSize, size);
        QFETCH(int, value);
        // A dark window, as under the program's style: the scale is white.
        QWidget window;
        QPalette dark = window.palette();
        dark.setColor(QPalette::Window, Qt::black);
        window.setPalette(dark);
        window.resize(size.width(), 2 * size.height() + 10);
        customslider tools(&window);
        StitchingSlider cell(&window);
        // The same distance from the top of each: the numbers' baseline follows the slider's y.
        tools.setGeometry(0, 0, size.width(), size.height());
        cell.setGeometry(0, 0, size.width(), size.height());
        tools.setValue(value);
        cell.setValue(value);
        const QImage a = tools.grab().toImage();
        const QImage b = cell.grab().toImage();
        QCOMPARE(a.size(), size);
        QVERIFY(a == b);
        // A bare slider of the same range and value: the scale is what differs.
        QSlider bare(Qt::Horizontal, &window);
        bare.setAttribute(Qt::WA_StyledBackground, true);
        bare.setRange(1, 20000);
        bare.setGeometry(0, 0, size.width(), size.height());
        bare.setValue(value);
        const QImage plain = bare.grab().toImage();
        int drawn = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                drawn += qGray(a.pixel(x, y)) > 200 && qGray(plain.pixel(x, y)) < 100;
        QVERIFY2(drawn > 20, qPrintable(QString::number(drawn)));
    }

    // The step grid at the segment borders; at 15000 the step down is a whole 750 (the live
    // cell framework's slider takes 375 there).
    void sliderSteps_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("up");
        QTest::addColumn<int>("down");
        QTest::newRow("3750") << 3750 << 2 << 469;
        QTest::newRow("7500") << 7500 << 10 << 188;
        QTest::newRow("11250") << 11250 << 13 << 53;
        QTest::newRow("15000") << 15000 << 375 << 750;
        QTest::newRow("18750") << 18750 << 375 << 375;
    }
    void sliderSteps()
    {
        QFETCH(int, value);
        QFETCH(int, up);
        QFETCH(int, down);
        customslider slider;
        slider.setValue(value);
        QCOMPARE(slider.StepUp(), up);
        QCOMPARE(slider.StepDown(), down);
    }

    // The device's distance places the slider silently; the operator's choice comes out; the
    // close button only hides the bar.
    void stitchingWidget()
    {
        StitchingWidget w;
        QCOMPARE(w.objectName(), QStringLiteral("Widget"));
        QCOMPARE(w.size(), QSize(400, 42));
        QSignalSpy chosen(&w, &StitchingWidget::sigStitchingDistanceChanged);
        emit w.sigStitchingDistance2value(37);
        QCOMPARE(w.Slider()->value(), customslider::PositionOf(37));
        QCOMPARE(chosen.count(), 0);
        w.Slider()->setValue(customslider::PositionOf(100));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toDouble(), 100.0);
        w.on_horizontalSlider_sliderReleased(12.5);
        QCOMPARE(chosen.at(1).at(0).toDouble(), 12.5);
        w.show();
        w.CloseButton()->click();
        QVERIFY(w.isHidden());
    }

    // A live cell of a 1280 x 720 panel with its tool bar, instant bar and stitching bar: every
    // text whole, the sections in their colour, the stitching bar centred on the bottom edge.
    void screenshot()
    {
        const QString sheet = ShippedStyleSheet();
        QVERIFY(!sheet.isEmpty());
        const QString pack = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("vmsres.xdll"));
        QVERIFY(QResource::registerResource(pack));
        qApp->setStyleSheet(sheet);
        QWidget window;
        window.resize(1280, 720);
        INFRA::VideoPanel panel(&window);
        panel.setGeometry(window.rect());
        panel.SetGridLayout(1, 1);
        SubWinToolbar bar;
        panel.SetToolBar(&bar);
        INFRA::VideoGrid* cell = panel.GetIndexGrid(0, true);
        IVMSDataPanelGrid rec;
        rec.SetDevID(9);
        rec.SetRealStream(1);
        rec.SetBitRate(2048 * 1024);
        cell->SetGridData(&rec);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bar.Attach(cell);
        bar.Refresh();
        bar.SetSnapshotAllowed(true);
        bar.SetRecordAllowed(true);
        bar.Relayout();
        auto* control = new InstantPlaybackControlBar(cell);
        cell->SetInstantBar(control);
        control->Bar()->AddRecordSection(0, 60, QColor(QStringLiteral("#1d6dc3")));
        control->Bar()->AddRecordSection(120, 180, QColor(QStringLiteral("#1d6dc3")));
        cell->ShowInstantBar(true);
        StitchingWidget stitching;
        stitching.PlaceOn(cell);
        QCoreApplication::processEvents();

        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.size(), QSize(1280, 720));
        VERIFY_TEXTS_WHOLE(&window);
        QLabel* label = bar.SpeedLabel();
        QVERIFY(!label->isHidden());
        QCOMPARE(label->text(), QStringLiteral("M- 2048Kbps"));
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(label->fontMetrics().horizontalAdvance(label->text())).arg(label->width())));
        QCOMPARE(bar.width(), cell->width());
        QVERIFY(stitching.geometry().bottom() < cell->height());
        QCOMPARE(stitching.x() + stitching.width() / 2, cell->width() / 2);
        QVERIFY(control->geometry().bottom() < cell->height());
        // The first section is drawn in its colour at the bar's left.
        const QPoint inSection = control->Bar()->mapTo(&window, QPoint(5, 5));
        QCOMPARE(shot.pixelColor(inSection), QColor(QStringLiteral("#1d6dc3")));
        // The slider's marks fit the slider.
        customslider* slider = stitching.Slider();
        const int last = 12 + 5 * (slider->width() - 46) / 5;
        QVERIFY(last + slider->fontMetrics().horizontalAdvance(QStringLiteral("200")) / 2 <= slider->width());
        // LIVEACT_SHOT=<file.png> keeps the picture for a look.
        if (qEnvironmentVariableIsSet("LIVEACT_SHOT"))
            shot.save(qEnvironmentVariable("LIVEACT_SHOT"));
        QCOMPARE(control->PlayButton()->width(), 10);
        // The close button shows its picture: not all of its pixels are the strip's.
        const QImage close = bar.m_btnClose->grab().toImage();
        QVERIFY(close.pixelColor(close.width() / 2, close.height() / 2) != close.pixelColor(0, 0) ||
                close.pixelColor(close.width() / 2, close.height() / 3) != close.pixelColor(0, 0));
        panel.SetToolBar(nullptr);
        qApp->setStyleSheet(QString());
        QResource::unregisterResource(pack);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestLiveAct test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_liveact.moc"
