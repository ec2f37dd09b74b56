#include "EventOption.h"

#include "ui_EventOption.h"

EventOption::EventOption(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::EventOption>())
{
    m_ui->setupUi(this);
    m_ui->m_ComboxPlayStyle->clear();
    for (int value = 6; value <= 9; ++value) {
        m_ui->m_ComboxPlayStyle->addItem(PlayStyleText(value));
        m_ui->m_ComboxPlayStyle->setItemData(value - 6, value, ValueRole);
    }
    m_ui->m_ComboxPlayStyle->setCurrentIndex(0);
    m_ui->m_ComboxPlayEvent->clear();
    for (int value = 2; value <= 13; ++value) {
        m_ui->m_ComboxPlayEvent->addItem(EventKindText(value));
        m_ui->m_ComboxPlayEvent->setItemData(value - 2, value, ValueRole);
    }
    m_ui->m_ComboxPlayEvent->setCurrentIndex(0);
    m_ui->m_ComboxPlayStyle->setEnabled(false);
    m_ui->m_ComboxPlayEvent->setEnabled(false);
}

EventOption::~EventOption() = default;

QString EventOption::PlayStyleText(int value)
{
    switch (value) {
    case 0:
    case 1:
        return tr("K4741_CMotionDetectConfig");
    case 2:
        return tr("K4743_VideoShelterAlarm");
    case 3:
        return tr("K4744_SHIPINGDIUSHI");
    case 4:
        return tr("K4745_DWSJ");
    case 5:
        return tr("K4746_IA");
    case 6:
        return tr("K4742_BAOJINGSHURU");
    default:
        return QStringLiteral("K4747_Unknown");
    }
}

QString EventOption::EventKindText(int value)
{
    switch (value) {
    case 1:
        return tr("K4748_CrossLine");
    case 2:
        return tr("K4749_AreaSmartEvent");
    default:
        return QStringLiteral("K4747_Unknown");
    }
}

void EventOption::UpdateEventList()
{
    m_ui->m_ComboxPlayEvent->setEnabled(m_ui->m_ComboxPlayStyle->currentData(ValueRole).toInt() == 5);
}
