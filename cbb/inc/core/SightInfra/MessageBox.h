#pragma once

#include <QMessageBox>
#include <QString>

namespace INFRA {

// The toolkit's modal message boxes. Each returns the button pressed
// (QMessageBox::StandardButton value: Ok 0x400, Cancel 0x400000, Yes 0x4000, No 0x10000).
//
// For unattended runs the box can close itself: SetAutoCloseMs(ms) or the environment variable
// DORN_MESSAGEBOX_AUTOCLOSE_MS makes every box close after ms milliseconds with its default
// (escape) button; the last title and text shown are kept for checks.
class MessageBox
{
public:
    static int Warning(QWidget* parent, const QString& title, const QString& text,
                       QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static int Question(QWidget* parent, const QString& title, const QString& text,
                        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No);
    static int Information(QWidget* parent, const QString& title, const QString& text,
                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // Form with a box width (pixels) before the text.
    static int Information(QWidget* parent, const QString& title, int width, const QString& text,
                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);

    // ms <= 0 switches the automatic closing off (the environment variable still applies).
    static void SetAutoCloseMs(int ms);
    static int AutoCloseMs();
    static QString LastTitle();
    static QString LastText();
    static int ShownCount();

private:
    static int Show(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons, int width);
};

} // namespace INFRA
