#include <SightInfra/LineEditIgnoreDrop.h>

#include <QDragEnterEvent>
#include <QDropEvent>

namespace INFRA {

LineEditIgnoreDrop::LineEditIgnoreDrop(QWidget* parent) : QLineEdit(parent)
{
    setAcceptDrops(false);
}

void LineEditIgnoreDrop::dragEnterEvent(QDragEnterEvent* event)
{
    event->ignore();
}

void LineEditIgnoreDrop::dropEvent(QDropEvent* event)
{
    event->ignore();
}

} // namespace INFRA
