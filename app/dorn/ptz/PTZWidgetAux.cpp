// The PTZ panel's auxiliary functions: 3D positioning, horizontal scan, wiper, focus mode and
// auto iris.
#include "ptz/PTZWidget.h"

#include "ptz/IPTZManager.h"
#include "ptz/PtzViewData.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelRefPtr.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VideoPanel.h>

#include <QComboBox>
#include <QMetaObject>
#include <QPushButton>

namespace {

// Carries out the panel's auxiliary camera functions and shows their outcome on the buttons. 3D
// positioning and the wiper copy the channel and the CGI address with login on the calling thread,
// then hand the device call to BusyLoading, so the worker reads no panel member. Horizontal scan
// goes through the manager and shares the channel's run state with tours, line scans and patterns,
// so one of them blocks the start of another. A focus report first replaces the held channel and
// then rebuilds the mode box, and a later choice in that box is written to the held channel.
DORN_HANDLE Server()
{
    auto* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// What a 3D positioning needs, copied when it is asked for; the worker frees it.
struct Locate3DRequest
{
    QPoint from, to;
    int zoom = 0;
    unsigned channelId = 0;
    QByteArray cgiUrl;
};

// Runs on the worker pool and owns p from the first line on, so the request is freed on every
// return. The channel object is fetched here by id because the CGI wants the channel's index on
// its device, not its id.
int Locate3DWorker(void* p)
{
    std::unique_ptr<Locate3DRequest> request(static_cast<Locate3DRequest*>(p));
    if (!request)
        return -1;
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(
        dynamic_cast<IVMSDataCHN*>(DornGetVMSObject(Server(), VMSType::Channel, request->channelId)));
    if (!chn || request->cgiUrl.isEmpty())
        return -1;
    KEL_CGI cgi = nullptr;
    if (KelCGIConfigCreate(&cgi, request->cgiUrl.constData()) != 0)
        return -1;
    KelCGISetPTZ3DLocate(cgi, chn->GetChnIndex(), request->from.x(), request->from.y(), request->to.x(),
                         request->to.y(), request->zoom);
    KelCGIConfigDelete(cgi);
    return 0;
}

} // namespace

void PTZWidget::OnBtn3DPTZSupport(bool support)
{
    m_btn3DPTZ->setVisible(support);
}

void PTZWidget::OnBtnWiperSupport(bool support)
{
    m_btnWiper->setVisible(support);
}

void PTZWidget::OnBtn3DPTZ()
{
    // m_cell is a QPointer: it turns null when the grid is destroyed, so the click then does
    // nothing.
    if (m_cell)
        m_cell->SetEnable3DPTZ(!m_cell->GetEnable3DPTZ());
}

void PTZWidget::On3dptzLocated(QPoint pos1, QPoint pos2, int zoomInstruction)
{
    const int channelId = CurrentChannelId();
    // Channel id 0 stands for no bound channel. The cell is needed as well because the overlay is
    // placed on it.
    if (channelId == 0 || !m_cell)
        return;
    auto* request = new Locate3DRequest{pos1, pos2, zoomInstruction, unsigned(channelId), CgiUrlWithLogin()};
    // The worker works on its own copy only; the overlay covers the cell meanwhile.
    INFRA::BusyLoading::run(m_cell.data(), [request] { return Locate3DWorker(request); });
}

void PTZWidget::OnBtnWiper(bool checked)
{
    const int channelId = CurrentChannelId();
    if (channelId == 0)
        return;
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(
        dynamic_cast<IVMSDataCHN*>(DornGetVMSObject(Server(), VMSType::Channel, unsigned(channelId))));
    const QByteArray url = CgiUrlWithLogin();
    if (!chn || url.isEmpty())
        return;
    const int channel = chn->GetChnIndex();
    // The device is asked on the worker pool under the panel's overlay; a refusal puts the
    // button back. A device that cannot be reached leaves it as the operator set it.
    INFRA::BusyLoading* busy = INFRA::BusyLoading::run(this, [url, channel, checked] {
        KEL_CGI cgi = nullptr;
        if (KelCGIConfigCreate(&cgi, url.constData()) != 0)
            return 0;
        const int rc = KelCGISetWiperSwitch(cgi, channel, checked ? 1 : 0);
        KelCGIConfigDelete(cgi);
        return rc;
    });
    // With the panel as context the handler runs on the panel's thread, and Qt drops the
    // connection if the panel is destroyed first.
    connect(busy, &INFRA::BusyLoading::returned, this, [this, checked](int rc) {
        if (rc == 0)
            return;
        m_btnWiper->setChecked(!checked);
        m_btnWiper->setToolTip(checked ? tr("K11304_Wiper Off") : tr("K11303_Wiper On"));
    });
}

void PTZWidget::OnBtnHScan(bool checked)
{
    if (checked) {
        // CheckNotRunning shows its own toast, so here the button just has to go back to
        // unchecked.
        if (!CheckNotRunning()) {
            m_btnHscan->setChecked(false);
            return;
        }
        if (m_manager->SendPTZCommand(39, m_sliderSpeed->value(), 0, 0, false, "PelcoD", nullptr, false)) {
            // Kind 4 with state 6 is what the switch-off branch looks for; from now on
            // CheckNotRunning refuses other runs on this channel.
            SetChannelState(4, 6, 0);
        } else {
            INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K6404_OperationFail"), 1);
            m_btnHscan->setChecked(false);
        }
        return;
    }
    // Unchecking sends a stop just when this channel's recorded run is the horizontal scan, so
    // another run's state is not cleared.
    if (GetChannelState() != 6)
        return;
    if (m_manager->SendPTZCommand(40, 0, m_sliderSpeed->value(), 0, false, "PelcoD", nullptr, false)) {
        SetChannelState(0, 0, -1);
    } else {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K6404_OperationFail"), 1);
        // The stop was refused, so the state stays 6 and the button is checked again to match it.
        m_btnHscan->setChecked(true);
    }
}

void PTZWidget::SetFocusState(unsigned autoFocus, unsigned mask, IVMSData* channel)
{
    // The held channel changes on the UI thread, before the values are shown.
    auto held = KelRefPtr<IVMSDataCHN>::Retain(dynamic_cast<IVMSDataCHN*>(channel));
    QMetaObject::invokeMethod(this, [this, held, autoFocus, mask]() mutable {
        if (m_focusChannel)
            m_focusChannel->Release();
        // Detach hands the reference over to m_focusChannel, which is why the previous channel is
        // released first. A channel that is not an IVMSDataCHN leaves the member null.
        m_focusChannel = held.Detach();
        emit OnSignalAutoFocus(autoFocus, mask);
    }, Qt::QueuedConnection);
}

void PTZWidget::OnSlotAutoFocus(uint nAutoFocus, uint nAutoFocusMask)
{
    // Cleared while the box is rebuilt, so OnAFMFIndexChanged writes nothing in between.
    m_focusReady = false;
    widget_AFMF->setVisible(nAutoFocusMask != 0);
    m_cbAFMF->blockSignals(true);
    m_cbAFMF->clear();
    // Bit 0 wins when both bits are set: mask 3 gives the first pair. Mask 4 shows the widget with
    // an empty box, and m_focusReady then stays false.
    if (nAutoFocusMask & 0x1) {
        m_cbAFMF->addItem(tr("K8544_AFClose"), 0);
        m_cbAFMF->addItem(tr("K8545_AFOpen"), 1);
    } else if (nAutoFocusMask & 0x2) {
        m_cbAFMF->addItem(tr("MF"), 0);
        m_cbAFMF->addItem(tr("AF"), 1);
    }
    // Showing what the camera reported is no change of the operator's: nothing is written back.
    if (m_cbAFMF->count() > 0)
        m_cbAFMF->setCurrentIndex(int(nAutoFocus));
    m_cbAFMF->blockSignals(false);
    m_focusReady = m_cbAFMF->count() > 0;
}

void PTZWidget::OnAFMFIndexChanged(int index)
{
    if (index >= 0 && m_focusReady)
        m_manager->SetFocusMode(index, m_focusChannel);
}

void PTZWidget::OnSlotAutoIris(bool support)
{
    if (support) {
        m_btnApertureIn->setEnabled(false);
        m_btnApertureOut->setEnabled(false);
    }
}
