#pragma once

#include <QAbstractItemModel>

#include <memory>
#include <vector>

class IVMSData;

namespace INFRA {

// Generic one-column tree of data objects under an (invisible) root object. Every row holds one
// reference on its object; objects are found again by object type and id, so a fresh copy of a
// stored object finds the row of the old one. Subclasses choose the texts and icons (NodeText,
// NodeIcon). UI thread only.
class VMSTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit VMSTreeModel(QObject* parent = nullptr);
    ~VMSTreeModel() override;

    // Drops every row and keeps root (referenced; may be null). With notify the views are told
    // by a model reset; without it the caller resets them (a model that is not shown yet).
    void SetRoot(IVMSData* root, bool notify = true);
    // The root object; with addRef the caller gets a reference of its own.
    IVMSData* GetRoot(bool addRef = false) const;

    // Appends object as the last child of parent (top level for an invalid parent).
    QModelIndex AppendNode(IVMSData* object, const QModelIndex& parent = QModelIndex());
    // The row of oldObject under parent (at any depth) wraps newObject from now on; its children
    // stay. False when no row matched or an argument is null.
    bool ReplaceNode(IVMSData* oldObject, IVMSData* newObject, const QModelIndex& parent = QModelIndex());
    // Removes the first row of object under parent (at any depth) with its children.
    bool RemoveNode(IVMSData* object, const QModelIndex& parent = QModelIndex());
    void Clear();

    // The object of a row (borrowed), null for an invalid index.
    IVMSData* NodeByIndex(const QModelIndex& index) const;
    // The first row under parent (at any depth) that wraps an object of the same type and id.
    QModelIndex IndexOf(IVMSData* object, const QModelIndex& parent = QModelIndex()) const;
    // The object of a child row of parentObject (top level for null), or null.
    IVMSData* Child(IVMSData* parentObject, int row) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display and edit: NodeText; decoration: NodeIcon; Qt::UserRole: the object's address.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    // The row text of an object: its "name" field by default.
    virtual QString NodeText(IVMSData* object) const;
    virtual QVariant NodeIcon(IVMSData* object) const;

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;
    Node* Find(Node* under, IVMSData* object) const;
    QModelIndex IndexOfNode(Node* node) const;

    std::unique_ptr<Node> m_root;
};

} // namespace INFRA

using INFRA::VMSTreeModel;
