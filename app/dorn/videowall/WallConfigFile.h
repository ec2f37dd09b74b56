#pragma once

#include "videowall/VideoWall.h"

#include <QList>
#include <QString>

// The operator's walls in a text file of the client's data folder. Per wall: a line
// "name,id,rows,columns,count", count cell lines
// "channelIndex,name,decoderId,display,splitMode,outputId,position,windowId,sources" and an empty
// line; sources is "window:channelId" per bound window, joined by ';' (left out with its comma
// when no window has a source). UTF-8, every line ended by CR LF (LF alone is read as well).
namespace WallConfigFile {

// "videowall.cfg" in the client's data folder.
QString DefaultPath();

// Writes the whole list through a save file: a write that fails leaves the old file as it was.
// A comma or line break in a text would shift the fields when read back, so it is written as a
// blank. false when the file could not be written (nothing is reported to the operator).
bool Save(const QString& path, const QList<VideoWallPtr>& walls);

// Every wall whose block is complete, in file order. A wall line of fewer than five fields ends
// the reading; a block not closed by an empty line is dropped; cell lines beyond a wall's count
// are ignored; a block with fewer cell lines than its count keeps the cells it has; missing
// fields of a short cell line read as 0 or empty. A missing file reads as no walls.
QList<VideoWallPtr> Load(const QString& path);

} // namespace WallConfigFile
