#include "IconHelper.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMutex>
#include <QPushButton>

#include <atomic>

namespace Player {

IconHelper* IconHelper::Instance()
{
    static std::atomic<IconHelper*> instance{nullptr};
    IconHelper* p = instance.load(std::memory_order_acquire);
    if (!p) {
        static QMutex mutex;
        QMutexLocker lock(&mutex);
        p = instance.load(std::memory_order_relaxed);
        if (!p) {
            p = new IconHelper; // lives until the process ends
            instance.store(p, std::memory_order_release);
        }
    }
    return p;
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
