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
    return PlayFoundRecords(player, task, window, &list, r.key1.GetBuffer(), r.start, r.context, r.function, base,
                            starts, ends);
}

} // namespace MediaHelper
