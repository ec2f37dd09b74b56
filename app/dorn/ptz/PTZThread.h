#pragma once

// Opens the device connection of one channel, reads its PTZ configuration and abilities, and
// reports once through its result signal: code 0 ready (value1 1 for an "onvif" device), 1 failed.

#include <KelBase/CKelThread.h>
#include <KelBase/IKelSignal.h>
#include <KelConfig/CKelPtzAdvCfg.h>

#include <atomic>
#include <memory>

class IVMSDataCHN;

class PTZThread : public CKelThread
{
public:
    explicit PTZThread(IVMSDataCHN* channel);
    ~PTZThread() override;

    IKelSignal& ResultSignal() { return m_signal; }
    IVMSDataCHN* GetChannel() const { return m_channel; }
    // The record lives as long as the last holder: the worker, the manager's connection or the
    // panel that read it.
    std::shared_ptr<CKelPtzAdvCfg> GetRecord() const { return m_record; }
    void* GetHandle() const { return m_handle; }
    bool IsFinished() const { return m_finished; }
    void SetFinished() { m_finished = true; }
    bool Has3D() const { return m_3d; }
    bool HasWiper() const { return m_wiper; }

protected:
    int OnThread() override;

private:
    bool CheckPTZ();
    bool ReadConfig(int command);
    void ReadChannelAbility(unsigned deviceId);

    IVMSDataCHN* m_channel = nullptr;
    std::shared_ptr<CKelPtzAdvCfg> m_record;
    void* m_handle = nullptr;
    IKelSignal m_signal;
    std::atomic<bool> m_finished{false};
    bool m_3d = false, m_wiper = false;
};
