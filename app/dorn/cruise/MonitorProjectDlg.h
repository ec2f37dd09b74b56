#pragma once

#include <SightInfra/FrameLessDialog.h>

class IVMSDataCruiseSchedule;
class IVMSList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTimeEdit;

// Stand-alone editor of one cruise plan: its name and its items (a task and a time of day each).
// Nothing in the program opens it; the plan page edits plans with its tiles.
class MonitorProjectDlg : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    MonitorProjectDlg(int mode, IVMSDataCruiseSchedule* plan, QWidget* parent = nullptr);
    ~MonitorProjectDlg() override;

    void OnConfirm() override;
    void OnCancel() override { reject(); }

    // Stores the plan; false (with a toast) when it may not or could not be stored.
    bool Save();
    IVMSDataCruiseSchedule* GetPlan() const { return m_plan; }
    QLineEdit* NameEdit() const { return m_edtProjectName; }
    QComboBox* TaskBox() const { return m_cmbTaskName; }
    QTimeEdit* TimeEdit() const { return m_timeStart; }
    QTableWidget* Table() const { return m_twProjectAttribute; }

public slots:
    void OnAddTask();
    void OnDeleteTask();
    void OnUpdateTime();
    void OnCancelOpt();
    void OntwProjectAttributeItemSelectionChanged();
    void OnTwProjectAttributeItemDoubleClicked(QTableWidgetItem* item);
    void ShowSelectedTaskInfo();

private:
    void AppendRow(const QString& task, const QString& time);
    bool TimeTaken(const QString& time) const;
    void Renumber();

    QLabel* m_labProjectName;
    QLineEdit* m_edtProjectName;
    QLabel* m_labTaskNameList;
    QComboBox* m_cmbTaskName;
    QLabel* m_labStartTime;
    QTimeEdit* m_timeStart;
    QPushButton* m_btnAddTask;
    QPushButton* m_btnDeleteTask;
    QPushButton* m_btnUpdateTime;
    QPushButton* m_btnCancelOpt;
    QTableWidget* m_twProjectAttribute;
    int m_mode = 0;
    IVMSDataCruiseSchedule* m_plan = nullptr;
    IVMSList* m_tasks = nullptr;
};
