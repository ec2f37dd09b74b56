// Device manager page: row actions, the row menu and the tool bar operations on checked rows.
#include "devices/DevManagerForm.h"

#include "core/ServerCall.h"
#include "core/VMSTableDevDelegate.h"
#include "devices/DeviceDataModel.h"
#include "devices/DeviceOperationResult.h"
#include "devices/SearchDataModel.h"
#include "devices/adddevice/AddDeviceDialog.h"
#include "devices/details/DeviceDetailInfo.h"
#include "record/PageRecordServerConfig.h"
#include "devices/devlist/DeviceListPorter.h"
#include "ui_DevManagerForm.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/QRDialog.h>
#include <SightInfra/VMSDelegate.h>
#include <SightInfra/VMSPagedFilterModel.h>

#include <QCursor>
#include <QVariant>

namespace {
constexpr int kRightDevice = 1;
constexpr int kRightRemoteConfig = 12;

bool IsServerType(int type)
{
    return type == IVMSDataDEV::RecordServer || type == IVMSDataDEV::EventServer;
}

void NotifyNoRight()
{
    INFRA::MultiMessageBox::Notify(QObject::tr("K2356_Fail"), QObject::tr("K4755_ErrNoPri"), 1);
}

// The first refusals of the operations on one device row: disconnected by hand, then offline
// (connectingIsOffline: also a cloud link still connecting). True when the operation is refused.
bool RefusedAsUnreachable(const IVMSDataDEV* dev, bool connectingIsOffline = false)
{
    if (dev->GetManaulDisc()) {
        ShowOperationError(DeviceOperationResult::Disconnected);
        return true;
    }
    if (dev->IsOnline() == 0 || (connectingIsOffline && dev->IsOnline() == 2)) {
        ShowOperationError(DeviceOperationResult::DeviceOffline);
        return true;
    }
    return false;
}

bool HasDeviceRight(int right, const IVMSDataDEV* dev)
{
    __AolAct act;
    act.kind = 1;
    act.a = dev->GetID();
    return INFRA::VMSPermWidget::VerifyUserPermission(right, act, nullptr);
}
} // namespace

// --- Row actions ----------------------------------------------------------------------------

bool DevManagerForm::CheckDevAuthority(QTableView* table, QModelIndex index, int action)
{
    if (table != ui->m_TblDevTable)
        return true;
    IVMSDataDEV* dev = DeviceAt(SourceRow(table, index));
    if (!dev)
        return false;
    if (static_cast<unsigned>(action) > 5)
        return true;
    return HasDeviceRight(action == 2 ? kRightRemoteConfig : kRightDevice, dev);
}

void DevManagerForm::OnsigActionTriggered(QAbstractItemView* table, QModelIndex index, int action)
{
    auto* view = qobject_cast<QTableView*>(table);
    if (!CheckDevAuthority(view, index, action)) {
        NotifyNoRight();
        return;
    }
    const int row = SourceRow(table, index);
    if (view == ui->m_TblDevTable) {
        switch (action) {
        case 0: OnRowPreview(view, row); break;
        case 1: OnRowEdit(row); break;
        case 2: OnRowConfig(row); break;
        case 3: OnRowUpgrade(row); break;
        case 4: OnRowDelete(row); break;
        case 5: OnRowMoreAction(row); break;
        default: break;
        }
    } else if (view == ui->m_TblSearch) {
        switch (action) {
        case 0: OnRowPreview(view, row); break;
        case 1: OnRowSearchIP(row); break;
        case 2: OnRowSearchWeb(row); break;
        default: break;
        }
    }
}

void DevManagerForm::OnRowPreview(QTableView* table, int curRow)
{
    if (table == ui->m_TblSearch) {
        if (IVMSData* row = m_srhModel->GetRowData(curRow))
            OpenPreview(row);
        return;
    }
    IVMSDataDEV* dev = DeviceAt(curRow);
    if (!dev)
        return;
    if (RefusedAsUnreachable(dev))
        return;
    const int type = dev->GetType();
    if (IsServerType(type) || type == IVMSDataDEV::Decoder)
        return ShowOperationError(DeviceOperationResult::NotSupported);
    OpenPreview(dev);
}

void DevManagerForm::OnRowEdit(int row)
{
    IVMSDataDEV* dev = DeviceAt(row);
    if (!dev)
        return;
    // Devices of a cloud account are edited in the account, not here.
    if (dev->GetCloud() >= 1 && dev->GetCloud() <= 19999)
        return ShowOperationError(DeviceOperationResult::NotSupported);
    KelRefPtr<IVMSDataDEV> keep = KelRefPtr<IVMSDataDEV>::Retain(dev);
    AddDeviceDialog dialog(this, dev->GetAddressMode() == 5 ? 7 : 6, dev, 0);
    dialog.exec(INFRA::ShowWaitClose);
}

void DevManagerForm::OnRowConfig(int row)
{
    IVMSDataDEV* dev = DeviceAt(row);
    if (!dev)
        return;
    if (RefusedAsUnreachable(dev, true))
        return;
    const int type = dev->GetType();
    if (type == IVMSDataDEV::Decoder || type == IVMSDataDEV::EventServer)
        return ShowOperationError(DeviceOperationResult::NotSupported);
    if (type == IVMSDataDEV::RecordServer)
        return OpenRecordServerConfig(dev);
    // A device known by its cloud id keeps that type in the list whatever it is; it is
    // configured through its tunnel like the others.
    if ((type >= 0 && type <= 4) || type == IVMSDataDEV::CloudIdDevice)
        OpenRemoteConfig(dev);
}

void DevManagerForm::OpenRecordServerConfig(IVMSDataDEV* dev)
{
    PageRecordServerConfig dialog(this);
    if (dialog.SetRecordServer(dev) != 0)
        return;
    dialog.Init();
    connect(&dialog, &PageRecordServerConfig::signalDownLoadStar, this, &DevManagerForm::signalDownLoadStar);
    dialog.exec(INFRA::ShowWaitClose);
}

bool DevManagerForm::IsUpgrading(const IVMSDataDEV* dev) const
{
    return dev && (dev->GetUpgState() == -6 || dev->GetUpgState() == -4);
}

void DevManagerForm::OnRowUpgrade(int row)
{
    IVMSDataDEV* dev = DeviceAt(row);
    if (!dev)
        return;
    if (RefusedAsUnreachable(dev))
        return;
    if (dev->IsFromShare())
        return ShowOperationError(DeviceOperationResult::SharedDevice);
    if (dev->IsIOTDev())
        return ShowOperationError(DeviceOperationResult::IotDevice);
    if (!IsUpgradeCandidate(dev))
        return ShowOperationError(DeviceOperationResult::NotSupported);
    if (IsUpgrading(dev))
        return ShowOperationError(DeviceOperationResult::Upgrading);
    OpenUpgrade({dev}, true);
}

bool DevManagerForm::ConfirmDelete()
{
    const int answer = INFRA::MessageBox::Warning(this, tr("K0008_Delete"), tr("K0086_ConfirmDelDevice"),
                                                  QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void DevManagerForm::OnRowDelete(int curRow)
{
    IVMSDataDEV* dev = DeviceAt(curRow);
    if (!dev)
        return;
    const unsigned id = dev->GetID();
    if (ConfirmDelete())
        DornDeleteDev(Connection(), id);
}

void DevManagerForm::OnRowMoreAction(int row)
{
    m_rowMenu.setProperty("RowIndex", row);
    m_rowMenu.popup(QCursor::pos());
}

int DevManagerForm::MenuRow() const
{
    const QVariant row = m_rowMenu.property("RowIndex");
    return row.isValid() ? row.toInt() : -1;
}

void DevManagerForm::OnRowModifyIP()
{
    IVMSDataDEV* dev = DeviceAt(MenuRow());
    if (!dev)
        return;
    // The offline refusal is the "K4505_Fail" / "K1005_DevOffline" notice.
    if (RefusedAsUnreachable(dev))
        return;
    const QString protocol = dev->GetProtocal();
    if (IsServerType(dev->GetType()) || protocol == QLatin1String("onvif") || protocol == QLatin1String("rtsp")
        || dev->GetCloud() != 0)
        return ShowOperationError(DeviceOperationResult::NotSupported);
    if (dev->IsIOTDev())
        return ShowOperationError(DeviceOperationResult::IotDevice);
    OpenModifyIP(dev, nullptr);
}

void DevManagerForm::OnRowDevStatus()
{
    IVMSDataDEV* dev = DeviceAt(MenuRow());
    if (!dev)
        return;
    if (RefusedAsUnreachable(dev))
        return;
    if (dev->IsFromShare())
        return ShowOperationError(DeviceOperationResult::SharedDevice);
    if (m_detailDialog->SetDevice(dev) == 0) {
        m_detailDialog->LoadDeviceInfo();
        m_detailDialog->exec(INFRA::ShowWaitClose);
    }
}

void DevManagerForm::OnRowQRCode()
{
    if (IVMSDataDEV* dev = DeviceAt(MenuRow()))
        ShowDeviceQR(dev);
}

void DevManagerForm::ShowDeviceQR(const IVMSDataDEV* dev)
{
    const QString text = dev->GetCloudID().isEmpty() ? dev->GetGUID() : dev->GetCloudID();
    m_qrDialog->SetQRString(text);
    m_qrDialog->SetTitle(QObject::tr("K10349_QRCode") + QLatin1Char('-') + text);
    m_qrDialog->exec(INFRA::ShowWaitClose);
}

// --- Tool bar ---------------------------------------------------------------------------------

void DevManagerForm::OnAddDevice()
{
    AddDeviceDialog dialog(this, 1, nullptr, 0);
    dialog.exec(INFRA::ShowWaitClose);
}

void DevManagerForm::OnDelDevice()
{
    if (!ConfirmDelete())
        return;
    QVector<unsigned> ids;
    for (IVMSDataDEV* dev : CheckedDevices(!ui->edtDevFilter->text().isEmpty())) {
        if (!HasDeviceRight(kRightDevice, dev)) {
            NotifyNoRight();
            return;
        }
        ids << dev->GetID();
    }
    if (!ids.isEmpty())
        DornBatchDeleteDev(Connection(), ids);
}

void DevManagerForm::OnRefreshDevice()
{
    ui->m_BtnRfresh->setEnabled(false);
    if (!m_refreshOverlay)
        m_refreshOverlay = INFRA::BusyLoading::animate(this);
    DORN_HANDLE h = Connection();
    // The sync and the new logins of the devices that are not online go to the server on a
    // worker. The reload that follows a sync ends the overlay; a sync that was refused never
    // reloads: its answer ends it.
    ServerCall::Run<int>(this, &m_refreshPending, [h] {
        const int rc = DornSyncronizeData(h, VMSCategory::Device, false);
        if (rc != DornResult::Ok)
            return rc;
        KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornBatchGetDev(h, all.Get());
        for (int i = 0; i < all->GetCount(); ++i) {
            auto* dev = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
            if (dev && (dev->IsOnline() == 0 || dev->IsOnline() == 2)) {
                dev->SetReLogin(true);
                DornUpdateDev(h, dev);
            }
        }
        return rc;
    }, [this](const int& rc) {
        if (rc != DornResult::Ok)
            EndRefresh();
    });
}

void DevManagerForm::EndRefresh()
{
    if (m_refreshOverlay)
        m_refreshOverlay->stop();
    m_refreshOverlay = nullptr;
    ui->m_BtnRfresh->setEnabled(true);
}

void DevManagerForm::SetManualDisconnect(bool disconnect)
{
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (IVMSDataDEV* dev : CheckedDevices(false)) {
        if (IsServerType(dev->GetType()))
            continue;
        // Like a delete, a connection change needs the device right on every device it touches.
        if (!HasDeviceRight(kRightDevice, dev))
            return NotifyNoRight();
        KelRefPtr<IVMSDataDEV> copy = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(dev->Clone()));
        copy->SetManualDisc(disconnect);
        if (!disconnect && (copy->IsOnline() == 0 || copy->IsOnline() == 2))
            copy->SetReLogin(true);
        list->Add(copy.Get());
    }
    if (list->GetCount() > 0)
        DornUpdateData(Connection(), VMSCategory::Device, list.Get());
}

void DevManagerForm::OnDeviceDisconnect()
{
    SetManualDisconnect(true);
}

void DevManagerForm::OnDeviceReconnect()
{
    SetManualDisconnect(false);
}

void DevManagerForm::OnUpgrade()
{
    const QList<IVMSDataDEV*> devices = CheckedDevices(false);
    for (IVMSDataDEV* dev : devices) {
        if (!HasDeviceRight(kRightDevice, dev))
            return NotifyNoRight();
        if (dev->IsFromShare())
            return ShowOperationError(DeviceOperationResult::SharedDevice);
        if (dev->IsIOTDev())
            return ShowOperationError(DeviceOperationResult::IotDevice);
        if (IsUpgrading(dev))
            return ShowOperationError(DeviceOperationResult::Upgrading);
    }
    if (!devices.isEmpty())
        OpenUpgrade(devices, false);
}

void DevManagerForm::OnShowQR()
{
    const QList<IVMSDataDEV*> devices = CheckedDevices(false);
    if (devices.isEmpty())
        return;
    if (!HasDeviceRight(kRightDevice, devices.first()))
        return NotifyNoRight();
    ShowDeviceQR(devices.first());
}

void DevManagerForm::OnImport()
{
    m_porter->Import();
}

void DevManagerForm::OnExport()
{
    QVector<unsigned> ids;
    for (IVMSDataDEV* dev : CheckedDevices(!ui->edtDevFilter->text().isEmpty()))
        ids << dev->GetID();
    m_porter->Export(ids);
}

void DevManagerForm::OnUpdatePwd(uint id, IVMSDataDEV* dev)
{
    if (!id || !dev)
        return;
    if (auto* srh = VMSDataCast<IVMSDataDEVSrh>(m_srhModel->GetRowDataByID(id))) {
        srh->SetSrhUsr(dev->GetUser());
        srh->SetSrhPwd(dev->GetPwd());
    }
    if (dev->GetID() == 0)
        return;
    auto* row = VMSDataCast<IVMSDataDEV>(m_devModel->GetRowDataByID(dev->GetID()));
    if (!row || row->IsOnline() != 0)
        return;
    KelRefPtr<IVMSDataDEV> copy = KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(row->Clone()));
    copy->SetUser(dev->GetUser());
    copy->SetPwd(dev->GetPwd());
    DornUpdateDev(Connection(), copy.Get());
    m_devModel->OnUpdate(row, copy.Get(), false);
}

void DevManagerForm::OnDeviceUpgrading2()
{
    ApplyUpgradeStates();
    bool anyUpgrading = false;
    for (int row = 0; row < m_devModel->rowCount(); ++row) {
        IVMSDataDEV* dev = DeviceAt(row);
        const QModelIndex cell = m_devFilter->mapFromSource(m_devModel->index(row, DeviceDataModel::ColOperation));
        const bool upgrading = IsUpgrading(dev);
        anyUpgrading = anyUpgrading || upgrading;
        if (cell.isValid())
            m_devDelegate->SetActionButtonMask(cell, upgrading ? 40 : 0);
    }
    ui->m_BtnRfresh->setEnabled(!anyUpgrading);
    ui->m_BtnDel->setEnabled(!anyUpgrading);
    m_devModel->RefreshColume(DeviceDataModel::ColUpgrade);
}
