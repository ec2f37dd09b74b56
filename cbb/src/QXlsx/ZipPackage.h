#pragma once

#include <QByteArray>
#include <QString>

struct zip;

namespace QXlsx {

// The entries of an .xlsx package read from its zip, all under one budget of unpacked bytes so
// that a small file cannot grow past the cap however it is compressed.
class ZipPackage
{
public:
    ZipPackage(const QString& path, qint64 budget);
    ~ZipPackage();
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    bool contains(const QString& name) const;
    // The unpacked entry; false with error() set when it is missing, damaged or over the budget.
    bool read(const QString& name, QByteArray* data);
    QString error() const { return m_error; }

private:
    zip* m_zip = nullptr;
    qint64 m_budget = 0;
    QString m_error;
};

} // namespace QXlsx
