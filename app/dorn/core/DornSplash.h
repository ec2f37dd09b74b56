#pragma once

#include <QColor>
#include <QSplashScreen>

// Start-up splash: stays on top, application-modal, draws its message centred at four fifths of
// its height in the customisation colour "UX_Splash".
class DornSplash : public QSplashScreen
{
    Q_OBJECT
public:
    DornSplash(QWidget* parent, const QPixmap& pixmap, Qt::WindowFlags flags = {});
    QColor GetMessageColor() const { return m_messageColor; }

    // Left edge and baseline of a message of the given width on a splash of the given size.
    static QPoint MessageOrigin(const QSize& splash, int textWidth);

protected:
    void drawContents(QPainter* painter) override;

private:
    QColor m_messageColor{Qt::white};
};
