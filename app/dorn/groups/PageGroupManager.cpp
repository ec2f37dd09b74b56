// The group manager page: its data lifecycle and the operations on whole groups.
#include "groups/PageGroupManager.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "core/VMSGroupTreeDelegate.h"
#include "groups/AlarmInItemEdit.h"
#include "groups/CreateGroupByDeviceDlg.h"
#include "groups/GroupDataModel.h"
#include "groups/VideoItemEdit.h"
#include "ui_PageGroupManager.h"

#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSUtility.h>

#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QTimer>

namespace {

DORN_HANDLE Session()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// Compared with QString::size(), which counts UTF-16 units: 32 pass, 33 are refused.
constexpr int MaxGroupNameLength = 32;

} // namespace

PageGroupManager::PageGroupManager(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("PageGroupManager"), QSet<int>{1, 3}, false)
    , ui(new Ui::PageGroupManager)
{
    ui->setupUi(this);
    setMouseTracking(true);
    ui->treeViewGroup->setMouseTracking(true);
    ui->tableWidgetGroupItem->setMouseTracking(true);
    ui->treeViewAvailable->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->tableWidgetGroupItem->verticalHeader()->setDefaultSectionSize(34);

    installEventFilter(this);
    // Mouse presses on an item view go to its viewport, so the filter sits there and not on the
    // view. eventFilter() uses these presses to finish a pending rename.
    ui->treeViewGroup->viewport()->installEventFilter(this);
    ui->tableWidgetGroupItem->viewport()->installEventFilter(this);

    // The page holds this reference as a raw pointer until the destructor releases it.
    // LoadGroups() and ApplyGroupChange() keep the array in step with the tree.
    m_groups = IVMSArray::CreateObject();
    InitItemTable();
    ui->tableWidgetGroupItem->horizontalHeader()->viewport()->installEventFilter(this);

    setObjectName(QStringLiteral("groupmanager"));
    ui->tableWidgetGroupItem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->listViewImported->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

PageGroupManager::~PageGroupManager()
{
    if (m_groups)
        m_groups->Release();
    delete ui;
}

int PageGroupManager::OnServerReady(VMSAppEvent*)
{
    return 0;
}

// --- Data lifecycle -------------------------------------------------------------------------

int PageGroupManager::OnDataInitEvent(VMSAppEvent* event)
{
    if (event && event->HasId(VMSCategory::Group))
        LoadGroups();
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(tr("K2504_Loading"), tr("K0453_DevGroup")), 50);
    UpdateTotal();
    return DornDispatcher::OnDataInitEvent(event);
}

void PageGroupManager::LoadGroups()
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList2(Session(), list.Get(), 0);
    m_groups->Clear();
    list->Get(*m_groups, 0, false);
    // The default group gets its translated name before create() builds the nodes from this list.
    for (IVMSData* d : list->GetTable()) {
        if (auto* g = VMSDataCast<IVMSDataGRP>(d); g && g->IsDefault()) {
            g->SetName(tr("K6927_DefaultGroup"));
            break;
        }
    }
    GroupTreeView* tree = ui->treeViewGroup;
    tree->setItemType(GroupTreeView::VideoFolder | GroupTreeView::AlarmInFolder);
    tree->setUserRole(256);
    tree->setDragEnabled(false);
    tree->create(list.Get());
    const QModelIndex first = tree->model()->index(0, 0);
    if (first.isValid()) {
        tree->setCurrentIndex(first);
        // setCurrentIndex() emits no pressed signal, so the handler is called by hand; otherwise
        // it would not run for the first group.
        on_treeViewGroup_pressed(first);
    }
}

int PageGroupManager::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // A device notice runs the press handler again for the current node and returns before the
    // group part. Any other notice goes to ApplyGroupChange(), which drops payloads that are not
    // groups.
    if (event->GetSingleId() == VMSCategory::Device) {
        ShowCurrentNode();
        ApplyDeviceChange(event);
        return 0;
    }
    ApplyGroupChange(event->GetCode(), event->GetData(), dynamic_cast<IVMSData*>(event->GetSecond()));
    m_filterModel->invalidate();
    UpdateTotal();
    return 0;
}

int PageGroupManager::OnDataResetEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    if (IsDataPending())
        return 0;
    m_itemModel->Clear(true);
    // m_groups names the nodes to take out of the tree, so it is cleared only after this loop.
    for (IVMSData* g : m_groups->GetTable())
        ui->treeViewGroup->deleteItem(g);
    m_groups->Clear();
    UpdateTotal();
    return DornDispatcher::OnDataResetEvent(event);
}

// Runs the press handler again for the node that is already current, which is how the change
// notices refresh its display. Does nothing without a current node.
void PageGroupManager::ShowCurrentNode()
{
    const QModelIndex cur = ui->treeViewGroup->currentIndex();
    if (cur.isValid())
        on_treeViewGroup_pressed(cur);
}

IVMSDataGRP* PageGroupManager::CurrentGroup() const
{
    return VMSDataCast<IVMSDataGRP>(ui->treeViewGroup->getCurrentItemData());
}

KelRefPtr<IVMSDataGRP> PageGroupManager::CopyOfCurrentGroup() const
{
    IVMSDataGRP* group = CurrentGroup();
    if (!group)
        return {};
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    copy->Copy(group, 1);
    return copy;
}

// Brings the tree and m_groups into line with one notice. The payload is the group after the
// change; previous is the state before it and is needed only for Changed. Both stores have to be
// altered together, since name lookups read m_groups while the menu commands work from the tree.
void PageGroupManager::ApplyGroupChange(int code, IVMSData* payload, IVMSData* previous)
{
    auto* group = VMSDataCast<IVMSDataGRP>(payload);
    if (!group)
        return;
    GroupTreeView* tree = ui->treeViewGroup;
    // Read before the tree changes, because adding or deleting nodes can move the current index.
    // Only the id is compared later, so the pointer is not used once the group may be gone.
    IVMSDataGRP* current = CurrentGroup();
    const bool hadCurrent = current != nullptr;
    const unsigned currentId = current ? current->GetID() : 0;

    if (code == VMSNotice::Added) {
        if (group->IsDefault())
            group->SetName(tr("K6927_DefaultGroup"));
        // A repeated notice for a group already in the tree ends here, so neither the tree nor
        // m_groups gets it twice.
        if (tree->getItem(group))
            return;
        QStandardItem* node = tree->addItem(group);
        if (!node)
            return;
        tree->setCurrentIndex(node->index());
        tree->collapse(node->index());
        on_treeViewGroup_pressed(node->index());
        m_groups->Add(group);
        // A group that arrives with items keeps its name; only an empty one goes on to renaming.
        // The node text is stored before the editor opens, as CommitRename() does nothing without
        // it.
        if (group->GetItemCount(0) != 0)
            return;
        m_pendingRename = node->text();
        IVMSData* user = INFRA::Applicatioin::GetApp() ? INFRA::Applicatioin::GetApp()->GetCurrentUser() : nullptr;
        // The editor opens only for the user who owns the group, so a group added by somebody else
        // does not interrupt the work here.
        if (user && !group->IsDefault() && group->GetOwner() == user->GetID())
            tree->edit(node->index());
    } else if (code == VMSNotice::Removed) {
        tree->deleteItem(group);
        for (IVMSData* g : m_groups->GetTable()) {
            if (g->GetID() == group->GetID()) {
                // Deleting changes the list being walked, so the loop has to stop right after it.
                m_groups->Delete(g);
                break;
            }
        }
        // If another group went, the current node is shown again. If the current group itself went
        // and no group is current now, its items would stay in the table, so they are cleared.
        if (hadCurrent && currentId != group->GetID())
            ShowCurrentNode();
        else if (hadCurrent && !CurrentGroup())
            m_itemModel->Clear(true);
    } else if (code == VMSNotice::Changed && previous) {
        if (previous->GetID() == IVMSDataGRP::DefaultGroupId)
            group->SetName(tr("K6927_DefaultGroup"));
        // The array and the tree are both searched by the previous state, since that is what they
        // still hold.
        for (IVMSData* g : m_groups->GetTable()) {
            if (g->GetID() == previous->GetID()) {
                m_groups->Replace(g, group);
                break;
            }
        }
        QStandardItem* node = tree->getItem(previous);
        if (node)
            tree->setItemData(node, group);
        // The press handler runs again only for the current group and only if the two states
        // differ. The node text is set afterwards, whether or not the group is current.
        if (hadCurrent && currentId == previous->GetID() && !previous->Equals(group))
            ShowCurrentNode();
        if (QStandardItem* n = tree->getItem(group))
            n->setText(group->GetName());
    }
}

void PageGroupManager::ApplyDeviceChange(VMSAppEvent* event)
{
    if (!event || event->GetCode() != int(VMSNotice::Changed))
        return;
    auto* dev = VMSDataCast<IVMSDataDEV>(event->GetData());
    if (!dev)
        return;
    auto* previous = VMSDataCast<IVMSDataDEV>(dynamic_cast<IVMSData*>(event->GetSecond()));
    // Only changed access data matters here, and only while a video item editor exists to be told.
    if (!IVMSDataDEV::IsAccessConfidentialEqual(dev, previous) && m_videoEdit)
        emit m_videoEdit->SignalDeviceKeyChanged(dev->GetID());
    // The quick preview form comes with the device services; it has nothing to tell yet.
}

// --- Rights ---------------------------------------------------------------------------------

bool PageGroupManager::ItemRight(int right, const IVMSDataGRPItem* item)
{
    if (!item)
        return false;
    // The right is asked for one item within one group: a is the item id, b the id of its group,
    // and c is 1 for an alarm input and 0 otherwise.
    __AolAct act;
    act.kind = 1;
    act.a = item->GetID();
    act.b = item->GetGroupId();
    act.c = item->GetObjectID() == VMSType::GroupAlarmInItem ? 1 : 0;
    return INFRA::VMSPermWidget::VerifyUserPermission(right, act, nullptr);
}

// Looks the group up by id and searches for one item the user may manage; a single one is enough.
// With three cameras of which only the last is allowed, the third check returns true and the alarm
// inputs are not asked. A group without items passes only with emptyCounts, and an id that yields
// no group gives false.
bool PageGroupManager::CanManageGroup(unsigned groupId, bool emptyCounts)
{
    auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Session(), VMSType::Group, groupId));
    auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
    if (!group)
        return false;
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        // ItemRight() reads the group id from the item, so it has to be set there first.
        item->SetGroupId(groupId);
        if (ItemRight(UA_GroupManager, item))
            return true;
    }
    for (int i = 0; i < group->GetAlarmInItemCount(); ++i) {
        IVMSDataGRPAlarmInItem* item = group->GetAlarmInItemByIndex(i);
        item->SetGroupId(groupId);
        if (ItemRight(UA_GroupManager, item))
            return true;
    }
    return emptyCounts && group->GetItemCount(0) == 0;
}

// --- Messages -------------------------------------------------------------------------------

void PageGroupManager::Toast(const QString& title, const QString& text, int kind)
{
    INFRA::NotifierManager::instance()->notify(title, text, kind, QStringLiteral("#"));
}

void PageGroupManager::ToastFailure(const QString& name, const QString& what, const QString& reason, int code)
{
    // The first arg() fills %1 to %4 together and the code then takes %5. With an empty reason and
    // code 7 the text ends in "=7" and has two blanks where the reason would be.
    Toast(tr("K2356_Fail"),
          QStringLiteral("%1 %2 %3 %4=%5").arg(name, what, reason, tr("K0074_ErrorCode")).arg(code), 1);
}

// --- Whole groups ---------------------------------------------------------------------------

IVMSDataGRP* PageGroupManager::FindGroupByName(const QString& name) const
{
    for (IVMSData* d : m_groups->GetTable()) {
        auto* g = VMSDataCast<IVMSDataGRP>(d);
        if (g && g->GetName() == name)
            return g;
    }
    return nullptr;
}

// Counts up from 1 until no group in m_groups has the name. With numbers 1 and 2 taken the result
// ends in 3; with only 2 taken it ends in 1, so gaps are filled.
QString PageGroupManager::NewGroupName() const
{
    int n = 1;
    QString candidate = QStringLiteral("%1 %2").arg(tr("K0627_NewGroup")).arg(n);
    while (FindGroupByName(candidate))
        candidate = QStringLiteral("%1 %2").arg(tr("K0627_NewGroup")).arg(++n);
    return candidate;
}

void PageGroupManager::on_btnAddGroup_clicked()
{
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetName(NewGroupName());
    const int rc = DornAddGroup(Session(), group.Get());
    // Success needs no work here: ApplyGroupChange() adds the node when the Added notice comes.
    if (rc != 0)
        ToastFailure(group->GetName(), tr("K0632_CreateGroupFailed"), QString(), rc);
}

void PageGroupManager::StartRename(const QModelIndex& index)
{
    auto* group = VMSDataCast<IVMSDataGRP>(ui->treeViewGroup->GetItemBindingData(index));
    if (!group)
        return;
    if (group->IsDefault()) {
        Toast(tr("K2356_Fail"), tr("K6928_DefaultGroupNotSupport"), 1);
        return;
    }
    // Kept as the name to fall back to. A non-empty value also marks the rename as open for
    // CommitRename() and eventFilter().
    m_pendingRename = index.data().toString();
    ui->treeViewGroup->edit(index);
}

// Ends a rename in the tree. The text is read from the node, so the editor must have closed by
// then; it either goes through RenameGroup() or is replaced by the kept name. Mouse and Enter key
// can both ask for this, and once m_pendingRename is cleared a further call returns at once.
void PageGroupManager::CommitRename()
{
    if (m_pendingRename.isEmpty())
        return;
    GroupTreeView* tree = ui->treeViewGroup;
    const QModelIndex cur = tree->currentIndex();
    if (tree->getItemType(cur) != GroupTreeView::KindGroup)
        return;
    QStandardItem* node = tree->itemModel()->itemFromIndex(cur);
    const QString text = node->text().trimmed();
    // Blank, unchanged (after trimming) and refused names all leave the stored name shown.
    if (text.isEmpty() || text == m_pendingRename || RenameGroup(text) != 0)
        node->setText(m_pendingRename);
    m_pendingRename.clear();
}

// Returns -1 when the name is refused before anything is sent, and CommitRename() then restores
// the node text. Once the request has been made the result is 0 even if it failed, because the old
// name has already been put back here.
int PageGroupManager::RenameGroup(const QString& name)
{
    IVMSDataGRP* group = CurrentGroup();
    if (name.isEmpty() || !group)
        return -1;
    const QString old = group->GetName();
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    // The new name goes on a copy, so the group bound to the tree is not renamed by a request that
    // fails.
    copy->Copy(group, 1);
    copy->SetName(name);
    if (name.size() > MaxGroupNameLength) {
        Toast(tr("K2356_Fail"), tr("K8688_NameLength").arg(MaxGroupNameLength), 1);
        return -1;
    }
    IVMSDataGRP* other = FindGroupByName(name);
    // A match with the same id is the group itself and no clash.
    if (other && other->GetID() != group->GetID()) {
        if (QStandardItem* node = ui->treeViewGroup->getItem(group))
            node->setText(old);
        ToastFailure(name, tr("K0635_ModifyGroupFailed"), tr("K0613_GroupNameExist"), 1);
        return -1;
    }
    int refused = 0;
    const int videos = copy->GetVideoItemCount();
    // The user needs the right on each video item. With four items, one refusal gives refused = 1
    // and the message about some channels; four refusals give the general one. A group without
    // video items passes with 0, and alarm inputs are not counted.
    for (int i = 0; i < videos; ++i)
        refused += ItemRight(UA_GroupManager, copy->GetVideoItemByIndex(i)) ? 0 : 1;
    if (videos > 0 && refused == videos) {
        Toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return -1;
    }
    if (refused > 0) {
        Toast(tr("K2356_Fail"), tr("K0215_TheresChannelNoAuth"), 1);
        return -1;
    }
    // Emptied so that the request carries the new name without recorded item changes.
    copy->ClearChangeItems();
    const int rc = DornModifyGroup(Session(), copy.Get());
    if (rc != 0) {
        if (QStandardItem* node = ui->treeViewGroup->getItem(group))
            node->setText(old);
        ToastFailure(old, tr("K0635_ModifyGroupFailed"), QString(), rc);
    } else {
        Toast(tr("K4712_Success"), tr("K0634_ModifyGroupSuccess"), 0);
    }
    return 0;
}

void PageGroupManager::on_btnDeleteGroup_clicked()
{
    IVMSDataGRP* group = CurrentGroup();
    if (!group)
        return;
    if (group->IsDefault()) {
        Toast(tr("K2356_Fail"), tr("K6928_DefaultGroupNotSupport"), 1);
        return;
    }
    // Checked before the question, so the user is not asked to confirm a delete that would then be
    // refused. An empty group counts as manageable.
    if (!CanManageGroup(group->GetID(), true)) {
        Toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    if (INFRA::MessageBox::Warning(this, tr("K0602_DeleteGroup"), tr("K0609_DeleteDevGroup"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const QString name = group->GetName();
    const int rc = DornDeleteGroup(Session(), group->GetID());
    if (rc < 0)
        ToastFailure(name, tr("K0633_DeleteGroupFailed"), QString(), rc);
}

void PageGroupManager::DeleteAllGroups()
{
    if (INFRA::MessageBox::Warning(this, tr("K0602_DeleteGroup"), tr("K0652_DelAllGroupInfo"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    GroupTreeView* tree = ui->treeViewGroup;
    const int rows = tree->model()->rowCount();
    // The ids are collected first and sent as one batch after the loop, so the rows do not change
    // while they are walked.
    QVector<unsigned> ids;
    for (int r = 0; r < rows; ++r) {
        auto* g = VMSDataCast<IVMSDataGRP>(tree->GetItemBindingData(tree->model()->index(r, 0)));
        if (g && !g->IsDefault() && CanManageGroup(g->GetID(), true))
            ids.append(g->GetID());
    }
    // One row is allowed for the default group, which is not collected. With five rows including
    // that one, four ids raise no message; three mean that a group was skipped, and those three
    // are still sent for deletion.
    if (ids.size() < rows - 1)
        Toast(tr("K2356_Fail"), tr("K0216_TheresGroupNoAuth"), 1);
    DornDeleteDataBatch(Session(), VMSCategory::Group, VMSType::Group, ids);
}

void PageGroupManager::on_btnCreateGroupByDev_clicked()
{
    CreateGroupByDeviceDlg dlg(this);
    if (dlg.exec(INFRA::ShowWaitClose) != 1)
        return;
    auto changed = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto added = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    int refused = 0;
    for (IVMSData* d : dlg.GetSelectedDevices()->GetTable()) {
        auto* dev = VMSDataCast<IVMSDataDEV>(d);
        if (!dev)
            continue;
        KelRefPtr<IVMSDataGRP> group;
        // 1 stands for a changed copy of an existing group and 2 for a new group. With 0 no group
        // is handed back, so the device only counts as refused.
        const int r = MakeGroupFromDevice(dev, &group);
        if (r == 1)
            changed->Add(group.Get());
        else if (r == 2)
            added->Add(group.Get());
        else
            ++refused;
    }
    // An empty list is not sent and counts as success. One message covers both batches: a single
    // refused device among ten shows the failure text although the other nine were sent.
    const int rcAdd = added->GetCount() > 0 ? DornAddGroupBatch(Session(), added.Get()) : 0;
    const int rcModify = changed->GetCount() > 0 ? DornModifyGroupBatch(Session(), changed.Get()) : 0;
    if (rcAdd != 0 || rcModify != 0 || refused > 0)
        Toast(tr("K4711_Fail"), tr("K10976_Partial"), 1);
    else
        Toast(tr("K2354_Success"), tr("K2354_Success"), 0);
}

int PageGroupManager::MakeGroupFromDevice(IVMSDataDEV* device, KelRefPtr<IVMSDataGRP>* out)
{
    // The first group named like the device decides the outcome, and later ones are not looked at.
    // Without such a group the code below the loop builds a new one.
    for (IVMSData* d : m_groups->GetTable()) {
        auto* g = VMSDataCast<IVMSDataGRP>(d);
        if (!g || g->GetName().toUtf8() != device->GetName().toUtf8())
            continue;
        // Adding to an existing group stores it: that needs the right on the group.
        if (!CanManageGroup(g->GetID(), true))
            return 0;
        // Working on a clone leaves the group in m_groups as it is. Its change record is emptied
        // before the items go in, so that it lists just what AddDeviceItems() adds.
        auto clone = KelRefPtr<IVMSDataGRP>::Adopt(static_cast<IVMSDataGRP*>(g->Clone()));
        clone->ClearChangeItems();
        AddDeviceItems(clone.Get(), device);
        *out = clone;
        return 1;
    }
    DORN_HANDLE h = Session();
    auto channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto inputs = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVideoChnList(h, device->GetID(), channels.Get());
    DornGetAlarmInList(h, device->GetID(), inputs.Get());
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    group->SetName(device->GetName());
    group->InsertList(device, channels.Get());
    group->InsertList(device, inputs.Get());
    // Each channel and alarm input of the new group is entered as added. The record is cleared
    // before it is set, so nothing noted earlier remains beside these entries.
    QStringList change;
    for (IVMSData* c : channels->GetTable())
        change << IVMSDataGRP::ChangeItem(VMSType::GroupVideoItem, c->GetID());
    for (IVMSData* a : inputs->GetTable())
        change << IVMSDataGRP::ChangeItem(VMSType::GroupAlarmInItem, a->GetID());
    group->ClearChangeItems();
    group->SetChangeItems(IVMSDataGRP::ChangeAdded, change);
    *out = group;
    return 2;
}

void PageGroupManager::AddDeviceItems(IVMSDataGRP* group, IVMSDataDEV* device)
{
    DORN_HANDLE h = Session();
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVideoChnList(h, device->GetID(), list.Get());
    for (IVMSData* c : list->GetTable())
        AddItemToGroup(group, c, device);
    // Emptied so that no channel is left over for the second loop.
    list->Clear();
    DornGetAlarmInList(h, device->GetID(), list.Get());
    for (IVMSData* a : list->GetTable())
        AddItemToGroup(group, a, device);
}

void PageGroupManager::AddItemToGroup(IVMSDataGRP* group, IVMSData* data, IVMSDataDEV* device)
{
    if (!group || !data)
        return;
    // Stays 0 for data of another kind and for an item the group already holds, so adding the same
    // device twice enters nothing new.
    int type = 0;
    if (data->GetObjectID() == VMSType::Channel && !group->GetVideoItem(data->GetID()))
        type = VMSType::GroupVideoItem;
    else if (data->GetObjectID() == VMSType::AlarmIn && !group->GetAlarmInItem(data->GetID()))
        type = VMSType::GroupAlarmInItem;
    if (type == 0)
        return;
    // Recorded only after a successful insert; otherwise the change record would name an item that
    // the group lacks.
    if (group->InsertItem(device, data))
        group->AddChangeItems(IVMSDataGRP::ChangeAdded, IVMSDataGRP::ChangeItem(type, data->GetID()));
}

// --- Tree filter, menus, rename commit ------------------------------------------------------

void PageGroupManager::on_lineEditSearchGroup_textChanged(const QString& text)
{
    OnFilterWidget(text.trimmed());
}

// A group row stays when its own text or that of a direct child contains the filter, with case
// respected: "Cam" keeps the group "Gate" if a child is called "Cam 1". Only group rows are ever
// hidden here, and an empty text shows the groups and their children again.
void PageGroupManager::OnFilterWidget(const QString& text)
{
    GroupTreeView* tree = ui->treeViewGroup;
    QStandardItemModel* m = tree->itemModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStandardItem* group = m->item(r);
        bool shown = text.isEmpty() || group->text().contains(text, Qt::CaseSensitive);
        for (int c = 0; c < group->rowCount(); ++c) {
            if (text.isEmpty())
                tree->setRowHidden(c, group->index(), false);
            else
                shown = shown || group->child(c)->text().contains(text, Qt::CaseSensitive);
        }
        tree->setRowHidden(r, QModelIndex(), !shown);
    }
}

void PageGroupManager::CreateMenus()
{
    m_groupMenu = new QMenu(this);
    m_groupMenu->addAction(tr("K0610_ModifyGroup"));
    m_groupMenu->addAction(tr("K0602_DeleteGroup"));
    m_groupMenu->addSeparator();
    m_groupMenu->addAction(tr("K0651_DelAllGroups"));
    connect(m_groupMenu, &QMenu::triggered, this, &PageGroupManager::onGroupMenuTriggered);

    m_folderMenu = new QMenu(this);
    // One action serves both kinds of folder; its text is filled in just before the menu opens.
    m_folderMenu->addAction(QString());
    connect(m_folderMenu, &QMenu::triggered, this, &PageGroupManager::onGroupMenuTriggered);

    m_availableMenu = new QMenu(this);
    m_availableMenu->addAction(tr("K3758_DrawAll"));
    m_availableMenu->addAction(tr("K0656_UnselectAll"));
    connect(m_availableMenu, &QMenu::triggered, this, &PageGroupManager::OnAvailableMenuTriggered);
}

void PageGroupManager::on_treeViewGroup_customContextMenuRequested(const QPoint& pos)
{
    GroupTreeView* tree = ui->treeViewGroup;
    const QModelIndex at = tree->indexAt(pos);
    if (!tree->GetItemBindingData(at))
        return;
    const QPoint global = tree->viewport()->mapToGlobal(pos);
    switch (tree->getItemType(at)) {
    case GroupTreeView::KindGroup:
        m_groupMenu->popup(global);
        break;
    case GroupTreeView::KindVideoFolder:
        // onGroupMenuTriggered() tells the two folder kinds apart by this text alone, so it has to
        // be set before the popup.
        m_folderMenu->actions().first()->setText(tr("K0605_UpdateCameraName"));
        m_folderMenu->popup(global);
        break;
    case GroupTreeView::KindAlarmInFolder:
        m_folderMenu->actions().first()->setText(tr("K0606_UpdateAlarmInName"));
        m_folderMenu->popup(global);
        break;
    default:
        break;
    }
}

void PageGroupManager::onGroupMenuTriggered(QAction* action)
{
    if (!action)
        return;
    // Commands are recognised by their translated text, so a menu entry and its test here must use
    // the same key.
    const QString text = action->text();
    if (text == tr("K0651_DelAllGroups"))
        DeleteAllGroups();
    else if (text == tr("K0610_ModifyGroup"))
        StartRename(ui->treeViewGroup->currentIndex());
    else if (text == tr("K0602_DeleteGroup"))
        on_btnDeleteGroup_clicked();
    else if (text == tr("K0605_UpdateCameraName"))
        RefreshChannelNames(1, true);
    else if (text == tr("K0606_UpdateAlarmInName"))
        RefreshChannelNames(2, true);
}

void PageGroupManager::OnTreeAction(QAbstractItemView*, const QModelIndex& index, int action)
{
    if (action == VMSGroupTreeDelegate::ActDelete)
        on_btnDeleteGroup_clicked();
    else if (action == VMSGroupTreeDelegate::ActEdit)
        StartRename(index);
}

bool PageGroupManager::eventFilter(QObject* watched, QEvent* event)
{
    // While the editor is open its text is not in the node yet; closing it commits (see
    // InitItemTable).
    if (event->type() == QEvent::MouseButtonPress && !m_pendingRename.isEmpty() &&
        !ui->treeViewGroup->IsEditing() &&
        ui->treeViewGroup->getItemType(ui->treeViewGroup->currentIndex()) == GroupTreeView::KindGroup) {
        // Read before CommitRename(), which puts the old name back into a blank node. The click
        // that ended a blank rename is consumed, so it does not also act on the widget under it.
        const bool blank = ui->treeViewGroup->currentIndex().data().toString().trimmed().isEmpty();
        CommitRename();
        if (blank)
            return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The commit waits for the next turn of the event loop, when the handling of this key
        // press is over, because CommitRename() reads the text from the node and not from the
        // editor.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !m_pendingRename.isEmpty())
            QTimer::singleShot(0, this, &PageGroupManager::CommitRename);
        return true;
    }
    return INFRA::VMSPermWidget::eventFilter(watched, event);
}
