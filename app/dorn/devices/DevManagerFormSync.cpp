// Device manager page: keeping the device table in step with the server's device data and with
// the device state events of the client library.
#include "devices/DevManagerForm.h"

#include "devices/CDeviceManager.h"

#include "cloud/CloudServers.h"
#include "core/CVMSApplication.h"
#include "core/TaskRun.h"
#include "core/VMSMainWindow.h"
#include "core/VMSAppEvent.h"
#include "devices/DeviceDataModel.h"
#include "devices/SearchDataModel.h"
#include "core/IDownloadDialog.h"
#include "SightInfra/FrameLessDialog.h"
#include "ui_DevManagerForm.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSCloudAccountNimbo.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPagedFilterModel.h>

namespace {

IDownloadDialog* MainDownloadDialog()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    auto* window = app ? qobject_cast<VMSMainWindow*>(app->GetMainWindow()) : nullptr;
    return window ? dynamic_cast<IDownloadDialog*>(window->GetDownloadDialog()) : nullptr;
}

} // namespace

int DevManagerForm::OnServerReady(VMSAppEvent* event)
{
    Q_UNUSED(event)
    return 0;
}

int DevManagerForm::OnDataInitEvent(VMSAppEvent* event)
{
    InitCloudServers();
    LoadDeviceList();
    DornQueryDeviceStatus(Connection(), {});
    EndRefresh();
    UpdateDeviceTotals();
    const int result = DornDispatcher::OnDataInitEvent(event);
    if (CVMSApplication* app = CVMSApplication::GetInstance())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(QObject::tr("K2504_Loading"), QObject::tr("K0032_MainView")), 50);
    return result;
}

void DevManagerForm::LoadDeviceList()
{
    KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetVMSObjectAll(Connection(), VMSType::Device, all.Get());
    KelRefPtr<IVMSList> shown = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; i < all->GetCount(); ++i) {
        auto* dev = VMSDataCast<IVMSDataDEV>(all->GetDataByIndex(i));
        // Event servers are devices of the server, but never rows of this table.
        if (dev && dev->GetType() != IVMSDataDEV::EventServer)
            shown->Add(dev);
    }
    m_devModel->Clear();
    // A reload forgets the checks, so the tool bar must forget them too.
    ResetDeviceChecks();
    m_devModel->SetupModelData(shown.Get());
    for (int i = 0; i < shown->GetCount(); ++i) {
        auto* dev = VMSDataCast<IVMSDataDEV>(shown->GetDataByIndex(i));
        VMSCloudAccountNimbo::CloudidAddList(dev->GetCloudID());
        OpenTunnelFor(dev);
        UpdateDeviceRow(dev, nullptr, false);
    }
    VMSCloudAccountNimbo::QueryCloudidList();
    ApplyStateFilter();
}

int DevManagerForm::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event || event->GetSingleId() != VMSCategory::Device || !IsInitialised())
        return -1;
    OnSyncData(event->GetCode(), event->GetData(), dynamic_cast<IVMSData*>(event->GetSecond()));
    m_devFilter->invalidate();
    UpdateDeviceTotals();
    ApplyStateFilter();
    return 0;
}

void DevManagerForm::OnSyncData(int act, void* p0, void* p1)
{
    auto* dev = VMSDataCast<IVMSDataDEV>(static_cast<IVMSData*>(p0));
    if (!dev || dev->GetType() == IVMSDataDEV::EventServer)
        return;
    switch (act) {
    case VMSNotice::Added:
        InsertDeviceRow(dev);
        break;
    case VMSNotice::Removed:
        RemoveDeviceRow(dev);
        break;
    case VMSNotice::Changed:
        UpdateDeviceRow(dev, VMSDataCast<IVMSDataDEV>(static_cast<IVMSData*>(p1)), false);
        break;
    default:
        break;
    }
}

void DevManagerForm::InsertDeviceRow(IVMSDataDEV* device)
{
    if (!m_devModel->GetRawData()) {
        KelRefPtr<IVMSList> empty = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        m_devModel->SetupModelData(empty.Get());
    }
    if (!m_devModel->GetRowDataByID(device->GetID()))
        m_devModel->OnInsert(device);
    DornQueryDeviceStatus(Connection(), {device->GetID()});
    OpenTunnelFor(device);
    UpdateDeviceRow(device, nullptr, false);
}

void DevManagerForm::RemoveDeviceRow(IVMSDataDEV* device)
{
    m_devModel->OnDelete(device);
    UpdateDeviceRow(nullptr, device, false);
    CloseTunnelFor(device);
    if (m_devModel->GetDetailCheckedCount() == 0)
        ResetDeviceChecks();
}

void DevManagerForm::ResetDeviceChecks()
{
    m_devHeader->setChecked(Qt::Unchecked);
    OnTableViewRowChecked(ui->m_TblDevTable, 0);
    // The connect and disconnect buttons follow the checked rows too.
    OnManualStateCtrl(ui->m_TblDevTable, 0);
}

void DevManagerForm::UpdateDeviceRow(IVMSDataDEV* newState, IVMSDataDEV* oldState, bool searchOnly)
{
    // A new address, account, key or URL restarts the device's tunnels.
    if (newState && oldState && m_tunnels)
        m_tunnels->ModifyDevice(newState, oldState);
    if (newState && oldState && !IVMSDataDEV::IsAccessConfidentialEqual(newState, oldState)) {
        // Downloads of the device open its recordings with the key; they must take the new one.
        if (IDownloadDialog* downloads = MainDownloadDialog())
            downloads->NotifyDeviceKeyChanged(newState->GetID(), newState->GetAccessKey());
    }
    if (!searchOnly && newState && oldState)
        m_devModel->OnUpdate(oldState, newState, false);
    if (!searchOnly)
        SyncPreview(newState, oldState);

    IVMSDataDEV* device = newState ? newState : oldState;
    if (!device || (searchOnly && !newState))
        return;
    const int row = FindSearchRow(device->GetMAC(), device->GetAddress(), device->GetIPPort());
    auto* srh = VMSDataCast<IVMSDataDEVSrh>(m_srhModel->GetRowData(row));
    if (!srh)
        return;
    KelRefPtr<IVMSDataDEVSrh> copy = KelRefPtr<IVMSDataDEVSrh>::Adopt(static_cast<IVMSDataDEVSrh*>(srh->Clone()));
    if (newState) {
        copy->SetDeviceID(newState->GetID());
        copy->SetSrhPwd(newState->GetPwd());
        copy->SetSrhUsr(newState->GetUser());
    } else {
        copy->SetDeviceID(0);
    }
    m_srhModel->OnUpdate(srh, copy.Get(), false);
}

int DevManagerForm::OnDataResetEvent(VMSAppEvent* event)
{
    if (IsDataPending())
        return 0;
    m_devModel->Clear();
    ResetDeviceChecks();
    UpdateDeviceTotals();
    return DornDispatcher::OnDataResetEvent(event);
}

int DevManagerForm::OnAppEvent(VMSAppEvent* event)
{
    if (!event || event->GetType() != VMSAppEventType::SystemData)
        return 0;
    IVMSData* object = event->GetData();
    if (auto* list = VMSDataCast<IVMSList>(object)) {
        for (int i = 0; i < list->GetCount(); ++i)
            HandleStateEvent(list->GetDataByIndex(i));
    } else {
        HandleStateEvent(object);
    }
    return 0;
}

void DevManagerForm::HandleStateEvent(IVMSData* object)
{
    auto* evt = VMSDataCast<IVMSDataEVT>(object);
    if (!evt)
        return;
    auto* dev = VMSDataCast<IVMSDataDEV>(m_devModel->GetRowDataByID(evt->GetDevice()));
    if (!dev)
        return;
    switch (evt->GetType()) {
    case 28:
        dev->SetOnline(1);
        dev->SetLoginErrorCode(0);
        m_onlineRefresh->Trigger();
        dev->SetPwdChanged(false);
        UpdateDeviceRow(dev, nullptr, true);
        break;
    case 29:
        dev->SetOnline(0);
        dev->SetLoginErrorCode(evt->GetCode());
        m_onlineRefresh->Trigger();
        UpdateDeviceRow(dev, nullptr, true);
        if (!evt->IsForInit() && isVisible() && dev->GetAddressMode() == 1)
            ShowLoginNotice(dev, 29, evt->GetCode());
        break;
    case 30:
        if (dev->GetUpgState() != -6) {
            dev->SetUpgPercent(0);
            dev->SetUpgState(evt->GetCode());
        }
        break;
    case 33:
        dev->SetOnline(2);
        dev->SetLoginErrorCode(evt->GetCode());
        m_onlineRefresh->Trigger();
        UpdateDeviceRow(dev, nullptr, true);
        if (!evt->IsForInit())
            ShowLoginNotice(dev, 33, evt->GetCode());
        break;
    default:
        break;
    }
}

void DevManagerForm::ShowLoginNotice(const IVMSDataDEV* device, int type, int code)
{
    const QString name = device->GetName();
    const int minutes = device->GetLogginFailedInterval() / 60;
    const int tries = device->GetLogginFailedTryTimes();
    const auto locked = [&] {
        return minutes <= 0 ? QObject::tr("K8623_TipDeviceLocked").arg(name)
                            : QObject::tr("K9440_SecurityAccess_lock").arg(name).arg(minutes);
    };
    const auto wrongPassword = [&] {
        return tries <= 0 ? QObject::tr("K8620_NotifyPasswordWrong").arg(name)
                          : QObject::tr("K9439_SecurityAccess_wrongusername").arg(name).arg(tries);
    };
    QString text;
    if (type == 29) {
        if (code == -32)
            text = locked();
        else if (code == -30)
            text = QObject::tr("K8619_NotifyUsernameWrong").arg(name);
        else if (code == -29)
            text = wrongPassword();
    } else if (type == 33) {
        if (code == 2)
            text = tries <= 0 ? name + QObject::tr("K9019_VerificationCodeIncorrectTip")
                              : QObject::tr("K9441_CloudSecurityAccess_lock").arg(name).arg(tries);
        else if (code == 6)
            text = locked();
        else if (code == 7)
            text = wrongPassword();
    }
    if (!text.isEmpty())
        INFRA::MultiMessageBox::Notify(QObject::tr("K4505_Fail"), text, 1);
}

void DevManagerForm::OnRefreshOnlineState()
{
    ui->m_TblDevTable->setUpdatesEnabled(false);
    m_devModel->RefreshColume(DeviceDataModel::ColOnline);
    // The title carries the online count: the column follows its width.
    emit m_devModel->headerDataChanged(Qt::Horizontal, DeviceDataModel::ColOnline, DeviceDataModel::ColOnline);
    ui->m_TblDevTable->setUpdatesEnabled(true);
    ApplyStateFilter();
}
