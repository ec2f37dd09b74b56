#pragma once

#include <KelBase/IKelRef.h>
#include <KelBase/KelRefPtr.h>

#include <QWidget>

#include <functional>

class CKelFileDescList;
class CKelString;
class IKelFSSearchParam;
class IKelSignal;
class IVMSDataDEV;
class IVMSEvent;
namespace INFRA {
class FrameLessDialog;
}

// One operation on the recordings of an event's span (device, channel, start to end): play
// them, hand them to a listener or download them. Made for one event, run once (Run), then
// the caller drops its reference; a run that reached its record search keeps itself alive
// until AfterProcess has finished on the UI thread.
class EventVideoOPT : public QWidget, public IKelRef
{
    Q_OBJECT
public:
    // Runs a dialog of these operations (clip player, format choice) and gives its result.
    // Tests install their own.
    using DialogRunner = std::function<int(INFRA::FrameLessDialog* dialog, int showMode)>;
    static void SetDialogRunner(DialogRunner runner);
    static int RunDialog(INFRA::FrameLessDialog* dialog, int showMode);

    // The first group video item (in group order) of the event's device and channel; both 0
    // when none.
    static void FindEventGroupItem(const IVMSEvent* event, unsigned& itemId, unsigned& groupId);
    // The search window of an event: whole seconds, at least one second long. Times in ms.
    static void SearchWindow(qint64 startMs, qint64 endMs, qint64& fromMs, qint64& toMs);

    IVMSEvent* GetEvent() const { return m_event.Get(); }
    IVMSDataDEV* GetDevice() const { return m_device.Get(); }
    CKelFileDescList* GetFileList() const { return m_files; }

    virtual int Run(void* arg);
    virtual int OnProcess(void* arg) = 0;
    virtual int CheckPermission();
    virtual int Prepare();
    virtual int AfterProcess(int result);

protected:
    explicit EventVideoOPT(IVMSEvent* event);
    ~EventVideoOPT() override;
    int CheckRight(int right);
    // The record search of the event's window on the device: the device kind's own search for
    // IoT and "onvif" devices, the plain search for the others.
    int SearchRecords();
    // The kinds' searches (EventVideoKinds.cpp): the files found are appended to out. 0, -1 when
    // the device cannot be reached that way, or the device's code.
    static int SearchByCgi(IKelFSSearchParam* param, IVMSDataDEV* dev, CKelFileDescList* out);
    static int SearchByOnvif(IKelFSSearchParam* param, IVMSDataDEV* dev, CKelFileDescList* out);
    // Drops the reference Run took for the background step.
    void FinishRun();

    KelRefPtr<IVMSEvent> m_event;
    KelRefPtr<IVMSDataDEV> m_device;
    CKelFileDescList* m_files = nullptr;
    bool m_running = false;
};

class EventVideoPlayback : public EventVideoOPT
{
    Q_OBJECT
public:
    static EventVideoPlayback* Create(IVMSEvent* event) { return new EventVideoPlayback(event); }
    int OnProcess(void* arg) override;
    int AfterProcess(int result) override;
    // The clip player's caption for the event.
    static QString PlayerTitle(const IVMSEvent* event);

protected:
    explicit EventVideoPlayback(IVMSEvent* event) : EventVideoOPT(event) {}
};

// Hands the found recordings to the callbacks attached to GetResultSignal: Commit(null, 0,
// device, file list), both valid during the call only.
class EventVideoSearch : public EventVideoOPT
{
    Q_OBJECT
public:
    static EventVideoSearch* Create(IVMSEvent* event) { return new EventVideoSearch(event); }
    IKelSignal* GetResultSignal() const { return m_signal; }
    int OnProcess(void* arg) override;
    int AfterProcess(int result) override;

protected:
    explicit EventVideoSearch(IVMSEvent* event);
    ~EventVideoSearch() override;
    IKelSignal* m_signal = nullptr;
};
