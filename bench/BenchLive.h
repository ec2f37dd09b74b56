#pragma once
// What the live-panel benchmarks share: a live cell that counts the frames the engine hands it
// and its panel, and the simulated devices of sixteen channels, stored for the client, with the
// channel records the device link makes once each has logged in.

#include "PreviewCell.h"
#include "PreviewCellPanel.h"

#include "BenchSimulator.h"
#include "BenchSpin.h"

#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/RenderView.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DornTest.h>
#include <test/SightInfraTest.h>

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>

extern "C" {
#include <libavutil/log.h>
}

namespace BenchLive {

// Before the application object: the offscreen platform unless one is set.
inline void UseOffscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// After it: the decoders' own log quiet, the rights of the super account, and the seconds per
// panel of the command line (10 unless given).
inline int SetUp(int argc, char** argv)
{
    av_log_set_level(AV_LOG_FATAL);
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    return argc > 1 ? std::max(1, atoi(argv[1])) : 10;
}

// The live page's cell, counting the frames the engine hands it.
class CountingCell : public PreviewCell
{
public:
    using PreviewCell::PreviewCell;
    int OnStreamMessage(void* param, unsigned code, void* packet) override
    {
        if (code == KelNotice::Frame)
            ++sent;
        return PreviewCell::OnStreamMessage(param, code, packet);
    }
    qint64 Presented() const
    {
        INFRA::RenderView* v = GetRenderView(0);
        return v ? SightInfraTest::PresentedFrames(v) : 0;
    }
    std::atomic<qint64> sent{0};
};

class CountingPanel : public PreviewCellPanel
{
public:
    using PreviewCellPanel::PreviewCellPanel;
    CountingCell* At(int i) { return static_cast<CountingCell*>(GetCellByIndex(i)); }

protected:
    Cell* CreateCell() override { return new CountingCell(this); }
};

struct Channel
{
    unsigned devId = 0;
    unsigned chnId = 0;
    int index = 0;
    QString subUrl;
    QString mainUrl;
};

// count devices "bench 1" .. of 16 channels each, with the benchmarks' device password.
inline QList<KelWorldDevice> Devices(int count)
{
    QList<KelWorldDevice> devices;
    for (int d = 0; d < count; ++d) {
        KelWorldDevice dev;
        dev.name = QStringLiteral("bench %1").arg(d + 1);
        dev.password = QStringLiteral("bench-pass-1");
        for (int c = 1; c <= 16; ++c)
            dev.channels.append(KelWorldChannel(QStringLiteral("Cam %1").arg(c)));
        devices << dev;
    }
    return devices;
}

// The simulator in this process in bench mode (pre-encoded loops, no probe, relay or control
// port) serving the devices, whose addresses and ports it fills in; false after a message on
// stderr.
inline bool StartInProcess(DeviceSimulator& sim, QList<KelWorldDevice>& devices)
{
    DeviceSimulatorOptions options;
    options.probePort = options.relayPort = options.controlPort = -1;
    options.video.preEncodedSeconds = 4;
    QString error;
    if (!sim.Start(options, &error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return false;
    }
    for (KelWorldDevice& dev : devices) {
        if (!sim.AddDevice(dev, &error)) {
            std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
            return false;
        }
    }
    return true;
}

// Each device stored for the client and online, and its channel records (16 a device, waited
// for up to 20 s) with the stream addresses urls gives them; empty after a message on stderr
// when a device did not come online.
inline QList<Channel> StoredChannels(DORN_HANDLE h, const QList<KelWorldDevice>& devices,
                                     const std::function<void(const KelWorldDevice&, Channel&)>& urls)
{
    QList<Channel> channels;
    for (int d = 0; d < devices.size(); ++d) {
        const KelWorldDevice& dev = devices.at(d);
        const unsigned id = StoreDevice(h, dev);
        if (!id || !DornTest::WaitDeviceState(h, id, 28, 0, 30000)) {
            std::fprintf(stderr, "device %d did not come online\n", d + 1);
            return {};
        }
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QElapsedTimer wait;
        wait.start();
        while (DornGetVideoChnList(h, id, list.Get()) < 16 && wait.elapsed() < 20000) {
            list->Clear();
            BenchSpin::Idle(100);
        }
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* chn = VMSDataCast<IVMSDataCHN>(list->GetDataByIndex(i));
            if (!chn)
                continue;
            Channel c;
            c.devId = id;
            c.chnId = chn->GetID();
            c.index = chn->GetChnIndex();
            urls(dev, c);
            channels << c;
        }
    }
    return channels;
}

inline double Median(QVector<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace BenchLive
