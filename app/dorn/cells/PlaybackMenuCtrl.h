#pragma once

// The context menu of playback cells: the common entries of the cell menu base plus cutting a
// clip out of the recording and downloading the recording. One instance serves every playback
// panel of the process.

#include "VideoMenuCtrl.h"

#include <QPointer>

class PlaybackActionCtrl;

class PlaybackMenuCtrl : public VideoMenuCtrl
{
    Q_OBJECT
public:
    explicit PlaybackMenuCtrl(QObject* parent = nullptr);
    ~PlaybackMenuCtrl() override;

    void Attach(VideoActionCtrl* ctrl, VideoPanelMenu* menu, bool working) override;
    VideoActionCtrl* GetActionCtrl() override;
    void UpdateTexts() override;

    // A panel going away: its menu (and the controller of its cell) are not used any more.
    void Forget(VideoPanelMenu* panelMenu);

    QAction* CutAction() const { return cut; }
    QAction* DownloadAction() const { return download; }

private:
    void Populate(bool working);

    // The cell of the last menu may go before the next right-click.
    QPointer<PlaybackActionCtrl> controller;
    QAction* cut = nullptr;
    QAction* download = nullptr;
};
