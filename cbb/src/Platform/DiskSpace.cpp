#include <Platform/Platform.h>
#include <test/PlatformTest.h>

#include <QFileInfo>
#include <QStorageInfo>

#include <atomic>

namespace {

std::atomic<qint64> g_freeOverride{-1};

} // namespace

namespace Platform {

qint64 FreeDiskBytes(const QString& path)
{
    const qint64 forced = g_freeOverride.load();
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
    const QStorageInfo storage(at);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

} // namespace Platform

namespace PlatformTest {

void SetFreeDiskBytes(qint64 bytes)
{
    g_freeOverride = bytes < 0 ? -1 : bytes;
}

} // namespace PlatformTest
