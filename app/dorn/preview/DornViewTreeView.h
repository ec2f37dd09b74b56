#pragma once

#include <SightInfra/DragableTreeView.h>

class IVMSData;
class IVMSDataHIR;
class IVMSDataPanelVIEW;
class IVMSList;
class PreviewDragDropMSg;
namespace INFRA {
class VMSTreeModel;
}
using INFRA::VMSTreeModel;

// Tree of the saved views: one top-level row per view, and under it one row per cell whose
// group item still exists (the group's video item of the cell's channel). Rows drag as the
// group trees' drag message: a view as source 5, a channel as source 1 of its group.
class DornViewTreeView : public DragableTreeView
{
    Q_OBJECT
public:
    explicit DornViewTreeView(QWidget* parent = nullptr);

    DornDragDropMessage* GenerateDragMessage(const QModelIndex& index) override;
    // Typed form of the drag message (null for no drag); one reference for the caller.
    PreviewDragDropMSg* GeneratePreviewMessage(const QModelIndex& index);

    virtual void InitData(IVMSList* views);
    // A node of the view with its channel rows; one reference for the caller.
    virtual IVMSDataHIR* CreateViewNode(IVMSDataPanelVIEW* view);
    virtual int ReplaceView(IVMSData* oldView, IVMSData* newView);
    virtual int RemoveView(IVMSData* view);
    virtual int AddView(IVMSData* view);
    virtual int GetItemObjectType(const QModelIndex& index) const;
    virtual QString GetItemText(const QModelIndex& index) const;

    VMSTreeModel* Model() const { return m_model; }
    // The record of a row (borrowed), null when none.
    IVMSData* RecordAt(const QModelIndex& index) const;

private:
    VMSTreeModel* m_model;
};
