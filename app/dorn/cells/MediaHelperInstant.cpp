// Instant playback of a live cell over every source that may hold the channel's last minutes.

#include "MediaHelper.h"
#include "RecordSearchRequest.h"

#include <KelCore/KelCore.h>
#include <KelFSBase/KelFSBase.h>

namespace MediaHelper {

int OpenInstantPlayback(KEL_PLAYER* player, KEL_TASK* task, void* window, const RecordSearchRequest& r,
                        CKelTime* base, QList<int>* starts, QList<int>* ends, int* found)
{
    if (!player || !task || r.channel <= 0)
        return -4;
    CKelFileDescList list(true);
    int source = 0;
    for (int bit : {1, 2}) {
        if (!(r.sources & bit))
            continue;
        RecordSearchRequest one = r;
        one.sources = bit;
        one.useCgi = bit == 1 && r.useCgi;
        if (SearchRecords(one, &list) == 0 && !list.IsEmpty()) {
            source = bit;
            break;
        }
        list.RemoveAll();
    }
    if (!source)
        return -11;
    if (found)
        *found = source;
    *task = nullptr;
    *player = nullptr;
    int rc = StartListPlayer(task, player, window, &list, r.key1.GetBuffer());
    if (rc == 0 && r.function)
        rc = KelPlayerAttachStream(*player, r.context, r.function);
    // A found file that is served from its own start (the search already cut it to the span)
    // plays on without a seek and is forward only.
    const bool servedFromStart = list.GetHead()->GetTimeS().GetTimeMS() >= r.start.GetTimeMS() - 1000;
    if (rc == 0) {
        rc = KelPlayerSeekTime(*player, r.start);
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
    const CKelFileDesc* first = list.GetHead();
    if (base)
        *base = first->GetTimeS();
    for (const CKelFileDesc* d = first; d; d = list.GetNext(d)) {
        if (starts)
            starts->append(int(d->GetTimeS() - first->GetTimeS()));
        if (ends)
            ends->append(int(d->GetTimeE() - first->GetTimeS()));
    }
    return 0;
}

} // namespace MediaHelper
