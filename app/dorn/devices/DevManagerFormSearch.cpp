// LAN search of the device manager page.
#include "devices/DevManagerForm.h"

#include "devices/DeviceOperationResult.h"
#include "devices/SearchDataModel.h"
#include "devices/adddevice/AddDeviceDialog.h"
#include "ui_DevManagerForm.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPagedFilterModel.h>

#include <QDesktopServices>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>
#include <QUrl>

namespace {
// Numbers the search rows for the whole run, so that ids grow from one search to the next and
// never meet a device id in the same view.
int g_searchRowCounter = 1;
// Held while a search ends, so that an end notice and the time-out do not interleave.
QMutex g_searchEndLock;
constexpr int kSearchMs = 20000;
} // namespace

void DevManagerForm::OnSearchDevice()
{
    DORN_HANDLE h = Connection();
    DornAttachDeviceProbe(h, m_probeCallback);
    m_srhHeader->setChecked(Qt::Unchecked);

    QStringList protocols;
    if (ui->chkprovesk->isChecked())
        protocols << QStringLiteral("vesk");
    if (ui->chkpronvif->isChecked())
        protocols << QStringLiteral("onvif");
    if (protocols.isEmpty()) {
        INFRA::MultiMessageBox::Notify(QObject::tr("K2356_Fail"), QObject::tr("K0091_BadSearchPro"), 1);
        return;
    }
    m_searchOverlay = INFRA::BusyLoading::animate(ui->m_frmSearch);
    ui->m_BtnSearch->setEnabled(false);
    ui->edtSearchFilter->clear();
    m_srhModel->Clear();
    // The checked rows went with the old results: adding needs a new check.
    OnTableViewRowChecked(ui->m_TblSearch, 0);
    UpdateSearchTotals();
    m_searchTimer->start(kSearchMs);
    DornDeviceProbe(h, protocols);
}

void DevManagerForm::OnSearchFinished()
{
    QMutexLocker lock(&g_searchEndLock);
    DornDetachDeviceProbe(Connection(), m_probeCallback);
    if (m_searchOverlay)
        m_searchOverlay->stop();
    m_searchOverlay = nullptr;
    m_searchTimer->stop();
    ui->m_BtnSearch->setEnabled(true);
}

bool DevManagerForm::IsSearching() const
{
    // The time limit runs exactly while a search does.
    return m_searchTimer && m_searchTimer->isActive();
}

int DevManagerForm::FindSearchRow(const QString& mac, const QString& ip, int port) const
{
    for (int row = 0; row < m_srhModel->rowCount(); ++row) {
        auto* srh = VMSDataCast<IVMSDataDEVSrh>(m_srhModel->GetRowData(row));
        if (!srh)
            continue;
        if (!mac.isEmpty() && srh->GetMacAddr().compare(mac, Qt::CaseInsensitive) == 0)
            return row;
        if (!ip.isEmpty() && srh->GetIP(0) == ip && srh->GetPort(0) == port)
            return row;
    }
    return -1;
}

void DevManagerForm::OnSearchResult(IVMSData* result)
{
    UpdateSearchTotals();
    if (!result) {
        // The end of the results; a late one after a time-out changes nothing.
        if (IsSearching())
            OnSearchFinished();
        return;
    }
    if (auto* list = VMSDataCast<IVMSList>(result)) {
        for (int i = 0; i < list->GetCount(); ++i) {
            if (IVMSData* item = list->GetDataByIndex(i))
                OnSearchResult(item);
        }
        return;
    }
    auto* srh = VMSDataCast<IVMSDataDEVSrh>(result);
    if (!srh)
        return;
    const QString mac = srh->GetMacAddr();
    const QString ip = srh->GetIP(0);
    const int port = srh->GetPort(0);
    if (FindSearchRow(mac, ip, port) >= 0)
        return;

    IVMSDataDEV* match = nullptr;
    KelRefPtr<IVMSList> found = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DORN_HANDLE h = Connection();
    if (!mac.isEmpty())
        DornQueryDataByKey(h, VMSType::Device, found.Get(), DornKey::Mac, mac.toLatin1().constData(), false);
    else if (!ip.isEmpty())
        DornQueryDataByKey(h, VMSType::Device, found.Get(), DornKey::Ip, ip.toLatin1().constData(), false);
    for (int i = 0; i < found->GetCount() && !match; ++i) {
        auto* dev = VMSDataCast<IVMSDataDEV>(found->GetDataByIndex(i));
        if (!dev)
            continue;
        if ((!mac.isEmpty() && dev->GetMAC().compare(mac, Qt::CaseInsensitive) == 0)
            || (dev->GetIPPort() == port && dev->GetAddress() == ip))
            match = dev;
    }
    srh->SetID(static_cast<unsigned>(g_searchRowCounter++));
    if (match) {
        srh->SetDeviceID(match->GetID());
        srh->SetSrhUsr(match->GetUser());
        srh->SetSrhPwd(match->GetPwd());
    }
    m_srhModel->OnInsert(srh);
    UpdateSearchTotals();
}

void DevManagerForm::OnSearchAdd()
{
    KelRefPtr<IVMSArray> devices = KelRefPtr<IVMSArray>::Adopt(IVMSArray::CreateObject());
    for (int row = 0; row < m_srhModel->rowCount(); ++row) {
        if (!m_srhModel->IsRowChecked(row))
            continue;
        auto* srh = VMSDataCast<IVMSDataDEVSrh>(m_srhModel->GetRowData(row));
        if (!srh)
            continue;
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        srh->GetData(dev.Get());
        devices->Add(dev.Get());
    }
    AddDeviceDialog dialog(this, 4, devices.Get(), 0);
    dialog.exec(INFRA::ShowWaitClose);
}

void DevManagerForm::OnRowSearchIP(int row)
{
    auto* srh = VMSDataCast<IVMSDataDEVSrh>(m_srhModel->GetRowData(row));
    if (!srh)
        return;
    if (srh->GetDeviceProtocol() != QLatin1String("vesk")) {
        ShowOperationError(DeviceOperationResult::NotSupported);
        return;
    }
    OpenModifyIP(nullptr, srh);
}

void DevManagerForm::OnRowSearchWeb(int row)
{
    auto* srh = VMSDataCast<IVMSDataDEVSrh>(m_srhModel->GetRowData(row));
    if (!srh)
        return;
    if (srh->GetDeviceID() != 0) {
        KelRefPtr<IVMSDataDEV> dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        if (DornGetDev(Connection(), srh->GetDeviceID(), dev.Get()) == 0) {
            OpenDeviceWebPage(dev.Get());
            return;
        }
    }
    QString url = QStringLiteral("http://%1").arg(srh->GetIP(0));
    if (srh->GetDeviceProtocol() == QLatin1String("vesk"))
        url = QStringLiteral("http://%1:%2").arg(srh->GetIP(0)).arg(static_cast<unsigned>(srh->GetHttpPort()));
    else if (srh->GetDeviceProtocol() == QLatin1String("onvif"))
        url = QStringLiteral("http://%1:%2").arg(srh->GetIP(0)).arg(static_cast<unsigned>(srh->GetOnvifPort()));
    QDesktopServices::openUrl(QUrl(url));
}

void DevManagerForm::OnUpdateSrhModel(IVMSDataDEVSrh* oldsrh, IVMSDataDEVSrh* newsrh)
{
    m_srhModel->OnUpdate(oldsrh, newsrh, false);
}
