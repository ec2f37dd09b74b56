#include "CalendarNavigationBar.h"

#include <SightInfra/IconHelper.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kGlyphPrev = 0xF060;
constexpr int kGlyphNext = 0xF061;

QPushButton* MakeNavButton(QWidget* parent, const char* name, int glyph)
{
    auto* btn = new QPushButton(parent);
    btn->setObjectName(QLatin1String(name));
    btn->setFocusPolicy(Qt::NoFocus);
    IconHelper::Instance()->SetIcon(btn, glyph, 10);
    return btn;
}

QLabel* MakeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

CalendarNavigationBar::CalendarNavigationBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("navigationBar"));
    setFixedHeight(24);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);

    QPushButton* prevMonth = MakeNavButton(this, "btnPrevMonth", kGlyphPrev);
    m_month = MakeLabel(this, "labMonth");
    QPushButton* nextMonth = MakeNavButton(this, "btnNextMonth", kGlyphNext);
    QPushButton* prevYear = MakeNavButton(this, "btnPrevYear", kGlyphPrev);
    m_year = MakeLabel(this, "labYear");
    QPushButton* nextYear = MakeNavButton(this, "btnNextYear", kGlyphNext);
    for (QWidget* w : {static_cast<QWidget*>(prevMonth), static_cast<QWidget*>(m_month),
                       static_cast<QWidget*>(nextMonth), static_cast<QWidget*>(prevYear),
                       static_cast<QWidget*>(m_year), static_cast<QWidget*>(nextYear)})
        layout->addWidget(w);

    connect(prevMonth, &QPushButton::clicked, this, &CalendarNavigationBar::SignalPrevMonth);
    connect(nextMonth, &QPushButton::clicked, this, &CalendarNavigationBar::SignalNextMonth);
    connect(prevYear, &QPushButton::clicked, this, &CalendarNavigationBar::SignalPrevYear);
    connect(nextYear, &QPushButton::clicked, this, &CalendarNavigationBar::SignalNextYear);
}

CalendarNavigationBar* CalendarNavigationBar::LayOutPopup(QWidget* popup, QWidget** body)
{
    auto* mainLayout = new QVBoxLayout(popup);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new CalendarNavigationBar(popup);
    auto* frame = new QWidget(popup);
    frame->setObjectName(QStringLiteral("calendarWgt"));
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    mainLayout->addWidget(bar);
    mainLayout->addWidget(frame, 1);
    *body = frame;
    return bar;
}
