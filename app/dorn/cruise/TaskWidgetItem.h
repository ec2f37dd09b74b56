#pragma once

#include <QMetaType>
#include <QTime>
#include <QWidget>

#include <SightCore/VMSDataCruise.h>

class CruizeTaskPanel;
class QLabel;
class QPushButton;
class QTimeEdit;

// A tile of one plan item: a disabled preview of the item's task, its name, its start time
// (editable) and a delete button. The tile reports what the operator did; the page stores it.
class TaskWidgetItem : public QWidget
{
    Q_OBJECT
public:
    explicit TaskWidgetItem(QWidget* parent = nullptr);

    // Binds the item of plan planId (borrowed: the page's plan object owns it).
    void SetData(unsigned planId, IVMSDataCruiseScheduleItem* item);
    CruizeTaskPanel* GetPanel() const { return m_panel; }
    QTimeEdit* GetTimeEdit() const { return m_timeEdt; }

signals:
    void signalDelTask(IVMSDataCruiseScheduleItem* item);
    void signalUpdTask(IVMSDataCruiseScheduleItem* item, QTime time);

public slots:
    void OnDelTask();
    void OnFinished();

private:
    QWidget* m_widgetGrid;
    QLabel* m_lblTask;
    QLabel* m_lblTime;
    QPushButton* m_btnDele;
    QTimeEdit* m_timeEdt;
    CruizeTaskPanel* m_panel;
    IVMSDataCruiseScheduleItem* m_item = nullptr;
    unsigned m_planId = 0;
};

Q_DECLARE_METATYPE(IVMSDataCruiseScheduleItem*)
