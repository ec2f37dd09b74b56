#pragma once

#include "core/DornDispatcher.h"

#include <SightInfra/PageMainWindow.h>

class CKelString;
class IVMSDataUSR;

// The program's main window. It comes up once every dispatcher has initialised its data (2001),
// applies the logged-in user's rights and relays device URL requests to the device pages.
class VMSMainWindow : public INFRA::PageMainWindow, public DornDispatcher
{
    Q_OBJECT
public:
    explicit VMSMainWindow(QWidget* parent = nullptr);
    ~VMSMainWindow() override;

    // Event type posted to the window to leave full screen (Escape anywhere).
    static int GetExitFullScreenEventType();

    // Applies the user's rights (the user stays owned by the caller).
    void SetAccount(IVMSDataUSR* user);
    // Hides the window and closes its dialogs; logout true also ends the session.
    void Teardown(bool logout);

    void GetDeviceCgiUrl(unsigned devId, CKelString& url);
    void GetDeviceAccessUrl(unsigned devId, CKelString& url);

    int OnAppEvent(VMSAppEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    bool m_everShown = false;
};
