#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"

// Channel-group management page; embedded as a tool-box section of the maintenance page.
class PageGroupManager : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageGroupManager(QWidget* parent = nullptr);
    ~PageGroupManager() override;

signals:
    // A group changed (connected to the device manager form's OnGroupChanged).
    void SignalGroupChanged(int groupid);
};
