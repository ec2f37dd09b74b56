#include <SightInfra/ConfigBackup.h>

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelCrypto.h>
#include <Platform/Platform.h>
#include <SightInfra/Customization.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VMSZipWriter.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Written last into a staging folder: a "TempBak" without it was not made by a finished import.
const char kCompleteMark[] = ".complete";
const char kNewSuffix[] = ".sight-new";
const char kOldSuffix[] = ".sight-old";
const char* const kJournals[] = {"-wal", "-shm", "-journal"};

int Fail(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return -1;
}

// The mark the base library's header initialiser puts into bytes 0-3.
QByteArray HeaderMark()
{
    unsigned char header[KEL_ENCRYPT_HEADER_LENGTH] = {};
    KelInitEncryptFileHeader(header);
    return QByteArray(reinterpret_cast<const char*>(header), 4);
}

bool Inside(const QString& path, const QString& folder)
{
    return path.startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

bool Accepted(const QVector<ConfigBackup::Entry>& entries, const QString& name)
{
    for (const ConfigBackup::Entry& e : entries)
        if (e.folder && (name == e.name + QLatin1Char('/')))
            return true;
    return !ConfigBackup::LocalPath(entries, name).isEmpty();
}

bool RenamePath(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void RemoveStaging(const QDir& program)
{
    const QStringList halfMade = program.entryList({QStringLiteral("TempBak-*")}, QDir::Dirs | QDir::Hidden);
    for (const QString& name : halfMade) {
        const QFileInfo info(program.filePath(name));
        if (!info.isSymLink())
            QDir(info.absoluteFilePath()).removeRecursively();
    }
}

void RemovePending(const QString& pending)
{
    const QFileInfo info(pending);
    if (info.isSymLink() || !info.isDir())
        QFile::remove(pending);
    else
        QDir(pending).removeRecursively();
}

} // namespace

QVector<ConfigBackup::Entry> ConfigBackup::Entries(const QString& programFolder)
{
    const INFRA::Customization custom(QDir(programFolder).filePath(QStringLiteral("custom.ini")));
    const QString suite = Platform::SuiteConfigFolder();
    const QString clientData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString storeFolder = QFileInfo(DornStorePath("local").ToQString()).absolutePath();
    const QString serviceData =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/SightSuite");
    auto file = [](const QString& name, const QString& path) { return Entry{name, QDir::cleanPath(path), false, {}}; };
    auto folder = [](const QString& name, const QString& path, QStringList leaveOut) {
        return Entry{name, QDir::cleanPath(path), true, leaveOut};
    };

    QVector<Entry> entries{
        file(QStringLiteral("config.ini"), QDir(programFolder).filePath(QStringLiteral("config.ini"))),
        file(QStringLiteral("PageConfig.ini"), DornConfiguration::FilePath()),
        file(custom.GetEventServerName() + QStringLiteral(".ini"), suite + QLatin1Char('/') + custom.GetEventServerName() + QStringLiteral(".ini")),
        file(custom.GetRecorderServerName() + QStringLiteral(".ini"), suite + QLatin1Char('/') + custom.GetRecorderServerName() + QStringLiteral(".ini")),
        file(custom.GetSightServer() + QStringLiteral(".ini"), suite + QLatin1Char('/') + custom.GetSightServer() + QStringLiteral(".ini")),
        // The debug log and crash notes are the run's own, not its configuration.
        folder(QStringLiteral("DornClient"), clientData, {QStringLiteral("log"), QStringLiteral("crash")}),
        folder(QStringLiteral("PellServer"), storeFolder, {}),
        folder(custom.GetEventServerName(), serviceData + QLatin1Char('/') + custom.GetEventServerName(), {QStringLiteral("picture")}),
    };
    // No entry inside another: what another entry takes is left out of the folder around it.
    for (Entry& outer : entries) {
        if (!outer.folder)
            continue;
        for (const Entry& inner : entries)
            if (&inner != &outer && Inside(inner.path, outer.path))
                outer.leaveOut << QDir(outer.path).relativeFilePath(inner.path);
    }
    return entries;
}

QString ConfigBackup::LocalPath(const QVector<Entry>& entries, const QString& name)
{
    if (!VMSUtility::IsSafeZipName(name) || name.endsWith(QLatin1Char('/')))
        return QString();
    for (const Entry& e : entries) {
        if (!e.folder) {
            if (name == e.name)
                return e.path;
            continue;
        }
        if (!name.startsWith(e.name + QLatin1Char('/')))
            continue;
        const QString rest = name.mid(e.name.size() + 1);
        for (const QString& out : e.leaveOut)
            if (rest == out || rest.startsWith(out + QLatin1Char('/')))
                return QString();
        for (const char* journal : kJournals)
            if (rest.endsWith(QLatin1String(journal)))
                return QString();
        return e.path + QLatin1Char('/') + rest;
    }
    return QString();
}

int ConfigBackup::Export(const QString& programFolder, const QString& backupPath, QString* reason)
{
    if (backupPath.isEmpty())
        return Fail(reason, QStringLiteral("no backup path"));
    VMSZipWriter writer;
    for (const Entry& e : Entries(programFolder)) {
        if (e.folder)
            VMSUtility::AddDirectoryToZip(writer, e.path, e.name + QLatin1Char('/'), e.leaveOut);
        else if (QFileInfo(e.path).isFile())
            VMSUtility::AddFileToZip(writer, e.path, e.name);
        if (!writer.IsOk())
            return Fail(reason, writer.Error());
    }
    QByteArray archive;
    if (!writer.Close(archive))
        return Fail(reason, writer.Error());

    unsigned char header[HeaderSize] = {};
    unsigned char digest[KEL_SHA256_LENGTH] = {};
    if (!KelInitEncryptFileHeader(header) || !KelSHA256(archive.constData(), size_t(archive.size()), digest))
        return Fail(reason, QStringLiteral("cannot make the header"));
    std::memcpy(header + 4, digest, sizeof digest);
    QByteArray cipher;
    if (!KelAES256CBCEncrypt(archive.constData(), archive.size(), cipher, header + 4, header + KEL_ENCRYPT_HEADER_IV_OFFSET))
        return Fail(reason, QStringLiteral("cannot encrypt the archive"));

    if (QFileInfo(backupPath).isDir())
        return Fail(reason, QStringLiteral("%1 is a folder").arg(backupPath));
    // Written beside the target and renamed over it once whole; owner-only before any byte.
    QSaveFile out(backupPath);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Fail(reason, QStringLiteral("cannot write %1").arg(backupPath));
    const QByteArray head(reinterpret_cast<const char*>(header), HeaderSize);
    if (out.write(head) != head.size() || out.write(cipher) != cipher.size() || !out.commit())
        return Fail(reason, QStringLiteral("cannot write %1").arg(backupPath));
    return 0;
}

int ConfigBackup::Import(const QString& programFolder, const QString& backupPath, QString* reason)
{
    QFile file(backupPath);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(reason, QStringLiteral("cannot read the backup file"));
    if (file.size() > qint64(1) << 30)
        return Fail(reason, QStringLiteral("the backup file is too big"));
    const QByteArray data = file.readAll();
    if (data.size() < HeaderSize)
        return Fail(reason, QStringLiteral("the file is shorter than the backup header"));
    const QByteArray header = data.left(HeaderSize);
    if (header.left(4) != HeaderMark())
        return Fail(reason, QStringLiteral("the file has no backup mark"));
    const QByteArray cipher = data.mid(HeaderSize);
    if (cipher.isEmpty() || cipher.size() % 16 != 0)
        return Fail(reason, QStringLiteral("the encrypted part is not whole cipher blocks"));
    const auto* key = reinterpret_cast<const unsigned char*>(header.constData() + 4);
    const auto* iv = reinterpret_cast<const unsigned char*>(header.constData() + KEL_ENCRYPT_HEADER_IV_OFFSET);
    QByteArray archive;
    if (!KelAES256CBCDecrypt(cipher.constData(), cipher.size(), archive, key, iv))
        return Fail(reason, QStringLiteral("the encrypted part does not decrypt"));
    if (KelSHA256(archive) != header.mid(4, KEL_SHA256_LENGTH))
        return Fail(reason, QStringLiteral("the digest of the header does not match the archive"));

    const QDir program(programFolder);
    QTemporaryDir staging(program.filePath(QStringLiteral("TempBak-XXXXXX")));
    if (!staging.isValid())
        return Fail(reason, QStringLiteral("cannot make a staging folder in the program folder"));
    const QVector<Entry> entries = Entries(programFolder);
    QString why;
    const int unpacked = VMSUtility::ExtractZip(
        archive, staging.path(), [&entries](const QString& name) { return Accepted(entries, name); }, &why);
    if (unpacked != 0)
        return Fail(reason, why);
    QFile mark(QDir(staging.path()).filePath(QLatin1String(kCompleteMark)));
    if (!mark.open(QIODevice::WriteOnly) || !mark.flush())
        return Fail(reason, QStringLiteral("cannot finish the staging folder"));
    mark.close();
    const QString pending = program.filePath(QLatin1String(PendingName));
    // A newer import replaces one that was not applied yet.
    RemovePending(pending);
    if (!RenamePath(staging.path(), pending))
        return Fail(reason, QStringLiteral("cannot move the staging folder into place"));
    staging.setAutoRemove(false);
    return 0;
}

int ConfigBackup::ApplyPending(const QString& programFolder, QString* reason)
{
    const QDir program(programFolder);
    RemoveStaging(program);
    const QString pending = program.filePath(QLatin1String(PendingName));
    const QFileInfo info(pending);
    if (!info.exists() && !info.isSymLink())
        return 0;
    struct Cleanup
    {
        QString pending;
        ~Cleanup() { RemovePending(pending); }
    } cleanup{pending};
    if (info.isSymLink() || !info.isDir())
        return Fail(reason, QStringLiteral("TempBak is not a folder"));
    if (!QFileInfo(QDir(pending).filePath(QLatin1String(kCompleteMark))).isFile())
        return Fail(reason, QStringLiteral("TempBak is incomplete"));

    struct Move
    {
        QString source;  // in TempBak
        QString target;  // here
        QStringList kept; // targets moved aside (the file and its journals)
        bool placed = false;
    };
    QVector<Move> moves;
    const QVector<Entry> entries = Entries(programFolder);
    const QDir root(pending);
    QDirIterator it(pending, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo item(it.next());
        if (item.isSymLink())
            return Fail(reason, QStringLiteral("TempBak holds a link"));
        if (item.isDir())
            continue;
        const QString name = root.relativeFilePath(item.filePath());
        if (name == QLatin1String(kCompleteMark))
            continue;
        const QString target = LocalPath(entries, name);
        if (target.isEmpty() || !item.isFile())
            return Fail(reason, QStringLiteral("TempBak holds an unexpected entry: %1").arg(name));
        moves.append({item.filePath(), target, {}, false});
    }

    // In one fixed order, so that a failure is met at the same place every time.
    std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.target < b.target; });
    // Every new file beside its target first; nothing is replaced until all are there.
    auto dropNew = [&moves] {
        for (const Move& m : moves)
            QFile::remove(m.target + QLatin1String(kNewSuffix));
    };
    for (const Move& m : moves) {
        const QString fresh = m.target + QLatin1String(kNewSuffix);
        QFile::remove(fresh);
        if (!QDir().mkpath(QFileInfo(m.target).absolutePath()) || !QFile::copy(m.source, fresh)) {
            dropNew();
            return Fail(reason, QStringLiteral("cannot place %1").arg(m.target));
        }
    }
    // Then each replaced by a rename, the old file (and its SQLite journals) kept aside.
    auto putBack = [&moves] {
        for (Move& m : moves) {
            if (m.placed)
                QFile::remove(m.target);
            for (const QString& kept : m.kept)
                RenamePath(kept + QLatin1String(kOldSuffix), kept);
        }
    };
    for (Move& m : moves) {
        QStringList aside{m.target};
        for (const char* journal : kJournals)
            aside << m.target + QLatin1String(journal);
        bool ok = true;
        for (const QString& path : aside) {
            if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
                continue;
            QFile::remove(path + QLatin1String(kOldSuffix));
            if (!RenamePath(path, path + QLatin1String(kOldSuffix))) {
                ok = false;
                break;
            }
            m.kept << path;
        }
        if (ok && RenamePath(m.target + QLatin1String(kNewSuffix), m.target))
            m.placed = true;
        else
            ok = false;
        if (!ok) {
            putBack();
            dropNew();
            return Fail(reason, QStringLiteral("cannot replace %1; the configuration is as it was").arg(m.target));
        }
    }
    for (const Move& m : moves)
        for (const QString& kept : m.kept)
            QFile::remove(kept + QLatin1String(kOldSuffix));
    return 0;
}
