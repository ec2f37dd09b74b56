#pragma once

#include <QFont>
#include <QString>

class QAbstractButton;
class QLabel;

// Icon-font glyphs on buttons and labels. Uses an installed or bundled icon font when one is
// available ("FontAwesome"); otherwise the common glyphs fall back to plain Unicode symbols so
// that the controls still show something sensible.
class IconHelper
{
public:
    static IconHelper* Instance();

    // Puts the glyph (a code point such as 0xF060) on the button at the pixel size.
    void SetIcon(QAbstractButton* btn, int glyph, int size = 10);
    void SetIcon(QLabel* label, int glyph, int size = 10);

    // True when a real icon font was found.
    bool HasIconFont() const { return m_hasFont; }
    // The text shown for a glyph: the glyph itself with the icon font, else its fallback.
    QString GlyphText(int glyph) const;
    QFont GlyphFont(int size) const;

private:
    IconHelper();

    QFont m_font;
    bool m_hasFont = false;
};
