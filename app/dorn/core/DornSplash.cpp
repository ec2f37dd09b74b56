#include "core/DornSplash.h"

#include <SightInfra/Customization.h>

#include <QGuiApplication>
#include <QPainter>

DornSplash::DornSplash(QWidget* parent, const QPixmap& pixmap, Qt::WindowFlags flags)
    : QSplashScreen(QGuiApplication::primaryScreen(), pixmap, flags | Qt::WindowStaysOnTopHint)
{
    if (parent)
        setParent(parent, windowFlags());
    setWindowModality(Qt::ApplicationModal);
    m_messageColor = INFRA::Customization().GetUxColor("UX_Splash", QColor(Qt::black));
}

QPoint DornSplash::MessageOrigin(const QSize& splash, int textWidth)
{
    // Half the text width may be fractional; the difference is truncated to whole pixels.
    return QPoint(static_cast<int>(splash.width() / 2 - textWidth / 2.0), 4 * splash.height() / 5);
}

void DornSplash::drawContents(QPainter* painter)
{
    const QString text = message();
    const int width = painter->fontMetrics().horizontalAdvance(text);
    painter->setPen(m_messageColor);
    painter->drawText(MessageOrigin(geometry().size(), width), text);
}
