/*
 * Presents the plate-library tree to Qt views, with each valid index carrying its node as the
 * internal pointer. Lookups go through NodeOf, and parent() climbs by the node's own parent link,
 * so the model keeps no tables beside the tree. When the root is hidden, its children are the top
 * rows and the invalid index stands for it; index(), parent(), rowCount() and InsertNode must
 * agree on that.
 */
#include "smart/anpr/LprPLibModel.h"

#include "smart/anpr/LprData.h"

#include <QIcon>

#include <functional>

LprPLibModel::LprPLibModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

LprPLibModel::~LprPLibModel()
{
    if (m_root)
        m_root->Release();
}

void LprPLibModel::SetRoot(IVMSDataPLIB* root, bool showRoot)
{
    // The new root is referenced before the old one is released, so passing the root already held
    // cannot drop its last reference in between.
    if (root)
        root->AddRef();
    if (m_root)
        m_root->Release();
    m_root = root;
    m_showRoot = showRoot;
}

IVMSDataPLIB* LprPLibModel::NodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<IVMSDataPLIB*>(index.internalPointer()) : nullptr;
}

int LprPLibModel::rowCount(const QModelIndex& parent) const
{
    if (!m_root)
        return 0;
    if (parent.isValid()) {
        IVMSDataPLIB* node = NodeOf(parent);
        return node ? node->ChildCount() : 0;
    }
    return m_showRoot ? 1 : m_root->ChildCount();
}

int LprPLibModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QModelIndex LprPLibModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || !m_root)
        return QModelIndex();
    if (parent.isValid()) {
        IVMSDataPLIB* node = NodeOf(parent);
        IVMSDataPLIB* child = node ? node->ChildAt(row) : nullptr;
        return child ? createIndex(row, 0, child) : QModelIndex();
    }
    if (m_showRoot)
        return createIndex(0, 0, m_root);
    IVMSDataPLIB* child = m_root->ChildAt(row);
    return child ? createIndex(row, 0, child) : QModelIndex();
}

QModelIndex LprPLibModel::parent(const QModelIndex& child) const
{
    if (!m_root || rowCount() == 0 || !child.isValid())
        return QModelIndex();
    IVMSDataPLIB* node = NodeOf(child);
    IVMSDataPLIB* up = node ? node->GetParent() : nullptr;
    if (!up)
        return QModelIndex();
    // Children of a hidden root are top rows, so their parent is the invalid index, matching what
    // index() hands out for them.
    if (up == m_root && !m_showRoot)
        return QModelIndex();
    const int row = up == m_root ? 0 : qMax(0, up->IndexInParent());
    return createIndex(row, 0, up);
}

QVariant LprPLibModel::data(const QModelIndex& index, int role) const
{
    IVMSDataPLIB* node = NodeOf(index);
    if (!node || !m_root)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        // An id of 0 or more marks a library: with 12 plates and the name Staff it reads
        // Staff(12). A node with a negative id and 3 children shows 3.
        const int n = node->GetLibraryId() >= 0 ? node->GetPlateCount() : node->ChildCount();
        return QStringLiteral("%1(%2)").arg(node->GetName().ToQString()).arg(n);
    }
    case Qt::EditRole:
        return node->GetName().ToQString();
    case Qt::DecorationRole:
        return QIcon(QStringLiteral(":res/default/image/group/group.png"));
    default:
        return QVariant();
    }
}

bool LprPLibModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    IVMSDataPLIB* node = NodeOf(index);
    if (!node)
        return false;
    if (role == Qt::EditRole)
        node->SetName(value.toString().toUtf8().constData());
    return true;
}

Qt::ItemFlags LprPLibModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractItemModel::flags(index) | Qt::ItemIsEditable;
}

void LprPLibModel::InsertNode(const QModelIndex& parent, IVMSDataPLIB* node)
{
    IVMSDataPLIB* target = parent.isValid() ? NodeOf(parent) : m_root;
    if (!node || !target)
        return;
    const int row = target->ChildCount();
    // Below the hidden root the rows hang at the top.
    const QModelIndex at = parent.isValid() || !m_showRoot ? parent : index(0, 0);
    beginInsertRows(at, row, row);
    target->AddChild(node);
    endInsertRows();
}

bool LprPLibModel::RemoveNode(const QModelIndex& index)
{
    IVMSDataPLIB* node = NodeOf(index);
    IVMSDataPLIB* up = node ? node->GetParent() : nullptr;
    if (!up)
        return false;
    // With a hidden root this index is invalid for a top row, and rowCount() then counts the
    // root's children, so the check below holds in both modes.
    const QModelIndex parentIndex = parent(index);
    if (index.row() >= rowCount(parentIndex))
        return false;
    beginRemoveRows(parentIndex, index.row(), index.row());
    up->RemoveChild(node);
    endRemoveRows();
    return true;
}

void LprPLibModel::UpdatePlateCount(bool add, int n)
{
    // Walks the whole tree, children first, so each node with the current id is changed. From 10
    // plates, n = 3 gives 13 with add and 3 without.
    std::function<void(IVMSDataPLIB*)> walk = [&](IVMSDataPLIB* node) {
        for (int i = 0; i < node->ChildCount(); ++i)
            walk(node->ChildAt(i));
        if (node->GetLibraryId() == m_currentLibraryId)
            node->SetPlateCount(add ? node->GetPlateCount() + n : n);
    };
    if (m_root)
        walk(m_root);
}
