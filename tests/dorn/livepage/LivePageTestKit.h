#pragma once
// What the live page's test programs share: the application's store, a few object makers, the
// drag message of the group tree, opening a screen's page, and simulated cameras whose pictures
// the cells show.

#include "core/CVMSApplication.h"
#include "preview/PagePreview.h"
#include "support/AppStore.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/NotifierManager.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VideoPanel.h>
#include <test/DeviceWorldTest.h>
#include <test/FrameStamp.h>
#include <test/DornTest.h>
#include <test/DornTestStore.h>

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QtTest>

#include <memory>

namespace LivePageTest {

inline CVMSApplication* app()
{
    return CVMSApplication::GetInstance();
}

inline INFRA::NotifierManager* notices()
{
    return INFRA::NotifierManager::instance();
}

using ::AppStore;

template <class T>
KelRefPtr<T> Make()
{
    return KelRefPtr<T>::Adopt(T::CreateObject());
}

// The group tree's drag message: a whole group (source 0) or some of its channels (source 1).
inline QString DragMessage(int source, unsigned group, const QList<unsigned>& ids)
{
    KelRefPtr<PreviewDragDropMSg> msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg());
    msg->SetSourceType(source);
    msg->SetGroupId(group);
    msg->SetIDs(ids);
    return QString::fromStdString(msg->ToJsonString());
}

// A preview screen of the store's user.
inline unsigned AddScreen(DornTestStore& store, const QString& name = QStringLiteral("Screen"))
{
    auto screen = Make<IVMSDataPreviewScreen>();
    screen->SetName(name);
    screen->SetUsrID(store.user->GetID());
    DornCreatePreviewScreen(store.h, screen.Get());
    return screen->GetID();
}

// The page of a screen at 1280 x 720, loaded; its data initialised through the dispatcher.
inline std::unique_ptr<PagePreview> OpenPage(unsigned screen, unsigned meta = 0)
{
    auto page = std::make_unique<PagePreview>(int(501 + screen));
    page->InitData(int(meta));
    page->resize(1280, 720);
    if (!page->IsInitialised())
        app()->LoadMeta();
    [&] { QTRY_VERIFY(page->IsInitialised()); }();
    page->OnLoad();
    return page;
}

// Waits until the page shows preview data with `records` cell records; notices already queued
// are applied too, so the count is the settled one.
inline bool WaitRecords(DORN_HANDLE h, PagePreview* page, int records)
{
    QElapsedTimer t;
    t.start();
    while (!(page->PreviewData() && page->PreviewData()->GetGridsCount() == records) && t.elapsed() < 10000)
        QTest::qWait(10);
    DornTest::WaitIdle(h, 5000);
    QTest::qWait(20);
    return page->PreviewData() && page->PreviewData()->GetGridsCount() == records;
}

// A camera of the in-process device simulator that the store knows, logged in, its channels in
// one group (ids in channel order). Its pictures are small, so that their stamps read in small
// cells too.
struct WorldSite
{
    KelWorldDevice cam;
    unsigned dev = 0, group = 0;
    QList<unsigned> channels;
};
constexpr int WorldWidth = 256, WorldHeight = 144;

inline bool AddWorldSite(DORN_HANDLE h, WorldSite* site, const QString& name, int channels, int width = WorldWidth,
                         int height = WorldHeight)
{
    KelWorldDevice& cam = site->cam;
    cam.name = name;
    cam.port = DeviceWorldTest::FreePort();
    cam.password = QStringLiteral("world-pass-42");
    cam.mainWidth = cam.subWidth = width;
    cam.mainHeight = cam.subHeight = height;
    cam.fps = 10;
    for (int i = 1; i <= channels; ++i)
        cam.channels << KelWorldChannel(QStringLiteral("%1 %2").arg(name).arg(i));
    if (DeviceWorldTest::AddDevice(cam) != 0)
        return false;
    auto dev = Make<IVMSDataDEV>();
    dev->SetName(name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(cam.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(cam.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    if (DornCreateData(h, VMSCategory::Device, dev.Get()) != 0 || !DornTest::WaitDeviceState(h, dev->GetID(), 28, 0, 20000))
        return false;
    site->dev = dev->GetID();
    auto list = Make<IVMSList>();
    QElapsedTimer t;
    t.start();
    while ((list->Clear(), DornGetVideoChnList(h, site->dev, list.Get()) != channels) && t.elapsed() < 10000)
        QTest::qWait(20);
    if (list->GetCount() != channels)
        return false;
    QMap<int, IVMSData*> byIndex;
    for (int i = 0; i < list->GetCount(); ++i)
        if (auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i)))
            byIndex.insert(chn->GetChnIndex(), chn);
    auto g = Make<IVMSDataGRP>();
    g->SetName(name);
    site->channels.clear();
    for (IVMSData* chn : byIndex) {
        g->InsertItem(dev.Get(), chn);
        site->channels << chn->GetID();
    }
    if (DornAddGroup(h, g.Get()) != 0)
        return false;
    site->group = g->GetID();
    return site->channels.size() == channels;
}

// The stamp of the picture a cell shows, read at the world site's picture size.
inline bool ShownStamp(INFRA::VideoGrid* cell, FrameStamp::Stamp* s)
{
    QWidget* view = cell ? cell->GetPlayView() : nullptr;
    if (!view || !view->isVisible() || !cell->IsPlaying())
        return false;
    const QImage img = view->grab()
                           .toImage()
                           .scaled(WorldWidth, WorldHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    return FrameStamp::Decode(img.constBits() + 1, img.width(), img.height(), img.bytesPerLine(), 3, s);
}

// The cell shows live pictures of that channel (1-based) of the site's camera; of its stream
// 1 (main) or 2 (sub), or of either for 0.
inline bool ShowsChannel(INFRA::VideoGrid* cell, const WorldSite& site, int channel, int stream = 0)
{
    FrameStamp::Stamp s;
    return ShownStamp(cell, &s) && s.devicePort == site.cam.port && s.channel == channel && !s.recorded &&
           (stream == 0 || s.sub == (stream == 2));
}

} // namespace LivePageTest
