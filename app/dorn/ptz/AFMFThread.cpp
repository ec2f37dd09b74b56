/*
 * Opens the channel's device on a worker thread, fetches its image configuration and then either
 * reports the focus state or writes a new one. Each way out of OnThread commits one result, and
 * the handle stays open until the destructor.
 */
#include "ptz/AFMFThread.h"

#include "ptz/PtzDeviceLookup.h"

#include <KelConfig/CKelCameraImageCfg.h>
#include <KelCore/KelDevice.h>
#include <SightCore/VMSDataTypes.h>

namespace {
constexpr int IoTimeoutMs = 5000;
}

AFMFThread::AFMFThread(IVMSDataCHN* channel, int mode) : CKelThread(nullptr, 0, 30), m_channel(channel), m_mode(mode)
{
    if (m_channel)
        m_channel->AddRef();
}

AFMFThread::~AFMFThread()
{
    // The thread has to stop first, because OnThread uses both the channel and the handle given up
    // below.
    ThreadStop();
    if (m_channel)
        m_channel->Release();
    if (m_handle)
        KelDeviceClose(m_handle);
}

int AFMFThread::OnThread()
{
    const PtzDeviceInfo dev = PtzLookupDevice(m_channel);
    if (dev.protocol == QLatin1String("rtsp") || dev.protocol == QLatin1String("onvif")) {
        m_signal.Commit(this, 1);
        return 0;
    }
    void* handle = nullptr;
    if (KelDeviceOpen(&handle, dev.url.constData(), dev.accessKey.constData(), dev.accessKey.constData()) != 0) {
        m_signal.Commit(this, 1);
        return 0;
    }
    m_handle = handle;
    // The channel's index counts from 1, the device's from 0.
    const int channel = m_channel ? m_channel->GetChnIndex() - 1 : 0;
    CKelCameraImageCfg image;
    image.SetDoChannelNo(channel);
    if (KelDeviceIoControl(m_handle, KelIoCode::CameraImageCfg, nullptr, &image, IoTimeoutMs) != 0) {
        m_signal.Commit(this, 1);
        return 0;
    }
    CKelCameraImageChnCfg* part = image.GetCameraImageChnCfgByChannelNo(channel);
    if (!part) {
        m_signal.Commit(this, 1);
        return 0;
    }
    // Stored before the commit, so a receiver of the result can already read AutoIris.
    if (CKelImageInfo* info = part->GetImageInfo(part->GetImageMode(), part->GetDayNightMode()))
        m_autoIris = info->GetIrisCfg()->GetCurIRISType() == 0;
    if (m_mode == 0) {
        m_signal.Commit(this, 0, reinterpret_cast<void*>(uintptr_t(part->GetAutoFocus())),
                        reinterpret_cast<void*>(uintptr_t(part->GetAutoFocusMask())));
        return 0;
    }
    // m_focus is a plain field read on this thread, so SetFocusValue belongs before the start.
    part->SetAutoFocus(m_focus);
    KelDeviceIoControl(m_handle, KelIoCode::WriteAutoFocus, part, nullptr, IoTimeoutMs);
    m_signal.Commit(this, 2);
    return 0;
}
