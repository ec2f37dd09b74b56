#include "PlaybackMenuCtrl.h"

#include "PlaybackActionCtrl.h"
#include "VideoPanelMenu.h"

#include <QAction>
#include <QMenu>

PlaybackMenuCtrl::PlaybackMenuCtrl(QObject* parent) : VideoMenuCtrl(parent)
{
    cut = new QAction(tr("K10527_StartCut"), this);
    cut->setObjectName(QStringLiteral("cut"));
    download = new QAction(tr("K0034_RecDownload"), this);
    download->setObjectName(QStringLiteral("download"));
    connect(cut, &QAction::triggered, this, [this] {
        if (controller)
            emit controller->sigActionCtrl(VideoActionCtrl::ActClip);
    });
    connect(download, &QAction::triggered, this, [this] {
        if (controller)
            emit controller->sigDownloadFile();
    });
}

PlaybackMenuCtrl::~PlaybackMenuCtrl() = default;

void PlaybackMenuCtrl::Attach(VideoActionCtrl* ctrl, VideoPanelMenu* m, bool working)
{
    controller = qobject_cast<PlaybackActionCtrl*>(ctrl);
    if (!controller || !m)
        return;
    menu = m;
    Populate(working);
}

void PlaybackMenuCtrl::Forget(VideoPanelMenu* panelMenu)
{
    if (menu != panelMenu)
        return;
    menu = nullptr;
    controller = nullptr;
}

VideoActionCtrl* PlaybackMenuCtrl::GetActionCtrl()
{
    return controller;
}

void PlaybackMenuCtrl::Populate(bool working)
{
    if (!working) {
        PopulateIdle();
        return;
    }
    menu->clear();
    menu->addAction(closeWindow);
    menu->addAction(closeAll);
    QAction* fisheyeEntry = menu->addMenu(fisheyeMenu);
    fisheyeEntry->setVisible(controller->IsSquareFrame());
    menu->addSeparator();
    menu->addMenu(scaleMenu);
    menu->addAction(maximize);
    menu->addAction(fullScreen);
    menu->addAction(digitalZoom);
    menu->addSeparator();
    menu->addAction(audio);
    menu->addAction(smartRules);
    menu->addAction(snapshot);
    menu->addAction(continuousSnapshot);
    menu->addAction(snapshotAll);
    menu->addAction(cut);
    menu->addAction(download);
    UpdateTexts();
}

void PlaybackMenuCtrl::UpdateTexts()
{
    VideoMenuCtrl::UpdateTexts();
    cut->setText(controller && controller->State().clipToggle == 1 ? tr("K10528_StopCut") : tr("K10527_StartCut"));
}
