// Stand-in for the player program: a window under the player's title that keeps the program's
// single-instance guard and answers raise requests; each raise adds a line to raised.log in its
// folder. It ends by itself after a minute.
#include <SightInfra/Customization.h>
#include <SightInfra/RaiseListener.h>
#include <SightInfra/SingleApp.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    SingleApp guard;
    if (guard.IsRunning())
        return 0;
    const QString title = INFRA::Customization().GetPlayerTitle();
    QWidget window;
    window.setWindowTitle(title);
    window.show();
    if (!guard.SetRaiseWindow(&window, title))
        return 2;
    QObject::connect(guard.GetRaiseListener(), &INFRA::RaiseListener::SigRaiseRequested, [] {
        QFile log(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("raised.log")));
        if (log.open(QIODevice::Append))
            log.write("raised\n");
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
