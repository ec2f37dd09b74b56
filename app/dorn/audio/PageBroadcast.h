#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/PageBase.h"

// Broadcast and two-way audio page (page id 115).
class PageBroadcast : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PageBroadcast(int pageId, QWidget* parent = nullptr);
    ~PageBroadcast() override;
};
