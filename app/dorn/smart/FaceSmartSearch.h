#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/PageBase.h"

// Face search page (page id 112).
class FaceSmartSearch : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    FaceSmartSearch(int pageId, QWidget* parent = nullptr);
    ~FaceSmartSearch() override;
};
