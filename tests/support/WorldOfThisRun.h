#pragma once
// For tests that run the device simulator program with the shipped world: the world with
// addresses of this run's own, and the child program that ends with the test.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringList>

#include <csignal>
#include <sys/prctl.h>

// The shipped world with an address of this run's own for each device (the simulator's fixed
// ports on them meet no other program), its cloud platforms on ports the system chooses, and
// without its recording service (a fixed port). Empty when the file cannot be read.
inline QByteArray WorldOfThisRun(const QString& shipped, QStringList* addresses)
{
    QFile f(shipped);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QJsonObject world = QJsonDocument::fromJson(f.readAll()).object();
    QJsonArray devices = world.value(QLatin1String("devices")).toArray();
    QRandomGenerator* r = QRandomGenerator::global();
    const QString net = QStringLiteral("127.%1.%2.").arg(r->bounded(1, 255)).arg(r->bounded(256));
    for (int i = 0; i < devices.size(); ++i) {
        QJsonObject d = devices[i].toObject();
        const QString address = net + QString::number(i + 2);
        d.insert(QStringLiteral("address"), address);
        *addresses << address;
        devices[i] = d;
    }
    world.insert(QStringLiteral("devices"), devices);
    world.remove(QLatin1String("recorders"));
    if (world.contains(QLatin1String("cloud"))) {
        QJsonObject cloud = world.value(QLatin1String("cloud")).toObject();
        cloud.insert(QStringLiteral("port1"), 0);
        cloud.insert(QStringLiteral("port2"), 0);
        world.insert(QStringLiteral("cloud"), cloud);
    }
    return QJsonDocument(world).toJson();
}

// A program of the test's that ends with the test program, also when that dies.
class ChildProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }
};
