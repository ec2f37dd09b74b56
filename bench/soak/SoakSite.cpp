/*
 * Builds a whole site on this machine, loads it, breaks parts of it on a schedule and collects the
 * figures by which it is judged. Start brings up simulator, servers, a second client and the
 * console pages of this process. Run works from the UI thread's event loop: a 100 ms timer follows
 * drops and downloads and ticks the schedule, one thread sends events, and a pool of two takes
 * samples. SoakSite::Impl holds the state they share, with a mutex over the counts that several
 * threads touch. Stop closes the consoles before the servers.
 */
#include "SoakSite.h"
#include "SoakProbe.h"

#include "BenchAlarm.h"
#include "CommandChannel.h"
#include "PanelUtils.h"
#include "core/CVMSApplication.h"
#include "eventcenter/AlarmSoundPlayer.h"
#include "eventcenter/PageEventCenter.h"
#include "eventcenter/RealtimeEventStore.h"
#include "eventcenter/VMSFacility.h"
#include "preview/PagePreview.h"
#include "playback/PagePlaybackNew.h"
#include "PagePlaybackNewForm.h"
#include "core/CalendarWnd.h"
#include "PlaybackActionCtrl.h"
#include "PlaybackCell.h"
#include "PlaybackCellPanel.h"
#include "download/DownLoadDialog.h"
#include "download/DownloadRecManager.h"
#include "support/WorldOfThisRun.h"

#include <DevSimPorts.h>
#include <DornClient/DornClient.h>
#include <KelBase/IKelCallback.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelCore.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataREC.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QPushButton>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QThreadPool>
#include <QSettings>
#include <QStandardPaths>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSoak, "sight.soak")

namespace {

// These names are the keys of the programs and of each row's figures. StartProgram also takes them
// as file names unless it is given another.
const char* const kServer = "SightServer";
const char* const kEvents = "SightEvents";
const char* const kRecorder = "SightRecorder";
const char* const kSimulator = "DeviceSimulator";
const char* const kConsole = "SightClient";
// The second console: the SightClient program, logged in to the same SightServer.
const char* const kSecondConsole = "SightClient2";
// Must stay above the number of events a run sends: rows removed by a smaller limit would count as
// lost.
constexpr int kKeptEvents = 2000000;

// The environment variable wins over the folder fixed when the program was built.
QString ProgramFolder()
{
    const QString set = qEnvironmentVariable("DORN_TEST_PROGRAM_DIR");
    return set.isEmpty() ? QStringLiteral(DORN_PROGRAM_DIR) : set;
}

QString DataFolder(const char* program)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + QLatin1String(program);
}

// The ids of the events a session showed, one bit each (the server numbers them up from 1), so
// that the site's own count does not grow the console's memory by a set node per event; ids past
// the bound go to a set.
class SeenIds
{
public:
    // true the first time an id comes.
    bool Insert(unsigned id)
    {
        if (id < kBits) {
            // Doubling keeps ids that rise by one from resizing at every call: id 1000 on 1000
            // bits grows them to 2000.
            if (id >= m_bits.size())
                m_bits.resize(std::max<size_t>(size_t(id) + 1, m_bits.size() * 2));
            if (m_bits[id])
                return false;
            m_bits[id] = true;
            return true;
        }
        if (m_rest.contains(id))
            return false;
        m_rest.insert(id);
        return true;
    }

private:
    // Keeps one huge id from stretching the bits to match; an id near 2^32 would ask for about 512
    // MB.
    static constexpr unsigned kBits = 1u << 28;
    std::vector<bool> m_bits;
    QSet<unsigned> m_rest;
};

// The events the second console's alarm centre showed, from its debug log ("shown <id>
// <address>/<channel>" lines): each read gives the lines written since the last, also across the
// log's move to "<file>.1" when it grows large. Any thread, one at a time.
class ShownLog
{
public:
    explicit ShownLog(const QString& path) : m_path(path) {}
    QVector<QPair<unsigned, QString>> Read()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QVector<QPair<unsigned, QString>> out;
        QFile now(m_path);
        // A missing log is no error: the second console may not have written yet. The offset stays
        // and the next read tries again.
        if (!now.open(QIODevice::ReadOnly))
            return out;
        // A file shorter than what was already read must be a new one.
        if (now.size() < m_offset) {
            // Moved aside: the rest of the old file first.
            QFile old(m_path + QStringLiteral(".1"));
            if (old.open(QIODevice::ReadOnly) && old.seek(m_offset))
                Take(old.readAll(), &out);
            // What is left of the old file's last line must not be joined to the new file's first.
            m_partial.clear();
            m_offset = 0;
        }
        now.seek(m_offset);
        const QByteArray bytes = now.readAll();
        // Advances by the bytes really read, not by size(), because the file can grow between the
        // two calls.
        m_offset += bytes.size();
        Take(bytes, &out);
        return out;
    }

private:
    void Take(const QByteArray& bytes, QVector<QPair<unsigned, QString>>* out)
    {
        // The second capture is "address/channel", the key that CountEvents also builds, so the
        // stages can be compared directly.
        static const QRegularExpression line(QStringLiteral("\\[dorn\\.eventcenter\\.shown\\] shown (\\d+) (\\S+)$"));
        m_partial += bytes;
        // The writer may be in the middle of a line. Only text up to the last newline is parsed;
        // the rest waits in m_partial for the next read to complete it.
        const int end = m_partial.lastIndexOf('\n');
        if (end < 0)
            return;
        for (const QByteArray& l : m_partial.left(end).split('\n')) {
            // A plain byte search keeps the regular expression off the log's other lines.
            if (!l.contains("dorn.eventcenter.shown"))
                continue;
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(l));
            if (m.hasMatch())
                out->append({m.captured(1).toUInt(), m.captured(2)});
        }
        m_partial.remove(0, end + 1);
    }

    std::mutex m_mutex;
    QString m_path;
    qint64 m_offset = 0;
    QByteArray m_partial;
};

// A program of the site: ends with this process, also when this one dies.
using Child = ChildProcess;

// Runs the event loop until done() or ms passed.
bool RunUntil(const std::function<bool()>& done, int ms)
{
    // Timers, finished handlers and slots run inside this wait, so a caller must expect the site's
    // state to change under it. Given a condition that stays false, it is a pause that keeps the
    // UI alive.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20), QThread::msleep(5);
    // Asked once more, so that a condition met by the last round of events still counts after the
    // time is up.
    return done();
}

// The text the preview page gets when a group is dropped on it; OpenConsole hands it over as if
// the Soak group had been dropped on the first cell.
QString GroupMessage(unsigned group)
{
    auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg());
    msg->SetSourceType(PreviewDragDropMSg::SourceGroup);
    msg->SetGroupId(group);
    msg->SetIDs({group});
    return QString::fromStdString(msg->ToJsonString());
}

// The shipped world with addresses of this run's own (so the devices' fixed ports meet no other
// program's), every device speaking the suite's protocol, and nothing raised but what the soak
// sends: no scripted events, no smart results, every camera password right. The decoder, the
// recording services and the cloud stand-in are left out.
QJsonArray SiteWorld(const QString& shipped)
{
    QStringList addresses;
    const QJsonArray devices =
        QJsonDocument::fromJson(WorldOfThisRun(shipped, &addresses)).object().value(QLatin1String("devices")).toArray();
    QJsonArray out;
    for (const QJsonValue& v : devices) {
        QJsonObject d = v.toObject();
        if (d.value(QLatin1String("type")).toInt() == 5)
            continue;
        d.insert(QStringLiteral("protocol"), QStringLiteral("vesk"));
        d.remove(QLatin1String("onvifPort"));
        d.remove(QLatin1String("events"));
        d.remove(QLatin1String("cloudId"));
        d.insert(QStringLiteral("lockAfter"), 0);
        QJsonArray channels = d.value(QLatin1String("channels")).toArray();
        for (int i = 0; i < channels.size(); ++i) {
            QJsonObject c = channels[i].toObject();
            for (const char* key : {"cameraPasswordWrong", "faceSnapshots", "smartResults", "smartPeriod"})
                c.remove(QLatin1String(key));
            // toObject() gives a copy, so the edited channel goes back into the array and the
            // array back into the device, or the removals would be lost.
            channels[i] = c;
        }
        d.insert(QStringLiteral("channels"), channels);
        out.append(d);
    }
    return out;
}

} // namespace

// Does the work for the SoakSite in q and writes its rows, events, drops, downloads and crashes
// directly. Members belong to the UI thread unless noted; sent, shownSecond, secondIds and quiet
// are used under mutex.
struct SoakSite::Impl
{
    SoakSite* q = nullptr;
    QString password;
    int serverPort = 0, eventsPort = 0, recorderPort = 0, controlPort = 0;
    // Owned here: StartProgram deletes an entry when it replaces it, and Stop deletes the rest.
    QMap<QString, Child*> programs; // by name, the console excluded
    QSet<QString> expectEnd;        // programs being stopped on purpose
    QJsonArray world;
    // AddDevices fills it with the devices that gave channels, and UseEventServer narrows it to
    // those it assigned. The sender copies it at its start, so it must be final by then.
    QStringList eventSources;       // addresses of the devices that raise the soak's events
    QHash<unsigned, QString> devAddress;
    QHash<QString, unsigned> addressDev;
    DORN_HANDLE h = nullptr;
    KelRefPtr<IVMSDataUSR> user;
    std::unique_ptr<PagePreview> page;
    std::unique_ptr<PageEventCenter> centre;
    std::unique_ptr<CommandSender> commands;
    std::unique_ptr<SoakControl> control;
    std::unique_ptr<ShownLog> secondLog;

    // Events: sent (sender thread), shown by the second console (read from its log on a worker).
    std::mutex mutex;
    // Keyed by "address/channel", as in the stores.
    QHash<QString, qint64> sent, shownSecond;
    // The device about to drop gets no events: one in flight as its sessions close says
    // nothing about the suite.
    QString quiet;
    // Each stage's count when the run began (the site's start is not the run's).
    SoakEvents base;
    // Keeps the ids already counted, so an event found in the log again adds nothing.
    SeenIds secondIds;
    QHash<QString, qint64> shown; // UI thread
    SeenIds shownIds;
    // Atomic because the sender polls it while the UI thread clears it.
    std::atomic<bool> sending{false};
    std::thread sender;

    // The UI thread's gap.
    QTimer gapTimer;
    QElapsedTimer gapClock;
    // The longest since the last sample; BeginSample takes it and starts again at 0.
    qint64 longestGapNs = 0;

    QElapsedTimer clock;
    qint64 runStartMs = 0; // the run's first second, since the epoch
    // -1 lets Tick act in second 0 as well.
    int lastSecond = -1;
    // The channels SightRecorder records: their CUID and device address.
    QVector<QPair<QString, QString>> recorded;
    // Points into q->m_drops, so it holds only until that list grows; BeginDrop sets it anew right
    // after its append.
    SoakDrop* drop = nullptr; // the drop under way or last ended, while its cells are followed
    struct DropCell
    {
        int cell;
        bool lost = false;
        bool back = false;
    };
    QVector<DropCell> dropCells;
    // The slowest return since the last sample, which takes it and resets it.
    double backMsPeriod = 0;
    struct Sampled
    {
        SoakRow row;
        QHash<QString, qint64> stored, server;
        // False keeps the earlier counts of that store, so a locked file does not look like lost
        // events.
        bool storedRead = false, serverRead = false;
    };
    QFutureWatcher<Sampled>* sampling = nullptr;
    // The site's own workers in this process (samples, fault commands): a fixed pair that never
    // expires, so that they do not show as the console's threads coming and going.
    QThreadPool pool;

    // name: the program's file unless binary names it; extra: variables added to its environment.
    Child* StartProgram(const QString& name, const QStringList& args, QString* error, const QString& binary = QString(),
                        const QProcessEnvironment& extra = QProcessEnvironment())
    {
        auto* p = new Child;
        p->setProgram(QDir(ProgramFolder()).filePath(binary.isEmpty() ? name : binary));
        p->setArguments(args);
        p->setWorkingDirectory(ProgramFolder());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The programs need no display this way.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("DORN_MESSAGEBOX_AUTOCLOSE_MS"), QStringLiteral("50"));
        // Comes after the defaults, so that a caller's variable can replace one of them.
        for (const QString& key : extra.keys())
            env.insert(key, extra.value(key));
        p->setProcessEnvironment(env);
        // The simulator's output is read for its ready lines. The others' standard output goes to
        // the null device, so nothing collects in a pipe that is never read.
        p->setProcessChannelMode(name == QLatin1String(kSimulator) ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
        if (name != QLatin1String(kSimulator))
            p->setStandardOutputFile(QProcess::nullDevice());
        p->start();
        // On failure programs stays as it was, so an earlier entry under this name is still valid.
        if (!p->waitForStarted(10000)) {
            *error = QStringLiteral("%1: %2").arg(name, p->errorString());
            delete p;
            return nullptr;
        }
        // Runs on the UI thread. An end counts against the run unless the name was put in
        // expectEnd first, so a deliberate stop must do that before it signals the program.
        QObject::connect(p, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), q, [this, name](int code, QProcess::ExitStatus st) {
            if (expectEnd.contains(name))
                return;
            q->m_crashes << QStringLiteral("%1 ended during the run (%2 %3)").arg(name, st == QProcess::CrashExit ? "crash" : "code").arg(code);
        });
        // Frees the ended process that a restart replaces; at the first start there is none, and
        // deleting null does nothing.
        delete programs.value(name);
        programs.insert(name, p);
        return p;
    }

    static bool Accepts(int port)
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(port));
        return s.waitForConnected(500);
    }

    bool StartSimulator(QString* error)
    {
        world = SiteWorld(QDir(ProgramFolder()).filePath(QStringLiteral("devworld.json")));
        if (world.isEmpty()) {
            *error = QStringLiteral("no device world in %1").arg(ProgramFolder());
            return false;
        }
        const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("soak-world.json"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(QJsonDocument(QJsonObject{{QStringLiteral("devices"), world}}).toJson()) < 0) {
            *error = QStringLiteral("%1: %2").arg(file, out.errorString());
            return false;
        }
        out.close();
        // With control port 0 the simulator picks a free port, and the line it prints is parsed
        // below.
        Child* sim = StartProgram(QLatin1String(kSimulator),
                                  {QStringLiteral("--world"), file, QStringLiteral("--search-port"), QStringLiteral("-1"),
                                   QStringLiteral("--relay-port"), QStringLiteral("-1"), QStringLiteral("--control-port"),
                                   QStringLiteral("0"), QStringLiteral("--netparam-port"), QStringLiteral("-1"),
                                   QStringLiteral("--sub-size"), QStringLiteral("320x180")},
                                  error);
        if (!sim)
            return false;
        QString printed;
        const QString last = world.last().toObject().value(QLatin1String("address")).toString() + QLatin1Char(':');
        RunUntil([&] {
            sim->waitForReadyRead(50);
            printed += QString::fromUtf8(sim->readAllStandardOutput());
            return printed.contains(last) && printed.contains(QLatin1String("control 127.0.0.1:"));
        }, 60000);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("control 127\\.0\\.0\\.1:(\\d+)")).match(printed);
        // Both signs are checked again because the wait above may have ended on its time limit.
        if (!m.hasMatch() || !printed.contains(last)) {
            *error = QStringLiteral("the simulator did not serve the world: %1").arg(printed.right(400));
            return false;
        }
        controlPort = m.captured(1).toInt();
        control = std::make_unique<SoakControl>(controlPort);
        // What it prints from now on is not read: let it go nowhere.
        QObject::connect(sim, &QProcess::readyReadStandardOutput, sim, [sim] { sim->readAllStandardOutput(); });
        // The channels are separate, so standard error needs a reader of its own, or QProcess
        // would go on buffering it in the memory of this process, which is itself being measured.
        QObject::connect(sim, &QProcess::readyReadStandardError, sim, [sim] { sim->readAllStandardError(); });
        return true;
    }

    bool StartServers(QString* error)
    {
        serverPort = DevSimPorts::ReserveWithOffsets({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        eventsPort = DevSimPorts::Reserve();
        recorderPort = DevSimPorts::ReserveBelow(32768);
        if (serverPort <= 0 || eventsPort <= 0 || recorderPort <= 0) {
            *error = QStringLiteral("no ports for the servers");
            return false;
        }
        QSettings(PanelUtils::SettingsPath(QStringLiteral("SightServer.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("PgConfigData/port"), serverPort);
        // Every event of an hour stays in the stores, so that each stage can be counted.
        QSettings events(PanelUtils::SettingsPath(QStringLiteral("SightEvents.ini")), QSettings::IniFormat);
        events.setValue(QStringLiteral("port"), eventsPort);
        events.setValue(QStringLiteral("EventHost/MaxEventRows"), kKeptEvents);
        // This object is still alive when the programs start below, so its values are forced to
        // disk here. The unnamed QSettings write theirs when they are destroyed at the end of
        // their statement.
        events.sync();
        QSettings(PanelUtils::SettingsPath(QStringLiteral("SightRecorder.ini")), QSettings::IniFormat)
            .setValue(QStringLiteral("port"), recorderPort);
        // All three are started before any is waited for, so their start-up times overlap.
        if (!StartProgram(QLatin1String(kServer), {QStringLiteral("-s")}, error) ||
            !StartProgram(QLatin1String(kEvents), {}, error) || !StartProgram(QLatin1String(kRecorder), {}, error))
            return false;
        for (const auto& [name, port] : {std::make_pair(kServer, serverPort), std::make_pair(kEvents, eventsPort),
                                         std::make_pair(kRecorder, recorderPort)}) {
            // A lambda can't capture a structured binding in C++17, hence the named copy. Each
            // server has 30 s to accept a connection.
            if (!RunUntil([port = port] { return Accepts(port); }, 30000)) {
                *error = QStringLiteral("%1 does not listen on %2").arg(QLatin1String(name)).arg(port);
                return false;
            }
        }
        commands = std::make_unique<CommandSender>();
        return true;
    }

    bool Login(QString* error)
    {
        const QByteArray address = QStringLiteral("127.0.0.1:%1").arg(serverPort).toUtf8();
        // A new random password for each run; it is given to the first administrator when the
        // server has none yet.
        password = QStringLiteral("Soak-%1").arg(QRandomGenerator::global()->generate64(), 0, 36);
        // Each later step runs only while rc is 0, so the code in the error text is that of the
        // first step to fail.
        int rc = DornCreateServer(address.constData(), &h);
        if (rc == 0 && DornNeedsFirstAdmin(h) == 1)
            rc = DornCreateFirstAdmin(h, password.toUtf8().constData());
        if (rc == 0)
            rc = DornUserLogin(h, "admin", password.toUtf8().constData(), user.Out());
        if (rc == 0)
            rc = DornESetRetention(DornEVTGetHandle(h), kKeptEvents, 30);
        if (rc != 0) {
            *error = QStringLiteral("login to SightServer at %1: %2").arg(QString::fromUtf8(address)).arg(rc);
            return false;
        }
        return true;
    }

    // The second console: the SightClient program, logged in by the remembered login of the
    // client settings (as an operator who ticked automatic login), its alarm centre's shown
    // events written to its debug log.
    bool StartSecondConsole(QString* error)
    {
        CKelString token;
        if (DornIssueLoginToken(h, token) != 0 || token.ToQString().isEmpty()) {
            *error = QStringLiteral("SightServer issued no login token");
            return false;
        }
        ClientCfg* cfg = ClientCfg::GetInstance();
        cfg->SetServerAddress(QStringLiteral("127.0.0.1:%1").arg(serverPort));
        cfg->SetUserName(QStringLiteral("admin"));
        cfg->SetLoginToken(token.ToQString());
        cfg->SetRememberPassword(true);
        cfg->SetAutoLogin(true);
        cfg->SetSwitchLogin(0);
        // The second client is a process of its own and finds its login in these settings, so they
        // must be on disk before it starts.
        if (!cfg->OnSave()) {
            *error = QStringLiteral("the client settings were not written");
            return false;
        }
        const QString log = DataFolder(kConsole) + QStringLiteral("/log/vms_debug.log");
        // ShownLog reads from offset 0; lines left by an earlier run would count as shown in this
        // one.
        QFile::remove(log);
        QFile::remove(log + QStringLiteral(".1"));
        secondLog = std::make_unique<ShownLog>(log);
        QProcessEnvironment env;
        // Take counts these debug lines, and without the rule the category may not write them.
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("dorn.eventcenter.shown.debug=true"));
        // Runs the client's program file under a second name, which keeps its figures apart from
        // those of this process.
        return StartProgram(QLatin1String(kSecondConsole), {}, error, QLatin1String(kConsole), env) != nullptr;
    }

    // What the second console showed since the last read; worker or UI thread.
    void TakeSecondShown(const QVector<QPair<unsigned, QString>>& shownNow)
    {
        // Waits and samples call this from different threads, so the ids and the counts change
        // under one lock.
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [id, source] : shownNow)
            if (secondIds.Insert(id))
                shownSecond[source]++;
    }

    // The second console shows events: one a while to the first source until one is shown.
    bool SecondConsoleShows(QString* error)
    {
        // A timer that hides the map of the same name. The events sent here are not part of the
        // run, because TakeBase clears the map later.
        QElapsedTimer sent;
        const bool shows = RunUntil([&] {
            TakeSecondShown(secondLog->Read());
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!shownSecond.isEmpty())
                    return true;
            }
            // The timer is not valid at first, so the first event goes out at once and the others
            // at least 2 s apart.
            if (!sent.isValid() || sent.elapsed() > 2000) {
                SendEvent(eventSources.first());
                sent.start();
            }
            return false;
        }, 120000);
        if (!shows) {
            // Tells a console that runs but shows nothing from one that has ended.
            Child* p = programs.value(QLatin1String(kSecondConsole));
            *error = p && p->state() == QProcess::Running ? QStringLiteral("the second SightClient shows no event")
                                                          : QStringLiteral("the second SightClient ended");
        }
        return shows;
    }

    bool AddDevices(QString* error)
    {
        QList<QPair<KelRefPtr<IVMSDataDEV>, int>> added;
        for (const QJsonValue& v : world) {
            const QJsonObject w = v.toObject();
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            dev->SetName(w.value(QLatin1String("name")).toString());
            dev->SetAddress(w.value(QLatin1String("address")).toString());
            dev->SetIPPort(w.value(QLatin1String("port")).toInt());
            dev->SetUser(w.value(QLatin1String("user")).toString());
            dev->SetPwd(w.value(QLatin1String("password")).toString());
            dev->SetProtocal(QStringLiteral("vesk"));
            dev->SetEnabled(true);
            dev->SetAddressMode(1);
            const int rc = DornCreateData(h, VMSCategory::Device, dev.Get());
            if (rc != 0) {
                *error = QStringLiteral("device %1 not stored: %2").arg(dev->GetName()).arg(rc);
                return false;
            }
            // The id is read after the device was stored. The two maps serve opposite lookups:
            // cells know an id, the simulator and the playback search an address.
            devAddress.insert(dev->GetID(), dev->GetAddress());
            addressDev.insert(dev->GetAddress(), dev->GetID());
            added << qMakePair(dev, w.value(QLatin1String("channels")).toArray().size());
        }
        // Their channels, once the server has read them from the devices.
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        group->SetName(QStringLiteral("Soak"));
        int cells = 0;
        for (const auto& [dev, expected] : added) {
            auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            RunUntil([&, d = dev.Get(), n = expected] {
                // Cleared before each query, so that what one poll found does not mix with the
                // next.
                list->Clear();
                return DornGetVideoChnList(h, d->GetID(), list.Get()) >= n;
            }, 30000);
            // Fills the group device by device until the plan's cells are used up; a device beyond
            // that can still raise events below.
            for (int i = 0; i < list->GetCount() && cells < q->m_plan.cells; ++i, ++cells)
                group->InsertItem(dev.Get(), list->GetDataByIndex(i));
            if (list->GetCount() > 0)
                eventSources << dev->GetAddress();
        }
        if (cells < q->m_plan.cells) {
            *error = QStringLiteral("only %1 channels for %2 cells").arg(cells).arg(q->m_plan.cells);
            return false;
        }
        if (DornAddGroup(h, group.Get()) != 0) {
            *error = QStringLiteral("the group was not stored");
            return false;
        }
        // GroupMessage needs it when the console opens the group.
        groupId = group->GetID();
        return true;
    }
    unsigned groupId = 0;

    bool OpenConsole(QString* error)
    {
        CVMSApplication* app = CVMSApplication::GetInstance();
        app->SetServerHandle(h);
        app->SetCurrentUser(user.Get());
        INFRA::VMSPermWidget::SetCurrentRights({}, IVMSDataUSR::SuperUser);
        // Alarms raised by the soak's events would otherwise sound all through the run.
        AlarmSoundPlayer::SetFactory([](const QString&) { return std::make_unique<BenchAlarm::SilentPlayer>(); });
        app->LoadMeta();
        // The alarm centre as an operator has it open.
        RealtimeEventStore* store = RealtimeEventStore::Instance();
        QObject::connect(store, &RealtimeEventStore::EventInserted, q, [this](IVMSEvent* e) {
            // Counts an event by its id the first time it is inserted, so a repeated insert adds
            // nothing. The connection is made before the facility starts, so its first events are
            // not missed.
            if (shownIds.Insert(e->GetID())) {
                shown[e->GetAddress() + QLatin1Char('/') + QString::number(e->GetChnID())]++;
            }
        });
        if (auto* facility = qobject_cast<VMSFacility*>(app->GetFacility()))
            facility->Start();
        centre = std::make_unique<PageEventCenter>(107);
        centre->resize(1280, 720);
        centre->show();

        auto screen = KelRefPtr<IVMSDataPreviewScreen>::Adopt(IVMSDataPreviewScreen::CreateObject());
        screen->SetName(QStringLiteral("Soak"));
        screen->SetUsrID(user->GetID());
        DornCreatePreviewScreen(h, screen.Get());
        page = std::make_unique<PagePreview>(int(501 + screen->GetID()));
        page->resize(1280, 720);
        // Loaded a second time because the screen's row did not exist at the first load.
        app->LoadMeta();
        // The page works asynchronously, so each step gets up to 10 s before the next one builds
        // on it. These results are not checked; what decides is whether all cells play at the end.
        RunUntil([&] { return page->IsInitialised(); }, 10000);
        page->OnLoad();
        RunUntil([&] { return page->PreviewData() != nullptr; }, 10000);
        page->show();
        page->OnSelectGridView(uint(q->m_plan.cells));
        RunUntil([&] { return page->VideoPanel()->GridCount() == q->m_plan.cells; }, 10000);
        page->OnAddChannelIndex(0, GroupMessage(groupId));
        if (!RunUntil([&] { return CellsPlaying() == q->m_plan.cells; }, 90000)) {
            *error = QStringLiteral("%1 of %2 cells play").arg(CellsPlaying()).arg(q->m_plan.cells);
            return false;
        }
        return true;
    }

    // The devices that raise events are assigned to the local event service, as on the alarm
    // centre's event-server tab: their events go through SightEvents, SightServer's feed of it,
    // and on to the consoles.
    bool UseEventServer(QString* error)
    {
        // Fetches the devices anew on every call, since their online state is what the polling
        // waits for.
        auto devices = [this] {
            auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornGetVMSObjectAll(h, VMSType::Device, all.Get());
            return all;
        };
        // Looks at the first event server row it meets. With online set, a row that is not online
        // gives 0, which lets the caller tell "no row" from "not online yet".
        auto find = [&](bool online) -> unsigned {
            auto all = devices();
            for (IVMSData* data : all->GetTable())
                if (auto* dev = VMSDataCast<IVMSDataDEV>(data); dev && dev->GetType() == IVMSDataDEV::EventServer)
                    return !online || dev->IsOnline() == 1 ? dev->GetID() : 0;
            return 0;
        };
        // The row of the local service, as the alarm centre's event-server tab makes it when it
        // first loads (the bench opens the centre without that tab).
        if (!find(false)) {
            const Dorn::EventServiceOption& account = DornConfiguration::GetDornConfig()->GetEventServiceOption();
            auto server = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            server->SetName(QStringLiteral("Event Server"));
            server->SetAddress(QStringLiteral("127.0.0.1"));
            server->SetAddressMode(1);
            server->SetGUID(VMSUtility::GetGUID());
            server->SetIPPort(eventsPort);
            server->SetUser(account.user);
            server->SetPwd(account.password);
            server->SetType(IVMSDataDEV::EventServer);
            server->SetProtocal(QStringLiteral("vesk"));
            server->SetProtocalVS(QStringLiteral("vesk"));
            server->SetGrouped(false);
            server->SetEnableDele(false);
            server->SetEnabled(true);
            server->UpdateDeviceURL();
            DornCreateData(h, VMSCategory::Device, server.Get());
        }
        unsigned serverId = 0;
        if (!RunUntil([&] { return (serverId = find(true)) != 0; }, 30000)) {
            *error = find(false) ? QStringLiteral("the event server row is not online") : QStringLiteral("no event server row");
            return false;
        }
        auto assigned = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        QStringList sources;
        // The list is kept in a variable because the loop uses raw pointers to its rows.
        auto all = devices();
        for (IVMSData* data : all->GetTable()) {
            auto* dev = VMSDataCast<IVMSDataDEV>(data);
            if (!dev || !eventSources.contains(dev->GetAddress()) || dev->GetType() == 3 || dev->IsIOTDev())
                continue;
            // The assignment is set on a clone, so the object in the fetched list stays unchanged.
            auto copy = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(dev->Clone()));
            copy->SetEventSVR(serverId);
            assigned->Add(copy.Get());
            sources << dev->GetAddress();
        }
        const int rc = DornUpdateData(h, VMSCategory::Device, assigned.Get());
        // A successful update of an empty list is a failure too, as no device would then send
        // through the event service.
        if (rc != 0 || sources.isEmpty()) {
            *error = QStringLiteral("devices not assigned to the event server: %1").arg(rc);
            return false;
        }
        // From here on events come only from devices that were really assigned.
        eventSources = sources;
        // Each source's events reach a subscriber (SightEvents' session) before the run starts.
        for (const QString& a : qAsConst(sources)) {
            // SendEvent succeeds once the simulator names a subscriber, so this both waits and
            // proves the path. TakeBase later drops these events from the count.
            if (!RunUntil([&] { return SendEvent(a); }, 30000)) {
                *error = QStringLiteral("%1 has no event subscriber").arg(a);
                return false;
            }
        }
        return true;
    }

    QByteArray RecorderUrl() const { return QStringLiteral("pellrec://127.0.0.1:%1/").arg(recorderPort).toUtf8(); }

    // SightRecorder records the first channel of as many devices as the plan names, all day,
    // their sub streams, as the recording server's plan page stores such a plan.
    bool StartRecording(QString* error)
    {
        const QByteArray url = RecorderUrl();
        // StartServers only saw the port accept a connection; the ping shows that the recorder
        // also answers requests.
        if (!RunUntil([&] { return PellRecPing(url.constData(), 1000) == 0; }, 30000)) {
            *error = QStringLiteral("SightRecorder does not answer at %1").arg(QString::fromUtf8(url));
            return false;
        }
        for (const QJsonValue& v : world) {
            if (recorded.size() >= q->m_plan.recordChannels)
                break;
            const QJsonObject w = v.toObject();
            if (w.value(QLatin1String("channels")).toArray().isEmpty() || w.value(QLatin1String("type")).toInt() == 3)
                continue;
            const QString address = w.value(QLatin1String("address")).toString();
            // Without a port of its own the stream is taken 2000 above the device's: device port
            // 8000 gives 10000.
            const int rtspPort = w.value(QLatin1String("rtspPort")).toInt() > 0 ? w.value(QLatin1String("rtspPort")).toInt()
                                                                                 : w.value(QLatin1String("port")).toInt() + 2000;
            const QString rtsp = QStringLiteral("rtsp://%1:%2/ch1/").arg(address).arg(rtspPort);
            // This id ties the plan to the later search: CountRecordings finds the channel's files
            // by it.
            const QString cuid = QStringLiteral("soak-%1").arg(recorded.size() + 1);
            auto plan = KelRefPtr<IVMSDataCHNRec>::Adopt(IVMSDataCHNRec::CreateObject());
            plan->SetID(unsigned(900 + recorded.size()));
            plan->SetCUID(cuid);
            plan->SetName(QStringLiteral("Soak %1").arg(w.value(QLatin1String("name")).toString()));
            plan->SetRecSTM(0, 1);
            plan->SetUsername(w.value(QLatin1String("user")).toString(QStringLiteral("admin")));
            plan->SetPassword(w.value(QLatin1String("password")).toString());
            plan->SetURL(0, rtsp + QStringLiteral("main"));
            plan->SetURL(1, rtsp + QStringLiteral("sub"));
            // Seven whole days, each from second 0 to 86400, so the schedule itself opens no gap.
            for (int day = 0; day < 7; ++day)
                plan->GetSchedule(2)->Add(day, 0, 86400);
            const int rc = PellRecPutPlan(url.constData(), plan.Get(), 10000);
            if (rc != 0) {
                *error = QStringLiteral("SightRecorder took no plan for %1: %2").arg(address).arg(rc);
                return false;
            }
            recorded.append({cuid, address});
        }
        // Fewer channels than planned stops the start, as the verdict would fail on that number at
        // the end anyway.
        if (recorded.size() < q->m_plan.recordChannels) {
            *error = QStringLiteral("only %1 channels to record").arg(recorded.size());
            return false;
        }
        return true;
    }

    // The recorded channels with the spans their devices were away (each until 15 s after its
    // return, the recorder's retry and the stream's first key frame).
    QVector<SoakProbe::RecordedChannel> RecordedChannels() const
    {
        QVector<SoakProbe::RecordedChannel> out;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (const auto& [cuid, address] : recorded) {
            SoakProbe::RecordedChannel c;
            c.cuid = cuid;
            // Turns seconds of the run into ms since the epoch. With the run begun at 1000000, a
            // drop from 60 s to 80 s gives 1060000 to 1095000. A drop still under way reaches up
            // to now.
            for (const SoakDrop& d : q->m_drops)
                if (d.device == address)
                    c.away.append({runStartMs + qint64(d.downAt * 1000), d.upAt > 0 ? runStartMs + qint64(d.upAt * 1000) + 15000 : now});
            out.append(c);
        }
        return out;
    }

    // Null before the preview page exists and after it has gone, so callers test the result.
    INFRA::VideoGrid* Cell(int i) const { return page ? page->VideoPanel()->GetIndexGrid(i, false) : nullptr; }
    int CellsPlaying() const
    {
        int n = 0;
        for (int i = 0; i < q->m_plan.cells; ++i)
            if (INFRA::VideoGrid* g = Cell(i); g && g->GetPlayView()->HaveVideo())
                ++n;
        return n;
    }
    // Empty for a cell without data or with a device this site did not add.
    QString CellAddress(int i) const
    {
        INFRA::VideoGrid* g = Cell(i);
        IVMSDataPanelGrid* data = g ? g->GetGridData() : nullptr;
        return data ? devAddress.value(unsigned(data->GetDevID())) : QString();
    }

    // One motion event of the device's first channel; true (and counted) when it reached a
    // subscriber.
    bool SendEvent(const QString& address)
    {
        // The simulator's answer tells how many subscribers it reached; 0 leaves the event
        // uncounted, because no stage could hold it.
        static const QRegularExpression reached(QStringLiteral("to (\\d+) subscriber"));
        const QRegularExpressionMatch m = reached.match(control->Command(QStringLiteral("event %1 motion 1").arg(address)));
        if (!m.hasMatch() || m.captured(1).toInt() == 0)
            return false;
        // Locked after the command has returned, so a slow simulator does not hold up the threads
        // that need the counts.
        std::lock_guard<std::mutex> lock(mutex);
        sent[address + QStringLiteral("/1")]++;
        return true;
    }

    // One event a command, spread over the sources, at the plan's rate; an event counts as sent
    // when it reached a subscriber of its device.
    void StartSending()
    {
        // Set before the thread exists, or its loop could end at once.
        sending = true;
        sender = std::thread([this] {
            const int rate = q->m_plan.eventsPerSecond;
            const QStringList sources = eventSources;
            QElapsedTimer t;
            t.start();
            qint64 done = 0;
            while (sending) {
                // What is due follows from the time passed, so a slow command is made up for. At
                // 20 a second, 1500 ms make 30 due; with 27 done, three follow without a sleep.
                const qint64 due = t.elapsed() * rate / 1000;
                if (done >= due) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    continue;
                }
                const QString& address = sources.at(int(done % sources.size()));
                // A source that is skipped below counts as done too, so its turns are not made up
                // in a burst later.
                ++done;
                {
                    // The lock ends with this block. SendEvent takes the same mutex, which is not
                    // recursive, so holding it across the call would deadlock.
                    std::lock_guard<std::mutex> lock(mutex);
                    if (address == quiet)
                        continue;
                }
                SendEvent(address);
            }
        });
    }
    void StopSending()
    {
        // May be called twice: the thread is no longer joinable after the first call.
        sending = false;
        if (sender.joinable())
            sender.join();
    }

    void StartGapClock()
    {
        gapTimer.setTimerType(Qt::PreciseTimer);
        gapTimer.setInterval(5);
        QObject::connect(&gapTimer, &QTimer::timeout, q, [this] {
            // The timer is due every 5 ms, so that much is taken off: a tick 62 ms after the last
            // one means the UI thread was held for 57 ms.
            longestGapNs = qMax(longestGapNs, gapClock.nsecsElapsed() - 5000000);
            gapClock.restart();
        });
        gapClock.start();
        gapTimer.start();
    }

    // A fault of the schedule, sent off the UI thread.
    void Control(const QString& line)
    {
        // The job keeps this raw pointer. It stays valid because pool is declared after control,
        // so it is destroyed first and waits for its jobs.
        SoakControl* c = control.get();
        QtConcurrent::run(&pool, [c, line] {
            const QString answer = c->Command(line);
            // An empty answer, from a simulator that did not reply, is logged here as well; the
            // run goes on.
            if (!answer.startsWith(QLatin1String("ok")))
                qCWarning(lcSoak) << line << "->" << answer;
        });
    }

    // The devices shown in cells, in the order they drop.
    QStringList ShownDevices() const
    {
        // Each address once, in the order of the first cell that shows it; empty cells are passed
        // over.
        QStringList shownDevices;
        for (int i = 0; i < q->m_plan.cells; ++i)
            if (!shownDevices.contains(CellAddress(i)) && !CellAddress(i).isEmpty())
                shownDevices << CellAddress(i);
        return shownDevices;
    }

    void BeginDrop(int at)
    {
        const QStringList shownDevices = ShownDevices();
        if (shownDevices.isEmpty())
            return;
        SoakDrop d;
        // Goes round the devices by the number of drops so far: with three shown, the fourth drop
        // takes the first again.
        d.device = shownDevices.at(q->m_drops.size() % shownDevices.size());
        d.downAt = at;
        dropCells.clear();
        // The cells are fixed now, while their devices are known, and FollowDrop then watches just
        // these.
        for (int i = 0; i < q->m_plan.cells; ++i)
            if (CellAddress(i) == d.device)
                dropCells.append(DropCell{i});
        d.cells = dropCells.size();
        q->m_drops.append(d);
        drop = &q->m_drops.last();
        {
            // Events stop now and the device goes offline a second later, which gives those
            // already sent time to arrive.
            std::lock_guard<std::mutex> lock(mutex);
            quiet = d.device;
        }
        // The address is captured by value, so the delayed call does not depend on the drop's
        // place in the list.
        QTimer::singleShot(1000, q, [this, device = d.device] { Control(QStringLiteral("offline %1").arg(device)); });
    }
    void EndDrop(int at)
    {
        // Does nothing without a drop or when it has already ended.
        if (!drop || drop->upAt > 0)
            return;
        drop->upAt = at;
        // Runs from before the command is sent, so the time the command takes is part of the
        // measured return.
        upClock.start();
        Control(QStringLiteral("online %1").arg(drop->device));
        // The device may be sent to again at once; an event that reaches no subscriber while its
        // sessions come back is not counted as sent.
        std::lock_guard<std::mutex> lock(mutex);
        quiet.clear();
    }
    QElapsedTimer upClock;
    // Follows the cells of the dropped device: each shows the loss, then plays again.
    void FollowDrop()
    {
        if (!drop)
            return;
        int lost = 0, back = 0;
        for (DropCell& c : dropCells) {
            INFRA::VideoGrid* g = Cell(c.cell);
            const bool video = g && g->GetPlayView()->HaveVideo();
            if (!video)
                c.lost = true;
            // A cell is back only after its picture was seen to go. Otherwise a cell still showing
            // the old stream would count as returned the moment the device is online.
            if (drop->upAt > 0 && c.lost && video && !c.back)
                c.back = true;
            lost += c.lost ? 1 : 0;
            back += c.back ? 1 : 0;
        }
        drop->lost = lost;
        drop->back = back;
        // Negative means not back yet, so the time is taken once, when the last cell returns. The
        // site's timer calls this every 100 ms, which is how fine the figure is.
        if (drop->upAt > 0 && back == drop->cells && drop->backMs < 0) {
            drop->backMs = double(upClock.elapsed());
            backMsPeriod = qMax(backMsPeriod, drop->backMs);
        }
    }

    // The playback search and download: the playback page searches today's recordings of one
    // channel, its cell plays them, the cell's clip takes a span of what the search found and
    // queues it, and the download list runs it as the main window's does.
    std::unique_ptr<PagePlaybackNew> playback;
    std::unique_ptr<DownLoadDialog> downloads;
    // One download at a time. Stage 0 is idle, and assigning a new DownloadRun resets everything
    // together.
    struct DownloadRun
    {
        int stage = 0; // 1 searching, 2 queued, 3 downloading
        QElapsedTimer since;
        // Started when the clip is sent; the reported seconds and the limits of stages 2 and 3
        // count from here, while since limits the search.
        QElapsedTimer queued;
        int64_t lastTask = 0; // the engine's newest task before the clip
        int64_t task = 0;
        CKelTime from, to;
    } run;

    bool OpenPlayback(QString* error)
    {
        playback = std::make_unique<PagePlaybackNew>(104);
        playback->resize(1280, 720);
        playback->OnDataInitEvent(nullptr);
        playback->show();
        playback->OnLoad();
        downloads = std::make_unique<DownLoadDialog>();
        // As the main window connects them.
        QObject::connect(playback.get(), &PagePlaybackNew::signalDownLoadStar, downloads.get(), &DownLoadDialog::slotDownloadStar,
                         Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
        // The clip dialog answered as an operator who picks the span the site chose.
        PlaybackCell::SetClipDialog([this](const QString&, const CKelTime&, const CKelTime&, PlaybackCell::ClipChoice* out) {
            // Answers only while FollowDownload is making its clip; at other times the dialog
            // counts as cancelled. The callback refers to this object, so Stop replaces it before
            // the object goes.
            if (run.stage != 1)
                return false;
            out->start = run.from;
            out->end = run.to;
            out->format = 3;
            out->encrypt = false;
            out->password.clear();
            return true;
        });
        if (!playback->Form()->treeViewGroup->itemModel()->rowCount()) {
            *error = QStringLiteral("the playback page shows no group");
            return false;
        }
        return true;
    }

    // The channel rows of the playback page's tree for the device's first channel; checks the
    // first of them and clears every other check. False when the tree has no such row.
    bool CheckPlaybackChannel(unsigned devId)
    {
        INFRA::GroupTreeView* tree = playback->Form()->treeViewGroup;
        QStandardItemModel* model = tree->itemModel();
        bool found = false;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStandardItem* group = model->item(r);
            for (int c = 0; c < group->rowCount(); ++c) {
                auto* item = dynamic_cast<IVMSDataGRPItem*>(tree->getItemData(group->child(c)));
                // A channel can stand in several groups. Checking the first row found and clearing
                // the rest leaves exactly one to search.
                const bool mine = !found && item && item->GetDevId() == devId && item->GetChnIndex() == 1;
                group->child(c)->setCheckState(mine ? Qt::Checked : Qt::Unchecked);
                found = found || mine;
            }
        }
        return found;
    }

    // A recording device of the live cells that neither is away nor goes away in the next two
    // minutes.
    QString PlaybackDevice() const
    {
        const QStringList shown = ShownDevices();
        // Holds the next three devices due to drop, by the same rotation as BeginDrop. With five
        // shown and seven drops so far these are indices 2, 3 and 4. With three or fewer shown all
        // are busy and the result is empty.
        QStringList busy;
        for (int i = 0; i < 3 && !shown.isEmpty(); ++i)
            busy << shown.at((q->m_drops.size() + i) % shown.size());
        // The device that is away right now was chosen by an earlier turn, so it is added by
        // itself.
        if (drop && drop->upAt == 0)
            busy << drop->device;
        for (const QJsonValue& v : world) {
            const QJsonObject w = v.toObject();
            const QJsonArray channels = w.value(QLatin1String("channels")).toArray();
            const QString address = w.value(QLatin1String("address")).toString();
            if (!channels.isEmpty() && channels.first().toObject().value(QLatin1String("recording")).toBool() &&
                shown.contains(address) && !busy.contains(address))
                return address;
        }
        return QString();
    }

    void BeginDownload(int at)
    {
        // A download still under way makes this turn lapse; nothing is queued for later.
        if (!playback || run.stage != 0)
            return;
        SoakDownload d;
        d.at = at;
        d.device = PlaybackDevice();
        // Added before the checks, so an attempt that finds no channel is also recorded, with its
        // reason.
        q->m_downloads.append(d);
        if (d.device.isEmpty() || !CheckPlaybackChannel(addressDev.value(d.device))) {
            EndDownload(QStringLiteral("no channel to search"));
            return;
        }
        run = DownloadRun();
        // The stage is set before the click, so that whatever the search brings is followed from
        // the start.
        run.stage = 1;
        run.since.start();
        playback->Form()->calendarWnd->setSelectedDate(QDate::currentDate());
        playback->Form()->btnSearch->click();
    }

    void EndDownload(const QString& result)
    {
        SoakDownload& d = q->m_downloads.last();
        d.result = result;
        // Not valid when the search failed before any clip; the seconds then keep their default.
        if (run.queued.isValid())
            d.seconds = double(run.queued.elapsed()) / 1000.0;
        DownloadRecManager* manager = DownloadRecManager::GetInstance();
        // Looked up while the task is still in the list, before the clearing below. A run that
        // never got a task has 0 here and skips this.
        if (DownloadTask* t = run.task ? manager->FindTask(0, 0, run.task) : nullptr) {
            const QFileInfo file(QDir(t->saveFolder).filePath(QString::fromLocal8Bit(t->saveName)));
            d.bytes = file.exists() ? file.size() : -1;
            // A download that ran out of time is still going and would run on behind the next one,
            // so it is stopped as failed.
            if (t->state == DownloadTask::Downloading)
                manager->StopDown(0, 0, t->id, DownloadTask::Failed);
        }
        // The operator closes the playback and clears the finished list.
        if (playback)
            playback->OnCloseAll();
        if (downloads)
            downloads->ClearAll();
        // Reset after the cleanup and before the signal, so a receiver already finds the site
        // idle.
        run = DownloadRun();
        emit q->DownloadDone(d);
    }

    // Follows the download under way; on the site's follow timer.
    void FollowDownload()
    {
        if (run.stage == 0)
            return;
        SoakDownload& d = q->m_downloads.last();
        PlaybackCellPanel* panel = playback->VideoPanel();
        DownloadRecManager* manager = DownloadRecManager::GetInstance();
        if (run.stage == 1) {
            // The cell's record search found the files it plays: a span of the last of them
            // is clipped (marked twice, as with the clip button) and queued.
            PlaybackCell* cell = panel->IsCellPlaying(0) == 0 ? panel->PlaybackCellAt(0) : nullptr;
            const CKelFileDescList* files = cell ? &cell->Controller()->FileList() : nullptr;
            CKelTime position;
            // A clip needs a cell that plays at a known position. Until then each call returns and
            // the next one looks again, for up to 60 s after the search began.
            if (!files || files->GetCount() == 0 || cell->GetPlayerStatus(position) != 0 || position.IsEmpty()) {
                if (run.since.elapsed() > 60000)
                    EndDownload(QStringLiteral("the search found nothing to play"));
                return;
            }
            d.files = files->GetCount();
            // The span lies in one file: the latest found file that holds it, ending 15 s before
            // that file's end (the last file may have begun only a moment ago).
            const int64_t span = int64_t(q->m_plan.downloadSeconds) * 1000;
            int64_t start = -1, end = -1;
            // Goes back from the newest file and stops at the first that is long enough. With a
            // span of 30 s a file must last at least 45 s; one from 0 to 100 s gives the clip 55 s
            // to 85 s.
            for (int i = files->GetCount() - 1; i >= 0 && start < 0; --i) {
                const CKelFileDesc* f = files->GetAt(i);
                if (f->GetTimeE().GetTimeMS() - 15000 - span >= f->GetTimeS().GetTimeMS()) {
                    end = f->GetTimeE().GetTimeMS() - 15000;
                    start = end - span;
                }
            }
            if (start < 0) {
                EndDownload(QStringLiteral("no found file is longer than the span"));
                return;
            }
            run.from = CKelTime(QDateTime::fromMSecsSinceEpoch(start));
            run.to = CKelTime(QDateTime::fromMSecsSinceEpoch(end));
            DownloadRecManager::TaskList* tasks = manager->GetTaskList();
            // Taken before the clip is made, since the new task is recognised by an id above this
            // one.
            run.lastTask = tasks && !tasks->empty() ? tasks->back()->id : 0;
            // The first signal marks the start; the second marks the end and brings up the clip
            // dialog, which gets its answer from the callback set in OpenPlayback. That callback
            // answers in stage 1 alone, so the stage changes after both.
            emit cell->Controller()->sigActionCtrl(VideoActionCtrl::ActClip);
            emit cell->Controller()->sigActionCtrl(VideoActionCtrl::ActClip);
            run.stage = 2;
            run.queued.start();
            return;
        }
        DownloadRecManager::TaskList* tasks = manager->GetTaskList();
        if (run.stage == 2) {
            // The clip is queued once the newest task has a higher id than before; if none appears
            // within 60 s the attempt ends.
            if (tasks && !tasks->empty() && tasks->back()->id > run.lastTask) {
                run.task = tasks->back()->id;
                run.stage = 3;
            } else if (run.queued.elapsed() > 60000) {
                EndDownload(QStringLiteral("the clip was not queued"));
            }
            return;
        }
        // Looked up by id on every call instead of keeping the pointer, because the task can leave
        // the list in between.
        DownloadTask* t = manager->FindTask(0, 0, run.task);
        if (!t) {
            EndDownload(QStringLiteral("the task went away"));
        } else if (t->state == DownloadTask::Finished) {
            EndDownload(QStringLiteral("finished"));
        } else if (t->state == DownloadTask::Failed) {
            // The limit for the last branch is 3 min from the queueing; EndDownload then stops the
            // task itself.
            EndDownload(QStringLiteral("failed (%1)").arg(t->lastResult));
        } else if (run.queued.elapsed() > 180000) {
            EndDownload(QStringLiteral("no end within 3 min (state %1, %2 bytes)").arg(t->state).arg(t->downloadedBytes));
        }
    }

    void RestartEvents()
    {
        Child* p = programs.value(QLatin1String(kEvents));
        if (!p)
            return;
        // Entered before the stop command goes out, or the finished handler would report the
        // planned end as a crash.
        expectEnd.insert(QLatin1String(kEvents));
        StopAndStartEvents(p);
    }
    // How often SightEvents' debug log says that the management server subscribed to its feed.
    static int FeedSubscriptions()
    {
        // Counts the line over the whole log, so a new subscription shows as a higher number than
        // before the stop. A log that can't be opened gives 0.
        QFile log(DataFolder(kEvents) + QStringLiteral("/log/vms_debug.log"));
        return log.open(QIODevice::ReadOnly) ? log.readAll().count("a client subscribed: \"management server\"") : 0;
    }
    int feedSubscriptions = 0; // before the stop

    // SightServer follows the new SightEvents' feed within a minute (events go on all the while:
    // SightServer reads the devices itself while SightEvents is away).
    void CheckFollowed()
    {
        auto* wait = new QTimer(q);
        // These helpers outlive this function, so they are on the heap and the timer's last call
        // frees them.
        auto* since = new QElapsedTimer;
        auto* reading = new QFuture<int>;
        since->start();
        wait->setInterval(250);
        QObject::connect(wait, &QTimer::timeout, q, [this, wait, since, reading] {
            // A future that was never run has no result, so resultCount() is asked before
            // result().
            const bool followed = reading->isFinished() && reading->resultCount() > 0 && reading->result() > feedSubscriptions;
            if (!followed && since->elapsed() < 60000) {
                // The next read starts when the last has ended, so reads of a large log do not
                // pile up in the pool.
                if (!reading->isStarted() || reading->isFinished())
                    *reading = QtConcurrent::run(&pool, &FeedSubscriptions);
                return;
            }
            wait->stop();
            wait->deleteLater();
            delete since;
            // At the time limit a read may still be going; it is waited for before its future is
            // deleted.
            reading->waitForFinished();
            delete reading;
            if (!followed)
                q->m_crashes << QStringLiteral("SightServer did not follow the new SightEvents' feed within a minute");
        });
        wait->start();
    }

    void StopAndStartEvents(Child* p)
    {
        // Counted before the stop, so that only a subscription to the new process can raise the
        // number.
        feedSubscriptions = FeedSubscriptions();
        commands->SendStop(CommandChannel::EventService);
        // Started again once it has gone, as the local servers page's start does.
        auto* wait = new QTimer(q);
        auto* since = new QElapsedTimer;
        since->start();
        wait->setInterval(100);
        QObject::connect(wait, &QTimer::timeout, q, [this, p, wait, since] {
            // Polls instead of waiting, so the UI thread and its gap clock go on while the program
            // ends. After 20 s it is killed below.
            if (p->state() != QProcess::NotRunning && since->elapsed() < 20000)
                return;
            wait->stop();
            wait->deleteLater();
            if (p->state() != QProcess::NotRunning) {
                q->m_crashes << QStringLiteral("SightEvents did not stop on its command block");
                p->kill();
                p->waitForFinished(5000);
            } else if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
                // An end by itself is not enough: a crash or a code other than 0 counts against
                // the run.
                q->m_crashes << QStringLiteral("SightEvents ended with %1 on its command block").arg(p->exitCode());
            }
            delete since;
            // Removed after any kill above and before the new start: the old process's end stays
            // expected, and an early end of the new one is reported.
            expectEnd.remove(QLatin1String(kEvents));
            QString error;
            // Deletes the process behind p, which must not be used after this.
            if (!StartProgram(QLatin1String(kEvents), {}, &error))
                q->m_crashes << error;
            ++q->m_restarts;
            CheckFollowed();
        });
        wait->start();
    }

    // A row's figures, read off the UI thread; the UI thread's own are added when it comes back.
    void BeginSample(int index, double at, bool final)
    {
        // A sample that outlasts its period makes the next one lapse. The longest gap is not reset
        // here, so it goes into the row after.
        if (sampling && sampling->isRunning())
            return;
        QMap<QString, qint64> pids;
        // Id 0 stands for a program that is not running, and Sample then returns without looking
        // under /proc.
        for (auto it = programs.cbegin(); it != programs.cend(); ++it)
            pids.insert(it.key(), it.value()->state() == QProcess::Running ? it.value()->processId() : 0);
        pids.insert(QLatin1String(kConsole), QCoreApplication::applicationPid());
        const QString eventsDb = DataFolder(kEvents) + QStringLiteral("/work/events.db");
        const QString serverDb = DataFolder(kServer) + QStringLiteral("/dorn.db.events");
        const QString recorder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                 QStringLiteral("/SightSuite/SightRecorder");
        SoakRow row;
        row.index = index;
        row.atSeconds = at;
        // Nanoseconds to milliseconds.
        row.uiGapMs = double(longestGapNs) / 1e6;
        longestGapNs = 0;
        row.cellsPlaying = CellsPlaying();
        for (const SoakDrop& d : q->m_drops) {
            row.dropsEnded += d.upAt > 0 ? 1 : 0;
            row.dropsBack += d.upAt > 0 && d.backMs >= 0 ? 1 : 0;
        }
        row.backMsMax = backMsPeriod;
        backMsPeriod = 0;
        for (const SoakDownload& d : q->m_downloads) {
            // A result text exists once a download has ended, well or not; the one under way has
            // none and is left out.
            row.downloads += d.result.isEmpty() ? 0 : 1;
            row.downloadsDone += d.Done() ? 1 : 0;
            row.downloadBytes += d.Done() ? d.bytes : 0;
        }
        // Copied here because the map belongs to the UI thread and goes on changing while the
        // worker reads.
        QHash<QString, qint64> shownNow = shown;
        delete sampling;
        sampling = new QFutureWatcher<Sampled>(q);
        // Connected before the future is set, so the finished signal of a very quick sample can't
        // be missed.
        QObject::connect(sampling, &QFutureWatcher<Sampled>::finished, q, [this, final, shownNow] {
            const Sampled got = sampling->result();
            SoakRow row = got.row;
            SoakEvents& events = q->m_events;
            // A store that could not be read keeps its last counts instead of dropping to nothing.
            if (got.storedRead)
                events.stored = Minus(got.stored, base.stored);
            if (got.serverRead)
                events.server = Minus(got.server, base.server);
            events.shown = Minus(shownNow, base.shown);
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Taken as it is: TakeBase cleared this map, so it has no base to subtract.
                events.sent = sent;
                events.shownSecond = Minus(shownSecond, base.shownSecond);
            }
            auto sum = [](const QHash<QString, qint64>& h) {
                qint64 n = 0;
                for (qint64 v : h)
                    n += v;
                return n;
            };
            row.sent = sum(q->m_events.sent);
            row.shown = sum(q->m_events.shown);
            row.shownSecond = sum(q->m_events.shownSecond);
            row.stored = sum(q->m_events.stored);
            row.server = sum(q->m_events.server);
            // The catch-up samples after the run share one index. When the last row has it too, it
            // is replaced, so repeated tries do not pile up rows.
            if (!final || q->m_rows.isEmpty() || q->m_rows.last().index != row.index)
                q->m_rows.append(row);
            else
                q->m_rows.last() = row;
            emit q->RowReady(row);
        });
        SoakControl* sim = control.get();
        const QByteArray recorderUrl = RecorderUrl();
        const QVector<SoakProbe::RecordedChannel> channels = RecordedChannels();
        // Before the run has a start time, the search begins at the present moment.
        const qint64 from = runStartMs > 0 ? runStartMs : QDateTime::currentMSecsSinceEpoch();
        ShownLog* secondShown = secondLog.get();
        // The worker gets copies of what belongs to the UI thread. Through this it only calls
        // TakeSecondShown, which locks for itself.
        sampling->setFuture(QtConcurrent::run(&pool, [this, row, pids, eventsDb, serverDb, recorder, sim, recorderUrl, channels, from,
                                                      secondShown]() {
            Sampled out;
            out.row = row;
            if (secondShown)
                TakeSecondShown(secondShown->Read());
            if (sim && !sim->Streams(&out.row.streamsMain, &out.row.streamsSub, &out.row.pipelines))
                out.row.streamsMain = out.row.streamsSub = out.row.pipelines = -1;
            for (auto it = pids.cbegin(); it != pids.cend(); ++it)
                out.row.programs.insert(it.key(), SoakProbe::Sample(it.value()));
            out.storedRead = SoakProbe::CountEvents(eventsDb, &out.stored);
            out.serverRead = SoakProbe::CountEvents(serverDb, &out.server);
            SoakProbe::CountFiles(recorder, &out.row.recorderFiles, &out.row.recorderBytes);
            if (!channels.isEmpty()) {
                // Pauses of up to 5000 ms between two files of a channel are not gaps.
                const SoakProbe::Recordings r = SoakProbe::CountRecordings(recorderUrl, channels, from, 5000);
                out.row.recordedChannels = r.channels;
                out.row.recordedFiles = r.files;
                out.row.recordedBytes = r.bytes;
                out.row.recordingGaps = r.gaps;
                out.row.recordingGapSeconds = r.gapSeconds;
            }
            out.row.load = SoakProbe::Load();
            return out;
        }));
    }

    // Drops keys that come to 0, because AllCaughtUp compares whole maps and a key with 0 is not
    // equal to a missing key. {a:5, b:2} less {a:3, b:2} is {a:2}.
    static QHash<QString, qint64> Minus(QHash<QString, qint64> now, const QHash<QString, qint64>& before)
    {
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            now[it.key()] -= it.value();
            if (now.value(it.key()) == 0)
                now.remove(it.key());
        }
        return now;
    }

    // Once the stores hold still (at most 30 s), what each stage has is the run's zero.
    void TakeBase()
    {
        const QString eventsDb = DataFolder(kEvents) + QStringLiteral("/work/events.db");
        const QString serverDb = DataFolder(kServer) + QStringLiteral("/dorn.db.events");
        SoakEvents last;
        QElapsedTimer t;
        t.start();
        int still = 0;
        // Two comparisons in a row must find no change, about a second apart, so events still on
        // their way at the start do not fall into the run.
        while (still < 2 && t.elapsed() < 30000) {
            SoakEvents now;
            // Read on the pool, so that the UI thread keeps handling the events that are still
            // arriving.
            QFuture<void> read = QtConcurrent::run(&pool, [this, &now, eventsDb, serverDb] {
                SoakProbe::CountEvents(eventsDb, &now.stored);
                SoakProbe::CountEvents(serverDb, &now.server);
                if (secondLog)
                    TakeSecondShown(secondLog->Read());
            });
            RunUntil([&] { return read.isFinished(); }, 30000);
            now.shown = shown;
            {
                std::lock_guard<std::mutex> lock(mutex);
                now.shownSecond = shownSecond;
            }
            still = now.stored == last.stored && now.server == last.server && now.shown == last.shown &&
                            now.shownSecond == last.shownSecond ? still + 1 : 0;
            last = now;
            RunUntil([] { return false; }, 1000);
        }
        base = last;
        std::lock_guard<std::mutex> lock(mutex);
        // Events sent while the site was set up are forgotten here and those already stored are in
        // base, so each stage starts from zero.
        sent.clear();
    }

    bool AllCaughtUp() const
    {
        // Compares the maps source by source, so equal totals with a different spread do not pass.
        const SoakEvents& e = q->m_events;
        return e.sent == e.stored && e.sent == e.server && e.sent == e.shown && e.sent == e.shownSecond;
    }

    void Tick()
    {
        // Called ten times a second, it acts on the first call in a new second, so a step due at
        // that second can't run twice.
        const int s = int(clock.elapsed() / 1000);
        if (s == lastSecond)
            return;
        lastSecond = s;
        const SoakPlan& p = q->m_plan;
        // A drop must end before the run does. With the first at 120, every 60, each lasting 20
        // and a run of 600 s, the last one begins at 540.
        if (s >= p.dropFirst && p.dropEvery > 0 && (s - p.dropFirst) % p.dropEvery == 0 && s + p.dropFor < p.seconds)
            BeginDrop(s);
        if (drop && drop->upAt == 0 && s >= drop->downAt + p.dropFor)
            EndDrop(s);
        // Repeated restarts keep 10 s clear of the end. With restartEvery at 0 or less there is a
        // single restart, at restartFirst.
        if (p.restartFirst > 0 && s >= p.restartFirst && p.restartEvery > 0 && (s - p.restartFirst) % p.restartEvery == 0 &&
            s + 10 < p.seconds)
            RestartEvents();
        else if (p.restartFirst > 0 && s == p.restartFirst && p.restartEvery <= 0)
            RestartEvents();
        // A download needs more than 60 s of run left to begin; one that runs over is waited for
        // at the end.
        if (p.downloadFirst > 0 && s >= p.downloadFirst && p.downloadEvery > 0 && (s - p.downloadFirst) % p.downloadEvery == 0 &&
            s + 60 < p.seconds)
            BeginDownload(s);
        // The index is the number of whole periods passed; row 0 comes from Run itself.
        if (s > 0 && s % p.sampleSeconds == 0)
            BeginSample(s / p.sampleSeconds, s, false);
    }
};

SoakSite::SoakSite(const SoakPlan& plan, QObject* parent) : QObject(parent), d(std::make_unique<Impl>()), m_plan(plan)
{
    d->q = this;
    // Tick and Run divide by this, so 0 or less is raised to 1.
    m_plan.sampleSeconds = qMax(1, m_plan.sampleSeconds);
    d->pool.setMaxThreadCount(2);
    d->pool.setExpiryTimeout(-1);
    // Both workers made now.
    QSemaphore started, go;
    // Each job waits until both have started, which forces the pool to make two threads; otherwise
    // the first could finish early and take the second job as well.
    for (int i = 0; i < 2; ++i)
        d->pool.start([&started, &go] {
            started.release();
            go.acquire();
        });
    started.acquire(2);
    go.release(2);
    // The jobs use the semaphores of this function, so they must be over before it returns.
    d->pool.waitForDone();
}

SoakSite::~SoakSite()
{
    // Also fine after an earlier call, since Stop returns at once when d is empty.
    Stop();
}

// The order here is the order of the CSV's columns and of the lines in the charts.
QStringList SoakSite::ProgramNames() const
{
    return {QLatin1String(kConsole), QLatin1String(kSecondConsole), QLatin1String(kServer), QLatin1String(kEvents),
            QLatin1String(kRecorder), QLatin1String(kSimulator)};
}

bool SoakSite::Start(QString* error)
{
    // Applies to this process and is set before a cell opens its stream.
    KelCoreSettings settings = KelCoreGetSettings();
    settings.openTimeoutMs = 30000;
    KelCoreSetSettings(settings);
    // Stops at the first step that fails, with its text in error; what was already started runs
    // until Stop. The order counts: the event server takes over devices stored earlier, and the
    // second console can show an event only once sources have subscribers. Playback and recording
    // are left out when the plan has none.
    return d->StartSimulator(error) && d->StartServers(error) && d->Login(error) && d->StartSecondConsole(error) &&
           d->AddDevices(error) && d->OpenConsole(error) && (m_plan.downloadFirst <= 0 || d->OpenPlayback(error)) &&
           d->UseEventServer(error) && d->SecondConsoleShows(error) && (m_plan.recordChannels <= 0 || d->StartRecording(error));
}

void SoakSite::Run()
{
    // Must come before the sender starts, or the stores would never hold still and the base would
    // include events of the run.
    d->TakeBase();
    d->StartGapClock();
    d->clock.start();
    // Taken together with the clock, because drop times in seconds are added to it when gaps in
    // the recordings are explained.
    d->runStartMs = QDateTime::currentMSecsSinceEpoch();
    d->StartSending();
    QTimer follow;
    follow.setInterval(100);
    connect(&follow, &QTimer::timeout, this, [this] {
        d->FollowDrop();
        d->FollowDownload();
        d->Tick();
    });
    follow.start();
    // The row at second 0 is the level that the last row's threads and descriptors are held
    // against.
    d->BeginSample(0, 0, false);
    RunUntil([this] { return d->clock.elapsed() >= qint64(m_plan.seconds) * 1000; }, m_plan.seconds * 1000 + 1000);
    d->StopSending();
    // The stores catch up: sampled until every stage holds what was sent.
    const int index = m_plan.seconds / m_plan.sampleSeconds + 1;
    QElapsedTimer settle;
    settle.start();
    do {
        // BeginSample does nothing while another sample runs, so a periodic one is given time to
        // end first.
        RunUntil([this] { return !d->sampling || !d->sampling->isRunning(); }, 30000);
        // The index is one past the run's last period: 3600 s in periods of 60 gives 61. The
        // memory check leaves such rows out.
        d->BeginSample(index, double(d->clock.elapsed()) / 1000.0, true);
        RunUntil([this] { return !d->sampling->isRunning(); }, 30000);
        // The handler that updates the counts is called from the event loop, so this lets it run
        // before they are compared.
        QCoreApplication::processEvents();
        if (d->AllCaughtUp())
            break;
        RunUntil([] { return false; }, 1000);
    } while (settle.elapsed() < qint64(m_plan.settleSeconds) * 1000);
    // A download under way has its own time limit.
    RunUntil([this] { return d->run.stage == 0; }, 200000);
    // Stopped this late because the wait above relies on FollowDownload to finish the download;
    // its 200 s exceed the 3 min limit there.
    follow.stop();
    // One last look, in case a cell came back after the timer's last call.
    d->FollowDrop();
    if (d->run.stage != 0)
        d->EndDownload(QStringLiteral("the run ended first"));
    d->gapTimer.stop();
}

void SoakSite::Stop()
{
    // d is empty after the first call, so the second does nothing.
    if (!d)
        return;
    d->StopSending();
    // The worker uses the control connection, the log and this object's counts, so it must end
    // before any of them goes.
    if (d->sampling)
        d->sampling->waitForFinished();
    if (d->page) {
        d->page->OnCloseAllWnd(false);
        // Closing the cells starts jobs that outlast the call; they are over before the server
        // handle is deleted further down.
        INFRA::VideoGrid::WaitForPlayerJobs();
    }
    if (CVMSApplication* app = CVMSApplication::GetInstance()) {
        if (auto* facility = qobject_cast<VMSFacility*>(app->GetFacility()))
            facility->Stop();
    }
    if (d->playback) {
        d->playback->OnCloseAll();
        d->playback->OnUnload();
        // The page must not be destroyed while one of its cells still works, so they get up to 20
        // s.
        RunUntil([this] { return !d->playback->VideoPanel()->HasWorkingCell(); }, 20000);
    }
    PlaybackCell::SetClipDialog({});
    // The pages go while the server handle they were opened with is still valid.
    d->page.reset();
    d->playback.reset();
    d->downloads.reset();
    d->centre.reset();
    // The second console first, before the server it shows goes; it ends on SIGTERM as a
    // program without a handler for it does.
    if (Child* p = d->programs.value(QLatin1String(kSecondConsole)); p && p->state() != QProcess::NotRunning) {
        // Marked before the signal, so the finished handler does not add this end to the crashes.
        d->expectEnd.insert(QLatin1String(kSecondConsole));
        ::kill(pid_t(p->processId()), SIGTERM);
        if (!p->waitForFinished(20000)) {
            // Needing a kill counts against the run, although its result is otherwise complete.
            m_crashes << QStringLiteral("%1 did not end on SIGTERM").arg(QLatin1String(kSecondConsole));
            p->kill();
            p->waitForFinished(5000);
        }
    }
    if (d->h) {
        if (CVMSApplication* app = CVMSApplication::GetInstance()) {
            // The application drops the handle and the user before the handle is deleted, so
            // nothing can reach it through them afterwards.
            app->SetServerHandle(nullptr);
            app->SetCurrentUser(nullptr);
        }
        DornDeleteServer(d->h);
        d->h = nullptr;
    }
    // The servers end on SIGTERM with 0; the simulator last.
    for (const char* name : {kRecorder, kEvents, kServer, kSimulator}) {
        Child* p = d->programs.value(QLatin1String(name));
        // A program that ended earlier was reported by its finished handler at that time.
        if (!p || p->state() == QProcess::NotRunning)
            continue;
        d->expectEnd.insert(QLatin1String(name));
        ::kill(pid_t(p->processId()), SIGTERM);
        if (!p->waitForFinished(20000)) {
            m_crashes << QStringLiteral("%1 did not end on SIGTERM").arg(QLatin1String(name));
            p->kill();
            // The simulator's exit code is not judged; the three servers must end normally with 0.
            p->waitForFinished(5000);
        } else if (qstrcmp(name, kSimulator) != 0 && (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)) {
            m_crashes << QStringLiteral("%1 ended on SIGTERM with %2 %3")
                             .arg(QLatin1String(name), p->exitStatus() == QProcess::CrashExit ? "crash" : "code")
                             .arg(p->exitCode());
        }
    }
    qDeleteAll(d->programs);
    d->programs.clear();
    // Destroys the pool, the control connection and the rest of the state, and marks the site as
    // stopped.
    d.reset();
}
