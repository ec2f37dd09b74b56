#pragma once

class IKelCallback;

// The client-wide settings-changed signal. A settings page that saved its values calls
// NotifyConfigChanged with its page id (3 = video settings); every attached callback is then
// called on that thread with the id as code and null arguments. Kept apart from the pages so
// that players linked into other programs can listen without the client's core.
class SysConfigPage
{
public:
    enum PageId { VideoPage = 3 };

    // fn is the holder's member IKelCallback::OnSignal; the holder is borrowed until detached.
    using SignalFn = int (*)(void* holder, unsigned code, void* p1, void* p2, void* p3);
    static int AttachConfigSignal(IKelCallback* holder, SignalFn fn);
    static int DetachConfigSignal(IKelCallback* holder, SignalFn fn);
    // The number of callbacks called.
    static int NotifyConfigChanged(int pageId);
};
