#include "cruise/MonitorTaskDlg.h"

#include "cruise/CruiseLayouts.h"
#include "cruise/CruizeTaskPanel.h"
#include "groups/GroupChanWidget.h"
#include "preview/PanelView.h"
#include "preview/ViewSelectWnd.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDataView.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/VMSDelegate.h>

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

void Toast(const QString& title, const QString& text, int kind)
{
    INFRA::NotifierManager::instance()->notify(title, text, kind, QStringLiteral("#"));
}

// Row buttons of the channel table: 0 up, 1 down, 2 delete; shared by every dialog.
QVector<ActionInfo>* RowActions()
{
    static QVector<ActionInfo> actions{
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/up_normal.png"),
                   QCoreApplication::translate("MonitorTaskDlg", "K10489_MoveUp"), -1),
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/down_normal.png"),
                   QCoreApplication::translate("MonitorTaskDlg", "K10490_MoveDown"), -1),
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/delete_normal.png"),
                   QCoreApplication::translate("MonitorTaskDlg", "K0008_Delete"), -1)};
    return &actions;
}

class RowDelegate : public VMSDelegate
{
public:
    using VMSDelegate::VMSDelegate;
    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return index.column() == 4 ? RowActions() : nullptr;
    }
};

} // namespace

MonitorTaskDlg::MonitorTaskDlg(int mode, IVMSDataCruiseTask* task, QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , DornDispatcher(QStringLiteral("MonitorTaskDlg"), QSet<int>{13}, false)
{
    BuildForm();
    m_mode = mode != 0 ? 1 : 0;

    m_twGridInfo->setColumnCount(5);
    m_twGridInfo->setHorizontalHeaderLabels(
        {tr("K0864_Seq"), tr("K0623_Name"), tr("K6365_Interval"), tr("K0637_StreamType"), tr("K0474_Operation")});
    const int widths[5] = {40, 180, 150, 150, 100};
    for (int c = 0; c < 5; ++c)
        m_twGridInfo->setColumnWidth(c, widths[c]);
    m_twGridInfo->setSelectionMode(QAbstractItemView::SingleSelection);
    m_twGridInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_twGridInfo->setAlternatingRowColors(true);
    m_twGridInfo->setShowGrid(false);
    m_twGridInfo->verticalHeader()->hide();
    m_twGridInfo->verticalHeader()->setDefaultSectionSize(30);
    m_twGridInfo->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_twGridInfo->horizontalHeader()->setStretchLastSection(true);
    m_twGridInfo->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_twGridInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    m_delegate = new RowDelegate(m_twGridInfo, this, true);
    m_twGridInfo->setItemDelegate(m_delegate);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &MonitorTaskDlg::OnActionTriggered);

    m_task = IVMSDataCruiseTask::CreateObject();
    if (task) {
        m_task->Copy(task, 1);
        if (m_mode == 1)
            m_edtTaskName->setText(task->GetName());
        m_layout = CruiseTaskLayout(m_task);
    } else {
        m_layout = INFRA::VideoPanelLayout::GetPredefinedLayout(4);
        m_task->SetLayout(unsigned(m_layout.GetLayoutID()));
        m_task->SetUserDefined(false);
    }

    for (unsigned s = 0; s <= 2; ++s)
        m_cmbStreamType->addItem(StreamTypeText(s), s);
    m_cmbStreamType->setCurrentIndex(0);
    m_lineEditInterval->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[1-9][0-9]*")), m_lineEditInterval));
    m_lineEditInterval->setText(QStringLiteral("10"));
    SetTitle(m_mode == 0 ? tr("K5301_NewMonitorMission") : tr("K5302_ModifyMonitorMission"));
    m_menu = new QMenu(this);
    m_menu->addAction(tr("K0866_PreBtnDelete"))->setData(QStringLiteral("del"));
    m_menu->addAction(tr("K6498_ClearAll"))->setData(QStringLiteral("clear"));
    connect(m_menu, &QMenu::triggered, this, &MonitorTaskDlg::OnTableMenuTriggered);
    connect(m_twGridInfo, &QWidget::customContextMenuRequested, this, &MonitorTaskDlg::OnTableCustomContextMenuRequested);
    connect(m_twGridInfo, &QTableWidget::cellChanged, this, &MonitorTaskDlg::OnCellChanged);
    connect(m_twGridInfo, &QTableWidget::cellClicked, this, &MonitorTaskDlg::OnCellClicked);

    m_groupTree = new GroupChanWidget(m_toolBox, nullptr);
    m_groupTree->SetItemActionsVisible(false);
    m_groupTree->ReloadGroups();
    m_toolBox->addItem(m_groupTree, tr("K0453_DevGroup"));
    m_viewsTree = new PanelView(m_toolBox);
    m_viewsTree->SetActionButtonsVisible(false);
    m_viewsTree->LoadData();
    m_toolBox->addItem(m_viewsTree, tr("K0834_ViewManager"));
    connect(m_viewsTree, QOverload<IVMSData*>::of(&PanelView::on_treeViewView_doubleClicked), this,
            &MonitorTaskDlg::OnTreeViewDoubleClicked);
    m_toolBox->setCurrentIndex(0);
    connect(m_groupTree, QOverload<IVMSData*>::of(&GroupChanWidget::on_treeViewGroup_doubleClicked), this,
            &MonitorTaskDlg::OnTreeViewDoubleClicked);

    connect(m_btnViewSelect, &QToolButton::clicked, this, &MonitorTaskDlg::OnCustomizeLayout);
    connect(m_cmbStreamType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MonitorTaskDlg::OnCurrentCmbStreamTypeChanged);
    connect(m_lineEditInterval, &QLineEdit::editingFinished, this, &MonitorTaskDlg::OnTimeIntervalEditFinished);
    connect(m_btnConfirm, &QPushButton::clicked, this, &MonitorTaskDlg::OnConfirm);
    connect(m_btnCancel, &QPushButton::clicked, this, &MonitorTaskDlg::OnCancel);

    m_panel = new CruizeTaskPanel(m_widgetGrids);
    m_widgetGrids->layout()->addWidget(m_panel);
    m_panel->SetUsingMenu(false);
    m_panel->ApplyLayout(m_layout);
    m_panel->SetDefaultInterval(10);
    m_panel->SetDefaultStreamType(0);
    connect(m_panel, &CruizeTaskPanel::SignalGridViewChanged, this, &MonitorTaskDlg::OnSignalGridViewChanged);
    m_panel->SetTask(m_task);
    m_viewList = IVMSList::CreateObject();
    DornGetViewList(Server(), m_viewList);
    m_panel->SetViewList(m_viewList);
    if (m_mode == 1)
        OnSignalGridViewChanged(m_task, 0);

    m_edtTaskName->setMaxLength(32);
    if (m_mode == 0) {
        m_edtTaskName->clear();
        m_edtTaskName->setFocus();
        m_edtTaskName->setText(DefaultTaskName());
    }
}

MonitorTaskDlg::~MonitorTaskDlg()
{
    delete m_panel;
    m_panel = nullptr;
    delete m_picker;
    m_task->Release();
    m_viewList->Release();
}

void MonitorTaskDlg::BuildForm()
{
    QWidget* form = GetMainWidget();
    form->setObjectName(QStringLiteral("MonitorTaskDlg"));
    resize(900, 600);
    auto* row = new QHBoxLayout(form);
    m_toolBox = new QToolBox(form);
    m_toolBox->setObjectName(QStringLiteral("widgetGroupView"));
    m_toolBox->setFixedWidth(275);
    row->addWidget(m_toolBox);
    auto* line1 = new QFrame(form);
    line1->setObjectName(QStringLiteral("line1"));
    line1->setFrameShape(QFrame::VLine);
    row->addWidget(line1);
    auto* right = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    auto label = [&](const char* name, const char* text) {
        auto* l = new QLabel(tr(text), form);
        l->setObjectName(QString::fromLatin1(name));
        head->addWidget(l);
    };
    label("labTaskName", "K5303_MissionName");
    m_edtTaskName = new QLineEdit(form);
    m_edtTaskName->setObjectName(QStringLiteral("edtTaskName"));
    m_edtTaskName->setMinimumWidth(160);
    head->addWidget(m_edtTaskName);
    label("labStreamType", "K0637_StreamType");
    m_cmbStreamType = new QComboBox(form);
    m_cmbStreamType->setObjectName(QStringLiteral("cmbStreamType"));
    head->addWidget(m_cmbStreamType);
    label("labelTimeInterval", "K6365_Interval");
    m_lineEditInterval = new QLineEdit(form);
    m_lineEditInterval->setObjectName(QStringLiteral("lineEdit_timeinterval"));
    head->addWidget(m_lineEditInterval);
    head->addStretch();
    m_btnViewSelect = new QToolButton(form);
    m_btnViewSelect->setObjectName(QStringLiteral("btnViewSelect"));
    m_btnViewSelect->setMinimumSize(36, 36);
    m_btnViewSelect->setAutoRaise(true);
    head->addWidget(m_btnViewSelect);
    right->addLayout(head);
    m_widgetGrids = new QWidget(form);
    m_widgetGrids->setObjectName(QStringLiteral("widgetGrids"));
    auto* gridsLayout = new QVBoxLayout(m_widgetGrids);
    gridsLayout->setContentsMargins(0, 0, 0, 0);
    right->addWidget(m_widgetGrids, 5);
    m_twGridInfo = new QTableWidget(form);
    m_twGridInfo->setObjectName(QStringLiteral("twGridInfo"));
    right->addWidget(m_twGridInfo, 3);
    auto* line2 = new QFrame(form);
    line2->setObjectName(QStringLiteral("line2"));
    line2->setFrameShape(QFrame::HLine);
    right->addWidget(line2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnConfirm = new QPushButton(tr("K0420_Confirm"), form);
    m_btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    m_btnCancel = new QPushButton(tr("K0421_Cancel"), form);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_btnConfirm);
    buttons->addWidget(m_btnCancel);
    right->addLayout(buttons);
    row->addLayout(right, 1);
}

QString MonitorTaskDlg::StreamTypeText(unsigned type)
{
    switch (type) {
    case 0:
        return tr("K6920_AutoSelectStream");
    case 1:
        return tr("K0435_MainStream");
    case 2:
        return tr("K0436_SubStream");
    default:
        return QStringLiteral("--");
    }
}

QString MonitorTaskDlg::DefaultTaskName()
{
    auto tasks = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetCruiseTaskList(Server(), tasks.Get());
    QSet<QString> names;
    for (int i = 0; i < tasks->GetCount(); ++i)
        if (auto* t = VMSDataCast<IVMSDataCruiseTask>(tasks->GetDataByIndex(i)))
            names.insert(t->GetName());
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("Task %1").arg(n);
        if (!names.contains(candidate))
            return candidate;
    }
}

unsigned MonitorTaskDlg::RowId(int row) const
{
    QTableWidgetItem* item = m_twGridInfo->item(row, 0);
    return item ? item->data(Qt::UserRole).toUInt() : 0;
}

void MonitorTaskDlg::OnSignalGridViewChanged(IVMSDataCruiseTask* task, int gridindex)
{
    m_filling = true;
    m_twGridInfo->clearContents();
    m_twGridInfo->setRowCount(0);
    if (task) {
        auto items = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        task->GetGridItems(items.Get(), gridindex);
        m_twGridInfo->setRowCount(items->GetCount());
        for (int row = 0; row < items->GetCount(); ++row) {
            auto* c = VMSDataCast<IVMSDataCruiseChan>(items->Get(row));
            auto* seq = new QTableWidgetItem(QString::number(row + 1));
            seq->setData(Qt::UserRole, c->GetID());
            seq->setFlags(seq->flags() & ~Qt::ItemIsEditable);
            auto* name = new QTableWidgetItem(c->GetName());
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            auto* interval = new QTableWidgetItem(QString::number(c->GetTimeInterval()));
            auto* stream = new QTableWidgetItem(StreamTypeText(c->GetStreamType()));
            stream->setData(Qt::UserRole, c->GetStreamType());
            stream->setFlags(stream->flags() & ~Qt::ItemIsEditable);
            auto* ops = new QTableWidgetItem;
            ops->setFlags(ops->flags() & ~Qt::ItemIsEditable);
            m_twGridInfo->setItem(row, 0, seq);
            m_twGridInfo->setItem(row, 1, name);
            m_twGridInfo->setItem(row, 2, interval);
            m_twGridInfo->setItem(row, 3, stream);
            m_twGridInfo->setItem(row, 4, ops);
        }
    }
    m_filling = false;
}

void MonitorTaskDlg::Refill()
{
    OnSignalGridViewChanged(m_panel->GetTask(), m_panel->GetCurrentGrid());
    m_panel->update();
    for (QWidget* w : m_panel->findChildren<QWidget*>(QStringLiteral("cruiseCellOverlay")))
        w->update();
}

void MonitorTaskDlg::OnCustomizeLayout()
{
    if (!m_picker) {
        m_picker = new ViewSelectWnd(m_widgetGrids);
        connect(m_picker, &ViewSelectWnd::selectView, this, &MonitorTaskDlg::OnSelectGridView);
        connect(m_picker, &ViewSelectWnd::selectCustomizedGrid, this, &MonitorTaskDlg::OnSelectCustomizedGrid);
    }
    if (m_picker->isVisible()) {
        m_picker->hide();
        return;
    }
    const QPoint at = m_btnViewSelect->mapToGlobal(QPoint(0, 0));
    const int left = at.x() - 270;
    const int top = at.y() + m_btnViewSelect->height() + 40;
    m_picker->setGeometry(QRect(QPoint(left, top), QPoint(left + 300, top + 300)));
    m_picker->SetMaxWindowNum(128);
    auto layouts = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Server(), VMSType::Layout, layouts.Get());
    m_picker->SetCustomizedGridCount(layouts->GetCount());
    m_picker->UpdateCustomizedGridTips();
    m_picker->show();
    m_picker->raise();
}

void MonitorTaskDlg::OnSelectGridView(uint gv)
{
    const INFRA::VideoPanelLayout layout = INFRA::VideoPanelLayout::GetPredefinedLayout(int(gv));
    if (!layout.IsValidLayout())
        return;
    m_panel->ApplyLayout(layout);
    m_layout = layout;
}

void MonitorTaskDlg::OnSelectCustomizedGrid(uint gv)
{
    auto layouts = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Server(), VMSType::Layout, layouts.Get());
    auto* stored = gv >= 1 ? VMSDataCast<IVMSDataPanelLayout>(layouts->GetDataByIndex(int(gv) - 1)) : nullptr;
    if (!stored)
        return;
    INFRA::VideoPanelLayout layout;
    layout.SetBases(stored->GetWidth(), stored->GetHeight(), false);
    layout.CopyFrom(stored);
    layout.SetSysLayout(false);
    layout.SetLayoutId(int(stored->GetID()));
    m_panel->ApplyLayout(layout);
    m_layout = layout;
}

void MonitorTaskDlg::OnTableCustomContextMenuRequested(const QPoint&)
{
    m_menu->popup(QCursor::pos());
}

void MonitorTaskDlg::OnTableMenuTriggered(QAction* action)
{
    IVMSDataCruiseTask* task = m_panel->GetTask();
    if (!task || !action)
        return;
    const QString what = action->data().toString();
    if (what == QLatin1String("del")) {
        if (m_twGridInfo->currentRow() < 0)
            return;
        task->DeleteItemByID(int(RowId(m_twGridInfo->currentRow())));
    } else if (what == QLatin1String("clear")) {
        task->DeleteItemsByGridIndex(m_panel->GetCurrentGrid());
    }
    Refill();
}

void MonitorTaskDlg::OnCellChanged(int row, int column)
{
    IVMSDataCruiseTask* task = m_panel ? m_panel->GetTask() : nullptr;
    if (m_filling || !task || (column != 2 && column != 3))
        return;
    IVMSDataCruiseChan* c = task->GetCruiseChnByID(int(RowId(row)));
    QTableWidgetItem* cell = m_twGridInfo->item(row, column);
    if (!c || !cell)
        return;
    m_filling = true;
    if (column == 2) {
        bool ok = false;
        const int value = cell->text().toInt(&ok);
        if (ok && value >= MinInterval && value <= MaxInterval)
            c->SetTimeInterval(unsigned(value));
        else
            cell->setText(QString::number(c->GetTimeInterval()));
    } else {
        c->SetStreamType(cell->data(Qt::UserRole).toUInt());
        cell->setText(StreamTypeText(c->GetStreamType()));
    }
    m_filling = false;
}

void MonitorTaskDlg::OnCellClicked(int row, int column)
{
    if (column != 3 || !m_twGridInfo->item(row, column))
        return;
    auto* box = new QComboBox(m_twGridInfo);
    for (unsigned s = 0; s <= 2; ++s)
        box->addItem(StreamTypeText(s), s);
    box->setCurrentIndex(box->findData(m_twGridInfo->item(row, column)->data(Qt::UserRole)));
    m_twGridInfo->setCellWidget(row, column, box);
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this, row, column, box](int) {
        if (QTableWidgetItem* cell = m_twGridInfo->item(row, column)) {
            m_filling = true;
            cell->setText(box->currentText());
            m_filling = false;
            cell->setData(Qt::UserRole, box->currentData());
        }
        m_twGridInfo->removeCellWidget(row, column);
    });
    box->showPopup();
}

void MonitorTaskDlg::OnCurrentCmbStreamTypeChanged(int index)
{
    m_panel->SetDefaultStreamType(m_cmbStreamType->itemData(index).toInt());
}

void MonitorTaskDlg::OnTimeIntervalEditFinished()
{
    int value = m_lineEditInterval->text().toInt();
    if (value < MinInterval)
        value = MinInterval;
    else if (value > MaxInterval)
        value = MaxInterval;
    m_lineEditInterval->setText(QString::number(value));
    m_panel->SetDefaultInterval(value);
}

void MonitorTaskDlg::OnTreeViewDoubleClicked(IVMSData* data)
{
    if (!data)
        return;
    int source = -1;
    if (data->GetObjectID() == VMSType::Group)
        source = PreviewDragDropMSg::SourceGroup;
    else if (data->GetObjectID() == VMSType::View)
        source = PreviewDragDropMSg::SourceView;
    else
        return;
    auto* msg = new PreviewDragDropMSg;
    msg->SetSourceType(source);
    msg->SetIDs({data->GetID()});
    msg->SetFlags(1);
    const QString json = QString::fromStdString(msg->ToJsonString());
    msg->Release();
    m_panel->ResetChannels();
    m_panel->OnDropGridData(m_panel->GetCurrentGrid(), json);
}

void MonitorTaskDlg::Swap(unsigned idA, unsigned idB)
{
    IVMSArray* chans = m_panel->GetTask()->GetChans();
    int a = -1, b = -1;
    for (int i = 0; i < chans->GetCount(); ++i) {
        if (chans->Get(i)->GetID() == idA && a < 0)
            a = i;
        if (chans->Get(i)->GetID() == idB && b < 0)
            b = i;
    }
    if (a < 0 || b < 0 || a == b)
        return;
    auto first = KelRefPtr<IVMSData>::Retain(chans->Get(a));
    auto second = KelRefPtr<IVMSData>::Retain(chans->Get(b));
    chans->Set(a, second.Get());
    chans->Set(b, first.Get());
}

void MonitorTaskDlg::OnActionTriggered(QAbstractItemView*, const QModelIndex& index, int action)
{
    IVMSDataCruiseTask* task = m_panel->GetTask();
    if (!task || m_panel->GetCurrentGrid() < 0 || !index.isValid())
        return;
    const int row = index.row();
    const int rows = m_twGridInfo->rowCount();
    if (action == 0 && row > 0)
        Swap(RowId(row), RowId(row - 1));
    else if (action == 1 && row < rows - 1)
        Swap(RowId(row), RowId(row + 1));
    else if (action == 2)
        task->DeleteItemByID(int(RowId(row)));
    Refill();
}

bool MonitorTaskDlg::Save()
{
    const QString name = m_edtTaskName->text().trimmed();
    if (name.isEmpty()) {
        Toast(tr("K2356_Fail"), tr("K0648_NameCanNotBeEmpty"), 1);
        return false;
    }
    IVMSDataCruiseTask* task = m_panel->GetTask();
    if (!task)
        return false;
    // Channels of windows the layout lacks go first, so that no task is stored empty.
    const int windows = m_panel->GetGridLayout().GetGridCount();
    QList<IVMSData*> outside;
    for (IVMSData* d : task->GetChans()->GetTable())
        if (auto* c = VMSDataCast<IVMSDataCruiseChan>(d); c && int(c->GetGridNumber()) > windows - 1)
            outside << d;
    for (IVMSData* d : outside)
        task->GetChans()->Delete(d);
    if (task->GetChans()->GetCount() == 0) {
        Toast(tr("K2356_Fail"), tr("K8323_PleaseSelectOneChannel"), 1);
        return false;
    }
    task->SetName(name);
    task->SetLayout(unsigned(m_panel->GetGridLayout().GetLayoutID()));
    task->SetUserDefined(!m_panel->GetGridLayout().IsSysLayout());
    m_lastResult = m_mode == 0 ? DornCreateData(Server(), VMSCategory::Cruise, task)
                               : DornUpdateData(Server(), VMSCategory::Cruise, task);
    if (m_lastResult == DornResult::NameExists) {
        Toast(tr("K2356_Fail"), tr("K5318_CruiseTaskIsExisted"), 1);
        return false;
    }
    if (m_lastResult != 0) {
        Toast(tr("K2356_Fail"), tr("K2356_Fail"), 1);
        return false;
    }
    return true;
}

void MonitorTaskDlg::OnConfirm()
{
    if (!Save())
        return;
    m_saved = true;
    accept();
}

void MonitorTaskDlg::OnClose()
{
    if (m_saved) {
        reject();
        return;
    }
    IVMSDataCruiseTask* task = m_panel->GetTask();
    bool unchanged = !m_panel->IsModified() && task && m_edtTaskName->text() == task->GetName() &&
                     m_panel->GetGridLayout().GetLayoutID() == int(task->GetLayout());
    if (unchanged) {
        auto stored = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
        unchanged = DornGetCruiseTask(Server(), task->GetID(), stored.Get()) == 0 && stored->Equals(task);
    }
    if (!unchanged && INFRA::MessageBox::Warning(this, tr("K4604_LbWarning"), tr("K10457_ExitNote"),
                                                 QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    reject();
}
