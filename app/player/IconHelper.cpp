#include "IconHelper.h"

#include <QFontDatabase>
#include <QLabel>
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
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty()) {
        m_font = QFont(families.first());
        m_loaded = true;
    }
}

void IconHelper::SetIcon(QLabel* label, QChar glyph, int size)
{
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

} // namespace Player
