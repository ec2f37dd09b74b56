// Tour plans of the live page: the plan combo starts a plan or a stored task; a followed plan's
// clock starts each item's task when its time of day comes.
#include "preview/PagePreview.h"
#include "preview/PagePreviewSupport.h"

#include "core/PageControlPanel.h"
#include "preview/PagePreviewForm.h"
#include "ptz/CruiseManager.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCruise.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TreeComboBox.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VideoPanel.h>

#include <QApplication>
#include <QTimer>
#include <QToolButton>

using PreviewSupport::Server;
using PreviewSupport::Tr;
using PreviewSupport::Toast;
using PreviewSupport::CurrentUserId;

namespace {

// Runs tours by writing a virtual task to the server. The play button either hands a chosen task
// straight to RunCruiseTask or lets StartPlan follow a plan. StartPlan keeps a copy of the plan
// and starts the clock; each tick compares the plan's items with the time since the last tick and
// runs the tasks that have come due. planTick, the end of the last window, ties the ticks together
// and must be set before the clock starts.
constexpr int PlanClockMs = 1000;
constexpr qint64 DaySeconds = 24 * 3600;

// One time source for all pages; while it is empty, PlanNow uses the system's local time.
std::function<QDateTime()>& ClockSource()
{
    static std::function<QDateTime()> source;
    return source;
}

PageControlPanel* ControlPanel()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // findChild looks only at descendants, so the top-level widget itself is tested first.
        if (auto* panel = qobject_cast<PageControlPanel*>(w))
            return panel;
        if (auto* panel = w->findChild<PageControlPanel*>())
            return panel;
    }
    return nullptr;
}

// Reads chan without a check, so the caller must pass a real channel.
bool MayView(const IVMSDataCruiseChan* chan)
{
    return PreviewSupport::MayView(chan->GetChnID(), chan->GetGrpID());
}

} // namespace

// Tells whether the time of day start was passed after previous and up to now. An invalid time,
// such as one from text that did not parse, is never due, and neither is anything when the clock
// stood still or went back.
bool PlanItemDue(const QTime& start, const QDateTime& previous, const QDateTime& now)
{
    if (!start.isValid() || !previous.isValid() || !now.isValid())
        return false;
    const qint64 elapsed = previous.secsTo(now);
    if (elapsed <= 0)
        return false;
    // A full day or more has passed, so every time of day came up at least once.
    if (elapsed >= DaySeconds)
        return true;
    // Seconds since midnight. From 08:00:00 to 08:00:01 the window is (28800, 28801]: a start at
    // 08:00:01 is due now and not again in the next window. From 23:59:59 to 00:00:01 it is 86399
    // to 1, and a start at midnight, 0, is due by the wrapped test.
    const int from = QTime(0, 0).secsTo(previous.time());
    const int to = QTime(0, 0).secsTo(now.time());
    const int at = QTime(0, 0).secsTo(start);
    // Within one day the window (from, to] either lies inside the day or wraps at midnight.
    return from < to ? (at > from && at <= to) : (at > from || at <= to);
}

void PagePreview::SetPlanClockSource(std::function<QDateTime()> now)
{
    ClockSource() = std::move(now);
}

QDateTime PagePreview::PlanNow()
{
    const auto& source = ClockSource();
    return source ? source() : QDateTime::currentDateTime();
}

// Prepares the clock without starting it; StartPlan does that. Call it once per page: a second
// call would connect the plan button again, and one click would be handled twice.
void PagePreview::CreatePlanClock()
{
    planClock = std::make_unique<QTimer>();
    planClock->setInterval(PlanClockMs);
    connect(planClock.get(), &QTimer::timeout, this, &PagePreview::OnScheduleTimeOut);
    connect(ui->btnMonitoringPlan, &QToolButton::clicked, this, &PagePreview::OnBtnMonitorPlanClicked);
}

// Makes a virtual task from the channels the user may view and stores it on the server; it opens
// no cells itself. A null task counts as nothing to do and gives 0, while a task without channels
// or without any permitted one gives -1.
int PagePreview::RunCruiseTask(IVMSDataCruiseTask* task)
{
    if (!task)
        return 0;
    IVMSArray* chans = task->GetChans();
    if (!chans || chans->GetCount() == 0)
        return -1;
    if (!previewData || CurrentUserId() == 0)
        return -1;
    KelRefPtr<IVMSVirtualCruiseTask> run = KelRefPtr<IVMSVirtualCruiseTask>::Adopt(IVMSVirtualCruiseTask::CreateObject());
    int dropped = 0;
    for (IVMSData* d : chans->GetTable()) {
        auto* chan = VMSDataCast<IVMSDataCruiseChan>(d);
        if (!chan)
            continue;
        if (!MayView(chan)) {
            ++dropped;
            continue;
        }
        // Each channel is copied, so the virtual task shares no channel objects with the stored
        // task.
        KelRefPtr<IVMSDataCruiseChan> copy = KelRefPtr<IVMSDataCruiseChan>::Adopt(IVMSDataCruiseChan::CreateObject());
        copy->Copy(chan, 1);
        run->InsertChannel(copy.Get());
    }
    if (run->GetChans()->GetCount() == 0) {
        Toast("K2356_Fail", "K4755_ErrNoPri");
        return -1;
    }
    if (dropped > 0)
        Toast("K2356_Fail", "K0215_TheresChannelNoAuth");
    run->SetUser(CurrentUserId());
    run->SetPremeta(previewData->GetID());
    run->SetDirty(true);
    run->SetRuning(true);
    run->SetBindTaskID(task->GetID());
    run->SetType(3);
    run->SetName(task->GetName());
    run->SetLayout(task->GetLayout());
    run->SetUserDefined(task->IsUserDefined());
    // ResolveLayout takes the opposite flag, true for a system layout, hence the negation.
    run->SetGridCount(ResolveLayout(task->GetLayout(), !task->IsUserDefined()).GetGridCount());
    KelRefPtr<IVMSVirtualCruiseTask> old = StoredVirtualTask();
    // An existing virtual task is updated under its own id, so a new run replaces it instead of
    // adding another.
    if (old) {
        run->SetID(old->GetID());
        DornUpdateData(Server(), VMSCategory::Cruise, run.Get());
    } else {
        DornCreateData(Server(), VMSCategory::Cruise, run.Get());
    }
    return 0;
}

// Follows a plan but runs no task at once; that is left to the ticks. Started at 08:30:00 with
// items at 08:00:00 and 09:00:00, the first window opens at 08:29:59, so nothing runs until
// 09:00:00.
void PagePreview::StartPlan(unsigned planId)
{
    KelRefPtr<IVMSDataCruiseSchedule> plan;
    KelRefPtr<IVMSList> plans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetCruiseScheduleList(Server(), plans.Get());
    for (int i = 0; i < plans->GetCount(); ++i) {
        auto* p = VMSDataCast<IVMSDataCruiseSchedule>(plans->GetDataByIndex(i));
        if (p && p->GetID() == planId) {
            plan = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
            // A copy, since the list the plan was found in ends with this call while the ticks go
            // on reading the plan.
            plan->Copy(p);
            break;
        }
    }
    if (!plan || !plan->Items() || plan->Items()->GetCount() == 0) {
        Toast("K2356_Fail", "K8683_NoAvailableTask");
        SetCruiseChecked(IsCruising());
        return;
    }
    // What runs is stopped first, so that the plan, tick, clock and run state set below stand over
    // whatever the stop leaves behind.
    StopCruise();
    cruisePlan = plan;
    // An item due at the very second of the start runs on the first tick.
    planTick = PlanNow().addSecs(-1);
    planClock->start(PlanClockMs);
    CruiseRunState& state = cruiseManager->State();
    state.running = 1;
    state.planId = int(plan->GetID());
    state.planName = plan->GetName().toUtf8();
    SetCruiseChecked(true);
    Toast("K4503_Success", "K5328_StartCruiseSuccess", 0);
}

void PagePreview::OnBtnMonitorPlayClicked()
{
    // The click has already switched the button, so unchecked here means the user wants to stop.
    if (!ui->btnMonitorPlay->isChecked()) {
        OnBtnStopClicked();
        return;
    }
    // An entry's data is its id and type joined by a comma. Anything but two numbers leaves a flag
    // false and opens nothing.
    const QStringList parts = ui->cbxMonitorPlan->CurrentData().toString().split(QLatin1Char(','));
    bool okId = false;
    bool okType = false;
    const unsigned id = parts.size() == 2 ? parts[0].toUInt(&okId) : 0;
    const int type = parts.size() == 2 ? parts[1].toInt(&okType) : 0;
    if (!okId || !okType) {
        // Nothing chosen (or a heading): the button goes back to what runs.
        SetCruiseChecked(IsCruising());
        return;
    }
    if (type == VMSType::CruiseSchedule) {
        StartPlan(id);
        return;
    }
    if (type != VMSType::CruiseTask) {
        SetCruiseChecked(IsCruising());
        return;
    }
    KelRefPtr<IVMSList> tasks = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetCruiseTaskList(Server(), tasks.Get());
    // Points into tasks, so the list must live until RunCruiseTask has returned.
    IVMSDataCruiseTask* task = nullptr;
    for (int i = 0; i < tasks->GetCount() && !task; ++i) {
        auto* t = VMSDataCast<IVMSDataCruiseTask>(tasks->GetDataByIndex(i));
        if (t && t->GetID() == id)
            task = t;
    }
    if (!task || !task->GetChans() || task->GetChans()->GetCount() == 0) {
        Toast("K2356_Fail", "K8684_NoAvailableChannel");
        SetCruiseChecked(IsCruising());
        return;
    }
    // A task started by hand belongs to no plan.
    cruiseManager->State().planId = 0;
    if (RunCruiseTask(task) != 0)
        SetCruiseChecked(IsCruising());
}

void PagePreview::OnBtnMonitorPlanClicked()
{
    if (PageControlPanel* panel = ControlPanel())
        panel->OnOpenPage(103, true);
}

void PagePreview::OnScheduleTimeOut()
{
    const QDateTime now = PlanNow();
    const QDateTime previous = planTick;
    // The tick only moves forward. If the clock is set back from 10:00:00 to 09:30:00, nothing is
    // due until it passes 10:00:00 again, so items already run are not repeated.
    if (now > previous)
        planTick = now;
    if (!cruisePlan || !cruisePlan->Items())
        return;
    // The items are read before any task starts: a started task's notices may change the plan.
    QList<unsigned> due;
    for (IVMSData* d : cruisePlan->Items()->GetTable()) {
        auto* item = VMSDataCast<IVMSDataCruiseScheduleItem>(d);
        if (item && PlanItemDue(QTime::fromString(item->TimeOfDay(), QStringLiteral("HH:mm:ss")), previous, now))
            due << item->GetTaskID();
    }
    // Several items may be due after a long gap; their tasks run in the order of the item table. A
    // task the server cannot give is skipped and the rest still run.
    for (unsigned taskId : due) {
        KelRefPtr<IVMSDataCruiseTask> task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
        if (DornGetCruiseTask(Server(), taskId, task.Get()) == 0)
            RunCruiseTask(task.Get());
    }
}
