#pragma once
// What the cell controllers read of the application's data: the server handle, stored objects
// and a device's own address.

#include <DornClient/DornClient.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

#include <QString>

namespace CellData {

inline DORN_HANDLE Server()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// The stored object of that type and id with a reference for the caller, or null.
template <class T>
T* Lookup(int type, unsigned id)
{
    IVMSData* data = DornGetVMSObject(Server(), type, id);
    T* object = VMSDataCast<T>(data);
    if (!object && data)
        data->Release();
    return object;
}

// The device's own address, without credentials.
inline QString DeviceUrl(const IVMSDataDEV* dev)
{
    const QString url = dev->GetAccessUrl();
    if (!url.isEmpty())
        return url;
    const QString scheme = dev->GetProtocal().isEmpty() ? QStringLiteral("vesk") : dev->GetProtocal().toLower();
    return QStringLiteral("%1://%2:%3/").arg(scheme, dev->GetAddress()).arg(dev->GetIPPort());
}

} // namespace CellData
