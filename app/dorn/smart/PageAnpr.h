#pragma once

#include "SightInfra/PageBase.h"

class PageLprMonitorTask;
class PageLprAlarmRecord;
class PageLprLibraryMgr;
class PageLprPassRecord;
class PageLprRealtime;
class QTabWidget;

// Licence-plate page (page id 113): the real-time, plate-library, monitoring-task, pass-record
// and alarm-record tabs; a build that hides the plate features keeps the real-time and
// pass-record tabs only.
class PageAnpr : public INFRA::PageBase
{
    Q_OBJECT
public:
    PageAnpr(int pageId, QWidget* parent = nullptr);
    ~PageAnpr() override;

    QTabWidget* Tabs() const { return m_tabs; }
    PageLprMonitorTask* MonitorTasks() const { return m_tasks; }
    PageLprAlarmRecord* AlarmRecords() const { return m_alarm; }
    PageLprLibraryMgr* Libraries() const { return m_library; }
    PageLprPassRecord* PassRecords() const { return m_pass; }
    PageLprRealtime* Realtime() const { return m_realtime; }
    // The widget of a tab's content (the tab's page), null for a tab the page does not have.
    QWidget* TabContent(int index) const;

public slots:
    // 1: the pass-record tab; 2: the alarm-record tab when the page has it.
    void OnMoreClicked(int which);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTabWidget* m_tabs = nullptr;
    QWidget* m_passTab = nullptr;
    PageLprMonitorTask* m_tasks = nullptr;
    QWidget* m_alarmTab = nullptr;
    PageLprAlarmRecord* m_alarm = nullptr;
    PageLprLibraryMgr* m_library = nullptr;
    PageLprPassRecord* m_pass = nullptr;
    PageLprRealtime* m_realtime = nullptr;
};
