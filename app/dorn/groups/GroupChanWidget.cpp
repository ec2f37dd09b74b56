/*
 * Shows groups and their channels in a searchable tree and turns clicks and menu choices into
 * signals for the owner. Groups come from the client library, are copied, and lose the items that
 * the feature or the account cannot use; the tree is given these copies, so a rename reads the
 * stored group again and changes that one. ReloadGroups fills the tree, and later group notices
 * pass through OnSyncData, which patches one group at a time. The status slots look up a node by
 * its item, set the state on it and repaint. Row objects travel as raw pointers, through
 * Qt::UserRole and through a property on the menus.
 */
#include "groups/GroupChanWidget.h"

#include "devices/remoteconfig/RemoteConfigurationDialog.h"
#include "core/VMSAppEvent.h"
#include "groups/DornGroupTreeView.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataHIR.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSDebug.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/LineEditIgnoreDrop.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageBase.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSTreeModel.h>

#include <QActionGroup>
#include <QHBoxLayout>
#include <QHash>
#include <QSet>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

namespace {

DORN_HANDLE Session()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

constexpr int MaxGroupNameLength = 32;

// What the three numbers mean depends on the right: UA_RemoteConfig is asked with a device id,
// UA_MainView and UA_GroupManager with an item id and its group id. Unused places are 0.
bool HasRight(int right, unsigned a, unsigned b, unsigned c)
{
    __AolAct act;
    act.kind = 1;
    act.a = a;
    act.b = b;
    act.c = c;
    return INFRA::VMSPermWidget::VerifyUserPermission(right, act, nullptr);
}

// Maps a feature type to the device ability it needs, for example 33 to 21. Since 0 is a real
// ability (type 2), "no ability needed" is -1, and callers must test for a negative value, not for
// zero.
int AbilityOf(int featureType)
{
    switch (featureType) {
    case 1: return 20;
    case 2: return 0;
    case 19: return 17;
    case 33: return 21;
    default: return -1;
    }
}

// Turns the integer stored under Qt::UserRole back into the object pointer. No reference is taken,
// so the result must not be kept beyond the life of the row's object.
IVMSData* ObjectAt(const QModelIndex& index)
{
    return index.isValid() ? reinterpret_cast<IVMSData*>(quintptr(index.data(Qt::UserRole).toLongLong())) : nullptr;
}

bool IsDecoder(unsigned devId)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DornGetDev(Session(), devId, dev.Get());
    return dev->GetType() == IVMSDataDEV::Decoder;
}

} // namespace

// Works in two passes: it first collects the items to drop, then deletes them in one call.
// Deleting inside the loop would shift the indexes that GetVideoItemByIndex is being called with.
// The group passed in is changed in place, so callers hand over a copy.
void RemoveUnsupportedGroupItems(IVMSDataGRP* group, int featureType)
{
    if (!group)
        return;
    const int ability = AbilityOf(featureType);
    // Every user of this panel shows live video: once an account is logged in, the channels it
    // may not view are not offered (opening one would be refused anyway).
    const bool byRight = INFRA::VMSPermWidget::CurrentUserType() != 0;
    // The verdict for each device id, so that a group with many channels of one device reads that
    // device only once.
    QHash<unsigned, bool> keep;
    // People counting is a feature of single channels: a device that does not count as a whole
    // still serves the channels that tell ability 21 of themselves.
    QHash<unsigned, QSet<int>> countingChannels;
    auto drop = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        const unsigned devId = item->GetDevId();
        if (!keep.contains(devId)) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            DornGetDev(Session(), devId, dev.Get());
            // Decoders are refused for every feature type. A negative ability lets all other
            // devices through; otherwise the device itself must support it.
            keep.insert(devId, dev->GetType() != IVMSDataDEV::Decoder && (ability < 0 || dev->IsSupport(ability)));
            if (featureType == 33 && dev->GetType() != IVMSDataDEV::Decoder && !dev->IsSupport(ability)) {
                auto chans = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
                DornGetVideoChnList(Session(), devId, chans.Get());
                // The subscript creates the entry even when no channel qualifies; the set is then
                // empty and the device's items are dropped below.
                QSet<int>& own = countingChannels[devId];
                for (IVMSData* d : chans->GetTable()) {
                    auto* chn = VMSDataCast<IVMSDataCHN>(d);
                    if (chn && chn->IsAbility(ability))
                        own.insert(chn->GetChnIndex());
                }
            }
        }
        // Either the whole device serves the feature or this channel does. Say a device lacks
        // ability 21 but its channels 0 and 2 report it: for type 33 the items of channels 0 and 2
        // stay and that of channel 1 is dropped. For devices with no entry, value() gives an empty
        // set, so only the device's verdict counts.
        const bool served = keep.value(devId) || countingChannels.value(devId).contains(item->GetChnIndex());
        if (!served || (byRight && !HasRight(UA_MainView, item->GetID(), item->GetGroupId(), 0)))
            drop->Add(item);
    }
    group->DeleteItem(drop.Get());
}

GroupChanWidget::GroupChanWidget(QWidget* parent, QObject* owner)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("GroupChanWidget"), QSet<int>{VMSCategory::Group}, true)
    , m_owner(owner)
{
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(3);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    m_search = new INFRA::LineEditIgnoreDrop(this);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    // Uses the text of the PageGroupManager context; tr() would look it up under this class's own
    // context instead.
    m_search->setPlaceholderText(QCoreApplication::translate("PageGroupManager", "K0624_Filter"));
    m_search->setMinimumSize(0, 32);
    m_search->setMaximumSize(16777215, 32);
    m_search->setMaxLength(64);
    row->addWidget(m_search);
    layout->addLayout(row);
    connect(m_search, &QLineEdit::textChanged, this, &GroupChanWidget::on_edtSearch_textChanged);

    m_tree = new DornGroupTreeView(this);
    m_tree->setObjectName(QStringLiteral("treeViewGroup"));
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Set before the first fill, so that alarm inputs are left out and the rows below a group are
    // video items.
    m_tree->SetItemTypes(DornGroupTreeView::VideoItems);
    m_model = m_tree->TreeModel();
    m_model->SetEditable(true);
    layout->addWidget(m_tree);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &GroupChanWidget::OnCustomContextMenuRequested);
    connect(m_tree, &QAbstractItemView::pressed, this,
            QOverload<const QModelIndex&>::of(&GroupChanWidget::on_treeViewGroup_pressed));
    // The name is shared with a signal that takes the object, so the overload taking an index has
    // to be picked explicitly.
    connect(m_tree, &QAbstractItemView::doubleClicked, this,
            QOverload<const QModelIndex&>::of(&GroupChanWidget::on_treeViewGroup_doubleClicked));

    m_onlineMenu = new QMenu(this);
    m_onlineAction = m_onlineMenu->addAction(tr("K9386_FR_ShowOnline"));
    connect(m_onlineAction, &QAction::triggered, this, &GroupChanWidget::OnShowOnlineActionTriger);

    m_delegate = new VMSDelegate(m_tree, this);
    m_delegate->SetUseEditor(1);
    m_delegate->SetActionAlign(Qt::AlignRight);
    m_delegate->SetActionButtonRepo(
        [this](QAbstractItemView*, const QStyleOptionViewItem& option, const QModelIndex&) -> QList<ActionInfo>* {
            // Static because the delegate receives a pointer to the list, which must outlive this
            // call. The position in the list is the button number OnTreeAction receives: 0 opens
            // the menu, 1 opens the node. Returning null shows no buttons, which is the case for
            // every row the mouse is not over.
            static QList<ActionInfo> buttons{ActionInfo(20, QStringLiteral(":res/default/image/preview/more.png"), QString()),
                                             ActionInfo(20, QStringLiteral(":res/default/image/preview/preview.png"), QString())};
            return (option.state & QStyle::State_MouseOver) && m_itemActionsVisible ? &buttons : nullptr;
        });
    m_tree->setItemDelegate(m_delegate);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &GroupChanWidget::OnTreeAction);
    // The inline editor's text is the new name; the row itself follows the stored group.
    connect(m_delegate, &QAbstractItemDelegate::commitData, this, [this](QWidget* editor) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            OnUpdateGroupOrGroupItemName(edit->text(), m_tree->currentIndex());
    });

    m_channelMenu = new QMenu(this);
    m_remoteConfig = m_channelMenu->addAction(tr("K0033_RemoteConfig"));
    m_channelStreams = m_channelMenu->addMenu(tr("K0637_StreamType"));
    auto* channelGroup = new QActionGroup(this);
    channelGroup->setExclusive(true);
    m_auto = m_channelStreams->addAction(tr("K6920_AutoSelectStream"));
    m_main = m_channelStreams->addAction(tr("K0435_MainStream"));
    m_sub = m_channelStreams->addAction(tr("K0436_SubStream"));
    m_third = m_channelStreams->addAction(tr("K0642_ThirdStream"));
    for (QAction* a : {m_auto, m_main, m_sub, m_third}) {
        a->setCheckable(true);
        channelGroup->addAction(a);
    }
    m_modifyChannel = m_channelMenu->addAction(tr("K9390_Preview_ModifyChannelName"));
    connect(m_channelMenu, &QMenu::triggered, this, &GroupChanWidget::onMenuTriggered);

    m_groupMenu = new QMenu(this);
    auto* page = qobject_cast<INFRA::PageBase*>(owner);
    // An owner that is not a PageBase gets no cruise entries, and neither do pages 110 and 113. No
    // pointer to these two actions is kept, so onMenuTriggeredGroup recognises them by their text;
    // the keys there must match the ones used here.
    if (page && page->GetId() != 110 && page->GetId() != 113) {
        m_groupMenu->addAction(tr("K0856_SingleWindowCruise"));
        m_groupMenu->addAction(tr("K0857_Multi-windowCruise"));
    }
    m_groupStreams = m_groupMenu->addMenu(tr("K0637_StreamType"));
    auto* groupGroup = new QActionGroup(this);
    groupGroup->setExclusive(true);
    m_groupAuto = m_groupStreams->addAction(tr("K6920_AutoSelectStream"));
    m_groupMain = m_groupStreams->addAction(tr("K0435_MainStream"));
    m_groupSub = m_groupStreams->addAction(tr("K0436_SubStream"));
    m_groupThird = m_groupStreams->addAction(tr("K0642_ThirdStream"));
    for (QAction* a : {m_groupAuto, m_groupMain, m_groupSub, m_groupThird})
        groupGroup->addAction(a);
    m_modifyGroup = m_groupMenu->addAction(tr("K9389_Preview_ModifyGroupName"));
    connect(m_groupMenu, &QMenu::triggered, this, &GroupChanWidget::onMenuTriggeredGroup);
    VMSDBG_Printf_f(0x7fff, 2, "GroupChanWidget::GroupChanWidget", "%s", "new group and channel picker");
}

GroupChanWidget::~GroupChanWidget() = default;

void GroupChanWidget::SetExpandsOnDoubleClick(bool on)
{
    if (m_tree)
        m_tree->setExpandsOnDoubleClick(on);
}

void GroupChanWidget::AddDependencies(const QSet<int>& categories)
{
    // Registers the union of old and new categories, so the group category given in the
    // constructor is not lost.
    Register(this, GetDependencies() + categories);
}

void GroupChanWidget::Fail(const QString& text)
{
    INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), text, 1, QStringLiteral("#"));
}

// --- Filling --------------------------------------------------------------------------------

IVMSDataGRP* GroupChanWidget::FilteredCopy(IVMSData* data) const
{
    auto* group = VMSDataCast<IVMSDataGRP>(data);
    if (!group)
        return nullptr;
    // Carries one reference for the caller, and both callers adopt it. The filter deletes items,
    // so running it on the original would strip them from the object that the list or the notice
    // carries.
    IVMSDataGRP* copy = IVMSDataGRP::CreateObject();
    copy->Copy(group, 1);
    RemoveUnsupportedGroupItems(copy, m_featureType);
    return copy;
}

int GroupChanWidget::ReloadGroups()
{
    InitGroupList();
    // Until this is set, ShowNodeMenu keeps the stream submenus disabled.
    m_loaded = true;
    return 0;
}

void GroupChanWidget::InitGroupList()
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    // The rename check in OnUpdateGroupOrGroupItemName picks its list by the same flag; keep the
    // two in step, or names would be compared against other groups than the ones shown.
    if (m_allGroups)
        DornGetGroupList(Session(), list.Get(), 0);
    else
        DornGetGroupList2(Session(), list.Get(), 0);
    // Done before the copies are made, so that they take over the translated name. The loop stops
    // at the first default group.
    for (IVMSData* d : list->GetTable()) {
        if (auto* g = VMSDataCast<IVMSDataGRP>(d); g && g->IsDefault()) {
            g->SetName(tr("K6927_DefaultGroup"));
            break;
        }
    }
    VMSDBG_Printf_f(0x7fff, 2, "GroupChanWidget::InitGroupList", "~~~~~~~~~~~~%s,n=%d", "InitGroupList",
                    list->GetCount());
    auto shown = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSData* d : list->GetTable()) {
        // Only entries that are not groups are skipped. A group that loses all its items to the
        // filter still gets a row.
        auto copy = KelRefPtr<IVMSDataGRP>::Adopt(FilteredCopy(d));
        if (copy)
            shown->Add(copy.Get());
    }
    m_tree->InitData(shown.Get());
}

int GroupChanWidget::OnDataInitEvent(VMSAppEvent* event)
{
    ReloadGroups();
    return DornDispatcher::OnDataInitEvent(event);
}

int GroupChanWidget::OnDataResetEvent(VMSAppEvent* event)
{
    // With a null event the rows stay as they are; the base class is called either way.
    if (event)
        m_model->Clear();
    return DornDispatcher::OnDataResetEvent(event);
}

int GroupChanWidget::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // Notices that arrive before initialisation are ignored, since filling the tree reads the
    // whole list afresh.
    if (!IsInitialised())
        return 0;
    if (event->GetSingleId() == VMSCategory::Group)
        OnSyncData(event->GetCode(), event->GetData(), dynamic_cast<IVMSData*>(event->GetSecond()));
    return DornDispatcher::OnDataChangeEvent(event);
}

void GroupChanWidget::OnSyncData(int code, IVMSData* group, IVMSData* previous)
{
    // The group in the notice is filtered just as on a full load, so an update cannot bring back
    // items that the fill left out. Anything that is not a group gives null and is ignored.
    auto copy = KelRefPtr<IVMSDataGRP>::Adopt(FilteredCopy(group));
    if (!copy)
        return;
    if (code == VMSNotice::Added) {
        VMSDBG_Printf_f(0x7fff, 2, "GroupChanWidget::OnSyncData", "!!~~~~~~~~~~~~~%s==>add new group:[%s]", "OnSyncData",
                        copy->GetName().toUtf8().constData());
        m_tree->AddGroup(copy.Get());
    } else if (code == VMSNotice::Removed) {
        // The object passed is a fresh copy, not the one the tree was given earlier, so this
        // relies on the tree matching groups by identity and not by pointer.
        m_tree->RemoveGroup(copy.Get());
    } else if (code == VMSNotice::Changed && previous) {
        m_tree->ReplaceGroup(previous, copy.Get(), true);
        // Replacing a group may give it new nodes, so the channel state of each item is put on
        // them again.
        if (m_showChannelState)
            for (int i = 0; i < copy->GetVideoItemCount(); ++i)
                UpdateItemStatus(copy->GetVideoItemByIndex(i));
    }
}

// --- Filters --------------------------------------------------------------------------------

void GroupChanWidget::on_edtSearch_textChanged(const QString& raw)
{
    // Words are matched literally (a typed bracket is a bracket): group names ignoring case,
    // channel names with case.
    const QString text = raw.trimmed();
    const QModelIndex root = m_tree->RootIndex();
    for (int r = 0; r < m_model->rowCount(root); ++r) {
        const QModelIndex group = m_model->index(r, 0, root);
        // Empty text is contained in every name, so clearing the field shows the groups and their
        // channels again. With "lobby" typed, a group named "Lobby" stays visible because case is
        // ignored, while a channel "Lobby 1" below it is hidden because its capital letter does
        // not match.
        const bool groupMatches = group.data().toString().contains(text, Qt::CaseInsensitive);
        bool anyChild = false;
        for (int c = 0; c < m_model->rowCount(group); ++c) {
            auto* item = dynamic_cast<IVMSDataGRPItem*>(ObjectAt(m_model->index(c, 0, group)));
            const bool shown = item && item->GetName().contains(text, Qt::CaseSensitive);
            m_tree->setRowHidden(c, group, !shown);
            anyChild |= shown;
        }
        // A group stays visible for its own name or for that of one of its channels; otherwise a
        // matching channel would vanish along with its parent row.
        m_tree->setRowHidden(r, root, !(groupMatches || anyChild));
    }
}

void GroupChanWidget::OnShowOnlineActionTriger()
{
    m_onlineOnly = !m_onlineOnly;
    const QModelIndex root = m_tree->RootIndex();
    for (int r = 0; r < m_model->rowCount(root); ++r) {
        const QModelIndex group = m_model->index(r, 0, root);
        for (int c = 0; c < m_model->rowCount(group); ++c) {
            IVMSData* item = ObjectAt(m_model->index(c, 0, group));
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            if (!item || DornGetChn(Session(), item->GetID(), chn.Get()) != 0)
                return; // the pass ends at a channel that cannot be read
            // When the filter is off, the condition is false whatever the status, so the same pass
            // also brings hidden channels back. Status 2 is the one that stays visible when it is
            // on.
            m_tree->setRowHidden(c, group, m_onlineOnly && chn->GetChnStatus() != 2);
        }
    }
    m_onlineAction->setText(m_onlineOnly ? tr("K9387_FR_ShowAll") : tr("K9386_FR_ShowOnline"));
}

void GroupChanWidget::OnCustomContextMenuRequested(const QPoint& pos)
{
    // A scroll area reports this position in viewport coordinates, so it is mapped from the
    // viewport and not from the tree widget.
    m_onlineMenu->popup(m_tree->viewport()->mapToGlobal(pos));
}

// --- Node menus -----------------------------------------------------------------------------

void GroupChanWidget::OnTreeAction(QAbstractItemView*, const QModelIndex& index, int button)
{
    if (button == 0)
        ShowNodeMenu(index);
    else if (button == 1)
        OpenNode(index);
}

void GroupChanWidget::ShowNodeMenu(const QModelIndex& index)
{
    IVMSData* object = ObjectAt(index);
    if (!object)
        return;
    if (auto* item = VMSDataCast<IVMSDataGRPVideoItem>(object)) {
        // Sent before the menu opens, so a directly connected receiver can still adjust the
        // third-stream action it is handed.
        emit PopupMenu(int(item->GetDevId()), item->GetChnIndex(), m_third);
        const int stream = item->GetStreamType();
        // The array is ordered by stream number: 0 automatic, 1 main, 2 sub, 3 third. Stream type
        // 2 therefore checks the sub-stream entry; a value outside 0 to 3 leaves the check mark
        // where it was.
        QAction* const byStream[] = {m_auto, m_main, m_sub, m_third};
        if (stream >= 0 && stream <= 3)
            byStream[stream]->setChecked(true);
        // popup() returns at once, so the object has to be remembered until an action is
        // triggered. The property holds a bare pointer and takes no reference.
        m_channelMenu->setProperty("data", QVariant::fromValue<void*>(object));
        m_remoteConfig->setEnabled(item->GetProtocolType() != 3);
        m_channelStreams->setEnabled(m_loaded);
        m_channelMenu->popup(QCursor::pos());
        emit SignalMenuPopup();
    } else if (object->GetObjectID() == VMSType::Group) {
        m_groupMenu->setProperty("data", QVariant::fromValue<void*>(object));
        m_groupStreams->setEnabled(m_loaded);
        m_groupMenu->popup(QCursor::pos());
        emit SignalMenuPopup();
    }
}

void GroupChanWidget::onMenuTriggered(QAction* action)
{
    // The pointer was stored as void* from an IVMSData*, so it must be cast back to exactly that
    // type before VMSDataCast may look at it.
    auto* item = VMSDataCast<IVMSDataGRPVideoItem>(static_cast<IVMSData*>(m_channelMenu->property("data").value<void*>()));
    if (!item || !action)
        return;
    if (action == m_remoteConfig) {
        // Handled ahead of the live-view check below, because this entry needs the right on the
        // device and not the right to view the channel.
        if (!HasRight(UA_RemoteConfig, item->GetDevId(), 0, 0)) {
            Fail(tr("K4755_ErrNoPri"));
            return;
        }
        RemoteConfigurationDialog::Open(this, item->GetDevId());
        return;
    }
    // Applies to everything that follows, so changing the stream and renaming both need the right
    // to view. Renaming is checked further when the new name is committed.
    if (!HasRight(UA_MainView, item->GetID(), item->GetGroupId(), 0)) {
        Fail(tr("K4755_ErrNoPri"));
        return;
    }
    const int streams[] = {0, 1, 2, 3};
    const QAction* byStream[] = {m_auto, m_main, m_sub, m_third};
    for (int i = 0; i < 4; ++i) {
        if (action == byStream[i]) {
            emit onSwitchChannelStream(int(item->GetGroupId()), item->GetID(), streams[i], -1);
            return;
        }
    }
    if (action == m_modifyChannel)
        StartRename(m_tree->currentIndex());
}

void GroupChanWidget::onMenuTriggeredGroup(QAction* action)
{
    auto* group = VMSDataCast<IVMSDataGRP>(static_cast<IVMSData*>(m_groupMenu->property("data").value<void*>()));
    if (!group || !action)
        return;
    const int id = int(group->GetID());
    // The second argument uses the same stream numbers as the channel menu, with 0 for automatic.
    // The two cruise entries are compared by translated text, as they exist only on some pages.
    if (action == m_groupMain)
        emit onSwitchGroupStream(id, 1);
    else if (action == m_groupSub)
        emit onSwitchGroupStream(id, 2);
    else if (action == m_groupThird)
        emit onSwitchGroupStream(id, 3);
    else if (action == m_groupAuto)
        emit onSwitchGroupStream(id, 0);
    else if (action->text() == tr("K0856_SingleWindowCruise"))
        emit onStartSingleWindowCruise(id, -1);
    else if (action->text() == tr("K0857_Multi-windowCruise"))
        emit onStartMultiWindowCruise(id);
    else if (action == m_modifyGroup)
        StartRename(m_tree->currentIndex());
}

// --- Opening, pressing ----------------------------------------------------------------------

void GroupChanWidget::OpenNode(const QModelIndex& index)
{
    // Opening a node uses the same message as dragging it, so the owner receives one JSON form for
    // both.
    auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(m_tree->GenerateDragMessage(index));
    if (!msg || !msg->IsValid())
        return;
    IVMSData* object = ObjectAt(index);
    if (auto* item = VMSDataCast<IVMSDataGRPVideoItem>(object)) {
        // A channel of a decoder is not opened. The device is read again here instead of relying
        // on the filter that ran when the tree was filled.
        if (IsDecoder(item->GetDevId()))
            return;
    } else if (auto* group = VMSDataCast<IVMSDataGRP>(object)) {
        if (group->GetVideoItemCount() == 0)
            return;
        // One decoder channel is enough to stop the whole group from being opened; the rest is not
        // opened in part.
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            if (IsDecoder(group->GetVideoItemByIndex(i)->GetDevId()))
                return;
    }
    emit OnAddChannel(QString::fromStdString(msg->ToJsonString()));
}

void GroupChanWidget::on_treeViewGroup_pressed(const QModelIndex& index)
{
    if (auto* item = VMSDataCast<IVMSDataGRPVideoItem>(ObjectAt(index)))
        emit SigDevChnSelected(int(item->GetDevId()), item->GetChnIndex(), int(item->GetID()));
}

void GroupChanWidget::on_treeViewGroup_doubleClicked(const QModelIndex& index)
{
    IVMSData* object = ObjectAt(index);
    if (!object)
        return;
    // Sent before the group test below, so the owner hears of a double click on a group even when
    // groups may not be opened that way.
    emit on_treeViewGroup_doubleClicked(object);
    if (auto* item = VMSDataCast<IVMSDataGRPVideoItem>(object))
        emit SigDevChnSelected(int(item->GetDevId()), item->GetChnIndex(), int(item->GetID()));
    if (object->GetObjectID() == VMSType::Group && !m_groupActivatable)
        return;
    OpenNode(index);
}

// --- Renaming -------------------------------------------------------------------------------

void GroupChanWidget::StartRename(const QModelIndex& index)
{
    IVMSData* object = ObjectAt(index);
    if (!object)
        return;
    // InitGroupList puts the translated text over the default group's name on every fill, so
    // another name would not stay visible.
    if (auto* g = VMSDataCast<IVMSDataGRP>(object); g && g->IsDefault()) {
        Fail(tr("K6928_DefaultGroupNotSupport"));
        return;
    }
    // Only opens the inline editor. The new name arrives through the delegate's commitData signal,
    // which calls OnUpdateGroupOrGroupItemName.
    m_tree->edit(index);
}

// Handles both kinds of row: common checks first, then the group branch, which returns, then the
// channel branch. In both, the stored group is read, changed and saved; the object behind the row
// is only looked at.
void GroupChanWidget::OnUpdateGroupOrGroupItemName(const QString& text, const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Counts UTF-16 units: 32 pass and 33 are refused. A character outside the basic plane counts
    // as two.
    if (text.size() > MaxGroupNameLength) {
        Fail(tr("K8688_NameLength").arg(MaxGroupNameLength));
        return;
    }
    IVMSData* object = ObjectAt(index);
    if (!object)
        return;
    DORN_HANDLE h = Session();
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (m_allGroups)
        DornGetGroupList(h, list.Get(), 0);
    else
        DornGetGroupList2(h, list.Get(), 0);
    for (IVMSData* d : list->GetTable()) {
        auto* g = VMSDataCast<IVMSDataGRP>(d);
        // The new name is compared with all group names, for channels as well, so a channel cannot
        // take the name of an existing group. A group being renamed is exempt from matching itself
        // by its id, because the list holds a different object for it.
        if (g && g->GetName() == text && !g->Equals(object) &&
            !(object->GetObjectID() == VMSType::Group && g->GetID() == object->GetID())) {
            Fail(QStringLiteral("%1 %2 %3 %4=%5")
                     .arg(text, tr("K0635_ModifyGroupFailed"), tr("K0613_GroupNameExist"), tr("K0074_ErrorCode"))
                     .arg(1));
            return;
        }
    }
    if (auto* shown = VMSDataCast<IVMSDataGRP>(object)) {
        if (shown->GetName() == text)
            return;
        int refused = 0;
        for (int i = 0; i < shown->GetVideoItemCount(); ++i) {
            IVMSDataGRPVideoItem* item = shown->GetVideoItemByIndex(i);
            // Counts the channels of the group that the account may not manage. With four
            // channels, four refusals give the "no right" message and one to three give the
            // message about some channels; a single refusal is enough to stop the rename. A group
            // without channels passes both tests.
            refused += HasRight(UA_GroupManager, item->GetID(), shown->GetID(), 0) ? 0 : 1;
        }
        const int videos = shown->GetVideoItemCount();
        if (videos > 0 && refused == videos) {
            Fail(tr("K4755_ErrNoPri"));
            return;
        }
        if (refused > 0) {
            Fail(tr("K0215_TheresChannelNoAuth"));
            return;
        }
        // The group as the client library holds it: items this tree leaves out stay.
        auto stored = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        if (DornGetGroup(h, shown->GetID(), stored.Get()) != 0) {
            Fail(tr("K0645_SaveFailed"));
            return;
        }
        // Kept because SetName overwrites it and the failure message names the group by its old
        // name.
        const QString current = stored->GetName();
        stored->SetName(text);
        stored->ClearChangeItems();
        const int rc = DornModifyGroup(h, stored.Get());
        if (rc != 0)
            Fail(QStringLiteral("%1 %2 %3 %4=%5")
                     .arg(current, tr("K0635_ModifyGroupFailed"), QString(), tr("K0074_ErrorCode"))
                     .arg(rc));
        else
            INFRA::NotifierManager::instance()->notify(tr("K4712_Success"), tr("K0634_ModifyGroupSuccess"), 0,
                                                       QStringLiteral("#"));
        return;
    }
    auto* item = VMSDataCast<IVMSDataGRPVideoItem>(object);
    // A channel's row sits directly below its group, so the parent index leads to the group that
    // stores it.
    auto* parentGroup = VMSDataCast<IVMSDataGRP>(ObjectAt(index.parent()));
    if (!item || !parentGroup || item->GetName() == text)
        return;
    // Renaming a channel stores its group: that needs the right to manage the item.
    if (!HasRight(UA_GroupManager, item->GetID(), parentGroup->GetID(), 0)) {
        Fail(tr("K4755_ErrNoPri"));
        return;
    }
    auto stored = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    // Points into the stored group and must not be used after that is released. It stays null both
    // when the group cannot be read and when the item is no longer in it, so one test covers the
    // two.
    IVMSDataGRPVideoItem* mine = nullptr;
    if (DornGetGroup(h, parentGroup->GetID(), stored.Get()) == 0)
        mine = stored->GetVideoItem(item->GetID());
    if (!mine) {
        Fail(tr("K0645_SaveFailed"));
        return;
    }
    mine->SetName(text);
    stored->ClearChangeItems();
    if (DornModifyGroup(h, stored.Get()) != 0)
        Fail(tr("K0645_SaveFailed"));
    else
        INFRA::NotifierManager::instance()->notify(tr("K2354_Success"), tr("K0646_SaveSuccess"), 0, QStringLiteral("#"));
}

// --- Status from the owner ------------------------------------------------------------------

void GroupChanWidget::UpdateItemStatus(IVMSDataGRPVideoItem* item)
{
    if (!item)
        return;
    auto* root = VMSDataCast<IVMSDataHIR>(m_model->GetRoot(false));
    // The item serves as a search key only; the state is set on the node that is found. Items the
    // tree has left out have no node and are ignored.
    IVMSDataHIR* node = root ? root->Child(item, false, true) : nullptr;
    if (!node)
        return;
    // The node's channel status is one lower than the item's state, so state 2 becomes status 1.
    node->SetChnStatus(item->GetState() - 1);
    // Setting a value on a node directly sends no signal from the model here, so the view has to
    // be told to repaint.
    m_tree->viewport()->update();
}

void GroupChanWidget::UpdateItemStatus(IVMSDataGRPVideoItem* item, int state)
{
    if (!item)
        return;
    // The state must be stored first, because the other overload reads it back from the item.
    item->SetState(state);
    UpdateItemStatus(item);
}

void GroupChanWidget::SetGroupItemStatus(unsigned groupId, unsigned itemId, int status)
{
    // Fetches the group only to get an item to search the tree with. An unknown group or item
    // leads to a null node and changes nothing.
    auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Session(), VMSType::Group, groupId));
    auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
    IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(itemId) : nullptr;
    auto* root = VMSDataCast<IVMSDataHIR>(m_model->GetRoot(false));
    IVMSDataHIR* node = item && root ? root->Child(item, false, true) : nullptr;
    if (!node)
        return;
    // Here the status is set as given, without the step down by one that UpdateItemStatus applies
    // to an item's state.
    node->SetChnStatus(status);
    m_tree->viewport()->update();
}

void GroupChanWidget::onPlayStatusChanged(uint groupId, uint chnId, int status)
{
    auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Session(), VMSType::Group, groupId));
    auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
    auto* root = VMSDataCast<IVMSDataHIR>(m_model->GetRoot(false));
    if (!group || !root)
        return;
    if (IVMSDataGRPVideoItem* item = group->GetVideoItem(chnId)) {
        if (IVMSDataHIR* node = root->Child(item, false, true)) {
            // Status 1 is set on the channel alone; any other status is set on its group's node
            // too.
            if (status != 1 && node->Parent())
                node->Parent()->SetPlayStatus(status);
            node->SetPlayStatus(status);
            m_tree->viewport()->update();
        }
    } else if (group->GetVideoItemCount() == 0) {
        // A group without videos has no channel row to mark, so its own node takes the status. If
        // the group does have videos but not this one, nothing happens.
        if (IVMSDataHIR* node = root->Child(group, false, false))
            node->SetPlayStatus(status);
    }
}

void GroupChanWidget::onSelectItem(uint groupId, uint chnId)
{
    // Open rename editors are committed first, so that typed text goes through the rename path
    // before the selection changes.
    for (QLineEdit* editor : m_tree->findChildren<QLineEdit*>())
        m_tree->CommitEditor(editor);
    auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Session(), VMSType::Group, groupId));
    auto* group = VMSDataCast<IVMSDataGRP>(obj.Get());
    IVMSDataGRPVideoItem* item = group ? group->GetVideoItem(chnId) : nullptr;
    if (!item)
        return;
    const QModelIndex at = m_model->IndexOf(item, m_tree->RootIndex());
    // select() marks the row but does not move the current index, which is the one the rename
    // entries act on.
    if (at.isValid())
        m_tree->selectionModel()->select(at, QItemSelectionModel::Select | QItemSelectionModel::Current);
}
