#include "cloud/CloudDeviceDetails.h"

#include "cloud/AddCloudDevice.h"
#include "cloud/DeviceShareDlg.h"
#include "cloud/ShareRecordDlg.h"
#include "cloud/CloudServers.h"
#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightCore/IVMSArray.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Text(const char* key)
{
    return QCoreApplication::translate("CloudDeviceDetails", key);
}

} // namespace

CloudDeviceDetails::CloudDeviceDetails(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CloudDeviceDetails"));
    setWindowTitle(Text("K0106_CloudDevList"));
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    m_title = new QLabel(this);
    auto* refresh = new QPushButton(Text("K0121_Refresh"), this);
    refresh->setObjectName(QStringLiteral("btnrefresh"));
    auto* add = new QPushButton(Text("K0007_Add"), this);
    add->setObjectName(QStringLiteral("btnadd"));
    bar->addWidget(m_title);
    bar->addStretch(1);
    auto* share = new QPushButton(Text("K303_sharingtitle"), this);
    share->setObjectName(QStringLiteral("btnshare"));
    bar->addWidget(add);
    bar->addWidget(share);
    auto* records = new QPushButton(Text("K362_Sharerecords"), this);
    records->setObjectName(QStringLiteral("btnsharerecord"));
    bar->addWidget(records);
    auto* addManager = new QPushButton(Text("K353_AddManage"), this);
    addManager->setObjectName(QStringLiteral("addMgrBtn"));
    bar->addWidget(addManager);
    connect(addManager, &QPushButton::clicked, this, [this] {
        QList<int> rows;
        for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
            rows << index.row();
        AddToManager(rows);
    });
    const std::pair<const char*, const char*> actions[] = {
        {"btnaccept", "K277_accept"}, {"btnreject", "K278_rejection"}, {"btndelete", "K0008_Delete"}};
    for (const auto& a : actions) {
        auto* b = new QPushButton(Text(a.second), this);
        b->setObjectName(QString::fromLatin1(a.first));
        bar->addWidget(b);
        const QString name = QString::fromLatin1(a.first);
        connect(b, &QPushButton::clicked, this, [this, name] {
            if (name == QLatin1String("btndelete"))
                DeleteDevice(m_table->currentRow());
            else
                AuditShare(m_table->currentRow(), name == QLatin1String("btnaccept") ? 1 : 0);
        });
    }
    connect(records, &QPushButton::clicked, this, &CloudDeviceDetails::OnShareRecord);
    connect(share, &QPushButton::clicked, this, &CloudDeviceDetails::OnShare);
    bar->addWidget(refresh);
    connect(add, &QPushButton::clicked, this, &CloudDeviceDetails::OnAdd);
    layout->addLayout(bar);
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName(QStringLiteral("tbldevice"));
    m_table->setHorizontalHeaderLabels(
        {Text("K4701_CloudId"), Text("K0004_DevName"), Text("K4737_CloudDevStatus"), Text("K0118_Online")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_table);
    connect(refresh, &QPushButton::clicked, this, &CloudDeviceDetails::SigRefresh);
}

void CloudDeviceDetails::SetCloudDevices(IVMSDataCloud* account, IVMSArray* devices)
{
    m_account = KelRefPtr<IVMSDataCloud>::Retain(account);
    m_title->setText(account ? account->GetUser() : QString());
    m_table->setRowCount(0);
    m_devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    if (!devices)
        return;
    m_devices->Copy(devices);
    for (int i = 0; i < devices->GetCount(); ++i) {
        const auto* dev = VMSDataCast<IVMSDataCloudDev>(devices->Get(i));
        if (!dev)
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        const char* state = dev->GetState() == 1 ? "K4741_CloudShareOffered"
                            : dev->GetState() == 2 ? "K4742_CloudShared"
                                                   : "K4740_CloudOwn";
        m_table->setItem(row, 0, new QTableWidgetItem(dev->GetCloudId()));
        m_table->setItem(row, 1, new QTableWidgetItem(dev->GetName()));
        m_table->setItem(row, 2, new QTableWidgetItem(Text(state)));
        m_table->setItem(row, 3, new QTableWidgetItem(Text(dev->GetOnline() ? "K0118_Online" : "K0119_Offline")));
    }
}

void CloudDeviceDetails::OnAdd()
{
    if (!m_account)
        return;
    auto* dialog = new AddCloudDevice(this);
    dialog->SetCloudDevice(m_account.Get(), nullptr);
    dialog->exec(2);
    const int result = dialog->GetResult();
    delete dialog;
    if (result == 0)
        emit SigRefresh();
}

void CloudDeviceDetails::OnShare()
{
    const int row = m_table->currentRow();
    if (!m_account || !m_devices || row < 0 || row >= m_devices->GetCount())
        return;
    auto* dev = VMSDataCast<IVMSDataCloudDev>(m_devices->Get(row));
    if (!dev || dev->IsFromShare())
        return;
    auto* dialog = new DeviceShareDlg(this);
    dialog->SetDevice(m_account.Get(), dev);
    dialog->exec(2);
    delete dialog;
}

bool CloudDeviceDetails::IsCloudDevOnline(const QString& cloudId) const
{
    for (int i = 0; m_devices && i < m_devices->GetCount(); ++i) {
        const auto* dev = VMSDataCast<IVMSDataCloudDev>(m_devices->Get(i));
        if (dev && dev->GetCloudId() == cloudId)
            return dev->GetOnline() != 0;
    }
    return false;
}

void CloudDeviceDetails::OnShareRecord()
{
    if (!m_account)
        return;
    auto* dialog = new ShareRecordDlg(this);
    dialog->SetAccount(m_account.Get(), [this](const QString& id) { return IsCloudDevOnline(id); });
    dialog->exec(2);
    delete dialog;
}

namespace {

KelRefPtr<VMSCloudConfig> ConfigOf(const QString& cloudId)
{
    return KelRefPtr<VMSCloudConfig>::Adopt(GetCloudConfig(
        cloudId.startsWith(QLatin1String("um")) ? CloudPlatformCloudId : CloudPlatformAccount));
}

} // namespace

IVMSDataCloudDev* CloudDeviceDetails::RowDevice(int row) const
{
    if (!m_devices || row < 0 || row >= m_devices->GetCount())
        return nullptr;
    return VMSDataCast<IVMSDataCloudDev>(m_devices->Get(row));
}

int CloudDeviceDetails::AuditShare(int row, int accept)
{
    IVMSDataCloudDev* dev = RowDevice(row);
    if (!dev || !m_account || !dev->IsFromShare() || dev->GetState() != 1)
        return -1;
    const QByteArray user = m_account->GetUser().toUtf8();
    const QByteArray password = m_account->GetPwd().toUtf8();
    const QByteArray cloudId = dev->GetCloudId().toUtf8();
    const int rc = VMSCloudAccountNimbo::ShareDeviceAudit(user.constData(), password.constData(),
                                                          ConfigOf(dev->GetCloudId()).Get(), cloudId.constData(), accept);
    // The answer is not reported; the list shows what the platform holds now.
    emit SigRefresh();
    return rc;
}

int CloudDeviceDetails::DeleteDevice(int row)
{
    IVMSDataCloudDev* dev = RowDevice(row);
    if (!dev || !m_account)
        return -1;
    if (INFRA::MessageBox::Warning(this, Text("K0008_Delete"), Text("K358_deletenote").arg(dev->GetCloudId()),
                                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return -1;
    auto request = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    request->SetCloudID(dev->GetCloudId());
    request->SetAccount(m_account->GetUser());
    request->SetAccountPwd(m_account->GetPwd());
    const auto config = ConfigOf(dev->GetCloudId());
    const int rc = dev->IsFromShare() ? VMSCloudAccountNimbo::ExitDeviceShare(request.Get(), config.Get())
                                      : VMSCloudAccountNimbo::UnBindDevice2(request.Get(), config.Get());
    if (rc != 0)
        return rc;
    RemoveLocalDevices(dev->GetCloudId());
    emit SigRefresh();
    return 0;
}

int CloudDeviceDetails::RemoveLocalDevices(const QString& cloudId)
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    DORN_HANDLE h = app ? app->GetServerHandle() : nullptr;
    if (!h || !m_account)
        return -1;
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(h, all.Get());
    QVector<unsigned> ids;
    for (int i = 0; i < all->GetCount(); ++i) {
        const auto* d = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
        if (d && d->GetCloud() != 0 && d->GetCloud() == m_account->GetID() &&
            d->GetCloudID().compare(cloudId, Qt::CaseInsensitive) == 0)
            ids.append(d->GetID());
    }
    // Nothing to remove deletes nothing. Each removal needs the device-management right for
    // that device; without it for any of them, every device stays.
    if (ids.isEmpty())
        return 0;
    for (unsigned id : ids) {
        __AolAct act;
        act.kind = 1;
        act.a = id;
        if (!INFRA::VMSPermWidget::VerifyUserPermission(1, act, nullptr))
            return DornResult::NoRight;
    }
    return DornBatchDeleteDev(h, ids);
}

int CloudDeviceDetails::AddToManager(const QList<int>& rows)
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    DORN_HANDLE h = app ? app->GetServerHandle() : nullptr;
    if (!h || !m_account)
        return -1;
    auto all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(h, all.Get());
    auto array = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    QStringList duplicates;
    for (int row : rows) {
        IVMSDataCloudDev* dev = RowDevice(row);
        // A share still offered is never added.
        if (!dev || dev->GetState() == 1)
            continue;
        array->Add(dev);
        for (int i = 0; i < all->GetCount(); ++i) {
            const auto* d = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
            if (d && d->GetCloud() != 0 && d->GetCloudLoginType() != 4 &&
                d->GetCloudID().compare(dev->GetCloudId(), Qt::CaseInsensitive) == 0) {
                duplicates << dev->GetCloudId();
                break;
            }
        }
    }
    auto notify = [](const char* title, const char* text, int kind) {
        if (INFRA::NotifierManager* n = INFRA::NotifierManager::instance())
            n->notify(Text(title), Text(text), kind, QStringLiteral("#"));
    };
    // Duplicates are reported before anything is stored; then nothing is.
    if (!duplicates.isEmpty()) {
        for (int i = 0; i < duplicates.size(); ++i)
            notify("K2356_Fail", "K0110_CloudDup", 1);
        return 1;
    }
    if (array->GetCount() == 0)
        return 0;
    if (!INFRA::VMSPermWidget::VerifyUserPermission(1, __AolAct(), nullptr)) {
        notify("K2356_Fail", "K4755_ErrNoPri", 1);
        return DornResult::NoRight;
    }
    auto stored = KelRefPtr<IVMSDataCloud>::Adopt(
        static_cast<IVMSDataCloud*>(DornGetVMSObject(h, m_account->GetObjectID(), m_account->GetID())));
    if (!stored)
        return -1;
    const int added = stored->AddDevice(array.Get());
    if (added == -2) {
        notify("K2356_Fail", "K8714_DeviceExistWaitSync", 1);
        return added;
    }
    if (added == -1) {
        notify("K2356_Fail", "K0110_CloudDup", 1);
        return added;
    }
    const int rc = DornUpdateData(h, VMSCategory::Cloud, stored.Get());
    if (unsigned(rc) == 0x8001000Au)
        notify("K2356_Fail", "K0110_CloudDup", 1);
    else if (rc != 0)
        notify("K2356_Fail", "K0517_AddFail", 1);
    else
        notify("K4712_Success", "K4712_Success", 0);
    return rc;
}
