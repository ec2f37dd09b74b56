#pragma once

#include <QString>

#include <cstdint>

// The bytes of a local mp4 file to read so that every whole fragment plays: the offset of a box
// that the file cuts short (a copy or a recording that stopped midway), unless that box holds
// media data, which readers play up to the cut. -1 for a whole file and for any other kind.
int64_t KelFSWholeBoxesLength(const QString& path);
