/*
 * Answers two questions for the configuration pages: which server connection to use, and whether a
 * device's events are configured here.
 */
#include "eventcenter/EventConfigSupport.h"

#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>

namespace EventConfigSupport {

DORN_HANDLE ServerHandle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

bool IsOwnProtocol(const QString& protocol)
{
    return protocol.compare(QLatin1String("onvif"), Qt::CaseInsensitive) != 0 &&
           protocol.compare(QLatin1String("rtsp"), Qt::CaseInsensitive) != 0;
}

bool IsAdmitted(const IVMSDataDEV* dev)
{
    if (!dev)
        return false;
    // A recorder qualifies whatever its cloud settings; login type 4 excludes only other devices.
    const bool kind = dev->IsXVR() || (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4);
    return kind && IsOwnProtocol(dev->GetProtocal());
}

} // namespace EventConfigSupport
