#pragma once

#include <QString>

// The calls the control panel makes on a live page of the preview module, beyond those of
// INFRA::PageBase. Its slots (OnReconnect(uint), OnDevLogin(uint), OnChannelStatusChanged(void*))
// and signals (SignalGroupTreeInit(), SignalViewUpdate(int)) are connected by name.
class ILivePage
{
public:
    virtual ~ILivePage() = default;
    // The monitor the page is bound to.
    virtual void SetBindScreenNo(int screenNo) = 0;
    virtual void SetScreen(const QString& screenName) = 0;
    virtual int InitData(int metaId) = 0;
    // A page created after the data initialisation gets it from the next ready event.
    virtual void SetLatePage(bool late) = 0;
};
