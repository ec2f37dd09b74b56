// The device simulator program: serves a device world on loopback until stopped, and takes
// control commands on its standard input and its control port.
#include "DeviceSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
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
    parser.addOption(worldOption);
    parser.addOption(probeOption);
    parser.addOption(relayOption);
    parser.addOption(controlOption);
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    DeviceSimulatorOptions options;
    options.probePort = parser.value(probeOption).toInt();
    options.relayPort = parser.value(relayOption).toInt();
    options.controlPort = parser.value(controlOption).toInt();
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
        out << sim.Command(line) << Qt::endl;
    });
    const int rc = app.exec();
    sim.Stop();
    return rc;
}
