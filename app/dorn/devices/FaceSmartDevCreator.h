#pragma once

#include "devices/DevNodeCreator.h"

// Node creator of the face pages: only devices with face-analysis ability 25, each with every
// video channel; the flags are not read, so no alarm inputs or audio channels appear.
class FaceSmartDevCreator : public DevNodeCreator
{
public:
    FaceSmartDevCreator() = default;
    ~FaceSmartDevCreator() override;

    IVMSDataDevNode* CreateNode(IVMSDataDEV* device) override;
    // Video channels, as CreateNode builds them, whatever the flags.
    bool AcceptsChild(IVMSDataDEV* device, IVMSData* child) override;
};
