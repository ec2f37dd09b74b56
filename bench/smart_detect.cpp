// The smart detection page (page 114) fed by four channels at 25 results a second each, as the
// media engine's callback threads would feed it, for 60 s (-s SECONDS for a quick run).
// Printed, each beside its goal or as a ratio to a baseline taken in the same run:
//   callback     the page's handling of one smart frame on the feeding thread, against one
//                write of the same scene JPEG to a file in the same folder (goal <= 0.2 x: the
//                engine thread does no disk work);
//   stall        the worst lateness of a 1 ms UI-thread timer while the results arrive and the
//                cards refresh, after the first second (goal <= 16 ms);
//   pictures     files found in the snapshot folder against the pictures the frames carried
//                (goal: every one written).
// Usage: bench_smart_detect [-s SECONDS]

#include "core/CVMSApplication.h"
#include "smart/PageSmartDetect.h"
#include "smart/RealtimeResultListPanel.h"
#include "smart/SmartThreads.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelMsg.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelRefPtr.h>
#include <KelFSBase/IKelSmartFrame.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <test/DornTestStore.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kChannels = 4;
constexpr int kRate = 25;
constexpr int kPort = 39911; // only in addresses: nothing listens or connects

QByteArray Jpeg(const QImage& img)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG", 85);
    return bytes;
}

CPacket* Packet(const QByteArray& jpeg, const CKelTime& t)
{
    auto* p = new CPacket;
    p->SetData(jpeg);
    p->SetTime(t);
    return p;
}

// One smart frame as the engine hands it on: a 1280 x 720 scene, one object with its crop.
IKelSmartFrame* Frame(int type, int channel, int id, const QByteArray& scene, const QByteArray& crop)
{
    auto* f = new IKelSmartFrame;
    CKelTime t;
    t.FillCurrentTime(false);
    f->SetHead(type, channel, t.GetTimeMS());
    f->SetScene(Packet(scene, t));
    tag_KelSMART_PICINFO info{};
    KelSmartRecord::SetText(info.textA, 32, QStringLiteral("Bench"));
    KelSmartRecord::SetText(info.textB, 32, QStringLiteral("Ch%1").arg(channel));
    f->SetPicInfo(QByteArray(reinterpret_cast<const char*>(&info), sizeof info));
    IKelSmartObject* o = nullptr;
    if (type == 0) {
        auto* face = new IKelSmartFace;
        f->AddFace(face);
        o = face;
    } else if (type == 2) {
        auto* body = new IKelSmartHumanShape;
        f->AddHumanShape(body);
        o = body;
    } else {
        auto* v = new IKelSmartVehicleShape;
        f->AddVehicleShape(v);
        o = v;
    }
    o->Set(id, QRect(100, 100, 160, 240));
    o->SetPicInfo(info);
    o->SetPackets(Packet(crop, t), type == 0 ? Packet(crop, t) : nullptr);
    return f;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    int seconds = 60;
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "-s") == 0)
            seconds = qMax(1, atoi(argv[i + 1]));
    CVMSApplication app(argc, argv);
    QTemporaryDir dir;
    DornConfiguration::GetDornConfig()->GetFileOption().snapshotPath = dir.path();

    DornTestStore store("Bench-Smart-Phrase1");
    if (!store.ok()) {
        std::fprintf(stderr, "store failed\n");
        return 1;
    }
    app.SetServerHandle(store.h);
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(QStringLiteral("Bench"));
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(kPort);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetAccessUrl(QStringLiteral("vesk://127.0.0.1:%1/").arg(kPort));
    DornCreateData(store.h, VMSCategory::Device, dev.Get());
    std::vector<unsigned> channels;
    for (int c = 1; c <= kChannels; ++c) {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(dev->GetID());
        chn->SetChnIndex(c);
        chn->SetChnName(QStringLiteral("Ch%1").arg(c));
        DornCreateData(store.h, VMSCategory::Channel, chn.Get());
        channels.push_back(chn->GetID());
    }

    auto* page = new PageSmartDetect(114);
    page->resize(1280, 720);
    page->show();
    for (int c = 1; c <= kChannels; ++c)
        page->RegisterSmartStream(dev->GetID(), channels[size_t(c - 1)], unsigned(c));
    page->ResultList()->Build();

    QImage scene(1280, 720, QImage::Format_RGB32);
    QPainter painter(&scene);
    for (int y = 0; y < 720; y += 8)
        for (int x = 0; x < 1280; x += 8)
            painter.fillRect(x, y, 8, 8, QColor((x * 7) & 255, (y * 5) & 255, (x + y) & 255));
    painter.end();
    const QByteArray sceneJpeg = Jpeg(scene);
    const QByteArray cropJpeg = Jpeg(scene.copy(100, 100, 160, 240));

    // Baseline: one write of the scene JPEG into the same folder, 50 times.
    std::vector<double> writes;
    QDir().mkpath(dir.filePath(QStringLiteral("baseline")));
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer t;
        t.start();
        QFile f(dir.filePath(QStringLiteral("baseline/%1.jpg").arg(i)));
        f.open(QIODevice::WriteOnly);
        f.write(sceneJpeg);
        f.close();
        writes.push_back(t.nsecsElapsed() / 1000.0);
    }
    QDir(dir.filePath(QStringLiteral("baseline"))).removeRecursively();

    // The UI thread's lateness: a 1 ms timer, woken late by whatever the UI thread did.
    std::atomic<bool> running{true};
    qint64 worstStall = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    // The first second (the page's first layouts and paints) is not counted.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now > 1000000000LL)
            worstStall = qMax(worstStall, (now - last) / 1000000 - 1);
        last = now;
    });
    tick.start();

    std::atomic<int> pictures{0}, frames{0};
    std::vector<std::vector<double>> times(kChannels);
    std::atomic<int> nextId{1};
    std::vector<std::thread> feeders;
    for (int c = 1; c <= kChannels; ++c) {
        feeders.emplace_back([&, c] {
            const QString url = QStringLiteral("vesk://127.0.0.1:%1/mode=smart&idc=%2").arg(kPort).arg(c);
            CKelUrl u(url.toUtf8().constData());
            const qint64 period = 1000000000LL / kRate;
            QElapsedTimer t;
            t.start();
            for (int n = 0; running.load(); ++n) {
                const int type = n % 3 == 0 ? 0 : n % 3 == 1 ? 2 : 3;
                IKelSmartFrame* f = Frame(type, c, nextId++, sceneJpeg, cropJpeg);
                CKelMsg msg(0, &u, reinterpret_cast<void*>(intptr_t(type)));
                QElapsedTimer one;
                one.start();
                page->OnSmartMessage(2131, f, &msg);
                times[size_t(c - 1)].push_back(one.nsecsElapsed() / 1000.0);
                delete f;
                pictures += type == 0 ? 3 : 2;
                ++frames;
                const qint64 due = qint64(n + 1) * period;
                const qint64 wait = due - t.nsecsElapsed();
                if (wait > 0)
                    std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
            }
        });
    }
    QTimer::singleShot(seconds * 1000, [&] { running = false; });
    while (running.load())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    for (auto& f : feeders)
        f.join();
    tick.stop();
    // Let the picture thread finish, then count what it wrote.
    QElapsedTimer drain;
    drain.start();
    while (page->GetPictureSave()->Pending() > 0 && drain.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(50);
    int files = 0;
    for (QDirIterator it(dir.filePath(QStringLiteral("smartSnapshot")), QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++files;
    std::vector<double> all;
    for (auto& v : times)
        all.insert(all.end(), v.begin(), v.end());
    const double cb = Median(all), wr = Median(writes);
    std::printf("bench_smart_detect: %d channels x %d results/s for %d s, %d frames, cards %d\n", kChannels, kRate, seconds,
                frames.load(), page->ResultList()->ListWidget() ? page->ResultList()->CardCount() : 0);
    std::printf("  callback   median %.1f us per frame, one JPEG write %.1f us: %.3f x (goal <= 0.2 x)\n", cb, wr,
                wr > 0 ? cb / wr : 0.0);
    std::printf("  stall      worst UI-thread lateness %lld ms (goal <= 16 ms)\n", static_cast<long long>(worstStall));
    std::printf("  pictures   %d written of %d (dropped %d) (goal: all)\n", files, pictures.load(),
                page->GetPictureSave()->Dropped());
    delete page;
    // The store goes first: the application must not close its connection again.
    app.SetServerHandle(nullptr);
    std::fflush(stdout);
    return 0;
}
