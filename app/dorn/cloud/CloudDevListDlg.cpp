#include "cloud/CloudDevListDlg.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/TableView.h>
#include <SightInfra/VMSPermWidget.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Tr(const char* key)
{
    return QCoreApplication::translate("CloudDevListDlg", key);
}

DORN_HANDLE Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

void Toast(const QString& title, const QString& text, int kind)
{
    if (INFRA::NotifierManager* n = INFRA::NotifierManager::instance())
        n->notify(title, text, kind, QStringLiteral("#"));
}

} // namespace

DeviceListModel::DeviceListModel(QObject* parent) : VMSTableDataModel(nullptr, parent)
{
    SetHeaderLabels({{0, Tr("")},
                     {1, Tr("K4735_CloudDevName")},
                     {2, Tr("K4736_CloudDevId") + QStringLiteral("/") + Tr("K6274_IPAddress")},
                     {3, Tr("K4737_CloudDevStatus")},
                     {4, Tr("K0457_AddStatus")}});
}

QVariant DeviceListModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* dev = VMSDataCast<IVMSDataCloudDev>(row);
    if (!dev)
        return QString();
    switch (column) {
    case 1: return dev->GetName();
    case 2: return dev->GetHSDevice() == 4 ? dev->GetDomain() : dev->GetCloudId();
    case 3: return dev->IsOnline() ? Tr("K0475_Online") : Tr("K0088_Offline");
    case 4: {
        auto found = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        const QByteArray id = dev->GetCloudId().toUtf8();
        if (DORN_HANDLE h = Server())
            DornQueryDataByKey(h, VMSType::Device, found.Get(), DornKey::CloudId, id.constData(), false);
        if (found->GetCount() == 0)
            return Tr("K0459_NotAdded");
        for (int i = 0; i < found->GetCount(); ++i) {
            const auto* d = VMSDataCast<IVMSDataDEV>(found->GetDataByIndex(i));
            if (d && d->GetCloud() == m_accountId)
                return Tr("K0458_Added");
        }
        return Tr("K0520_Exists");
    }
    default: return QString();
    }
}

CloudDevListWidget::CloudDevListWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("cloudlist"));
    auto* v = new QVBoxLayout(this);
    v->setSpacing(3);
    v->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout();
    top->setContentsMargins(3, 3, 3, 3);
    top->addWidget(new QLabel(Tr("K0001_Username"), this));
    top->addWidget(new QLabel(QString::fromUtf8("\xEF\xBC\x9A"), this));
    m_user = new QLabel(QStringLiteral("##"), this);
    m_user->setObjectName(QStringLiteral("lblusr"));
    top->addWidget(m_user);
    top->addSpacing(50);
    top->addWidget(new QLabel(Tr("K3556_TotalFileSize"), this));
    top->addWidget(new QLabel(QString::fromUtf8("\xEF\xBC\x9A"), this));
    m_count = new QLabel(QStringLiteral("0"), this);
    m_count->setObjectName(QStringLiteral("lblcount"));
    top->addWidget(m_count);
    top->addStretch(1);
    auto* refresh = new QPushButton(Tr("K0414_Refresh"), this);
    refresh->setObjectName(QStringLiteral("btnrefresh"));
    refresh->setMinimumHeight(25);
    top->addWidget(refresh);
    v->addLayout(top);
    m_table = new INFRA::TableView(this);
    m_table->setObjectName(QStringLiteral("tblclouddev"));
    m_table->SetCheckable(true);
    v->addWidget(m_table);
    m_model = new DeviceListModel(m_table);
    m_table->setModel(m_model);
    m_table->SetSortableColumns({0}, 5, true);
    m_table->SetColumnWidth({80, 200, 80, 250, 80});
    m_table->SetHeaderChecked(Qt::Unchecked);
    connect(refresh, &QPushButton::clicked, this, &CloudDevListWidget::SigRefresh);
}

QString CloudDevListWidget::UserText() const
{
    return m_user->text();
}

void CloudDevListWidget::SetData(IVMSDataCloud* account, IVMSArray* devices)
{
    m_user->setText(account ? account->GetUser() : QStringLiteral("N/A"));
    m_account = KelRefPtr<IVMSDataCloud>::Retain(account);
    if (account)
        m_model->SetAccountId(account->GetID());
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (devices)
        devices->Get(list.Get(), false);
    m_count->setText(QString::number(list->GetCount()));
    m_model->SetupModelData(list.Get());
    m_table->SetHeaderChecked(Qt::Unchecked);
    update();
}

void CloudDevListWidget::GetCheckedDevices(IVMSArray* out) const
{
    for (int row = 0; out && row < m_model->GetRowCount(); ++row) {
        if (m_model->IsRowChecked(row))
            out->Add(m_model->GetRowData(row));
    }
}

CloudDevListDlg::CloudDevListDlg(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    m_widget = new CloudDevListWidget(GetMainWidget());
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widget);
    setSizeGripEnabled(true);
    resize(800, 480);
    SetDefaultButton(3);
    if (QPushButton* confirm = GetDefaultButton(0))
        confirm->setText(Tr("K0007_Add"));
    connect(m_widget, &CloudDevListWidget::SigRefresh, this, &CloudDevListDlg::SigRefresh);
}

void CloudDevListDlg::SetData(IVMSDataCloud* account, IVMSArray* devices)
{
    m_widget->SetData(account, devices);
}

void CloudDevListDlg::OnConfirm()
{
    if (!INFRA::VMSPermWidget::VerifyUserPermission(1, __AolAct(), nullptr)) {
        Toast(Tr("K2356_Fail"), Tr("K4755_ErrNoPri"), 1);
        return;
    }
    if (AddCheckedDevices() == 0)
        INFRA::FrameLessDialog::OnConfirm();
}

int CloudDevListDlg::AddCheckedDevices()
{
    IVMSDataCloud* account = m_widget->Account();
    DORN_HANDLE h = Server();
    if (!account || !h)
        return -1;
    auto checked = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    m_widget->GetCheckedDevices(checked.Get());
    if (checked->GetCount() == 0)
        return 0;
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(h, all.Get());
    QStringList cloudDups, addressDups;
    for (int i = 0; i < checked->GetCount(); ++i) {
        const auto* dev = VMSDataCast<IVMSDataCloudDev>(checked->Get(i));
        if (!dev)
            continue;
        for (int j = 0; j < all->GetCount(); ++j) {
            const auto* d = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(j));
            if (!d)
                continue;
            if (d->GetCloudID() == dev->GetCloudId() && d->GetCloud() != 0 && d->GetCloudLoginType() != 4) {
                cloudDups << dev->GetCloudId();
                break;
            }
            if (!d->GetAddress().isEmpty() && !dev->GetDomain().isEmpty() && d->GetAddress() == dev->GetDomain()) {
                addressDups << d->GetAddress();
                break;
            }
        }
    }
    if (!cloudDups.isEmpty()) {
        for (const QString& id : cloudDups)
            Toast(Tr("K2356_Fail"), Tr("K0110_CloudDup") + QLatin1Char('\n') + id, 1);
        return -1;
    }
    if (!addressDups.isEmpty()) {
        for (const QString& a : addressDups)
            Toast(Tr("K2356_Fail"), Tr("K6868_IPExist") + QLatin1Char('\n') + a, 1);
        return -1;
    }
    auto clone = KelRefPtr<IVMSDataCloud>::Adopt(static_cast<IVMSDataCloud*>(account->Clone()));
    const int added = clone->AddDevice(checked.Get());
    if (added == -2) {
        Toast(Tr("K2356_Fail"), Tr("K8714_DeviceExistWaitSync"), 1);
        return -1;
    }
    if (added == -1) {
        Toast(Tr("K2356_Fail"), Tr("K0110_CloudDup"), 1);
        return -1;
    }
    // The account goes to the store without a password it is not to keep.
    if (!clone->GetSavePassword())
        clone->SetPwd(QString());
    const int rc = DornUpdateData(h, VMSCategory::Cloud, clone.Get());
    if (unsigned(rc) == 0x8001000Au)
        Toast(Tr("K2356_Fail"), Tr("K0110_CloudDup"), 1);
    else if (rc != 0)
        Toast(Tr("K2356_Fail"), Tr("K0517_AddFail"), 1);
    else
        Toast(Tr("K4712_Success"), Tr("K4712_Success"), 0);
    return rc;
}
