// The video cell and the cell menu base: the fisheye mode table and layouts, highlights, the
// mode popup, the stream callback, the menu's entries and texts; and live cells in a cell panel
// against the in-process device simulator (stamped pictures read from grabs of the cells, a
// 2 x 2 screenshot with an exchange by drop, destruction while a stream opens, snapshots).

#include "AsyncTaskManager.h"
#include "CellLayout.h"
#include "LiveCell.h"
#include "VideoMenuCtrl.h"
#include "VideoPanelMenu.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/FisheyeWnd.h>
#include <SightInfra/FolderMessageBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include "dorn/TextsWhole.h"

namespace {

// Opens the throwaway store made in initTestCase; no other test reads it.
const char* const StorePassword = "Video-Cell-Phrase1";
// The simulator's main stream is made at this size, and StampOf scales each grab back to it, so
// the stamp's cells fall where the decoder looks for them. Change the simulator and the scaling
// together.
const int StreamWidth = 640, StreamHeight = 360;

// Every key reads back as "tr:<key>" once installed.
class MarkTranslator : public QTranslator
{
public:
    // A translator that has loaded no file counts as empty, and Qt then sends no LanguageChange
    // event when it is installed. Answering false makes it behave like a loaded one.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override
    {
        // A null string means "not translated", so Qt goes on to the next translator or to the
        // source text. Only sources beginning with K are marked: "K10105_RestoreSize" gives
        // "tr:K10105_RestoreSize".
        return source && source[0] == 'K' ? QStringLiteral("tr:") + QLatin1String(source) : QString();
    }
};

// A menu controller for live cells, as the live menu fills the panel menu.
class LiveMenuCtrl : public VideoMenuCtrl
{
public:
    using VideoMenuCtrl::VideoMenuCtrl;
    // Fills the panel menu afresh for one controller. QMenu::clear() deletes only actions the menu
    // owns itself; the entries belong to this controller, so they survive and can be added again
    // at the next Attach.
    void Attach(VideoActionCtrl* c, VideoPanelMenu* m, bool) override
    {
        // The cast gives null for a null controller and for one of another kind. ctrl is set
        // before the check, so such a call also drops the controller of the previous menu, while
        // the menu's entries stay as they were.
        ctrl = qobject_cast<PreviewActionCtrl*>(c);
        if (!ctrl || !m)
            return;
        menu = m;
        menu->clear();
        menu->addAction(closeWindow);
        menu->addAction(closeAll);
        menu->addMenu(fisheyeMenu);
        menu->addAction(maximize);
        menu->addAction(fullScreen);
        menu->addAction(digitalZoom);
        menu->addMenu(scaleMenu);
        menu->addAction(audio);
        menu->addAction(snapshot);
        menu->addAction(snapshotAll);
        // Comes last, once ctrl and menu are both set, so that the texts, checks and enabled
        // states are taken from the controller and menu just attached.
        UpdateTexts();
    }
    VideoActionCtrl* GetActionCtrl() override { return ctrl; }
    // Searches all descendants by object name and returns null when no action has that name.
    QAction* Action(const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); }

    PreviewActionCtrl* ctrl = nullptr;
};

// Plays a drag from one cell to another with hand-made events. True means that the enter was
// accepted and the drop delivered; whether the cells really changed places is for the caller to
// check.
bool DropOn(LivePanel& panel, Cell* from, Cell* to)
{
    // The events keep only a pointer to this object, so it has to live until the drop has been
    // handled.
    QMimeData mime;
    mime.setData(QString::fromLatin1(Cell::DragMimeType), QByteArrayLiteral("{'id':8770239}"));
    // No QDrag stands behind these events, so Qt cannot name a source widget. The panel gets the
    // source cell through this member instead.
    panel.dropSource = from;
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to, &enter);
    // As in a real drag, a target that refuses the enter gets no drop.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(to, &drop);
    panel.dropSource = nullptr;
    return true;
}

// The stamp of what render view 0 of the cell shows, read from a grab scaled to the stream's size.
bool StampOf(LiveCell* cell, FrameStamp::Stamp* s)
{
    INFRA::RenderView* view = cell->GetRenderView(0);
    // View 0 is hidden while a dewarp layout is shown, so there is no stamp to read then.
    if (!view || !view->isVisible())
        return false;
    const QImage shot = cell->grab(view->geometry()).toImage();
    // The view seldom has the stream's size or shape. The aspect ratio is ignored so that the
    // stretched picture maps back onto exactly 640 x 360.
    const QImage img = shot.scaled(StreamWidth, StreamHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    // In RGB888 the bytes of a pixel are red, green, blue. Starting at byte 1 and stepping by 3
    // hands the decoder the green channel as its grey plane.
    return FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
}

// The geometries of the dewarped views only. View 0 is the plain view and is skipped, so a cell in
// plain layout gives an empty list.
QList<QRect> ViewRects(const VideoCell& cell)
{
    QList<QRect> out;
    for (int i = 1; i < cell.GetRenderViews().size(); ++i)
        out << cell.GetRenderViews().at(i)->geometry();
    return out;
}

} // namespace

// The slots run in the order of declaration, after initTestCase and before cleanupTestCase. Only
// the last three open streams and so use m_devId; the others work on cells without a player or on
// controllers alone.
class TestVideoCell : public QObject
{
    Q_OBJECT

    std::unique_ptr<DornTestStore> m_store;
    // Takes the pictures and records configured in initTestCase, so snapshots stay out of the
    // user's folders. It is removed with its content when the test object goes.
    QTemporaryDir m_dir;
    KelWorldDevice m_cam;
    // Stays 0 until initTestCase has created the device in the store.
    unsigned m_devId = 0;

    // Pretends that a square picture has arrived. Highlights depend on the frame size in the
    // controller's state, and without a stream nothing else would set it.
    void SetSquare(LiveCell& cell)
    {
        cell.Live()->LiveState().frameWidth = 1024;
        cell.Live()->LiveState().frameHeight = 1024;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void modeTable_data();
    void modeTable();
    void fisheyeLayouts_data();
    void fisheyeLayouts();
    void zoomOnlyOnPlainView();
    void highlights();
    void popup();
    void streamCallbackForwardsAndReleases();
    void menuEntries_data();
    void menuEntries();
    void menuUpdateTexts();
    void menuReactions();
    void menuOverPanel();

    void liveCellShowsChannel();
    void panelScreenshotAndExchange();
    void destroyedWhileOpening();
};

// A failed check here returns at once, and QtTest then runs none of the tests but still calls
// cleanupTestCase. Later steps can therefore rely on the earlier ones.
void TestVideoCell::initTestCase()
{
    QVERIFY(m_dir.isValid());
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    DornConfiguration::GetDornConfig()->GetFileOption().picturePath = m_dir.filePath(QStringLiteral("pictures"));
    DornConfiguration::GetDornConfig()->GetFileOption().recordPath = m_dir.filePath(QStringLiteral("records"));
    m_store.reset(new DornTestStore(StorePassword));
    QVERIFY(m_store->ok());
    CVMSApplication::GetInstance()->SetServerHandle(m_store->h);

    DeviceWorldTest::Clear();
    m_cam.name = QStringLiteral("Depot camera");
    // The port is picked at run time, and the stamps carry it, so a test can tell that a picture
    // comes from this device.
    m_cam.port = DeviceWorldTest::FreePort();
    m_cam.password = QStringLiteral("cam-secret-552");
    m_cam.mainWidth = StreamWidth;
    m_cam.mainHeight = StreamHeight;
    // The sub stream has its own size and its stamps are flagged as sub, which lets
    // liveCellShowsChannel check which of the two streams was opened.
    m_cam.subWidth = 320;
    m_cam.subHeight = 180;
    m_cam.fps = 10;
    // Channels count from 1, so "Bay 1" is channel 1; panel cell i therefore opens channel i + 1
    // in the panel test.
    for (int i = 1; i <= 4; ++i)
        m_cam.channels << KelWorldChannel(QStringLiteral("Bay %1").arg(i));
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
    QCOMPARE(DornCreateData(m_store->h, VMSCategory::Device, dev.Get()), 0);
    // Read only after the create has succeeded, because the live tests open their streams by this
    // id.
    m_devId = dev->GetID();
    QVERIFY(DornTest::WaitDeviceState(m_store->h, m_devId, 28, 0, 20000));
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The channels may arrive after the device state does, so the list is asked for again until it
    // holds at least the four bays.
    QTRY_VERIFY_WITH_TIMEOUT(DornGetVideoChnList(m_store->h, m_devId, channels.Get()) >= 4, 10000);
}

void TestVideoCell::cleanupTestCase()
{
    // The store is missing when initTestCase stopped before making it; cleanupTestCase runs even
    // then.
    if (m_store) {
        DornTest::WaitIdle(m_store->h, 5000);
        // The application lets go of the handle before the store behind it is destroyed, and
        // pending work gets up to five seconds to finish before that.
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
    }
    DeviceWorldTest::Clear();
}

void TestVideoCell::modeTable_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<int>("mounting");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("viewType");
    // Columns: mode, mounting, layout, view type. The layout is not simply the low four bits: 17
    // is layout 2 and 18 is layout 1, while 33 is layout 1 although it shares its low bits with
    // 17.
    const int rows[][4] = {{0, 0, 0, 0},   {16, 1, 0, 0},  {17, 1, 2, 1},  {18, 1, 1, 2},  {19, 1, 3, 0},  {20, 1, 4, 0},
                           {22, 1, 5, 1},  {24, 1, 6, 0},  {32, 2, 0, 0},  {33, 2, 1, 1},  {35, 2, 3, 1},  {36, 2, 4, 1},
                           {40, 2, 6, 1},  {48, 0, 0, 0},  {49, 0, 2, 1},  {50, 0, 1, 2},  {51, 0, 3, 0},  {52, 0, 4, 0},
                           {54, 0, 5, 1},  {56, 0, 6, 0},
                           // Not in the table: mounting from bits 4-7, layout and type 0.
                           {21, 1, 0, 0},  {47, 2, 0, 0},  {99, 0, 0, 0},  {0x113, 1, 0, 0}};
    // The number goes into the row name, so a failure names its mode. For unlisted modes only 1
    // and 2 survive as mounting: 0x113 has 1 in bits 4-7 and gives 1, while 99 is 0x63, has 6
    // there and gives 0.
    for (const auto& r : rows)
        QTest::addRow("mode %d", r[0]) << uint(r[0]) << r[1] << r[2] << r[3];
}

void TestVideoCell::modeTable()
{
    QFETCH(uint, mode);
    QFETCH(int, mounting);
    QFETCH(int, layout);
    QFETCH(int, viewType);
    QCOMPARE(VideoCell::InstallModeOf(mode), mounting);
    QCOMPARE(VideoCell::LayoutForMode(mode), layout);
    QCOMPARE(VideoCell::ViewTypeOf(mode), viewType);
}

void TestVideoCell::fisheyeLayouts_data()
{
    QTest::addColumn<uint>("mode");
    QTest::addColumn<QList<QRect>>("rects");
    QTest::newRow("16: one plain view") << 16u << QList<QRect>();
    // In a 1400 x 700 cell the 12:7 area is 700 * 12 / 7 = 1200 wide and starts at x = 100. One
    // pixel stays free on each side, which leaves 1198 x 698 at (101, 1).
    QTest::newRow("50: one dewarped view, 12:7") << 50u << QList<QRect>{{101, 1, 1198, 698}};
    // 700 * 16 / 9 is 1244 in whole pixels, centred at x = 78, so the views start at 79 and are
    // 1242 wide. View 1 is the strip at the bottom and view 2 the wide one: 1 + 498 = 499, where
    // the strip begins.
    QTest::newRow("17: wide view over a strip, 16:9")
        << 17u << QList<QRect>{{79, 499, 1242, 200}, {79, 1, 1242, 498}};
    // The 1198 x 698 inner area of the 12:7 case halves evenly into 599 x 349. The second column
    // starts at 101 + 599 = 700 and the second row at 1 + 349 = 350.
    QTest::newRow("19: quarters") << 19u
                                  << QList<QRect>{{101, 1, 599, 349}, {700, 1, 599, 349}, {101, 350, 599, 349}, {700, 350, 599, 349}};
    // 1198 and 698 do not divide by three. The last column takes the spare pixel (399, 399, 400)
    // and the last row is one short (233, 233, 232), so the grid still ends at 1299 and 699. After
    // the centre the views run row by row.
    QTest::newRow("24: three by three, centre first")
        << 24u
        << QList<QRect>{{500, 234, 399, 233}, {101, 1, 399, 233},   {500, 1, 399, 233},   {899, 1, 400, 233}, {101, 234, 399, 233},
                        {899, 234, 400, 233}, {101, 467, 399, 232}, {500, 467, 399, 232}, {899, 467, 400, 232}};
}

void TestVideoCell::fisheyeLayouts()
{
    QFETCH(uint, mode);
    QFETCH(QList<QRect>, rects);
    LiveCell cell(nullptr);
    cell.resize(1400, 700);
    cell.EnsureRenderViews(false);
    cell.LayoutRenderViews();
    // isVisible() is true only when all parents are shown too, so without this the visibility
    // checks below could not pass.
    cell.show();
    INFRA::RenderView* main = cell.GetRenderView(0);
    QCOMPARE(main->geometry(), QRect(0, 0, 1400, 700));

    // No player: the controller refuses to dewarp, and the cell lays its views out all the same.
    cell.OnFisheyeDewarp(mode, true);
    QCOMPARE(cell.GetRenderViews().size(), rects.size() + 1);
    QCOMPARE(cell.GetRenderView(0), main); // view 0 is kept
    // The plain view shows only when the mode has no dewarped views, as with mode 16.
    QCOMPARE(main->isVisible(), rects.isEmpty());
    QCOMPARE(ViewRects(cell), rects);
    for (int i = 1; i < cell.GetRenderViews().size(); ++i) {
        QVERIFY(cell.GetRenderView(i)->isVisible());
        // A dewarped view's id equals its index in the list. The ids start at 1 because index 0 is
        // the plain view.
        QCOMPARE(cell.GetRenderView(i)->GetFEViewId(), i);
        QVERIFY(cell.GetRenderView(i)->IsFEDisplay());
        QVERIFY(!cell.GetRenderView(i)->IsStopped());
    }

    // Closing the dewarp returns to the one plain view.
    QPointer<INFRA::RenderView> second = cell.GetRenderView(1);
    cell.OnFisheyeDewarp(mode, false);
    QCOMPARE(cell.GetRenderViews().size(), 1);
    QCOMPARE(cell.GetFisheyeLayout(), 0);
    QVERIFY(main->isVisible());
    QCOMPARE(main->geometry(), QRect(0, 0, 1400, 700));
    if (second) {
        QVERIFY(second->IsStopped());
        // The deferred deletion happens only in the event loop, which QTRY_VERIFY keeps running.
        QTRY_VERIFY(!second); // deleted later
    }
}

void TestVideoCell::zoomOnlyOnPlainView()
{
    // The base cell has to put up with every one of these calls while it has no controller: the
    // layout stays 0, no view appears and the snapshot returns 0.
    VideoCell bare(nullptr); // no controller, no views
    bare.LayoutRenderViews();
    bare.SetZoom(true);
    bare.OnFisheyeDewarp(19, true);
    QCOMPARE(bare.GetFisheyeLayout(), 0);
    QVERIFY(bare.GetRenderViews().isEmpty());
    QCOMPARE(bare.RunSnapshot(), 0);

    LiveCell cell(nullptr);
    cell.resize(700, 400);
    cell.EnsureRenderViews(false);
    cell.OnFisheyeDewarp(19, true);
    // With the four dewarped views up, the request must not reach the hidden view 0. Once the
    // dewarp is closed, the same request, this time as the controller's signal, does.
    cell.SetZoom(true);
    QVERIFY(!cell.GetRenderView(0)->IsZoom());
    cell.OnFisheyeDewarp(19, false);
    emit cell.Live()->sigZoomView(true);
    QVERIFY(cell.GetRenderView(0)->IsZoom());

    // Stopping the views and releasing them all.
    QCOMPARE(cell.StopRenderViews(), 1);
    QVERIFY(cell.GetRenderView(0)->IsStopped());
    QCOMPARE(cell.EnsureRenderViews(false), 1);
    QVERIFY(!cell.GetRenderView(0)->IsStopped());
    cell.ReleaseRenderViews(false);
    QVERIFY(cell.GetRenderViews().isEmpty());
}

void TestVideoCell::highlights()
{
    LiveCell cell(nullptr);
    cell.resize(1400, 700);
    cell.EnsureRenderViews(false);
    cell.OnFisheyeDewarp(19, true); // views 1-4
    auto border = [&](int i) { return cell.GetRenderView(i)->IsBorderShown(); };

    // Not a square picture: no highlight at all.
    cell.HighlightFisheyeView(2, true);
    QCOMPARE(cell.GetEnteredView(), 0);
    QVERIFY(!border(2));

    SetSquare(cell);
    // The signal of a view's own controller leads to the same result as a direct
    // HighlightFisheyeView(2, true).
    emit cell.GetRenderView(2)->GetViewCtrl()->sigFEViewEnter(2, true);
    QCOMPARE(cell.GetEnteredView(), 2);
    QVERIFY(border(2));
    // There is one entered view at a time: entering 3 takes the border from 2. The flag false sets
    // the linked view instead, which is kept apart, so 3 and 4 then both have a border.
    cell.HighlightFisheyeView(3, true);
    QCOMPARE(cell.GetEnteredView(), 3);
    QVERIFY(!border(2));
    QVERIFY(border(3));
    cell.HighlightFisheyeView(4, false);
    QCOMPARE(cell.GetLinkedView(), 4);
    QVERIFY(border(3) && border(4));

    // Hovering where the controller finds no region (here: no dewarper) enters view 1.
    emit cell.GetRenderView(1)->GetViewCtrl()->sigFEViewHover(QPoint(20, 20));
    QCOMPARE(cell.GetEnteredView(), 1);
    QVERIFY(border(1) && !border(3));

    // Out of range clears both, and so does closing the dewarp.
    cell.HighlightFisheyeView(9, true);
    QCOMPARE(cell.GetEnteredView(), 0);
    QCOMPARE(cell.GetLinkedView(), 0);
    for (int i = 1; i <= 4; ++i)
        QVERIFY(!border(i));
    cell.HighlightFisheyeView(2, false);
    cell.OnFisheyeDewarp(19, false);
    QCOMPARE(cell.GetLinkedView(), 0);
}

void TestVideoCell::popup()
{
    LiveCell cell(nullptr);
    cell.resize(800, 450);
    cell.EnsureRenderViews(false);
    cell.LayoutRenderViews();
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    // The popup opens centred on the cursor, so the cursor is placed first. At x = 5 the centred
    // position would lie left of the cell, which is what the pinning catches.
    QCursor::setPos(cell.mapToGlobal(QPoint(5, 100)));

    emit cell.Live()->sigFisheyeClicked();
    INFRA::FisheyeWnd* popup = cell.GetFisheyePopup();
    QVERIFY(popup);
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->wndFormat(), INFRA::FisheyeWnd::Popup);
    QCOMPARE(popup->pos(), QPoint(3, 450 - popup->height() - 27)); // near the left edge: pinned at 3
    QCOMPARE(popup->checkedMode(), 0);
    // The place is worked out when the popup opens, so it has to be closed and opened again to
    // follow the moved cursor.
    cell.ToggleFisheyePopup();
    QCursor::setPos(cell.mapToGlobal(QPoint(400, 100)));
    cell.ToggleFisheyePopup();
    popup = cell.GetFisheyePopup();
    QCOMPARE(popup->x(), 400 - popup->width() / 2 - 1);

    // A second toggle closes it; so do a resize and the mouse leaving.
    cell.ToggleFisheyePopup();
    QVERIFY(!cell.GetFisheyePopup());
    cell.ToggleFisheyePopup();
    QVERIFY(cell.GetFisheyePopup());
    cell.resize(810, 450);
    QVERIFY(!cell.GetFisheyePopup());
    cell.ToggleFisheyePopup();
    QEvent leave(QEvent::Leave);
    // sendEvent() runs the handler before it returns, so the result can be checked without
    // waiting.
    QApplication::sendEvent(&cell, &leave);
    QVERIFY(!cell.GetFisheyePopup());

    // A mode chosen in the popup reaches the controller, whose signal lays out the views.
    SetSquare(cell);
    cell.ToggleFisheyePopup();
    QSignalSpy dewarp(cell.Live(), &VideoActionCtrl::sigFisheyeDewarp);
    QPointer<INFRA::FisheyeWnd> chosen = cell.GetFisheyePopup();
    // The click goes from popup to controller, and the controller's signal comes back to the cell.
    // Mode 19 is layout 3: four dewarped views and the kept view 0 make five.
    chosen->buttonOf(19)->click();
    QCOMPARE(dewarp.size(), 1);
    QCOMPARE(cell.GetFisheyeLayout(), 3);
    QCOMPARE(cell.GetRenderViews().size(), 5);
    QVERIFY(!cell.GetFisheyePopup()); // the choice hides it
    QTRY_VERIFY(!chosen);
}

void TestVideoCell::streamCallbackForwardsAndReleases()
{
    LiveCell cell(nullptr);
    IKelCallback* cb = cell.GetStreamCallback();
    QVERIFY(cb);
    QCOMPARE(cb->GetContext(), static_cast<void*>(&cell));
    auto* packet = new CPacket("abc", 3);
    // The packet starts with one reference, so there are two before the call. The callback gives
    // up the engine's, which leaves 1; a 2 afterwards would mean that every frame leaks its
    // packet.
    packet->AddRef(); // the test's own reference; the engine's goes with the notice
    QCOMPARE(cb->Invoke(KelNotice::Frame, this, packet, nullptr), 0);
    QCOMPARE(cell.frames.load(), 1);
    QCOMPARE(packet->GetRef(), 1);
    packet->Release();

    VideoCell bare(nullptr);
    // The base class handles no notice and answers -1, where the live cell answers 0.
    QCOMPARE(bare.GetStreamCallback()->Invoke(KelNotice::Frame), -1);
    // Qt can carry a type in a queued signal only when it is registered, and an unregistered name
    // reads back as UnknownType.
    QCOMPARE(QMetaType::type("CKelTime") != QMetaType::UnknownType, true);
    QCOMPARE(QMetaType::type("RecordTimePeriod") != QMetaType::UnknownType, true);
}

void TestVideoCell::menuEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // The number by which DisableActions switches the entry off; 0 marks an entry that has none.
    QTest::addColumn<int>("id");
    QTest::newRow("close window") << "closeWindow" << "K0841_CloseWindow" << 0;
    QTest::newRow("close all") << "closeAll" << "K0842_CloseAllWindow" << 102;
    QTest::newRow("maximize") << "maximize" << "K0071_strMaximize" << 101;
    QTest::newRow("full screen") << "fullScreen" << "K3543_FullScreen" << 0;
    QTest::newRow("digital zoom") << "digitalZoom" << "K6918_DigitalZoom" << 0;
    QTest::newRow("adaptive") << "scaleAdaptive" << "K6344_Adaptive" << 0;
    QTest::newRow("actual size") << "scaleActual" << "K9379_Size_Original" << 0;
    QTest::newRow("coverage") << "scaleCoverage" << "K9380_Size_Coverage" << 0;
    QTest::newRow("16:9") << "scale169" << "K2152_Scale169" << 0;
    QTest::newRow("4:3") << "scale43" << "K2153_Scale43" << 0;
    QTest::newRow("audio") << "audio" << "K10549_TurnAudioOn" << 0;
    QTest::newRow("smart rules") << "smartRules" << "K10109_EnableSmartRules" << 0;
    QTest::newRow("snapshot") << "snapshot" << "K3540_Snapshot" << 0;
    QTest::newRow("continuous snapshot") << "continuousSnapshot" << "K9383_FR_Snapshot" << 0;
    QTest::newRow("snapshot all") << "snapshotAll" << "K10111_SnapshotAll" << 103;
}

void TestVideoCell::menuEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, id);
    LiveMenuCtrl ctrl;
    QAction* a = ctrl.Action(name.toLatin1().constData());
    QVERIFY(a);
    // No translator is installed, so the text is the key itself.
    QCOMPARE(a->text(), text);
    QCOMPARE(ctrl.GetFisheyeMenu()->title(), QStringLiteral("K9171_Fisheye"));
    QCOMPARE(ctrl.GetScaleMenu()->title(), QStringLiteral("K2151_DisplayScale"));

    // Only the three ids are disabled; an UpdateTexts enables them again.
    ctrl.DisableActions({101, 102, 103, 7, 0});
    QCOMPARE(a->isEnabled(), id == 0);
    VideoChannelRef ref;
    PreviewActionCtrl live(&ref, nullptr);
    VideoPanelMenu menu;
    ctrl.Attach(&live, &menu, true);
    QVERIFY(a->isEnabled());
}

void TestVideoCell::menuUpdateTexts()
{
    LiveMenuCtrl ctrl;
    ctrl.BuildActionGroups();
    // A second build must not add the five scales again.
    ctrl.BuildActionGroups();
    QCOMPARE(ctrl.GetScaleGroup()->actions().size(), 5);
    QCOMPARE(ctrl.GetScaleMenu()->actions().size(), 5);
    QStringList order;
    for (QAction* a : ctrl.GetScaleMenu()->actions())
        order << a->objectName();
    QCOMPARE(order, (QStringList{"scaleAdaptive", "scaleActual", "scaleCoverage", "scale169", "scale43"}));

    VideoChannelRef ref;
    PreviewActionCtrl live(&ref, nullptr);
    VideoPanelMenu menu;
    // Digital zoom shows another text here than after construction, because UpdateTexts chooses
    // between the enable and disable wording from the play state.
    ctrl.Attach(&live, &menu, true); // no command function: the panel texts stay
    QCOMPARE(ctrl.Action("maximize")->text(), QStringLiteral("K0071_strMaximize"));
    QCOMPARE(ctrl.Action("digitalZoom")->text(), QStringLiteral("K10107_EnableDigitalZoom"));
    QVERIFY(ctrl.Action("scaleAdaptive")->isChecked());

    bool enlarged = true, fullScreen = true;
    QList<QPair<uint, QVariant>> asked;
    // Stands in for the panel: it notes each question and answers from the two flags. They are
    // captured by reference, so the later change to false reaches the next Attach.
    menu.SetCommandFunction([&](unsigned code, QVariant arg) {
        asked << qMakePair(code, arg);
        return QVariant(code == 1001 ? enlarged : code == 1002 ? fullScreen : false);
    });
    PreviewPlayState& st = live.LiveState();
    st.digitalZoom = 1;
    st.fisheyeMode = 19;
    // The scale numbers do not follow the menu order: 4 is 16:9 here, and choosing 4:3 in
    // liveCellShowsChannel stores 3.
    st.displayScale = 4;
    st.listening = 1;
    st.smartOverlay = 1;
    MarkTranslator tr;
    // Installed around the one Attach only. The marked texts prove that UpdateTexts translates
    // anew for each menu and does not reuse what the constructor set.
    QCoreApplication::installTranslator(&tr);
    ctrl.Attach(&live, &menu, true);
    QCoreApplication::removeTranslator(&tr);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).first, 1001u);
    QCOMPARE(asked.at(0).second, QVariant(-1));
    QCOMPARE(asked.at(1).first, 1002u);
    QVERIFY(!asked.at(1).second.isValid());
    QCOMPARE(ctrl.Action("maximize")->text(), QStringLiteral("tr:K10105_RestoreSize"));
    QCOMPARE(ctrl.Action("fullScreen")->text(), QStringLiteral("tr:K10106_ExitFullScreen"));
    QCOMPARE(ctrl.Action("digitalZoom")->text(), QStringLiteral("tr:K10108_DisableDigitalZoom"));
    QVERIFY(!ctrl.Action("digitalZoom")->isEnabled()); // a fisheye mode is set
    QCOMPARE(ctrl.Action("audio")->text(), QStringLiteral("tr:K10550_TurnAudioOff"));
    QCOMPARE(ctrl.Action("smartRules")->text(), QStringLiteral("tr:K10110_DisableSmartRules"));
    QVERIFY(ctrl.Action("scale169")->isChecked());
    QVERIFY(!ctrl.Action("scaleAdaptive")->isChecked());
    QCOMPARE(ctrl.GetFisheyeWidget()->checkedMode(), 19);

    enlarged = fullScreen = false;
    // A fresh state also drops the fisheye mode, which is what makes digital zoom available again
    // below.
    st = PreviewPlayState();
    st.displayScale = 9; // no such scale: nothing checked
    ctrl.Attach(&live, &menu, true);
    QCOMPARE(ctrl.Action("maximize")->text(), QStringLiteral("K0071_strMaximize"));
    QCOMPARE(ctrl.Action("fullScreen")->text(), QStringLiteral("K3543_FullScreen"));
    QCOMPARE(ctrl.Action("audio")->text(), QStringLiteral("K10549_TurnAudioOn"));
    QVERIFY(ctrl.Action("digitalZoom")->isEnabled());
    QVERIFY(!ctrl.GetScaleGroup()->checkedAction());

    // A null controller or menu fills nothing.
    menu.clear();
    ctrl.Attach(nullptr, &menu, true);
    ctrl.Attach(&live, nullptr, true);
    QVERIFY(menu.actions().isEmpty());
}

void TestVideoCell::menuReactions()
{
    LiveMenuCtrl ctrl;
    ctrl.BuildActionGroups();
    VideoPanelMenu menu;
    LiveCell cell(nullptr);
    cell.EnsureRenderViews(false);
    ctrl.Attach(cell.Live(), &menu, true);
    QSignalSpy closeAll(&menu, &CellPanelMenu::sigCloseAllWnd);
    QSignalSpy enlarge(&menu, &CellPanelMenu::sigEnlargeWnd);
    QSignalSpy fullScreen(&menu, &CellPanelMenu::sigFullScreen);
    QSignalSpy snapAll(&menu, &VideoPanelMenu::sigSnapshotAll);
    QSignalSpy acts(cell.Live(), &VideoActionCtrl::sigActionCtrl);
    ctrl.Action("closeAll")->trigger();
    ctrl.Action("maximize")->trigger();
    ctrl.Action("fullScreen")->trigger();
    ctrl.Action("snapshotAll")->trigger();
    QCOMPARE(closeAll.size() + enlarge.size() + fullScreen.size() + snapAll.size(), 4);

    // The entry changes the controller's state, and the controller's zoom signal then reaches the
    // cell's plain view.
    ctrl.Action("digitalZoom")->trigger();
    QCOMPARE(cell.Live()->LiveState().digitalZoom, 1);
    QVERIFY(cell.GetRenderView(0)->IsZoom());
    ctrl.Action("digitalZoom")->trigger();
    QVERIFY(!cell.GetRenderView(0)->IsZoom());
    // This spy has listened since before the four window entries were triggered, so 2 also shows
    // that those go out through the menu and not through the controller.
    QCOMPARE(acts.size(), 2);

    // The fisheye chooser's hide hides the whole panel menu.
    menu.show();
    QVERIFY(menu.isVisible());
    emit ctrl.GetFisheyeWidget()->menuHideSig();
    QVERIFY(!menu.isVisible());
    // Its choice goes to the controller (refused here: no square picture).
    QSignalSpy dewarp(cell.Live(), &VideoActionCtrl::sigFisheyeDewarp);
    SetSquare(cell);
    ctrl.GetFisheyeWidget()->buttonOf(51)->click();
    QCOMPARE(dewarp.size(), 1);
    QCOMPARE(cell.Live()->LiveState().fisheyeMode, 51);
}

// The menu on a real panel: the texts follow the panel's answers, the entries act on the panel.
void TestVideoCell::menuOverPanel()
{
    LivePanel panel;
    panel.resize(800, 450);
    panel.SetGridLayout(2, 2, 1, 4);
    // The panel is the menu's parent, but both live on the stack. Declared after the panel, the
    // menu is destroyed first and takes itself off the panel's children, so it is not deleted
    // twice.
    VideoPanelMenu menu(&panel);
    panel.ConnectPanelMenu(&menu);
    // ConnectPanelMenu carries the menu's signals to the panel; this function is the way back, by
    // which the menu asks the panel how things stand.
    menu.SetCommandFunction([&panel](unsigned code, QVariant arg) { return panel.OnCommand(code, arg); });
    LiveMenuCtrl ctrl;
    ctrl.BuildActionGroups();

    panel.SelectCell(2);
    panel.ToggleEnlargeSelected();
    QVERIFY(panel.Live(2)->IsEnlarged());
    ctrl.Attach(panel.Live(2)->Live(), &menu, false);
    QCOMPARE(ctrl.Action("maximize")->text(), QStringLiteral("K10105_RestoreSize"));
    QVERIFY(menu.actions().contains(ctrl.Action("maximize")));
    ctrl.Action("maximize")->trigger();
    QVERIFY(!panel.Live(2)->IsEnlarged());
    // The text does not follow the panel by itself; it is read again at each Attach.
    ctrl.Attach(panel.Live(2)->Live(), &menu, false);
    QCOMPARE(ctrl.Action("maximize")->text(), QStringLiteral("K0071_strMaximize"));

    // A disabling lasts for one menu only.
    ctrl.DisableActions({101, 102, 103});
    QVERIFY(!ctrl.Action("closeAll")->isEnabled());
    ctrl.Attach(panel.Live(1)->Live(), &menu, false);
    QVERIFY(ctrl.Action("closeAll")->isEnabled() && ctrl.Action("maximize")->isEnabled() && ctrl.Action("snapshotAll")->isEnabled());
    QSignalSpy closeAll(&panel, &CellPanel::sigCellCloseAll);
    ctrl.Action("closeAll")->trigger();
    QCOMPARE(closeAll.size(), 1);
}

void TestVideoCell::liveCellShowsChannel()
{
    LivePanel panel;
    panel.resize(660, 380);
    panel.SetGridLayout(1, 1, 1, 1);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    LiveCell* cell = panel.Live(0);
    cell->Start(m_devId, 3, 1);
    // The open runs in the background, so its result is waited for. A successful open does not
    // mean a picture yet, hence the second wait, for a stamp of the channel asked for.
    QTRY_COMPARE_WITH_TIMEOUT(cell->openResult, 0, 20000);
    FrameStamp::Stamp s;
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s) && s.channel == 3, 20000);
    QCOMPARE(s.devicePort, m_cam.port);
    QVERIFY(!s.sub);
    QVERIFY(cell->frames.load() > 0); // the engine's notices reach the cell's handler

    // Digital zoom from the menu, and the snapshot task of the cell.
    LiveMenuCtrl ctrl;
    VideoPanelMenu menu;
    ctrl.Attach(cell->Live(), &menu, true);
    // The count covers all boxes shown so far in the process, so only the difference counts.
    const int shown = INFRA::FolderMessageBox::ShownCount();
    // 0 means only that the snapshot was started. The box comes when the task is done, and by then
    // the file must exist.
    QCOMPARE(cell->RunSnapshot(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(INFRA::FolderMessageBox::ShownCount(), shown + 1, 20000);
    QVERIFY(QFile::exists(cell->Live()->SnapshotPath()));
    QVERIFY(INFRA::FolderMessageBox::LastShown().text.contains(QFileInfo(cell->Live()->SnapshotPath()).fileName()));

    // A display scale from the menu; choosing it again calls nothing.
    ctrl.Action("scale43")->trigger();
    QCOMPARE(cell->Live()->LiveState().displayScale, 3);
    ctrl.Action("closeWindow")->trigger();
    QVERIFY(!cell->Live()->Player());
}

void TestVideoCell::panelScreenshotAndExchange()
{
    LivePanel panel;
    panel.resize(1280, 720);
    panel.setStyleSheet(QStringLiteral("CellPanel { background: #202020; }"));
    panel.SetGridLayout(2, 2, 1, 4);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    for (int i = 0; i < 4; ++i)
        panel.Live(i)->Start(m_devId, i + 1, 1);

    QVector<qint64> firstTime(4, 0);
    // Waits until each cell shows its own channel and notes the stamp's time, against which the
    // next loop checks that the picture is not frozen.
    for (int i = 0; i < 4; ++i) {
        FrameStamp::Stamp s;
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(panel.Live(i), &s) && s.channel == i + 1, 20000);
        QCOMPARE(s.devicePort, m_cam.port);
        firstTime[i] = s.timeMs;
    }
    // Moving pictures: each cell's stamp time goes on.
    for (int i = 0; i < 4; ++i) {
        FrameStamp::Stamp s;
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(panel.Live(i), &s) && s.channel == i + 1 && s.timeMs > firstTime[i], 20000);
    }

    const QImage shot = panel.grab().toImage();
    QCOMPARE(shot.size(), QSize(1280, 720));
    // The variable lets a caller choose where the pictures are kept; otherwise they go to the
    // temporary folder.
    const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR") : QDir::tempPath();
    QDir().mkpath(dir);
    QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("tst_dorn_videocell_panel_2x2.png"))));
    VERIFY_TEXTS_WHOLE(&panel);
    // Four different pictures: the stamps read from the one screenshot, cell by cell.
    for (int i = 0; i < 4; ++i) {
        LiveCell* c = panel.Live(i);
        // The view's geometry is relative to its cell, so the cell's position is added to find it
        // in the grab of the whole panel.
        const QRect view = c->GetRenderView(0)->geometry().translated(c->pos());
        const QImage part = shot.copy(view).scaled(StreamWidth, StreamHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB888);
        FrameStamp::Stamp s;
        QVERIFY(FrameStamp::Decode(part.constBits() + 1, part.width(), part.height(), part.bytesPerLine(), 3, &s));
        QCOMPARE(s.channel, i + 1);
    }

    // Drop cell 0 on cell 3: the pictures trade places with their cells.
    LiveCell* first = panel.Live(0);
    LiveCell* last = panel.Live(3);
    const QRect firstPlace = first->geometry();
    QSignalSpy exchanged(&panel, &CellPanel::sigCellExchanged);
    QVERIFY(DropOn(panel, first, last));
    QCOMPARE(exchanged.size(), 1);
    QCOMPARE(panel.Live(0), last);
    QCOMPARE(last->geometry(), firstPlace);
    const QImage after = panel.grab().toImage();
    QVERIFY(after.save(QDir(dir).filePath(QStringLiteral("tst_dorn_videocell_panel_2x2_exchanged.png"))));
    FrameStamp::Stamp s;
    // The streams move with their cells and are not opened again by place: channel 4 now shows in
    // place 0 and channel 1 in place 3.
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(panel.Live(0), &s) && s.channel == 4, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(panel.Live(3), &s) && s.channel == 1, 20000);
    // Read at the places on the panel, not only through the cells.
    const QImage tl = panel.grab(panel.Live(0)->geometry()).toImage().scaled(StreamWidth, StreamHeight, Qt::IgnoreAspectRatio,
                                                                             Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    QVERIFY(FrameStamp::Decode(tl.constBits() + 1, tl.width(), tl.height(), tl.bytesPerLine(), 3, &s));
    QCOMPARE(s.channel, 4);
}

void TestVideoCell::destroyedWhileOpening()
{
    // Rounds 0 and 1 destroy the panel right after the start, round 2 some 50 ms later, so that
    // the destruction meets the open at different stages.
    for (int round = 0; round < 3; ++round) {
        auto panel = std::make_unique<LivePanel>();
        panel->resize(640, 360);
        panel->SetGridLayout(2, 1, 1, 2);
        panel->show();
        panel->Live(0)->Start(m_devId, 1, 2);
        panel->Live(1)->Start(m_devId, 2, 2);
        // These turn null when the cells are really deleted, which is later than the destruction
        // of the panel itself.
        QPointer<LiveCell> first = panel->Live(0), second = panel->Live(1);
        if (round == 2)
            QTest::qWait(50); // somewhere inside the open
        // The panel stops its cells and deletes them later; each controller then waits for its
        // open and closes the player before the cell's stream callback goes.
        panel.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!first && !second, 20000);
        // No open task may outlast its cell. The number in the task name is the cell's place in
        // the panel.
        QVERIFY(!AsyncTaskManager::Instance()->Contains(QStringLiteral("OnStartPreview#0")));
        QVERIFY(!AsyncTaskManager::Instance()->Contains(QStringLiteral("OnStartPreview#1")));
    }
    // Anything the engine still had queued for the gone cells would land here (ASan watches).
    QTest::qWait(300);

    // The cells' channels still open for new cells afterwards.
    LivePanel again;
    again.resize(640, 360);
    again.SetGridLayout(1, 1, 1, 1);
    again.show();
    again.Live(0)->Start(m_devId, 1, 2);
    QTRY_COMPARE_WITH_TIMEOUT(again.Live(0)->openResult, 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(again.Live(0)->frames.load() > 0, 20000);
}

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when the application object is built, so this has to come
    // first. The offscreen plugin lets the tests run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    // Made after the application and destroyed before it. qExec returns the number of failed
    // tests, which becomes the exit code.
    TestVideoCell test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_videocell.moc"
