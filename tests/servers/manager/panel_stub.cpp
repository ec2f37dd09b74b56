// A stand-in for SightEvents and SightRecorder in the server list's tests: copied into a
// program folder under one of their names, it polls the command block of that name (ten times
// a second, so the tests run briefly), notes a "show" in "<name>.shown" of its folder and ends
// on "stop".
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
    receiver.onStop = [&] {
        note("stop");
        QCoreApplication::exit(0);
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
