/*
 * Provides the button bar of one live cell and turns clicks into actions on that cell. Attach
 * picks the cell; a click goes to DoGridAction, which works through PanelGridControl or emits a
 * signal, and RefreshStates then sets the buttons from the cell's record. The Query methods read
 * device abilities or ask for them by signal, the Set methods take answers, and Relayout places
 * what is supported. Timers drive the bitrate label, the light and alarm polls and the delayed
 * hiding. Record and audio states are also stored in the client settings for a later restore.
 */
#include "SubWinToolbar.h"
#include "InstantPlaybackControlBar.h"
#include "PanelGridControl.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelUrl.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelPlayer.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <SightInfra/ClientCfg.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSettings>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QTimerEvent>
#include <QToolButton>

namespace {

QString Tr(const char* key)
{
    return QCoreApplication::translate("SubWinToolbar", key);
}

// Gives null for a null cell and for one of another class, so callers need a single test.
INFRA::VideoGrid* GridOf(INFRA::VideoPanelGrid* cell)
{
    return qobject_cast<INFRA::VideoGrid*>(cell);
}

// The device of a cell's record, read fresh from the client library (null when unknown).
KelRefPtr<IVMSDataDEV> DeviceOf(const IVMSDataPanelGrid* record)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    CVMSApplication* app = CVMSApplication::GetInstance();
    // The tests run left to right, so DornGetDev is reached only with a record and an application
    // instance. A nonzero result counts as failure.
    if (!record || !app || DornGetDev(app->GetServerHandle(), unsigned(record->GetDevID()), dev.Get()) != 0)
        return KelRefPtr<IVMSDataDEV>();
    return dev;
}

} // namespace

SubWinToolbar::SubWinToolbar(QWidget* parent) : INFRA::GridToolBar(parent)
{
    auto button = [this](bool checkable) {
        auto* b = new QToolButton(this);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        return b;
    };
    m_labelShowSpeed = new QLabel(this);
    m_labelShowSpeed->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_btnClose = button(false);
    m_btnRecord = button(true);
    m_btnSpeak = button(true);
    m_btnSpeakChn = button(true);
    m_btnZoom = button(true);
    m_btnZoom->hide();
    m_btnListen = button(true);
    m_btnCapture = button(false);
    m_btnIPCSmartLight = button(true);
    m_btnIPCSmartLight->hide(); // until the page tells a mode
    m_btnFaceSnapshot = button(true);
    m_btnFaceSnapshot->hide();
    m_btnWarnningLight = button(true);
    m_btnWhistle = button(true);
    m_btnStitching = button(true);
    m_btnAlarmOut = button(true);
    m_btnInstantPlayback = button(true);
    // The tips here are starting values. RefreshStates replaces those of record, listen and the
    // two talk buttons once a cell with a record is attached.
    const struct { QToolButton* b; const char* name; const char* tip; } buttons[] = {
        {m_btnClose, "m_btnClose", "K4507_Close"},
        {m_btnRecord, "m_btnRecord", "K0843_LocalRecord"},
        {m_btnSpeak, "m_btnSpeak", "K6914_TalkDev"},
        {m_btnSpeakChn, "m_btnSpeakChn", "K6949_TalkChannel"},
        {m_btnZoom, "m_btnZoom", "K08070_PTZZoomIn"},
        {m_btnListen, "m_btnListen", "K3544_Audio"},
        {m_btnCapture, "m_btnCapture", "K3540_Snapshot"},
        {m_btnIPCSmartLight, "m_btnIPCSmartLight", "K8536_SmartFill"},
        {m_btnFaceSnapshot, "m_btnFaceSnapshot", "K7025_FaceSnapshot"},
        {m_btnWarnningLight, "m_btnWarnningLight", "K8673_WarnningLightOff"},
        {m_btnWhistle, "m_btnWhistle", "K8675_SirenaOff"},
        {m_btnStitching, "m_btnStitching", "K8712_ImageStitching"},
        {m_btnAlarmOut, "m_btnAlarmOut", "K8976_AlarmOutputControl"},
        {m_btnInstantPlayback, "m_btnInstantPlayback", "K9532_InstantPlayback_Start"},
    };
    for (const auto& b : buttons) {
        b.b->setObjectName(QLatin1String(b.name));
        b.b->setToolTip(Tr(b.tip));
    }
    // The slots hang on clicked, not toggled. clicked is not emitted by setChecked, so refreshing
    // the button states from a record cannot start an action again.
    connect(m_btnRecord, &QToolButton::clicked, this, &SubWinToolbar::on_btnRecord_clicked);
    connect(m_btnCapture, &QToolButton::clicked, this, &SubWinToolbar::on_btnCapture_clicked);
    connect(m_btnListen, &QToolButton::clicked, this, &SubWinToolbar::on_btnListen_clicked);
    connect(m_btnSpeak, &QToolButton::clicked, this, &SubWinToolbar::on_btnSpeak_clicked);
    connect(m_btnSpeakChn, &QToolButton::clicked, this, &SubWinToolbar::on_btnSpeakChn_clicked);
    connect(m_btnZoom, &QToolButton::clicked, this, &SubWinToolbar::on_btnZoom_clicked);
    connect(m_btnClose, &QToolButton::clicked, this, &SubWinToolbar::on_btnClose_clicked);
    connect(m_btnIPCSmartLight, &QToolButton::clicked, this, &SubWinToolbar::on_btnIPCSmartLight_clicked);
    connect(m_btnFaceSnapshot, &QToolButton::clicked, this, &SubWinToolbar::on_btnFaceSnapshot_clicked);
    connect(m_btnWarnningLight, &QToolButton::clicked, this, &SubWinToolbar::OnWarningLight);
    connect(m_btnWhistle, &QToolButton::clicked, this, &SubWinToolbar::OnWhistle);
    connect(m_btnStitching, &QToolButton::clicked, this, &SubWinToolbar::On_btnStitching);
    connect(m_btnAlarmOut, &QToolButton::clicked, this, &SubWinToolbar::On_btnAlarmOut);
    connect(m_btnInstantPlayback, &QToolButton::clicked, this, &SubWinToolbar::On_btnInstantPlayback);
    setWindowFlags(windowFlags() | Qt::SubWindow);
    setObjectName(QStringLiteral("previewsubtool"));
    setStyleSheet(QStringLiteral("border-radius:2px;"));
    RefreshStates();
    // Runs for the whole life of the toolbar; timerEvent skips the label while the bar is hidden.
    m_bitrateTimer = startTimer(1000, Qt::CoarseTimer);
    m_gridControl = new PanelGridControl;
}

SubWinToolbar::~SubWinToolbar()
{
    delete m_gridControl;
}

// Remembers the cell that was left, so that DoGridAction can take the audio away from it. A null
// cell in between does not erase it: after A, null, B the last cell is still A.
void SubWinToolbar::Attach(INFRA::VideoPanelGrid* cell)
{
    INFRA::GridToolBar::Attach(cell);
    if (m_grid)
        m_lastGrid = m_grid;
    m_grid = GridOf(cell);
    RefreshStates();
}

// --- buttons ----------------------------------------------------------------------------------

void SubWinToolbar::on_btnRecord_clicked(bool checked) { DoGridAction(0, checked); }
// The action numbers are shared by the switch in DoGridAction, by SignalGridAction and by
// SaveActions, where 6 means close. Buttons without an on/off state pass true.
void SubWinToolbar::on_btnCapture_clicked() { DoGridAction(1, true); }
void SubWinToolbar::on_btnListen_clicked(bool checked) { DoGridAction(2, checked); }
void SubWinToolbar::on_btnSpeak_clicked(bool checked) { DoGridAction(3, checked); }
void SubWinToolbar::on_btnSpeakChn_clicked(bool checked) { DoGridAction(4, checked); }
void SubWinToolbar::on_btnZoom_clicked(bool checked) { DoGridAction(5, checked); }
void SubWinToolbar::on_btnClose_clicked() { DoGridAction(6, true); }
void SubWinToolbar::on_btnIPCSmartLight_clicked(bool) { DoGridAction(8, true); }
void SubWinToolbar::on_btnFaceSnapshot_clicked(bool checked) { DoGridAction(9, checked); }
void SubWinToolbar::OnWarningLight(bool checked) { DoGridAction(10, checked); }
void SubWinToolbar::OnWhistle(bool checked) { DoGridAction(11, checked); }
void SubWinToolbar::On_btnStitching(bool checked) { DoGridAction(12, checked); }
void SubWinToolbar::On_btnAlarmOut() { DoGridAction(13, true); }
void SubWinToolbar::On_btnInstantPlayback() { DoGridAction(14, true); }

// Record, snapshot, audio, zoom and close are carried out here through m_gridControl; the other
// cases emit a signal for a receiver to act on. A number without a case, such as 9, still reaches
// SignalGridAction at the end. Without a cell that has a record nothing happens, not even that
// signal.
void SubWinToolbar::DoGridAction(int action, bool checked)
{
    INFRA::VideoGrid* cell = m_grid.data();
    IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr;
    if (!record)
        return;
    switch (action) {
    case 0:
        m_gridControl->SetLocalRecord(cell, checked);
        break;
    case 1:
        m_gridControl->SnapshotWithMessage(cell);
        break;
    case 2: {
        // The click has already flipped the button, so a nonzero result, meaning failure, flips it
        // back.
        if (m_gridControl->SetListen(cell, checked) != 0)
            m_btnListen->setChecked(!checked);
        INFRA::VideoGrid* last = m_lastGrid.data();
        // The previous cell is silenced only if both records report listening. The last != cell
        // test covers the same cell being attached twice in a row.
        if (last && last != cell && last->GetGridData() && last->GetGridData()->GetListening() && record->GetListening()) {
            // The audio moves to this cell. Turning the other one off publishes "nobody listens",
            // so this cell is published again afterwards.
            m_gridControl->SetListen(last, false);
            // The key joins device and channel: device 7 with channel index 2 gives "7-2".
            VMSUtility::SetListen(qMakePair(QStringLiteral("%1-%2").arg(record->GetDevID()).arg(record->GetChanIndex()),
                                            static_cast<QWidget*>(cell)));
        }
        break;
    }
    case 3:
    case 4:
        // Switching talk on needs an audio input, switching it off does not. If the request is
        // dropped, RefreshStates below returns the button to the real talk state. The action
        // number tells the receiver whether the device (3) or the channel (4) is meant.
        if (!checked || m_gridControl->HasAudioInput())
            emit SingalTalk(cell, checked, action);
        break;
    case 5:
        m_gridControl->SetZoom(cell, checked);
        break;
    case 6: {
        // Talk, stitching and the instant playback bar are told first, while the cell still has
        // its record; CloseGrid comes last because it may take the record away.
        emit SingalTalk(cell, false, 6);
        emit SingalStitching(cell, false);
        emit SingalCloseBefore(cell);
        if (auto* bar = qobject_cast<InstantPlaybackControlBar*>(cell->GetInstantBar()))
            bar->OnClose();
        m_gridControl->CloseGrid(cell, true);
        break;
    }
    case 8:
        emit SignalSmartLight(cell);
        break;
    case 10:
        // The signal carries the cell but no state, so the button is set first and a directly
        // connected receiver finds it in its new position. The siren below works the same way.
        m_btnWarnningLight->setChecked(checked);
        emit SignalWarnningLight(cell);
        m_btnWarnningLight->setToolTip(Tr(checked ? "K8672_WarnningLightOn" : "K8673_WarnningLightOff"));
        break;
    case 11:
        m_btnWhistle->setChecked(checked);
        emit SignalWhistle(cell);
        m_btnWhistle->setToolTip(Tr(checked ? "K8674_SirenaOn" : "K8675_SirenaOff"));
        break;
    case 12:
        emit SingalStitching(cell, true);
        break;
    case 13:
        emit SignalSetAlarmOut(cell);
        break;
    case 14:
        emit SignalInstantPlayback(cell);
        break;
    default:
        break;
    }
    // The close may have taken the cell's record away; the refresh then does nothing.
    RefreshStates();
    emit SignalGridAction(cell, action);
}

// --- states -----------------------------------------------------------------------------------

void SubWinToolbar::RefreshStates()
{
    // Takes the states from the cell's record and not from the last click, so a button whose
    // action failed falls back to what the cell really does. Without a record the buttons keep
    // their last look.
    INFRA::VideoGrid* cell = m_grid.data();
    IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr;
    if (!record)
        return;
    update();
    // Any positive record status counts as recording.
    const bool recording = record->GetRecordStatus() > 0;
    m_btnRecord->setChecked(recording);
    m_btnRecord->setToolTip(Tr(recording ? "K8668_LocalRecordOn" : "K8669_LocalRecordOff"));
    m_btnListen->setChecked(record->GetListening());
    m_btnListen->setToolTip(Tr(record->GetListening() ? "K8670_AudioOn" : "K8671_AudioOff"));
    UpdateTalkButtons(record);
    m_btnZoom->setChecked(record->GetZoomIn());
    m_btnFaceSnapshot->setChecked(record->GetFaceSnapshot());
    m_btnClose->raise();
    m_btnCapture->raise();
}

// Compares the one current talk URL with the channel URL and the device URL of this record, so at
// most one of the two talk buttons is checked. The channel is tested first and wins if both URLs
// are equal. It also works out m_supportTalk, which shows in the bar at the next Relayout.
void SubWinToolbar::UpdateTalkButtons(IVMSDataPanelGrid* record)
{
    const QByteArray talk = VMSUtility::GetTalkUrl().first;
    if (!talk.isEmpty() && talk == record->TalkURLChn()) {
        m_btnSpeakChn->setChecked(true);
        m_btnSpeakChn->setToolTip(Tr("K8678_TalkWithIpcOn"));
        m_btnSpeak->setChecked(false);
        m_btnSpeak->setToolTip(Tr("K8677_TalkOff"));
    } else if (!talk.isEmpty() && talk == record->TalkURLDev()) {
        m_btnSpeak->setChecked(true);
        m_btnSpeak->setToolTip(Tr("K8676_TalkOn"));
        m_btnSpeakChn->setChecked(false);
        m_btnSpeakChn->setToolTip(Tr("K8679_TalkWithIpcOff"));
    } else {
        m_btnSpeak->setChecked(false);
        m_btnSpeak->setToolTip(Tr("K8677_TalkOff"));
        m_btnSpeakChn->setChecked(false);
        m_btnSpeakChn->setToolTip(Tr("K8679_TalkWithIpcOff"));
    }
    // An RTSP source has no device to talk with.
    if (CKelUrl(CKelString(record->DeviceURI().constData())).GetProtocol().IsEqual("rtsp")) {
        // Returns before DeviceOf, which saves the device lookup for such a source.
        m_supportTalk = false;
        return;
    }
    const KelRefPtr<IVMSDataDEV> dev = DeviceOf(record);
    // Talk is withdrawn only when a device was found and denies IsSupport(15). If the device
    // cannot be read, the button stays available.
    m_supportTalk = !(dev && !dev->IsSupport(15));
}

void SubWinToolbar::SetTalkChannelSupport(bool on)
{
    m_supportTalkChannel = on;
    // m_appliedTalkChannel holds the value last laid out, so repeated equal answers do not move
    // the buttons.
    if (m_supportTalkChannel != m_appliedTalkChannel) {
        m_appliedTalkChannel = m_supportTalkChannel;
        Relayout();
    }
}

void SubWinToolbar::SetStitchingSupport(bool on)
{
    if (on != m_supportStitching) {
        m_supportStitching = on;
        Relayout();
    }
}

void SubWinToolbar::SetAlarmOutSupport(bool on)
{
    if (on != m_supportAlarmOut) {
        m_supportAlarmOut = on;
        Relayout();
    }
}

void SubWinToolbar::SetAlarmOutChecked(bool on)
{
    if (on != m_btnAlarmOut->isChecked()) {
        m_btnAlarmOut->setChecked(on);
        Relayout();
    }
}

// Takes the answer to a light query. Any nonzero state counts as on. Since setChecked emits no
// clicked, an answer that moves a button does not send a command back to the device.
void SubWinToolbar::SetWhiteLightState(int warningLightOn, int sirenOn, bool warningLightSupported, bool sirenSupported)
{
    // Support is taken from the answer only when QueryWhiteLight found a device of nonzero type.
    // For type 0 the flags read from the device itself stand.
    if (m_channelLights && (warningLightSupported != m_supportWarningLight || sirenSupported != m_supportWhistle)) {
        m_supportWarningLight = warningLightSupported;
        m_supportWhistle = sirenSupported;
        Relayout();
    }
    if (m_btnWarnningLight->isChecked() != (warningLightOn != 0) || m_btnWhistle->isChecked() != (sirenOn != 0)) {
        m_btnWarnningLight->setChecked(warningLightOn != 0);
        m_btnWhistle->setChecked(sirenOn != 0);
    }
}

// A negative mode means there is no smart light, and the button goes away. Modes 0, 1 and 2 become
// "close", "manual" and "auto"; a higher mode keeps the earlier property value but still gets a
// place in the bar.
void SubWinToolbar::SetSmartLightMode(int mode)
{
    m_smartLightMode = mode;
    if (mode < 0) {
        m_btnIPCSmartLight->hide();
        return;
    }
    static const char* const types[] = {"close", "manual", "auto"};
    if (mode <= 2)
        m_btnIPCSmartLight->setProperty("smartLightType", QLatin1String(types[mode]));
    Relayout();
    // Qt does not re-evaluate style sheet selectors by itself when a dynamic property changes,
    // hence the reload after setProperty.
    VMSUtility::reLoadAppStyle(QStringLiteral("picture"), m_btnIPCSmartLight);
}

// Hides the buttons and the label, then hands out places from the right edge, starting with close.
// Each supported button takes the next place to the left, so the order of the calls below is the
// order on screen.
void SubWinToolbar::Relayout()
{
    const int w = width();
    // m_btnIPCSmartLight is not in this list; SetSmartLightMode and QuerySmartLight hide it.
    for (QWidget* b : {static_cast<QWidget*>(m_labelShowSpeed), static_cast<QWidget*>(m_btnRecord), static_cast<QWidget*>(m_btnCapture),
                       static_cast<QWidget*>(m_btnListen), static_cast<QWidget*>(m_btnSpeak), static_cast<QWidget*>(m_btnSpeakChn),
                       static_cast<QWidget*>(m_btnZoom), static_cast<QWidget*>(m_btnClose), static_cast<QWidget*>(m_btnWarnningLight),
                       static_cast<QWidget*>(m_btnWhistle), static_cast<QWidget*>(m_btnStitching), static_cast<QWidget*>(m_btnAlarmOut),
                       static_cast<QWidget*>(m_btnInstantPlayback)})
        b->hide();
    int k = 0;
    auto slot = [&](QToolButton* b) {
        ++k;
        // With a SlotWidth of 20 and a width of 50, the first two buttons land at x = 30 and x =
        // 10. The third would need 60, so it stays hidden. The comparison is strict: a button that
        // would exactly fill the bar is not shown either.
        b->setGeometry(w - SlotWidth * k, 5, SlotWidth, 20);
        if (SlotWidth * k < w)
            b->show();
    };
    // Light buttons are wider and sit 2 px further left.
    auto wideSlot = [&](QToolButton* b, bool show) {
        // The place is counted even when show is false, so the buttons after it keep their
        // distance.
        ++k;
        b->setGeometry(w - SlotWidth * k - 2, 5, 24, 20);
        if (show && SlotWidth * k < w)
            b->show();
    };
    slot(m_btnClose);
    slot(m_btnZoom);
    if (m_supportTalk)
        slot(m_btnSpeak);
    if (m_supportTalkChannel)
        slot(m_btnSpeakChn);
    if (m_supportListen)
        slot(m_btnListen);
    slot(m_btnInstantPlayback);
    if (m_allowSnapshot)
        slot(m_btnCapture);
    if (m_allowRecord)
        slot(m_btnRecord);
    if (m_smartLightMode >= 0)
        wideSlot(m_btnIPCSmartLight, true);
    if (m_showFaceSnapshot)
        wideSlot(m_btnFaceSnapshot, false);
    if (m_supportWarningLight)
        wideSlot(m_btnWarnningLight, true);
    if (m_supportWhistle)
        wideSlot(m_btnWhistle, true);
    if (m_supportStitching)
        wideSlot(m_btnStitching, true);
    if (m_supportAlarmOut)
        wideSlot(m_btnAlarmOut, true);
    // The label gets what the buttons leave. With 200 used, a width of 400 gives it the full 100,
    // and a width of 250 gives 250 - 200 - 5 = 45. With nothing left it stays hidden.
    const int used = SlotWidth * k;
    if (w > used + 100) {
        m_labelShowSpeed->setGeometry(2, 4, 100, 20);
        m_labelShowSpeed->show();
    } else if (w - used > 0) {
        m_labelShowSpeed->setGeometry(2, 4, w - used - 5, 20);
        m_labelShowSpeed->show();
    }
}

// Answers to the queries arrive later, when the bar may already sit on another cell. While visible
// it takes only those for the cell that is its parent widget; while hidden it takes any.
bool SubWinToolbar::AcceptsAnswerFor(const INFRA::VideoGrid* cell) const
{
    return !isVisible() || (cell && parentWidget() == cell);
}

QSize SubWinToolbar::sizeHint() const
{
    // The base width includes the listen and face snapshot places; each one that is absent takes a
    // SlotWidth off.
    int w = 321;
    if (!m_supportListen)
        w -= SlotWidth;
    if (!m_showFaceSnapshot)
        w -= SlotWidth;
    return QSize(w, 20);
}

QString SubWinToolbar::BitrateText(int realStream, qint64 bitRate)
{
    const char* prefix = realStream == 1 ? "M-" : realStream == 2 ? "S-" : realStream == 3 ? "T-" : "";
    // The shift divides by 1024: stream 2 at 2097152 bit/s reads "S- 2048Kbps". A stream outside 1
    // to 3 gets no prefix.
    return QStringLiteral("%1 %2Kbps").arg(QLatin1String(prefix)).arg(bitRate >> 10);
}

void SubWinToolbar::UpdateLabel(INFRA::VideoGrid* cell)
{
    IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr;
    if (!record)
        return;
    // The record carries the rate the cell's player measured over the last second.
    int64_t bps = 0;
    if (void* player = cell->GetPlayer()) {
        // If there is no player or the call fails, the record keeps its earlier rate and the label
        // shows that one.
        if (KelPlayerGetBitrate(static_cast<KEL_PLAYER>(player), &bps) == 0)
            record->SetBitRate(bps);
    }
    m_labelShowSpeed->setText(BitrateText(record->GetRealStream(), record->GetBitRate()));
}

// --- hooks ------------------------------------------------------------------------------------

void SubWinToolbar::UpdateStreamInfo(INFRA::VideoPanelGrid* cell)
{
    UpdateLabel(GridOf(cell));
}

// Without a record the button is hidden at once. An unknown or offline device leaves the present
// state untouched. Otherwise the mode is reset to -1, and only a device with IsSupport(8) is
// asked; SetSmartLightMode brings the button back.
void SubWinToolbar::QuerySmartLight(INFRA::VideoPanelGrid* c)
{
    INFRA::VideoGrid* cell = GridOf(c);
    if (!cell)
        return;
    IVMSDataPanelGrid* record = cell->GetGridData();
    if (!record) {
        m_btnIPCSmartLight->hide();
        m_smartLightMode = -1;
        return;
    }
    const KelRefPtr<IVMSDataDEV> dev = DeviceOf(record);
    if (!dev || !dev->IsOnline())
        return;
    m_btnIPCSmartLight->hide();
    m_smartLightMode = -1;
    if (dev->IsSupport(8))
        emit SignalGetSmartLightMode(cell);
}

void SubWinToolbar::QueryTalkChannel(INFRA::VideoPanelGrid* c)
{
    INFRA::VideoGrid* cell = GridOf(c);
    if (!cell)
        return;
    IVMSDataPanelGrid* record = cell->GetGridData();
    bool support = false;
    if (record && record->GetChanIndex() != 0) {
        const KelRefPtr<IVMSDataDEV> dev = DeviceOf(record);
        // The record counts channels from 1 and treats 0 as no channel, while CheckIsDigitChannel
        // is given a zero-based number: channel index 3 is passed as 2.
        support = dev && dev->IsSupport(9) && VMSUtility::CheckIsDigitChannel(dev.Get(), record->GetChanIndex() - 1);
    }
    SetTalkChannelSupport(support);
}

void SubWinToolbar::QueryStitching(INFRA::VideoPanelGrid* c)
{
    INFRA::VideoGrid* cell = GridOf(c);
    if (!cell)
        return;
    // Cleared first, so the support of the previous cell cannot carry over. A device of type 0
    // fills it in directly. The signal goes out even if the device is unknown, and
    // SetStitchingSupport can still correct the flag and lay out again.
    m_supportStitching = false;
    IVMSDataPanelGrid* record = cell->GetGridData();
    if (!record)
        return;
    const KelRefPtr<IVMSDataDEV> dev = DeviceOf(record);
    if (dev && dev->GetType() == 0)
        m_supportStitching = dev->IsSupport(16);
    emit SignalGetImageStitchingSupport(cell);
}

void SubWinToolbar::QueryWhiteLight(INFRA::VideoPanelGrid* c)
{
    INFRA::VideoGrid* cell = GridOf(c);
    if (!cell)
        return;
    // Decides where light support comes from. A device of nonzero type answers per channel, and
    // later answers may change it through SetWhiteLightState. A device of type 0 answers for
    // itself, and if it has neither light nor siren no query or poll is started.
    m_channelLights = false;
    IVMSDataPanelGrid* record = cell->GetGridData();
    if (!record || record->GetChanIndex() == 0) {
        m_supportWarningLight = m_supportWhistle = false;
        return;
    }
    const KelRefPtr<IVMSDataDEV> dev = DeviceOf(record);
    if (!dev) {
        m_supportWarningLight = m_supportWhistle = false;
        return;
    }
    if (dev->GetType() != 0) {
        m_channelLights = true;
        m_supportWarningLight = dev->IsWarningLightSupported(record->GetChanIndex());
        m_supportWhistle = dev->IsWhistleSupported(record->GetChanIndex());
    } else {
        m_supportWarningLight = dev->IsSupport(12);
        m_supportWhistle = dev->IsSupport(13);
        if (!m_supportWarningLight && !m_supportWhistle)
            return;
    }
    emit SignalGetWarnningLightWhistle(cell);
    // An id of 0 stands for no timer, so repeated queries share one poll instead of adding more.
    if (!m_lightPollTimer)
        m_lightPollTimer = startTimer(2000);
}

void SubWinToolbar::StopWhiteLightPoll()
{
    if (m_lightPollTimer) {
        killTimer(m_lightPollTimer);
        // The zero lets QueryWhiteLight start a new poll and makes PollNow skip the lights.
        m_lightPollTimer = 0;
    }
}

void SubWinToolbar::StartAlarmOutPoll(INFRA::VideoPanelGrid* c)
{
    INFRA::VideoGrid* cell = GridOf(c);
    IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr;
    // Needs a channel index other than 0. The timer may run before support is known; timerEvent
    // sends no status request until m_supportAlarmOut is true.
    if (record && record->GetChanIndex() != 0 && !m_alarmOutPollTimer)
        m_alarmOutPollTimer = startTimer(2000);
}

void SubWinToolbar::StopAlarmOutPoll()
{
    if (m_alarmOutPollTimer) {
        killTimer(m_alarmOutPollTimer);
        m_alarmOutPollTimer = 0;
    }
}

void SubWinToolbar::QueryAlarmOut(INFRA::VideoPanelGrid* c)
{
    INFRA::VideoGrid* cell = GridOf(c);
    if (!cell)
        return;
    // Stays false until SetAlarmOutSupport brings an answer, so the ability of an earlier cell is
    // not reused.
    m_supportAlarmOut = false;
    if (cell->GetGridData())
        emit SignalGetAlarmOutSupport(cell);
}

void SubWinToolbar::UpdateFisheye(INFRA::VideoPanelGrid* c)
{
    if (INFRA::VideoGrid* cell = GridOf(c))
        m_btnZoom->setEnabled((cell->GetFisheyeDewarpMode() & 0xF) == 0);
}

void SubWinToolbar::UpdateInstantPlayback(INFRA::VideoPanelGrid* c)
{
    INFRA::VideoGrid* cell = GridOf(c);
    if (!cell)
        return;
    const bool playback = cell->IsPlayback();
    m_btnInstantPlayback->setChecked(playback);
    // The tip names what the next click does: stop during playback, start otherwise.
    m_btnInstantPlayback->setToolTip(Tr(playback ? "K9533_InstantPlayback_Stop" : "K9532_InstantPlayback_Start"));
}

void SubWinToolbar::QueryListen(INFRA::VideoPanelGrid* c)
{
    INFRA::VideoGrid* cell = GridOf(c);
    if (!cell)
        return;
    // Listen support starts as false for the new cell. While it is false, Relayout gives the
    // button no place and sizeHint is one SlotWidth narrower.
    m_supportListen = false;
    if (cell->GetGridData())
        emit SignalGetListenSupport(cell);
}

void SubWinToolbar::QueryPermission(INFRA::VideoPanelGrid* c)
{
    INFRA::VideoGrid* cell = GridOf(c);
    if (cell && cell->GetGridData())
        emit SignalVerifyUserPermission(cell);
}

// --- events -----------------------------------------------------------------------------------

void SubWinToolbar::PollNow()
{
    // Sends the status requests at once instead of waiting up to two seconds for the next tick.
    // The timer ids double as flags that tell which polls are active.
    INFRA::VideoGrid* cell = m_grid.data();
    if (!isVisible() || !cell)
        return;
    if (m_lightPollTimer)
        emit SignalGetWarnningLightWhistle(cell);
    if (m_alarmOutPollTimer && m_supportAlarmOut)
        emit SignalGetAlarmOutStatus(cell);
}

void SubWinToolbar::timerEvent(QTimerEvent* event)
{
    const int id = event->timerId();
    INFRA::VideoGrid* cell = m_grid.data();
    // The end of the two-second wait set by leaveEvent. Hiding also ends both device polls, while
    // the bitrate timer goes on running.
    if (id == m_hideTimer) {
        killTimer(m_hideTimer);
        m_hideTimer = 0;
        hide();
        StopWhiteLightPoll();
        StopAlarmOutPoll();
    } else if (id == m_bitrateTimer) {
        if (isVisible() && cell)
            UpdateLabel(cell);
    } else if (id == m_lightPollTimer) {
        if (isVisible() && cell)
            emit SignalGetWarnningLightWhistle(cell);
    } else if (id == m_alarmOutPollTimer) {
        if (isVisible() && cell && m_supportAlarmOut)
            emit SignalGetAlarmOutStatus(cell);
    } else {
        // Timers started by the base class arrive here too and must be passed on.
        INFRA::GridToolBar::timerEvent(event);
    }
}

void SubWinToolbar::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMove();
    INFRA::GridToolBar::mouseMoveEvent(event);
}

void SubWinToolbar::enterEvent(QEvent* event)
{
    // The pointer is back on the bar, so the pending hide is cancelled.
    if (m_hideTimer) {
        killTimer(m_hideTimer);
        m_hideTimer = 0;
    }
    INFRA::GridToolBar::enterEvent(event);
}

void SubWinToolbar::leaveEvent(QEvent* event)
{
    // Drops a countdown that is still running, so the two seconds count from the latest leave and
    // no timer id is lost.
    if (m_hideTimer)
        killTimer(m_hideTimer);
    m_hideTimer = startTimer(2000, Qt::CoarseTimer);
    INFRA::GridToolBar::leaveEvent(event);
}

void SubWinToolbar::showEvent(QShowEvent* event)
{
    // A countdown left from an earlier leave would otherwise hide the bar soon after it appears.
    if (m_hideTimer) {
        killTimer(m_hideTimer);
        m_hideTimer = 0;
    }
    INFRA::GridToolBar::showEvent(event);
}

void SubWinToolbar::paintEvent(QPaintEvent*)
{
    // A QWidget subclass with its own paintEvent has to draw PE_Widget itself, or the style
    // sheet's background and border do not appear.
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}

void SubWinToolbar::resizeEvent(QResizeEvent* event)
{
    INFRA::GridToolBar::resizeEvent(event);
    // Places are measured from the right edge, so each change of width moves the buttons and may
    // show or hide some.
    Relayout();
}

// --- cell action memory -------------------------------------------------------------------------

void SubWinToolbar::LoadActions()
{
    // Cleared before reading, so a missing or malformed setting gives an empty list and not the
    // previous one. The list is stored as JSON text in a single INI value.
    m_actions.clear();
    QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
    const QByteArray text = settings.value(QStringLiteral("restore/preview")).toString().toUtf8();
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (doc.isArray())
        m_actions = IVMSDataPreAction::FromJsonArray(doc.array());
}

// Reloads the settings on each call and looks up the entry of the attached cell. The pointer leads
// into m_actions and is valid only until that list is loaded again or changed.
IVMSDataPreAction* SubWinToolbar::FindAction()
{
    LoadActions();
    INFRA::VideoGrid* cell = m_grid.data();
    IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr;
    if (!record)
        return nullptr;
    // The stream is part of the key, so the same channel on two streams has two separate entries.
    return IVMSDataPreAction::LookupArrayByIds(m_actions, unsigned(record->GetDevID()), record->GetChanIndex(), record->GetStream());
}

bool SubWinToolbar::QueryAction(int kind, bool flag)
{
    // A false flag answers at once, without reading the settings.
    if (!flag)
        return false;
    const IVMSDataPreAction* action = FindAction();
    if (!action)
        return false;
    // The kinds follow the action numbers of DoGridAction: 0 is record and 2 is audio. Other kinds
    // give false.
    if (kind == 0)
        return action->recordStatus != 0;
    if (kind == 2)
        return action->listening;
    return false;
}

void SubWinToolbar::RestoreActions(INFRA::VideoGrid* cell)
{
    // FindAction reads m_grid, so it has to be set first. Attach is not called here, and
    // m_lastGrid stays as it was.
    m_grid = cell;
    const IVMSDataPreAction* action = FindAction();
    if (!action || !cell)
        return;
    // action points into m_actions, and a reload during the calls below would leave it dangling;
    // the copy does not depend on the list.
    const IVMSDataPreAction copy = *action;
    // Audio and recording are set to the stored value, off as well as on. The smart light flag is
    // only ever switched on here, and the stored talk status is not applied.
    m_gridControl->SetListen(cell, copy.listening);
    m_gridControl->SetLocalRecord(cell, copy.recordStatus != 0);
    if (copy.smartLight)
        m_gridControl->SetSmartLightFlag(cell);
}

// Brings the stored entry of a cell up to date after an action, or removes it when the action is
// 6, close.
void SubWinToolbar::SaveActions(int action, INFRA::VideoGrid* cell)
{
    IVMSDataPanelGrid* record = cell ? cell->GetGridData() : nullptr;
    // m_actions belongs to this toolbar, while the setting is shared. Reading it again first keeps
    // entries that were written elsewhere in the meantime.
    LoadActions();
    // Without a record there is no key to store under. A close passes even so and writes the
    // freshly loaded list back unchanged.
    if (!record && action != 6)
        return;
    if (record) {
        const unsigned dev = unsigned(record->GetDevID());
        IVMSDataPreAction* found = IVMSDataPreAction::LookupArrayByIds(m_actions, dev, record->GetChanIndex(), record->GetStream());
        if (action == 6) {
            // Searches by address, because found points at an element of this very list. If the
            // lookup gave null, no element matches and nothing is removed.
            for (int i = 0; i < m_actions.size(); ++i)
                if (&m_actions[i] == found) {
                    m_actions.removeAt(i);
                    break;
                }
        } else {
            if (!found) {
                IVMSDataPreAction fresh;
                fresh.devId = dev;
                fresh.chanIndex = record->GetChanIndex();
                fresh.stream = record->GetStream();
                m_actions.append(fresh);
                // Taken after the append, since that may move the elements, and pointing at the
                // stored element so that the assignments below do not go into the local copy.
                found = &m_actions.last();
            }
            // The full state is copied whatever the action was, so one save also catches up on
            // changes made earlier.
            found->smartLight = record->GetSmartLight();
            found->listening = record->GetListening();
            found->recordStatus = record->GetRecordStatus();
            found->talkStatus = cell->IsTalking() ? 1 : 0;
        }
    }
    QSettings settings(ClientCfg::FilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("restore/preview"),
                      QString::fromUtf8(QJsonDocument(IVMSDataPreAction::ToJsonArray(m_actions)).toJson(QJsonDocument::Compact)));
}

// For actions carried out outside DoGridAction: stores the result, sets the buttons and sends the
// same SignalGridAction. DoGridAction itself does not save.
void SubWinToolbar::OnActionDone(int action, INFRA::VideoGrid* cell)
{
    SaveActions(action, cell);
    RefreshStates();
    emit SignalGridAction(cell, action);
}
