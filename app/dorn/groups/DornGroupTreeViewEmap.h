#pragma once

#include "groups/DornGroupTreeView.h"

// The e-map's group tree: each group starts with its map binder (when it has one), then every
// video and alarm-in item; drags name video items, alarm inputs and map binders.
class DornGroupTreeViewEmap : public DornGroupTreeView
{
    Q_OBJECT
public:
    using DornGroupTreeView::DornGroupTreeView;

    IVMSDataHIR* CreateGroupNode(IVMSData* group) override;
    void InitData(IVMSList* groups) override;
    PreviewDragDropMSg* GenerateDragMessage(const QModelIndex& index) override;
};
