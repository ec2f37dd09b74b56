/*
 * Turns the list of walls into text and back. Save builds the whole text in memory first and then
 * replaces the file in one commit. Load goes line by line with one open wall as its state: no open
 * wall means the next filled line is a wall line, an open one means cell lines follow until an
 * empty line closes it. Numbers that can't be read become 0 instead of stopping the load.
 */
#include "videowall/WallConfigFile.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcWallFile, "dorn.videowall.file")

namespace {

// Separators of the file become blanks inside a text.
QByteArray Field(QByteArray text)
{
    // The text is a by-value copy, so the wall's own name keeps its commas.
    for (char& c : text)
        if (c == ',' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

uint32_t Number(const QList<QByteArray>& parts, int i)
{
    if (i >= parts.size())
        return 0;
    bool ok = false;
    const qulonglong v = parts[i].toULongLong(&ok);
    // A value past 32 bits gives 0 and is not cut to its low bits: 4294967296 reads as 0, as does
    // text that is no number.
    return ok && v <= 0xFFFFFFFFull ? uint32_t(v) : 0;
}

// "window:channelId;..." of the windows with a source.
QByteArray Sources(const QMap<int, uint32_t>& sources)
{
    QByteArrayList parts;
    // The map runs in key order, so the same bindings give the same text, such as "1:205;3:40".
    for (auto it = sources.constBegin(); it != sources.constEnd(); ++it)
        parts << QByteArray::number(it.key()) + ':' + QByteArray::number(it.value());
    return parts.join(';');
}

// Windows 1 to 16 with a channel; anything else is left out.
QMap<int, uint32_t> ReadSources(const QByteArray& text)
{
    QMap<int, uint32_t> out;
    for (const QByteArray& part : text.split(';')) {
        const QList<QByteArray> pair = part.split(':');
        bool okWindow = false, okChannel = false;
        const int window = pair.value(0).toInt(&okWindow);
        const uint channel = pair.value(1).toUInt(&okChannel);
        // From "1:205;17:9;2:0" only window 1 is kept: 17 is out of range and channel 0 means no
        // source. A window named twice keeps its last channel, and empty text gives no bindings.
        if (pair.size() == 2 && okWindow && okChannel && window >= 1 && window <= 16 && channel != 0)
            out.insert(window, channel);
    }
    return out;
}

} // namespace

namespace WallConfigFile {

QString DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/videowall.cfg");
}

bool Save(const QString& path, const QList<VideoWallPtr>& walls)
{
    QByteArray out;
    for (const VideoWallPtr& w : walls) {
        if (!w)
            continue;
        // The count written here must match the number of cell lines below, because Load ignores
        // cell lines beyond it.
        out += Field(w->name.toUtf8()) + ',' + QByteArray::number(uint32_t(w->id)) + ','
             + QByteArray::number(uint32_t(w->rows)) + ',' + QByteArray::number(uint32_t(w->columns)) + ','
             + QByteArray::number(w->cells.size()) + "\r\n";
        for (const WallCellPtr& c : w->cells) {
            // A null entry is written as a zero cell, not skipped, so the count in the wall line
            // stays true.
            const WallCell cell = c ? *c : WallCell{};
            out += QByteArray::number(cell.channelIndex) + ',' + Field(cell.Name()) + ','
                 + QByteArray::number(cell.decoderId) + ',' + Field(cell.Display()) + ','
                 + QByteArray::number(cell.splitMode) + ',' + QByteArray::number(cell.outputId) + ','
                 + QByteArray::number(cell.position) + ',' + QByteArray::number(cell.windowId);
            // The sources of the windows, when there are any, as a ninth field.
            if (!cell.sources.isEmpty())
                out += ',' + Sources(cell.sources);
            out += "\r\n";
        }
        // This empty line closes the block; without it Load would take the next wall's line for a
        // cell.
        out += "\r\n";
    }
    // The save file does not create folders, so the path has to exist before it is opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Unbuffered, so a write cut short (a full disk, a size limit) is seen here and the old file
    // stays; through a buffer the commit would keep the shortened file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(out) != out.size()) {
        qCDebug(lcWallFile) << "wall file not written:" << path << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qCDebug(lcWallFile) << "wall file not written:" << path << file.errorString();
        return false;
    }
    return true;
}

QList<VideoWallPtr> Load(const QString& path)
{
    QList<VideoWallPtr> walls;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return walls;
    VideoWallPtr wall; // the wall being read
    uint32_t expected = 0;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        // LF goes first and CR second, since CR is the last character only once LF is gone. An
        // empty CR LF line must end up empty to count as a closing line.
        if (line.endsWith('\r'))
            line.chop(1);
        if (!wall) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> parts = line.split(',');
            if (parts.size() < 5)
                break;
            wall = std::make_shared<VideoWall>();
            wall->name = QString::fromUtf8(parts[0]);
            wall->id = int(Number(parts, 1));
            wall->rows = int(Number(parts, 2));
            wall->columns = int(Number(parts, 3));
            expected = Number(parts, 4);
            continue;
        }
        if (line.isEmpty()) {
            walls.append(wall);
            wall.reset();
            continue;
        }
        // Entries are made as their lines come, so a huge count allocates nothing up front.
        if (uint32_t(wall->cells.size()) >= expected)
            continue;
        const QList<QByteArray> parts = line.split(',');
        auto cell = std::make_shared<WallCell>();
        cell->channelIndex = Number(parts, 0);
        cell->SetName(parts.value(1));
        cell->decoderId = Number(parts, 2);
        cell->SetDisplay(parts.value(3));
        cell->splitMode = Number(parts, 4);
        cell->outputId = Number(parts, 5);
        cell->position = Number(parts, 6);
        cell->windowId = Number(parts, 7);
        // A line of eight fields has no ninth part, and the empty default gives a cell without
        // sources.
        cell->sources = ReadSources(parts.value(8));
        wall->cells.append(cell);
    }
    if (wall)
        qCDebug(lcWallFile) << "wall block without its closing line dropped:" << wall->name;
    return walls;
}

} // namespace WallConfigFile
