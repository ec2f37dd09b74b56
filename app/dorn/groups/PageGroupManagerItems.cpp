// The group manager page: the items of the pressed node, their row actions and the import page.
#include "groups/PageGroupManager.h"

#include "devices/preview/PreviewForm.h"
#include "devices/remoteconfig/RemoteConfigurationDialog.h"

#include "core/VMSGroupTreeDelegate.h"
#include "groups/AlarmInItemEdit.h"
#include "groups/CreateGroupByDeviceDlg.h"
#include "groups/GroupDataModel.h"
#include "groups/GroupFilterPattern.h"
#include "groups/VideoItemEdit.h"
#include "ui_PageGroupManager.h"

#include <KelBase/CKelString.h>
#include <KelConfig/CKelChannelsName.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSTableDelegate.h>
#include <SightInfra/VMSUtility.h>

#include <QHash>
#include <QMenu>
#include <QSet>
#include <QStandardItemModel>
#include <QTimer>

#include <memory>

namespace {

DORN_HANDLE Session()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

enum RowAction { ActPreview = 0, ActEdit = 1, ActConfig = 2 };

QList<ActionInfo>* ItemActions(bool withPreview)
{
    // Built once and kept: the delegate asks for them on every paint.
    static QList<ActionInfo> all{
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/preview_normal.png"),
                   PageGroupManager::tr("K0092_TipPreview")),
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"),
                   PageGroupManager::tr("K0093_TipEdit")),
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/config_normal.png"),
                   PageGroupManager::tr("K0094_TipConfig")),
    };
    static QList<ActionInfo> noPreview{all[1], all[2]};
    return withPreview ? &all : &noPreview;
}

int MaskOf(int kind)
{
    switch (kind) {
    case GroupTreeView::KindGroup: return 48;
    case GroupTreeView::KindVideoFolder: return 16;
    case GroupTreeView::KindAlarmInFolder: return 32;
    default: return 0;
    }
}

} // namespace

DORN_HANDLE PageGroupManager::ServerHandleCallback(void*)
{
    return Session();
}

void PageGroupManager::InitItemTable()
{
    QTableView* table = ui->tableWidgetGroupItem;
    m_header = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortableColumns({0, 3}, 4, true);
    table->setHorizontalHeader(m_header);

    m_itemModel = new GroupDataModel(nullptr, this);
    m_filterModel = new VMSPagedFilterModel(this);
    m_filterModel->setSourceModel(m_itemModel);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setFilterKeyColumn(-1);
    m_filterModel->setIpColumn(2);
    // One page: the table shows every item of a group.
    m_filterModel->SetPageInfo(1, 1 << 20);
    m_filterModel->invalidate();
    table->setModel(m_filterModel);
    connect(ui->lineEditFilterChn, &QLineEdit::textChanged, this, &PageGroupManager::OnGroupFiltering);

    m_tableDelegate = new VMSTableDelegate(table, this);
    m_tableDelegate->SetActionButtonRepo(
        [this](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) -> QList<ActionInfo>* {
            if (index.column() != 3)
                return nullptr;
            return ItemActions(m_kind != GroupTreeView::KindAlarmInFolder);
        });
    table->setItemDelegate(m_tableDelegate);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setColumnWidth(0, 40);
    table->setColumnWidth(1, 400);
    table->setColumnWidth(2, 200);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    table->setFocusPolicy(Qt::StrongFocus);

    connect(m_header, &INFRA::TableHeaderView::checkStausChange, this, &PageGroupManager::GroupHeaderCheckChange);
    connect(m_tableDelegate, &VMSDelegate::SignalActionTriggered, this, &PageGroupManager::OnsigActionTriggered);
    connect(m_tableDelegate, &VMSDelegate::SignalItemCheckStateChange, this,
            &PageGroupManager::OnsigItemCheckStateChange);

    CreateMenus();
    ui->stackedWidgetGroup->setCurrentIndex(0);
    ui->btnDeleteGroup->setEnabled(false);
    ui->btnDeleteItem->setEnabled(false);
    ui->btnRefresh->setEnabled(false);
    ui->btnImportGroup->setEnabled(false);

    const QString style = VMSUtility::GetStyleFolder();
    const std::pair<QToolButton*, const char*> entries[] = {{ui->btnEncodeChn, "image/group/icon_encodechannel.png"},
                                                            {ui->btnAlarmIn, "image/group/icon_alarmin.png"},
                                                            {ui->btnImport, "image/group/icon_import.png"}};
    for (const auto& e : entries) {
        e.first->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        e.first->setIcon(QIcon(style + QLatin1String(e.second)));
        e.first->setIconSize(QSize(60, 60));
    }
    for (autoFitPushButton* b : {ui->btnAddGroup, ui->btnDeleteGroup, ui->btnCreateGroupByDev, ui->btnImportGroup,
                                 ui->btnDeleteItem, ui->btnRefresh})
        b->SetFulltextWithIcon(true);

    auto* treeDelegate = new VMSGroupTreeDelegate(ui->treeViewGroup);
    ui->treeViewGroup->setItemDelegate(treeDelegate);
    ui->treeViewGroup->setFocusPolicy(Qt::StrongFocus);
    ui->treeViewGroup->SetFolderTexts(tr("K0049_EncodeChannel"), tr("K0050_AlarmIn"));
    connect(treeDelegate, &VMSDelegate::SignalActionTriggered, this, &PageGroupManager::OnTreeAction);
    // The inline editor writes its text into the node when it closes: then the rename is due.
    connect(treeDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this] { QTimer::singleShot(0, this, &PageGroupManager::CommitRename); });
    connect(ui->treeViewAvailable, &QWidget::customContextMenuRequested, this,
            &PageGroupManager::OntreeAvailableCustomContextMenuRequested);
    UpdateTotal();
}

// --- The pressed node -----------------------------------------------------------------------

void PageGroupManager::on_treeViewGroup_pressed(const QModelIndex& index)
{
    ui->listViewImported->setModel(nullptr);
    m_itemModel->Clear(true);
    const int kind = ui->treeViewGroup->getItemType(index);
    m_kind = kind;
    auto* group = VMSDataCast<IVMSDataGRP>(ui->treeViewGroup->GetItemBindingData(index));
    if (!group)
        return;
    auto list = KelRefPtr<IVMSList>::Adopt(BuildItemList(group, MaskOf(kind)));
    m_itemModel->SetupModelData(list.Get());
    for (int row = 0; row < m_itemModel->GetRowCount(); ++row)
        m_tableDelegate->SetActionButtonMask(m_itemModel->index(row, 3), 0);
    m_header->setChecked(Qt::Unchecked);
    ShowImportPanel(group, kind);
    UpdateButtons(kind);
    UpdateTotal();
}

IVMSList* PageGroupManager::BuildItemList(IVMSDataGRP* group, int mask)
{
    IVMSList* list = IVMSList::CreateObject();
    DORN_HANDLE h = Session();
    auto refresh = [&](IVMSDataGRPItem* item) {
        auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h, VMSType::Device, item->GetDevId()));
        if (auto* d = VMSDataCast<IVMSDataDEV>(dev.Get()))
            item->TakeDeviceDetails(d);
        item->SetName(GroupDataModel::ShownName(item->GetName(), item->GetChnIndex()));
        list->Add(item);
    };
    if (mask & 16) {
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            if (IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i))
                refresh(item);
    }
    if (mask & 32) {
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
            if (IVMSDataGRPAlarmInItem* item = group->GetAlarmInItemByIndex(i))
                refresh(item);
    }
    const bool rows = list->GetCount() > 0;
    ui->tableWidgetGroupItem->setVisible(rows);
    ui->widgetImport->setVisible(!rows);
    return list;
}

void PageGroupManager::UpdateButtons(int kind)
{
    if (kind == GroupTreeView::KindGroup) {
        ui->btnDeleteGroup->setEnabled(true);
        ui->btnDeleteItem->setEnabled(false);
        ui->btnRefresh->hide();
    } else if (kind == GroupTreeView::KindVideoFolder || kind == GroupTreeView::KindAlarmInFolder) {
        ui->btnDeleteGroup->setEnabled(false);
        ui->btnDeleteItem->setEnabled(false);
        ui->btnRefresh->show();
    }
    ui->btnImportGroup->setEnabled(true);
    ui->btnRefresh->setEnabled(false);
    ui->btnRefresh->setText(kind == GroupTreeView::KindVideoFolder     ? tr("K0605_UpdateCameraName")
                            : kind == GroupTreeView::KindAlarmInFolder ? tr("K0606_UpdateAlarmInName")
                                                                        : QString());
}

void PageGroupManager::UpdateTotal()
{
    ui->labelTotal->setText(tr("K0446_TotalSelection").arg(m_filterModel->rowCount()).arg(m_itemModel->GetRowCount()));
}

void PageGroupManager::OnsigItemCheckStateChange(QAbstractItemView*, const QModelIndex&)
{
    const int n = m_itemModel->GetDetailCheckedCount();
    const int r = m_itemModel->GetRowCount();
    m_header->setChecked(n == 0 ? Qt::Unchecked : n == r ? Qt::Checked : Qt::PartiallyChecked);
    ui->btnDeleteItem->setEnabled(n > 0);
    ui->btnRefresh->setEnabled(n > 0);
}

void PageGroupManager::GroupHeaderCheckChange(bool checkstate)
{
    m_itemModel->SetAllItemCheckState(checkstate);
    OnsigItemCheckStateChange(ui->tableWidgetGroupItem, QModelIndex());
}

void PageGroupManager::OnGroupFiltering(const QString& text)
{
    m_filterModel->setFilterCaseSensitivity(Qt::CaseSensitive);
    m_filterModel->setFilterRegExp(QRegExp(BuildGroupFilterPattern(text), Qt::CaseSensitive, QRegExp::RegExp));
    UpdateTotal();
}

IVMSDataGRPItem* PageGroupManager::RowItem(int row) const
{
    return dynamic_cast<IVMSDataGRPItem*>(m_itemModel->GetRowData(row));
}

// --- Removing and renaming items ------------------------------------------------------------

void PageGroupManager::on_btnDeleteItem_clicked()
{
    if (!CurrentGroup())
        return;
    if (INFRA::MessageBox::Warning(this, tr("K0653_DeleteGroupItem"), tr("K0655_DeleteGroupItemInfo"),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    KelRefPtr<IVMSDataGRP> copy = CopyOfCurrentGroup();
    QStringList removed;
    int refused = 0;
    for (int row = 0; row < m_itemModel->GetRowCount(); ++row) {
        IVMSDataGRPItem* item = RowItem(row);
        if (!item || !m_itemModel->IsRowChecked(row))
            continue;
        if (!ItemRight(UA_GroupManager, item)) {
            ++refused;
            continue;
        }
        copy->DeleteItem(item->GetObjectID(), item->GetID());
        removed << IVMSDataGRP::ChangeItem(item->GetObjectID(), item->GetID());
    }
    const int rows = m_itemModel->GetRowCount();
    if (rows > 0 && refused == rows) {
        Toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    if (refused > 0)
        Toast(tr("K2356_Fail"), tr("K0215_TheresChannelNoAuth"), 1);
    if (removed.isEmpty())
        return;
    copy->ClearChangeItems();
    copy->SetChangeItems(IVMSDataGRP::ChangeRemoved, removed);
    DornModifyGroup(Session(), copy.Get());
}

void PageGroupManager::on_btnRefresh_clicked()
{
    RefreshChannelNames(3, false);
}

void PageGroupManager::ForEachNameRow(IVMSDataGRP* copy, int type, bool all, int* considered, int* refused,
                                      const std::function<void(IVMSDataGRPItem*, bool)>& visit)
{
    for (int row = 0; row < m_itemModel->GetRowCount(); ++row) {
        IVMSDataGRPItem* rowItem = RowItem(row);
        if (!rowItem || !(all || m_itemModel->IsRowChecked(row)))
            continue;
        const bool video = rowItem->GetObjectID() == VMSType::GroupVideoItem;
        if ((video && !(type & 1)) || (!video && !(type & 2)))
            continue;
        IVMSDataGRPItem* item = copy->GetItem(rowItem->GetObjectID(), rowItem->GetID());
        if (!item)
            continue;
        ++*considered;
        if (!ItemRight(UA_GroupManager, item)) {
            ++*refused;
            continue;
        }
        visit(item, video);
    }
}

void PageGroupManager::RefreshChannelNames(int type, bool all)
{
    // One run at a time: the overlay of the running one takes the page's input anyway.
    if (m_nameRead)
        return;
    KelRefPtr<IVMSDataGRP> copy = CopyOfCurrentGroup();
    if (!copy)
        return;
    // The devices whose own channel-name tables the rows need, each once.
    DORN_HANDLE h = Session();
    QVector<ChannelNameSource> sources;
    QSet<unsigned> wanted;
    int considered = 0;
    int refused = 0;
    ForEachNameRow(copy.Get(), type, all, &considered, &refused, [&](IVMSDataGRPItem* item, bool video) {
        if (!video || wanted.contains(item->GetDevId()))
            return;
        wanted.insert(item->GetDevId());
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        DornGetDev(h, item->GetDevId(), dev.Get());
        if (dev->GetType() == IVMSDataDEV::Decoder)
            return;
        ChannelNameSource source = NameSource(dev.Get());
        if (!source.url.isEmpty())
            sources.append(source);
    });
    if (considered > 0 && refused == considered) {
        Toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    if (sources.isEmpty()) {
        ApplyChannelNames(type, all, {});
        return;
    }
    // A device that does not answer holds its read for the login and read time-outs: the reads
    // run on the worker pool and the names are applied here once they are all done.
    auto tables = std::make_shared<QHash<unsigned, QStringList>>();
    m_nameRead = INFRA::BusyLoading::run(this, [sources, tables] {
        for (const ChannelNameSource& source : sources) {
            QStringList names;
            if (ReadDeviceChannelNames(source, &names))
                tables->insert(source.deviceId, names);
        }
        return 0;
    });
    const unsigned groupId = copy->GetID();
    connect(m_nameRead.data(), &INFRA::BusyLoading::returned, this, [this, type, all, groupId, tables] {
        // The names belong to the group the run started on; another one pressed since keeps its own.
        KelRefPtr<IVMSDataGRP> current = CopyOfCurrentGroup();
        if (current && current->GetID() == groupId)
            ApplyChannelNames(type, all, *tables);
    });
}

void PageGroupManager::ApplyChannelNames(int type, bool all, const QHash<unsigned, QStringList>& tables)
{
    KelRefPtr<IVMSDataGRP> copy = CopyOfCurrentGroup();
    if (!copy)
        return;
    DORN_HANDLE h = Session();
    auto changedChannels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    int considered = 0;
    int refused = 0;
    // Renaming stores the item: that needs the right on it.
    ForEachNameRow(copy.Get(), type, all, &considered, &refused, [&](IVMSDataGRPItem* item, bool video) {
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        DornGetDev(h, item->GetDevId(), dev.Get());
        QString name;
        if (video) {
            auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
            const bool haveChn = DornGetChn(h, item->GetID(), chn.Get()) == 0;
            if (haveChn && !chn->GetChnName().isEmpty())
                name = chn->GetChnName();
            const QString fromDevice = tables.value(dev->GetID()).value(item->GetChnIndex() - 1);
            if (haveChn && !fromDevice.isEmpty()) {
                name = fromDevice;
                chn->SetChnName(fromDevice);
                changedChannels->Add(chn.Get());
            }
        } else {
            auto port = KelRefPtr<IVMSDataPORT>::Adopt(IVMSDataPORT::CreateObject());
            if (DornGetPort(h, item->GetID(), port.Get()) == 0 && !port->GetPortName().isEmpty())
                name = port->GetPortName();
        }
        if (!dev->GetName().isEmpty())
            name += QStringLiteral("_") + dev->GetName();
        item->SetName(name);
    });
    if (considered > 0 && refused == considered) {
        Toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    if (refused > 0)
        Toast(tr("K2356_Fail"), tr("K0215_TheresChannelNoAuth"), 1);
    m_itemModel->RefreshColume(1);
    copy->ClearChangeItems();
    DornModifyGroup(h, copy.Get());
    if (changedChannels->GetCount() > 0)
        DornBatchUpdateChn(h, changedChannels.Get());
}

PageGroupManager::ChannelNameSource PageGroupManager::NameSource(IVMSDataDEV* dev)
{
    // The device's own channel-name table through a device session of the media engine, opened
    // with the session key of the device's last login (its account when it has none yet).
    ChannelNameSource source;
    if (!dev)
        return source;
    source.deviceId = dev->GetID();
    source.url = dev->GetAccessUrl();
    if (source.url.isEmpty()) {
        auto copy = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(dev->Duplicate()));
        copy->UpdateDeviceURL();
        source.url = copy->GetAccessUrl();
    }
    const bool byKey = !dev->GetAccessKey().isEmpty();
    source.user = (byKey ? dev->GetAccessKey() : dev->GetUser()).toUtf8();
    source.secret = (byKey ? dev->GetAccessKey() : dev->GetPwd()).toUtf8();
    return source;
}

bool PageGroupManager::ReadDeviceChannelNames(const ChannelNameSource& source, QStringList* names)
{
    if (source.url.isEmpty() || !names)
        return false;
    KEL_DEVICE handle = nullptr;
    if (KelDeviceOpen(&handle, source.url.toUtf8().constData(), source.user.constData(), source.secret.constData()) != 0
        || !handle)
        return false;
    CKelChannelsName table;
    const int rc = KelDeviceIoControl(handle, KelIoCode::ChannelsName, nullptr, &table, 5000);
    KelDeviceClose(handle);
    if (rc != 0)
        return false;
    for (int i = 0; i < table.GetChannelCount(); ++i)
        names->append(QString::fromUtf8(table.GetChannelName(i)));
    return true;
}

// --- Row actions ----------------------------------------------------------------------------

void PageGroupManager::OnsigActionTriggered(QAbstractItemView* table, const QModelIndex& index, int action)
{
    if (table != ui->tableWidgetGroupItem)
        return;
    const int row = m_filterModel->MapToSourceRow(index);
    // The alarm-inputs node offers edit and configure only: its buttons count from edit.
    if (m_kind == GroupTreeView::KindAlarmInFolder)
        ++action;
    if (action == ActPreview)
        PreviewItem(row);
    else if (action == ActEdit)
        EditItem(row);
    else if (action == ActConfig)
        ConfigItemDevice(row);
}

void PageGroupManager::PreviewItem(int row)
{
    IVMSDataGRPItem* item = RowItem(row);
    if (!item)
        return;
    if (!ItemRight(UA_MainView, item)) {
        Toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DornGetDev(Session(), item->GetDevId(), dev.Get());
    if (!dev->IsOnline()) {
        Toast(tr("K4505_Fail"), tr("K1005_DevOffline"), 1);
        return;
    }
    auto* video = VMSDataCast<IVMSDataGRPVideoItem>(item);
    if (!video)
        return;
    // One preview for the page's whole life.
    auto* preview = findChild<PreviewForm*>(QString(), Qt::FindDirectChildrenOnly);
    if (!preview)
        preview = new PreviewForm(this);
    if (preview->SetPreviewData(video, false, false) == 0)
        preview->exec(INFRA::ShowWaitClose);
}

AlarmInItemEdit* PageGroupManager::AlarmInEditor()
{
    if (!m_alarmEdit)
        m_alarmEdit = new AlarmInItemEdit(this);
    return m_alarmEdit;
}

void PageGroupManager::EditItem(int row)
{
    IVMSDataGRPItem* item = RowItem(row);
    if (!item)
        return;
    if (item->GetChnIndex() == 0 && item->GetObjectID() == VMSType::GroupVideoItem) {
        Toast(tr("K2356_Fail"), tr("K7043_ZeroChannelNotModify"), 1);
        return;
    }
    // Editing stores the item: besides live view it needs the right to manage it.
    if (!ItemRight(UA_MainView, item) || !ItemRight(UA_GroupManager, item)) {
        Toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DornGetDev(Session(), item->GetDevId(), dev.Get());
    if (!dev->IsOnline()) {
        Toast(tr("K4505_Fail"), tr("K1005_DevOffline"), 1);
        return;
    }
    IVMSDataGRP* group = CurrentGroup();
    if (!group)
        return;
    if (item->GetObjectID() == VMSType::GroupVideoItem) {
        if (!m_videoEdit)
            m_videoEdit = new VideoItemEdit(this);
        m_videoEdit->SetItem(group, item);
        m_videoEdit->exec(INFRA::ShowWaitClose);
        return;
    }
    AlarmInItemEdit* editor = AlarmInEditor();
    editor->SetItem(item);
    if (!editor->exec(INFRA::ShowWaitClose))
        return;
    KelRefPtr<IVMSDataGRP> copy = CopyOfCurrentGroup();
    if (!copy)
        return;
    if (IVMSDataGRPAlarmInItem* mine = copy->GetAlarmInItem(item->GetID())) {
        mine->SetName(editor->GetName());
        copy->ClearChangeItems();
        if (DornModifyGroup(Session(), copy.Get()) != 0)
            Toast(tr("K2356_Fail"), tr("K0645_SaveFailed"), 1);
        else
            Toast(tr("K2354_Success"), tr("K0646_SaveSuccess"), 0);
    }
}

void PageGroupManager::ConfigItemDevice(int row)
{
    IVMSDataGRPItem* item = RowItem(row);
    if (!item)
        return;
    __AolAct act;
    act.kind = 1;
    act.a = item->GetDevId();
    if (!INFRA::VMSPermWidget::VerifyUserPermission(UA_RemoteConfig, act, nullptr)) {
        Toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    RemoteConfigurationDialog::Open(this, item->GetDevId());
}

// --- Import page ----------------------------------------------------------------------------

void PageGroupManager::on_btnImportGroup_clicked()
{
    GroupTreeView* tree = ui->treeViewGroup;
    if (tree->getItemType(tree->currentIndex()) == GroupTreeView::KindNone)
        return;
    if (IVMSDataGRP* g = CurrentGroup(); g && g->IsDefault()) {
        Toast(tr("K2356_Fail"), tr("K6928_DefaultGroupNotSupport"), 1);
        return;
    }
    ui->stackedWidgetGroup->setCurrentIndex(1);
    ui->labelTotal->hide();
    ui->lineEditFilterChn->hide();
}

void PageGroupManager::on_btnImport_clicked()
{
    on_btnImportGroup_clicked();
}

void PageGroupManager::on_btnCloseImport_clicked()
{
    ui->stackedWidgetGroup->setCurrentIndex(0);
    ui->labelTotal->show();
    ui->lineEditFilterChn->show();
}

void PageGroupManager::on_btnEncodeChn_clicked()
{
    GroupTreeView* tree = ui->treeViewGroup;
    const QModelIndex child = tree->model()->index(0, 0, tree->currentIndex());
    if (!child.isValid())
        return;
    tree->setCurrentIndex(child);
    tree->expand(child.parent());
    on_treeViewGroup_pressed(child);
}

void PageGroupManager::on_btnAlarmIn_clicked()
{
    GroupTreeView* tree = ui->treeViewGroup;
    const QModelIndex child = tree->model()->index(1, 0, tree->currentIndex());
    if (!child.isValid())
        return;
    tree->setCurrentIndex(child);
    tree->expand(child.parent());
    on_treeViewGroup_pressed(child);
}

void PageGroupManager::ShowImportPanel(IVMSDataGRP* group, int kind)
{
    FillImportedList(group, kind);
    const bool entry = kind == GroupTreeView::KindGroup;
    if (entry)
        ui->labelImported->setText(tr("K0618_ImportedResource"));
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lineEditSearchAvailable, ui->toolButtonSearch2,
                                                      ui->treeViewAvailable, ui->btnImportSelect, ui->btnCollapse})
        w->setVisible(!entry);
    ui->widgetAvailableNoData->setVisible(false);
    ui->widgetAvailableEntry->setVisible(entry);
    if (!entry)
        FillAvailableTree(group, kind);
}

void PageGroupManager::FillImportedList(IVMSDataGRP* group, int kind)
{
    auto* model = new QStandardItemModel(ui->listViewImported);
    auto add = [&](IVMSDataGRPItem* item) {
        item->SetName(GroupDataModel::ShownName(item->GetName(), item->GetChnIndex()));
        auto* row = new QStandardItem(item->GetName());
        row->setData(qlonglong(reinterpret_cast<quintptr>(item)), 257);
        model->appendRow(row);
    };
    if (kind == GroupTreeView::KindGroup || kind == GroupTreeView::KindVideoFolder) {
        ui->labelImported->setText(tr("K0619_ImportedEncodeChn"));
        for (int i = 0; i < group->GetVideoItemCount(); ++i)
            add(group->GetVideoItemByIndex(i));
    }
    if (kind == GroupTreeView::KindGroup || kind == GroupTreeView::KindAlarmInFolder) {
        ui->labelImported->setText(tr("K0620_ImportedAlarmInChn"));
        for (int i = 0; i < group->GetAlarmInItemCount(); ++i)
            add(group->GetAlarmInItemByIndex(i));
    }
    QAbstractItemModel* old = ui->listViewImported->model();
    ui->listViewImported->setModel(model);
    if (old && old != model)
        old->deleteLater();
    ui->widgetNoData->setVisible(model->rowCount() == 0);
}

void PageGroupManager::FillAvailableTree(IVMSDataGRP* group, int kind)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(Session(), list.Get());
    DeviceTreeView* tree = ui->treeViewAvailable;
    if (list->GetCount() == 0) {
        tree->hide();
        ui->widgetAvailableNoData->show();
        return;
    }
    tree->show();
    tree->setItemType(1 << kind);
    tree->setCheckable(true);
    tree->setDefaultCheckState(Qt::Unchecked);
    tree->setServer(&PageGroupManager::ServerHandleCallback, this);
    tree->setExcludeItem(group);
    RemoveServerDevices(list.Get());
    tree->create(list.Get());
    tree->filterItem(ui->lineEditSearchAvailable->text().trimmed());
}

void PageGroupManager::on_lineEditSearchAvailable_textChanged(const QString& text)
{
    ui->treeViewAvailable->filterItem(text.trimmed());
}

void PageGroupManager::on_btnCollapse_clicked(bool checked)
{
    if (checked)
        ui->treeViewAvailable->expandAll();
    else
        ui->treeViewAvailable->collapseAll();
}

void PageGroupManager::OntreeAvailableCustomContextMenuRequested(const QPoint& pos)
{
    m_availableMenu->popup(ui->treeViewAvailable->viewport()->mapToGlobal(pos));
}

void PageGroupManager::OnAvailableMenuTriggered(QAction* action)
{
    if (!action)
        return;
    const bool check = action->text() == tr("K3758_DrawAll");
    if (!check && action->text() != tr("K0656_UnselectAll"))
        return;
    ui->treeViewAvailable->SetAllItemCheckState(check ? Qt::Checked : Qt::Unchecked);
}

void PageGroupManager::on_btnImportSelect_clicked()
{
    IVMSDataGRP* group = CurrentGroup();
    if (!group)
        return;
    if (group->IsDefault()) {
        Toast(tr("K4711_Fail"), tr("K6928_DefaultGroupNotSupport"), 1);
        return;
    }
    // Importing stores the group: that needs the right to manage it.
    if (!CanManageGroup(group->GetID(), true)) {
        Toast(tr("K4711_Fail"), tr("K4755_ErrNoPri"), 1);
        return;
    }
    KelRefPtr<IVMSDataGRP> copy = CopyOfCurrentGroup();
    QStandardItemModel* m = ui->treeViewAvailable->itemModel();
    bool taken = false;
    if (m && m->rowCount() > 0) {
        copy->ClearChangeItems();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStandardItem* dev = m->item(r);
            if (dev->checkState() == Qt::Unchecked)
                continue;
            taken = true;
            AddCheckedChildren(dev, copy.Get());
        }
    }
    if (taken) {
        if (DornModifyGroup(Session(), copy.Get()) == 0)
            Toast(tr("K2354_Success"), tr("K0634_ModifyGroupSuccess"), 0);
        return;
    }
    const int kind = ui->treeViewGroup->getItemType(ui->treeViewGroup->currentIndex());
    if (kind == GroupTreeView::KindVideoFolder)
        Toast(tr("K4711_Fail"), tr("K0649_PleaseSelectChannels"), 1);
    else if (kind == GroupTreeView::KindAlarmInFolder)
        Toast(tr("K4711_Fail"), tr("K0650_PleaseSelectOneAlarmin"), 1);
}

void PageGroupManager::AddCheckedChildren(QStandardItem* node, IVMSDataGRP* group)
{
    DeviceTreeView* tree = ui->treeViewAvailable;
    if (!node || !tree->getItemData(node) || node->rowCount() == 0)
        return;
    DORN_HANDLE h = Session();
    for (int c = 0; c < node->rowCount(); ++c) {
        QStandardItem* child = node->child(c);
        if (child->checkState() != Qt::Checked)
            continue;
        IVMSData* object = tree->getItemData(child);
        if (object && (object->GetObjectID() == VMSType::Channel || object->GetObjectID() == VMSType::AlarmIn)) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            DornGetDev(h, object->GetRelateDataID(VMSType::Device), dev.Get());
            AddItemToGroup(group, object, dev.Get());
        }
        AddCheckedChildren(child, group);
    }
}
