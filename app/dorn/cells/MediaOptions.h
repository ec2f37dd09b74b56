#pragma once

// The video options and text helpers that the clip player shares with the video cells. They
// need only the client's option store (SightInfra), so that programs without the client core
// can link them.

#include <QByteArray>
#include <QString>

namespace MediaHelper {

// The video settings applied to every player the cells and the clip player open: a view of the client's stored video
// options (DornConfiguration), which SetVideoOptions changes in memory.
struct VideoOptions
{
    bool hwDecoder = false;
    int displayScale = 0; // 0 adaptive, 1 original size, 2 cover, 3 4:3, 4 16:9
    bool showSmart = false;
    int snapshotFormat = 0;            // 0 jpg, 1 bmp
    int continuousSnapshotSeconds = 1; // interval of a continuous snapshot
    int continuousSnapshotCount = 3;   // pictures of a continuous snapshot
    int localRecordFormat = 1;         // 1 dav, 2 avi, 3 mp4
    int recordSegmentSeconds = 30 * 60; // length of one local-record file (the setting is in minutes)
    int playMode = 1;                  // live: 1 real time, 2 fluent
    int playDelayMs = 0;               // fluent play's delay
};
void SetVideoOptions(const VideoOptions& options);
VideoOptions GetVideoOptions();
// Scale choice → (mode, ratio) of KelPlayerSetDisplayScale.
void DisplayScaleOf(int choice, int* mode, float* ratio);

// The local 8-bit form of text in a buffer of size bytes (with its NUL): -4 when it does not fit.
int ToLocal8Bit(const QString& text, int size, QByteArray* out);

} // namespace MediaHelper
