#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"

// User-accounts page; bound as a tab client of the maintenance page.
class PageUserManage : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageUserManage(QWidget* parent = nullptr);
    ~PageUserManage() override;
};
