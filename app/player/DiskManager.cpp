/*
 * Finds recorder disks and their records through the media engine, and hands disk-check commands
 * for removable drives to a runner. One shared manager serves its callers, while the drive lister
 * and the runner sit in replaceable function objects, so a check works with whatever those two
 * hold at that moment. By default the drives come from the mounted volumes and the kernel's device
 * flags.
 */
#include "DiskManager.h"

#include "PlayerConfig.h"

#include <KelBase/CKelList.h>
#include <KelCore/KelSearch.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

CDiskManager* CDiskManager::GetInstance()
{
    static CDiskManager manager;
    return &manager;
}

int CDiskManager::SearchDisks(const char* address, CKelList* out)
{
    CKelList folders(10);
    for (const QString& f : qAsConst(diskFolders))
        folders.Add(f.toUtf8().constData());
    KEL_DISKSEARCH search = nullptr;
    // The first failing step sets the returned code; the handle is released on both paths.
    int rc = KelDiskSearchCreate(&search, address, &folders);
    if (rc == 0)
        rc = KelDiskSearch(search, out);
    KelDiskSearchDelete(search);
    return rc;
}

int CDiskManager::MediaSearch(const char* disk, IKelFSSearchParam* param, CKelFileDescList* out, unsigned flags)
{
    return KelMediaSearch(disk, param, out, int(flags), nullptr, nullptr);
}

void CDiskManager::CheckRemovableDrives()
{
    for (const Drive& d : Drives()()) {
        if (!d.removable || !d.hasIndex)
            continue;
        // The text before the first colon: "E:/" gives "E" and so "chkdsk E:/F".
        const QString letter = d.root.section(QLatin1Char(':'), 0, 0);
        DiskCheckRunner()(QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("chkdsk %1:/F").arg(letter)});
    }
}

CDiskManager::DriveLister& CDiskManager::Drives()
{
    // Handed out by reference, so assigning to it changes the drive source of later checks.
    static DriveLister lister = SystemDrives;
    return lister;
}

CDiskManager::Runner& CDiskManager::DiskCheckRunner()
{
    static Runner runner = [](const QString& program, const QStringList& args) {
        qCDebug(lcPlayer, "disk check not run on this platform: %s %s", qUtf8Printable(program),
                qUtf8Printable(args.join(QLatin1Char(' '))));
    };
    return runner;
}

QList<CDiskManager::Drive> CDiskManager::SystemDrives()
{
    QList<Drive> drives;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        Drive d;
        d.root = v.rootPath();
        // "/dev/sdb1" -> /sys/block/sdb/removable
        QString dev = QFileInfo(QString::fromLocal8Bit(v.device())).fileName();
        // "sdb1" loses its digit because /sys/block has no entry for a partition; "sr0" is a whole
        // device with its own entry and stays.
        while (!dev.isEmpty() && dev.back().isDigit() && !QFileInfo::exists(QStringLiteral("/sys/block/") + dev))
            dev.chop(1);
        QFile flag(QStringLiteral("/sys/block/%1/removable").arg(dev));
        d.removable = !dev.isEmpty() && flag.open(QIODevice::ReadOnly) && flag.read(1) == "1";
        d.hasIndex = QFileInfo(QDir(d.root).filePath(QStringLiteral("index.bin"))).isFile();
        drives << d;
    }
    return drives;
}
