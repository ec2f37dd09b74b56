// Device events on the real intake path: 8 simulated devices each raise alarms with the
// simulator's "events <port> alarm 1 <per second> <seconds>" command; the store's device reader
// takes them into the embedded event service and its SQLite event store, and the alarm centre
// (real-time table and linkage) shows them. What counts is the event store's rows. Prints the
// rate the path carried, the backlog after the burst, the events lost, the longest UI stall (how
// late a 5 ms timer of the UI thread came), and the writer's time per stored row as a ratio to
// a plain SQLite batch insert of the same rows (same columns and indexes, 500 rows a
// transaction) measured in the same run.
//
//   bench_event_intake [seconds = 60] [events per second, all devices = 1000]

#include "core/AppStartup.h"
#include "core/CVMSApplication.h"
#include "BenchAlarm.h"
#include "eventcenter/AlarmSoundPlayer.h"
#include "eventcenter/EventCenterModule.h"
#include "eventcenter/PageEventCenter.h"
#include "eventcenter/RealtimeEventStore.h"
#include "eventcenter/VMSFacility.h"

#include <DevSimWorld.h>
#include <DeviceSimulator.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Customization.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <test/DeviceWorldTest.h>
#include <test/DornEventsTest.h>
#include <test/DornTestStore.h>
#include <test/SightInfraTest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QResource>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace {

const int kDevices = 8;
const char* const kPassword = "intake-bench-1";

// How late a 5 ms timer of the UI thread comes, at worst.
struct StallClock
{
    qint64 longestNs = 0;
    QElapsedTimer tick;
    QTimer timer;
    void Start()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            longestNs = qMax(longestNs, tick.nsecsElapsed() - 5000000);
            tick.restart();
        });
        longestNs = 0;
        tick.start();
        timer.start();
    }
};

using BenchAlarm::RunUntil;
using BenchAlarm::SilentPlayer;

// The rows of the event store, copied into a new SQLite file with the same columns and indexes,
// 500 a transaction with one prepared statement: seconds taken, or -1.
double PlainBatchInsert(const QString& eventStore, const QString& copyFile, int* rowsOut)
{
    double seconds = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(copyFile);
        if (!db.open())
            return -1;
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS src"));
        q.addBindValue(eventStore);
        if (!q.exec())
            return -1;
        q.exec(QStringLiteral("CREATE TABLE events AS SELECT * FROM src.events WHERE 0"));
        QStringList indexes;
        q.exec(QStringLiteral("SELECT sql FROM src.sqlite_master WHERE type = 'index' AND tbl_name = 'events' "
                              "AND sql IS NOT NULL"));
        while (q.next())
            indexes << q.value(0).toString();
        for (const QString& sql : indexes)
            q.exec(sql);
        std::vector<QVariantList> rows;
        int columns = 0;
        q.exec(QStringLiteral("SELECT * FROM src.events ORDER BY id"));
        while (q.next()) {
            columns = q.record().count();
            QVariantList row;
            for (int c = 0; c < columns; ++c)
                row << q.value(c);
            rows.push_back(row);
        }
        q.finish();
        q.exec(QStringLiteral("DETACH DATABASE src"));
        QStringList marks;
        for (int c = 0; c < columns; ++c)
            marks << QStringLiteral("?");
        QElapsedTimer clock;
        clock.start();
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral("INSERT INTO events VALUES (%1)").arg(marks.join(QLatin1Char(','))));
        for (size_t i = 0; i < rows.size(); i += 500) {
            db.transaction();
            for (size_t r = i; r < qMin(rows.size(), i + 500); ++r) {
                for (int c = 0; c < columns; ++c)
                    insert.bindValue(c, rows[r][c]);
                if (!insert.exec()) {
                    std::fprintf(stderr, "plain insert: %s\n", qPrintable(insert.lastError().text()));
                    return -1;
                }
            }
            db.commit();
        }
        seconds = clock.nsecsElapsed() / 1e9;
        *rowsOut = int(rows.size());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    RegisterEventCenterModule();
    CVMSApplication app(argc, argv);
    SightInfraTest::SetCustomizationFile(QStringLiteral(DORN_PROGRAM_DIR "/custom.ini"));
    QApplication::setFont(INFRA::Customization().GetFont());
    app.setStyleSheet(BuildProgramStyleSheet(QStringLiteral(DORN_PROGRAM_DIR)));
    ApplyAppPalette();
    VMSUtility::InitLanguageByFile(QStringLiteral(DORN_PROGRAM_DIR "/res/translations/sight_en.qm"));
    QResource::registerResource(QStringLiteral(DORN_PROGRAM_DIR "/vmsres.xdll"));
    const int seconds = argc > 1 ? qMax(1, atoi(argv[1])) : 60;
    const int rate = argc > 2 ? qMax(kDevices, atoi(argv[2])) : 1000;
    const int perDevice = rate / kDevices;
    const int expected = perDevice * kDevices * seconds;

    DeviceSimulator* sim = DeviceWorldTest::Simulator();
    DornTestStore store;
    if (!sim || !store.ok()) {
        std::fprintf(stderr, "no simulator or store\n");
        return 1;
    }
    QList<KelWorldDevice> world;
    for (int i = 0; i < kDevices; ++i) {
        KelWorldDevice d;
        d.name = QStringLiteral("intake-%1").arg(i + 1);
        d.password = QString::fromLatin1(kPassword);
        d.lockAfter = 0;
        d.channels.append(KelWorldChannel{QStringLiteral("cam"), {}, false});
        d.alarmInputs = QStringList{QStringLiteral("door")};
        if (DeviceWorldTest::AddDevice(d) != 0) {
            std::fprintf(stderr, "device %d not served\n", i + 1);
            return 1;
        }
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(d.name);
        dev->SetAddress(d.address);
        dev->SetIPPort(d.port);
        dev->SetUser(d.user);
        dev->SetPwd(d.password);
        dev->SetChanNumber(1);
        dev->SetPortINumber(1);
        if (DornCreateData(store.h, VMSCategory::Device, dev.Get()) != 0)
            return 1;
        world.append(d);
    }
    app.SetServerHandle(store.h);
    INFRA::VMSPermWidget::SetCurrentRights({1, 4}, 1);
    AlarmSoundPlayer::SetFactory([](const QString&) { return std::make_unique<SilentPlayer>(); });
    DORN_EVT_HANDLE evt = DornEVTGetHandle(store.h);

    // The alarm centre as an operator has it open; the facility starts the device reader.
    auto* facility = qobject_cast<VMSFacility*>(app.GetFacility());
    if (facility)
        facility->Start();
    else
        DornEStartDeviceEvents(evt);
    RealtimeEventStore::Instance();
    PageEventCenter centre(107);
    centre.resize(1280, 720);
    centre.show();

    // Every device subscribed: one event each reaches its reader (these rows are not counted).
    auto where = [](const KelWorldDevice& d) { return QStringLiteral("%1:%2").arg(d.address).arg(d.port); };
    for (const KelWorldDevice& d : world) {
        bool subscribed = false;
        RunUntil([&] {
            subscribed = sim->Command(QStringLiteral("event %1 alarm 1").arg(where(d))).contains(QLatin1String("to 1 "));
            return subscribed;
        }, 60000);
        if (!subscribed) {
            std::fprintf(stderr, "device %s not subscribed\n", qPrintable(d.name));
            return 1;
        }
    }
    RunUntil([&] { return DornEEventCount(evt) >= kDevices; }, 30000);
    const int before = DornEEventCount(evt);

    // Rows counted off the UI thread: a count waits for the service lock.
    std::atomic<bool> stop{false};
    std::atomic<int> rows{0};
    std::atomic<qint64> lastRowNs{0};
    QElapsedTimer clock;
    clock.start();
    std::thread counter([&] {
        while (!stop) {
            const int n = DornEEventCount(evt) - before;
            if (n > rows) {
                rows = n;
                lastRowNs = clock.nsecsElapsed();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    StallClock stalls;
    stalls.Start();
    const qint64 startNs = clock.nsecsElapsed();
    for (const KelWorldDevice& d : world) {
        const QString answer = sim->Command(QStringLiteral("events %1 alarm 1 %2 %3").arg(where(d)).arg(perDevice).arg(seconds));
        if (!answer.startsWith(QLatin1String("ok"))) {
            std::fprintf(stderr, "%s\n", qPrintable(answer));
            return 1;
        }
    }
    const qint64 endNs = startNs + qint64(seconds) * 1000000000;
    int atEnd = -1;
    RunUntil([&] {
        if (atEnd < 0 && clock.nsecsElapsed() >= endNs)
            atEnd = rows;
        return rows >= expected;
    }, qint64(seconds) * 1000 + 120000);
    if (atEnd < 0)
        atEnd = rows;
    // A while longer: late rows, or rows beyond what was sent, would show.
    RunUntil([] { return false; }, 1000);
    stop = true;
    counter.join();
    const int stored = rows;
    const qint64 backlogNs = qMax<qint64>(0, lastRowNs - endNs);
    const DornTest::EventIntakeStats intake = DornTest::EventIntake(evt);
    const double pathPerRowUs = double(intake.storeNs) / 1000.0 / double(qMax<qint64>(1, intake.stored));

    int copied = 0;
    const double plainSeconds = PlainBatchInsert(QString::fromUtf8(store.path) + QStringLiteral(".events"),
                                                 store.dir.filePath(QStringLiteral("plain.db")), &copied);
    const double plainPerRowUs = plainSeconds * 1e6 / qMax(1, copied);

    std::fprintf(stdout, "sent %d events from %d devices in %d s (%d/s each)\n", expected, kDevices, seconds, perDevice);
    std::fprintf(stdout, "stored %d rows; carried during the burst: %.0f events/s\n", stored, double(atEnd) / seconds);
    std::fprintf(stdout, "backlog after the burst: %.2f s\n", double(backlogNs) / 1e9);
    std::fprintf(stdout, "events lost: %d (read %lld, dropped by a full queue %lld, still queued %lld)\n",
                 expected - stored, (long long)intake.read, (long long)intake.dropped, (long long)intake.pending);
    std::fprintf(stdout, "longest UI stall: %.1f ms\n", double(stalls.longestNs) / 1e6);
    std::fprintf(stdout, "store time per row: path %.2f us, plain batch insert %.2f us (%d rows), ratio %.2f\n",
                 pathPerRowUs, plainPerRowUs, copied, plainPerRowUs > 0 ? pathPerRowUs / plainPerRowUs : 0.0);
    std::fflush(stdout);
    if (facility)
        facility->Stop();
    app.SetServerHandle(nullptr);
    return 0;
}
