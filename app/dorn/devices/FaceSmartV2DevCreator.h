#pragma once

#include "devices/DevNodeCreator.h"

// Node creator of the face pages: only devices with face-analysis ability 26, each with every
// video channel; the flags are not read, so no alarm inputs or audio channels appear.
class FaceSmartV2DevCreator : public DevNodeCreator
{
public:
    FaceSmartV2DevCreator() = default;
    ~FaceSmartV2DevCreator() override;

    IVMSDataDevNode* CreateNode(IVMSDataDEV* device) override;
    // Video channels, as CreateNode builds them, whatever the flags.
    bool AcceptsChild(IVMSDataDEV* device, IVMSData* child) override;
};
