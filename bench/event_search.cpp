// The alarm centre's event search over 100,000 stored events (one device, 64 channels, 30
// days): from OnSearch to the filled first page, against a plain SQLite read of the same rows
// from the same file in the same run. Prints both times and their ratio (best of a few runs).
//
//   bench_event_search [events = 100000] [runs = 3]

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "eventcenter/EventModel.h"
#include "eventcenter/PageEventSearch.h"

#include <DornClient/DornClient.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSPermWidget.h>
#include <test/DornEventsTest.h>
#include <test/DornTestStore.h>

#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>

#include <cstdio>

// The store is filled before the page is built, and every run then times three reads of it one
// after the other: the page's search, the plain SQL read and the service's query. Each figure
// keeps its own minimum, so the printed times may come from different runs.
int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is constructed, so it has to be set
    // before that. A platform chosen by the caller is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    CVMSApplication app(argc, argv);
    // atoi gives 0 for text that is no number, which becomes 1 here. The lower bound also keeps
    // the later division by total from dividing by zero.
    const int total = argc > 1 ? qMax(1, atoi(argv[1])) : 100000;
    const int runs = argc > 2 ? qMax(1, atoi(argv[2])) : 3;
    DornTestStore store;
    if (!store.ok()) {
        std::fprintf(stderr, "no store\n");
        return 1;
    }
    app.SetServerHandle(store.h);
    app.SetCurrentUser(store.user.Get());
    INFRA::VMSPermWidget::SetCurrentRights({}, 1);
    DORN_EVT_HANDLE evt = DornEVTGetHandle(store.h);
    DornESetRetention(evt, total + 1000, 30);

    // One recorder with 64 channels, all in one group.
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(QStringLiteral("bench nvr"));
    dev->SetAddress(QStringLiteral("10.0.0.9"));
    dev->SetGUID(QStringLiteral("bench-guid"));
    dev->SetType(1);
    dev->SetChanNumber(64);
    dev->SetEnabled(false);
    DornCreateData(store.h, VMSCategory::Device, dev.Get());
    for (int c = 1; c <= 64; ++c) {
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        chn->SetDeviceId(dev->GetID());
        chn->SetChnIndex(c);
        chn->SetChnName(QStringLiteral("cam %1").arg(c));
        DornCreateData(store.h, VMSCategory::Channel, chn.Get());
    }
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The channels are read back from the store by the device's ID, so the device and its channels
    // have to be created before this query and the group after it.
    DornQueryDataByObj(store.h, VMSType::Channel, channels.Get(), VMSType::Device, dev->GetID(), false);
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetName(QStringLiteral("bench"));
    group->InsertList(dev.Get(), channels.Get());
    DornCreateData(store.h, VMSCategory::Group, group.Get());

    // The events: spread over the last 30 days, every channel, a few kinds.
    const QDateTime end = QDateTime::currentDateTime();
    // Both ends are taken once and reused for the event times, the page's range and the plain
    // read, so all three refer to the same 30 days however long the filling takes.
    const QDateTime start = end.addDays(-30);
    const qint64 spanMs = start.msecsTo(end);
    {
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (int i = 0; i < total; ++i) {
            auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
            e->SetID(unsigned(i + 1));
            e->SetDevID(dev->GetID());
            // Every fifth event (i = 0, 5, 10 and so on) gets the second kind: 20,000 of 100,000,
            // the other 80,000 the first.
            e->SetEvent(i % 5 ? 0x3010002 : 0x3030008);
            e->SetCode(1);
            e->SetPriority(i % 3);
            e->SetDeviceType(1);
            // Channels count from 1 and wrap: i = 0 gives 1, i = 63 gives 64, i = 64 gives 1
            // again.
            const int channel = 1 + i % 64;
            e->SetChnID(channel);
            e->SetSrcID(channel);
            // The step is a whole number of milliseconds, rounded down, so no event lies after the
            // end. With 100,000 events over 30 days of 24 hours it is 2,592,000,000 / 100,000 =
            // 25,920 ms, and the last event starts 25.92 s before the end.
            e->SetTimeS(start.toMSecsSinceEpoch() + spanMs / total * i);
            e->SetTimeE(e->GetTimeS() + 5000);
            e->SetDeviceName(dev->GetName());
            e->SetChannelName(QStringLiteral("cam %1").arg(channel));
            e->SetAddress(dev->GetAddress());
            e->SetEVTDeviceID(0);
            e->GetEventACT();
            list->Add(e.Get());
        }
        // A partly filled store would make the times meaningless for the stated total, so anything
        // but the full count ends the run.
        if (DornTest::StoreEvents(evt, list.Get(), dev->GetGUID()) != total) {
            std::fprintf(stderr, "could not store the events\n");
            return 1;
        }
    }

    PageEventSearch page;
    VMSAppEvent ready(VMSAppEventType::CategoryReady);
    ready.SetIds({1, 3});
    // The event is handed to the page directly instead of being posted, because the group tree is
    // read right below.
    page.OnDataInitEvent(&ready);
    page.resize(1280, 720);
    page.show();
    QStandardItemModel* tree = page.GetGroupTree()->itemModel();
    for (int r = 0; r < tree->rowCount(); ++r) {
        if (tree->item(r)->text() == QLatin1String("bench"))
            tree->item(r)->setCheckState(Qt::Checked);
    }
    // A minute of margin on both sides keeps the first and last events off the edges of the range.
    // The plain read binds the same margins.
    page.findChild<QDateTimeEdit*>(QStringLiteral("m_StartTime"))->setDateTime(start.addSecs(-60));
    page.findChild<QDateTimeEdit*>(QStringLiteral("m_EndTime"))->setDateTime(end.addSecs(60));

    qint64 bestSearch = -1;
    qint64 bestPlain = -1;
    qint64 bestQuery = -1;
    int found = 0;
    int plainRows = 0;
    for (int run = 0; run < runs; ++run) {
        // The search as the operator starts it, until the first page shows.
        QEventLoop loop;
        // Connected before the search starts. A quit() that comes before exec() has no effect, so
        // the loop relies on SearchFinished arriving after OnSearch has returned, and it waits
        // without a time limit.
        QObject::connect(&page, &PageEventSearch::SearchFinished, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        page.OnSearch();
        loop.exec();
        QCoreApplication::processEvents();
        page.GetProxy()->rowCount();
        // repaint() paints at once, where update() would only schedule it, so the drawing of the
        // page falls inside the measured time.
        page.repaint();
        const qint64 searchNs = t.nsecsElapsed();
        found = page.GetEventModel()->GetRowCount();

        // The same rows read straight from the file.
        t.restart();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
            db.setDatabaseName(QString::fromUtf8(store.path) + QStringLiteral(".events"));
            db.open();
            QSqlQuery q(db);
            // Rows are only stepped through once, so the query need not cache those already
            // passed. This has to be set before exec().
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("SELECT id, evtdev, event, state, devtype, priority, times, timee, devname, "
                                     "chnname, addr, srcid, devid, chnid, notes, notify, writelog, mode, act "
                                     "FROM events WHERE times >= ? AND times <= ? ORDER BY times, id"));
            q.addBindValue(start.addSecs(-60).toMSecsSinceEpoch());
            q.addBindValue(end.addSecs(60).toMSecsSinceEpoch());
            q.exec();
            plainRows = 0;
            qint64 sum = 0;
            // Each value in its own type, as a reader of the rows would take it.
            while (q.next()) {
                // The getters follow the column order of the SELECT: numbers at 0 to 7 and 11 to
                // 17, the three texts at 8 to 10, and the act bytes at 18. A change to the column
                // list has to be carried over here.
                for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17})
                    sum += q.value(c).toLongLong();
                for (int c : {8, 9, 10})
                    sum += q.value(c).toString().size();
                sum += q.value(18).toByteArray().size();
                ++plainRows;
            }
            if (sum == 0)
                std::fprintf(stderr, "nothing read\n");
        }
        // The connection may be removed only once no QSqlDatabase or QSqlQuery uses it, hence the
        // inner block above. Removing it also lets the next run add the same name again. Opening
        // and closing count towards the plain time.
        QSqlDatabase::removeDatabase(QStringLiteral("plain"));
        const qint64 plainNs = t.nsecsElapsed();
        // The service's query alone (no page), to tell the parts apart.
        t.restart();
        {
            // The conditions come from the page's own controls, so this query asks for what the
            // page's search was set to.
            EventSearchConditions c = page.TakeConditions();
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            PageEventSearch::SearchEvents(c, list.Get());
        }
        const qint64 queryNs = t.nsecsElapsed();
        if (bestQuery < 0 || queryNs < bestQuery)
            bestQuery = queryNs;
        if (bestSearch < 0 || searchNs < bestSearch)
            bestSearch = searchNs;
        if (bestPlain < 0 || plainNs < bestPlain)
            bestPlain = plainNs;
    }
    std::fprintf(stdout, "events stored: %d, found by the search: %d, plain read: %d rows\n", total, found, plainRows);
    std::fprintf(stdout, "search to first page: %.1f ms, plain SQLite read: %.1f ms, ratio %.2f\n", bestSearch / 1e6,
                 bestPlain / 1e6, double(bestSearch) / double(qMax<qint64>(1, bestPlain)));
    std::fprintf(stdout, "of which the event service's query: %.1f ms\n", bestQuery / 1e6);
    std::fflush(stdout);
    // The store is declared after the application and so is destroyed before it. Clearing the
    // handle and the user here keeps the application from holding on to them past that point.
    app.SetServerHandle(nullptr);
    app.SetCurrentUser(nullptr);
    return 0;
}
