#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Handling notes (IVMSEventNote) of one event: check (hidden), user, time, note.
class EventHandleModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit EventHandleModel(IVMSList* list = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override { return {}; }
    QVariant GetColumnData(IVMSData* row, int column) const override;
    // Column 3: the whole note, so a shortened one can be read.
    QVariant GetToolTip(const QModelIndex& index) const override;
};
