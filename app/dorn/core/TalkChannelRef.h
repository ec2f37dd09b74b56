#pragma once

class IVMSDataCHN;

// Names the channel whose audio a video cell listens to or talks on. A plain value: it holds no
// reference on any object.
struct TalkChannelRef
{
    unsigned reserved = 0;
    unsigned devId = 0;
    unsigned chnObjectId = 0;
    unsigned chnIndex = 0;

    // The channel object with one reference for the caller, or null. A set channel object id
    // decides alone; otherwise device id and channel index together; otherwise nothing.
    IVMSDataCHN* GetChannel() const;
};
