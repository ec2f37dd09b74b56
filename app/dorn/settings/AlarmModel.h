#pragma once

#include <QStandardItemModel>

// The alarm sound table's model: long type names and paths are readable in their tool tip.
class AlarmModel : public QStandardItemModel
{
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
