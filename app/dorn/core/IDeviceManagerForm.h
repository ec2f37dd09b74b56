#pragma once

#include <QtGlobal>

class CKelString;

// The calls the control panel passes on to the devices module's device manager form. Its
// signals (SignalReconnect(uint), SignalDevLogin(uint), SignalChannelStatusChanged(void*),
// signalDownLoadStar(…)) and slots (OnGroupChanged(int), OnPreviewGroupTreeInit()) are
// connected by name.
class IDeviceManagerForm
{
public:
    virtual ~IDeviceManagerForm() = default;
    virtual void GetDeviceCgiUrl(uint devId, CKelString& url) = 0;
    virtual void GetDeviceAccessUrl(uint devId, CKelString& url) = 0;
};
