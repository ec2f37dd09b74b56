#pragma once

#include "CommandChannel.h"

#include <SightInfra/ShareMemory.h>

#include <QByteArray>

// The text a panel's command block holds now (up to its first NUL).
inline QByteArray BlockOf(int type)
{
    SHAREMEMORY_HANDLE h = ShareMemoryCreate(CommandChannel::BlockName(type).toStdString().c_str(), 1);
    QByteArray data(ShareMemoryBlockSize, '\0');
    ShareMemoryRead(h, 1, data.data(), data.size());
    ShareMemoryDelete(h);
    return data.left(int(qstrlen(data.constData())));
}
