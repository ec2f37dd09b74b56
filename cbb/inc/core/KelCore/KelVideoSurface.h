#pragma once

// Where the engine shows pictures: a widget of the UI, painted from its own paint events with the
// last picture handed over from an engine thread. Present() may be called from any thread; the
// widget is only touched on its own thread. The widget may die first; the surface then idles.
//
// The player converts each decoded frame once, on its own thread, to the size PictureSize()
// gives: the destination rectangle of the scale mode in the widget, in device pixels. The
// renderer then paints it unscaled. A surface whose widget is hidden, minimised, fully covered,
// switched off (SetShown(false)) or frozen wants no pictures: PictureSize() is empty and the
// player converts nothing. When it wants pictures again, or its size changes, the surface calls
// its refresh handler so that the player converts its last frame for it.

#include <QImage>
#include <QRect>

#include <functional>
#include <memory>

class QPainter;
class QWidget;

// Paints a surface's picture into its widget. The CPU renderer blits the converted picture; a
// GPU renderer would take the same place (and could take frames of another format).
class KelVideoRenderer
{
public:
    virtual ~KelVideoRenderer() = default;
    // area: the whole widget; dst: where the picture goes (logical pixels). The picture is the
    // size of dst in device pixels unless the widget changed size since it was made.
    virtual void Paint(QPainter& painter, const QRect& area, const QRect& dst, const QImage& picture) = 0;
};

class KelVideoSurface
{
public:
    // widget may be null: pictures are kept (for snapshots) but not shown.
    explicit KelVideoSurface(QWidget* widget);
    ~KelVideoSurface();
    KelVideoSurface(const KelVideoSurface&) = delete;
    KelVideoSurface& operator=(const KelVideoSurface&) = delete;

    // source: the size of the frame the picture was made from (empty: the picture's own size);
    // the scale modes that keep the aspect keep the source's.
    void Present(const QImage& picture, QSize source = QSize());
    QImage LastPicture() const;
    // 0 fill, 1 fixed ratio, 2 the picture's aspect, 3 its size centred (see KelPlayer.h).
    void SetScale(int mode, float ratio);
    void SetShown(bool shown);
    void SetFrozen(bool frozen);
    void Repaint();
    QWidget* Widget() const;
    // The widget's size as last seen (pictures need not be larger); empty without a widget.
    QSize TargetSize() const;
    // The size, in device pixels, to convert a frame of the source size to for this surface;
    // empty when the surface wants no picture now. Any thread.
    QSize PictureSize(QSize source) const;
    // Called, on the widget's thread, when the surface wants its picture made again (shown
    // again, resized, scale changed). It must not block; null to stop the calls.
    void SetRefreshHandler(std::function<void()> handler);
    // The renderer that paints the pictures (the CPU one by default; null puts that back). On
    // the widget's thread only.
    void SetRenderer(std::unique_ptr<KelVideoRenderer> renderer);
    // New pictures painted into the widget by any surface since it was first painted (a paint
    // of the same picture again does not count); 0 for a widget never painted. UI thread.
    static qint64 PresentedCount(const QWidget* widget);
    // The size of the picture last painted into the widget by the CPU renderer, and whether it
    // was painted as it is (unscaled); empty for a widget never painted. UI thread.
    static QSize PaintedSize(const QWidget* widget, bool* unscaled = nullptr);
    // Where a picture of the source size goes in area for the scale mode (logical pixels).
    static QRect PictureRect(int mode, float ratio, QSize source, const QRect& area);

    struct Shared;

private:
    // Repaints and looks again whether pictures are wanted (on the widget's thread).
    void Refollow(bool sizeChanged);

    std::shared_ptr<Shared> m_shared;
    class Filter;
    Filter* m_filter = nullptr; // lives on the widget's thread, deleted there
};
