/*
 * Builds a node with its video channels for a device that reports ability 26, and applies that
 * same channel test when a child is to be added later.
 */
#include "devices/FaceSmartV2DevCreator.h"

#include "devices/IVMSDataDevNode.h"

#include <SightCore/VMSDataTypes.h>

FaceSmartV2DevCreator::~FaceSmartV2DevCreator() = default;

IVMSDataDevNode* FaceSmartV2DevCreator::CreateNode(IVMSDataDEV* device)
{
    // The ability test comes before the node is made, so a refused device costs no allocation and
    // leaves nothing to release.
    if (!device || !device->IsSupport(26))
        return nullptr;
    IVMSDataDevNode* node = IVMSDataDevNode::CreateObject(device);
    AddVideoChannels(node, device);
    return node;
}

bool FaceSmartV2DevCreator::AcceptsChild(IVMSDataDEV* device, IVMSData* child)
{
    return child && child->GetObjectID() == VMSType::Channel && AcceptVideoChannel(device, child);
}
