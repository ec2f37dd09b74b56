#pragma once

#include <QMap>

#include "SightInfra/CombineWidget.h"

// Alarm centre page: a tool box with the real-time event list (tab 0) and the event search
// (tab 1). One object is registered under 107, 108 and 109; the id it was opened under (its
// sub id) picks the tab when it loads: 109 the search, any other the real-time list.
class PageEventCenter : public INFRA::CombineWidget
{
    Q_OBJECT
public:
    PageEventCenter(int pageId, QWidget* parent = nullptr);
    ~PageEventCenter() override;

    void OnLoad() override;
    void OnOpenedAgain() override { OnLoad(); }

    // Page of tab 0 (real-time) or 1 (search).
    INFRA::PageBase* GetTabPage(int tab) const { return m_pages.value(tab, nullptr); }

public slots:
    void OnUnload() override;

private:
    QMap<int, INFRA::PageBase*> m_pages;
};
