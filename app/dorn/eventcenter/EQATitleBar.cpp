#include "eventcenter/EQATitleBar.h"

#include "eventcenter/AlarmPopup.h"
#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/VMSFacility.h"

#include "core/CVMSApplication.h"

#include <SightInfra/Customization.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>

namespace {

template <class T>
T* Small(QWidget* parent, const char* name, const QString& tooltip = QString())
{
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    w->setFixedSize(20, 20);
    if (!tooltip.isEmpty())
        w->setToolTip(tooltip);
    return w;
}

IVMSLinkAgeManager* LinkageManager()
{
    auto* app = qobject_cast<CVMSApplication*>(qApp);
    auto* facility = app ? qobject_cast<VMSFacility*>(app->GetFacility()) : nullptr;
    return facility ? facility->GetManager() : nullptr;
}

} // namespace

EQATitleBar::EQATitleBar(QWidget* parent) : QWidget(parent), m_blinkTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("eqatitlebar"));
    setAttribute(Qt::WA_StyledBackground);
    const QString frames[] = {QStringLiteral(":res/default/image/event/alarm1.png"),
                              QStringLiteral(":res/default/image/event/alarm2.png"),
                              QStringLiteral(":res/default/image/event/alarm3.png")};
    for (int i = 0; i < 3; ++i) {
        for (const QString& frame : frames)
            m_blinkIcons << QIcon(frame);
    }
    m_blinkTimer->setSingleShot(false);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 1, 6, 1);
    row->setSpacing(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_btnAlarm = Small<QToolButton>(this, "btnAlarm", tr("K8547_Show"));
    m_btnAlarm->setIcon(QIcon(QStringLiteral(":res/default/image/event/alarm_normal.png")));
    m_btnBatch = new QToolButton(this);
    m_btnBatch->setObjectName(QStringLiteral("btnbatch"));
    m_btnBatch->hide();
    m_btnClear = Small<QToolButton>(this, "btnclear", tr("K6498_ClearAll"));
    m_btnAudio = Small<QCheckBox>(this, "btnaudio", tr("K8550_SoundClose"));
    m_btnAudio->setChecked(true);
    m_btnPreview = Small<QCheckBox>(this, "btnalarmpreview", tr("K8551_OpenAlarmPreview"));
    m_btnStopUpdate = Small<QCheckBox>(this, "btnStopAlarmUpdate", tr("K0414_Refresh"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_btnAlarm, m_btnBatch, m_btnClear, m_btnAudio, m_btnPreview,
                                                      m_btnStopUpdate})
        row->addWidget(w);
    if (INFRA::Customization().GetShowAlarmPopup()) {
        m_btnPopup = Small<QToolButton>(this, "btnpopup", tr("K9360_Popup_OpenNote"));
        row->addWidget(m_btnPopup);
    }
    m_lblEvent = new QLabel(this);
    m_lblEvent->setObjectName(QStringLiteral("lblevent"));
    row->addWidget(m_lblEvent);
    row->addItem(new QSpacerItem(40, 28, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnPin = Small<QPushButton>(this, "eqapinbutton");
    m_btnMaximize = Small<QPushButton>(this, "btnMaximize");
    m_btnDirection = Small<QToolButton>(this, "btnDirection");
    row->addWidget(m_btnPin);
    row->addWidget(m_btnMaximize);
    row->addWidget(m_btnDirection);

    // Several slots of one click run in this order.
    connect(m_btnDirection, &QToolButton::clicked, this, &EQATitleBar::OnDirection);
    connect(m_btnPin, &QPushButton::clicked, this, &EQATitleBar::OnPinInt);
    connect(m_btnMaximize, &QPushButton::clicked, this, &EQATitleBar::OnMaxmize);
    connect(m_btnAlarm, &QToolButton::clicked, this, &EQATitleBar::OnDirection);
    connect(m_btnAlarm, &QToolButton::clicked, this, &EQATitleBar::OnSlotDirection);
    connect(m_btnClear, &QToolButton::clicked, this, &EQATitleBar::OnClear);
    connect(m_btnClear, &QToolButton::clicked, this, &EQATitleBar::OnMsgCleared);
    connect(m_btnAudio, &QCheckBox::clicked, this, &EQATitleBar::OnStopAudio);
    connect(m_btnAudio, &QCheckBox::clicked, this, &EQATitleBar::OnAudio);
    connect(m_btnStopUpdate, &QCheckBox::clicked, this, &EQATitleBar::OnSlotAlarmUpdate);
    connect(m_btnBatch, &QToolButton::clicked, this, &EQATitleBar::OnBatch);
    connect(m_btnPreview, &QCheckBox::clicked, this, &EQATitleBar::OnAlarmPreview);
    connect(m_btnPreview, &QCheckBox::clicked, this, &EQATitleBar::OnSlotAlarmPreview);
    if (m_btnPopup)
        connect(m_btnPopup, &QToolButton::clicked, this, &EQATitleBar::OnSlotPopupShow);
    connect(m_blinkTimer, SIGNAL(timeout()), this, SLOT(handleTimeout()));
    if (IVMSLinkAgeManager* manager = LinkageManager())
        connect(manager, &IVMSLinkAgeManager::SignalFuncChanged, this, &EQATitleBar::OnLinkageActionChanged);

    m_blinkFrame = 0;
    SetPinState(Unpinned);
    SetUpState(false);
}

void EQATitleBar::SetPinState(int state)
{
    m_pinState = state;
    if (state == Pinned) {
        setProperty("pinstatus", QStringLiteral("pin"));
        m_btnPin->setIcon(QIcon(QStringLiteral(":res/default/image/pin.png")));
    } else if (state == Unpinned) {
        m_btnPin->setIcon(QIcon(QStringLiteral(":res/default/image/unpin.png")));
        setProperty("pinstatus", QStringLiteral("unpin"));
    } else if (state == Mini) {
        setProperty("pinstatus", QStringLiteral("mini"));
    }
}

void EQATitleBar::SetUpState(bool up)
{
    m_upState = up;
    m_btnDirection->setProperty("UpState", up ? 1 : 0);
    m_btnDirection->style()->unpolish(m_btnDirection);
    m_btnDirection->style()->polish(m_btnDirection);
    m_btnDirection->update();
}

void EQATitleBar::RestartBlink()
{
    m_blinkTimer->stop();
    m_blinkFrame = 0;
    m_blinkTimer->start(BlinkIntervalMs);
}

bool EQATitleBar::IsBlinking() const
{
    return m_blinkTimer->isActive();
}

void EQATitleBar::OnPinInt()
{
    emit OnPin(false);
}

void EQATitleBar::handleTimeout()
{
    m_btnAlarm->setIcon(m_blinkIcons.value(m_blinkFrame));
    ++m_blinkFrame;
    if (m_blinkFrame >= m_blinkIcons.size()) {
        m_blinkTimer->stop();
        m_blinkFrame = 0;
        m_btnAlarm->setIcon(QIcon(QStringLiteral(":res/default/image/event/alarm_normal.png")));
    }
}

void EQATitleBar::OnEvtData(QString str)
{
    m_lblEvent->setText(str);
    RestartBlink();
}

void EQATitleBar::OnMsgCleared()
{
    m_lblEvent->clear();
}

void EQATitleBar::OnLinkageActionChanged(int a)
{
    m_btnAudio->setChecked((a & 1) != 0);
}

void EQATitleBar::OnAudio(bool checked)
{
    m_btnAudio->setToolTip(checked ? tr("K8550_SoundClose") : tr("K8549_SoundOpen"));
}

void EQATitleBar::OnSlotAlarmPreview(bool checked)
{
    m_btnPreview->setToolTip(checked ? tr("K8552_CloseAlarmPreview") : tr("K8551_OpenAlarmPreview"));
}

void EQATitleBar::OnSlotDirection(bool)
{
    m_btnAlarm->setToolTip(m_upState ? tr("K8547_Show") : tr("K8548_Hide"));
}

void EQATitleBar::OnSlotPopupShow()
{
    QWidget* popup = AlarmPopup::GetInstance();
    if (!popup)
        return;
    if (popup->isHidden())
        popup->show();
    popup->raise();
}

void EQATitleBar::OnSlotAlarmUpdate(bool checked)
{
    m_btnStopUpdate->setToolTip(checked ? tr("K9382_StopRefresh") : tr("K0414_Refresh"));
    emit OnStopAlarmUpdate(checked);
}

void EQATitleBar::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
