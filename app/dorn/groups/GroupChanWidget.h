#pragma once

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"

#include <QModelIndex>
#include <QString>

class DornGroupTreeView;
class IVMSData;
class IVMSDataGRP;
class IVMSDataGRPVideoItem;
class QAbstractItemView;
class QAction;
class QMenu;
class VMSAppEvent;
class VMSDelegate;

namespace INFRA {
class LineEditIgnoreDrop;
class VMSTreeModel;
}

// Removes from a group the video items whose device cannot serve a feature: every item of a
// decoder (type 5), and for feature type 1 / 2 / 19 / 33 the items of devices without ability
// 20 / 0 / 17 / 21; for 33 an item stays too when its channel tells ability 21 of itself. Each
// device is read once. Nothing for a null group.
void RemoveUnsupportedGroupItems(IVMSDataGRP* group, int featureType);

// The group panel the live, smart, plate and tour pages embed: a filter line over a group tree
// with every group and its video items. Opening a node hands the owner its drag message; the
// node menus switch streams, start tours, rename and open the remote configuration. Renames
// store the group as the client library holds it and need right 15 on what they change. The
// tree follows the group change notices. UI thread only.
class GroupChanWidget : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    GroupChanWidget(QWidget* parent = nullptr, QObject* owner = nullptr);
    ~GroupChanWidget() override;

    void SetAllGroupsMode(bool on) { m_allGroups = on; }
    void SetFeatureType(int type) { m_featureType = type; }
    void SetGroupActivatable(bool on) { m_groupActivatable = on; }
    void SetShowChannelState(bool on) { m_showChannelState = on; }
    void SetItemActionsVisible(bool on) { m_itemActionsVisible = on; }
    void SetExpandsOnDoubleClick(bool on);
    void AddDependencies(const QSet<int>& categories);
    int ReloadGroups();
    void InitGroupList();
    // Enables the stream submenus of both menus (false while a camera tour runs).
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    bool IsLoaded() const { return m_loaded; }
    // True while the tree shows only online channels.
    bool IsOnlineOnly() const { return m_onlineOnly; }
    void SetGroupItemStatus(unsigned groupId, unsigned itemId, int status);
    void UpdateItemStatus(IVMSDataGRPVideoItem* item);
    // The same with a state the owner pushes (2 online): the item takes it first.
    void UpdateItemStatus(IVMSDataGRPVideoItem* item, int state);
    void StartRename(const QModelIndex& index);

    DornGroupTreeView* Tree() const { return m_tree; }
    QMenu* ChannelMenu() const { return m_channelMenu; }
    QMenu* GroupMenu() const { return m_groupMenu; }

    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;
    void OnSyncData(int code, IVMSData* group, IVMSData* previous);

signals:
    void OnAddChannel(QString info);
    void onSwitchChannelStream(int grpid, uint chnId, int ids = 1, int viewid = -1);
    void onSwitchGroupStream(int grpid, int ids = 1);
    void onStartSingleWindowCruise(int grpid, int gridindex);
    void onStartMultiWindowCruise(int grpid);
    void SignalMenuPopup();
    void PopupMenu(int devId, int chnIndex, QAction* action);
    void SigDevChnSelected(int devId, int chnIndex, int chnId);
    void on_treeViewGroup_doubleClicked(IVMSData* data);
    void SigGroupTreeFlush();
    void on_treeViewGroup_pressed(IVMSData* data);
    void SignalGroupTreeInit();

public slots:
    void onPlayStatusChanged(uint groupId, uint chnId, int status);
    void onSelectItem(uint groupId, uint chnId);
    void OnTreeAction(QAbstractItemView* view, const QModelIndex& index, int button);
    void onMenuTriggered(QAction* action);
    void onMenuTriggeredGroup(QAction* action);
    void OnCustomContextMenuRequested(const QPoint& pos);
    void OnShowOnlineActionTriger();
    void OnUpdateGroupOrGroupItemName(const QString& text, const QModelIndex& index);
    void on_treeViewGroup_pressed(const QModelIndex& index);
    void on_treeViewGroup_doubleClicked(const QModelIndex& index);
    void on_edtSearch_textChanged(const QString& text);
    // Opens a node: its drag message goes to the owner (OnAddChannel).
    void OpenNode(const QModelIndex& index);

private:
    IVMSDataGRP* FilteredCopy(IVMSData* group) const;
    void ShowNodeMenu(const QModelIndex& index);
    static void Fail(const QString& text);

    INFRA::LineEditIgnoreDrop* m_search = nullptr;
    DornGroupTreeView* m_tree = nullptr;
    QMenu* m_channelMenu = nullptr;
    QMenu* m_groupMenu = nullptr;
    QAction* m_remoteConfig = nullptr;
    QAction* m_main = nullptr;
    QAction* m_sub = nullptr;
    QAction* m_third = nullptr;
    QAction* m_auto = nullptr;
    QAction* m_modifyChannel = nullptr;
    QAction* m_groupAuto = nullptr;
    QAction* m_groupMain = nullptr;
    QAction* m_groupSub = nullptr;
    QAction* m_groupThird = nullptr;
    QAction* m_modifyGroup = nullptr;
    bool m_loaded = false;
    QMenu* m_channelStreams = nullptr;
    QMenu* m_groupStreams = nullptr;
    bool m_groupActivatable = false;
    bool m_allGroups = true;
    bool m_showChannelState = false;
    QMenu* m_onlineMenu = nullptr;
    QAction* m_onlineAction = nullptr;
    bool m_onlineOnly = false;
    bool m_itemActionsVisible = true;
    int m_featureType = 0;
    QObject* m_owner = nullptr;
    INFRA::VMSTreeModel* m_model = nullptr;
    VMSDelegate* m_delegate = nullptr;
};
