#include "PlaybackToolBar.h"

#include "AsyncTaskManager.h"
#include "MediaHelper.h"
#include "PlaybackActionCtrl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QStyleOption>
#include <QTimerEvent>
#include <QToolButton>

const char* const PlaybackToolBar::BitrateTaskName = "OnPlaybackBitreate";

PlaybackToolBar::PlaybackToolBar() : QWidget(nullptr)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(5);
    static const struct { int id; const char* name; bool toggle; const char* tip; } buttons[] = {
        {BtnSnapshot, "m_btnSnapshot", false, QT_TR_NOOP("K3540_Snapshot")},
        {BtnDigitalZoom, "m_btnDigitalZoom", true, QT_TR_NOOP("K08070_PTZZoomIn")},
        {BtnClipping, "m_btnClipping", true, QT_TR_NOOP("K10527_StartCut")},
        {BtnFisheye, "m_btnFisheye", true, QT_TR_NOOP("K9171_Fisheye")},
        {BtnAudio, "m_btnAudio", true, QT_TR_NOOP("K10549_TurnAudioOn")},
    };
    for (const auto& b : buttons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(b.name));
        button->setFixedSize(22, 20);
        button->setIconSize(QSize(22, 20));
        button->setCheckable(b.toggle);
        button->setToolTip(tr(b.tip));
        layout->addWidget(button);
        m_buttons.insert(b.id, button);
        m_ids.insert(button, b.id);
        connect(button, &QToolButton::clicked, this, &PlaybackToolBar::OnButtonClicked);
    }
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_labBitrate = new QLabel(this);
    m_labBitrate->setObjectName(QStringLiteral("m_labBitrate"));
    m_labBitrate->setFixedHeight(20);
    m_labBitrate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_labBitrate);
    layout->addSpacing(10);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    hide();
}

PlaybackToolBar::~PlaybackToolBar()
{
    StopBitrateTimer();
}

void PlaybackToolBar::Attach(PlaybackActionCtrl* ctrl, QWidget* cell)
{
    m_ctrl = ctrl;
    m_buttons.value(BtnFisheye)->setVisible(ctrl && ctrl->IsSquareFrame());
    RefreshButtons();
    if (parentWidget() != cell)
        setParent(cell);
}

void PlaybackToolBar::Detach()
{
    m_ctrl = nullptr;
    StopBitrateTimer();
    if (parentWidget())
        setParent(nullptr); // also hides it
    hide();
}

bool PlaybackToolBar::IsAttached() const
{
    return m_ctrl && parentWidget();
}

void PlaybackToolBar::RefreshFisheye()
{
    QToolButton* fisheye = m_buttons.value(BtnFisheye);
    fisheye->setVisible(m_ctrl->IsSquareFrame());
    fisheye->setChecked((m_ctrl->State().fisheyeMode & 0xF) != 0);
}

void PlaybackToolBar::RefreshButtons()
{
    if (!m_ctrl)
        return;
    const PlaybackState& st = m_ctrl->State();
    m_buttons.value(BtnDigitalZoom)->setChecked(st.digitalZoom != 0);
    m_buttons.value(BtnClipping)->setChecked(st.clipToggle == 1);
    m_buttons.value(BtnFisheye)->setChecked((st.fisheyeMode & 0xF) != 0);
    m_buttons.value(BtnAudio)->setChecked(st.listening != 0);
    m_buttons.value(BtnDigitalZoom)->setToolTip(st.digitalZoom ? tr("K0808_PTZZoomOut") : tr("K08070_PTZZoomIn"));
    m_buttons.value(BtnClipping)->setToolTip(st.clipToggle == 1 ? tr("K10528_StopCut") : tr("K10527_StartCut"));
    m_buttons.value(BtnAudio)->setToolTip(st.listening ? tr("K10550_TurnAudioOff") : tr("K10549_TurnAudioOn"));
}

void PlaybackToolBar::UpdateAction(int act)
{
    if (m_ctrl) {
        const PlaybackState& st = m_ctrl->State();
        switch (act) {
        case VideoActionCtrl::ActBitrate:
            UpdateBitrateLabel();
            break;
        case VideoActionCtrl::ActListen:
            m_buttons.value(BtnAudio)->setChecked(st.listening != 0);
            break;
        case VideoActionCtrl::ActZoom:
            m_buttons.value(BtnDigitalZoom)->setChecked(st.digitalZoom != 0);
            break;
        case VideoActionCtrl::ActFisheye:
            RefreshFisheye();
            break;
        case VideoActionCtrl::ActClip:
            m_buttons.value(BtnClipping)->setChecked(st.clipToggle == 1);
            break;
        case VideoActionCtrl::ActAbilities:
            RefreshButtons();
            break;
        default:
            break;
        }
    }
    update();
}

QString PlaybackToolBar::BitrateText(int streamKind, qint64 bitrate, int width, int height)
{
    const char* prefix = streamKind == 1 ? "M-" : streamKind == 2 ? "S-" : streamKind == 3 ? "T-" : "";
    return QStringLiteral("%1%2Kbps(%3*%4)")
        .arg(QLatin1String(prefix))
        .arg(bitrate >> 10)
        .arg(width)
        .arg(height);
}

void PlaybackToolBar::UpdateBitrateLabel()
{
    if (!m_ctrl)
        return;
    const PlaybackState& st = m_ctrl->State();
    m_labBitrate->setText(BitrateText(st.streamKind, st.bitrate, st.frameWidth, st.frameHeight));
}

void PlaybackToolBar::OnButtonClicked()
{
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (!button || !parentWidget() || !m_ctrl)
        return;
    PlaybackActionCtrl* ctrl = m_ctrl;
    switch (m_ids.value(button)) {
    case BtnSnapshot: {
        const int rc = ctrl->Snapshot();
        MediaHelper::NotifySnapshotSaved(rc != 0, ctrl->SnapshotPath());
        break;
    }
    case BtnDigitalZoom:
        ctrl->SetZoom(!ctrl->State().digitalZoom);
        break;
    case BtnClipping:
        emit ctrl->sigActionCtrl(VideoActionCtrl::ActClip);
        break;
    case BtnFisheye:
        button->setChecked((ctrl->State().fisheyeMode & 0xF) != 0);
        emit ctrl->sigFisheyeClicked();
        break;
    case BtnAudio: {
        const bool wanted = !ctrl->State().listening;
        const int rc = ctrl->SetListen(wanted);
        MediaHelper::NotifyOperationResult(rc);
        // A refused switch leaves the button as the state is.
        if (rc != 0)
            button->setChecked(!wanted);
        break;
    }
    default:
        break;
    }
}

void PlaybackToolBar::RunBitrateTask()
{
    PlaybackActionCtrl* ctrl = m_ctrl;
    if (!ctrl)
        return;
    // A tick while the last read still runs is refused by name and simply skipped. The cell
    // waits for this task before its controller goes.
    AsyncTaskManager::Instance()->Run(QLatin1String(BitrateTaskName), [ctrl] { return QVariant(ctrl->UpdateBitrate()); },
                                      {}, {}, this);
}

void PlaybackToolBar::StopBitrateTimer()
{
    if (m_timerId != -1)
        killTimer(m_timerId);
    m_timerId = -1;
}

void PlaybackToolBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!IsAttached())
        return;
    RunBitrateTask();
    if (m_timerId == -1)
        m_timerId = startTimer(1000, Qt::CoarseTimer);
    m_labBitrate->show();
}

void PlaybackToolBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    StopBitrateTimer();
}

void PlaybackToolBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    if (IsAttached() && isVisible())
        RunBitrateTask();
}

void PlaybackToolBar::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &painter, this);
}
