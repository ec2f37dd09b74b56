#pragma once

// Small test videos with a machine-readable stamp: the frame number drawn as 16 blocks across
// the top rows (white = 1, most significant first), a moving bar below it.

#include <QImage>
#include <QString>

struct TestVideoSpec
{
    QString path;
    QString codec = QStringLiteral("libx264"); // or "mpeg4", "mjpeg"
    QString container;                          // empty: from the file suffix
    int width = 320, height = 240, fps = 25, frames = 250, gop = 25;
    // Pictures between the reference ones, coded after the later one (libx264 only).
    int bframes = 0;
    // Below the stamp: columns one element wide, light and dark in turn, in place of the bar.
    bool stripes = false;
    // Below the stamp: a board of squares that many elements wide, light and dark in turn (0: none).
    int squares = 0;
    // The chroma of every element (128: grey).
    int chromaU = 128, chromaV = 128;
    QString creationTime = QStringLiteral("2026-01-02T03:04:05.000000Z");
};

// 0 on success, else a negative FFmpeg error.
int WriteTestVideo(const TestVideoSpec& spec);
// The stamp of a decoded picture of that width (scaled pictures work too); -1 when unreadable.
int ReadStamp(const QImage& picture);
// The first available of libx264 / mpeg4.
QString H264OrFallback();
