/*
 * Packs the suite's settings files and data folders into one encrypted backup and restores them in
 * two stages. Export zips, encrypts and authenticates the files; Import checks and decrypts a
 * backup and unpacks it into a staging folder that is renamed to the pending name; ApplyPending
 * later puts the unpacked files in place of the live ones. Entries lists what belongs to a backup
 * and LocalPath turns an archive name into a local path, and both restoring stages go through
 * them. Export, Import and ApplyPending return 0 or -1, with the cause in an optional reason.
 */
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
#include <QMessageAuthenticationCode>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Written last into a staging folder: a "TempBak" without it was not made by a finished import.
const char kCompleteMark[] = ".complete";
// Both suffixes are appended to the target's full path, so new, old and live file share one folder
// and can change places by rename alone.
const char kNewSuffix[] = ".sight-new";
const char kOldSuffix[] = ".sight-old";
const char* const kJournals[] = {"-wal", "-shm", "-journal"};

// Returns -1 every time, so that a caller can set the reason and leave in one statement.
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

// The password kind's fields in the header (see ConfigBackup.h).
const char kPasswordKind[] = "KPW1";
// The fields follow each other without gaps: kind 52 to 55, iterations 56 to 59, salt 60 to 91,
// MAC 92 to 123. The MAC has to stay last, because HeaderMac covers exactly the bytes in front of
// it.
constexpr int kKindOffset = 52;
constexpr int kIterationsOffset = 56;
constexpr int kSaltOffset = 60;
constexpr int kSaltLength = 32;
constexpr int kMacOffset = 92;
constexpr int kMacLength = 32;
// Import refuses a count outside these limits before deriving anything, so a damaged field cannot
// keep it busy for very long. The count that Export writes has to lie inside them, or its own
// backups would be refused.
constexpr int kMinIterations = 100000;
constexpr int kMaxIterations = 10000000;
// A backup larger than this is refused before it is read.
constexpr qint64 kMaxBackupBytes = qint64(1) << 30;

bool IsPasswordKind(const QByteArray& header)
{
    return header.mid(kKindOffset, 4) == QByteArray(kPasswordKind, 4);
}

struct PasswordKeys
{
    QByteArray cipher; // AES-256 key
    QByteArray mac;    // HMAC-SHA256 key
};

// One derivation gives 64 bytes: the first 32 encrypt, the last 32 authenticate. If it fails both
// keys are empty, which callers detect by testing the cipher key.
PasswordKeys DeriveKeys(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray both = KelPBKDF2(password.toUtf8(), salt, iterations, 64);
    if (both.size() != 64)
        return {};
    return {both.left(32), both.mid(32)};
}

// Covers the header up to the MAC field, then the ciphertext. Kind, iterations and salt must
// therefore be final before this is called, while writing the result into the header afterwards
// does not change it.
QByteArray HeaderMac(const QByteArray& macKey, const QByteArray& header, const QByteArray& cipher)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, macKey);
    mac.addData(header.constData(), kMacOffset);
    mac.addData(cipher);
    return mac.result();
}


// The added slash makes this a test on whole path parts: "/a/bc" is not inside "/a/b", and a
// folder is not inside itself.
bool Inside(const QString& path, const QString& folder)
{
    return path.startsWith(QDir::cleanPath(folder) + QLatin1Char('/'));
}

// Decides which archive names Import unpacks. LocalPath refuses names ending in a slash, so the
// top folder of a folder entry is let through here; for an entry X, "X/" and "X/sub/a.ini" pass,
// but "X/sub/" does not.
bool Accepted(const QVector<ConfigBackup::Entry>& entries, const QString& name)
{
    for (const ConfigBackup::Entry& e : entries)
        if (e.folder && (name == e.name + QLatin1Char('/')))
            return true;
    return !ConfigBackup::LocalPath(entries, name).isEmpty();
}

// A plain rename, with none of the copying that QFile::rename falls back to, so a failure leaves
// no partly written target.
bool RenamePath(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Removes what an import left behind when it was stopped before its final rename. The pattern
// needs the hyphen, so a finished "TempBak" is not matched.
void RemoveStaging(const QDir& program)
{
    const QStringList halfMade = program.entryList({QStringLiteral("TempBak-*")}, QDir::Dirs | QDir::Hidden);
    for (const QString& name : halfMade) {
        const QFileInfo info(program.filePath(name));
        // A link is left alone, since removing recursively through it would delete files
        // elsewhere.
        if (!info.isSymLink())
            QDir(info.absoluteFilePath()).removeRecursively();
    }
}

void RemovePending(const QString& pending)
{
    // A link or plain file of that name is removed as such; only a real folder is emptied. Nothing
    // happens if the path does not exist.
    const QFileInfo info(pending);
    if (info.isSymLink() || !info.isDir())
        QFile::remove(pending);
    else
        QDir(pending).removeRecursively();
}

} // namespace

// Builds the list anew from the program folder, custom.ini and the standard locations. A backup
// stores only the entry names, so it can be restored where the local paths differ.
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
        // For example, with one entry at "/d/client" and another at "/d/client/store", the first
        // gets "store" in its leaveOut. Without this the same files would belong to two entries.
        for (const Entry& inner : entries)
            if (&inner != &outer && Inside(inner.path, outer.path))
                outer.leaveOut << QDir(outer.path).relativeFilePath(inner.path);
    }
    return entries;
}

// Returns the local path for an archive name, or an empty string if the name belongs to no entry
// or must not be restored. This is the one gate between names from an archive and paths on disk,
// used while unpacking and again while applying.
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
        // Compared by whole path parts: "log" leaves out "log" and "log/a.txt" but not "logs.txt".
        for (const QString& out : e.leaveOut)
            if (rest == out || rest.startsWith(out + QLatin1Char('/')))
                return QString();
        // An SQLite journal belongs to one exact state of its database; beside a different one it
        // could be replayed into the wrong data.
        for (const char* journal : kJournals)
            if (rest.endsWith(QLatin1String(journal)))
                return QString();
        return e.path + QLatin1Char('/') + rest;
    }
    return QString();
}

// Looks at the header only. Neither the password nor the contents are checked, so Import may still
// refuse a file that gets a kind here.
ConfigBackup::Kind ConfigBackup::KindOf(const QString& path)
{
    QFile file;
    if (!Platform::OpenRegularFile(path, file, kMaxBackupBytes))
        return Kind::NotABackup;
    const QByteArray header = file.read(HeaderSize);
    if (header.size() < HeaderSize || header.left(4) != HeaderMark())
        return Kind::NotABackup;
    return IsPasswordKind(header) ? Kind::Password : Kind::KeyInHeader;
}

int ConfigBackup::Export(const QString& programFolder, const QString& backupPath, const QString& password,
                         QString* reason)
{
    if (backupPath.isEmpty())
        return Fail(reason, QStringLiteral("no backup path"));
    if (password.size() < MinPasswordLength)
        return Fail(reason, QStringLiteral("the backup password is shorter than %1 characters").arg(MinPasswordLength));
    VMSZipWriter writer;
    for (const Entry& e : Entries(programFolder)) {
        // A single file that does not exist is skipped without an error, so a backup may hold
        // fewer files than there are entries.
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

    unsigned char raw[HeaderSize] = {};
    if (!KelInitEncryptFileHeader(raw))
        return Fail(reason, QStringLiteral("cannot make the header"));
    QByteArray header(reinterpret_cast<const char*>(raw), HeaderSize);
    const QByteArray salt = KelRandomBytes(kSaltLength);
    if (salt.size() != kSaltLength)
        return Fail(reason, QStringLiteral("cannot make the header"));
    // The key derivation fields go in before encryption, because the MAC computed below covers
    // them. The count is stored big-endian and read back the same way by Import.
    header.replace(kKindOffset, 4, QByteArray(kPasswordKind, 4));
    char count[4];
    qToBigEndian<quint32>(quint32(KdfIterations), count);
    header.replace(kIterationsOffset, 4, QByteArray(count, 4));
    header.replace(kSaltOffset, kSaltLength, salt);
    const PasswordKeys keys = DeriveKeys(password, salt, KdfIterations);
    if (keys.cipher.isEmpty())
        return Fail(reason, QStringLiteral("cannot derive the key"));
    QByteArray cipher;
    if (!KelAES256Encrypt(archive, keys.cipher, header.mid(KEL_ENCRYPT_HEADER_IV_OFFSET, KEL_AES_IV_LENGTH), cipher))
        return Fail(reason, QStringLiteral("cannot encrypt the archive"));
    header.replace(kMacOffset, kMacLength, HeaderMac(keys.mac, header, cipher));

    if (QFileInfo(backupPath).isDir())
        return Fail(reason, QStringLiteral("%1 is a folder").arg(backupPath));
    // Written beside the target and renamed over it once whole; owner-only before any byte.
    QSaveFile out(backupPath);
    if (!out.open(QIODevice::WriteOnly) || !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return Fail(reason, QStringLiteral("cannot write %1").arg(backupPath));
    if (out.write(header) != header.size() || out.write(cipher) != cipher.size() || !out.commit())
        return Fail(reason, QStringLiteral("cannot write %1").arg(backupPath));
    return 0;
}

// Stops short of the live configuration: success means that the pending folder is ready for
// ApplyPending. wrongPassword is reset first and set only when the key derivation or the MAC check
// fails.
int ConfigBackup::Import(const QString& programFolder, const QString& backupPath, const QString& password,
                         QString* reason, bool* wrongPassword)
{
    if (wrongPassword)
        *wrongPassword = false;
    QByteArray data;
    Platform::FileRefusal refusal = Platform::FileRefusal::None;
    if (!Platform::ReadRegularFile(backupPath, data, kMaxBackupBytes, &refusal)) {
        if (refusal == Platform::FileRefusal::TooLarge)
            return Fail(reason, QStringLiteral("the backup file is too big"));
        if (refusal == Platform::FileRefusal::NotRegular)
            return Fail(reason, QStringLiteral("the backup is not a regular file"));
        return Fail(reason, QStringLiteral("cannot read the backup file"));
    }
    if (data.size() < HeaderSize)
        return Fail(reason, QStringLiteral("the file is shorter than the backup header"));
    const QByteArray header = data.left(HeaderSize);
    if (header.left(4) != HeaderMark())
        return Fail(reason, QStringLiteral("the file has no backup mark"));
    const QByteArray cipher = data.mid(HeaderSize);
    // The ciphertext is a copy of its own, so the whole file need not stay in memory during
    // decryption.
    data.clear();
    // AES works on 16-byte blocks: 4096 bytes pass, 4100 do not.
    if (cipher.isEmpty() || cipher.size() % 16 != 0)
        return Fail(reason, QStringLiteral("the encrypted part is not whole cipher blocks"));
    const QByteArray iv = header.mid(KEL_ENCRYPT_HEADER_IV_OFFSET, KEL_AES_IV_LENGTH);
    QByteArray archive;
    if (IsPasswordKind(header)) {
        // A stored count above the int range turns negative and is refused by the lower limit.
        const int iterations = int(qFromBigEndian<quint32>(header.constData() + kIterationsOffset));
        if (iterations < kMinIterations || iterations > kMaxIterations)
            return Fail(reason, QStringLiteral("the backup's key derivation is out of range"));
        const PasswordKeys keys = DeriveKeys(password, header.mid(kSaltOffset, kSaltLength), iterations);
        // The MAC is checked before anything is decrypted. A wrong password and a changed file
        // both show up as a mismatch, so the message has to name both.
        if (keys.cipher.isEmpty() || !KelConstantTimeEqual(HeaderMac(keys.mac, header, cipher), header.mid(kMacOffset, kMacLength))) {
            if (wrongPassword)
                *wrongPassword = true;
            return Fail(reason, QStringLiteral("the backup password is wrong, or the file was changed"));
        }
        if (!KelAES256Decrypt(cipher, keys.cipher, iv, archive))
            return Fail(reason, QStringLiteral("the encrypted part does not decrypt"));
    } else {
        // In this kind the 32 bytes after the mark are used twice: as the AES key, and as the
        // SHA-256 digest that the decrypted archive must have. No password is involved, and the
        // argument is ignored.
        const QByteArray key = header.mid(4, KEL_SHA256_LENGTH);
        if (!KelAES256Decrypt(cipher, key, iv, archive))
            return Fail(reason, QStringLiteral("the encrypted part does not decrypt"));
        if (KelSHA256(archive) != key)
            return Fail(reason, QStringLiteral("the digest of the header does not match the archive"));
    }

    const QDir program(programFolder);
    // Made inside the program folder so that the later rename stays on one file system. Until that
    // rename, each early return lets the object delete the folder.
    QTemporaryDir staging(program.filePath(QStringLiteral("TempBak-XXXXXX")));
    if (!staging.isValid())
        return Fail(reason, QStringLiteral("cannot make a staging folder in the program folder"));
    const QVector<Entry> entries = Entries(programFolder);
    QString why;
    const int unpacked = VMSUtility::ExtractZip(
        archive, staging.path(), [&entries](const QString& name) { return Accepted(entries, name); }, &why);
    if (unpacked != 0)
        return Fail(reason, why);
    // The mark is an empty file; ApplyPending asks only whether it is there.
    QFile mark(QDir(staging.path()).filePath(QLatin1String(kCompleteMark)));
    if (!mark.open(QIODevice::WriteOnly) || !mark.flush())
        return Fail(reason, QStringLiteral("cannot finish the staging folder"));
    mark.close();
    const QString pending = program.filePath(QLatin1String(PendingName));
    // A newer import replaces one that was not applied yet.
    RemovePending(pending);
    if (!RenamePath(staging.path(), pending))
        return Fail(reason, QStringLiteral("cannot move the staging folder into place"));
    // The folder has moved to its final name, so the object no longer has anything to remove.
    staging.setAutoRemove(false);
    return 0;
}

// Restores a pending import. It first checks the whole folder, then copies all new files beside
// their targets, then swaps them in one by one, and undoes the swaps if one fails. Having nothing
// pending counts as success.
int ConfigBackup::ApplyPending(const QString& programFolder, QString* reason)
{
    const QDir program(programFolder);
    RemoveStaging(program);
    const QString pending = program.filePath(QLatin1String(PendingName));
    const QFileInfo info(pending);
    // exists() follows links and is false for a dangling one, so the link is tested separately.
    if (!info.exists() && !info.isSymLink())
        return 0;
    // Runs on every return from here on, so a pending import is tried once and then removed,
    // whether it was applied or refused.
    struct Cleanup
    {
        QString pending;
        ~Cleanup() { RemovePending(pending); }
    } cleanup{pending};
    if (info.isSymLink() || !info.isDir())
        return Fail(reason, QStringLiteral("TempBak is not a folder"));
    if (!QFileInfo(QDir(pending).filePath(QLatin1String(kCompleteMark))).isFile())
        return Fail(reason, QStringLiteral("TempBak is incomplete"));

    // One file to restore. kept and placed record how far its replacement got, which is what
    // putBack needs to undo it.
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
    // The filters include hidden and system entries so that odd items are met and refused rather
    // than passed over. Links are listed but not followed.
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
        // The entries are computed afresh and each name is mapped again, because the folder may
        // have changed since Import. One unexpected name refuses the whole import before any live
        // file is touched.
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
        // QFile::copy does not overwrite, so a leftover from an earlier run has to go first.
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
        // For "x.db" this covers "x.db", "x.db-wal", "x.db-shm" and "x.db-journal". The old
        // journals must not stay beside the new database.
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
            // Recorded only after the rename worked, so putBack renames back just what was really
            // moved.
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
    // The old files are deleted only once every target is in place; until then they are what
    // putBack relies on.
    for (const Move& m : moves)
        for (const QString& kept : m.kept)
            QFile::remove(kept + QLatin1String(kOldSuffix));
    return 0;
}
