#include <SightInfra/IconHelper.h>

#include <QAbstractButton>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>

namespace {

// Unicode stand-ins for the icon-font glyphs the pages use.
QString FallbackText(int glyph)
{
    static const QHash<int, QChar> map = {
        {0xF060, QChar(0x2190)}, // arrow-left
        {0xF061, QChar(0x2192)}, // arrow-right
        {0xF062, QChar(0x2191)}, // arrow-up
        {0xF063, QChar(0x2193)}, // arrow-down
        {0xF067, QChar(0x002B)}, // plus
        {0xF068, QChar(0x2212)}, // minus
        {0xF00D, QChar(0x00D7)}, // times
        {0xF00C, QChar(0x2713)}, // check
        {0xF0B2, QChar(0x2725)}, // arrows-alt
        {0xF104, QChar(0x2039)}, // angle-left
        {0xF105, QChar(0x203A)}, // angle-right
    };
    const auto it = map.constFind(glyph);
    return it != map.constEnd() ? QString(*it) : QString();
}

} // namespace

IconHelper* IconHelper::Instance()
{
    static IconHelper helper;
    return &helper;
}

IconHelper::IconHelper()
{
    // A font shipped in the resources wins over one installed on the system.
    const QString bundled = QStringLiteral(":/font/fontawesome-webfont.ttf");
    if (QFile::exists(bundled)) {
        const int id = QFontDatabase::addApplicationFont(bundled);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) {
            m_font = QFont(families.first());
            m_hasFont = true;
        }
    }
    if (!m_hasFont) {
        const QStringList families = QFontDatabase().families();
        for (const QString& f : families) {
            if (f.compare(QLatin1String("FontAwesome"), Qt::CaseInsensitive) == 0) {
                m_font = QFont(f);
                m_hasFont = true;
                break;
            }
        }
    }
}

QString IconHelper::GlyphText(int glyph) const
{
    if (m_hasFont)
        return QString(QChar(glyph));
    return FallbackText(glyph);
}

QFont IconHelper::GlyphFont(int size) const
{
    QFont f = m_hasFont ? m_font : QFont();
    f.setPixelSize(size > 0 ? size : 10);
    return f;
}

void IconHelper::SetIcon(QAbstractButton* btn, int glyph, int size)
{
    if (!btn)
        return;
    btn->setFont(GlyphFont(size));
    btn->setText(GlyphText(glyph));
}

void IconHelper::SetIcon(QLabel* label, int glyph, int size)
{
    if (!label)
        return;
    label->setFont(GlyphFont(size));
    label->setText(GlyphText(glyph));
}
