#pragma once

// The tool bar of the live page's cells: a bit-rate label at the left and up to thirteen small
// buttons packed from the right edge. It records, snapshots, listens, zooms and closes through
// its own panel grid control; every action that needs the device or the user's rights goes to
// the page by a signal, and the page answers through the setters. The page makes one per page
// and hands it to the video panel, which moves it from cell to cell.

#include <SightInfra/GridToolBar.h>
#include <SightInfra/VideoPanel.h>

#include <SightCore/VMSDataPreAction.h>

#include <QPointer>

class PanelGridControl;
class QLabel;
class QToolButton;

class SubWinToolbar : public INFRA::GridToolBar
{
    Q_OBJECT
public:
    explicit SubWinToolbar(QWidget* parent = nullptr);
    ~SubWinToolbar() override;

    // Slot width of the right-packed buttons.
    static constexpr int SlotWidth = 22;

    void Attach(INFRA::VideoPanelGrid* cell) override;

    void UpdateStreamInfo(INFRA::VideoPanelGrid* cell) override;
    void QuerySmartLight(INFRA::VideoPanelGrid* cell) override;
    void QueryTalkChannel(INFRA::VideoPanelGrid* cell) override;
    void QueryStitching(INFRA::VideoPanelGrid* cell) override;
    void QueryWhiteLight(INFRA::VideoPanelGrid* cell) override;
    void StopWhiteLightPoll() override;
    void StartAlarmOutPoll(INFRA::VideoPanelGrid* cell) override;
    void StopAlarmOutPoll() override;
    void QueryAlarmOut(INFRA::VideoPanelGrid* cell) override;
    void UpdateFisheye(INFRA::VideoPanelGrid* cell) override;
    void UpdateInstantPlayback(INFRA::VideoPanelGrid* cell) override;
    void QueryListen(INFRA::VideoPanelGrid* cell) override;
    void QueryPermission(INFRA::VideoPanelGrid* cell) override;

    // Answers of the page.
    void SetSnapshotAllowed(bool on) { m_allowSnapshot = on; }
    void SetRecordAllowed(bool on) { m_allowRecord = on; }
    void SetListenSupport(bool on) { m_supportListen = on; }
    bool IsListenSupported() const { return m_supportListen; }
    void SetTalkChannelSupport(bool on);
    void SetStitchingSupport(bool on);
    void SetAlarmOutSupport(bool on);
    void SetAlarmOutChecked(bool on);
    void SetWhiteLightState(int warningLightOn, int sirenOn, bool warningLightSupported, bool sirenSupported);
    void SetSmartLightMode(int mode);
    int SmartLightMode() const { return m_smartLightMode; }
    // Packs the buttons and the label for the current width.
    void Relayout();
    // The page applies a capability or permission answer for cell only while the tool bar sits
    // on that cell or is hidden; an answer for another cell is dropped.
    bool AcceptsAnswerFor(const INFRA::VideoGrid* cell) const;

    QSize sizeHint() const override;
    INFRA::VideoGrid* Grid() const { return m_grid.data(); }
    INFRA::VideoGrid* LastGrid() const { return m_lastGrid.data(); }
    PanelGridControl* GridControl() const { return m_gridControl; }
    QLabel* SpeedLabel() const { return m_labelShowSpeed; }
    // The label text for a cell's record: "%1 %2Kbps" (stream prefix M-, S-, T-; kbit/s).
    static QString BitrateText(int realStream, qint64 bitRate);
    bool IsLightPolling() const { return m_lightPollTimer != 0; }
    bool IsAlarmOutPolling() const { return m_alarmOutPollTimer != 0; }
    // Fires the timers' work at once (what the 2000 ms polls and the 1000 ms label do).
    void PollNow();

    // Per-cell action memory (the setting "restore/preview"): what a cell of a device channel
    // and stream had on. The page does not use it; the tool bar keeps it for restoring cells.
    void LoadActions();
    IVMSDataPreAction* FindAction();
    // kind 0 recording, 2 listening of the attached cell's memory (only when flag is set).
    bool QueryAction(int kind, bool flag);
    void RestoreActions(INFRA::VideoGrid* cell);
    void SaveActions(int action, INFRA::VideoGrid* cell);
    void OnActionDone(int action, INFRA::VideoGrid* cell);
    const QList<IVMSDataPreAction>& Actions() const { return m_actions; }

    QToolButton *m_btnRecord, *m_btnCapture, *m_btnListen, *m_btnSpeak, *m_btnSpeakChn, *m_btnZoom, *m_btnClose,
        *m_btnIPCSmartLight, *m_btnFaceSnapshot, *m_btnWarnningLight, *m_btnWhistle, *m_btnStitching, *m_btnAlarmOut,
        *m_btnInstantPlayback;

    bool m_supportTalk = true;
    bool m_supportTalkChannel = false;
    bool m_supportWarningLight = false;
    bool m_supportWhistle = false;
    bool m_supportStitching = false;
    bool m_supportAlarmOut = false;
    bool m_showFaceSnapshot = false;
    bool m_channelLights = false;

signals:
    void mouseLeave();
    void mouseMove();
    void SignalGridAction(INFRA::VideoGrid* cell, int action);
    void SingalTalk(INFRA::VideoGrid* cell, bool open, int action);
    void SingalCloseBefore(INFRA::VideoGrid* cell);
    void SingalStitching(INFRA::VideoGrid* cell, bool open);
    void SignalSmartLight(INFRA::VideoGrid* cell);
    void SignalGetSmartLightMode(INFRA::VideoGrid* cell);
    void SignalWarnningLight(INFRA::VideoGrid* cell);
    void SignalWhistle(INFRA::VideoGrid* cell);
    void SignalGetWarnningLightWhistle(INFRA::VideoGrid* cell);
    void SignalGetImageStitchingSupport(INFRA::VideoGrid* cell);
    void SignalGetAlarmOutSupport(INFRA::VideoGrid* cell);
    void SignalSetAlarmOut(INFRA::VideoGrid* cell);
    void SignalGetAlarmOutStatus(INFRA::VideoGrid* cell);
    void SignalInstantPlayback(INFRA::VideoGrid* cell);
    void SignalGetListenSupport(INFRA::VideoGrid* cell);
    void SignalVerifyUserPermission(INFRA::VideoGrid* cell);

public slots:
    void on_btnRecord_clicked(bool checked);
    void on_btnCapture_clicked();
    void on_btnListen_clicked(bool checked);
    void on_btnSpeak_clicked(bool checked);
    void on_btnSpeakChn_clicked(bool checked);
    void on_btnZoom_clicked(bool checked);
    void on_btnClose_clicked();
    void on_btnIPCSmartLight_clicked(bool checked);
    void on_btnFaceSnapshot_clicked(bool checked);
    void OnWarningLight(bool checked);
    void OnWhistle(bool checked);
    void On_btnStitching(bool checked);
    void On_btnAlarmOut();
    void On_btnInstantPlayback();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void DoGridAction(int action, bool checked);
    void RefreshStates();
    void UpdateTalkButtons(IVMSDataPanelGrid* record);
    void UpdateLabel(INFRA::VideoGrid* cell);

    QLabel* m_labelShowSpeed;
    int m_smartLightMode = -1;
    int m_bitrateTimer = 0;
    int m_hideTimer = 0;
    int m_lightPollTimer = 0;
    int m_alarmOutPollTimer = 0;
    bool m_supportListen = true;
    bool m_appliedTalkChannel = false;
    bool m_allowSnapshot = false;
    bool m_allowRecord = false;
    QPointer<INFRA::VideoGrid> m_grid;
    QPointer<INFRA::VideoGrid> m_lastGrid;
    PanelGridControl* m_gridControl;
    QList<IVMSDataPreAction> m_actions;
};
