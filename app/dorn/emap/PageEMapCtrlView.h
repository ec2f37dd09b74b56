#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/PageBase.h"

// Electronic map page (page id 106).
class PageEMapCtrlView : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PageEMapCtrlView(int pageId, QWidget* parent = nullptr);
    ~PageEMapCtrlView() override;
};
