#pragma once

#include <SightInfra/VMSDataModel.h>

// Table form of VMSDataModel: one column per entry of the header map, header texts from it,
// and the row's id as the user data of every cell.
class VMSTableDataModel : public VMSDataModel
{
    Q_OBJECT
public:
    // checkable: column 0 is the check column.
    explicit VMSTableDataModel(IVMSList* list = nullptr, QObject* parent = nullptr, bool checkable = true);
    ~VMSTableDataModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The id of the row's object, 0 out of range.
    QVariant GetUserData(const QModelIndex& index) const;
};
