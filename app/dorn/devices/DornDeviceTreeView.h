#pragma once

#include <SightInfra/DragableTreeView.h>

#include <QHash>
#include <QPersistentModelIndex>
#include <QVector>

class DevNodeCreator;
class DeviceTreeModel;
class IVMSData;
class IVMSDataDEV;
class IVMSDataDevNode;
class IVMSList;

// The draggable device tree: owns its model and its node creator, is fed devices and change
// notices by its owner, narrows its rows by a filter text and turns a dragged row into a
// device-tree drag message. UI thread only.
class DornDeviceTreeView : public INFRA::DragableTreeView
{
    Q_OBJECT
public:
    explicit DornDeviceTreeView(QWidget* parent = nullptr);
    ~DornDeviceTreeView() override;

    // Takes ownership of creator; the previous one is deleted. Affects nodes built from now on.
    void SetNodeCreator(DevNodeCreator* creator);
    DevNodeCreator* GetNodeCreator() const { return m_creator; }
    void SetNodeFlags(int flags);
    DeviceTreeModel* GetModel() const { return m_model; }

    // 0 when a row was added; -1 for null, a device already listed or one the creator refuses.
    int AddDevice(IVMSDataDEV* device);
    // A row for each accepted device in list order, without the duplicate test.
    void AddDevices(IVMSList* devices);
    // -1 for null, else 0 (also when no row matched).
    int RemoveDevice(IVMSDataDEV* device);
    // The old device's row wraps newDevice from now on; 0, or -1 for null or no row.
    int UpdateDevice(IVMSData* newDevice, IVMSDataDEV* oldDevice);
    // Adds, removes or refreshes one child row after a channel changed.
    void OnChannelChanged(IVMSData* newChannel, IVMSData* oldChannel);
    bool Clear();
    // Hides the device and child rows that do not match text (trimmed); empty shows all. The
    // children of a collapsed or hidden device are hidden or shown when it is expanded and
    // shown, so a keystroke costs the rows one sees: ask IsFilteredOut, not isRowHidden, for
    // the children of such a device. A shown device none of whose children matches has no
    // branch and, when it was expanded, is held collapsed until a child matches again
    // (isExpanded is false meanwhile; expand and collapse leave it as it is, the keys and
    // expandAll/collapseAll of this class count).
    void Filter(const QString& text);
    // Whether the last filter hid the row of index (a row of this view's model).
    bool IsFilteredOut(const QModelIndex& index) const;
    bool ContainsDevice(IVMSData* object) const;

    DornDragDropMessage* GenerateDragMessage(const QModelIndex& index) override;

public slots:
    // Tells the view the children's filter states first, then expands every row; a device
    // whose children all fail the filter counts as open from then on.
    void expandAll();
    // Collapses every row, emptied devices too.
    void collapseAll();

protected:
    // Left, minus, plus and asterisk close or open an emptied device as they would any other
    // (it opens, or stays closed, once a child passes the filter).
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Brings the hidden state of a device's child rows in line with their filter states.
    void ShowFilteredChildren(const QModelIndex& deviceIndex);
    // A shown device none of whose children passes the filter is emptied: the view is told it
    // has no children, and an open one is held closed (folded) instead of being told that each
    // child is hidden, so a keystroke that empties every device of a large open tree costs a
    // row per device, not one per child.
    void Empty(const QModelIndex& deviceIndex, IVMSDataDevNode* device);
    // Ends the emptied state when a child passes or is added: a folded device opens again (its
    // children's states told on the way), a closed one gets its branch back.
    void Refill(const QModelIndex& deviceIndex, IVMSDataDevNode* device);
    IVMSDataDevNode* EmptiedDevice(const QModelIndex& index) const;

    DeviceTreeModel* m_model = nullptr;
    DevNodeCreator* m_creator = nullptr;
    // The text of the last filter while every row's filter state still follows from it (rows
    // added or changed since then may not match it).
    QString m_filterText;
    bool m_filterCurrent = false;
    // A persistent index for each child row of the devices whose children the view was told
    // filter states, by device. The view keeps its hidden rows by persistent index: with one
    // held here for every such row, hiding or showing a row finds it instead of making a new
    // one and dropping it again, much of the cost of a keystroke that changes
    // thousands of rows. Dropped before the rows go, rebuilt when the count changes.
    QHash<const IVMSDataDevNode*, QVector<QPersistentModelIndex>> m_childRows;
};
