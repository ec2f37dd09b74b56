#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/PageBase.h"

// Cruise task and plan page (page id 103).
class PageMonitorProject : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PageMonitorProject(int pageId, QWidget* parent = nullptr);
    ~PageMonitorProject() override;
};
