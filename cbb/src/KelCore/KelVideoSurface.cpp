#include <KelCore/KelVideoSurface.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <atomic>

namespace {
// Pictures presented per widget, on the UI thread (KelVideoSurface::PresentedCount).
QHash<const QObject*, qint64>& PresentedCounts()
{
    // Never destroyed: a widget that dies during the program's exit still finds it.
    static auto* counts = new QHash<const QObject*, qint64>;
    return *counts;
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
    QObject::connect(w, &QObject::destroyed, [w] { PresentedCounts().remove(w); });
}
} // namespace

struct KelVideoSurface::Shared
{
    mutable QMutex mutex;
    QImage picture;
    quint64 sequence = 0; // of the picture, one more with every new one
    int scaleMode = 0;
    float ratio = 1.0f;
    bool shown = true;
    bool frozen = false;
    std::atomic<int> width{0}, height{0};
};

// Paints the picture before the widget's own paint handler runs.
class KelVideoSurface::Filter : public QObject
{
public:
    Filter(QWidget* w, std::shared_ptr<Shared> s) : m_widget(w), m_shared(std::move(s)) {}

    void Install()
    {
        if (m_widget)
            m_widget->installEventFilter(this);
    }
    void Uninstall()
    {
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
        }, Qt::QueuedConnection);
    }
    QPointer<QWidget> m_widget;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            paint();
        if (watched == m_widget && event->type() == QEvent::Resize) {
            m_shared->width = m_widget->width();
            m_shared->height = m_widget->height();
        }
        return false;
    }

private:
    void paint()
    {
        QImage pic;
        quint64 sequence = 0;
        int mode;
        float ratio;
        {
            QMutexLocker lock(&m_shared->mutex);
            if (!m_shared->shown)
                return;
            pic = m_shared->picture;
            sequence = m_shared->sequence;
            mode = m_shared->scaleMode;
            ratio = m_shared->ratio;
        }
        if (pic.isNull())
            return;
        QPainter p(m_widget);
        const QRect r = m_widget->rect();
        QRect dst = r;
        auto fit = [&](double aspect) {
            if (aspect <= 0)
                return;
            int w = r.width(), h = int(w / aspect);
            if (h > r.height()) {
                h = r.height();
                w = int(h * aspect);
            }
            dst = QRect(r.x() + (r.width() - w) / 2, r.y() + (r.height() - h) / 2, w, h);
        };
        if (mode == 1)
            fit(ratio);
        else if (mode == 2)
            fit(double(pic.width()) / qMax(1, pic.height()));
        else if (mode == 3) {
            QSize s = pic.size();
            if (s.width() > r.width() || s.height() > r.height())
                s.scale(r.size(), Qt::KeepAspectRatio);
            dst = QRect(QPoint(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2), s);
        }
        if (dst != r)
            p.fillRect(r, Qt::black);
        p.drawImage(dst, pic);
        if (sequence != m_painted) {
            m_painted = sequence;
            CountPresented(m_widget);
        }
    }

    std::shared_ptr<Shared> m_shared;
    std::atomic<bool> m_pending{false};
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

void KelVideoSurface::Present(const QImage& picture)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        if (m_shared->frozen) {
            m_shared->picture = m_shared->picture.isNull() ? picture : m_shared->picture;
            return;
        }
        m_shared->picture = picture;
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
        m_shared->scaleMode = mode;
        m_shared->ratio = ratio;
    }
    Repaint();
}

void KelVideoSurface::SetShown(bool shown)
{
    {
        QMutexLocker lock(&m_shared->mutex);
        m_shared->shown = shown;
    }
    Repaint();
}

void KelVideoSurface::SetFrozen(bool frozen)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->frozen = frozen;
}

void KelVideoSurface::Repaint()
{
    if (m_filter)
        m_filter->PostUpdate();
}

QWidget* KelVideoSurface::Widget() const
{
    return m_filter ? m_filter->m_widget.data() : nullptr;
}

qint64 KelVideoSurface::PresentedCount(const QWidget* widget)
{
    return PresentedCounts().value(widget, 0);
}

QSize KelVideoSurface::TargetSize() const
{
    return QSize(m_shared->width, m_shared->height);
}
