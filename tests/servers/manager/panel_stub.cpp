// A stand-in for SightEvents and SightRecorder in the server list's tests: copied into a
// program folder under one of their names, it polls the command block of that name (ten times
// a second, so the tests run briefly), notes a "show" in "<name>.shown" of its folder and ends
// on "stop" (after PANEL_STUB_STOP_DELAY_MS when that is set).
#include "CommandChannel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const int type = name == QLatin1String("SightRecorder") ? CommandChannel::RecorderService : CommandChannel::EventService;
    CommandReceiver receiver(CommandChannel::BlockName(type),
                             type == CommandChannel::RecorderService ? CommandReceiver::WholeWord : CommandReceiver::Prefix);
    receiver.onShow = [&] {
        QFile note(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name + QStringLiteral(".shown"));
        if (note.open(QIODevice::Append))
            note.write("show\n");
    };
    // What it did, for a test that finds it gone: "<name>.log" in its folder.
    const auto note = [&](const char* line) {
        QFile log(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name + QStringLiteral(".log"));
        if (log.open(QIODevice::Append))
            log.write(QByteArray(line) + '\n');
    };
    note("started");
    // A test that looks at the stop's waiting state asks for a pause before the end
    // (PANEL_STUB_STOP_DELAY_MS), so that a loaded machine cannot end the stub first.
    const int stopDelayMs = qEnvironmentVariableIntValue("PANEL_STUB_STOP_DELAY_MS");
    receiver.onStop = [&] {
        note("stop");
        QTimer::singleShot(qMax(0, stopDelayMs), [] { QCoreApplication::exit(0); });
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { receiver.Poll(); });
    poll.start(100);
    // Never outlives a test that forgot it.
    QTimer::singleShot(120000, [&] {
        note("time-out");
        QCoreApplication::exit(3);
    });
    return app.exec();
}
