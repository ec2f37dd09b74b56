/*
 * Draws one screen's number on a small popup, reading the record afresh at each paint.
 */
#include "ScreenTester.h"

#include "IVMSScreenManager.h"

#include <QPainter>

ScreenTester::ScreenTester(const VMSScreen* screen)
    : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_screen(screen)
{
    // Only the widget is deleted on close. The screen record is borrowed and has to outlive it,
    // since paintEvent reads through the pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(300, 300);
    hide();
}

void ScreenTester::paintEvent(QPaintEvent* event)
{
    if (!m_screen) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    QFont f = p.font();
    f.setPixelSize(80);
    f.setWeight(3);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QPoint(width() / 2 - 20, height() / 2 + 40), QStringLiteral("%1").arg(m_screen->number));
}
