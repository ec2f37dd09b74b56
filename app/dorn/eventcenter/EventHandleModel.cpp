/*
 * Shows handling notes as table rows, reading each cell from the note object behind the row and
 * giving the full note as the tooltip.
 */
#include "eventcenter/EventHandleModel.h"

#include "eventcenter/EventModel.h"

#include <PellEvent/PellEvent.h>

EventHandleModel::EventHandleModel(IVMSList* list, QObject* parent) : VMSTableDataModel(list, parent, true)
{
    SetHeaderLabels({{0, QString()}, {1, tr("K0001_Username")}, {2, tr("K4759_Time")}, {3, tr("K5024_Note")}});
}

int EventHandleModel::columnCount(const QModelIndex&) const
{
    return 4;
}

QVariant EventHandleModel::GetColumnData(IVMSData* row, int column) const
{
    auto* note = dynamic_cast<IVMSEventNote*>(row);
    if (!note)
        return QVariant();
    // The line breaks of a note are kept here; shortening it to one line is left to the delegate.
    switch (column) {
    case 1: return note->GetUser();
    case 2: return EventModel::TimeText(note->GetTime());
    case 3: return note->GetNote();
    default: return QString();
    }
}

QVariant EventHandleModel::GetToolTip(const QModelIndex& index) const
{
    if (index.column() != 3)
        return QVariant();
    // A row without a note object gets no tooltip.
    auto* note = dynamic_cast<IVMSEventNote*>(GetRowData(index.row()));
    return note ? QVariant(note->GetNote()) : QVariant();
}
