#include <Platform/Platform.h>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

bool OpenRegularFile(const QString& path, QFile& file, qint64 maxBytes, FileRefusal* why)
{
    auto refuse = [why](FileRefusal r) {
        if (why)
            *why = r;
        return false;
    };
    if (path.isEmpty())
        return refuse(FileRefusal::CannotOpen);
    // Never waits: a FIFO without a writer or a device would hold a plain open for good. The type
    // is read from the opened file, so nothing can be swapped in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(FileRefusal::CannotOpen);
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(FileRefusal::NotRegular);
    }
    if (maxBytes >= 0 && st.st_size > maxBytes) {
        ::close(fd);
        return refuse(FileRefusal::TooLarge);
    }
    // Reads of a regular file do not wait on a writer; the flag only kept the open from waiting.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (file.isOpen())
        file.close();
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(FileRefusal::CannotOpen);
    }
    if (why)
        *why = FileRefusal::None;
    return true;
}

bool ReadRegularFile(const QString& path, QByteArray& data, qint64 maxBytes, FileRefusal* why)
{
    data.clear();
    QFile file;
    if (!OpenRegularFile(path, file, maxBytes, why))
        return false;
    // A file that grows while it is read is held to the same limit.
    data = maxBytes >= 0 ? file.read(maxBytes + 1) : file.readAll();
    if (maxBytes >= 0 && data.size() > maxBytes) {
        data.clear();
        if (why)
            *why = FileRefusal::TooLarge;
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        data.clear();
        if (why)
            *why = FileRefusal::CannotOpen;
        return false;
    }
    return true;
}

bool IsRegularFile(const QString& path)
{
    struct stat st{};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace Platform
