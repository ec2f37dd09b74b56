#include <SightInfra/MultiMessageBox.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace INFRA {

MultiMessageBox::MultiMessageBox() = default;

MultiMessageBox* MultiMessageBox::Instance()
{
    static MultiMessageBox* box = [] {
        auto* b = new MultiMessageBox();
        // Lives on the UI thread so that notices from workers are shown there.
        if (QCoreApplication::instance())
            b->moveToThread(QCoreApplication::instance()->thread());
        return b;
    }();
    return box;
}

void MultiMessageBox::Notify(const QString& title, const QString& text, int type)
{
    MultiMessageBox* self = Instance();
    const Notice n{title, text, type};
    self->m_log.Add(n);
    ShowOnOwnerThread(self, [self, n] { self->Show(n); });
}

void MultiMessageBox::SetShowMs(int ms)
{
    m_showMs = ms > 0 ? ms : 5000;
}

MultiMessageBox::Notice MultiMessageBox::LastNotice() const
{
    return m_log.Last();
}

int MultiMessageBox::NoticeCount() const
{
    return m_log.Count();
}

void MultiMessageBox::ResetLast()
{
    m_log.Reset();
}

QList<QWidget*> MultiMessageBox::Windows() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : m_windows) {
        if (w)
            out.append(w);
    }
    return out;
}

void MultiMessageBox::Show(const Notice& n)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;

    auto* w = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setObjectName(QStringLiteral("MultiMessageWindow"));
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    const char* colour = n.type == Failure ? "#C0392B" : "#2C6FB7";
    w->setStyleSheet(QStringLiteral("QWidget#MultiMessageWindow{background-color:#FAFAFA;border:1px solid %1;}"
                                    "QLabel#MultiMessageTitle{color:%1;font-weight:bold;}"
                                    // The notice is light whatever the application's colours.
                                    "QLabel#MultiMessageText{color:#202020;}")
                         .arg(QLatin1String(colour)));
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(12, 8, 12, 10);
    auto* title = new QLabel(n.title, w);
    title->setObjectName(QStringLiteral("MultiMessageTitle"));
    auto* text = new QLabel(n.text, w);
    text->setObjectName(QStringLiteral("MultiMessageText"));
    text->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(text);
    w->setFixedWidth(300);
    w->adjustSize();

    m_windows.append(w);
    connect(w, &QObject::destroyed, this, [this] { Restack(); });
    Restack();
    w->show();

    CloseNoticeAfter(w, m_showMs);
}

void MultiMessageBox::Restack()
{
    // Oldest at the bottom, each newer one above it.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    int bottom = area.bottom() - 16;
    QList<QPointer<QWidget>> alive;
    for (const QPointer<QWidget>& w : m_windows) {
        if (!w)
            continue;
        alive.append(w);
        w->move(area.right() - w->width() - 16, bottom - w->height());
        bottom -= w->height() + 8;
    }
    m_windows = alive;
}

} // namespace INFRA
