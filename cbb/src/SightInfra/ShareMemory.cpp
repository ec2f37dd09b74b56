#include <SightInfra/ShareMemory.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSharedMemory>
#include <QStandardPaths>
#include <QString>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

Q_LOGGING_CATEGORY(lcShareMemory, "sight.infra.sharememory")

namespace {

struct Block
{
    std::unique_ptr<QSharedMemory> memory; // null: the open failed
};

// The block's key: the name, this user and the installation, so that only the programs of one
// installation meet on a block: another user's, or another installation's of the same user
// (its own data folder), never reach it.
QString KeyOf(const char* name)
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString canonical = QFileInfo(data).canonicalFilePath();
    data = QDir::cleanPath(canonical.isEmpty() ? QFileInfo(data).absoluteFilePath() : canonical);
    const QByteArray text = QByteArray(name) + '\n' + QByteArray::number(static_cast<qulonglong>(::getuid())) + '\n' +
                            QFile::encodeName(data);
    return QStringLiteral("SightShareMem-") +
           QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(32));
}

// The System V segment behind an attached QSharedMemory (Qt derives its key from the native
// key file with ftok and the project id 'Q'); -1 when there is none (another back end).
int SegmentId(const QSharedMemory& memory)
{
    const QByteArray file = QFile::encodeName(memory.nativeKey());
    const key_t key = ::ftok(file.constData(), 'Q');
    if (key == -1)
        return -1;
    return ::shmget(key, 0, 0);
}

// Checks the segment of an attached block: it must belong to this user and be closed to others.
// parties receives how many processes have it attached (this one included).
bool SegmentIsOwnOnly(const QSharedMemory& memory, int* parties)
{
    *parties = -1;
    const int id = SegmentId(memory);
    if (id == -1)
        return true; // no System V segment to check: the back end's own permissions apply
    struct shmid_ds info;
    if (::shmctl(id, IPC_STAT, &info) != 0)
        return false;
    if (info.shm_perm.uid != ::getuid() || (info.shm_perm.mode & 0077) != 0)
        return false;
    *parties = static_cast<int>(info.shm_nattch);
    return true;
}

} // namespace

SHAREMEMORY_HANDLE ShareMemoryCreate(const char* name, int /*flag*/)
{
    auto* block = new Block;
    if (!name || !*name)
        return block;
    auto memory = std::make_unique<QSharedMemory>(KeyOf(name));
    bool created = memory->create(ShareMemoryBlockSize);
    if (!created && memory->error() == QSharedMemory::AlreadyExists && !memory->attach()) {
        qCWarning(lcShareMemory) << "cannot attach block" << name << memory->errorString();
        return block;
    }
    if (!created && !memory->isAttached()) {
        qCWarning(lcShareMemory) << "cannot create block" << name << memory->errorString();
        return block;
    }
    int parties = -1;
    if (!SegmentIsOwnOnly(*memory, &parties)) {
        qCWarning(lcShareMemory) << "block" << name << "is not this user's alone; not used";
        return block;
    }
    if (memory->size() < ShareMemoryBlockSize) {
        qCWarning(lcShareMemory) << "block" << name << "is too small";
        return block;
    }
    // A new block, or one that outlived every party that held it (a holder that crashed leaves
    // its last word behind): start from an empty block.
    if (created || parties == 1) {
        memory->lock();
        std::memset(memory->data(), 0, static_cast<size_t>(memory->size()));
        memory->unlock();
    }
    block->memory = std::move(memory);
    return block;
}

int ShareMemoryWrite(SHAREMEMORY_HANDLE handle, int size, int /*flag*/, const void* data, int length)
{
    auto* block = static_cast<Block*>(handle);
    if (!block || !block->memory || !data || length < 0)
        return -1;
    QSharedMemory& memory = *block->memory;
    const int n = std::min({length, size, memory.size()});
    if (!memory.lock())
        return -1;
    std::memcpy(memory.data(), data, static_cast<size_t>(std::max(n, 0)));
    memory.unlock();
    return 0;
}

int ShareMemoryRead(SHAREMEMORY_HANDLE handle, int /*flag*/, void* buffer, int length)
{
    auto* block = static_cast<Block*>(handle);
    if (!block || !block->memory || !buffer || length < 0)
        return -1;
    QSharedMemory& memory = *block->memory;
    const int n = std::min(length, memory.size());
    if (!memory.lock())
        return -1;
    std::memcpy(buffer, memory.constData(), static_cast<size_t>(n));
    memory.unlock();
    return 0;
}

void ShareMemoryDelete(SHAREMEMORY_HANDLE handle)
{
    delete static_cast<Block*>(handle);
}
