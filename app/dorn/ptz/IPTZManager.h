#pragma once

// The PTZ panel's device connection and its workers: holds the connection of the bound channel
// (channel, handle, configuration record), reads and writes PTZ configuration over it, sends PTZ
// commands, and deletes finished workers on its own thread ("PTZManager", every 100 ms).
//
// Worker results arrive on the workers' threads; what they change of the panel is handed to the
// UI thread. A report of a worker that is not the panel's current channel installs nothing, and
// a late failure leaves alone a connection that another worker installed. The reads, writes and
// commands block their caller for the device's time-out at most: the panel calls them off the UI
// thread.

#include <KelBase/CKelMutex.h>
#include <KelBase/CKelThread.h>
#include <KelConfig/CKelPtzAdvCfg.h>

#include <QString>

#include <list>
#include <atomic>
#include <memory>

class AFMFThread;
class IVMSDataCHN;
class PTZThread;
class PTZWidget;

class IPTZManager : public CKelThread
{
public:
    explicit IPTZManager(PTZWidget* panel);
    ~IPTZManager() override;

    PTZThread* FindPTZThread(const QString& key, int channelIndex);
    void AddPTZThread(const QString& key, int channelIndex, PTZThread* worker);
    AFMFThread* FindAFMFThread(const QString& key, int channelIndex);
    void AddAFMFThread(const QString& key, int channelIndex, AFMFThread* worker);
    // Creates, lists and starts the workers of a channel unless unfinished ones exist.
    void OpenChannel(const QString& key, IVMSDataCHN* channel);

    // Reads into the connection record; the record, or null (no connection or a failed read).
    std::shared_ptr<CKelPtzAdvCfg> ReadPresets();
    std::shared_ptr<CKelPtzAdvCfg> ReadTours();
    // One write each with the record the panel filled; true when the device took it.
    bool SetPreset(CKelPtzAdvCfg* record);
    bool SaveTour(CKelPtzAdvCfg* record);
    bool DeletePreset(CKelPtzAdvCfg* record);
    bool DeleteTourPoint(CKelPtzAdvCfg* record);
    bool DeleteTour(CKelPtzAdvCfg* record);
    bool IsNewPTZ();
    // The record of the installed connection (null when none).
    std::shared_ptr<CKelPtzAdvCfg> ConnectionRecord();
    bool HasConnection();

    // Forgets the connection (and the current focus worker, so the next binding reads focus
    // anew); clearPanel: the panel gets an empty read.
    void ReleaseConnection(bool clearPanel);
    void SetFocusMode(int value, IVMSDataCHN* channel);
    bool SendPTZCommand(unsigned command, int p1, int p2, int p3, bool stop, const char* protocolName, void* player,
                        bool transparent);

    // Worker result handlers (the workers' threads).
    int OnPTZThreadDone(CKelObject* worker, unsigned code, void* value1, void* value2);
    int OnAFMFThreadDone(CKelObject* worker, unsigned code, void* value1, void* value2);

    // Number of workers not yet deleted (checks).
    int WorkerCount();

protected:
    int OnThread() override;

private:
    // binding: the connection generation the worker was started in. A release starts a new one;
    // a worker of an older generation installs nothing, whenever its report comes.
    struct PtzEntry
    {
        QString key;
        int channelIndex = 0;
        PTZThread* worker = nullptr;
        unsigned binding = 0;
    };
    struct FocusEntry
    {
        QString key;
        int channelIndex = 0;
        AFMFThread* worker = nullptr;
        unsigned binding = 0;
    };
    bool OfCurrentBinding(PTZThread* worker);
    bool OfCurrentBinding(AFMFThread* worker);
    void ReapFinishedThreads();
    void DeleteAllThreads();
    bool WriteConfig(int oldCommand, int newCommand, int code, CKelPtzAdvCfg* record);
    bool PresetWrite(int oldCommand, int newCommand, int code, CKelPtzAdvCfg* record);
    // The installed connection's record, 0-based channel and handle; false when none.
    bool TakeConnection(std::shared_ptr<CKelPtzAdvCfg>* record, int* channelIndex, void** handle);

    // m_connLock guards the connection's fields only and is never held over a device call, so
    // the UI thread can release or replace the connection while a call runs. m_ioLock is held
    // over each device call: a released worker (and its handle) is deleted only after the call
    // that took its handle has ended.
    CKelMutex m_connLock;
    CKelMutex m_ioLock;
    IVMSDataCHN* m_channel = nullptr;
    void* m_handle = nullptr;
    std::shared_ptr<CKelPtzAdvCfg> m_record;
    int m_ioTimeoutMs = 5000;
    PTZWidget* m_panel;
    CKelMutex m_ptzListLock;
    PTZThread* m_currentPtz = nullptr;
    CKelMutex m_currentPtzLock;
    AFMFThread* m_currentFocus = nullptr;
    CKelMutex m_currentFocusLock;
    // Changed by ReleaseConnection under both current-worker locks, so a report's check of its
    // binding and its install cannot straddle a release.
    std::atomic<unsigned> m_binding{0};
    std::list<PtzEntry> m_ptzList;
    CKelMutex m_focusListLock;
    std::list<FocusEntry> m_focusList;
};
