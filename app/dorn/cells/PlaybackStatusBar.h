#pragma once

// The top strip of a playback cell while the mouse is over a working cell: a close button at
// the right end that stops the cell's playback.

#include <QWidget>

class PlaybackActionCtrl;
class QToolButton;

class PlaybackStatusBar : public QWidget
{
    Q_OBJECT
public:
    PlaybackStatusBar(PlaybackActionCtrl* ctrl, QWidget* cell);
    ~PlaybackStatusBar() override;

    void UpdateAction(int act);
    QToolButton* CloseButton() const { return m_btnClose; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlaybackActionCtrl* m_ctrl = nullptr;
    QToolButton* m_btnClose = nullptr;
};
