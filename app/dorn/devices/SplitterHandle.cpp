/*
 * Disables the handle on construction; Qt delivers no mouse events to a disabled widget, so
 * dragging does not start.
 */
#include "devices/SplitterHandle.h"

SplitterHandle::SplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent)
{
    setEnabled(false);
}

SplitterHandle::~SplitterHandle() = default;

void SplitterHandle::paintEvent(QPaintEvent* event)
{
    QSplitterHandle::paintEvent(event);
}
