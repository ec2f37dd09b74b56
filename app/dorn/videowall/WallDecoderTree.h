#pragma once

#include <SightInfra/DeviceTreeView.h>

// The decoder tree of the layout dialog: its output rows can be dragged onto the preview's
// screens (the drop reads the dragged row from the tree itself).
class WallDecoderTree : public INFRA::DeviceTreeView
{
    Q_OBJECT
public:
    explicit WallDecoderTree(QWidget* parent = nullptr) : INFRA::DeviceTreeView(parent) {}

protected:
    DornDragDropMessage* GenerateDragMessage(const QModelIndex& index) override;
};
