#include "RecordSearchRequest.h"

#include "MediaHelper.h"

#include <KelCore/KelCore.h>
#include <KelFSBase/KelFSBase.h>
#include <KelNetCGI/KelNetCGI.h>

#include <memory>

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

int SmartSearchRequest::Search(unsigned char* marks) const
{
    if (!marks)
        return -4;
    std::fill(marks, marks + 86400, 0);
    struct Plan
    {
        int type;
        unsigned char bit;
    };
    QVector<Plan> plans;
    switch (mode) {
    case 0: plans = {{2, 1}}; break;
    case 1: plans = {{3, 1}}; break;
    case 2: plans = {{1, 1}, {10, 2}, {11, 4}, {12, 8}}; break;
    default: return 0;
    }
    KEL_CGI cgi = nullptr;
    KelCGIConfigCreate(&cgi, cgiUrl.GetBuffer());
    KelCGISmartSearchRequest request;
    auto fields = [](const CKelTime& t, int32_t* f) {
        f[0] = t.GetYear();
        f[1] = t.GetMonth();
        f[2] = t.GetDay();
        f[3] = 0;
        f[4] = t.GetHour();
        f[5] = t.GetMinute();
        f[6] = t.GetSecond();
    };
    fields(start, request.start);
    fields(end, request.end);
    if (mode != 2) {
        request.area = reinterpret_cast<const unsigned char*>(area.constData());
        request.areaSize = area.size();
    }
    std::unique_ptr<unsigned char[]> work(new unsigned char[86400]);
    int rc = 0;
    for (const Plan& p : plans) {
        request.type = p.type;
        rc = KelCGIConfigSmartSearch(cgi, channel - 1, &request, work.get());
        if (rc != 0)
            break;
        for (int s = 0; s < 86400; ++s)
            if (static_cast<signed char>(work[s]) > 0)
                marks[s] |= p.bit;
    }
    KelCGIConfigDelete(cgi);
    return rc;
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
    return rc;
}

void CloseFailedPlayback(KEL_PLAYER* player, const RecordSearchRequest& r)
{
    if (!player || !*player)
        return;
    if (r.function)
        KelPlayerDetachStream(*player, r.context, r.function);
    PlayerClose(player);
    *player = nullptr;
}

} // namespace MediaHelper
