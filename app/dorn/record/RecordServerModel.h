#pragma once

#include <SightInfra/VMSTableDataModel.h>
#include <SightInfra/VMSTableDelegate.h>

#include <QList>

struct ActionInfo;

// The recording servers of the server list dialog: check, name, address, and the row action.
class RecordServerModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit RecordServerModel(IVMSList* rows = nullptr, QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QStringList headerLabels() const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
};

// Paints as the toolkit does; column 3 carries the configuration action.
class RecordServerDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    RecordServerDelegate(QTableView* table, QObject* parent);
    // The action buttons of a column (one on column 3, none elsewhere).
    static QList<ActionInfo>* ActionsOf(int column);
};
