#include "devices/DeviceUrls.h"

#include "core/CVMSApplication.h"

#include <KelBase/CKelUrl.h>
#include <SightCore/VMSDataTypes.h>

CKelString DeviceCgiUrlOf(const IVMSDataDEV* dev)
{
    CKelString url;
    if (!dev)
        return url;
    if (CVMSApplication* app = CVMSApplication::GetInstance())
        app->GetDeviceCgiUrl(dev->GetID(), url);
    const bool cloud = dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4;
    if (url.IsEmpty() && !cloud)
        url = CKelString(dev->GetCgiUrl());
    return url;
}

QByteArray CgiUrlWithAccount(const QByteArray& url, const QString& user, const QString& password)
{
    const CKelUrl parsed(url.constData());
    if (!parsed.IsValid() || !parsed.GetUser().IsEmpty())
        return url;
    CKelString full;
    CKelUrl::BuildURL(full, url.constData(), user.toUtf8().constData(), password.toUtf8().constData());
    return full.ToByteArray();
}
