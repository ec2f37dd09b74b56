#include "ptz/PtzDeviceLookup.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

#include <QThread>

namespace {
DORN_HANDLE Server()
{
    auto* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}
} // namespace

PtzDeviceInfo PtzLookupDevice(const IVMSDataCHN* channel)
{
    PtzDeviceInfo info;
    if (!channel || channel->GetID() == 0)
        return info;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(
        dynamic_cast<IVMSDataDEV*>(DornGetVMSObject(Server(), VMSType::Device, channel->GetDeviceId())));
    if (!dev)
        return info;
    info.found = true;
    info.id = dev->GetID();
    info.url = dev->GetAccessUrl().toUtf8();
    if (info.url.isEmpty())
        info.url = QStringLiteral("vesk://%1:%2/").arg(dev->GetAddress()).arg(dev->GetIPPort()).toUtf8();
    info.accessKey = dev->GetAccessKey().toUtf8();
    info.protocol = dev->GetProtocal().toLower();
    info.iot = dev->IsIOTDev();
    info.type = dev->GetType();
    return info;
}

QString PtzCgiBaseUrl(unsigned deviceId)
{
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        CKelString url;
        if (CVMSApplication* app = CVMSApplication::GetInstance())
            app->GetDeviceCgiUrl(deviceId, url);
        if (!url.IsEmpty())
            return url.ToQString();
    }
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(Server(), deviceId, dev.Get()) != 0)
        return QString();
    if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4)
        return QString();
    return dev->GetCgiUrl();
}
