#include "cloud/CloudDeviceManager.h"

#include "cloud/AddCloudDevice.h"
#include "cloud/CloudAccountDialog.h"
#include "cloud/CloudDeviceEntry.h"
#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"
#include "devices/DevManagerForm.h"
#include "devices/details/DeviceDetailInfo.h"
#include "devices/preview/PreviewForm.h"
#include "devices/remoteconfig/RemoteConfigurationDialog.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataCloud.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/Customization.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSUtility.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegExp>
#include <QRegularExpression>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

QString Tr(const char* key)
{
    return QCoreApplication::translate("CloudDeviceManager", key);
}

constexpr int KindDomain = 4;
constexpr unsigned ErrOffline = 0x8001000C;
constexpr unsigned ErrNotSupported = 0x8001000D;
constexpr unsigned ErrShared = 0x80010019;
constexpr unsigned ErrDisconnected = 0x8001001B;

CloudDeviceManager::Confirm& TheConfirm()
{
    static CloudDeviceManager::Confirm confirm;
    return confirm;
}

bool AskDelete(QWidget* parent)
{
    if (TheConfirm())
        return TheConfirm()(parent);
    return INFRA::MessageBox::Warning(parent, Tr("K0008_Delete"), Tr("K0086_ConfirmDelDevice"),
                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

DORN_HANDLE Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

// The user name of the account with that id; empty when none is stored.
QString AccountUser(unsigned accountId)
{
    DORN_HANDLE h = Server();
    if (!h || accountId == 0)
        return QString();
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(h, VMSType::CloudAccount, all.Get());
    for (int i = 0; i < all->GetCount(); ++i) {
        const auto* account = VMSDataCast<IVMSDataCloud>(all->GetDataByIndex(i));
        if (account && account->GetID() == accountId)
            return account->GetUser();
    }
    return QString();
}

QString TypeText(int type)
{
    switch (type) {
    case 0: return Tr("K0503_DevTypeIPC");
    case 1: return Tr("K0504_DevTypeNVR");
    case 2: return Tr("K0505_DevTypeUVR");
    case 3: return Tr("K8741_DeviceTypeIOT");
    case 4: return Tr("IPS");
    case 5: return Tr("Decoder");
    case 50: return Tr("K0506_DevTypeOrvo");
    case 51: return Tr("K0506_DevTypeBrisk");
    default: return Tr("K0508_DevTypeUNK");
    }
}

} // namespace

CloudDeviceDataModel::CloudDeviceDataModel(QObject* parent) : DeviceDataModel(nullptr, parent)
{
    SetHeaderLabels({{0, Tr("")},
                     {ColName, Tr("K0400_DeviceName")},
                     {ColType, Tr("K0402_DeviceType")},
                     {ColModel, Tr("K0425_DevMode")},
                     {ColCloudId, Tr("K0426_DevID") + QStringLiteral("/IP")},
                     {ColAccount, Tr("K0441_CloudAdd")},
                     {ColOwner, Tr("K275_deviceOwner")},
                     {ColState, Tr("K0407_OnlineStat")},
                     {ColOperation, Tr("K0474_Operation")}});
}

int CloudDeviceDataModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QVariant CloudDeviceDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return VMSTableDataModel::headerData(section, orientation, role);
}

QStringList CloudDeviceDataModel::headerLabels() const
{
    return m_headerMap.values();
}

QVariant CloudDeviceDataModel::GetToolTip(const QModelIndex& index) const
{
    if (index.column() == ColState || index.column() == ColOperation || index.column() == 0)
        return QVariant();
    return data(index, Qt::DisplayRole);
}

bool CloudDeviceDataModel::IsListed(const IVMSDataDEV* dev)
{
    return dev && dev->GetCloud() != 0 && dev->GetCloudLoginType() != KindDomain;
}

QVariant CloudDeviceDataModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* dev = VMSDataCast<IVMSDataDEV>(row);
    if (!dev)
        return QVariant();
    switch (column) {
    case ColName: return dev->GetName();
    case ColType: return TypeText(dev->GetType());
    case ColModel: return dev->GetModel();
    case ColCloudId: return dev->GetCloudLoginType() == KindDomain ? dev->GetCloudIDEx() : dev->GetCloudID();
    case ColAccount: {
        const QString user = AccountUser(dev->GetCloud());
        return user.isEmpty() ? QStringLiteral("--") : user;
    }
    case ColOwner: {
        if (dev->IsFromShare())
            return dev->GetMemoName();
        const QString user = AccountUser(dev->GetCloud());
        if (user.isEmpty())
            return QStringLiteral("--");
        return user.startsWith(QLatin1String("Guest")) ? Tr("K351_MyCloudDevice") : user;
    }
    case ColState: return dev->IsOnline();
    default: return QString();
    }
}

CloudDevTableDelegate::CloudDevTableDelegate(QTableView* view, QObject* parent) : VMSTableDevDelegate(view, parent) {}

QVector<ActionInfo>* CloudDevTableDelegate::GetIndexAction(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.column() != CloudDeviceDataModel::ColOperation)
        return nullptr;
    static const std::pair<const char*, const char*> buttons[] = {
        {"preview_normal.png", "K0092_TipPreview"}, {"config_normal.png", "K0094_TipConfig"},
        {"web_normal.png", "K0450_WebBroswer"},     {"devstatus_normal.png", "K0451_DevStatus"},
        {"close_normal.png", "K0096_TipDelete"}};
    m_actions.clear();
    for (const auto& b : buttons)
        m_actions.append(ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/") + QLatin1String(b.first), Tr(b.second)));
    return &m_actions;
}

void CloudDevTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != CloudDeviceDataModel::ColState) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
    const int state = index.data(Qt::DisplayRole).toInt();
    const int spriteY = StateSpriteY(state);
    if (spriteY < 0)
        return;
    const QRect target(option.rect.left(), option.rect.center().y() - 11, option.rect.width(), 22);
    const QPixmap cut =
        VMSUtility::clip(0, spriteY, 70, 22, QStringLiteral(":res/%1/image/icons/dev/table/OnlineStatus.png").arg(QStringLiteral("default")));
    if (!cut.isNull())
        painter->drawPixmap(QRect(target.topLeft(), cut.size()), cut);
    const QString text = option.fontMetrics.elidedText(state == 1 ? Tr("K0475_Online")
                                                       : IsManualDisconnected(index) ? Tr("K6557_Disconnect")
                                                                                     : Tr("K0429_Offline"),
                                                       Qt::ElideRight, target.width());
    QApplication::style()->drawItemText(painter, target, Qt::AlignCenter, option.palette, true, text);
}

CloudDeviceManager::CloudDeviceManager(QWidget* parent)
    : INFRA::VMSPermWidget(parent), DornDispatcher(QStringLiteral("CloudDeviceManager"), {VMSCategory::Device}, false)
{
    setObjectName(QStringLiteral("CloudDeviceManagerClass"));
    resize(1050, 750);
    m_preview = new PreviewForm(this);
    m_details = new DeviceDetailInfo(this);

    auto* layout = new QVBoxLayout(this);
    auto* operate = new QWidget(this);
    operate->setObjectName(QStringLiteral("operateWidget"));
    auto* bar = new QHBoxLayout(operate);
    bar->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, const char*> buttons[] = {{"addBtn", "K0007_Add"},       {"delBtn", "K0008_Delete"},
                                                           {"rfsBtn", "K0414_Refresh"},   {"cldBtn", "K354_CloudDevice"},
                                                           {"recBtn", "K9834_Connect"},   {"decBtn", "K6557_Disconnect"}};
    QList<autoFitPushButton*> made;
    for (const auto& b : buttons) {
        auto* button = new autoFitPushButton(operate);
        button->setObjectName(QString::fromLatin1(b.first));
        button->setMinimumHeight(30);
        button->setProperty("uitype", QStringLiteral("LiteButton"));
        button->SetFulltextWithIcon(true);
        button->setFullText(Tr(b.second));
        bar->addWidget(button);
        made << button;
    }
    m_delBtn = made[1];
    m_recBtn = made[4];
    m_decBtn = made[5];
    bar->addStretch(1);
    m_countLbl = new QLabel(operate);
    m_countLbl->setObjectName(QStringLiteral("countLbl"));
    m_countLbl->setText(Tr("K0446_TotalSelection").arg(0).arg(0));
    bar->addWidget(m_countLbl);
    auto* status = new QLabel(Tr("K0407_OnlineStat"), operate);
    status->setObjectName(QStringLiteral("statusLbl"));
    bar->addWidget(status);
    m_statusCbx = new QComboBox(operate);
    m_statusCbx->setObjectName(QStringLiteral("statusCbx"));
    bar->addWidget(m_statusCbx);
    m_filterEdt = new QLineEdit(operate);
    m_filterEdt->setObjectName(QStringLiteral("filterEdt"));
    m_filterEdt->setMinimumWidth(300);
    m_filterEdt->setPlaceholderText(Tr("K9228_ANPR_Filter"));
    bar->addWidget(m_filterEdt);
    layout->addWidget(operate);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tableView"));
    layout->addWidget(m_table, 1);

    setStyleSheet(QStringLiteral("#addBtn{qproperty-icon:url(:res/default/image/icons/dev/title/add_normal.png);}\n"
                                 "#rfsBtn{qproperty-icon:url(:res/default/image/icons/dev/table/refresh_normal.png);}\n"
                                 "#delBtn{qproperty-icon:url(:res/default/image/icons/dev/title/del_normal.png);}\n"
                                 "#cldBtn{qproperty-icon:url(:res/default/image/common/cloud.png);}\n"
                                 "#recBtn{qproperty-icon:url(:res/default/image/icons/dev/title/connect_normal.png);}\n"
                                 "#decBtn{qproperty-icon:url(:res/default/image/icons/dev/title/disconnect_normal.png);}\n"));

    for (const char* key : {"K6338_ALL", "K0475_Online", "K0429_Offline"})
        m_statusCbx->addItem(Tr(key));
    const bool manual = INFRA::Customization().GetUseManaulDisc() != 0;
    if (manual)
        m_statusCbx->addItem(Tr("K6557_Disconnect"));
    m_recBtn->setVisible(manual);
    m_decBtn->setVisible(manual);
    for (autoFitPushButton* b : {m_delBtn, m_recBtn, m_decBtn})
        b->setEnabled(false);

    m_model = new CloudDeviceDataModel(this);
    m_filter = new VMSPagedFilterModel(this);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // The words are looked for in every column.
    m_filter->setFilterKeyColumn(-1);
    m_filter->setSourceModel(m_model);
    m_header = new INFRA::TableHeaderView(0, Qt::Horizontal, m_table);
    m_table->setHorizontalHeader(m_header);
    m_table->setModel(m_filter);
    m_delegate = new CloudDevTableDelegate(m_table, this);
    m_delegate->SetDeviceLookup([this](QAbstractItemModel*, int row) {
        return VMSDataCast<IVMSDataDEV>(m_model->GetRowData(row));
    });
    m_table->setItemDelegate(m_delegate);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->setAlternatingRowColors(true);
    m_table->setMouseTracking(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_header->setStretchLastSection(true);
    m_header->setSortableColumns({0, 8}, 9, true);
    m_header->SetCheckable(true);
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    const std::pair<int, int> widths[] = {{0, 40}, {1, 150}, {2, 100}, {3, 100}, {4, 150}, {5, 150}, {6, 150}, {8, 150}};
    for (const auto& w : widths)
        m_table->setColumnWidth(w.first, w.second);

    connect(made[0], &QPushButton::clicked, this, &CloudDeviceManager::OnAddDev);
    connect(m_delBtn, &QPushButton::clicked, this, &CloudDeviceManager::OnDelete);
    connect(made[2], &QPushButton::clicked, this, &CloudDeviceManager::OnRefresh);
    connect(made[3], &QPushButton::clicked, this, &CloudDeviceManager::OnCloudAccount);
    connect(m_recBtn, &QPushButton::clicked, this, &CloudDeviceManager::OnDeviceReconnect);
    connect(m_decBtn, &QPushButton::clicked, this, &CloudDeviceManager::OnDeviceDisconnect);
    connect(m_statusCbx, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CloudDeviceManager::OnStatusIndexChanged);
    connect(m_filterEdt, &QLineEdit::textChanged, this, &CloudDeviceManager::OnDevFilter);
    connect(m_header, &INFRA::TableHeaderView::checkStausChange, this, &CloudDeviceManager::OnCheckStausChange);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &CloudDeviceManager::OnActionTriggered);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this, [this] { OnItemCheckStateChange(); });
    connect(m_model, &VMSDataModel::SignalItemCheckStateChange, this, [this] { OnItemCheckStateChange(); });
}

CloudDeviceManager::~CloudDeviceManager() = default;

void CloudDeviceManager::SetConfirm(Confirm confirm)
{
    TheConfirm() = std::move(confirm);
}

QString CloudDeviceManager::FilterPattern(const QString& text)
{
    QStringList words;
    for (QString word : text.trimmed().split(QRegularExpression(QStringLiteral("[\\s\\t]+")))) {
        if (word.isEmpty())
            continue;
        // Every character stands for itself, as the operator typed it ("a+b", "(" included).
        word = QRegExp::escape(word);
        words << QStringLiteral(".*") + word + QStringLiteral(".*");
    }
    return words.join(QLatin1Char('|'));
}

QString CloudDeviceManager::ErrorText(unsigned code)
{
    switch (code) {
    case 0x8001000C: return Tr("K1005_DevOffline");
    case 0x8001000D: return Tr("K1006_OprNotSupport");
    case 0x8001000E: return Tr("K1009_OprDeniedForUpgrading");
    case 0x80010019: return Tr("K8682_SharedDeviceNoSupport");
    case 0x8001001A: return Tr("K8742_IOTDeviceNoSupport");
    case 0x8001001B: return Tr("K9835_Disconnect");
    default: return QStringLiteral("Cloud Device Manager, Error Code = %1").arg(int(code));
    }
}

void CloudDeviceManager::ShowDeviceError(unsigned code)
{
    INFRA::MultiMessageBox::Notify(Tr("K4505_Fail"), ErrorText(code), 1);
}

void CloudDeviceManager::Reload()
{
    m_model->Clear(true);
    auto rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (DORN_HANDLE h = Server()) {
        auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornGetVMSObjectAll(h, VMSType::Device, all.Get());
        for (int i = 0; i < all->GetCount(); ++i) {
            auto* dev = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
            if (CloudDeviceDataModel::IsListed(dev))
                rows->Add(dev);
        }
    }
    m_model->SetupModelData(rows.Get());
    UpdateFilterCount();
}

int CloudDeviceManager::OnDataInitEvent(VMSAppEvent* event)
{
    Reload();
    if (CVMSApplication* app = CVMSApplication::GetInstance())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(Tr("K2504_Loading"), Tr("K0032_MainView")), 50);
    return DornDispatcher::OnDataInitEvent(event);
}

int CloudDeviceManager::OnDataChangeEvent(VMSAppEvent* event)
{
    if (event && event->GetSingleId() == VMSCategory::Device && IsInitialised()) {
        OnDataDevChanged(event->GetCode(), event->GetData(), dynamic_cast<IVMSData*>(event->GetSecond()));
        OnItemCheckStateChange();
    }
    DornDispatcher::OnDataChangeEvent(event);
    return -1;
}

void CloudDeviceManager::OnDataDevChanged(int act, IVMSData* object, IVMSData* second)
{
    auto* dev = VMSDataCast<IVMSDataDEV>(object);
    if (!object)
        return;
    switch (act) {
    case 0:
        if (CloudDeviceDataModel::IsListed(dev) && m_model->FindDataByID(dev->GetID()) < 0)
            m_model->OnInsert(dev);
        break;
    case 1:
        if (dev && m_model->FindDataByID(dev->GetID()) >= 0)
            m_model->OnDelete(dev);
        break;
    case 2:
        if (second && CloudDeviceDataModel::IsListed(dev)) {
            m_model->OnUpdate(second, dev, true);
            if (dev->GetChanNumber() > 0 && m_preview && m_preview->GetDeviceId() == dev->GetID())
                m_preview->SetPreviewData(dev, true, false);
        }
        break;
    default: break;
    }
    UpdateFilterCount();
}

void CloudDeviceManager::UpdateFilterCount()
{
    ApplyStateFilter(m_statusCbx->currentIndex());
    m_countLbl->setText(Tr("K0446_TotalSelection").arg(m_filter->rowCount()).arg(m_model->rowCount()));
}

void CloudDeviceManager::ApplyStateFilter(int index)
{
    if (index < 0 || index > 3)
        return;
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const auto* dev = DeviceAtProxy(m_filter->index(row, 0));
        bool hide = false;
        if (dev) {
            const bool online = dev->IsOnline() == 1;
            const bool manual = dev->GetManaulDisc();
            hide = index == 1 ? !online : index == 2 ? (manual || online) : index == 3 ? (!manual || online) : false;
        }
        m_table->setRowHidden(row, hide);
    }
}

void CloudDeviceManager::OnStatusIndexChanged(int index)
{
    ApplyStateFilter(index);
}

void CloudDeviceManager::OnDevFilter(const QString& text)
{
    m_filter->setFilterRegExp(QRegExp(FilterPattern(text), Qt::CaseSensitive, QRegExp::RegExp));
    UpdateFilterCount();
}

void CloudDeviceManager::OnRefresh()
{
    Reload();
    ApplyStateFilter(m_statusCbx->currentIndex());
}

void CloudDeviceManager::OnAddDev()
{
    auto* dialog = new AddCloudDevice(this);
    dialog->exec(INFRA::ShowWaitClose);
    delete dialog;
}

void CloudDeviceManager::OnCloudAccount()
{
    // Made on first use: the account manager inside registers for the account changes.
    if (!m_accounts)
        m_accounts = new CloudAccountDialog(this);
    m_accounts->exec(INFRA::ShowWaitClose);
}

void CloudDeviceManager::OnCheckStausChange(bool checked)
{
    m_model->SetAllItemCheckState(checked);
    OnItemCheckStateChange();
}

void CloudDeviceManager::OnItemCheckStateChange()
{
    int checked = 0;
    const int rows = m_model->GetRowCount();
    for (int row = 0; row < rows; ++row)
        checked += m_model->IsRowChecked(row) ? 1 : 0;
    m_header->setChecked(rows > 0 && checked == rows ? Qt::Checked : checked > 0 ? Qt::PartiallyChecked : Qt::Unchecked);
    for (autoFitPushButton* b : {m_delBtn, m_recBtn, m_decBtn})
        b->setEnabled(checked > 0);
}

IVMSDataDEV* CloudDeviceManager::DeviceAtProxy(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    const QModelIndex source = index.model() == m_filter ? m_filter->mapToSource(index) : index;
    return VMSDataCast<IVMSDataDEV>(m_model->GetRowData(source.row()));
}

bool CloudDeviceManager::HasRight(int right, const IVMSDataDEV* dev) const
{
    __AolAct act;
    act.kind = 1;
    act.a = dev->GetID();
    return INFRA::VMSPermWidget::VerifyUserPermission(right, act, nullptr);
}

void CloudDeviceManager::NoRight()
{
    INFRA::MultiMessageBox::Notify(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), 1);
}

void CloudDeviceManager::OnActionTriggered(QAbstractItemView*, const QModelIndex& index, int action)
{
    IVMSDataDEV* dev = DeviceAtProxy(index);
    if (!dev || !HasRight(action == CloudDevTableDelegate::ActWeb ? 12 : 1, dev)) {
        NoRight();
        return;
    }
    const auto hold = KelRefPtr<IVMSDataDEV>::Retain(dev);
    const int type = dev->GetType();
    const bool special = type == IVMSDataDEV::Decoder || type == IVMSDataDEV::RecordServer || type == IVMSDataDEV::EventServer;
    switch (action) {
    case CloudDevTableDelegate::ActPreview:
        if (dev->GetManaulDisc())
            return ShowDeviceError(ErrDisconnected);
        if (dev->IsOnline() == 0)
            return ShowDeviceError(ErrOffline);
        if (special)
            return ShowDeviceError(ErrNotSupported);
        m_preview->SetPreviewData(dev, false, false);
        m_preview->exec(INFRA::ShowWaitClose);
        break;
    case CloudDevTableDelegate::ActConfig:
        if (dev->GetManaulDisc())
            return ShowDeviceError(ErrDisconnected);
        if (dev->IsOnline() == 0 || dev->IsOnline() == 2)
            return ShowDeviceError(ErrOffline);
        if (type >= 0 && type <= 4)
            RemoteConfigurationDialog::Open(this, dev->GetID());
        else if (special)
            ShowDeviceError(ErrNotSupported);
        break;
    case CloudDevTableDelegate::ActWeb:
        DevManagerForm::OpenDeviceWebPage(dev);
        break;
    case CloudDevTableDelegate::ActDetails:
        if (dev->GetManaulDisc())
            return ShowDeviceError(ErrDisconnected);
        if (dev->IsOnline() == 0)
            return ShowDeviceError(ErrOffline);
        if (dev->IsFromShare())
            return ShowDeviceError(ErrShared);
        if (m_details->SetDevice(dev) != 0)
            return;
        m_details->LoadDeviceInfo();
        m_details->exec(INFRA::ShowWaitClose);
        break;
    case CloudDevTableDelegate::ActDelete:
        if (AskDelete(this)) {
            if (DORN_HANDLE h = Server())
                CloudDeviceEntry::Remove(h, {dev->GetID()});
        }
        break;
    default: break;
    }
}

void CloudDeviceManager::OnDelete()
{
    if (!AskDelete(this))
        return;
    QVector<unsigned> ids;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        auto* dev = VMSDataCast<IVMSDataDEV>(m_model->GetRowData(row));
        if (!dev || !m_model->index(row, 0).data(VMSDataModel::CheckRole).toBool())
            continue;
        const QModelIndex shown = m_filter->mapFromSource(m_model->index(row, 0));
        if (!shown.isValid() || m_table->isRowHidden(shown.row()))
            continue;
        // All or nothing: one device without the right keeps every device.
        if (!HasRight(1, dev)) {
            NoRight();
            return;
        }
        ids.append(dev->GetID());
    }
    if (DORN_HANDLE h = Server())
        CloudDeviceEntry::Remove(h, ids);
}

QList<IVMSDataDEV*> CloudDeviceManager::TickedDevices() const
{
    QList<IVMSDataDEV*> out;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        auto* dev = VMSDataCast<IVMSDataDEV>(m_model->GetRowData(row));
        if (dev && m_model->IsRowChecked(row) && dev->GetType() != IVMSDataDEV::RecordServer &&
            dev->GetType() != IVMSDataDEV::EventServer)
            out << dev;
    }
    return out;
}

void CloudDeviceManager::StoreConnectState(bool reconnect)
{
    DORN_HANDLE h = Server();
    if (!h)
        return;
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSDataDEV* dev : TickedDevices()) {
        // Connecting or disconnecting changes the device list: right 1 for each device.
        if (!HasRight(1, dev)) {
            NoRight();
            return;
        }
        auto clone = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(dev->Clone()));
        if (reconnect && (dev->IsOnline() == 0 || dev->IsOnline() == 2))
            clone->SetReLogin(true);
        clone->SetManualDisc(!reconnect);
        list->Add(clone.Get());
    }
    if (list->GetCount() > 0)
        DornUpdateData(h, VMSCategory::Device, list.Get());
}

void CloudDeviceManager::OnDeviceReconnect()
{
    StoreConnectState(true);
}

void CloudDeviceManager::OnDeviceDisconnect()
{
    StoreConnectState(false);
}
