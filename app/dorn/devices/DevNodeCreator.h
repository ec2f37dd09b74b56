#pragma once

#include <DornClient/DornClient.h>

class IVMSData;
class IVMSDataDEV;
class IVMSDataDevNode;

// Node-creation policy of the device tree: turns a device into a node with the children that
// the flags select, and decides which devices and which children enter the tree. Pages that
// embed the device picker give the tree a subclass of their own.
class DevNodeCreator
{
public:
    // Child kinds added under each device.
    enum Flag : int { VideoChannels = 0x04, AlarmInputs = 0x08, IpsChannels = 0x10 };

    DevNodeCreator() = default;
    DevNodeCreator(const DevNodeCreator&) = delete;
    DevNodeCreator& operator=(const DevNodeCreator&) = delete;

    // The device's node with its children (one reference for the caller), or null to keep the
    // device out of the tree.
    virtual IVMSDataDevNode* CreateNode(IVMSDataDEV* device);
    virtual bool AcceptVideoChannel(IVMSDataDEV* device, IVMSData* channel);
    virtual bool AcceptAlarmInput(IVMSDataDEV* device, IVMSData* input);
    virtual bool AcceptIpsChannel(IVMSDataDEV* device, IVMSData* channel);
    virtual ~DevNodeCreator();
    virtual void AddVideoChannels(IVMSDataDevNode* node, IVMSDataDEV* device);
    virtual void AddAlarmInputs(IVMSDataDevNode* node, IVMSDataDEV* device);
    virtual void AddIpsChannels(IVMSDataDevNode* node, IVMSDataDEV* device);

    void SetFlags(int flags) { m_flags = flags; }
    int GetFlags() const { return m_flags; }
    // Whether child belongs under device with the current flags (the matching accept call).
    // The tree asks it for each changed child, so a creator that builds its children without
    // the flags answers for the children it builds.
    virtual bool AcceptsChild(IVMSDataDEV* device, IVMSData* child);

    // The server connection of the application object (null without one).
    static DORN_HANDLE ServerHandle();

private:
    using ListCall = int (*)(DORN_HANDLE, unsigned, IVMSList*);
    using AcceptCall = bool (DevNodeCreator::*)(IVMSDataDEV*, IVMSData*);
    void AddChildren(IVMSDataDevNode* node, IVMSDataDEV* device, ListCall list, AcceptCall accept);

    int m_flags = 0;
};
