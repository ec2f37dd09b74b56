// The device simulator's inside: its thread and servers, the devices it serves with their
// sessions, and the calls that each part of the simulator (the world, the device protocol, the
// recordings, HTTP, the probe and control ports) makes on them. Only the simulator's own sources
// include it.
#pragma once

#include "DeviceSimulator.h"

#include "DevSimAudio.h"
#include "DevSimDecoder.h"
#include "DevSimMaintain.h"
#include "DevSimPtz.h"
#include "DevSimStreams.h"

#include <KelCore/KelDevice.h>

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QUrlQuery>

#include <atomic>
#include <functional>
#include <mutex>

Q_DECLARE_LOGGING_CATEGORY(lcDevSimAccount)

namespace {

inline qint64 NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

inline QHostAddress ListenAddress(const QString& address)
{
    if (address.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    return QHostAddress(address);
}

} // namespace

struct SimDevice;

// One connection on a service or relay port.
struct VeskConn
{
    enum State { AwaitHello, AwaitLogin, Ready, Closing };
    QTcpSocket* socket = nullptr;
    SimDevice* device = nullptr;
    bool relay = false;
    QString cloudUser; // on the relay: the account whose token logged the session in
    State state = AwaitHello;
    QByteArray nonce;
    bool subscribed = false;
    int smartChannel = 0; // 1-based channel of a smart-metadata subscription, 0 none
    qint64 scriptedAt = 0; // when the next scripted smart result is due
    qint64 bodyAt = 0;     // when the next human body of a body-detecting channel is due
    int scriptedTurn = 0;  // which of the channel's kinds comes next
    bool haveHeader = false;
    quint32 length = 0;
    quint16 kind = 0;
    quint16 tag = 0;
    QTimer* frameTimer = nullptr;
};

struct SimDevice
{
    KelWorldDevice d;
    int smartIds = 0; // the id of the last scripted smart object
    int failures = 0;
    qint64 lockedUntilMs = 0;
    QByteArray accessKey;
    QTcpServer* service = nullptr;
    QTcpServer* http = nullptr;
    QList<VeskConn*> conns;
    QHash<QByteArray, qint64> digestNonces;
    QHash<int, QPair<int, int>> ptz; // channel -> command, p1
    int cgiSessions = 0, peopleFlowRequests = 0; // CGI sessions opened, people-flow answers
    QHash<int, QList<DeviceSimulator::PtzCall>> ptzCalls; // channel -> the last PTZ commands, oldest first
    QVector<qint64> nextEventMs;
    // Ends of lasting scripted alarms: due time, index of the script entry.
    QList<QPair<qint64, int>> pendingEnds;
    struct PastEvent
    {
        int kind, channel; // channel 0-based
        qint64 timeMs;
        int duration;
    };
    QList<PastEvent> fired; // events raised while the simulator ran, for the event search
    QSet<QString> lockedFiles; // record files locked by IO-control 171
    // CGI paths whose requests wait unanswered (a test's hold), and the answers that wait.
    QSet<QByteArray> heldCgi;
    QList<QPair<QPointer<QTcpSocket>, std::function<void()>>> heldAnswers;
};

class DeviceSimulator::Core
{
public:
    Core()
    {
        ctx = new QObject;
        ctx->moveToThread(&thread);
    }
    ~Core()
    {
        StopAll();
        delete ctx;
    }

    // Runs f on the simulator's thread and waits for its result.
    template <class F>
    auto Exec(F f) -> decltype(f())
    {
        if (QThread::currentThread() == &thread || !thread.isRunning())
            return f();
        decltype(f()) result{};
        QMetaObject::invokeMethod(ctx, [&] { result = f(); }, Qt::BlockingQueuedConnection);
        return result;
    }

    bool Start(const DeviceSimulatorOptions& o, QString* error);
    void StopAll();

    // --- world (simulator thread) ---
    SimDevice* Find(const QString& address, int port) const;
    SimDevice* FindTarget(const QString& target) const;
    SimDevice* FindByCloudId(const QString& cloudId) const;
    bool Listen(SimDevice* e, QString* error);
    void Unlisten(SimDevice* e);
    void CloseSessions(SimDevice* e);
    // served: the device as it is served (defaults filled in), when not null.
    bool Add(const KelWorldDevice& d, QString* error, KelWorldDevice* served = nullptr);
    void Remove(SimDevice* e);
    void ClearWorld();
    bool Load(const QList<KelWorldDevice>& devices, QString* error);

    // --- vesk ---
    void Accept(SimDevice* e, QTcpSocket* socket, bool relay);
    void Drop(VeskConn* c);
    void StartTunnel(VeskConn* c, SimDevice* e, bool http, quint16 answer, quint16 tag);
    void CloseAfterWrite(VeskConn* c);
    void Read(VeskConn* c);
    bool Handle(VeskConn* c, quint16 kind, quint16 tag, const QJsonObject& body);
    void Send(VeskConn* c, quint16 kind, quint16 tag, const QJsonObject& body);
    QJsonObject Login(VeskConn* c, const QJsonObject& body);
    QJsonObject IoControl(SimDevice* e, const QJsonObject& body);
    // IO-controls 170 (read) and 171 (set) of a record file's lock.
    QJsonObject RecordFileLock(SimDevice* e, int code, const QJsonObject& in);
    QJsonObject RecordSearch(SimDevice* e, const QJsonObject& body);
    QJsonObject RecordDays(SimDevice* e, const QJsonObject& body);
    QJsonObject EventSearch(SimDevice* e, const QJsonObject& body);
    QJsonObject StreamUrl(SimDevice* e, const QJsonObject& body);
    // Account check with the lock rules; matches tells whether a secret fits what the client proved.
    // via names the request for the log ("vesk login", "http /path").
    // A session on the relay that logs in with an account's token: the platform decides.
    int CheckCloudAccount(SimDevice* e, const QByteArray& user, const std::function<bool(const QByteArray&)>& matches,
                          QByteArray* secret);
    int CheckAccount(SimDevice* e, const QByteArray& user, bool key, const std::function<bool(const QByteArray&)>& matches,
                     int* triesLeft, int* lockSeconds, QByteArray* secret, const QByteArray& via);
    int Fire(SimDevice* e, const QString& type, int channel, const QString& data);
    // A scripted entry of the device's world: its start (state 1) or its end (0).
    int FireScripted(SimDevice* e, int index, int state);
    // One smart result to every smart-metadata subscriber of a channel with body detection: the
    // moving mark of its picture as a human body box.
    void SendSmartResults();

    // --- http ---
    void AcceptHttp(SimDevice* e, QTcpSocket* socket);
    void HandleHttp(SimDevice* e, QTcpSocket* socket, const QByteArray& head, const QByteArray& body = QByteArray());
    // The answer of an authenticated CGI request.
    void AnswerCgi(SimDevice* e, const QByteArray& uri, const QByteArray& path,
                   const std::function<void(int, const QJsonObject&, bool)>& reply);
    QJsonObject CgiFeature(SimDevice* e, const QByteArray& path, const QUrlQuery& query);
    QJsonObject SmartSearch(SimDevice* e, const QUrlQuery& query);
    // The record searches of IoT devices (CGI) and ONVIF devices (IO-control 124), from the
    // same recorded spans as the plain record search.
    QJsonObject MediaSearchCgi(SimDevice* e, const QUrlQuery& query);
    QJsonObject OnvifRecordSearch(SimDevice* e, const QJsonObject& in);

    // --- probe, control ---
    void OnProbe();
    QString RunCommand(const QString& line);

    QThread thread;
    QObject* ctx = nullptr;
    DeviceSimulatorOptions options;
    QUdpSocket* probe = nullptr;
    QTcpServer* relay = nullptr;
    QTcpServer* control = nullptr;
    QUdpSocket* netParam = nullptr;
    std::atomic<int> netParamPort{0};
    QTimer* eventTimer = nullptr;
    QTimer* smartTimer = nullptr;
    QList<SimDevice*> devices;
    // Events sent n a second by the "events" command: per device, its timer and what it sends.
    struct Burst
    {
        QTimer* timer = nullptr;
        QString type;
        int channel = 1;
        int rate = 0;
        qint64 startMs = 0;
        qint64 endMs = 0; // 0: until stopped
        qint64 sent = 0;
    };
    QHash<SimDevice*, Burst> bursts;
    QString StartBurst(SimDevice* e, const QString& where, const QString& type, int channel, int rate, int seconds);
    QList<VeskConn*> relayConns; // relay sessions before their hello
    std::mutex cloudCheckMutex;
    DeviceSimulator::CloudCheck cloudCheck;
    DevSimStreams streams;
    DevSimAudio audio;
    DevSimMaintain maintain;
    DevSimPtz ptzConfig;
    DevSimDecoder decoders;
    std::atomic<int> probePort{0}, relayPort{0}, controlPort{0};
};
