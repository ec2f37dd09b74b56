#include <SightInfra/VMSUtility.h>
#include <test/SightInfraTest.h>

#include <QFileInfo>
#include <QStorageInfo>
#include <QWidget>

#include <KelCore/KelVideoSurface.h>

#include <atomic>

namespace {
std::atomic<qint64> g_diskFreeOverride{-1};
}

qint64 VMSUtility::GetDiskFreeSpace(const QString& path)
{
    const qint64 forced = g_diskFreeOverride.load();
    if (forced >= 0)
        return forced;
    // The folder may not exist yet: its nearest existing parent tells the volume.
    QString at = QFileInfo(path).absoluteFilePath();
    while (!at.isEmpty() && !QFileInfo::exists(at)) {
        const QString up = QFileInfo(at).absolutePath();
        if (up == at)
            break;
        at = up;
    }
    QStorageInfo storage(at);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

namespace SightInfraTest {

void SetDiskFree(qint64 bytes)
{
    g_diskFreeOverride = bytes < 0 ? -1 : bytes;
}

qint64 PresentedFrames(const QWidget* view)
{
    return KelVideoSurface::PresentedCount(view);
}

} // namespace SightInfraTest
