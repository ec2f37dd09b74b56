#pragma once

#include <QObject>
#include <QVector>

class IKelCallback;
class SysConfig;

// Base of the settings window's page controllers, and the client-wide settings-changed signal.
//
// A controller binds the controls of one page of its window's form to one option record of the
// option store, which every window's controller of that page id shares. After a save it refills
// its twins in the other open windows (Propagate) and commits the signal with its page id
// (Commit): every attached callback is then called at once, on the UI thread, with the id as code
// and null arguments. The signal's static calls are kept apart from the window so that players
// linked into other programs can listen without the client's core.
class SysConfigPage : public QObject
{
    Q_OBJECT
public:
    enum PageId {
        EmailPage = 0,
        FilePage = 1,
        PlaybackPage = 2,
        VideoPage = 3,
        CommonPage = 4,
        ToolbarPage = 5,
        AlarmPage = 6,
        ExportImportPage = 7,
    };

    // Joins the page registry; owner (the settings window) is borrowed.
    SysConfigPage(int pageId, SysConfig* owner);
    ~SysConfigPage() override;

    int GetPageId() const { return m_pageId; }
    SysConfig* GetOwner() const { return m_owner; }

    // Controls from the stored record.
    virtual void Reload();
    // The page comes to the front.
    virtual void ShowPage();
    // 0 saved, -1 failed; other values: the page told the operator itself.
    virtual int Save();
    // Stored record back to the store's defaults, shown.
    virtual void Restore();
    // With warn, a toast when the controls differ from the stored record.
    virtual void CheckLeave(bool warn);
    // Controls from record (the page's own option type), or from the stored record for null.
    virtual void FillForm(const void* record);
    // Controls into record, or into the stored record for null.
    virtual void ReadForm(void* record);
    // The same page of every other window shows the stored record.
    virtual void Propagate();
    // The settings-changed signal with this page's id; the number of callbacks called.
    virtual int Commit();

    // fn is the holder's member IKelCallback::OnSignal; the holder is borrowed until detached.
    using SignalFn = int (*)(void* holder, unsigned code, void* p1, void* p2, void* p3);
    static int AttachConfigSignal(IKelCallback* holder, SignalFn fn);
    static int DetachConfigSignal(IKelCallback* holder, SignalFn fn);
    // The number of callbacks called.
    static int NotifyConfigChanged(int pageId);

    // Out of the registry (first match); a window does this for its pages before it goes.
    static void Unregister(SysConfigPage* page);
    // Every registered controller, in construction order.
    static QVector<SysConfigPage*> RegisteredPages();

protected:
    // The save sequence: controls into the stored record, save, propagate, commit; the save's
    // result.
    int SaveSequence();
    // The unsaved-changes toast for the page whose title key is given.
    static void WarnUnsaved(const char* titleKey);

    // The stored record this page edits (owned by the option store); null for pages without one.
    void* m_option = nullptr;

private:
    // What a record of this page's type saves; -1 without a record.
    virtual int SaveRecord() { return -1; }

    const int m_pageId;
    SysConfig* const m_owner;
};
