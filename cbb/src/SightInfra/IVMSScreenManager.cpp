#include <SightInfra/IVMSScreenManager.h>

#include <QGuiApplication>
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
