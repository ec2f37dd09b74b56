/*
 * Styles a splitter and supplies its handles: QSplitter calls createHandle whenever it needs one,
 * so the disabled SplitterHandle replaces the standard handle.
 */
#include "devices/Splitter.h"

#include "devices/SplitterHandle.h"

Splitter::Splitter(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setStyleSheet(QStringLiteral(
        "QSlider::groove:horizontal{border: 1px solid #0000ff;height: 8px;background: qlineargradient(x1 : 0, "
        "y1 : 0, x2 : 0, y2 : 1, stop : 0 #B1B1B1, stop:1 #c4c4c4);margin: 2px 0;}QSlider::handle:horizontal{"
        "background: qlineargradient(x1 : 0, y1 : 0, x2 : 1, y2 : 1, stop : 0 #b4b4b4, stop:1 #8f8f8f);border: "
        "1px solid #ff0000;width: 18px;margin: -2px 0;border - radius: 3px;}"));
}

Splitter::~Splitter() = default;

QSplitterHandle* Splitter::createHandle()
{
    // The splitter is the handle's Qt parent and deletes it.
    return new SplitterHandle(orientation(), this);
}
