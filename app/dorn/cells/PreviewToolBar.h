#pragma once

// The tool bar of a live cell: fourteen buttons over the attached cell's controller and a bit-rate
// label. One bar serves every live cell of the process; the cell under the mouse attaches it
// (controller + parent) and passes its controller's action codes on while it is attached.

#include "PreviewActionCtrl.h"

#include <QMap>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class PreviewActionCtrl;

class PreviewToolBar : public QWidget
{
    Q_OBJECT
public:
    enum ButtonId {
        BtnAlarmOut = 1, BtnWhistle, BtnWarningLight, BtnSmartLight, BtnLocalRecord, BtnSnapshot, BtnInstantPlay,
        BtnAudio, BtnTalkChannel, BtnTalkDevice, BtnDigitalZoom, BtnPtz, BtnStitching, BtnFisheye
    };

    explicit PreviewToolBar(QWidget* parent = nullptr);
    ~PreviewToolBar() override;

    void Attach(PreviewActionCtrl* ctrl, QWidget* cell);
    void Detach();
    bool IsAttached() const;
    PreviewActionCtrl* GetCtrl() const { return ctrl; }

    QToolButton* Button(int id) const { return buttons.value(id); }
    QLabel* BitrateLabel() const { return bitrateLabel; }
    // "M-2048Kbps(1920*1080)": stream prefix, bit rate in Kbit/s, last key frame's size.
    static QString BitrateText(int streamKind, qint64 bitrate, int width, int height);

public slots:
    void OnActionCtrl(int act);

protected:
    void timerEvent(QTimerEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void OnButtonClicked();

private:
    void InitUi();
    void UpdateVisibility();
    void UpdateForPlayback();
    void UpdateStates();
    void UpdateTips();
    void UpdateBitrateText();
    void UpdateFisheyeButton();
    void UpdateSmartLightButton();
    void Check(int id, bool on);
    void Tip(int id, bool on, const char* onKey, const char* offKey);
    void RunBitrate();
    void RunLightWhistle();
    // A device call of a button, asked off the UI thread: ask posts it with the answer handler
    // it is given and returns 0 once posted (the button waits disabled for the answer).
    void RunDeviceButton(QToolButton* button, std::function<int(PreviewActionCtrl::Done)> ask);

    PreviewActionCtrl* ctrl = nullptr;
    int bitrateTimer = -1;
    int lightTimer = -1;
    QLabel* bitrateLabel = nullptr;
    QMap<QToolButton*, int> buttonIds;
    QMap<int, QToolButton*> buttons;
};
