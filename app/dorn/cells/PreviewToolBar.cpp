/*
 * Runs one row of tool buttons and a bitrate label for whichever live cell it is attached to.
 * Attach points the bar at a cell's controller, whose abilities and LiveState then decide how the
 * buttons look. A click goes through OnButtonClicked to the controller, answered at once or
 * through RunDeviceButton, and state changes return as OnActionCtrl notices. Timers poll bitrate
 * and lights between a show and the next hide. Device answers can arrive after the bar has moved
 * on, so they check which controller asked.
 */
#include "PreviewToolBar.h"

#include "AsyncTaskManager.h"
#include "MediaHelper.h"
#include "PreviewActionCtrl.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTimerEvent>
#include <QToolButton>

namespace {

// Free functions have no tr(), so the context is named by hand. When a key has no translation
// loaded, the key itself becomes the text.
QString Tr(const char* key)
{
    return QCoreApplication::translate("PreviewToolBar", key);
}

struct ButtonSpec
{
    const char* name;
    bool checkable;
    const char* tip;
};

// Rows are found by button id minus one, so their order must match the Btn ids, which have to run
// from 1 without gaps: id 5 takes the fifth row, m_btnLocalRecord. A new button needs its row and
// its id at the same place.
const ButtonSpec kButtons[] = {
    {"m_btnAlarmOut", true, "K8976_AlarmOutputControl"},
    {"m_btnWhistle", true, "K8675_SirenaOff"},
    {"m_btnWarnningLight", true, "K8673_WarnningLightOff"},
    {"m_btnSmartLight", false, "K8536_SmartFill"},
    {"m_btnLocalRecord", true, "K0843_LocalRecord"},
    {"m_btnSnapshot", false, "K3540_Snapshot"},
    {"m_btnInstantPlay", true, "K9532_InstantPlayback_Start"},
    {"m_btnAudio", true, "K3544_Audio"},
    {"m_btnTalk2Chn", true, "K6949_TalkChannel"},
    {"m_btnTalk2Dev", true, "K6914_TalkDev"},
    {"m_btnDigitalZoom", true, "K08070_PTZZoomIn"},
    {"m_btnPtzCtrl", false, "K0853_PTZ"},
    {"m_btnStitching", true, "K8712_ImageStitching"},
    {"m_btnFisheye", true, "K9171_Fisheye"},
};

} // namespace

PreviewToolBar::PreviewToolBar(QWidget* parent) : QWidget(parent)
{
    InitUi();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    hide();
}

PreviewToolBar::~PreviewToolBar() = default;

void PreviewToolBar::InitUi()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 5, 0);
    layout->setSpacing(5);
    for (int id = BtnAlarmOut; id <= BtnFisheye; ++id) {
        const ButtonSpec& spec = kButtons[id - 1];
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(spec.name));
        button->setFixedSize(22, 20);
        button->setIconSize(QSize(22, 20));
        button->setCheckable(spec.checkable);
        button->setToolTip(Tr(spec.tip));
        layout->addWidget(button);
        buttons.insert(id, button);
        buttonIds.insert(button, id);
        // setChecked does not emit clicked, so state updates made through Check don't run the
        // button's action again.
        connect(button, &QToolButton::clicked, this, &PreviewToolBar::OnButtonClicked);
    }
    layout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bitrateLabel = new QLabel(this);
    bitrateLabel->setObjectName(QStringLiteral("m_labBitrate"));
    bitrateLabel->setFixedHeight(20);
    bitrateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(bitrateLabel);
    layout->addSpacing(10);
}

// Binds the bar to a cell. Moving to a new parent hides a widget, so the bar has to be shown
// afterwards, and that show starts the polling for the new controller. The buttons are brought up
// to date first; there UpdateStates disables again those for which the new controller still has a
// request pending.
void PreviewToolBar::Attach(PreviewActionCtrl* c, QWidget* cell)
{
    // Buttons waiting for another cell's device serve this cell at once.
    if (c != ctrl) {
        for (QToolButton* b : buttons)
            b->setEnabled(true);
    }
    ctrl = c;
    UpdateVisibility();
    setParent(cell);
}

// Leaves the bar a hidden top-level widget with no parent, so deleting the old cell does not
// delete it too.
void PreviewToolBar::Detach()
{
    ctrl = nullptr;
    setParent(nullptr);
}

bool PreviewToolBar::IsAttached() const
{
    return ctrl && parentWidget();
}

// The shift divides by 1024: kind 1 with 2097152, 1920 and 1080 gives "M-2048Kbps(1920*1080)". A
// kind outside 1 to 3 gets no prefix.
QString PreviewToolBar::BitrateText(int streamKind, qint64 bitrate, int width, int height)
{
    const char* prefix = streamKind == 1 ? "M-" : streamKind == 2 ? "S-" : streamKind == 3 ? "T-" : "";
    return QStringLiteral("%1%2Kbps(%3*%4)")
        .arg(QLatin1String(prefix))
        .arg(quint64(bitrate) >> 10)
        .arg(width)
        .arg(height);
}

void PreviewToolBar::Check(int id, bool on)
{
    if (QToolButton* b = buttons.value(id))
        b->setChecked(on);
}

void PreviewToolBar::Tip(int id, bool on, const char* onKey, const char* offKey)
{
    if (QToolButton* b = buttons.value(id))
        b->setToolTip(Tr(on ? onKey : offKey));
}

// Sets visibility from abilities and switches, lets playback take buttons away, then refreshes
// checks and tips. The order matters: run earlier, the hiding in UpdateForPlayback would be undone
// by the setVisible calls here.
void PreviewToolBar::UpdateVisibility()
{
    if (!ctrl)
        return;
    const LiveAbilityFlags& a = ctrl->GetAbilities();
    const FeatureSwitches& o = ctrl->GetFeatureSwitches();
    buttons[BtnTalkChannel]->setVisible(a.talkChannel);
    buttons[BtnTalkDevice]->setVisible(a.talkDevice);
    buttons[BtnAlarmOut]->setVisible(a.alarmOut && o.At(0));
    buttons[BtnWarningLight]->setVisible(a.warningLight);
    buttons[BtnWhistle]->setVisible(a.whistle);
    buttons[BtnStitching]->setVisible(a.stitching);
    buttons[BtnFisheye]->setVisible(ctrl->IsSquareFrame());
    buttons[BtnAudio]->setVisible(o.At(4));
    // Hidden until a mode is known; UpdateSmartLightButton shows it when ActSmartLight arrives.
    buttons[BtnSmartLight]->setVisible(false);
    buttons[BtnPtz]->setVisible(true);
    buttons[BtnLocalRecord]->setVisible(true);
    buttons[BtnInstantPlay]->setVisible(true);
    UpdateForPlayback();
    UpdateStates();
}

// Reduces the row while a local file or an instant playback is shown. It does not bring the live
// buttons back; UpdateVisibility does that, through ActAbilities or a new Attach.
void PreviewToolBar::UpdateForPlayback()
{
    if (!ctrl)
        return;
    const PreviewPlayState& s = ctrl->LiveState();
    if (s.localFile <= 0 && s.instantType <= 0)
        return;
    for (int id : {BtnLocalRecord, BtnTalkChannel, BtnTalkDevice, BtnInstantPlay, BtnWarningLight, BtnWhistle, BtnPtz,
                   BtnStitching})
        buttons[id]->hide();
    if (s.instantType > 0)
        buttons[BtnInstantPlay]->show();
}

void PreviewToolBar::UpdateStates()
{
    if (!ctrl)
        return;
    const PreviewPlayState& s = ctrl->LiveState();
    Check(BtnLocalRecord, s.localRecording > 0);
    Check(BtnAudio, s.listening > 0);
    Check(BtnTalkChannel, s.talkChannel > 0);
    Check(BtnTalkDevice, s.talkDevice > 0);
    Check(BtnDigitalZoom, s.digitalZoom > 0);
    Check(BtnInstantPlay, s.instantType != 0);
    // Waits for the sources of an instant playback asked for.
    buttons[BtnInstantPlay]->setEnabled(ctrl->InstantPending() == 0);
    // Wait for the answer to a talk start.
    buttons[BtnTalkChannel]->setEnabled(ctrl->TalkPending() == 0);
    buttons[BtnTalkDevice]->setEnabled(ctrl->TalkPending() == 0);
    Check(BtnWarningLight, s.warningLight > 0);
    Check(BtnWhistle, s.whistle > 0);
    Check(BtnStitching, s.stitchingView > 0);
    // Just the low four bits decide: 0x10 leaves the button unchecked, 0x12 checks it.
    Check(BtnFisheye, (s.fisheyeMode & 0xF) != 0);
    UpdateTips();
    update();
}

void PreviewToolBar::UpdateTips()
{
    const PreviewPlayState& s = ctrl->LiveState();
    Tip(BtnLocalRecord, s.localRecording > 0, "K8668_LocalRecordOn", "K8669_LocalRecordOff");
    Tip(BtnAudio, s.listening > 0, "K8670_AudioOn", "K8671_AudioOff");
    Tip(BtnTalkChannel, s.talkChannel > 0, "K8678_TalkWithIpcOn", "K8679_TalkWithIpcOff");
    Tip(BtnTalkDevice, s.talkDevice > 0, "K8676_TalkOn", "K8677_TalkOff");
    Tip(BtnInstantPlay, s.instantType > 0, "K9533_InstantPlayback_Stop", "K9532_InstantPlayback_Start");
    Tip(BtnWhistle, s.whistle > 0, "K8674_SirenaOn", "K8675_SirenaOff");
}

void PreviewToolBar::UpdateBitrateText()
{
    if (!ctrl)
        return;
    const PreviewPlayState& s = ctrl->LiveState();
    bitrateLabel->setText(BitrateText(s.streamKind, s.bitrate, s.frameWidth, s.frameHeight));
}

void PreviewToolBar::UpdateFisheyeButton()
{
    buttons[BtnFisheye]->setVisible(ctrl->IsSquareFrame());
    Check(BtnFisheye, (ctrl->LiveState().fisheyeMode & 0xF) != 0);
}

// A negative mode hides the button. Modes 0 to 2 select the smartLightType value, so 1 gives
// "manual"; a higher mode keeps the previous value and still shows the button.
void PreviewToolBar::UpdateSmartLightButton()
{
    QToolButton* b = buttons[BtnSmartLight];
    const int mode = ctrl->LiveState().smartLightMode;
    if (mode < 0) {
        b->hide();
        return;
    }
    static const char* const kinds[] = {"close", "manual", "auto"};
    if (mode <= 2)
        b->setProperty("smartLightType", QLatin1String(kinds[mode]));
    // Style sheet rules that match on a property are not evaluated again when it changes; unpolish
    // and polish force that.
    b->style()->unpolish(b);
    b->style()->polish(b);
    b->show();
}

// Refreshes just the buttons an act concerns. Nothing but the act is passed, so values are read
// from LiveState, and acts of no interest return before the repaint.
void PreviewToolBar::OnActionCtrl(int act)
{
    if (!ctrl)
        return;
    const PreviewPlayState& s = ctrl->LiveState();
    switch (act) {
    case VideoActionCtrl::ActBitrate: UpdateBitrateText(); break;
    case VideoActionCtrl::ActLocalRecord:
        Check(BtnLocalRecord, s.localRecording > 0);
        Tip(BtnLocalRecord, s.localRecording > 0, "K8668_LocalRecordOn", "K8669_LocalRecordOff");
        break;
    case VideoActionCtrl::ActStitching: Check(BtnStitching, s.stitchingView > 0); break;
    case VideoActionCtrl::ActWarningLight:
        Check(BtnWarningLight, s.warningLight > 0);
        Check(BtnWhistle, s.whistle > 0);
        Tip(BtnWhistle, s.whistle > 0, "K8674_SirenaOn", "K8675_SirenaOff");
        break;
    case VideoActionCtrl::ActSmartLight: UpdateSmartLightButton(); break;
    case VideoActionCtrl::ActListen:
        Check(BtnAudio, s.listening > 0);
        Tip(BtnAudio, s.listening > 0, "K8670_AudioOn", "K8671_AudioOff");
        break;
    case VideoActionCtrl::ActTalkChannel:
        Check(BtnTalkChannel, s.talkChannel > 0);
        Tip(BtnTalkChannel, s.talkChannel > 0, "K8678_TalkWithIpcOn", "K8679_TalkWithIpcOff");
        Q_FALLTHROUGH();
    case VideoActionCtrl::ActTalkDevice:
        Check(BtnTalkDevice, s.talkDevice > 0);
        Tip(BtnTalkDevice, s.talkDevice > 0, "K8676_TalkOn", "K8677_TalkOff");
        break;
    case VideoActionCtrl::ActZoom: Check(BtnDigitalZoom, s.digitalZoom > 0); break;
    case VideoActionCtrl::ActInstantPlay:
        Check(BtnInstantPlay, s.instantType != 0);
        buttons[BtnInstantPlay]->setEnabled(ctrl->InstantPending() == 0);
        Tip(BtnInstantPlay, s.instantType > 0, "K9533_InstantPlayback_Stop", "K9532_InstantPlayback_Start");
        break;
    case 10: break; // the alarm output keeps the state of its last click
    case VideoActionCtrl::ActFisheye: UpdateFisheyeButton(); break;
    case VideoActionCtrl::ActLocalFile: UpdateForPlayback(); break;
    case VideoActionCtrl::ActAbilities: UpdateVisibility(); break;
    default: return;
    }
    update();
}

// Qt has already flipped a checkable button when clicked arrives, so the direction is chosen from
// LiveState and not from isChecked. Cases that break meet the common undo at the end; those that
// return leave the button to RunDeviceButton or to a later notice, or set it themselves. It finds
// the button through sender(), so it has to be called by a signal.
void PreviewToolBar::OnButtonClicked()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button || !parentWidget() || !ctrl)
        return;
    const int id = buttonIds.value(button);
    PreviewActionCtrl* c = ctrl;
    const PreviewPlayState& s = c->LiveState();
    int rc = 0;
    switch (id) {
    case BtnAlarmOut: RunDeviceButton(button, [c](PreviewActionCtrl::Done d) { return c->SetAlarmOut(-1, -1, d); }); return;
    case BtnWhistle: RunDeviceButton(button, [c](PreviewActionCtrl::Done d) { return c->ToggleWhistle(d); }); return;
    case BtnWarningLight: RunDeviceButton(button, [c](PreviewActionCtrl::Done d) { return c->ToggleWarningLight(d); }); return;
    case BtnSmartLight: RunDeviceButton(button, [c](PreviewActionCtrl::Done d) { return c->SmartLight(true, d); }); return;
    case BtnLocalRecord: {
        const bool recording = s.localRecording > 0;
        if (recording) {
            rc = c->LocalRecord(false);
            MediaHelper::NotifyRecordResult(rc, rc == 0 ? c->RecordPath() : QString());
        } else {
            // Without the right rc is -1: no message comes from here, but the undo at the end
            // still unchecks the button.
            rc = c->CheckLocalRecordRight() ? c->LocalRecord(true) : -1;
            if (rc != -1)
                MediaHelper::NotifyFailCode(rc);
        }
        break;
    }
    case BtnSnapshot:
        rc = c->Snapshot();
        if (rc != -1)
            MediaHelper::NotifySnapshotResult(rc != 0, c->SnapshotPath());
        break;
    case BtnInstantPlay:
        if (s.instantType <= 0) {
            emit c->sigInstantPlayClicked();
            return;
        }
        rc = c->InstantPlayback(0);
        break;
    case BtnAudio:
        rc = c->SetListen(s.listening <= 0);
        MediaHelper::NotifyOperationResult(rc);
        break;
    case BtnTalkChannel:
    case BtnTalkDevice: {
        // The device answers a start on a worker: the button waits for it, told as ever.
        const bool device = id == BtnTalkDevice;
        const bool on = (device ? s.talkDevice : s.talkChannel) <= 0;
        RunDeviceButton(button, [c, device, on](PreviewActionCtrl::Done d) {
            // A start can fail at once by its return code or later through told. Each path reports
            // once, provided the controller does not also call back after returning non-zero.
            const auto told = [d](int code) {
                MediaHelper::NotifyOperationResult(code);
                d(code);
            };
            const int code = device ? c->TalkToDevice(on, told) : c->TalkToChannel(on, told);
            if (code != 0)
                MediaHelper::NotifyOperationResult(code);
            return code;
        });
        return;
    }
    case BtnDigitalZoom: c->SetZoom(s.digitalZoom <= 0); return;
    case BtnPtz: c->ShowPtzPanel(s.ptzPanel <= 0); return;
    case BtnStitching: c->ShowStitching(s.stitchingView <= 0); return;
    case BtnFisheye:
        // Undoes Qt's own toggle at once: the mode has not changed yet, and the check follows
        // ActFisheye.
        button->setChecked((s.fisheyeMode & 0xF) != 0);
        emit c->sigFisheyeClicked();
        return;
    default: return;
    }
    // A failed action flips the button back: a click checks the record button, the start fails,
    // and it ends unchecked. The snapshot button is not checkable and is left alone.
    if (rc != 0 && button->isCheckable())
        button->setChecked(!button->isChecked());
}

// ask must either return non-zero or call Done later, not both: a second failing call would flip
// the button again. Done touches widgets, so it has to arrive on the UI thread.
void PreviewToolBar::RunDeviceButton(QToolButton* button, std::function<int(PreviewActionCtrl::Done)> ask)
{
    // The controller asks the device on a worker, so the cell keeps serving while it answers;
    // the button waits disabled, and a failure puts a checkable one back.
    QPointer<QToolButton> guard(button);
    QPointer<PreviewToolBar> bar(this);
    // Compared in done but not dereferenced there, so it may name a controller that is gone by
    // then.
    PreviewActionCtrl* owner = ctrl;
    button->setEnabled(false);
    const auto done = [guard, bar, owner](int rc) {
        if (!guard || !bar)
            return;
        guard->setEnabled(true);
        // The shared bar may serve another cell by now: that one's buttons stay as they are.
        if (rc != 0 && bar->ctrl == owner && guard->isCheckable())
            guard->setChecked(!guard->isChecked());
    };
    const int rc = ask(done);
    if (rc != 0)
        done(rc);
}

void PreviewToolBar::RunBitrate()
{
    PreviewActionCtrl* c = ctrl;
    AsyncTaskManager::Instance()->Run(QStringLiteral("OnPreviewkBitreate"), [c] { return QVariant(c->UpdateBitrate()); });
}

void PreviewToolBar::RunLightWhistle()
{
    // The answer comes as the controller's ActWarningLight; a read still waiting is not asked again.
    ctrl->QueryWarningLightWhistle();
}

// Polling starts here, for an open live stream, with a first reading at once so the label need not
// wait a full interval. A bar shown before the stream opens gets no timers until its next show
// event.
void PreviewToolBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!IsAttached())
        return;
    const bool open = ctrl->LiveState().liveOpen > 0;
    if (open) {
        if (ctrl->GetAbilities().smartLight)
            ctrl->SmartLight(false);
        RunBitrate();
        if (bitrateTimer < 0)
            bitrateTimer = startTimer(1000);
        if (ctrl->GetAbilities().warningLight) {
            RunLightWhistle();
            if (lightTimer < 0)
                lightTimer = startTimer(2500);
        }
    }
    bitrateLabel->setVisible(open);
}

// Stops both timers, also when Attach or Detach hides the bar by reparenting. startTimer returns 0
// on failure, hence the test above zero; -1 lets the next show start them again.
void PreviewToolBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (bitrateTimer > 0)
        killTimer(bitrateTimer);
    if (lightTimer > 0)
        killTimer(lightTimer);
    bitrateTimer = lightTimer = -1;
}

void PreviewToolBar::timerEvent(QTimerEvent* event)
{
    if (!IsAttached() || !isVisible())
        return;
    if (event->timerId() == bitrateTimer)
        RunBitrate();
    else if (event->timerId() == lightTimer)
        RunLightWhistle();
}

void PreviewToolBar::enterEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}

void PreviewToolBar::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

// A plain QWidget subclass does not paint its style sheet background by itself; drawing PE_Widget
// does it.
void PreviewToolBar::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}
