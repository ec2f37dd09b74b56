// A window to look at the video wall page: a simulated decoder of four outputs and a camera of
// three channels, a 2 x 2 wall with two outputs, its first screen split in four and a camera on
// its first window, polled every 3 s. Not a test. Usage: videowall_harness [dialog | list]
// (dialog: the layout dialog with two outputs placed; list: the wall list popped up).
#include "../ShippedStyleSheet.h"
#include "WallWorld.h"
#include "core/CVMSApplication.h"
#include "videowall/DecoderView.h"
#include "videowall/PageAddVideoWall.h"
#include "videowall/PageVideoWall.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QResource>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// The device stored and logged in to; 0 when it does not come online.
unsigned Store(DORN_HANDLE h, const KelWorldDevice& w)
{
    const unsigned id = WallTest::StoreDevice(h, w.name, w);
    return id && DornTest::WaitDeviceState(h, id, 28, 0, 20000) ? id : 0;
}

using WallTest::ChannelOf;

} // namespace

int main(int argc, char** argv)
{
    CVMSApplication app(argc, argv);
    QTranslator translator;
    if (translator.load(QStringLiteral(DORN_PROGRAM_DIR "/res/translations/sight_en.qm")))
        app.installTranslator(&translator);
    qputenv("DORN_TEST_PROGRAM_DIR", DORN_PROGRAM_DIR);
    QResource::registerResource(QStringLiteral(DORN_PROGRAM_DIR "/vmsres.xdll"));
    app.setStyleSheet(ShippedStyleSheet());
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    DornTestStore store("wall-harness-store-1");
    if (!store.ok())
        return 1;
    CVMSApplication::GetInstance()->SetServerHandle(store.h);
    CVMSApplication::GetInstance()->SetCurrentUser(store.user.Get());
    INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);

    KelWorldDevice decoder, camera;
    decoder.name = QStringLiteral("Decoder-Wall");
    decoder.type = 5;
    decoder.password = QStringLiteral("harness-dec-1");
    for (int i = 1; i <= 4; ++i)
        decoder.channels << KelWorldChannel(QStringLiteral("HDMI%1").arg(i));
    camera.name = QStringLiteral("IPC-Hall");
    camera.password = QStringLiteral("harness-cam-1");
    // Small pictures at a low rate: the simulated decoder decodes every one of them.
    camera.mainWidth = 320;
    camera.mainHeight = 180;
    camera.subWidth = 160;
    camera.subHeight = 96;
    camera.fps = 10;
    camera.channels = {KelWorldChannel(QStringLiteral("Hall east")), KelWorldChannel(QStringLiteral("Hall west")),
                       KelWorldChannel(QStringLiteral("Stairs"))};
    if (DeviceWorldTest::AddDevice(decoder) != 0 || DeviceWorldTest::AddDevice(camera) != 0)
        return 1;
    const unsigned decId = Store(store.h, decoder), camId = Store(store.h, camera);
    if (!decId || !camId)
        return 1;
    DornTest::WaitIdle(store.h, 5000);
    const QVector<unsigned> outputs = WallTest::ChannelsOf(store.h, decId), cams = WallTest::ChannelsOf(store.h, camId);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DornGetDev(store.h, camId, dev.Get());
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("Hall"));
    for (unsigned id : cams)
        group->InsertItem(dev.Get(), ChannelOf(store.h, id).Get());
    DornAddGroup(store.h, group.Get());
    DornTest::WaitIdle(store.h, 5000);

    QTemporaryDir dir;
    PageVideoWall page(116);
    page.SetWallFile(dir.filePath(QStringLiteral("videowall.cfg")));
    page.resize(1280, 720);
    page.show();
    CVMSApplication::GetInstance()->LoadMeta();
    QTest::qWait(300);
    auto place = [&](PageAddVideoWall& d) {
        d.findChild<QLineEdit*>(QStringLiteral("videoWallWidthEdt"))->setText(QStringLiteral("2"));
        d.findChild<QLineEdit*>(QStringLiteral("videoWallHeightEdt"))->setText(QStringLiteral("2"));
        d.OnEditClick();
        d.Preview()->ChildAt(0)->DropObject(ChannelOf(store.h, outputs[0]).Get());
        d.Preview()->ChildAt(3)->DropObject(ChannelOf(store.h, outputs[1]).Get());
        // The screens show their outputs once the decoder told its display.
        QTest::qWaitFor([] { return DecoderView::PollsRunning() == 0; }, 20000);
    };
    if (mode == QLatin1String("dialog")) {
        page.SetDialogRunner([&](PageAddVideoWall& d) {
            d.resize(1200, 720);
            d.show();
            place(d);
            d.exec(INFRA::ShowWaitClose);
        });
    } else {
        page.SetDialogRunner([&](PageAddVideoWall& d) {
            place(d);
            d.OnConfirClick();
        });
    }
    page.OnAddVideoWallClick();
    QTest::qWaitFor([] { return DecoderView::PollsRunning() == 0; }, 20000);
    if (DecoderView* wall = page.WallView()) {
        if (DecoderView* screen = wall->ChildAt(0)) {
            screen->SetSplitMode(1);
            QTest::qWaitFor([] { return DecoderView::PollsRunning() == 0; }, 20000);
            if (DecoderView* window = screen->ChildAt(0))
                window->DropObject(ChannelOf(store.h, cams[0]).Get());
        }
    }
    if (mode == QLatin1String("list"))
        QTimer::singleShot(500, &page, [&] { page.OnShowWallListClick(); });
    const int rc = app.exec();
    CVMSApplication::GetInstance()->SetServerHandle(nullptr);
    return rc;
}
