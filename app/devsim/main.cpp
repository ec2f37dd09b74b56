// The device simulator program: serves a device world on loopback until stopped, and takes
// control commands on its standard input and its control port.
#include "DeviceSimulator.h"
#include "cloud/DevSimCloud.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QTextStream>

#include <csignal>
#include <malloc.h>
#include <memory>
#include <cstdio>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char c = 1;
    const ssize_t ignored = write(g_signalPipe[1], &c, 1);
    (void)ignored;
}

} // namespace

int main(int argc, char* argv[])
{
    // Each stream's pipeline encodes on threads of its own, and a device that comes back makes
    // new ones: with an allocator arena for every such thread, what an ended pipeline freed stays
    // with the process, and it grows by the pipelines of every return. Two arenas serve all; the
    // pictures' buffers are mapped on their own (a fixed threshold: the allocator would otherwise
    // raise it after the first freed one and take the next ones from the arenas).
    mallopt(M_ARENA_MAX, 2);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("DeviceSimulator"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated devices on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption worldOption(QStringLiteral("world"), QStringLiteral("World file (default: devworld.json beside the program)."),
                                         QStringLiteral("path"));
    const QCommandLineOption probeOption(QStringLiteral("search-port"), QStringLiteral("UDP port of the LAN search (default 37000)."),
                                         QStringLiteral("port"), QStringLiteral("37000"));
    const QCommandLineOption relayOption(QStringLiteral("relay-port"), QStringLiteral("TCP port for devices known by cloud id (default 37000)."),
                                         QStringLiteral("port"), QStringLiteral("37000"));
    const QCommandLineOption controlOption(QStringLiteral("control-port"), QStringLiteral("TCP port of the control commands (default 36999)."),
                                           QStringLiteral("port"), QStringLiteral("36999"));
    const QCommandLineOption mainOption(QStringLiteral("main-size"), QStringLiteral("Main stream picture of devices that give none (default 1920x1080)."),
                                        QStringLiteral("WxH"), QStringLiteral("1920x1080"));
    const QCommandLineOption subOption(QStringLiteral("sub-size"), QStringLiteral("Sub stream picture of devices that give none (default 640x360)."),
                                       QStringLiteral("WxH"), QStringLiteral("640x360"));
    const QCommandLineOption fpsOption(QStringLiteral("fps"), QStringLiteral("Frames per second of devices that give none (default 25)."),
                                       QStringLiteral("n"), QStringLiteral("25"));
    const QCommandLineOption benchOption(QStringLiteral("bench"),
                                         QStringLiteral("Live streams play a loop of this many seconds encoded once per picture size (default 0: encoded for each client)."),
                                         QStringLiteral("seconds"), QStringLiteral("0"));
    parser.addOption(benchOption);
    parser.addOption(worldOption);
    parser.addOption(mainOption);
    parser.addOption(subOption);
    parser.addOption(fpsOption);
    parser.addOption(probeOption);
    parser.addOption(relayOption);
    parser.addOption(controlOption);
    const QCommandLineOption netParamOption(QStringLiteral("netparam-port"),
                                            QStringLiteral("UDP port of the network parameter packets (default 5000; -1 none)."),
                                            QStringLiteral("port"), QStringLiteral("5000"));
    const QCommandLineOption netReplyOption(QStringLiteral("netparam-reply-port"),
                                            QStringLiteral("UDP port on 127.0.0.1 their replies go to (default 5001)."),
                                            QStringLiteral("port"), QStringLiteral("5001"));
    parser.addOption(netParamOption);
    parser.addOption(netReplyOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    DeviceSimulatorOptions options;
    options.probePort = parser.value(probeOption).toInt();
    options.relayPort = parser.value(relayOption).toInt();
    options.controlPort = parser.value(controlOption).toInt();
    options.netParamPort = parser.value(netParamOption).toInt();
    options.netParamReplyPort = parser.value(netReplyOption).toInt();
    auto size = [&](const QCommandLineOption& o, int* w, int* h) {
        const QStringList parts = parser.value(o).split(QLatin1Char('x'));
        const int pw = parts.value(0).toInt() & ~1, ph = parts.value(1).toInt() & ~1;
        if (parts.size() != 2 || pw < 176 || ph < 96 || pw > 7680 || ph > 4320) {
            err << "devsim: " << o.names().constFirst() << ": a size from 176x96 to 7680x4320 is needed" << Qt::endl;
            return false;
        }
        *w = pw;
        *h = ph;
        return true;
    };
    if (!size(mainOption, &options.video.mainWidth, &options.video.mainHeight) ||
        !size(subOption, &options.video.subWidth, &options.video.subHeight))
        return 1;
    options.video.fps = qBound(1, parser.value(fpsOption).toInt(), 60);
    options.video.preEncodedSeconds = qBound(0, parser.value(benchOption).toInt(), 60);
    DeviceSimulator sim;
    QString error;
    if (!sim.Start(options, &error)) {
        err << "devsim: " << error << Qt::endl;
        return 1;
    }
    const QString world = parser.isSet(worldOption)
                              ? parser.value(worldOption)
                              : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("devworld.json"));
    if (!sim.LoadFile(world, &error))
        err << "devsim: " << error << Qt::endl; // the devices that could be served still are
    out << "search 127.0.0.1:" << sim.ProbePort() << " udp" << Qt::endl;
    out << "relay 127.0.0.1:" << sim.RelayPort() << " vesk" << Qt::endl;
    out << "control 127.0.0.1:" << sim.ControlPort() << Qt::endl;
    for (const QString& line : sim.Serving())
        out << line << Qt::endl;

    // The world's "cloud" section starts the stand-in of the cloud platforms; its certificate
    // goes to the section's caFile (beside the world file unless absolute) or the simulator's
    // data folder, for the clients.
    std::unique_ptr<DevSimCloud> cloud;
    {
        QFile file(world);
        const QJsonObject doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
        const QJsonObject section = doc.value(QStringLiteral("cloud")).toObject();
        if (!section.isEmpty()) {
            QStringList served;
            QList<DevSimCloud::Device> own;
            for (const QJsonValue& d : doc.value(QStringLiteral("devices")).toArray()) {
                const QJsonObject o = d.toObject();
                served << o.value(QStringLiteral("cloudId")).toString();
                DevSimCloud::Device device;
                device.cloudId = served.last();
                device.name = o.value(QStringLiteral("name")).toString();
                device.deviceUser = o.value(QStringLiteral("user")).toString(QStringLiteral("admin"));
                device.devicePassword = o.value(QStringLiteral("password")).toString();
                device.channels = qMax(1, o.value(QStringLiteral("channels")).toArray().size());
                // What the account's lists tell of it: its kind and model.
                const int type = o.value(QStringLiteral("type")).toInt();
                device.type = type == 1 ? QStringLiteral("NVR") : type == 5 ? QStringLiteral("Decoder")
                                                                            : QStringLiteral("IPC");
                device.model = o.value(QStringLiteral("model")).toString();
                own << device;
            }
            cloud.reset(new DevSimCloud(DevSimCloud::OptionsFromWorld(section)));
            if (!cloud->Start(quint16(section.value(QStringLiteral("port1")).toInt(7100)),
                              quint16(section.value(QStringLiteral("port2")).toInt(7200)))) {
                err << "devsim: the cloud platforms cannot listen on their ports" << Qt::endl;
                cloud.reset();
            } else {
                QStringList errors;
                cloud->LoadWorldDevices(own);
                cloud->LoadWorld(section, served, &errors);
                // The relay lets accounts reach their bound and shared devices with their tokens.
                DevSimCloud* platform = cloud.get();
                sim.SetCloudCheck([platform](const QString& user, const QString& cloudId,
                                             const std::function<bool(const QByteArray&)>& matches, QByteArray* token) {
                    return platform->RelayCheck(user, cloudId, matches, token);
                });
                platform->SetShareEnded([&sim](const QString& cloudId, const QString& receiver) {
                    sim.EndCloudSessions(cloudId, receiver);
                });
                for (const QString& e : errors)
                    err << "devsim: " << e << Qt::endl;
                // A caFile of the world is beside the world file; without one the certificate
                // goes into the simulator's own data folder (never the program folder), where
                // SightClient looks for it when no Cloud/CaFile is set.
                const QString caFile = section.contains(QStringLiteral("caFile"))
                                           ? QFileInfo(world).dir().filePath(section.value(QStringLiteral("caFile")).toString())
                                           : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                                 QStringLiteral("/devsim/cloud-ca.pem");
                QDir().mkpath(QFileInfo(caFile).absolutePath());
                QFile ca(caFile);
                if (ca.open(QIODevice::WriteOnly))
                    ca.write(cloud->CertificatePem());
                else
                    err << "devsim: cannot write " << caFile << Qt::endl;
                out << "cloud 127.0.0.1:" << cloud->Port(1) << " platform 1" << Qt::endl;
                out << "cloud 127.0.0.1:" << cloud->Port(2) << " platform 2" << Qt::endl;
                out << "cloud ca " << QFileInfo(caFile).absoluteFilePath() << Qt::endl;
            }
        }
    }

    // SIGINT/SIGTERM end the loop, so that the ports close in order.
    if (pipe(g_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
    }
    // Commands on standard input, one a line; "quit" ends the program.
    auto* input = new QSocketNotifier(fileno(stdin), QSocketNotifier::Read, &app);
    QObject::connect(input, &QSocketNotifier::activated, &app, [&] {
        char buffer[4096];
        if (!fgets(buffer, sizeof(buffer), stdin)) {
            input->setEnabled(false); // end of input: keep serving
            return;
        }
        const QString line = QString::fromUtf8(buffer).trimmed();
        if (line.isEmpty())
            return;
        if (line == QLatin1String("quit")) {
            app.quit();
            return;
        }
        if (cloud && line.startsWith(QLatin1String("cloud ")))
            out << cloud->Command(line) << Qt::endl;
        else
            out << sim.Command(line) << Qt::endl;
    });
    // What ended pipelines freed goes back to the system now and then (their teardown runs on
    // the streams' own threads, after the device went).
    QTimer trim;
    QObject::connect(&trim, &QTimer::timeout, [] { malloc_trim(0); });
    trim.start(30000);
    const int rc = app.exec();
    sim.Stop();
    return rc;
}
