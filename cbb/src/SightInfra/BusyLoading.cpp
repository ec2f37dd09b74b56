/*
 * Lays a dimming overlay with turning dots over a widget, either alone (animate) or while a
 * function runs on a worker thread (run). In the second case a future watcher brings the end of
 * the work back to the overlay's thread, where OnFinished emits the integer result and schedules
 * the overlay's deletion. An overlay without work stays until stop is called or its parent goes.
 * Cancelling only emits a signal; the work itself runs on until it returns.
 */
#include <SightInfra/BusyLoading.h>
#include <SightInfra/EndingPool.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>
#include <mutex>

namespace INFRA {

namespace {

// Own pool: the global one also carries long jobs (status overview, upgrade checks) that must
// not hold a busy overlay back.
EndingPool g_pool(4);

QThreadPool* WorkerPool()
{
    return g_pool.Get();
}

constexpr int kDots = 12;
constexpr int kRadius = 18;
constexpr int kTickMs = 80;

} // namespace

BusyLoading::BusyLoading(QWidget* widget)
    : QWidget(widget)
    , m_target(widget)
{
    setObjectName(QStringLiteral("BusyLoading"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    m_timer = new QTimer(this);
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 1) % kDots;
        update();
    });
    if (m_target) {
        m_target->installEventFilter(this);
        Cover();
        show();
        raise();
        setFocus(Qt::OtherFocusReason);
        m_timer->start();
    }
}

BusyLoading::~BusyLoading()
{
    // The worker may still use its receiver; do not let it outlive the overlay.
    if (m_watcher)
        m_future.waitForFinished();
}

BusyLoading* BusyLoading::animate(QWidget* widget)
{
    return new BusyLoading(widget);
}

BusyLoading* BusyLoading::run(QWidget* widget, Work work)
{
    auto* overlay = new BusyLoading(widget);
    // An empty function is replaced, so the receiver of returned still gets an answer, -1.
    if (!work)
        work = [] { return -1; };
    overlay->m_watcher = new QFutureWatcher<int>(overlay);
    // Connected before setFuture, so that even work that ends at once is reported.
    connect(overlay->m_watcher, &QFutureWatcher<int>::finished, overlay, &BusyLoading::OnFinished);
    overlay->m_future = QtConcurrent::run(WorkerPool(), std::move(work));
    overlay->m_watcher->setFuture(overlay->m_future);
    return overlay;
}

void BusyLoading::EnableProgress(bool enable)
{
    m_progress = enable;
    update();
}

void BusyLoading::EnableCancel(bool enable)
{
    if (enable && !m_cancel) {
        m_cancel = new QPushButton(tr("K0421_Cancel"), this);
        m_cancel->setObjectName(QStringLiteral("BusyLoadingCancel"));
        connect(m_cancel, &QPushButton::clicked, this, &BusyLoading::RequestCancel);
        PlaceCancel();
    }
    if (m_cancel)
        m_cancel->setVisible(enable);
}

void BusyLoading::RequestCancel()
{
    if (!m_cancel || !m_cancel->isVisible() || !m_cancel->isEnabled())
        return;
    // Disabling the button lets the request go out once, whether it came from a click or from
    // Escape.
    m_cancel->setEnabled(false);
    emit cancelRequested();
}

void BusyLoading::PlaceCancel()
{
    if (!m_cancel)
        return;
    m_cancel->adjustSize();
    // Under the indicator and the percentage line.
    const QPoint centre = rect().center();
    // The percentage text starts 18 + 8 = 26 pixels below the centre and is one font height + 4
    // tall, so the button at 18 + 12 + font height begins where it ends. With a font height of 16
    // both give 46.
    m_cancel->move(centre.x() - m_cancel->width() / 2, centre.y() + kRadius + 12 + fontMetrics().height());
}

void BusyLoading::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceCancel();
}

bool BusyLoading::IsRunning() const
{
    return m_watcher && !m_future.isFinished();
}

// Blocks the calling thread until the work ends and suppresses returned. The finished signal still
// arrives through the event loop afterwards, and OnFinished then deletes the overlay.
void BusyLoading::wait()
{
    if (!m_watcher)
        return;
    m_future.waitForFinished();
    m_dropResult = true;
}

void BusyLoading::percent(double value)
{
    if (QThread::currentThread() != thread()) {
        // The worker may call this directly: the value is queued to the overlay's thread, as
        // widgets may be touched only there.
        QMetaObject::invokeMethod(this, [this, value] { percent(value); }, Qt::QueuedConnection);
        return;
    }
    if (std::isnan(value))
        return;
    m_percent = qBound(0.0, value, 100.0);
    update();
}

void BusyLoading::stop()
{
    m_timer->stop();
    hide();
    // A running worker still reports; the overlay goes after that.
    if (!IsRunning())
        deleteLater();
}

void BusyLoading::OnFinished()
{
    m_timer->stop();
    hide();
    if (!m_dropResult) {
        // Marked before the signal, so the result is reported at most once. Deletion is deferred,
        // so receivers of the signal still find the overlay alive.
        m_dropResult = true;
        emit returned(m_future.result());
    }
    deleteLater();
}

void BusyLoading::Cover()
{
    if (m_target)
        setGeometry(m_target->rect());
}

bool BusyLoading::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        Cover();
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void BusyLoading::keyPressEvent(QKeyEvent* event)
{
    // The covered widget gets no keys while busy (no Enter on its buttons, no second run).
    if (event->key() == Qt::Key_Escape)
        RequestCancel();
    // Accepting the key stops it from going on to the parent widget.
    event->accept();
}

void BusyLoading::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(0, 0, 0, 90));

    const QPointF centre = QRectF(rect()).center();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kDots; ++i) {
        // The dot at the current step is the brightest; the tail fades behind it.
        const int age = (m_angle - i + kDots) % kDots;
        QColor c(255, 255, 255);
        // The step is 200 / 12 = 16 in integer division, so alpha falls from 255 at age 0 to 255 -
        // 11 * 16 = 79 at age 11. With m_angle 2, dot 11 has age (2 - 11 + 12) % 12 = 3 and alpha
        // 207.
        c.setAlpha(255 - age * (200 / kDots));
        const double a = 2.0 * M_PI * i / kDots;
        const QPointF at(centre.x() + kRadius * std::cos(a), centre.y() + kRadius * std::sin(a));
        p.setBrush(c);
        p.drawEllipse(at, 3.0, 3.0);
    }
    if (m_progress) {
        p.setPen(Qt::white);
        const QRectF text(0, centre.y() + kRadius + 8, width(), fontMetrics().height() + 4);
        p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, QString::number(m_percent, 'f', 0) + QLatin1Char('%'));
    }
}

} // namespace INFRA
