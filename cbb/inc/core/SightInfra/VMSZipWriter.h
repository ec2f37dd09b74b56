#pragma once

#include <QByteArray>
#include <QString>

// A ZIP archive built in memory (nothing is written to disk until the owner writes the bytes
// out), for VMSUtility::AddFileToZip and VMSUtility::AddDirectoryToZip. Entries keep the order
// in which they were added; a name can be added once.
class VMSZipWriter
{
public:
    VMSZipWriter();
    ~VMSZipWriter();
    VMSZipWriter(const VMSZipWriter&) = delete;
    VMSZipWriter& operator=(const VMSZipWriter&) = delete;

    // False when the archive could not be opened, or after a failed add or close.
    bool IsOk() const { return m_error.isEmpty(); }
    // Why the archive failed (names a file, never its content); empty while it is fine.
    const QString& Error() const { return m_error; }
    int EntryCount() const { return m_entries; }

    // Adds a file entry with these bytes (compressed by libzip's default policy). False on a
    // refused name (empty, absolute, with "..", a second entry of the name) or a failure.
    bool AddData(const QString& name, const QByteArray& data);
    // Finishes the archive and gives its bytes; false on failure (archive is then empty). An
    // archive without entries is a failure too. The writer takes no entries afterwards.
    bool Close(QByteArray& archive);

    void Fail(const QString& why);

private:
    struct zip* m_zip = nullptr;
    struct zip_source* m_source = nullptr;
    QString m_error;
    int m_entries = 0;
};
