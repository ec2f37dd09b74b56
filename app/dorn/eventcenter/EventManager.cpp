/*
 * Lets the operator edit event configurations per channel or device and store them. Pressing a
 * tree row fetches the device's configuration and puts clones of the matching entries in the
 * table. The enable buttons and the linkage editor change only those table rows. Saving packs the
 * rows, the current object and the ticked objects into a job, and the worker writes the rows into
 * a freshly fetched configuration of each object the user may change. The trees are built when the
 * data arrives and again when a device or group changes, and the table is created once, so
 * handlers check that the model exists.
 */
#include "eventcenter/EventManager.h"
#include "core/DornLogging.h"

#include "eventcenter/EventConfigDelegate.h"
#include "eventcenter/EventConfigModel.h"
#include "eventcenter/EventConfigSupport.h"
#include "eventcenter/PageEventLinkage.h"

#include "core/VMSAppEvent.h"

#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/DeviceTreeView.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/HelperWidget.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/StatePushButton.h>
#include <SightInfra/TableHeaderView.h>

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

using EventConfigSupport::ServerHandle;

namespace {

// The item type of a channel's row; FilterTrees keeps rows of another type hidden below the
// groups.
constexpr int kVideoItemKind = INFRA::GroupTreeView::KindVideoItem;

// Fetches a device's whole event configuration and takes over the reference that comes with it.
// The type is checked before the cast, and an object of another type is released here because
// nobody else would do it. Callers have to expect null.
KelRefPtr<IVMSEventDEV> FetchConfig(unsigned devId)
{
    IVMSData* data = DornGetVMSObject(ServerHandle(), IVMSEventDEV::TypeId, devId);
    if (data && data->GetObjectID() != IVMSEventDEV::TypeId) {
        data->Release();
        return nullptr;
    }
    return KelRefPtr<IVMSEventDEV>::Adopt(static_cast<IVMSEventDEV*>(data));
}

// Clones of the entries of one family (of channel chn when it is not 0), in key order.
KelRefPtr<IVMSList> FamilyEntries(unsigned devId, int family, int chn)
{
    KelRefPtr<IVMSEventDEV> config = FetchConfig(devId);
    // No configuration, or an empty one, gives null, while a configuration without a matching
    // entry gives an empty list. The callers fill the table only when there is a list.
    if (!config || config->GetTable().empty())
        return nullptr;
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (const auto& entry : config->GetTable()) {
        if (IVMSEventDEV::Family(entry.first) != family || (chn != 0 && entry.second->GetChanID() != chn))
            continue;
        // The table works on clones, so what the operator changes stays apart from the
        // configuration fetched here until it is saved.
        auto copy = KelRefPtr<IVMSData>::Adopt(entry.second->Clone());
        list->Add(copy.Get());
    }
    return list;
}

QPushButton* LiteButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new INFRA::StatePushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("uitype", QStringLiteral("LiteButton"));
    return button;
}

} // namespace

// Builds the widgets first, then fills the kind box, and connects the signals last, so filling the
// box does not call the handler for a changed kind. The table's own signals are connected in
// InitTable, where its model, header and delegate are made.
EventManager::EventManager(QWidget* parent)
    : INFRA::VMSPermWidget(parent), DornDispatcher(QStringLiteral("EventManager"), {3, 1}, false)
{
    BuildForm();
    setObjectName(QStringLiteral("EventManager"));
    // The handlers compare the box's index, not its item data, with these constants, so the
    // entries must stand in the order of the constants' values.
    m_kindBox->addItem(tr("K5002_EventVideo"), int(KindVideo));
    m_kindBox->addItem(tr("K5002_EventAlarm"), int(KindAlarm));
    m_kindBox->addItem(tr("K5001_EventDev"), int(KindDevice));
    m_kindBox->setCurrentIndex(0);
    m_editor = new PageEventLinkage(nullptr);
    m_editor->setFixedWidth(420);
    m_groupTree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(m_groupTree, &QAbstractItemView::pressed, this, &EventManager::OnGroupTreeSelected);
    connect(m_devTree, &QAbstractItemView::pressed, this, &EventManager::OnDeviceTreeSelected);
    connect(m_kindBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &EventManager::OnEventTypeSelectChanged);
    connect(m_btnEnableAll, &QPushButton::clicked, this, &EventManager::OnEnableAll);
    connect(m_btnDisableAll, &QPushButton::clicked, this, &EventManager::OnDisableAll);
    connect(m_btnLinkage, &QPushButton::clicked, this, &EventManager::OnConfigLinkage);
    connect(m_btnSave, &QPushButton::clicked, this, &EventManager::OnSave);
    connect(m_editor, &PageEventLinkage::OnSigEventActConfigChanged, this, &EventManager::OnEventActConfigChanged);
    connect(m_filter, &QLineEdit::textChanged, this, &EventManager::FilterTrees);
    m_btnSave->setFocusPolicy(Qt::NoFocus);
}

EventManager::~EventManager()
{
    // The editor is made without a parent and only later lives in the container: it goes
    // first, then the container.
    delete m_editor;
    delete m_container;
}

// Lays out the page: kind box, filter and trees on the left, then a dividing line, then the
// buttons, table and save button. The table gets no model here; that waits for the first data
// event.
void EventManager::BuildForm()
{
    resize(1095, 729);
    setWindowTitle(QStringLiteral("Form"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* left = new QVBoxLayout;
    auto* top = new QVBoxLayout;
    top->setContentsMargins(6, 6, 6, 0);
    m_kindBox = new QComboBox(this);
    m_kindBox->setObjectName(QStringLiteral("m_ComboxEventType"));
    m_kindBox->setMinimumHeight(30);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("m_GroupFilter"));
    m_filter->setMinimumSize(264, 30);
    m_filter->setPlaceholderText(tr("K0624_Filter"));
    top->addWidget(m_kindBox);
    top->addWidget(m_filter);
    left->addLayout(top);
    m_groupTree = new INFRA::GroupTreeView(this);
    m_groupTree->setObjectName(QStringLiteral("m_GroupTreeView"));
    m_devTree = new INFRA::DeviceTreeView(this);
    m_devTree->setObjectName(QStringLiteral("m_DevTreeView"));
    // Both trees are added to the same column with the same width and stretch. ShowKindTree hides
    // one of them, and the other takes the space.
    for (QWidget* tree : {static_cast<QWidget*>(m_groupTree), static_cast<QWidget*>(m_devTree)}) {
        tree->setFixedWidth(276);
        tree->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        left->addWidget(tree, 1);
    }
    row->addLayout(left);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(2);
    row->addWidget(line);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(6, 0, 6, 6);
    right->setSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 6, 6, 6);
    m_btnLinkage = LiteButton(this, "m_BtnLinkage", tr("K5023_EditCfg"));
    m_btnEnableAll = LiteButton(this, "m_BtnEnableAll", tr("K5022_EnableAll"));
    m_btnEnableAll->setMinimumWidth(120);
    m_btnDisableAll = LiteButton(this, "m_BtnDisableAll", tr("K3541_CloseAll"));
    buttons->addWidget(m_btnLinkage);
    buttons->addWidget(m_btnEnableAll);
    buttons->addWidget(m_btnDisableAll);
    buttons->addStretch();
    right->addLayout(buttons);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("m_ConfigTable"));
    right->addWidget(m_table, 1);
    auto* saveRow = new QHBoxLayout;
    saveRow->addStretch();
    m_btnSave = new AutoPushButton(tr("K0009_Save"), this);
    m_btnSave->setObjectName(QStringLiteral("m_BtnSave"));
    saveRow->addWidget(m_btnSave);
    right->addLayout(saveRow);
    row->addLayout(right, 1);
}

// Builds a new group with the same ID that holds just the items of the own protocol, leaving the
// given group as it is. The default group gets a translated name. Anything that is not a group
// gives null.
KelRefPtr<IVMSData> EventManager::FilterGroup(IVMSData* data) const
{
    auto* group = VMSDataCast<IVMSDataGRP>(data);
    if (!group)
        return nullptr;
    auto filtered = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    filtered->SetID(group->GetID());
    filtered->SetName(group->IsDefault() ? tr("K6927_DefaultGroup") : group->GetName());
    for (int i = 0; i < group->GetVideoItemCount(); ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (item && EventConfigSupport::IsOwnProtocol(item->GetProtocol()))
            filtered->AppendItem(item);
    }
    return filtered;
}

int EventManager::OnDataInitEvent(VMSAppEvent* event)
{
    RebuildTrees();
    // The data can arrive more than once. The trees are rebuilt each time, but a second InitTable
    // would make another model and connect this page's signals twice.
    if (!m_model)
        InitTable();
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(tr("K2504_Loading"), tr("K0025_AlarmManager")), 50);
    m_initialised = true;
    return DornDispatcher::OnDataInitEvent(event);
}

// Reads groups and devices from the server handle again and fills both trees from filtered copies.
// All boxes start unticked.
void EventManager::RebuildTrees()
{
    DORN_HANDLE h = ServerHandle();
    auto groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(h, groups.Get(), 0);
    auto kept = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSData* data : groups->GetTable()) {
        auto* group = VMSDataCast<IVMSDataGRP>(data);
        if (!group || group->GetVideoItemCount() == 0)
            continue;
        KelRefPtr<IVMSData> filtered = FilterGroup(group);
        // A group is left out when filtering empties it: one with three items, none of the own
        // protocol, gets no row.
        if (static_cast<IVMSDataGRP*>(filtered.Get())->GetVideoItemCount() > 0)
            kept->Add(filtered.Get());
    }
    m_groupTree->setItemType(INFRA::GroupTreeView::VideoItems);
    m_groupTree->hideRtsp(true);
    m_groupTree->setUserRole(256);
    m_groupTree->setDragEnabled(false);
    m_groupTree->setCheckable(true);
    m_groupTree->setDefaultCheckState(Qt::Unchecked);
    m_groupTree->create(kept.Get());
    m_groupTree->setVisible(INFRA::GroupTreeView::VideoItems);

    auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(h, devices.Get());
    if (devices->GetCount() == 0) {
        m_devTree->hide();
    } else {
        m_devTree->show();
        m_devTree->setCheckable(true);
        m_devTree->setDefaultCheckState(Qt::Unchecked);
        auto admitted = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        for (IVMSData* data : devices->GetTable()) {
            auto* dev = VMSDataCast<IVMSDataDEV>(data);
            // Devices that are not admitted get no row, so they can be neither selected nor ticked
            // for saving.
            if (!EventConfigSupport::IsAdmitted(dev))
                continue;
            auto copy = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            copy->Copy(dev, 1);
            admitted->Add(copy.Get());
        }
        m_devTree->setItemType(0);
        m_devTree->create(admitted.Get());
        m_devTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // Has to come last: the device tree was shown above whatever the kind, and this hides it again
    // when the kind is video.
    ShowKindTree();
}

// Creates the table's header, model and delegate and connects them. Called once, from the first
// data event.
void EventManager::InitTable()
{
    m_header = new INFRA::TableHeaderView(0, Qt::Horizontal, m_table);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setFixedHeight(45);
    m_header->setSortableColumns({0}, 5, true);
    m_table->setHorizontalHeader(m_header);
    m_model = new EventConfigModel(nullptr, this);
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(34);
    m_header->setStretchLastSection(true);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_header->show();
    m_delegate = new EventConfigDelegate(m_table, this);
    m_table->setItemDelegate(m_delegate);
    m_table->setAlternatingRowColors(true);
    // Set after the model is attached, because the header has no sections to size before that.
    // Column 0 is then fixed at 40 pixels, and the last section stretches over the width left.
    const int widths[] = {40, 260, 160, 240};
    for (int c = 0; c < 4; ++c)
        m_table->setColumnWidth(c, widths[c]);
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& a, const QModelIndex& b, const QVector<int>& roles) { OnEventConfigChanged(a, b, roles); });
    connect(m_header, &INFRA::TableHeaderView::checkStausChange, this, &EventManager::OnHeaderCheckStateChange);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this, &EventManager::OnTableItemCheckStateChange);
    // A changed tick goes through OnTableItemCheckStateChange, which counts the ticks, and this
    // signal carries the count on to the linkage button.
    connect(this, &EventManager::OnSigTableItemChecked, this, &EventManager::OnTableItemChecked);
}

void EventManager::ShowKindTree()
{
    if (m_kindBox->currentIndex() == KindVideo) {
        m_devTree->hide();
        m_groupTree->show();
        m_groupTree->setVisible(INFRA::GroupTreeView::VideoItems);
    } else {
        m_devTree->show();
        m_groupTree->hide();
    }
}

// Hides the rows of both trees that do not contain the trimmed text, upper and lower case being
// different. Children are judged first because a parent also stays visible for a matching child.
// With "Gate", a group "Yard" holding "Gate 1" and "Door" stays with "Gate 1" alone. An empty text
// shows everything except the group tree's rows that are not channels.
void EventManager::FilterTrees(const QString& raw)
{
    const QString text = raw.trimmed();
    for (INFRA::VMSTreeView* tree : {static_cast<INFRA::VMSTreeView*>(m_groupTree),
                                     static_cast<INFRA::VMSTreeView*>(m_devTree)}) {
        const bool groups = tree == m_groupTree;
        QStandardItemModel* model = tree->itemModel();
        for (int r = 0; r < model->rowCount(); ++r) {
            QStandardItem* top = model->item(r);
            bool anyChild = false;
            for (int c = 0; c < top->rowCount(); ++c) {
                const QModelIndex child = top->child(c)->index();
                // In the device tree every child counts; in the group tree only video items do.
                const bool channel = !groups || m_groupTree->getItemType(child) == kVideoItemKind;
                const bool shown = channel && (text.isEmpty() || top->child(c)->text().contains(text, Qt::CaseSensitive));
                tree->setRowHidden(c, top->index(), !shown);
                anyChild |= shown;
            }
            const bool shown = text.isEmpty() || tree->getItemText(top).contains(text, Qt::CaseSensitive) || anyChild;
            tree->setRowHidden(r, QModelIndex(), !shown);
        }
    }
}

void EventManager::OnEventTypeSelectChanged(int index)
{
    // A combo box reports -1 when nothing is selected.
    if (index < 0)
        return;
    if (m_model) {
        // The rows belong to the kind chosen before. The table stays empty until a row of the tree
        // now shown is pressed.
        m_model->Clear(true);
        ShowKindTree();
    }
}

IVMSData* EventManager::FirstChannelItem() const
{
    QStandardItemModel* model = m_groupTree->itemModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* top = model->item(r);
        for (int c = 0; c < top->rowCount(); ++c) {
            IVMSData* data = m_groupTree->getItemData(top->child(c));
            if (data && data->GetObjectID() == VMSType::GroupVideoItem)
                return data;
        }
    }
    return nullptr;
}

// Shows the entries of the pressed channel. A pressed group is expanded and a channel item stands
// in for it, as it does in OnSave. The table is cleared before loading, so a channel without
// entries leaves it empty and not with the rows of the channel before.
void EventManager::OnGroupTreeSelected(const QModelIndex& index)
{
    QStandardItem* item = m_groupTree->itemModel()->itemFromIndex(index);
    IVMSData* data = m_groupTree->getItemData(item);
    if (!data)
        return;
    if (data->GetObjectID() == VMSType::Group) {
        m_groupTree->expand(index);
        data = FirstChannelItem();
        if (!data)
            return;
    }
    if (m_model)
        m_model->Clear(true);
    LoadChannelConfigs(data);
    if (m_header) {
        // Setting an indicator that is already ascending on column 1 changes nothing, and the new
        // rows would stay unsorted. Turning it to descending first makes the second call a real
        // change that sorts them.
        m_header->setSortIndicator(1, Qt::DescendingOrder);
        m_header->setSortIndicator(1, Qt::AscendingOrder);
    }
}

// Loads family 3 of the item's channel. Each early return leaves the table empty, since the caller
// has cleared it.
void EventManager::LoadChannelConfigs(IVMSData* data)
{
    auto* item = VMSDataCast<IVMSDataGRPVideoItem>(data);
    if (!item || !m_model)
        return;
    KelRefPtr<IVMSData> device = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(ServerHandle(), VMSType::Device, item->GetDevId()));
    auto* dev = VMSDataCast<IVMSDataDEV>(device.Get());
    if (!dev)
        return;
    // A camera of that kind reports every channel's events under its first channel.
    if (dev->GetType() == 0 && dev->IsSupport(14) && item->GetChnIndex() != 1)
        return;
    KelRefPtr<IVMSList> rows = FamilyEntries(item->GetDevId(), 3, item->GetChnIndex());
    if (rows)
        m_model->SetupModelData(rows.Get());
}

// Acts on device rows alone; pressing another row keeps the table as it is. The alarm kind loads
// family 2 and the device kind family 1, the same pairing SaveWorker uses when it writes them
// back. The two places have to change together.
void EventManager::OnDeviceTreeSelected(const QModelIndex& index)
{
    IVMSData* data = m_devTree->getItemData(m_devTree->itemModel()->itemFromIndex(index));
    if (!data || data->GetObjectID() != VMSType::Device || !m_model)
        return;
    m_model->Clear(true);
    const int kind = m_kindBox->currentIndex();
    if (kind == KindAlarm)
        LoadDeviceConfigs(data->GetID(), 2);
    else if (kind == KindDevice)
        LoadDeviceConfigs(data->GetID(), 1);
}

void EventManager::LoadDeviceConfigs(unsigned devId, int family)
{
    // Channel 0 switches the channel filter off, so the entries of all the device's channels are
    // listed.
    KelRefPtr<IVMSList> rows = FamilyEntries(devId, family, 0);
    if (rows)
        m_model->SetupModelData(rows.Get());
}

void EventManager::OnEventConfigChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>&)
{
    // The range includes its last row. The change is only logged here.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        auto* entry = VMSDataCast<IVMSEventCFG>(m_model->GetRowData(row));
        qCDebug(lcDornEvents, "event configuration row %d enabled %d", row, entry && entry->IsEnabled() ? 1 : 0);
    }
}

// Enables or disables every row of the table, ticked or not. Each row is replaced through the
// model by a changed clone. Nothing is sent to the server before OnSave.
void EventManager::SetAll(bool on)
{
    if (!m_model)
        return;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        IVMSData* entry = m_model->GetRowData(row);
        auto clone = KelRefPtr<IVMSEventCFG>::Adopt(static_cast<IVMSEventCFG*>(entry->Clone()));
        clone->Enable(on);
        m_model->OnUpdate(entry, clone.Get(), true);
    }
}

void EventManager::OnEnableAll()
{
    SetAll(true);
}

void EventManager::OnDisableAll()
{
    SetAll(false);
}

// Passes the header's box on to all rows; the way back, from the rows to the header, is
// OnTableItemCheckStateChange.
void EventManager::OnHeaderCheckStateChange(bool checked)
{
    if (m_model)
        m_model->SetAllItemCheckState(checked);
}

void EventManager::OnTableItemCheckStateChange(QAbstractItemView*, const QModelIndex&)
{
    const int checked = m_model->GetDetailCheckedCount();
    const int rows = m_model->GetRowCount();
    // With 5 rows, 5 ticks check the header, 2 check it partially and 0 clear it. The test for
    // rows keeps an empty table, where 0 equals 0, from showing a checked header.
    m_header->setChecked(rows > 0 && checked == rows ? Qt::Checked : checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
    emit OnSigTableItemChecked(checked);
}

void EventManager::OnTableItemChecked(int count)
{
    m_btnLinkage->setEnabled(count != 0);
}

// Opens the linkage editor with the first ticked entry. The editor is told when two or more are
// ticked, as its settings then go to all of them in OnEventActConfigChanged.
void EventManager::OnConfigLinkage()
{
    if (m_model) {
        const QList<IVMSData*> checked = m_model->GetCheckedData();
        for (IVMSData* data : checked) {
            if (auto* entry = VMSDataCast<IVMSEventCFG>(data)) {
                m_editor->LoadConfig(entry, checked.size() >= 2);
                break;
            }
        }
    }
    // The container is made on the first click and kept, so later clicks only fit it to the page
    // again and the cancel signal is connected once.
    if (m_container) {
        m_container->Ajust2Fit(true);
        return;
    }
    // The editor stands on the page's right edge over a shade; closing it only hides it.
    m_container = INFRA::HelperWidget::RaiseHelper(this, m_editor, true, Qt::WindowCloseButtonHint, Qt::Horizontal, true);
    m_container->setObjectName(QStringLiteral("EventLinkageContainer"));
    m_container->SetCloseHide(true);
    connect(m_editor, &PageEventLinkage::SignalCancel, m_container, &INFRA::HelperContainer::Dismiss);
}

INFRA::HelperContainer* EventManager::EditorContainer() const
{
    return m_container;
}

// Takes the editor's settings over into every ticked row, again by replacing the row with a
// changed clone. They stay in the table until the operator saves.
void EventManager::OnEventActConfigChanged()
{
    if (!m_container)
        return;
    m_container->Dismiss();
    for (IVMSData* data : m_model->GetCheckedData()) {
        auto* entry = VMSDataCast<IVMSEventCFG>(data);
        if (!entry)
            continue;
        auto clone = KelRefPtr<IVMSEventCFG>::Adopt(static_cast<IVMSEventCFG*>(entry->Clone()));
        m_editor->ApplyTo(clone.Get());
        m_model->OnUpdate(entry, clone.Get(), true);
    }
}

// Gathers what the save needs while still in the page's handler, so that SaveWorker reads the job
// and not the trees or the table.
void EventManager::OnSave()
{
    const int kind = m_kindBox->currentIndex();
    IVMSData* object = nullptr;
    if (kind == KindVideo) {
        // Without a current row in the group tree there is nothing to save, and no message is
        // shown. A current row without an object is reported as a failure below.
        if (!m_groupTree->currentIndex().isValid())
            return;
        object = m_groupTree->getCurrentItemData();
        if (object && object->GetObjectID() == VMSType::Group)
            object = FirstChannelItem();
    } else {
        object = m_devTree->getCurrentItemData();
    }
    if (!object) {
        INFRA::NotifierManager::instance()->notify(tr("K4505_Fail"), tr("K0645_SaveFailed"), 1, QStringLiteral("#"));
        return;
    }
    // Passed on as a plain pointer; SaveWorker takes ownership and frees it on every return.
    auto* job = new SaveJob;
    job->object = KelRefPtr<IVMSData>::Retain(object);
    job->kind = kind;
    auto checked = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (kind == KindVideo)
        m_groupTree->getCheckedItems(checked.Get(), false);
    else
        m_devTree->getCheckedItems(checked.Get(), true);
    for (IVMSData* data : checked->GetTable())
        job->checked.append(KelRefPtr<IVMSData>::Adopt(data->Clone()));
    // All rows are cloned, changed or not; SaveFamily finds out whether they differ from what is
    // stored.
    for (int row = 0; m_model && row < m_model->GetRowCount(); ++row) {
        if (auto* entry = VMSDataCast<IVMSEventCFG>(m_model->GetRowData(row)))
            job->rows.append(KelRefPtr<IVMSEventCFG>::Adopt(static_cast<IVMSEventCFG*>(entry->Clone())));
    }
    INFRA::BusyLoading* busy = INFRA::BusyLoading::animate(this, this, &EventManager::SaveWorker, job);
    connect(busy, &INFRA::BusyLoading::returned, this, &EventManager::ShowSaveResult);
}

// Writes the rows into the entries of one family of a device, for channel chn or for all channels
// when it is 0. It starts from the configuration stored now, so entries of other families and
// channels go back as they were. Returns -1 when there is no configuration or it is empty, 0 when
// nothing differs, otherwise the result of the update.
int EventManager::SaveFamily(int family, unsigned devId, int chn, const QVector<KelRefPtr<IVMSEventCFG>>& rows)
{
    KelRefPtr<IVMSEventDEV> stored = FetchConfig(devId);
    if (!stored)
        return -1;
    auto clone = KelRefPtr<IVMSEventDEV>::Adopt(static_cast<IVMSEventDEV*>(stored->Clone()));
    if (clone->GetTable().empty())
        return -1;
    for (const auto& pair : clone->GetTable()) {
        IVMSEventCFG* entry = pair.second.Get();
        if (IVMSEventDEV::Family(pair.first) != family || (chn != 0 && entry->GetChanID() != chn))
            continue;
        for (const auto& row : rows) {
            if (row->GetEvent() != entry->GetEvent())
                continue;
            // Family 3 matches by event alone, so rows loaded from channel 1 can be written to
            // channel 4. In the other families a row for channel 1 changes only the entry of
            // channel 1.
            if (family != 3 && row->GetChanID() != entry->GetChanID())
                continue;
            entry->Enable(row->IsEnabled());
            entry->SetPriority(row->GetPriority());
            // The whole record travels, bytes the console does not know included.
            entry->SetEventACT(row->GetEventACTData());
            entry->SetAlarmPreview(row->GetAlarmPreview().constData());
            break;
        }
    }
    // Rows equal to what is stored cause no update on the server.
    if (clone->Equals(stored.Get()))
        return 0;
    return DornUpdateData(ServerHandle(), VMSCategory::EventConfig, clone.Get());
}

// Stores the job's rows for the current object first and then for each other ticked object of the
// same type. Returns 0 when all went well, -5 when permission is missing, -6 when some ticked
// objects were refused, and otherwise the first failure.
int EventManager::SaveWorker(void* arg)
{
    std::unique_ptr<SaveJob> job(static_cast<SaveJob*>(arg));
    if (!job || !job->object)
        return -1;
    IVMSData* object = job->object.Get();
    int result = 0;
    int denied = 0;
    // A failed store stays the result: a later success must not hide it.
    auto keep = [&result](int rc) {
        if (result == 0)
            result = rc;
    };
    const int checkedCount = job->checked.size();
    if (auto* item = VMSDataCast<IVMSDataGRPVideoItem>(object)) {
        // Checked before anything is written: without the right to the current object, the ticked
        // ones are not tried either.
        if (!VerifyUserPermission(11, __AolAct{1, item->GetID(), item->GetGroupId(), 0}, nullptr))
            return -5;
        keep(SaveFamily(3, item->GetDevId(), item->GetChnIndex(), job->rows));
        for (const auto& other : job->checked) {
            auto* otherItem = VMSDataCast<IVMSDataGRPVideoItem>(other.Get());
            // The current object may be ticked too; it has been stored above and is skipped here.
            if (!otherItem || otherItem->GetID() == item->GetID())
                continue;
            if (VerifyUserPermission(11, __AolAct{1, otherItem->GetID(), otherItem->GetGroupId(), 0}, nullptr))
                keep(SaveFamily(3, otherItem->GetDevId(), otherItem->GetChnIndex(), job->rows));
            else
                ++denied;
        }
    } else if (auto* dev = VMSDataCast<IVMSDataDEV>(object)) {
        if (!VerifyUserPermission(1, __AolAct{1, dev->GetID(), 0, 0}, nullptr))
            return -5;
        const int family = job->kind == KindAlarm ? 2 : 1;
        keep(SaveFamily(family, dev->GetID(), 0, job->rows));
        for (const auto& other : job->checked) {
            auto* otherDev = VMSDataCast<IVMSDataDEV>(other.Get());
            if (!otherDev || otherDev->GetID() == dev->GetID())
                continue;
            if (VerifyUserPermission(1, __AolAct{1, otherDev->GetID(), 0, 0}, nullptr))
                keep(SaveFamily(family, otherDev->GetID(), 0, job->rows));
            else
                ++denied;
        }
    } else {
        return -1;
    }
    // A failed store outranks refused permissions, so the operator hears of the failure first.
    if (result != 0)
        return result;
    // With 3 ticked objects, 3 refusals give -5 and 1 refusal gives -6.
    if (checkedCount != 0 && denied == checkedCount)
        return -5;
    if (denied > 0)
        return -6;
    return 0;
}

// Turns SaveWorker's result into a notice: -5 and -6 have their own texts, and any other value but
// 0 reads as a failed save. The signal then passes the unchanged result on to listeners.
void EventManager::ShowSaveResult(int result)
{
    INFRA::NotifierManager* notifier = INFRA::NotifierManager::instance();
    if (result == 0)
        notifier->notify(tr("K4503_Success"), tr("K0646_SaveSuccess"), 0, QStringLiteral("#"));
    else if (result == -5)
        notifier->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
    else if (result == -6)
        notifier->notify(tr("K2356_Fail"), tr("K0215_TheresChannelNoAuth"), 1, QStringLiteral("#"));
    else
        notifier->notify(tr("K4505_Fail"), tr("K0645_SaveFailed"), 1, QStringLiteral("#"));
    emit SignalSaved(result);
}

int EventManager::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || !event->GetData())
        return 0;
    IVMSData* data = event->GetData();
    qCDebug(lcDornEvents, "event configuration: change of %u type %d", data->GetID(), data->GetObjectID());
    // Trees are rebuilt from the store; the table is emptied when its object went away.
    if (event->GetCode() == 1) {
        // Looked up before RebuildTrees, which fills the trees anew and with that replaces the
        // current row. Type and ID are both compared, since a group and a device could carry the
        // same number.
        IVMSData* current = data->GetObjectID() == VMSType::Device ? m_devTree->getCurrentItemData()
                                                                    : m_groupTree->getCurrentItemData();
        if (current && current->GetObjectID() == data->GetObjectID() && current->GetID() == data->GetID() && m_model)
            m_model->Clear(true);
    }
    // Changes to other kinds of object leave the trees alone.
    if (data->GetObjectID() == VMSType::Device || data->GetObjectID() == VMSType::Group) {
        RebuildTrees();
    }
    return 0;
}

int EventManager::OnDataResetEvent(VMSAppEvent* event)
{
    // Before the first data event there is nothing to empty, and the base class is not called
    // either.
    if (!m_initialised)
        return 0;
    // Only the trees are emptied; the next data event fills them again and keeps the table's
    // model.
    m_groupTree->clearModel();
    m_devTree->clearModel();
    return DornDispatcher::OnDataResetEvent(event);
}
