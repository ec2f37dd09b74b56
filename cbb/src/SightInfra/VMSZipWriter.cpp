/*
 * Builds a ZIP archive in memory, entry by entry, and hands it over as one byte array. The first
 * error is kept and blocks later additions, so a caller may add many entries and look at the
 * result of Close alone. Close can be used once; whatever its outcome, the writer takes no more
 * entries afterwards.
 */
#include <SightInfra/VMSZipWriter.h>
#include <SightInfra/VMSUtility.h>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <limits>

VMSZipWriter::VMSZipWriter()
{
    zip_error_t error;
    zip_error_init(&error);
    m_source = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m_source) {
        // The source outlives the archive: its bytes are read back after zip_close.
        zip_source_keep(m_source);
        m_zip = zip_open_from_source(m_source, ZIP_TRUNCATE, &error);
    }
    if (!m_zip)
        m_error = QStringLiteral("cannot open an archive in memory: %1").arg(QString::fromUtf8(zip_error_strerror(&error)));
    zip_error_fini(&error);
}

VMSZipWriter::~VMSZipWriter()
{
    if (m_zip)
        zip_discard(m_zip);
    if (m_source)
        zip_source_free(m_source);
}

void VMSZipWriter::Fail(const QString& why)
{
    // Keeps the first reason, since later failures are mostly its consequences.
    if (m_error.isEmpty())
        m_error = why;
}

bool VMSZipWriter::AddData(const QString& name, const QByteArray& data)
{
    if (!m_zip || !IsOk())
        return false;
    if (!VMSUtility::IsSafeZipName(name) || name.endsWith(QLatin1Char('/'))) {
        Fail(QStringLiteral("refused entry name %1").arg(name));
        return false;
    }
    const QByteArray utf8 = name.toUtf8();
    // Duplicates are refused here because two entries of one name would overwrite each other when
    // unpacked.
    if (zip_name_locate(m_zip, utf8.constData(), ZIP_FL_ENC_UTF_8) >= 0) {
        Fail(QStringLiteral("entry %1 twice").arg(name));
        return false;
    }
    // libzip frees the copy once the archive is written.
    void* copy = data.isEmpty() ? nullptr : std::malloc(size_t(data.size()));
    if (!data.isEmpty() && !copy) {
        Fail(QStringLiteral("out of memory at %1").arg(name));
        return false;
    }
    if (copy)
        std::memcpy(copy, data.constData(), size_t(data.size()));
    // The last argument passes ownership of copy to the source. When the call fails, copy is still
    // ours to free.
    zip_source_t* src = zip_source_buffer(m_zip, copy, zip_uint64_t(data.size()), 1);
    if (!src) {
        std::free(copy);
        Fail(QStringLiteral("cannot take %1").arg(name));
        return false;
    }
    if (zip_file_add(m_zip, utf8.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
        // A refused source stays with the caller, and freeing it frees copy as well; after success
        // both belong to m_zip.
        zip_source_free(src);
        Fail(QStringLiteral("cannot add %1: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
        return false;
    }
    ++m_entries;
    return true;
}

bool VMSZipWriter::Close(QByteArray& archive)
{
    archive.clear();
    if (!m_zip)
        return false;
    if (!IsOk() || m_entries == 0) {
        Fail(QStringLiteral("nothing to archive"));
        zip_discard(m_zip);
        m_zip = nullptr;
        return false;
    }
    if (zip_close(m_zip) < 0) {
        Fail(QStringLiteral("cannot write the archive: %1").arg(QString::fromUtf8(zip_strerror(m_zip))));
        // A failed zip_close leaves the archive open, so it has to be discarded; a successful one
        // has already freed it.
        zip_discard(m_zip);
        m_zip = nullptr;
        return false;
    }
    m_zip = nullptr;
    if (zip_source_open(m_source) < 0) {
        Fail(QStringLiteral("cannot read the archive back"));
        return false;
    }
    zip_source_seek(m_source, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(m_source);
    zip_source_seek(m_source, 0, SEEK_SET);
    // QByteArray is resized with an int, which bounds the size of an archive that can be returned.
    if (size <= 0 || size > std::numeric_limits<int>::max()) {
        zip_source_close(m_source);
        Fail(QStringLiteral("archive of %1 bytes").arg(size));
        return false;
    }
    archive.resize(int(size));
    const zip_int64_t got = zip_source_read(m_source, archive.data(), zip_uint64_t(size));
    zip_source_close(m_source);
    if (got != size) {
        archive.clear();
        Fail(QStringLiteral("cannot read the archive back"));
        return false;
    }
    return true;
}
