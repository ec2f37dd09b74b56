#pragma once

#include "core/DornDispatcher.h"
#include "devices/DevNodeCreator.h"

#include <KelBase/IKelCallback.h>
#include <SightInfra/PageBase.h>

#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class DeviceChanWidget;
class KelSliderWithTooltip;
class QLabel;
class QMovie;
class QToolButton;

// Talk-capable devices (NVRs and IPS devices with talk, ability 15) and their IPS channels.
class TADevNodeCreator : public DevNodeCreator
{
public:
    IVMSDataDevNode* CreateNode(IVMSDataDEV* device) override;
    bool AcceptIpsChannel(IVMSDataDEV* device, IVMSData* channel) override;
};

// The talk picture: a moving picture while talking, a still one otherwise.
class ImageSwitcher : public QWidget
{
    Q_OBJECT
public:
    explicit ImageSwitcher(QWidget* parent = nullptr);

    bool ShowMovie(const QString& path);
    bool ShowPixmap(const QString& path);
    virtual bool SwitchImage(bool on);
    QMovie* Movie() const { return m_movie; }
    QLabel* Label() const { return m_label; }
    // Where the picture shown is drawn, in the switcher's coordinates (empty without one).
    QRect PictureRect() const;

public slots:
    void Clear();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QMovie* m_movie = nullptr;
};

// Two-way talk tab of the audio page: one talk-capable channel at a time through the client's
// shared talk thread; the computer's microphone goes to the device and the device's sound to the
// speakers. Ends a broadcast or a live cell's listening first, after the operator agrees.
class PageTwowayAudio : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    static constexpr const char* DefaultKey = "5274093816502947";
    // Polls of the shared talk's state after a stop, and the pause between them.
    static constexpr int StopPolls = 5;
    static constexpr int StopPollMs = 300;

    PageTwowayAudio(int pageId, QWidget* parent = nullptr);
    ~PageTwowayAudio() override;

    bool IsTalking() const { return m_talking; }
    unsigned TalkDeviceId() const { return m_talkDevId; }
    const QString& ChannelName() const { return m_chnName; }
    void SetChannelName(const QString& name) { m_chnName = name; }
    bool IsMicMuted() const { return m_micMuted; }
    bool IsSpeakerMuted() const { return m_speakerMuted; }
    // Whether a start waits for the previous talk to end.
    bool IsWaitingForStop() const { return m_waitTimer.isActive(); }
    DeviceChanWidget* Picker() const { return m_picker; }
    ImageSwitcher* Image() const { return m_image; }

    // The talk address of a channel of a device as the tab opens it (channel 0 for a device with
    // one video channel; "/ips" after it for an IPS channel).
    static QByteArray TalkUrlOf(const class IVMSDataDEV& device, int chnIndex, bool ipsChannel);

signals:
    void sigStartTalk(uint devid, uint chnid, bool bIpsChn);
    void sigStopBroadcast();

public slots:
    void StartTalk(uint devId, uint chnIndex, bool ipsChannel);
    void StopTalk();
    void OnTalkClicked();
    void OnChannelDoubleClicked(const QModelIndex& index);
    void OnDeviceDeleted(uint devId);
    void SetSpeakerMuted(bool muted);
    void SetMicMuted(bool muted);
    void OnTalkFailed(int code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Request
    {
        unsigned devId = 0;
        int chnIndex = 0;
        bool ips = false;
    };
    static int OnTalkNotice(void* context, unsigned code, void* p1, void* p2, void* p3);
    void BuildForm();
    bool IsTalkBusy();
    void PollStopped();
    void OpenTalk(const Request& request);
    void SetTalking(bool on);
    void UpdateSpeakerButton(bool on);
    void UpdateMicButton(bool on);
    void UpdateTalkButton(bool on);

    bool m_talking = false;
    bool m_micMuted = false;
    bool m_speakerMuted = false;
    unsigned m_talkDevId = 0;
    QString m_chnName;
    QByteArray m_talkUrl; // the talk this tab opened
    std::unique_ptr<IKelCallback> m_callback;
    Request m_pending;
    int m_polls = 0;
    QTimer m_waitTimer;

    DeviceChanWidget* m_picker = nullptr;
    QLabel* m_labChan = nullptr;
    ImageSwitcher* m_image = nullptr;
    QLabel* m_labInfo = nullptr;
    QLabel* m_labTip = nullptr;
    QToolButton* m_btnSpeaker = nullptr;
    KelSliderWithTooltip* m_sliderSpeaker = nullptr;
    QToolButton* m_btnTalk = nullptr;
    QToolButton* m_btnMic = nullptr;
    KelSliderWithTooltip* m_sliderMic = nullptr;
};
