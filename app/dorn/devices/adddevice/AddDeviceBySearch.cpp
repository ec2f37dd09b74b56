#include "devices/adddevice/AddDeviceBySearch.h"

#include "ui_AddDeviceByIP.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ToastLabel.h>

#include <vector>

AddDeviceBySearch::AddDeviceBySearch(QWidget* parent)
    : AddDeviceByIP(parent)
{
}

AddDeviceBySearch::~AddDeviceBySearch() = default;

void AddDeviceBySearch::InitUi(int mode, IVMSData* source, int)
{
    AddDeviceByIP::InitUi(mode, source, 0);
    if (IVMSArray* devices = VMSDataCast<IVMSArray>(source)) {
        for (QWidget* w : {static_cast<QWidget*>(ui->m_EdtDevAddress), static_cast<QWidget*>(ui->m_EdtDevPort),
                           static_cast<QWidget*>(ui->cbxDeviceType), static_cast<QWidget*>(ui->cbxDevicePro),
                           static_cast<QWidget*>(ui->cbxStreamPro), static_cast<QWidget*>(ui->m_ChkAddOffline)})
            w->setEnabled(false);
        SetRowVisible(ui->lblEventServer, ui->cbxEventServer, false);
        m_pending = devices;
    }
    const bool several = PendingCount() > 1;
    ui->m_EdtDevName->setEnabled(!several);
    ui->m_ChkBatchAdd->setVisible(several);
    ui->lblBatchAdd->setVisible(several);
    if (!several)
        ui->lblBatchDevAdd->hide();
    ShowFirstItem();
}

unsigned AddDeviceBySearch::PendingCount() const
{
    return m_pending ? unsigned(m_pending->GetCount()) : 0u;
}

bool AddDeviceBySearch::IsBatchAdd() const
{
    return ui->m_ChkBatchAdd->isChecked();
}

void AddDeviceBySearch::LoadItem(IVMSDataDEV* device)
{
    if (!device)
        return;
    ui->m_EdtDevName->setText(device->GetAddress());
    ui->m_EdtDevAddress->setText(device->GetAddress());
    ui->m_EdtDevPort->setText(QString::number(device->GetIPPort()));
    const int type = device->GetType();
    ui->cbxDeviceType->setCurrentIndex(type == IVMSDataDEV::EventServer ? 0 : TypePosition(type));
    LoadProtocol(device);
    // The type and protocol rows show the event-server row again for some protocols; search
    // results never offer it.
    if (m_pending)
        SetRowVisible(ui->lblEventServer, ui->cbxEventServer, false);
}

int AddDeviceBySearch::ShowFirstItem()
{
    if (PendingCount() == 0)
        return -1;
    IVMSDataDEV* first = VMSDataCast<IVMSDataDEV>(m_pending->Get(0));
    if (PendingCount() == 1 && first)
        ui->m_ChkSSL->setChecked(first->IsTls());
    LoadItem(first);
    return 0;
}

int AddDeviceBySearch::NextItem()
{
    if (PendingCount() == 0)
        return 0;
    LoadItem(VMSDataCast<IVMSDataDEV>(m_pending->Get(0)));
    if (PendingCount() == 1)
        emit SignalLastItem();
    return int(PendingCount());
}

int AddDeviceBySearch::FillDevices(IVMSArray* out)
{
    if (!out || PendingCount() == 0)
        return -1;
    IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(m_pending->Get(0));
    if (!dev)
        return -1;
    if (ui->m_EdtDevUserName->text().trimmed().isEmpty()) {
        INFRA::ToastLabel::pop(ui->m_EdtDevUserName, tr("K1003_DevUserEmpty"), 4, 12, 3000);
        return AddDeviceCode::UserEmpty;
    }
    dev->SetName(ui->m_EdtDevName->text().remove(QLatin1Char('\n')));
    dev->SetUser(ui->m_EdtDevUserName->text());
    const QString typed = ui->m_EdtDevPwd->text();
    dev->SetPwd(typed.isEmpty() ? PasswordOrDefault() : typed);
    dev->SetGrouped(ui->m_ChkSyncGroup->isChecked());
    dev->SetOffAdd(ui->m_ChkAddOffline->isChecked());
    if (ui->cbxEventServer->count() > 0 && ui->cbxEventServer->currentIndex() >= 0)
        dev->SetEventSVR(ui->cbxEventServer->currentData().toUInt());
    dev->SetIsTls(ui->m_ChkSSL->isChecked());
    dev->SetEnabled(true);
    bool ok = false;
    const uint port = ui->m_EdtDevPort->text().trimmed().toUInt(&ok);
    dev->SetIPPort(ok && port <= 65535 ? int(port) : 0);

    CKelUrl url(dev->GetAccessUrl().toUtf8().constData());
    url.SetHost(dev->GetAddress().toUtf8().constData());
    url.SetPort(dev->GetIPPort());
    dev->SetAccessUrl(QString::fromUtf8(url.GetURLFull().GetBuffer()));
    dev->UpdateDeviceURL();

    out->Add(dev);
    m_pending->Delete(dev);
    return 0;
}

void AddDeviceBySearch::RestorePending(IVMSArray* devices)
{
    if (!m_pending || !devices || devices->GetCount() == 0)
        return;
    std::vector<KelRefPtr<IVMSData>> order;
    for (IVMSData* data : devices->GetTable())
        order.push_back(KelRefPtr<IVMSData>::Retain(data));
    for (IVMSData* data : m_pending->GetTable())
        order.push_back(KelRefPtr<IVMSData>::Retain(data));
    m_pending->Clear();
    for (const auto& data : order)
        m_pending->Add(data.Get());
}
