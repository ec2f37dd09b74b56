#pragma once

#include <QString>

// One row action button of the toolkit delegates: its size, icons and tool tip. The position of a
// record in the list a delegate returns is the action number reported when it is clicked.
struct ActionInfo
{
    ActionInfo() = default;
    ActionInfo(int size, const QString& icon, const QString& tooltip, int id = -1,
               const QString& iconHover = QString(), const QString& iconPressed = QString())
        : icon(icon), iconHover(iconHover), iconPressed(iconPressed), size(size), id(id), tooltip(tooltip)
    {
    }

    QString icon;        // normal picture (file or ":" resource)
    QString iconHover;   // picture under the mouse; the normal one when empty
    QString iconPressed; // picture while pressed; the normal one when empty
    int size = 20;       // square size in pixels
    int id = -1;         // free for the owner
    bool iconChanged = false;
    bool rowFlag = false;
    QString tooltip;
};
