#include "RecordSearchRequest.h"

#include "MediaHelper.h"

#include <KelCore/KelCore.h>
#include <KelFSBase/KelFSBase.h>

#include <cstdint>

int RecordSearchRequest::FillParam(IKelFSSearchParam* param) const
{
    if (!param || (mediaType != 1 && mediaType != 2))
        return -4;
    param->SetMediaType(mediaType);
    param->SetRecordType(0xFFFF);
    param->SetStreamType(streamType);
    param->SetTimeS(start);
    param->SetTimeE(end);
    if (channel < 1 || channel > 256)
        return -4;
    const uint64_t bit = uint64_t(1) << ((channel - 1) % 64);
    switch ((channel - 1) / 64) {
    case 0: param->SetChannelMask(streamType, bit); break;
    case 1: param->SetChannelMaskEx128(streamType, bit); break;
    case 2: param->SetChannelMaskEx192(streamType, bit); break;
    default: param->SetChannelMaskEx256(streamType, bit); break;
    }
    return 0;
}

int EventSearchRequest::FillParam(IFSSearchEvtParam* param) const
{
    if (!param || channel < 1 || channel > 64)
        return -4;
    // The device's event search names its channel by the one bit of the source mask and takes
    // every channel in the channel mask.
    const int count = qBound(1, channelCount, 64);
    param->SetEventMask(eventMask);
    param->SetChannelMask(count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1);
    param->SetSourceMask(streamType, uint64_t(1) << (channel - 1));
    param->SetTimeS(start);
    param->SetTimeE(end);
    return 0;
}

int EventSearchRequest::Search(IKelEventList* out) const
{
    if (!out)
        return -4;
    IFSSearchEvtParam param(6);
    int rc = FillParam(&param);
    if (rc)
        return rc;
    if (perMask) {
        for (unsigned mask : masks) {
            param.SetEventMask(mask);
            IKelEventList found;
            if (KelEventSearch(deviceUrl.GetBuffer(), &param, &found, 0, key1.GetBuffer(), key2.GetBuffer()) != 0)
                continue;
            for (int i = 0; i < found.GetCount(); ++i)
                out->Add(*found.GetAt(i));
        }
    } else {
        rc = KelEventSearch(deviceUrl.GetBuffer(), &param, out, 0, key1.GetBuffer(), key2.GetBuffer());
        if (rc)
            return rc;
    }
    return out->GetCount() == 0 ? -11 : 0;
}

namespace MediaHelper {

int SearchRecords(const RecordSearchRequest& r, CKelFileDescList* out)
{
    if (!out)
        return -4;
    IKelFSSearchParam param(1);
    r.FillParam(&param);
    bool found = false;
    if (r.sources & 1)
        found = KelMediaSearch(r.deviceUrl.GetBuffer(), &param, out, 0, r.key1.GetBuffer(), r.key2.GetBuffer()) == 0;
    if (!found && (r.sources & 2) && !r.recorderChannelId.IsEmpty()) {
        param.AddCUID(r.recorderChannelId.GetBuffer());
        found = KelMediaSearch(r.recorderUrl.GetBuffer(), &param, out, 0, r.key1.GetBuffer(), r.key2.GetBuffer()) == 0
             && !out->IsEmpty();
    }
    if (!found)
        return -11;
    return AddCloudAuthen(out, r.user.GetBuffer(), r.password.GetBuffer());
}

int OpenRecordPlayback(KEL_PLAYER* player, KEL_TASK* task, void* window, const RecordSearchRequest& r,
                       CKelFileDescList* list)
{
    if (!player || !task || !list)
        return -4;
    if (SearchRecords(r, list) != 0 || list->IsEmpty())
        return -11;
    int rc = 0;
    if (!*task)
        rc = KelPlayerTaskCreate(task, 1);
    if (rc == 0)
        rc = KelPlayerCreate(player, window, *task);
    if (rc == 0 && r.function)
        rc = KelPlayerAttachStream(*player, r.context, r.function);
    if (rc == 0)
        rc = KelPlayerOpenFile(*player, list);
    if (rc == 0) {
        // Recorded video decodes in software.
        KelPlayerEnableHWDecoder(*player, false);
        KelPlayerSetKey(*player, r.key1.GetBuffer(), r.key2.GetBuffer(), r.key3.GetBuffer());
        rc = KelPlayerStart(*player);
    }
    if (rc == 0)
        rc = KelPlayerSeekTime(*player, r.start);
    if (rc == 0)
        rc = KelPlayerSetPlayBackMode(*player, 1);
    if (rc) {
        if (*player && r.function)
            KelPlayerDetachStream(*player, r.context, r.function);
        PlayerClose(player);
        *player = nullptr;
    }
    return rc;
}

} // namespace MediaHelper
