// Device manager page: the device services of its rows and tool bar (firmware upgrade, network
// parameters, quick preview, remote configuration).
#include "devices/DevManagerForm.h"

#include "devices/netparam/ModifyIPForm.h"
#include "devices/preview/PreviewForm.h"
#include "devices/remoteconfig/RemoteConfigurationDialog.h"
#include "devices/upgrade/DornUpdaterManager.h"
#include "devices/upgrade/UpgradeDialog.h"

#include "devices/DeviceDataModel.h"

#include <SightCore/VMSDataTypes.h>

void DevManagerForm::InitDeviceServices()
{
    m_upgradeManager = new DornUpdaterManager(this);
    m_upgradeDialog = new UpgradeDialog(m_upgradeManager, this);
    m_upgradeDialog->hide();
    m_previewForm = new PreviewForm(this);
    m_previewForm->hide();
    // The engine signals from its own thread.
    connect(m_upgradeManager, &DornUpdaterManager::SignalProgress, this, &DevManagerForm::OnDeviceUpgrading2,
            Qt::QueuedConnection);
    connect(m_previewForm, &PreviewForm::UpdateDevPwd, this, &DevManagerForm::OnUpdatePwd);
}

void DevManagerForm::OpenUpgrade(const QList<IVMSDataDEV*>& devices, bool single)
{
    if (devices.isEmpty())
        return;
    if (single)
        m_upgradeDialog->SetDevice(devices.first());
    else
        m_upgradeDialog->SetDevices(devices);
    m_upgradeDialog->exec(INFRA::ShowWaitClose);
    OnDeviceUpgrading2();
}

void DevManagerForm::OpenPreview(IVMSData* object)
{
    if (m_previewForm->SetPreviewData(object, false, false) == 0)
        m_previewForm->exec(INFRA::ShowWaitClose);
}

void DevManagerForm::OpenRemoteConfig(IVMSDataDEV* dev)
{
    if (dev)
        RemoteConfigurationDialog::Open(this, dev->GetID());
}

void DevManagerForm::OpenModifyIP(IVMSDataDEV* dev, IVMSDataDEVSrh* srh)
{
    ModifyIPForm form(this);
    if (srh) {
        connect(&form, &ModifyIPForm::SigUpdateSearchModel, this, &DevManagerForm::OnUpdateSrhModel);
        form.SetSearchDevice(srh);
    } else if (dev) {
        form.SetDevice(dev);
    } else {
        return;
    }
    form.exec(INFRA::ShowWaitClose);
}

void DevManagerForm::SyncPreview(IVMSDataDEV* newState, IVMSDataDEV* oldState)
{
    IVMSDataDEV* device = newState ? newState : oldState;
    if (!device || !m_previewForm || m_previewForm->GetDeviceId() != device->GetID())
        return;
    if (!newState || !newState->IsEnabled()) {
        m_previewForm->OnClose();
        return;
    }
    if (oldState) {
        if (!IVMSDataDEV::IsAccessEqual(newState, oldState))
            emit m_previewForm->SignalDeviceKeyChanged(newState->GetID());
        const QString* sub = newState->GetSubDevPwd();
        const QString* before = oldState->GetSubDevPwd();
        if (sub && (!before || *sub != *before))
            emit m_previewForm->SignalSubDevChanged(newState->GetID());
    }
    if (newState->GetChanNumber() != 0 && m_previewForm->isVisible())
        m_previewForm->SetPreviewData(newState, true, false);
}

void DevManagerForm::ApplyUpgradeStates()
{
    if (!m_upgradeManager)
        return;
    for (const auto& entry : m_upgradeManager->LastStates()) {
        auto* row = VMSDataCast<IVMSDataDEV>(m_devModel->GetRowDataByID(entry.first));
        if (row && (row->GetUpgState() != entry.second.first || row->GetUpgPecent() != entry.second.second)) {
            row->SetUpgState(entry.second.first);
            row->SetUpgPercent(entry.second.second);
        }
    }
}
