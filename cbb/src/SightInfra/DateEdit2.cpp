#include "SightInfra/DateEdit2.h"

#include "SightInfra/CalendarCtrl.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace INFRA {

DateEdit2::DateEdit2(QWidget* parent)
    : QWidget(parent), m_date(QDate::currentDate()), m_rangeFirst(m_date), m_rangeLast(m_date)
{
    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("btnDate"));
    m_button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &DateEdit2::ShowCalendar);
    Refresh();
}

DateEdit2::~DateEdit2()
{
    // The popups (an earlier one may still be there, hidden) go with QWidget's destructor, when
    // this object is half destroyed: their ends must not reach this object's handlers then.
    for (QObject* child : children())
        disconnect(child, nullptr, this, nullptr);
}

void DateEdit2::SetEditMode(int mode)
{
    if (mode < Day || mode > Range)
        return;
    CloseCalendar();
    m_mode = mode;
    Refresh();
}

void DateEdit2::GetDate(QDate& first, QDate& last) const
{
    first = m_rangeFirst;
    last = m_rangeLast;
}

void DateEdit2::SetDate(const QDate& date)
{
    if (!date.isValid())
        return;
    m_date = date;
    Refresh();
    emit dateChanged();
}

void DateEdit2::SetRange(const QDate& first, const QDate& last)
{
    if (!first.isValid() || !last.isValid())
        return;
    m_rangeFirst = first;
    m_rangeLast = last;
    Refresh();
    emit dateChanged();
}

QString DateEdit2::text() const
{
    switch (m_mode) {
    case Month: return m_date.toString(QStringLiteral("yyyy-MM"));
    case Year: return m_date.toString(QStringLiteral("yyyy"));
    case Range:
        return m_rangeFirst.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" - ") +
               m_rangeLast.toString(QStringLiteral("yyyy-MM-dd"));
    default: return m_date.toString(QStringLiteral("yyyy-MM-dd"));
    }
}

void DateEdit2::Refresh()
{
    m_button->setText(text());
    m_button->setToolTip(text());
}

void DateEdit2::ShowCalendar()
{
    CloseCalendar();
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("dateEdit2Popup"));
    m_popup->setAttribute(Qt::WA_DeleteOnClose);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto* outer = new QVBoxLayout(m_popup);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    m_first = new CalendarCtrl(m_popup);
    m_first->setObjectName(QStringLiteral("calendarFirst"));
    row->addWidget(m_first);
    if (m_mode == Range) {
        m_first->setSelectedDate(m_rangeFirst);
        m_last = new CalendarCtrl(m_popup);
        m_last->setObjectName(QStringLiteral("calendarLast"));
        m_last->setSelectedDate(m_rangeLast);
        row->addWidget(m_last);
        auto* ok = new QPushButton(QStringLiteral("OK"), m_popup);
        ok->setObjectName(QStringLiteral("btnOk"));
        outer->addWidget(ok, 0, Qt::AlignRight);
        connect(ok, &QPushButton::clicked, this, [this] {
            QDate a = m_first->selectedDate(), b = m_last->selectedDate();
            if (b < a)
                std::swap(a, b);
            CloseCalendar();
            SetRange(a, b);
        });
    } else {
        m_first->setSelectedDate(m_date);
        // Every mode picks a day; the week, month or year is the one that holds it.
        connect(m_first, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            CloseCalendar();
            SetDate(d);
        });
    }
    connect(m_popup, &QObject::destroyed, this, [this] {
        m_popup = nullptr;
        m_first = m_last = nullptr;
    });
    m_popup->adjustSize();
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
}

void DateEdit2::CloseCalendar()
{
    if (m_popup) {
        QFrame* p = m_popup;
        m_popup = nullptr;
        m_first = m_last = nullptr;
        p->close();
    }
}

} // namespace INFRA
