#pragma once

#include <KelBase/KelRefPtr.h>
#include <SightInfra/DragableTreeView.h>
#include <SightInfra/PreviewDragDropMSg.h>

#include <QModelIndex>

class IVMSData;
class IVMSDataGRP;
class IVMSDataGRPItem;
class IVMSDataHIR;
class IVMSList;

namespace INFRA {
class VMSTreeModel;
}

// The group tree that other pages embed: one top-level node per group and under it its video
// items (and, when asked for, its alarm-in items), each node an IVMSDataHIR holding the group's
// own object. Groups are ordered as the build customisation says (1 ascending by name, 2
// descending, byte order; anything else: as given). Dragging a node carries a drag message
// naming it. Holds no data of its own: the owner hands it groups and changes. UI thread only.
class DornGroupTreeView : public INFRA::DragableTreeView
{
    Q_OBJECT
public:
    enum ItemTypes { VideoItems = 1, AlarmInItems = 2 };

    explicit DornGroupTreeView(QWidget* parent = nullptr);
    ~DornGroupTreeView() override;

    void SetItemTypes(int mask) { m_itemTypes = mask; }
    int GetItemTypes() const { return m_itemTypes; }
    // The order read at construction (tests and owners may set another one).
    int GetOrder() const { return m_order; }
    void SetOrder(int order) { m_order = order; }

    virtual void InitData(IVMSList* groups);
    // A new group node (one reference for the caller), not yet in the model; null for null.
    virtual IVMSDataHIR* CreateGroupNode(IVMSData* group);
    virtual int ReplaceGroup(IVMSData* oldGroup, IVMSData* newGroup, bool flag);
    virtual int RemoveGroup(IVMSData* group);
    virtual int AddGroup(IVMSData* group);
    virtual int GetItemObjectType(const QModelIndex& index) const;

    bool ContainsGroup(IVMSData* group) const;
    void SortGroups(int descending);
    void CommitEditor(QWidget* editor);
    // The drag message of a node (one reference for the caller); null without an object.
    PreviewDragDropMSg* GenerateDragMessage(const QModelIndex& index) override;

    INFRA::VMSTreeModel* TreeModel() const { return m_model; }
    QModelIndex RootIndex() const { return m_rootIndex; }
    // Renames the default group (id 99999999) to its translated text; other groups stay.
    static void NameDefaultGroup(IVMSData* group);

protected:
    // For trees that name their rows another way: model takes the place of the plain tree model
    // (the view becomes its parent).
    DornGroupTreeView(QWidget* parent, INFRA::VMSTreeModel* model);

    void SortIfOrdered();
    IVMSDataHIR* Root() const { return m_root.Get(); }
    // Appends to a group's node the nodes of its items of the types (ItemTypes) in the mask: the
    // video items with their channel state, then the alarm inputs.
    static void AppendItemNodes(IVMSDataHIR* node, IVMSDataGRP* group, int types);
    // The object of a row (its Qt::UserRole), or null.
    IVMSData* DragObject(const QModelIndex& index) const;
    // A drag message's item of a group: the source type, the item's group and the item.
    static void SetGroupItemSource(PreviewDragDropMSg* msg, int sourceType, IVMSDataGRPItem* item);

    INFRA::VMSTreeModel* m_model;

private:
    int m_itemTypes = VideoItems | AlarmInItems;
    int m_order = 0;
    KelRefPtr<IVMSDataHIR> m_root;
    QModelIndex m_rootIndex;
};
