#pragma once
// Test-only: runs a step during which the player may open its tip dialog, and reads the tip.

#include "DialogTip.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

// Runs step while a tip dialog may open; returns the tip's message ("" when none opened). A
// shown tip is closed at once, so a modal one does not hold the step.
template <typename F>
QString WithTip(F step)
{
    QString message;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* tip = qobject_cast<DialogTip*>(top))
                if (tip->isVisible()) {
                    message = tip->findChild<QLabel*>(QStringLiteral("labelTip"))->text();
                    tip->reject();
                }
    });
    timer.start();
    step();
    return message;
}
