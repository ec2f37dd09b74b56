#pragma once

#include <QAbstractItemModel>

class IVMSData;
class IVMSDataDevNode;

// Item model of the device tree over a root node: the root's children are the device rows,
// theirs the channel, alarm-input and audio-channel rows. Every valid index points at its node.
// The model does not sort; rows keep the order in which they were added.
class DeviceTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit DeviceTreeModel(QObject* parent = nullptr);
    ~DeviceTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The first device row whose wrapped object has that id (the object type is not compared).
    virtual QModelIndex IndexOfDevice(int deviceId) const;
    // A row under parent's node (the root for an invalid parent), or one level below it, that
    // wraps an object of the same object type and id as object.
    virtual QModelIndex IndexOfData(IVMSData* object, const QModelIndex& parent) const;

    // Keeps root with one reference (the old one is released); returns an invalid index.
    QModelIndex SetRootNode(IVMSDataDevNode* root);
    IVMSDataDevNode* GetRootNode() const { return m_root; }
    IVMSDataDevNode* NodeFromIndex(const QModelIndex& index) const;
    QModelIndex AppendNode(const QModelIndex& parent, IVMSDataDevNode* node);
    // Inserts node before the first child with a channel index above 0 and above node's own.
    QModelIndex InsertNodeSorted(const QModelIndex& parent, IVMSDataDevNode* node);
    // Removes one row, or every device row for an invalid index.
    bool RemoveNode(const QModelIndex& index);
    void UpdateNodeData(const QModelIndex& index, IVMSData* object);
    IVMSDataDevNode* FindDeviceNode(int deviceId) const;
    void Clear();

private:
    IVMSDataDevNode* ParentNode(const QModelIndex& parent) const;

    IVMSDataDevNode* m_root = nullptr;
};
