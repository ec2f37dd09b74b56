#pragma once

// The recorder-disk file system: disks are folders with a quota, cut into blocks of a fixed
// number of clusters; a block holds the record files of one channel stream.
//
// A disk folder is formatted when it holds the file system's index (".kelfs/index.json"). An
// unformatted disk reports 0 as its total ("0/0"), a formatted one its quota in KiB (a quota is
// at least 1024 KiB, so it never shows as "0/0"). Formatting (by 1-based list position) deletes
// the files the index names and nothing else: only regular files directly inside the disk
// folder, never through a link. File names are made of numbers only, so no channel name can
// lead a file out of its disk folder.
//
// Space: a file is charged to its block by its size in clusters; a block holds at most
// ClusterCount clusters, a disk quota / (ClusterCount x cluster size) blocks. When no free
// block is left, the full-disk policy decides: 0 (default) refuses the file and sets the disk's
// full bit; 1 frees the oldest block not being written (its files are deleted) and reuses it.
//
// Thread-safe: one mutex guards the object.

#include <KelBase/IKelRef.h>
#include <KelFSBase/KelFSBase.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// One record file of a disk, as the index keeps it. Times in ms since the epoch.
struct KelFSFileRecord
{
    int disk = 0;        // index from 0
    int block = 0;       // index from 0
    int fileNo = 0;      // number inside the block, from 0
    int channel = 0;     // recorder channel number (1-based)
    int stream = 0;      // 0 main, 1 sub, 2 third
    QString cuid;
    QString path;        // absolute path of the file (of "<path>.part" while written)
    int64_t startMs = 0;
    int64_t endMs = 0;
    int64_t bytes = 0;
    int flags = 1;       // bit 0 schedule, 1 event, 4 manual
    int videoCodec = 1;
    int width = 0, height = 0;
    int frames = 0;
    bool writing = false;
    uint32_t serial = 0; // unique on the disk, never reused
};

// The slot of a file that is about to be written.
struct KelFSWriteSlot
{
    int disk = -1, block = -1, fileNo = -1;
    uint32_t serial = 0;
    QString folder;      // where the file goes
    QString fileName;    // its name without folder ("<serial>.dav")
    int64_t maxBytes = 0; // the file must stay within this size
};

class CKelFileSystem : public IKelRef
{
public:
    static CKelFileSystem* Create(); // one reference for the caller

    // Clusters per block (only 256 is accepted).
    virtual int SetOptionA(int clustersPerBlock);
    // Cluster size in KiB (1 .. 65536); 0 the default, 64. Refused once started.
    virtual int SetOptionB(int clusterKiB);
    // 0 stop and set the full bit, 1 free the oldest block. Null is refused (-4).
    virtual int SetDiskFullPolicy(const uint32_t* policy);
    // Opens the configured disks (reads their indexes; files left "writing" by a crash are
    // closed at their size on disk). Stop closes them; both may be called again.
    virtual int Start();
    virtual int Stop();

    // Disks: folder and quota; the index of the disk (an existing folder keeps its index).
    int AddDisk(const QString& folder, uint32_t quotaKiB);
    // Forgets every disk (their folders and files stay as they are).
    void ClearDisks();
    int GetDiskCount() const;
    bool GetDisk(int index, CKelFSDiskInfo* out) const;
    QString GetDiskFolder(int index) const;
    uint32_t GetDiskFullPolicy() const;
    int GetClusterKiB() const;
    // Formats the disk at the 1-based list position: 0, -4 out of range, -50 not writable.
    int Format(int position);
    bool IsFormatted(int index) const;

    // Blocks of a disk (index from 0), in block order; false for an unknown or unformatted disk.
    bool GetBlocks(int disk, std::vector<CKelFSBlockInfo>* out) const;

    // Opens a file for one channel stream: its current block when room is left, else a free
    // block, else as the policy says. 0 and the slot; -22 full (policy 0), -4 no formatted disk.
    // A block with less room than minBytes (and than 32 clusters) takes no new file: the writer
    // knows how much one cluster of its stream needs.
    int OpenFile(const QString& cuid, int channel, int stream, int64_t startMs, KelFSWriteSlot* slot,
                 int64_t minBytes = 0);
    // The file's progress (size so far, end so far, picture facts).
    int UpdateFile(const KelFSWriteSlot& slot, int64_t bytes, int64_t endMs, int frames, int width, int height);
    // Closes it: finalPath is the complete file (empty: the file is gone; its record is dropped).
    int CloseFile(const KelFSWriteSlot& slot, const QString& finalPath, int64_t bytes, int64_t endMs);
    // Files of any of the CUIDs (none: all), channel (0 all), stream (-1 all) that overlap
    // [startMs, endMs), in start order.
    std::vector<KelFSFileRecord> Search(const QStringList& cuids, int channel, int stream, int64_t startMs,
                                        int64_t endMs) const;
    // Sets or clears the writing bit of a disk (its recordings say so).
    void SetWriting(int disk, bool on);

protected:
    CKelFileSystem();
    ~CKelFileSystem() override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The process's file system object with one reference for the caller; *fs is set to null first.
// 0, or -4 for a null argument.
int KelFSGetFileSystem(CKelFileSystem** fs);
