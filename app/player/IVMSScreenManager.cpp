/*
 * Keeps a numbered record of the attached screens and stores the numbers in an ini file.
 * RefreshScreens does the work: it loads the saved numbers, matches them by identifier with the
 * screens the source lists, numbers the new ones, writes the result back and emits
 * OnScreensChanged. The constructor only connects the signals for added and removed screens, so
 * the record is empty until the first refresh. Each refresh rebuilds the map, which ends the
 * validity of record pointers handed out before.
 */
#include "IVMSScreenManager.h"

#include "ScreenTester.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTimer>
#include <QWidget>

IVMSScreenManager::IVMSScreenManager() : IVMSScreenManager(QStringLiteral("config.ini"), &IVMSScreenManager::ApplicationScreens)
{
}

IVMSScreenManager::IVMSScreenManager(const QString& settingsFile, ScreenSource source)
    : m_settingsFile(settingsFile), m_source(std::move(source))
{
    // Without a GUI application object nothing is connected, and refreshes come only from direct
    // calls.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, &IVMSScreenManager::OnAddScreen);
        connect(app, &QGuiApplication::screenRemoved, this, &IVMSScreenManager::OnRemoveScreen);
    }
}

// An empty manufacturer with model "M1" and name "HDMI-1" gives "*-M1-HDMI-1". This text is the
// key in the file, so changing its form loses the saved numbers.
QString IVMSScreenManager::Identifier(const QString& manufacturer, const QString& model, const QString& name)
{
    const QString m = manufacturer.isEmpty() ? QStringLiteral("*") : manufacturer;
    const QString d = model.isEmpty() ? QStringLiteral("*") : model;
    return name.isEmpty() ? QStringLiteral("%1-%2").arg(m, d) : QStringLiteral("%1-%2-%3").arg(m, d, name);
}

QList<IVMSScreenManager::ScreenFacts> IVMSScreenManager::ApplicationScreens()
{
    QList<ScreenFacts> out;
    for (QScreen* s : QGuiApplication::screens()) {
        ScreenFacts f;
        f.manufacturer = s->manufacturer();
        f.model = s->model();
        f.name = s->name();
        f.size = s->size();
        f.depth = s->depth();
        f.refreshRate = s->refreshRate();
        f.physicalSize = s->physicalSize();
        f.orientation = int(s->orientation());
        f.geometry = s->geometry();
        f.virtualGeometry = s->virtualGeometry();
        out << f;
    }
    return out;
}

int IVMSScreenManager::RefreshScreens()
{
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.beginGroup(QStringLiteral("screen"));
    m_screens.clear();
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys) {
        if (m_screens.contains(key))
            continue;
        VMSScreen r;
        r.number = settings.value(key).toInt(); // not a number: 0, unassigned
        r.name = key;
        m_screens.insert(key, r);
    }
    // The old keys are cleared once they are in the map; only screens present now are written
    // back, so an absent screen gives up its number.
    for (const QString& key : keys)
        settings.remove(key);

    QSet<QString> present;
    for (const ScreenFacts& f : m_source ? m_source() : QList<ScreenFacts>()) {
        m_virtualGeometry = f.virtualGeometry;
        VMSScreen r;
        r.width = f.size.width();
        r.height = f.size.height();
        r.depth = f.depth;
        r.refreshRate = int(f.refreshRate);
        r.physicalWidth = int(f.physicalSize.width());
        r.physicalHeight = int(f.physicalSize.height());
        r.orientation = f.orientation;
        r.geometry = f.geometry;
        r.name = Identifier(f.manufacturer, f.model, f.name);
        present.insert(r.name);
        auto it = m_screens.find(r.name);
        if (it == m_screens.end()) {
            r.number = -1;
            m_screens.insert(r.name, r);
        } else {
            // The saved number is carried over before the record is replaced, or it would be lost.
            r.number = it->number;
            *it = r;
        }
    }
    // The kept numbers are collected in full before any new one is given, so a new screen cannot
    // take a number that a later record holds.
    QSet<int> used;
    for (auto it = m_screens.begin(); it != m_screens.end();) {
        if (!present.contains(it.key())) {
            it = m_screens.erase(it);
            continue;
        }
        if (it->number > 0)
            used.insert(it->number);
        ++it;
    }
    for (auto it = m_screens.begin(); it != m_screens.end(); ++it) {
        if (it->number < 1) {
            // With 1 and 3 kept, two new screens get 2 and then 4.
            int n = 1;
            while (used.contains(n))
                ++n;
            it->number = n;
            used.insert(n);
        }
        settings.setValue(it.key(), it->number);
    }
    settings.endGroup();
    // Written out before the signal, so a receiver that reads the file finds the new numbers.
    settings.sync();
    emit OnScreensChanged();
    return m_screens.size();
}

void IVMSScreenManager::IdentifyScreens()
{
    for (const VMSScreen& r : m_screens) {
        auto* tester = new ScreenTester(&r);
        // On a screen at 0,0 of 1920x1080, bottom() is 1079 and the window goes to 100,679.
        tester->move(r.geometry.left() + 100, r.geometry.bottom() - 300 - 100);
        tester->show();
        // The window is the timer's context object, so nothing is called if it is destroyed within
        // the two seconds.
        QTimer::singleShot(2000, tester, &QWidget::close);
    }
}

int IVMSScreenManager::ListScreens(std::vector<VMSScreen>& out) const
{
    out.clear();
    for (const VMSScreen& r : m_screens)
        out.push_back(r);
    return int(out.size());
}

// The pointer leads into the map and holds only until the next refresh; null for an unknown
// identifier.
const VMSScreen* IVMSScreenManager::Screen(const QString& identifier) const
{
    auto it = m_screens.constFind(identifier);
    return it == m_screens.constEnd() ? nullptr : &*it;
}

const VMSScreen* IVMSScreenManager::ScreenOfNumber(int number) const
{
    for (const VMSScreen& r : m_screens)
        if (r.number == number)
            return &r;
    return nullptr;
}

const VMSScreen* IVMSScreenManager::ScreenOf(const QWidget* widget) const
{
    if (!widget)
        return nullptr;
    // A top-level window's geometry is in desktop coordinates, a child widget's is relative to its
    // parent, so pass a window. One that spans two screens belongs to the screen holding its
    // centre.
    const QPoint centre = widget->geometry().center();
    for (const VMSScreen& r : m_screens)
        if (r.geometry.contains(centre))
            return &r;
    return nullptr;
}

void IVMSScreenManager::OnAddScreen(QScreen*)
{
    RefreshScreens();
}

void IVMSScreenManager::OnRemoveScreen(QScreen*)
{
    RefreshScreens();
}
