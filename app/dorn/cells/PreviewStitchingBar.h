#pragma once

// The image-stitching strip of a live cell: the distance slider and a close button. It reads the
// camera's distance when shown and every 2 s while visible, and writes the operator's choice; both
// run as the controller's task "OnImageStitching", so a read and a write never overlap and none
// outlives the controller.

#include <QWidget>

class QToolButton;
class PreviewActionCtrl;
class StitchingSlider;

class PreviewStitchingBar : public QWidget
{
    Q_OBJECT
public:
    PreviewStitchingBar(PreviewActionCtrl* ctrl, QWidget* cell);
    ~PreviewStitchingBar() override;

    StitchingSlider* Slider() const { return slider; }
    QToolButton* CloseButton() const { return closeButton; }
    int Distance() const { return distance; }

public slots:
    void OnCloseClicked();
    void ApplyDistance(double value);

protected:
    void timerEvent(QTimerEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void InitUi();
    void ReadDistance();

    PreviewActionCtrl* ctrl;
    int distance = 0;
    int timerId = -1;
    QToolButton* closeButton = nullptr;
    StitchingSlider* slider = nullptr;
};
