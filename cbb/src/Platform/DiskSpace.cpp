#include <Platform/Platform.h>
#include <test/PlatformTest.h>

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
    const QStorageInfo storage(path);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

} // namespace Platform

namespace PlatformTest {

void SetFreeDiskBytes(qint64 bytes)
{
    g_freeOverride = bytes < 0 ? -1 : bytes;
}

} // namespace PlatformTest
