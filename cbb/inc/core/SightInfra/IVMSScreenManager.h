#pragma once

#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

namespace INFRA {

// One monitor as the client sees it. The key orders the monitors in GetScreens; the number is
// what the operator is shown (key + 1 for the system's monitors).
struct VMSScreen
{
    int key = 0;
    int number = 0;
    QString name;
    // Position and resolution on the virtual desktop, in pixels.
    QRect geometry;
    // Physical size in millimetres.
    QSize physicalSize;
    // 1 portrait, 0 landscape.
    int orientation = 0;
};

// The monitors of the machine. The process has one manager (instance()); the main window and
// tests may install their own. Every call is made on the UI thread.
class IVMSScreenManager
{
public:
    virtual ~IVMSScreenManager();

    // Monitor key -> monitor.
    virtual QMap<int, VMSScreen> GetScreens() const = 0;
    // Identifies the monitors to the operator: each shows its number for a few seconds.
    virtual void TestScreen() = 0;
    // Reads the monitors again (after one was plugged in or removed).
    virtual void Reload() = 0;

    int GetScreenCount() const;
    // Names in key order.
    QStringList GetScreenNames() const;
    // Geometry of one monitor; an empty rectangle for an unknown key.
    QRect GetScreenGeometry(int key) const;
    // Key of the monitor that holds the point of the virtual desktop; -1 when none does.
    int ScreenAt(const QPoint& global) const;

    // Shows widget full screen on monitor key (the first monitor for an unknown key) inside a
    // window of its own, which is returned; the widget keeps its own flags and is never made a
    // window itself. Closing that window is refused: the caller ends full screen.
    QWidget* FullscreenWidget(QWidget* widget, int key);
    // Takes widget out of the window FullscreenWidget returned (kept) and closes that window. The
    // widget is left hidden and without parent: the caller puts it back in its place.
    void ExitFullscreenWidget(QWidget* widget, QWidget* kept);

    // The installed manager; the system's monitors (QGuiApplication::screens) unless another one
    // was installed.
    static IVMSScreenManager* instance();
    // Installs a manager the caller keeps alive (null goes back to the system's monitors).
    static void setInstance(IVMSScreenManager* manager);
};

} // namespace INFRA
