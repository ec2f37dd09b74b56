/*
 * Shows short notices as small frameless windows stacked upwards from the bottom right corner of
 * the primary screen. A call to notify records the notice in the log first, then hands the drawing
 * to the thread that owns the manager. There Show forgets windows that are gone or hidden, removes
 * the oldest while the stack is full, builds the new window and places the whole stack again. The
 * log and the stack are independent, so a notice is counted even if no window can be shown for it.
 */
#include <SightInfra/NotifierManager.h>

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace INFRA {

NotifierManager::NotifierManager() = default;

// Built on first use and not deleted here. If no application object exists at that first call, the
// manager stays on the thread that made it, as later calls do not move it.
NotifierManager* NotifierManager::instance()
{
    static NotifierManager* manager = [] {
        auto* m = new NotifierManager();
        // Lives on the UI thread so that queued notices are shown there.
        if (QCoreApplication::instance())
            m->moveToThread(QCoreApplication::instance()->thread());
        return m;
    }();
    return manager;
}

void NotifierManager::notify(const QString& title, const QString& text, int kind, const QString& link)
{
    const Notice n{title, text, kind, link};
    m_log.Add(n);
    ShowOnOwnerThread(this, [this, n] { Show(n); });
}

void NotifierManager::SetShowMs(int ms)
{
    // Zero and negative values select 4000, so SetShowMs(0) does not mean "no delay".
    m_showMs = ms > 0 ? ms : 4000;
}

NotifierManager::Notice NotifierManager::LastNotice() const
{
    return m_log.Last();
}

int NotifierManager::NoticeCount() const
{
    return m_log.Count();
}

void NotifierManager::ResetLast()
{
    m_log.Reset();
}

QWidget* NotifierManager::CurrentWindow() const
{
    return m_window;
}

QList<QWidget*> NotifierManager::ShownWindows() const
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& w : m_shown)
        if (w && w->isVisible())
            windows << w.data();
    return windows;
}

void NotifierManager::Show(const Notice& n)
{
    // Widgets need a QApplication; in a program without one the notice stays in the log only.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Windows that closed themselves are gone from the stack; the oldest makes room.
    m_shown.removeAll(QPointer<QWidget>());
    // Stepping back after a removal keeps the entry that slides into the freed place from being
    // skipped.
    for (int i = 0; i < m_shown.size(); ++i)
        if (!m_shown[i]->isVisible())
            m_shown.removeAt(i--);
    while (m_shown.size() >= MaxShown) {
        QWidget* oldest = m_shown.takeFirst();
        oldest->hide();
        oldest->deleteLater();
    }

    auto* w = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setObjectName(QStringLiteral("NotifierWindow"));
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    const char* colour = n.kind == Success ? "#2E8B57" : n.kind == Failure ? "#C0392B" : "#2C6FB7";
    w->setStyleSheet(QStringLiteral("QWidget#NotifierWindow{background-color:#FAFAFA;border:1px solid %1;}"
                                    "QLabel#NotifierTitle{color:%1;font-weight:bold;background:transparent;}"
                                    // The notice is light whatever the application's colours.
                                    "QLabel#NotifierText{color:#202020;background:transparent;}")
                         .arg(QLatin1String(colour)));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(12, 8, 12, 10);
    auto* title = new QLabel(n.title, w);
    title->setObjectName(QStringLiteral("NotifierTitle"));
    // A notice without a title (a plain hint) shows no empty line above its text.
    title->setVisible(!n.title.isEmpty());
    auto* text = new QLabel(n.text, w);
    text->setObjectName(QStringLiteral("NotifierText"));
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(text);
    w->setFixedWidth(280);
    w->adjustSize();

    m_shown.append(w);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Newest in the corner, the others above it in order.
        const QRect area = screen->availableGeometry();
        // With an area bottom of 1039 and two windows 60 high, the newest gets its top at 963 and
        // the older one at 895.
        int bottom = area.bottom() - 16;
        for (int i = m_shown.size() - 1; i >= 0; --i) {
            QWidget* shown = m_shown[i];
            shown->move(area.right() - shown->width() - 16, bottom - shown->height());
            bottom -= shown->height() + 8;
        }
    }
    w->show();
    m_window = w;

    CloseNoticeAfter(w, m_showMs);
}

} // namespace INFRA
