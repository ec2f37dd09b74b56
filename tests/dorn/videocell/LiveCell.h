#pragma once

// A live cell as the live panel builds one on the video cell: it owns its controller, hands it
// the cell's stream callback, connects the controller's view signals, and opens the live stream
// in render view 0 as a named task. Counts the engine's frame notices (on the engine threads).

#include "AsyncTaskManager.h"
#include "Cell.h"
#include "CellPanel.h"
#include "PreviewActionCtrl.h"
#include "VideoCell.h"

#include <KelCore/KelCore.h>
#include <SightInfra/RenderView.h>

#include <atomic>

class LiveCell : public VideoCell
{
public:
    explicit LiveCell(QWidget* parent) : VideoCell(parent), ctrl(new PreviewActionCtrl(&ref, nullptr))
    {
        ctrl->SetStreamCallback(GetStreamCallback());
        connect(ctrl, &VideoActionCtrl::sigZoomView, this, &VideoCell::SetZoom);
        connect(ctrl, &VideoActionCtrl::sigFisheyeDewarp, this, &VideoCell::OnFisheyeDewarp);
        connect(ctrl, &VideoActionCtrl::sigFisheyeClicked, this, &VideoCell::ToggleFisheyePopup);
        connect(ctrl, &VideoActionCtrl::sigStopRenderView, this, &VideoCell::StopRenderViews);
    }
    ~LiveCell() override
    {
        CancelAndWaitSnapshots();
        delete ctrl; // closes the player before the base drops the stream callback
    }

    VideoActionCtrl* GetActionCtrl() override { return ctrl; }
    // As a live cell stops: the controller closes the stream, the views go, back to one view.
    // The open runs on a pool thread with view 0 as its window, so the view may only go once
    // the open has ended: cancel it (when not started) or wait for it first.
    void Stop() override
    {
        const QString open = OpenTaskName();
        AsyncTaskManager::Instance()->Cancel(open);
        AsyncTaskManager::Instance()->Wait(open);
        ctrl->Stop();
        ReleaseRenderViews(false);
        ResetFisheyeLayout();
        SetState(CellStateWorking, false);
        VideoCell::Stop();
    }
    PreviewActionCtrl* Live() const { return ctrl; }

    void Start(unsigned devId, int channel, int stream)
    {
        ref.devId = devId;
        ref.chnIndex = unsigned(channel);
        ctrl->LiveState().liveStream = stream;
        EnsureRenderViews(false);
        LayoutRenderViews();
        SetState(CellStateWorking, true);
        void* window = KelPlayerWindow(GetRenderView(0));
        PreviewActionCtrl* c = ctrl;
        ctrl->RunTask(OpenTaskName(), [c, window] { return QVariant(c->OpenLiveOn(window)); },
                      [this](const QVariant& v) { openResult = v.toInt(); });
    }

    QString OpenTaskName() const { return QStringLiteral("OnStartPreview#%1").arg(GetIndex()); }

    int OnStreamMessage(void*, unsigned code, void*) override
    {
        ++notices;
        if (code == KelNotice::Frame)
            ++frames;
        return 0;
    }

    VideoChannelRef ref;
    int openResult = 1;
    std::atomic<int> frames{0};
    std::atomic<int> notices{0};

private:
    PreviewActionCtrl* ctrl;
};

class LivePanel : public CellPanel
{
public:
    using CellPanel::CellPanel;
    LiveCell* Live(int index) { return static_cast<LiveCell*>(GetCellByIndex(index)); }
    // The offscreen platform runs no drag loop, so the drag system knows no source during a drop.
    QObject* dropSource = nullptr;

protected:
    Cell* CreateCell() override { return new LiveCell(this); }
    QObject* GetDropSource(QDropEvent* event) const override { return dropSource ? dropSource : CellPanel::GetDropSource(event); }
};
