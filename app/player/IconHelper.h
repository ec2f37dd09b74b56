#pragma once

#include <QFont>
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
    const QFont& Font() const { return m_font; }
    bool HasIconFont() const { return m_loaded; }

private:
    IconHelper();
    QFont m_font;
    bool m_loaded = false;
};

} // namespace Player
