/*
 * Sets a push button's width from its size hint at construction and again at each polish, style,
 * font or language event that reaches the button, so a longer translation or larger padding widens
 * it.
 */
#include "smart/ButtonWidthKeeper.h"

#include <QEvent>
#include <QPushButton>

ButtonWidthKeeper::ButtonWidthKeeper(QPushButton* button, int least, bool fixed)
    : QObject(button), m_button(button), m_least(least), m_fixed(fixed)
{
    button->installEventFilter(this);
    Apply();
}

bool ButtonWidthKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button) {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LanguageChange:
            Apply();
            break;
        default:
            break;
        }
    }
    // The event is never consumed, so the button still handles it.
    return false;
}

void ButtonWidthKeeper::Apply()
{
    const int width = qMax(m_least, m_button->sizeHint().width());
    if (m_fixed)
        m_button->setFixedWidth(width);
    else
        m_button->setMinimumWidth(width);
}
