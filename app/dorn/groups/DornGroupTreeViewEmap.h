#pragma once

#include "groups/DornGroupTreeView.h"

// The e-map's group tree: each group starts with its map binder (when it has one), then every
// video and alarm-in item; drags name video items, alarm inputs and map binders. A map binder's
// row shows the name of its map (the binder record has no name of its own).
class DornGroupTreeViewEmap : public DornGroupTreeView
{
    Q_OBJECT
public:
    explicit DornGroupTreeViewEmap(QWidget* parent = nullptr);

    // Repaints the map rows: their text is the map's current name (after a rename, say).
    void RefreshMapNodes();

    IVMSDataHIR* CreateGroupNode(IVMSData* group) override;
    void InitData(IVMSList* groups) override;
    PreviewDragDropMSg* GenerateDragMessage(const QModelIndex& index) override;
};
