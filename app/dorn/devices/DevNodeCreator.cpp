#include "devices/DevNodeCreator.h"

#include "devices/IVMSDataDevNode.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

DevNodeCreator::~DevNodeCreator() = default;

DORN_HANDLE DevNodeCreator::ServerHandle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

IVMSDataDevNode* DevNodeCreator::CreateNode(IVMSDataDEV* device)
{
    IVMSDataDevNode* node = IVMSDataDevNode::CreateObject(device);
    // A creator may change the flags while it builds; read them before each kind.
    if (m_flags & VideoChannels)
        AddVideoChannels(node, device);
    if (m_flags & AlarmInputs)
        AddAlarmInputs(node, device);
    if (m_flags & IpsChannels)
        AddIpsChannels(node, device);
    return node;
}

bool DevNodeCreator::AcceptVideoChannel(IVMSDataDEV*, IVMSData*)
{
    return true;
}

bool DevNodeCreator::AcceptAlarmInput(IVMSDataDEV*, IVMSData*)
{
    return true;
}

bool DevNodeCreator::AcceptIpsChannel(IVMSDataDEV*, IVMSData*)
{
    return true;
}

void DevNodeCreator::AddVideoChannels(IVMSDataDevNode* node, IVMSDataDEV* device)
{
    AddChildren(node, device, &DornGetVideoChnList, &DevNodeCreator::AcceptVideoChannel);
}

void DevNodeCreator::AddAlarmInputs(IVMSDataDevNode* node, IVMSDataDEV* device)
{
    AddChildren(node, device, &DornGetAlarmInList, &DevNodeCreator::AcceptAlarmInput);
}

void DevNodeCreator::AddIpsChannels(IVMSDataDevNode* node, IVMSDataDEV* device)
{
    AddChildren(node, device, &DornGetIpsChnList, &DevNodeCreator::AcceptIpsChannel);
}

void DevNodeCreator::AddChildren(IVMSDataDevNode* node, IVMSDataDEV* device, ListCall listCall, AcceptCall accept)
{
    if (!node || !device)
        return;
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // A failed call leaves the list empty and the device without children.
    listCall(ServerHandle(), device->GetID(), list.Get());
    for (IVMSData* object : list->GetTable()) {
        if (!object || !(this->*accept)(device, object))
            continue;
        // The node is not in a model yet: no model signals to send.
        KelRefPtr<IVMSDataDevNode> child = KelRefPtr<IVMSDataDevNode>::Adopt(IVMSDataDevNode::CreateObject(object));
        node->AppendChild(child.Get());
    }
}

bool DevNodeCreator::AcceptsChild(IVMSDataDEV* device, IVMSData* child)
{
    if (!child)
        return false;
    const int type = child->GetObjectID();
    if ((m_flags & VideoChannels) && type == VMSType::Channel)
        return AcceptVideoChannel(device, child);
    if ((m_flags & AlarmInputs) && type == VMSType::AlarmIn)
        return AcceptAlarmInput(device, child);
    if ((m_flags & IpsChannels) && type == VMSType::IpsChannel)
        return AcceptIpsChannel(device, child);
    return false;
}
