#include "SysConfigPage.h"

#include <KelBase/IKelCallback.h>
#include <KelBase/IKelSignal.h>

namespace {

IKelSignal& ConfigSignal()
{
    static IKelSignal signal;
    return signal;
}

} // namespace

int SysConfigPage::AttachConfigSignal(IKelCallback* holder, SignalFn fn)
{
    // Only the holder's own trampoline is meaningful for a holder.
    if (!holder || fn != &IKelCallback::OnSignal)
        return -1;
    return ConfigSignal().Attach(holder);
}

int SysConfigPage::DetachConfigSignal(IKelCallback* holder, SignalFn fn)
{
    if (!holder || fn != &IKelCallback::OnSignal)
        return -1;
    return ConfigSignal().Detach(holder);
}

int SysConfigPage::NotifyConfigChanged(int pageId)
{
    return ConfigSignal().Commit(nullptr, unsigned(pageId));
}
