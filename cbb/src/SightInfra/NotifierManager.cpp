#include <SightInfra/NotifierManager.h>

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace INFRA {

NotifierManager::NotifierManager() = default;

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

void NotifierManager::Show(const Notice& n)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (m_window)
        m_window->deleteLater();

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
    auto* text = new QLabel(n.text, w);
    text->setObjectName(QStringLiteral("NotifierText"));
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(text);
    w->setFixedWidth(280);
    w->adjustSize();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.right() - w->width() - 16, area.bottom() - w->height() - 16);
    }
    w->show();
    m_window = w;

    CloseNoticeAfter(w, m_showMs);
}

} // namespace INFRA
