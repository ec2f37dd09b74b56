#pragma once

#include "SightInfra/VMSPermWidget.h"
#include "core/DornDispatcher.h"

class CKelString;

// Device manager page of the maintenance container. For now it keeps the contract that the
// container, the control panel and the main window rely on (signals, slots and device URLs);
// the device list itself comes with its own change.
class DevManagerForm : public INFRA::VMSPermWidget, public DornDispatcher
{
    Q_OBJECT
public:
    explicit DevManagerForm(QWidget* parent = nullptr);
    ~DevManagerForm() override;

    // Web and access URLs of a device; url stays unchanged while the list is not there.
    void GetDeviceCgiUrl(uint devId, CKelString& url);
    void GetDeviceAccessUrl(uint devId, CKelString& url);

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void SignalReconnect(uint devId);
    void SignalDevLogin(uint devId);
    void SignalChannelStatusChanged(void* list);

public slots:
    void OnPreviewGroupTreeInit();
    void OnGroupChanged(int groupId);
};
