#pragma once

#include <SightInfra/FrameLessDialog.h>

#include <QByteArray>
#include <QPointer>

#include <memory>

class CKelChannelsName;
class IKelCallback;
class IVMSData;
class IVMSDataDEV;
class IVMSDataPanelGrid;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace INFRA {
class BusyLoading;
class VideoDisplayPanel;
}

// Quick live preview of one channel: of a managed device (257), of a channel group's video item
// (770) or of a device found by the LAN search (259). A channel list, a main/sub stream choice
// and, when the device refuses the stored credentials, a login row for others. The device is
// opened off the UI thread (channel names) before the cell plays.
class PreviewForm : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit PreviewForm(QWidget* parent = nullptr);
    ~PreviewForm() override;

    // 0 when an object is shown afterwards, -1 otherwise.
    int SetPreviewData(IVMSData* data, bool reload, bool quiet);
    uint GetDeviceId() const { return m_deviceId; }
    void SetChannelIndex(int index) { m_preferredChannel = index; }
    // 0 when the open was started, -1 when nothing could be; a negative stream: the radio buttons'.
    int StartView(int stream);
    // The background part of an open (busy overlay's worker).
    int OnDeviceOpen();

    // What the cell was given to play and the window's title (for checks).
    QByteArray StreamUrl() const { return m_streamUrl; }
    int PlayingIndex() const { return m_playingIndex; }
    int PlayingStream() const { return m_playingStream; }
    QComboBox* ChannelList() const { return m_channels; }
    INFRA::VideoDisplayPanel* Panel() const { return m_panel; }
    bool IsLoginRowShown() const;
    bool HasFixedCredentials() const { return m_fixedCredentials; }

    // Settings saved elsewhere: 3 (the video options) goes to the cell's player. 0, or -1 when
    // there is no panel.
    int OnConfigChanged(unsigned code);

    // The key of an open failure's text ("" for codes without one).
    static const char* LoginErrorKey(int code);
    // A stream URL handed on: the mask "*****" becomes the password; with no password, the user
    // name's "&" and an empty ":" before "@" go.
    static QByteArray FinishStreamUrl(QByteArray url, const QByteArray& user, const QByteArray& password);
    // The live address of the private protocol: channel 1-based, stream 1 main, 2 sub.
    static QByteArray LiveUrl(const QString& host, int port, int channel, int stream);

signals:
    int ShowNotifyWindow(int err);
    void UpdateDevPwd(uint id, IVMSDataDEV* data);
    void ShowDevChannels(int err);
    void SignalDeviceKeyChanged(uint devid);
    void SignalSubDevChanged(uint devid);

public slots:
    void OnClose() override;
    void OnRadioButtonClicked();
    void OnRadioButton2Clicked();
    void OnBtnLoginClicked();
    int OnShowNotifyWindow(int err);
    int OncurrentIndexChanged(int index);
    void OnShowDevChannels(int err);
    void OnDeviceKeyChanged(uint devid);
    void OnSubDevChanged(uint devid);
    void OnDelayLoading();
    void OnOpenResult(int result);

protected:
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int SelectedStream() const;
    void ShowLoginRow(bool show);
    void CloseView(bool closing);
    void SwitchStream(int stream);
    void ReleaseShown();
    QString ChannelText(int index, const QString& name) const;
    IVMSDataDEV* ShownDevice() const;
    void StopWaiting();
    int RunOpen(void*) { return OnDeviceOpen(); }

    // Form.
    QLabel* m_labelUserName = nullptr;
    QLineEdit* m_lineEditUserName = nullptr;
    QLabel* m_labelPassword = nullptr;
    QLineEdit* m_lineEditPassword = nullptr;
    QPushButton* m_btnLogin = nullptr;
    QWidget* m_widgetView = nullptr;
    QRadioButton* m_mainStream = nullptr;
    QRadioButton* m_subStream = nullptr;
    QComboBox* m_channels = nullptr;
    QLabel* m_labelTips = nullptr;

    INFRA::VideoDisplayPanel* m_panel = nullptr;
    IVMSData* m_shown = nullptr;
    IVMSDataDEV* m_itemDevice = nullptr;
    QByteArray m_displayName, m_user, m_password;
    uint m_pendingSearchId = 0;
    int m_playingIndex = -1;
    int m_playingStream = -1;
    bool m_fixedCredentials = false;
    uint m_deviceId = 0;
    int m_preferredChannel = 0;
    QByteArray m_deviceUrl; // the device's connection address with credentials (never logged)
    QByteArray m_accessKey;
    QByteArray m_streamUrl;
    QString m_title;
    bool m_filling = false;
    QPointer<INFRA::BusyLoading> m_busy;
    QPointer<INFRA::BusyLoading> m_openBusy;
    int m_waitTimer = 0;
    std::unique_ptr<CKelChannelsName> m_channelNames;
    std::unique_ptr<IKelCallback> m_configCallback;
    bool m_started = false;
};
