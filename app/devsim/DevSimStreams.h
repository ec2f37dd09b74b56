#pragma once

// Video of the simulated devices: every channel served as H.264 over RTSP on loopback (GStreamer's
// RTSP server and x264), live and recorded, with a picture that shows the device and channel name,
// the clock, a moving mark, a view that follows the channel's PTZ position, and the machine-readable
// stamp of test/FrameStamp.h.
//
// URLs (rtsp://<address>:<rtspPort>...):
//   /ch<n>/main, /ch<n>/sub                 live; the stamp's time is the wall clock
//   /ch<n>/playback?start=<s>&end=<e>[&stream=main|sub][&rate=<r>]
//                                           the recorded spans of channel n within [s, e) (seconds
//                                           since the epoch): the first frame carries second s (or
//                                           the start of the first span after s), gaps are left
//                                           out, the stream ends after e. rate 1..64 sends that
//                                           many times faster than real time (timestamps stay
//                                           those of the recorded time), for downloads.
// An "rtsp" device is also served at the paths its channels list ("streams", first main, then
// sub), on their ports. Each client gets its own encoder, so its first frame is a key frame; the
// key frame interval is one second. A channel with "audio" sends its sound beside the live picture
// (G.711 A- or u-law at 8 kHz, or AAC at 16 kHz; a 1 kHz tone).
//
// Thread-safe; GStreamer runs on a thread of its own.

#include "DevSimWorld.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

struct DevSimVideoOptions
{
    int mainWidth = 1920, mainHeight = 1080;
    int subWidth = 640, subHeight = 360;
    int fps = 25;
    // Bench mode: live streams play a loop of this many seconds encoded once per picture size
    // (0: every client gets its own encoder). The loop's stamp names device port 0, channel 0 and
    // the time within the loop, so the simulator's cost does not weigh on what is measured. The
    // first client of each size waits while its loop is encoded.
    int preEncodedSeconds = 0;
};

class DevSimStreams
{
public:
    DevSimStreams();
    ~DevSimStreams();
    DevSimStreams(const DevSimStreams&) = delete;
    DevSimStreams& operator=(const DevSimStreams&) = delete;

    void SetDefaults(const DevSimVideoOptions& options);
    // Serves the device's channels (replacing what it served); false with the reason when a port
    // cannot be bound (nothing of the device is served then).
    bool Serve(const KelWorldDevice& device, QString* error);
    // Ends every session of the device's streams and closes its ports.
    void Unserve(const QString& address, int port);
    // The live URLs served for the device, one per channel and stream.
    QStringList Urls(const QString& address, int port) const;
    // The live URL of a channel (0-based) and stream (0 main, 1 sub); empty when none.
    QString LiveUrl(const QString& address, int port, int channel, int stream) const;
    // The playback URL of a channel (0-based) for [start, end).
    QString PlaybackUrl(const QString& address, int port, int channel, int stream, qint64 start, qint64 end) const;

    // The recordings of a channel (0-based) changed: its spans, and since when it records now
    // (0: not recording).
    void SetRecording(const QString& address, int port, int channel, const QList<KelWorldSpan>& spans, qint64 since);

    // PTZ of a channel (0-based). Commands: 0 up, 1 down, 2 left, 3 right (speed p2), 32 left-up,
    // 33 right-up, 34 left-down, 35 right-down (pan speed p1, tilt speed p2), 4 zoom in, 5 zoom
    // out (speed p1), 10 go to preset p2; speeds 1..8 (0: 5). A move lasts until stop. false when
    // the channel or command is unknown.
    bool Ptz(const QString& address, int port, int channel, int command, int p1, int p2, bool stop);
    // 3D positioning: the view turns to the centre of the box (from, to) drawn on the picture,
    // in a 0..8191 square of the picture; a box drawn left to right zooms in by the share of the
    // picture it covers, right to left zooms out by it. Any move stops. false: unknown channel.
    bool Locate3D(const QString& address, int port, int channel, int fromX, int fromY, int toX, int toY);
    // Stores the current position as preset number (1..255).
    bool SetPreset(const QString& address, int port, int channel, int preset);
    bool DeletePreset(const QString& address, int port, int channel, int preset);
    // What a PTZ runs on its own: a straight move to a position (tenths, as PtzPosition) in
    // moveMs, then a dwell; preset is the preset the step reaches (0 none).
    struct PtzStep
    {
        double pan = 0, tilt = 0, zoom = 10;
        int moveMs = 0, dwellMs = 0;
        int preset = 0;
    };
    // Stores a preset at a given position (the world's presets).
    bool StorePreset(const QString& address, int port, int channel, int preset, double pan, double tilt, double zoom);
    // Starts run (a tour, line scan or pattern; steps walked once or in a loop), ending what ran;
    // an empty run or no steps only ends it. A move of the operator, a preset call and 39/40 end it too.
    bool RunPtz(const QString& address, int port, int channel, const QString& run, const QList<PtzStep>& steps, bool loop);
    // What runs now (empty: nothing) and the last preset reached (0 none).
    bool PtzRun(const QString& address, int port, int channel, QString* run, int* lastPreset) const;
    // The camera's wiper (on or off), light (66 toggles it), focus mode ("AF" after 69, "MF"
    // after a focus move, "RESET" after 16) and iris (0..10, 8 opens and 9 closes it a step),
    // as drawn on the picture: "WIPER OFF LIGHT OFF FOCUS AF IRIS 5". Empty: unknown channel.
    QString PtzAux(const QString& address, int port, int channel) const;
    bool SetWiper(const QString& address, int port, int channel, bool on);
    // Position now: pan 0..3599 and tilt -900..900 in tenths of a degree, zoom in tenths (10..200).
    bool PtzPosition(const QString& address, int port, int channel, int* pan, int* tilt, int* zoom) const;

    // The device's credentials changed: a device whose streams ask for them ("rtspAuth") takes
    // the new ones for the next requests.
    void SetCredentials(const QString& address, int port, const QString& user, const QString& password);
    // Picture size of a channel's (0-based) stream (0 main, 1 sub); empty for an unknown channel.
    QSize PictureSize(const QString& address, int port, int channel, int stream) const;
    // Streams of a channel (0-based) being served now: kind 0 live main, 1 live sub, 2 recorded;
    // -1 for an unknown channel. A session counts from the client's PLAY set-up until its pipeline
    // is gone, which follows the client's teardown or disconnect after a moment.
    int Sessions(const QString& address, int port, int channel, int kind) const;
    // Streams of every device served now, by kind (0 live main, 1 live sub, 2 recorded), and the
    // pipelines of the process not yet freed (those of devices no longer served among them).
    struct Totals
    {
        int sessions[3] = {0, 0, 0};
        int pipelines = 0;
    };
    Totals AllSessions() const;
    // The recorder cannot log in to the channel's camera: live requests of the channel fail.
    bool SetCameraRefused(const QString& address, int port, int channel, bool refused);
    // The recorded sessions of a channel (0-based) open now stall: they stay connected and paced
    // but send no more pictures, as a device whose file read hangs. Sessions asked for later play.
    bool StallRecorded(const QString& address, int port, int channel);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
