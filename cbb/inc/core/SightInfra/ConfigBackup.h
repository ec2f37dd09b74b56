#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The configuration backup of an installation.
//
// One table says what a backup holds and where each part lives here: the settings files of the
// client and the local servers and their data folders, each under a fixed name inside the
// archive. Export packs them into a ZIP archive in memory and writes the backup file: a 256-byte
// header and the archive encrypted with AES-256-CBC (PKCS#7 padding). Two kinds of file exist:
//
//  - sealed by a password (what Export writes): mark "KEF1" at 0-3, zero at 4-35, the
//    initialisation vector at 36-51, the kind "KPW1" at 52-55, the PBKDF2 iteration count at
//    56-59 (big-endian), a random 32-byte salt at 60-91 and, at 92-123, the HMAC-SHA256 of header
//    bytes 0-91 followed by the cipher text. PBKDF2-HMAC-SHA256 of the password (UTF-8) over the
//    salt gives 64 bytes: the first 32 are the AES key, the last 32 the HMAC key. Nothing in the
//    file gives the key without the password.
//  - key in the header (files of earlier versions, still imported): the archive's SHA-256 at
//    4-35 is the key, the initialisation vector at 36-51.
//
// The file is written owner-only and never exists half-written at its path.
//
// Import checks the file, decrypts it and unpacks the archive into a staging folder in the
// program folder, which becomes "TempBak" only once it is complete. The next start applies a
// complete "TempBak" (ApplyPending): every file is replaced atomically, the replaced ones are kept
// until all are in and put back when one fails, so a configuration is never half restored.
class ConfigBackup
{
public:
    struct Entry
    {
        QString name;          // in the archive: "config.ini", "DornClient" (a folder) ...
        QString path;          // here
        bool folder = false;
        QStringList leaveOut;  // of a folder: parts never taken (relative paths)
    };

    static constexpr int HeaderSize = 256;
    static constexpr const char* PendingName = "TempBak";
    // A backup password has at least this many characters.
    static constexpr int MinPasswordLength = 8;
    // The PBKDF2 iterations Export uses; Import takes files made with 100,000 to 10,000,000.
    static constexpr int KdfIterations = 600000;

    enum class Kind {
        NotABackup,  // not readable, not a regular file, or no backup header
        KeyInHeader, // made by an earlier version: imports without a password
        Password,    // sealed by a backup password
    };
    // What kind of file path is, from its header alone (a regular file only; never waits).
    static Kind KindOf(const QString& path);

    // The table, in archive order. Folder entries never hold one another: a folder that lies
    // inside another entry's folder is left out of the outer one.
    static QVector<Entry> Entries(const QString& programFolder);

    // Writes a backup sealed by password (at least MinPasswordLength characters). 0 or -1;
    // reason (when given) says why, for the debug log. Nothing is left at backupPath on failure
    // (a file that was there stays as it was).
    static int Export(const QString& programFolder, const QString& backupPath, const QString& password,
                      QString* reason = nullptr);
    // 0 when the backup is unpacked into the program folder's "TempBak" (an earlier one not yet
    // applied is replaced); -1 with reason, changing nothing, when the file is not a regular file,
    // is shorter than the header or lacks its mark, its cipher text is not whole blocks or does not
    // decrypt, a password file's password is wrong or its header or cipher text were changed
    // (wrongPassword, when given, is then set), a header key's digest differs from the archive's,
    // or the archive is no ZIP or holds an entry that is not in the table (or a link, an absolute
    // name, a ".."). The password is not used for a file of the key-in-header kind.
    static int Import(const QString& programFolder, const QString& backupPath, const QString& password,
                      QString* reason = nullptr, bool* wrongPassword = nullptr);
    // The start step: applies a complete "TempBak" of the program folder and removes it. 0 when
    // there was nothing to apply or all of it is in; -1 when nothing was changed (an incomplete
    // or refused "TempBak", or a file that could not be put in place: all that was replaced is put
    // back). "TempBak" and half-made staging folders are removed in every case.
    static int ApplyPending(const QString& programFolder, QString* reason = nullptr);

    // Where an archive name lives here; empty when the table has no such entry.
    static QString LocalPath(const QVector<Entry>& entries, const QString& name);
};
