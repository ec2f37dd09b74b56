/*
 * Presents event configuration entries as table cells and lets the enable switch write back into
 * the entry itself. Code names are resolved in layers: the configuration's own table first, then a
 * "--" for level alarms, then the shared display table. GetColumnData supplies the cell texts,
 * while data and setData handle EnableRole themselves and pass everything else to the base model.
 */
#include "eventcenter/EventConfigModel.h"

#include "eventcenter/EventCodes.h"

#include <PellEvent/PellEvent.h>

#include <QObject>

#include <algorithm>
#include <iterator>

namespace {

struct NameRow
{
    unsigned code;
    const char* key;
};

// Where the configuration table differs from the display table.
const NameRow kOwnNames[] = {
    {0x1000001, "DEV_Online"},
    {0x1000002, "DEV_Offline"},
    {0x1000004, "K3783_DiskFull"},
    {0x1000006, "K3784_DiskErr"},
    {0x3030022, "K8622_PeopleFlowCounting"},
    {0x303002C, "K8623_CrowdDensityMonitoring"},
};

// The gap between the ranges is 0x303002C, a group code that keeps its own name. The ranges mirror
// those of EventGroupCode and must change with them.
bool IsLevelAlarm(unsigned code)
{
    return (code >= 0x3030023 && code <= 0x303002B) || (code >= 0x303002D && code <= 0x303002F);
}

} // namespace

// Order matters: 0x1000004 is in both tables and the own name must win, and 0x3030023 has a
// display name that the level check has to hide.
QString EventConfigCodeName(unsigned code)
{
    for (const NameRow& row : kOwnNames) {
        if (row.code == code)
            return QObject::tr(row.key);
    }
    if (IsLevelAlarm(code))
        return QObject::tr("--");
    return EventCodeName(code);
}

// Counts by probing codes rather than adding table sizes, so a code present in both tables counts
// once.
int EventConfigCodeRowCount()
{
    int rows = 0;
    for (unsigned code = 0x1000000; code < 0x3040000; ++code) {
        // Only the code ranges of the event families hold rows.
        if ((code & 0xFFFF) > 0x100) {
            // Skips the rest of a 0x10000 block: at 0x1000101 the code becomes 0x100FFFF and the
            // loop's increment moves on to 0x1010000. A row with low bits above 0x100 would not be
            // counted.
            code |= 0xFFFF;
            continue;
        }
        bool own = std::any_of(std::begin(kOwnNames), std::end(kOwnNames),
                               [code](const NameRow& row) { return row.code == code; });
        if (own || (!IsLevelAlarm(code) && HasEventCodeRow(code)))
            ++rows;
    }
    return rows;
}

EventConfigModel::EventConfigModel(IVMSList* list, QObject* parent) : VMSTableDataModel(list, parent)
{
    SetHeaderLabels({{ColCheck, QString()},
                     {ColName, tr("K5018_EventName")},
                     {ColPriority, tr("K5005_EventUrgentType")},
                     {ColAction, tr("K6326_Action")},
                     {ColEnable, tr("K6235_Enable")}});
}

int EventConfigModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant EventConfigModel::data(const QModelIndex& index, int role) const
{
    if (role == EnableRole && index.isValid() && index.column() == ColEnable) {
        auto* entry = VMSDataCast<IVMSEventCFG>(GetRowData(index.row()));
        return entry ? QVariant(entry->IsEnabled()) : QVariant();
    }
    return VMSTableDataModel::data(index, role);
}

bool EventConfigModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role == EnableRole && index.isValid() && index.column() == ColEnable) {
        auto* entry = VMSDataCast<IVMSEventCFG>(GetRowData(index.row()));
        if (!entry)
            return false;
        entry->Enable(value.toBool());
        // The parameter hides the member function index, hence the explicit this. The empty role
        // list in the signal means that all roles may have changed.
        const QModelIndex cell = this->index(index.row(), ColEnable);
        emit dataChanged(cell, cell, {});
        return true;
    }
    return VMSTableDataModel::setData(index, value, role);
}

QString EventConfigModel::EntryName(IVMSEventCFG* entry)
{
    if (!entry)
        return QString();
    QString name = EventConfigCodeName(entry->GetEvent());
    // Channel numbers carry an offset per kind: alarm input channel 513 is shown as 1, and network
    // alarm channel 2001 as 1.
    if (entry->GetEvent() == 0x2000001)
        name += QString::number(entry->GetChanID() - 512);
    else if (entry->GetEvent() == 0x2010001)
        name += QString::number(entry->GetChanID() - 2000);
    return name;
}

// A null entry gives an empty string, while "N/A" is kept for an entry that asks for none of the
// three actions.
QString EventConfigModel::ActionSummary(IVMSEventCFG* entry)
{
    if (!entry)
        return QString();
    QStringList parts;
    if (entry->GetACTSound() != 0)
        parts << tr("K2200_AlarmSound");
    if (entry->IsACTEmail())
        parts << tr("K5013_SendEMail");
    if (entry->IsACTEmap())
        parts << tr("K0030_EMap");
    return parts.isEmpty() ? tr("N/A") : parts.join(QLatin1Char('/'));
}

QVariant EventConfigModel::GetColumnData(IVMSData* row, int column) const
{
    auto* entry = VMSDataCast<IVMSEventCFG>(row);
    if (!entry)
        return QVariant();
    switch (column) {
    case ColName:
        return EntryName(entry);
    case ColPriority:
        switch (entry->GetPriority()) {
        case 0: return tr("K5006_Urgent");
        case 1: return tr("K5007_Important");
        case 2: return tr("K5008_Normal");
        default: return QString();
        }
    case ColAction:
        return ActionSummary(entry);
    case ColEnable:
        return entry->IsEnabled();
    // The check column has no data of its own here and gets an invalid value.
    default:
        return QVariant();
    }
}
