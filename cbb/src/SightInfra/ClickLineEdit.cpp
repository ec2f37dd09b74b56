#include <SightInfra/ClickLineEdit.h>

#include <QMouseEvent>

ClickLineEdit::ClickLineEdit(QWidget* parent) : QLineEdit(parent) {}

void ClickLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QLineEdit::mouseReleaseEvent(event);
    // On release, inside the field: a press that was dragged out to select text is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit SignalClicked();
}
