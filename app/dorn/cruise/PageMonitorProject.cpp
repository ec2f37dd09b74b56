/*
 * Builds a page with two tabs, one for cruise tasks and one for the plans made of them, each with
 * a checkable tree on the left and the details of the current row on the right. User actions write
 * to the server and leave the rows alone; the trees are filled in OnDataInitEvent and then follow
 * the events that reach OnDataChangeEvent. Both paths reuse the handlers for a pressed row to
 * refresh details, hints and buttons. Changes to a plan are made on a copy, so the object held by
 * the tree stays as it was when a store fails.
 */
#include "cruise/PageMonitorProject.h"

#include "core/VMSAppEvent.h"
#include "cruise/AddTaskDlg.h"
#include "cruise/AddTaskItem.h"
#include "cruise/CruiseTreeView.h"
#include "cruise/MonitorTaskDlg.h"
#include "cruise/TaskWidgetItem.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/FlowLayout.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/StatePushButton.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSUtility.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Asked for again on each call instead of being kept, so no stale handle is held here. Without an
// application object the result is null, and callers pass it on as it is.
DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

void NotifyFail(const QString& text)
{
    // A free function has no tr() of its own, so the title is looked up in the translation context
    // of PageMonitorProject.
    INFRA::NotifierManager::instance()->notify(PageMonitorProject::tr("K2356_Fail"), text, INFRA::NotifierManager::Failure,
                                               QStringLiteral("#"));
}

// The edit button of a tree row (size 20; its position 0 is the action reported).
QVector<ActionInfo>* EditActions()
{
    // Static, because the caller gets a pointer to the list: it has to outlive the call, and both
    // trees share this one list.
    static QVector<ActionInfo> actions{ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"),
                                                  QString(), -1)};
    return &actions;
}

// Row buttons only under the mouse.
class TreeDelegate : public VMSDelegate
{
public:
    using VMSDelegate::VMSDelegate;
    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Null stands for a row without buttons, so the edit button appears and goes as the
        // mouse-over state of the row changes.
        return (option.state & QStyle::State_MouseOver) ? EditActions() : nullptr;
    }
};

QString TaskName(const IVMSData* d)
{
    // The cast gives null for a null pointer as well as for another type, and both end in an empty
    // name. OnDataChangeEvent relies on this when it compares names.
    const auto* t = dynamic_cast<const IVMSDataCruiseTask*>(d);
    return t ? t->GetName() : QString();
}

} // namespace

PageMonitorProject::PageMonitorProject(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageMonitorProject"), QSet<int>{13, 3}, false)
{
    setObjectName(QStringLiteral("PageMonitorProject"));
    setWindowTitle(tr("K0029_MonitorProject"));
    SetLabelText(tr("K0029_MonitorProject"));
    const QPixmap icon = VMSUtility::clip(300, 0, 30, 30, VMSUtility::GetStyleFolder() + QStringLiteral("image/common/tabicon.png"));
    SetIcon(0, icon);
    SetIcon(2, icon);
    // The order matters: InitPage sets texts, delegates and connections on widgets that BuildForm
    // creates, and puts the tile layout on m_contents.
    BuildForm();
    InitPage();
}

PageMonitorProject::~PageMonitorProject()
{
    // Runs before the base class destructors delete the child widgets, so the layout and the tiles
    // in it still exist at this point.
    m_tiles->clearAll();
}

// Creates the widgets and their layouts only. Button texts, table columns, delegates and
// connections follow in InitPage.
void PageMonitorProject::BuildForm()
{
    resize(800, 600);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tabWidget->setMinimumWidth(280);
    outer->addWidget(m_tabWidget);

    // Builds the left column that both tabs share and stores the new widgets in the members passed
    // by reference. The names are used by position: create button, delete button, wrapper of the
    // check box, check box, tree. The row layout is returned so that the caller can add its own
    // right side.
    auto makeSide = [this](QWidget* tab, INFRA::StatePushButton*& create, INFRA::StatePushButton*& remove, QCheckBox*& all,
                           CruiseTreeView*& tree, const char* names[5]) {
        auto* row = new QHBoxLayout(tab);
        auto* left = new QVBoxLayout;
        auto* buttons = new QHBoxLayout;
        create = new INFRA::StatePushButton(tab);
        remove = new INFRA::StatePushButton(tab);
        create->setObjectName(QString::fromLatin1(names[0]));
        remove->setObjectName(QString::fromLatin1(names[1]));
        for (auto* b : {create, remove}) {
            b->setMinimumHeight(28);
            b->setProperty("uitype", QStringLiteral("LiteButton"));
            buttons->addWidget(b);
        }
        left->addLayout(buttons);
        auto* allWidget = new QWidget(tab);
        allWidget->setObjectName(QString::fromLatin1(names[2]));
        auto* allRow = new QHBoxLayout(allWidget);
        allRow->setContentsMargins(23, 0, 0, 0);
        all = new QCheckBox(allWidget);
        all->setObjectName(QString::fromLatin1(names[3]));
        all->setMinimumHeight(40);
        allRow->addWidget(all);
        left->addWidget(allWidget);
        tree = new CruiseTreeView(tab);
        tree->setObjectName(QString::fromLatin1(names[4]));
        tree->setFixedWidth(280);
        // The stretch of 1 gives the tree the height that the buttons and the check box leave
        // over.
        left->addWidget(tree, 1);
        row->addLayout(left);
        return row;
    };

    auto* taskTab = new QWidget(m_tabWidget);
    taskTab->setObjectName(QStringLiteral("taskTab"));
    const char* taskNames[5] = {"btnNewTask", "btnDelTask", "allTaskWidget", "chkAllTask", "treeTask"};
    QHBoxLayout* taskRow = makeSide(taskTab, m_btnNewTask, m_btnDelTask, m_chkAllTask, m_treeTask, taskNames);
    auto* taskRight = new QVBoxLayout;
    m_lblTask = new QLabel(taskTab);
    m_lblTask->setObjectName(QStringLiteral("lblTask"));
    m_lblTask->setMinimumHeight(28);
    m_twTask = new QTableWidget(taskTab);
    m_twTask->setObjectName(QStringLiteral("twTask"));
    taskRight->addWidget(m_lblTask);
    taskRight->addWidget(m_twTask, 1);
    // With the tree fixed at a width of 280, the stretch makes this side take up extra width when
    // the page grows.
    taskRow->addLayout(taskRight, 1);
    m_tabWidget->addTab(taskTab, tr("K10454_TaskManagement"));

    auto* planTab = new QWidget(m_tabWidget);
    planTab->setObjectName(QStringLiteral("planTab"));
    const char* planNames[5] = {"btnNewPlan", "btnDelPlan", "allPlanWidget", "chkAllPlan", "treePlan"};
    QHBoxLayout* planRow = makeSide(planTab, m_btnNewPlan, m_btnDelPlan, m_chkAllPlan, m_treePlan, planNames);
    auto* planRight = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    m_lblIcon = new QLabel(planTab);
    m_lblIcon->setObjectName(QStringLiteral("lblIcon"));
    m_lblIcon->setMaximumSize(30, 30);
    m_lblPlan = new QLabel(planTab);
    m_lblPlan->setObjectName(QStringLiteral("lblPlan"));
    head->addWidget(m_lblIcon);
    head->addWidget(m_lblPlan, 1);
    planRight->addLayout(head);
    auto* widgetPlan = new QWidget(planTab);
    widgetPlan->setObjectName(QStringLiteral("widgetPlan"));
    widgetPlan->setMinimumSize(100, 100);
    auto* planBox = new QVBoxLayout(widgetPlan);
    planBox->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(widgetPlan);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area resize the contents to its viewport, so the tiles can be laid out again
    // for the width available.
    m_scrollArea->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    m_contents = new QWidget;
    m_contents->setObjectName(QStringLiteral("contents"));
    m_scrollArea->setWidget(m_contents);
    planBox->addWidget(m_scrollArea);
    planRight->addWidget(widgetPlan, 1);
    planRow->addLayout(planRight, 1);
    m_tabWidget->addTab(planTab, tr("K10455_PlanManagement"));
    m_tabWidget->setCurrentIndex(0);
}

// Gives the widgets their texts and behaviour. No data is loaded here, so the page stays empty
// until OnDataInitEvent runs.
void PageMonitorProject::InitPage()
{
    m_chkAllTask->setText(tr("K6198_SelectAll"));
    m_chkAllPlan->setText(tr("K6198_SelectAll"));
    // Hands the new delegate back through the reference, so that each tree can have its signals
    // connected to its own slots afterwards.
    auto setupTree = [this](CruiseTreeView* tree, VMSDelegate*& delegate) {
        delegate = new TreeDelegate(tree, tree, true);
        delegate->SetUseEditor(0);
        delegate->SetActionAlign(Qt::AlignCenter);
        tree->setItemDelegate(delegate);
    };
    setupTree(m_treeTask, m_taskDelegate);
    connect(m_taskDelegate, &VMSDelegate::SignalActionTriggered, this, &PageMonitorProject::OnTreeTaskAction);
    connect(m_taskDelegate, &VMSDelegate::SingnalEditItemFinished, this, &PageMonitorProject::OnTaskEditItemFinished);

    m_twTask->setColumnCount(5);
    m_twTask->setHorizontalHeaderLabels({tr("K0864_Seq"), tr("K5310_Window"), tr("K0623_Name"), tr("K6365_Interval"),
                                         tr("K4702_StreamType")});
    // The last column is also set to stretch further down, so its 150 need not be the width that
    // is shown.
    const int widths[5] = {40, 150, 200, 150, 150};
    for (int c = 0; c < 5; ++c)
        m_twTask->setColumnWidth(c, widths[c]);
    m_twTask->setSelectionMode(QAbstractItemView::SingleSelection);
    m_twTask->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The table only displays the channels of a task; changing them goes through the dialog opened
    // by OpenTaskEditor.
    m_twTask->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_twTask->setShowGrid(false);
    m_twTask->verticalHeader()->hide();
    m_twTask->verticalHeader()->setDefaultSectionSize(30);
    m_twTask->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_twTask->setAlternatingRowColors(true);
    m_twTask->horizontalHeader()->setStretchLastSection(true);
    m_tableDelegate = new VMSDelegate(m_twTask, this, true);
    m_twTask->setItemDelegate(m_tableDelegate);

    setupTree(m_treePlan, m_planDelegate);
    connect(m_planDelegate, &VMSDelegate::SignalActionTriggered, this, &PageMonitorProject::OnTreePlanAction);
    connect(m_planDelegate, &VMSDelegate::SingnalEditItemFinished, this, &PageMonitorProject::OnPlanEditItemFinished);

    m_tiles = new FlowLayout(m_contents, 20, 10, 10);
    m_btnNewTask->setText(tr("K6579_Create"));
    m_btnDelTask->setText(tr("K0008_Delete"));
    m_btnNewPlan->setText(tr("K6579_Create"));
    m_btnDelPlan->setText(tr("K0008_Delete"));
    m_lblIcon->setPixmap(QPixmap(QStringLiteral(":res/default/image/common/tip.png")));
    m_lblIcon->hide();
    // Nothing is checked at the start, so there is nothing to delete. OnTreeTaskItemChanged and
    // OnTreePlanItemChanged enable these buttons once a row is checked.
    m_btnDelTask->setEnabled(false);
    m_btnDelPlan->setEnabled(false);

    connect(m_btnNewTask, &QPushButton::clicked, this, &PageMonitorProject::OnNewTask);
    connect(m_btnDelTask, &QPushButton::clicked, this, &PageMonitorProject::OnDeleteTask);
    connect(m_btnNewPlan, &QPushButton::clicked, this, &PageMonitorProject::OnNewPlan);
    connect(m_btnDelPlan, &QPushButton::clicked, this, &PageMonitorProject::OnDeletePlan);
    connect(m_chkAllTask, &QCheckBox::stateChanged, this, &PageMonitorProject::OnTaskAllStateChanged);
    connect(m_treeTask, &QAbstractItemView::clicked, this, &PageMonitorProject::OnUpdateTaskAllState);
    connect(m_chkAllPlan, &QCheckBox::stateChanged, this, &PageMonitorProject::OnPlanAllStateChanged);
    connect(m_treePlan, &QAbstractItemView::clicked, this, &PageMonitorProject::OnUpdatePlanAllState);
    // Qt emits pressed before clicked: the press brings up the details of the row, and the click
    // then counts the check marks again for the select-all box.
    connect(m_treeTask, &QAbstractItemView::pressed, this, &PageMonitorProject::OnTreeTaskPressed);
    connect(m_treePlan, &QAbstractItemView::pressed, this, &PageMonitorProject::OnTreePlanPressed);
    connect(m_treeTask, &CruiseTreeView::signalItemChanged, this, &PageMonitorProject::OnTreeTaskItemChanged);
    connect(m_treePlan, &CruiseTreeView::signalItemChanged, this, &PageMonitorProject::OnTreePlanItemChanged);
}

QString PageMonitorProject::StreamTypeText(unsigned type)
{
    switch (type) {
    case 0:
        return tr("K6920_AutoSelectStream");
    case 1:
        return tr("K0435_MainStream");
    case 2:
        return tr("K0436_SubStream");
    default:
        // A value above 2 is shown as dashes instead of being refused, so a row with an unknown
        // type can still be displayed.
        return QStringLiteral("--");
    }
}

// Joins both names with an underscore and cuts the result to at most 255 bytes of UTF-8 without
// splitting a character. With a channel name of 100 characters of three bytes each, 85 of them
// fill exactly 255 bytes; the 86th would make 258 and ends the loop, so nothing of the device name
// is left.
QByteArray PageMonitorProject::ChannelDeviceName(const QString& channel, const QString& device)
{
    const QString text = channel + QLatin1Char('_') + device;
    QByteArray out;
    for (int i = 0; i < text.size(); ++i) {
        // Characters outside the basic plane take two QChars. They have to be converted as a pair,
        // since the halves on their own give no valid UTF-8. The size check keeps a high surrogate
        // at the very end from reaching past the text.
        const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray chunk = text.mid(i, len).toUtf8();
        // Stops at the first character that does not fit instead of skipping it; otherwise a
        // shorter one further on could slip in and leave a gap in the name.
        if (out.size() + chunk.size() > 255)
            break;
        out += chunk;
        // The loop adds one by itself, so a pair needs one more step and a single QChar none.
        i += len - 1;
    }
    return out;
}

// Looks up the task of each plan item by its ID and writes the task's name into the item, changing
// the plan in place. A lookup that fails replaces the old name with an empty one. Null is
// accepted, so callers can pass the result of a cast directly.
void PageMonitorProject::FillItemNames(IVMSDataCruiseSchedule* plan)
{
    if (!plan)
        return;
    for (IVMSData* d : plan->Items()->GetTable()) {
        auto* item = VMSDataCast<IVMSDataCruiseScheduleItem>(d);
        if (!item)
            continue;
        // A fresh object for each item, so nothing from the previous lookup can show up in this
        // one.
        auto task = KelRefPtr<IVMSDataCruiseTask>::Adopt(IVMSDataCruiseTask::CreateObject());
        item->SetName(DornGetCruiseTask(Server(), item->GetTaskID(), task.Get()) == 0 ? task->GetName() : QString());
    }
}

// Returns "Plan n" with the smallest n that no stored plan uses. With "Plan 1" and "Plan 3"
// stored, n = 1 is taken and n = 2 is free, so the result is "Plan 2". With no plans in the list
// the loop is skipped and "Plan 1" comes back.
QString PageMonitorProject::NextPlanName()
{
    auto plans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetCruiseScheduleList(Server(), plans.Get());
    int n = 1;
    // Among count + 1 different candidates at least one is free, because count plans can use up no
    // more than count of them. The bound therefore does not cut the search short.
    while (plans->GetCount() > 0 && n <= plans->GetCount() + 1) {
        const QString candidate = QStringLiteral("Plan %1").arg(n);
        bool taken = false;
        for (int i = 0; i < plans->GetCount(); ++i) {
            auto* p = VMSDataCast<IVMSDataCruiseSchedule>(plans->GetDataByIndex(i));
            taken = taken || (p && p->GetName() == candidate);
        }
        if (!taken)
            break;
        ++n;
    }
    return QStringLiteral("Plan %1").arg(n);
}

void PageMonitorProject::LoadTasks()
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetCruiseTaskList(Server(), list.Get());
    m_treeTask->SetData(list.Get());
}

void PageMonitorProject::LoadPlans()
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetCruiseScheduleList(Server(), list.Get());
    // The names are filled in before the tree gets the list, since the tiles are later built from
    // the plans that the tree returns.
    for (int i = 0; i < list->GetCount(); ++i)
        FillItemNames(VMSDataCast<IVMSDataCruiseSchedule>(list->GetDataByIndex(i)));
    m_treePlan->SetData(list.Get());
    // Only the empty case is dealt with here; OnTreePlanPressed takes the hint away again once the
    // tree has a row.
    if (list->GetCount() == 0) {
        m_lblIcon->show();
        m_lblPlan->setText(tr("K10459_CreatePlanNote"));
    }
}

int PageMonitorProject::OnDataInitEvent(VMSAppEvent* event)
{
    LoadTasks();
    LoadPlans();
    // Acts as if the current row had been pressed. This also sets the New Plan button, which
    // depends on the number of tasks, so the task tree must be loaded first.
    OnTreeTaskPressed(m_treeTask->currentIndex());
    return DornDispatcher::OnDataInitEvent(event);
}

// Brings the trees in line with a change event. As the branches show, code 0 adds, 1 removes and 2
// updates a row; an update also needs the second object of the event and gives -1 without it.
// Events with another ID and other codes for plans and tasks return 0 and change nothing.
int PageMonitorProject::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || event->GetSingleId() != 13)
        return 0;
    IVMSData* object = event->GetData();
    IVMSData* second = dynamic_cast<IVMSData*>(event->GetSecond());
    const int code = event->GetCode();
    // The type number justifies the static_casts below. The test for null comes first because the
    // number is read from the object itself.
    const int type = object ? object->GetObjectID() : 0;
    if (type == VMSType::CruiseSchedule) {
        auto* plan = static_cast<IVMSDataCruiseSchedule*>(object);
        if (code == 0) {
            FillItemNames(plan);
            m_treePlan->AddItem(plan, plan->GetName());
        } else if (code == 1) {
            m_treePlan->RemoveItem(plan);
        } else if (code == 2) {
            if (!second)
                return -1;
            // The same preparation as for an added plan: the names must be in place before the
            // refresh below rebuilds the tiles.
            FillItemNames(plan);
            m_treePlan->UpdateItem(plan, second, plan->GetName());
        } else {
            return 0;
        }
        // Refreshes for the current row, whichever plan the event was about, so the tiles, the
        // hint and the select-all box match the tree after the change.
        OnTreePlanPressed(m_treePlan->currentIndex());
        return 0;
    }
    if (type == VMSType::CruiseTask) {
        auto* task = static_cast<IVMSDataCruiseTask*>(object);
        if (code == 0) {
            m_treeTask->AddItem(task, task->GetName());
        } else if (code == 1) {
            m_treeTask->RemoveItem(task);
        } else if (code == 2) {
            if (!second)
                return -1;
            // Plans keep the task's name in their items, so a rename has to be carried over to
            // them. An update that leaves the name alone, such as one to its channels, costs no
            // pass over the plans.
            if (TaskName(second) != task->GetName())
                RenameTaskInPlans(task->GetID(), task->GetName());
            m_treeTask->UpdateItem(task, second, task->GetName());
        } else {
            return 0;
        }
        OnTreeTaskPressed(m_treeTask->currentIndex());
        return 0;
    }
    if (!object && code == 0)
        return -1;
    return 0;
}

void PageMonitorProject::RenameTaskInPlans(unsigned taskId, const QString& name)
{
    // Only plans that name the task are stored, and only when a name changes: storing every plan
    // from every client would overwrite concurrent edits of unrelated plans.
    auto plans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetCruiseScheduleList(Server(), plans.Get());
    for (int i = 0; i < plans->GetCount(); ++i) {
        auto* stored = VMSDataCast<IVMSDataCruiseSchedule>(plans->GetDataByIndex(i));
        if (!stored)
            continue;
        // The new names go into a copy, which leaves the fetched plan untouched.
        auto copy = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
        copy->Copy(stored, 1);
        bool changed = false;
        for (IVMSData* d : copy->Items()->GetTable()) {
            auto* item = VMSDataCast<IVMSDataCruiseScheduleItem>(d);
            // Items that already carry the new name do not count as a change, so running this
            // again after a successful store writes nothing.
            if (item && item->GetTaskID() == taskId && item->GetName() != name) {
                item->SetName(name);
                changed = true;
            }
        }
        // Each plan is written at most once, however many of its items name the task. A failure is
        // reported and the loop goes on with the next plan.
        if (changed && DornUpdateData(Server(), VMSCategory::Cruise, copy.Get()) != 0)
            NotifyFail(tr("K2356_Fail"));
    }
}

// Derives the select-all box from the rows: of 5 rows, 5 checked give Checked, 2 give
// PartiallyChecked and 0 give Unchecked.
void PageMonitorProject::UpdateAllState(CruiseTreeView* tree, QCheckBox* box)
{
    // Without the blocker, setting the box would emit stateChanged, and the slot behind it would
    // check or clear the whole tree, wiping out a partial selection.
    const QSignalBlocker block(box);
    const int rows = tree->RowCount();
    const int checked = tree->CheckedCount();
    box->setCheckState(checked == rows ? Qt::Checked : checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void PageMonitorProject::OnUpdateTaskAllState()
{
    UpdateAllState(m_treeTask, m_chkAllTask);
}

void PageMonitorProject::OnUpdatePlanAllState()
{
    UpdateAllState(m_treePlan, m_chkAllPlan);
}

void PageMonitorProject::OnTaskAllStateChanged(int state)
{
    // PartiallyChecked, once set by UpdateAllState, turns the QCheckBox into a tristate box, so a
    // click on the empty box can deliver state 1. Any state but 0 therefore means that all rows
    // are to be checked.
    m_treeTask->SetAllChecked(state != 0);
    const QSignalBlocker block(m_chkAllTask);
    // Replaces a partial mark left by such a click with a plain one. The blocker keeps this from
    // calling the slot again.
    m_chkAllTask->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
}

void PageMonitorProject::OnPlanAllStateChanged(int state)
{
    // Works like OnTaskAllStateChanged: a partial state from a click counts as a request to check
    // all plans.
    m_treePlan->SetAllChecked(state != 0);
    const QSignalBlocker block(m_chkAllPlan);
    m_chkAllPlan->setCheckState(state != 0 ? Qt::Checked : Qt::Unchecked);
}

void PageMonitorProject::OnTreeTaskItemChanged(QStandardItem*)
{
    // The count is taken from the whole tree, so it does not matter which item changed, and the
    // parameter stays unnamed.
    m_btnDelTask->setEnabled(m_treeTask->CheckedCount() > 0);
    OnUpdateTaskAllState();
}

void PageMonitorProject::OnTreePlanItemChanged(QStandardItem*)
{
    m_btnDelPlan->setEnabled(m_treePlan->CheckedCount() > 0);
    OnUpdatePlanAllState();
}

// Runs for a press and also after data events, which pass the current index. An index that is not
// a task row leaves the table as it is, unless the tree is empty and the details are cleared.
void PageMonitorProject::OnTreeTaskPressed(const QModelIndex& index)
{
    OnUpdateTaskAllState();
    if (m_treeTask->RowCount() == 0) {
        // A plan is put together from tasks, so none can be created while there is no task.
        m_btnNewPlan->setEnabled(false);
        m_btnDelTask->setEnabled(false);
        m_lblTask->clear();
        m_twTask->setRowCount(0);
    } else {
        m_btnNewPlan->setEnabled(true);
    }
    if (m_treeTask->GetObjectType(index) == VMSType::CruiseTask)
        ShowTaskChannels(index);
}

void PageMonitorProject::ShowTaskChannels(const QModelIndex& index)
{
    auto* task = dynamic_cast<IVMSDataCruiseTask*>(m_treeTask->GetItemData(index));
    if (!task)
        return;
    m_lblTask->setText(task->GetName());
    IVMSArray* chans = task->GetChans();
    // Deletes the old cells first. Rows skipped below and name cells left unset would otherwise
    // still show the previous task.
    m_twTask->clearContents();
    m_twTask->setRowCount(chans->GetCount());
    for (int row = 0; row < chans->GetCount(); ++row) {
        auto* c = VMSDataCast<IVMSDataCruiseChan>(chans->Get(row));
        // The row count already includes this entry, so a skipped one stays as a blank row and the
        // numbers of the others do not shift.
        if (!c)
            continue;
        m_twTask->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        // Grid numbers start at 0, windows on screen at 1: grid 0 is shown as window 1.
        m_twTask->setItem(row, 1, new QTableWidgetItem(QString::number(c->GetGridNumber() + 1)));
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(VMSDataCast<IVMSDataDEV>(DornGetVMSObject(Server(), VMSType::Device, c->GetDevID())));
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(VMSDataCast<IVMSDataCHN>(DornGetVMSObject(Server(), VMSType::Channel, c->GetChnID())));
        // Both lookups must succeed, or the name cell stays empty. The channel object serves only
        // for this test; the text uses the name kept in the cruise channel, so "Gate" on device
        // "North" reads "Gate_North".
        if (dev && chn)
            m_twTask->setItem(row, 2, new QTableWidgetItem(QString::fromUtf8(ChannelDeviceName(c->GetName(), dev->GetName()))));
        m_twTask->setItem(row, 3, new QTableWidgetItem(QString::number(c->GetTimeInterval())));
        m_twTask->setItem(row, 4, new QTableWidgetItem(StreamTypeText(c->GetStreamType())));
    }
}

// Opens the editor and waits until it is closed. A null task passes through the cast as null,
// which is what OnNewTask relies on. The result is not needed here, since a stored change comes
// back as an event.
void PageMonitorProject::OpenTaskEditor(int mode, IVMSData* task)
{
    MonitorTaskDlg dlg(mode, dynamic_cast<IVMSDataCruiseTask*>(task), this);
    dlg.resize(1200, 800);
    dlg.exec(2);
}

void PageMonitorProject::OnNewTask()
{
    OpenTaskEditor(0, nullptr);
}

void PageMonitorProject::OnTreeTaskAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    // Position 0 is the edit button, the one entry in EditActions.
    if (action != 0 || m_treeTask->GetObjectType(index) != VMSType::CruiseTask)
        return;
    OpenTaskEditor(1, m_treeTask->GetItemData(index));
}

void PageMonitorProject::OnDeleteTask()
{
    if (INFRA::MessageBox::Warning(this, tr("K5312_DeleteTask"), tr("K10462_DeleteTNote"),
                                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // The checked rows are collected after the question has been answered, so the deletion works
    // on the check marks as they are then.
    auto checked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_treeTask->GetCheckedData(checked.Get());
    // Deletes one by one and goes on after a failure, with one notice for each task that could not
    // be deleted. The rows themselves go when the remove events arrive.
    for (int i = 0; i < checked->GetCount(); ++i)
        if (DornDeleteData(Server(), VMSCategory::Cruise, checked->GetDataByIndex(i)) != 0)
            NotifyFail(tr("K2356_Fail"));
}

void PageMonitorProject::OnTaskEditItemFinished(QString, QModelIndex)
{
}

void PageMonitorProject::OnTreePlanPressed(const QModelIndex& index)
{
    OnUpdatePlanAllState();
    if (m_treePlan->RowCount() == 0) {
        m_btnDelPlan->setEnabled(false);
        m_lblIcon->show();
        m_lblPlan->setText(tr("K10459_CreatePlanNote"));
        m_tiles->clearAll();
    } else {
        m_lblIcon->hide();
        // Cleared before the details are shown, because ShowPlanTasks then puts the plan's name
        // into the same label.
        m_lblPlan->clear();
    }
    if (m_treePlan->GetObjectType(index) == VMSType::CruiseSchedule)
        ShowPlanTasks(index);
}

// Rebuilds all tiles of the plan from scratch: first the tile for adding a task, then one for each
// item.
void PageMonitorProject::ShowPlanTasks(const QModelIndex& index)
{
    auto* plan = VMSDataCast<IVMSDataCruiseSchedule>(m_treePlan->GetItemData(index));
    if (!plan)
        return;
    m_lblPlan->setText(plan->GetName());
    m_tiles->clearAll();
    IVMSArray* items = plan->Items();
    // At the limit the add tile is left out, which is how this page keeps further tasks from being
    // added.
    if (items->GetCount() < ItemTileLimit) {
        auto* add = new AddTaskItem(m_contents);
        add->setFixedSize(200, 180);
        connect(add, &AddTaskItem::signalAddTask, this, &PageMonitorProject::OnAddPlanTask);
        m_tiles->addWidget(add);
    }
    for (IVMSData* d : items->GetTable()) {
        auto* item = VMSDataCast<IVMSDataCruiseScheduleItem>(d);
        if (!item)
            continue;
        auto* tile = new TaskWidgetItem(m_contents);
        tile->setFixedSize(200, 180);
        connect(tile, &TaskWidgetItem::signalUpdTask, this, &PageMonitorProject::OnUpdPlanTask);
        connect(tile, &TaskWidgetItem::signalDelTask, this, &PageMonitorProject::OnDelPlanTask);
        // The tile gets the plan's ID and the item. Its signals later hand an item back, and the
        // slots look for its equal in a copy of the plan.
        tile->SetData(plan->GetID(), item);
        m_tiles->addWidget(tile);
    }
}

void PageMonitorProject::OnNewPlan()
{
    // Counts the rows of the tree, so the limit is checked without asking the server.
    if (m_treePlan->RowCount() >= PlanLimit) {
        NotifyFail(tr("K10460_PlanLimit"));
        return;
    }
    auto plan = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
    // The plan starts without items and with a free name; its row appears once the add event
    // arrives.
    plan->SetName(NextPlanName());
    if (DornCreateData(Server(), VMSCategory::Cruise, plan.Get()) != 0)
        NotifyFail(tr("K2356_Fail"));
}

void PageMonitorProject::OnTreePlanAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    if (action == 0)
        m_treePlan->edit(index);
}

// Stores a new plan name after checking it against a freshly fetched list. Empty text and an index
// without a plan are ignored. If the plan with ID 2 is to be called "Plan 1" and ID 1 has that
// name, a notice appears and nothing is stored.
void PageMonitorProject::OnPlanEditItemFinished(QString text, QModelIndex index)
{
    auto* plan = VMSDataCast<IVMSDataCruiseSchedule>(m_treePlan->GetItemData(index));
    if (text.isEmpty() || !plan)
        return;
    auto plans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetCruiseScheduleList(Server(), plans.Get());
    for (int i = 0; i < plans->GetCount(); ++i) {
        auto* p = VMSDataCast<IVMSDataCruiseSchedule>(plans->GetDataByIndex(i));
        if (!p || p->GetName() != text)
            continue;
        // A match with the plan's own ID means that the name was not changed: no notice, and no
        // needless store either.
        if (p->GetID() != plan->GetID())
            NotifyFail(tr("K6969_NameAlreadyExist"));
        return;
    }
    auto copy = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
    copy->Copy(plan, 1);
    copy->SetName(text);
    StorePlan(copy.Get());
}

void PageMonitorProject::OnDeletePlan()
{
    if (INFRA::MessageBox::Warning(this, tr("K5313_DeletePlan"), tr("K10463_DeletePNote"),
                                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // Follows the same pattern as OnDeleteTask: collect, delete one by one, report each failure
    // and leave the rows to the events.
    auto checked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_treePlan->GetCheckedData(checked.Get());
    for (int i = 0; i < checked->GetCount(); ++i)
        if (DornDeleteData(Server(), VMSCategory::Cruise, checked->GetDataByIndex(i)) != 0)
            NotifyFail(tr("K2356_Fail"));
}

// The common last step for a rename, a new start time and a removed item. Callers pass an edited
// copy, so a failure needs no undoing here, just a notice.
void PageMonitorProject::StorePlan(IVMSDataCruiseSchedule* plan)
{
    if (DornUpdateCruiseSchedule(Server(), plan) != 0)
        NotifyFail(tr("K2356_Fail"));
}

void PageMonitorProject::OnAddPlanTask()
{
    // The tiles shown belong to the current row, so the plan is taken from there; without one, no
    // dialog opens.
    auto* plan = VMSDataCast<IVMSDataCruiseSchedule>(m_treePlan->GetItemData(m_treePlan->currentIndex()));
    if (!plan)
        return;
    AddTaskDlg dlg(this);
    dlg.resize(400, 300);
    // Has to come before exec, which does not return until the dialog is closed.
    dlg.SetPlan(plan);
    dlg.exec(2);
}

// Sets a new time of day for one item of the current plan and stores the plan. The date of the
// item stays as it is.
void PageMonitorProject::OnUpdPlanTask(IVMSDataCruiseScheduleItem* item, QTime time)
{
    auto* plan = VMSDataCast<IVMSDataCruiseSchedule>(m_treePlan->GetItemData(m_treePlan->currentIndex()));
    if (!item || !plan)
        return;
    auto copy = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
    copy->Copy(plan, 1);
    for (IVMSData* d : copy->Items()->GetTable()) {
        auto* own = VMSDataCast<IVMSDataCruiseScheduleItem>(d);
        // The item comes from a tile and not from this copy, so it is matched by content instead
        // of by address.
        if (own && own->Equals(item)) {
            CKelTime t = own->GetStartTime();
            // An empty start time has no date to keep, so it first takes the current one. If
            // 08:30:00 is then chosen, the item starts today at 08:30:00.
            if (t.IsEmpty())
                t = CKelTime(QDateTime::currentDateTime());
            t.SetHour(time.hour());
            t.SetMinute(time.minute());
            t.SetSecond(time.second());
            own->SetStartTime(t);
            break;
        }
    }
    StorePlan(copy.Get());
}

void PageMonitorProject::OnDelPlanTask(IVMSDataCruiseScheduleItem* item)
{
    if (INFRA::MessageBox::Warning(this, tr("K5312_DeleteTask"), tr("K10465_RemoveTaskNote"),
                                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok ||
        !item)
        return;
    auto* plan = VMSDataCast<IVMSDataCruiseSchedule>(m_treePlan->GetItemData(m_treePlan->currentIndex()));
    if (!plan)
        return;
    auto copy = KelRefPtr<IVMSDataCruiseSchedule>::Adopt(IVMSDataCruiseSchedule::CreateObject());
    copy->Copy(plan, 1);
    for (IVMSData* d : copy->Items()->GetTable()) {
        // Compared by content, as in OnUpdPlanTask, because the tile's item is not taken from this
        // copy.
        if (d->Equals(item)) {
            copy->Items()->Delete(d);
            // Only the first equal item is removed. Leaving at once also means that the loop takes
            // no further step after the list has changed.
            break;
        }
    }
    StorePlan(copy.Get());
}
