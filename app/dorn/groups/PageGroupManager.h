#pragma once

#include <functional>

#include "core/DornDispatcher.h"
#include "SightInfra/VMSPermWidget.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightInfra/BusyLoading.h>

#include <QByteArray>
#include <QHash>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class AlarmInItemEdit;
class GroupDataModel;
class IVMSArray;
class IVMSData;
class IVMSDataDEV;
class IVMSDataGRP;
class IVMSDataGRPItem;
class IVMSList;
class QAbstractItemView;
class QAction;
class QMenu;
class QStandardItem;
class VideoItemEdit;
class VMSAppEvent;
class VMSPagedFilterModel;
class VMSTableDelegate;

namespace INFRA {
class TableHeaderView;
}

namespace Ui {
class PageGroupManager;
}

// The page on which the operator builds channel groups: the group tree on the left; on the
// right the items of the pressed node or the import page. Groups change only through the
// client library; the tree follows its change notices. Every store of a group needs right 15
// (group management) on what it changes. UI thread only; the devices are asked for their channel
// names on the worker pool, under the page's busy overlay.
class PageGroupManager : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit PageGroupManager(QWidget* parent = nullptr);
    ~PageGroupManager() override;

    int OnServerReady(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;
    int OnDataResetEvent(VMSAppEvent* event) override;

    // Operations of the page (public for the owner and its tests).
    void LoadGroups();
    void ApplyGroupChange(int code, IVMSData* payload, IVMSData* previous);
    void ApplyDeviceChange(VMSAppEvent* event);
    bool CanManageGroup(unsigned groupId, bool emptyCounts);
    void StartRename(const QModelIndex& index);
    // 0 when the caller keeps the edited text, -1 when it must put the old one back.
    int RenameGroup(const QString& name);
    IVMSDataGRP* FindGroupByName(const QString& name) const;
    QString NewGroupName() const;
    void DeleteAllGroups();
    // 1: an existing group of the device's name takes the missing items; 2: a new group.
    int MakeGroupFromDevice(IVMSDataDEV* device, KelRefPtr<IVMSDataGRP>* out);
    void AddDeviceItems(IVMSDataGRP* group, IVMSDataDEV* device);
    void AddItemToGroup(IVMSDataGRP* group, IVMSData* data, IVMSDataDEV* device);
    void OnFilterWidget(const QString& text);
    // The pending inline rename is committed (the step the event filter runs).
    void CommitRename();
    const QString& PendingRename() const { return m_pendingRename; }

    IVMSList* BuildItemList(IVMSDataGRP* group, int mask);
    void UpdateTotal();
    void PreviewItem(int row);
    void EditItem(int row);
    void ConfigItemDevice(int row);
    GroupDataModel* ItemModel() const { return m_itemModel; }
    VMSPagedFilterModel* FilterModel() const { return m_filterModel; }
    VideoItemEdit* VideoEditor() const { return m_videoEdit; }
    AlarmInItemEdit* AlarmInEditor();
    static DORN_HANDLE ServerHandleCallback(void* context);
    // What a worker needs to reach a device: plain copies, so that no data object crosses threads.
    struct ChannelNameSource
    {
        unsigned deviceId = 0;
        QString url;
        QByteArray user;
        QByteArray secret;
    };
    // The device's address and credentials as the channel-name read uses them (UI thread).
    static ChannelNameSource NameSource(IVMSDataDEV* device);
    // The channel names the device itself reports (index = channel index - 1); false when it
    // cannot be reached or read. Blocks for up to the login and read time-outs: any thread.
    static bool ReadDeviceChannelNames(const ChannelNameSource& source, QStringList* names);

signals:
    // A group changed (connected to the device manager form's OnGroupChanged).
    void SignalGroupChanged(int groupid);

public slots:
    void on_btnAddGroup_clicked();
    void on_btnDeleteGroup_clicked();
    void on_btnCreateGroupByDev_clicked();
    void on_btnImportGroup_clicked();
    void on_btnRefresh_clicked();
    void on_btnCollapse_clicked(bool checked);
    void on_treeViewGroup_pressed(const QModelIndex& index);
    void on_treeViewGroup_entered(const QModelIndex&) {}
    void on_treeViewGroup_activated(const QModelIndex&) {}
    void on_lineEditSearchAvailable_textChanged(const QString& text);
    void on_treeViewGroup_customContextMenuRequested(const QPoint& pos);
    void on_btnImport_clicked();
    void on_btnCloseImport_clicked();
    void on_btnEncodeChn_clicked();
    void on_btnAlarmIn_clicked();
    void on_btnImportSelect_clicked();
    void on_btnDeleteItem_clicked();
    void on_lineEditSearchGroup_textChanged(const QString& text);

    void onGroupMenuTriggered(QAction* action);
    void OnAvailableMenuTriggered(QAction* action);
    void OntreeAvailableCustomContextMenuRequested(const QPoint& pos);
    void OnTreeAction(QAbstractItemView* view, const QModelIndex& index, int action);
    void OnsigActionTriggered(QAbstractItemView* table, const QModelIndex& index, int action);
    void GroupHeaderCheckChange(bool checkstate);
    void OnsigItemCheckStateChange(QAbstractItemView* table, const QModelIndex& index);
    void OnGroupFiltering(const QString& text);
    void RefreshChannelNames(int type, bool all);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitItemTable();
    void CreateMenus();
    void ShowImportPanel(IVMSDataGRP* group, int kind);
    void FillImportedList(IVMSDataGRP* group, int kind);
    void FillAvailableTree(IVMSDataGRP* group, int kind);
    void AddCheckedChildren(QStandardItem* node, IVMSDataGRP* group);
    void UpdateButtons(int kind);
    void ShowCurrentNode();
    IVMSDataGRP* CurrentGroup() const;
    // A copy of the current group (one reference), or null.
    KelRefPtr<IVMSDataGRP> CopyOfCurrentGroup() const;
    IVMSDataGRPItem* RowItem(int row) const;
    static bool ItemRight(int right, const IVMSDataGRPItem* item);
    // The rows RefreshChannelNames (type, all) takes, renamed with the channel-name tables read
    // from their devices (device id -> names); stores the group and the changed channels.
    void ApplyChannelNames(int type, bool all, const QHash<unsigned, QStringList>& tables);
    // The rows of the current group's copy that (type, all) takes: each counted in considered,
    // those without the group-management right also in refused; visit gets the others' items
    // and whether they are video items.
    void ForEachNameRow(IVMSDataGRP* copy, int type, bool all, int* considered, int* refused,
                        const std::function<void(IVMSDataGRPItem*, bool)>& visit);
    static void Toast(const QString& title, const QString& text, int kind);
    static void ToastFailure(const QString& name, const QString& what, const QString& reason, int code);

    IVMSArray* m_groups = nullptr;
    QMenu* m_groupMenu = nullptr;
    QMenu* m_folderMenu = nullptr;
    QMenu* m_availableMenu = nullptr;
    QString m_pendingRename;
    Ui::PageGroupManager* ui = nullptr;
    GroupDataModel* m_itemModel = nullptr;
    VMSTableDelegate* m_tableDelegate = nullptr;
    INFRA::TableHeaderView* m_header = nullptr;
    VMSPagedFilterModel* m_filterModel = nullptr;
    VideoItemEdit* m_videoEdit = nullptr;
    AlarmInItemEdit* m_alarmEdit = nullptr;
    int m_kind = 0;
    QPointer<INFRA::BusyLoading> m_nameRead;
};
