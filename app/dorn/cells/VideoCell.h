#pragma once

// The base of the cells that show a video stream (live and playback). It owns the render views
// laid over the cell (view 0 is the player's picture; with a fisheye mode, view 1 is the
// dewarper's main view and 2.. its sub-views), arranges them in one of seven fisheye layouts,
// links a fisheye view's mouse gestures to the controller, shows the fisheye mode popup, and
// carries the cell's stream callback. The cell owns no player: its subclass owns a
// VideoActionCtrl, hands it streamCallback and connects its signals to the slots below.
//
// A subclass destroys its controller in its own destructor: the controller closes the player
// (and with it the engine threads that call streamCallback) before this base deletes the
// callback and the virtual stream handler goes. Likewise a subclass whose stream opens on a
// pool thread into view 0 waits for that open before it releases the views on a stop: the open
// hands the view to the engine off the UI thread, so the view must still exist then.

#include "Cell.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class IKelCallback;
class VideoActionCtrl;

namespace INFRA {
class FisheyeWnd;
class RenderView;
} // namespace INFRA

class VideoCell : public Cell
{
    Q_OBJECT
public:
    explicit VideoCell(QWidget* parent);
    ~VideoCell() override;

    virtual VideoActionCtrl* GetActionCtrl() { return nullptr; }
    virtual void SetupRenderView(INFRA::RenderView* view);
    // Engine threads: a = the player, b = the notice's packet (may be null; the callback drops
    // the engine's reference after this returns, a handler that keeps it adds its own). Must not
    // touch widgets.
    virtual int OnStreamMessage(void* a, unsigned code, void* b);

    // The render views a layout needs, view 0 included.
    static int ViewCountForLayout(int layout);
    // Mounting, layout and view type of a fisheye mode (any value).
    static int InstallModeOf(unsigned mode);
    static int LayoutForMode(unsigned mode);
    static int ViewTypeOf(unsigned mode);
    // Registers the metatypes that travel in the cells' queued signals (once per process).
    static void RegisterCellMetaTypes();

    int EnsureRenderViews(bool connectFisheye);
    void LayoutRenderViews();
    void ReleaseRenderViews(bool keepMain);
    void ResetFisheyeLayout() { fisheyeLayout = 0; }
    int StopRenderViews();
    void SetZoom(bool zoom);
    void OnFisheyeDewarp(unsigned mode, bool open);
    void ToggleFisheyePopup();
    void ShowFisheyePopup(bool show);
    // A snapshot as a background task; its result comes as a toast or the folder message.
    int RunSnapshot();
    // Waits for the snapshots still running; a subclass calls it before it deletes its controller.
    void CancelAndWaitSnapshots();

    void HighlightFisheyeView(int viewId, bool flag);
    void OnFisheyeViewHover(const QPoint& pos);
    void OnFisheyeViewMove(int viewId, const QPoint& from, const QPoint& to);
    void OnFisheyeViewZoom(int viewId, int delta);

    int GetFisheyeLayout() const { return fisheyeLayout; }
    const QList<INFRA::RenderView*>& GetRenderViews() const { return renderViews; }
    INFRA::RenderView* GetRenderView(int i) const { return renderViews.value(i); }
    IKelCallback* GetStreamCallback() const { return streamCallback; }
    INFRA::FisheyeWnd* GetFisheyePopup() const;
    int GetEnteredView() const { return enteredView; }
    int GetLinkedView() const { return linkedView; }

protected:
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static int StreamCallback(void* context, unsigned code, void* a, void* b, void* c);
    void ConnectFisheyeView(int index, INFRA::RenderView* view);
    void OpenFisheyeViews(unsigned mode);
    void SetHighlight(int& slot, int viewId, int n);
    static void DropView(INFRA::RenderView* view);

    int fisheyeLayout = 0;
    QList<INFRA::RenderView*> renderViews;
    IKelCallback* streamCallback = nullptr;
    QPointer<INFRA::FisheyeWnd> fisheyePopup;
    int enteredView = 0;
    int linkedView = 0;
    QStringList snapshotTasks;
};
