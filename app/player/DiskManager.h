#pragma once

#include <KelBase/CKelObject.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CKelFileDescList;
class CKelList;
class IKelFSSearchParam;

// The player's way to recorder disks: their discovery and record search through the media
// engine, and the disk check of removable drives that hold a recorder index.
//
// The check never runs by itself here: the runner of this platform writes to the debug log what
// it would have run and starts nothing (repairing a disk needs rights the player does not take,
// and the operator's own tools do it better). Tests put a fake runner and drive list in place.
class CDiskManager : public CKelObject
{
public:
    struct Drive
    {
        QString root;       // root path of the drive
        bool removable = false;
        bool hasIndex = false; // "index.bin" at the root
    };
    using DriveLister = std::function<QList<Drive>()>;
    using Runner = std::function<void(const QString& program, const QStringList& args)>;

    static CDiskManager* GetInstance();

    // Lists the recorder disks under address ("kelfs://local/") into out: 0, or the engine's code.
    int SearchDisks(const char* address, CKelList* out);
    int SearchDisk(const char* address, CKelList* out) { return SearchDisks(address, out); }
    // Record search of one disk; synchronous.
    int MediaSearch(const char* disk, IKelFSSearchParam* param, CKelFileDescList* out, unsigned flags);
    int SearchFile(const char* disk, IKelFSSearchParam* param, CKelFileDescList* out, unsigned flags)
    {
        return MediaSearch(disk, param, out, flags);
    }
    // The disk check of every removable drive with "index.bin" at its root: the program "cmd"
    // with "/c" and "chkdsk <letter>:/F", handed to the runner.
    void CheckRemovableDrives();

    // Folders searched for disks besides the mounted volumes (empty: the engine's default).
    QStringList diskFolders;

    static DriveLister& Drives();
    static Runner& DiskCheckRunner();
    // The drives of this machine: mounted volumes, removable by the kernel's flag of their device.
    static QList<Drive> SystemDrives();
};
