#include "PlateFileActions.h"

#include <SightInfra/NotifierManager.h>

#include <QDir>
#include <QFileDialog>

QString PlateFileActions::FileFilter()
{
    return QStringLiteral("XLSX Files (*.xlsx);;CSV Files (*.csv)");
}

QString PlateFileActions::AskFile(QWidget* parent, const AskPath& ask)
{
    const QString caption = tr("K3723_Export");
    return ask ? ask(parent, caption, QDir::homePath(), FileFilter())
               : QFileDialog::getSaveFileName(parent, caption, QDir::homePath(), FileFilter());
}

void PlateFileActions::TellSaved(const QString& path, bool saved)
{
    // Only a spreadsheet that was not saved gets here unsaved: a CSV file that cannot be opened
    // ends the operation without a word.
    if (saved)
        INFRA::NotifierManager::instance()->notify(
            tr("K4602_LbTitle"), QStringLiteral("%1: %2").arg(tr("K6485_Filepath"), path), INFRA::NotifierManager::Success);
    else if (path.endsWith(QLatin1String(".xlsx")))
        INFRA::NotifierManager::instance()->notify(
            tr("K4604_LbWarning"), QStringLiteral("%1: %2").arg(tr("K4711_Fail"), path), INFRA::NotifierManager::Failure);
}

bool PlateFileActions::ExportPlates(QWidget* parent, const QVector<PlateFileRow>& rows, const AskPath& ask)
{
    const QString path = AskFile(parent, ask);
    if (path.isEmpty())
        return false;
    const bool saved = PlateListFile::WritePlates(path, rows);
    TellSaved(path, saved);
    return saved;
}

bool PlateFileActions::SaveTemplate(QWidget* parent, const AskPath& ask)
{
    const QString caption = tr("K3723_Export");
    const QString folder =
        ask ? ask(parent, caption, QString(), QString())
            : QFileDialog::getExistingDirectory(parent, caption, QString(),
                                                QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return false;
    const QString path = PlateListFile::WriteTemplate(folder);
    if (!path.isEmpty())
        TellSaved(path, true);
    return !path.isEmpty();
}

int PlateFileActions::ReadImportFile(const QString& path, QVector<PlateImportRecord>* records)
{
    const int result = PlateListFile::ReadImportFile(path, records);
    if (result < 0)
        TellReadFailure(result);
    return result;
}

void PlateFileActions::TellReadFailure(int result)
{
    INFRA::NotifierManager::instance()->notify(tr("K4604_LbWarning"), PlateListFile::ReadFailureText(result),
                                               INFRA::NotifierManager::Failure);
}

bool PlateFileActions::ExportFailures(QWidget* parent, const QVector<PlateImportRecord>& rows,
                                      const std::function<QString(int)>& resultText, const AskPath& ask)
{
    const QString path = AskFile(parent, ask);
    if (path.isEmpty())
        return false;
    const bool saved = PlateListFile::WriteFailures(path, rows, resultText);
    TellSaved(path, saved);
    return saved;
}
