/*
 * Lays out the render views of a video cell and joins their mouse signals to the cell's
 * controller. View 0 shows the plain picture; in a fisheye layout it is hidden, view 1 is the main
 * view and the views from 2 on are sub views. A fisheye mode is translated into a layout, the
 * views are created and placed, and their windows go to the controller's dewarper. Hovering then
 * sets enteredView or linkedView, which later drags and zooms on the main view use. Snapshots run
 * as background tasks that must end before the cell does.
 */
#include "VideoCell.h"

#include "AsyncTaskManager.h"
#include "MediaHelper.h"
#include "RecordTimePeriod.h"
#include "VideoActionCtrl.h"

#include <KelBase/CKelTime.h>
#include <KelBase/CPacket.h>
#include <KelBase/IKelCallback.h>
#include <KelCore/KelPlayer.h>
#include <SightInfra/FisheyeWnd.h>
#include <SightInfra/RenderView.h>

#include <QCursor>
#include <QMetaType>
#include <QPointer>

#include <algorithm>
#include <mutex>

VideoCell::VideoCell(QWidget* parent) : Cell(parent)
{
    streamCallback = new IKelCallback(this, &VideoCell::StreamCallback);
    RegisterCellMetaTypes();
}

VideoCell::~VideoCell()
{
    CancelAndWaitSnapshots();
    delete streamCallback;
    streamCallback = nullptr;
    enteredView = linkedView = 0;
    // Only empties the list: the views are children of the cell and are deleted with it by Qt.
    renderViews.clear();
}

void VideoCell::RegisterCellMetaTypes()
{
    static std::once_flag once;
    // Registered once per process, so that queued signals can carry these types.
    std::call_once(once, [] {
        qRegisterMetaType<CKelTime>("CKelTime");
        qRegisterMetaType<RecordTimePeriod>("RecordTimePeriod");
    });
}

INFRA::FisheyeWnd* VideoCell::GetFisheyePopup() const
{
    return fisheyePopup;
}

void VideoCell::SetupRenderView(INFRA::RenderView*)
{
}

int VideoCell::OnStreamMessage(void*, unsigned, void*)
{
    return -1;
}

int VideoCell::StreamCallback(void* context, unsigned code, void* a, void* b, void*)
{
    auto* cell = static_cast<VideoCell*>(context);
    // The packet is released right after this returns, so an override that needs it longer must
    // take a reference of its own.
    const int rc = cell->OnStreamMessage(a, code, b);
    // Every receiver of a notice gets its own reference of the packet.
    if (b)
        static_cast<CPacket*>(b)->Release();
    return rc;
}

// The counts include the hidden plain view. Mode 19, for example, has layout 3 and 5 views: the
// plain one, the main view and three sub views.
int VideoCell::ViewCountForLayout(int layout)
{
    static const int counts[] = {1, 2, 3, 5, 6, 8, 10};
    return layout >= 0 && layout <= 6 ? counts[layout] : 1;
}

// Modes 17 (0x11) and 33 (0x21) give 1 and 2; other upper halves, as in 49 (0x31), give 0.
int VideoCell::InstallModeOf(unsigned mode)
{
    const unsigned high = (mode >> 4) & 0xF;
    return high == 1 ? 1 : high == 2 ? 2 : 0;
}

int VideoCell::LayoutForMode(unsigned mode)
{
    switch (mode) {
    case 17: case 49: return 2;
    case 18: case 33: case 50: return 1;
    case 19: case 35: case 51: return 3;
    case 20: case 36: case 52: return 4;
    case 22: case 54: return 5;
    case 24: case 40: case 56: return 6;
    // Modes without dewarped views, such as 0, 16, 32 and 48, keep the single plain view.
    default: return 0;
    }
}

int VideoCell::ViewTypeOf(unsigned mode)
{
    switch (mode) {
    case 17: case 22: case 33: case 35: case 36: case 40: case 49: case 54: return 1;
    case 18: case 50: return 2;
    default: return 0;
    }
}

// Stopped and hidden at once, because deleteLater keeps the widget alive until the event loop runs
// again.
void VideoCell::DropView(INFRA::RenderView* view)
{
    view->SetStop(true);
    view->hide();
    view->deleteLater();
}

// Adds or removes views at the end of the list, so the remaining ones keep their index and with it
// their view id. With only the plain view present, layout 3 creates four more.
int VideoCell::EnsureRenderViews(bool connectFisheye)
{
    const int count = ViewCountForLayout(fisheyeLayout);
    int n = count - renderViews.size();
    for (; n > 0; --n) {
        auto* view = new INFRA::RenderView(this);
        view->setStyleSheet(QStringLiteral("background:transparent;"));
        // The view paints its whole area itself, so Qt need not erase it first.
        view->setAttribute(Qt::WA_OpaquePaintEvent);
        view->setAttribute(Qt::WA_NoSystemBackground);
        view->setAutoFillBackground(false);
        view->setMouseTracking(true);
        SetupRenderView(view);
        renderViews.append(view);
    }
    for (; n < 0; ++n)
        DropView(renderViews.takeLast());
    // Reused views may still be stopped from StopRenderViews.
    for (int i = 0; i < count; ++i)
        renderViews[i]->SetStop(false);
    if (connectFisheye) {
        for (int i = 1; i < count; ++i)
            ConnectFisheyeView(i, renderViews[i]);
    }
    return count;
}

void VideoCell::ConnectFisheyeView(int index, INFRA::RenderView* view)
{
    if (!view || !view->GetViewCtrl())
        return;
    // The view sends this id with its signals; it matches the region numbers of the controller's
    // hit test.
    view->SetFEViewId(index);
    INFRA::RenderViewCtrl* ctrl = view->GetViewCtrl();
    // Views are reused across layouts: one connection each, however often they are connected.
    connect(ctrl, &INFRA::RenderViewCtrl::sigFEDewarpMove, this, &VideoCell::OnFisheyeViewMove, Qt::UniqueConnection);
    connect(ctrl, &INFRA::RenderViewCtrl::sigFEDewarpZoom, this, &VideoCell::OnFisheyeViewZoom, Qt::UniqueConnection);
    connect(ctrl, &INFRA::RenderViewCtrl::sigFEViewEnter, this, &VideoCell::HighlightFisheyeView, Qt::UniqueConnection);
    connect(ctrl, &INFRA::RenderViewCtrl::sigFEViewHover, this, &VideoCell::OnFisheyeViewHover, Qt::UniqueConnection);
}

void VideoCell::LayoutRenderViews()
{
    if (renderViews.isEmpty() || fisheyeLayout < 0 || fisheyeLayout > 6)
        return;
    if (fisheyeLayout == 0) {
        INFRA::RenderView* v = renderViews[0];
        v->SetGeometry(rect());
        v->SetEnResize(true);
        v->show();
        return;
    }
    static const float ratios[] = {0.f, 1.7142857f, 1.7777778f, 1.7142857f, 2.7777777f, 1.7142857f, 1.7142857f};
    const QRect r = FitAspectRect(ratios[fisheyeLayout]);
    const int X = r.left(), Y = r.top(), W = r.width(), H = r.height();
    // The last column and row take what rounding leaves: a width of 100 is split into 33, 33 and
    // 34, without a gap at the edge.
    const int t = (W + 1) / 3, u = (H + 1) / 3;
    const int m = int(float(H) * 0.71428573f);
    // The order is that of the views: the first rectangle belongs to the main view, wherever it
    // lies. Layouts 2 and 5 put it at the bottom and layout 6 in the middle.
    QList<QRect> rects;
    switch (fisheyeLayout) {
    case 1:
        rects << QRect(X, Y, W, H);
        break;
    case 2:
        rects << QRect(X, Y + m, W, H - m) << QRect(X, Y, W, m);
        break;
    case 3: {
        const int w = W / 2, h = H / 2;
        rects << QRect(X, Y, w, h) << QRect(X + w, Y, W - w, h) << QRect(X, Y + h, w, H - h)
              << QRect(X + w, Y + h, W - w, H - h);
        break;
    }
    case 4: {
        // The main view is a square as high as the cell area, and four sub views share the rest:
        // at 1000 x 360 it takes 360 and each column 320.
        const int l = (W - H) / 2, rr = W - l - H, h = H / 2;
        rects << QRect(X, Y, H, H) << QRect(X + H, Y, l, h) << QRect(X + H + l, Y, rr, h) << QRect(X + H, Y + h, l, H - h)
              << QRect(X + H + l, Y + h, rr, H - h);
        break;
    }
    case 5: {
        const int h = m / 2;
        rects << QRect(X, Y + m, W, H - m) << QRect(X, Y, t, h) << QRect(X + t, Y, t, h) << QRect(X + 2 * t, Y, W - 2 * t, h)
              << QRect(X, Y + h, t, m - h) << QRect(X + t, Y + h, t, m - h) << QRect(X + 2 * t, Y + h, W - 2 * t, m - h);
        break;
    }
    case 6:
        rects << QRect(X + t, Y + u, t, u) << QRect(X, Y, t, u) << QRect(X + t, Y, t, u) << QRect(X + 2 * t, Y, W - 2 * t, u)
              << QRect(X, Y + u, t, u) << QRect(X + 2 * t, Y + u, W - 2 * t, u) << QRect(X, Y + 2 * u, t, H - 2 * u)
              << QRect(X + t, Y + 2 * u, t, H - 2 * u) << QRect(X + 2 * t, Y + 2 * u, W - 2 * t, H - 2 * u);
        break;
    }
    renderViews[0]->hide();
    for (int i = 0; i < rects.size() && i + 1 < renderViews.size(); ++i) {
        // Rectangle i belongs to view i + 1, since the plain view has none.
        INFRA::RenderView* v = renderViews[i + 1];
        v->setGeometry(rects[i]);
        v->SetEnResize(false);
        v->show();
    }
}

void VideoCell::ReleaseRenderViews(bool keepMain)
{
    // value(0) gives null for an empty list, so there is then nothing to keep.
    INFRA::RenderView* main = keepMain ? renderViews.value(0) : nullptr;
    for (int i = main ? 1 : 0; i < renderViews.size(); ++i)
        DropView(renderViews[i]);
    renderViews.clear();
    if (main) {
        main->SetFEViewId(0);
        renderViews.append(main);
    }
}

int VideoCell::StopRenderViews()
{
    for (INFRA::RenderView* v : renderViews)
        v->SetStop(true);
    return renderViews.size();
}

void VideoCell::SetZoom(bool zoom)
{
    if (!renderViews.isEmpty() && fisheyeLayout == 0)
        renderViews[0]->SetZoom(zoom);
}

void VideoCell::OnFisheyeDewarp(unsigned mode, bool open)
{
    // The old dewarped views go first, so each mode starts from the plain view alone. Layout comes
    // last, because both branches change fisheyeLayout.
    ReleaseRenderViews(true);
    if (open) {
        OpenFisheyeViews(mode);
    } else {
        // View id 0 is out of range, which clears every highlight.
        HighlightFisheyeView(0, false);
        ResetFisheyeLayout();
    }
    LayoutRenderViews();
}

void VideoCell::OpenFisheyeViews(unsigned mode)
{
    VideoActionCtrl* ctrl = GetActionCtrl();
    if (!ctrl)
        return;
    enteredView = linkedView = 0;
    fisheyeLayout = LayoutForMode(mode);
    const int count = EnsureRenderViews(true);
    QList<void*> windows;
    // Starts at 1: the main view must be first in the list, and a layout with the plain view alone
    // passes an empty list, which closes the dewarper.
    for (int i = 1; i < count; ++i) {
        renderViews[i]->SetFEDisplay(true);
        windows.append(KelPlayerWindow(renderViews[i]));
    }
    ctrl->OpenFisheyeDewarp(InstallModeOf(mode), ViewTypeOf(mode), windows);
}

// Moves the border from the view in slot to viewId. The slot is enteredView or linkedView itself,
// so the new id is kept for later drags; 0 means none.
void VideoCell::SetHighlight(int& slot, int viewId, int n)
{
    if (slot == viewId)
        return;
    if (slot >= 1 && slot < n) {
        renderViews[slot]->DisplayBorder(false);
        slot = 0;
    }
    if (viewId < n) {
        renderViews[viewId]->DisplayBorder(true);
        slot = viewId;
    }
    update();
}

void VideoCell::HighlightFisheyeView(int viewId, bool flag)
{
    const int n = renderViews.size();
    VideoActionCtrl* ctrl = GetActionCtrl();
    // An invalid id or a picture that is not square clears both marks instead of setting one.
    if (viewId < 1 || viewId > n || !ctrl || !ctrl->IsSquareFrame()) {
        enteredView = linkedView = 0;
        for (int i = 1; i < n; ++i)
            renderViews[i]->DisplayBorder(false);
        update();
        return;
    }
    SetHighlight(flag ? enteredView : linkedView, viewId, n);
}

void VideoCell::OnFisheyeViewHover(const QPoint& pos)
{
    VideoActionCtrl* ctrl = GetActionCtrl();
    if (!ctrl)
        return;
    // Stays 1, the main view, when the hit test fails. Over the outline of view 4, linkedView
    // becomes 4, and a drag or zoom on the main view then acts on that sub view.
    int id = 1;
    ctrl->FisheyeHitTest(pos, id);
    HighlightFisheyeView(id, id == 1);
}

void VideoCell::OnFisheyeViewMove(int viewId, const QPoint& from, const QPoint& to)
{
    VideoActionCtrl* ctrl = GetActionCtrl();
    if (ctrl && viewId > 0)
        ctrl->FisheyeDrag(viewId, linkedView, from, to);
}

void VideoCell::OnFisheyeViewZoom(int viewId, int delta)
{
    VideoActionCtrl* ctrl = GetActionCtrl();
    // A wheel turn on the main view zooms the linked sub view; with none linked the controller
    // gets 0 and refuses.
    if (ctrl && viewId >= 1)
        ctrl->FisheyeZoom(viewId == 1 ? linkedView : viewId, delta);
}

void VideoCell::ToggleFisheyePopup()
{
    if (!fisheyePopup) {
        fisheyePopup = new INFRA::FisheyeWnd(this);
        fisheyePopup->setWndFormat(INFRA::FisheyeWnd::Popup);
        connect(fisheyePopup, &INFRA::FisheyeWnd::menuHideSig, this, [this] { ShowFisheyePopup(false); });
        connect(fisheyePopup, &INFRA::FisheyeWnd::fisheyeSetSig, this, [this](unsigned mode) {
            if (VideoActionCtrl* ctrl = GetActionCtrl())
                ctrl->SetFisheyeMode(int(mode));
        });
    }
    // A popup just created is not visible yet, so the first call shows it.
    ShowFisheyePopup(!fisheyePopup->isVisible());
}

void VideoCell::ShowFisheyePopup(bool show)
{
    if (!fisheyePopup)
        return;
    if (!show) {
        INFRA::FisheyeWnd* popup = fisheyePopup;
        // Cleared before hiding, so that a menuHideSig raised meanwhile finds no popup and
        // returns. Deletion is deferred because this can run inside the popup's own signal.
        fisheyePopup = nullptr;
        popup->lower();
        popup->hide();
        popup->deleteLater();
        return;
    }
    VideoActionCtrl* ctrl = GetActionCtrl();
    if (!ctrl)
        return;
    const VideoPlayState* state = ctrl->GetPlayState();
    // Centred on the cursor but at least 3 pixels from the left: with a width of 120, a cursor at
    // 200 gives 139 and one at 40 gives 3.
    const int x = qMax(3, mapFromGlobal(QCursor::pos()).x() - fisheyePopup->width() / 2 - 1);
    const int y = height() - fisheyePopup->height() - 27;
    fisheyePopup->setFisheyeModeView(state->fisheyeMode);
    fisheyePopup->move(x, y);
    fisheyePopup->raise();
    fisheyePopup->show();
}

int VideoCell::RunSnapshot()
{
    VideoActionCtrl* ctrl = GetActionCtrl();
    if (!ctrl)
        return 0;
    // Lets the result handler notice a deleted controller and pass an empty path. The task itself
    // uses the bare pointer, so the controller must live until the task has ended.
    QPointer<VideoActionCtrl> guard(ctrl);
    AsyncTaskManager* tasks = AsyncTaskManager::Instance();
    // Forgets finished tasks, so the list does not grow with every snapshot.
    snapshotTasks.erase(std::remove_if(snapshotTasks.begin(), snapshotTasks.end(),
                                       [tasks](const QString& name) { return !tasks->Contains(name); }),
                        snapshotTasks.end());
    snapshotTasks.append(AsyncTaskManager::Instance()->RunAnonymous(
        [ctrl] { return QVariant(ctrl->Snapshot()); },
        [guard](const QVariant& result) {
            MediaHelper::NotifySnapshotResult(result.toInt() != 0, guard ? guard->SnapshotPath() : QString());
        },
        {}, this));
    return 0;
}

// Blocks until the listed snapshots are done; call it before their controller is destroyed.
void VideoCell::CancelAndWaitSnapshots()
{
    if (snapshotTasks.isEmpty())
        return;
    AsyncTaskManager::Instance()->WaitList(snapshotTasks);
    snapshotTasks.clear();
}

void VideoCell::leaveEvent(QEvent* event)
{
    Cell::leaveEvent(event);
    ShowFisheyePopup(false);
}

void VideoCell::resizeEvent(QResizeEvent* event)
{
    Cell::resizeEvent(event);
    // The popup was placed by the old height, so it is closed rather than moved.
    ShowFisheyePopup(false);
    LayoutRenderViews();
}
