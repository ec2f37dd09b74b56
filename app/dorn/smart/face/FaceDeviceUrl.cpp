#include "smart/face/FaceDeviceUrl.h"

#include "devices/DeviceUrls.h"

#include <SightCore/VMSDataTypes.h>

QByteArray FaceDeviceCgiUrl(const IVMSDataDEV* dev)
{
    if (!dev)
        return QByteArray();
    const QByteArray url = DeviceCgiUrlOf(dev).ToByteArray();
    return url.isEmpty() ? url : CgiUrlWithAccount(url, dev->GetUser(), dev->GetPwd());
}
