#pragma once

#include <KelBase/CKelTime.h>

#include <QVector>

// One channel's playback (or picture search) request, as the playback page builds it.
struct PlaybackRequest
{
    int groupId = 0;
    int deviceId = 0;
    int channelId = 0;
    // 1-based; 0 means no channel.
    int channelIndex = 0;
    // 1 main, 2 sub.
    int stream = 1;
    // 1 device, 2 recording server.
    int source = 1;
    // The page's record-type code; 1 all.
    int recordType = 1;
    int flag = 1;
    CKelTime start;
    CKelTime end;
};
using PlaybackRequests = QVector<PlaybackRequest>;
