#include "MediaOptions.h"

#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>

#include <QMutex>

namespace {

// The video options live in the client's option store; a record-file length that is not whole
// minutes is kept here (only tests ask for one).
QMutex g_optionsMutex;
int g_segmentSeconds = 0;

} // namespace

namespace MediaHelper {

void SetVideoOptions(const VideoOptions& options)
{
    QMutexLocker l(&g_optionsMutex);
    Dorn::VideoOption& o = DornConfiguration::GetDornConfig()->GetVideoOption();
    o.hardDecoder = options.hwDecoder ? 1 : 0;
    o.displayScale = options.displayScale;
    o.showSmartRules = options.showSmart;
    o.pictureFormat = options.snapshotFormat;
    o.snapshotInterval = options.continuousSnapshotSeconds;
    o.snapshotCount = options.continuousSnapshotCount;
    o.recordFormat = options.localRecordFormat;
    o.recordFileMinutes = qMax(1, options.recordSegmentSeconds / 60);
    g_segmentSeconds = options.recordSegmentSeconds % 60 ? options.recordSegmentSeconds : 0;
}

VideoOptions GetVideoOptions()
{
    QMutexLocker l(&g_optionsMutex);
    const Dorn::VideoOption& o = DornConfiguration::GetDornConfig()->GetVideoOption();
    VideoOptions v;
    v.hwDecoder = o.hardDecoder == 1;
    v.displayScale = o.displayScale;
    v.showSmart = o.showSmartRules;
    v.snapshotFormat = o.pictureFormat;
    v.continuousSnapshotSeconds = o.snapshotInterval;
    v.continuousSnapshotCount = o.snapshotCount;
    v.localRecordFormat = o.recordFormat;
    v.recordSegmentSeconds = g_segmentSeconds > 0 ? g_segmentSeconds : o.recordFileMinutes * 60;
    v.playMode = o.playMode == 2 ? 2 : 1;
    v.playDelayMs = v.playMode == 2 ? qBound(5, o.playDelay, 50) : 0;
    return v;
}

void DisplayScaleOf(int choice, int* mode, float* ratio)
{
    VMSUtility::DisplayScaleOf(choice, mode, ratio);
}

int ToLocal8Bit(const QString& text, int size, QByteArray* out)
{
    const QByteArray local = text.toLocal8Bit();
    if (local.size() >= size)
        return -4;
    *out = local;
    return 0;
}

} // namespace MediaHelper
