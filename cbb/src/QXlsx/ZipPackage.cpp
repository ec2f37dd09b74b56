#include "ZipPackage.h"

#include <QFile>

#include <zip.h>

namespace QXlsx {

ZipPackage::ZipPackage(const QString& path, qint64 budget) : m_budget(budget)
{
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        m_error = QStringLiteral("not a zip archive: %1").arg(QString::fromUtf8(zip_error_strerror(&error)));
        zip_error_fini(&error);
    }
}

ZipPackage::~ZipPackage()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipPackage::contains(const QString& name) const
{
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

bool ZipPackage::read(const QString& name, QByteArray* data)
{
    data->clear();
    if (!m_zip)
        return false;
    const QByteArray entry = name.toUtf8();
    zip_file_t* file = zip_fopen(m_zip, entry.constData(), 0);
    if (!file) {
        m_error = QStringLiteral("%1 is missing").arg(name);
        return false;
    }
    // The size the archive states is not trusted: the budget is counted on what unpacks.
    char chunk[64 * 1024];
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(file, chunk, sizeof chunk);
        if (n < 0) {
            m_error = QStringLiteral("%1 is damaged: %2").arg(name, QString::fromUtf8(zip_file_strerror(file)));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (n > m_budget) {
            m_error = QStringLiteral("the workbook unpacks past its size cap");
            ok = false;
            break;
        }
        m_budget -= n;
        data->append(chunk, static_cast<int>(n));
    }
    zip_fclose(file);
    if (!ok)
        data->clear();
    return ok;
}

} // namespace QXlsx
