#pragma once

// The device simulator: serves the devices of a world on loopback, each on its own service port
// (vesk protocol, KelCore/VeskProtocol.h) and HTTP port (CGI with digest or basic
// authentication), answers the LAN search by UDP, reaches devices known by cloud id through a
// relay port, and takes control commands (see Command) on a control port.
//
// Everything runs on a thread of its own; the calls below may come from any other thread (and
// from the simulator's thread, for control commands).

#include "DevSimStreams.h"
#include "DevSimWorld.h"

#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct DeviceSimulatorOptions
{
    // 0: a free port is chosen; -1: not served.
    int probePort = 0;   // UDP, LAN search
    int relayPort = 0;   // TCP, vesk for devices known by cloud id
    int controlPort = 0; // TCP, one command a line
    int netParamPort = -1;      // UDP, network parameters by broadcast packet (-1: not served)
    int netParamReplyPort = 5001; // where the replies to those packets go (127.0.0.1)
    int frameTimeoutMs = 10000; // a frame begun must arrive whole within this
    DevSimVideoOptions video;   // picture size and rate of devices that give none
};

class DeviceSimulator
{
public:
    DeviceSimulator();
    ~DeviceSimulator();
    DeviceSimulator(const DeviceSimulator&) = delete;
    DeviceSimulator& operator=(const DeviceSimulator&) = delete;

    // Binds the global ports on 127.0.0.1; false with the reason.
    bool Start(const DeviceSimulatorOptions& options, QString* error);
    void Stop();
    int ProbePort() const;
    int RelayPort() const;
    // The cloud platform's check of an account's token (DevSimCloud::RelayCheck), which the
    // relay asks when a session logs in with an account's token in place of the device's own
    // account; without one such logins are refused (-30).
    using CloudCheck = std::function<int(const QString& user, const QString& cloudId,
                                         const std::function<bool(const QByteArray&)>& matches, QByteArray* token)>;
    void SetCloudCheck(CloudCheck check);
    // A share of the device of cloudId to user ended (given up, or ended by its owner): the
    // relay sessions that account opened with its token end now, not at their next login.
    void EndCloudSessions(const QString& cloudId, const QString& user);
    // Relay sessions open now that logged in with user's token to the device of cloudId.
    int CloudSessions(const QString& cloudId, const QString& user) const;
    int ControlPort() const;
    int NetParamPort() const;

    // Replaces the world. Devices that are refused (not loopback, port taken, ...) are left out
    // and named in the error; false when there was any.
    bool LoadJson(const QByteArray& json, const QString& origin, QString* error);
    bool LoadFile(const QString& path, QString* error);
    void Clear();
    // Adds a device or replaces the one at its address and port and starts serving it; false when
    // it is refused or a port cannot be bound. A service, HTTP or RTSP port given as 0 is chosen
    // by the system and held (DevSimPorts) and written back to the device; unlike a world file,
    // no port is derived from another.
    bool AddDevice(KelWorldDevice& device, QString* error = nullptr);
    bool RemoveDevice(const QString& address, int port);
    // A new password ends the sessions, a lock and the count of wrong passwords.
    bool SetPassword(const QString& address, int port, const QString& password);
    // Offline: the ports close and the sessions end; online: the ports open again.
    bool SetOnline(const QString& address, int port, bool online);
    bool SetLocked(const QString& address, int port, bool locked);
    bool SetRecording(const QString& address, int port, int channelIndex1, bool recording);
    // Sends an event to the device's subscribers; the number of sessions reached, -1 no device.
    int FireEvent(const QString& address, int port, const QString& type, int channel, const QString& data);
    // The devices (passwords left empty).
    QList<KelWorldDevice> Devices() const;
    // One line per device and port, for the start of the program.
    QStringList Serving() const;
    // Last PTZ command of a channel (0-based): command, p1; false when none.
    bool LastPtz(const QString& address, int port, int channel, int* command, int* p1) const;
    // The PTZ commands a channel (0-based) was sent, oldest first (at most the last 1000).
    struct PtzCall
    {
        int command = 0, p1 = 0, p2 = 0, p3 = 0;
        bool stop = false;
    };
    QList<PtzCall> PtzCalls(const QString& address, int port, int channel) const;
    // What the channel's PTZ runs on its own now (tour, line scan, pattern, hscan; empty none) and
    // the last preset it reached.
    bool PtzRun(const QString& address, int port, int channel, QString* run, int* lastPreset) const;
    // Wiper, light, focus mode and iris of a channel (0-based), as drawn (DevSimStreams::PtzAux).
    QString PtzAux(const QString& address, int port, int channel) const;
    // PTZ position of a channel (0-based) now (see DevSimStreams::PtzPosition).
    bool PtzPosition(const QString& address, int port, int channel, int* pan, int* tilt, int* zoom) const;
    // The RTSP URLs served for a device (live, a main and a sub stream per channel).
    QStringList StreamUrls(const QString& address, int port) const;
    // The playback URL of a channel (0-based) for [start, end) (seconds since the epoch).
    QString PlaybackUrl(const QString& address, int port, int channel, int stream, qint64 start, qint64 end) const;

    // Bytes of talk or broadcast audio the device took for a channel (1-based; 0 the device
    // itself) since it joined the world.
    qint64 AudioReceived(const QString& address, int port, int channelIndex1) const;
    // What a channel (1-based; ips: an audio channel) heard: frames, bytes, level, hz. Clients
    // read the same over HTTP from the CGI "audioheard" (DevSimAudio.h).
    QJsonObject AudioHeard(const QString& address, int port, int channelIndex1, bool ips = false) const;

    // The recorder's login to a channel's camera (1-based) fails (wrong) or works again (right):
    // while it fails, the channel's live stream address is refused with -120.
    bool SetCameraPasswordWrong(const QString& address, int port, int channelIndex1, bool wrong);
    // Talks open now with a channel (1-based; 0 the device itself); -1 no such device.
    int OpenTalks(const QString& address, int port, int channelIndex1) const;
    // Smart-metadata streams open now on a channel (1-based); -1 no such device.
    int SmartStreams(const QString& address, int port, int channelIndex1) const;
    // RTSP streams of a channel (1-based) served now: kind 0 live main, 1 live sub, 2 recorded;
    // -1 no such channel. A stream a client closed stops counting a moment later.
    int StreamSessions(const QString& address, int port, int channelIndex1, int kind) const;

    // The recorded streams of a channel (1-based) open now stall (connected, but no more pictures);
    // streams asked for afterwards play. false: no such channel.
    bool StallRecorded(const QString& address, int port, int channelIndex1);
    // Authenticated CGI requests of a path ("/cgi-bin/recordmonth") wait unanswered while held;
    // released, the waiting ones are answered as they would have been then. false: no such device.
    bool HoldCgi(const QString& address, int port, const QByteArray& path, bool hold);
    // People counting (DevSimCounting.h): the next "/cgi-bin/peopleflow" answer of a channel
    // takes next ({"code": c} fails with c; {"count": n} tells n entries). false: no such channel.
    bool SetCountingNext(const QString& address, int port, int channelIndex1, const QJsonObject& next);
    // CGI sessions opened on the device and people-flow requests it answered, since it was added.
    int CgiSessions(const QString& address, int port) const;
    int PeopleFlowRequests(const QString& address, int port) const;
    // Requests that wait so, their clients still connected; -1 no such device.
    int HeldCgi(const QString& address, int port) const;
    // What a decoder's windows decode (its CGI "walldecode": per bound window "windowId",
    // "index", "stream", "state", "decoding", "lastFrameMs"); empty for no such decoder.
    QJsonArray DecoderWindows(const QString& address, int port) const;
    // Requests of a wall path ("wallmodify") a decoder answered; -1 no such device.
    int DecoderCalls(const QString& address, int port, const QByteArray& name) const;

    // A control command; the answer text ("ok ..." or "error: ..."). Commands:
    //   list | offline <port> | online <port> | password <port> <new> | lock <port> |
    //   unlock <port> | recording <port> <channel> on|off | camera <port> <channel> wrong|right |
    //   event <port> alarm|motion|smart [channel] | stall <port> <channel> |
    //   events <port> alarm|motion|smart <channel> <per second> [seconds] (0 a second stops)
    // <port> is a service port on 127.0.0.1, or address:port.
    QString Command(const QString& line);

    class Core;

private:
    std::unique_ptr<Core> m_core;
    // The recording services the world lists.
    std::unique_ptr<class DevSimRecorders> m_recorders;
};
