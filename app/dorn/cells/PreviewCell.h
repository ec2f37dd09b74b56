#pragma once

// The cell that plays one live channel in a live cell panel. It owns the channel's live
// controller, decides when to open, show, hide and close the stream (the blocking steps run as
// named tasks), chooses main or sub stream with its panel's help, reacts to the controller's
// actions (instant playback, local recording, file playback, stitching, PTZ steering), places
// its bars over the picture and paints the logo or a status overlay behind it.
//
// Task names carry the cell's index and a serial of the cell ("OnStartPreview#0@12"), so cells
// of different panels with the same index never refuse each other's tasks. The cell waits for
// its open before it lets its render views go, and for all its tasks before it dies.

#include "PreviewCellInfo.h"
#include "PreviewCellStatus.h"
#include "RecordTimePeriod.h"
#include "VideoCell.h"

#include <KelBase/CKelTime.h>

#include <QPixmap>

#include <atomic>
#include <functional>

class InstantPlayCtrlBar;
class PreviewActionCtrl;
class PreviewStatusBar;
class PreviewStitchingBar;
class PreviewToolBar;

class PreviewCell : public VideoCell
{
    Q_OBJECT
public:
    // How the cell paints its background (from the build customisation, read once).
    struct DisplayOptions
    {
        int hintMode = 0;
        bool noStreamShowsLost = false;
        bool hideLogoShowError = false;
        bool keepLogo = false;
        QColor textColor = Qt::black;
    };

    explicit PreviewCell(QWidget* parent);
    ~PreviewCell() override;

    void SetCommandFunc(Cell::CommandFunc func) { command = std::move(func); }
    void SetCellInfo(const PreviewCellInfo& info);
    // The record alone, as SetCellInfo keeps it; the cell starts when it is shown next (a panel
    // spreads the starts of a large open over several turns of the event loop).
    void AssignCellInfo(const PreviewCellInfo& info);
    void GetCellInfo(PreviewCellInfo& out) const { out = *info; }
    const PreviewCellInfo& CellInfo() const { return *info; }
    // 0 and the channel's (type, item, channel, open); -1 when the device is unknown.
    int GetChannelStatus(int& type, unsigned& itemId, unsigned& chnId, int& status);
    bool HitPasswordLink(const QPoint& pos, int& devId) const;
    bool HitReloginArea(const QPoint& pos, int& devId) const { return HitPasswordLink(pos, devId); }
    int SetRenderVisible(bool show);
    int SetLocalRecord(bool on);

    void Stop() override;
    void PrepareStop() override;
    void ShowCell(bool visible) override;
    void PaintContent(QPainter* painter, const QRect& inner) override;
    VideoActionCtrl* GetActionCtrl() override;
    PreviewActionCtrl* Ctrl() const { return ctrl; }
    void SetupRenderView(INFRA::RenderView* view) override;
    int OnStreamMessage(void* param, unsigned code, void* packet) override;

    void StartPreview();
    void ShowVideo(bool show);
    void ChooseStream(bool switchNow);
    int StartInstantPlayback(int type);
    // 0 centre, 1-8 the border zone under p (left, left-up, up, ... left-down).
    int DirectionAt(const QPoint& p) const;
    void MapStreamError(int code);

    void OnActionCtrl(int act);
    void OnInstantPlayClicked();
    void OnInstantPlayStart(int type, CKelTime beginTime, RecordTimePeriods periods);
    void OnInstantPlayStop();
    void OnPlaybackFile(QString fileName);
    void OnErrorReported(int err, QString name);
    void OnDevPwdChanged(bool changed);
    void OnPTZ3DLocate(const QPoint& start, const QPoint& end);

    void PlaceStatusBar(bool show, bool hover);
    void PlaceToolBar(bool attach);
    void PlaceInstantBar(bool show);
    void PlaceStitchingBar(bool show);
    void HideBars();

    QString TaskName(const char* op) const;
    PreviewStatusBar* StatusBar() const { return statusBar; }
    InstantPlayCtrlBar* InstantBar() const { return instantBar; }
    PreviewStitchingBar* StitchingBar() const { return stitchingBar; }
    PreviewCellStatus& Status() { return *status; }
    // The two status lines as the overlay draws them at the cell's size (hint mode 0).
    QStringList OverlayLines() const;
    // Whether an instant playback or a record file plays in the cell.
    bool IsReplaying() const;

    static PreviewToolBar* SharedToolBar();
    static int SharedToolBarRefs();
    static const DisplayOptions& Options();
    // The translated text of a stream error code (the table of the overlay).
    static const char* StreamErrorKey(int code);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void InitCell();
    void AcquireToolBar();
    void ReleaseToolBar();
    void OnCloseWnd();
    void ClearCellInfo();
    // Cancels (when not started) or waits for the tasks that use the render views.
    void SettleViewTasks();
    // Resets the controller once nothing opens into the views any more.
    void ResetCtrl();
    bool RunCellTask(const char* op, std::function<int()> work, std::function<void(int)> done);
    QVariant Send(unsigned code, const QVariant& arg);
    void PaintStatusOverlay(QPainter* painter, const QRect& rect);
    void ApplyFrameSize(int width, int height);

    PreviewActionCtrl* ctrl = nullptr;
    PreviewStatusBar* statusBar = nullptr;
    InstantPlayCtrlBar* instantBar = nullptr;
    PreviewStitchingBar* stitchingBar = nullptr;
    PreviewCellInfo* info = nullptr;
    PreviewCellStatus* status = nullptr;
    Cell::CommandFunc command;
    quint64 serial = 0;
    // Engine thread: the last key frame's size, to tell a change.
    std::atomic<int> seenWidth{0};
    std::atomic<int> seenHeight{0};
};
