#pragma once

#include "PlateListFile.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include <functional>

class QWidget;

// What the plate library page and the plate import dialog do with files: ask for a path, write
// or read through PlateListFile and tell the outcome in a corner notice. A spreadsheet that
// cannot be saved gives the failure notice, never the success one; a CSV file that cannot be
// opened ends the operation without a notice.
class PlateFileActions
{
    Q_DECLARE_TR_FUNCTIONS(PlateFileActions)

public:
    // Asks for a path: (parent, caption, start folder, filter) for a file, filter empty for a
    // folder. The file dialogs by default; tests answer in their place.
    using AskPath = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;

    static QString FileFilter();

    // Exports the plates to a file the operator names; true when one was written.
    static bool ExportPlates(QWidget* parent, const QVector<PlateFileRow>& rows, const AskPath& ask = {});
    // Writes "Template.csv" into a folder the operator picks; true when it was written.
    static bool SaveTemplate(QWidget* parent, const AskPath& ask = {});
    // Reads an import file; a failure code shows its notice and leaves no record.
    static int ReadImportFile(const QString& path, QVector<PlateImportRecord>* records);
    // The notice of a failed read (a ReadError of PlateListFile).
    static void TellReadFailure(int result);
    // Saves the refused rows of an import to a file the operator names; true when one was written.
    static bool ExportFailures(QWidget* parent, const QVector<PlateImportRecord>& rows,
                               const std::function<QString(int)>& resultText, const AskPath& ask = {});

private:
    static QString AskFile(QWidget* parent, const AskPath& ask);
    static void TellSaved(const QString& path, bool saved);
};
