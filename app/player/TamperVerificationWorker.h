#pragma once

#include <QStringList>
#include <QThread>

// Checks one sealed recording. passed (optional) is false on entry and true only when the file
// passed; worker (optional) is the calling thread, whose interruption request ends the check.
// Returns the translated passed or failed text, or an empty text when interrupted.
QString VerifyIntegrityTrailer(const QString& path, bool* passed = nullptr, QThread* worker = nullptr);

// Checks the files of its list one after another and reports each; a stop request ends it
// within one read, dropping the result of the file under way.
class TamperVerificationWorker : public QThread
{
    Q_OBJECT
public:
    TamperVerificationWorker(const QStringList& paths, QObject* parent = nullptr);

signals:
    void fileVerified(int row, QString result, bool passed);

protected:
    void run() override;

private:
    const QStringList m_paths;
};
