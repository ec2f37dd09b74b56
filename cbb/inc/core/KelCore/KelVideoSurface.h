#pragma once

// Where the engine shows pictures: a widget of the UI, painted from its own paint events with the
// last picture handed over from an engine thread. Present() may be called from any thread; the
// widget is only touched on its own thread. The widget may die first; the surface then idles.

#include <QImage>

#include <memory>

class QWidget;

class KelVideoSurface
{
public:
    // widget may be null: pictures are kept (for snapshots) but not shown.
    explicit KelVideoSurface(QWidget* widget);
    ~KelVideoSurface();
    KelVideoSurface(const KelVideoSurface&) = delete;
    KelVideoSurface& operator=(const KelVideoSurface&) = delete;

    void Present(const QImage& picture);
    QImage LastPicture() const;
    // 0 fill, 1 fixed ratio, 2 the picture's aspect, 3 its size centred (see KelPlayer.h).
    void SetScale(int mode, float ratio);
    void SetShown(bool shown);
    void SetFrozen(bool frozen);
    void Repaint();
    QWidget* Widget() const;
    // The widget's size as last seen (pictures need not be larger); empty without a widget.
    QSize TargetSize() const;
    // New pictures painted into the widget by any surface since it was first painted (a paint
    // of the same picture again does not count); 0 for a widget never painted. UI thread.
    static qint64 PresentedCount(const QWidget* widget);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    class Filter;
    Filter* m_filter = nullptr; // lives on the widget's thread, deleted there
};
