#include <SightInfra/VMSTreeModel.h>

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSData.h>
#include <SightCore/VMSDataHIR.h>

#include <QJsonObject>

namespace INFRA {

struct VMSTreeModel::Node
{
    KelRefPtr<IVMSData> object;
    KelRefPtr<IVMSDataHIR> hir; // the node the row was made from, if any
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    int Row() const
    {
        if (!parent)
            return 0;
        for (size_t i = 0; i < parent->children.size(); ++i)
            if (parent->children[i].get() == this)
                return int(i);
        return 0;
    }
};

namespace {
bool SameObject(IVMSData* a, IVMSData* b)
{
    return a && b && a->GetObjectID() == b->GetObjectID() && a->GetID() == b->GetID();
}
} // namespace

VMSTreeModel::VMSTreeModel(QObject* parent) : QAbstractItemModel(parent), m_root(new Node)
{
}

VMSTreeModel::~VMSTreeModel() = default;

std::unique_ptr<VMSTreeModel::Node> VMSTreeModel::MakeNode(IVMSDataHIR* hir, Node* parent)
{
    auto node = std::make_unique<Node>();
    node->hir = KelRefPtr<IVMSDataHIR>::Retain(hir);
    node->object = KelRefPtr<IVMSData>::Retain(hir->GetSafeData());
    node->parent = parent;
    for (const KelRefPtr<IVMSDataHIR>& child : hir->Children())
        if (child && child->GetSafeData())
            node->children.push_back(MakeNode(child.Get(), node.get()));
    return node;
}

IVMSDataHIR* VMSTreeModel::ParentHierarchy(Node* owner) const
{
    if (owner == m_root.get())
        return VMSDataCast<IVMSDataHIR>(m_root->object.Get());
    return owner ? owner->hir.Get() : nullptr;
}

QModelIndex VMSTreeModel::SetRoot(IVMSData* root, bool notify)
{
    if (notify)
        beginResetModel();
    m_root.reset(new Node);
    m_root->object = KelRefPtr<IVMSData>::Retain(root);
    if (auto* hir = VMSDataCast<IVMSDataHIR>(root)) {
        for (const KelRefPtr<IVMSDataHIR>& child : hir->Children())
            if (child && child->GetSafeData())
                m_root->children.push_back(MakeNode(child.Get(), m_root.get()));
    }
    if (notify)
        endResetModel();
    return QModelIndex();
}

QModelIndex VMSTreeModel::AppendNode(const QModelIndex& parent, IVMSDataHIR* hir)
{
    Node* owner = NodeOf(parent);
    if (!hir || !hir->GetSafeData() || !owner)
        return {};
    const int row = int(owner->children.size());
    beginInsertRows(parent, row, row);
    owner->children.push_back(MakeNode(hir, owner));
    if (IVMSDataHIR* up = ParentHierarchy(owner))
        up->AppendChild(hir, false);
    endInsertRows();
    return createIndex(row, 0, owner->children.back().get());
}

bool VMSTreeModel::ReplaceNodeAt(const QModelIndex& parent, int row, IVMSDataHIR* hir)
{
    Node* owner = NodeOf(parent);
    if (!hir || !hir->GetSafeData() || !owner || row < 0 || row >= int(owner->children.size()))
        return false;
    if (IVMSDataHIR* up = ParentHierarchy(owner)) {
        // The rows mirror the node's children, position by position.
        QVector<KelRefPtr<IVMSDataHIR>> kids = up->Children();
        if (row < kids.size())
            kids[row] = KelRefPtr<IVMSDataHIR>::Retain(hir);
        up->SetChildren(kids);
    }
    beginRemoveRows(parent, row, row);
    owner->children.erase(owner->children.begin() + row);
    endRemoveRows();
    beginInsertRows(parent, row, row);
    owner->children.insert(owner->children.begin() + row, MakeNode(hir, owner));
    endInsertRows();
    return true;
}

IVMSDataHIR* VMSTreeModel::HierarchyNode(const QModelIndex& index) const
{
    return index.isValid() ? NodeOf(index)->hir.Get() : nullptr;
}

IVMSData* VMSTreeModel::GetRoot(bool addRef) const
{
    IVMSData* root = m_root->object.Get();
    if (root && addRef)
        root->AddRef();
    return root;
}

VMSTreeModel::Node* VMSTreeModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex VMSTreeModel::IndexOfNode(Node* node) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->Row(), 0, node);
}

VMSTreeModel::Node* VMSTreeModel::Find(Node* under, IVMSData* object) const
{
    for (const std::unique_ptr<Node>& child : under->children) {
        if (SameObject(child->object.Get(), object))
            return child.get();
        if (Node* found = Find(child.get(), object))
            return found;
    }
    return nullptr;
}

QModelIndex VMSTreeModel::AppendNode(IVMSData* object, const QModelIndex& parent)
{
    Node* owner = NodeOf(parent);
    if (!object || !owner)
        return {};
    const int row = int(owner->children.size());
    beginInsertRows(parent, row, row);
    auto node = std::make_unique<Node>();
    node->object = KelRefPtr<IVMSData>::Retain(object);
    node->parent = owner;
    Node* added = node.get();
    owner->children.push_back(std::move(node));
    endInsertRows();
    return createIndex(row, 0, added);
}

bool VMSTreeModel::ReplaceNode(IVMSData* oldObject, IVMSData* newObject, const QModelIndex& parent)
{
    if (!oldObject || !newObject)
        return false;
    Node* node = Find(NodeOf(parent), oldObject);
    if (!node)
        return false;
    node->object = KelRefPtr<IVMSData>::Retain(newObject);
    const QModelIndex index = IndexOfNode(node);
    emit dataChanged(index, index);
    return true;
}

bool VMSTreeModel::RemoveNode(IVMSData* object, const QModelIndex& parent)
{
    Node* node = object ? Find(NodeOf(parent), object) : nullptr;
    if (!node)
        return false;
    const int row = node->Row();
    if (IVMSDataHIR* up = ParentHierarchy(node->parent))
        up->RemoveChild(node->object.Get());
    beginRemoveRows(IndexOfNode(node->parent), row, row);
    node->parent->children.erase(node->parent->children.begin() + row);
    endRemoveRows();
    return true;
}

void VMSTreeModel::Clear()
{
    if (auto* hir = VMSDataCast<IVMSDataHIR>(m_root->object.Get()))
        hir->SetChildren({});
    if (m_root->children.empty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_root->children.size()) - 1);
    m_root->children.clear();
    endRemoveRows();
}

IVMSData* VMSTreeModel::NodeByIndex(const QModelIndex& index) const
{
    return index.isValid() ? NodeOf(index)->object.Get() : nullptr;
}

QModelIndex VMSTreeModel::IndexOf(IVMSData* object, const QModelIndex& parent) const
{
    return object ? IndexOfNode(Find(NodeOf(parent), object)) : QModelIndex();
}

IVMSData* VMSTreeModel::Child(IVMSData* parentObject, int row) const
{
    Node* owner = parentObject ? Find(m_root.get(), parentObject) : m_root.get();
    if (!owner || row < 0 || row >= int(owner->children.size()))
        return nullptr;
    return owner->children[size_t(row)]->object.Get();
}

QModelIndex VMSTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    Node* owner = NodeOf(parent);
    if (row < 0 || column != 0 || !owner || row >= int(owner->children.size()))
        return {};
    return createIndex(row, 0, owner->children[size_t(row)].get());
}

QModelIndex VMSTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    return IndexOfNode(NodeOf(index)->parent);
}

int VMSTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    Node* owner = NodeOf(parent);
    return owner ? int(owner->children.size()) : 0;
}

int VMSTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant VMSTreeModel::data(const QModelIndex& index, int role) const
{
    IVMSData* object = NodeByIndex(index);
    if (!object)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return NodeText(object);
    case Qt::DecorationRole:
        return NodeIcon(object);
    case Qt::UserRole:
        return qlonglong(reinterpret_cast<quintptr>(object));
    case ChnStatusRole: {
        IVMSDataHIR* hir = NodeOf(index)->hir.Get();
        return hir ? QVariant(hir->GetChnStatus()) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags VMSTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = QAbstractItemModel::flags(index) | Qt::ItemIsDragEnabled;
    if (m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool VMSTreeModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

QString VMSTreeModel::NodeText(IVMSData* object) const
{
    return object->ToJson().value(QStringLiteral("name")).toString();
}

QVariant VMSTreeModel::NodeIcon(IVMSData*) const
{
    return {};
}

} // namespace INFRA
