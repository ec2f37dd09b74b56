#include "cloud/CloudDeviceDetails.h"

#include "cloud/AddCloudDevice.h"
#include "cloud/DeviceShareDlg.h"
#include "cloud/ShareRecordDlg.h"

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
