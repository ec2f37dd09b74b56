#pragma once

#include <SightInfra/DragableTreeView.h>

class IVMSData;
class IVMSList;
class QStandardItem;
class QStandardItemModel;

// Check-box tree of cruise tasks or plans. Each row holds one reference on its object (user
// role: the object's address) and shows its name.
class CruiseTreeView : public DragableTreeView
{
    Q_OBJECT
public:
    explicit CruiseTreeView(QWidget* parent = nullptr);
    ~CruiseTreeView() override;

    // Rows for the tasks (3329) and plans (3331) of list; false without a list.
    bool SetData(IVMSList* list);
    // Appends a row and starts editing it.
    void AddItem(IVMSData* object, const QString& name);
    void RemoveItem(IVMSData* object);
    void UpdateItem(IVMSData* newObject, IVMSData* oldObject, const QString& name);
    IVMSData* GetItemData(const QModelIndex& index) const;
    int GetObjectType(const QModelIndex& index) const;
    // Appends the objects of every checked row; 0, or -1 without a model.
    int GetCheckedData(IVMSList* out) const;
    void SetAllChecked(bool checked);
    QStandardItemModel* GetModel() const { return m_model; }
    int RowCount() const;
    int CheckedCount() const;
    void Clear();

signals:
    void signalItemChanged(QStandardItem* item);

public slots:
    void OnItemChanged(QStandardItem* item) { emit signalItemChanged(item); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStandardItem* MakeRow(IVMSData* object, const QString& name);
    QStandardItem* FindData(const IVMSData* object) const;
    static void ReleaseRow(QStandardItem* row);

    QStandardItemModel* m_model = nullptr;
};
