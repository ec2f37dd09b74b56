#include "devices/adddevice/AddDeviceDialog.h"

#include "ui_AddDeviceDialog.h"

#include "devices/adddevice/AddDeviceByCloud.h"
#include "devices/adddevice/AddDeviceByCloudId.h"
#include "devices/adddevice/AddDeviceByFile.h"
#include "devices/adddevice/AddDeviceByIP.h"
#include "devices/adddevice/AddDeviceBySearch.h"
#include "devices/adddevice/AddEventServer.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>

#include <QHBoxLayout>

namespace {

DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

const unsigned kNoPage = unsigned(-1);

} // namespace

AddDeviceDialog::AddDeviceDialog(QWidget* parent, int mode, IVMSData* source, int credentialsOnly)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::AddDeviceDialog)
    , m_mode(mode)
    , m_credentialsOnly(credentialsOnly)
    , m_failed(IVMSArray::CreateObject())
{
    if (source) {
        IVMSData* copy = nullptr;
        if (source->GetObjectID() == IVMSDataDEV::TypeId)
            copy = IVMSDataDEV::CreateObject();
        else if (source->GetObjectID() == IVMSArray::TypeId)
            copy = IVMSArray::CreateObject();
        if (copy && copy->Copy(source, 1) == 0)
            m_source = copy;
        else if (copy)
            copy->Release();
    }

    ui->setupUi(GetMainWidget());
    connect(ui->m_RdoModeIP, &QRadioButton::clicked, this, &AddDeviceDialog::OnModelIP);
    connect(ui->m_RdoModelImport, &QRadioButton::clicked, this, &AddDeviceDialog::OnModeFile);
    connect(ui->m_RdoModeCloud, &QRadioButton::clicked, this, &AddDeviceDialog::OnModeCloud);
    connect(ui->m_RdoModeCloudId, &QRadioButton::clicked, this, &AddDeviceDialog::OnModeCloudId);
    connect(ui->btnNext, &QPushButton::clicked, this, &AddDeviceDialog::OnContinueAdd);
    connect(ui->btnAdd, &QPushButton::clicked, this, &AddDeviceDialog::OnAddDevice);
    connect(ui->btnCancel, &QPushButton::clicked, this, &AddDeviceDialog::OnCancel);

    m_pageLayout = new QHBoxLayout(ui->frmSubWidget);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);

    QWidget* host = ui->frmSubWidget;
    m_pages.insert(1, new AddDeviceByIP(host));
    m_pages.insert(2, new AddDeviceByFile(host));
    m_pages.insert(3, new AddDeviceByCloud(host));
    m_pages.insert(4, new AddDeviceBySearch(host));
    m_pages.insert(5, new AddDeviceByCloudId(host));
    m_pages.insert(6, new AddDeviceByIP(host));
    m_pages.insert(7, new AddDeviceByCloudId(host));
    m_pages.insert(8, new AddEventServer(host));
    m_pages.insert(9, new AddDeviceByIP(host));
    for (auto it = m_pages.begin(); it != m_pages.end(); ++it) {
        AddDeviceWidgetBase* page = it.value();
        page->hide();
        page->InitUi(it.key(), m_source, credentialsOnly);
        connect(page, &AddDeviceWidgetBase::SignalLastItem, this, &AddDeviceDialog::OnContinueAddLast);
        if (auto* byIp = qobject_cast<AddDeviceByIP*>(page))
            connect(byIp, &AddDeviceByIP::showRtsp, this, &AddDeviceDialog::showRtspWidget);
    }

    SwitchMode(mode);
    ui->m_RdoModeCloudId->setVisible(mode == 1);
    ui->m_RdoModeCloud->hide();
    ui->m_RdoModelImport->hide();
    ui->btnNext->setFullText(tr("K0411_AddContinue"));
    ui->btnNext->setFixedHeight(ui->btnAdd->sizeHint().height());
    ui->lblAddModel->setFixedWidth(100);

    if (credentialsOnly == 1) {
        setFixedHeight(300);
        SetTitle(tr("K4528_BtnEditPort"));
    }
}

AddDeviceDialog::~AddDeviceDialog()
{
    // The pages hold the source copy without a reference; they go first.
    qDeleteAll(m_pages);
    m_pages.clear();
    delete ui;
    if (m_source)
        m_source->Release();
    m_failed->Release();
}

// --- Modes -----------------------------------------------------------------------------------

void AddDeviceDialog::ApplySize(int width, int height)
{
    setFixedSize(width, m_credentialsOnly == 1 ? 300 : height);
}

void AddDeviceDialog::SwitchMode(int mode)
{
    if (m_current) {
        m_current->hide();
        m_pageLayout->removeWidget(m_current);
    }
    m_current = m_pages.value(mode);
    if (!m_current)
        return;
    m_mode = mode;
    m_pageLayout->addWidget(m_current, 0);
    m_current->show();

    auto* byIp = qobject_cast<AddDeviceByIP*>(m_current);
    const bool rtsp = byIp && byIp->IsRtspProtocol();
    const bool edit = mode == 6 || mode == 7 || mode == 9;
    const bool fixedMode = mode == 4 || edit || mode == 8;
    for (QWidget* w : {static_cast<QWidget*>(ui->m_RdoModeIP), static_cast<QWidget*>(ui->m_RdoModeCloudId),
                       static_cast<QWidget*>(ui->m_RdoModeCloud), static_cast<QWidget*>(ui->m_RdoModelImport),
                       static_cast<QWidget*>(ui->lblAddModel)}) {
        if (fixedMode)
            w->hide();
    }
    ui->btnNext->setVisible(mode == 1 || mode == 5);
    ui->btnAdd->setText(edit ? tr("K0048_OK") : tr("K0007_Add"));
    if (edit)
        m_current->LoadDevice();

    switch (mode) {
    case 1:
        ui->m_RdoModeIP->setChecked(true);
        ApplySize(rtsp ? 986 : 480, 610);
        SetTitle(tr("K0438_ManAdd"));
        break;
    case 2:
        ui->m_RdoModelImport->setChecked(true);
        ApplySize(500, 300);
        SetTitle(tr("K0440_IMPORT"));
        break;
    case 3:
        ui->m_RdoModeCloud->setChecked(true);
        ApplySize(500, 650);
        SetTitle(tr("K0440_CLOUD"));
        break;
    case 4:
        ApplySize(480, 600);
        SetTitle(tr("K0440_SearchAdd"));
        break;
    case 5:
        ui->m_RdoModeCloudId->setChecked(true);
        ApplySize(480, 540);
        SetTitle(tr("K0442_CloudIDAdd"));
        break;
    case 6:
        // Loading the device may have shown the channel table of an RTSP device.
        ApplySize(byIp && byIp->IsRtspProtocol() ? 986 : 480, 610);
        SetTitle(tr("K0456_DeviceEdit"));
        break;
    case 7:
        ApplySize(500, 600);
        SetTitle(tr("K0456_DeviceEdit"));
        break;
    case 8:
    case 9:
        ApplySize(500, 600);
        SetTitle(tr("K5019_EventServer"));
        break;
    default:
        break;
    }
}

void AddDeviceDialog::OnModelIP(bool)
{
    SwitchMode(1);
}

void AddDeviceDialog::OnModeFile(bool)
{
    SwitchMode(2);
}

void AddDeviceDialog::OnModeCloud(bool)
{
    SwitchMode(3);
}

void AddDeviceDialog::OnModeCloudId(bool)
{
    SwitchMode(5);
}

void AddDeviceDialog::showRtspWidget(bool show)
{
    // Pages that are not shown may change their form during set-up; only the page shown sizes
    // the dialog.
    if (sender() && sender() != m_current)
        return;
    ApplySize(show ? 986 : 480, 610);
}

void AddDeviceDialog::OnContinueAddLast()
{
    ui->btnNext->hide();
}

// --- Storing ---------------------------------------------------------------------------------

unsigned AddDeviceDialog::AddDevices()
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    auto devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    m_failed->Clear();
    unsigned result = m_current ? unsigned(m_current->FillDevices(devices.Get())) : kNoPage;
    devices->Get(list.Get(), false);
    if (result != 0)
        return result;
    if (list->GetCount() == 0)
        return 0;

    result = unsigned(DornCreateData(Handle(), VMSCategory::Device, list.Get()));
    if (result != 0) {
        // Every refusal keeps the dialog open with what was entered; the allocation codes too,
        // since the device was not stored.
        m_failed->Copy(devices.Get(), 1);
        return result;
    }
    for (IVMSData* data : devices->GetTable())
        m_added.append(data->GetID());

    auto* byIp = qobject_cast<AddDeviceByIP*>(m_current);
    if (m_mode != 1 || !byIp || !byIp->IsRtspProtocol())
        return 0;

    IVMSDataDEV* dev = VMSDataCast<IVMSDataDEV>(devices->Get(0));
    if (!dev)
        return AddDeviceCode::AddChannelFailed;
    list->Clear();
    const QByteArray guid = dev->GetGUID().toUtf8();
    if (DornQueryDataByKey(Handle(), IVMSDataDEV::TypeId, list.Get(), DornKey::Guid, guid.constData(), false) > 0
        && list->GetCount() > 0 && list->GetDataByIndex(0)) {
        const IVMSDataDEV* stored = VMSDataCast<IVMSDataDEV>(list->GetDataByIndex(0));
        if (stored) {
            dev->SetID(stored->GetID());
            dev->SetAccessUrl(stored->GetAccessUrl());
            list->Clear();
            byIp->BuildRtspChannels(list.Get(), dev, true);
            if (list->GetCount() == 0)
                return 0;
            if (DornBatchAddChn(Handle(), list.Get(), dev->IsGrouped()) == 0)
                return 0;
        }
    }
    return AddDeviceCode::AddChannelFailed;
}

unsigned AddDeviceDialog::EditDevice()
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    unsigned result = m_current ? unsigned(m_current->FillDevice(dev.Get())) : kNoPage;
    if (result != 0)
        return result;
    dev->SetReLogin(true);
    dev->SetSynced(false);
    result = unsigned(DornUpdateDev(Handle(), dev.Get()));
    if (result != 0)
        return result;

    auto* byIp = qobject_cast<AddDeviceByIP*>(m_current);
    if (m_mode == 6 && byIp && byIp->IsRtspProtocol()) {
        // Rows removed in the dialog lose their channels only now that the edit is confirmed.
        if (byIp->CommitChannelDeletes() != 0)
            return AddDeviceCode::ModifyChannelFailed;
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        byIp->BuildRtspChannels(list.Get(), dev.Get(), false);
        if (list->GetCount() > 0 && DornBatchUpdateChn(Handle(), list.Get()) != 0)
            return AddDeviceCode::ModifyChannelFailed;
        list->Clear();
        byIp->BuildRtspChannels(list.Get(), dev.Get(), true);
        if (list->GetCount() > 0 && DornBatchAddChn(Handle(), list.Get(), dev->IsGrouped()) != 0)
            return AddDeviceCode::AddChannelFailed;
    }
    return result;
}

void AddDeviceDialog::CloseStored()
{
    accept();
}

void AddDeviceDialog::OnConfirm()
{
    OnAddDevice();
}

void AddDeviceDialog::OnCancel()
{
    INFRA::FrameLessDialog::OnClose();
}

void AddDeviceDialog::OnAddDevice()
{
    switch (m_mode) {
    case 1:
    case 3:
    case 5:
    case 8:
        if (!m_current)
            return;
        if (const unsigned result = AddDevices())
            ShowAddDeviceError(result);
        else
            CloseStored();
        return;
    case 4:
        if (m_current)
            AddLanSearchResults();
        return;
    case 6:
    case 9:
        if (!m_current)
            return;
        if (const unsigned result = EditDevice())
            ShowAddDeviceError(result);
        else
            CloseStored();
        return;
    case 7: {
        if (!m_current)
            return;
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        unsigned result = unsigned(m_current->FillDevice(dev.Get()));
        if (result == 0)
            result = unsigned(DornUpdateDev(Handle(), dev.Get()));
        if (result != 0)
            ShowAddDeviceError(result);
        else
            CloseStored();
        return;
    }
    default:
        return;
    }
}

void AddDeviceDialog::AddLanSearchResults()
{
    auto* page = qobject_cast<AddDeviceBySearch*>(m_current);
    if (!page)
        return;

    if (page->PendingCount() == 1) {
        if (const unsigned result = AddDevices()) {
            ShowAddDeviceError(result);
            page->RestorePending(m_failed);
            return;
        }
        CloseStored();
        return;
    }

    if (page->IsBatchAdd()) {
        page->ShowFirstItem();
        auto refused = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
        bool stopped = false;
        do {
            const unsigned result = AddDevices();
            if (result == AddDeviceCode::UserEmpty) {
                stopped = true;
                break;
            }
            if (result != 0) {
                ShowAddDeviceError(result);
                for (IVMSData* data : m_failed->GetTable())
                    refused->Add(data);
            }
        } while (page->NextItem() != 0);
        // Devices the server refused stay pending, first in line, and the dialog stays open.
        if (refused->GetCount() > 0) {
            page->RestorePending(refused.Get());
            page->ShowFirstItem();
            return;
        }
        if (!stopped && page->PendingCount() == 0)
            CloseStored();
        return;
    }

    if (const unsigned result = AddDevices()) {
        ShowAddDeviceError(result);
        page->RestorePending(m_failed);
        return;
    }
    if (page->NextItem() == 0)
        CloseStored();
}

void AddDeviceDialog::OnContinueAdd()
{
    if (!m_current)
        return;
    if (const unsigned result = AddDevices())
        ShowAddDeviceError(result);
    else
        m_current->NextItem();
}

// --- Failure texts ---------------------------------------------------------------------------

QString AddDeviceDialog::AddDeviceErrorText(unsigned code)
{
    switch (code) {
    case AddDeviceCode::NameEmpty: return tr("K1001_DevNameEmpty");
    case AddDeviceCode::AddressEmpty: return tr("K1002_DevAddressEmpty");
    case AddDeviceCode::UserEmpty: return tr("K1003_DevUserEmpty");
    case AddDeviceCode::PortEmpty: return tr("K8697_PortEmpty");
    case AddDeviceCode::DeviceExists: return tr("K6867_DevExist");
    case AddDeviceCode::IpExists: return tr("K6868_IPExist");
    case AddDeviceCode::NameExists: return tr("K6869_DevNameExist");
    case AddDeviceCode::CloudExists: return tr("K0114_DevCloudExist");
    case AddDeviceCode::AllocateFailed:
    case AddDeviceCode::AllocateFailed2: return tr("K10351_Allocatetfailed");
    case AddDeviceCode::RtspChannelEmpty: return tr("K8612_RTSPChnParamEmpty");
    case AddDeviceCode::AddChannelFailed: return tr("K8613_AddChnFailed");
    case AddDeviceCode::ModifyChannelFailed: return tr("K8614_ModifyChnFailed");
    case AddDeviceCode::PortMapHttpEmpty: return tr("K8694_PortMapHttpEmpty");
    case AddDeviceCode::PortMapHttpsEmpty: return tr("K8695_PortMapHttpsEmpty");
    case AddDeviceCode::PortMapRtspEmpty: return tr("K8696_PortMapRtspEmpty");
    case AddDeviceCode::DeviceLimit: return tr("K6881_UpperLimit");
    default:
        return QStringLiteral("%1 %2 = %3").arg(tr("K0517_AddFail"), tr("K0074_ErrorCode")).arg(int(code));
    }
}

void AddDeviceDialog::ShowAddDeviceError(unsigned code)
{
    INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), AddDeviceErrorText(code), 1, QStringLiteral("#"));
}
