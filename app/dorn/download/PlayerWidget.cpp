/*
 * Plays a list of recorded files as one stretch of time in a single video cell, with buttons, a
 * percent slider and an elapsed read-out. Files are loaded first; Play then creates the engine
 * player if needed, opens the list, starts it and seeks to the first file. A timer polls the
 * engine and moves the slider, while slider moves go the other way through OnSetProgress and hold
 * the read-out until the seek arrives. An end notice from the engine becomes a signal that leads
 * to OnStopPlay. Stopping closes the player but keeps its handle for the next Play.
 */
#include "PlayerWidget.h"

#include <PellRecord/PellRecord.h>

#include "SysConfigPage.h"
#include "ui_PlayerWidget.h"

#include <KelBase/CPacket.h>
#include <KelBase/IKelCallback.h>
#include <KelCore/KelPlayer.h>
#include <KelFSBase/KelFSBase.h>
#include <Platform/Platform.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/VideoPanel.h>

#include "MediaOptions.h"

#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QTimer>

namespace {

// A seek has arrived when the playback time is within this window around its target.
const int64_t kSeekEarlyMs = -1500, kSeekLateMs = 3000;
// Counted in OnTimer polls of 100 ms. A seek that has not arrived is sent once more after about 1
// s and given up about 3 s after that; an end state during a seek is tolerated for about 1.5 s.
const int kReseekAfterPolls = 10, kAbandonAfterPolls = 30, kEndStallPolls = 15;
// Bits of the engine's state word; several can be set at once, so they are tested with a mask and
// not compared.
const unsigned kStopped = 0x01, kEnd = 0x20, kPaused = 0x40;

// End minus start in milliseconds. Callers skip results of zero or less, so a descriptor with
// equal or swapped times adds nothing.
int64_t SpanOf(const CKelFileDesc* d)
{
    return CKelTime::GetTimeSpan(d->GetTimeE(), d->GetTimeS());
}

} // namespace

PlayerWidget::PlayerWidget(int windowStyle, QWidget* parent, PlayerEngine* engine)
    : QWidget(parent), m_engine(engine ? engine : new PlayerEngine), ui(new Ui::dornplayer), m_style(windowStyle)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("dornplayer"));
    ui->widgetList->hide();
    m_files.RemoveAll();
    // The engine gets this object's address as context, so detaching needs the same pointer and
    // function, and the object must live until then.
    m_streamCallback.reset(new IKelCallback(this, &PlayerWidget::OnStreamNotice));

    m_panel = new INFRA::VideoDisplayPanel(ui->widgetPlayWindow);
    auto* panelLayout = new QHBoxLayout(ui->widgetPlayWindow);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_panel);
    m_panel->SetGridLayout(1, 1, -1, -1);
    m_engine->TaskCreate(&m_task, 1);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &PlayerWidget::OnTimer);
    // Automatic: queued when the notice comes from an engine thread.
    connect(this, &PlayerWidget::OnSignalStopPlay, this, &PlayerWidget::OnStopPlay);
    connect(ui->playerbtnsnap, &QToolButton::clicked, this, &PlayerWidget::OnSnap);
    connect(ui->playerbtnslower, &QToolButton::clicked, this, &PlayerWidget::OnSlower);
    connect(ui->playerbtnplay, &QToolButton::clicked, this, [this] { Play(); });
    connect(ui->playerbtnpause, &QToolButton::clicked, this, &PlayerWidget::OnPause);
    connect(ui->playerbtnstop, &QToolButton::clicked, this, &PlayerWidget::OnStopPlay);
    connect(ui->playerbtnfaster, &QToolButton::clicked, this, &PlayerWidget::OnFaster);
    connect(ui->sliderProgress, &QSlider::sliderPressed, this, &PlayerWidget::OnSliderPressed);
    connect(ui->sliderProgress, &QSlider::sliderMoved, this, &PlayerWidget::OnSliderMoved);
    connect(ui->sliderProgress, &QSlider::sliderReleased, this, &PlayerWidget::OnSliderReleased);
    ui->sliderProgress->setRange(0, 100);
    // Without tracking, value() keeps its old number during a drag; the new position arrives
    // through sliderMoved.
    ui->sliderProgress->setTracking(false);
    // The filter sees a mouse release before the slider does, which lets a plain click on the
    // groove become a seek.
    ui->sliderProgress->installEventFilter(this);
    m_timer->start(100);
    OnUpdateState(StateNone);

    m_configCallback.reset(new IKelCallback(this, &PlayerWidget::OnConfigChanged));
    SysConfigPage::AttachConfigSignal(m_configCallback.get(), &IKelCallback::OnSignal);

    const struct { QToolButton* button; const char* tip; QStyle::StandardPixmap icon; } buttons[] = {
        {ui->playerbtnsnap, "K3540_Snapshot", QStyle::SP_CustomBase}, // the suite's own camera
        {ui->playerbtnslower, "K3531_Slow", QStyle::SP_MediaSeekBackward},
        {ui->playerbtnplay, "K3533_Play", QStyle::SP_MediaPlay},
        {ui->playerbtnpause, "K3530_Pause", QStyle::SP_MediaPause},
        {ui->playerbtnstop, "K3534_Stop", QStyle::SP_MediaStop},
        {ui->playerbtnfaster, "K3532_Fast", QStyle::SP_MediaSeekForward},
    };
    for (const auto& b : buttons) {
        b.button->setToolTip(tr(b.tip));
        b.button->setToolTipDuration(10000);
        // SP_CustomBase only marks the button that takes its picture from a resource. Both
        // properties are notes for TintButtonIcons, which draws the icons.
        if (b.icon == QStyle::SP_CustomBase)
            b.button->setProperty("iconFile", QStringLiteral(":res/default/image/player/snapshot.png"));
        else
            b.button->setProperty("standardIcon", int(b.icon));
    }
    TintButtonIcons();
    connect(m_panel, &INFRA::VideoPanel::SignalPanelFullScreen, this, &PlayerWidget::SignalPanelFullScreen);
    connect(m_panel, &INFRA::VideoPanel::SignalPanelExitFullScreen, this, &PlayerWidget::SignalPanelExitFullScreen);
}

PlayerWidget::~PlayerWidget()
{
    // Settings notices are cut off first, so that OnConfigChanged is not called for a player that
    // is being closed.
    SysConfigPage::DetachConfigSignal(m_configCallback.get(), &IKelCallback::OnSignal);
    m_configCallback.reset();
    m_timer->stop();
    if (KEL_PLAYER p = m_player.load()) {
        // Detached before Stop and Close, so that notices raised by closing no longer reach this
        // widget.
        m_engine->DetachStream(p, m_streamCallback.get(), &IKelCallback::OnSignal);
        m_engine->Stop(p);
        m_engine->Close(p);
        // Close keeps the handle for a later open; nothing opens it again, so free it.
        m_engine->Delete(p);
        m_player = nullptr;
    }
    // The player was created in this task, so the task goes after it.
    m_engine->TaskDelete(m_task);
    m_task = nullptr;
    m_files.RemoveAll();
}

void PlayerWidget::TintButtonIcons()
{
    // The skin's style sheet may give the buttons pictures of their own; without them the
    // standard media symbols are drawn in the read-out's text colour, so they show on any skin.
    ui->labelProgressS->ensurePolished();
    const QColor colour = ui->labelProgressS->palette().color(QPalette::WindowText);
    for (QToolButton* b : ui->widgetProgress->findChildren<QToolButton*>()) {
        const QVariant which = b->property("standardIcon");
        const QString file = b->property("iconFile").toString();
        if (!which.isValid() && file.isEmpty())
            continue;
        QPixmap pixmap = file.isEmpty() ? style()->standardIcon(QStyle::StandardPixmap(which.toInt())).pixmap(32, 32)
                                        : QPixmap(file).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&pixmap);
        // SourceIn keeps the symbol's transparency and replaces its colour, so only the shape
        // survives, filled with the text colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(pixmap.rect(), colour);
        p.end();
        b->setIcon(QIcon(pixmap));
    }
}

void PlayerWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Style sheets may have changed since the constructor ran, so the colour is looked up again.
    TintButtonIcons();
}

void PlayerWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The icons hold the old colour as pixels and have to be redrawn for a new skin.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        TintButtonIcons();
}

void PlayerWidget::SetKey(const char* key)
{
    // Null clears the key. Play hands it to the engine when it opens the files, so a new key does
    // not touch a running or paused player.
    m_key = key ? CKelString(key) : CKelString();
}

int PlayerWidget::AddFile(CKelFileDesc* file)
{
    if (!file)
        return -1;
    m_files.Add(file);
    // This is what enables the play button.
    OnUpdateState(StateLoaded);
    return 0;
}

int PlayerWidget::SetRecordData(IVMSData* row)
{
    auto* file = VMSDataCast<IOrvoFileInfoAV>(row);
    if (!file)
        return -4;
    auto* desc = new CKelFileDesc;
    desc->Setup(&file->GetInfo());
    desc->SetURI(file->GetURI());
    desc->SetFileName(file->GetFileName());
    return AddFile(desc);
}

void PlayerWidget::SetFileList(const CKelFileDescList& files)
{
    m_files.RemoveAll();
    // Copies, so the caller's list stays independent. Unlike AddFile this leaves the state alone
    // and does not enable the play button; a direct call of Play works all the same.
    for (int i = 0; i < files.GetCount(); ++i)
        m_files.AddCopy(*files.GetAt(i));
}

void PlayerWidget::ClearFiles()
{
    m_files.RemoveAll();
    // OnSetProgress computes the total only when it is 0, so a kept value would be applied to the
    // next list.
    m_totalDuration = 0;
    m_seeking = false;
}

// Sums recorded time only; gaps between files do not count. Files from 10:00 to 10:10 and from
// 10:30 to 10:40 give 20 minutes.
int64_t PlayerWidget::TotalDuration(const CKelFileDescList& files)
{
    int64_t total = 0;
    for (int i = 0; i < files.GetCount(); ++i) {
        const int64_t span = SpanOf(files.GetAt(i));
        if (span > 0)
            total += span;
    }
    return total;
}

// Turns a clock time into recorded time passed. The files must be in ascending order, since the
// walk ends at the first one that starts after t. With files 10:00 to 10:10 and 10:30 to 10:40,
// 10:35 gives 10 + 5 = 15 minutes, and 10:20, inside the gap, gives 10.
int64_t PlayerWidget::ElapsedOf(const CKelFileDescList& files, const CKelTime& t)
{
    int64_t passed = 0;
    for (int i = 0; i < files.GetCount(); ++i) {
        const CKelFileDesc* d = files.GetAt(i);
        const int64_t span = SpanOf(d);
        if (span <= 0)
            continue;
        const int64_t fromStart = CKelTime::GetTimeSpan(t, d->GetTimeS());
        if (fromStart < 0)
            return passed;
        if (CKelTime::GetTimeSpan(t, d->GetTimeE()) <= 0)
            return passed + qBound<int64_t>(0, fromStart, span);
        passed += span;
    }
    return qMin(passed, TotalDuration(files));
}

// Turns a share of the recorded time into a clock time by using up the spans file by file. Returns
// false and leaves target alone when the list has no recorded time.
bool PlayerWidget::TimeOfPercent(const CKelFileDescList& files, int percent, CKelTime* target)
{
    const int64_t total = TotalDuration(files);
    if (files.IsEmpty() || total <= 0)
        return false;
    percent = qBound(0, percent, 100);
    int64_t remaining = total * percent / 100;
    const int count = files.GetCount();
    for (int i = 0; i < count; ++i) {
        const CKelFileDesc* d = files.GetAt(i);
        const int64_t span = SpanOf(d);
        if (span <= 0)
            continue;
        // A position on the border belongs to the next file: 50 % of two 10-minute files leaves 0
        // for the second and gives its start. The last file also takes 100 %, where the remainder
        // equals its span.
        if (remaining < span || i == count - 1) {
            // Land at least 2 s before a file's end (at its middle for short files), so that
            // the seek finds pictures to show.
            const int64_t offset = qMin(remaining, qMax<int64_t>(0, span - qMin<int64_t>(span / 2, 2000)));
            // The offset stops at 58 s in a 60 s file and at 1.5 s in a 3 s file.
            CKelTime t = d->GetTimeS();
            t.Add(offset);
            *target = t;
            return true;
        }
        remaining -= span;
    }
    return false;
}

QString PlayerWidget::FormatDuration(int64_t ms)
{
    // Cuts to whole seconds and shows negative values as zero. Hours run on past a day: 90061000
    // ms becomes 25:01:01.
    const int64_t s = ms > 0 ? ms / 1000 : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg((s % 3600) / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString PlayerWidget::ComposeTitle(const CKelFileDesc* first)
{
    if (!first)
        return QString();
    QString name = first->GetFileName().ToQString();
    if (name.isEmpty()) {
        // Without a stored name the URI is cut down to one. The patterns are greedy and remove up
        // to the last separator, so file:/a/b.mp4 leaves b.mp4.
        name = first->GetUri().ToQString();
        name.remove(QRegularExpression(QStringLiteral("kelfs.*filename=")));
        name.remove(QRegularExpression(QStringLiteral("file:.*\\\\")));
        name.remove(QRegularExpression(QStringLiteral("file:.*/")));
    }
    const QString file = tr("K3706_FileName") + QStringLiteral(" : %1").arg(name);
    if (first->GetCUID().IsEmpty())
        return file;
    return tr("K4781_CUID: ") + first->GetCUID().ToQString() + tr("K4782_--->") + file;
}

// Asked of the cell each time and not stored, so that a replaced window is picked up. Null when
// the cell or its window is missing, which Play reports as -1.
void* PlayerWidget::PlayWindow() const
{
    INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0, false);
    QWidget* w = cell ? cell->GetPlayerWnd() : nullptr;
    return w ? KelPlayerWindow(w) : nullptr;
}

// Resumes after a pause; in other states it opens the whole list and begins at the first file.
// Returns 0, -1 without a window or files, or the engine's error code.
int PlayerWidget::Play()
{
    KEL_PLAYER player = m_player.load();
    if (m_state == StatePaused && player) {
        OnUpdateState(StatePlaying);
        return m_engine->Resume(player);
    }
    m_panel->CreatePlayerWnd(0);
    void* window = PlayWindow();
    if (!window)
        return -1;
    // The handle survives OnStopPlay, so creating and attaching is done once and later runs reuse
    // it.
    if (!player) {
        if (int rc = m_engine->Create(&player, window, m_task))
            return rc;
        // Stored before attaching, because OnStreamNotice compares the handle in a notice with
        // m_player.
        m_player = player;
        m_engine->AttachStream(player, m_streamCallback.get(), &IKelCallback::OnSignal);
    }
    if (m_files.IsEmpty())
        return -1;
    m_totalDuration = TotalDuration(m_files);
    // A flag left over from an earlier run would make OnStreamNotice drop the end notice of this
    // one.
    m_seeking = false;
    m_stallCount = m_reseekCount = 0;
    m_sliderPressed = m_sliderMoved = false;
    ui->labelProgressE->setText(FormatDuration(m_totalDuration));
    ui->labelProgressS->setText(FormatDuration(0));
    if (m_title.isEmpty())
        m_title = ComposeTitle(m_files.GetHead());

    if (int rc = m_engine->OpenFile(player, &m_files))
        return rc;
    // Decoder choice and key go in before Start, so that they are in place when decoding begins.
    m_engine->ApplyHWDecoder(player);
    const char* key = m_key.GetBuffer();
    m_engine->SetKey(player, key, key, key);
    if (int rc = m_engine->Start(player))
        return rc;
    m_engine->ApplyDisplayOptions(player);
    m_engine->Listen(player, 1);
    // The list has a head here, as an empty one returned above.
    if (int rc = m_engine->SeekTime(player, m_files.GetHead()->GetTimeS()))
        return rc;
    if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0, false)) {
        cell->SetStop(false);
        // The cell leaves its area to the player's picture.
        cell->GetPlayView()->SetHaveVideo(true);
    }
    // Reached only after OpenFile, Start and SeekTime returned 0, so a failed start does not show
    // the playing buttons.
    OnUpdateState(StatePlaying);
    emit OnSignalStarted();
    return 0;
}

void PlayerWidget::ShowProgress(int64_t elapsed, bool moveSlider)
{
    // Also keeps the division below from dividing by zero.
    if (m_totalDuration <= 0)
        return;
    elapsed = qBound<int64_t>(0, elapsed, m_totalDuration);
    ui->labelProgressS->setText(FormatDuration(elapsed));
    if (moveSlider) {
        QSlider* s = ui->sliderProgress;
        // With the range 0 to 100, 5 of 20 minutes gives 25. The product needs 64 bits: 100 times
        // 6 hours in milliseconds no longer fits an int.
        s->setValue(int(s->minimum() + int64_t(s->maximum() - s->minimum()) * elapsed / m_totalDuration));
    }
}

void PlayerWidget::OnTimer()
{
    KEL_PLAYER player = m_player.load();
    if (!player)
        return;
    unsigned word = 0;
    if (m_engine->GetState(player, &word) != 0)
        return;
    // Outside a seek nothing is done here, because the PlayEnd notice leads to OnStopPlay.
    if (word & (kStopped | kEnd)) {
        // OnStreamNotice ignores PlayEnd while m_seeking is set, so during a seek the stop has to
        // come from this poll.
        if (m_seeking && (word & kEnd) && !(word & kStopped)) {
            // A seek that landed beyond the end of the data: stop after a while.
            if (++m_stallCount >= kEndStallPolls) {
                m_seeking = false;
                if (m_state != StateStopped)
                    emit OnSignalStopPlay();
            }
        }
        return;
    }
    if (word & kPaused)
        m_engine->Refresh(player, PlayWindow(), 0);
    CKelTime now;
    if (m_engine->GetPlaybackTime(player, &now) != 0)
        return;
    if (m_seeking) {
        // Playback time minus target. For a target of 10:05:00, a time of 10:04:59 ends the seek,
        // while 10:05:04 is still too far off.
        const int64_t d = CKelTime::GetTimeSpan(now, m_seekTarget);
        if (d >= kSeekEarlyMs && d <= kSeekLateMs) {
            m_seeking = false;
            m_stallCount = m_reseekCount = 0;
        } else {
            ++m_stallCount;
            if (m_stallCount >= kReseekAfterPolls && m_reseekCount < 1) {
                m_stallCount = 0;
                m_reseekCount = 1;
                m_engine->SeekTime(player, m_seekTarget);
            } else if (m_stallCount >= kAbandonAfterPolls) {
                // Giving up only lets the read-out follow the engine again; playback goes on from
                // wherever it is.
                m_seeking = false;
            }
        }
        // The read-out stays where the seek put it while the engine is still seeking.
        if (m_seeking)
            return;
    }
    // While the user holds the slider, the timer must not pull it away.
    if (!m_sliderPressed && !m_sliderMoved)
        ShowProgress(ElapsedOf(m_files, now), true);
}

void PlayerWidget::OnSetProgress(int percent)
{
    // Held from choosing the target to sending the seek, so two calls cannot mix their targets.
    std::lock_guard<std::mutex> lock(m_seekLock);
    KEL_PLAYER player = m_player.load();
    if (!player)
        return;
    if (m_totalDuration <= 0)
        m_totalDuration = TotalDuration(m_files);
    CKelTime target;
    if (!TimeOfPercent(m_files, percent, &target))
        return;
    m_seekTarget = target;
    // Set before the engine is called, so that an end notice raised during the seek is already
    // ignored.
    m_seeking = true;
    m_stallCount = m_reseekCount = 0;
    if (m_engine->SeekTime(player, target) != 0) {
        m_seeking = false;
        return;
    }
    // Shows the target at once, since OnTimer waits for arrival. The slider can settle below the
    // requested percent because targets stay clear of a file's end: 100 % of a single 10 s file
    // lands at 8 s and shows 80.
    ShowProgress(ElapsedOf(m_files, target), true);
}

void PlayerWidget::OnSliderPressed()
{
    m_sliderPressed = true;
    m_sliderMoved = false;
}

void PlayerWidget::OnSliderMoved(int position)
{
    m_sliderMoved = true;
    // Only remembered; the seek is sent once, at release, and not for each step of the drag.
    m_sliderTarget = position;
}

void PlayerWidget::OnSliderReleased()
{
    m_sliderPressed = false;
    if (m_sliderMoved)
        OnSetProgress(m_sliderTarget);
    m_sliderMoved = false;
}

// Makes a left click on the groove seek to that spot. After a real drag m_sliderMoved is already
// set, so the dragged position is kept and the click position ignored.
bool PlayerWidget::eventFilter(QObject* watched, QEvent* event)
{
    QSlider* s = ui ? ui->sliderProgress : nullptr;
    if (s && watched == s && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const int x = static_cast<QMouseEvent*>(event)->pos().x();
        // On a slider 200 pixels wide with the range 0 to 100, a release at x = 50 gives 25.
        const int value = QStyle::sliderValueFromPosition(s->minimum(), s->maximum(), x, s->width(), false);
        if (!m_sliderMoved && value != s->value()) {
            s->setValue(value);
            m_sliderTarget = value;
            m_sliderMoved = true;
        }
        // With the handle held down, OnSliderReleased follows and sends the seek; sending it here
        // as well would do it twice.
        if (!m_sliderPressed && m_sliderMoved) {
            OnSetProgress(m_sliderTarget);
            m_sliderMoved = false;
        }
    }
    // The event goes on to the slider, which still has to end its own drag and emit
    // sliderReleased.
    return QWidget::eventFilter(watched, event);
}

void PlayerWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (KEL_PLAYER p = m_player.load())
        m_engine->Refresh(p, PlayWindow(), 0);
}

// The widget arrives as context. A packet in p2 is released whatever the code is, so notices that
// are ignored do not leak it.
int PlayerWidget::OnStreamNotice(void* context, unsigned code, void* p1, void* p2, void* /*p3*/)
{
    // Engine thread: only the player handle and the seeking flag are read here.
    if (p2)
        static_cast<CPacket*>(p2)->Release();
    auto* self = static_cast<PlayerWidget*>(context);
    // The handle check drops notices from another player. Emitting, rather than calling
    // OnStopPlay, keeps Stop and Close out of the engine's own thread.
    if (code == KelNotice::PlayEnd && p1 && p1 == self->m_player.load() && !self->m_seeking.load())
        emit self->OnSignalStopPlay();
    return 0;
}

int PlayerWidget::OnConfigChanged(void* context, unsigned code, void*, void*, void*)
{
    auto* self = static_cast<PlayerWidget*>(context);
    KEL_PLAYER p = self->m_player.load();
    // Hardware decoding is not applied again here; Play sets it between opening and starting.
    if (code == SysConfigPage::VideoPage && p)
        self->m_engine->ApplyDisplayOptions(p);
    return 0;
}

// Serves the stop button, the end notice and the stalled seek in OnTimer. The handle stays in
// m_player after Close, so that Play can open it again.
void PlayerWidget::OnStopPlay()
{
    m_seeking = false;
    m_stallCount = m_reseekCount = 0;
    m_sliderPressed = m_sliderMoved = false;
    KEL_PLAYER player = m_player.load();
    if (!player)
        return;
    ui->sliderProgress->setValue(0);
    ui->labelProgressS->setText(FormatDuration(0));
    ui->labelProgressE->setText(FormatDuration(0));
    if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0, false))
        cell->GetPlayView()->SetHaveVideo(false);
    m_engine->Stop(player);
    m_engine->Close(player);
    OnUpdateState(StateStopped);
    // StateStopped has no case in OnUpdateState and leaves every button disabled, so play is
    // enabled separately to allow a restart.
    ui->playerbtnplay->setEnabled(true);
    if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0, false)) {
        cell->StopVideo();
        cell->RefreshGrid();
    }
}

void PlayerWidget::OnPause()
{
    KEL_PLAYER player = m_player.load();
    if (!player)
        return;
    m_engine->Pause(player);
    m_engine->Refresh(player, PlayWindow(), 0);
    // This state makes the next Play resume instead of opening the files again.
    OnUpdateState(StatePaused);
}

void PlayerWidget::SetSpeed(int s)
{
    // Speed belongs to the task, which exists from the constructor on, so it can be set before the
    // first Play.
    m_engine->TaskSetSpeed(m_task, s);
}

// Steps up through -8, -4, -2, 1, 2, 4, 8, where negative values are slow motion. Halving -2 gives
// -1, which is sent as 1; from 8 the result 16 is over the limit and nothing is sent.
void PlayerWidget::OnFaster()
{
    int s = m_engine->TaskGetSpeed(m_task);
    s = s > 0 ? 2 * s : s / 2;
    if (s == -1)
        m_engine->TaskSetSpeed(m_task, 1);
    else if (s <= 8)
        m_engine->TaskSetSpeed(m_task, s);
}

void PlayerWidget::OnSlower()
{
    int s = m_engine->TaskGetSpeed(m_task);
    // Halving 1 would give 0, so the step goes straight to -2. From -8 the result -16 is below the
    // limit and is not sent.
    if (s == 1)
        s = -2;
    else
        s = s > 0 ? s / 2 : 2 * s;
    if (s >= -8)
        m_engine->TaskSetSpeed(m_task, s);
}

void PlayerWidget::SetVolume(int v)
{
    // Without a player the value is dropped and not kept for a later Play.
    if (KEL_PLAYER p = m_player.load())
        m_engine->SetVolume(p, v);
}

void PlayerWidget::OnSnap()
{
    KEL_PLAYER player = m_player.load();
    const QString folder = QDir::toNativeSeparators(
        QDir(DornConfiguration::GetDornConfig()->GetFileOption().GetPicturePath()).filePath(VMSUtility::GetSnapshotPath(0, 0, 0)));
    // The format goes out twice, as text in the address and as a number in the Snapshot call; both
    // follow this flag and must change together.
    const bool bmp = MediaHelper::GetVideoOptions().snapshotFormat == 1;
    QByteArray target("filew://local/type=pic&format=");
    target += bmp ? "bmp" : "jpg";
    target += "&pathname=";
    QByteArray localFolder;
    int rc = MediaHelper::ToLocal8Bit(folder, 256, &localFolder);
    CKelString saved;
    if (rc == 0) {
        // Escaped so that a folder name cannot add items to the address.
        target += KelLocalTarget::Escape(localFolder);
        // A missing player gets an error code of its own, so it ends in the same warning as a
        // failed capture.
        rc = player ? m_engine->Snapshot(player, 0, target.constData(), &saved, bmp ? 35 : 3) : -9;
    }
    if (rc != 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K0805_CaptureFailed"));
        return;
    }
    // The desktop's opener, given the path as one argument: no shell sees the name.
    Platform::StartDetached(QStringLiteral("xdg-open"), {QString::fromLocal8Bit(saved.ToByteArray())});
}

// Begins with all buttons disabled and play shown in place of pause; each case then enables what
// its state allows. States without a case therefore leave everything disabled.
void PlayerWidget::OnUpdateState(PlayerWidget::State s)
{
    m_state = s;
    QToolButton* all[] = {ui->playerbtnsnap, ui->playerbtnslower, ui->playerbtnplay,
                          ui->playerbtnpause, ui->playerbtnstop, ui->playerbtnfaster};
    for (QToolButton* b : all)
        b->setEnabled(false);
    ui->playerbtnpause->hide();
    ui->playerbtnplay->show();
    switch (s) {
    case StateLoaded:
        ui->playerbtnplay->setEnabled(true);
        if (m_playMode != 1)
            ui->playerbtnstop->setEnabled(true);
        break;
    case StatePlaying:
        ui->playerbtnpause->show();
        ui->playerbtnpause->setEnabled(true);
        ui->playerbtnplay->hide();
        ui->playerbtnstop->setEnabled(true);
        ui->playerbtnfaster->setEnabled(true);
        ui->playerbtnslower->setEnabled(true);
        ui->playerbtnsnap->setEnabled(true);
        break;
    case StatePaused:
        ui->playerbtnsnap->setEnabled(true);
        ui->playerbtnstop->setEnabled(true);
        ui->playerbtnplay->setEnabled(true);
        break;
    default:
        break;
    }
}

// Lets a host place the read-outs and the slider in a layout of its own. All three leave the row
// even if an out pointer is null. This widget goes on updating them, so the host must not delete
// them while it lives.
void PlayerWidget::TakeProgressWidgets(QLabel** elapsed, QLabel** total, QSlider** slider)
{
    QLayout* row = ui->widgetProgress->layout();
    row->removeWidget(ui->labelProgressS);
    row->removeWidget(ui->labelProgressE);
    row->removeWidget(ui->sliderProgress);
    if (elapsed)
        *elapsed = ui->labelProgressS;
    if (total)
        *total = ui->labelProgressE;
    if (slider)
        *slider = ui->sliderProgress;
}

// The video panel sits in this window's layout and moves along with it; the window is still used
// here and must stay alive.
QWidget* PlayerWidget::TakePlayWindow()
{
    ui->widgetPlay->layout()->removeWidget(ui->widgetPlayWindow);
    return ui->widgetPlayWindow;
}

void PlayerWidget::HideSnapButton()
{
    ui->playerbtnsnap->hide();
}

void PlayerWidget::HideProgressBar()
{
    // Hides the whole row, with every control still inside it.
    ui->widgetProgress->hide();
}

void PlayerWidget::FullScreen()
{
    // Uses the panel's current cell and does nothing without one. The constructor forwards the
    // panel's full-screen signals to the host.
    if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(m_panel->GetCurrentGrid(), false))
        cell->FullScreen();
}

void PlayerWidget::ExitFullScreen()
{
    if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(m_panel->GetCurrentGrid(), false))
        cell->ExitFullScreen();
}
