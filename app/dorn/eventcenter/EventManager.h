#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"

// Per-channel event configuration page; embedded as a section of the maintenance page.
class EventManager : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit EventManager(QWidget* parent = nullptr);
    ~EventManager() override;
};
