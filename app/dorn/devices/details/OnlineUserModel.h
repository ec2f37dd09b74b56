#pragma once

#include <SightInfra/VMSTableDataModel.h>

// Users logged in to a device (rows IVMSDataOnlineUser).
class OnlineUserModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Column { ColEmpty = 0, ColNumber = 1, ColUser = 2, ColIP = 3, ColLoginType = 4, ColLoginTime = 5,
                  ColumnCount = 6 };

    explicit OnlineUserModel(QObject* parent = nullptr);
    ~OnlineUserModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
};
