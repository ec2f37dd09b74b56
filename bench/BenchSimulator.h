#pragma once
// The device simulator as its own program, and its devices in the client's store, for benchmarks
// that run the client against it.

#include <DevSimWorld.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sys/prctl.h>
#include <csignal>
#include <unistd.h>

// A program a benchmark starts, in a process group of its own that the system tells to end
// when the benchmark dies first.
class BenchGroupProcess : public QProcess
{
public:
    // Ends the whole group: SIGTERM, then SIGKILL after waitMs.
    void StopGroup(int waitMs)
    {
        if (state() == QProcess::NotRunning)
            return;
        const pid_t pid = pid_t(processId());
        if (pid > 0)
            ::kill(-pid, SIGTERM);
        if (!waitForFinished(waitMs) && pid > 0) {
            ::kill(-pid, SIGKILL);
            waitForFinished(5000);
        }
    }

protected:
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    }
};

// The simulator as its own program, in a process group of its own, serving a world file written
// for the bench's devices on ports this process holds and hands over; so its threads take no
// core from this process's share of the scheduler, as with a real camera. Ready once it has
// printed what it serves; stopped (the whole group) by Stop or at the latest by the destructor,
// and told to end by the system if this process dies first.
class SimulatorProcess
{
public:
    ~SimulatorProcess() { Stop(); }
    bool Start(const QString& program, const QList<KelWorldDevice>& devices, int benchSeconds, QString* error)
    {
        QJsonArray list;
        for (const KelWorldDevice& d : devices) {
            list.append(QJsonObject{{QStringLiteral("name"), d.name},
                                    {QStringLiteral("address"), QStringLiteral("127.0.0.1")},
                                    {QStringLiteral("port"), d.port},
                                    {QStringLiteral("httpPort"), d.httpPort},
                                    {QStringLiteral("rtspPort"), d.rtspPort},
                                    {QStringLiteral("password"), d.password},
                                    {QStringLiteral("mainSize"), QStringLiteral("%1x%2").arg(d.mainWidth).arg(d.mainHeight)},
                                    {QStringLiteral("subSize"), QStringLiteral("%1x%2").arg(d.subWidth).arg(d.subHeight)},
                                    {QStringLiteral("fps"), d.fps},
                                    {QStringLiteral("channels"), d.channels.size()}});
        }
        m_world = QDir::temp().filePath(QStringLiteral("bench-simulator-%1-%2.json").arg(QCoreApplication::applicationPid()).arg(quintptr(this)));
        QFile f(m_world);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(QJsonDocument(QJsonObject{{QStringLiteral("devices"), list}}).toJson()) < 0 || !f.flush()) {
            *error = QStringLiteral("%1: %2").arg(m_world, f.errorString());
            return false;
        }
        f.close();
        m_process.setProgram(program);
        m_process.setArguments({QStringLiteral("--world"), m_world, QStringLiteral("--bench"), QString::number(benchSeconds),
                                QStringLiteral("--search-port"), QStringLiteral("-1"), QStringLiteral("--relay-port"),
                                QStringLiteral("-1"), QStringLiteral("--control-port"), QStringLiteral("-1"),
                                QStringLiteral("--netparam-port"), QStringLiteral("-1")});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            *error = QStringLiteral("%1: %2").arg(program, m_process.errorString());
            return false;
        }
        // Its last line of what it serves: the last device's last stream.
        const QByteArray last = QStringLiteral("rtsp://127.0.0.1:%1/ch%2/sub")
                                    .arg(devices.last().rtspPort)
                                    .arg(devices.last().channels.size())
                                    .toUtf8();
        QByteArray out;
        QElapsedTimer wait;
        wait.start();
        while (!out.contains(last) && wait.elapsed() < 30000) {
            if (m_process.state() != QProcess::Running) {
                *error = QStringLiteral("%1 ended: %2").arg(program, QString::fromLocal8Bit(m_process.readAllStandardError()));
                return false;
            }
            m_process.waitForReadyRead(100);
            out += m_process.readAllStandardOutput();
        }
        if (!out.contains(last)) {
            *error = QStringLiteral("%1 did not serve the devices: %2").arg(program, QString::fromLocal8Bit(m_process.readAllStandardError()));
            return false;
        }
        return true;
    }
    // One control command on the simulator's standard input; its answer line ("ok ..." or
    // "error: ..."), empty when none came within ms.
    QByteArray Command(const QByteArray& line, int ms = 5000)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(ms);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < ms) {
            while (m_process.canReadLine()) {
                const QByteArray answer = m_process.readLine().trimmed();
                if (answer.startsWith("ok") || answer.startsWith("error"))
                    return answer;
            }
            m_process.waitForReadyRead(50);
        }
        return QByteArray();
    }
    // The simulator's process (its group has the same id); 0 when it does not run.
    qint64 Pid() const { return m_process.processId(); }
    // Ends the simulator's process group; whether it had served until then.
    bool Stop()
    {
        if (!m_world.isEmpty())
            QFile::remove(m_world);
        m_world.clear();
        if (m_process.state() == QProcess::NotRunning)
            return true;
        const bool running = m_process.state() == QProcess::Running;
        m_process.StopGroup(10000);
        return running;
    }

private:
    BenchGroupProcess m_process;
    QString m_world;
};


// A device of the simulator stored for the client (its account admin and the device's
// password); its id, 0 when the store refused it.
inline unsigned StoreDevice(DORN_HANDLE h, const KelWorldDevice& d)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    dev->SetName(d.name);
    dev->SetAddress(QStringLiteral("127.0.0.1"));
    dev->SetIPPort(d.port);
    dev->SetUser(QStringLiteral("admin"));
    dev->SetPwd(d.password);
    dev->SetProtocal(QStringLiteral("vesk"));
    dev->SetEnabled(true);
    dev->SetAddressMode(1);
    return DornCreateData(h, VMSCategory::Device, dev.Get()) == 0 ? dev->GetID() : 0;
}
