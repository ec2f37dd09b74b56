#pragma once

// What the licence-plate page's screenshot tests share besides the program's look (ShippedLook):
// the check that every shown text fits its widget, and the saving of one picture.

#include "../ShippedPictures.h"
#include "../TextsWhole.h"

#include <QAbstractButton>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QResource>
#include <QStringList>
#include <QTranslator>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

namespace AnprShots {

// The folder the pictures go to (DORN_SHOT_DIR, or a temporary folder of the test's own that goes
// with it), made.
inline QString Folder()
{
    if (!qEnvironmentVariableIsSet("DORN_SHOT_DIR")) {
        static QTemporaryDir own;
        return own.path();
    }
    const QString dir = qEnvironmentVariable("DORN_SHOT_DIR");
    QDir().mkpath(dir);
    return dir;
}

using TextsWhole::CutTexts;

// Saves what w shows (the whole screen under a real display) as name in dir.
inline bool Save(QWidget* w, const QString& dir, const QString& name)
{
    QCoreApplication::processEvents();
    QTest::qWait(300);
    QImage img = w->grab().toImage();
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        img = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return img.save(QDir(dir).filePath(name));
}

} // namespace AnprShots
