#pragma once

#include <SightInfra/ActionInfo.h>

#include <QIcon>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

class IVMSList;
class QAbstractItemDelegate;
class QModelIndex;
class QTableView;
class QWidget;
class VMSDataModel;

namespace INFRA {
class TableHeaderView;
} // namespace INFRA

// The recording-server pages' table parts: the table set-up, the column fitting, the navigation
// icons and the row buttons' parts.
namespace VMRViews {

// The folder of the pages' icons in the resource pack.
extern const char kIconFolder[];

// A row button of 20 pixels with the icon of kIconFolder + iconFile and the translated tip.
ActionInfo Action(const char* iconFile, const char* tip);

// A navigation icon: 30 by 30 from the resource pack, else from the program's style folder.
QIcon NavigationIcon(const QString& name);

// Widens the columns whose header or cell texts would be cut; the set widths stay the least.
// The last column stretches; a longer text gets its whole width there and the table scrolls.
void FitColumns(QTableView* table);

// Gives the table a sortable, checkable header (returned in header, owned by the table) and the
// pages' look: single row selection, no grid or editing, alternating rows, column 0 fixed, the
// given widths. The columns are fitted again whenever the model is reset or gains rows, and
// also when its layout changes (a sort) when refitOnLayoutChange is set.
void SetupTable(QTableView* table, INFRA::TableHeaderView*& header, VMSDataModel* model, QAbstractItemDelegate* delegate,
                const QSet<int>& sortable, int sortableCount, const QList<QPair<int, int>>& widths,
                Qt::Alignment headerAlignment, bool refitOnLayoutChange);

// Whether a disk row reads "0/0" in its space column (3): the disk is not formatted yet. Any
// index of the row will do.
bool DiskReadsUnformatted(const QModelIndex& index);

// The main and the sub stream of the channel in the row of the channel model, put into the
// stream model, and the channel's CUID in cuid; false, with the stream model left as it was,
// when the row has no channel or the channel no stream.
bool ShowChannelStreams(VMSDataModel* channels, int row, VMSDataModel* streams, QString& cuid);

// How many rows have the check box of column 0 set.
int CheckedRowCount(VMSDataModel* model);

// A header's check box set or cleared: every row of the model follows (nothing for null).
void SetAllChecked(VMSDataModel* model, bool check);
// The disk header's check box shows whether all, some or none of the disk rows are checked, and
// the format button is enabled while any is.
void ShowDiskChecks(VMSDataModel* disks, INFRA::TableHeaderView* header, QWidget* formatButton);

} // namespace VMRViews
