#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QObject>

class QLabel;
class QPushButton;

namespace Player {

// Single glyphs of the icon font on labels and buttons. The font comes from the resource pack
// that start-up registers; without it the glyphs show in the default font. In the namespace
// Player: the UI toolkit has a helper of the same name with another font lookup.
class IconHelper : public QObject
{
public:
    static IconHelper* Instance();
    static constexpr const char* FontPath = ":/VMSApplication/Resources/font/fontawesome-webfont.ttf";

    void SetIcon(QLabel* label, QChar glyph, int size);
    void SetIcon(QPushButton* button, QChar glyph, int size);
    // A picture of the glyph, pixelSize high and wide, in colour on a clear ground.
    QPixmap Picture(QChar glyph, int pixelSize, const QColor& colour);
    // A button picture: glyph while the button is unchecked, checkedGlyph in checkedColour
    // while it is checked; dimmed while the button is disabled.
    QIcon Icon(QChar glyph, int pixelSize, QChar checkedGlyph = QChar(), const QColor& checkedColour = QColor());
    // The colour of the glyphs on the window's dark ground.
    static QColor GlyphColour() { return QColor(0xdc, 0xdc, 0xdc); }
    static QColor MarkedColour() { return QColor(0x3e, 0xa0, 0xff); }
    const QFont& Font() const { return m_font; }
    bool HasIconFont() const { return m_loaded; }

private:
    IconHelper();
    QFont m_font;
    bool m_loaded = false;
};

} // namespace Player
