#pragma once

#include <QMap>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QScreen;
class QWidget;

// One screen attached to the computer, with the number it keeps from run to run.
struct VMSScreen
{
    int width = 0, height = 0;
    int depth = 0;
    int refreshRate = 0;
    int physicalWidth = 0, physicalHeight = 0;
    int orientation = 0;
    int number = -1; // 1 or more; -1 while unassigned
    QRect geometry;
    QString name; // the screen's identifier
};

// The numbered record of the screens, stored in "config.ini" (group "screen", identifier =
// number) so that a screen keeps its number; a new screen gets the lowest free number.
class IVMSScreenManager : public QObject
{
    Q_OBJECT
public:
    // What the manager reads of one screen (the application's screens, or a test's list).
    struct ScreenFacts
    {
        QString manufacturer, model, name;
        QSize size;
        int depth = 0;
        double refreshRate = 0;
        QSizeF physicalSize;
        int orientation = 0;
        QRect geometry, virtualGeometry;
    };
    using ScreenSource = std::function<QList<ScreenFacts>()>;

    IVMSScreenManager();
    // The settings file (default "config.ini", resolved against the working folder) and the
    // source of the screens (default: the application's); tests put their own in place.
    IVMSScreenManager(const QString& settingsFile, ScreenSource source);

    virtual int RefreshScreens();
    virtual void IdentifyScreens();
    virtual int ListScreens(std::vector<VMSScreen>& out) const;

    const VMSScreen* Screen(const QString& identifier) const;
    const VMSScreen* ScreenOfNumber(int number) const;
    // The screen whose area holds the centre of the widget's geometry.
    const VMSScreen* ScreenOf(const QWidget* widget) const;
    QRect VirtualGeometry() const { return m_virtualGeometry; }
    const QMap<QString, VMSScreen>& Screens() const { return m_screens; }

    // "manufacturer-model-name", or "manufacturer-model" without a name; "*" for an empty part.
    static QString Identifier(const QString& manufacturer, const QString& model, const QString& name);
    static QList<ScreenFacts> ApplicationScreens();

public slots:
    void OnAddScreen(QScreen* screen);
    void OnRemoveScreen(QScreen* screen);

signals:
    void OnScreensChanged();

private:
    QRect m_virtualGeometry;
    QMap<QString, VMSScreen> m_screens;
    QString m_settingsFile;
    ScreenSource m_source;
};
