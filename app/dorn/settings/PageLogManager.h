#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"

// Log search, clear and backup page; bound as a tab client of the maintenance page.
class PageLogManager : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageLogManager(QWidget* parent = nullptr);
    ~PageLogManager() override;
};
