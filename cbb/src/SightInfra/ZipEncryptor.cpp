#include <SightInfra/ZipEncryptor.h>

#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {

int Fail(QString* error, const QString& why, int code)
{
    if (error)
        *error = why;
    return code;
}

} // namespace

int ZipEncryptor::CreateEncryptedZip(const std::vector<Entry>& entries, const QByteArray& zipPath,
                                     const QByteArray& password, QString* error)
{
    if (error)
        error->clear();
    if (entries.empty() || zipPath.isEmpty() || password.isEmpty())
        return Fail(error, QStringLiteral("nothing to archive, no archive path or no password"), BadArgument);
    const QString path = QString::fromUtf8(zipPath);
    if (QFileInfo::exists(path))
        return Fail(error, QStringLiteral("archive exists: %1").arg(path), ArchiveExists);
    int zerr = 0;
    zip_t* za = zip_open(zipPath.constData(), ZIP_CREATE | ZIP_EXCL, &zerr);
    if (!za)
        return Fail(error, QStringLiteral("cannot create %1").arg(path), CannotCreate);
    // libzip keeps its own copy of the password per entry; ours stays with the caller.
    const QByteArray pwd(password.constData(), password.size());
    for (const Entry& e : entries) {
        zip_source_t* src = zip_source_file(za, e.sourcePath.constData(), 0, -1);
        zip_int64_t index = src ? zip_file_add(za, e.nameInZip.constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (src && index < 0)
            zip_source_free(src);
        if (index < 0 || zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_AES_256, pwd.constData()) < 0) {
            zip_discard(za);
            return Fail(error, QStringLiteral("cannot take %1").arg(QString::fromUtf8(e.sourcePath)), SourceFailed);
        }
    }
    if (zip_close(za) < 0) {
        const QString why = QString::fromUtf8(zip_strerror(za));
        zip_discard(za);
        QFile::remove(path);
        return Fail(error, QStringLiteral("writing %1 failed: %2").arg(path, why), WriteFailed);
    }
    return Ok;
}
