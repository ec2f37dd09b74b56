#pragma once

// The table models of the licence-plate pages over rows of LprData.h: import results, monitoring
// tasks, pass and alarm records, and the plates of a library; the task filter and the plate
// table's delegate. Header texts are translated once, when a model is built.

#include <SightInfra/VMSTableDataModel.h>
#include <SightInfra/VMSTableDelegate.h>

#include <QSortFilterProxyModel>

// Import results: plate, owner, start, end, error text.
class LprImpModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit LprImpModel(IVMSList* list = nullptr, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
};

// Monitoring tasks: number, linked libraries, the modify and the enable buttons.
class LprMtkModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    enum Roles { KindRole = 356, TaskIdRole = 357 };
    // The column whose cell shows whether a task is on.
    static constexpr int EnableColumn = 3;

    explicit LprMtkModel(IVMSList* list = nullptr, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Any cell and role: the row's task is switched on or off by the value's truth.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant GetColumnData(IVMSData* row, int column) const override;

    class IVMSDataMTK* FindTask(int taskId) const;
    void SetTaskEnabled(int taskId, bool on);
};

// Hides the per-channel list's rows that carry no task (kind 1, task number 0).
class LprMtkProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
};

// Pass and alarm records: check, number, channel, capture time, plate, list verdict.
class LprPtrModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    explicit LprPtrModel(IVMSList* list = nullptr, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
};

// The plates of a library: check, number, plate, owner, start, end, status, operations.
class LprVlmModel : public VMSTableDataModel
{
    Q_OBJECT
public:
    static constexpr int StatusColumn = 6;

    explicit LprVlmModel(IVMSList* list = nullptr, QObject* parent = nullptr);
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // The user role of the status column is the device's raw state word.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant GetColumnData(IVMSData* row, int column) const override;
    QVariant GetUserData(const QModelIndex& index) const;
};

// The plate table's delegate: the status of an active plate in green, of an expired one in red.
class LprVlmDelegate : public VMSTableDelegate
{
    Q_OBJECT
public:
    using VMSTableDelegate::VMSTableDelegate;
    void drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const override;
};
