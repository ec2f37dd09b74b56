#pragma once

#include <QString>
#include <QThread>

// Worker of the configuration backup page: runs one export or import of the configuration backup
// (ConfigBackup) at a time and reports its outcome by onResult, queued to the page.
class ExportImportThread : public QThread
{
    Q_OBJECT
public:
    explicit ExportImportThread(QObject* parent = nullptr);
    ~ExportImportThread() override;

    // Nothing while a job runs. programFolder: the installation's folder (where "config.ini" and
    // "TempBak" live); password: the backup's (unused for a file of the key-in-header kind). The
    // worker forgets the password at the end of the job.
    void StartExport(const QString& path, const QString& programFolder, const QString& password);
    void StartImport(const QString& path, const QString& programFolder, const QString& password);

signals:
    // res 0 or -1; msg the translated text to show; bkillexe after a successful import only.
    void onResult(int res, QString msg, bool bkillexe);

protected:
    void run() override;

private:
    bool m_export = false;
    bool m_import = false;
    QString m_path;
    QString m_programFolder;
    QString m_password;
};
