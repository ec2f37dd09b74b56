#include "devices/adddevice/AddEventServer.h"

#include "ui_AddDeviceByIP.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ToastLabel.h>
#include <SightInfra/VMSUtility.h>

AddEventServer::AddEventServer(QWidget* parent)
    : AddDeviceByIP(parent)
{
}

AddEventServer::~AddEventServer() = default;

void AddEventServer::InitUi(int mode, IVMSData* source, int)
{
    AddDeviceByIP::InitUi(mode, source, 0);
    ui->m_EdtDevAddress->setEnabled(true);
    ui->m_EdtDevPort->setEnabled(true);
    ui->m_EdtDevPort->setText(QStringLiteral("8432"));
    ui->cbxDeviceType->setCurrentIndex(TypePosition(IVMSDataDEV::EventServer));
    for (QWidget* w : {static_cast<QWidget*>(ui->cbxDeviceType), static_cast<QWidget*>(ui->cbxDevicePro),
                       static_cast<QWidget*>(ui->cbxStreamPro), static_cast<QWidget*>(ui->cbxEventServer)})
        w->setEnabled(false);
    SetRowVisible(ui->lblSyncGroup, ui->m_ChkSyncGroup, false);
    SetRowVisible(ui->lblAddOffline, ui->m_ChkAddOffline, false);
    for (QWidget* w : {static_cast<QWidget*>(ui->m_ChkBatchAdd), static_cast<QWidget*>(ui->lblBatchAdd),
                       static_cast<QWidget*>(ui->lblBatchDevAdd)})
        w->hide();
    SetUserRowsVisible(false);
    SetStreamAndEventRowsVisible(false);
    SetTlsRowVisible(false);
    ShowPortMapping(false, false, false, false);
}

int AddEventServer::FillDevices(IVMSArray* out)
{
    if (!out)
        return -1;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    const QString name = ui->m_EdtDevName->text().remove(QLatin1Char('\n')).trimmed();
    const QString address = ui->m_EdtDevAddress->text().remove(QLatin1Char('\n')).trimmed();
    bool ok = false;
    const uint port = ui->m_EdtDevPort->text().trimmed().toUInt(&ok);
    if (name.isEmpty()) {
        INFRA::ToastLabel::pop(ui->m_EdtDevName, tr("K1001_DevNameEmpty"), 4, 12, 3000);
        return AddDeviceCode::NameEmpty;
    }
    if (address.isEmpty()) {
        INFRA::ToastLabel::pop(ui->m_EdtDevAddress, tr("K1002_DevAddressEmpty"), 4, 12, 3000);
        return AddDeviceCode::AddressEmpty;
    }
    // The user field is hidden here; it still holds the default user from the form set-up.
    if (ui->m_EdtDevUserName->text().trimmed().isEmpty()) {
        INFRA::ToastLabel::pop(ui->m_EdtDevUserName, tr("K1003_DevUserEmpty"), 4, 12, 3000);
        return AddDeviceCode::UserEmpty;
    }
    if (!ok || port == 0 || port > 65535) {
        INFRA::ToastLabel::pop(ui->m_EdtDevPort, tr("K8697_PortEmpty"), 4, 12, 3000);
        return AddDeviceCode::PortEmpty;
    }

    const int type = ui->cbxDeviceType->currentData().toInt();
    dev->SetType(type);
    dev->SetName(name);
    dev->SetIPPort(int(port));
    dev->SetAddress(QString::fromLocal8Bit(address.toLocal8Bit()));
    dev->SetUser(ui->m_EdtDevUserName->text().trimmed());
    dev->SetPwd(PasswordOrDefault());
    StoreProtocols(dev.Get(), type);
    dev->UpdateDeviceURL();
    dev->SetGUID(VMSUtility::GetGUID());
    dev->SetAddressMode(1);
    // The client logs in only to enabled devices; a new device is in use at once.
    dev->SetEnabled(true);
    dev->SetGrouped(false);
    dev->SetOffAdd(false);
    out->Add(dev.Get());
    return 0;
}
