#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/PageBase.h"

// People counting statistics page (page id 117).
class PagePeopleCounting : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PagePeopleCounting(int pageId, QWidget* parent = nullptr);
    ~PagePeopleCounting() override;
};
