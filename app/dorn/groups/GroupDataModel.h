#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Items of a group on the group manager page: check box, name, device address, actions.
class GroupDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit GroupDataModel(IVMSList* rows = nullptr, QObject* parent = nullptr);
    ~GroupDataModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;

    // The name shown for an item: "zero channel" of a zero-channel item becomes the text of
    // "K6060_ChannelZero" (case-sensitive); other names stay.
    static QString ShownName(const QString& name, int chnIndex);
};
