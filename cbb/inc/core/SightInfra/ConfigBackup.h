#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The configuration backup of an installation.
//
// One table says what a backup holds and where each part lives here: the settings files of the
// client and the local servers and their data folders, each under a fixed name inside the
// archive. Export packs them into a ZIP archive in memory and writes the backup file: a 256-byte
// header (mark at 0-3, the archive's SHA-256 at 4-35, the initialisation vector at 36-51) and the
// archive encrypted with AES-256-CBC, whose key is that digest. The key travels in the header, so
// the file is as sensitive as the data folders themselves; it is written owner-only and never
// exists half-written at its path.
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

    // The table, in archive order. Folder entries never hold one another: a folder that lies
    // inside another entry's folder is left out of the outer one.
    static QVector<Entry> Entries(const QString& programFolder);

    // 0 or -1; reason (when given) says why, for the debug log. Nothing is left at backupPath
    // on failure (a file that was there stays as it was).
    static int Export(const QString& programFolder, const QString& backupPath, QString* reason = nullptr);
    // 0 when the backup is unpacked into the program folder's "TempBak" (an earlier one not yet
    // applied is replaced); -1 with reason, changing nothing, when the file is shorter than the
    // header or lacks its mark, its cipher text is not whole blocks or does not decrypt, the
    // digest of the header differs from the archive's, the archive is no ZIP or holds an entry
    // that is not in the table (or a link, an absolute name, a "..").
    static int Import(const QString& programFolder, const QString& backupPath, QString* reason = nullptr);
    // The start step: applies a complete "TempBak" of the program folder and removes it. 0 when
    // there was nothing to apply or all of it is in; -1 when nothing was changed (an incomplete
    // or refused "TempBak", or a file that could not be put in place: all that was replaced is put
    // back). "TempBak" and half-made staging folders are removed in every case.
    static int ApplyPending(const QString& programFolder, QString* reason = nullptr);

    // Where an archive name lives here; empty when the table has no such entry.
    static QString LocalPath(const QVector<Entry>& entries, const QString& name);
};
