#include "eventcenter/PageEventServerManager.h"

#include "eventcenter/EventConfigSupport.h"
#include "eventcenter/EventDeviceModel.h"
#include "eventcenter/EventDeviceDelegate.h"
#include "eventcenter/EventServerDelegate.h"
#include "eventcenter/EventServerModel.h"

#include "devices/DevManagerForm.h"
#include "devices/adddevice/AddDeviceDialog.h"
#include "devices/details/DeviceDetailInfo.h"
#include "devices/preview/PreviewForm.h"
#include "devices/remoteconfig/RemoteConfigurationDialog.h"

#include "core/TaskRun.h"
#include "core/VMSAppEvent.h"

#include <KelBase/KelRefPtr.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/DornEventOptions.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSUtility.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QSettings>
#include <QTableView>
#include <QVBoxLayout>

using EventConfigSupport::ServerHandle;

namespace {

constexpr int kEventServerType = 51;
constexpr int kRecordServerType = 50;
constexpr unsigned kErrOffline = 0x8001000C;
constexpr unsigned kErrNotSupported = 0x8001000D;
constexpr unsigned kErrShared = 0x80010019;
constexpr unsigned kErrIot = 0x8001001A;
// The add-device dialog's event-server forms.
constexpr int kAddEventServerMode = 8;
constexpr int kEditEventServerMode = 9;

PageEventServerManager::Confirm& ConfirmHook()
{
    static PageEventServerManager::Confirm confirm;
    return confirm;
}

bool ConfirmDelete(QWidget* page)
{
    if (ConfirmHook())
        return ConfirmHook()(page);
    return INFRA::MessageBox::Warning(page, PageEventServerManager::tr("K0008_Delete"),
                                      PageEventServerManager::tr("K0086_ConfirmDelDevice")) == QMessageBox::Yes;
}

QPushButton* LiteButton(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("uitype", QStringLiteral("LiteButton"));
    return button;
}

bool IsBuiltInServer(const IVMSDataDEV* dev)
{
    return dev && dev->GetType() == kEventServerType && dev->GetAddress() == QLatin1String("127.0.0.1") &&
           dev->GetIPPort() == PageEventServerManager::LocalEventServerPort();
}

void Refit(QTableView* table, int column)
{
    auto* model = table->model();
    if (model && model->rowCount() > 0)
        emit model->dataChanged(model->index(0, column), model->index(model->rowCount() - 1, column));
}

} // namespace

PageEventServerManager::PageEventServerManager(QWidget* parent)
    : INFRA::VMSPermWidget(parent), DornDispatcher(QStringLiteral("PageEventServerManager"), {3, 1}, false)
{
    setObjectName(QStringLiteral("PageEventServerManager"));
    Subscribe(VMSAppEventType::SystemData);
    InitUi();
    m_stateRefresh = new TaskRun(this);
    connect(m_stateRefresh, &TaskRun::SignalDoTask, this, &PageEventServerManager::OnRefreshOnlineState);
}

PageEventServerManager::~PageEventServerManager() = default;

void PageEventServerManager::SetConfirm(Confirm confirm)
{
    ConfirmHook() = std::move(confirm);
}

void PageEventServerManager::SetupTable(QTableView* table, INFRA::TableHeaderView* header, int columns)
{
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSortableColumns({0}, columns, true);
    table->setHorizontalHeader(header);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(34);
    header->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
}

void PageEventServerManager::InitUi()
{
    resize(1095, 774);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("m_SptTopBtm"));
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    auto* top = new QFrame(splitter);
    top->setObjectName(QStringLiteral("m_FrmEvtServer"));
    top->setProperty("uitype", QStringLiteral("LayeredWidget"));
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(20, 0, 20, 6);
    auto* topRow = new QHBoxLayout;
    m_btnAdd = LiteButton(top, "m_BtnAdd", tr("K0007_Add"));
    m_btnDel = LiteButton(top, "m_BtnDel", tr("K0008_Delete"));
    topRow->addWidget(m_btnAdd);
    topRow->addWidget(m_btnDel);
    topRow->addStretch();
    topLayout->addLayout(topRow);
    m_serverTable = new QTableView(top);
    m_serverTable->setObjectName(QStringLiteral("m_TableEvtServer"));
    topLayout->addWidget(m_serverTable);

    auto* bottom = new QFrame(splitter);
    bottom->setObjectName(QStringLiteral("m_FrmEvtDevice"));
    bottom->setProperty("uitype", QStringLiteral("LayeredWidget"));
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(20, 0, 20, 6);
    auto* bottomRow = new QHBoxLayout;
    bottomRow->addWidget(new QLabel(tr("K5019_EventServer"), bottom));
    m_serverBox = new QComboBox(bottom);
    m_serverBox->setObjectName(QStringLiteral("m_CombEvtServerSel"));
    m_serverBox->setMinimumWidth(200);
    m_serverBox->setMaximumWidth(350);
    m_serverBox->setView(new QListView(m_serverBox));
    bottomRow->addWidget(m_serverBox);
    m_btnAssign = LiteButton(bottom, "m_BtnModifyServer", tr("K0089_Assign"));
    m_btnClear = LiteButton(bottom, "m_BtnClearServer", tr("K3550_Clear"));
    bottomRow->addWidget(m_btnAssign);
    bottomRow->addWidget(m_btnClear);
    bottomRow->addStretch();
    m_totalLabel = new QLabel(bottom);
    m_totalLabel->setObjectName(QStringLiteral("lblSearchSelTotal"));
    bottomRow->addWidget(m_totalLabel);
    m_filter = new QLineEdit(bottom);
    m_filter->setObjectName(QStringLiteral("m_DeviceFilter"));
    m_filter->setPlaceholderText(tr("K0624_Filter"));
    bottomRow->addWidget(m_filter);
    bottomLayout->addLayout(bottomRow);
    m_deviceTable = new QTableView(bottom);
    m_deviceTable->setObjectName(QStringLiteral("m_TableDevice"));
    bottomLayout->addWidget(m_deviceTable);

    // Server table.
    m_serverHeader = new INFRA::TableHeaderView(0, Qt::Horizontal, m_serverTable);
    m_serverModel = new EventServerModel(nullptr, this);
    m_serverTable->setModel(m_serverModel);
    SetupTable(m_serverTable, m_serverHeader, 6);
    m_serverTable->setColumnWidth(0, 40);
    m_serverHeader->setSectionResizeMode(0, QHeaderView::Fixed);
    m_serverTable->setColumnWidth(1, 160);
    m_serverTable->setColumnWidth(2, 160);
    m_serverDelegate = new EventServerDelegate(m_serverTable, this, EventServerModel::ColOnline);
    m_serverTable->setItemDelegate(m_serverDelegate);
    m_serverDelegate->SetActionButtonRepo(
        [this](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) -> QList<ActionInfo>* {
            static QList<ActionInfo> actions;
            actions.clear();
            if (index.column() != EventServerModel::ColAction)
                return &actions;
            auto* server = VMSDataCast<IVMSDataDEV>(m_serverModel->GetRowData(index.row()));
            actions << ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"),
                                  tr("K3773_BtnEditPort"))
                    << ActionInfo(20, IsDeletable(server) ? QStringLiteral(":res/default/image/icons/dev/title/del_normal.png")
                                                          : QStringLiteral(":res/default/image/icons/dev/title/del_disable.png"),
                                  tr("K0008_Delete"));
            return &actions;
        });

    // Device table, through the filter.
    m_deviceHeader = new INFRA::TableHeaderView(0, Qt::Horizontal, m_deviceTable);
    m_deviceModel = new EventDeviceModel(nullptr, this);
    m_deviceFilter = new VMSPagedFilterModel(this);
    m_deviceFilter->setSourceModel(m_deviceModel);
    m_deviceFilter->SetPageInfo(1, 2048);
    m_deviceFilter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_deviceFilter->setIpColumn(EventDeviceModel::ColAddress);
    // Filter words match anywhere in a row.
    m_deviceFilter->setFilterKeyColumn(-1);
    m_deviceTable->setModel(m_deviceFilter);
    SetupTable(m_deviceTable, m_deviceHeader, 10);
    m_deviceTable->setColumnWidth(0, 40);
    m_deviceHeader->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int column : {1, 2, 4, 6})
        m_deviceTable->setColumnWidth(column, 160);
    m_deviceDelegate = new EventDeviceDelegate(m_deviceTable, this, EventDeviceModel::ColOnline);
    m_deviceTable->setItemDelegate(m_deviceDelegate);
    m_deviceDelegate->SetActionButtonRepo(
        [this](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) -> QList<ActionInfo>* {
            static QList<ActionInfo> actions;
            actions.clear();
            if (index.column() != EventDeviceModel::ColAction)
                return &actions;
            actions << ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/preview_normal.png"), tr("K0092_TipPreview"))
                    << ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/config_normal.png"), tr("K0033_RemoteConfig"))
                    << ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/web_normal.png"), tr("K8554_OpenBrowser"))
                    << ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/devstatus_normal.png"), tr("K0451_DevStatus"));
            return &actions;
        });
    connect(m_deviceTable, &QTableView::clicked, this, &PageEventServerManager::OnTableDeviceClicked);
    connect(m_filter, &QLineEdit::textChanged, this, &PageEventServerManager::OnFilterTextChanged);

    connect(m_deviceHeader, &INFRA::TableHeaderView::checkStausChange, this, &PageEventServerManager::DevHeaderCheckChange);
    connect(m_serverHeader, &INFRA::TableHeaderView::checkStausChange, this, &PageEventServerManager::ServerHeaderCheckChange);
    for (VMSDelegate* delegate : {static_cast<VMSDelegate*>(m_serverDelegate), static_cast<VMSDelegate*>(m_deviceDelegate)}) {
        connect(delegate, &VMSDelegate::SignalActionTriggered, this, &PageEventServerManager::OnRowIconAction);
        connect(delegate, &VMSDelegate::SignalItemCheckStateChange, this, &PageEventServerManager::OnsigItemCheckStateChange);
    }
    connect(m_btnAdd, &QPushButton::clicked, this, &PageEventServerManager::OnServerAdd);
    connect(m_btnDel, &QPushButton::clicked, this, &PageEventServerManager::OnServerDelete);
    connect(m_btnAssign, &QPushButton::clicked, this, &PageEventServerManager::OnModifyEvtServer);
    connect(m_btnClear, &QPushButton::clicked, this, &PageEventServerManager::OnClearEvtServer);

    UpdateAssignButtons();
    UpdateServerDeleteButton();
    UpdateTotalLabel();
}

void PageEventServerManager::FitColumns()
{
    // Header texts and the cell texts shown so far stay whole.
    for (QTableView* table : {m_serverTable, m_deviceTable}) {
        QAbstractItemModel* model = table->model();
        const QFontMetrics header = table->horizontalHeader()->fontMetrics();
        const QFontMetrics cells = table->fontMetrics();
        for (int c = 1; c < model->columnCount() - 1; ++c) {
            int need = header.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + 30;
            for (int r = 0; r < model->rowCount(); ++r)
                need = qMax(need, cells.horizontalAdvance(model->index(r, c).data().toString()) + 16);
            table->setColumnWidth(c, qMax(table->columnWidth(c), need));
        }
    }
    m_serverTable->setColumnWidth(EventServerModel::ColOnline, qMax(m_serverTable->columnWidth(EventServerModel::ColOnline), 90));
    m_serverTable->setColumnWidth(EventServerModel::ColAction, qMax(m_serverTable->columnWidth(EventServerModel::ColAction), 80));
    m_deviceTable->setColumnWidth(EventDeviceModel::ColAction, qMax(m_deviceTable->columnWidth(EventDeviceModel::ColAction), 120));
}

void PageEventServerManager::showEvent(QShowEvent* event)
{
    FitColumns();
    INFRA::VMSPermWidget::showEvent(event);
}

bool PageEventServerManager::IsDeletable(IVMSDataDEV* server) const
{
    return server && server->GetEnableDele();
}

int PageEventServerManager::OnDataInitEvent(VMSAppEvent* event)
{
    EnsureLocalEventServer();
    LoadServers();
    LoadDevices();
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(tr("K2504_Loading"), tr("K0025_AlarmManager")), 50);
    return DornDispatcher::OnDataInitEvent(event);
}

quint16 PageEventServerManager::LocalEventServerPort()
{
    // SightEvents keeps its port in its settings file in the suite's configuration folder.
    QSettings settings(Platform::SuiteConfigFolder() + QStringLiteral("/SightEvents.ini"), QSettings::IniFormat);
    const quint16 port = quint16(settings.value(QStringLiteral("port"), 8432).toInt() & 0xFFFF);
    return port ? port : 8432;
}

void PageEventServerManager::EnsureLocalEventServer()
{
    DORN_HANDLE h = ServerHandle();
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(h, VMSType::Device, all.Get());
    for (IVMSData* data : all->GetTable()) {
        auto* dev = VMSDataCast<IVMSDataDEV>(data);
        if (!dev || dev->GetType() != kEventServerType)
            continue;
        if (IsBuiltInServer(dev)) {
            // Its row is asked like any event server's: it must be enabled for that (rows made
            // while it counted as always online were not).
            if (dev->GetEnableDele() || !dev->IsEnabled()) {
                dev->SetEnableDele(false);
                dev->SetEnabled(true);
                DornUpdateData(h, VMSCategory::Device, dev);
            }
            return;
        }
        if (!dev->GetEnableDele())
            return;
    }
    const Dorn::EventServiceOption& account = DornConfiguration::GetDornConfig()->GetEventServiceOption();
    auto server = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    server->SetName(QStringLiteral("Event Server"));
    server->SetAddress(QStringLiteral("127.0.0.1"));
    server->SetAddressMode(1);
    server->SetGUID(VMSUtility::GetGUID());
    server->SetIPPort(LocalEventServerPort());
    server->SetUser(account.user);
    server->SetPwd(account.password);
    server->SetType(kEventServerType);
    server->SetProtocal(QStringLiteral("vesk"));
    server->SetProtocalVS(QStringLiteral("vesk"));
    server->SetGrouped(false);
    server->SetEnableDele(false);
    server->SetEnabled(true);
    server->UpdateDeviceURL();
    DornCreateData(h, VMSCategory::Device, server.Get());
}

void PageEventServerManager::AddServerToBox(IVMSDataDEV* server)
{
    m_serverBox->addItem(server->GetName(), server->GetID());
    FitServerListWidth();
}

void PageEventServerManager::RemoveServerFromBox(unsigned id)
{
    const int index = m_serverBox->findData(id);
    if (index >= 0)
        m_serverBox->removeItem(index);
}

void PageEventServerManager::FitServerListWidth()
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < m_serverBox->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(m_serverBox->itemText(i)));
    m_serverBox->view()->setMinimumWidth(widest + m_serverBox->view()->verticalScrollBar()->sizeHint().width());
}

void PageEventServerManager::LoadServers()
{
    m_serverBox->clear();
    auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(ServerHandle(), devices.Get());
    auto servers = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSData* data : devices->GetTable()) {
        auto* dev = VMSDataCast<IVMSDataDEV>(data);
        if (dev && dev->GetType() == kEventServerType) {
            servers->Add(dev);
            AddServerToBox(dev);
        }
    }
    m_serverModel->Clear(true);
    m_serverModel->SetupModelData(servers.Get());
    UpdateAssignButtons();
    UpdateServerDeleteButton();
}

void PageEventServerManager::LoadDevices()
{
    auto devices = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(ServerHandle(), devices.Get());
    auto rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSData* data : devices->GetTable()) {
        auto* dev = VMSDataCast<IVMSDataDEV>(data);
        if (!dev || dev->GetType() == kEventServerType || dev->GetType() == kRecordServerType ||
            !EventConfigSupport::IsOwnProtocol(dev->GetProtocal()))
            continue;
        rows->Add(dev);
    }
    m_deviceModel->Clear(true);
    m_deviceModel->SetupModelData(rows.Get());
    DornQueryDeviceStatus(ServerHandle(), {});
    UpdateTotalLabel();
}

int PageEventServerManager::OnDataChangeEvent(VMSAppEvent* event)
{
    auto* dev = VMSDataCast<IVMSDataDEV>(event ? event->GetData() : nullptr);
    if (!dev || dev->GetType() == kRecordServerType)
        return 0;
    const bool server = dev->GetType() == kEventServerType;
    switch (event->GetCode()) {
    case 0:
        if (server) {
            m_serverModel->OnInsert(dev);
            Refit(m_serverTable, EventServerModel::ColOnline);
            AddServerToBox(dev);
        } else if (EventConfigSupport::IsOwnProtocol(dev->GetProtocal())) {
            m_deviceModel->OnInsert(dev);
            Refit(m_deviceTable, EventDeviceModel::ColOnline);
        }
        UpdateTotalLabel();
        break;
    case 1:
        if (server) {
            if (IVMSData* row = m_serverModel->GetRowDataByID(dev->GetID()))
                m_serverModel->OnDelete(row);
            RemoveServerFromBox(dev->GetID());
        } else if (IVMSData* row = m_deviceModel->GetRowDataByID(dev->GetID())) {
            m_deviceModel->OnDelete(row);
        }
        UpdateTotalLabel();
        break;
    case 2:
        if (!event->GetSecond())
            break;
        if (server) {
            if (IVMSData* row = m_serverModel->GetRowDataByID(dev->GetID()))
                m_serverModel->OnUpdate(row, dev, true);
            RemoveServerFromBox(dev->GetID());
            AddServerToBox(dev);
        } else if (IVMSData* row = m_deviceModel->GetRowDataByID(dev->GetID())) {
            m_deviceModel->OnUpdate(row, dev, true);
            // Another server's name shows in the other rows of that server too.
            Refit(m_deviceTable, EventDeviceModel::ColServer);
        }
        break;
    default:
        break;
    }
    UpdateAssignButtons();
    UpdateServerDeleteButton();
    return 0;
}

int PageEventServerManager::OnDataResetEvent(VMSAppEvent* event)
{
    if (IsDataPending())
        return 0;
    m_serverModel->Clear(true);
    m_deviceModel->Clear(true);
    m_serverBox->clear();
    return DornDispatcher::OnDataResetEvent(event);
}

int PageEventServerManager::OnAppEvent(VMSAppEvent* event)
{
    if (!event || event->GetType() != VMSAppEventType::SystemData)
        return 0;
    IVMSData* object = event->GetData();
    if (auto* list = VMSDataCast<IVMSList>(object)) {
        for (int i = 0; i < list->GetCount(); ++i)
            OnDeviceStateEvent(list->GetDataByIndex(i));
    } else {
        OnDeviceStateEvent(object);
    }
    return 0;
}

void PageEventServerManager::OnDeviceStateEvent(IVMSData* object)
{
    auto* evt = VMSDataCast<IVMSDataEVT>(object);
    if (!evt)
        return;
    auto* dev = VMSDataCast<IVMSDataDEV>(m_deviceModel->GetRowDataByID(evt->GetDevice()));
    if (!dev)
        dev = VMSDataCast<IVMSDataDEV>(m_serverModel->GetRowDataByID(evt->GetDevice()));
    if (!dev)
        return;
    if (evt->GetType() == 28) {
        dev->SetOnline(1);
        dev->SetLoginErrorCode(0);
    } else if (evt->GetType() == 29) {
        dev->SetOnline(0);
        dev->SetLoginErrorCode(evt->GetCode());
    } else {
        return;
    }
    m_stateRefresh->Trigger();
}

void PageEventServerManager::OnRefreshOnlineState()
{
    ++m_stateRepaints;
    m_deviceTable->setUpdatesEnabled(false);
    Refit(m_deviceTable, EventDeviceModel::ColOnline);
    m_deviceTable->setUpdatesEnabled(true);
}

IVMSDataDEV* PageEventServerManager::DeviceAtRow(int row) const
{
    const int source = m_deviceFilter->MapToSourceRow(m_deviceFilter->index(row, 0));
    return VMSDataCast<IVMSDataDEV>(m_deviceModel->GetRowData(source));
}

void PageEventServerManager::OnModifyEvtServer()
{
    if (m_serverBox->currentIndex() < 0)
        return;
    const unsigned serverId = m_serverBox->currentData().toUInt();
    bool sharedSkipped = false;
    bool iotSkipped = false;
    auto collected = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int row = 0; row < m_deviceModel->GetRowCount(); ++row) {
        if (!m_deviceModel->IsRowChecked(row))
            continue;
        auto* dev = VMSDataCast<IVMSDataDEV>(m_deviceModel->GetRowData(row));
        if (!dev)
            continue;
        if (dev->IsFromShare()) {
            sharedSkipped = true;
            continue;
        }
        if (dev->GetType() == 3 || dev->IsIOTDev()) {
            iotSkipped = true;
            continue;
        }
        auto copy = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(dev->Clone()));
        copy->SetEventSVR(serverId);
        collected->Add(copy.Get());
    }
    int result = 0;
    if (collected->GetCount() > 0)
        result = DornUpdateData(ServerHandle(), VMSCategory::Device, collected.Get());
    INFRA::NotifierManager* notifier = INFRA::NotifierManager::instance();
    if (collected->GetCount() > 0 && unsigned(result) == DornDeviceResult::EventServerFull)
        notifier->notify(tr("K4711_Fail"), tr("K5343_AssignExceedMaxDev"), 1, QStringLiteral("#"));
    else if (collected->GetCount() > 0 && unsigned(result) == DornDeviceResult::EventServerOffline)
        notifier->notify(tr("K4711_Fail"), tr("K10351_Allocatetfailed"), 1, QStringLiteral("#"));
    else if (collected->GetCount() > 0 && result == -1)
        notifier->notify(tr("K4711_Fail"), tr("K5342_AssignServerFail"), 1, QStringLiteral("#"));
    else if (sharedSkipped)
        ShowDeviceError(kErrShared);
    else if (iotSkipped)
        ShowDeviceError(kErrIot);
}

void PageEventServerManager::OnClearEvtServer()
{
    bool failed = false;
    for (int row = 0; row < m_deviceModel->GetRowCount(); ++row) {
        if (!m_deviceModel->IsRowChecked(row))
            continue;
        auto* dev = VMSDataCast<IVMSDataDEV>(m_deviceModel->GetRowData(row));
        if (!dev)
            continue;
        auto copy = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(dev->Clone()));
        copy->SetEventSVR(0);
        if (DornUpdateData(ServerHandle(), VMSCategory::Device, copy.Get()) != 0)
            failed = true;
    }
    // A failed clear is not silent.
    if (failed)
        INFRA::NotifierManager::instance()->notify(tr("K4711_Fail"), tr("K5342_AssignServerFail"), 1, QStringLiteral("#"));
}

void PageEventServerManager::OnTableDeviceClicked(QModelIndex index)
{
    IVMSDataDEV* dev = DeviceAtRow(index.row());
    if (!dev)
        return;
    const int box = m_serverBox->findData(dev->GetEventSVR());
    if (box >= 0)
        m_serverBox->setCurrentIndex(box);
}

void PageEventServerManager::OnServerAdd()
{
    AddDeviceDialog dialog(this, kAddEventServerMode, nullptr);
    dialog.exec(INFRA::ShowWaitClose);
}

void PageEventServerManager::OnEvtServerEdit(int row)
{
    auto* server = VMSDataCast<IVMSDataDEV>(m_serverModel->GetRowData(row));
    if (!server)
        return;
    AddDeviceDialog dialog(this, kEditEventServerMode, server);
    dialog.exec(INFRA::ShowWaitClose);
}

void PageEventServerManager::OnEvtServerRemote(int)
{
    ShowDeviceError(kErrNotSupported);
}

void PageEventServerManager::OnEvtServerDelete(int row)
{
    auto* server = VMSDataCast<IVMSDataDEV>(m_serverModel->GetRowData(row));
    if (!IsDeletable(server) || !ConfirmDelete(this))
        return;
    DornDeleteDev(ServerHandle(), server->GetID());
}

void PageEventServerManager::OnServerDelete()
{
    if (!ConfirmDelete(this))
        return;
    QVector<unsigned> ids;
    for (int row = 0; row < m_serverModel->GetRowCount(); ++row) {
        auto* server = VMSDataCast<IVMSDataDEV>(m_serverModel->GetRowData(row));
        if (m_serverModel->IsRowChecked(row) && IsDeletable(server))
            ids.append(server->GetID());
    }
    if (!ids.isEmpty())
        DornBatchDeleteDev(ServerHandle(), ids);
}

void PageEventServerManager::OnRowIconAction(QAbstractItemView* view, QModelIndex index, int action)
{
    if (view == m_deviceTable) {
        switch (action) {
        case 0: OnDevicePreview(index.row()); break;
        case 1: OnDeviceRemote(index.row()); break;
        case 2: OnDeviceWeb(index.row()); break;
        case 3: OnDeviceStatus(index.row()); break;
        default: break;
        }
    } else if (view == m_serverTable) {
        if (action == 0)
            OnEvtServerEdit(index.row());
        else if (action == 1)
            OnEvtServerDelete(index.row());
    }
}

void PageEventServerManager::OnDevicePreview(int row)
{
    IVMSDataDEV* dev = DeviceAtRow(row);
    if (!dev)
        return;
    if (!VerifyUserPermission(1, __AolAct{1, dev->GetID(), 0, 0}, nullptr)) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
        return;
    }
    if (dev->IsOnline() == 0)
        return ShowDeviceError(kErrOffline);
    if (!m_preview)
        m_preview = new PreviewForm(this);
    // Like the suite's other previews, nothing runs when the device cannot be shown.
    if (m_preview->SetPreviewData(dev, false, false) == 0)
        m_preview->exec(INFRA::ShowWaitClose);
}

void PageEventServerManager::OnDeviceRemote(int row)
{
    IVMSDataDEV* dev = DeviceAtRow(row);
    if (!dev)
        return;
    if (!VerifyUserPermission(12, __AolAct{1, dev->GetID(), 0, 0}, nullptr)) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K4755_ErrNoPri"), 1, QStringLiteral("#"));
        return;
    }
    if (dev->IsOnline() == 0 || dev->IsOnline() == 2)
        return ShowDeviceError(kErrOffline);
    RemoteConfigurationDialog::Open(this, dev->GetID());
}

void PageEventServerManager::OnDeviceWeb(int row)
{
    if (IVMSDataDEV* dev = DeviceAtRow(row))
        DevManagerForm::OpenDeviceWebPage(dev);
}

void PageEventServerManager::OnDeviceStatus(int row)
{
    IVMSDataDEV* dev = DeviceAtRow(row);
    if (!dev)
        return;
    if (dev->IsOnline() == 0)
        return ShowDeviceError(kErrOffline);
    if (dev->IsFromShare())
        return ShowDeviceError(kErrShared);
    if (!m_details)
        m_details = new DeviceDetailInfo(this);
    if (m_details->SetDevice(dev) != 0)
        return;
    m_details->LoadDeviceInfo();
    m_details->exec(INFRA::ShowWaitClose);
}

void PageEventServerManager::ShowDeviceError(unsigned code)
{
    QString text;
    switch (code) {
    case 0x8001000C: text = tr("K1005_DevOffline"); break;
    case 0x8001000D: text = tr("K1006_OprNotSupport"); break;
    case 0x8001000E: text = tr("K1009_OprDeniedForUpgrading"); break;
    case 0x80010019: text = tr("K8682_SharedDeviceNoSupport"); break;
    case 0x8001001A: text = tr("K8742_IOTDeviceNoSupport"); break;
    default: text = QStringLiteral("DeviceManager,error code = %1").arg(int(code)); break;
    }
    INFRA::NotifierManager::instance()->notify(tr("K4505_Fail"), text, 1, QStringLiteral("#"));
}

void PageEventServerManager::DevHeaderCheckChange(bool checkstate)
{
    m_deviceModel->SetAllItemCheckState(checkstate);
    UpdateAssignButtons();
}

void PageEventServerManager::ServerHeaderCheckChange(bool checkstate)
{
    m_serverModel->SetAllItemCheckState(checkstate);
    UpdateServerDeleteButton();
}

void PageEventServerManager::OnsigItemCheckStateChange(QAbstractItemView* table, QModelIndex)
{
    const bool devices = table == m_deviceTable;
    VMSDataModel* model = devices ? static_cast<VMSDataModel*>(m_deviceModel) : m_serverModel;
    INFRA::TableHeaderView* header = devices ? m_deviceHeader : m_serverHeader;
    const int checked = model->GetDetailCheckedCount();
    const int rows = model->GetRowCount();
    header->setChecked(rows > 0 && checked == rows ? Qt::Checked : checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
    if (devices)
        UpdateAssignButtons();
    else
        UpdateServerDeleteButton();
}

void PageEventServerManager::UpdateAssignButtons()
{
    const bool anyChecked = m_deviceModel->GetDetailCheckedCount() > 0;
    m_btnAssign->setEnabled(m_serverBox->count() > 0 && anyChecked);
    m_btnClear->setEnabled(anyChecked);
}

void PageEventServerManager::UpdateServerDeleteButton()
{
    bool any = false;
    for (int row = 0; row < m_serverModel->GetRowCount() && !any; ++row)
        any = m_serverModel->IsRowChecked(row) && IsDeletable(VMSDataCast<IVMSDataDEV>(m_serverModel->GetRowData(row)));
    m_btnDel->setEnabled(any);
}

void PageEventServerManager::UpdateTotalLabel()
{
    m_totalLabel->setText(tr("K0446_TotalSelection").arg(m_deviceFilter->rowCount()).arg(m_deviceModel->GetRowCount()));
}

void PageEventServerManager::OnFilterTextChanged(const QString& text)
{
    QStringList words;
    for (const QString& word : text.trimmed().split(QRegularExpression(QStringLiteral("[\\s\\t]+")), Qt::SkipEmptyParts)) {
        // A word is an expression as typed; one that is not valid is matched as plain text.
        const bool valid = QRegExp(word).isValid();
        words << QStringLiteral(".*%1.*").arg(valid ? word : QRegExp::escape(word));
    }
    m_deviceFilter->setFilterRegExp(QRegExp(words.join(QLatin1Char('|')), Qt::CaseSensitive));
    UpdateTotalLabel();
}
