#include "devices/details/DeviceDetailInfo.h"

#include "ui_DeviceDetailInfo.h"

#include "core/CVMSApplication.h"
#include "devices/details/DeviceInfoModel.h"
#include "devices/details/IVMSDataOnlineUser.h"
#include "devices/details/IVMSDataRecordStatus.h"
#include "devices/details/OnlineUserModel.h"
#include "devices/details/RecordStatusDelegate.h"
#include "devices/details/RecordStatusModel.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelUrl.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableView.h>

#include <QHeaderView>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr int kIoTimeoutMs = 5000;
// Offset of the recording state in a record-state entry.
constexpr size_t kRecordStateOffset = 4;

QList<IVMSData*> Rows(IVMSList* list)
{
    return list ? QList<IVMSData*>(list->GetTable().begin(), list->GetTable().end()) : QList<IVMSData*>();
}

// The CGI calls want the device account in the URL; the stored URL carries only the address.
QByteArray WithCredentials(const QString& cgiUrl, const IVMSDataDEV* dev)
{
    const CKelUrl url{CKelString(cgiUrl)};
    if (!url.IsValid() || !url.GetUser().IsEmpty())
        return cgiUrl.toUtf8();
    CKelString full;
    CKelUrl::BuildURL(full, CKelString(cgiUrl).GetBuffer(), dev->GetUser().toUtf8().constData(),
                      dev->GetPwd().toUtf8().constData());
    return full.ToByteArray();
}

QString EmptyStorageText()
{
    return DeviceDetailInfo::tr("K9431_Record_Storage") + QStringLiteral(": --/--");
}

} // namespace

DeviceDetailInfo::DeviceDetailInfo(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::DeviceDetailInfo)
{
    auto* form = new QWidget(GetMainWidget());
    ui->setupUi(form);
    form->setObjectName(QStringLiteral("DeviceDetailInfoForm"));
    auto* holder = new QVBoxLayout(GetMainWidget());
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(form);

    setObjectName(QStringLiteral("DeviceDetailInfo"));
    setFixedSize(800, 600);
    SetTitle(tr("K0451_DevStatus"));

    m_onlineUserModel = new OnlineUserModel(this);
    m_recordStatusModel = new RecordStatusModel(this);
    m_deviceModel = new DeviceInfoModel(this);
    m_recordStatusDelegate = new RecordStatusDelegate(ui->m_table_recordstatus, this);

    INFRA::TableView* users = ui->m_table_onlineuser;
    users->SetSortableColumns({0}, OnlineUserModel::ColumnCount, true);
    users->setModel(m_onlineUserModel);
    users->setAlternatingRowColors(true);
    users->setColumnWidth(0, 40);
    users->setColumnWidth(1, 80);
    users->setColumnWidth(2, 80);
    users->setColumnWidth(3, 200);
    users->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    users->SetCheckable(false);

    INFRA::TableView* channels = ui->m_table_recordstatus;
    channels->SetSortableColumns({0}, RecordStatusModel::ColumnCount, true);
    channels->setModel(m_recordStatusModel);
    channels->setItemDelegate(m_recordStatusDelegate);
    channels->setColumnWidth(1, 80);
    channels->setColumnWidth(2, 200);
    channels->setColumnWidth(3, 200);
    channels->setColumnWidth(4, 150);
    channels->SetCheckable(false);

    INFRA::TableView* device = ui->m_table_deviceinfo;
    device->setModel(m_deviceModel);
    // The first column has no text; the address column takes a whole MAC address.
    device->setColumnWidth(0, 40);
    device->setColumnWidth(1, 180);
    device->setColumnWidth(2, 200);
    device->setColumnWidth(3, 150);
    device->SetCheckable(false);

    connect(ui->m_refresh_btn, &QPushButton::clicked, this, &DeviceDetailInfo::OnRefreshBtnClick);
    connect(ui->m_cancel_btn, &QPushButton::clicked, this, &DeviceDetailInfo::OnCancelBtnClick);
}

DeviceDetailInfo::~DeviceDetailInfo()
{
    // The worker writes into this dialog's records.
    if (m_loading)
        m_loading->wait();
    KelCGIFreeRecordStatus(&m_recordStates);
    delete ui;
}

int DeviceDetailInfo::SetDevice(IVMSData* object)
{
    if (!object)
        return -1;
    auto* dev = VMSDataCast<IVMSDataDEV>(object);
    if (!dev)
        return -4;
    m_device = KelRefPtr<IVMSDataDEV>::Retain(dev);
    return 0;
}

void DeviceDetailInfo::SetCgiUrlSource(CgiUrlSource source)
{
    m_cgiUrlSource = std::move(source);
}

bool DeviceDetailInfo::IsLoading() const
{
    return m_loading && m_loading->IsRunning();
}

QString DeviceDetailInfo::CgiUrlOf(unsigned devId) const
{
    if (m_cgiUrlSource)
        return m_cgiUrlSource(devId);
    CKelString url;
    if (CVMSApplication* app = CVMSApplication::GetInstance())
        app->GetDeviceCgiUrl(devId, url);
    return url.ToQString();
}

void DeviceDetailInfo::LoadDeviceInfo()
{
    ui->device_info_lbl->setText(tr("K8736_DeviceDetail"));
    ui->record_status_lbl->setText(tr("K3726_RecordStatus"));
    ui->online_user_lbl->setText(tr("K0449_OnLineUser"));
    ui->m_refresh_btn->setText(tr("K0414_Refresh"));
    ui->m_cancel_btn->setText(tr("K0421_Cancel"));

    if (m_device) {
        m_deviceModel->Clear(true);
        KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(m_device.Get());
        m_deviceModel->SetupModelData(list.Get());
        SetTitle(tr("K0451_DevStatus") + QStringLiteral("-%1").arg(m_device->GetName()));
    }

    // One read at a time; a load asked for meanwhile reads again once the running one is back.
    if (IsLoading()) {
        m_reloadPending = true;
        return;
    }
    m_queryDevice = m_device ? KelRefPtr<IVMSDataDEV>::Adopt(static_cast<IVMSDataDEV*>(m_device->Duplicate()))
                             : KelRefPtr<IVMSDataDEV>();
    // The URL lookup walks the pages, so it is done here on the UI thread.
    m_queryCgiUrl = m_device ? CgiUrlOf(m_device->GetID()) : QString();
    m_loading = INFRA::BusyLoading::animate(this, this, &DeviceDetailInfo::QueryDeviceInfo, nullptr);
    connect(m_loading, &INFRA::BusyLoading::returned, this, &DeviceDetailInfo::OnDeviceInfoReturn);
}

int DeviceDetailInfo::QueryDeviceInfo(void* unused)
{
    Q_UNUSED(unused)
    if (m_onlineUsers.GetOnlineUserCount() > 0)
        m_onlineUsers.RemoveAllOnlineUser();
    m_disks.RemoveAllHDD();
    KelCGIFreeRecordStatus(&m_recordStates);

    const IVMSDataDEV* dev = m_queryDevice.Get();
    if (!dev)
        return -1;
    const int type = dev->GetType();
    if (type == IVMSDataDEV::RecordServer || type == IVMSDataDEV::EventServer || type == IVMSDataDEV::IoT)
        return 0;
    const bool readable = dev->GetProtocal() == QLatin1String("vesk")
                          || (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4);
    if (!readable)
        return 0;

    void* connection = dev->Open(dev->GetUser(), dev->GetPwd());
    if (!connection) {
        IVMSDataDEV::Close(connection);
        return -1;
    }
    // Disks are not asked for once the users failed.
    if (KelDeviceIoControl(connection, KelIoCode::OnlineUserCfg, nullptr, &m_onlineUsers, kIoTimeoutMs) != 0
        || KelDeviceIoControl(connection, KelIoCode::HddCfg, nullptr, &m_disks, kIoTimeoutMs) != 0) {
        IVMSDataDEV::Close(connection);
        return -3;
    }
    IVMSDataDEV::Close(connection);

    if (m_queryCgiUrl.isEmpty())
        return -1;
    const QByteArray url = WithCredentials(m_queryCgiUrl, dev);
    KEL_CGI cgi = nullptr;
    if (KelCGIConfigCreate(&cgi, url.constData()) == 0) {
        KelCGIGetRecordStatus(cgi, &m_recordStates);
        KelCGIConfigDelete(cgi);
    }
    return 0;
}

void DeviceDetailInfo::OnDeviceInfoReturn(int code)
{
    if (IsLoading())
        return; // not the worker's report: its records are still being written
    const unsigned queried = m_queryDevice ? m_queryDevice->GetID() : 0;
    m_queryDevice.Reset();
    if (m_reloadPending) {
        m_reloadPending = false;
        LoadDeviceInfo();
        return;
    }
    if (code == 0) {
        ShowOnlineUsers();
        ShowStorage();
        ShowChannels();
        m_shownDeviceId = queried;
        return;
    }
    // What the tables hold belongs to another device: do not show it under this one.
    if (m_shownDeviceId != queried)
        ForgetShownDevice();
    if (code == -3)
        return;
    INFRA::NotifierManager::instance()->notify(tr("K0487_NetCfgFail"), tr("K0492_NetCfgBadDevice"), 1,
                                               QStringLiteral("#"));
}

void DeviceDetailInfo::ShowOnlineUsers()
{
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; i < m_onlineUsers.GetOnlineUserCount(); ++i) {
        const CKelOnlineUser* u = m_onlineUsers.GetOnlineUser(i);
        if (!u)
            continue;
        KelRefPtr<IVMSDataOnlineUser> row = KelRefPtr<IVMSDataOnlineUser>::Adopt(IVMSDataOnlineUser::CreateObject());
        row->SetIndex(i);
        row->SetUserName(QString::fromUtf8(u->GetUserNameW()));
        row->SetIP(QString::fromUtf8(u->GetIP()));
        const QString loginType = QString::fromUtf8(u->GetLoginType());
        row->SetLoginType(loginType == QLatin1String("CMS") ? QStringLiteral("CMS/VMS") : loginType);
        row->SetLoginTime(u->GetLoginTime());
        list->Add(row.Get());
    }
    m_onlineUserModel->Clear(true);
    m_onlineUserModel->SetupModelData(list.Get());
}

void DeviceDetailInfo::ShowStorage()
{
    unsigned total = 0;
    unsigned free = 0;
    for (int i = 0; i < m_disks.GetHDDCount(); ++i) {
        const CKelHDDInfo* disk = m_disks.GetHDD(i);
        if (!disk)
            continue;
        total += disk->GetCapacity();
        // A disk that reports more used than it holds has nothing free, not 4 PB.
        if (disk->GetCapacity() > disk->GetUsedSpace())
            free += disk->GetCapacity() - disk->GetUsedSpace();
    }
    ui->storage_lbl->setText(tr("K9431_Record_Storage")
                             + QStringLiteral(": %1/%2").arg(FormatStorageSize(free), FormatStorageSize(total)));
}

void DeviceDetailInfo::ShowChannels()
{
    KelRefPtr<IVMSList> channels = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    KelRefPtr<IVMSList> rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    DORN_HANDLE h = app ? app->GetServerHandle() : nullptr;
    if (h && m_device)
        DornQueryDataByObj(h, VMSType::Channel, channels.Get(), VMSType::Device, VMSQueryKey{m_device->GetID(), false});

    const QList<IVMSData*> list = Rows(channels.Get());
    for (int i = 0; i < list.size(); ++i) {
        const auto* chn = VMSDataCast<IVMSDataCHN>(list[i]);
        if (!chn)
            continue; // keeps its place: entry i still belongs to the i-th channel
        KelRefPtr<IVMSDataRecordStatus> row =
            KelRefPtr<IVMSDataRecordStatus>::Adopt(IVMSDataRecordStatus::CreateObject());
        row->SetNumber(i + 1);
        row->SetChnName(chn->GetChnName());
        row->SetOnlineState(chn->GetChnStatus());
        int state = IVMSDataRecordStatus::NoState;
        if (m_recordStates.entries && i < m_recordStates.count) {
            uint32_t value = 0;
            std::memcpy(&value, reinterpret_cast<const char*>(&m_recordStates.entries[i]) + kRecordStateOffset,
                        sizeof(value));
            state = int(value);
        }
        row->SetRecordState(state);
        rows->Add(row.Get());
    }
    m_recordStatusModel->Clear(true);
    m_recordStatusModel->SetupModelData(rows.Get());
}

void DeviceDetailInfo::ForgetShownDevice()
{
    m_onlineUserModel->Clear(true);
    m_recordStatusModel->Clear(true);
    ui->storage_lbl->setText(EmptyStorageText());
    m_shownDeviceId = 0;
}

QString DeviceDetailInfo::FormatStorageSize(unsigned megabytes)
{
    if (megabytes < 1024u)
        return QString::number(double(megabytes), 'f', 2) + QStringLiteral("MB");
    if (megabytes < 1048576u)
        return QString::number(megabytes / 1024.0, 'f', 2) + QStringLiteral("GB");
    return QString::number(megabytes / 1048576.0, 'f', 2) + QStringLiteral("TB");
}

void DeviceDetailInfo::OnRefreshBtnClick()
{
    LoadDeviceInfo();
}

void DeviceDetailInfo::OnCancelBtnClick()
{
    OnClose();
}
