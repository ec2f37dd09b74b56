#include "ExportImportThread.h"

#include <SightInfra/ConfigBackup.h>

#include <QCoreApplication>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcBackup, "dorn.settings.backup")

QString Text(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}
} // namespace

ExportImportThread::ExportImportThread(QObject* parent) : QThread(parent) {}

ExportImportThread::~ExportImportThread()
{
    wait();
}

void ExportImportThread::StartExport(const QString& path, const QString& programFolder, const QString& password)
{
    if (isRunning())
        return;
    m_path = path;
    m_programFolder = programFolder;
    m_password = password;
    m_export = true;
    start(QThread::InheritPriority);
}

void ExportImportThread::StartImport(const QString& path, const QString& programFolder, const QString& password)
{
    if (isRunning())
        return;
    m_path = path;
    m_programFolder = programFolder;
    m_password = password;
    m_import = true;
    start(QThread::InheritPriority);
}

void ExportImportThread::run()
{
    QString reason;
    if (m_export) {
        const int res = ConfigBackup::Export(m_programFolder, m_path, m_password, &reason);
        m_export = false;
        m_password.clear();
        if (res != 0)
            qCDebug(lcBackup) << "export failed:" << reason;
        emit onResult(res == 0 ? 0 : -1,
                      res == 0 ? Text("K9681_ImportExportConfig_ExportSuccess") : Text("K4711_Fail"), false);
    } else if (m_import) {
        bool wrongPassword = false;
        const int res = ConfigBackup::Import(m_programFolder, m_path, m_password, &reason, &wrongPassword);
        m_import = false;
        m_password.clear();
        if (res != 0) {
            qCDebug(lcBackup) << "import refused:" << reason;
            const QString why = wrongPassword
                                    ? QCoreApplication::translate("ExportImportThread",
                                                                  "The backup password is wrong, or the file was changed.")
                                    : reason;
            emit onResult(-1, Text("K9684_ImportExportConfig_ImportFailed") + QLatin1Char('\n') + why, false);
        } else {
            emit onResult(0, Text("K9683_ImportExportConfig_ImportSuccess"), true);
        }
    }
}
