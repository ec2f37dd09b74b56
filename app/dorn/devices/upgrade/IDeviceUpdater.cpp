#include "devices/upgrade/IDeviceUpdater.h"

#include <KelCore/KelDevice.h>
#include <SightCore/VMSDataTypes.h>

IDeviceUpdater::IDeviceUpdater(IVMSDataDEV* device)
{
    AttachDevice(device);
}

IDeviceUpdater::~IDeviceUpdater()
{
    CloseConnection();
    if (m_device)
        m_device->Release();
}

void IDeviceUpdater::AttachDevice(IVMSDataDEV* device)
{
    if (device)
        device->AddRef();
    if (m_device)
        m_device->Release();
    m_device = device;
}

int IDeviceUpdater::UpdateProgress()
{
    return -1;
}

int IDeviceUpdater::Start(const char* file)
{
    Q_UNUSED(file)
    if (!m_device)
        return -9;
    CloseConnection();
    m_connection = m_device->Open(m_device->GetUser(), m_device->GetPwd());
    return 0;
}

int IDeviceUpdater::Reboot()
{
    return KelDeviceIoControl(m_connection, KelIoCode::Reboot, nullptr, nullptr, 5000);
}

int IDeviceUpdater::Stop()
{
    return -1;
}

bool IDeviceUpdater::IsFinished(int state)
{
    return state == -10 || state == -9 || state == -8 || state == -7 || state == -5 || state == 0;
}

void IDeviceUpdater::CloseConnection()
{
    if (m_connection)
        IVMSDataDEV::Close(m_connection);
    m_connection = nullptr;
}
