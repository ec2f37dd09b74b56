#pragma once

#include <QString>

#include <cstdint>
#include <cstring>

// One event found for a window: the channel's group and item, the device's 28-byte event record
// (copied whole; zeros when none is given) and the channel's name.
struct EventSearchItem
{
    EventSearchItem(unsigned groupId, unsigned itemId, const void* record, const QString& name)
        : groupId(groupId), itemId(itemId), name(name)
    {
        if (record)
            std::memcpy(event, record, sizeof event);
    }
    unsigned groupId = 0;
    unsigned itemId = 0;
    uint8_t event[28] = {};
    QString name;
};
