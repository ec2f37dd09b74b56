#pragma once

#include "SightInfra/PageBase.h"

// Smart detection page (page id 114).
class SmartDetectTabWidget : public INFRA::PageBase
{
    Q_OBJECT
public:
    SmartDetectTabWidget(int pageId, QWidget* parent = nullptr);
    ~SmartDetectTabWidget() override;
};
