#pragma once

#include <atomic>

class IVMSDataDEV;

// One firmware upgrade job of a device: the device (one reference), its connection, the kind
// (0 local file, 1 cloud), the state and the percentage that the engine copies into the device.
// States: -11 created, -10 the start failed, -6 running, -5 failed, -4 cloud upgrade requested,
// 0 done, 7 a cloud upgrade that stays at 50 %. State and percentage are read and written
// atomically: the local job's progress comes on an engine thread.
class IDeviceUpdater
{
public:
    enum State : int {
        Created = -11,
        StartFailed = -10,
        Running = -6,
        Failed = -5,
        CloudRequested = -4,
        Done = 0,
        CloudStalled = 7,
    };

    explicit IDeviceUpdater(IVMSDataDEV* device);
    virtual ~IDeviceUpdater();
    IDeviceUpdater(const IDeviceUpdater&) = delete;
    IDeviceUpdater& operator=(const IDeviceUpdater&) = delete;

    virtual void AttachDevice(IVMSDataDEV* device);
    virtual int UpdateProgress();
    // file: the path in the local 8-bit code page (local jobs only).
    virtual int Start(const char* file);
    virtual int Reboot();
    virtual int Stop();
    // The start still reaches the device on a thread of its own: the job is not to be polled,
    // stopped or ended yet.
    virtual bool IsStarting() const { return false; }
    // A polling pass asks the job's progress (outside the engine's lock).
    bool InPass() const { return m_inPass; }
    void SetInPass(bool inPass) { m_inPass = inPass; }

    static bool IsFinished(int state);

    IVMSDataDEV* GetDevice() const { return m_device; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    int GetPercent() const { return m_percent; }
    void SetPercent(int percent) { m_percent = percent; }

protected:
    // Frees what the kind holds before the connection closes (a running transfer uses it).
    virtual void ReleaseRecord() {}
    void CloseConnection();

    IVMSDataDEV* m_device = nullptr;
    void* m_connection = nullptr;
    int m_kind = 0;
    std::atomic<int> m_state{Created};
    std::atomic<int> m_percent{0};
    std::atomic<bool> m_inPass{false};
};
