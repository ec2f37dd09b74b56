#pragma once

#include "SightInfra/CombineWidget.h"
#include "core/DornDispatcher.h"

class QEvent;

// The maintenance container: device management with its group section, accounts,
// configuration, the alarm manager with its event-server section, recording plans and logs,
// each a client of the navigation box on the left, made by the factory its module registered
// (an empty section without the module). One instance is registered by the control
// panel under every maintenance page id; the page id given to SetSubID before the page is shown
// decides which tab and section OnLoad selects.
class PageCommonSettings : public INFRA::CombineWidget, public DornDispatcher
{
    Q_OBJECT
public:
    PageCommonSettings(int pageId, QWidget* parent);
    ~PageCommonSettings() override;

    // The devices module's device manager form (an IDeviceManagerForm); null without the module.
    QWidget* GetDevManagerForm() const { return m_devManagerForm; }

    // The page id through which the page is opened next (1, 2, 3, 4, 5, 100, 101, 105).
    void SetSubID(int id) override;
    int GetSubID() const override;

    // Tab and section that a page id opens, and the user right that guards it.
    struct SubPage
    {
        int tab;
        int section;
        int right;
    };
    static SubPage SubPageOf(int pageId);

    void OnLoad() override;
    void OnOpenedAgain() override { OnLoad(); }
    // As OnLoad, with -1 when the user lacks the right of the stored page id (nothing selected).
    int LoadSubPage();
    void OnApplyPermissionRoles() override;

    int OnDataInitEvent(VMSAppEvent* event) override;

signals:
    void signalDownLoadStar(long devid, uint chn, const char* strDst, const char* szKey);
    void SignalReconnect(uint devId);
    void SignalDevLogin(uint devId);
    void SignalChannelStatusChanged(void* list);
    void SignalPreviewGroupTreeInit();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* m_devManagerForm = nullptr;
};
