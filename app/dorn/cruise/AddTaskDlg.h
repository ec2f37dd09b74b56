#pragma once

#include "core/DornDispatcher.h"

#include <SightInfra/FrameLessDialog.h>

class IVMSDataCruiseSchedule;
class QComboBox;
class QLabel;
class QPushButton;
class QTimeEdit;

// Adds stored tasks to one plan at times of day. It stays open after each store and re-reads the
// plan, so the next time check sees what was just added.
class AddTaskDlg : public INFRA::FrameLessDialog, public DornDispatcher
{
    Q_OBJECT
public:
    explicit AddTaskDlg(QWidget* parent = nullptr);
    ~AddTaskDlg() override;

    // The dialog works on its own copy of plan.
    void SetPlan(IVMSDataCruiseSchedule* plan);
    IVMSDataCruiseSchedule* GetPlan() const { return m_plan; }
    void ReloadPlan();
    int OnDataChangeEvent(VMSAppEvent* event) override;

    QComboBox* TaskBox() const { return m_cbxTask; }
    QTimeEdit* TimeEdit() const { return m_timeEdit; }

public slots:
    void OnConfirmClick();
    void OnCancelClick() { reject(); }

private:
    QLabel* m_lblTask;
    QComboBox* m_cbxTask;
    QLabel* m_lblTime;
    QTimeEdit* m_timeEdit;
    QPushButton* m_btnConfirm;
    QPushButton* m_btnCancel;
    IVMSDataCruiseSchedule* m_plan = nullptr;
};
