#pragma once

#include <SightInfra/DragableTreeView.h>

class CruiseDragDropMSg;
class IVMSData;
class IVMSDataHIR;
class IVMSList;

namespace INFRA {
class VMSCruiseTreeModel;
}

// A tree of cruise plans and their items whose rows drag as cruise messages. Nothing in the
// program shows it.
class DornGroupTreeViewCruise : public DragableTreeView
{
    Q_OBJECT
public:
    explicit DornGroupTreeViewCruise(QWidget* parent = nullptr);

    virtual void InitData(IVMSList* objects);
    // A node holding the plan with one child node per item (one reference for the caller).
    virtual IVMSDataHIR* CreateGroupNode(IVMSData* plan);
    virtual int ReplaceGroup(IVMSData* oldObject, IVMSData* newObject);
    virtual int RemoveGroup(IVMSData* object);
    virtual int AddGroup(IVMSData* object);
    virtual int GetItemObjectType(const QModelIndex& index) const;

    DornDragDropMessage* GenerateDragMessage(const QModelIndex& index) override;
    INFRA::VMSCruiseTreeModel* Model() const { return m_model; }

private:
    INFRA::VMSCruiseTreeModel* m_model = nullptr;
};
