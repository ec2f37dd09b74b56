#pragma once

// Decoders of the simulated world (device type 5). A decoder keeps its wall: rows x columns wall
// windows (at most 100, ids from 101 row by row), each showing at most one of the decoder's
// outputs (its channels, 1-based), split into 1, 4, 9, 16 or 1 + 7 windows (modes 0..4). A camera
// source bound to a window is looked up in the world by address and service port; the window
// then plays that channel's main stream over RTSP with the credentials sent, decodes it and reads
// the frame stamps (DevSimDecodeReader). It is connected (state 3) while pictures arrive and the
// device knows the credentials, waiting (1) before the first picture, not connected (2) on failure.
//
// CGI (all answer {"code": 0, ...} or {"code": -6} for a bad request):
//   walldisplay                          {"display": "1920x1080@60"}
//   wallconfig                           {"rows", "columns", "windows": [{"windowId", "source"}]}
//   wallmodify?rows=&columns=            a new empty wall
//   walloutput?output=&window=           the output shown in a wall window (split 0)
//   wallunbind?window=                   the wall window emptied
//   wallsplit?window=&mode=              split anew; its sources go
//   wallbind?window=&index=&address=&port=&protocol=&user=&password=&main=&sub=&channel=
//   wallclear?wall=&window=&index=       the source of a window goes
//   walldecoding?window=&index=&on=
//   wallwindows                          per wall window with an output: {"windowId", "splitMode",
//                                        "states": [16 x {"source", "decoding", "state"}]}
//   walldecode                           the simulator's own listing: per bound window
//                                        {"windowId", "index", "stream", "state", "decoding",
//                                        "lastFrameMs", "lastStampMs", "frames", "binds": sources
//                                        bound there since the split}

#include "DevSimWorld.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QUrlQuery>

#include <functional>
#include <memory>

class DevSimDecodeReader;

class DevSimDecoder
{
public:
    // A world device by address and service port, null when none.
    using Lookup = std::function<const KelWorldDevice*(const QString& address, int port)>;

    // Handles the wall paths of a decoder; empty for any other path or device.
    QJsonObject Cgi(const KelWorldDevice& d, const QByteArray& path, const QUrlQuery& query, const Lookup& lookup,
                    qint64 nowMs);
    // Requests of one path ("wallmodify") a decoder answered since it joined.
    int Calls(const KelWorldDevice& d, const QByteArray& name) const { return m_calls.value(Key(d)).value(name); }
    // The device goes away: its wall goes too.
    void Forget(const KelWorldDevice& d);

    static constexpr int FirstWindowId = 101;
    static constexpr int MaxWindows = 100;

private:
    struct Source
    {
        QString address, user, password, name, stream;
        int port = 0, protocol = 0, channel = 0;
        bool decoding = true;
        int binds = 1; // bindings this window took since its split
        std::shared_ptr<DevSimDecodeReader> reader; // plays the stream while bound
    };
    struct Window
    {
        int id = 0;
        int output = -1; // -1 none
        int split = 0;
        QHash<int, Source> sources; // window number 1..16
    };
    struct Wall
    {
        int rows = 1, columns = 1;
        QList<Window> windows;
    };
    static QString Key(const KelWorldDevice& d);
    static int Windows(int split);
    Wall& WallOf(const KelWorldDevice& d);
    int State(const Source& s, const Lookup& lookup, qint64 nowMs) const;
    QHash<QString, Wall> m_walls;
    QHash<QString, QHash<QByteArray, int>> m_calls;
};
