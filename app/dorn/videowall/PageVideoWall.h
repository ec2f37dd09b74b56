#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/PageBase.h"

// Video wall page (page id 116).
class PageVideoWall : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PageVideoWall(int pageId, QWidget* parent = nullptr);
    ~PageVideoWall() override;
};
