#include "CalendarStack.h"

#include "CalendarWnd.h"
#include "JCalendarWnd.h"

#include <SightInfra/Customization.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

CalendarStack::CalendarStack(QWidget* parent, const QString& customFile)
    : QWidget(parent)
    , m_persian(INFRA::Customization(customFile).GetPresianCalendar() != 0)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_switch = new QPushButton(tr("Persian calendar"), this);
    m_switch->setObjectName(QStringLiteral("btnCalendarSwitch"));
    m_switch->setCheckable(true);
    m_switch->setVisible(m_persian);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stkcalendar"));
    m_stack->setFixedHeight(216);
    m_calendarWnd = new CalendarWnd(m_stack);
    m_calendarWnd->setObjectName(QStringLiteral("calendarWnd"));
    m_jcalendarWnd = new JCalendarWnd(m_stack);
    m_jcalendarWnd->setObjectName(QStringLiteral("jcalendarWnd"));
    m_stack->addWidget(m_calendarWnd);
    m_stack->addWidget(m_jcalendarWnd);
    // Both start on the same day, whichever is shown.
    m_jcalendarWnd->setSelectedDate(m_calendarWnd->selectedDate());

    layout->addWidget(m_switch);
    layout->addWidget(m_stack);

    showJalaali(m_persian);
    connect(m_switch, &QPushButton::toggled, this, &CalendarStack::showJalaali);
}

QDate CalendarStack::selectedDate() const
{
    return isJalaaliShown() ? m_jcalendarWnd->selectedDate() : m_calendarWnd->selectedDate();
}

void CalendarStack::setSelectedDate(const QDate& date)
{
    m_calendarWnd->setSelectedDate(date);
    m_jcalendarWnd->setSelectedDate(date);
}

bool CalendarStack::isJalaaliShown() const
{
    return m_stack->currentWidget() == m_jcalendarWnd;
}

void CalendarStack::showJalaali(bool jalaali)
{
    if (jalaali && !m_persian)
        return;
    if (jalaali != isJalaaliShown()) {
        const QDate d = selectedDate();
        if (jalaali)
            m_jcalendarWnd->setSelectedDate(d);
        else
            m_calendarWnd->setSelectedDate(d);
        m_stack->setCurrentWidget(jalaali ? static_cast<QWidget*>(m_jcalendarWnd)
                                          : static_cast<QWidget*>(m_calendarWnd));
    }
    if (m_switch->isChecked() != jalaali) {
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(jalaali);
    }
}
