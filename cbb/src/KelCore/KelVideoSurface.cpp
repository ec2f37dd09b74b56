#include <KelCore/KelVideoSurface.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cmath>

namespace {
// Pictures presented per widget, on the UI thread (KelVideoSurface::PresentedCount).
QHash<const QObject*, qint64>& PresentedCounts()
{
    // Never destroyed: a widget that dies during the program's exit still finds it.
    static auto* counts = new QHash<const QObject*, qint64>;
    return *counts;
}

// The size of the picture each widget painted last and whether it was painted as it is.
QHash<const QObject*, QPair<QSize, bool>>& PaintedPictures()
{
    static auto* pictures = new QHash<const QObject*, QPair<QSize, bool>>;
    return *pictures;
}

void CountPresented(QWidget* w)
{
    QHash<const QObject*, qint64>& counts = PresentedCounts();
    auto it = counts.find(w);
    if (it != counts.end()) {
        ++*it;
        return;
    }
    counts.insert(w, 1);
    QObject::connect(w, &QObject::destroyed, [w] {
        PresentedCounts().remove(w);
        PaintedPictures().remove(w);
    });
}

// Paints the picture where it goes, black around it; a picture made for the place is blitted.
class CpuRenderer : public KelVideoRenderer
{
public:
    void Paint(QPainter& p, const QRect& area, const QRect& dst, const QImage& pic) override
    {
        if (dst != area) {
            // Only the bands around the picture: the picture covers the rest.
            QRegion around(area);
            around -= dst;
            for (const QRect& r : around)
                p.fillRect(r, Qt::black);
        }
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const bool asItIs = dpr == 1.0 && pic.size() == dst.size();
        if (asItIs)
            p.drawImage(dst.topLeft(), pic);
        else
            p.drawImage(QRectF(dst), pic, QRectF(pic.rect())); // made for another size or ratio
        if (QWidget* w = dynamic_cast<QWidget*>(p.device()))
            PaintedPictures().insert(w, {pic.size(), asItIs});
    }
};
} // namespace

struct KelVideoSurface::Shared
{
    mutable QMutex mutex;
    QImage picture;
    QSize source;         // of the frame the picture was made from
    quint64 sequence = 0; // of the picture, one more with every new one
    int scaleMode = 0;
    float ratio = 1.0f;
    bool shown = true;
    bool frozen = false;
    // The widget can show a picture: visible, not minimised, not fully covered (UI thread writes).
    bool exposed = false;
    qreal dpr = 1.0;
    std::function<void()> refresh;
    std::unique_ptr<KelVideoRenderer> renderer;
    std::atomic<int> width{0}, height{0};

    // A frozen surface keeps its picture: it wants one only while it has none.
    bool WantsLocked() const { return shown && (!frozen || picture.isNull()) && exposed && width > 0 && height > 0; }
};

// Paints the picture before the widget's own paint handler runs, and follows whether the widget
// can show one.
class KelVideoSurface::Filter : public QObject
{
public:
    Filter(QWidget* w, std::shared_ptr<Shared> s) : m_widget(w), m_shared(std::move(s))
    {
        // While the widget is shown but covered, nothing else tells when it is uncovered. A
        // child, so that it moves to the widget's thread with the filter.
        m_coverCheck = new QTimer(this);
        m_coverCheck->setInterval(250);
        QObject::connect(m_coverCheck, &QTimer::timeout, this, [this] { Follow(); });
    }

    void Install()
    {
        if (!m_widget)
            return;
        m_widget->installEventFilter(this);
        WatchWindow();
        Follow();
    }
    void Uninstall()
    {
        m_coverCheck->stop();
        if (m_window)
            m_window->removeEventFilter(this);
        if (m_widget) {
            m_widget->removeEventFilter(this);
            m_widget->setAttribute(Qt::WA_OpaquePaintEvent, false);
            m_widget->update();
        }
    }
    void PostUpdate()
    {
        if (m_pending.exchange(true))
            return;
        QMetaObject::invokeMethod(this, [this] {
            m_pending = false;
            if (!m_widget)
                return;
            // A shown picture covers the whole widget: its parent (a cell with its overlay) need
            // not be painted beneath every new picture. Without one the parent shows through.
            bool covers;
            {
                QMutexLocker lock(&m_shared->mutex);
                covers = m_shared->shown && !m_shared->picture.isNull();
            }
            if (m_widget->testAttribute(Qt::WA_OpaquePaintEvent) != covers)
                m_widget->setAttribute(Qt::WA_OpaquePaintEvent, covers);
            m_widget->update();
            // Covered since the last picture: the next ones are not made.
            Follow();
        }, Qt::QueuedConnection);
    }
    // Looks again whether the widget can show a picture; asks for one when it now can.
    void Follow(bool sizeChanged = false)
    {
        bool exposed = false;
        qreal dpr = 1.0;
        if (m_widget) {
            exposed = m_widget->isVisible() && !m_widget->window()->isMinimized() && !m_widget->visibleRegion().isEmpty();
            dpr = m_widget->devicePixelRatioF();
            m_shared->width = m_widget->width();
            m_shared->height = m_widget->height();
        }
        // Shown but covered (or in a window not on screen yet): look again now and then.
        const bool covered = m_widget && m_widget->isVisible() && !exposed;
        if (covered != m_coverCheck->isActive()) {
            if (covered)
                m_coverCheck->start();
            else
                m_coverCheck->stop();
        }
        std::function<void()> refresh;
        {
            QMutexLocker lock(&m_shared->mutex);
            const bool was = m_wanted;
            m_shared->exposed = exposed;
            m_shared->dpr = dpr;
            m_wanted = m_shared->WantsLocked();
            if (m_wanted && (!was || sizeChanged))
                refresh = m_shared->refresh;
            // Called under the lock so that the surface's owner can stop the calls for good.
            if (refresh)
                refresh();
        }
    }
    QPointer<QWidget> m_widget;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget) {
            switch (event->type()) {
            case QEvent::Paint:
                paint();
                break;
            case QEvent::Resize:
                Follow(true);
                break;
            case QEvent::ParentChange:
                WatchWindow();
                Follow();
                break;
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::WindowStateChange:
            case QEvent::ScreenChangeInternal:
                Follow();
                break;
            default:
                break;
            }
        } else if (watched == m_window && (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show ||
                                           event->type() == QEvent::Hide)) {
            Follow();
        }
        return false;
    }

private:
    // The top-level window tells when it is minimised.
    void WatchWindow()
    {
        QWidget* w = m_widget ? m_widget->window() : nullptr;
        if (w == m_widget)
            w = nullptr;
        if (w == m_window)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = w;
        if (m_window)
            m_window->installEventFilter(this);
    }

    void paint()
    {
        QImage pic;
        QSize source;
        quint64 sequence = 0;
        int mode;
        float ratio;
        {
            QMutexLocker lock(&m_shared->mutex);
            if (!m_shared->shown)
                return;
            pic = m_shared->picture;
            source = m_shared->source;
            sequence = m_shared->sequence;
            mode = m_shared->scaleMode;
            ratio = m_shared->ratio;
            if (!m_shared->renderer)
                m_shared->renderer.reset(new CpuRenderer);
        }
        if (pic.isNull())
            return;
        QPainter p(m_widget);
        const QRect r = m_widget->rect();
        const QRect dst = PictureRect(mode, ratio, source.isEmpty() ? pic.size() : source, r);
        // The renderer is only replaced on this thread: it outlives the paint.
        KelVideoRenderer* renderer;
        {
            QMutexLocker lock(&m_shared->mutex);
            renderer = m_shared->renderer.get();
        }
        renderer->Paint(p, r, dst, pic);
        if (sequence != m_painted) {
            m_painted = sequence;
            CountPresented(m_widget);
        }
    }

    std::shared_ptr<Shared> m_shared;
    QPointer<QWidget> m_window;
    QTimer* m_coverCheck = nullptr;
    std::atomic<bool> m_pending{false};
    bool m_wanted = false;
    quint64 m_painted = 0;
};

KelVideoSurface::KelVideoSurface(QWidget* widget) : m_shared(std::make_shared<Shared>())
{
    if (!widget)
        return;
    m_shared->width = widget->width();
    m_shared->height = widget->height();
    m_filter = new Filter(widget, m_shared);
    QThread* uiThread = widget->thread();
    if (m_filter->thread() != uiThread)
        m_filter->moveToThread(uiThread);
    if (QThread::currentThread() == uiThread)
        m_filter->Install();
    else
        QMetaObject::invokeMethod(m_filter, [f = m_filter] { f->Install(); }, Qt::QueuedConnection);
}

KelVideoSurface::~KelVideoSurface()
{
    SetRefreshHandler(nullptr);
    if (!m_filter)
        return;
    if (QThread::currentThread() == m_filter->thread()) {
        m_filter->Uninstall();
        delete m_filter;
    } else {
        // Queued after any pending install or update of this filter, so it runs last.
        QMetaObject::invokeMethod(m_filter, [f = m_filter] {
            f->Uninstall();
            delete f;
        }, Qt::QueuedConnection);
    }
}

QRect KelVideoSurface::PictureRect(int mode, float ratio, QSize source, const QRect& r)
{
    QRect dst = r;
    auto fit = [&](double aspect) {
        if (aspect <= 0)
            return;
        int w = r.width(), h = int(std::lround(w / aspect));
        if (h > r.height()) {
            h = r.height();
            w = int(std::lround(h * aspect));
        }
        dst = QRect(r.x() + (r.width() - w) / 2, r.y() + (r.height() - h) / 2, w, h);
    };
    if (mode == 1)
        fit(ratio);
    else if (mode == 2 || (mode == 0 && !source.isEmpty() && source.width() == source.height()))
        fit(double(source.width()) / qMax(1, source.height()));
    else if (mode == 3) {
        QSize s = source;
        if (s.width() > r.width() || s.height() > r.height())
            s.scale(r.size(), Qt::KeepAspectRatio);
        dst = QRect(QPoint(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2), s);
    }
    return dst;
}

QSize KelVideoSurface::PictureSize(QSize source) const
{
    if (!m_filter || source.isEmpty())
        return QSize();
    QMutexLocker lock(&m_shared->mutex);
    if (!m_shared->WantsLocked())
        return QSize();
    const QRect dst = PictureRect(m_shared->scaleMode, m_shared->ratio, source, QRect(0, 0, m_shared->width, m_shared->height));
    const qreal dpr = m_shared->dpr;
    const QSize s(int(std::lround(dst.width() * dpr)), int(std::lround(dst.height() * dpr)));
    return s.width() > 0 && s.height() > 0 ? s : QSize();
}

void KelVideoSurface::Present(const QImage& picture, QSize source)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        if (m_shared->frozen) {
            if (m_shared->picture.isNull()) {
                m_shared->picture = picture;
                m_shared->source = source;
            }
            return;
        }
        m_shared->picture = picture;
        m_shared->source = source;
        ++m_shared->sequence;
    }
    if (m_filter)
        m_filter->PostUpdate();
}

QImage KelVideoSurface::LastPicture() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->picture;
}

void KelVideoSurface::SetScale(int mode, float ratio)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        if (m_shared->scaleMode == mode && m_shared->ratio == ratio)
            return;
        m_shared->scaleMode = mode;
        m_shared->ratio = ratio;
    }
    Refollow(true);
}

void KelVideoSurface::SetShown(bool shown)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->shown = shown;
    }
    Refollow(false);
}

void KelVideoSurface::SetFrozen(bool frozen)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        if (m_shared->frozen == frozen)
            return;
        m_shared->frozen = frozen;
    }
    if (!frozen)
        Refollow(false);
}

void KelVideoSurface::Refollow(bool sizeChanged)
{
    Repaint();
    if (m_filter)
        QMetaObject::invokeMethod(m_filter, [f = m_filter, sizeChanged] { f->Follow(sizeChanged); }, Qt::QueuedConnection);
}

void KelVideoSurface::Repaint()
{
    if (m_filter)
        m_filter->PostUpdate();
}

void KelVideoSurface::SetRefreshHandler(std::function<void()> handler)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->refresh = std::move(handler);
}

void KelVideoSurface::SetRenderer(std::unique_ptr<KelVideoRenderer> renderer)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->renderer = std::move(renderer);
}

QWidget* KelVideoSurface::Widget() const
{
    return m_filter ? m_filter->m_widget.data() : nullptr;
}

qint64 KelVideoSurface::PresentedCount(const QWidget* widget)
{
    return PresentedCounts().value(widget, 0);
}

QSize KelVideoSurface::PaintedSize(const QWidget* widget, bool* unscaled)
{
    const QPair<QSize, bool> painted = PaintedPictures().value(widget);
    if (unscaled)
        *unscaled = painted.second;
    return painted.first;
}

QSize KelVideoSurface::TargetSize() const
{
    return QSize(m_shared->width, m_shared->height);
}
