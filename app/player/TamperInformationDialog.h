#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;

// The integrity dialog's small frameless message box: a title bar with a close button ("×",
// rejects), the message and "OK" (accepts). Dragged by its title bar.
class TamperInformationDialog : public QDialog
{
    Q_OBJECT
public:
    TamperInformationDialog(const QString& title, const QString& text, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_titleBar;
    QLabel* m_titleLabel;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// Moves a frameless window by its title widgets: a left press stores the pointer's offset from
// the frame's corner, moves with the left button held follow it, a release ends the drag. True
// when the event was consumed.
bool DragFramelessWindow(QWidget* window, QEvent* event, QPoint& offset, bool& dragging);
