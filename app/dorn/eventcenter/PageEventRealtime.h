#pragma once

#include "SightInfra/PageBase.h"
#include "core/DornDispatcher.h"

// Real-time event list. The event dock holds its own instance (dock mode, late dispatcher).
class PageEventRealtime : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageEventRealtime(QWidget* parent = nullptr, bool dockMode = false);
    ~PageEventRealtime() override;

    bool IsDockMode() const { return m_dockMode; }

private:
    bool m_dockMode;
};
