#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/PageBase.h"

class FaceListWidget;
class FaceMonitoringTask;
class PageFaceSmart;
class QTabWidget;

// Face page with the real-time, face library and monitoring tabs (page id 110).
class FaceTabWidget : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    FaceTabWidget(int pageId, QWidget* parent = nullptr);
    ~FaceTabWidget() override;

    QTabWidget* Tabs() const { return m_tabs; }
    PageFaceSmart* Realtime() const { return m_realtime; }
    FaceListWidget* Library() const { return m_library; }
    FaceMonitoringTask* Tasks() const { return m_tasks; }

private:
    QTabWidget* m_tabs = nullptr;
    PageFaceSmart* m_realtime = nullptr;
    FaceListWidget* m_library = nullptr;
    FaceMonitoringTask* m_tasks = nullptr;
};
