// Tours of the live page: a group rotated through one window or all windows, stored as the
// user's virtual tour task of this page, run by the page's cruise runner.
#include "preview/PagePreview.h"
#include "core/DornLogging.h"
#include "preview/PagePreviewSupport.h"

#include "core/VMSAppEvent.h"
#include "preview/PagePreviewForm.h"
#include "ptz/CruiseManager.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCruise.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TreeComboBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>

#include <QAction>
#include <QStandardItem>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

using PreviewSupport::Server;
using PreviewSupport::Tr;
using PreviewSupport::Toast;
using PreviewSupport::CurrentUserId;

namespace {

const char* const VirtualTaskName = "virtual-cruzie-task";

const struct {
    const char* key;
    int seconds;
} Intervals[] = {{"K5320_CruiseFiveSeconds", 5},  {"K5321_CruiseTwentySeconds", 20}, {"K5322_CruiseFourtySeconds", 40},
                 {"K5323_CruiseOneMinute", 60},    {"K5324_CruiseThreeMinutes", 180}, {"K5325_CruiseFiveMinutes", 300}};

} // namespace

void PagePreview::CreateIntervalMenu()
{
    intervalMenu = new QMenu(this);
    intervalMenu->setFixedWidth(150);
    for (const auto& entry : Intervals) {
        auto* label = new QLabel(Tr(entry.key), intervalMenu);
        label->setFixedSize(150, 35);
        label->setAlignment(Qt::AlignCenter);
        auto* action = new QWidgetAction(intervalMenu);
        action->setDefaultWidget(label);
        action->setText(Tr(entry.key));
        action->setData(entry.seconds);
        intervalMenu->addAction(action);
    }
    connect(intervalMenu, &QMenu::triggered, this, &PagePreview::On_TimeIntervalMenuTriggered);
}

KelRefPtr<IVMSVirtualCruiseTask> PagePreview::StoredVirtualTask() const
{
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornQueryDataByObj(Server(), VMSType::VirtualCruiseTask, list.Get(), VMSType::User, VMSQueryKey{CurrentUserId(), false});
    const unsigned meta = previewData ? previewData->GetID() : metaId;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* task = VMSDataCast<IVMSVirtualCruiseTask>(list->GetDataByIndex(i));
        if (task && task->GetUser() == CurrentUserId() && task->GetPremeta() == meta)
            return KelRefPtr<IVMSVirtualCruiseTask>::Retain(task);
    }
    return nullptr;
}

void PagePreview::OnStartSingleWindowCruise(int groupId, int cell)
{
    cruiseManager->State().planId = 0;
    StartGroupCruise(groupId, cell < 0 ? videoPanel->GetCurrentGrid() : cell);
}

void PagePreview::OnStartMultiWindowCruise(int groupId)
{
    cruiseManager->State().planId = 0;
    StartGroupCruise(groupId, -1);
}

int PagePreview::StartGroupCruise(int groupId, int cell)
{
    KelRefPtr<IVMSDataGRP> group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    if (!previewData || DornGetGroup(Server(), unsigned(groupId), group.Get()) != 0)
        return -1;
    int dropped = 0;
    for (int i = group->GetVideoItemCount() - 1; i >= 0; --i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        __AolAct act;
        act.kind = 1;
        act.a = item->GetID();
        act.b = item->GetGroupId() ? item->GetGroupId() : group->GetID();
        if (!INFRA::VMSPermWidget::VerifyUserPermission(UA_MainView, act, nullptr)) {
            group->DeleteItem(VMSType::GroupVideoItem, item->GetID());
            ++dropped;
        }
    }
    if (dropped > 0 && group->GetVideoItemCount() == 0) {
        Toast("K2356_Fail", "K4755_ErrNoPri");
        return -1;
    }
    if (dropped > 0)
        Toast("K2356_Fail", "K0215_TheresChannelNoAuth");
    if (CurrentUserId() == 0)
        return -1;
    cruiseManager->SetDefaultInterval(unsigned(ui->btnTimeInterval->property("interval").toInt()));
    const INFRA::VideoPanelLayout layout = ResolveLayout(previewData->GetLayoutID(), !previewData->IsUserDefinedLayout());
    KelRefPtr<IVMSVirtualCruiseTask> task = KelRefPtr<IVMSVirtualCruiseTask>::Adopt(IVMSVirtualCruiseTask::CreateObject());
    cruiseManager->BuildTaskFromGroup(task.Get(), group.Get(), unsigned(layout.GetGridCount()), cell);
    task->SetLayout(previewData->GetLayoutID());
    task->SetName(QString::fromLatin1(VirtualTaskName));
    task->SetUser(CurrentUserId());
    task->SetPremeta(previewData->GetID());
    task->SetGridCount(layout.GetGridCount());
    task->SetDirty(true);
    task->SetRuning(true);
    task->SetUserDefined(previewData->IsUserDefinedLayout());
    task->SetBindTaskID(0);
    task->SetType(cell < 0 ? 2 : 1);
    KelRefPtr<IVMSVirtualCruiseTask> old = StoredVirtualTask();
    if (old) {
        if (old->GetType() == 1 && task->GetType() == 1) {
            // One-window tours of other windows go on in the same task.
            IVMSArray* chans = old->GetChans();
            for (int i = 0; chans && i < chans->GetCount(); ++i) {
                auto* chan = VMSDataCast<IVMSDataCruiseChan>(chans->Get(i));
                if (chan && int(chan->GetGridNumber()) != cell) {
                    KelRefPtr<IVMSDataCruiseChan> copy = KelRefPtr<IVMSDataCruiseChan>::Adopt(IVMSDataCruiseChan::CreateObject());
                    copy->Copy(chan, 1);
                    copy->SetID(task->NextChannelId());
                    task->InsertChannel(copy.Get());
                }
            }
        }
        task->SetID(old->GetID());
        DornUpdateData(Server(), VMSCategory::Cruise, task.Get());
    } else {
        DornCreateData(Server(), VMSCategory::Cruise, task.Get());
    }
    return 0;
}

int PagePreview::OnCruizeMetaChangedEvent(VMSAppEvent* event)
{
    IVMSData* data = event ? event->GetData() : nullptr;
    if (!data)
        return -1;
    if (data->GetObjectID() == VMSType::CruiseSchedule || data->GetObjectID() == VMSType::CruiseTask)
        OnCbxMonitorPlanLoadItems();
    auto* task = VMSDataCast<IVMSVirtualCruiseTask>(data);
    if (!task)
        return 0;
    if (!previewData || CurrentUserId() == 0)
        return -1;
    if (task->GetUser() != CurrentUserId() || task->GetPremeta() != previewData->GetID())
        return 0;
    const int kind = event->GetCode();
    if (kind == int(VMSNotice::Removed)) {
        if (IsCruising()) {
            StopCruise();
            OnMetaUpdated(nullptr);
        }
        Toast("K4503_Success", "K5332_CruiseStop", 0);
        return 0;
    }
    if (!task->IsRunning())
        return 0;
    if (kind == int(VMSNotice::Changed) && cruiseManager->State().bindTaskId != task->GetBindTaskID())
        OnAllStopPlay();
    StartVirtualCruise(task);
    if (cruiseManager->State().planId == 0) {
        if (kind == int(VMSNotice::Added))
            Toast("K4503_Success", "K5328_StartCruiseSuccess", 0);
        else if (kind == int(VMSNotice::Changed))
            Toast("K4503_Success", "K5330_UpdateCruiseSuccess", 0);
    }
    return 0;
}

void PagePreview::StartVirtualCruise(IVMSVirtualCruiseTask* task)
{
    CruiseRunState& state = cruiseManager->State();
    state.running = 1;
    state.mode = task->GetType();
    state.planName.clear();
    state.virtualTaskId = int(task->GetID());
    state.bindTaskId = task->GetBindTaskID();
    cruiseManager->SetPanelView(previewData.Get());
    cruiseManager->SetVideoPanel(videoPanel);
    ExecuteCruiseTask(task);
    SetCruiseButtons(true, task->GetType() != 3);
}

void PagePreview::ExecuteCruiseTask(IVMSDataCruiseTask* task)
{
    OnAllStopPlay();
    const INFRA::VideoPanelLayout layout = ResolveLayout(task->GetLayout(), !task->IsUserDefined());
    if (layout.IsValidLayout())
        videoPanel->SetGridLayout(layout, -1, -1);
    cruiseManager->SetPanelView(previewData.Get());
    cruiseManager->SetTask(task);
    cruiseManager->SetVideoPanel(videoPanel);
    if (cruiseManager->IsThreadRunning())
        cruiseManager->PostMessage(105, nullptr, nullptr, 0);
}

void PagePreview::StopCruise()
{
    OnAllStopPlay();
    cruiseManager->CloseAllCruise();
    if (planClock)
        planClock->stop();
    cruisePlan = nullptr;
    SetCruiseButtons(false, false);
}

void PagePreview::SetCruiseButtons(bool running, bool showInterval)
{
    ui->btnPre->setVisible(running);
    ui->btnNext->setVisible(running);
    SetCruiseChecked(running);
    ui->btnTimeInterval->setVisible(showInterval);
    ui->labelPage->setVisible(!running);
    ui->btnPreviousScreen->setVisible(!running);
    ui->btnNextScreen->setVisible(!running);
    ui->widgetPage->setVisible(!running);
}

void PagePreview::SetCruiseChecked(bool checked)
{
    ui->btnMonitorPlay->setChecked(checked);
    ui->btnMonitorPlay->setToolTip(Tr(checked ? "K10467_StopTour" : "K10466_StartTour"));
}

void PagePreview::OnBtnPreClicked()
{
    cruiseManager->PrevChannel(videoPanel->GetCurrentGrid());
}

void PagePreview::OnBtnNextClicked()
{
    cruiseManager->NextChannel(videoPanel->GetCurrentGrid());
}

void PagePreview::OnBtnStopClicked()
{
    if (cruiseManager->State().planId == 0 && planClock)
        planClock->stop();
    if (cruiseManager->IsThreadRunning())
        cruiseManager->PostMessage(106, nullptr, nullptr, 0);
    SetCruiseChecked(false);
}

void PagePreview::OnBtnResumeClicked()
{
    if (cruiseManager->State().planId != 0 && planClock && !planClock->isActive()) {
        planTick = PlanNow();
        planClock->start(1000);
    }
    if (cruiseManager->IsThreadRunning())
        cruiseManager->PostMessage(107, nullptr, nullptr, 0);
    SetCruiseChecked(true);
}

void PagePreview::OnBtnTimeintervalClicked()
{
    const QSize hint = intervalMenu->sizeHint();
    const QPoint at((ui->btnTimeInterval->width() - intervalMenu->width()) / 2, -hint.height());
    intervalMenu->popup(ui->btnTimeInterval->mapToGlobal(at));
}

void PagePreview::On_TimeIntervalMenuTriggered(QAction* action)
{
    if (!action)
        return;
    const int seconds = action->data().toInt();
    ui->btnTimeInterval->setProperty("interval", seconds);
    ui->btnTimeInterval->setText(action->text());
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornQueryDataByObj(Server(), VMSType::VirtualCruiseTask, list.Get(), VMSType::User, VMSQueryKey{CurrentUserId(), true});
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* task = VMSDataCast<IVMSVirtualCruiseTask>(list->GetDataByIndex(i));
        qCDebug(lcDornPreview, "PagePreview: virtual tour task %u of preview data %u", task ? task->GetID() : 0u, task ? task->GetPremeta() : 0u);
        if (!task || !previewData || task->GetPremeta() != previewData->GetID() || task->GetType() == 3)
            continue;
        IVMSArray* chans = task->GetChans();
        for (int c = 0; chans && c < chans->GetCount(); ++c) {
            auto* chan = VMSDataCast<IVMSDataCruiseChan>(chans->Get(c));
            if (chan && (task->GetType() == 2 || int(chan->GetGridNumber()) == videoPanel->GetCurrentGrid()))
                chan->SetTimeInterval(unsigned(seconds));
        }
        DornUpdateData(Server(), VMSCategory::Cruise, task);
    }
}

void PagePreview::OnSelectGridViewChanged(int cell)
{
    if (!IsCruising() || cruiseManager->State().mode != 1)
        return;
    CruiseGrid* window = cruiseManager->FindGrid(cell);
    SetCruiseChecked(window != nullptr);
}

void PagePreview::OnCbxMonitorPlanLoadItems()
{
    TreeComboBox* box = ui->cbxMonitorPlan;
    box->ClearItems();
    auto fill = [box](const char* heading, int type, int (*list)(DORN_HANDLE, IVMSList*)) {
        QStandardItem* head = box->AddItem(Tr(heading));
        KelRefPtr<IVMSList> items = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list(Server(), items.Get());
        for (int i = 0; i < items->GetCount(); ++i) {
            IVMSData* d = items->GetDataByIndex(i);
            const QString name = d ? d->ToJson().value(QStringLiteral("name")).toString() : QString();
            if (d)
                box->AddItem(name, QStringLiteral("%1,%2").arg(d->GetID()).arg(type), head);
        }
    };
    fill("K10469_PlanList", VMSType::CruiseSchedule, &DornGetCruiseScheduleList);
    fill("K10468_TaskList", VMSType::CruiseTask, &DornGetCruiseTaskList);
}
