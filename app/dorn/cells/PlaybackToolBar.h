#pragma once

// The one bottom strip of the process's playback cells: snapshot, digital zoom, clip, fisheye
// and audio buttons and the bit rate of the picture. It is attached to whichever working cell
// the mouse entered and acts on that cell's controller; between uses it is hidden, detached
// and has no parent.

#include <QMap>
#include <QWidget>

class PlaybackActionCtrl;
class QAbstractButton;
class QLabel;
class QToolButton;

class PlaybackToolBar : public QWidget
{
    Q_OBJECT
public:
    enum ButtonId { BtnSnapshot = 1, BtnDigitalZoom = 2, BtnClipping = 3, BtnFisheye = 4, BtnAudio = 5 };
    // The bit-rate task: one at a time in the process, as there is one tool bar.
    static const char* const BitrateTaskName;

    PlaybackToolBar();
    ~PlaybackToolBar() override;

    void Attach(PlaybackActionCtrl* ctrl, QWidget* cell);
    void Detach();
    bool IsAttached() const;
    PlaybackActionCtrl* Controller() const { return m_ctrl; }

    void UpdateAction(int act);
    void RefreshButtons();
    void UpdateBitrateLabel();

    QToolButton* Button(int id) const { return m_buttons.value(id); }
    QLabel* BitrateLabel() const { return m_labBitrate; }
    bool IsBitrateTimerRunning() const { return m_timerId != -1; }
    // "%1%2Kbps(%3*%4)": the stream's prefix, kbit/s, width and height.
    static QString BitrateText(int streamKind, qint64 bitrate, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void OnButtonClicked();
    void RunBitrateTask();
    void StopBitrateTimer();
    void RefreshFisheye();

    PlaybackActionCtrl* m_ctrl = nullptr;
    int m_timerId = -1;
    QLabel* m_labBitrate = nullptr;
    QMap<int, QToolButton*> m_buttons;
    QMap<QAbstractButton*, int> m_ids;
};
