/*
 * Builds a node with its video channels for a device that reports ability 25, and applies that
 * same channel test when a child is to be added later.
 */
#include "devices/FaceSmartDevCreator.h"

#include "devices/IVMSDataDevNode.h"

#include <SightCore/VMSDataTypes.h>

FaceSmartDevCreator::~FaceSmartDevCreator() = default;

IVMSDataDevNode* FaceSmartDevCreator::CreateNode(IVMSDataDEV* device)
{
    // The ability test comes before the node is made, so a refused device costs no allocation and
    // leaves nothing to release.
    if (!device || !device->IsSupport(25))
        return nullptr;
    IVMSDataDevNode* node = IVMSDataDevNode::CreateObject(device);
    AddVideoChannels(node, device);
    return node;
}

bool FaceSmartDevCreator::AcceptsChild(IVMSDataDEV* device, IVMSData* child)
{
    return child && child->GetObjectID() == VMSType::Channel && AcceptVideoChannel(device, child);
}
