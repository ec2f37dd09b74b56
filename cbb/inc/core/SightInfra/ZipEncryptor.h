#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Writes password-protected zip archives (AES-256 per entry) of existing files.
class ZipEncryptor
{
public:
    // One archive member: the file to take and its name inside the archive, both UTF-8.
    struct Entry
    {
        QByteArray sourcePath;
        QByteArray nameInZip;
    };

    enum Result { Ok = 0, BadArgument = 1, ArchiveExists = 2, CannotCreate = 3, SourceFailed = 4, WriteFailed = 5 };

    // Creates the archive at zipPath (UTF-8) with every entry, in order. An existing archive is
    // never replaced. On failure nothing is left at zipPath and *error (when given) says why;
    // it never holds the password.
    static int CreateEncryptedZip(const std::vector<Entry>& entries, const QByteArray& zipPath,
                                  const QByteArray& password, QString* error);
};
