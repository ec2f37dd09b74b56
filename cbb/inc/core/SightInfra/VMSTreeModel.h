#pragma once

#include <QAbstractItemModel>

#include <memory>
#include <vector>

class IVMSData;
class IVMSDataHIR;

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

    // The channel status of a row made from an IVMSDataHIR node.
    static constexpr int ChnStatusRole = Qt::UserRole + 3;

    // Drops every row and keeps root (referenced; may be null). With notify the views are told
    // by a model reset; without it the caller resets them (a model that is not shown yet). A root
    // that is an IVMSDataHIR node gives the rows of its child nodes (at every depth). The answer
    // is the index of the root, the parent of the top-level rows.
    QModelIndex SetRoot(IVMSData* root, bool notify = true);
    // The root object; with addRef the caller gets a reference of its own.
    IVMSData* GetRoot(bool addRef = false) const;

    // Appends object as the last child of parent (top level for an invalid parent).
    QModelIndex AppendNode(IVMSData* object, const QModelIndex& parent = QModelIndex());
    // The row of oldObject under parent (at any depth) wraps newObject from now on; its children
    // stay. False when no row matched or an argument is null.
    bool ReplaceNode(IVMSData* oldObject, IVMSData* newObject, const QModelIndex& parent = QModelIndex());
    // Trees of IVMSDataHIR nodes: appends a row for node and its child nodes under parent, and
    // node to the parent row's node (the root node for the root index). The new row's index.
    QModelIndex AppendNode(const QModelIndex& parent, IVMSDataHIR* node);
    // The row at row under parent shows node (and its child nodes) from now on; the parent's
    // node holds node in that place. False for a row out of range or a null node.
    bool ReplaceNodeAt(const QModelIndex& parent, int row, IVMSDataHIR* node);
    // The node of a row made from one (borrowed), or null.
    IVMSDataHIR* HierarchyNode(const QModelIndex& index) const;
    // Removes the first row of object under parent (at any depth) with its children (and its
    // node from the parent row's node).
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
    // Rows open an inline editor when asked (edit()); the edited text is not written into the
    // row: owners store it and the row follows the stored object.
    void SetEditable(bool editable) { m_editable = editable; }
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

protected:
    // The row text of an object: its "name" field by default.
    virtual QString NodeText(IVMSData* object) const;
    virtual QVariant NodeIcon(IVMSData* object) const;

private:
    struct Node;
    Node* NodeOf(const QModelIndex& index) const;
    Node* Find(Node* under, IVMSData* object) const;
    QModelIndex IndexOfNode(Node* node) const;
    static std::unique_ptr<Node> MakeNode(IVMSDataHIR* hir, Node* parent);
    IVMSDataHIR* ParentHierarchy(Node* owner) const;

    std::unique_ptr<Node> m_root;
    bool m_editable = false;
};

} // namespace INFRA

using INFRA::VMSTreeModel;
