#pragma once

// Test-only entry of the media engine's downloads: see what a transfer was handed and make it
// report chosen progress. Product code never calls these.

#include <KelCore/KelMedia.h>

#include <QByteArray>

#include <cstdint>

namespace KelDownloadTest {

// URI of file index of the list the download was opened with; empty for a bad handle or index.
QByteArray SourceUri(KEL_DOWNLOAD dl, int index);
// The target text the download was opened with.
QByteArray Target(KEL_DOWNLOAD dl);
// From now on the progress calls of this download report these values instead of its own.
bool SetProgress(KEL_DOWNLOAD dl, int status, int endCode, int percent, int64_t bytes, int bitrate);

} // namespace KelDownloadTest
