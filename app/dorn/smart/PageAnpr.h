#pragma once

#include "SightInfra/PageBase.h"

// Licence-plate page with its tabs (page id 113).
class PageAnpr : public INFRA::PageBase
{
    Q_OBJECT
public:
    PageAnpr(int pageId, QWidget* parent = nullptr);
    ~PageAnpr() override;
};
