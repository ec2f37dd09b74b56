#pragma once

// The base of the controllers that fill a video panel's context menu for the cell that was
// right-clicked (live and playback cells). It owns the entries both menus share and their
// reactions; the menu on screen is the panel's VideoPanelMenu, cleared and filled anew by the
// subclass on every Attach. One controller of a kind serves every panel of that kind.

#include <QObject>
#include <QVector>

class QAction;
class QActionGroup;
class QMenu;
class VideoActionCtrl;
class VideoPanelMenu;

namespace INFRA {
class FisheyeWnd;
}

class VideoMenuCtrl : public QObject
{
    Q_OBJECT
public:
    // Ids of the entries a panel may disable for one menu.
    enum MenuActionId { IdMaximize = 101, IdCloseAll = 102, IdSnapshotAll = 103 };

    explicit VideoMenuCtrl(QObject* parent = nullptr);
    ~VideoMenuCtrl() override;

    virtual void DisableActions(const QVector<int>& ids);
    virtual void BuildActionGroups();
    virtual void Attach(VideoActionCtrl* ctrl, VideoPanelMenu* menu, bool working) = 0;
    virtual VideoActionCtrl* GetActionCtrl() = 0;
    virtual void UpdateTexts();
    virtual void EnableActions();

    VideoPanelMenu* GetMenu() const { return menu; }
    QMenu* GetFisheyeMenu() const { return fisheyeMenu; }
    QMenu* GetScaleMenu() const { return scaleMenu; }
    INFRA::FisheyeWnd* GetFisheyeWidget() const { return fisheyeWidget; }
    QActionGroup* GetScaleGroup() const { return scaleGroup; }

protected:
    QAction* ActionOfId(int id) const;
    // The four entries of a cell that plays nothing, the same in both menus.
    void PopulateIdle();

    VideoPanelMenu* menu = nullptr;
    QAction* closeWindow = nullptr;
    QAction* closeAll = nullptr;
    QMenu* fisheyeMenu = nullptr;
    INFRA::FisheyeWnd* fisheyeWidget = nullptr;
    QAction* maximize = nullptr;
    QAction* fullScreen = nullptr;
    QAction* digitalZoom = nullptr;
    QMenu* scaleMenu = nullptr;
    QAction* scaleAdaptive = nullptr;
    QAction* scaleActual = nullptr;
    QAction* scaleCoverage = nullptr;
    QAction* scale169 = nullptr;
    QAction* scale43 = nullptr;
    QAction* audio = nullptr;
    QAction* smartRules = nullptr;
    QAction* snapshot = nullptr;
    QAction* continuousSnapshot = nullptr;
    QAction* snapshotAll = nullptr;
    QActionGroup* scaleGroup = nullptr;

private:
    QAction* MakeAction(const char* key, const char* name);
    QAction* ScaleAction(int scale) const;
};
