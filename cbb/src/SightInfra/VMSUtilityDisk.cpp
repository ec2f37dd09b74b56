/*
 * Forwards the free-space query and the test hooks for disk space and presented frames to
 * Platform, PlatformTest and KelVideoSurface, handing their results back unchanged.
 */
#include <SightInfra/VMSUtility.h>
#include <test/SightInfraTest.h>
#include <Platform/Platform.h>
#include <test/PlatformTest.h>

#include <QWidget>

#include <KelCore/KelVideoSurface.h>

qint64 VMSUtility::GetDiskFreeSpace(const QString& path)
{
    return Platform::FreeDiskBytes(path);
}

namespace SightInfraTest {

void SetDiskFree(qint64 bytes)
{
    PlatformTest::SetFreeDiskBytes(bytes);
}

qint64 PresentedFrames(const QWidget* view)
{
    return KelVideoSurface::PresentedCount(view);
}

} // namespace SightInfraTest
