/*
 * Lets the user pick a stored task and a time of day and adds the pair to a plan on the server.
 * The constructor fills the task box once; SetPlan has to follow, because confirming does nothing
 * without a plan. m_plan holds one reference, which SetPlan, ReloadPlan and OnDataChangeEvent swap
 * for a newer object and the destructor gives back. Confirming edits a temporary copy, sends it
 * and then reads the plan again.
 */
#include "cruise/AddTaskDlg.h"

#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {
DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}
const QString TimeFormat = QStringLiteral("hh:mm:ss");

// Drops the date and keeps whole seconds, so start times of different days compare equal when
// their clock time is the same, such as "08:05:00".
QString TimeOfDay(const CKelTime& t)
{
    return QTime(t.GetHour(), t.GetMinute(), t.GetSecond()).toString(TimeFormat);
}
} // namespace

AddTaskDlg::AddTaskDlg(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , DornDispatcher(QStringLiteral("AddTaskDlg"), QSet<int>{13}, false)
{
    QWidget* form = GetMainWidget();
    form->setObjectName(QStringLiteral("AddTaskDlg"));
    setWindowTitle(QStringLiteral("PlanAddTask"));
    resize(400, 300);
    auto* column = new QVBoxLayout(form);
    column->setSpacing(9);
    column->setContentsMargins(11, 11, 11, 11);
    // Takes the label by reference because it creates it and stores it in the member passed in.
    // The stretch factors give the field twice the label's share of the row.
    auto makeRow = [&](QLabel*& label, QWidget* field, const char* name) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(20, 0, 20, 0);
        row->setSpacing(9);
        label = new QLabel(form);
        label->setObjectName(QString::fromLatin1(name));
        field->setMinimumHeight(30);
        row->addWidget(label, 1);
        row->addWidget(field, 2);
        column->addLayout(row);
    };
    m_cbxTask = new QComboBox(form);
    m_cbxTask->setObjectName(QStringLiteral("cbxTask"));
    makeRow(m_lblTask, m_cbxTask, "lblTask");
    m_timeEdit = new QTimeEdit(form);
    m_timeEdit->setObjectName(QStringLiteral("timeEdit"));
    m_timeEdit->setDisplayFormat(TimeFormat);
    makeRow(m_lblTime, m_timeEdit, "lblTime");
    column->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnConfirm = new QPushButton(form);
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    m_btnCancel = new QPushButton(form);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_btnConfirm);
    buttons->addWidget(m_btnCancel);
    column->addLayout(buttons);

    connect(m_btnConfirm, &QPushButton::clicked, this, &AddTaskDlg::OnConfirmClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &AddTaskDlg::OnCancelClick);
    auto tasks = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // If the list stays empty the box does too, and OnConfirmClick then stores nothing.
    DornGetCruiseTaskList(Server(), tasks.Get());
    for (int i = 0; i < tasks->GetCount(); ++i)
        if (auto* t = VMSDataCast<IVMSDataCruiseTask>(tasks->GetDataByIndex(i)))
            m_cbxTask->addItem(t->GetName(), QVariant::fromValue(t->GetID()));
    m_timeEdit->setTime(QTime::currentTime());
    SetTitle(tr("K10487_AddTask"));
    m_lblTask->setText(tr("K10488_SelectTask"));
    m_lblTime->setText(tr("K3703_StartTime"));
    m_btnConfirm->setText(tr("K0420_Confirm"));
    m_btnCancel->setText(tr("K0421_Cancel"));
}

AddTaskDlg::~AddTaskDlg()
{
    if (m_plan)
        m_plan->Release();
}

// A null plan leaves a newly created, unfilled plan rather than none, so GetPlan returns an object
// after this call.
void AddTaskDlg::SetPlan(IVMSDataCruiseSchedule* plan)
{
    if (m_plan)
        m_plan->Release();
    m_plan = IVMSDataCruiseSchedule::CreateObject();
    if (plan)
        m_plan->Copy(plan, 1);
}

void AddTaskDlg::ReloadPlan()
{
    if (!m_plan)
        return;
    // Fetches into a separate object first, so that a failed request leaves the current plan
    // untouched.
    auto fresh = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
    if (DornGetCruiseSchedule(Server(), m_plan->GetID(), fresh.Get()) != 0)
        return;
    m_plan->Release();
    // Detach hands the reference over to m_plan; without it the smart pointer would release the
    // plan at the end of this method.
    m_plan = fresh.Detach();
}

// Takes over a changed plan only if it has the id of the one being edited. Other events are
// ignored, and the result is 0 either way.
int AddTaskDlg::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || !m_plan || event->GetCode() != 2 || event->GetSingleId() != 13 || !event->GetSecond())
        return 0;
    auto* plan = VMSDataCast<IVMSDataCruiseSchedule>(event->GetData());
    if (!plan || plan->GetID() != m_plan->GetID())
        return 0;
    // The new reference comes before the release because both pointers may name the same object,
    // which could otherwise be destroyed in between.
    plan->AddRef();
    m_plan->Release();
    m_plan = plan;
    return 0;
}

void AddTaskDlg::OnConfirmClick()
{
    if (!m_plan)
        return;
    auto copy = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
    // Items go into a copy, so a store that the server refuses does not leave the new item in
    // m_plan.
    copy->Copy(m_plan, 1);
    const QTime chosen = m_timeEdit->time();
    const QString wanted = chosen.toString(TimeFormat);
    for (IVMSData* d : copy->Items()->GetTable()) {
        auto* item = VMSDataCast<IVMSDataCruiseScheduleItem>(d);
        // A plan may not start two tasks at the same second. This test runs before the one for an
        // empty task box, so a taken time is reported even when there is no task to add.
        if (item && TimeOfDay(item->GetStartTime()) == wanted) {
            INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K5307_TimeIsExistCantBeAdded"),
                                                       INFRA::NotifierManager::Failure, QStringLiteral("#"));
            return;
        }
    }
    if (m_cbxTask->count() == 0)
        return;
    auto item = KelRefPtr<IVMSDataCruiseScheduleItem>::Adopt(IVMSDataCruiseScheduleItem::CreateObject());
    item->SetTaskID(m_cbxTask->currentData().toUInt());
    // The item carries today's date, but the check above looks at its time of day alone.
    item->SetStartTime(CKelTime(QDateTime(QDate::currentDate(), chosen)));
    item->SetName(m_cbxTask->currentText());
    copy->InsertItem(item.Get());
    if (DornUpdateCruiseSchedule(Server(), copy.Get()) == 0)
        INFRA::NotifierManager::instance()->notify(tr("K2354_Success"), tr("K2354_Success"), INFRA::NotifierManager::Success,
                                                   QStringLiteral("#"));
    else
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K2356_Fail"), INFRA::NotifierManager::Failure,
                                                   QStringLiteral("#"));
    // Runs after a failed store too, so the next time check works with what the server holds.
    ReloadPlan();
}
