#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;

// Title bar of the event dock: the blinking alarm button, the latest event's text, switches
// for alarm sound, alarm preview and paused updates, and pin, maximise and direction buttons.
class EQATitleBar : public QWidget
{
    Q_OBJECT
public:
    enum PinState { Pinned = 0, Unpinned = 1, Mini = 2 };
    static constexpr int BlinkIntervalMs = 120;

    explicit EQATitleBar(QWidget* parent = nullptr);

    void SetPinState(int state);
    int GetPinState() const { return m_pinState; }
    void SetUpState(bool up);
    bool IsUpState() const { return m_upState; }
    // Starts the nine blink frames again from the first.
    void RestartBlink();
    int BlinkFrame() const { return m_blinkFrame; }
    bool IsBlinking() const;

signals:
    void OnClose();
    void OnPin(bool);
    void OnMaxmize();
    void OnBatch();
    void OnClear();
    void OnStopAudio();
    void OnAlarmPreview(bool);
    void OnDirection();
    void OnStopAlarmUpdate(bool);

public slots:
    void OnPinInt();
    void handleTimeout();
    void OnEvtData(QString str);
    void OnMsgCleared();
    void OnLinkageActionChanged(int a);
    void OnAudio(bool checked);
    void OnSlotAlarmPreview(bool checked);
    void OnSlotDirection(bool checked);
    void OnSlotPopupShow();
    void OnSlotAlarmUpdate(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pinState = Unpinned;
    bool m_upState = false;
    int m_blinkFrame = 0;
    QList<QIcon> m_blinkIcons;
    QTimer* m_blinkTimer;
    QToolButton* m_btnAlarm;
    QToolButton* m_btnBatch;
    QToolButton* m_btnClear;
    QCheckBox* m_btnAudio;
    QCheckBox* m_btnPreview;
    QCheckBox* m_btnStopUpdate;
    QToolButton* m_btnPopup = nullptr;
    QLabel* m_lblEvent;
    QPushButton* m_btnPin;
    QPushButton* m_btnMaximize;
    QToolButton* m_btnDirection;
};
