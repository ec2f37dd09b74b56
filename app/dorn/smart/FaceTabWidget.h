#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/PageBase.h"

// Face page with the real-time, face library and monitoring tabs (page id 110).
class FaceTabWidget : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    FaceTabWidget(int pageId, QWidget* parent = nullptr);
    ~FaceTabWidget() override;
};
