/*
 * Keeps recorded streams as files in plain folders, each with a quota cut into blocks of clusters,
 * and remembers them in a JSON index inside the folder. A writer gets a slot from OpenFile,
 * reports progress with UpdateFile and ends with CloseFile; Search and GetBlocks read the same
 * records. OpenFile takes only formatted disks, which come from Format or from an index read once
 * Start has been called. Clusters are mere arithmetic on file sizes; nothing is laid out on the
 * disk by them. One lock guards the shared state, and the helpers of Impl expect their caller to
 * hold it.
 */
#include <KelFS/KelFS.h>
#include <test/KelFSTest.h>

#include <atomic>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

namespace {

constexpr int IndexVersion = 1;
// A block with less room than this many clusters takes no new file (a file that small would
// only cost a new connection to the camera).
constexpr int MinFreeClusters = 32;
// Progress of a file being written is saved at most this often (ms).
constexpr qint64 SaveEveryMs = 5000;

const QString IndexFolder = QStringLiteral(".kelfs");
const QString IndexName = QStringLiteral("index.json");

// Belongs to one cuid and stream from the first file put in it until FreeBlock or Format resets
// it. nextFileNo is not lowered in between, so a file number is not given twice.
struct Block
{
    bool used = false;
    QString cuid;
    int channel = 0;
    int stream = 0;
    int nextFileNo = 0;
};

// Records point to their block by its position in blocks, so blocks must not be reordered or cut
// while files remain. full, error and writers are not part of the saved index.
struct Disk
{
    QString folder;
    uint32_t quotaKiB = 0;
    bool formatted = false;
    bool full = false;
    bool error = false;
    int writers = 0;
    // Names the next file and later identifies its record to UpdateFile and CloseFile, so it must
    // not go back while a slot is in use.
    uint32_t nextSerial = 1;
    std::vector<Block> blocks;
    std::vector<KelFSFileRecord> files;
    // Time of the last Save that got as far as writing; UpdateFile counts SaveEveryMs from here.
    qint64 savedAt = 0;
};

// lstat does not follow links, so a symbolic link to a folder is refused, where QFileInfo::isDir
// would accept it.
bool IsRealDir(const QString& path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const QString& path)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only the file name is stored and Load puts the disk folder in front again, so a folder can be
// moved together with its index. 64-bit values go as double, which is exact up to 2^53, far above
// any present time in milliseconds.
QJsonObject FileJson(const KelFSFileRecord& f)
{
    return QJsonObject{{"block", f.block},           {"no", f.fileNo},          {"channel", f.channel},
                       {"stream", f.stream},         {"cuid", f.cuid},          {"name", QFileInfo(f.path).fileName()},
                       {"start", double(f.startMs)}, {"end", double(f.endMs)},  {"bytes", double(f.bytes)},
                       {"flags", f.flags},           {"vcodec", f.videoCodec},  {"width", f.width},
                       {"height", f.height},         {"frames", f.frames},      {"writing", f.writing},
                       {"serial", double(f.serial)}};
}

} // namespace

struct CKelFileSystem::Impl
{
    // Not recursive: a method that holds it must not call another public method that takes it.
    mutable std::mutex lock;
    int clustersPerBlock = CKelFSBlockInfo::ClusterCount;
    int clusterKiB = 64;
    // 0 refuses new files when no block is free; 1 lets OpenFile clear the oldest block.
    uint32_t policy = 0;
    bool started = false;
    std::vector<Disk> disks;

    // Rounds down, but even a quota smaller than one block gives one block, so divisions by this
    // count are valid.
    int BlockCount(const Disk& d) const
    {
        const uint64_t blockKiB = uint64_t(clustersPerBlock) * uint64_t(clusterKiB);
        return int(std::max<uint64_t>(1, d.quotaKiB / blockKiB));
    }
    // Bytes of one cluster on this disk: the quota cut into whole blocks of whole clusters.
    int64_t ClusterBytes(const Disk& d) const
    {
        // What the rounding in BlockCount leaves over is spread across the blocks, so a cluster
        // need not be clusterKiB in size. With 1024 clusters of 64 KiB a block is 65536 KiB; a
        // quota of 100000 KiB then gives one block, and its clusters are 100000 bytes each.
        const int64_t blockBytes = int64_t(d.quotaKiB) * 1024 / BlockCount(d);
        return std::max<int64_t>(1, blockBytes / clustersPerBlock);
    }
    // Rounds up: with clusters of 100000 bytes, a file of 100001 bytes takes two. Zero or negative
    // sizes take none.
    int ClustersOf(const Disk& d, int64_t bytes) const
    {
        const int64_t c = ClusterBytes(d);
        return int((std::max<int64_t>(0, bytes) + c - 1) / c);
    }
    // Each file is rounded up by itself, as two files do not share a cluster. The cap keeps the
    // room that OpenFile works out from going below zero.
    int UsedClusters(const Disk& d, int block) const
    {
        int n = 0;
        for (const KelFSFileRecord& f : d.files)
            if (f.block == block)
                n += ClustersOf(d, f.bytes);
        return std::min(n, clustersPerBlock);
    }
    // OpenFile passes over blocks for which this is true, which keeps a block to one open file at
    // a time.
    bool BlockWritten(const Disk& d, int block) const
    {
        for (const KelFSFileRecord& f : d.files)
            if (f.block == block && f.writing)
                return true;
        return false;
    }

    QString IndexPath(const Disk& d) const { return d.folder + QLatin1Char('/') + IndexFolder + QLatin1Char('/') + IndexName; }

    // Writes the whole index anew through QSaveFile, which replaces the old one only at commit, so
    // a failed write leaves the previous index in place. A failure sets error, and OpenFile then
    // passes the disk over until Load or Format clears it. An unformatted disk gives false without
    // that mark.
    bool Save(Disk& d)
    {
        if (!d.formatted)
            return false;
        QJsonArray blocks, files;
        for (const Block& b : d.blocks)
            blocks.append(QJsonObject{{"used", b.used}, {"cuid", b.cuid}, {"channel", b.channel},
                                      {"stream", b.stream}, {"next", b.nextFileNo}});
        for (const KelFSFileRecord& f : d.files)
            files.append(FileJson(f));
        const QJsonObject root{{"version", IndexVersion}, {"serial", double(d.nextSerial)},
                               {"blocks", blocks}, {"files", files}};
        QSaveFile out(IndexPath(d));
        if (!out.open(QIODevice::WriteOnly))
            return d.error = true, false;
        out.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
        // Set before the commit, so after a failure UpdateFile also waits the full interval before
        // it tries again.
        d.savedAt = QDateTime::currentMSecsSinceEpoch();
        if (!out.commit())
            return d.error = true, false;
        return true;
    }

    // Rebuilds the state of a disk from its index. The early returns leave it unformatted with
    // empty blocks; of these cases only a missing folder counts as an error. Records marked as
    // writing are taken for leftovers of an earlier run, so this must not run while slots are in
    // use.
    void Load(Disk& d)
    {
        d.formatted = false;
        d.full = false;
        d.files.clear();
        d.blocks.assign(size_t(BlockCount(d)), Block());
        d.error = !QFileInfo(d.folder).isDir();
        const QString dir = d.folder + QLatin1Char('/') + IndexFolder;
        if (d.error || !IsRealDir(dir) || !IsRegularFile(IndexPath(d)))
            return;
        QFile in(IndexPath(d));
        if (!in.open(QIODevice::ReadOnly))
            return;
        const QJsonObject root = QJsonDocument::fromJson(in.readAll()).object();
        if (root.value(QStringLiteral("version")).toInt() != IndexVersion)
            return;
        d.formatted = true;
        d.nextSerial = uint32_t(std::max(1.0, root.value(QStringLiteral("serial")).toDouble()));
        const QJsonArray blocks = root.value(QStringLiteral("blocks")).toArray();
        // The present quota and cluster size decide the number of blocks, and it may be lower than
        // when the index was written. Entries beyond it are not taken, and the records of their
        // files are dropped below.
        for (int i = 0; i < blocks.size() && i < int(d.blocks.size()); ++i) {
            const QJsonObject o = blocks.at(i).toObject();
            Block& b = d.blocks[size_t(i)];
            b.used = o.value(QStringLiteral("used")).toBool();
            b.cuid = o.value(QStringLiteral("cuid")).toString();
            b.channel = o.value(QStringLiteral("channel")).toInt();
            b.stream = o.value(QStringLiteral("stream")).toInt();
            b.nextFileNo = o.value(QStringLiteral("next")).toInt();
        }
        bool changed = false;
        for (const QJsonValue& v : root.value(QStringLiteral("files")).toArray()) {
            const QJsonObject o = v.toObject();
            KelFSFileRecord f;
            f.block = o.value(QStringLiteral("block")).toInt();
            // fileName() cuts off any folder part: "../x.dav" becomes "x.dav", so the path built
            // from it stays directly inside the disk folder.
            const QString name = QFileInfo(o.value(QStringLiteral("name")).toString()).fileName();
            // Only names this file system gives: digits and ".dav" (and ".part" while written).
            if (f.block < 0 || f.block >= int(d.blocks.size()) || name.isEmpty() || name.startsWith(QLatin1Char('.'))) {
                changed = true;
                continue;
            }
            f.fileNo = o.value(QStringLiteral("no")).toInt();
            f.channel = o.value(QStringLiteral("channel")).toInt();
            f.stream = o.value(QStringLiteral("stream")).toInt();
            f.cuid = o.value(QStringLiteral("cuid")).toString();
            f.path = d.folder + QLatin1Char('/') + name;
            f.startMs = qint64(o.value(QStringLiteral("start")).toDouble());
            f.endMs = qint64(o.value(QStringLiteral("end")).toDouble());
            f.bytes = qint64(o.value(QStringLiteral("bytes")).toDouble());
            f.flags = o.value(QStringLiteral("flags")).toInt(1);
            f.videoCodec = o.value(QStringLiteral("vcodec")).toInt(1);
            f.width = o.value(QStringLiteral("width")).toInt();
            f.height = o.value(QStringLiteral("height")).toInt();
            f.frames = o.value(QStringLiteral("frames")).toInt();
            f.writing = o.value(QStringLiteral("writing")).toBool();
            f.serial = uint32_t(o.value(QStringLiteral("serial")).toDouble());
            if (f.writing) {
                // Left open by a program that ended without closing it: it keeps what reached
                // the disk (a cut-off "dav" file plays up to its last whole cluster).
                f.writing = false;
                changed = true;
                if (f.path.endsWith(QLatin1String(".part"))) {
                    // Takes off the 5 characters of ".part": 12.dav.part becomes 12.dav. If that
                    // name is already in use, the record keeps the ".part" path.
                    const QString done = f.path.left(f.path.size() - 5);
                    if (IsRegularFile(f.path) && !QFileInfo::exists(done) && QFile::rename(f.path, done))
                        f.path = done;
                }
                // Without a file the record is left out, which gives its clusters back; changed is
                // already set, so the index is written without it.
                if (!IsRegularFile(f.path))
                    continue;
                // The size comes from the file itself, because the saved progress may lag behind
                // what was written.
                f.bytes = std::min<qint64>(QFileInfo(f.path).size(), int64_t(UINT32_MAX));
            }
            d.files.push_back(f);
        }
        // Has to wait until the loop is done: Save writes d.files as it stands, and a half-filled
        // list would lose the rest.
        if (changed)
            Save(d);
    }

    // Deletes one file of a disk: only a regular file directly inside the disk folder.
    static void RemoveFile(const Disk& d, const QString& path)
    {
        // A record may carry the name from before or after the rename. For 12.dav a leftover
        // 12.dav.part goes as well.
        for (const QString& p : {path, path + QStringLiteral(".part")}) {
            const QFileInfo fi(p);
            if (QDir::cleanPath(fi.absolutePath()) != QDir::cleanPath(QFileInfo(d.folder).absoluteFilePath()))
                continue;
            if (IsRegularFile(p))
                ::unlink(QFile::encodeName(p).constData());
        }
    }

    // The caller has to make sure that no file of the block is being written, as its record would
    // go with the others, and has to save the index afterwards.
    void FreeBlock(Disk& d, int block)
    {
        auto it = d.files.begin();
        while (it != d.files.end()) {
            if (it->block == block) {
                RemoveFile(d, it->path);
                it = d.files.erase(it);
            } else {
                ++it;
            }
        }
        d.blocks[size_t(block)] = Block();
    }

    // A block without files gives 0, which makes it the first to be overwritten, yet still beats
    // the -1 that OpenFile starts from when it looks for the newest block.
    int64_t BlockEnd(const Disk& d, int block) const
    {
        int64_t end = 0;
        for (const KelFSFileRecord& f : d.files)
            if (f.block == block)
                end = std::max(end, f.endMs);
        return end;
    }
};

CKelFileSystem* CKelFileSystem::Create()
{
    return new CKelFileSystem();
}

CKelFileSystem::CKelFileSystem() : d(new Impl) {}

CKelFileSystem::~CKelFileSystem() = default;

int CKelFileSystem::SetOptionA(int clustersPerBlock)
{
    // The cluster count is fixed by CKelFSBlockInfo, so this only checks the value and stores
    // nothing.
    return clustersPerBlock == CKelFSBlockInfo::ClusterCount ? 0 : -9;
}

int CKelFileSystem::SetOptionB(int clusterKiB)
{
    if (clusterKiB < 0 || clusterKiB > 65536)
        return -9;
    std::lock_guard<std::mutex> l(d->lock);
    if (d->started)
        return -9; // the block layout of open disks stays as it is
    // 0 asks for the default of 64. The value takes effect on the blocks of a disk when Load or
    // Format next lays them out.
    d->clusterKiB = clusterKiB == 0 ? 64 : clusterKiB;
    return 0;
}

int CKelFileSystem::SetDiskFullPolicy(const uint32_t* policy)
{
    if (!policy)
        return -4;
    std::lock_guard<std::mutex> l(d->lock);
    // Any non-zero value counts as 1, overwrite.
    d->policy = *policy ? 1 : 0;
    return 0;
}

int CKelFileSystem::Start()
{
    std::lock_guard<std::mutex> l(d->lock);
    // Reads the disks added before the start; AddDisk loads later ones itself.
    for (Disk& disk : d->disks)
        d->Load(disk);
    d->started = true;
    return 0;
}

int CKelFileSystem::Stop()
{
    std::lock_guard<std::mutex> l(d->lock);
    for (Disk& disk : d->disks) {
        // Only the count is reset. Records of files still open are saved with their writing mark,
        // so the next Load finishes them from what is on the disk.
        disk.writers = 0;
        d->Save(disk);
    }
    d->started = false;
    return 0;
}

// Returns the position of the disk, counted from 0. A folder already known by its absolute,
// cleaned path gives its old position, and the new quota is ignored.
int CKelFileSystem::AddDisk(const QString& folder, uint32_t quotaKiB)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    std::lock_guard<std::mutex> l(d->lock);
    for (size_t i = 0; i < d->disks.size(); ++i)
        if (d->disks[i].folder == path)
            return int(i);
    Disk disk;
    disk.folder = path;
    // At least 1 MiB: a formatted disk never reads as the "0/0" of an unformatted one.
    disk.quotaKiB = std::max<uint32_t>(quotaKiB, 1024);
    QDir().mkpath(path);
    d->disks.push_back(disk);
    if (d->started)
        d->Load(d->disks.back());
    return int(d->disks.size() - 1);
}

// Only the list is emptied; the recordings stay in their folders, and a later Load finds them
// through the index saved here.
void CKelFileSystem::ClearDisks()
{
    std::lock_guard<std::mutex> l(d->lock);
    for (Disk& disk : d->disks)
        d->Save(disk);
    d->disks.clear();
}

int CKelFileSystem::GetDiskCount() const
{
    std::lock_guard<std::mutex> l(d->lock);
    return int(d->disks.size());
}

// The folder is looked up anew on each call, so one that was removed since Load shows Error and a
// space of 0/0 even though its records are still held.
bool CKelFileSystem::GetDisk(int index, CKelFSDiskInfo* out) const
{
    std::lock_guard<std::mutex> l(d->lock);
    if (!out || index < 0 || index >= int(d->disks.size()))
        return false;
    const Disk& disk = d->disks[size_t(index)];
    uint32_t state = 0;
    const bool present = QFileInfo(disk.folder).isDir();
    if (present)
        state |= CKelFSDiskInfo::Mounted;
    if (present && disk.formatted) {
        state |= CKelFSDiskInfo::Formatted | CKelFSDiskInfo::Ready;
        int64_t clusters = 0;
        for (int b = 0; b < int(disk.blocks.size()); ++b)
            clusters += d->UsedClusters(disk, b);
        // Multiplied before dividing, as a cluster need not be a whole number of KiB: 3 clusters
        // of 100000 bytes give 292 KiB.
        const int64_t usedKiB = clusters * d->ClusterBytes(disk) / 1024;
        out->SetSpace(uint32_t(std::min<int64_t>(usedKiB, disk.quotaKiB)), disk.quotaKiB);
    } else {
        out->SetSpace(0, 0);
    }
    if (disk.writers > 0)
        state |= CKelFSDiskInfo::Writing;
    if (disk.full)
        state |= CKelFSDiskInfo::Full;
    if (disk.error || !present)
        state |= CKelFSDiskInfo::Error;
    out->SetState(state);
    out->SetType(1);
    out->SetName(CKelString(disk.folder));
    out->SetShortName(CKelString(QStringLiteral("Disk %1").arg(index + 1)));
    return true;
}

QString CKelFileSystem::GetDiskFolder(int index) const
{
    std::lock_guard<std::mutex> l(d->lock);
    return index >= 0 && index < int(d->disks.size()) ? d->disks[size_t(index)].folder : QString();
}

uint32_t CKelFileSystem::GetDiskFullPolicy() const
{
    std::lock_guard<std::mutex> l(d->lock);
    return d->policy;
}

int CKelFileSystem::GetClusterKiB() const
{
    std::lock_guard<std::mutex> l(d->lock);
    return d->clusterKiB;
}

// position counts from 1, unlike the index other methods take: 1 is the disk for which AddDisk
// returned 0. Files in the folder that the index does not name are left alone.
int CKelFileSystem::Format(int position)
{
    std::lock_guard<std::mutex> l(d->lock);
    if (position < 1 || position > int(d->disks.size()))
        return -4;
    Disk& disk = d->disks[size_t(position - 1)];
    if (!QFileInfo(disk.folder).isDir() && !QDir().mkpath(disk.folder))
        return -50;
    // Our own files only, as the index names them.
    for (const KelFSFileRecord& f : disk.files)
        Impl::RemoveFile(disk, f.path);
    const QString dir = disk.folder + QLatin1Char('/') + IndexFolder;
    const QFileInfo di(dir);
    if (di.isSymLink() || (di.exists() && !di.isDir())) {
        // Something else in our place: take the entry away itself, never what it points to.
        if (::unlink(QFile::encodeName(dir).constData()) != 0)
            return -50;
    }
    if (!IsRealDir(dir) && !QDir().mkdir(dir))
        return -50;
    // nextSerial is kept on purpose of identity: with the records gone and no serial given again,
    // a slot from before the format matches nothing and UpdateFile answers -5.
    disk.files.clear();
    disk.blocks.assign(size_t(d->BlockCount(disk)), Block());
    disk.full = false;
    disk.error = false;
    disk.writers = 0;
    // Save refuses an unformatted disk, so the mark is set first and taken back if the index
    // cannot be written.
    disk.formatted = true;
    if (!d->Save(disk)) {
        disk.formatted = false;
        return -50;
    }
    // OpenFile marks all formatted disks full together when no block is free; the new empty blocks
    // here end that state for each of them.
    for (Disk& other : d->disks)
        other.full = false;
    return 0;
}

bool CKelFileSystem::IsFormatted(int index) const
{
    std::lock_guard<std::mutex> l(d->lock);
    return index >= 0 && index < int(d->disks.size()) && d->disks[size_t(index)].formatted;
}

bool CKelFileSystem::GetBlocks(int diskIndex, std::vector<CKelFSBlockInfo>* out) const
{
    std::lock_guard<std::mutex> l(d->lock);
    if (!out || diskIndex < 0 || diskIndex >= int(d->disks.size()))
        return false;
    const Disk& disk = d->disks[size_t(diskIndex)];
    if (!disk.formatted)
        return false;
    out->clear();
    for (int b = 0; b < int(disk.blocks.size()); ++b) {
        const Block& blk = disk.blocks[size_t(b)];
        CKelFSBlockInfo info;
        info.SetIDs(b, diskIndex, blk.stream);
        info.SetState(blk.used ? uint32_t(CKelFSBlockInfo::InUse) : 0u);
        info.SetClusterUsed(d->UsedClusters(disk, b));
        if (blk.used) {
            info.SetCUID(CKelString(blk.cuid));
            info.SetMediaType(1);
            info.SetRecType(1);
            int64_t start = 0, end = 0, seconds = 0;
            int files = 0, frames = 0;
            for (const KelFSFileRecord& f : disk.files) {
                if (f.block != b)
                    continue;
                // The first file sets the start; taking the minimum with the initial 0 would
                // always leave 0.
                start = files == 0 ? f.startMs : std::min(start, f.startMs);
                end = std::max(end, f.endMs);
                // Adds up recorded time without the gaps between files. Each file is cut to whole
                // seconds first, so two files of 1500 ms count as 2 seconds, not 3.
                seconds += std::max<int64_t>(0, f.endMs - f.startMs) / 1000;
                frames += f.frames;
                ++files;
            }
            CKelTime s, e;
            // A block in use may have no files, for instance after CloseFile discarded its only
            // one; the times then stay at their defaults.
            if (files > 0) {
                s.SetTimeMS(start);
                e.SetTimeMS(end);
            }
            info.SetTimes(s, e);
            info.SetUsedTime(int(seconds));
            info.SetFileNum(files);
            info.SetFrameNum(frames);
        }
        out->push_back(info);
    }
    return true;
}

// Picks a block in three steps: the newest one of the same stream with enough room, else an unused
// one, else, if the policy allows, the one with the oldest recordings after clearing it. minBytes
// counts only in the first step. Answers -4 without a slot or a usable disk, and -22 when no block
// can be had.
int CKelFileSystem::OpenFile(const QString& cuid, int channel, int stream, int64_t startMs, KelFSWriteSlot* slot,
                             int64_t minBytes)
{
    if (!slot)
        return -4;
    *slot = KelFSWriteSlot();
    std::lock_guard<std::mutex> l(d->lock);
    int diskIndex = -1, block = -1;
    bool anyFormatted = false;
    // The stream's newest block that still has room.
    int64_t newest = -1;
    for (int di = 0; di < int(d->disks.size()); ++di) {
        Disk& disk = d->disks[size_t(di)];
        if (!disk.formatted || disk.error)
            continue;
        anyFormatted = true;
        for (int b = 0; b < int(disk.blocks.size()); ++b) {
            const Block& blk = disk.blocks[size_t(b)];
            // cuid and stream alone decide whose block it is; the channel is not compared. A block
            // with an open file is out, because that file was promised all the remaining room as
            // its maxBytes.
            if (!blk.used || blk.cuid != cuid || blk.stream != stream || d->BlockWritten(disk, b))
                continue;
            const int room = d->clustersPerBlock - d->UsedClusters(disk, b);
            // With clusters of 100000 bytes, a minBytes of 5000000 needs 50 free clusters, while a
            // minBytes of 0 still needs MinFreeClusters.
            if (room < MinFreeClusters || int64_t(room) * d->ClusterBytes(disk) < minBytes)
                continue;
            const int64_t end = d->BlockEnd(disk, b);
            if (end > newest) {
                newest = end;
                diskIndex = di;
                block = b;
            }
        }
    }
    if (!anyFormatted)
        return -4;
    // Else a free block, disk by disk.
    for (int di = 0; block < 0 && di < int(d->disks.size()); ++di) {
        Disk& disk = d->disks[size_t(di)];
        if (!disk.formatted || disk.error)
            continue;
        for (int b = 0; b < int(disk.blocks.size()); ++b) {
            if (!disk.blocks[size_t(b)].used) {
                diskIndex = di;
                block = b;
                break;
            }
        }
    }
    if (block < 0) {
        if (d->policy == 0) {
            // No disk had a block to give, so all formatted ones are marked, not just one.
            for (Disk& disk : d->disks)
                if (disk.formatted)
                    disk.full = true;
            return -22;
        }
        // Overwrite: the block whose newest file is the oldest, and that nobody writes.
        int64_t oldest = INT64_MAX;
        for (int di = 0; di < int(d->disks.size()); ++di) {
            Disk& disk = d->disks[size_t(di)];
            if (!disk.formatted || disk.error)
                continue;
            for (int b = 0; b < int(disk.blocks.size()); ++b) {
                if (d->BlockWritten(disk, b))
                    continue;
                const int64_t end = d->BlockEnd(disk, b);
                // The strict comparison keeps the first block found when two end at the same time.
                if (end < oldest) {
                    oldest = end;
                    diskIndex = di;
                    block = b;
                }
            }
        }
        // Each block left is being written or sits on a disk with an error, so nothing may be
        // cleared.
        if (block < 0)
            return -22;
        // Deletes the recordings and leaves the block unused, so that the code below hands it to
        // the new stream.
        d->FreeBlock(d->disks[size_t(diskIndex)], block);
    }
    Disk& disk = d->disks[size_t(diskIndex)];
    Block& blk = disk.blocks[size_t(block)];
    if (!blk.used) {
        blk = Block();
        blk.used = true;
        blk.cuid = cuid;
        blk.channel = channel;
        blk.stream = stream;
    }
    disk.full = false;
    KelFSFileRecord f;
    f.disk = diskIndex;
    f.block = block;
    f.fileNo = blk.nextFileNo++;
    f.channel = channel;
    f.stream = stream;
    f.cuid = cuid;
    // A name someone else's file has is skipped: ours are never written over.
    while (QFileInfo::exists(QStringLiteral("%1/%2.dav").arg(disk.folder).arg(disk.nextSerial)) ||
           QFileInfo::exists(QStringLiteral("%1/%2.dav.part").arg(disk.folder).arg(disk.nextSerial)))
        ++disk.nextSerial;
    // Taken after the loop above, so the number is free both as a finished and as a ".part" file.
    f.serial = disk.nextSerial++;
    f.startMs = startMs;
    f.endMs = startMs;
    f.writing = true;
    slot->disk = diskIndex;
    slot->block = block;
    slot->fileNo = f.fileNo;
    slot->serial = f.serial;
    slot->folder = disk.folder;
    slot->fileName = QStringLiteral("%1.dav").arg(f.serial);
    // While the file is written its record carries the ".part" name, whereas the slot gives the
    // final name; CloseFile later sets the final path.
    f.path = disk.folder + QLatin1Char('/') + slot->fileName + QStringLiteral(".part");
    // All the room left in the block, since no other file can be opened there before this one is
    // closed.
    slot->maxBytes = int64_t(d->clustersPerBlock - d->UsedClusters(disk, block)) * d->ClusterBytes(disk);
    disk.files.push_back(f);
    ++disk.writers;
    // Saved before anything is written, so that Load can find and finish the file if the program
    // ends early.
    d->Save(disk);
    return 0;
}

// Finds the record by its serial and only while it is open. The values are totals so far, not
// increments. They reach the index at most every SaveEveryMs, or earlier with any other save of
// the disk.
int CKelFileSystem::UpdateFile(const KelFSWriteSlot& slot, int64_t bytes, int64_t endMs, int frames, int width,
                               int height)
{
    std::lock_guard<std::mutex> l(d->lock);
    if (slot.disk < 0 || slot.disk >= int(d->disks.size()))
        return -4;
    Disk& disk = d->disks[size_t(slot.disk)];
    for (KelFSFileRecord& f : disk.files) {
        if (f.serial != slot.serial || !f.writing)
            continue;
        f.bytes = std::min(bytes, slot.maxBytes);
        f.endMs = std::max(f.startMs, endMs);
        f.frames = frames;
        // 0 means the size is not known yet and keeps what was reported before.
        if (width > 0)
            f.width = width;
        if (height > 0)
            f.height = height;
        if (QDateTime::currentMSecsSinceEpoch() - disk.savedAt >= SaveEveryMs)
            d->Save(disk);
        return 0;
    }
    // No open record has this serial: it was closed already or Format removed it.
    return -5;
}

// The writer has to bring the file to finalPath before this call. An empty path, or one where no
// regular file is found, discards the recording: its file is deleted and its record erased. The
// index keeps just the name, so finalPath has to lie directly in the disk folder to be found after
// the next Load.
int CKelFileSystem::CloseFile(const KelFSWriteSlot& slot, const QString& finalPath, int64_t bytes, int64_t endMs)
{
    std::lock_guard<std::mutex> l(d->lock);
    if (slot.disk < 0 || slot.disk >= int(d->disks.size()))
        return -4;
    Disk& disk = d->disks[size_t(slot.disk)];
    for (auto it = disk.files.begin(); it != disk.files.end(); ++it) {
        if (it->serial != slot.serial || !it->writing)
            continue;
        // Stop, Format or SetWriting may have set the count to 0 while the file was open, so it is
        // held at 0 or above.
        disk.writers = std::max(0, disk.writers - 1);
        if (finalPath.isEmpty() || !IsRegularFile(finalPath)) {
            Impl::RemoveFile(disk, it->path);
            disk.files.erase(it);
        } else {
            it->writing = false;
            it->path = finalPath;
            it->bytes = std::min(bytes, slot.maxBytes);
            it->endMs = std::max(it->startMs, endMs);
        }
        d->Save(disk);
        return 0;
    }
    return -5;
}

// An empty cuids list, a channel of 0 or less and a negative stream each match everything. Files
// still being written are found too, up to the end last reported.
std::vector<KelFSFileRecord> CKelFileSystem::Search(const QStringList& cuids, int channel, int stream, int64_t startMs,
                                                    int64_t endMs) const
{
    std::vector<KelFSFileRecord> out;
    std::lock_guard<std::mutex> l(d->lock);
    for (int di = 0; di < int(d->disks.size()); ++di) {
        const Disk& disk = d->disks[size_t(di)];
        if (!disk.formatted)
            continue;
        for (KelFSFileRecord f : disk.files) {
            if (!cuids.isEmpty() && !cuids.contains(f.cuid))
                continue;
            if (channel > 0 && f.channel != channel)
                continue;
            if (stream >= 0 && f.stream != stream)
                continue;
            // Ranges that merely touch do not overlap: a file from 1000 to 2000 is not found by a
            // search from 2000 to 3000.
            if (f.endMs <= startMs || f.startMs >= endMs)
                continue;
            // Filled in on the copy, because Load does not set the disk in the records it reads.
            f.disk = di;
            out.push_back(f);
        }
    }
    // The serial settles equal start times, so files of one disk come in the order they were
    // opened.
    std::sort(out.begin(), out.end(), [](const KelFSFileRecord& a, const KelFSFileRecord& b) {
        return a.startMs != b.startMs ? a.startMs < b.startMs : a.serial < b.serial;
    });
    return out;
}

// Sets the mark by hand, apart from OpenFile. Turning it on keeps a higher count of open files;
// turning it off drops the count to 0.
void CKelFileSystem::SetWriting(int disk, bool on)
{
    std::lock_guard<std::mutex> l(d->lock);
    if (disk >= 0 && disk < int(d->disks.size()))
        d->disks[size_t(disk)].writers = on ? std::max(1, d->disks[size_t(disk)].writers) : 0;
}

namespace {
// Atomic because KelFSGetFileSystem reads it without a lock.
std::atomic<bool> g_missing{false};
}

void KelFSTest::SetProcessFileSystemMissing(bool missing)
{
    g_missing = missing;
}

int KelFSGetFileSystem(CKelFileSystem** fs)
{
    if (!fs)
        return -4;
    *fs = nullptr;
    // Checked on every call, even when the file system already exists. The answer is still 0, so a
    // caller has to look at the pointer as well as the result.
    if (g_missing)
        return 0;
    // Never destroyed: the process's disks outlive every holder.
    static CKelFileSystem* process = CKelFileSystem::Create();
    // Each caller gets a reference of its own to the one shared object.
    process->AddRef();
    *fs = process;
    return 0;
}
