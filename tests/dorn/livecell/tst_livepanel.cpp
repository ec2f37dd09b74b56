// Live cells in live panels against the in-process device simulator: a 3 x 3 grid of moving sub
// streams with its bars and a screenshot, main stream while enlarged, an offline device's cell,
// re-giving a cell its channel, a fixed sub stream, a device that goes offline while its cell is
// hidden, mouse PTZ, local recording, and the one-cell live dialog (also four at once).

#include "AsyncTaskManager.h"
#include "CellDataAccess.h"
#include "PreviewActionCtrl.h"
#include "PreviewCell.h"
#include "PreviewCellPanel.h"
#include "PreviewDlg.h"
#include "PreviewMenuCtrl.h"
#include "InstantPlayBar.h"
#include "InstantPlayCtrlBar.h"
#include <SightInfra/NotifierManager.h>
#include "PreviewStatusBar.h"
#include "PreviewStitchingBar.h"
#include "StitchingSlider.h"
#include "PreviewToolBar.h"
#include "SmartActionCtrl.h"
#include "RecordDisplay.h"
#include "core/CVMSApplication.h"
#include "dorn/ShippedPictures.h"

#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelMedia.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/FolderMessageBox.h>
#include <SightInfra/RenderView.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>
#include <test/FrameStamp.h>
#include <test/KelPlayerTest.h>
#include <test/SightInfraTest.h>

#include <DeviceSimulator.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include "dorn/TextsWhole.h"

namespace {
constexpr qint64 RoomyDisk = qint64(64) << 30;
}

namespace {

const char* const StorePassword = "Live-Panel-Phrase7";
const int SubWidth = 640, SubHeight = 360, MainWidth = 1920, MainHeight = 1080;

class MarkTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override
    {
        return source && source[0] == 'K' ? QStringLiteral("tr:") + QLatin1String(source) : QString();
    }
};

// The stamp of what the cell shows in `area` (default: all of render view 0).
bool StampOf(PreviewCell* cell, FrameStamp::Stamp* s, int width, int height, QRect area = QRect())
{
    INFRA::RenderView* view = cell->GetRenderView(0);
    if (!view || !view->isVisible())
        return false;
    const QImage img = cell->grab(area.isNull() ? view->geometry() : area)
                           .toImage()
                           .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    return FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
}

// The stamp of the picture, whichever stream size it has.
bool AnyStampOf(PreviewCell* cell, FrameStamp::Stamp* s)
{
    return StampOf(cell, s, SubWidth, SubHeight) || StampOf(cell, s, MainWidth, MainHeight);
}

QString ScreenshotDir()
{
    const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR") : QDir::tempPath();
    QDir().mkpath(dir);
    return dir;
}

// A double click as the panel sees it on a cell (press, release, double click).
void DoubleClick(QWidget* cell)
{
    const QPoint p(50, 50);
    QMouseEvent press(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &release);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &dbl);
}

void Hover(QWidget* w, bool enter)
{
    QEvent e(enter ? QEvent::Enter : QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestLivePanel : public QObject
{
    Q_OBJECT

    MarkTranslator m_tr;
    std::unique_ptr<DornTestStore> m_store;
    QTemporaryDir m_dir;
    KelWorldDevice m_cam, m_far;
    unsigned m_camId = 0, m_farId = 0;
    QHash<int, unsigned> m_chn; // channel index -> channel id of the camera
    unsigned m_farChn = 0;

    unsigned AddToStore(const KelWorldDevice& d)
    {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(d.name);
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(d.port);
        dev->SetUser(QStringLiteral("admin"));
        dev->SetPwd(d.password);
        dev->SetProtocal(QStringLiteral("vesk"));
        dev->SetEnabled(true);
        dev->SetAddressMode(1);
        if (DornCreateData(m_store->h, VMSCategory::Device, dev.Get()) != 0)
            return 0;
        return dev->GetID();
    }
    QHash<int, unsigned> Channels(unsigned devId, int n)
    {
        QHash<int, unsigned> out;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        if (DornGetVideoChnList(m_store->h, devId, list.Get()) < n)
            return out;
        for (int i = 0; i < list->GetCount(); ++i)
            if (auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i)))
                out.insert(chn->GetChnIndex(), chn->GetID());
        return out;
    }
    PreviewCellInfo Cam(int index, int stream = 0) const
    {
        return PreviewCellInfo(0, m_camId, m_chn.value(index), index, stream, 2, 0, 1, 0);
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void gridOfNineWithBars();
    void sameChannelKeepsPlaying();
    void closeAllEndsPlayersSideBySide();
    void fixedSubNeverAsks();
    void offlineWhileHidden();
    void mousePtz_data();
    void mousePtz();
    void mousePtzStops_data();
    void mousePtzStops();
    void localRecording();
    void localRecordingNeedsSpace();
    void automaticStreamFromMenu();
    void instantPlayback();
    void fisheyePicture();
    void sharedSmartStream();
    void stitchingBar();
    void dialogPlaysSub();
    void dialogData();
    void fourDialogs();
};

void TestLivePanel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCoreApplication::installTranslator(&m_tr);
    // Recording is refused below 2 GB free; the cases must not depend on the disk they run on.
    SightInfraTest::SetDiskFree(RoomyDisk);
    DornConfiguration::GetDornConfig()->GetFileOption().picturePath = m_dir.filePath(QStringLiteral("pictures"));
    DornConfiguration::GetDornConfig()->GetFileOption().recordPath = m_dir.filePath(QStringLiteral("records"));
    m_store.reset(new DornTestStore(StorePassword));
    QVERIFY(m_store->ok());
    CVMSApplication::GetInstance()->SetServerHandle(m_store->h);

    DeviceWorldTest::Clear();
    m_cam.name = QStringLiteral("Yard camera");
    m_cam.port = DeviceWorldTest::FreePort();
    m_cam.password = QStringLiteral("yard-pass-781");
    m_cam.mainWidth = MainWidth;
    m_cam.mainHeight = MainHeight;
    m_cam.subWidth = SubWidth;
    m_cam.subHeight = SubHeight;
    m_cam.fps = 5;
    for (int i = 1; i <= 9; ++i)
        m_cam.channels << KelWorldChannel(QStringLiteral("Gate %1").arg(i));
    // The last channel records from now on: instant playback finds its last seconds.
    m_cam.channels[8].recording = true;
    // A fisheye dome: square pictures.
    m_cam.channels << KelWorldChannel(QStringLiteral("Dome"));
    m_cam.channels[9].fisheye = true;
    m_cam.channels[9].fisheyeSize = 1024;
    // A panorama camera that stitches its pictures at 50 m.
    m_cam.channels << KelWorldChannel(QStringLiteral("Panorama"));
    m_cam.channels[10].stitching = true;
    m_cam.channels[10].stitchingDistance = 50;
    m_cam.abilities << 16;
    QCOMPARE(DeviceWorldTest::AddDevice(m_cam), 0);
    m_far = m_cam;
    m_far.httpPort = m_far.rtspPort = 0; // ports of its own, chosen when it is added
    m_far.name = QStringLiteral("Far camera");
    m_far.port = DeviceWorldTest::FreePort();
    m_far.channels = {KelWorldChannel(QStringLiteral("Far 1"))};
    QCOMPARE(DeviceWorldTest::AddDevice(m_far), 0);

    m_camId = AddToStore(m_cam);
    m_farId = AddToStore(m_far);
    QVERIFY(m_camId && m_farId);
    QVERIFY(DornTest::WaitDeviceState(m_store->h, m_camId, 28, 0, 20000));
    QVERIFY(DornTest::WaitDeviceState(m_store->h, m_farId, 28, 0, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(Channels(m_camId, 11).size() == 11, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(Channels(m_farId, 1).size() == 1, 10000);
    m_chn = Channels(m_camId, 11);
    // A loaded machine starts nine encoders slowly: opens may take their time.
    KelCoreSettings settings = KelCoreGetSettings();
    settings.openTimeoutMs = 30000;
    KelCoreSetSettings(settings);
    m_farChn = Channels(m_farId, 1).value(1);
}

void TestLivePanel::cleanupTestCase()
{
    if (m_store) {
        DornTest::WaitIdle(m_store->h, 5000);
        CVMSApplication::GetInstance()->SetServerHandle(nullptr);
        m_store.reset();
    }
    DeviceWorldTest::Clear();
}

void TestLivePanel::init()
{
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
}

void TestLivePanel::gridOfNineWithBars()
{
    PreviewCellPanel panel;
    panel.resize(1280, 720);
    panel.setStyleSheet(QStringLiteral("CellPanel { background: #202020; }"));
    panel.SetGridLayout(3, 3, 1, 9);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    PreviewCellInfos list;
    for (int i = 1; i <= 9; ++i)
        list << Cam(i);
    panel.OpenChannels(0, list);

    // Nine moving sub streams, each of its own channel.
    QVector<qint64> first(9, 0);
    for (int i = 0; i < 9; ++i) {
        FrameStamp::Stamp s;
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(panel.LiveCell(i), &s, SubWidth, SubHeight) && s.channel == i + 1, 30000);
        QVERIFY(s.sub);
        QCOMPARE(s.devicePort, m_cam.port);
        first[i] = s.timeMs;
    }
    for (int i = 0; i < 9; ++i) {
        FrameStamp::Stamp s;
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(panel.LiveCell(i), &s, SubWidth, SubHeight) && s.timeMs > first[i], 30000);
        QCOMPARE(panel.LiveCell(i)->Ctrl()->LiveState().streamKind, 2);
    }
    const QImage shot = panel.grab().toImage();
    QCOMPARE(shot.size(), QSize(1280, 720));
    QVERIFY(shot.save(QDir(ScreenshotDir()).filePath(QStringLiteral("tst_dorn_livepanel_3x3.png"))));
    VERIFY_TEXTS_WHOLE(&panel);

    // Hovering a cell shows both bars; the tool bar's label tells the stream, rate and size.
    // The bars are shown in the program's own look: every button has its picture.
    auto look = std::make_unique<ShippedPictures>();
    QVERIFY(look->loaded);
    PreviewCell* cell = panel.LiveCell(4);
    Hover(cell, true);
    PreviewToolBar* bar = PreviewCell::SharedToolBar();
    QTRY_VERIFY(bar->parentWidget() == cell && bar->isVisible());
    QVERIFY(cell->StatusBar()->isVisible());
    QCOMPARE(cell->StatusBar()->geometry(), QRect(1, 1, cell->width() - 2, 26));
    QCOMPARE(bar->geometry(), QRect(1, cell->height() - 27, cell->width() - 2, 26));
    const QRegularExpression label(QStringLiteral("^S-[1-9][0-9]*Kbps\\(640\\*360\\)$"));
    QTRY_VERIFY_WITH_TIMEOUT(label.match(bar->BitrateLabel()->text()).hasMatch(), 20000);
    const QImage hovered = panel.grab().toImage();
    QVERIFY(hovered.save(QDir(ScreenshotDir()).filePath(QStringLiteral("tst_dorn_livepanel_3x3_hover.png"))));
    QVERIFY(bar->grab().save(QDir(ScreenshotDir()).filePath(QStringLiteral("tst_dorn_livepanel_toolbar.png"))));
    QVERIFY(bar->findChildren<QToolButton*>().size() > 0);
    QCOMPARE(BlankButtons(bar), QStringList());
    QCOMPARE(BlankButtons(cell->StatusBar()), QStringList());
    // Switched on, a button shows another picture than off.
    auto* zoom = bar->findChild<QToolButton*>(QStringLiteral("m_btnDigitalZoom"));
    QVERIFY(zoom && zoom->isVisible() && !zoom->isChecked());
    const QImage zoomOff = zoom->grab().toImage();
    zoom->setChecked(true);
    QVERIFY(zoom->grab().toImage() != zoomOff);
    zoom->setChecked(false);
    // The label is shown whole.
    QTRY_VERIFY(bar->BitrateLabel()->width() >= bar->BitrateLabel()->fontMetrics().horizontalAdvance(bar->BitrateLabel()->text()));
    // Moving to the next cell takes the bar along.
    Hover(cell, false);
    Hover(panel.LiveCell(5), true);
    QTRY_COMPARE(bar->parentWidget(), panel.LiveCell(5));
    QVERIFY(!cell->StatusBar()->isVisible());
    Hover(panel.LiveCell(5), false);
    QTRY_VERIFY(!bar->IsAttached());
    look.reset();

    // Enlarged: the main stream; back in the grid: the sub stream again.
    CellPanel::SetClock([] { return qint64(5000); });
    DoubleClick(cell);
    QVERIFY(cell->IsEnlarged());
    QTRY_COMPARE_WITH_TIMEOUT(cell->Ctrl()->LiveState().streamKind, 1, 20000);
    FrameStamp::Stamp s;
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s, MainWidth, MainHeight) && !s.sub && s.channel == 5, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(cell->Ctrl()->LiveState().frameWidth, MainWidth, 20000);
    QCOMPARE(cell->Ctrl()->LiveState().frameHeight, MainHeight);
    DoubleClick(cell);
    QVERIFY(!cell->IsEnlarged());
    CellPanel::SetClock(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(cell->Ctrl()->LiveState().streamKind, 2, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s, SubWidth, SubHeight) && s.sub && s.channel == 5, 30000);

    // An offline device's channel in the last cell: the error code and 1002 in its overlay.
    DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_far.port, false);
    QTRY_VERIFY_WITH_TIMEOUT(KelRefPtr<IVMSDataDEV>::Adopt(CellData::Lookup<IVMSDataDEV>(VMSType::Device, m_farId))->IsOnline() != 1,
                             30000);
    panel.OpenChannels(8, PreviewCellInfos{PreviewCellInfo(0, m_farId, m_farChn, 1, 0, 2, 0, 1, 0)});
    PreviewCell* far = panel.LiveCell(8);
    QCOMPARE(far->Status().GetStream().errorCode, 1002);
    QVERIFY(!far->GetState(CellStateWorking));
    const QStringList lines = far->OverlayLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(1).startsWith(QLatin1String("tr:K0074_ErrorCode: 1002,")), qPrintable(lines.at(1)));
    QVERIFY(!lines.at(1).contains(QChar(0x2026)));
    const QImage offline = panel.grab().toImage();
    QVERIFY(offline.save(QDir(ScreenshotDir()).filePath(QStringLiteral("tst_dorn_livepanel_3x3_offline.png"))));
    // The overlay is drawn where no picture lies: the cell is not the panel's background.
    const QImage farShot = offline.copy(far->geometry());
    int ink = 0;
    const QRgb bg = farShot.pixel(farShot.width() / 2, 5);
    for (int y = farShot.height() / 3; y < farShot.height() * 2 / 3; ++y)
        for (int x = 0; x < farShot.width(); ++x)
            ink += farShot.pixel(x, y) != bg;
    QVERIFY(ink > 50);
    DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_far.port, true);
    QVERIFY(DornTest::WaitDeviceState(m_store->h, m_farId, 28, 0, 30000));
}

void TestLivePanel::sameChannelKeepsPlaying()
{
    PreviewCellPanel panel;
    panel.resize(640, 360);
    panel.SetGridLayout(1, 1, 1, 1);
    panel.show();
    panel.OpenChannels(0, PreviewCellInfos{Cam(2)});
    PreviewCell* cell = panel.LiveCell(0);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
    const KEL_PLAYER player = cell->Ctrl()->Player();
    QSignalSpy closed(cell->Ctrl(), &VideoActionCtrl::sigCloseWnd);
    panel.SetCellInfo(0, Cam(2));
    QCOMPARE(closed.size(), 0);
    QCOMPARE(cell->Ctrl()->Player(), player);
    QVERIFY(cell->GetState(CellStateWorking));
    // Another channel restarts the cell.
    panel.SetCellInfo(0, Cam(3));
    QCOMPARE(closed.size(), 1);
    FrameStamp::Stamp s;
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s, MainWidth, MainHeight) && s.channel == 3, 30000);
}

// Giving every cell of a panel another channel, or closing them all, tells all their players'
// threads to end before it waits for the first: they end side by side, and the UI thread waits
// about as long as for one of them, not for each in turn.
void TestLivePanel::closeAllEndsPlayersSideBySide()
{
    PreviewCellPanel panel;
    panel.resize(640, 360);
    panel.SetGridLayout(2, 2, 1, 4);
    panel.show();
    PreviewCellInfos list;
    for (int c = 1; c <= 4; ++c)
        list << Cam(c, 2);
    panel.OpenChannels(0, list);
    for (int i = 0; i < 4; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(panel.LiveCell(i)->Ctrl()->LiveState().liveOpen > 0 && panel.LiveCell(i)->Ctrl()->Player(), 20000);
    const auto endsSideBySide = [](const QStringList& calls) {
        const int firstStop = calls.indexOf(QStringLiteral("Stop"));
        return calls.count(QStringLiteral("Abort")) == 4 && firstStop > calls.lastIndexOf(QStringLiteral("Abort"));
    };
    // Another group: every cell gets another channel.
    PreviewCellInfos next;
    for (int c = 1; c <= 4; ++c)
        next << Cam(c % 4 + 1, 2);
    KelPlayerTest::StartLog();
    panel.OpenChannels(0, next);
    QStringList calls = KelPlayerTest::Calls();
    KelPlayerTest::Reset();
    QVERIFY2(endsSideBySide(calls), qPrintable(calls.join(QLatin1Char(' '))));
    for (int i = 0; i < 4; ++i)
        QTRY_VERIFY_WITH_TIMEOUT(panel.LiveCell(i)->Ctrl()->LiveState().liveOpen > 0 && panel.LiveCell(i)->Ctrl()->Player(), 20000);
    // Every cell closed.
    KelPlayerTest::StartLog();
    panel.ResetCells();
    calls = KelPlayerTest::Calls();
    KelPlayerTest::Reset();
    for (int i = 0; i < 4; ++i)
        QVERIFY(!panel.LiveCell(i)->Ctrl()->Player());
    QVERIFY2(endsSideBySide(calls), qPrintable(calls.join(QLatin1Char(' '))));
}

void TestLivePanel::fixedSubNeverAsks()
{
    PreviewCellPanel panel;
    panel.resize(1280, 720);
    panel.SetGridLayout(3, 3, 1, 9);
    panel.show();
    PreviewCell* cell = panel.LiveCell(0);
    int asked = 0;
    cell->SetCommandFunc([&](unsigned code, QVariant arg) {
        asked += code == 2001;
        return panel.OnCommand(code, arg);
    });
    panel.OpenChannels(0, PreviewCellInfos{Cam(1, 2)});
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
    CellPanel::SetClock([] { return qint64(5000); });
    DoubleClick(cell);
    QVERIFY(cell->IsEnlarged());
    CellPanel::SetClock(nullptr);
    FrameStamp::Stamp s;
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s, SubWidth, SubHeight) && s.sub, 30000);
    QTest::qWait(300); // let any queued re-choice run; none may ask
    QCOMPARE(asked, 0);
    QCOMPARE(cell->Ctrl()->LiveState().streamKind, 2);
}

void TestLivePanel::offlineWhileHidden()
{
    PreviewCellPanel panel;
    panel.resize(640, 360);
    panel.SetGridLayout(1, 1, 1, 2);
    panel.show();
    panel.OpenChannels(0, PreviewCellInfos{PreviewCellInfo(0, m_farId, m_farChn, 1, 0, 2, 0, 1, 0), Cam(1)});
    PreviewCell* cell = panel.LiveCell(0);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
    panel.SetPage(2, false);
    QVERIFY(cell->isHidden());
    DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_far.port, false);
    QTRY_VERIFY_WITH_TIMEOUT(KelRefPtr<IVMSDataDEV>::Adopt(CellData::Lookup<IVMSDataDEV>(VMSType::Device, m_farId))->IsOnline() != 1,
                             30000);
    QSignalSpy status(&panel, &PreviewCellPanel::sigChnStatusChanged);
    panel.SetPage(1, false);
    QCOMPARE(cell->Status().GetStream().errorCode, 1002);
    QVERIFY(!cell->GetState(CellStateWorking));
    QVERIFY(!cell->CellInfo().HasChannel());
    QVERIFY(!cell->Ctrl()->Player());
    QVERIFY(status.size() >= 1);
    QCOMPARE(status.last().at(3).toInt(), 0);
    DeviceWorldTest::SetOnline(QStringLiteral("127.0.0.1"), m_far.port, true);
    QVERIFY(DornTest::WaitDeviceState(m_store->h, m_farId, 28, 0, 30000));
}

void TestLivePanel::mousePtz_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("command");
    QTest::newRow("up") << QPoint(320, 10) << 0;
    QTest::newRow("right-down") << QPoint(630, 350) << 35;
    QTest::newRow("left") << QPoint(5, 180) << 2;
}

void TestLivePanel::mousePtz()
{
    QFETCH(QPoint, pos);
    QFETCH(int, command);
    PreviewCellPanel panel;
    panel.resize(644, 364);
    panel.SetGridLayout(1, 1, 1, 1);
    panel.show();
    panel.OpenChannels(0, PreviewCellInfos{Cam(6)});
    PreviewCell* cell = panel.LiveCell(0);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
    FrameStamp::Stamp before;
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &before, MainWidth, MainHeight) && before.channel == 6, 30000);
    cell->Ctrl()->ShowPtzPanel(true);
    QVERIFY(cell->Status().ptzMode);
    const QPoint p = pos * cell->width() / 640;
    QMouseEvent move(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &move);
    QCOMPARE(cell->Status().direction, cell->DirectionAt(p));
    QVERIFY(cell->Status().direction != 0);
    QMouseEvent press(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &press);
    int cmd = -1, p1 = -1;
    // The device hears it from the cell's worker.
    QTRY_VERIFY(DeviceWorldTest::Simulator()->LastPtz(QStringLiteral("127.0.0.1"), m_cam.port, 5, &cmd, &p1) && cmd == command);
    // Diagonal moves carry their speed in the first parameter.
    if (command >= 32)
        QCOMPARE(p1, 10);
    QCOMPARE(cell->Ctrl()->RunningPtzCommand(), command);
    // The picture moves with the camera.
    FrameStamp::Stamp s;
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s, MainWidth, MainHeight) && (s.pan != before.pan || s.tilt != before.tilt), 30000);
    QMouseEvent release(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &release);
    QCOMPARE(cell->Ctrl()->RunningPtzCommand(), -1);
    // The middle sends nothing; PTZ mode off gives the arrow back.
    const QPoint mid(cell->width() / 2, cell->height() / 2);
    QMouseEvent moveMid(QEvent::MouseMove, mid, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &moveMid);
    QCOMPARE(cell->Status().direction, 0);
    QCOMPARE(cell->cursor().shape(), Qt::OpenHandCursor);
    QMouseEvent pressMid(QEvent::MouseButtonPress, mid, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &pressMid);
    QCOMPARE(cell->Ctrl()->RunningPtzCommand(), -1);
    cell->Ctrl()->ShowPtzPanel(false);
    QCOMPARE(cell->cursor().shape(), Qt::ArrowCursor);
}

void TestLivePanel::mousePtzStops_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("released in the middle") << "middle";
    QTest::newRow("mouse leaves") << "leave";
    QTest::newRow("focus lost") << "focus";
    QTest::newRow("window deactivated") << "deactivate";
    QTest::newRow("cell closed") << "close";
    QTest::newRow("stream switched") << "stream";
}

// A move steered with the mouse runs only while the operator holds it in the cell: whatever
// takes the mouse, the keyboard or the picture away sends the camera its stop.
void TestLivePanel::mousePtzStops()
{
    QFETCH(QString, how);
    PreviewCellPanel panel;
    panel.resize(644, 364);
    panel.SetGridLayout(1, 1, 1, 1);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.OpenChannels(0, PreviewCellInfos{Cam(3)});
    PreviewCell* cell = panel.LiveCell(0);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
    cell->Ctrl()->ShowPtzPanel(true);
    const auto calls = [this] { return DeviceWorldTest::Simulator()->PtzCalls(QStringLiteral("127.0.0.1"), m_cam.port, 2); };
    const int before = calls().size();

    // Pressed in the left-up corner: the diagonal move 32 starts.
    const QPoint corner(5, 5);
    QMouseEvent move(QEvent::MouseMove, corner, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &move);
    QMouseEvent press(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(cell, &press);
    QTRY_COMPARE(calls().size(), before + 1);
    QCOMPARE(calls().last().command, 32);
    QVERIFY(!calls().last().stop);
    QCOMPARE(cell->Ctrl()->RunningPtzCommand(), 32);

    if (how == "middle") {
        const QPoint mid(cell->width() / 2, cell->height() / 2);
        QMouseEvent drag(QEvent::MouseMove, mid, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &drag);
        QMouseEvent release(QEvent::MouseButtonRelease, mid, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(cell, &release);
    } else if (how == "leave") {
        Hover(cell, false);
    } else if (how == "focus") {
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(cell, &out);
    } else if (how == "deactivate") {
        // The window hears it; its widgets hear it from the window.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(&panel, &deactivate);
    } else if (how == "close") {
        cell->StatusBar()->CloseButton()->click();
    } else if (how == "stream") {
        PreviewMenuCtrl* menu = PreviewCellPanel::SharedMenuCtrl();
        QVERIFY(menu);
        menu->Attach(cell->Ctrl(), panel.GetPanelMenu(), true);
        menu->OnStreamType(2);
    }
    QCOMPARE(cell->Ctrl()->RunningPtzCommand(), -1);
    QTRY_COMPARE(calls().size(), before + 2);
    QCOMPARE(calls().last().command, 32);
    QVERIFY(calls().last().stop);
    cell->Ctrl()->ShowPtzPanel(false);
}

void TestLivePanel::localRecording()
{
    PreviewCellPanel panel;
    panel.resize(640, 360);
    panel.SetGridLayout(1, 1, 1, 1);
    panel.show();
    panel.OpenChannels(0, PreviewCellInfos{Cam(7, 2)});
    PreviewCell* cell = panel.LiveCell(0);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
    QCOMPARE(cell->SetLocalRecord(true), 0);
    QTRY_COMPARE_WITH_TIMEOUT(cell->Ctrl()->LiveState().localRecording, 1, 20000);
    QTRY_VERIFY(cell->StatusBar()->IsRecording());
    QVERIFY(cell->StatusBar()->GetRecordDisplay()->IsRunning());
    // A second start of the controller is refused while one runs.
    QCOMPARE(cell->Ctrl()->LocalRecord(true), -27);
    QCOMPARE(cell->Ctrl()->LocalRecord(true), -27);
    // Recording keeps the status bar up after the mouse leaves.
    Hover(cell, true);
    QTRY_VERIFY(cell->StatusBar()->isVisible());
    Hover(cell, false);
    QTest::qWait(50);
    QVERIFY(cell->StatusBar()->isVisible());
    // The engine writes the file from the first key frame, named with its container's extension.
    const QFileInfo base(cell->Ctrl()->RecordPath());
    const auto files = [&base] {
        return QDir(base.absolutePath()).entryInfoList({base.fileName() + QStringLiteral("*")}, QDir::Files);
    };
    QTRY_VERIFY_WITH_TIMEOUT(!files().isEmpty() && files().first().size() > 0, 30000);
    const int shown = INFRA::FolderMessageBox::ShownCount();
    QCOMPARE(cell->SetLocalRecord(false), 0);
    QTRY_COMPARE_WITH_TIMEOUT(cell->Ctrl()->LiveState().localRecording, 0, 20000);
    QTRY_VERIFY(INFRA::FolderMessageBox::ShownCount() > shown);
    QVERIFY(INFRA::FolderMessageBox::LastShown().text.contains(base.fileName()));
    QTRY_VERIFY(!cell->StatusBar()->GetRecordDisplay()->IsRunning());
}

void TestLivePanel::localRecordingNeedsSpace()
{
    PreviewCellPanel panel;
    panel.resize(640, 360);
    panel.SetGridLayout(1, 1, 1, 1);
    panel.show();
    panel.OpenChannels(0, PreviewCellInfos{Cam(7, 2)});
    PreviewCell* cell = panel.LiveCell(0);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
    SightInfraTest::SetDiskFree(qint64(2) * 1024 * 1024 * 1024 - 1);
    QCOMPARE(cell->Ctrl()->LocalRecord(true), -22);
    // Through the cell: the task's failure toast names the code; nothing records.
    INFRA::NotifierManager::instance()->ResetLast();
    QCOMPARE(cell->SetLocalRecord(true), 0);
    QTRY_VERIFY_WITH_TIMEOUT(INFRA::NotifierManager::instance()->LastNotice().text.endsWith(QLatin1String("=-22")), 20000);
    QCOMPARE(cell->Ctrl()->LiveState().localRecording, 0);
    SightInfraTest::SetDiskFree(qint64(2) * 1024 * 1024 * 1024);
    QCOMPARE(cell->Ctrl()->LocalRecord(true), 0);
    QCOMPARE(cell->Ctrl()->LocalRecord(false), 0);
    SightInfraTest::SetDiskFree(RoomyDisk);
}

void TestLivePanel::automaticStreamFromMenu()
{
    // A cell of a 2 x 2 panel on the sub stream, set to automatic from its menu: the panel
    // answers main for that size and the cell switches.
    PreviewCellPanel panel;
    panel.resize(1280, 720);
    panel.SetGridLayout(2, 2, 1, 4);
    panel.show();
    panel.OpenChannels(0, PreviewCellInfos{Cam(3, 2)});
    PreviewCell* cell = panel.LiveCell(0);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
    QCOMPARE(cell->Ctrl()->LiveState().streamKind, 2);
    panel.SelectCell(0);
    PreviewMenuCtrl* menu = PreviewCellPanel::SharedMenuCtrl();
    menu->Attach(cell->Ctrl(), panel.GetPanelMenu(), true);
    menu->StreamAction(0)->trigger();
    QCOMPARE(cell->Ctrl()->LiveState().stream, 0);
    // The switch runs as a task of the cell's controller.
    QTRY_VERIFY_WITH_TIMEOUT(!AsyncTaskManager::Instance()->Contains(PreviewMenuCtrl::SwitchTaskName(cell->Ctrl())), 30000);
    QCOMPARE(cell->Ctrl()->LiveState().streamKind, 1);
    FrameStamp::Stamp s;
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s, MainWidth, MainHeight) && !s.sub && s.channel == 3, 30000);
    menu->UpdateTexts();
    QVERIFY(menu->StreamAction(0)->isChecked());
    // The third stream when the player runs it already: nothing switches, the choice is kept.
    menu->StreamAction(1)->trigger();
    QCOMPARE(cell->Ctrl()->LiveState().stream, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!AsyncTaskManager::Instance()->Contains(PreviewMenuCtrl::SwitchTaskName(cell->Ctrl())), 30000);
    QCOMPARE(cell->Ctrl()->LiveState().streamKind, 1);
}

void TestLivePanel::instantPlayback()
{
    PreviewCellPanel panel;
    panel.resize(640, 360);
    panel.SetGridLayout(1, 1, 1, 1);
    panel.show();
    panel.OpenChannels(0, PreviewCellInfos{Cam(9, 2)});
    PreviewCell* cell = panel.LiveCell(0);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
    // The channel has recorded since the world began: wait for a few seconds of it.
    QTest::qWait(3000);
    QCOMPARE(cell->StartInstantPlayback(1), 0);
    QTRY_COMPARE_WITH_TIMEOUT(cell->Ctrl()->LiveState().instantType, 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(cell->InstantBar(), 20000);
    InstantPlayBar* bar = cell->InstantBar()->GetBar();
    QVERIFY(!bar->GetPeriods().isEmpty());
    QCOMPARE(bar->GetStart(), 0);
    QVERIFY(bar->GetEnd() > 0 && bar->GetEnd() <= 40);
    // The recorded picture plays in the cell.
    FrameStamp::Stamp s;
    QTRY_VERIFY_WITH_TIMEOUT(AnyStampOf(cell, &s) && s.recorded && s.channel == 9, 30000);
    // No local recording starts while it replays; the same span again changes nothing.
    QCOMPARE(cell->SetLocalRecord(true), 0);
    QVERIFY(!AsyncTaskManager::Instance()->Contains(cell->TaskName("OnLocalRecord")));
    QCOMPARE(cell->StartInstantPlayback(1), 0);
    // The strip's play and close buttons show their pictures; paused, play shows another one.
    {
        ShippedPictures look;
        QVERIFY(look.loaded);
        QCOMPARE(BlankButtons(cell->InstantBar()), QStringList());
        QToolButton* play = cell->InstantBar()->PlayButton();
        QVERIFY(play->isChecked());
        const QImage playing = play->grab().toImage();
        play->setChecked(false);
        QVERIFY(play->grab().toImage() != playing);
        play->setChecked(true);
    }
    // The menu shows the stop entry; stopping brings the live picture back.
    QPointer<InstantPlayCtrlBar> strip = cell->InstantBar();
    QCOMPARE(strip->Stop(), 0);
    QTRY_VERIFY(!strip);
    QCOMPARE(cell->Ctrl()->LiveState().instantType, 0);
    QTRY_VERIFY_WITH_TIMEOUT(AnyStampOf(cell, &s) && !s.recorded && s.channel == 9, 30000);
}

void TestLivePanel::fisheyePicture()
{
    PreviewCellPanel panel;
    panel.resize(640, 360);
    panel.SetGridLayout(1, 1, 1, 1);
    panel.show();
    panel.OpenChannels(0, PreviewCellInfos{Cam(10, 2)});
    PreviewCell* cell = panel.LiveCell(0);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().frameWidth > 0, 30000);
    QCOMPARE(cell->Ctrl()->LiveState().frameWidth, cell->Ctrl()->LiveState().frameHeight);
    QVERIFY(cell->Ctrl()->IsSquareFrame());
    // The adaptive scale fills a 16:9 cell, but the lens's circle keeps its shape: the whole
    // picture is the square in the middle.
    QCOMPARE(cell->Ctrl()->LiveState().displayScale, 0);
    const int side = cell->Ctrl()->LiveState().frameWidth;
    const QRect view = cell->GetRenderView(0)->geometry();
    const QRect square(view.x() + (view.width() - view.height()) / 2, view.y(), view.height(), view.height());
    FrameStamp::Stamp s;
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s, side, side, square), 20000);
    QCOMPARE(s.channel, 10);
    QVERIFY(!StampOf(cell, &s, side, side));
    Hover(cell, true);
    PreviewToolBar* bar = PreviewCell::SharedToolBar();
    QTRY_COMPARE(bar->parentWidget(), cell);
    QVERIFY(!bar->Button(PreviewToolBar::BtnFisheye)->isHidden());
    Hover(cell, false);
    QTRY_VERIFY(!bar->IsAttached());
}

void TestLivePanel::sharedSmartStream()
{
    std::atomic<int> frames{0};
    IKelCallback callback(&frames, [](void* context, unsigned, void*, void* packet, void*) {
        ++*static_cast<std::atomic<int>*>(context);
        if (packet)
            static_cast<CPacket*>(packet)->Release();
        return 0;
    });
    PreviewCellPanel panel;
    panel.resize(1280, 360);
    panel.SetGridLayout(2, 1, 1, 2);
    panel.show();
    panel.EnableSmartOverlay(&callback);
    QVERIFY(panel.GetSmartCtrl());
    PreviewCellInfo a = Cam(4, 2), b = Cam(4, 2);
    a.smartOverlay = b.smartOverlay = 1;
    panel.OpenChannels(0, PreviewCellInfos{a, b});
    QCOMPARE(panel.GetSmartCtrl()->Streams().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::Simulator()->SmartStreams(QStringLiteral("127.0.0.1"), m_cam.port, 4), 1, 20000);
    // Closing the first keeps the stream; closing the second ends it.
    panel.LiveCell(0)->Stop();
    QCOMPARE(panel.GetSmartCtrl()->Streams().size(), 1);
    panel.LiveCell(1)->Stop();
    QVERIFY(panel.GetSmartCtrl()->Streams().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::Simulator()->SmartStreams(QStringLiteral("127.0.0.1"), m_cam.port, 4), 0, 20000);
    // With the overlay on, a list longer than the page fills only the page.
    panel.OpenChannels(0, PreviewCellInfos{a, b, Cam(5), Cam(6)});
    QCOMPARE(panel.GetCellTotal(), 2);
    panel.ResetCells();
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::Simulator()->SmartStreams(QStringLiteral("127.0.0.1"), m_cam.port, 4), 0, 20000);
}

void TestLivePanel::stitchingBar()
{
    PreviewCellPanel panel;
    panel.resize(640, 360);
    panel.SetGridLayout(1, 1, 1, 1);
    panel.show();
    panel.OpenChannels(0, PreviewCellInfos{Cam(11, 2)});
    PreviewCell* cell = panel.LiveCell(0);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->GetAbilities().stitching, 30000);
    Hover(cell, true);
    PreviewToolBar* bar = PreviewCell::SharedToolBar();
    QTRY_COMPARE(bar->parentWidget(), cell);
    QToolButton* button = bar->Button(PreviewToolBar::BtnStitching);
    QTRY_VERIFY(!button->isHidden());
    // Switched on: the bar sits centred at the top and reads the camera's distance.
    button->click();
    QVERIFY(button->isChecked());
    PreviewStitchingBar* strip = cell->StitchingBar();
    QVERIFY(strip);
    QCOMPARE(strip->pos(), QPoint((cell->width() - strip->width()) / 2, 1));
    QTRY_COMPARE_WITH_TIMEOUT(strip->Distance(), 50, 20000);
    QCOMPARE(strip->Slider()->value(), 11250);
    {
        // In the program's look the bar's close button and the tool bar's buttons have pictures.
        ShippedPictures look;
        QVERIFY(look.loaded);
        QCOMPARE(BlankButtons(strip), QStringList());
        QCOMPARE(BlankButtons(bar), QStringList());
        // The slider's scale (ticks and distances under the groove) stays visible.
        const QImage scale = strip->Slider()->grab().toImage();
        int bright = 0;
        for (int y = scale.height() / 2 + 3; y < scale.height(); ++y)
            for (int x = 0; x < scale.width() * 3 / 4; ++x)
                bright += qGray(scale.pixel(x, y)) > 200;
        QVERIFY2(bright > 30, qPrintable(QString::number(bright)));
        QVERIFY(panel.grab().save(QDir(ScreenshotDir()).filePath(QStringLiteral("tst_dorn_livepanel_stitching.png"))));
    }
    // The operator's choice reaches the camera, also while the bar's own read waits.
    QSignalSpy chosen(strip->Slider(), &StitchingSlider::realValueChanged);
    strip->Slider()->setValue(16000);
    QCOMPARE(chosen.size(), 1);
    const int metres = int(chosen.at(0).at(0).toDouble());
    QVERIFY(metres >= 100 && metres <= 200);
    QTRY_COMPARE_WITH_TIMEOUT(PreviewActionCtrl::DeviceCallsWaiting(), 0, 20000);
    int read = 0;
    QCOMPARE(cell->Ctrl()->QueryImageStitching([&read](int rc, int d) { read = rc == 0 ? d : -1; }), 0);
    QTRY_COMPARE_WITH_TIMEOUT(read, metres, 20000);
    // Its close button switches stitching off: the bar goes and the button is unchecked.
    QPointer<PreviewStitchingBar> gone = strip;
    strip->CloseButton()->click();
    QTRY_VERIFY(!gone);
    QVERIFY(!cell->StitchingBar());
    QVERIFY(!button->isChecked());
    Hover(cell, false);
    QTRY_VERIFY(!bar->IsAttached());
}

void TestLivePanel::dialogPlaysSub()
{
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(CellData::Lookup<IVMSDataCHN>(VMSType::Channel, m_chn.value(8)));
    QVERIFY(chn);
    PreviewDlg dlg;
    dlg.show();
    dlg.SetData(chn.Get());
    PreviewCell* cell = dlg.Panel()->LiveCell(0);
    QVERIFY(cell);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
    FrameStamp::Stamp s;
    QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s, SubWidth, SubHeight) && s.sub && s.channel == 8, 30000);
    QVERIFY(!dlg.IsIdle());
    // Its tool bar offers no alarm output and no audio, whatever the channel supports.
    Hover(cell, true);
    PreviewToolBar* bar = PreviewCell::SharedToolBar();
    QTRY_COMPARE(bar->parentWidget(), cell);
    QVERIFY(bar->Button(PreviewToolBar::BtnAlarmOut)->isHidden());
    QVERIFY(bar->Button(PreviewToolBar::BtnAudio)->isHidden());
    QVERIFY(!bar->Button(PreviewToolBar::BtnSnapshot)->isHidden());
    Hover(cell, false);
    QTRY_VERIFY(!bar->IsAttached());
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, 8, 1), 1, 20000);
    QCOMPARE(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, 8, 0), 0);
    // Closing ends the simulator's stream.
    dlg.OnClose();
    QVERIFY(dlg.IsIdle());
    QVERIFY(!cell->Ctrl()->Player());
    QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, 8, 1), 0, 20000);
    QVERIFY(cell->GetRenderViews().isEmpty() || !cell->GetRenderView(0)->isVisible());
}

void TestLivePanel::dialogData()
{
    PreviewDlg dlg;
    dlg.SetData(nullptr);
    QVERIFY(!dlg.GetData());
    // Another type is kept but opens nothing.
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(CellData::Lookup<IVMSDataDEV>(VMSType::Device, m_camId));
    dlg.SetData(dev.Get());
    QVERIFY(dlg.GetData());
    QVERIFY(dlg.GetData() != dev.Get());
    QCOMPARE(dlg.GetData()->GetID(), m_camId);
    QVERIFY(dlg.IsIdle());
    // A group video item twice: one clone kept, the cell goes on playing.
    auto item = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(IVMSDataGRPVideoItem::CreateObject());
    item->SetID(m_chn.value(4));
    item->SetGroupId(0);
    item->SetDevId(m_camId);
    item->SetChnIndex(4);
    dlg.SetData(item.Get());
    PreviewCell* cell = dlg.Panel()->LiveCell(0);
    QTRY_VERIFY_WITH_TIMEOUT(cell->Ctrl()->LiveState().liveOpen > 0, 20000);
    const KEL_PLAYER player = cell->Ctrl()->Player();
    IVMSData* firstClone = dlg.GetData();
    QSignalSpy closed(cell->Ctrl(), &VideoActionCtrl::sigCloseWnd);
    dlg.SetData(item.Get());
    QVERIFY(dlg.GetData() != firstClone);
    QCOMPARE(closed.size(), 0);
    QCOMPARE(cell->Ctrl()->Player(), player);
    dlg.OnClose();
    QVERIFY(dlg.IsIdle());
}

void TestLivePanel::fourDialogs()
{
    // Four dialogs, each with a cell 0: their tasks never refuse one another.
    std::vector<std::unique_ptr<PreviewDlg>> dialogs;
    for (int i = 1; i <= 4; ++i) {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(CellData::Lookup<IVMSDataCHN>(VMSType::Channel, m_chn.value(i)));
        QVERIFY(chn);
        dialogs.emplace_back(new PreviewDlg());
        dialogs.back()->show();
        dialogs.back()->SetData(chn.Get());
    }
    for (int i = 0; i < 4; ++i) {
        PreviewCell* cell = dialogs[size_t(i)]->Panel()->LiveCell(0);
        QVERIFY(cell->GetState(CellStateWorking));
        FrameStamp::Stamp s;
        QTRY_VERIFY_WITH_TIMEOUT(StampOf(cell, &s, SubWidth, SubHeight) && s.channel == i + 1, 30000);
    }
    for (int i = 1; i <= 4; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, i, 1), 1, 20000);
    for (auto& d : dialogs)
        d->OnClose();
    for (auto& d : dialogs)
        QVERIFY(d->IsIdle());
    for (int i = 1; i <= 4; ++i)
        QTRY_COMPARE_WITH_TIMEOUT(DeviceWorldTest::StreamSessions(QStringLiteral("127.0.0.1"), m_cam.port, i, 1), 0, 20000);
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication application(argc, argv);
    TestLivePanel test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_livepanel.moc"
