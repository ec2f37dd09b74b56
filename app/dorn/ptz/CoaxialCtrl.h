#pragma once

// Always-on-top dialog that steers the analog cameras behind a recorder over their coaxial
// cable: one coaxial-control record per key press and release, for one channel or all of them.

#include <SightInfra/FrameLessDialog.h>

class IVMSDataDEV;

class CoaxialCtrl : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit CoaxialCtrl(QWidget* parent = nullptr);
    ~CoaxialCtrl() override;

    // The dialog's own device record; the live page copies the window's device into it
    // (IVMSData::Copy, mode 1) or calls SetDevice.
    IVMSDataDEV* GetDevice() const { return m_device; }
    void SetDevice(const IVMSDataDEV* dev);
    // 0-based channel index to select in the list (-1 none).
    void SetSelectedChannel(int channelIndex) { m_selectedChannel = channelIndex; }
    int GetSelectedChannel() const { return m_selectedChannel; }

    // Opens the recorder (closing an earlier connection), reads its channel order and abilities
    // and fills the channel list.
    void LoadDevice();
    // Makes the entry of the selected channel current.
    void SelectChannel();

public slots:
    void OnClose() override;

private:
    IVMSDataDEV* m_device = nullptr;
    int m_selectedChannel = -1;
};
