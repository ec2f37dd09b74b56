#pragma once

#include "VideoActionCtrl.h"

#include <QMetaType>
#include <QVector>

#include <cstddef>
#include <cstdint>

// The request of one live cell: which channel it plays and how. The panel's users build them,
// each cell keeps its own copy, and the cell's controller reads the first four fields as its
// channel reference.
struct PreviewCellInfo
{
    PreviewCellInfo() = default;
    PreviewCellInfo(uint32_t group, uint32_t device, uint32_t channel, int32_t index, int32_t requested, int32_t shown,
                    uint8_t smart, uint8_t enable, int16_t spare)
        : groupId(group), deviceId(device), channelId(channel), channelIndex(index), stream(requested),
          streamShown(shown), smartOverlay(smart), enabled(enable), reserved(spare)
    {
    }

    // Group of a group video item; 0 for a plain channel.
    uint32_t groupId = 0;
    uint32_t deviceId = 0;
    // Channel object id, or the group video item's id when groupId is set.
    uint32_t channelId = 0;
    // 1-based.
    int32_t channelIndex = 0;
    // Requested stream: 0 the panel decides, 1 main, 2 sub, 3 third.
    int32_t stream = 0;
    // Stream named in the overlay: 2 sub, 3 third, anything else main.
    int32_t streamShown = 1;
    uint8_t smartOverlay = 0;
    uint8_t enabled = 1;
    int16_t reserved = 0;

    // Whether the record names a channel the cell may play.
    bool HasChannel() const { return enabled != 0 && (channelId != 0 || (deviceId != 0 && channelIndex != 0)); }
    // The same channel as other (by id, or by device and index).
    bool SameChannel(const PreviewCellInfo& o) const
    {
        return (channelId != 0 && channelId == o.channelId) ||
               (deviceId != 0 && deviceId == o.deviceId && channelIndex != 0 && channelIndex == o.channelIndex);
    }
    VideoChannelRef* ChannelRef() { return reinterpret_cast<VideoChannelRef*>(this); }
};
using PreviewCellInfos = QVector<PreviewCellInfo>;

static_assert(offsetof(PreviewCellInfo, groupId) == offsetof(VideoChannelRef, groupId)
                  && offsetof(PreviewCellInfo, deviceId) == offsetof(VideoChannelRef, devId)
                  && offsetof(PreviewCellInfo, channelId) == offsetof(VideoChannelRef, chnObjectId)
                  && offsetof(PreviewCellInfo, channelIndex) == offsetof(VideoChannelRef, chnIndex)
                  && sizeof(PreviewCellInfo::channelIndex) == sizeof(VideoChannelRef::chnIndex),
              "a live request starts with the channel reference");

Q_DECLARE_METATYPE(PreviewCellInfo)
