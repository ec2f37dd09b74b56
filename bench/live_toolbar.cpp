// UI-thread cost of moving the live cell tool bar over 16 bound cells: each attach runs all 13
// hooks (device lookups in the client library included). Printed as the median per attach and
// as a ratio to the toolkit's bare tool bar moved over the same cells in the same run. The
// device requests the hooks ask for run off the UI thread, in the page's workers.

#include "SubWinToolbar.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/GridToolBar.h>
#include <SightInfra/VideoPanel.h>
#include <test/DornTestStore.h>

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double MedianAttachMs(INFRA::GridToolBar& bar, INFRA::VideoPanel& panel, int rounds)
{
    std::vector<double> ms;
    QElapsedTimer clock;
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < 16; ++i) {
            clock.start();
            bar.Attach(panel.GetIndexGrid(i, false));
            bar.Refresh();
            ms.push_back(clock.nsecsElapsed() / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    CVMSApplication app(argc, argv);
    DornTestStore store("bench-toolbar-phrase1");
    if (!store.ok())
        return 1;
    app.SetServerHandle(store.h);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(QStringLiteral("Bench camera"));
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(9); // nothing answers there: the device stays offline
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(QStringLiteral("bench-pass-1"));
    dev->SetProtocal(QStringLiteral("vesk"));
    DornCreateData(store.h, VMSCategory::Device, dev.Get());

    INFRA::VideoPanel panel;
    panel.SetGridLayout(4, 4);
    panel.resize(1280, 720);
    panel.show();
    for (int i = 0; i < 16; ++i) {
        IVMSDataPanelGrid rec;
        rec.SetDevID(int(dev->GetID()));
        rec.SetChanIndex(i + 1);
        rec.SetBitRate(2048 * 1024);
        panel.GetIndexGrid(i, true)->SetGridData(&rec);
    }
    INFRA::GridToolBar bare;
    SubWinToolbar live;
    const int rounds = 20;
    MedianAttachMs(live, panel, 2); // warm up
    const double base = MedianAttachMs(bare, panel, rounds);
    const double ours = MedianAttachMs(live, panel, rounds);
    printf("live tool bar attach (13 hooks): median %.3f ms per cell; bare tool bar %.3f ms; ratio %.1f\n", ours, base,
           base > 0 ? ours / base : 0.0);
    bare.Detach();
    live.Detach();
    app.SetServerHandle(nullptr);
    return 0;
}
