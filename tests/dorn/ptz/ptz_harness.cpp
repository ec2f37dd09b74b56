// A window to try the PTZ panel by hand until the live page hosts it: a simulated PTZ dome (the
// default world's PTZ-Dome) plays in a live cell beside the panel bound to it. Not a test.
// Usage: ptz_harness   (close the window to end)
#include "VideoPanelEngine.h"
#include "core/CVMSApplication.h"
#include "ptz/PTZWidget.h"
#include "ptz/PtzViewData.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QResource>
#include <QTest>

#include <cstdio>

// Sets everything up in the order the parts depend on each other: application, store, simulated
// dome, device record, window. A step that fails ends the program with 1; after that the result is
// the one of the event loop.
int main(int argc, char** argv)
{
    CVMSApplication app(argc, argv);
    QResource::registerResource(QStringLiteral(DORN_PROGRAM_DIR "/vmsres.xdll"));
    DornTestStore store("ptz-harness-store-1");
    if (!store.ok())
        return 1;
    CVMSApplication::GetInstance()->SetServerHandle(store.h);
    CVMSApplication::GetInstance()->SetCurrentUser(store.user.Get());

    // The default world's dome, on free ports.
    QFile file(QStringLiteral(DORN_DEFAULT_WORLD));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    KelWorldDevice dome;
    // Takes over the name, first channel, PTZ data and abilities of the dome from the world file.
    // The ports come from FreePort further down. If no entry has the name, dome.channels stays
    // empty, and that is what is tested before the device is added.
    for (const QJsonValue& v : QJsonDocument::fromJson(file.readAll()).object().value("devices").toArray()) {
        const QJsonObject d = v.toObject();
        if (d.value("name").toString() != QLatin1String("PTZ-Dome"))
            continue;
        const QJsonObject ch = d.value("channels").toArray().at(0).toObject();
        dome.name = d.value("name").toString();
        dome.channels << KelWorldChannel(ch.value("name").toString());
        dome.channels[0].ptz = ch.value("ptz").toObject();
        dome.channels[0].ptz3D = ch.value("ptz3D").toBool();
        for (const QJsonValue& a : d.value("abilities").toArray())
            dome.abilities << a.toInt();
    }
    dome.port = DeviceWorldTest::FreePort();
    dome.httpPort = DeviceWorldTest::FreePort();
    dome.password = QStringLiteral("harness-dome-1");
    dome.mainWidth = 960;
    dome.mainHeight = 540;
    if (dome.channels.isEmpty() || DeviceWorldTest::AddDevice(dome) != 0)
        return 1;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(dome.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(dome.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(dome.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    if (DornCreateData(store.h, VMSCategory::Device, dev.Get()) != 0 ||
        !DornTest::WaitDeviceState(store.h, dev->GetID(), 28, 0, 20000))
        return 1;
    unsigned channelId = 0;
    // The channel list is asked for repeatedly, because it can still be empty when the device
    // state is reached. Id 0 means no channel so far, and the wait gives up after 10 seconds.
    if (!QTest::qWaitFor([&] {
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornGetVideoChnList(store.h, dev->GetID(), list.Get());
            channelId = list->GetCount() > 0 ? list->GetDataByIndex(0)->GetID() : 0;
            return channelId != 0;
        }, 10000))
        return 1;
    // Reads the record again, so the panel is given what the store holds after the login and not
    // the object as it was first filled in.
    DornGetDev(store.h, dev->GetID(), dev.Get());

    // The engine has to be installed before PlayLive is called on the cell further down.
    MediaHelper::InstallVideoPanelEngine();
    QWidget window;
    window.setWindowTitle(QStringLiteral("PTZ panel"));
    window.resize(1280, 720);
    auto* layout = new QHBoxLayout(&window);
    auto* cells = new INFRA::VideoPanel(&window);
    cells->SetGridLayout(1, 1);
    layout->addWidget(cells, 1);
    auto* panel = new PTZWidget(&window);
    panel->setFixedWidth(313);
    panel->SetAdvanceFuncVisible(true);
    layout->addWidget(panel);
    window.show();
    INFRA::VideoGrid* cell = cells->GetIndexGrid(0, true);
    const QByteArray url = DeviceWorldTest::Simulator()->StreamUrls(QStringLiteral("127.0.0.1"), dome.port).value(0).toUtf8();
    cell->PlayLive(url);
    auto view = KelRefPtr<IVMSDataPRE>::Adopt(IVMSDataPRE::CreateObject());
    // Describes the cell to the panel: device and channel by their store ids, the channel index
    // counted from 1, and the same address the cell is playing. The panel is bound with index 0,
    // the one cell of the 1 by 1 layout.
    IVMSDataPanelGrid grid;
    grid.SetDevID(int(dev->GetID()));
    grid.SetChanID(int(channelId));
    grid.SetChanIndex(1);
    grid.SetStreamURL(url);
    view->AddGrid(grid);
    panel->OnSelectGridViewChanged(view.Get(), 0, cell, dev.Get());
    const int rc = app.exec();
    // Playback ends while the cell still exists, and the application drops the handle before the
    // store goes. The window is declared after the store and is therefore destroyed ahead of it.
    cell->StopPlay();
    CVMSApplication::GetInstance()->SetServerHandle(nullptr);
    return rc;
}
