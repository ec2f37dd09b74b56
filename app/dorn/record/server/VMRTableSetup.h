#pragma once

#include <SightInfra/ActionInfo.h>
#include <SightInfra/BusyLoading.h>

#include <QIcon>
#include <QList>
#include <QPair>
#include <QPointer>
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

// What the recording-server pages of the client's dialog and of the recorder's own window share:
// the table set-up, the column fitting, the navigation icons and the row buttons' parts.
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

// The six tables of a form that names them as both pages do, by the pages' table numbers: disks,
// channels, streams, disk states, blocks, record files; null for another number.
template <class Form>
QTableView* TableOf(const Form* form, int which)
{
    switch (which) {
    case 0: return form->m_table_vmr_disk;
    case 1: return form->m_table_channel;
    case 2: return form->m_table_stream;
    case 3: return form->m_table_disk_status;
    case 4: return form->m_table_block_status;
    case 5: return form->m_table_record_files;
    default: return nullptr;
    }
}

// The pages' connections to the page's slots of the same names: the form's six buttons (format,
// refresh, search, channel, disk state and block refresh); each table's row buttons (the stream
// table has none) to OnActionTriggered and its check boxes to OnItemCheckStateChange; each
// header's check box to its table's slot. delegates and headers in the pages' table order.
void ConnectTables(QObject* page, QObject* const (&delegates)[6], QObject* const (&headers)[6]);

template <class Form>
void ConnectPage(QObject* page, const Form* form, QObject* const (&delegates)[6], QObject* const (&headers)[6])
{
    QObject::connect(form->m_button_format, SIGNAL(clicked()), page, SLOT(OnDiskFormat()));
    QObject::connect(form->m_button_refresh, SIGNAL(clicked()), page, SLOT(OnDiskRefresh()));
    QObject::connect(form->m_button_search, SIGNAL(clicked()), page, SLOT(OnRecordFileSearch()));
    QObject::connect(form->m_button_chn_refresh, SIGNAL(clicked()), page, SLOT(OnChnRefresh()));
    QObject::connect(form->m_btn_diskstatus_refresh, SIGNAL(clicked()), page, SLOT(OnDiskStatusRefresh()));
    QObject::connect(form->m_btn_block_refresh, SIGNAL(clicked()), page, SLOT(OnBlockRefresh()));
    ConnectTables(page, delegates, headers);
}

// The model of a table by the pages' table numbers, from the six in that order; null for another
// number.
inline VMSDataModel* ModelOf(int which, VMSDataModel* const (&models)[6])
{
    return which >= 0 && which < 6 ? models[which] : nullptr;
}

// Runs (owner->*job)(arg) under the busy overlay of owner and connects its returned(int) to the
// followUp slot of owner. One job at a time, as its inputs live in the owner's members: false,
// and nothing started, while the one in busy still runs.
template <class Owner>
bool RunOverlayJob(QPointer<INFRA::BusyLoading>& busy, Owner* owner, int (Owner::*job)(void*), void* arg,
                   const char* followUp)
{
    if (busy && busy->IsRunning())
        return false;
    INFRA::BusyLoading* started = INFRA::BusyLoading::animate(owner, owner, job, arg);
    busy = started;
    QObject::connect(started, SIGNAL(returned(int)), owner, followUp);
    return true;
}

} // namespace VMRViews
