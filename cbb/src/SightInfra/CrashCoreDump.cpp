#include <Platform/Platform.h>
#include <SightInfra/CrashCoreDump.h>

#include <QStandardPaths>

QString CrashCoreDumpFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/crash");
}

bool CrashCoreDump(int mode)
{
    Q_UNUSED(mode)
    return Platform::InstallFallbackCrashDump(CrashCoreDumpFolder());
}
