#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Events (IVMSEvent) in thirteen columns: check, id, icon, name, start, end, actions, urgency,
// device type, device name, channel name, source id, handled state. Column 2 gives the event
// state under StateRole and the event code under CodeRole for the delegate's icon.
class EventModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum { StateRole = 256, CodeRole = 1256 };
    enum Column {
        ColCheck = 0, ColId, ColIcon, ColName, ColStart, ColEnd, ColAction, ColPriority,
        ColDeviceType, ColDevice, ColChannel, ColSource, ColHandled, ColumnCount
    };

    EventModel(IVMSList* list = nullptr, QObject* parent = nullptr, int flag = 1);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QStringList headerLabels() const override { return {}; }
    QVariant GetColumnData(IVMSData* row, int column) const override;

    // Puts event in the place of the row with the same id, which keeps its position, and
    // announces the whole row: 0, or -1 for null or an id without a row.
    int UpdateRow(IVMSData* event);

    // "yyyy-MM-dd HH:mm:ss" in local time; empty for 0 (an end that has not come).
    static QString TimeText(qint64 msSinceEpoch);
};
