/*
 * Shows single glyphs of an icon font on labels and buttons, and draws them into pixmaps and
 * icons. The shared instance loads the font once; its family is used for every glyph, with the
 * default font in its place when loading fails. The SetIcon calls change the size of the shared
 * font, while Picture works on a copy, and Icon builds its states from Picture.
 */
#include "IconHelper.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>


namespace Player {

IconHelper* IconHelper::Instance()
{
    // Made once on first use (thread-safe static initialisation); lives until the process ends.
    static IconHelper* const instance = new IconHelper;
    return instance;
}

IconHelper::IconHelper()
{
    const int id = QFontDatabase::addApplicationFont(QLatin1String(FontPath));
    // A failed load gives a negative id and so an empty list, which leaves m_loaded false.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) {
        m_font = QFont(families.first());
        m_loaded = true;
    }
}

void IconHelper::SetIcon(QLabel* label, QChar glyph, int size)
{
    // The widget gets its own QFont value, so a later call with another size does not alter this
    // label; Font() returns the last size set.
    m_font.setPointSize(size);
    label->setFont(m_font);
    label->setText(glyph);
}

void IconHelper::SetIcon(QPushButton* button, QChar glyph, int size)
{
    m_font.setPointSize(size);
    button->setFont(m_font);
    button->setText(glyph);
}

QPixmap IconHelper::Picture(QChar glyph, int pixelSize, const QColor& colour)
{
    QPixmap picture(pixelSize, pixelSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A size of 24 gives a font of 20 pixels; the lower bound of 1 is there because QFont needs a
    // pixel size above zero.
    QFont font = m_font;
    // The glyphs fill about four fifths of their em square.
    font.setPixelSize(qMax(1, pixelSize * 5 / 6));
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString(glyph));
    return picture;
}

QIcon IconHelper::Icon(QChar glyph, int pixelSize, QChar checkedGlyph, const QColor& checkedColour)
{
    // A disabled button's glyph is dimmed: the style's own greying keeps a light glyph light.
    const QColor dimmed(0x6a, 0x6b, 0x70);
    QIcon icon;
    icon.addPixmap(Picture(glyph, pixelSize, GlyphColour()), QIcon::Normal, QIcon::Off);
    icon.addPixmap(Picture(glyph, pixelSize, dimmed), QIcon::Disabled, QIcon::Off);
    // A colour alone is enough for a checked state: the same glyph is then drawn in it. With
    // neither given, QIcon falls back on the unchecked pictures.
    if (!checkedGlyph.isNull() || checkedColour.isValid()) {
        const QChar on = checkedGlyph.isNull() ? glyph : checkedGlyph;
        icon.addPixmap(Picture(on, pixelSize, checkedColour.isValid() ? checkedColour : GlyphColour()), QIcon::Normal, QIcon::On);
        icon.addPixmap(Picture(on, pixelSize, dimmed), QIcon::Disabled, QIcon::On);
    }
    return icon;
}

} // namespace Player
