#include <SightInfra/IVMSScreenManager.h>

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace INFRA {

namespace {

// Shows how long the monitor numbers stay up during a screen test.
constexpr int TestScreenMs = 3000;

// The monitors of the windowing system, primary first, the others in the system's order.
class SystemScreenManager : public IVMSScreenManager
{
public:
    // Read afresh on every call: monitors come and go while the client runs.
    QMap<int, VMSScreen> GetScreens() const override
    {
        QMap<int, VMSScreen> result;
        QList<QScreen*> screens = QGuiApplication::screens();
        QScreen* primary = QGuiApplication::primaryScreen();
        if (primary && screens.removeOne(primary))
            screens.prepend(primary);
        int key = 0;
        for (QScreen* s : screens) {
            VMSScreen v;
            v.key = key;
            v.number = key + 1;
            v.name = s->name();
            v.geometry = s->geometry();
            v.physicalSize = s->physicalSize().toSize();
            v.orientation = (s->orientation() == Qt::PortraitOrientation
                             || s->orientation() == Qt::InvertedPortraitOrientation)
                ? 1
                : 0;
            result.insert(key, v);
            ++key;
        }
        return result;
    }

    void Reload() override {}

    void TestScreen() override
    {
        const QMap<int, VMSScreen> screens = GetScreens();
        for (const VMSScreen& s : screens) {
            auto* label = new QLabel(QString::number(s.number));
            label->setAttribute(Qt::WA_DeleteOnClose);
            label->setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint);
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("background-color:#202020;color:white;font-size:120px;"));
            const QSize size(240, 240);
            label->resize(size);
            label->move(s.geometry.center() - QPoint(size.width() / 2, size.height() / 2));
            label->show();
            QPointer<QLabel> guard(label);
            QTimer::singleShot(TestScreenMs, label, [guard] {
                if (guard)
                    guard->close();
            });
        }
    }
};

IVMSScreenManager* g_installed = nullptr;

// The window a widget is shown full screen in. It cannot be closed from outside (Alt+F4, the
// window manager): only ending full screen takes it down, and the widget inside with it never.
class FullScreenHost : public QWidget
{
public:
    FullScreenHost() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("fullScreenHost"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

    bool m_closing = false;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_closing)
            event->accept();
        else
            event->ignore();
    }
};

} // namespace

IVMSScreenManager::~IVMSScreenManager() = default;

int IVMSScreenManager::GetScreenCount() const
{
    return GetScreens().size();
}

QStringList IVMSScreenManager::GetScreenNames() const
{
    QStringList names;
    for (const VMSScreen& s : GetScreens())
        names << s.name;
    return names;
}

QRect IVMSScreenManager::GetScreenGeometry(int key) const
{
    return GetScreens().value(key).geometry;
}

int IVMSScreenManager::ScreenAt(const QPoint& global) const
{
    const QMap<int, VMSScreen> screens = GetScreens();
    for (auto it = screens.cbegin(); it != screens.cend(); ++it) {
        if (it->geometry.contains(global))
            return it.key();
    }
    return -1;
}

QWidget* IVMSScreenManager::FullscreenWidget(QWidget* widget, int key)
{
    if (!widget)
        return nullptr;
    const QMap<int, VMSScreen> screens = GetScreens();
    QRect geometry = screens.value(key).geometry;
    if (geometry.isEmpty() && !screens.isEmpty())
        geometry = screens.first().geometry;
    auto* host = new FullScreenHost;
    host->layout()->addWidget(widget);
    widget->show();
    // Placed on its monitor first, so the window system makes it full screen there.
    if (!geometry.isEmpty())
        host->setGeometry(geometry);
    host->showFullScreen();
    if (!geometry.isEmpty())
        host->setGeometry(geometry);
    return host;
}

void IVMSScreenManager::ExitFullscreenWidget(QWidget* widget, QWidget* kept)
{
    if (widget && kept && widget->parentWidget() == kept) {
        widget->hide();
        kept->layout()->removeWidget(widget);
        widget->setParent(nullptr);
    }
    if (auto* host = dynamic_cast<FullScreenHost*>(kept)) {
        host->m_closing = true;
        host->close();
        // Ending full screen may come from an event of the window itself.
        host->deleteLater();
    }
}

IVMSScreenManager* IVMSScreenManager::instance()
{
    static SystemScreenManager system;
    return g_installed ? g_installed : &system;
}

void IVMSScreenManager::setInstance(IVMSScreenManager* manager)
{
    g_installed = manager;
}

} // namespace INFRA
