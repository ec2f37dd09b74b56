/*
 * Resolves the stored ids to a channel object through the server handle of the application, or
 * through a null handle when there is no application.
 */
#include "core/TalkChannelRef.h"

#include <DornClient/DornClient.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

IVMSDataCHN* TalkChannelRef::GetChannel() const
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    DORN_HANDLE handle = app ? app->GetServerHandle() : nullptr;
    if (chnObjectId != 0) {
        IVMSData* data = DornGetVMSObject(handle, VMSType::Channel, chnObjectId);
        IVMSDataCHN* chn = VMSDataCast<IVMSDataCHN>(data);
        // An object that is not a channel is given back here; otherwise its reference passes to
        // the caller.
        if (!chn && data)
            data->Release();
        return chn;
    }
    if (devId != 0 && chnIndex != 0) {
        IVMSDataCHN* chn = nullptr;
        DornQueryChanByIDX(handle, devId, static_cast<int>(chnIndex), &chn);
        return chn;
    }
    return nullptr;
}
