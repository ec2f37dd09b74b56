#pragma once

// Always-on-top dialog that steers the analog cameras behind a recorder over their coaxial
// cable: one coaxial-control record per key press and release, for one channel or all of them.
// Every device call (the open, the key records, the close) runs on the dialog's own line, a
// thread that takes them one after another in the order given, so a press always reaches the
// device before its release and a slow device never holds the UI thread.

#include <SightInfra/FrameLessDialog.h>

#include <QtGlobal>

class IVMSDataDEV;
class QComboBox;
class QLabel;
class QThread;
class QToolButton;
class CoaxialLine;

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

    // Fills the channel list from the device's channel order and abilities, and opens the
    // recorder on the line (closing an earlier connection first); IsConnected follows when the
    // open has answered.
    void LoadDevice();
    // Makes the entry of the selected channel current.
    void SelectChannel();

    // The last open succeeded and the dialog has not closed the connection since.
    bool IsConnected() const { return m_connected; }
    QComboBox* ChannelList() const { return m_channels; }

signals:
    // On the UI thread when an open answered or the connection was closed.
    void connectionChanged(bool connected);

public slots:
    void OnClose() override;
    void onBtnClicked();
    void onBtnPressed();
    void onBtnRelease();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Send(QObject* key, bool press);
    void CloseConnection();
    void Retranslate();

    void OnOpened(unsigned serial, bool ok);

    QThread* m_thread = nullptr;
    CoaxialLine* m_line = nullptr; // lives on m_thread
    // Counts the opens and closes asked for: only the answer of the last open counts.
    unsigned m_serial = 0;
    bool m_connected = false;
    IVMSDataDEV* m_device = nullptr;
    int m_selectedChannel = -1;
    quint64 m_channelOrder = 0;
    int m_analogCount = 0;

    QLabel *m_channelLabel = nullptr, *m_zoomLabel = nullptr, *m_focusLabel = nullptr, *m_irisLabel = nullptr;
    QComboBox* m_channels = nullptr;

public:
    QLabel* m_labelLine = nullptr;
    QToolButton *m_btnTop = nullptr, *m_btnCenter = nullptr, *m_btnLeft = nullptr, *m_btnRight = nullptr,
                *m_btnBottom = nullptr, *m_btnZoomPlus = nullptr, *m_btnZoomMinus = nullptr, *m_btnFocusPlus = nullptr,
                *m_btnFocusMinus = nullptr, *m_btnIrisPlus = nullptr, *m_btnIrisMinus = nullptr;
};
