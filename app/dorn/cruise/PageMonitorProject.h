#pragma once

#include "core/DornDispatcher.h"

#include <SightInfra/PageBase.h>

#include <QModelIndex>
#include <QTime>

class CruiseTreeView;
class FlowLayout;
class IVMSData;
class IVMSDataCruiseSchedule;
class IVMSDataCruiseScheduleItem;
class QAbstractItemView;
class QCheckBox;
class QLabel;
class QScrollArea;
class QStandardItem;
class QTabWidget;
class QTableWidget;
class VMSDelegate;

namespace INFRA {
class StatePushButton;
}

// Cruise task and plan page (page id 103): the stored tasks with the channels of the pressed
// one, and the stored plans with the items of the pressed one as tiles. Everything it changes
// is stored through the client library and comes back as a change notice of category 13.
class PageMonitorProject : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    static constexpr int PlanLimit = 10;
    static constexpr int ItemTileLimit = 50;

    PageMonitorProject(int pageId, QWidget* parent = nullptr);
    ~PageMonitorProject() override;

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    static QString StreamTypeText(unsigned type);
    // "%s_%s" of a channel and its device, at most 255 bytes, cut on a whole character.
    static QByteArray ChannelDeviceName(const QString& channel, const QString& device);
    // Sets every item's name to its task's name (empty when the task cannot be read).
    static void FillItemNames(IVMSDataCruiseSchedule* plan);
    // The first free "Plan %1" among the stored plans.
    static QString NextPlanName();

    CruiseTreeView* TaskTree() const { return m_treeTask; }
    CruiseTreeView* PlanTree() const { return m_treePlan; }
    QTableWidget* TaskTable() const { return m_twTask; }
    FlowLayout* TileLayout() const { return m_tiles; }
    QTabWidget* Tabs() const { return m_tabWidget; }

public slots:
    void OnNewTask();
    void OnDeleteTask();
    void OnNewPlan();
    void OnDeletePlan();
    void OnTaskAllStateChanged(int state);
    void OnUpdateTaskAllState();
    void OnPlanAllStateChanged(int state);
    void OnUpdatePlanAllState();
    void OnTreeTaskPressed(const QModelIndex& index);
    void OnTreePlanPressed(const QModelIndex& index);
    void OnTreeTaskItemChanged(QStandardItem* item);
    void OnTreePlanItemChanged(QStandardItem* item);
    void OnTreeTaskAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnTreePlanAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnTaskEditItemFinished(QString text, QModelIndex index);
    void OnPlanEditItemFinished(QString text, QModelIndex index);
    void OnUISettled() override {}
    void OnUnload() override { INFRA::PageBase::OnUnload(); }
    void OnLoad() override { INFRA::PageBase::OnLoad(); }
    void OnUIDismissed() override {}
    void OnAddPlanTask();
    void OnUpdPlanTask(IVMSDataCruiseScheduleItem* item, QTime time);
    void OnDelPlanTask(IVMSDataCruiseScheduleItem* item);

private:
    void InitPage();
    void BuildForm();
    void LoadTasks();
    void LoadPlans();
    void ShowTaskChannels(const QModelIndex& index);
    void ShowPlanTasks(const QModelIndex& index);
    void RenameTaskInPlans(unsigned taskId, const QString& name);
    void UpdateAllState(CruiseTreeView* tree, QCheckBox* box);
    // Stores a plan copy; a failure shows "K2356_Fail".
    void StorePlan(IVMSDataCruiseSchedule* plan);
    void OpenTaskEditor(int mode, IVMSData* task);

    QTabWidget* m_tabWidget = nullptr;
    INFRA::StatePushButton* m_btnNewTask = nullptr;
    INFRA::StatePushButton* m_btnDelTask = nullptr;
    INFRA::StatePushButton* m_btnNewPlan = nullptr;
    INFRA::StatePushButton* m_btnDelPlan = nullptr;
    QCheckBox* m_chkAllTask = nullptr;
    QCheckBox* m_chkAllPlan = nullptr;
    CruiseTreeView* m_treeTask = nullptr;
    CruiseTreeView* m_treePlan = nullptr;
    QLabel* m_lblTask = nullptr;
    QTableWidget* m_twTask = nullptr;
    QLabel* m_lblIcon = nullptr;
    QLabel* m_lblPlan = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_contents = nullptr;
    VMSDelegate* m_taskDelegate = nullptr;
    VMSDelegate* m_planDelegate = nullptr;
    VMSDelegate* m_tableDelegate = nullptr;
    FlowLayout* m_tiles = nullptr;
};
