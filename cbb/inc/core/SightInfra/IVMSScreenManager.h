#pragma once

#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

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

    // The installed manager; the system's monitors (QGuiApplication::screens) unless another one
    // was installed.
    static IVMSScreenManager* instance();
    // Installs a manager the caller keeps alive (null goes back to the system's monitors).
    static void setInstance(IVMSScreenManager* manager);
};

} // namespace INFRA
