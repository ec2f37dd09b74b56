#pragma once

// The context menu of live cells: the common entries plus image stitching, instant playback of
// the last 30 s to 10 min, audio, two-way talk, the stream type, local recording and the alarm
// output, each shown as the channel's abilities and the page's switches allow. One controller
// serves every live panel of the process.

#include "VideoMenuCtrl.h"

class QMenu;
class PreviewActionCtrl;

class PreviewMenuCtrl : public VideoMenuCtrl
{
    Q_OBJECT
public:
    explicit PreviewMenuCtrl(QObject* parent = nullptr);
    ~PreviewMenuCtrl() override;

    void BuildActionGroups() override;
    void Attach(VideoActionCtrl* ctrl, VideoPanelMenu* menu, bool working) override;
    VideoActionCtrl* GetActionCtrl() override;
    void UpdateTexts() override;

    void OnInstantPlay(int index);
    // The stream switch runs as a task of the controller (SwitchTaskName), never on the UI thread.
    void OnStreamType(int choice);
    static QString SwitchTaskName(const PreviewActionCtrl* ctrl);
    void OnLocalRecord();
    void OnAlarmOutput();

    QMenu* InstantMenu() const { return instantMenu; }
    QMenu* TalkMenu() const { return talkMenu; }
    QMenu* StreamMenu() const { return streamMenu; }
    QAction* InstantAction(int i) const { return i >= 1 && i <= 5 ? instant[i - 1] : nullptr; }
    QAction* StreamAction(int i) const { return i >= 0 && i <= 3 ? streams[i] : nullptr; }

private:
    void SwitchStreamSoon(int stream);
    void Populate(bool working);
    QAction* Make(const QString& text, const char* name);

    PreviewActionCtrl* ctrl = nullptr;
    QAction* stitching = nullptr;
    QMenu* instantMenu = nullptr;
    QAction* stopInstant = nullptr;
    QAction* instant[5] = {};
    QAction* liveAudio = nullptr;
    QMenu* talkMenu = nullptr;
    QAction* talkChannel = nullptr;
    QAction* talkDevice = nullptr;
    QMenu* streamMenu = nullptr;
    QAction* streams[4] = {};
    QAction* localRecord = nullptr;
    QAction* alarmOutput = nullptr;
    QActionGroup* instantGroup = nullptr;
    QActionGroup* talkGroup = nullptr;
    QActionGroup* streamGroup = nullptr;
};
