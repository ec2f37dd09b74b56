#pragma once

// The context menu of playback cells: the common entries of the cell menu base plus cutting a
// clip out of the recording and downloading the recording. One instance serves every playback
// panel of the process.

#include "VideoMenuCtrl.h"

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

    QAction* CutAction() const { return cut; }
    QAction* DownloadAction() const { return download; }

private:
    void Populate(bool working);

    PlaybackActionCtrl* controller = nullptr;
    QAction* cut = nullptr;
    QAction* download = nullptr;
};
