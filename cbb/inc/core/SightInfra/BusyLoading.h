#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QWidget>

#include <functional>
#include <type_traits>

class QPushButton;
class QTimer;

namespace INFRA {

// Busy overlay over a widget: a semi-transparent cover with a spinning indicator (and, when
// enabled, a percentage) that takes the widget's mouse and keyboard input while it shows.
//
// Worker form: animate(widget, receiver, &R::member, arg) runs (receiver->*member)(arg) on the
// toolkit's worker pool and delivers its result as returned(int) on the UI thread, always from a
// later event-loop turn, so connecting right after animate() is in time. After returned the
// overlay hides and deletes itself; hold it in a QPointer.
//
// The receiver must outlive the run: an owner that may be destroyed while its worker runs calls
// wait() on the overlay in its destructor. Destroying the overlay (e.g. with its widget) also waits
// for the worker, and returned is then not emitted.
//
// Overlay-only form: animate(widget) shows the cover until stop().
//
// With EnableCancel the overlay shows a Cancel button under the indicator (Escape does the same):
// it emits cancelRequested once and is disabled; the worker is not interrupted, it is up to the
// owner to make it end early.
//
// UI thread only, except percent(), which the worker may call directly.
class BusyLoading : public QWidget
{
    Q_OBJECT
public:
    using Work = std::function<int()>;

    // R may be a subclass of the member's class M.
    template <class R, class M>
    static BusyLoading* animate(QWidget* widget, R* receiver, int (M::*member)(void*), void* arg)
    {
        static_assert(std::is_base_of<M, R>::value, "the receiver must have the member");
        if (!receiver || !member)
            return run(widget, Work());
        return run(widget, [receiver, member, arg] { return (receiver->*member)(arg); });
    }
    // Overlay only, until stop().
    static BusyLoading* animate(QWidget* widget);
    // Runs work off the UI thread under the overlay; an empty work returns -1. A null widget gives
    // an overlay that never shows but still runs the work and emits returned.
    static BusyLoading* run(QWidget* widget, Work work);

    ~BusyLoading() override;

    // Shows the percentage under the indicator.
    void EnableProgress(bool enable);
    bool IsProgressEnabled() const { return m_progress; }
    double GetPercent() const { return m_percent; }
    void EnableCancel(bool enable);
    QPushButton* CancelButton() const { return m_cancel; }
    // True while the worker has not returned.
    bool IsRunning() const;
    // Blocks until the worker has ended; returned is not emitted afterwards.
    void wait();

public slots:
    // Progress 0 to 100 (clamped); callable from any thread.
    void percent(double value);
    // Hides the overlay and deletes it. A running worker is not interrupted: its returned still
    // comes, and the overlay goes after that.
    void stop();

signals:
    void returned(int result);
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit BusyLoading(QWidget* widget);
    void Cover();
    void PlaceCancel();
    void RequestCancel();
    void OnFinished();

    QWidget* m_target = nullptr;
    QTimer* m_timer = nullptr;
    QPushButton* m_cancel = nullptr;
    QFutureWatcher<int>* m_watcher = nullptr;
    QFuture<int> m_future;
    int m_angle = 0;
    double m_percent = 0.0;
    bool m_progress = false;
    bool m_dropResult = false;
};

} // namespace INFRA
