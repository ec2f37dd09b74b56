// Playback cells, their bars and menu, and the playback cell panel: the tool bar's texts and
// buttons, the shared tool bar and the memory trim, the menu's entries, the panel's commands and
// per-cell rules; and recorded channels of the in-process device simulator played in a 2 x 2
// panel, alone and in step (stamps read from screenshots), with the start, stop, clip and
// download paths of a cell.

#include "AsyncTaskManager.h"
#include "AudioTalkState.h"
#include "PlaybackCell.h"
#include "PlaybackCellPanel.h"
#include "PlaybackMenuCtrl.h"
#include "PlaybackStatusBar.h"
#include "PlaybackToolBar.h"
#include "VideoPanelMenu.h"
#include "core/CVMSApplication.h"
#include "dorn/ShippedPictures.h"
#include "support/FreezingRelay.h"
#include "support/UiLatency.h"

#include <DownloadRecManager.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/FolderMessageBox.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/RenderView.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>
#include <test/KelPlayerTest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include "dorn/TextsWhole.h"

namespace {

const char* const StorePassword = "Playback-Cell-Phrase1";
const int StreamWidth = 640, StreamHeight = 360, Fps = 10;

// Local midnight at the start of yesterday. The whole day is already over, so recordings at 09:50
// or 10:30 lie in the past at whatever hour the tests run. At, the simulated recordings and Shown
// count from this point, so their numbers can be compared directly.
QDateTime Day()
{
    return QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0));
}

// Turns a second of the fixture's day into a player time: 36000 becomes 10:00:00. The simulator's
// spans are built with the same sum, midnight plus seconds, so a request and the recording it aims
// at use one scale.
CKelTime At(int secondOfDay)
{
    return CKelTime(Day().addSecs(secondOfDay));
}

// Seconds since the fixture's midnight: 9 * 3600 + 50 * 60 = 35400. With SpanTo at 36600 the
// scheduled recording lasts 1200 s and has ten o'clock, 36000, in its middle, which leaves room to
// seek there and go on playing.
const int SpanFrom = 9 * 3600 + 50 * 60; // 09:50:00
const int SpanTo = 10 * 3600 + 10 * 60;  // 10:10:00
const int TenOClock = 10 * 3600;
// Second 37800, which is 1200 s after the scheduled recording ends. A test that plays the default
// span therefore does not run into the motion recording; the smart-search tests ask for the whole
// day to include it.
const int MotionAt = 10 * 3600 + 30 * 60; // 10:30:00, for 100 s

// The stamp a cell shows, read from a picture of the panel (or of the cell).
bool StampIn(const QImage& shot, const QRect& view, FrameStamp::Stamp* s)
{
    // The view is drawn at the cell's size, so its part of the picture is brought back to the
    // stream's 640 x 360 before the stamp is read. RGB888 fixes the layout at three bytes a pixel,
    // which the next call relies on.
    const QImage part = shot.copy(view).scaled(StreamWidth, StreamHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_RGB888);
    // Starting one byte in and stepping 3 bytes takes the green value of each R, G, B triple as
    // the brightness to decode. The line length is passed on its own because QImage may pad its
    // lines.
    return FrameStamp::Decode(part.constBits() + 1, part.width(), part.height(), part.bytesPerLine(), 3, s);
}

// Milliseconds since the fixture's midnight that each of the panel's first n cells shows, from
// one grab of the panel; empty unless every cell shows a recorded picture of its channel.
QVector<qint64> Shown(PlaybackCellPanel& panel, int n, QImage* shotOut = nullptr)
{
    // One grab serves all the cells. Their stamps then belong to the same moment, and Spread
    // measures how far the cells are apart and not the time that passed between separate grabs.
    const QImage shot = panel.grab().toImage();
    if (shotOut)
        *shotOut = shot;
    QVector<qint64> out;
    for (int i = 0; i < n; ++i) {
        PlaybackCell* cell = panel.PlaybackCellAt(i);
        INFRA::RenderView* view = cell ? cell->GetRenderView(0) : nullptr;
        FrameStamp::Stamp s;
        // One cell without a view, without a readable recorded stamp or with the stamp of a
        // channel other than the requested one empties the whole result. Callers poll until it is
        // not empty. The channel test is what tells a new request's picture from one left by the
        // request before it.
        if (!view || !StampIn(shot, view->geometry().translated(cell->pos()), &s) || !s.recorded
            || s.channel != int(cell->Request().channelIndex))
            return {};
        // The stamp is absolute, so midnight is taken off: a picture recorded at 10:00:00 gives
        // 36000000. Expected values are therefore written as seconds of the day times 1000.
        out.append(s.timeMs - Day().toMSecsSinceEpoch());
    }
    return out;
}

// The distance between the earliest and the latest cell: {36000000, 36000100} gives 100. An empty
// list gives -1, which would pass a test such as "Spread(t) <= frame", so callers check isEmpty
// first.
qint64 Spread(const QVector<qint64>& t)
{
    if (t.isEmpty())
        return -1;
    return *std::max_element(t.begin(), t.end()) - *std::min_element(t.begin(), t.end());
}

// The commands a cell sends, as its panel would get them.
struct CommandLog
{
    // Command number and argument in the order of arrival. The order matters to
    // clipAndDownloadPaths, which reads the record of a queued clip from the last entry.
    QList<QPair<unsigned, QVariant>> sent;
    // The returned function notes the command and answers with an invalid QVariant, so a cell
    // under test that asks its panel something gets no value back.
    Cell::CommandFunc Func()
    {
        return [this](unsigned c, QVariant a) {
            sent.append({c, a});
            return QVariant();
        };
    }
    int Count(unsigned command) const
    {
        return int(std::count_if(sent.begin(), sent.end(), [command](const QPair<unsigned, QVariant>& p) { return p.first == command; }));
    }
};

// The event is sent straight to the widget, with no mouse pointer involved. sendEvent returns
// after the handler has run, yet the callers still poll for the bars, since their showing need not
// be part of that handler.
void Hover(QWidget* w)
{
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(w, &enter);
}

void Unhover(QWidget* w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

// Press, release and double-click at the widget's middle, the order in which Qt delivers them,
// without a closing release. Because the delivery is synchronous, a caller can check right
// afterwards whether the cell was enlarged.
void DoubleClick(QWidget* w)
{
    const QPoint p(w->width() / 2, w->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
}

// Separators become "-", and a submenu goes by the object name of its menu, not of the action that
// opens it. Hidden entries are listed too, which is why fisheyeMenu appears in an expected list
// although it is not visible.
QStringList EntryNames(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << a->menu()->objectName();
        else
            out << a->objectName();
    }
    return out;
}

} // namespace

// The tests share one store, one simulated recorder and process-wide objects: the tool bar, the
// menu controller, the message boxes, the dialogs and the listen slot. Qt Test runs the private
// slots in the order of their declaration, so a test that changes shared state has to put it back
// for those after it.
class TestPlaybackCell : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Receives the pictures and records that cells write, through the two paths set in
    // initTestCase. It is removed with the test object.
    QTemporaryDir m_dir;
    // Kept after the set-up because tests need its port and password again, take it off line, or
    // copy it to make a changed device. The description as it was first added is also what they
    // restore.
    KelWorldDevice m_cam;
    // The store's number for the recorder, 0 until initTestCase has created it. Requests carry it,
    // so Request is of use only after that.
    unsigned m_devId = 0;
    // Raised by the hook that initTestCase puts in place of the real memory trim; memoryTrim sets
    // it to 0 before each of its counts.
    int m_trims = 0;

    DORN_HANDLE h() const { return m_store->h; }

    // Channels count from 1, as in the names Yard 1 to Yard 4. Without times the request covers
    // the recorded 09:50:00 to 10:10:00; other times are used to reach the motion recording (0 to
    // 86399) or to find nothing (3600 to 7200).
    PlaybackRequest Request(int channel, int from = SpanFrom, int to = SpanTo) const
    {
        PlaybackRequest r;
        r.deviceId = m_devId;
        r.channelIndex = unsigned(channel);
        r.start = At(from);
        r.end = At(to);
        return r;
    }

    // A panel of w x h cells on one page, shown at 1280 x 720.
    std::unique_ptr<PlaybackCellPanel> MakePanel(int columns, int rows, int count)
    {
        // The fixed 1280 x 720 is part of the expected values: the enlarged cell of 1276 x 716 in
        // panelCommands and the screenshot size in panelSyncScreenshot are worked out from it.
        auto panel = std::make_unique<PlaybackCellPanel>(uint(count));
        panel->resize(1280, 720);
        panel->setStyleSheet(QStringLiteral("CellPanel { background: #202020; }"));
        panel->SetGridLayout(columns, rows, 1, count);
        panel->show();
        return panel;
    }

    // IsCellPlaying answers 0 for a playing cell and -1 for one that is idle or does not exist, so
    // a result other than 0 means that cell is not there yet.
    static bool AllWorking(PlaybackCellPanel& panel, int n)
    {
        for (int i = 0; i < n; ++i)
            if (panel.IsCellPlaying(i) != 0)
                return false;
        return true;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void bitrateText_data();
    void bitrateText();
    void toolBarButtons();
    void everyToolBarButtonHasItsPicture();
    void fisheyeButtonOnlyForSquare_data();
    void fisheyeButtonOnlyForSquare();
    void sharedToolBarLifetime();
    void memoryTrim();
    void menuOfIdleAndWorkingCells();
    void panelCommands();
    void openStartsExistingCellsOnly_data();
    void openStartsExistingCellsOnly();
    void perCellRules();
    void failedSyncLeavesItOff();
    void smartSearchModeSwallowsClicks();

    void twoOpensShowTheSecond();
    void stopDuringStart();
    void clipAndDownloadPaths();
    void audioRefusedWhileAnotherListens();
    void snapshotAllTouchesWorkingCells();
    void panelSyncScreenshot();
    void panelGoneWhilePlaying();
    void frameNoticesAreGivenBack();
    void graphFigures_data();
    void graphFigures();
    void searchByDrawnArea_data();
    void searchByDrawnArea();
    void searchByDrawnAreaFails();
    void smartSearchThroughTheCell();
    void smartSearchWaitsOffTheUiThread();
    void clipSearchWaitsOffTheUiThread();
    void smartAbilityAskedBesideTheOpen();
    void smartAbilityFromTheDevice_data();
    void smartAbilityFromTheDevice();
};

void TestPlaybackCell::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before the first cell is made, so that the rights are in place for whatever the cells
    // and menus look up.
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    // Nobody is there to press a button. Boxes that close themselves let the tests go on, and
    // ShownCount, NoticeCount and the last text remain to be checked afterwards.
    INFRA::MessageBox::SetAutoCloseMs(50);
    INFRA::MultiMessageBox::Instance()->SetShowMs(200);
    DornConfiguration::GetDornConfig()->GetFileOption().picturePath = m_dir.filePath(QStringLiteral("pictures"));
    DornConfiguration::GetDornConfig()->GetFileOption().recordPath = m_dir.filePath(QStringLiteral("records"));
    // The trim becomes a counter, so a test can tell how often it was due without touching the
    // process's memory. The lambda holds this object, which is why cleanupTestCase takes it out
    // again.
    PlaybackCell::SetMemoryTrim([this] { ++m_trims; });
    m_store.reset(new DornTestStore(StorePassword));
    QVERIFY(m_store->ok());
    CVMSApplication::GetInstance()->SetServerHandle(h());
    DornTest::SetDeviceRecheckInterval(200);

    // The simulator's world is process-wide, so it is emptied before the recorder is added and
    // once more at the end.
    DeviceWorldTest::Clear();
    m_cam.name = QStringLiteral("Yard recorder");
    m_cam.port = DeviceWorldTest::FreePort();
    m_cam.password = QStringLiteral("yard-secret-618");
    m_cam.mainWidth = StreamWidth;
    m_cam.mainHeight = StreamHeight;
    m_cam.subWidth = 320;
    m_cam.subHeight = 180;
    m_cam.fps = Fps;
    const qint64 day = Day().toSecsSinceEpoch();
    for (int i = 1; i <= 4; ++i) {
        KelWorldChannel c(QStringLiteral("Yard %1").arg(i));
        // One scheduled recording of 20 minutes on all four channels. The same span everywhere is
        // what allows the 2 x 2 panel to seek its cells to one common time.
        c.recordings = {{day + SpanFrom, day + SpanTo, KelWorldRecordType::Schedule}};
        // Later, apart from the spans the other tests play: a person crosses yard 1, a bicycle yard 2.
        if (i <= 2) {
            // From second 37800 to 37900. Channels 3 and 4 get no motion, and the search row "no
            // motion on the channel" depends on that for channel 3. The two object kinds let the
            // mask rows tell a person from a bicycle.
            KelWorldSpan motion{day + MotionAt, day + MotionAt + 100, KelWorldRecordType::Motion};
            motion.object = i == 1 ? 2 : 8;
            c.recordings << motion;
        }
        m_cam.channels << c;
    }
    // The simulated recorder has to listen before the store learns its address, since the store
    // then logs in to it.
    QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(m_cam.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(m_cam.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(m_cam.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
    // The number is given by the store when it creates the device, so it is read only after
    // DornCreateData has returned 0.
    m_devId = dev->GetID();
    QVERIFY(DornTest::WaitDeviceState(h(), m_devId, 28, 0, 20000));
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The channel list is filled from the device after the login and not by the creation itself,
    // so it is polled. Fewer than four channels would leave the 2 x 2 tests without a source.
    QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(h(), m_devId, channels.Get()) >= 4, 10000);
}

// The order counts: the hook that holds this object goes first, then the store gets time to become
// idle, then the application lets go of the handle, and only then is the store closed. With the
// last two exchanged the application would hold a handle to a closed store.
void TestPlaybackCell::cleanupTestCase()
{
    PlaybackCell::SetMemoryTrim({});
    if (m_store) {
        DornTest::WaitIdle(h(), 5000);
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
    }
    DeviceWorldTest::Clear();
}

void TestPlaybackCell::bitrateText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("bitrate");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("text");
    // Kinds 1, 2 and 3 put M-, S- and T- in front of the text; the rows with 0 and 7 show that
    // another kind gets no prefix. The number is the bit rate divided by 1024: 4194304 / 1024 =
    // 4096.
    QTest::newRow("main") << 1 << qint64(4194304) << 1280 << 720 << "M-4096Kbps(1280*720)";
    QTest::newRow("no kind") << 0 << qint64(4194304) << 1280 << 720 << "4096Kbps(1280*720)";
    // Whole division: 1023 / 1024 gives 0. In the next row 2048 + 1023 = 3071 gives 2, so a
    // remainder of 1023 is still dropped.
    QTest::newRow("sub, rounds down") << 2 << qint64(1023) << 640 << 360 << "S-0Kbps(640*360)";
    QTest::newRow("third") << 3 << qint64(2048 + 1023) << 320 << 180 << "T-2Kbps(320*180)";
    // 2^40 / 1024 = 2^30 = 1073741824. The input does not fit in 32 bits, so a bit rate cut down
    // to an int on its way would show in this row.
    QTest::newRow("beyond 32 bits") << 1 << (qint64(1) << 40) << 3840 << 2160 << "M-1073741824Kbps(3840*2160)";
    QTest::newRow("unknown kind") << 7 << qint64(10240) << 0 << 0 << "10Kbps(0*0)";
}

void TestPlaybackCell::bitrateText()
{
    QFETCH(int, kind);
    QFETCH(qint64, bitrate);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, text);
    QCOMPARE(PlaybackToolBar::BitrateText(kind, bitrate, width, height), text);

    // The same through the tool bar of a cell, from its controller's play state.
    PlaybackCell cell(nullptr);
    // Asked for after the cell was made, because the shared bar exists only while there is a cell.
    PlaybackToolBar* bar = PlaybackCell::SharedToolBar();
    // A reference to the controller's own state. Writing through it stands in for a player that
    // has reported a stream, so no device is needed here.
    PlaybackState& st = cell.Controller()->State();
    st.streamKind = kind;
    st.bitrate = bitrate;
    st.frameWidth = width;
    st.frameHeight = height;
    bar->Attach(cell.Controller(), &cell);
    bar->UpdateAction(VideoActionCtrl::ActBitrate);
    QCOMPARE(bar->BitrateLabel()->text(), text);
    // The bar is shared, so it is taken off this cell before the cell and its controller go out of
    // scope.
    bar->Detach();
}

// The bar is followed through one full round: unattached, attached with its buttons read from the
// controller's state, shown with its timer, then detached again. No stream is opened; the state is
// written by hand.
void TestPlaybackCell::toolBarButtons()
{
    PlaybackCell cell(nullptr);
    cell.resize(640, 360);
    cell.show();
    PlaybackToolBar* bar = PlaybackCell::SharedToolBar();
    QVERIFY(bar && bar->isHidden() && !bar->parentWidget() && !bar->IsAttached());
    const QStringList names{"m_btnSnapshot", "m_btnDigitalZoom", "m_btnClipping", "m_btnFisheye", "m_btnAudio"};
    const QStringList tips{"K3540_Snapshot", "K08070_PTZZoomIn", "K10527_StartCut", "K9171_Fisheye", "K10549_TurnAudioOn"};
    // Button numbers start at 1 and the lists at 0, hence id - 1. Number 1, the snapshot, is a
    // single action and the one button that cannot be checked; the other four show something that
    // stays on.
    for (int id = 1; id <= 5; ++id) {
        QToolButton* b = bar->Button(id);
        QCOMPARE(b->objectName(), names.at(id - 1));
        QCOMPARE(b->toolTip(), tips.at(id - 1));
        QCOMPARE(b->size(), QSize(22, 20));
        QCOMPARE(b->isCheckable(), id != 1);
    }
    QCOMPARE(bar->BitrateLabel()->objectName(), QStringLiteral("m_labBitrate"));
    QCOMPARE(cell.StatusBar()->CloseButton()->objectName(), QStringLiteral("m_btnClose"));
    QVERIFY(cell.StatusBar()->isHidden());

    // Update 20 reads zoom, clip and audio from the state of the attached controller.
    PlaybackState& st = cell.Controller()->State();
    // The three flags are set before UpdateAction, which copies them to the buttons when it is
    // called. Button 2 shows the zoom, 3 the clip and 5 the sound.
    st.digitalZoom = 1;
    st.clipToggle = 1;
    st.listening = 1;
    bar->Attach(cell.Controller(), &cell);
    QVERIFY(bar->IsAttached());
    QCOMPARE(bar->parentWidget(), &cell);
    bar->UpdateAction(VideoActionCtrl::ActAbilities);
    QVERIFY(bar->Button(2)->isChecked() && bar->Button(3)->isChecked() && bar->Button(5)->isChecked());
    QCOMPARE(bar->Button(2)->toolTip(), QStringLiteral("K0808_PTZZoomOut"));
    QCOMPARE(bar->Button(3)->toolTip(), QStringLiteral("K10528_StopCut"));
    QCOMPARE(bar->Button(5)->toolTip(), QStringLiteral("K10550_TurnAudioOff"));
    // st refers to the controller's state, so this assignment resets it in place. The buttons
    // follow with the next UpdateAction, and the start texts must come back with the unchecked
    // look.
    st = PlaybackState();
    bar->UpdateAction(VideoActionCtrl::ActAbilities);
    QVERIFY(!bar->Button(2)->isChecked() && !bar->Button(3)->isChecked() && !bar->Button(5)->isChecked());
    QCOMPARE(bar->Button(3)->toolTip(), QStringLiteral("K10527_StartCut"));

    // The digital zoom button flips the controller's zoom (and with it the button).
    bar->Button(2)->click();
    // The click changes the state before it returns, while the button is only polled for, as its
    // look may follow a little later.
    QCOMPARE(st.digitalZoom, 1);
    QTRY_VERIFY(bar->Button(2)->isChecked());

    // Shown while attached: the bit-rate timer runs; hidden or detached it stops.
    bar->show();
    // The timer needs both a visible bar and an attached one. Were it to run on in a hidden bar,
    // the bit rate would be read for a text that nobody sees.
    QVERIFY(bar->IsBitrateTimerRunning());
    bar->hide();
    QVERIFY(!bar->IsBitrateTimerRunning());
    bar->Detach();
    QVERIFY(!bar->IsAttached() && !bar->parentWidget() && bar->isHidden());
    // A detached bar does nothing on a press.
    bar->Button(2)->click();
    // Detach has dropped the controller, so the press finds nothing to flip and the zoom keeps its
    // 1 from the click before.
    QCOMPARE(st.digitalZoom, 1);
    // While the bar was shown it may have started a bit-rate read in the background. The named
    // task is waited for so that it does not run on past this test.
    AsyncTaskManager::Instance()->Wait(QLatin1String(PlaybackToolBar::BitrateTaskName));
}

void TestPlaybackCell::everyToolBarButtonHasItsPicture()
{
    // Kept to the end of the test, because the buttons get their pictures from the program's own
    // look and are grabbed several times below.
    ShippedPictures look;
    QVERIFY(look.loaded);
    PlaybackCell cell(nullptr);
    cell.resize(640, 360);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    // Shown on the cell without a controller: no bit-rate reads, every button at once.
    PlaybackToolBar* bar = PlaybackCell::SharedToolBar();
    bar->Attach(nullptr, &cell);
    // The place that hovering gives the bar in a 640 x 360 cell: 360 - 27 = 333 from the top and
    // 26 high, which leaves one pixel below, and 640 - 2 = 638 wide with one pixel at each side.
    bar->setGeometry(1, 360 - 27, 638, 26);
    for (int id = PlaybackToolBar::BtnSnapshot; id <= PlaybackToolBar::BtnAudio; ++id)
        bar->Button(id)->show();
    bar->show();
    QCoreApplication::processEvents();
    QCOMPARE(BlankButtons(bar), QStringList());
    // Starts at the zoom button, since the snapshot button cannot be checked and would look the
    // same both times. For the others the checked picture must differ from the unchecked one, or a
    // user could not see that the function is on.
    for (int id = PlaybackToolBar::BtnDigitalZoom; id <= PlaybackToolBar::BtnAudio; ++id) {
        QToolButton* b = bar->Button(id);
        QVERIFY(b->isVisible());
        b->setChecked(false);
        const QImage off = b->grab().toImage();
        b->setChecked(true);
        QVERIFY2(b->grab().toImage() != off, qPrintable(b->objectName()));
    }
    // The pictures go to the directory named in DORN_SCREENSHOT_DIR, or to the temporary directory
    // when the variable is not set. mkpath creates the directory if needed, as save does not.
    const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR") : QDir::tempPath();
    QDir().mkpath(dir);
    QVERIFY(bar->grab().save(QDir(dir).filePath(QStringLiteral("tst_dorn_playbackcell_toolbar_on.png"))));
    // The cell's close button has its picture too.
    cell.StatusBar()->setGeometry(1, 1, 638, 26);
    cell.StatusBar()->show();
    QVERIFY(cell.StatusBar()->CloseButton()->isVisible());
    QCOMPARE(BlankButtons(cell.StatusBar()), QStringList());
    cell.StatusBar()->hide();
    // The loop above left the checkable buttons pressed. They belong to the shared bar, so they
    // are released here and a later user does not start with them on.
    for (int id = PlaybackToolBar::BtnSnapshot; id <= PlaybackToolBar::BtnAudio; ++id)
        bar->Button(id)->setChecked(false);
    bar->Detach();
}

void TestPlaybackCell::fisheyeButtonOnlyForSquare_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("shown");
    // The button asks for width equal to height and for a real picture: 1080 x 1080 shows it,
    // while 0 x 0 is equal too but means that no frame has come yet.
    QTest::newRow("1920 x 1080") << 1920 << 1080 << false;
    QTest::newRow("1080 x 1080") << 1080 << 1080 << true;
    QTest::newRow("no picture yet") << 0 << 0 << false;
}

void TestPlaybackCell::fisheyeButtonOnlyForSquare()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, shown);
    PlaybackCell cell(nullptr);
    cell.resize(640, 360);
    cell.show();
    // The size is written before Attach and show, so the bar already finds it when it decides
    // about the button.
    cell.Controller()->State().frameWidth = width;
    cell.Controller()->State().frameHeight = height;
    PlaybackToolBar* bar = PlaybackCell::SharedToolBar();
    bar->Attach(cell.Controller(), &cell);
    bar->show();
    // isVisible is true only if the parents are visible too. That is why the cell and the bar are
    // shown first; otherwise the rows that expect false would pass without proving anything.
    QCOMPARE(bar->Button(PlaybackToolBar::BtnFisheye)->isVisible(), shown);
    bar->Detach();
    AsyncTaskManager::Instance()->Wait(QLatin1String(PlaybackToolBar::BitrateTaskName));
}

// The bar is made with the first cell, shared by the second and deleted with the last. The first
// check also asks that no cell of an earlier test is still alive, since such a cell would keep the
// bar.
void TestPlaybackCell::sharedToolBarLifetime()
{
    QVERIFY(!PlaybackCell::SharedToolBar());
    QPointer<PlaybackToolBar> bar;
    {
        auto first = std::make_unique<PlaybackCell>(nullptr);
        bar = PlaybackCell::SharedToolBar();
        QVERIFY(bar);
        auto second = std::make_unique<PlaybackCell>(nullptr);
        QCOMPARE(PlaybackCell::SharedToolBar(), bar.data());
        // Attached to the first cell when that goes: the bar is detached, not deleted with it.
        bar->Attach(first->Controller(), first.get());
        // Attach made the bar a child of this cell, and Qt deletes children with their parent. The
        // cell has to hand the bar back while it is being destroyed, or the second cell would be
        // left with a deleted bar.
        first.reset();
        QVERIFY(bar);
        QVERIFY(!bar->parentWidget() && !bar->IsAttached());
        // PlaybackDownload travels inside a QVariant with commands 3005 and 3006. Looking it up by
        // name shows that it is registered with the meta-type system once cells exist.
        QCOMPARE(QMetaType::type("PlaybackDownload"), qMetaTypeId<PlaybackDownload>());
    }
    // The second cell, the last one, went at the end of the block and took the bar with it. The
    // QPointer turned null by itself, so it can be asked without touching the deleted bar.
    QVERIFY(!bar);
    QVERIFY(!PlaybackCell::SharedToolBar());
    PlaybackCell again(nullptr);
    QVERIFY(PlaybackCell::SharedToolBar());
}

void TestPlaybackCell::memoryTrim()
{
    // Views dropped by earlier tests may still have trims waiting. They are let out first;
    // otherwise they would be counted below.
    QTRY_COMPARE_WITH_TIMEOUT(PlaybackCell::PendingTrims(), 0, 20000);
    m_trims = 0;
    {
        PlaybackCell cell(nullptr);
        cell.EnsureRenderViews(false);
        QCOMPARE(PlaybackCell::LiveRenderViews(), 1);
    }
    // The view goes later (it is deleted by the event loop), then one trim is due.
    QTRY_COMPARE_WITH_TIMEOUT(PlaybackCell::LiveRenderViews(), 0, 5000);
    // The dropped view has queued one trim and the delay is still running, so the counter has to
    // stay at 0. Only when nothing is pending any more must it read 1.
    QCOMPARE(PlaybackCell::PendingTrims(), 1);
    QCOMPARE(m_trims, 0);
    QTRY_COMPARE_WITH_TIMEOUT(PlaybackCell::PendingTrims(), 0, 20000);
    QCOMPARE(m_trims, 1);

    // A view made and dropped within the delay: only the last drop's trim happens.
    m_trims = 0;
    {
        // Two drops within one delay. The first leaves a trim waiting, then b makes a view and
        // drops it, so two are pending. Both run out, yet m_trims ends at 1: the earlier one finds
        // that a later drop has taken over.
        auto a = std::make_unique<PlaybackCell>(nullptr);
        a->EnsureRenderViews(false);
        a.reset();
        QTRY_COMPARE_WITH_TIMEOUT(PlaybackCell::LiveRenderViews(), 0, 5000);
        PlaybackCell b(nullptr);
        b.EnsureRenderViews(false);
        QCOMPARE(PlaybackCell::LiveRenderViews(), 1);
    }
    QTRY_COMPARE_WITH_TIMEOUT(PlaybackCell::LiveRenderViews(), 0, 5000);
    QCOMPARE(PlaybackCell::PendingTrims(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(PlaybackCell::PendingTrims(), 0, 20000);
    QCOMPARE(m_trims, 1);
}

void TestPlaybackCell::menuOfIdleAndWorkingCells()
{
    auto panel = MakePanel(2, 1, 2);
    PlaybackMenuCtrl* ctrl = PlaybackCellPanel::SharedMenuCtrl();
    QVERIFY(ctrl);
    VideoPanelMenu* menu = panel->PanelMenu();
    PlaybackCell* cell = panel->PlaybackCellAt(0);

    // The last argument says whether the cell is working. An idle cell gets the window entries
    // alone, and the menu is filled anew by each Attach.
    ctrl->Attach(cell->Controller(), menu, false);
    QCOMPARE(EntryNames(menu), (QStringList{"closeWindow", "closeAll", "-", "maximize", "fullScreen"}));

    ctrl->Attach(cell->Controller(), menu, true);
    QCOMPARE(EntryNames(menu), (QStringList{"closeWindow", "closeAll", "fisheyeMenu", "-", "scaleMenu", "maximize",
                                            "fullScreen", "digitalZoom", "-", "audio", "smartRules", "snapshot",
                                            "continuousSnapshot", "snapshotAll", "cut", "download"}));
    QVERIFY(!menu->actions().at(2)->isVisible()); // no square picture, no fisheye
    QCOMPARE(ctrl->CutAction()->text(), QStringLiteral("K10527_StartCut"));
    // The cut entry's text is chosen when the menu is attached, so the state is set first and
    // Attach is called again. The value is put back to 0 below, before the entry is triggered.
    cell->Controller()->State().clipToggle = 1;
    ctrl->Attach(cell->Controller(), menu, true);
    QCOMPARE(ctrl->CutAction()->text(), QStringLiteral("K10528_StopCut"));
    cell->Controller()->State().clipToggle = 0;

    // The entries reach the cell's controller.
    QSignalSpy acts(cell->Controller(), &VideoActionCtrl::sigActionCtrl);
    QSignalSpy downloads(cell->Controller(), &PlaybackActionCtrl::sigDownloadFile);
    ctrl->CutAction()->trigger();
    ctrl->DownloadAction()->trigger();
    QCOMPARE(acts.count(), 1);
    // 17 is the action number of the clip. The clip tests send this same number to the controller
    // by hand in place of a press on the tool bar.
    QCOMPARE(acts.at(0).at(0).toInt(), 17);
    QCOMPARE(downloads.count(), 1);

    // Smart-search mode greys maximize, close all and snapshot all for that menu only.
    panel->SelectCell(0);
    // The mode belongs to the selected cell, which is why cell 0 was selected first.
    QCOMPARE(panel->BeginSmartSearch(), 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(20, 20), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    // A right press on a cell opens the panel's menu. The menu is polled for, as it need not open
    // within the event itself.
    QApplication::sendEvent(cell, &press);
    QTRY_VERIFY(menu->isVisible());
    QAction* maximize = nullptr;
    QAction* closeAll = nullptr;
    QAction* fullScreen = nullptr;
    // The entries are looked up by object name, because their places differ between the menu of an
    // idle cell and that of a working one.
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("maximize"))
            maximize = a;
        if (a->objectName() == QLatin1String("closeAll"))
            closeAll = a;
        if (a->objectName() == QLatin1String("fullScreen"))
            fullScreen = a;
    }
    QVERIFY(maximize && closeAll && fullScreen);
    QVERIFY(!maximize->isEnabled() && !closeAll->isEnabled());
    QVERIFY(fullScreen->isEnabled());
    menu->hide();
    QCOMPARE(panel->SmartSearch(0, 1), -1); // not working; the mode still ends
    QVERIFY(!panel->IsSmartSearchMode());
    QApplication::sendEvent(cell, &press);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(maximize->isEnabled() && closeAll->isEnabled());
    menu->hide();
}

// OnCommand is called directly with the numbers that cells send, and signal spies record what the
// panel passes on. No stream is needed for that. Cell 1 is selected, so a command of another cell
// can be told from one of the selected cell.
void TestPlaybackCell::panelCommands()
{
    auto panel = MakePanel(2, 2, 4);
    panel->SelectCell(1);
    QSignalSpy working(panel.get(), &PlaybackCellPanel::sigCellWorking);
    QSignalSpy files(panel.get(), &PlaybackCellPanel::sigPlayFileDesc);
    QSignalSpy config(panel.get(), &PlaybackCellPanel::sigSystemConfig);
    QSignalSpy realtime(panel.get(), &PlaybackCellPanel::sigPlayRealtime);
    // The lambda copies both texts into byte arrays, and the direct connection runs it inside the
    // emit, while the plain char pointers are still valid. A queued call could find them pointing
    // at freed memory.
    QList<QList<QByteArray>> downloads;
    connect(panel.get(), &PlaybackCellPanel::sigDownLoadStar, this,
            [&downloads](long dev, uint chn, const char* dst, const char* key) {
                downloads.append({QByteArray::number(qlonglong(dev)), QByteArray::number(chn), dst, key});
            }, Qt::DirectConnection);

    // 3002 and 3004 only for the selected cell.
    panel->OnCommand(3002, 2);
    QCOMPARE(working.count(), 0);
    panel->OnCommand(3002, 1);
    QCOMPARE(working.count(), 1);
    QCOMPARE(working.at(0).at(0).toInt(), 1);
    QCOMPARE(panel->OnCommand(3004, QVariantList{1, "rec://a"}), QVariant());
    panel->OnCommand(3004, QVariantList{0, "rec://b"});
    QCOMPARE(files.count(), 1);
    QCOMPARE(files.at(0).at(0).toString(), QStringLiteral("rec://a"));
    // The argument of 3004 has to be a list of cell number and text. A list with one element and a
    // bare number are both answered with -1, and the count of one signal shows that nothing was
    // passed on.
    QCOMPARE(panel->OnCommand(3004, QVariantList{1}).toInt(), -1);
    QCOMPARE(panel->OnCommand(3004, QVariant(1)).toInt(), -1);
    QCOMPARE(files.count(), 1);

    panel->OnCommand(3001, QVariant());
    panel->OnCommand(3003, 3);
    QCOMPARE(config.count(), 1);
    QCOMPARE(realtime.at(0).at(0).toInt(), 3);

    PlaybackDownload record;
    record.deviceId = 7;
    record.channelIndex = 2;
    record.target = CKelString("filew://local/type=rec&format=mp4&pathname=/tmp/x");
    record.key = CKelString("k-123");
    // -1 is the answer even though the record is passed on, so it says nothing about success here.
    // Of the three calls the two with a real record reach the signal and the one with the number 5
    // does not, hence two entries.
    QCOMPARE(panel->OnCommand(3005, QVariant::fromValue(record)).toInt(), -1);
    QCOMPARE(panel->OnCommand(3006, QVariant::fromValue(record)).toInt(), -1);
    QCOMPARE(panel->OnCommand(3006, QVariant(5)).toInt(), -1);
    QCOMPARE(downloads.size(), 2);
    QCOMPARE(downloads.at(1), (QList<QByteArray>{"7", "2", "filew://local/type=rec&format=mp4&pathname=/tmp/x", "k-123"}));

    // The base's range: is the selected cell enlarged, is the panel full screen.
    QCOMPARE(panel->OnCommand(1001, -1).toBool(), false);
    panel->EnlargeCell(-1, true);
    QVERIFY(panel->PlaybackCellAt(1)->IsEnlarged());
    // The enlarged cell fills the panel except for a margin of 2 pixels on each side: 1280 - 4 =
    // 1276 and 720 - 4 = 716. The index -1 above stood for the selected cell, number 1.
    QCOMPARE(panel->PlaybackCellAt(1)->geometry(), QRect(2, 2, 1276, 716));
    QCOMPARE(panel->OnCommand(1001, -1).toBool(), true);
    panel->EnlargeCell(1, true); // already so: nothing
    QVERIFY(panel->PlaybackCellAt(1)->IsEnlarged());
    panel->EnlargeCell(1, false);
    QVERIFY(!panel->PlaybackCellAt(1)->IsEnlarged());
    QCOMPARE(panel->PlaybackCellAt(1)->geometry().size(), panel->PlaybackCellAt(0)->geometry().size());
}

void TestPlaybackCell::openStartsExistingCellsOnly_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("cellsMade");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("started");
    // 16 columns and 128 / 16 = 8 rows make 128 cells, so the last two of the 130 requests find no
    // cell and are dropped. In the next row 12 requests meet 3 x 3 cells and three are dropped.
    QTest::newRow("130 on 128 cells") << 16 << 128 << 130 << 128;
    QTest::newRow("12 on a 9-cell page") << 3 << 9 << 12 << 9;
    QTest::newRow("none") << 2 << 4 << 0 << 0;
}

void TestPlaybackCell::openStartsExistingCellsOnly()
{
    QFETCH(int, columns);
    QFETCH(int, cellsMade);
    QFETCH(int, requests);
    QFETCH(int, started);
    PlaybackCellPanel panel(128);
    panel.resize(1280, 720);
    panel.SetGridLayout(columns, cellsMade / columns, 1, cellsMade);
    QCOMPARE(panel.GetCellTotal(), cellsMade);
    // The last cell is selected on purpose: the check for index 0 below then shows that
    // OpenPlayback moved the selection, also in the row without requests.
    panel.SelectCell(cellsMade - 1);
    // Requests for channels the store does not know: each cell that gets one tries (and says
    // that the device is missing), which is what shows which cells were started.
    PlaybackRequests list(requests);
    // Every request carries its own channel number, from 1 up. Cell i must hold i + 1 afterwards,
    // and a cell that got no request still reads 0, so a skipped or doubled request would show.
    for (int i = 0; i < requests; ++i) {
        list[i].deviceId = 900000 + unsigned(i);
        list[i].channelIndex = unsigned(i + 1);
    }
    // The box counts over the whole process, so the number before the open is kept and the
    // difference is compared. One notice is due for each started cell.
    const int notices = INFRA::MultiMessageBox::Instance()->NoticeCount();
    panel.OpenPlayback(list);
    QCOMPARE(panel.GetCellTotal(), cellsMade); // no cell made
    QCOMPARE(panel.GetSelectedIndex(), 0);
    for (int i = 0; i < cellsMade; ++i)
        QCOMPARE(panel.PlaybackCellAt(i)->Request().channelIndex, unsigned(i < started ? i + 1 : 0));
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::MultiMessageBox::Instance()->NoticeCount(), notices + started, 10000);
    QCOMPARE(panel.GetWorkingCellCount(), 0);
    if (started)
        QVERIFY(INFRA::MultiMessageBox::Instance()->LastNotice().text.contains(QLatin1String("1001")));
}

void TestPlaybackCell::perCellRules()
{
    auto panel = MakePanel(2, 2, 4);
    // Starts at 7, a value that no call here is expected to give. The later checks for 0 and 1
    // therefore prove that the reader wrote its answer.
    int out = 7;
    CKelTime t;
    QVector<RecordTimePeriod> periods;
    // No such cell.
    for (int index : {-2, 4, 200}) {
        // -2 lies below the range, 4 is just past the four cells and 200 is far outside. -1 is not
        // in the list, because other calls take it for the selected cell.
        QCOMPARE(panel->GetPlayState(index, out), -1);
        QCOMPARE(panel->GetRecordPeriods(index, 0, periods), -1);
        QCOMPARE(panel->StepFrame(index), -1);
        QCOMPARE(panel->IsCellPlaying(index), -1);
        QCOMPARE(panel->GetGraphType(index), -1);
    }
    QCOMPARE(panel->SetSpeed(-1, 4), -1);
    // A cell that is not working: most operations refuse, the readers answer.
    QCOMPARE(panel->Pause(0), -1);
    QCOMPARE(panel->Resume(0), -1);
    QCOMPARE(panel->SetSpeed(0, 4), -1);
    QCOMPARE(panel->SetPlaybackMode(0, -1), -1);
    QCOMPARE(panel->SeekTime(0, At(TenOClock)), -1);
    QCOMPARE(panel->GetPlayerStatus(0, t), -1);
    QCOMPARE(panel->GetFileSegments(0, periods), -1);
    QCOMPARE(panel->GetEventPeriods(0, 0, periods), -1);
    QCOMPARE(panel->ResearchRecords(0), -1);
    QCOMPARE(panel->RefreshCell(0), -1);
    // An idle cell answers the readers with its resting values, state 0 and speed 1. A caller that
    // draws controls can ask without first checking whether the cell works.
    QCOMPARE(panel->GetPlayState(0, out), 0);
    QCOMPARE(out, 0);
    QCOMPARE(panel->GetSpeed(0, out), 0);
    QCOMPARE(out, 1);
    PlaybackDownloadInfo info;
    QCOMPARE(panel->GetDownloadInfo(0, &info), -9); // no channel behind the empty cell
    QCOMPARE(panel->GetGraphType(0), -1);
    panel->SelectCell(0);
    // Drawing starts on the selected cell, so one has to be selected. It works without a stream,
    // and stopping brings the type back to -1.
    QCOMPARE(panel->StartDrawGraph(1, 1), 0);
    QCOMPARE(panel->GetGraphType(0), 1);
    QCOMPARE(panel->StopDrawGraph(), 0);
    QCOMPARE(panel->GetGraphType(0), -1);
    QCOMPARE(panel->SnapshotAll(), 0);
    QCOMPARE(panel->GetWorkingCellCount(), 0);
    // Hovering a cell that is not working shows no bars.
    PlaybackCell* idle = panel->PlaybackCellAt(3);
    Hover(idle);
    QCoreApplication::processEvents();
    QVERIFY(!idle->StatusBar()->isVisible());
    QVERIFY(!PlaybackCell::SharedToolBar()->IsAttached());
    QVERIFY(PlaybackCell::SharedToolBar()->parentWidget() != idle);
}

// Going into step can fail in two ways: no position is given and no cell is selected, or the play
// task refuses. In both cases the panel has to stay out of step, or later commands would go to a
// task that does not drive its cells.
void TestPlaybackCell::failedSyncLeavesItOff()
{
    {
        // Without a selected cell there is nothing to take the position from.
        PlaybackCellPanel bare(4);
        QCOMPARE(bare.SetSyncPlay(nullptr, true), -1);
        QVERIFY(!bare.IsSynchronised());
    }
    auto panel = MakePanel(2, 1, 2);
    panel->SelectCell(0);
    // The task refuses (it is gone): the panel stays unsynchronised.
    QCOMPARE(KelPlayerTaskDelete(panel->PlayerTask()), 0);
    const CKelTime at = At(TenOClock);
    QVERIFY(panel->SetSyncPlay(&at, true) != 0);
    QVERIFY(!panel->IsSynchronised());
}

// The same double-click is sent twice, once in smart-search mode and once after it. In the mode it
// belongs to the drawing of the figure, so it may neither enlarge the cell nor be reported as a
// click.
void TestPlaybackCell::smartSearchModeSwallowsClicks()
{
    auto panel = MakePanel(2, 1, 2);
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    PlaybackCell* cell = panel->PlaybackCellAt(1);
    QSignalSpy clicked(panel.get(), &PlaybackCellPanel::sigCellClicked);
    panel->SelectCell(1);
    QCOMPARE(panel->BeginSmartSearch(), 0);
    QCOMPARE(cell->Controller()->State().recordType, 2);
    DoubleClick(cell);
    QVERIFY(!cell->IsEnlarged());
    QCOMPARE(clicked.count(), 0);
    // The search fails with -1 because the cell is idle, but 1 as the second argument means stop,
    // and the mode ends all the same. Without that the cell would go on swallowing clicks.
    QCOMPARE(panel->SmartSearch(1, 1), -1);
    QVERIFY(!panel->IsSmartSearchMode());
    DoubleClick(cell);
    QVERIFY(cell->IsEnlarged());
    // One double-click contains several mouse events, so at least one report is asked for and no
    // fixed number. The last one has to name cell 1.
    QVERIFY(clicked.count() >= 1);
    QCOMPARE(clicked.last().at(0).toInt(), 1);
}

void TestPlaybackCell::twoOpensShowTheSecond()
{
    auto panel = MakePanel(1, 1, 1);
    PlaybackCell* cell = panel->PlaybackCellAt(0);
    QSignalSpy working(panel.get(), &PlaybackCellPanel::sigCellWorking);
    QSignalSpy closed(panel.get(), &CellPanel::sigSelCellClosed);
    panel->OpenPlayback({Request(1)});
    panel->OpenPlayback({Request(3)});
    // The first start is still running. It is not broken off; the cell notes that it has to start
    // again and does so when the running start comes back. Only the second request is then
    // reported as working, which the count of 1 below checks.
    QCOMPARE(cell->PendingAction(), int(PlaybackCell::PendingRestart));
    QTRY_COMPARE_WITH_TIMEOUT(working.count(), 1, 30000);
    QVERIFY(closed.count() >= 1); // the first start was reset
    QCOMPARE(cell->Request().channelIndex, 3u);
    QVector<qint64> shown;
    QImage shot;
    // The assignment sits inside the polled condition, so shown and shot keep the values of the
    // attempt that succeeded. Shown compares the channel, so a picture of channel 1 would not be
    // taken for one of channel 3.
    QTRY_VERIFY_WITH_TIMEOUT(!(shown = Shown(*panel, 1, &shot)).isEmpty(), 20000);
    QVERIFY2(shown.at(0) >= qint64(SpanFrom) * 1000 && shown.at(0) < qint64(SpanTo) * 1000, qPrintable(QString::number(shown.at(0))));
    // Still the second after a while.
    QTRY_VERIFY_WITH_TIMEOUT(!(shown = Shown(*panel, 1)).isEmpty() && shown.at(0) > qint64(SpanFrom) * 1000 + 1000, 20000);
    // Still 1 after more than a second of playing: the replaced first start has not reported
    // itself late.
    QCOMPARE(working.count(), 1);

    // Opening again while playing: reset (1003), then the new request plays.
    panel->OpenPlayback({Request(2)});
    QTRY_COMPARE_WITH_TIMEOUT(working.count(), 2, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!Shown(*panel, 1).isEmpty(), 20000);

    // Hovering a working cell shows both bars and the bit rate of its 640 x 360 picture.
    Hover(cell);
    PlaybackToolBar* bar = PlaybackCell::SharedToolBar();
    QTRY_VERIFY(bar->isVisible() && cell->StatusBar()->isVisible());
    QCOMPARE(bar->parentWidget(), cell);
    // The bar has its lower edge one pixel above the cell's: top at height - 27, 26 high. The
    // status bar has the same size at the top, one pixel from the edge.
    QCOMPARE(bar->geometry(), QRect(1, cell->height() - 27, cell->width() - 2, 26));
    QCOMPARE(cell->StatusBar()->geometry(), QRect(1, 1, cell->width() - 2, 26));
    QTRY_VERIFY_WITH_TIMEOUT(bar->BitrateLabel()->text().endsWith(QLatin1String("Kbps(640*360)")), 20000);
    QVERIFY(bar->BitrateLabel()->text().startsWith(QLatin1String("M-")));
    Unhover(cell);
    QTRY_VERIFY(!bar->isVisible() && !cell->StatusBar()->isVisible());
    QVERIFY(!bar->IsAttached());

    // The status bar's close button stops the cell: idle, 1003, no bars.
    Hover(cell);
    QTRY_VERIFY(cell->StatusBar()->isVisible());
    // Earlier restarts have already sent closed signals, so the number is taken right before the
    // click and one more is expected.
    const int closes = closed.count();
    cell->StatusBar()->CloseButton()->click();
    // Unlike a stop during the start, closing a playing cell takes effect before click returns, so
    // the state, the bars and the player are checked without polling.
    QVERIFY(!cell->GetState(CellStateWorking));
    QCOMPARE(closed.count(), closes + 1);
    QVERIFY(!cell->StatusBar()->isVisible());
    QVERIFY(!bar->IsAttached());
    QVERIFY(!cell->Controller()->Player());
}

// Two ways in which a cell ends idle without having played: stopped while its start is still
// running, and asked for a time without recordings. In neither case may command 3002, the report
// of a working cell, be sent.
void TestPlaybackCell::stopDuringStart()
{
    PlaybackCell cell(nullptr);
    cell.resize(640, 360);
    cell.show();
    CommandLog log;
    cell.SetCommandFunc(log.Func());
    cell.Open(Request(2));
    QVERIFY(cell.GetState(CellStateBusy));
    cell.Stop();
    // Stop does not wait for the running start. It leaves a mark that is carried out when the
    // start returns, so the cell stays busy until then. After that one 1003 is sent, the player is
    // gone and the mark is 0 again.
    QCOMPARE(cell.PendingAction(), int(PlaybackCell::PendingStop));
    QTRY_VERIFY_WITH_TIMEOUT(!cell.GetState(CellStateBusy), 30000);
    QVERIFY(!cell.GetState(CellStateWorking));
    QCOMPARE(log.Count(1003), 1);
    QCOMPARE(log.Count(3002), 0);
    QVERIFY(!cell.Controller()->Player());
    QCOMPARE(cell.PendingAction(), 0);

    // A request without recordings: reported, the cell idle.
    const int notices = INFRA::MultiMessageBox::Instance()->NoticeCount();
    // 3600 to 7200 is 01:00 to 02:00, where the channel has no recording. The cell has to report
    // that and leave the busy state, so that it can be opened again.
    cell.Open(Request(2, 3600, 7200));
    QTRY_VERIFY_WITH_TIMEOUT(!cell.GetState(CellStateBusy), 30000);
    QVERIFY(!cell.GetState(CellStateWorking));
    QCOMPARE(log.Count(3002), 0);
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::MultiMessageBox::Instance()->NoticeCount(), notices + 1, 10000);
    QCOMPARE(INFRA::MultiMessageBox::Instance()->LastNotice().title, QStringLiteral("K6404_OperationFail"));
    QVERIFY(INFRA::MultiMessageBox::Instance()->LastNotice().text.startsWith(QLatin1String("K10537_NoRecording")));
}

void TestPlaybackCell::clipAndDownloadPaths()
{
    PlaybackCell cell(nullptr);
    cell.resize(640, 360);
    cell.show();
    CommandLog log;
    cell.SetCommandFunc(log.Func());
    cell.Open(Request(4));
    QTRY_COMPARE_WITH_TIMEOUT(log.Count(3002), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT([&] { CKelTime t; return cell.GetPlayerStatus(t) == 0 && !t.IsEmpty(); }(), 20000);

    int dialogs = 0;
    PlaybackCell::ClipChoice answer;
    bool accept = false;
    QStringList clipNames;
    // The replaced dialog answers at once from answer and accept, which the steps below change
    // between presses. It refers to local variables, so it is taken out again before the function
    // ends.
    PlaybackCell::SetClipDialog([&](const QString& name, const CKelTime&, const CKelTime&, PlaybackCell::ClipChoice* out) {
        ++dialogs;
        clipNames << name;
        if (accept)
            *out = answer;
        return accept;
    });
    PlaybackToolBar* bar = PlaybackCell::SharedToolBar();
    bar->Attach(cell.Controller(), &cell);
    QToolButton* clip = bar->Button(PlaybackToolBar::BtnClipping);

    // Two presses: the first marks the start (the button stays pressed), the second opens the dialog.
    clip->click();
    // The first press stores the clip's start and sets the toggle to 1. The second one finds 1,
    // opens the dialog and puts the toggle back to 0, also when the dialog is declined, as it is
    // here.
    QTRY_COMPARE(cell.Controller()->State().clipToggle, 1);
    QTRY_VERIFY(clip->isChecked());
    QCOMPARE(dialogs, 0);
    clip->click();
    QTRY_COMPARE(dialogs, 1);
    QCOMPARE(clipNames, QStringList{QStringLiteral("Yard 4")});
    QCOMPARE(cell.Controller()->State().clipToggle, 0);
    QTRY_VERIFY(!clip->isChecked());

    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    // The manager may answer with no list at all, which counts as no tasks. The comparisons are
    // made between counts, because the manager is shared by the whole process.
    auto taskCount = [manager] { DownloadRecManager::TaskList* l = manager->GetTaskList(); return l ? int(l->size()) : 0; };

    // Encryption with a batch the manager refuses (no password): a warning, nothing queued.
    accept = true;
    answer.start = At(SpanFrom + 10);
    answer.end = At(SpanFrom + 20);
    answer.format = 3;
    answer.encrypt = true;
    answer.password.clear();
    const int warnings = INFRA::MessageBox::ShownCount();
    const int before = taskCount();
    // Two sends stand for two presses, the clip's start and its end. The direct signal keeps this
    // step apart from the button, which was tried above.
    emit cell.Controller()->sigActionCtrl(17);
    emit cell.Controller()->sigActionCtrl(17);
    QTRY_COMPARE(dialogs, 2);
    QTRY_COMPARE(INFRA::MessageBox::ShownCount(), warnings + 1);
    QCOMPARE(INFRA::MessageBox::LastText(), QStringLiteral("K3522_MsgDownloadFileErr"));
    QCOMPARE(taskCount(), before);
    QCOMPARE(log.Count(3006), 0);

    // A manager that already runs a task: the clip is queued without starting and still told.
    answer.encrypt = false;
    CKelFileDescList busyList(true);
    auto* d = new CKelFileDesc;
    d->SetUri(CKelString("rec://busy"));
    d->SetTimeS(At(SpanFrom));
    d->SetTimeE(At(SpanFrom + 5));
    busyList.Add(d);
    QCOMPARE(manager->AddTask(&busyList, int(m_devId), 1, 1, 0, 0), 0);
    DownloadTask* running = manager->GetTaskList()->back();
    // The state is written by hand, so the manager counts a running task although nothing is being
    // loaded. The clip that follows must then wait in state Added.
    running->state = DownloadTask::Downloading;
    QVERIFY(manager->HasRunningTask());
    const int queued = taskCount();
    const int toasts = INFRA::NotifierManager::instance()->NoticeCount();
    emit cell.Controller()->sigActionCtrl(17);
    emit cell.Controller()->sigActionCtrl(17);
    QTRY_COMPARE(log.Count(3006), 1);
    QCOMPARE(taskCount(), queued + 1);
    DownloadTask* clipTask = manager->GetTaskList()->back();
    QCOMPARE(int(clipTask->state), int(DownloadTask::Added)); // not started
    // The last command sent is the 3006 just counted. Its argument has to name the device and
    // channel of the cell, and its target has to ask for the parts to be merged into one file.
    const PlaybackDownload record = log.sent.last().second.value<PlaybackDownload>();
    QCOMPARE(record.deviceId, int(m_devId));
    QCOMPARE(record.channelIndex, 4u);
    QVERIFY(record.target.ToQString().contains(QLatin1String("merge=true")));
    QTRY_COMPARE(INFRA::NotifierManager::instance()->NoticeCount(), toasts + 1);
    QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text, QStringLiteral("K3587_JoinDownloadQueueSuccess"));

    // The download dialog: one task per chosen file, 3005.
    QWidget* dialogParent = nullptr;
    QString dialogName;
    int dialogSource = 0;
    PlaybackCell::SetDownloadDialog([&](QWidget* parent, const CKelFileDescList* files, const QString& name, int source,
                                        CKelFileDescList* chosen, int* format, bool* encrypt, QString* password) {
        dialogParent = parent;
        dialogName = name;
        dialogSource = source;
        for (int i = 0; i < files->GetCount(); ++i)
            chosen->AddCopy(*files->GetAt(i));
        *format = 1;
        *encrypt = false;
        password->clear();
        return true;
    });
    // The number of files depends on how the recorder cuts its recording, so it is read from the
    // controller. Choosing all of them must add exactly that many tasks.
    const int files = cell.Controller()->FileList().GetCount();
    QVERIFY(files >= 1);
    const int beforeDownload = taskCount();
    emit cell.Controller()->sigDownloadFile();
    QTRY_COMPARE(log.Count(3005), 1);
    QCOMPARE(taskCount(), beforeDownload + files);
    QCOMPARE(dialogParent, &cell);
    QCOMPARE(dialogName, QStringLiteral("Yard 4"));
    QCOMPARE(dialogSource, 1);

    // Ends the pretended download. If it were left as Downloading, the shared manager would go on
    // reporting a running task after this test.
    running->state = DownloadTask::Finished;
    PlaybackCell::SetClipDialog({});
    PlaybackCell::SetDownloadDialog({});
    bar->Detach();
    cell.Stop();
    QTRY_VERIFY(!cell.GetState(CellStateWorking));
}

void TestPlaybackCell::audioRefusedWhileAnotherListens()
{
    PlaybackCell cell(nullptr);
    cell.resize(640, 360);
    cell.show();
    CommandLog log;
    cell.SetCommandFunc(log.Func());
    cell.Open(Request(1));
    QTRY_COMPARE_WITH_TIMEOUT(log.Count(3002), 1, 30000);
    // Another cell listens.
    TalkChannelRef other;
    other.devId = m_devId;
    other.chnIndex = 3;
    // The listen slot is process-wide, so filling it with channel 3 has the same effect as a
    // second cell that plays sound. This cell, on channel 1, must then be refused.
    AudioTalkState::Instance()->SetSlot(AudioTalkState::listenSlot, AudioTalkState::KindListen, other);
    PlaybackToolBar* bar = PlaybackCell::SharedToolBar();
    bar->Attach(cell.Controller(), &cell);
    QToolButton* audio = bar->Button(PlaybackToolBar::BtnAudio);
    QCOMPARE(cell.Controller()->SetListen(true), -27);
    // A click on a checkable button checks it before the cell is asked. After the refusal the
    // button has to be put back, or it would show sound that is not playing.
    audio->click();
    QVERIFY(!audio->isChecked());
    QCOMPARE(cell.Controller()->State().listening, 0);
    // Emptied again, since the slot outlives this test and would go on refusing sound to other
    // cells.
    AudioTalkState::Instance()->ClearSlot(AudioTalkState::listenSlot);
    bar->Detach();
    cell.Stop();
}

void TestPlaybackCell::snapshotAllTouchesWorkingCells()
{
    auto panel = MakePanel(2, 2, 4);
    // Two of four cells play.
    panel->PlaybackCellAt(0)->Open(Request(1));
    // Cells 0 and 2 are opened directly, which leaves idle cells between and behind them. The
    // panel must choose by working state and not by position.
    panel->PlaybackCellAt(2)->Open(Request(3));
    QTRY_VERIFY_WITH_TIMEOUT(panel->IsCellPlaying(0) == 0 && panel->IsCellPlaying(2) == 0, 30000);
    QTRY_VERIFY_WITH_TIMEOUT([&] { CKelTime t; return panel->GetPlayerStatus(0, t) == 0 && panel->GetPlayerStatus(2, t) == 0 && !t.IsEmpty(); }(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!Shown(*panel, 1).isEmpty(), 20000);
    QCOMPARE(panel->GetWorkingCellCount(), 2);
    // A snapshot ends either in the folder box or in a notice, depending on whether it could be
    // saved. The sum of both counts has to grow by 2, one for each working cell, whichever way it
    // ends.
    const int shown = INFRA::FolderMessageBox::ShownCount();
    const int fails = INFRA::NotifierManager::instance()->NoticeCount();
    emit panel->PanelMenu()->sigSnapshotAll();
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::FolderMessageBox::ShownCount() + INFRA::NotifierManager::instance()->NoticeCount(),
                              shown + fails + 2, 20000);
    // An empty path shows that the idle cell was not even asked for a snapshot, whereas the two
    // working ones have one.
    QVERIFY(panel->PlaybackCellAt(1)->Controller()->SnapshotPath().isEmpty());
    QVERIFY(panel->PlaybackCellAt(3)->Controller()->SnapshotPath().isEmpty());
    QVERIFY(!panel->PlaybackCellAt(0)->Controller()->SnapshotPath().isEmpty());
    QVERIFY(!panel->PlaybackCellAt(2)->Controller()->SnapshotPath().isEmpty());
}

// One panel goes through the whole life of playing in step: four cells on their own, put in step,
// sought, sped up, paused, resumed and released. The steps build on each other, for example speed
// 4 remains set until the end. Time is read from the pictures, so a cell that only claims to be in
// step would be found out.
void TestPlaybackCell::panelSyncScreenshot()
{
    auto panel = MakePanel(2, 2, 4);
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    QSignalSpy working(panel.get(), &PlaybackCellPanel::sigCellWorking);
    PlaybackRequests requests;
    // Four channels over the same span: four different pictures.
    for (int i = 0; i < 4; ++i)
        requests.append(Request(i + 1, SpanFrom, SpanTo));
    panel->OpenPlayback(requests);
    QCOMPARE(panel->GetSelectedIndex(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(AllWorking(*panel, 4), 30000);
    QCOMPARE(working.count(), 1); // the selected cell only

    // Four different pictures, each within its span.
    QVector<qint64> t;
    QImage shot;
    // All four stamps must be readable in one grab. Shown also compares the channels, so two cells
    // with the same picture cannot pass.
    QTRY_VERIFY_WITH_TIMEOUT(!(t = Shown(*panel, 4, &shot)).isEmpty(), 30000);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(t[i] >= SpanFrom * 1000LL && t[i] < SpanTo * 1000LL, qPrintable(QString::number(t[i])));
    const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR") : QDir::tempPath();
    QDir().mkpath(dir);
    QCOMPARE(shot.size(), QSize(1280, 720));
    QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("tst_dorn_playbackcell_2x2.png"))));
    VERIFY_TEXTS_WHOLE(panel.get());

    // In step: a seek to 10:00:00 puts every cell there, and they go on together.
    CKelTime position;
    // The current position of cell 0 is handed to SetSyncPlay as the common time from which the
    // cells go on together.
    QCOMPARE(panel->GetPlayerStatus(0, position), 0);
    QCOMPARE(panel->SetSyncPlay(&position, true), 0);
    QVERIFY(panel->IsSynchronised());
    QCOMPARE(panel->SeekTime(0, At(TenOClock)), 0);
    // 1000 / 10 = 100 ms, the time between two pictures. Cells in step may differ by one picture,
    // because one can be drawn just before the next arrives.
    const qint64 frame = 1000 / Fps;
    QTRY_VERIFY_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty() && *std::min_element(t.begin(), t.end()) >= TenOClock * 1000LL - frame
                                 && Spread(t) <= frame, 30000);
    // No cell may be past 36005000, five seconds after the target. The wait above sets the lower
    // limit of 35999900 and the closeness; this check finds a seek that landed far too late.
    QVERIFY2(*std::max_element(t.begin(), t.end()) < TenOClock * 1000LL + 5000, qPrintable(QString::number(t[0])));
    QVERIFY(panel->grab().save(QDir(dir).filePath(QStringLiteral("tst_dorn_playbackcell_2x2_sync.png"))));
    const qint64 atSeek = t[0];
    QTRY_VERIFY_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty() && t[0] > atSeek + 1000 && Spread(t) <= frame, 20000);

    // Speed 4 in step: every cell reads speed 4, and the pictures advance together.
    QCOMPARE(panel->SetSpeed(0, 4), 0);
    // The speed was set through cell 0 only. In step it goes to the shared task, so all four
    // controllers have to read 4.
    int out = 0;
    QCOMPARE(panel->GetSpeed(0, out), 0);
    QCOMPARE(out, 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(panel->PlaybackCellAt(i)->Controller()->State().speed, 4);
    }
    QElapsedTimer wall;
    QTRY_VERIFY_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty(), 10000);
    wall.start();
    // More than 8000 recorded milliseconds have to pass from here, with two pictures of difference
    // allowed because the stamps move on faster at this speed. The wait of 90 s allows for a slow
    // machine; the speed reached is printed and not checked.
    const qint64 from4 = t[0];
    QTRY_VERIFY_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty() && t[0] > from4 + 8000 && Spread(t) <= 2 * frame, 90000);
    qInfo("speed 4: %.2f recorded seconds per second", double(t[0] - from4) / double(qMax<qint64>(1, wall.elapsed())));

    // Pause of cell 2 in step pauses the task and marks every working cell paused.
    QCOMPARE(panel->Pause(2), 0);
    // Paused through cell 2, yet all four read state 2. The second Pause, through cell 1, is
    // refused for that reason.
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(panel->GetPlayState(i, out), 0);
        QCOMPARE(out, 2);
    }
    QCOMPARE(panel->Pause(1), -1); // already paused
    // The pictures hold.
    QTRY_VERIFY_WITH_TIMEOUT([&] { unsigned s = 0; KelPlayerGetState(panel->PlaybackCellAt(0)->Controller()->Player(), &s); return (s & 0x40) != 0; }(), 10000);
    // A fresh set of stamps, taken after the player itself reports bit 0x40. The controllers'
    // state changes at once, while the pictures may still move for a moment, so comparing earlier
    // could fail.
    QTRY_VERIFY_WITH_TIMEOUT(!(t = Shown(*panel, 4)).isEmpty(), 10000);
    const QVector<qint64> held = t;
    // At speed 4 a player that still ran would move on by about 6 s in this time, far more than
    // one picture, so equal stamps show that all of them hold.
    QTest::qWait(1500);
    QCOMPARE(Shown(*panel, 4), held);

    // Speed 4 again on the paused forward cell: speed 4, mode 1, state 2 everywhere.
    QCOMPARE(panel->SetSpeed(1, 4), 0);
    // Setting the speed must not resume: the state stays 2 and only speed and mode are written.
    // Resume, below, brings the cells to state 1.
    for (int i = 0; i < 4; ++i) {
        const PlaybackState& st = panel->PlaybackCellAt(i)->Controller()->State();
        QCOMPARE(st.speed, 4);
        QCOMPARE(st.mode, 1);
        QCOMPARE(st.state, 2);
    }
    QCOMPARE(panel->Resume(0), 0);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(panel->GetPlayState(i, out), 0);
        QCOMPARE(out, 1);
    }

    // Off again: the cells run on their own.
    QCOMPARE(panel->SetSyncPlay(nullptr, false), 0);
    QVERIFY(!panel->IsSynchronised());
    // Out of step the command reaches one cell: cell 3 goes to speed 1 while cell 2 keeps the 4
    // that was set in step.
    QCOMPARE(panel->SetSpeed(3, 1), 0);
    QCOMPARE(panel->PlaybackCellAt(3)->Controller()->State().speed, 1);
    QCOMPARE(panel->PlaybackCellAt(2)->Controller()->State().speed, 4);

    // Hovering a working cell shows both bars with the bit rate of the main stream, in the
    // program's own look: every button has its picture.
    auto look = std::make_unique<ShippedPictures>();
    QVERIFY(look->loaded);
    PlaybackCell* cell = panel->PlaybackCellAt(1);
    Hover(cell);
    PlaybackToolBar* bar = PlaybackCell::SharedToolBar();
    QTRY_VERIFY(bar->isVisible() && cell->StatusBar()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(bar->BitrateLabel()->text().endsWith(QLatin1String("Kbps(640*360)")), 20000);
    const QImage hovered = panel->grab().toImage();
    QVERIFY(hovered.save(QDir(dir).filePath(QStringLiteral("tst_dorn_playbackcell_2x2_hover.png"))));
    QVERIFY(bar->grab().save(QDir(dir).filePath(QStringLiteral("tst_dorn_playbackcell_toolbar.png"))));
    QVERIFY(bar->findChildren<QToolButton*>().size() > 0);
    QCOMPARE(BlankButtons(bar), QStringList());
    QCOMPARE(BlankButtons(cell->StatusBar()), QStringList());
    // The label is laid out to show its text whole (the layout follows a new text a moment later).
    QTRY_VERIFY(bar->BitrateLabel()->width() >= bar->BitrateLabel()->fontMetrics().horizontalAdvance(bar->BitrateLabel()->text()));
    Unhover(cell);
    QTRY_VERIFY(!bar->isVisible());
    // The program's look is taken off before the panel goes at the end of the function.
    look.reset();
}

void TestPlaybackCell::panelGoneWhilePlaying()
{
    // Round 0 destroys the panel while the cells are still starting, round 1 when both play. The
    // two take different paths in the cells, as a running start has to be waited for.
    for (int round = 0; round < 2; ++round) {
        auto panel = MakePanel(2, 1, 2);
        panel->OpenPlayback({Request(1), Request(2)});
        QPointer<PlaybackCell> a = panel->PlaybackCellAt(0), b = panel->PlaybackCellAt(1);
        if (round == 1)
            QTRY_VERIFY_WITH_TIMEOUT(AllWorking(*panel, 2), 30000);
        // The panel closes its cells' players (and waits for their starts) before its play task goes.
        panel.reset();
        // The cells may be deleted by the event loop and not within reset, so their pointers are
        // polled until they turn null.
        QTRY_VERIFY_WITH_TIMEOUT(!a && !b, 20000);
    }
    QVERIFY(!PlaybackCellPanel::SharedMenuCtrl());
    QTest::qWait(300); // anything still queued for the gone cells would land here (ASan watches)

    // The shared menu forgets a panel that goes while another one keeps it.
    auto keeper = MakePanel(1, 1, 1);
    auto gone = MakePanel(1, 1, 1);
    // The controller is shared by both panels and lives as long as one of them. It is pointed at
    // the panel about to go, which is the case where it could keep pointers to deleted objects.
    PlaybackMenuCtrl* ctrl = PlaybackCellPanel::SharedMenuCtrl();
    ctrl->Attach(gone->PlaybackCellAt(0)->Controller(), gone->PanelMenu(), false);
    QCOMPARE(ctrl->GetMenu(), gone->PanelMenu());
    gone.reset();
    QCOMPARE(PlaybackCellPanel::SharedMenuCtrl(), ctrl);
    // The controller survives because keeper still exists, but the menu and the cell it pointed at
    // are gone, so both have to be forgotten. The trigger below would otherwise call into a
    // deleted cell.
    QVERIFY(!ctrl->GetMenu());
    QVERIFY(!ctrl->GetActionCtrl());
    ctrl->CutAction()->trigger(); // reaches nothing
}

// A playing cell gives back the notice of every picture its player sends: a cell that played a
// second and closed leaves none of its pictures' bytes held.
void TestPlaybackCell::frameNoticesAreGivenBack()
{
    {
        auto panel = MakePanel(1, 1, 1);
        QSignalSpy working(panel.get(), &PlaybackCellPanel::sigCellWorking);
        panel->OpenPlayback({Request(1)});
        QTRY_COMPARE_WITH_TIMEOUT(working.count(), 1, 30000);
        QVector<qint64> shown;
        QTRY_VERIFY_WITH_TIMEOUT(!(shown = Shown(*panel, 1)).isEmpty(), 20000);
        const qint64 first = shown.at(0);
        // A second of recorded time is some ten pictures at 10 a second. A cell that kept their
        // notices would hold about that many, well above the limit of one.
        QTRY_VERIFY_WITH_TIMEOUT(!(shown = Shown(*panel, 1)).isEmpty() && shown.at(0) >= first + 1000, 20000);
        // At most the one being delivered.
        QVERIFY2(KelPlayerTest::LiveFramePackets() <= 1, qPrintable(QString::number(KelPlayerTest::LiveFramePackets())));
    }
    // The panel has gone with the block, but its cells may be deleted a little later, hence the
    // wait for 0.
    QTRY_COMPARE_WITH_TIMEOUT(KelPlayerTest::LiveFramePackets(), 0, 20000);
}

void TestPlaybackCell::graphFigures_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("drag"); // a drag from (100, 50) to (300, 150) on a 400 x 200 view
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("values");
    // Figures are given in thousandths of the view, so they do not depend on its size: x 100 / 400
    // = 250 and 300 / 400 = 750, y 50 / 200 = 250 and 150 / 200 = 750.
    QTest::newRow("line") << 0 << true << 0 << 0 << QList<int>{250, 250, 750, 750};
    QTest::newRow("rectangle") << 1 << true << 1 << 0 << QList<int>{250, 250, 750, 750};
    QTest::newRow("whole picture, no drag needed") << 2 << false << 2 << 0 << QList<int>{0, 0, 1000, 1000};
    QTest::newRow("rectangle not drawn yet") << 1 << false << 1 << -1 << QList<int>{};
    // The type asked for has to be the type being drawn: a finished rectangle asked for as a line
    // gives -1 and no values.
    QTest::newRow("another type asked") << 1 << true << 0 << -1 << QList<int>{};
    // The cell keeps the type 5 and gives it back through GetGraphType, but the view has no figure
    // for it, so the detail is refused even after a drag.
    QTest::newRow("unknown type") << 5 << true << 5 << -1 << QList<int>{};
}

// The figure a cell's picture takes for a search by drawn area, and what the cell asks of it.
void TestPlaybackCell::graphFigures()
{
    QFETCH(int, type);
    QFETCH(bool, drag);
    QFETCH(int, asked);
    QFETCH(int, result);
    QFETCH(QList<int>, values);
    PlaybackCell cell(nullptr);
    cell.resize(400, 200);
    cell.EnsureRenderViews(false);
    // The view has to be laid out before the drag. The expected thousandths are worked out from a
    // view of exactly 400 x 200.
    cell.LayoutRenderViews();
    cell.show();
    INFRA::RenderView* view = cell.GetRenderView(0);
    QCOMPARE(view->size(), QSize(400, 200));
    cell.StartDrawGraph(type, 1);
    QCOMPARE(cell.GetGraphType(), type);
    if (drag) {
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(100, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QMouseEvent move(QEvent::MouseMove, QPoint(200, 100), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(300, 150), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &release);
    }
    QByteArray detail;
    QCOMPARE(view->GetGraphDetail(asked, &detail), result);
    QList<int> got;
    // The detail holds 32-bit numbers with the lowest byte first, put together by hand so that the
    // order does not depend on the machine. The condition i + 4 <= size ignores an incomplete rest
    // and gives an empty list for an empty answer.
    for (int i = 0; i + 4 <= detail.size(); i += 4)
        got << int(uchar(detail[i]) | uchar(detail[i + 1]) << 8 | uchar(detail[i + 2]) << 16 | uchar(detail[i + 3]) << 24);
    QCOMPARE(got, values);
    cell.StopDrawGraph();
    QCOMPARE(cell.GetGraphType(), -1);
    // Stopping drops the figure too, so a search cannot pick up an area drawn earlier.
    QCOMPARE(view->GetGraphDetail(asked, &detail), -1);
}

namespace {
// Builds the bytes that GetGraphDetail gives for a figure, four numbers of 32 bits with the lowest
// byte first: 500 is 0x1F4 and becomes F4 01 00 00. The search can then be tried without a cell or
// a mouse.
QByteArray Area(int x1, int y1, int x2, int y2)
{
    QByteArray out;
    for (int v : {x1, y1, x2, y2})
        for (int b = 0; b < 4; ++b)
            out.append(char((unsigned(v) >> (8 * b)) & 0xFF));
    return out;
}
} // namespace

void TestPlaybackCell::searchByDrawnArea_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("graph");
    QTest::addColumn<QByteArray>("area");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("result"); // of the mark periods
    QTest::addColumn<QList<QList<int>>>("periods");
    const int m = MotionAt;
    // The rows fit an object that crosses from left to right at half height in 100 s, 10
    // thousandths a second. It is in the left half, 0 to 500, in seconds 0 to 49 and in the right
    // half in seconds 50 to 99.
    QTest::newRow("rectangle over the left half") << 1 << 1 << Area(0, 0, 500, 1000) << 0 << 0
                                                  << QList<QList<int>>{{m, m + 49, 0}};
    QTest::newRow("rectangle drawn right to left") << 1 << 1 << Area(1000, 1000, 500, 0) << 0 << 0
                                                   << QList<QList<int>>{{m + 50, m + 99, 0}};
    // The area from 600 to 900 lies below the object's path at height 500. The search itself
    // succeeds, but reading the periods gives -9 and an empty list.
    QTest::newRow("rectangle off the path") << 1 << 1 << Area(0, 600, 1000, 900) << 0 << -9 << QList<QList<int>>{};
    // The line stands at x = 250, which the object reaches after 25 s, so the period starts and
    // ends in that one second. The line along the path in the next row is not crossed and gives
    // nothing.
    QTest::newRow("line crossed once") << 1 << 0 << Area(250, 0, 250, 1000) << 0 << 0 << QList<QList<int>>{{m + 25, m + 25, 0}};
    QTest::newRow("line along the path") << 1 << 0 << Area(0, 500, 1000, 500) << 0 << -9 << QList<QList<int>>{};
    // The mask chooses object kinds: 1 humans, 2 vehicles, 4 bicycles, 0 any. Channel 1 has a
    // person, so 1 finds the whole motion, seconds 0 to 99, while 2 finds nothing there.
    QTest::newRow("whole picture, humans") << 1 << 2 << QByteArray() << 1 << 0 << QList<QList<int>>{{m, m + 99, 0}};
    QTest::newRow("whole picture, vehicles") << 1 << 2 << QByteArray() << 2 << -9 << QList<QList<int>>{};
    QTest::newRow("whole picture, bicycles") << 2 << 2 << QByteArray() << 4 << 0 << QList<QList<int>>{{m, m + 99, 0}};
    QTest::newRow("whole picture, any object") << 2 << 2 << QByteArray() << 0 << 0 << QList<QList<int>>{{m, m + 99, 0}};
    QTest::newRow("no motion on the channel") << 3 << 2 << QByteArray() << 0 << -9 << QList<QList<int>>{};
}

// A search by a drawn figure over the day's recordings: the seconds where the moving object of a
// motion span meets the figure become the day's marks.
void TestPlaybackCell::searchByDrawnArea()
{
    QFETCH(int, channel);
    QFETCH(int, graph);
    QFETCH(QByteArray, area);
    QFETCH(int, mask);
    QFETCH(int, result);
    QFETCH(QList<QList<int>>, periods);
    Dorn::PlaybackOption& options = DornConfiguration::GetDornConfig()->GetPlaybackOption();
    // Lead and lag would add seconds around each find. With both at 0 the periods are exactly the
    // seconds in which the object meets the figure.
    options.leadSeconds = options.lagSeconds = 0;
    PlaybackRequest r = Request(channel, 0, 86399);
    // The controller is used on its own, without a cell, because the search needs the request only
    // and no player.
    PlaybackActionCtrl ctrl(&r, nullptr);
    QSignalSpy errors(&ctrl, &VideoActionCtrl::sigErrorReported);
    int answer = 1;
    // The 0 returned here means that the search has started. Its result comes through the
    // function, and answer starts at 1 so that a 0 can only have come from there.
    QCOMPARE(ctrl.SearchByGraph(graph, area, [&answer](int rc) { answer = rc; }), 0);
    QTRY_COMPARE_WITH_TIMEOUT(answer, 0, 30000);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(ctrl.State().recordType, 2);
    QVERIFY(ctrl.HasMarks());
    QVector<RecordTimePeriod> out;
    // The mask is applied when the marks are read and not in the search. So answer is 0 also in
    // the rows where this call then returns -9.
    QCOMPARE(ctrl.GetMarkPeriods(mask, out), result);
    QList<QList<int>> got;
    for (const RecordTimePeriod& p : out)
        got.append({p.start, p.end, p.type});
    QCOMPARE(got, periods);
}

void TestPlaybackCell::searchByDrawnAreaFails()
{
    // The device does not answer: reported once, no marks left.
    QVERIFY(DeviceWorldTest::SetOnline(m_cam.address, m_cam.port, false));
    // A search over the whole day that would find the motion if the recorder answered, so missing
    // marks can only come from the failure.
    PlaybackRequest r = Request(1, 0, 86399);
    PlaybackActionCtrl ctrl(&r, nullptr);
    QSignalSpy errors(&ctrl, &VideoActionCtrl::sigErrorReported);
    int rc = 0;
    QCOMPARE(ctrl.SearchByGraph(1, Area(0, 0, 1000, 1000), [&rc](int answer) { rc = answer; }), 0);
    // The search could still be started; the failure arrives later through the function. The error
    // signal has to come exactly once and with the same number.
    QTRY_VERIFY_WITH_TIMEOUT(rc != 0, 30000);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), rc);
    QVERIFY(!ctrl.HasMarks());
    // Put back on line and waited for, since the tests that follow use the same recorder.
    QVERIFY(DeviceWorldTest::SetOnline(m_cam.address, m_cam.port, true));
    QVERIFY(DornTest::WaitDeviceState(h(), m_devId, 28, 0, 20000));
    // A recording-server source has no device CGI to ask.
    PlaybackRequest server = Request(1, 0, 86399);
    PlaybackActionCtrl other(&server, nullptr);
    // Written straight into the state, as no such server exists here. This case is refused with
    // -10 at the call, before anything is sent.
    other.State().source = 2;
    QCOMPARE(other.SearchByGraph(1, Area(0, 0, 1000, 1000)), -10);
}

// The page's way: a figure drawn on the selected working cell, searched, shown as the day's
// event periods inside the record files, and stopped again.
void TestPlaybackCell::smartSearchThroughTheCell()
{
    Dorn::PlaybackOption& options = DornConfiguration::GetDornConfig()->GetPlaybackOption();
    // Without added seconds the period found can be compared with the seconds of the motion.
    options.leadSeconds = options.lagSeconds = 0;
    auto panel = MakePanel(1, 1, 1);
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    // The whole day, so that the motion at 10:30 lies inside the request; the default span ends at
    // 10:10.
    panel->OpenPlayback({Request(1, 0, 86399)});
    QTRY_VERIFY_WITH_TIMEOUT(panel->IsCellPlaying(0) == 0, 30000);
    PlaybackCell* cell = panel->PlaybackCellAt(0);
    QCOMPARE(panel->BeginSmartSearch(), 0);
    QCOMPARE(panel->StartDrawGraph(1, 1), 0);
    INFRA::RenderView* view = cell->GetRenderView(0);
    // The left half of the picture, from the top to the last pixel line. By the object's path this
    // gives the seconds 0 to 49 of the motion.
    const QPoint from(0, 0), to(view->width() / 2, view->height() - 1);
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    int answer = 1;
    QCOMPARE(panel->SmartSearch(0, 2, [&answer](int rc) { answer = rc; }), 0);
    // Starting the search with 2 does not end the mode. Only the call with 1 further down does, so
    // the user can look at the result first.
    QVERIFY(panel->IsSmartSearchMode());
    QTRY_COMPARE_WITH_TIMEOUT(answer, 0, 30000);
    QVector<RecordTimePeriod> out;
    QCOMPARE(panel->GetEventPeriods(0, 0, out), 0);
    QCOMPARE(out.size(), 1);
    QCOMPARE(out.at(0).start, MotionAt);
    // One second of difference is allowed here, because half the width is rounded to whole pixels
    // and the area's edge can fall just beside 500 thousandths.
    QVERIFY2(qAbs(out.at(0).end - (MotionAt + 49)) <= 1, qPrintable(QString::number(out.at(0).end)));
    // Read through the panel the periods carry the record type 2, whereas GetMarkPeriods gives
    // them type 0.
    QCOMPARE(out.at(0).type, 2);
    // Stopped: the figure goes, the marks with it, and the mode ends.
    QCOMPARE(panel->SmartSearch(0, 1), 0);
    QVERIFY(!panel->IsSmartSearchMode());
    QCOMPARE(view->GetGraphDetail(1, nullptr), -1);
    out.clear();
    QCOMPARE(panel->GetEventPeriods(0, 0, out), -1);
    QVERIFY(out.isEmpty());
}

void TestPlaybackCell::smartAbilityFromTheDevice_data()
{
    QTest::addColumn<int>("byte20");
    QTest::addColumn<bool>("able");
    QTest::newRow("able") << 1 << true;
    // 0x80 shows that the whole byte counts: a test for the value 1 or for the lowest bit alone
    // would take this device for one that is not able.
    QTest::newRow("any non-zero value") << 0x80 << true;
    QTest::newRow("not able") << 0 << false;
}

// Byte 20 of the device's ability record decides whether smart kinds are searched as such.
void TestPlaybackCell::smartAbilityFromTheDevice()
{
    QFETCH(int, byte20);
    QFETCH(bool, able);
    // A copy that differs in one byte, added at the same address and port, so the stored device
    // and its number go on working. The last line of the function adds the original again.
    KelWorldDevice cam = m_cam;
    cam.smartSearch = byte20;
    QCOMPARE(DeviceWorldTest::AddDevice(cam), 0);
    PlaybackRequest r = Request(1);
    PlaybackActionCtrl ctrl(&r, nullptr);
    QSignalSpy acts(&ctrl, &VideoActionCtrl::sigActionCtrl);
    int answer = 1;
    QCOMPARE(ctrl.QuerySmartAbility([&answer](int rc) { answer = rc; }), 0);
    QTRY_COMPARE_WITH_TIMEOUT(answer, 0, 30000);
    QCOMPARE(ctrl.HasSmartAbility(), able);
    // The answer is told once, with the number that makes the tool bar update its buttons.
    QCOMPARE(acts.count(), 1);
    QCOMPARE(acts.at(0).at(0).toInt(), int(VideoActionCtrl::ActAbilities));
    // Without a device the flag stays as it was.
    PlaybackRequest none;
    PlaybackActionCtrl orphan(&none, nullptr);
    // A request without a device is refused with -4 at once and leaves the flag at its initial
    // value.
    QCOMPARE(orphan.QuerySmartAbility(), -4);
    QVERIFY(!orphan.HasSmartAbility());
    QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
}

int main(int argc, char** argv)
{
    // Has to be set before the application object exists, because Qt chooses its platform when
    // that is built. The offscreen platform draws into memory, so grabs work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    // Made after the application and destroyed before it, as its widgets and timers need a living
    // application.
    TestPlaybackCell test;
    return QTest::qExec(&test, argc, argv);
}
// The cell's smart search on a device that holds its answer: the UI thread goes on while it
// waits, the marks arrive once the device answers; searched again and the panel closed while it
// waits, the close does not wait for the device and the late answer reaches nothing.
void TestPlaybackCell::smartSearchWaitsOffTheUiThread()
{
    QVERIFY(DornTest::WaitDeviceState(h(), m_devId, 28, 0, 20000));
    Dorn::PlaybackOption& options = DornConfiguration::GetDornConfig()->GetPlaybackOption();
    options.leadSeconds = options.lagSeconds = 0;
    const KelDeviceNetSettings saved = KelDeviceGetNetSettings();
    KelDeviceNetSettings slow = saved;
    slow.ioTimeoutMs = 60000; // longer than any wait below: a held answer never times out in it
    KelDeviceSetNetSettings(slow);
    const QString local = QStringLiteral("127.0.0.1");
    // The guard runs on every way out, also when a check fails and returns early. The device is
    // released first, then the waiting searches may finish, and only then are the old time limits
    // put back. It is declared before the panel, so the panel goes first.
    const auto restore = qScopeGuard([&] {
        DeviceWorldTest::HoldCgi(local, m_cam.port, "/cgi-bin/smartsearch", false);
        QTRY_COMPARE_WITH_TIMEOUT(PlaybackActionCtrl::SearchesWaiting(), 0, 30000);
        KelDeviceSetNetSettings(saved);
    });
    auto panel = MakePanel(1, 1, 1);
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    panel->OpenPlayback({Request(1, 0, 86399)});
    QTRY_VERIFY_WITH_TIMEOUT(panel->IsCellPlaying(0) == 0, 30000);
    PlaybackCell* cell = panel->PlaybackCellAt(0);
    // Used for both rounds, because stopping a search ends the mode and drops the figure. The area
    // is again the left half of the picture.
    const auto draw = [&] {
        QCOMPARE(panel->BeginSmartSearch(), 0);
        QCOMPARE(panel->StartDrawGraph(1, 1), 0);
        INFRA::RenderView* view = cell->GetRenderView(0);
        QMouseEvent press(QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPoint(view->width() / 2, view->height() - 1), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &release);
    };
    draw();
    // The hold starts after the cell is playing and is limited to the smart-search path, so it
    // delays neither the login nor the open.
    QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, "/cgi-bin/smartsearch", true));
    UiLatencyProbe probe;
    // What a machine loaded past its cores holds the whole process meanwhile is not the cell's.
    ProcessLateness process;
    process.Start();
    probe.Start();
    int answer = 1;
    QCOMPARE(panel->SmartSearch(0, 2, [&answer](int rc) { answer = rc; }), 0);
    // Shows that the request has reached the device and is held there. Without this the checks for
    // no marks and answer still 1 could pass merely because the search had not begun.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(local, m_cam.port) >= 1, 30000);
    QVERIFY(!cell->Controller()->HasMarks());
    QCOMPARE(answer, 1);
    const qint64 worst = probe.Stop();
    qint64 machine = process.Stop();
    // Up to 200 ms is allowed, plus the time the whole process was held up. A UI thread that
    // waited for the held answer would be stuck much longer.
    QVERIFY2(worst < 200 + machine,
             qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));
    QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, "/cgi-bin/smartsearch", false));
    QTRY_COMPARE_WITH_TIMEOUT(answer, 0, 30000);
    QVector<RecordTimePeriod> out;
    QCOMPARE(panel->GetEventPeriods(0, 0, out), 0);
    QCOMPARE(out.size(), 1);
    QCOMPARE(out.at(0).start, MotionAt);

    // Searched again, and the panel closes while the device holds the answer.
    QCOMPARE(panel->SmartSearch(0, 1), 0);
    // The stop before this ended the mode and dropped the figure, so both have to be made again
    // before the next search.
    draw();
    QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, "/cgi-bin/smartsearch", true));
    bool late = false;
    QCOMPARE(panel->SmartSearch(0, 2, [&late](int) { late = true; }), 0);
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(local, m_cam.port) >= 1, 30000);
    QPointer<PlaybackCell> gone = cell;
    process.Start();
    probe.Start();
    // Both probes run around this line. If the destructor waited for the search, the UI thread
    // would be held until the device is released, which happens only further down.
    panel.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!gone, 30000);
    const qint64 closing = probe.Stop();
    machine = process.Stop();
    QVERIFY2(closing < 200 + machine, qPrintable(QStringLiteral("closing the panel held the UI thread %1 ms (the process %2 ms)")
                                                     .arg(closing)
                                                     .arg(machine)));
    QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, "/cgi-bin/smartsearch", false));
    // The released search has to finish before late is read. Checked earlier, the flag could be
    // false just because the answer was still on its way.
    QTRY_COMPARE_WITH_TIMEOUT(PlaybackActionCtrl::SearchesWaiting(), 0, 30000);
    QVERIFY(!late);
}

// A clip of a recorder that stopped answering (its connections go through a relay frozen like a
// stopped device process): the record search of the clip waits on a worker, the UI thread goes
// on, and the clip is queued once the recorder answers.
void TestPlaybackCell::clipSearchWaitsOffTheUiThread()
{
    FreezingRelay relay(m_cam.port);
    QVERIFY(relay.Listen());
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(QStringLiteral("Relayed recorder"));
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    // The store is given the relay's port and not the recorder's, so freezing the relay silences
    // the connections made through it, while the recorder stays reachable for the other tests.
    dev->SetIPPort(relay.Port());
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(m_cam.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    QCOMPARE(DornCreateData(h(), VMSCategory::Device, dev.Get()), 0);
    const unsigned relayed = dev->GetID();
    // The relay is thawed first, since a search stuck behind it could not end. Then the waiting
    // searches finish and the extra device is deleted. The guard is declared after the relay, so
    // it runs while the relay still exists.
    const auto removeDevice = qScopeGuard([&] {
        relay.SetFrozen(false);
        QTRY_COMPARE_WITH_TIMEOUT(PlaybackActionCtrl::SearchesWaiting(), 0, 30000);
        DornDeleteDev(h(), relayed);
    });
    // The relay answers in this thread's event loop: waited for with it running.
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        auto stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        return DornGetDev(h(), relayed, stored.Get()) == 0 && stored->IsOnline() == 1;
    }(), 30000);
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The channels are read through the relay as well; channel 4 is opened below.
    QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(h(), relayed, channels.Get()) >= 4, 10000);
    // The recorder tells its own address at the login; the cell is to reach it through the relay.
    auto stored = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    QCOMPARE(DornGetDev(h(), relayed, stored.Get()), 0);
    stored->SetAccessUrl(QStringLiteral("vesk://127.0.0.1:%1").arg(relay.Port()));
    QCOMPARE(DornUpdateDev(h(), stored.Get()), 0);
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        auto now = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        return DornGetDev(h(), relayed, now.Get()) == 0 && now->GetAccessUrl().endsWith(QString::number(relay.Port()));
    }(), 10000);

    PlaybackCell cell(nullptr);
    cell.resize(640, 360);
    cell.show();
    CommandLog log;
    cell.SetCommandFunc(log.Func());
    PlaybackRequest r = Request(4);
    // The same channel and time as elsewhere, but by way of the relayed device.
    r.deviceId = relayed;
    cell.Open(r);
    QTRY_COMPARE_WITH_TIMEOUT(log.Count(3002), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT([&] { CKelTime t; return cell.GetPlayerStatus(t) == 0 && !t.IsEmpty(); }(), 20000);
    int dialogs = 0;
    PlaybackCell::SetClipDialog([&](const QString&, const CKelTime&, const CKelTime&, PlaybackCell::ClipChoice* out) {
        ++dialogs;
        out->start = At(SpanFrom + 10);
        out->end = At(SpanFrom + 20);
        out->format = 3;
        out->encrypt = false;
        return true;
    });
    // The dialog refers to the local counter, so it is taken out even if a check below returns
    // early.
    const auto noDialog = qScopeGuard([] { PlaybackCell::SetClipDialog({}); });
    emit cell.Controller()->sigActionCtrl(17); // the clip's start
    const int connections = relay.Connections();
    // Frozen only now, between the clip's start and its end, so that opening and playing go
    // through undisturbed and the record search is what meets the silence.
    relay.SetFrozen(true);
    UiLatencyProbe probe;
    ProcessLateness process;
    process.Start();
    probe.Start();
    emit cell.Controller()->sigActionCtrl(17); // its end: the dialog, then the search
    // The dialog has been answered by the time the signal returns, which is why no polling is
    // needed; only the search that follows it runs elsewhere.
    QCOMPARE(dialogs, 1);
    // The search has reached the silent recorder.
    QTRY_VERIFY_WITH_TIMEOUT(relay.Connections() > connections, 30000);
    // The search is waiting and the clip is not yet told. If 3006 were already here, the clip
    // would have been queued without the recorder's answer.
    QCOMPARE(log.Count(3006), 0);
    const qint64 worst = probe.Stop();
    const qint64 machine = process.Stop();
    QVERIFY2(worst < 200 + machine,
             qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));
    relay.SetFrozen(false);
    QTRY_COMPARE_WITH_TIMEOUT(log.Count(3006), 1, 30000);
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    // The clip was queued in the shared manager. Marking the tasks finished leaves no download
    // counted as running.
    for (DownloadTask* t : *manager->GetTaskList())
        t->state = DownloadTask::Finished;
}

// The device's smart ability is asked beside the open, not in its way: while the device holds
// that answer the cell plays and the UI thread goes on; the answer is told when it comes; a
// panel closed while it waits does not wait for it, and the late answer reaches nothing.
void TestPlaybackCell::smartAbilityAskedBesideTheOpen()
{
    QVERIFY(DornTest::WaitDeviceState(h(), m_devId, 28, 0, 20000));
    const KelDeviceNetSettings saved = KelDeviceGetNetSettings();
    KelDeviceNetSettings slow = saved;
    slow.ioTimeoutMs = 60000; // longer than any wait below: a held answer never times out in it
    KelDeviceSetNetSettings(slow);
    const QString local = QStringLiteral("127.0.0.1");
    // The same order as in the smart-search test: release the device, let the waiting queries end,
    // then restore the time limits, on every way out.
    const auto restore = qScopeGuard([&] {
        DeviceWorldTest::HoldCgi(local, m_cam.port, "/cgi-bin/ability", false);
        QTRY_COMPARE_WITH_TIMEOUT(PlaybackActionCtrl::SmartAbilityQueriesWaiting(), 0, 30000);
        KelDeviceSetNetSettings(saved);
    });
    QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, "/cgi-bin/ability", true));
    auto panel = MakePanel(1, 1, 1);
    PlaybackCell* cell = panel->PlaybackCellAt(0);
    // Connected before the open, so that an answer told early, which would be the failure looked
    // for here, cannot be missed.
    QSignalSpy acts(cell->Controller(), &VideoActionCtrl::sigActionCtrl);
    // The controller sends this signal for other actions too, so the list is searched for the
    // abilities number and not merely counted.
    const auto told = [&acts] {
        for (const QList<QVariant>& args : acts) {
            if (args.at(0).toInt() == VideoActionCtrl::ActAbilities)
                return true;
        }
        return false;
    };
    UiLatencyProbe probe;
    // What a machine loaded past its cores holds the whole process meanwhile is not the cell's.
    ProcessLateness process;
    process.Start();
    probe.Start();
    panel->OpenPlayback({Request(1)});
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(local, m_cam.port) >= 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(panel->IsCellPlaying(0) == 0, 30000);
    // The cell already plays while the answer is held, which shows that the open does not depend
    // on it. After the release the same question must turn true.
    QVERIFY(!told());
    const qint64 worst = probe.Stop();
    qint64 machine = process.Stop();
    QVERIFY2(worst < 200 + machine,
             qPrintable(QStringLiteral("the UI thread was held %1 ms (the process %2 ms)").arg(worst).arg(machine)));
    QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, "/cgi-bin/ability", false));
    QTRY_VERIFY_WITH_TIMEOUT(told(), 30000);
    QVERIFY(!cell->Controller()->HasSmartAbility()); // the simulated recorder does not search them

    // Opened again and the panel closed while the device holds the answer.
    QVERIFY(DeviceWorldTest::HoldCgi(local, m_cam.port, "/cgi-bin/ability", true));
    // A new spy counts from 0, so the 1 waited for below belongs to the second open. The cell is
    // then playing with the query still held when the panel is closed.
    QSignalSpy working(panel.get(), &PlaybackCellPanel::sigCellWorking);
    panel->OpenPlayback({Request(2)});
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWorldTest::HeldCgi(local, m_cam.port) >= 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(working.count(), 1, 30000);
    QPointer<PlaybackCell> gone = cell;
    process.Start();
    probe.Start();
    // Destroyed while the query still waits for the device, which is not released before the guard
    // runs. A destructor that waited for the answer would hold the UI thread, and closing would
    // show it.
    panel.reset();
    QTRY_VERIFY_WITH_TIMEOUT(!gone, 30000);
    const qint64 closing = probe.Stop();
    machine = process.Stop();
    QVERIFY2(closing < 200 + machine, qPrintable(QStringLiteral("closing the panel held the UI thread %1 ms (the process %2 ms)")
                                                     .arg(closing)
                                                     .arg(machine)));
}

#include "tst_playbackcell.moc"
