#pragma once

// Record searches of the devices that the engine's plain search does not serve: IoT devices
// through their CGI, ONVIF devices through a device connection (IO-control 124).

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>

#include <QByteArray>

class CKelFileDescList;
class IKelFSSearchParam;
class IVMSDataDEV;

namespace DeviceRecordSearch {

// The playback address of an IoT device's file: the access address with "*****" replaced by
// the password ("" without one) and the account set, then "/mode=file&type=rec&filename=<name>",
// with "/tls=1" in front when the device uses TLS and its address already says "tls=1". The
// file name is percent-encoded so a device's name cannot add items to the address. The result
// carries credentials: it goes to the engine and the file lists only, never to a log.
CKelString IotRecordUri(const QString& accessUrl, const QString& user, const QString& password, bool tls,
                        const QByteArray& fileName);
// The ONVIF channel searched: 1 + the lowest set bit of the parameter's first mask word for its
// own stream, 0 when none is set.
int OnvifChannel(const IKelFSSearchParam* param);
// A local time as the UTC wall time the device is asked in, and back.
CKelTime LocalToUtc(const CKelTime& local);
CKelTime UtcToLocal(const CKelTime& utc);

// The device's CGI address: the application's (a cloud device's tunnel), else the stored one,
// with the device account added when the address carries none (the device refuses a session
// without one). It carries credentials: never to a log.
CKelString CgiUrlWithAccount(const IVMSDataDEV* dev);

// Both fill out (emptied by the caller) and answer 0 or the failing call's code (-1 when the
// ONVIF device cannot be opened).
int SearchIot(IVMSDataDEV* dev, IKelFSSearchParam* param, CKelFileDescList* out);
int SearchOnvif(IVMSDataDEV* dev, IKelFSSearchParam* param, CKelFileDescList* out);

} // namespace DeviceRecordSearch
