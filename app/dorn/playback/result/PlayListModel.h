#pragma once

#include <SightInfra/VMSDataModel.h>

// A one-column list over data objects (a placeholder list of the record search panel).
class PlayListModel : public VMSDataModel
{
    Q_OBJECT
public:
    explicit PlayListModel(QObject* parent = nullptr);
    ~PlayListModel() override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant ColumnData(IVMSData* row, int column) const { return GetColumnData(row, column); }
};
