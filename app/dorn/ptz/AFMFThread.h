#pragma once

// Reads the auto-focus state and auto-iris capability of a channel (mode 0), or writes its focus
// value (mode 1). Reports once: code 0 read (value1 focus, value2 mask), 1 failed, 2 written.

#include <KelBase/CKelThread.h>
#include <KelBase/IKelSignal.h>

#include <atomic>
#include <cstdint>

class IVMSDataCHN;

class AFMFThread : public CKelThread
{
public:
    AFMFThread(IVMSDataCHN* channel, int mode);
    ~AFMFThread() override;

    IKelSignal& ResultSignal() { return m_signal; }
    IVMSDataCHN* GetChannel() const { return m_channel; }
    bool IsFinished() const { return m_finished; }
    void SetFinished() { m_finished = true; }
    void SetFocusValue(int value) { m_focus = uint8_t(value); }
    bool AutoIris() const { return m_autoIris; }
    int Mode() const { return m_mode; }

protected:
    int OnThread() override;

private:
    std::atomic<bool> m_finished{false};
    IVMSDataCHN* m_channel = nullptr;
    IKelSignal m_signal;
    void* m_handle = nullptr;
    int m_mode = 0;
    uint8_t m_focus = 0;
    bool m_autoIris = false;
};
