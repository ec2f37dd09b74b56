#include "cruise/MonitorProjectDlg.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimeEdit>

namespace {
DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}
const QString TimeFormat = QStringLiteral("hh:mm:ss");

void Toast(const QString& title, const QString& text, int kind)
{
    INFRA::NotifierManager::instance()->notify(title, text, kind, QStringLiteral("#"));
}
} // namespace

MonitorProjectDlg::MonitorProjectDlg(int mode, IVMSDataCruiseSchedule* plan, QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    m_mode = mode != 0 ? 1 : 0;
    m_plan = IVMSDataCruiseSchedule::CreateObject();
    if (plan)
        m_plan->Copy(plan, 1);
    m_tasks = IVMSList::CreateObject();

    QWidget* form = GetMainWidget();
    form->setObjectName(QStringLiteral("MonitorProjectDlg"));
    resize(549, 315);
    auto* grid = new QGridLayout(form);
    grid->setSpacing(20);
    auto label = [form](const char* name, const char* text) {
        auto* l = new QLabel(tr(text), form);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_labProjectName = label("labProjectName", "K5314_ProjectName");
    m_edtProjectName = new QLineEdit(form);
    m_edtProjectName->setObjectName(QStringLiteral("edtProjectName"));
    m_labTaskNameList = label("labTaskNameList", "K5303_MissionName");
    m_cmbTaskName = new QComboBox(form);
    m_cmbTaskName->setObjectName(QStringLiteral("cmbTaskName"));
    m_labStartTime = label("labStartTime", "K8015_Starttime");
    m_timeStart = new QTimeEdit(form);
    m_timeStart->setObjectName(QStringLiteral("timeStart"));
    m_timeStart->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto button = [form](QPushButton* b, const char* name, const char* text) {
        b->setObjectName(QString::fromLatin1(name));
        b->setText(tr(text));
        b->setMinimumWidth(110);
        return b;
    };
    m_btnAddTask = button(new QPushButton(form), "btnAddTask", "K0007_Add");
    m_btnDeleteTask = button(new QPushButton(form), "btnDeleteTask", "K0008_Delete");
    m_btnUpdateTime = button(new AutoPushButton(form), "btnUpdateTime", "K6331_UpdateTime");
    m_btnCancelOpt = button(new QPushButton(form), "btnCancelOpt", "K0010_Cancel");
    m_twProjectAttribute = new QTableWidget(form);
    m_twProjectAttribute->setObjectName(QStringLiteral("twProjectAttribute"));
    grid->addWidget(m_labProjectName, 0, 0);
    grid->addWidget(m_edtProjectName, 0, 1, 1, 2);
    grid->addWidget(m_labTaskNameList, 1, 0);
    grid->addWidget(m_cmbTaskName, 1, 1, 1, 2);
    grid->addWidget(m_labStartTime, 2, 0);
    grid->addWidget(m_timeStart, 2, 1, 1, 2);
    grid->addWidget(m_btnAddTask, 3, 1);
    grid->addWidget(m_btnDeleteTask, 3, 2);
    grid->addWidget(m_btnUpdateTime, 4, 1);
    grid->addWidget(m_btnCancelOpt, 4, 2);
    grid->addWidget(m_twProjectAttribute, 0, 3, 5, 1);
    grid->setColumnStretch(3, 1);

    if (m_mode == 1 && plan)
        m_edtProjectName->setText(plan->GetName());
    m_twProjectAttribute->setColumnCount(3);
    m_twProjectAttribute->setHorizontalHeaderLabels({tr("K0864_Seq"), tr("K5303_MissionName"), tr("K3703_StartTime")});
    m_twProjectAttribute->setColumnWidth(0, 40);
    m_twProjectAttribute->setColumnWidth(1, 100);
    m_twProjectAttribute->setColumnWidth(2, 100);
    m_twProjectAttribute->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_twProjectAttribute->setSelectionMode(QAbstractItemView::SingleSelection);
    m_twProjectAttribute->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_twProjectAttribute->setAlternatingRowColors(true);
    m_twProjectAttribute->setShowGrid(false);
    m_twProjectAttribute->verticalHeader()->hide();
    m_twProjectAttribute->verticalHeader()->setDefaultSectionSize(30);
    m_twProjectAttribute->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_twProjectAttribute->horizontalHeader()->setStretchLastSection(true);
    SetTitle(m_mode == 0 ? tr("K5304_NewMonitorProject") : tr("K5305_ModifyMonitorProject"));

    DornGetCruiseTaskList(Server(), m_tasks);
    for (int i = 0; i < m_tasks->GetCount(); ++i)
        if (auto* t = VMSDataCast<IVMSDataCruiseTask>(m_tasks->GetDataByIndex(i)))
            m_cmbTaskName->addItem(t->GetName(), QVariant::fromValue(t->GetID()));
    m_timeStart->setTime(QTime::currentTime());
    m_btnUpdateTime->setEnabled(false);
    for (IVMSData* d : m_plan->Items()->GetTable()) {
        auto* item = VMSDataCast<IVMSDataCruiseScheduleItem>(d);
        if (!item)
            continue;
        auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
        const QString name = DornGetCruiseTask(Server(), item->GetTaskID(), task.Get()) == 0 ? task->GetName() : QString();
        AppendRow(name, item->TimeOfDay());
    }

    connect(m_btnAddTask, &QPushButton::clicked, this, &MonitorProjectDlg::OnAddTask);
    connect(m_btnDeleteTask, &QPushButton::clicked, this, &MonitorProjectDlg::OnDeleteTask);
    connect(m_btnUpdateTime, &QPushButton::clicked, this, &MonitorProjectDlg::OnUpdateTime);
    connect(m_btnCancelOpt, &QPushButton::clicked, this, &MonitorProjectDlg::OnCancelOpt);
    connect(m_twProjectAttribute, &QTableWidget::itemSelectionChanged, this,
            &MonitorProjectDlg::OntwProjectAttributeItemSelectionChanged);
    connect(m_twProjectAttribute, &QTableWidget::itemDoubleClicked, this,
            &MonitorProjectDlg::OnTwProjectAttributeItemDoubleClicked);
    SetDefaultButton(1);
    m_edtProjectName->setMaxLength(32);
    if (m_mode == 0) {
        m_edtProjectName->clear();
        m_edtProjectName->setFocus();
    }
}

MonitorProjectDlg::~MonitorProjectDlg()
{
    m_plan->Release();
    m_tasks->Release();
}

void MonitorProjectDlg::AppendRow(const QString& task, const QString& time)
{
    const int row = m_twProjectAttribute->rowCount();
    m_twProjectAttribute->insertRow(row);
    m_twProjectAttribute->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
    m_twProjectAttribute->setItem(row, 1, new QTableWidgetItem(task));
    m_twProjectAttribute->setItem(row, 2, new QTableWidgetItem(time));
    // The task column grows to show its longest name whole.
    const int need = m_twProjectAttribute->fontMetrics().horizontalAdvance(task) + 12;
    m_twProjectAttribute->setColumnWidth(1, qMax(m_twProjectAttribute->columnWidth(1), need));
}

bool MonitorProjectDlg::TimeTaken(const QString& time) const
{
    for (int r = 0; r < m_twProjectAttribute->rowCount(); ++r)
        if (m_twProjectAttribute->item(r, 2) && m_twProjectAttribute->item(r, 2)->text() == time)
            return true;
    return false;
}

void MonitorProjectDlg::Renumber()
{
    for (int r = 0; r < m_twProjectAttribute->rowCount(); ++r)
        m_twProjectAttribute->item(r, 0)->setText(QString::number(r + 1));
}

void MonitorProjectDlg::OnAddTask()
{
    if (m_cmbTaskName->currentIndex() < 0 || m_cmbTaskName->currentText().isEmpty()) {
        Toast(tr("K4602_LbTitle"), tr("K5306_PleaseSelectaTaskFirstly"), 0);
        return;
    }
    const QString time = m_timeStart->time().toString(TimeFormat);
    if (TimeTaken(time)) {
        // A refusal: shown as a failure.
        Toast(tr("K2356_Fail"), tr("K5307_TimeIsExistCantBeAdded"), 1);
        return;
    }
    AppendRow(m_cmbTaskName->currentText(), time);
}

void MonitorProjectDlg::OnDeleteTask()
{
    const int row = m_twProjectAttribute->currentRow();
    if (row < 0) {
        Toast(tr("K4602_LbTitle"), tr("K5308_PleaseSelectASubItemFirst"), 0);
        return;
    }
    if (INFRA::MessageBox::Warning(this, tr("K4602_LbTitle"), tr("K5309_AreYouSureToDeleteThisItem"),
                                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    m_twProjectAttribute->removeRow(row);
    Renumber();
}

void MonitorProjectDlg::OnUpdateTime()
{
    const int row = m_twProjectAttribute->currentRow();
    if (row < 0) {
        Toast(tr("K4602_LbTitle"), tr("K5308_PleaseSelectASubItemFirst"), 1);
        return;
    }
    if (m_cmbTaskName->currentIndex() < 0 || m_cmbTaskName->currentText().isEmpty()) {
        Toast(tr("K4602_LbTitle"), tr("K5306_PleaseSelectaTaskFirstly"), 1);
        return;
    }
    const QString time = m_timeStart->time().toString(TimeFormat);
    // The row's own time is no clash: a row may change its task and keep its time.
    for (int r = 0; r < m_twProjectAttribute->rowCount(); ++r) {
        if (r != row && m_twProjectAttribute->item(r, 2)->text() == time) {
            Toast(tr("K2356_Fail"), tr("K5307_TimeIsExistCantBeAdded"), 1);
            return;
        }
    }
    m_twProjectAttribute->item(row, 1)->setText(m_cmbTaskName->currentText());
    m_twProjectAttribute->item(row, 2)->setText(time);
}

void MonitorProjectDlg::OnCancelOpt()
{
    if (m_cmbTaskName->count() > 0)
        m_cmbTaskName->setCurrentIndex(-1);
    m_timeStart->setTime(QTime::currentTime());
    m_btnAddTask->setEnabled(true);
    m_btnUpdateTime->setEnabled(false);
}

void MonitorProjectDlg::OntwProjectAttributeItemSelectionChanged()
{
    ShowSelectedTaskInfo();
    m_btnAddTask->setEnabled(true);
    m_btnUpdateTime->setEnabled(false);
}

void MonitorProjectDlg::OnTwProjectAttributeItemDoubleClicked(QTableWidgetItem*)
{
    ShowSelectedTaskInfo();
    m_btnAddTask->setEnabled(false);
    m_btnUpdateTime->setEnabled(true);
}

void MonitorProjectDlg::ShowSelectedTaskInfo()
{
    const int row = m_twProjectAttribute->currentRow();
    if (row < 0)
        return;
    m_cmbTaskName->setCurrentIndex(m_cmbTaskName->findText(m_twProjectAttribute->item(row, 1)->text()));
    m_timeStart->setTime(QTime::fromString(m_twProjectAttribute->item(row, 2)->text(), TimeFormat));
}

bool MonitorProjectDlg::Save()
{
    m_plan->Items()->Clear();
    const QString name = m_edtProjectName->text().trimmed();
    if (name.isEmpty()) {
        Toast(tr("K2356_Fail"), tr("K0648_NameCanNotBeEmpty"), 1);
        return false;
    }
    m_plan->SetName(name);
    if (m_twProjectAttribute->rowCount() == 0) {
        Toast(tr("K2356_Fail"), tr("K5306_PleaseSelectaTaskFirstly"), 1);
        return false;
    }
    for (int r = 0; r < m_twProjectAttribute->rowCount(); ++r) {
        auto item = KelRefPtr<IVMSDataCruiseScheduleItem>::Adopt(IVMSDataCruiseScheduleItem::CreateObject());
        const int entry = m_cmbTaskName->findText(m_twProjectAttribute->item(r, 1)->text(), Qt::MatchExactly);
        item->SetTaskID(entry >= 0 ? m_cmbTaskName->itemData(entry).toUInt() : 0u);
        const QTime t = QTime::fromString(m_twProjectAttribute->item(r, 2)->text(), TimeFormat);
        item->SetStartTime(CKelTime(QDateTime(QDate::currentDate(), t)));
        m_plan->InsertItem(item.Get());
    }
    const int rc = m_mode == 0 ? DornCreateData(Server(), VMSCategory::Cruise, m_plan)
                               : DornUpdateData(Server(), VMSCategory::Cruise, m_plan);
    if (rc == DornResult::NameExists) {
        Toast(tr("K2356_Fail"), tr("K5318_CruiseTaskIsExisted"), 1);
        return false;
    }
    if (rc != 0) {
        Toast(tr("K2356_Fail"), tr("K2356_Fail"), 1);
        return false;
    }
    return true;
}

void MonitorProjectDlg::OnConfirm()
{
    if (Save())
        accept();
}
