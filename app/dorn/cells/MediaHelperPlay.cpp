#include "MediaHelper.h"

#include <KelBase/CKelUrl.h>
#include <KelCore/KelCore.h>
#include <KelFSBase/KelFSBase.h>

#include <cstdint>

namespace MediaHelper {

void FoundSpans(CKelFileDescList* list, CKelTime* base, QList<int>* starts, QList<int>* ends)
{
    const CKelFileDesc* first = list->GetHead();
    if (!first)
        return;
    if (base)
        *base = first->GetTimeS();
    for (const CKelFileDesc* d = first; d; d = list->GetNext(d)) {
        if (starts)
            starts->append(int(d->GetTimeS() - first->GetTimeS()));
        if (ends)
            ends->append(int(d->GetTimeE() - first->GetTimeS()));
    }
}

int OpenInstantPlayback(KEL_PLAYER* player, KEL_TASK* task, void* window, const InstantPlaybackRequest& r,
                        CKelTime* base, QList<int>* starts, QList<int>* ends)
{
    if (!player || !task || r.channelIndex <= 0)
        return -4;
    CKelFileDescList list(true);
    IKelFSSearchParam param(1);
    param.SetMediaType(1);
    param.SetRecordType(0xFFFF);
    param.AddChannel(r.stream, r.channelIndex);
    param.SetStreamType(r.stream);
    param.SetTimeS(r.start);
    param.SetTimeE(r.end);
    const int found = KelMediaSearch(r.deviceUrl.GetBuffer(), &param, &list, 0, r.key1.GetBuffer(), r.key2.GetBuffer());
    if (found != 0 || list.GetCount() == 0)
        return -11;
    return PlayFoundRecords(player, task, window, &list, r.key1.GetBuffer(), r.start, nullptr, nullptr, base, starts, ends);
}

int PlayFoundRecords(KEL_PLAYER* player, KEL_TASK* task, void* window, CKelFileDescList* list, const char* key,
                     const CKelTime& start, void* context, KelCallbackFn function, CKelTime* base,
                     QList<int>* starts, QList<int>* ends)
{
    *task = nullptr;
    *player = nullptr;
    int rc = StartListPlayer(task, player, window, list, key);
    if (rc == 0 && function)
        rc = KelPlayerAttachStream(*player, context, function);
    const bool servedFromStart = list->GetHead()->GetTimeS().GetTimeMS() >= start.GetTimeMS() - 1000;
    if (rc == 0) {
        rc = KelPlayerSeekTime(*player, start);
        if (rc == KelMediaError::NotSupported && servedFromStart)
            rc = 0;
    }
    if (rc == 0) {
        rc = KelPlayerSetPlayBackMode(*player, 1);
        if (rc == KelMediaError::NotSupported && servedFromStart)
            rc = 0;
    }
    if (rc) {
        if (*player)
            KelPlayerDelete(*player);
        if (*task)
            KelPlayerTaskDelete(*task);
        *player = nullptr;
        *task = nullptr;
        return rc;
    }
    FoundSpans(list, base, starts, ends);
    return 0;
}

} // namespace MediaHelper

int PtzControlRequest::Send() const
{
    int p1 = 0, p2 = 0;
    if (command >= 0 && command <= 3)
        p2 = speed1;
    else if (command >= 32 && command <= 35) {
        p1 = speed1;
        p2 = speed2;
    }
    CKelString target = deviceUrl, user = key1, password = key2;
    if (throughStream) {
        // The stream's device, with the stream's account or else its access key.
        const CKelUrl stream(streamUrl);
        if (!stream.IsValid())
            return -4;
        const bool account = !stream.GetUser().IsEmpty();
        user = account ? stream.GetUser() : streamKey;
        password = account ? stream.GetPassword() : streamKey;
        target = CKelString(QStringLiteral("%1://%2:%3/")
                                .arg(stream.GetProtocol().ToQString(), stream.GetHost().ToQString())
                                .arg(stream.GetPort()));
    }
    const CKelUrl url(target);
    KEL_DEVICE device = nullptr;
    int rc = KelDeviceOpen(&device, &url, user.GetBuffer(), password.GetBuffer());
    if (rc == 0) {
        rc = KelDevicePTZControl(device, command, channelIndex - 1, p1, p2, 0, stop);
        KelDeviceClose(device);
    }
    return rc;
}
