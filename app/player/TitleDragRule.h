#pragma once

#include <QPoint>

class QEvent;
class QObject;
class QWidget;

// The drag rule of the player's frameless dialogs: a left press on the title bar takes the
// pointer's offset, moves with only the left button held move the dialog; a left press on the
// close button stops the moves until the title bar is pressed again. Each dialog installs itself
// as event filter on both widgets and asks Filter first.
class TitleDragRule
{
public:
    TitleDragRule(QWidget* dialog, QWidget* titleBar, QWidget* closeButton);
    // True when the event was consumed.
    bool Filter(QObject* watched, QEvent* event);
    QPoint DragOffset() const { return m_dragOffset; }
    bool ClosePressed() const { return m_closePressed; }

private:
    QWidget* m_dialog;
    QWidget* m_titleBar;
    QWidget* m_closeButton;
    QPoint m_dragOffset;
    bool m_closePressed = false;
};
