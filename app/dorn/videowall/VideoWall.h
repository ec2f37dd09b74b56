#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>

// One decoder output placed on one screen of a wall. Fixed-width fields, zero-filled when made;
// the texts hold at most 31 and 15 bytes before their NUL.
struct WallCell
{
    uint32_t decoderId = 0;    // device id of the decoder
    uint32_t channelIndex = 0; // channel index of the decoder's output channel
    char name[32] = {};        // name of that output channel, UTF-8
    uint32_t outputId = 0;     // the channel's output number on the decoder
    uint32_t windowId = 0;     // wall window on the decoder that shows this output
    uint32_t position = 0;     // screen of the wall, from 1 row by row
    char display[16] = {};     // the decoder's display text
    uint32_t splitMode = 0;    // 0 one window, 1 four, 2 nine, 3 sixteen, 4 one large and seven small
    QMap<int, uint32_t> sources; // the camera channel (its id) bound to each window (1-based) of the split

    // Texts cut to the field on a UTF-8 character boundary.
    void SetName(const QByteArray& utf8);
    void SetDisplay(const QByteArray& bytes);
    QByteArray Name() const;
    QByteArray Display() const;
};

// Cells are shared: the wall holds them and the views of its screens keep them alive while they
// show them, so a wall deleted or re-laid out never leaves a view on a freed cell.
using WallCellPtr = std::shared_ptr<WallCell>;

// One wall of screens: columns x rows (1 to 9 each) and the outputs placed on it. cells may hold
// more entries than screens (cells of screens left over from a larger layout).
struct VideoWall
{
    int id = 0;
    QString name;
    int columns = 1;
    int rows = 1;
    QVector<WallCellPtr> cells;
};
using VideoWallPtr = std::shared_ptr<VideoWall>;

// Copies text into a fixed field of size bytes: at most size - 1 bytes, cut before a UTF-8
// character that would not fit whole, the rest zero.
void CopyUtf8Field(char* field, int size, const QByteArray& text);
// A fixed field's text up to its NUL (or its whole width).
QByteArray ReadField(const char* field, int size);
