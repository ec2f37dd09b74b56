/*
 * Small widgets that show the state of one server program and report clicks on it. The owner
 * pushes state in through SetRunning or SetState; the two buttons send their type and current
 * state back in a clicked signal and change nothing themselves. The switch also remembers a
 * requested stop until the program is reported as stopped.
 */
#include "ServerListWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVariant>

namespace {
const char RunningSwitch[] =
    "QPushButton{ background-color: rgba(0,0,0,0); background-image:url(:res/default/image/common/switch_open_normal.png);"
    "background-repeat:none; background-position: left; background-origin: content; padding-left: 0px;}";
const char StoppedSwitch[] =
    "QPushButton{  background-color: rgba(0,0,0,0); background-image:url(:res/default/image/common/switch_close_normal.png);"
    "background-repeat:none; background-position: left; background-origin: content; padding-left: 0px;}";
} // namespace

StatusWidget::StatusWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 2, 10, 2);
    m_label = new QLabel(this);
    // The style sheets in SetRunning select the label by this name, so the two must change
    // together.
    m_label->setObjectName(QStringLiteral("labelserverStatus"));
    layout->addWidget(m_label);
}

void StatusWidget::SetRunning(int running)
{
    if (running == 1) {
        m_label->setText(QStringLiteral(" ") + QObject::tr("K8597_Running"));
        m_label->setStyleSheet(QStringLiteral("#labelserverStatus{background: rgb(56,182,71);}"));
    } else {
        m_label->setText(QStringLiteral(" ") + QObject::tr("K8598_NotRunning"));
        m_label->setStyleSheet(QStringLiteral("#labelserverStatus{background: rgb(87,89,93);}"));
    }
}

OpeWidget::OpeWidget(int type, QWidget* parent) : QWidget(parent), m_type(type)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 2, 10, 2);
    m_button = new QPushButton(this);
    m_button->setFixedSize(42, 22);
    layout->addWidget(m_button);
    // Connected to pressed, so the signal goes out when the button goes down, not when it is
    // released.
    connect(m_button, &QPushButton::pressed, this, &OpeWidget::OnClicked);
}

void OpeWidget::SetState(int value)
{
    const QString stopping = QObject::tr("K4522_BtnStopServer") + QStringLiteral("...");
    switch (value) {
    case 1:
        // A program asked to stop may still be reported as running for a while, and that must not
        // unlock the switch. The sequence 1, 2, 1, 0 gives the states 1, 2, 2, 0.
        if (m_state == 2) {
            m_button->setToolTip(stopping);
            m_button->setEnabled(false);
            m_state = 2;
        } else {
            m_button->setToolTip(QObject::tr("K4522_BtnStopServer"));
            m_button->setStyleSheet(QString::fromLatin1(RunningSwitch));
            m_button->setEnabled(true);
            m_state = 1;
        }
        break;
    // A report of 0 ends a pending stop and enables the switch again.
    case 0:
        m_button->setToolTip(QObject::tr("K7019_Open"));
        m_button->setStyleSheet(QString::fromLatin1(StoppedSwitch));
        m_button->setEnabled(true);
        m_state = 0;
        break;
    case 2:
        m_button->setToolTip(stopping);
        m_button->setEnabled(false);
        m_state = 2;
        break;
    default:
        // Other values are stored without changing the button's look, and they also replace a
        // pending stop.
        m_state = value;
        break;
    }
}

void OpeWidget::OnClicked()
{
    emit clicked(m_type, m_state);
}

ShowHideButton::ShowHideButton(int type, QWidget* parent) : QPushButton(parent), m_type(type)
{
    setProperty("uitype", QStringLiteral("ServerConfig"));
    setToolTip(QObject::tr("K5023_EditCfg"));
    setEnabled(false);
    // The base class is named explicitly because this class's own clicked(int, int) hides
    // QPushButton::clicked.
    connect(this, &QPushButton::clicked, this, &ShowHideButton::OnClicked);
}

void ShowHideButton::SetState(int value)
{
    m_state = value;
    // Matches the initial state 2, in which the constructor leaves the button disabled.
    setEnabled(value != 2);
}

void ShowHideButton::OnClicked()
{
    emit clicked(m_type, m_state);
}
