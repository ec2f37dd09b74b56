/*
 * Runs an instant playback inside a video cell: a thin strip with a play button, the seek bar and
 * a close button. LoadRecordFiles sets the time origin and the sections, and SetPlayer then hands
 * over a player and starts a timer. Each tick, Poll reads the player's state and time, moves the
 * cursor and closes the playback at its end. Positions on the bar are seconds from the first
 * file's start, and OnSeek turns them back into absolute time. The player belongs to this widget
 * until StopPlayer ends it, and the engine is reached only through one replaceable table of calls.
 */
#include "InstantPlaybackControlBar.h"
#include "InstantPlaybackBar.h"

#include <KelCore/KelPlayer.h>
#include <KelFSBase/KelFSBase.h>
#include <SightInfra/VideoPanel.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimerEvent>

namespace {

// Built on first use and shared by all bars. It is returned by reference so that SetPlayerCalls
// can replace it in place.
InstantPlaybackControlBar::PlayerCalls& Calls()
{
    static InstantPlaybackControlBar::PlayerCalls calls = InstantPlaybackControlBar::EnginePlayerCalls();
    return calls;
}

} // namespace

InstantPlaybackControlBar::PlayerCalls InstantPlaybackControlBar::EnginePlayerCalls()
{
    PlayerCalls c;
    c.state = [](KEL_PLAYER p) {
        // Starts at 0, so a call that writes nothing reads as no flag set.
        unsigned s = 0;
        KelPlayerGetState(p, &s);
        return s;
    };
    c.time = [](KEL_PLAYER p, CKelTime* t) { return KelPlayerGetPlaybackTime(p, t) == 0; };
    c.pause = [](KEL_PLAYER p) { KelPlayerPause(p); };
    c.resume = [](KEL_PLAYER p) { KelPlayerResume(p); };
    c.start = [](KEL_PLAYER p) { KelPlayerStart(p); };
    c.stop = [](KEL_PLAYER p) { KelPlayerStop(p); };
    c.destroy = [](KEL_PLAYER p) { KelPlayerDelete(p); };
    c.seek = [](KEL_PLAYER p, const CKelTime& t) { KelPlayerSeekTime(p, t); };
    return c;
}

// Takes effect at once for existing bars too: a player already handed over is then polled and
// ended through the new calls.
void InstantPlaybackControlBar::SetPlayerCalls(const PlayerCalls& calls)
{
    Calls() = calls;
}

InstantPlaybackControlBar::InstantPlaybackControlBar(QWidget* parentCell)
    : QWidget(parentCell), m_bar(new InstantPlaybackBar(this)), m_playButton(new QPushButton(this)),
      m_closeButton(new QPushButton(this)), m_files(new CKelFileDescList(true))
{
    m_playButton->setObjectName(QStringLiteral("btnInstantPlay"));
    m_closeButton->setObjectName(QStringLiteral("btnInstantClose"));
    m_playButton->setCheckable(true);
    // Checked stands for playing; SetPlayer sets it again for each new player.
    m_playButton->setChecked(true);
    m_playButton->setFixedWidth(10);
    m_closeButton->setFixedWidth(10);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_playButton);
    layout->addWidget(m_bar, 1);
    layout->addWidget(m_closeButton);
    setFixedHeight(10);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QPushButton{ background: transparent; }"));
    connect(m_bar, &InstantPlaybackBar::onseeked, this, &InstantPlaybackControlBar::OnSeek);
    connect(m_playButton, &QPushButton::clicked, this, &InstantPlaybackControlBar::OnPlay);
    connect(m_closeButton, &QPushButton::clicked, this, &InstantPlaybackControlBar::OnClose);
}

InstantPlaybackControlBar::~InstantPlaybackControlBar()
{
    // A bar that goes with its cell still owns a player: end it rather than leak it.
    StopPlayer();
    // These aren't Qt children, unlike the bar and the buttons, so they are deleted by hand.
    delete m_files;
    delete m_start;
}

void InstantPlaybackControlBar::LoadRecordFiles(const CKelFileDescList& files)
{
    *m_files = files;
    m_bar->ClearRecordSections();
    m_bar->SetPos(0);
    const CKelFileDesc* first = m_files->GetHead();
    if (!first)
        return;
    delete m_start;
    m_start = new CKelTime(first->GetTimeS());
    // With a first file starting at 10:00:00, one from 10:05:00 to 10:10:00 becomes the section
    // 300-600. The bar drops files of no length or starting before the first.
    for (const CKelFileDesc* f = first; f; f = m_files->GetNext(f))
        m_bar->AddRecordSection(int(f->GetTimeS() - *m_start), int(f->GetTimeE() - *m_start), QColor(QStringLiteral("#1d6dc3")));
}

void InstantPlaybackControlBar::SetPlayer(KEL_PLAYER player)
{
    m_player = player;
    m_playButton->setChecked(true);
    // An earlier timer goes first, so only one drives Poll.
    if (m_timer >= 0)
        killTimer(m_timer);
    m_timer = startTimer(500, Qt::CoarseTimer);
}

void InstantPlaybackControlBar::StopPlayer()
{
    // The timer stops before the player is deleted. Both fields are reset, so a second call, such
    // as the destructor's after OnClose, does nothing.
    if (m_timer >= 0) {
        killTimer(m_timer);
        m_timer = -1;
    }
    if (m_player) {
        Calls().stop(m_player);
        Calls().destroy(m_player);
        m_player = nullptr;
    }
}

void InstantPlaybackControlBar::Poll()
{
    if (!m_player)
        return;
    const unsigned state = Calls().state(m_player);
    CKelTime now;
    Calls().time(m_player, &now);
    const int pos = m_start ? int(now - *m_start) : 0;
    // 0x10 is the state OnPlay pauses and 0x40 the one it resumes, so the cursor moves only while
    // playing. A time before the first file leaves the bar as it was.
    if (state & 0x10) {
        if (pos < 0)
            return;
        m_bar->SetPos(pos);
    }
    // The engine stops on the last picture, whose time lies a fraction of a second (and so, read
    // in seconds, one second) before the data's end: an end flag on a player that no longer
    // plays or pauses is the end too.
    const bool stopped = !(state & (0x10 | 0x40));
    // 0x20 is the end flag. With data up to 600, a state of 0x20 alone at 599 closes the playback,
    // while 0x20 with 0x10 at 599 waits for a later tick.
    if (!(state & 0x20)) {
        m_bar->update();
    } else if (pos >= m_bar->GetDuration() || stopped) {
        OnClose();
        m_bar->update();
    }
}

void InstantPlaybackControlBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        Poll();
    else
        QWidget::timerEvent(event);
}

void InstantPlaybackControlBar::OnPlay()
{
    if (!m_player)
        return;
    // Read once for both tests, so a player just paused isn't resumed by the second one.
    const unsigned state = Calls().state(m_player);
    if (state & 0x10)
        Calls().pause(m_player);
    if (state & 0x40)
        Calls().resume(m_player);
}

void InstantPlaybackControlBar::OnSeek(int curtime)
{
    if (!m_player || !m_start)
        return;
    // Works on a copy, so the origin stays put: from 10:00:00 a curtime of 90 seeks to 10:01:30.
    CKelTime at = *m_start;
    at += curtime;
    Calls().start(m_player);
    Calls().seek(m_player, at);
}

// Reached from the close button and from Poll at the end of the data. The strip is hidden in any
// case, but the cell is reset only while a player is held, so closing again leaves the cell alone.
void InstantPlaybackControlBar::OnClose()
{
    hide();
    auto* cell = qobject_cast<INFRA::VideoGrid*>(parentWidget());
    if (!cell || !m_player)
        return;
    // The cell's fisheye view and delegated painting are cleared while the player still exists,
    // before StopPlayer deletes it.
    if (cell->GetPlayer()) {
        cell->ClearFisheyeView(false, nullptr);
        cell->DelegatePainting(nullptr);
    }
    StopPlayer();
    cell->SetIsPlayback(false);
    cell->SetStop(true);
    cell->SetErr(0);
    cell->UpdateGrid();
    cell->OnRefresh(true);
}
