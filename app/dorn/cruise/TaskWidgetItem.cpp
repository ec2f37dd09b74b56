#include "cruise/TaskWidgetItem.h"

#include "cruise/CruiseLayouts.h"
#include "cruise/CruizeTaskPanel.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>

#include <QGridLayout>
#include <QVariant>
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
} // namespace

TaskWidgetItem::TaskWidgetItem(QWidget* parent) : QWidget(parent)
{
    qRegisterMetaType<IVMSDataCruiseScheduleItem*>("IVMSDataCruiseScheduleItem*");
    setObjectName(QStringLiteral("TaskWidgetItemClass"));
    setWindowTitle(QStringLiteral("TaskWidgetItem"));
    resize(200, 180);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("widgetTask"));
    box->setAttribute(Qt::WA_StyledBackground);
    column->addWidget(box, 1);
    auto* inner = new QVBoxLayout(box);
    inner->setContentsMargins(6, 6, 6, 6);
    inner->setSpacing(6);
    m_widgetGrid = new QWidget(box);
    m_widgetGrid->setObjectName(QStringLiteral("widgetGrid"));
    m_widgetGrid->setMinimumSize(180, 90);
    auto* grid = new QGridLayout(m_widgetGrid);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_widgetGrid, 1);
    auto* nameRow = new QHBoxLayout;
    m_lblTask = new QLabel(box);
    m_lblTask->setObjectName(QStringLiteral("lblTask"));
    m_btnDele = new QPushButton(box);
    m_btnDele->setObjectName(QStringLiteral("btnDele"));
    m_btnDele->setMaximumSize(20, 20);
    m_btnDele->setMinimumSize(20, 20);
    m_btnDele->setProperty("uitype", QStringLiteral("LiteButton"));
    nameRow->addWidget(m_lblTask);
    nameRow->addStretch();
    nameRow->addWidget(m_btnDele);
    inner->addLayout(nameRow);
    auto* timeRow = new QHBoxLayout;
    timeRow->setContentsMargins(6, 0, 6, 0);
    timeRow->setSpacing(2);
    m_lblTime = new QLabel(this);
    m_lblTime->setObjectName(QStringLiteral("lblTime"));
    m_lblTime->setText(tr("K3703_StartTime"));
    m_timeEdt = new QTimeEdit(this);
    m_timeEdt->setObjectName(QStringLiteral("timeEdt"));
    m_timeEdt->setDisplayFormat(TimeFormat);
    m_timeEdt->setFixedWidth(74);
    // The tile is 200 pixels wide: the time row uses a smaller font so both parts fit whole.
    QFont small = m_timeEdt->font();
    small.setPixelSize(11);
    m_timeEdt->setFont(small);
    m_lblTime->setFont(small);
    m_lblTime->setMinimumWidth(m_lblTime->sizeHint().width());
    timeRow->addWidget(m_lblTime);
    timeRow->addStretch();
    timeRow->addWidget(m_timeEdt);
    column->addLayout(timeRow);
    setStyleSheet(QStringLiteral(
        "#widgetTask{border:1px solid #888888;}#widgetTask:hover{border:1px solid #1d6dc3;}"
        "#widgetTask:focus{border:1px solid #1d6dc3;}"
        "#btnDele{border-image:url(:res/default/image/videowall/delete_videowall.png);}"));
    connect(m_btnDele, &QPushButton::clicked, this, &TaskWidgetItem::OnDelTask);
    connect(m_timeEdt, &QTimeEdit::editingFinished, this, &TaskWidgetItem::OnFinished);

    m_panel = new CruizeTaskPanel(m_widgetGrid);
    m_panel->SetUsingMenu(false);
    m_panel->ApplyLayout(INFRA::VideoPanelLayout::GetPredefinedLayout(4));
    m_panel->setEnabled(false);
    grid->addWidget(m_panel, 0, 0);
}

void TaskWidgetItem::SetData(unsigned planId, IVMSDataCruiseScheduleItem* item)
{
    if (!item)
        return;
    m_item = item;
    m_planId = planId;
    auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
    if (DornGetCruiseTask(Server(), item->GetTaskID(), task.Get()) != 0)
        task->Clear();
    m_panel->SetTask(task.Get());
    m_panel->ApplyLayout(CruiseTaskLayout(task.Get()));
    m_lblTask->setText(item->GetName());
    const CKelTime start = item->GetStartTime();
    m_timeEdt->setTime(QTime(start.GetHour(), start.GetMinute(), start.GetSecond()));
}

void TaskWidgetItem::OnDelTask()
{
    if (m_item && m_planId)
        emit signalDelTask(m_item);
}

void TaskWidgetItem::OnFinished()
{
    if (!m_item || !m_planId)
        return;
    auto plan = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
    DornGetCruiseSchedule(Server(), m_planId, plan.Get());
    const QString edited = m_timeEdt->time().toString(TimeFormat);
    const CKelTime own = m_item->GetStartTime();
    const QTime ownTime(own.GetHour(), own.GetMinute(), own.GetSecond());
    for (IVMSData* d : plan->Items()->GetTable()) {
        auto* other = VMSDataCast<IVMSDataCruiseScheduleItem>(d);
        if (!other)
            continue;
        const CKelTime t = other->GetStartTime();
        if (QTime(t.GetHour(), t.GetMinute(), t.GetSecond()).toString(TimeFormat) != edited)
            continue;
        // The item's own time is no clash: an unchanged edit shows nothing.
        if (edited == ownTime.toString(TimeFormat))
            return;
        m_timeEdt->setTime(ownTime);
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K10464_TimeConfilict"),
                                                   INFRA::NotifierManager::Failure, QStringLiteral("#"));
        return;
    }
    emit signalUpdTask(m_item, m_timeEdt->time());
}
