#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"

// Event-server management page (servers and the devices assigned to them); embedded as a section.
class PageEventServerManager : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageEventServerManager(QWidget* parent = nullptr);
    ~PageEventServerManager() override;
};
