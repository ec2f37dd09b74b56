/*
 * Runs one pass on its own thread: looks up the device, reads the 3D and wiper abilities, opens a
 * handle, reads the PTZ configuration into the shared record and commits one result. Device kinds
 * that need no configuration read leave early with their own result. The handle stays open for the
 * manager until this worker is destroyed, so the worker must outlive the use of its handle.
 */
#include "ptz/PTZThread.h"

#include "ptz/PtzDeviceLookup.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <KelNetCGI/KelNetCGI.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

namespace {
constexpr int IoTimeoutMs = 5000;
}

PTZThread::PTZThread(IVMSDataCHN* channel) : CKelThread(nullptr, 0, 30), m_channel(channel),
    m_record(std::make_shared<CKelPtzAdvCfg>())
{
    // The reference keeps the channel alive for the worker's lifetime, however soon the caller
    // drops its own.
    if (m_channel)
        m_channel->AddRef();
}

PTZThread::~PTZThread()
{
    // The thread has to end first, because OnThread uses both the channel and the handle released
    // below.
    ThreadStop();
    if (m_channel)
        m_channel->Release();
    if (m_handle)
        KelDeviceClose(m_handle);
}

int PTZThread::OnThread()
{
    const PtzDeviceInfo dev = PtzLookupDevice(m_channel);
    // Reports ready without opening a connection, so GetHandle stays null for such a device.
    if (dev.iot) {
        m_signal.Commit(this, 0, reinterpret_cast<void*>(intptr_t(0)));
        return 0;
    }
    // This protocol is reported as failed before any connection attempt.
    if (dev.protocol == QLatin1String("rtsp")) {
        m_signal.Commit(this, 1);
        return 0;
    }
    // Read before the reports below are committed, so a handler finds Has3D and HasWiper filled
    // in.
    ReadChannelAbility(dev.id);
    void* handle = nullptr;
    if (KelDeviceOpen(&handle, dev.url.constData(), dev.accessKey.constData(), dev.accessKey.constData()) != 0) {
        m_signal.Commit(this, 1);
        return 0;
    }
    m_handle = handle;
    // The handle is kept, but no configuration is read; value 1 in the report tells the handler
    // so.
    if (dev.protocol == QLatin1String("onvif")) {
        m_signal.Commit(this, 0, reinterpret_cast<void*>(intptr_t(1)));
        return 0;
    }
    m_record->set_command(PTZ_CMD_FIRST_READ);
    // The record counts channels from 0: channel 1 is sent as 0.
    m_record->set_channelIndex(m_channel ? m_channel->GetChnIndex() - 1 : 0);
    m_record->SetCamAbility(0);
    m_record->SetCamAbility2(0);
    // The result is not judged here; the CheckPTZ read that follows decides between codes 0 and 1.
    KelDeviceIoControl(m_handle, KelIoCode::PtzConfig, nullptr, m_record.get(), IoTimeoutMs);
    m_signal.Commit(this, CheckPTZ() ? 0 : 1, reinterpret_cast<void*>(intptr_t(0)));
    return 0;
}

bool PTZThread::ReadConfig(int command)
{
    if (!m_record || !m_handle || !m_channel)
        return false;
    m_record->set_command(command);
    m_record->set_channelIndex(m_channel->GetChnIndex() - 1);
    return KelDeviceIoControl(m_handle, KelIoCode::PtzConfig, nullptr, m_record.get(), IoTimeoutMs) == 0;
}

bool PTZThread::CheckPTZ()
{
    // The command depends on a flag in the record, so the first read in OnThread has to come
    // before this.
    if (!ReadConfig(m_record->get_tour_cfg()->get_tour_abbi()->get_is_new_ptz() ? PTZ_CMD_CHECK_NEW : PTZ_CMD_CHECK))
        return false;
    CKelCameraAbilityCfg ability;
    ability.SetChannelNo(m_channel->GetChnIndex() - 1);
    // A failed ability read does not fail the check; the ability words then stay as they were.
    if (KelDeviceIoControl(m_handle, KelIoCode::CameraAbility, nullptr, &ability, IoTimeoutMs) == 0) {
        m_record->SetCamAbility(ability.GetCamAbility());
        m_record->SetCamAbility2(ability.GetCamAbility2());
    }
    return true;
}

void PTZThread::ReadChannelAbility(unsigned deviceId)
{
    const QByteArray url = PtzCgiBaseUrl(deviceId).toUtf8();
    if (url.isEmpty())
        return;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    auto* app = INFRA::Applicatioin::GetApp();
    if (DornGetDev(app ? app->GetServerHandle() : nullptr, deviceId, dev.Get()) != 0)
        return;
    // A device that is not an NVR answers from its own ability bits; for an NVR the abilities are
    // asked per channel over CGI.
    if (dev->GetType() != IVMSDataDEV::NVR) {
        m_3d = dev->IsSupport(29);
        m_wiper = dev->IsSupport(31);
        return;
    }
    CKelUrl withUser(url.constData());
    withUser.SetUser(dev->GetUser().toUtf8().constData(), dev->GetPwd().toUtf8().constData());
    KEL_CGI cgi = nullptr;
    if (KelCGIConfigCreate(&cgi, withUser.GetURLFull().GetBuffer()) != 0)
        return;
    KelCGIChannelAbility ability{};
    // This request takes the channel index as it is, while the configuration records take it minus
    // one.
    ability.words[0] = uint32_t(m_channel ? m_channel->GetChnIndex() : 0);
    const int rc = KelCGIConfigGetChannelAbility(cgi, &ability);
    // Deleted before the result is judged, so both outcomes free the CGI object. After a failure
    // the two flags stay false.
    KelCGIConfigDelete(cgi);
    if (rc == 0) {
        m_3d = ability.words[7] == 1;
        m_wiper = ability.words[8] == 1;
    }
}
