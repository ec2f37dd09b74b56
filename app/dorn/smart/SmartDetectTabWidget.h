#pragma once

#include "SightInfra/PageBase.h"

class PageSmartDetect;
class QTabWidget;

// Smart detection page (page id 114): one tab with the real-time detection page.
class SmartDetectTabWidget : public INFRA::PageBase
{
    Q_OBJECT
public:
    SmartDetectTabWidget(int pageId, QWidget* parent = nullptr);
    ~SmartDetectTabWidget() override;

    PageSmartDetect* GetDetectPage() const { return m_page; }
    QTabWidget* GetTabWidget() const { return m_tabs; }

private:
    void InitPage();

    QTabWidget* m_tabs = nullptr;
    PageSmartDetect* m_page = nullptr;
};
