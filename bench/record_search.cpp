// The classic playback page's record search: a simulated device with a day of 1,440 one-minute
// files on each of 16 channels, searched into 16 windows through the search manager (one worker,
// its files merged per window, handed to the synchronised-playback manager) and the first
// window's 1,440 rows filled into the record search panel's table. Printed:
//   search     from Start to the filled table, less the worker's fixed 1500 ms pause, against
//              the engine's own search of the same 16 channels (the baseline of this run, with
//              the ratio); what the managers, the merge and the table add: goal <= 100 ms;
//   merge      a sub-stream-first merge of 1,440 sub-stream and 1,440 main-stream files (every
//              other hour missing on the sub stream); goal <= 50 ms;
//   filter     one keystroke in the result filter over 1,440 rows; goal <= 16 ms.
// Usage: bench_record_search [-s SECONDS]   (repeats for about that long, 10 by default; best of
// the rounds)
#include "BenchSpin.h"
#include "CDisplayManager.h"
#include "IRecordSearchOwner.h"
#include "PlaybackResultModel.h"
#include "RecordSearch.h"
#include "RecordSearchManager.h"
#include "SearchManager.h"
#include "SubStreamFirst.h"
#include "WidgetResult.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTestStore.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Device channels count from 1 to 16, while windows and group items count from 0 to 15.
const int Channels = 16;
const char* const Password = "bench-rs-pass-1";

// Stands in for the playback page that the search panel expects as its owner. It keeps the widgets
// the panel hands over and gives them back on request; main later reads the result widget from
// here. The container and popup sit in QPointers, which turn null when the widget is deleted,
// whereas result and area are plain pointers.
class Owner : public IRecordSearchOwner
{
public:
    WidgetResult* result = nullptr;
    QPointer<INFRA::HelperContainer> container;
    QPointer<INFRA::FrameLessDialog> popup;
    QWidget* area = nullptr;
    void addChannel(unsigned, unsigned, int) override {}
    void SetSearchDay(int, int, int) override {}
    void ApplyPredefinedLayout(unsigned, int) override {}
    bool IsSyncLimitReached() const override { return false; }
    int GetSyncMax() const override { return 4; }
    WidgetResult* GetResultWidget() const override { return result; }
    void SetResultWidget(WidgetResult* w) override { result = w; }
    INFRA::HelperContainer* GetResultContainer() const override { return container.data(); }
    void SetResultContainer(INFRA::HelperContainer* c) override { container = c; }
    INFRA::FrameLessDialog* GetResultPopup() const override { return popup.data(); }
    void SetResultPopup(INFRA::FrameLessDialog* d) override { popup = d; }
    QWidget* GetVideoAreaParent() const override { return area; }
};

// Builds a file entry from a day start in epoch seconds and two offsets in seconds; File(day, 60,
// 120) is the minute from 00:01 to 00:02. The entry is newly allocated and goes straight into a
// list.
CKelFileDesc* File(qint64 day, int s, int e)
{
    auto* f = new CKelFileDesc;
    CKelTime ts, te;
    ts.SetTimeMS((day + s) * 1000);
    te.SetTimeMS((day + e) * 1000);
    f->SetTimeS(ts);
    f->SetTimeE(te);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    CVMSApplication app(argc, argv);
    // Keeps debug output of these categories out of the measured times.
    QLoggingCategory::setFilterRules(QStringLiteral("dorn.*.debug=false"));
    int seconds = 10;
    // The bound i + 1 < argc makes sure a value follows, so a trailing -s is ignored and the 10
    // seconds stay.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-s") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));

    DornTestStore store(Password);
    if (!store.ok()) {
        std::fprintf(stderr, "no store\n");
        return 1;
    }
    app.SetServerHandle(store.h);
    INFRA::VMSPermWidget::SetCurrentRights({2, 13}, 2);
    // Yesterday's local midnight, so that the whole recorded day lies in the past.
    const qint64 day = QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)).toSecsSinceEpoch();
    KelWorldDevice cam;
    cam.name = QStringLiteral("Bench recorder");
    cam.port = DeviceWorldTest::FreePort();
    cam.password = QString::fromLatin1(Password);
    // A day of 86400 s cut into 60 s files gives 1440 files a channel, or 23040 over 16 channels,
    // which the checks below count on.
    cam.fileSeconds = 60;
    for (int c = 1; c <= Channels; ++c) {
        KelWorldChannel ch(QStringLiteral("Lane %1").arg(c));
        ch.recordings = {KelWorldSpan{day, day + 86400, KelWorldRecordType::Schedule}};
        cam.channels << ch;
    }
    if (DeviceWorldTest::AddDevice(cam) != 0) {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(cam.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(cam.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(QString::fromLatin1(Password));
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    dev->SetChanNumber(Channels);
    DornCreateData(store.h, VMSCategory::Device, dev.Get());
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("Bench"));
    // The device is created in the store before this loop because each channel takes its id, and
    // the group is stored only once it holds all the channels.
    for (int i = 1; i <= Channels; ++i) {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(dev->GetID());
        chn->SetChnIndex(i);
        chn->SetChnName(QStringLiteral("Lane %1").arg(i));
        DornCreateData(store.h, VMSCategory::Channel, chn.Get());
        group->InsertItem(dev.Get(), chn.Get());
    }
    DornCreateData(store.h, VMSCategory::Group, group.Get());
    // The group is read back from the store; its video items are what the search gets, one for
    // each window.
    auto stored = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    DornGetGroup(store.h, group->GetID(), stored.Get());

    QWidget window;
    window.resize(1280, 720);
    Owner owner;
    owner.area = new QWidget(&window);
    owner.area->setGeometry(320, 0, 960, 720);
    CDisplayManager display(Channels);
    SearchManager search(&display, Channels);
    auto* panel = new RecordSearch(&window, &owner);
    panel->setGeometry(0, 0, 320, 720);
    panel->InitConnections(&display, &search);
    window.show();

    CKelTime start, end;
    start.SetTimeMS(day * 1000);
    // The last second of the day, not the next midnight. The final file, from 86340 to 86400,
    // still overlaps the range.
    end.SetTimeMS((day + 86399) * 1000);
    const QByteArray url = QStringLiteral("vesk://127.0.0.1:%1/").arg(cam.port).toUtf8();

    std::printf("load: ");
    // uptime writes to the same output from its own process, so the label has to be flushed first
    // to appear before it.
    std::fflush(stdout);
    std::system("uptime");
    double bestEngine = 1e9, bestSearch = 1e9, bestMerge = 1e9, bestFilter = 1e9;
    QElapsedTimer all;
    all.start();
    int rounds = 0;
    // At least two rounds run, however short the time asked for. The clock is checked only between
    // rounds, so the last one may run past it.
    while (rounds < 2 || all.elapsed() < seconds * 1000LL) {
        ++rounds;
        // The engine's own search of the 16 channels.
        {
            // The parameters and the list are ready before the clock starts, so only the search
            // itself is timed. A wrong file count is reported but does not stop the run.
            IKelFSSearchParam p(1);
            for (int c = 1; c <= Channels; ++c)
                p.AddChannel(0, c);
            p.SetTimeS(start);
            p.SetTimeE(end);
            CKelFileDescList out(true);
            QElapsedTimer t;
            t.start();
            KelMediaSearch(url.constData(), &p, &out, 0, "admin", Password);
            bestEngine = std::min(bestEngine, t.nsecsElapsed() / 1e6);
            if (out.GetCount() != 1440 * Channels)
                std::fprintf(stderr, "engine found %d files\n", out.GetCount());
        }
        // Through the search manager into 16 windows, and the first window's table.
        {
            // The same manager serves every round, so it is reset before the times and workers are
            // set again.
            RecordSearchManager* m = search.GetRecordSearchManager(0);
            m->Reset();
            m->SetType(0);
            m->SetSubtype(0);
            m->SetTimes(&start, &end);
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            for (int i = 0; i < Channels; ++i)
                list->Add(stored->GetVideoItemByIndex(i));
            m->CreateWorkers(list.Get(), 1);
            int ends = 0;
            // One end signal is expected for each window, and the table is filled only at the
            // 16th, so the time covers all windows. The lambda refers to ends, which lives only in
            // this block; it has to be disconnected before the block is left.
            QMetaObject::Connection c = QObject::connect(&search, &SearchManager::signalSearchEnd, [&](int, int, int, int wnd) {
                if (++ends == Channels)
                    panel->ShowWindowResults(0);
                (void)wnd;
            });
            QElapsedTimer t;
            t.start();
            m->Start();
            // Both conditions are needed: from the second round on, the model may still hold 1440
            // rows of the round before. The wait gives up after 60 s.
            BenchSpin::SpinUntil([&] { return ends == Channels && panel->ResultModel()->rowCount() == 1440; }, 60000);
            // Takes off the worker's fixed pause, so a run of 1620 ms counts as 120 ms.
            bestSearch = std::min(bestSearch, t.nsecsElapsed() / 1e6 - 1500);
            QObject::disconnect(c);
            if (panel->ResultModel()->rowCount() != 1440)
                std::fprintf(stderr, "table holds %d rows\n", panel->ResultModel()->rowCount());
        }
        // Sub stream first over 1,440 + 1,440 files.
        {
            // Plays the device for the merge by making its files in memory. It returns 0 when the
            // range holds at least one file and -3 when it holds none.
            auto fn = [&](IKelFSSearchParam* p, CKelFileDescList* out) {
                const int s = int(p->GetTimeS().GetTime() - day), e = int(p->GetTimeE().GetTime() - day);
                for (int f = 0; f < 1440; ++f) {
                    const int fs = f * 60, fe = fs + 60;
                    // Touching ends do not count as overlap: for a range starting at 60, the file
                    // from 0 to 60 is skipped and the one from 60 to 120 is kept.
                    if (fe <= s || fs >= e)
                        continue;
                    // Stream type 1 lacks the odd hours: a file starting at 3660 is in hour 1 and
                    // left out, one at 7200 is in hour 2 and kept. The whole day thus gives 720
                    // files here and 1440 for type 0.
                    if (p->GetStreamType() == 1 && (fs / 3600) % 2 == 1)
                        continue;
                    out->Add(File(day, fs, fe));
                }
                return out->IsEmpty() ? -3 : 0;
            };
            IKelFSSearchParam p(1);
            p.SetTimeS(start);
            p.SetTimeE(end);
            CKelFileDescList out(true);
            // The two whole-day searches are the device's work; time the merge around them.
            CKelFileDescList sub(true), main(true);
            p.SetStreamType(1);
            fn(&p, &sub);
            p.SetStreamType(0);
            fn(&p, &main);
            QElapsedTimer t;
            t.start();
            SubStreamFirst::Search(fn, &p, &out);
            bestMerge = std::min(bestMerge, t.nsecsElapsed() / 1e6);
        }
        // One keystroke in the result filter.
        {
            // The result widget is known only after the panel has handed it to the owner, so this
            // step has to follow the search. The field is found by its object name and has to keep
            // it.
            auto* filter = owner.result->findChild<QLineEdit*>(QStringLiteral("lineEditFilter"));
            // The text of the round before is removed and the effects get 20 ms to run outside the
            // measured time. Without this, setting the same text again would signal no change and
            // there would be nothing to measure.
            filter->clear();
            BenchSpin::Spin(20);
            QElapsedTimer t;
            t.start();
            filter->setText(QStringLiteral("12:3"));
            // Work that the text change put in the event queue runs here, so it counts towards the
            // time.
            QCoreApplication::processEvents();
            bestFilter = std::min(bestFilter, t.nsecsElapsed() / 1e6);
        }
    }
    std::printf("rounds %d\n", rounds);
    // The ratio and the difference compare the best rounds, which need not be the same round: 180
    // ms against 120 ms prints 1.50 and 60 ms. The lower limit of 0.001 avoids a division by zero.
    std::printf("search  %.1f ms beyond the 1500 ms pause; engine's own search %.1f ms (ratio %.2f); managers, merge and "
                "table %.1f ms (goal <= 100 ms)\n",
                bestSearch, bestEngine, bestSearch / std::max(0.001, bestEngine), bestSearch - bestEngine);
    std::printf("merge   %.1f ms (goal <= 50 ms)\n", bestMerge);
    std::printf("filter  %.1f ms (goal <= 16 ms)\n", bestFilter);
    // The window would delete the panel too, but only after owner, display and search are gone,
    // because they were declared later. Deleting it here lets it end while the objects it was
    // given still exist.
    delete panel;
    // The store's connection goes with the store.
    app.SetServerHandle(nullptr);
    return 0;
}
