// Instant playback of a live cell over every source that may hold the channel's last minutes.

#include "MediaHelper.h"
#include "RecordSearchRequest.h"

#include <KelCore/KelCore.h>
#include <KelFSBase/KelFSBase.h>

namespace MediaHelper {

int SearchInstantRecords(const RecordSearchRequest& r, const std::function<CKelString()>& recorderUrl,
                         CKelFileDescList* list, int* found)
{
    if (!list || r.channel <= 0)
        return -4;
    for (int bit : {1, 2}) {
        if (!(r.sources & bit))
            continue;
        RecordSearchRequest one = r;
        one.sources = bit;
        one.useCgi = bit == 1 && r.useCgi;
        if (bit == 2 && one.recorderUrl.IsEmpty() && recorderUrl)
            one.recorderUrl = recorderUrl();
        if (SearchRecords(one, list) == 0 && !list->IsEmpty()) {
            if (found)
                *found = bit;
            return 0;
        }
        list->RemoveAll();
    }
    return -11;
}

int PlayInstantRecords(KEL_PLAYER player, CKelFileDescList* list, const char* key, const CKelTime& start, CKelTime* base,
                       QList<int>* starts, QList<int>* ends)
{
    if (!player || !list || list->IsEmpty())
        return -4;
    int rc = KelPlayerOpenFile(player, list);
    if (rc == 0) {
        KelPlayerEnableHWDecoder(player, GetVideoOptions().hwDecoder);
        if (key)
            KelPlayerSetKey(player, key, key, key);
        rc = KelPlayerStart(player);
    }
    // A source that cannot seek or change mode still serves its files from their start.
    const bool servedFromStart = list->GetHead()->GetTimeS().GetTimeMS() >= start.GetTimeMS() - 1000;
    if (rc == 0) {
        rc = KelPlayerSeekTime(player, start);
        if (rc == KelMediaError::NotSupported && servedFromStart)
            rc = 0;
    }
    if (rc == 0) {
        rc = KelPlayerSetPlayBackMode(player, 1);
        if (rc == KelMediaError::NotSupported && servedFromStart)
            rc = 0;
    }
    if (rc)
        return rc;
    FoundSpans(list, base, starts, ends);
    return 0;
}

} // namespace MediaHelper
