#pragma once

#include <QString>
#include <QVector>

class QObject;
class QTableView;
class QValidator;
class VMSTableDataModel;

namespace INFRA {
class TableHeaderView;
}

// What the download selection dialogs share: their table set-up and the archive password rule.
namespace DownloadDlgSupport {

// Check-box header, row delegate, model and the table's look; the header box follows the rows.
INFRA::TableHeaderView* SetupTable(QTableView* table, VMSTableDataModel* model, QObject* owner,
                                   const QVector<int>& widths);
// After the rows changed: widens the columns whose texts need more room than they have.
void FitColumns(QTableView* table, const QVector<int>& widths);
// Passwords of encrypted batches: 0 to 32 printable ASCII characters without space.
QValidator* CreatePasswordValidator(QObject* parent);
// The build's video-encryption switch, read from the customization file.
bool VideoEncryptionOn();
// Which customization file the switch is read from; empty: the program's own.
void SetCustomizationFile(const QString& path);

} // namespace DownloadDlgSupport
