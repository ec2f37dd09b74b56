// The live cell's parts that need no stream: the panel's stream choice and commands, opening
// lists of channels, the shared menu controller, steering zones, the overlay's stream messages
// (also written from another thread), the bars' geometry and buttons, the instant-playback
// timeline, the stitching slider and the live menu's entries.

#include "AsyncTaskManager.h"
#include "CellPanel.h"
#include "InstantPlayBar.h"
#include "InstantPlayCtrlBar.h"
#include "PreviewActionCtrl.h"
#include "PreviewCell.h"
#include "PreviewCellPanel.h"
#include "PreviewMenuCtrl.h"
#include "PreviewStatusBar.h"
#include "PreviewStitchingBar.h"
#include "PreviewToolBar.h"
#include "RecordDisplay.h"
#include "StitchingSlider.h"
#include "VideoPanelMenu.h"
#include "dorn/ShippedPictures.h"

#include <KelBase/CPacket.h>
#include <KelCore/KelMedia.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStyle>
#include <QElapsedTimer>
#include <QThread>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <memory>

namespace {

// Every key reads back as "tr:<key>" once installed.
class MarkTranslator : public QTranslator
{
public:
    // A QTranslator without a loaded file reports itself empty, and installTranslator then returns
    // false and sends no language change. This one computes its answers, so it has to say it is
    // not empty.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override
    {
        // Only sources that begin with K are marked, so "K2356_Fail" reads "tr:K2356_Fail". For
        // anything else, a null source included, the null QString tells Qt that there is no
        // translation, and the source text is used unchanged.
        return source && source[0] == 'K' ? QStringLiteral("tr:") + QLatin1String(source) : QString();
    }
};

PreviewCellInfo Info(unsigned dev, int index, int stream = 0)
{
    // Only the device, the index and the stream vary between records. The device comes back as
    // CellInfo().deviceId, which is how the tests tell whose record a cell holds.
    return PreviewCellInfo(0, dev, 0, index, stream, 0, 0, 1, 0);
}

// The caller holds the reference of the returned packet and must release it after the cell has
// handled it. Notice does so, and the engine thread in overlayWholeAcrossThreads does it by hand.
CPacket* StatusPacket(int status)
{
    auto* p = new CPacket();
    p->SetStatus(status);
    return p;
}

// The key flag matters to the cell: a frame without it clears only the error code, while a key
// frame also clears the detail code and brings the picture's size.
CPacket* FramePacket(bool key, int w, int h)
{
    auto* p = new CPacket();
    p->SetVideo(true, key, w, h);
    return p;
}

// A notice as the engine hands it (the cell's callback drops the packet's reference).
void Notice(PreviewCell& cell, unsigned code, CPacket* packet)
{
    // The packet is released only after the call, because the cell reads it during the call. A
    // notice without a packet is allowed, as with code 4100.
    cell.OnStreamMessage(nullptr, code, packet);
    if (packet)
        packet->Release();
}

// Names come out in the order of the button ids, and callers compare them as an ordered list. The
// walk needs the ids from BtnAlarmOut to BtnFisheye to be contiguous, each with a button behind
// it.
QStringList VisibleButtons(const PreviewToolBar& bar)
{
    QStringList out;
    // isHidden tells whether the button itself was hidden. isVisible would be false for every
    // button while the cell or the bar is not on screen, and many tests never show the cell.
    for (int id = PreviewToolBar::BtnAlarmOut; id <= PreviewToolBar::BtnFisheye; ++id)
        if (!bar.Button(id)->isHidden())
            out << bar.Button(id)->objectName();
    return out;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows of its namesake. Panels and cells are made afresh in each test, but the tool
// bar, the menu controller, the task manager, the last notice and the user's rights are shared by
// the whole process. A test must therefore let its cells and panels go, because some tests check
// the reference count or expect no menu controller at the start.
class TestLiveCell : public QObject
{
    Q_OBJECT

    MarkTranslator m_tr;

private slots:
    void initTestCase();
    void init();

    void streamChoice_data();
    void streamChoice();
    void streamChoiceWithoutSelection();
    void commands();
    void cellTasksRunBelowTheUi();
    void openChannelsFillsPages();
    void largeOpenStartsInBatches_data();
    void largeOpenStartsInBatches();
    void menuCtrlSharedByPanels();

    void directionAt_data();
    void directionAt();
    void streamErrorTable_data();
    void streamErrorTable();
    void streamMessages_data();
    void streamMessages();
    void overlayWholeAcrossThreads();
    void passwordHintAreaEmptyUntilPainted();

    void barGeometry();
    void instantBarHeight();
    void closeHidesSharedToolBar();
    void destructionWaitsForToolBarTasks();
    void bitrateText();
    void toolBarButtonsByState_data();
    void toolBarButtonsByState();
    void everyToolBarButtonHasItsPicture();
    void recordButtonKeepsStateOnFailure_data();
    void recordButtonKeepsStateOnFailure();
    void localRecordNeedsRight();
    void noRecordTaskWhileReplaying();
    void recordDisplay();

    void periodsOrder();
    void timelineClicks_data();
    void timelineClicks();
    void pressHoldsPosition();

    void sliderRealValue_data();
    void sliderRealValue();
    void sliderRelease_data();
    void sliderRelease();
    void sliderReadsBack_data();
    void sliderReadsBack();
    void sliderWheel();

    void menuVisibility_data();
    void menuVisibility();
    void menuStreamChoice();
};

void TestLiveCell::initTestCase()
{
    // Installed once, before any widget exists, so every text made later carries the mark.
    // Expected texts can then name the key and do not depend on a language file.
    QCoreApplication::installTranslator(&m_tr);
}

void TestLiveCell::init()
{
    // Runs before each test and each data row. localRecordNeedsRight narrows the rights for the
    // whole process, so without this the tests after it would be refused too.
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    // A notice left by an earlier test could otherwise satisfy a LastNotice check in the next one.
    INFRA::NotifierManager::instance()->ResetLast();
}

// ---- the panel ----

void TestLiveCell::streamChoice_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cells");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("enlarge");
    // 1 is the main stream and 2 the one that bitrateText marks with S. Layouts of one or four
    // cells expect 1, and a unit cell among nine expects 2 unless it is enlarged.
    QTest::addColumn<int>("expected");
    QTest::newRow("1x1") << 1 << 1 << 1 << 1 << 0 << false << 1;
    QTest::newRow("2x2") << 2 << 2 << 4 << 1 << 3 << false << 1;
    QTest::newRow("4x1") << 4 << 1 << 4 << 1 << 2 << false << 1;
    QTest::newRow("3x3 unit cell") << 3 << 3 << 9 << 1 << 4 << false << 2;
    QTest::newRow("3x3 enlarged") << 3 << 3 << 9 << 1 << 4 << true << 1;
    // Index 40 lies beyond the nine cells. The question is still answered, from the layout alone,
    // with what a unit cell would get.
    QTest::newRow("3x3 no cell there") << 3 << 3 << 9 << 1 << 40 << false << 2;
    // Two pages: a cell of the first page is judged at its own place, on its own page.
    QTest::newRow("3x3 page 1 of 2, unit") << 3 << 3 << 18 << 2 << 4 << false << 2;
    QTest::newRow("3x3 page 1 of 2, enlarged") << 3 << 3 << 18 << 1 << 4 << true << 1;
    // Cell 13 lies on page 13 / 9 + 1 = 2, so the test turns there before it selects and enlarges
    // the cell.
    QTest::newRow("3x3 page 2 of 2, enlarged") << 3 << 3 << 18 << 2 << 13 << true << 1;
    // The last page of 10 cells in a 3x3 shows one cell in a 1x1 layout: main.
    QTest::newRow("3x3 short last page") << 3 << 3 << 10 << 2 << 9 << false << 1;
    // Cell 9 lies on page 9 / 9 + 1 = 2, which holds 10 - 9 = 1 cell. The answer follows that
    // page's 1x1 layout although page 1 with its nine cells is the one shown.
    QTest::newRow("3x3 short last page seen from page 1") << 3 << 3 << 10 << 1 << 9 << false << 1;
}

void TestLiveCell::streamChoice()
{
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, cells);
    QFETCH(int, page);
    QFETCH(int, index);
    QFETCH(bool, enlarge);
    QFETCH(int, expected);
    PreviewCellPanel panel;
    panel.resize(900, 600);
    panel.SetGridLayout(columns, rows, 1, cells);
    panel.SetCellCount(cells);
    if (enlarge) {
        // Command 2002 works on the selected cell, so the cell's own page is brought up first. For
        // index 4 of a 3x3 layout that is 4 / 9 + 1 = 1.
        panel.SetPage(index / (columns * rows) + 1, false);
        panel.SelectCell(index);
        panel.OnCommand(2002, QVariant());
        // Makes sure the setup took effect. Without it a row with a failed enlargement would show
        // up only as a puzzling stream number.
        QVERIFY(panel.GetCellByIndex(index)->IsEnlarged());
    }
    // Turned last, so that the page on view can differ from the page of the cell asked about, as
    // in the row with cell 4 while page 2 is shown.
    panel.SetPage(page, false);
    QCOMPARE(panel.GetStreamChoice(index), expected);
    // The menu asks through command 2001, so both ways must give the same answer.
    QCOMPARE(panel.OnCommand(2001, index).toInt(), expected);
}

void TestLiveCell::streamChoiceWithoutSelection()
{
    // A panel without cells has no selection.
    PreviewCellPanel panel;
    QVERIFY(!panel.GetSelectedCell());
    // Index -1 means the selected cell. With none selected the answer is 0, which is neither
    // stream 1 nor stream 2, so a caller can tell it from a real choice.
    QCOMPARE(panel.OnCommand(2001, -1), QVariant(0));
    QCOMPARE(panel.OnCommand(1001, -1), QVariant(false));
}

void TestLiveCell::commands()
{
    PreviewCellPanel panel;
    panel.SetGridLayout(2, 2, 1, 4);
    QSignalSpy remote(&panel, &PreviewCellPanel::sigRemoteConfig);
    QSignalSpy playback(&panel, &PreviewCellPanel::sigNav2Playback);
    QSignalSpy system(&panel, &PreviewCellPanel::sigSystemConfig);
    QSignalSpy clear(&panel, &PreviewCellPanel::sigClearInMeta);
    QSignalSpy status(&panel, &PreviewCellPanel::sigChnStatusChanged);

    // Device 0 is refused and signals nothing, so the single entry that the spy holds afterwards
    // comes from device 77.
    QCOMPARE(panel.OnCommand(2003, 0), QVariant(false));
    QCOMPARE(panel.OnCommand(2003, 77).toInt(), 0);
    QCOMPARE(remote.size(), 1);
    QCOMPARE(remote.at(0).at(0).toUInt(), 77u);
    QCOMPARE(panel.OnCommand(2004, QVariant()).toInt(), 0);
    QCOMPARE(panel.OnCommand(2005, QVariant()).toInt(), 0);
    QCOMPARE(playback.size(), 1);
    QCOMPARE(system.size(), 1);
    QCOMPARE(panel.OnCommand(2007, 3).toInt(), 0);
    QCOMPARE(clear.size(), 1);
    QCOMPARE(clear.at(0).at(0).toInt(), 3);

    // An empty cell's device is unknown: its status answers -1 and nothing is signalled.
    QCOMPARE(panel.OnCommand(2006, 1).toInt(), -1);
    QCOMPARE(status.size(), 0);
    // No cell at the index.
    QCOMPARE(panel.OnCommand(2006, 50).toInt(), -1);
    // 2008 tells a missing cell from an empty one: index 50 answers -1, while the empty cell 1
    // answers 0.
    QCOMPARE(panel.OnCommand(2008, 50).toInt(), -1);
    QCOMPARE(panel.OnCommand(2008, 1).toInt(), 0);

    // 2002 enlarges the selected cell once; the base answers 1001 from it.
    panel.SelectCell(2);
    QCOMPARE(panel.OnCommand(2002, QVariant()).toInt(), 0);
    QVERIFY(panel.GetCellByIndex(2)->IsEnlarged());
    // The second call must leave the cell enlarged. A command that toggled would put it back to
    // unit size here.
    QCOMPARE(panel.OnCommand(2002, QVariant()).toInt(), 0);
    QVERIFY(panel.GetCellByIndex(2)->IsEnlarged());
    QCOMPARE(panel.OnCommand(1001, -1), QVariant(true));
    // The menu holds the panel's command function and must reach the same panel. -1 again stands
    // for the selected cell, number 2.
    QCOMPARE(panel.GetPanelMenu()->GetCommandFunction()(2001, -1).toInt(), 1);
}

void TestLiveCell::openChannelsFillsPages()
{
    PreviewCellPanel panel;
    panel.resize(800, 600);
    panel.SetGridLayout(2, 2, 1, 4);
    PreviewCellInfos list;
    // Devices that do not exist: the cells take their records and fail their readiness check
    // when shown, which empties them again; what counts here is where the records went.
    QSignalSpy status(&panel, &PreviewCellPanel::sigChnStatusChanged);
    for (int i = 0; i < 20; ++i)
        list << Info(9000 + unsigned(i), 1);
    panel.OpenChannels(0, list);
    // The list is longer than the layout, so cells are added: 20 records in pages of 2 x 2 = 4
    // give 20 / 4 = 5 pages.
    QCOMPARE(panel.GetCellTotal(), 20);
    QCOMPARE(panel.GetPageCount(), 5);
    // The selection ends on the last cell filled on the page shown, index 3, and not on the last
    // record, index 19.
    QCOMPARE(panel.GetSelectedIndex(), 3);
    // Cells beyond the current page wait hidden, with their records, for their page.
    for (int i = 4; i < 20; ++i) {
        PreviewCell* cell = panel.LiveCell(i);
        // Hidden and not working means that the record is stored but nothing has been opened.
        // Starting these cells early would make them fail and lose the record that the next check
        // looks for.
        QVERIFY(cell->GetState(CellStateHidden));
        QVERIFY(!cell->GetState(CellStateWorking));
        QCOMPARE(cell->CellInfo().deviceId, 9000u + unsigned(i));
    }
    // The cells of the page were shown: no device, so they reported 1001 and are empty.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(panel.LiveCell(i)->Status().GetStream().errorCode, 1001);
        QCOMPARE(panel.LiveCell(i)->CellInfo().deviceId, 0u);
    }
    // Page 2 holds cells 4 to 7, so turning to it starts cell 4, which then fails like those of
    // page 1. Cell 8 belongs to page 3 and keeps its record, 9000 + 8.
    panel.SetPage(2, false);
    QCOMPARE(panel.LiveCell(4)->Status().GetStream().errorCode, 1001);
    QCOMPARE(panel.LiveCell(8)->CellInfo().deviceId, 9008u);
}

void TestLiveCell::largeOpenStartsInBatches_data()
{
    // Says what happens to cell 40 between the first batch and its own turn. The empty string
    // takes none of the branches.
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("nothing") << QString();
    QTest::newRow("cell closed") << QStringLiteral("close");
    QTest::newRow("cell given another record") << QStringLiteral("other");
    QTest::newRow("page turned") << QStringLiteral("page");
}

void TestLiveCell::largeOpenStartsInBatches()
{
    // 64 cells of one page: the records go in at once, the starts a few a turn of the event
    // loop. (Devices that do not exist: a started cell reports 1001 and empties its record.)
    const int turn = PreviewCellPanel::StartsPerTurn;
    // Cell 40 has to be still waiting when the first batch is done, otherwise the rows would act
    // on a cell that has already started.
    QVERIFY(turn < 40);
    QFETCH(QString, meanwhile);
    PreviewCellPanel panel;
    panel.resize(800, 600);
    panel.SetGridLayout(8, 8, 1, 64);
    PreviewCellInfos list;
    for (int i = 0; i < 64; ++i)
        list << Info(9000 + unsigned(i), 1);
    // The first batch starts inside this call, before the event loop runs again. That is why the
    // two loops below can check both groups without waiting.
    panel.OpenChannels(0, list);
    QCOMPARE(panel.GetCellTotal(), 64);
    for (int i = 0; i < turn; ++i)
        QCOMPARE(panel.LiveCell(i)->Status().GetStream().errorCode, 1001);
    // Error 0 together with an untouched record marks a waiting cell. A started one would show
    // 1001 and device 0.
    for (int i = turn; i < 64; ++i) {
        QCOMPARE(panel.LiveCell(i)->Status().GetStream().errorCode, 0);
        QCOMPARE(panel.LiveCell(i)->CellInfo().deviceId, 9000u + unsigned(i));
    }
    if (meanwhile == QLatin1String("close")) {
        // As the status bar's close button closes it.
        emit panel.LiveCell(40)->Ctrl()->sigCloseWnd();
    } else if (meanwhile == QLatin1String("other")) {
        // A new record given to a waiting cell starts it at once, so 1001 is there without a turn
        // of the event loop. The check at the end then makes sure that the old record 9040 does
        // not come back.
        panel.SetCellInfo(40, Info(9999, 2));
        QCOMPARE(panel.LiveCell(40)->Status().GetStream().errorCode, 1001);
    } else if (meanwhile == QLatin1String("page")) {
        // With 2x2 pages cell 40 moves to page 40 / 4 + 1 = 11. It is now hidden, and its pending
        // start must not open it.
        panel.SetGridLayout(2, 2, 1, 64);
        QVERIFY(panel.LiveCell(40)->GetState(CellStateHidden));
    }
    if (meanwhile == QLatin1String("page")) {
        // The cells off the page keep their records until their page comes.
        QTest::qWait(100);
        QCOMPARE(panel.LiveCell(40)->Status().GetStream().errorCode, 0);
        QCOMPARE(panel.LiveCell(40)->CellInfo().deviceId, 9040u);
        return;
    }
    // The starts are expected in the order of the cells, so once cell 63 has reported, the loop
    // below can check all the others without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(panel.LiveCell(63)->Status().GetStream().errorCode, 1001, 15000);
    for (int i = turn; i < 64; ++i) {
        if (i == 40 && meanwhile == QLatin1String("close")) {
            // Closed before its turn: it stays empty and unstarted.
            QCOMPARE(panel.LiveCell(i)->Status().GetStream().errorCode, 0);
            QVERIFY(!panel.LiveCell(i)->GetState(CellStateWorking));
            continue;
        }
        QCOMPARE(panel.LiveCell(i)->Status().GetStream().errorCode, 1001);
        QCOMPARE(panel.LiveCell(i)->CellInfo().deviceId, 0u);
    }
}

void TestLiveCell::menuCtrlSharedByPanels()
{
    // Holds only while no panel is alive, so a panel leaked by an earlier test would show here
    // first.
    QVERIFY(!PreviewCellPanel::SharedMenuCtrl());
    auto first = std::make_unique<PreviewCellPanel>();
    // A QPointer turns null when its object is deleted, which lets the test see the controller's
    // end without touching freed memory.
    QPointer<PreviewMenuCtrl> ctrl = PreviewCellPanel::SharedMenuCtrl();
    QVERIFY(ctrl);
    auto second = std::make_unique<PreviewCellPanel>();
    QCOMPARE(PreviewCellPanel::SharedMenuCtrl(), ctrl.data());
    // The panel that came first goes first. The controller must not be tied to it, because the
    // second panel still uses it; it goes with the last panel.
    first.reset();
    QVERIFY(ctrl);
    second.reset();
    QVERIFY(!ctrl);
    QVERIFY(!PreviewCellPanel::SharedMenuCtrl());
}

// ---- steering and the overlay ----

void TestLiveCell::directionAt_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("pos");
    // The directions run clockwise from the left: 1 left, 2 left-up, 3 up, 4 right-up, 5 right, 6
    // right-down, 7 down, 8 left-down. 0 means no steering.
    QTest::addColumn<int>("direction");
    // A side of 400 px splits into four strips of 100 px. Only the outer strips steer: x 99 is in
    // strip 0, x 100 in strip 1, and x 399 in strip 3.
    const QSize s(400, 400);
    QTest::newRow("x 99 is column 0") << s << QPoint(99, 200) << 1;
    QTest::newRow("x 100 is column 1") << s << QPoint(100, 200) << 0;
    QTest::newRow("x 399 is column 3") << s << QPoint(399, 200) << 5;
    QTest::newRow("left-up") << s << QPoint(0, 0) << 2;
    QTest::newRow("up") << s << QPoint(200, 10) << 3;
    QTest::newRow("right-up") << s << QPoint(390, 10) << 4;
    QTest::newRow("right-down") << s << QPoint(390, 390) << 6;
    QTest::newRow("down") << s << QPoint(150, 390) << 7;
    QTest::newRow("left-down") << s << QPoint(5, 390) << 8;
    // 250 / 100 = 2 and 150 / 100 = 1, so both coordinates lie in the two middle strips and
    // nothing is steered.
    QTest::newRow("middle") << s << QPoint(250, 150) << 0;
    // A quarter of 3 px is 0 in whole pixels, so no strip can be worked out by dividing. The
    // expected answer is 0, no direction.
    QTest::newRow("3 px wide") << QSize(3, 400) << QPoint(2, 200) << 0;
    QTest::newRow("3 px high") << QSize(400, 3) << QPoint(5, 1) << 0;
}

void TestLiveCell::directionAt()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, pos);
    QFETCH(int, direction);
    PreviewCell cell(nullptr);
    cell.resize(size);
    QCOMPARE(cell.DirectionAt(pos), direction);
}

void TestLiveCell::streamErrorTable_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("key");
    // Some codes share a text, as -43 and -42 do, or -34 and -28. The last two rows show that a
    // code without a text of its own, negative or positive, falls back to K3564_Unknown.
    const QList<QPair<int, const char*>> rows = {
        {-122, "K8691_DigitalChannelNoVideoSrc"}, {-121, "K8690_DigitalChannelConnecting"},
        {-120, "K8985_PasswordIncorrecCamera"},   {-46, "K8687_ShareNoPeriod"},
        {-45, "K8686_ShareNoPermission"},         {-43, "K4720_ChannelStreamInfo"},
        {-42, "K4720_ChannelStreamInfo"},         {-34, "K0468_NotFoundHostErr"},
        {-28, "K0468_NotFoundHostErr"},           {-32, "K0465_LockErr"},
        {-30, "K0469_InactiveErr"},               {-29, "K0461_PasswordErr"},
        {-2, "K8689_ConnectTimeout"},             {-1, "K3564_Unknown"},
        {5, "K3564_Unknown"}};
    for (const auto& r : rows)
        QTest::addRow("%d", r.first) << r.first << QString::fromLatin1(r.second);
}

void TestLiveCell::streamErrorTable()
{
    QFETCH(int, code);
    QFETCH(QString, key);
    PreviewCell cell(nullptr);
    cell.MapStreamError(code);
    const PreviewCellStatus::Stream s = cell.Status().GetStream();
    QCOMPARE(s.errorCode, code);
    QCOMPARE(s.errorText, QStringLiteral("tr:") + key);
    // Only the camera password error, -120, is also kept as a detail code. It outlives the plain
    // error, as streamMessages shows.
    QCOMPARE(s.detailCode, code == -120 ? -120 : 0);
    // 0 changes nothing.
    cell.MapStreamError(0);
    QCOMPARE(cell.Status().GetStream().errorCode, code);
}

void TestLiveCell::streamMessages_data()
{
    // QFETCH needs exactly the column's type, so every notice code is converted to uint when it is
    // put into a row.
    QTest::addColumn<uint>("code");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("detail");
    QTest::newRow("login 0: no stream, not the login text") << uint(KelNotice::LoginStatus) << 0 << 0 << "tr:K1008_NoStream" << 0;
    // The same -29 reads K0461_PasswordErr when it goes through MapStreamError. As a login notice
    // it takes the general login text, so the kind of notice decides and not the code alone.
    QTest::newRow("login failed") << uint(KelNotice::LoginStatus) << -29 << -29 << "tr:K0460_LoginFail" << 0;
    QTest::newRow("offline") << uint(KelNotice::Offline) << -1 << -1 << "tr:K1005_DevOffline" << 0;
    QTest::newRow("offline 0") << uint(KelNotice::Offline) << 0 << 0 << "tr:K1008_NoStream" << 0;
    QTest::newRow("camera password") << uint(KelNotice::StreamStatus) << -120 << -120 << "tr:K8985_PasswordIncorrecCamera" << -120;
    QTest::newRow("stream gone") << uint(KelNotice::StreamStatus) << 0 << 0 << "tr:K1008_NoStream" << 0;
    QTest::newRow("timeout") << uint(KelNotice::StreamStatus) << -2 << -2 << "tr:K8689_ConnectTimeout" << 0;
}

void TestLiveCell::streamMessages()
{
    QFETCH(uint, code);
    QFETCH(int, value);
    QFETCH(int, errorCode);
    QFETCH(QString, text);
    QFETCH(int, detail);
    PreviewCell cell(nullptr);
    Notice(cell, code, StatusPacket(value));
    PreviewCellStatus::Stream s = cell.Status().GetStream();
    QCOMPARE(s.errorCode, errorCode);
    QCOMPARE(s.errorText, text);
    QCOMPARE(s.detailCode, detail);
    // 4100 changes nothing; a frame that is no key frame clears the error but not the camera
    // password; the next key frame clears that too and tells the picture's size.
    Notice(cell, 4100, nullptr);
    // In the camera password row the error and detail codes go from -120 and -120 to 0 and -120
    // after the plain frame, then to 0 and 0 after the key frame.
    QCOMPARE(cell.Status().GetStream().errorCode, errorCode);
    Notice(cell, KelNotice::Frame, FramePacket(false, 640, 360));
    s = cell.Status().GetStream();
    QCOMPARE(s.errorCode, 0);
    QCOMPARE(s.detailCode, detail);
    Notice(cell, KelNotice::Frame, FramePacket(true, 640, 360));
    QCOMPARE(cell.Status().GetStream().detailCode, 0);
    // The codes change during the notice, but the size may reach the controller only once events
    // are processed, so this check waits. After that the height can be read directly.
    QTRY_COMPARE(cell.Ctrl()->LiveState().frameWidth, 640);
    QCOMPARE(cell.Ctrl()->LiveState().frameHeight, 360);
}

void TestLiveCell::overlayWholeAcrossThreads()
{
    PreviewCell cell(nullptr);
    cell.resize(320, 180);
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    // An engine thread alternating two errors while the UI thread paints and reads.
    QThread* engine = QThread::create([&] {
        int i = 0;
        while (!stop) {
            // i is raised here and read again on the next line, so code and notice stay paired:
            // odd rounds send -29 as a login status, even rounds -2 as a stream status.
            CPacket* p = StatusPacket(++i % 2 ? -29 : -2);
            cell.OnStreamMessage(nullptr, i % 2 ? KelNotice::LoginStatus : KelNotice::StreamStatus, p);
            p->Release();
            ++posted;
        }
    });
    engine->start();
    // A busy machine may start the thread late: the reads begin once it has told something.
    QElapsedTimer started;
    started.start();
    // Only yields and processes no events. The limit of 30 s keeps a thread that never gets going
    // from hanging the test.
    while (posted.load() == 0 && started.elapsed() < 30000)
        QThread::yieldCurrentThread();
    int mismatches = 0, seen = 0;
    for (int round = 0; round < 300; ++round) {
        // Code and text are taken in one call. If the engine thread could write between the two,
        // -29 would turn up with the timeout text and count as a mismatch.
        const PreviewCellStatus::Stream s = cell.Status().GetStream();
        if (s.errorCode == -29 && s.errorText != QLatin1String("tr:K0460_LoginFail"))
            ++mismatches;
        if (s.errorCode == -2 && s.errorText != QLatin1String("tr:K8689_ConnectTimeout"))
            ++mismatches;
        // Counts the reads that saw an error. Without it the test would pass even if no notice had
        // ever reached the cell.
        seen += s.errorCode != 0;
        // Paints in rounds 0, 50, 100, 150, 200 and 250, so the paint code also reads the status
        // while the other thread writes it.
        if (round % 50 == 0)
            cell.grab();
    }
    // The thread uses locals of this function and must have ended before they go, and a QThread
    // must not be deleted while it runs. The checks come after this, because a failed QCOMPARE
    // returns at once and would skip the wait.
    stop = true;
    engine->wait();
    delete engine;
    QCOMPARE(mismatches, 0);
    QVERIFY(seen > 0);
}

void TestLiveCell::passwordHintAreaEmptyUntilPainted()
{
    PreviewCell cell(nullptr);
    cell.resize(400, 300);
    int dev = -1;
    cell.OnDevPwdChanged(true);
    QVERIFY(!cell.HitPasswordLink(QPoint(200, 150), dev));
    // dev started as -1, so the 0 shows that the output is written even when nothing is hit.
    QCOMPARE(dev, 0);
    // A readiness check reporting the changed password offers the hint; painting places it.
    cell.OnErrorReported(1003, QString());
    // The hint's rectangle is worked out while painting, so a click can hit it only after the
    // first paint. grab paints without a window on screen.
    cell.grab();
    QVERIFY(cell.Status().hintShown);
    const QRect icon = cell.Status().hintIconRect;
    QVERIFY(!icon.isEmpty());
    QVERIFY(cell.HitPasswordLink(icon.center(), dev));
    QVERIFY(!cell.HitPasswordLink(QPoint(2, 2), dev));
    // The rectangle from the last paint is still there, but with the password no longer marked as
    // changed the same point must miss.
    cell.OnDevPwdChanged(false);
    QVERIFY(!cell.HitPasswordLink(icon.center(), dev));
}

// ---- the bars ----

void TestLiveCell::barGeometry()
{
    PreviewCell cell(nullptr);
    cell.resize(640, 360);
    cell.show();
    cell.SetState(CellStateWorking, true);
    cell.PlaceStatusBar(true, true);
    cell.PlaceToolBar(true);
    PreviewToolBar* bar = PreviewCell::SharedToolBar();
    // One pixel of border is left free on each side: 640 - 2 = 638 wide and 26 high, starting at
    // 1,1.
    QCOMPARE(cell.StatusBar()->geometry(), QRect(1, 1, 638, 26));
    QCOMPARE(bar->parentWidget(), &cell);
    // The lower bar keeps the same border: 360 - 1 - 26 = 333, which is 360 - 27.
    QCOMPARE(bar->geometry(), QRect(1, 360 - 27, 638, 26));
    QVERIFY(cell.StatusBar()->CloseButton()->isVisibleTo(cell.StatusBar()));
    // A resize of the hovered cell keeps both bars on its strips.
    cell.resize(800, 450);
    QCOMPARE(cell.StatusBar()->geometry(), QRect(1, 1, 798, 26));
    QCOMPARE(bar->geometry(), QRect(1, 450 - 27, 798, 26));
    // Leaving hides both; a recording cell keeps its status bar.
    cell.StatusBar()->SetRecording(true);
    cell.PlaceStatusBar(false, true);
    cell.PlaceToolBar(false);
    QVERIFY(cell.StatusBar()->isVisible());
    QVERIFY(!cell.StatusBar()->CloseButton()->isVisibleTo(cell.StatusBar()));
    // The tool bar is shared by all cells, so leaving a cell takes it out of that cell altogether
    // and does not merely hide it.
    QVERIFY(!bar->parentWidget());
    QVERIFY(!bar->IsAttached());
    cell.StatusBar()->SetRecording(false);
    cell.PlaceStatusBar(false, true);
    QVERIFY(!cell.StatusBar()->isVisible());
}

void TestLiveCell::instantBarHeight()
{
    PreviewCell cell(nullptr), other(nullptr);
    cell.resize(640, 360);
    other.resize(640, 360);
    cell.SetState(CellStateWorking, true);
    // The strip needs a working cell and a type other than 0. The single period covers the seconds
    // 0 to 30.
    cell.OnInstantPlayStart(1, CKelTime(), RecordTimePeriods{{0, 30, 0}});
    QVERIFY(cell.InstantBar());
    QCOMPARE(cell.InstantBar()->height(), 10);
    // The tool bar detached: the strip sits above the bottom border.
    QCOMPARE(cell.InstantBar()->geometry(), QRect(1, 360 - 11, 638, 10));
    // The tool bar attached to any cell: 26 px higher.
    other.SetState(CellStateWorking, true);
    // The height depends on whether the shared tool bar is attached anywhere, not on whether it
    // sits in this cell. The strip must be placed again to take the change: 10 + 1 + 26 = 37 px
    // from the bottom.
    other.PlaceToolBar(true);
    cell.PlaceInstantBar(true);
    QCOMPARE(cell.InstantBar()->y(), 360 - 37);
    QVERIFY(cell.InstantBar()->IsTimerRunning());
    // Not working or type 0: no strip.
    PreviewCell idle(nullptr);
    idle.OnInstantPlayStart(1, CKelTime(), RecordTimePeriods{{0, 30, 0}});
    QVERIFY(!idle.InstantBar());
    // The cell forgets the strip at once, but the widget itself may live until the event loop
    // deletes it, hence the pointer and the wait at the end.
    QPointer<InstantPlayCtrlBar> strip = cell.InstantBar();
    cell.OnInstantPlayStop();
    QVERIFY(!cell.InstantBar());
    QTRY_VERIFY(!strip);
}

void TestLiveCell::closeHidesSharedToolBar()
{
    auto owner = std::make_unique<PreviewCell>(nullptr);
    PreviewCell other(nullptr);
    owner->resize(320, 180);
    other.resize(320, 180);
    owner->SetState(CellStateWorking, true);
    owner->PlaceToolBar(true);
    QVERIFY(PreviewCell::SharedToolBar()->IsAttached());
    // Closing any live cell detaches it, even from another cell.
    other.Stop();
    QVERIFY(!PreviewCell::SharedToolBar()->IsAttached());
    // Destroying the cell it sits in leaves it to the other cells.
    owner->PlaceToolBar(true);
    // One reference for each live cell, whichever of them shows the bar. The exact number holds
    // only if no earlier test left a cell behind.
    QCOMPARE(PreviewCell::SharedToolBarRefs(), 2);
    // Qt deletes a widget's children with it. The dying cell must therefore release the bar first,
    // or the other cells would be left with a deleted one.
    QPointer<PreviewToolBar> bar = PreviewCell::SharedToolBar();
    owner.reset();
    QVERIFY(bar);
    QVERIFY(!bar->parentWidget());
    QCOMPARE(PreviewCell::SharedToolBarRefs(), 1);
}

void TestLiveCell::destructionWaitsForToolBarTasks()
{
    auto starter = std::make_unique<PreviewCell>(nullptr);
    auto other = std::make_unique<PreviewCell>(nullptr);
    // A tool bar task of the first cell's controller, still running when the other cell goes.
    std::atomic<bool> started{false}, release{false}, done{false};
    // The task name carries no cell of its own, unlike those from TaskName, so the destruction of
    // any cell has to reckon with it. The body spins until released, which keeps it running for as
    // long as the test needs.
    AsyncTaskManager::Instance()->Run(QStringLiteral("OnPreviewkBitreate"), [&] {
        started = true;
        while (!release)
            QThread::yieldCurrentThread();
        done = true;
        return QVariant(0);
    });
    QVERIFY(AsyncTaskManager::Instance()->Contains(QStringLiteral("OnPreviewkBitreate")));
    // Started: the destruction cannot cancel it any more, only wait.
    QTRY_VERIFY(started);
    // The destruction below blocks this thread until the task ends, so another thread has to
    // release it. The 100 ms let the destruction reach its wait first.
    QThread* releaser = QThread::create([&] {
        QThread::msleep(100);
        release = true;
    });
    releaser->start();
    other.reset();
    // Checked right after the reset with no waiting: done can be true here only if the destructor
    // held on until the task's body had finished.
    QVERIFY(done);
    QVERIFY(!AsyncTaskManager::Instance()->Contains(QStringLiteral("OnPreviewkBitreate")));
    // The releaser writes to a local of this function, so it is joined before the function
    // returns.
    releaser->wait();
    delete releaser;
}

void TestLiveCell::bitrateText()
{
    // The rate is divided by 1024 in whole numbers: 2097152 / 1024 = 2048. The prefix follows the
    // stream: M for 1, S for 2, T for 3 and none for 0.
    QCOMPARE(PreviewToolBar::BitrateText(1, 2097152, 1920, 1080), QStringLiteral("M-2048Kbps(1920*1080)"));
    QCOMPARE(PreviewToolBar::BitrateText(2, 1024 * 300, 640, 360), QStringLiteral("S-300Kbps(640*360)"));
    QCOMPARE(PreviewToolBar::BitrateText(3, 0, 0, 0), QStringLiteral("T-0Kbps(0*0)"));
    // 1023 / 1024 is 0 in whole numbers, so a rate below one unit shows as 0Kbps.
    QCOMPARE(PreviewToolBar::BitrateText(0, 1023, 1, 1), QStringLiteral("0Kbps(1*1)"));
}

void TestLiveCell::toolBarButtonsByState_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("instant");
    QTest::addColumn<int>("localFile");
    QTest::addColumn<QStringList>("visible");
    const QStringList plain{"m_btnLocalRecord", "m_btnSnapshot", "m_btnInstantPlay", "m_btnAudio", "m_btnDigitalZoom", "m_btnPtzCtrl"};
    // The fisheye button depends on the picture's shape: 1280x720 does not offer it, the square
    // 1024x1024 does.
    QTest::newRow("1280x720: no fisheye") << 1280 << 720 << 0 << 0 << plain;
    QStringList square = plain;
    square << "m_btnFisheye";
    QTest::newRow("1024x1024: fisheye") << 1024 << 1024 << 0 << 0 << square;
    // While a recording is replayed, local recording and PTZ make no sense and disappear, but the
    // instant playback button stays because it is what stops the replay. A record file loses that
    // button too.
    QTest::newRow("instant playback") << 640 << 360 << 2 << 0
                                      << QStringList{"m_btnSnapshot", "m_btnInstantPlay", "m_btnAudio", "m_btnDigitalZoom"};
    QTest::newRow("record file") << 640 << 360 << 0 << 1 << QStringList{"m_btnSnapshot", "m_btnAudio", "m_btnDigitalZoom"};
}

void TestLiveCell::toolBarButtonsByState()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, instant);
    QFETCH(int, localFile);
    QFETCH(QStringList, visible);
    PreviewCell cell(nullptr), other(nullptr);
    cell.resize(640, 360);
    // The state is filled in before the bar is placed, because the bar chooses its buttons from
    // the controller's state when it is attached.
    PreviewPlayState& s = cell.Ctrl()->LiveState();
    s.frameWidth = width;
    s.frameHeight = height;
    s.instantType = instant;
    s.localFile = localFile;
    cell.PlaceToolBar(true);
    PreviewToolBar* bar = PreviewCell::SharedToolBar();
    QCOMPARE(VisibleButtons(*bar), visible);
    if (instant) {
        QVERIFY(bar->Button(PreviewToolBar::BtnInstantPlay)->isChecked());
        QCOMPARE(bar->Button(PreviewToolBar::BtnInstantPlay)->toolTip(), QStringLiteral("tr:K9533_InstantPlayback_Stop"));
    }
    // Moved to a cell that plays live: the buttons come back.
    other.resize(640, 360);
    other.PlaceToolBar(true);
    QVERIFY(VisibleButtons(*bar).contains(QStringLiteral("m_btnLocalRecord")));
    QVERIFY(VisibleButtons(*bar).contains(QStringLiteral("m_btnPtzCtrl")));
    // No open stream: no bit-rate label.
    other.show();
    bar->show();
    QVERIFY(!bar->BitrateLabel()->isVisibleTo(bar));
}

void TestLiveCell::everyToolBarButtonHasItsPicture()
{
    ShippedPictures look;
    // Without the pictures every button would come out blank, and the checks below would tell of
    // the setup and not of the bar.
    QVERIFY(look.loaded);
    PreviewCell cell(nullptr);
    cell.resize(640, 360);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    cell.PlaceToolBar(true);
    PreviewToolBar* bar = PreviewCell::SharedToolBar();
    // Every button at once, as no one camera offers them all.
    for (int id = PreviewToolBar::BtnAlarmOut; id <= PreviewToolBar::BtnFisheye; ++id)
        bar->Button(id)->show();
    QCoreApplication::processEvents();
    QCOMPARE(VisibleButtons(*bar).size(), PreviewToolBar::BtnFisheye - PreviewToolBar::BtnAlarmOut + 1);
    QCOMPARE(BlankButtons(bar), QStringList());
    // Switched on, a button shows another picture than off.
    for (int id = PreviewToolBar::BtnAlarmOut; id <= PreviewToolBar::BtnFisheye; ++id) {
        QToolButton* b = bar->Button(id);
        if (!b->isCheckable())
            continue;
        // setChecked emits no clicked signal, so the pictures can be compared without a click
        // being sent to the controller.
        b->setChecked(false);
        const QImage off = b->grab().toImage();
        b->setChecked(true);
        QVERIFY2(b->grab().toImage() != off, qPrintable(b->objectName()));
    }
    const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR") : QDir::tempPath();
    QDir().mkpath(dir);
    QVERIFY(bar->grab().save(QDir(dir).filePath(QStringLiteral("tst_dorn_livecell_toolbar_on.png"))));
    // The smart fill light shows each of its modes with a picture of its own.
    QToolButton* light = bar->Button(PreviewToolBar::BtnSmartLight);
    QList<QImage> modes;
    for (const char* kind : {"close", "manual", "auto"}) {
        light->setProperty("smartLightType", QLatin1String(kind));
        // A style sheet rule on a dynamic property is not evaluated again when the property
        // changes. Without unpolish and polish all three grabs would show the same picture.
        light->style()->unpolish(light);
        light->style()->polish(light);
        modes << light->grab().toImage();
        QVERIFY2(!modes.last().isNull(), kind);
    }
    QVERIFY(modes[0] != modes[1] && modes[1] != modes[2] && modes[0] != modes[2]);
    // The cell's close button too.
    cell.SetState(CellStateWorking, true);
    cell.PlaceStatusBar(true, true);
    QVERIFY(cell.StatusBar()->CloseButton()->isVisibleTo(cell.StatusBar()));
    QCOMPARE(BlankButtons(cell.StatusBar()), QStringList());
    // Takes the shared bar out of the cell before the cell is destroyed at the end of the test.
    cell.PlaceToolBar(false);
}

void TestLiveCell::recordButtonKeepsStateOnFailure_data()
{
    QTest::addColumn<bool>("recording");
    QTest::newRow("start fails") << false;
    QTest::newRow("stop fails") << true;
}

void TestLiveCell::recordButtonKeepsStateOnFailure()
{
    QFETCH(bool, recording);
    PreviewCell cell(nullptr);
    cell.resize(640, 360);
    cell.show();
    cell.Ctrl()->LiveState().localRecording = recording ? 1 : 0;
    cell.PlaceToolBar(true);
    QToolButton* button = PreviewCell::SharedToolBar()->Button(PreviewToolBar::BtnLocalRecord);
    QCOMPARE(button->isChecked(), recording);
    // No player: the controller answers -9 either way.
    button->click();
    // A checkable button flips by itself when clicked, so after a failure the bar must set it back
    // to the controller's state. Otherwise it would show a recording that never started, or hide
    // one that still runs.
    QCOMPARE(button->isChecked(), recording);
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().title, QStringLiteral("tr:K2356_Fail"));
    QVERIFY(INFRA::NotifierManager::instance()->LastNotice().text.endsWith(QLatin1String("=-9")));
}

void TestLiveCell::localRecordNeedsRight()
{
    INFRA::VMSPermWidget::SetCurrentRights({9, 21}, 0);
    PreviewCell cell(nullptr);
    cell.resize(640, 360);
    cell.show();
    cell.SetState(CellStateWorking, true);
    // The refusal comes back directly as -1, before a task is queued, as the next check confirms.
    QCOMPARE(cell.SetLocalRecord(true), -1);
    QVERIFY(!AsyncTaskManager::Instance()->Contains(cell.TaskName("OnLocalRecord")));
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("tr:K4755_ErrNoPri"));
    // The tool bar's button asks the same right before it starts.
    INFRA::NotifierManager::instance()->ResetLast();
    cell.PlaceToolBar(true);
    QToolButton* button = PreviewCell::SharedToolBar()->Button(PreviewToolBar::BtnLocalRecord);
    button->click();
    QVERIFY(!button->isChecked());
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("tr:K4755_ErrNoPri"));
    // And the menu's entry.
    INFRA::NotifierManager::instance()->ResetLast();
    PreviewCellPanel panel;
    // The shared menu controller exists only while a panel does, so the panel is made first. The
    // cell itself need not belong to that panel.
    PreviewCellPanel::SharedMenuCtrl()->Attach(cell.Ctrl(), panel.GetPanelMenu(), true);
    PreviewCellPanel::SharedMenuCtrl()->OnLocalRecord();
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("tr:K4755_ErrNoPri"));
}

void TestLiveCell::noRecordTaskWhileReplaying()
{
    PreviewCell cell(nullptr);
    cell.SetState(CellStateWorking, true);
    cell.Ctrl()->LiveState().instantType = 3;
    // 0 and not -1: with nothing to start, the call is no error, and only the missing task shows
    // that it did nothing. Each of the three states is tried alone, so the previous one is cleared
    // first.
    QCOMPARE(cell.SetLocalRecord(true), 0);
    QVERIFY(!AsyncTaskManager::Instance()->Contains(cell.TaskName("OnLocalRecord")));
    cell.Ctrl()->LiveState().instantType = 0;
    cell.Ctrl()->LiveState().localFile = 1;
    QCOMPARE(cell.SetLocalRecord(true), 0);
    QVERIFY(!AsyncTaskManager::Instance()->Contains(cell.TaskName("OnLocalRecord")));
    // Already recording: nothing to start either.
    cell.Ctrl()->LiveState().localFile = 0;
    cell.Ctrl()->LiveState().localRecording = 1;
    QCOMPARE(cell.SetLocalRecord(true), 0);
    QVERIFY(!AsyncTaskManager::Instance()->Contains(cell.TaskName("OnLocalRecord")));
}

void TestLiveCell::recordDisplay()
{
    RecordDisplay d;
    d.Start();
    QVERIFY(d.IsRunning());
    QVERIFY(!d.isHidden());
    QCOMPARE(d.Text(), QStringLiteral("00:00:00"));
    QCOMPARE(RecordDisplay::TextOf(3600), QStringLiteral("01:00:00"));
    QCOMPARE(RecordDisplay::TextOf(3661), QStringLiteral("01:01:01"));
    // The hours wrap after a day: 86400 + 59 seconds leave 59, and the text starts again from
    // 00:00:00.
    QCOMPARE(RecordDisplay::TextOf(86400 + 59), QStringLiteral("00:00:59"));
    d.Stop();
    QVERIFY(!d.IsRunning());
    QVERIFY(d.isHidden());
    // A status bar starts and stops it from the controller's act 1.
    PreviewCell cell(nullptr);
    // The act only says that something about recording changed. The status bar reads on or off
    // from the controller's state, so the state must be set before the act is sent.
    cell.Ctrl()->LiveState().localRecording = 1;
    cell.OnActionCtrl(VideoActionCtrl::ActLocalRecord);
    QVERIFY(cell.StatusBar()->IsRecording());
    QVERIFY(cell.StatusBar()->GetRecordDisplay()->IsRunning());
    cell.Ctrl()->LiveState().localRecording = 0;
    cell.OnActionCtrl(VideoActionCtrl::ActLocalRecord);
    QVERIFY(!cell.StatusBar()->GetRecordDisplay()->IsRunning());
}

// ---- the instant-playback timeline ----

void TestLiveCell::periodsOrder()
{
    InstantPlayBar bar;
    bar.AddPeriod(0, 30, 0);
    bar.AddPeriod(45, 60, 0);
    bar.AddPeriod(30, 40, 0);
    bar.AddPeriod(10, 10, 0);
    bar.AddPeriod(-5, 3, 0);
    // Five periods go in and three stay: 10 to 10 has no length and -5 starts before zero. The
    // rest are sorted by start, and 0-30 and 30-40 stay separate although they touch.
    QCOMPARE(bar.GetPeriods().size(), 3);
    QCOMPARE(bar.GetPeriods().at(0).start, 0);
    QCOMPARE(bar.GetPeriods().at(1).start, 30);
    QCOMPARE(bar.GetPeriods().at(2).start, 45);
    QCOMPARE(bar.GetStart(), 0);
    QCOMPARE(bar.GetEnd(), 60);
    bar.ClearPeriods();
    // Without periods there is no span to divide the width by, so the scale must come out as 0.
    QCOMPARE(bar.PixelsPerSecond(), 0.0);
}

void TestLiveCell::timelineClicks_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("seek");
    // 600 px for 60 s give 10 px a second, so x 300 is second 30, the border of two touching
    // periods. x 430 is second 43, which no period covers, and x 599 is 59.9, cut down to 59.
    QTest::newRow("x 300 inside a period") << 300 << 30;
    QTest::newRow("x 430 in the gap 40-45 s") << 430 << -1;
    QTest::newRow("x 0") << 0 << 0;
    QTest::newRow("x 599") << 599 << 59;
}

void TestLiveCell::timelineClicks()
{
    QFETCH(int, x);
    QFETCH(int, seek);
    InstantPlayBar bar;
    bar.resize(600, 10);
    bar.AddPeriod(0, 30, 0);
    bar.AddPeriod(30, 40, 0);
    bar.AddPeriod(45, 60, 0);
    QSignalSpy seeked(&bar, &InstantPlayBar::sigTimeSeeked);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(x, 5));
    if (seek < 0) {
        QCOMPARE(seeked.size(), 0);
        // A click in a gap neither seeks nor moves the position.
        QCOMPARE(bar.GetPosition(), 0);
    } else {
        QCOMPARE(seeked.size(), 1);
        QCOMPARE(seeked.at(0).at(0).toInt(), seek);
    }
}

void TestLiveCell::pressHoldsPosition()
{
    InstantPlayBar bar;
    bar.resize(600, 10);
    bar.AddPeriod(0, 60, 0);
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
    QVERIFY(bar.IsPressed());
    bar.SetPosition(10); // a poll tick while the button is held
    // The press at x 300 set 300 / 10 = 30, and the tick's 10 is ignored, or the marker would jump
    // away from under the mouse.
    QCOMPARE(bar.GetPosition(), 30);
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(120, 5));
    // The release counts where it happens, x 120 / 10 = 12. From then on SetPosition works again.
    QCOMPARE(bar.GetPosition(), 12);
    bar.SetPosition(10);
    QCOMPARE(bar.GetPosition(), 10);
}

// ---- the stitching slider ----

void TestLiveCell::sliderRealValue_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<int>("value");
    QTest::newRow("1") << 1.0 << 1;
    QTest::newRow("5") << 5.0 << 3750;
    QTest::newRow("15") << 15.0 << 7500;
    // The scale is not linear: the distances 1, 5, 15 and 50 lie about 3750 units apart, which
    // leaves more room for short distances.
    QTest::newRow("50") << 50.0 << 11250;
    QTest::newRow("200") << 200.0 << 18750;
    // A distance outside 1 to 200 puts the slider at its start, and 250 does so too; it is not
    // clamped to the far end.
    QTest::newRow("0.5") << 0.5 << 1;
    QTest::newRow("250") << 250.0 << 1;
}

void TestLiveCell::sliderRealValue()
{
    QFETCH(double, distance);
    QFETCH(int, value);
    StitchingSlider slider;
    slider.resize(330, 30);
    QSignalSpy real(&slider, &StitchingSlider::realValueChanged);
    slider.SetRealValue(distance);
    QCOMPARE(slider.value(), value);
    // Placing the device's distance must not emit, or a value just read would go out again as if
    // the user had chosen it.
    QCOMPARE(real.size(), 0);
}

void TestLiveCell::sliderRelease_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("distance");
    // 3636 lies between the marks for 1 and 5: 1 + 3636 / 3750 * 4 is about 4.88, and the nearest
    // half is 5.0.
    QTest::newRow("3636") << 3636 << 5.0;
    QTest::newRow("5500: 9.67 to a half") << 5500 << 9.5;
    // The marks for 100 and 200 are at 15000 and 18750: 100 + 2000 / 3750 * 100 gives 153.3. Up
    // here the distance is rounded to tens.
    QTest::newRow("17000: 153.3 to tens") << 17000 << 150.0;
    QTest::newRow("19000: beyond the scale") << 19000 << 200.0;
    QTest::newRow("1") << 1 << 1.0;
}

void TestLiveCell::sliderRelease()
{
    QFETCH(int, value);
    QFETCH(double, distance);
    StitchingSlider slider;
    slider.resize(330, 30);
    // A slider emits only when its value really changes, so it is first moved elsewhere, to 1 in
    // the row that tests 5500 itself. The spy comes afterwards and does not see this move.
    slider.setValue(value == 5500 ? 1 : 5500);
    QSignalSpy real(&slider, &StitchingSlider::realValueChanged);
    slider.setValue(value);
    QCOMPARE(real.size(), 1);
    QCOMPARE(real.at(0).at(0).toDouble(), distance);
}

void TestLiveCell::sliderReadsBack_data()
{
    QTest::addColumn<int>("width");
    for (int width : {200, 330, 400, 480, 600, 1000, 1920})
        QTest::addRow("%d px", width) << width;
}

// The device's distance placed on the slider is what a release there reports, however wide the
// bar is: the marks mean the same units both ways.
void TestLiveCell::sliderReadsBack()
{
    QFETCH(int, width);
    StitchingSlider slider;
    slider.resize(width, 30);
    // These are all distances the rounding can produce, halves up to 50 and tens above. Any other
    // value could not read back unchanged.
    for (double distance : {1.0, 2.5, 4.5, 5.0, 9.5, 12.5, 15.0, 37.0, 47.5, 49.5, 50.0, 60.0, 130.0, 190.0, 200.0}) {
        slider.SetRealValue(distance);
        QCOMPARE(slider.DistanceOfValue(), distance);
        const int at = slider.value();
        // The slider already stands at this value, so it steps away first to make the return a
        // change. Distance 1.0 sits at value 1 and needs 2 as the other place.
        slider.setValue(at == 1 ? 2 : 1);
        QSignalSpy real(&slider, &StitchingSlider::realValueChanged);
        slider.setValue(at);
        QCOMPARE(real.size(), 1);
        QCOMPARE(real.at(0).at(0).toDouble(), distance);
    }
}

void TestLiveCell::sliderWheel()
{
    StitchingSlider slider;
    slider.resize(330, 30);
    qint64 now = 1000000;
    // The slider's time now moves only when the test adds to it, so the idle limit can be checked
    // to the millisecond without waiting.
    slider.SetClock([&now] { return now; });
    QCOMPARE(slider.StepUp(), 10);
    QSignalSpy real(&slider, &StitchingSlider::realValueChanged);
    const auto notch = [&slider] {
        // An angle delta of 120 is one notch of an ordinary wheel.
        QWheelEvent up(QPointF(100, 15), QPointF(100, 15), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(&slider, &up);
    };
    // Right after construction a notch moves 10 units.
    notch();
    // 5510 is the starting value 5500 plus the first step of 10.
    QCOMPARE(slider.value(), 5510);
    slider.setValue(5500); // as after a release
    real.clear();
    // After a reported change the steps are no longer 10: these values are 130, 188 and 188 units
    // apart. The notches come 100 ms apart, within the idle limit, so none of them reports a
    // distance.
    for (int expected : {5630, 5818, 6006}) {
        now += 100;
        notch();
        QCOMPARE(slider.value(), expected);
    }
    slider.CheckWheelIdle();
    QCOMPARE(real.size(), 0);
    // The idle time counts from the last notch: nothing at 499 ms, one report at 500 ms. A later
    // check does not repeat it, so one turn of the wheel gives one distance.
    now += 499;
    slider.CheckWheelIdle();
    QCOMPARE(real.size(), 0);
    now += 1;
    slider.CheckWheelIdle();
    QCOMPARE(real.size(), 1);
    slider.CheckWheelIdle();
    QCOMPARE(real.size(), 1);
    // After SetRealValue the steps are still those of the last emitted change.
    const int up = slider.StepUp();
    slider.SetRealValue(100);
    QCOMPARE(slider.StepUp(), up);
}

// ---- the live menu ----

void TestLiveCell::menuVisibility_data()
{
    QTest::addColumn<int>("instant");
    // Switch 1 governs the instant playback entries, even the one that stops a running playback.
    // The switches 2 to 5 together take away the four entries of the page row.
    QTest::addColumn<QList<int>>("off"); // switches turned off
    QTest::addColumn<int>("frame");      // square side, 0 = 1280x720
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("live, all allowed") << 0 << QList<int>{} << 0 << QStringList{"instantMenu", "liveAudio", "closeAll", "fullScreen", "snapshotAll"}
                                       << QStringList{"stopInstant", "fisheyeMenu", "stitching", "talkMenu", "alarmOutput"};
    QTest::newRow("instant playing") << 2 << QList<int>{} << 0 << QStringList{"stopInstant"} << QStringList{"instantMenu"};
    QTest::newRow("instant not allowed") << 0 << QList<int>{1} << 0 << QStringList{} << QStringList{"instantMenu", "stopInstant"};
    QTest::newRow("instant not allowed, playing") << 3 << QList<int>{1} << 0 << QStringList{} << QStringList{"instantMenu", "stopInstant"};
    QTest::newRow("page switches off") << 0 << QList<int>{2, 3, 4, 5} << 0 << QStringList{"instantMenu"}
                                       << QStringList{"closeAll", "fullScreen", "liveAudio", "snapshotAll"};
    QTest::newRow("square picture") << 0 << QList<int>{} << 1024 << QStringList{"fisheyeMenu"} << QStringList{};
}

void TestLiveCell::menuVisibility()
{
    QFETCH(int, instant);
    QFETCH(QList<int>, off);
    QFETCH(int, frame);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    PreviewCellPanel panel;
    PreviewCell cell(nullptr);
    // State and switches are set before Attach, which decides from them what the menu shows.
    PreviewPlayState& s = cell.Ctrl()->LiveState();
    s.instantType = instant;
    s.frameWidth = frame ? frame : 1280;
    s.frameHeight = frame ? frame : 720;
    FeatureSwitches switches;
    for (int i : off)
        switches.Set(i, false);
    cell.Ctrl()->SetFeatureSwitches(switches);
    PreviewMenuCtrl* ctrl = PreviewCellPanel::SharedMenuCtrl();
    VideoPanelMenu* menu = panel.GetPanelMenu();
    ctrl->Attach(cell.Ctrl(), menu, true);
    QHash<QString, QAction*> entries;
    // A submenu's entry is looked up by the name of its menu and a plain entry by its own, so the
    // rows can name both kinds alike.
    for (QAction* a : menu->actions())
        entries.insert(a->menu() ? a->menu()->objectName() : a->objectName(), a);
    for (const QString& name : shown) {
        // Looked up first, because a missing name would give a null action in the next line.
        QVERIFY2(entries.contains(name), qPrintable(name));
        QVERIFY2(entries.value(name)->isVisible(), qPrintable(name));
    }
    for (const QString& name : hidden) {
        // A hidden entry must still be in the menu. An entry that was never added would be a
        // different failure from one that is only invisible.
        QVERIFY2(entries.contains(name), qPrintable(name));
        QVERIFY2(!entries.value(name)->isVisible(), qPrintable(name));
    }
    QCOMPARE(entries.value(QStringLiteral("localRecord"))->text(), QStringLiteral("tr:K10112_StartLocalRecording"));
    if (instant)
        QVERIFY(ctrl->InstantAction(instant)->isChecked());
    else
        for (int i = 1; i <= 5; ++i)
            QVERIFY(!ctrl->InstantAction(i)->isChecked());
    // Choosing the length that plays calls nothing (no toast, the type stays).
    ctrl->OnInstantPlay(instant);
    QCOMPARE(s.instantType, instant);
    // Not working: only the short menu.
    ctrl->Attach(cell.Ctrl(), menu, false);
    // actions() counts separators as well as entries.
    QCOMPARE(menu->actions().size(), 5);
}

void TestLiveCell::menuStreamChoice()
{
    // A cell of a 2x2 panel set to automatic asks 2001 (main there); a fixed choice is kept
    // whatever the switch answers (there is no player here).
    PreviewCellPanel panel;
    panel.SetGridLayout(2, 2, 1, 4);
    auto* cell = panel.LiveCell(0);
    panel.SelectCell(0);
    PreviewMenuCtrl* ctrl = PreviewCellPanel::SharedMenuCtrl();
    ctrl->Attach(cell->Ctrl(), panel.GetPanelMenu(), true);
    ctrl->OnStreamType(3);
    // The choice is stored in the controller's state even though there is no player to switch, and
    // UpdateTexts then puts the check mark from that state.
    QCOMPARE(cell->Ctrl()->LiveState().stream, 3);
    ctrl->UpdateTexts();
    QVERIFY(ctrl->StreamAction(3)->isChecked());
    ctrl->OnStreamType(0);
    QCOMPARE(cell->Ctrl()->LiveState().stream, 0);
    ctrl->UpdateTexts();
    QVERIFY(ctrl->StreamAction(0)->isChecked());
    ctrl->OnStreamType(7);
    // 7 is no stream type, so the call leaves the earlier choice, 0, in place.
    QCOMPARE(cell->Ctrl()->LiveState().stream, 0);
}

// A cell's task (an open, a device call) runs below the UI thread's priority, even though the
// UI thread starts it: on a busy machine the UI thread gets a core first.
void TestLiveCell::cellTasksRunBelowTheUi()
{
    // On Linux the nice value belongs to a thread, so the thread id is passed. The task asks the
    // same way from its own thread.
    const int ui = ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
    // Nice values run from -20 to 19, so -100 can only mean that the task has not run yet.
    std::atomic<int> task{-100};
    AsyncTaskManager::Instance()->Run(QStringLiteral("PriorityProbe"), [&] {
        task = ::getpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)));
        return QVariant(0);
    });
    QTRY_VERIFY(task != -100);
    // A higher nice value is a lower priority, and 19 is the limit: a UI thread at 0 gives 5, one
    // at 17 gives 19 and not 22.
    QCOMPARE(int(task), qMin(19, ui + 5));
}

QTEST_MAIN(TestLiveCell)
#include "tst_livecell.moc"
