#pragma once

#include "core/DornDispatcher.h"
#include "videowall/VideoWall.h"

#include <SightInfra/PageBase.h>

#include <QList>

#include <functional>

class DecoderView;
class DornGroupTreeView;
class IVMSData;
class IVMSDataGRP;
class PageAddVideoWall;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class WallListView;
class autoFitPushButton;

// Video wall page (page id 116): the channel groups on the left (dragged onto wall windows), the
// applied wall on the right. Keeps the operator's walls in the wall file, configures the decoders
// when a wall is applied and asks them every 3000 ms what their windows decode.
class PageVideoWall : public INFRA::PageBase, public DornDispatcher
{
    Q_OBJECT
public:
    PageVideoWall(int pageId, QWidget* parent = nullptr);
    ~PageVideoWall() override;

    int OnServerReady(VMSAppEvent* event) override;
    int OnDataInitEvent(VMSAppEvent* event) override;
    int OnDataChangeEvent(VMSAppEvent* event) override;

    void LoadWallConfig();
    void SaveWallConfig();
    void ShowWallArea();

    const QList<VideoWallPtr>& Walls() const { return m_walls; }
    int CurrentWall() const { return m_current; }
    bool PollTimerRunning() const { return m_timer >= 0; }
    DecoderView* WallView() const { return m_wallView; }
    WallListView* WallList() const { return m_wallList; }
    DornGroupTreeView* GroupTree() const { return m_tree; }
    // The wall file (the client's data folder unless a test sets another).
    void SetWallFile(const QString& path) { m_wallFile = path; }
    // How the layout dialog runs: modally, unless a test answers in its place.
    using DialogRunner = std::function<void(PageAddVideoWall&)>;
    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }
    // The poll of the applied wall's screens (what the timer runs).
    void PollScreens();

public slots:
    void OnAddVideoWallClick();
    void OnShowWallListClick();
    void OnWallDelete(int wid);
    void OnWallUpdate(int wid);
    void OnWallApply(int wid);
    void OnWallSplit();
    void OnSwitchDecoderClick();
    void OnSearchTextChanged(const QString& text);
    void OnSceneSelectedChanged(int) {}

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void BuildForm();
    void BuildGroupTree();
    void FilterGroupChannels(IVMSDataGRP* group);
    void RefreshGroupStatus(IVMSDataGRP* group);
    void RefreshItemStatus(IVMSData* item);
    int GroupChanged(VMSAppEvent* event);
    int ChannelChanged(VMSAppEvent* event);
    VideoWallPtr Find(int wid, int* index = nullptr) const;
    void RunDialog(PageAddVideoWall& dialog);
    // Brings one decoder of the wall to its screens on the decoder's worker lane.
    void ApplyOnDecoder(int round, unsigned decoderId, const VideoWall& wall, const QVector<DecoderView*>& screens);

    QList<VideoWallPtr> m_walls;
    int m_current = 0;
    int m_applyRound = 0; // the answers of an older apply are not shown
    int m_timer = -1;
    QString m_wallFile;
    DialogRunner m_runDialog;
    DecoderView* m_wallView = nullptr;
    WallListView* m_wallList = nullptr;
    DornGroupTreeView* m_tree = nullptr;
    QLineEdit* m_grpEdt = nullptr;
    autoFitPushButton* m_selectWallBtn = nullptr;
    QPushButton* m_addVideoWallBtn = nullptr;
    QWidget* m_gridWidget = nullptr;
    QGridLayout* m_gridLayout = nullptr;
    QWidget* m_infoWidget = nullptr;
    QPushButton* m_switchDecoderBtn = nullptr;
    QList<QPushButton*> m_splitBtns;
};
