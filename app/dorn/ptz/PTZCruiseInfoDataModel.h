#pragma once

// Model of the points of one tour: label (preset), stay time, speed; header tool tips name them.

#include <SightInfra/VMSTableDataModel.h>

#include <QMap>

class PTZCruiseInfoDataModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit PTZCruiseInfoDataModel(QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList headerLabels() const override { return {}; }
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant GetToolTip(const QModelIndex& index) const override;

private:
    QMap<int, QString> m_tips;
};
