#pragma once

// The picture of a simulated camera: a scene seen through the channel's PTZ view (posts every
// 30 degrees on a horizon, wider or narrower with the zoom), the device and channel name, the
// clock, a mark that moves across the bottom, and the stamp of test/FrameStamp.h.

#include <QRect>
#include <QString>
#include <QtGlobal>

struct DevSimFrame
{
    QString deviceName, channelName;
    bool sub = false;
    bool recorded = false;
    qint64 timeMs = 0;
    int devicePort = 0;
    int channel = 1;
    int pan = 0, tilt = 0, zoom = 10; // tenths
    // What the PTZ runs on its own ("tour 1", "linescan", ...; empty none) and the last preset it
    // reached (0 none), shown on a line of their own with the position.
    QString ptzRun;
    int lastPreset = 0;
    // The camera's wiper, light, focus mode and iris as a line of text ("WIPER ON ..."); empty
    // draws no line.
    QString ptzAux;
};

// Draws into 32-bit pixels in B, G, R, x byte order.
void DevSimDrawFrame(const DevSimFrame& f, uchar* data, int width, int height, int stride);

// Where the moving mark stands at a time in a picture of that size (the white square; it crosses
// the picture every four seconds along the bottom).
QRect DevSimMarkBox(qint64 timeMs, int width, int height);

// Text in the simulator's 5x7 font (letters, digits, ": - . / _"), each dot scale pixels, into
// 32-bit pixels in B, G, R, x byte order.
void DevSimDrawText(uchar* data, int width, int height, int stride, int x, int y, int scale, const QString& text,
                    uchar r, uchar g, uchar b);
