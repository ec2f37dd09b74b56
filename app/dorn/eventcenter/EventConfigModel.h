#pragma once

#include <SightInfra/VMSTableDataModel.h>

class IVMSEventCFG;

// Translated name of a configuration entry's code. Like the display names of the event
// table, except: the online/offline codes and the people-counting and crowd-density group
// codes have names here, the disk codes use their configuration names, and the level alarms
// of those two groups have none ("--").
QString EventConfigCodeName(unsigned code);
// Rows of the configuration name table.
int EventConfigCodeRowCount();

// Event configuration entries (IVMSEventCFG) of one channel or device in five columns: check,
// name, urgency, action summary, enable switch. Role 1256 of the enable column reads and
// writes the entry's enabled flag in place (the page stores nothing until it saves).
class EventConfigModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum { EnableRole = 1256 };
    enum Column { ColCheck = 0, ColName, ColPriority, ColAction, ColEnable, ColumnCount };

    explicit EventConfigModel(IVMSList* list = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QStringList headerLabels() const override { return {}; }
    QVariant GetColumnData(IVMSData* row, int column) const override;

    // "K2200_AlarmSound", "K5013_SendEMail", "K0030_EMap" (translated, in that order) for what
    // the entry's linkage record asks, joined by "/"; "N/A" translated when it asks nothing.
    static QString ActionSummary(IVMSEventCFG* entry);
    // Name of an entry: its code's name, for alarm inputs and network alarms followed by the
    // input's number.
    static QString EntryName(IVMSEventCFG* entry);
};
