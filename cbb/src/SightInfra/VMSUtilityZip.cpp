/*
 * Packs files and folders into a ZIP through VMSZipWriter and unpacks archives from memory. On the
 * way in, symbolic links are kept out and SQLite databases are replaced by a snapshot taken by
 * SQLite, so their journal files need not be stored. On the way out, the entries are first checked
 * as a whole for name, type and size, and a second pass then writes them. Both directions share
 * IsSafeZipName, so the writer refuses names that the reader would not accept.
 */
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VMSZipWriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QVector>

#include <sqlite3.h>
#include <zip.h>

#include <sys/stat.h>

namespace {

// AddTree skips these side files because the snapshot already holds what they would add; stored
// beside it, they would belong to a different state of the database.
bool IsSqliteJournal(const QString& fileName)
{
    return fileName.endsWith(QLatin1String("-wal")) || fileName.endsWith(QLatin1String("-shm")) ||
           fileName.endsWith(QLatin1String("-journal"));
}

bool IsSqliteFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The explicit length of 16 takes in the closing zero byte of the header. A shorter file, an
    // empty one included, compares unequal and is read as plain data.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// A consistent copy of the database at path, made by SQLite itself (a live store may be
// written meanwhile; its committed state at one moment is taken, its journal included).
bool SqliteSnapshot(const QString& path, QByteArray& data)
{
    // VACUUM INTO needs a target that does not exist yet or is empty, which a fresh folder
    // ensures. The folder goes away on return, so the copy is read into memory before that.
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QByteArray target = QFile::encodeName(dir.filePath(QStringLiteral("snapshot.db")));
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (ok) {
        // Waits up to five seconds for a lock held by a writer before the copy fails.
        sqlite3_busy_timeout(db, 5000);
        // %Q puts the path in quotes and doubles any quote inside it, so a folder name with an
        // apostrophe does not break the statement.
        char* sql = sqlite3_mprintf("VACUUM INTO %Q", target.constData());
        ok = sql && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_free(sql);
    }
    // Runs after a failed open too, since SQLite usually hands out a handle even then; closing a
    // null one does nothing.
    sqlite3_close(db);
    return ok && VMSUtility::ReadFile(QFile::decodeName(target), data);
}

bool IsLeftOut(const QString& relative, const QStringList& leaveOut)
{
    for (const QString& out : leaveOut) {
        const QString clean = QDir::cleanPath(out);
        // The added slash limits the match to whole path parts: "cache" leaves out "cache" and
        // "cache/a", but not "cache2".
        if (relative == clean || relative.startsWith(clean + QLatin1Char('/')))
            return true;
    }
    return false;
}

// Walks folder depth first and names each file by its path below root. The prefix is put in front
// as it is, so it has to bring its own slash: "cfg/" and "b/c.txt" give "cfg/b/c.txt". Folders get
// no entry of their own, so empty ones leave no trace in the archive. The first failure ends the
// walk.
bool AddTree(VMSZipWriter& writer, const QDir& root, const QString& folder, const QString& prefix,
             const QStringList& leaveOut)
{
    const QFileInfoList items = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& item : items) {
        // Has to come before isDir and isFile, which follow links and could lead the walk out of
        // the tree or round in a circle.
        if (item.isSymLink())
            continue;
        const QString relative = root.relativeFilePath(item.absoluteFilePath());
        if (IsLeftOut(relative, leaveOut))
            continue;
        if (item.isDir()) {
            if (!AddTree(writer, root, item.absoluteFilePath(), prefix, leaveOut))
                return false;
        } else if (item.isFile() && !IsSqliteJournal(item.fileName())) {
            if (!VMSUtility::AddFileToZip(writer, item.absoluteFilePath(), prefix + relative))
                return false;
        }
    }
    return true;
}

// Bounds of what an archive may unpack to (a backup of settings and stores stays far below).
constexpr zip_int64_t kMaxEntries = 200000;
// The cast comes before the shift because 4 << 30 does not fit a 32-bit int; the result is
// 4294967296 bytes.
constexpr zip_uint64_t kMaxUnpackedBytes = zip_uint64_t(4) << 30;

int Refuse(QString* why, int code, const QString& text)
{
    if (why)
        *why = text;
    return code;
}

} // namespace

// Accepts relative names with forward slashes whose parts are neither empty nor "." nor "..".
// "a/b" and the folder "a/" pass; "/a", "a//b", "a/../b", "C:x" and names with control characters
// do not.
bool VMSUtility::IsSafeZipName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    QStringList parts = name.split(QLatin1Char('/'));
    // The closing slash of a folder name leaves one empty part at the end, which would otherwise
    // be refused below.
    if (name.endsWith(QLatin1Char('/')))
        parts.removeLast();
    for (const QString& part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return !parts.isEmpty();
}

// Failures are recorded in the writer, so the caller can go by the return value or by the writer's
// error at the end. The content is held in memory as a whole.
bool VMSUtility::AddFileToZip(VMSZipWriter& writer, const QString& path, const QString& name)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile()) {
        writer.Fail(QStringLiteral("not a file: %1").arg(path));
        return false;
    }
    QByteArray data;
    const bool read = IsSqliteFile(path) ? SqliteSnapshot(path, data) : ReadFile(path, data);
    if (!read) {
        writer.Fail(QStringLiteral("cannot read %1").arg(path));
        return false;
    }
    return writer.AddData(name, data);
}

bool VMSUtility::AddDirectoryToZip(VMSZipWriter& writer, const QString& folder, const QString& prefix,
                                   const QStringList& leaveOut)
{
    const QFileInfo info(folder);
    // A link or a missing folder counts as nothing to add and not as an error, so optional folders
    // can be passed without a test.
    if (info.isSymLink())
        return true;
    if (!info.isDir())
        return true;
    return AddTree(writer, QDir(info.absoluteFilePath()), info.absoluteFilePath(), prefix, leaveOut);
}

// Returns 0 on success, -1 for an archive that cannot be read, -2 for one that is refused and -3
// when writing to disk fails; why, if given, gets the reason. An empty accept lets every name
// through that passes the other checks.
int VMSUtility::ExtractZip(const QByteArray& archive, const QString& target,
                           const std::function<bool(const QString&)>& accept, QString* why)
{
    if (archive.isEmpty())
        return Refuse(why, -1, QStringLiteral("empty archive"));
    zip_error_t error;
    zip_error_init(&error);
    // The bytes are not copied, so archive has to stay unchanged until closer has discarded za.
    zip_source_t* src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!za) {
        // A failed open leaves the source with the caller; after a successful one it belongs to
        // za.
        if (src)
            zip_source_free(src);
        return Refuse(why, -1, QStringLiteral("not a ZIP archive"));
    }
    struct Closer
    {
        zip_t* za;
        ~Closer() { zip_discard(za); } // frees the source too
    } closer{za};

    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count <= 0)
        return Refuse(why, -1, QStringLiteral("archive without entries"));
    if (count > kMaxEntries)
        return Refuse(why, -2, QStringLiteral("archive of %1 entries").arg(count));
    QStringList names;
    QVector<zip_uint64_t> sizes;
    zip_uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!IsSafeZipName(name))
            return Refuse(why, -2, QStringLiteral("entry name refused: %1").arg(name));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // The upper 16 bits hold the Unix file mode: 0xA1FF there gives type 0xA000, a
            // symbolic link, and is refused. Type 0 passes, as some archivers set no type.
            const unsigned type = (attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return Refuse(why, -2, QStringLiteral("entry is a link or a device: %1").arg(name));
        }
        if (accept && !accept(name))
            return Refuse(why, -2, QStringLiteral("entry not expected: %1").arg(name));
        // What an entry unpacks to is bounded up front, and held to while unpacking.
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return Refuse(why, -1, QStringLiteral("cannot read entry %1").arg(name));
        total += st.size;
        // Testing st.size by itself also covers a sum that wraps around: total was within the
        // bound before, so it can wrap just when st.size is far above it.
        if (st.size > kMaxUnpackedBytes || total > kMaxUnpackedBytes)
            return Refuse(why, -2, QStringLiteral("archive unpacks to more than %1 bytes").arg(kMaxUnpackedBytes));
        names << name;
        sizes << st.size;
    }

    // Nothing has been written up to here, so a refused archive leaves the target as it was.
    const QDir root(target);
    if (!QDir().mkpath(target))
        return Refuse(why, -3, QStringLiteral("cannot make %1").arg(target));
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString& name = names.at(int(i));
        if (name.endsWith(QLatin1Char('/'))) {
            if (!root.mkpath(name))
                return Refuse(why, -3, QStringLiteral("cannot make %1").arg(name));
            continue;
        }
        const QString path = root.filePath(name);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            return Refuse(why, -3, QStringLiteral("cannot make the folder of %1").arg(name));
        zip_file_t* file = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!file)
            return Refuse(why, -1, QStringLiteral("cannot read entry %1").arg(name));
        // QSaveFile writes to a temporary file and replaces path on commit, so a failed entry
        // leaves an existing file alone. Entries committed before it stay.
        QSaveFile out(path);
        bool ok = out.open(QIODevice::WriteOnly) &&
                  out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        char buffer[64 * 1024];
        zip_int64_t got = 0;
        zip_uint64_t written = 0;
        while (ok && (got = zip_fread(file, buffer, sizeof buffer)) > 0) {
            written += zip_uint64_t(got);
            // The size declared by the archive is enforced while writing: an entry that yields
            // more stops at once, and one that yields less fails after the loop.
            ok = written <= sizes.at(int(i)) && out.write(buffer, got) == got;
        }
        ok = ok && got == 0 && written == sizes.at(int(i));
        zip_fclose(file);
        if (!ok || !out.commit())
            return Refuse(why, got < 0 ? -1 : -3, QStringLiteral("cannot unpack %1").arg(name));
    }
    return 0;
}

int VMSUtility::ExtractZip(const QString& archivePath, const QString& target)
{
    QByteArray data;
    // An unreadable file gives -1, the same code as a broken archive.
    if (!ReadFile(archivePath, data))
        return -1;
    return ExtractZip(data, target);
}
