/*
 * Builds the entries shared by the video panels' context menus, wires up their reactions and keeps
 * their texts and checks in step with the cell's play state. The entries are made once and live as
 * long as this object, while the panel menu showing them is cleared and refilled. Each reaction
 * therefore asks for the current menu or controller when it fires and does nothing if there is
 * none. Cell actions go straight to the controller; panel-wide ones are re-emitted as signals of
 * the menu, for the panel to answer.
 */
#include "VideoMenuCtrl.h"

#include "MediaHelper.h"
#include "VideoActionCtrl.h"
#include "VideoPanelMenu.h"

#include <SightInfra/FisheyeWnd.h>

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidgetAction>

QAction* VideoMenuCtrl::MakeAction(const char* key, const char* name)
{
    // Parented to this object, so a menu that is cleared or deleted leaves the entry alive for the
    // next fill.
    auto* action = new QAction(tr(key), this);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

VideoMenuCtrl::VideoMenuCtrl(QObject* parent) : QObject(parent)
{
    closeWindow = MakeAction("K0841_CloseWindow", "closeWindow");
    closeAll = MakeAction("K0842_CloseAllWindow", "closeAll");
    // Menus are widgets and cannot be children of this object: they are deleted with it.
    fisheyeMenu = new QMenu(tr("K9171_Fisheye"));
    fisheyeMenu->setObjectName(QStringLiteral("fisheyeMenu"));
    fisheyeWidget = new INFRA::FisheyeWnd(fisheyeMenu);
    auto* fisheyeAction = new QWidgetAction(fisheyeMenu);
    // The widget action takes ownership of the fisheye widget, and the menu owns the action, so
    // both go when the menu is deleted.
    fisheyeAction->setDefaultWidget(fisheyeWidget);
    fisheyeMenu->addAction(fisheyeAction);
    maximize = MakeAction("K0071_strMaximize", "maximize");
    fullScreen = MakeAction("K3543_FullScreen", "fullScreen");
    digitalZoom = MakeAction("K6918_DigitalZoom", "digitalZoom");
    scaleMenu = new QMenu(tr("K2151_DisplayScale"));
    scaleMenu->setObjectName(QStringLiteral("scaleMenu"));
    scaleAdaptive = MakeAction("K6344_Adaptive", "scaleAdaptive");
    scaleActual = MakeAction("K9379_Size_Original", "scaleActual");
    scaleCoverage = MakeAction("K9380_Size_Coverage", "scaleCoverage");
    scale169 = MakeAction("K2152_Scale169", "scale169");
    scale43 = MakeAction("K2153_Scale43", "scale43");
    audio = MakeAction("K10549_TurnAudioOn", "audio");
    smartRules = MakeAction("K10109_EnableSmartRules", "smartRules");
    snapshot = MakeAction("K3540_Snapshot", "snapshot");
    continuousSnapshot = MakeAction("K9383_FR_Snapshot", "continuousSnapshot");
    snapshotAll = MakeAction("K10111_SnapshotAll", "snapshotAll");

    connect(fisheyeWidget, &INFRA::FisheyeWnd::menuHideSig, this, [this] {
        if (menu)
            menu->setVisible(false); // the whole panel menu, not only the submenu
    });
    connect(fisheyeWidget, &INFRA::FisheyeWnd::fisheyeSetSig, this, [this](unsigned mode) {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            ctrl->SetFisheyeMode(int(mode));
    });
    connect(closeWindow, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            ctrl->Stop();
    });
    connect(closeAll, &QAction::triggered, this, [this] {
        if (menu)
            emit menu->sigCloseAllWnd();
    });
    connect(maximize, &QAction::triggered, this, [this] {
        if (menu)
            emit menu->sigEnlargeWnd();
    });
    connect(fullScreen, &QAction::triggered, this, [this] {
        if (menu)
            emit menu->sigFullScreen();
    });
    // The toggles read the play state at the click and ask for its opposite, so the entries keep
    // no on/off flag of their own.
    connect(digitalZoom, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            ctrl->SetZoom(!ctrl->GetPlayState()->digitalZoom);
    });
    // The loop bounds must match the cases of ScaleAction: a number without a case would give
    // connect a null sender.
    for (int scale = 0; scale <= 4; ++scale) {
        // The number is captured by value, one per entry. Picking the scale already in use is
        // ignored.
        connect(ScaleAction(scale), &QAction::triggered, this, [this, scale] {
            VideoActionCtrl* ctrl = GetActionCtrl();
            if (ctrl && ctrl->GetPlayState()->displayScale != scale)
                ctrl->SetDisplayScale(scale);
        });
    }
    connect(audio, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            MediaHelper::NotifyOperationResult(ctrl->SetListen(!ctrl->GetPlayState()->listening));
    });
    connect(smartRules, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            ctrl->EnableShowSmart(!ctrl->GetPlayState()->smartOverlay);
    });
    connect(snapshot, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl()) {
            const int rc = ctrl->Snapshot();
            MediaHelper::NotifySnapshotResult(rc != 0, ctrl->SnapshotPath());
        }
    });
    connect(continuousSnapshot, &QAction::triggered, this, [this] {
        if (VideoActionCtrl* ctrl = GetActionCtrl())
            ctrl->StartContinuousSnapshot();
    });
    connect(snapshotAll, &QAction::triggered, this, [this] {
        if (menu)
            emit menu->sigSnapshotAll();
    });
}

VideoMenuCtrl::~VideoMenuCtrl()
{
    delete fisheyeMenu;
    // Deletes only the submenu; the scale entries in it are children of this object and are freed
    // after this destructor body.
    delete scaleMenu;
}

// Maps the play state's displayScale to its entry. Here 3 is 4:3 and 4 is 16:9, the reverse of
// their order in the submenu.
QAction* VideoMenuCtrl::ScaleAction(int scale) const
{
    switch (scale) {
    case 0: return scaleAdaptive;
    case 1: return scaleActual;
    case 2: return scaleCoverage;
    case 3: return scale43;
    case 4: return scale169;
    default: return nullptr;
    }
}

QAction* VideoMenuCtrl::ActionOfId(int id) const
{
    switch (id) {
    case IdMaximize: return maximize;
    case IdCloseAll: return closeAll;
    case IdSnapshotAll: return snapshotAll;
    default: return nullptr;
    }
}

void VideoMenuCtrl::DisableActions(const QVector<int>& ids)
{
    for (int id : ids) {
        // Ids without an entry are skipped.
        if (QAction* a = ActionOfId(id))
            a->setEnabled(false);
    }
}

void VideoMenuCtrl::EnableActions()
{
    // The result is used unchecked because these three ids all have a case in ActionOfId; an id
    // added here needs one there too.
    for (int id : {IdMaximize, IdCloseAll, IdSnapshotAll})
        ActionOfId(id)->setEnabled(true);
}

void VideoMenuCtrl::BuildActionGroups()
{
    if (scaleGroup)
        return; // built once; the entries stay in the submenu
    scaleGroup = new QActionGroup(this);
    scaleGroup->setExclusive(true);
    // This list sets the order on screen, not the scale numbers.
    for (QAction* a : {scaleAdaptive, scaleActual, scaleCoverage, scale169, scale43}) {
        a->setCheckable(true);
        scaleGroup->addAction(a);
        scaleMenu->addAction(a);
    }
}

void VideoMenuCtrl::PopulateIdle()
{
    // Clearing deletes the separators, which the menu owns, but only detaches the entries owned by
    // this object. The menu must be set before this call.
    menu->clear();
    menu->addAction(closeWindow);
    menu->addAction(closeAll);
    menu->addSeparator();
    menu->addAction(maximize);
    menu->addAction(fullScreen);
    // The qualified call runs this base version even when a subclass overrides UpdateTexts.
    VideoMenuCtrl::UpdateTexts();
}

void VideoMenuCtrl::UpdateTexts()
{
    // Undoes an earlier DisableActions, so a panel's disabled ids must be applied after this call
    // to last.
    EnableActions();
    VideoActionCtrl* ctrl = GetActionCtrl();
    if (!ctrl)
        return;
    const VideoPlayState* state = ctrl->GetPlayState();
    if (menu && menu->GetCommandFunction()) {
        const Cell::CommandFunc& command = menu->GetCommandFunction();
        // Both texts depend on the panel's answer to a command: true means the cell is already
        // enlarged or full screen, so the entry offers the way back.
        maximize->setText(command(1001, QVariant(-1)).toBool() ? tr("K10105_RestoreSize") : tr("K0071_strMaximize"));
        fullScreen->setText(command(1002, QVariant()).toBool() ? tr("K10106_ExitFullScreen") : tr("K3543_FullScreen"));
    }
    digitalZoom->setText(state->digitalZoom ? tr("K10108_DisableDigitalZoom") : tr("K10107_EnableDigitalZoom"));
    // Digital zoom is offered only while no fisheye mode is set.
    digitalZoom->setEnabled(state->fisheyeMode == 0);
    fisheyeWidget->setFisheyeModeView(state->fisheyeMode);
    // With displayScale 3 only the 4:3 entry ends up checked; a value outside 0 to 4 gives null,
    // which matches no entry and clears them all.
    QAction* checked = ScaleAction(state->displayScale);
    for (QAction* a : {scaleAdaptive, scaleActual, scaleCoverage, scale169, scale43})
        a->setChecked(a == checked);
    audio->setText(state->listening ? tr("K10550_TurnAudioOff") : tr("K10549_TurnAudioOn"));
    smartRules->setText(state->smartOverlay ? tr("K10110_DisableSmartRules") : tr("K10109_EnableSmartRules"));
}
