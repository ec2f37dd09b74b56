/*
 * Shows a reference-counted node tree to Qt views as a model with one column. The root node is
 * never a row: it stands behind the invalid index, devices are its children, and their channels
 * and inputs lie below them. Each index carries its node's pointer, so moving between rows and
 * nodes needs no table of its own. Rows are added and removed through the methods here, which
 * announce the change to the views around the edit of the nodes. Until SetRootNode is called,
 * queries answer as for an empty tree.
 */
#include "devices/DeviceTreeModel.h"

#include "devices/IVMSDataDevNode.h"

#include <SightCore/VMSDataTypes.h>

#include <QHash>
#include <QIcon>

namespace {

// Compares kind and id instead of pointers, so another copy of an object still finds its row. The
// kind matters because a device and a channel may share an id. Two nulls do not match.
bool SameObject(IVMSData* a, IVMSData* b)
{
    return a && b && a->GetObjectID() == b->GetObjectID() && a->GetID() == b->GetID();
}

QString IconPath(IVMSDataDevNode* node)
{
    IVMSData* data = node->GetData();
    if (!data)
        return {};
    const int status = node->GetStatus();
    // The kind also vouches for the static cast in the device case. For channels, status 1 picks
    // the offline picture, 2 the online one and other values the plain one.
    switch (data->GetObjectID()) {
    case VMSType::Device:
        // A device's icon tells how it was added, not whether it is online.
        return static_cast<IVMSDataDEV*>(data)->GetAddressMode() == 5
                   ? QStringLiteral(":res/default/image/common/device_cloud.png")
                   : QStringLiteral(":res/default/image/common/device.png");
    case VMSType::Channel:
        return status == 1   ? QStringLiteral(":res/default/image/common/chn_video_offline.png")
               : status == 2 ? QStringLiteral(":res/default/image/common/chn_video_online.png")
                             : QStringLiteral(":res/default/image/common/chn_video.png");
    case VMSType::AlarmIn:
        return QStringLiteral(":res/default/image/common/chn_alarm_in.png");
    case VMSType::IpsChannel:
        return status == 1   ? QStringLiteral(":res/default/image/common/chn_ips_offline.png")
               : status == 2 ? QStringLiteral(":res/default/image/common/chn_ips_online.png")
                             : QStringLiteral(":res/default/image/common/chn_ips.png");
    default:
        return {};
    }
}

// One icon per picture, made on first use: building an icon from its PNG on every paint of a
// row was most of the cost of showing a large tree.
QIcon CachedIcon(const QString& path)
{
    // Shared by all models and kept until the program ends; it stays small because IconPath knows
    // nine paths. There is no lock, so use it from the GUI thread, where icons belong.
    static QHash<QString, QIcon> icons;
    auto it = icons.constFind(path);
    if (it == icons.constEnd())
        it = icons.insert(path, QIcon(path));
    return *it;
}

} // namespace

DeviceTreeModel::DeviceTreeModel(QObject* parent) : QAbstractItemModel(parent)
{
}

DeviceTreeModel::~DeviceTreeModel()
{
    // Gives back the reference SetRootNode took.
    if (m_root)
        m_root->Release();
}

QModelIndex DeviceTreeModel::SetRootNode(IVMSDataDevNode* root)
{
    beginResetModel();
    // The new root is taken before the old one is released. If the same node is passed again and
    // the model holds its last reference, the count goes 1, 2, 1 instead of reaching 0 in between.
    if (root)
        root->AddRef();
    if (m_root)
        m_root->Release();
    m_root = root;
    endResetModel();
    return QModelIndex();
}

IVMSDataDevNode* DeviceTreeModel::NodeFromIndex(const QModelIndex& index) const
{
    // The pointer is the one createIndex stored, so the index must come from this model and its
    // node must still exist. Look an index up again after removing rows.
    return index.isValid() ? static_cast<IVMSDataDevNode*>(index.internalPointer()) : nullptr;
}

IVMSDataDevNode* DeviceTreeModel::ParentNode(const QModelIndex& parent) const
{
    // May be null even for an invalid parent, as long as no root is set; callers check.
    return parent.isValid() ? NodeFromIndex(parent) : m_root;
}

QModelIndex DeviceTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || !m_root)
        return {};
    IVMSDataDevNode* owner = ParentNode(parent);
    IVMSDataDevNode* child = owner ? owner->ChildAt(row) : nullptr;
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex DeviceTreeModel::parent(const QModelIndex& index) const
{
    // Answered before the index is looked into: once the tree is emptied, an index still held may
    // point to a node that is gone.
    if (!m_root || m_root->ChildCount() == 0)
        return {};
    if (!index.isValid())
        return index;
    IVMSDataDevNode* node = NodeFromIndex(index);
    IVMSDataDevNode* owner = node ? node->GetParent() : nullptr;
    // Children of the root are top-level rows, and Qt expects an invalid parent for them.
    if (!owner || owner == m_root)
        return {};
    // The row needed is the owner's place among its own siblings, not that of the index passed in;
    // qMax keeps a failed lookup from giving a negative row.
    return createIndex(qMax(0, owner->RowInParent()), 0, owner);
}

int DeviceTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!m_root)
        return 0;
    IVMSDataDevNode* owner = ParentNode(parent);
    return owner ? owner->ChildCount() : 0;
}

int DeviceTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant DeviceTreeModel::data(const QModelIndex& index, int role) const
{
    IVMSDataDevNode* node = NodeFromIndex(index);
    if (!node || !m_root)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->GetText();
    case Qt::UserRole:
        // The data object's address as a number, for readers to cast back. No reference is added,
        // so it is good only while the object lives.
        return qlonglong(reinterpret_cast<quintptr>(node->GetData()));
    case Qt::DecorationRole: {
        const QString path = IconPath(node);
        // An invalid value instead of an empty icon tells the view that the row has no picture.
        return path.isEmpty() ? QVariant() : QVariant(CachedIcon(path));
    }
    default:
        return {};
    }
}

Qt::ItemFlags DeviceTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = QAbstractItemModel::flags(index) | Qt::ItemIsDragEnabled;
    // Channel, alarm-input and audio rows never hold rows: saying so keeps the view from
    // remembering each of them as expanded after an expand-all and from laying them out as
    // parents on every relayout. A device whose children all fail the tree's filter shows as
    // one without children (no branch to open) until the filter lets a child through.
    IVMSDataDevNode* node = NodeFromIndex(index);
    // The condition is the whole "or" expression, since ?: binds more weakly than ||.
    return node->GetParent() != m_root || node->IsEmptied() ? flags | Qt::ItemNeverHasChildren : flags;
}

QModelIndex DeviceTreeModel::AppendNode(const QModelIndex& parent, IVMSDataDevNode* node)
{
    IVMSDataDevNode* owner = ParentNode(parent);
    if (!node || !owner)
        return {};
    // The row must be known and announced before the node is attached: with three children the new
    // row is 3, announced as 3 to 3.
    const int row = owner->ChildCount();
    beginInsertRows(parent, row, row);
    owner->AppendChild(node);
    endInsertRows();
    return createIndex(row, 0, node);
}

QModelIndex DeviceTreeModel::InsertNodeSorted(const QModelIndex& parent, IVMSDataDevNode* node)
{
    IVMSDataDevNode* owner = ParentNode(parent);
    if (!node || !owner)
        return {};
    // The node goes before the first sibling with a larger channel index. Siblings 1, 2, 5 and a
    // new 3 give position 2; an equal index is passed, so the new node lands behind it. Siblings
    // with index 0 or less are skipped, and with no larger one the node goes last. The order holds
    // only if the siblings were sorted already.
    const int k = node->GetChannelIndex();
    int position = owner->ChildCount();
    for (int i = 0; i < owner->ChildCount(); ++i) {
        const int index = owner->ChildAt(i)->GetChannelIndex();
        if (index > 0 && index > k) {
            position = i;
            break;
        }
    }
    beginInsertRows(parent, position, position);
    owner->InsertChild(position, node);
    endInsertRows();
    return createIndex(position, 0, node);
}

// An invalid index stands for the root and removes every row, so check the result of a failed
// lookup before passing it here. Returns whether something was removed.
bool DeviceTreeModel::RemoveNode(const QModelIndex& index)
{
    if (index.isValid()) {
        IVMSDataDevNode* node = NodeFromIndex(index);
        IVMSDataDevNode* owner = node ? node->GetParent() : nullptr;
        if (!owner)
            return false;
        // Worked out before the removal, while the node still knows its owner.
        const QModelIndex parentIndex = parent(index);
        if (index.row() >= rowCount(parentIndex))
            return false;
        // The views are told the index's row, but the removal goes by node. The two must still
        // agree, so the index has to be a current one.
        beginRemoveRows(parentIndex, index.row(), index.row());
        owner->RemoveChild(node);
        endRemoveRows();
        return true;
    }
    // The count is tested because Qt does not accept an empty range: with no rows the last row
    // would be -1.
    if (m_root && m_root->ChildCount() > 0) {
        beginRemoveRows(QModelIndex(), 0, m_root->ChildCount() - 1);
        m_root->Clear();
        endRemoveRows();
        return true;
    }
    return false;
}

void DeviceTreeModel::UpdateNodeData(const QModelIndex& index, IVMSData* object)
{
    IVMSDataDevNode* node = NodeFromIndex(index);
    if (!node)
        return;
    // The data is replaced before the signal, since views read the row again in response. The
    // children are left alone.
    node->SetData(object);
    emit dataChanged(index, index);
}

IVMSDataDevNode* DeviceTreeModel::FindDeviceNode(int deviceId) const
{
    if (!m_root)
        return nullptr;
    for (int i = 0; i < m_root->ChildCount(); ++i) {
        IVMSDataDevNode* node = m_root->ChildAt(i);
        // The cast matches the unsigned ids, so one above 2147483647 that arrives as a negative
        // int is still found.
        if (node->GetData() && node->GetDeviceId() == unsigned(deviceId))
            return node;
    }
    return nullptr;
}

// Compares the id of the data object itself, where FindDeviceNode asks the node for its device id.
// Both scan top-level rows alone.
QModelIndex DeviceTreeModel::IndexOfDevice(int deviceId) const
{
    if (!m_root)
        return {};
    for (int i = 0; i < m_root->ChildCount(); ++i) {
        IVMSDataDevNode* node = m_root->ChildAt(i);
        if (node->GetData() && node->GetData()->GetID() == unsigned(deviceId))
            return createIndex(i, 0, node);
    }
    return {};
}

// Searches two levels below parent, a child and then its children before the next child, and
// returns the first match. From the root this covers devices and their channels.
QModelIndex DeviceTreeModel::IndexOfData(IVMSData* object, const QModelIndex& parent) const
{
    IVMSDataDevNode* owner = m_root ? ParentNode(parent) : nullptr;
    if (!owner || !object)
        return {};
    for (int i = 0; i < owner->ChildCount(); ++i) {
        IVMSDataDevNode* child = owner->ChildAt(i);
        // A child without data is skipped together with its children.
        if (!child->GetData())
            continue;
        if (SameObject(child->GetData(), object))
            return createIndex(i, 0, child);
        for (int j = 0; j < child->ChildCount(); ++j) {
            IVMSDataDevNode* grandchild = child->ChildAt(j);
            if (SameObject(grandchild->GetData(), object))
                return createIndex(j, 0, grandchild);
        }
    }
    return {};
}

void DeviceTreeModel::Clear()
{
    // The root node stays in place, so new rows can be added straight away.
    RemoveNode(QModelIndex());
}
