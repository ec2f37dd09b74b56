#pragma once

#include "VideoActionCtrl.h"

#include <KelBase/CKelTime.h>

#include <QVector>

#include <cstddef>

// One channel's playback (or picture search) request, as the playback page builds it. A cell
// keeps its own copy; its controller reads the first four fields as its channel reference.
struct PlaybackRequest
{
    // The group through which the channel was checked.
    unsigned groupId = 0;
    unsigned deviceId = 0;
    // The channel object (or group item) id.
    unsigned channelId = 0;
    // 1-based; 0 means no channel.
    unsigned channelIndex = 0;
    // 1 main, 2 sub.
    int stream = 1;
    // 1 device, 2 recording server.
    int source = 1;
    // The page's record-type code; 1 all, 2000 a picture search.
    int recordType = 1;
    bool flag = true;
    CKelTime start;
    CKelTime end;

    // The head of the request as the video controllers read it.
    VideoChannelRef* ChannelRef() { return reinterpret_cast<VideoChannelRef*>(this); }
};
using PlaybackRequests = QVector<PlaybackRequest>;

static_assert(offsetof(PlaybackRequest, groupId) == offsetof(VideoChannelRef, groupId)
                  && offsetof(PlaybackRequest, deviceId) == offsetof(VideoChannelRef, devId)
                  && offsetof(PlaybackRequest, channelId) == offsetof(VideoChannelRef, chnObjectId)
                  && offsetof(PlaybackRequest, channelIndex) == offsetof(VideoChannelRef, chnIndex),
              "a request starts with the channel reference");
