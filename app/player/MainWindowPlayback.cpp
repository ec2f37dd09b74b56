// The playback side of the main window: control buttons, information line, progress, seeking,
// speed and steps, volume, layout, list mode and the name filter.

#include "MainWindow.h"

#include "DialogTip.h"
#include "IconHelper.h"
#include "KelFile.h"
#include "PlayControler.h"
#include "PlayListWidget.h"
#include "PlayerConfig.h"
#include "MainWindowSupport.h"

#include <KelBase/CKelTime.h>
#include <SightInfra/VideoPanel.h>

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWidgetAction>

using PlayerSupport::Config;
using PlayerSupport::Controler;

namespace {

// Style sheet rules that select on a dynamic property are evaluated when a widget is polished.
// Setting the property alone leaves the old look, so the widget is unpolished and polished again
// before the repaint is scheduled.
void Repolish(QWidget* w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->update();
}

// An empty time yields an empty string instead of a formatted one, so the caller can tell it apart
// and choose its own placeholder, as HandlePlaySliderPerSec does for the end time.
QString TimeOfDay(const CKelTime& t)
{
    return t.IsEmpty() ? QString() : t.ToQDateTime().toString(QStringLiteral("hh:mm:ss"));
}

// Needs bit 0x10 set and bit 0x20 clear; other bits are masked away. A state of 0x50, playing but
// paused, gives 0x10 and counts as playing, while 0x30, ended but not yet closed, does not.
bool Plays(unsigned state)
{
    return (state & 0x30) == 0x10;
}

} // namespace

// Base of the other two button makers. The parent owns the button, and the object name is what
// style sheet selectors such as #btnFisheye match, so renaming one can silently drop its styling.
QPushButton* MainWindow::Button(QWidget* parent, const char* name, bool checkable)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFlat(true);
    b->setCheckable(checkable);
    b->setMinimumHeight(20);
    return b;
}

QPushButton* MainWindow::SmallButton(QWidget* parent, const char* name, QChar glyph, bool checkable)
{
    QPushButton* b = Button(parent, name, checkable);
    b->setFixedSize(20, 20);
    b->setIconSize(QSize(16, 16));
    // A null glyph leaves the button bare for callers that set their own icon afterwards, as
    // btnHide, btnSplit and btnVoice do. Checkable buttons get a marked colour, the others an
    // invalid QColor.
    if (!glyph.isNull())
        b->setIcon(Player::IconHelper::Instance()->Icon(glyph, 16, QChar(),
                                                        checkable ? Player::IconHelper::MarkedColour() : QColor()));
    return b;
}

QPushButton* MainWindow::PlayButton(QWidget* parent, const char* name, QChar glyph, QChar checkedGlyph)
{
    // Passing a second glyph is what makes the button checkable; without one it stays a plain push
    // button.
    QPushButton* b = Button(parent, name, !checkedGlyph.isNull());
    b->setFixedSize(42, 42);
    b->setIconSize(QSize(26, 26));
    b->setIcon(Player::IconHelper::Instance()->Icon(glyph, 26, checkedGlyph));
    return b;
}

QIcon MainWindow::GridIcon(int n)
{
    // n x n panes with a pixel between them, like the views they stand for.
    const int side = 16, gap = 1;
    QPixmap picture(side, side);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // Integer division can leave spare pixels, which start splits between the two sides. For n = 3
    // a cell is (16 - 2) / 3 = 4, used is 12 + 2 = 14, and drawing starts at 1. For n = 4 a cell
    // is 3, used is 15 and start is 0.
    const int cell = (side - gap * (n - 1)) / n;
    const int used = cell * n + gap * (n - 1), start = (side - used) / 2;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            painter.fillRect(start + c * (cell + gap), start + r * (cell + gap), cell, cell, Player::IconHelper::GlyphColour());
    return QIcon(picture);
}

QIcon MainWindow::ListModeIcon(int mode)
{
    // One file, one file again, the list, the list again.
    static const ushort glyphs[] = {0xF016, 0xF01E, 0xF03A, 0xF021};
    // The mask keeps the index within the four glyphs whatever mode is passed. The glyph order
    // must match the property and tip tables in on_btnListMode_clicked.
    return Player::IconHelper::Instance()->Icon(QChar(glyphs[mode & 3]), 16);
}

void MainWindow::UpdateMaxButton()
{
    // Reads the window state at the moment of the call, so it has to run after the window has
    // changed between normal and maximized.
    m_btnMax->setIcon(Player::IconHelper::Instance()->Icon(QChar(isMaximized() ? 0xF2D2 : 0xF2D0), 16));
}

// Creates the buttons, lays them out and then connects them. The buttons must exist before
// EnablePlayControls at the end, which dereferences the stored pointers.
void MainWindow::BuildControlBar(QWidget* controls)
{
    auto* bar = new QHBoxLayout(controls);
    bar->setContentsMargins(0, 4, 0, 4);
    bar->setSpacing(0);
    // The play-list toggle: the arrow points where the list goes.
    m_btnHide = SmallButton(controls, "btnHide", QChar(), true);
    m_btnHide->setIcon(Player::IconHelper::Instance()->Icon(QChar(0xF053), 16, QChar(0xF054)));
    m_btnPlayBack = PlayButton(controls, "btnPlayBack", QChar(0xF0E2));
    m_btnSlower = PlayButton(controls, "btnSlower", QChar(0xF04A));
    m_btnPlayorPause = PlayButton(controls, "btnPlayorPause", QChar(0xF04B), QChar(0xF04C));
    m_btnStop = PlayButton(controls, "btnStop", QChar(0xF04D));
    m_btnBackIFrame = PlayButton(controls, "btnBackIFrame", QChar(0xF048));
    m_btnPreIFrame = PlayButton(controls, "btnPreIFrame", QChar(0xF050));
    m_btnFrame = PlayButton(controls, "btnFrame", QChar(0xF051));
    m_btnFaster = PlayButton(controls, "btnFaster", QChar(0xF04E));
    m_btnFisheye = SmallButton(controls, "btnFisheye", QChar());
    m_btnFisheye->setFocusPolicy(Qt::NoFocus);
    m_btnFisheye->setIconSize(QSize(20, 20));
    m_btnFisheye->setStyleSheet(QStringLiteral("#btnFisheye{border:none; background:transparent;}"));
    m_btnFisheye->setIcon(QIcon(Config()->skinPictureFolder + QStringLiteral("fisheye_off.png")));
    m_btnCut = SmallButton(controls, "btnCut", QChar(0xF0C4), true);
    m_btnCut->setFocusPolicy(Qt::NoFocus);
    m_btnSnap = SmallButton(controls, "btnSnap", QChar(0xF030));
    m_btnSnap->setFocusPolicy(Qt::NoFocus);
    m_btnFullScreen = SmallButton(controls, "btnFullScreen", QChar(0xF065));
    m_btnSplit = SmallButton(controls, "btnSplit", QChar());
    m_btnSplit->setProperty("SplitWindow", QStringLiteral("one"));
    m_btnSplit->setIcon(GridIcon(1));
    m_btnVoice = SmallButton(controls, "btnVoice", QChar(), true);
    m_btnVoice->setIcon(Player::IconHelper::Instance()->Icon(QChar(0xF028), 16, QChar(0xF026)));
    m_btnBackupManager = SmallButton(controls, "btnBackupManager", QChar(0xF0C7));
    m_btnBackupManager->hide();
    m_sliderVoice = new QSlider(Qt::Horizontal, controls);
    m_sliderVoice->setObjectName(QStringLiteral("sliderVoice"));
    m_sliderVoice->setFixedWidth(70);
    m_sliderVoice->setRange(0, 100);
    // Set before valueChanged is connected below, so this first value does not reach
    // on_sliderVoiceValue_changed and no volume is sent to the controller. The tooltip is
    // therefore filled in by hand on the next line.
    m_sliderVoice->setValue(50);
    m_sliderVoice->setToolTip(QStringLiteral("50%"));
    m_sliderVoice->setToolTipDuration(10000);
    bar->addSpacing(12);
    bar->addWidget(m_btnHide);
    bar->addSpacing(20);
    // This stretch and the one after the transport buttons share the spare width, which keeps that
    // group between the list toggle and the tools as the window is resized.
    bar->addStretch();
    auto* transport = new QHBoxLayout;
    transport->setSpacing(10);
    for (QPushButton* b : {m_btnPlayBack, m_btnSlower, m_btnPlayorPause, m_btnStop, m_btnBackIFrame, m_btnPreIFrame,
                           m_btnFrame, m_btnFaster})
        transport->addWidget(b);
    bar->addLayout(transport);
    bar->addStretch();
    auto* tools = new QHBoxLayout;
    tools->setSpacing(6);
    for (QPushButton* b : {m_btnFisheye, m_btnCut, m_btnSnap, m_btnFullScreen, m_btnSplit, m_btnVoice, m_btnBackupManager})
        tools->addWidget(b);
    tools->addWidget(m_sliderVoice);
    bar->addLayout(tools);
    bar->addSpacing(12);
    // Reverse play and the key-frame steps are not offered.
    m_btnPlayBack->hide();
    // A hidden widget takes no room in a box layout, so the remaining transport buttons close up.
    // The hidden ones still exist and stay connected, which lets EnablePlayControls treat them
    // like the rest.
    m_btnBackIFrame->hide();
    m_btnPreIFrame->hide();

    connect(m_btnPlayorPause, &QPushButton::clicked, this, &MainWindow::on_btnPlayorPause_clicked);
    connect(m_btnStop, &QPushButton::clicked, this, &MainWindow::on_btnStop_clicked);
    connect(m_btnFaster, &QPushButton::clicked, this, &MainWindow::on_btnFaster_clicked);
    connect(m_btnSlower, &QPushButton::clicked, this, &MainWindow::on_btnSlower_clicked);
    connect(m_btnFrame, &QPushButton::clicked, this, &MainWindow::on_btnFrame_clicked);
    connect(m_btnBackIFrame, &QPushButton::clicked, this, &MainWindow::on_btnBackIFrame_clicked);
    connect(m_btnPreIFrame, &QPushButton::clicked, this, &MainWindow::on_btnPreIFrame_clicked);
    connect(m_btnPlayBack, &QPushButton::clicked, this, &MainWindow::on_btnPlayBack_clicked);
    connect(m_btnFisheye, &QPushButton::clicked, this, &MainWindow::OnFisheyeClicked);
    connect(m_btnSnap, &QPushButton::clicked, this, &MainWindow::on_btnSnap_clicked);
    connect(m_btnCut, &QPushButton::clicked, this, &MainWindow::on_btnCut_clicked);
    connect(m_btnBackupManager, &QPushButton::clicked, this, &MainWindow::on_btnBackupManager_clicked);
    connect(m_btnSplit, &QPushButton::clicked, this, &MainWindow::on_btnSplit_clicked);
    connect(m_btnFullScreen, &QPushButton::clicked, this, &MainWindow::on_btnFullScreen_clicked);
    connect(m_btnVoice, &QPushButton::clicked, this, &MainWindow::on_btnVoice_clicked);
    connect(m_sliderVoice, &QSlider::valueChanged, this, &MainWindow::on_sliderVoiceValue_changed);
    // Created idle. on_btnPlayorPause_clicked starts it after a successful pause, and
    // OnPauseTimeout stops it once no view is paused.
    m_pauseTimer = new QTimer(this);
    m_pauseTimer->setInterval(1000);
    connect(m_pauseTimer, &QTimer::timeout, this, &MainWindow::OnPauseTimeout);
    EnablePlayControls(false);
}

// The play button is left out because it must still be able to open the selected row when nothing
// is playing. Callers set its state themselves.
void MainWindow::EnablePlayControls(bool on)
{
    for (QPushButton* b : {m_btnStop, m_btnFaster, m_btnSlower, m_btnFrame, m_btnSnap, m_btnCut, m_btnBackIFrame, m_btnPreIFrame})
        b->setEnabled(on);
}

// Puts the transport buttons into the idle state. Unchecked means the play glyph, checked the
// pause glyph. setChecked does not emit clicked, so no click handler runs from here.
void MainWindow::ResetPlayButton()
{
    EnablePlayControls(false);
    m_btnPlayorPause->setChecked(false);
    m_btnPlayorPause->setEnabled(true);
    m_btnPlayorPause->setToolTip(tr("play"));
    m_btnSnap->setEnabled(false);
    m_btnCut->setChecked(false);
    m_btnCut->setEnabled(false);
}

// A range of 0 to 0 leaves the slider nothing to move over until HandlePlaySliderPerSec gives it a
// new maximum. The information line is not touched, so callers refresh or clear it separately.
void MainWindow::ResetProgress()
{
    m_sliderProgress->setEnabled(false);
    m_labelTime->setText(QStringLiteral("00:00:00"));
    m_labelProgressE->setText(QStringLiteral("00:00:00"));
    m_sliderProgress->setRange(0, 0);
    m_sliderProgress->setValue(0);
    m_sliderProgress->setToolTip(QStringLiteral("00:00:00"));
}

// Refreshes the controls for the current view. A view without a file entry is passed on as kind 0,
// which enables nothing.
void MainWindow::UpdateControls()
{
    const int view = Controler()->GetCurrentView();
    CKelFile* e = Controler()->GetPlayFileEntry(view);
    UpdateControls(view, e ? e->kind : 0);
}

// The buttons, progress slider and information line are shared by the views, so this redraws them
// from one view's state. It distinguishes a view that is not playing, a live stream, and a
// recording.
void MainWindow::UpdateControls(int view, int kind)
{
    const unsigned state = Controler()->GetState(view);
    if (!Plays(state)) {
        ResetPlayButton();
        ResetProgress();
        UpdateInfoLabel(view);
        // A view that no longer plays loses its cut mark, so the mark cannot reappear on the next
        // file opened there. The mask keeps the index within 0 to 15.
        m_cutMarked[size_t(view & 15)] = false;
        return;
    }
    if (kind == CKelFile::LiveStream) {
        ResetPlayButton();
        ResetProgress();
        UpdateInfoLabel(view);
        // ResetPlayButton has just disabled the transport buttons and enabled play, so these lines
        // must follow it. A stream can be stopped and snapped but not paused: the button is locked
        // while showing the pause glyph.
        m_btnPlayorPause->setEnabled(false);
        m_btnPlayorPause->setChecked(true);
        m_btnPlayorPause->setToolTip(tr("pause"));
        m_btnStop->setEnabled(true);
        m_btnSnap->setEnabled(true);
        return;
    }
    // Kinds outside 1 to 3 return with the controls left exactly as they were.
    if (kind < 1 || kind > 3)
        return;
    EnablePlayControls(true);
    m_sliderProgress->setEnabled(true);
    UpdateInfoLabel(view);
    HandlePlaySliderPerSec(view);
    // Bit 0x40 marks a paused view. Such a view still passes Plays, so its recording controls stay
    // enabled and just the play button differs.
    const bool paused = state & 0x40;
    m_btnPlayorPause->setEnabled(true);
    m_btnPlayorPause->setChecked(!paused);
    m_btnPlayorPause->setToolTip(paused ? tr("play") : tr("pause"));
    // The cut button is shared, so its checked state is restored from the mark kept for this view.
    m_btnCut->setChecked(m_cutMarked[size_t(view & 15)]);
}

// Returns the text as displayed, after ElideText has run on it and a stream's password has been
// masked, so it is not a source for the full file name.
QString MainWindow::InfoText() const
{
    return m_labelFileInfo->text();
}

// Builds status, name and, for recordings, the time span. The line is blank without an entry or a
// name, and also once bit 0x20 reports the end.
void MainWindow::UpdateInfoLabel(int view)
{
    CKelFile* e = Controler()->GetPlayFileEntry(view);
    const unsigned state = Controler()->GetState(view);
    if (!e || e->name.IsEmpty() || (state & 0x20)) {
        m_labelFileInfo->setText(QString());
        return;
    }
    QString status;
    // Starts at 1, the code for normal speed. Codes above 1 are multipliers and negative ones are
    // divisors: 4 reads as speed x 4, and -4 as speed x 1/4. A pause takes precedence over the
    // speed.
    int code = 1;
    Controler()->GetSpeed(view, &code);
    if (state & 0x40)
        status = tr("pause");
    else if (code == 1)
        status = tr("play");
    else if (code > 1)
        status = QStringLiteral("%1 x %2").arg(tr("speed")).arg(code);
    else
        status = QStringLiteral("%1 x 1/%2").arg(tr("speed")).arg(-code);
    QString name;
    CPlayerConfig::FromLocal8Bit(e->name.GetBuffer(), name);
    QString text;
    if (e->kind == CKelFile::LiveStream) {
        // A stream's address is shown without its password.
        QUrl url(name);
        // Only an address that carries a password is rebuilt through QUrl; others keep their
        // original spelling.
        if (!url.password().isEmpty()) {
            url.setPassword(QStringLiteral("******"));
            name = url.toString();
        }
        text = QStringLiteral("%1  %2").arg(status, name);
    } else {
        const QString span = CPlayerConfig::TimeRangeText(e->startTime, e->endTime, CPlayerConfig::IsDavFile(name)).ToQString();
        text = QStringLiteral("%1  %2  [%3]").arg(status, name, span);
    }
    // Done last, on the complete text, and against the label's present width. A change of width
    // therefore needs another call, as on_btnMax_clicked makes.
    CPlayerConfig::ElideText(text, unsigned(m_labelFileInfo->width()), 5, 5);
    m_labelFileInfo->setText(text);
}

// Shows a view's position. The slider holds the offset from the file's start time, while the two
// labels and the tooltip show times of day.
void MainWindow::HandlePlaySliderPerSec(int view)
{
    CKelFile* e = Controler()->GetPlayFileEntry(view);
    if (!e)
        return;
    CKelTime cur;
    // A nonzero result means the time could not be read, so cur is emptied and whatever the call
    // may have written is not used.
    if (Controler()->GetPlaybackTime(view, &cur) != 0)
        cur = CKelTime();
    // Without both ends the length is unknown and becomes 0. An end before the start would give a
    // negative length, which the next line raises to 0.
    const qint64 span = e->endTime.IsEmpty() || e->startTime.IsEmpty() ? 0 : e->endTime - e->startTime;
    // The maximum must be set before the value, because QSlider clamps values to its range. After
    // ResetProgress the range is 0 to 0, so an offset of 30 set first would be cut to 0.
    m_sliderProgress->setMaximum(int(qMax<qint64>(0, span)));
    // With no current time the slider keeps its position, although the time label falls back to
    // zeros.
    if (!cur.IsEmpty() && !e->startTime.IsEmpty())
        m_sliderProgress->setValue(int(cur - e->startTime));
    QString end = TimeOfDay(e->endTime);
    if (end.isEmpty()) {
        qCDebug(lcPlayer, "==== handlePlaySliderPerSec, tme is Empty !!!");
        end = QStringLiteral("00:00:00");
    }
    m_labelProgressE->setText(end);
    const QString now = cur.IsEmpty() ? QStringLiteral("00:00:00") : TimeOfDay(cur);
    m_labelTime->setText(now);
    m_sliderProgress->setToolTip(now);
}

// Visits the views in turn. One whose state has both 0x10 and 0x20 has reached its end and is
// closed here, whether or not it is the current one; progress is drawn for the current view alone.
void MainWindow::OnTick()
{
    const int c = Controler()->GetCurrentView();
    for (int i = 0; i < CPlayControler::ViewCount; ++i) {
        const unsigned state = Controler()->GetState(i);
        if (i == c) {
            if (state & 0x10) {
                if (state & 0x20)
                    StopView(c);
                else if (!m_sliderHeld)
                    HandlePlaySliderPerSec(c);
                // Runs after a possible StopView as well; UpdateInfoLabel reads the state and
                // entry afresh instead of relying on the value taken above.
                UpdateInfoLabel(c);
            }
        } else if ((state & 0x30) == 0x30) {
            StopView(i);
        }
    }
}

// Seeks the current view to an offset from the start of its file. Returns -7 if the view has
// already ended, -9 if it has no entry, and otherwise the result of SeekTime.
int MainWindow::SeekToSecond(int second)
{
    const int view = Controler()->GetCurrentView();
    if ((Controler()->GetState(view) & 0x30) == 0x30) {
        ResetPlayButton();
        ResetProgress();
        UpdateInfoLabel(view);
        return -7;
    }
    CKelFile* e = Controler()->GetPlayFileEntry(view);
    if (!e)
        return -9;
    CKelTime target = e->startTime;
    // The offset is in seconds and Add takes milliseconds. The multiplication is done in 64 bits,
    // so a large offset does not overflow an int.
    target.Add(qint64(second) * 1000);
    // Keeps the target inside the file. In a 60-second recording, second 75 is pulled back to the
    // end and second -5 up to the start. The start is checked last, so it wins if the two times
    // are reversed.
    if (e->endTime < target)
        target = e->endTime;
    if (target < e->startTime)
        target = e->startTime;
    return Controler()->SeekTime(view, &target);
}

// Closes a view and forgets what was kept for it. Used by the stop button and by OnTick at the end
// of a file; returns the result of CloseView.
int MainWindow::StopView(int view)
{
    MarkPlaying(view, nullptr);
    // A stopped view's picture tells the fisheye button nothing any more.
    if (INFRA::VideoGrid* grid = m_panel->GetIndexGrid(view & 15, false))
        disconnect(grid, &INFRA::VideoGrid::fisheyeChanged, this, &MainWindow::onFisheyeChanged);
    SetFisheyeIcon(false);
    Controler()->SetPlayBackDirection(view, 1);
    const int r = Controler()->CloseView(view);
    // Resets the per-view state for the next file: no cut mark, and aspect code 0, which is the
    // fill entry of the view menu.
    m_cutMarked[size_t(view & 15)] = false;
    m_aspect[size_t(view & 15)] = 0;
    // Clears this view's bit and leaves the others. For view 3 the mask is ~8, so 0x0B becomes
    // 0x03.
    m_viewsInUse &= ~(1u << (view & 15));
    SetStickMode(Config()->Stick);
    // The play button, progress and information line belong to the current view. When OnTick
    // closes another view they must stay as they are.
    if (view == Controler()->GetCurrentView()) {
        ResetPlayButton();
        ResetProgress();
        m_labelFileInfo->setText(QString());
    }
    return r;
}

// Resumes a paused view, pauses a running one, or opens the selected row if the view has nothing
// open. The states are taken from the controller, not from the button, which Qt has already
// toggled when clicked arrives.
void MainWindow::on_btnPlayorPause_clicked()
{
    const int row = m_playfileList->currentRow();
    const int v = Controler()->GetCurrentView();
    const unsigned state = Controler()->GetState(v);
    // Because of that toggle the checked state has to be flipped back here, or the button would
    // show the pause glyph with nothing playing.
    if (row < 0 && !(state & 0x10)) {
        // Nothing to open: the click changes nothing.
        m_btnPlayorPause->setChecked(!m_btnPlayorPause->isChecked());
        return;
    }
    if ((state & 0x10) && (state & 0x40)) {
        // Direction -1 is reverse. It is set back to forward before resuming, so playback
        // continues forwards.
        if (Controler()->Direction() == -1)
            Controler()->SetPlayBackDirection(v, 1);
        if (Controler()->Resume(v) == 0) {
            m_btnPlayorPause->setChecked(true);
            m_btnPlayorPause->setToolTip(tr("pause"));
            // StepView disables the two speed buttons, and resuming is where they come back.
            m_btnFaster->setEnabled(true);
            m_btnSlower->setEnabled(true);
        }
    } else if (state & 0x10) {
        if (Controler()->Pause(v) == 0) {
            // Calling start on a running QTimer restarts its interval. The check keeps the refresh
            // of views that are already paused on schedule.
            if (!m_pauseTimer->isActive())
                m_pauseTimer->start();
            m_btnPlayorPause->setChecked(false);
            m_btnPlayorPause->setToolTip(tr("play"));
        }
    } else {
        PlayRow(row, v);
    }
    UpdateInfoLabel(v);
}

// Refreshes the paused views once a second. The timer ends itself on the first pass that finds
// none, so resuming or stopping a view need not touch it.
void MainWindow::OnPauseTimeout()
{
    bool any = false;
    for (int v = 0; v < CPlayControler::ViewCount; ++v)
        if (Controler()->GetState(v) & 0x40) {
            Controler()->Refresh(v);
            any = true;
        }
    if (!any)
        m_pauseTimer->stop();
}

void MainWindow::on_btnStop_clicked()
{
    StopView(Controler()->GetCurrentView());
}

// The returned code is not used here; UpdateInfoLabel asks the controller for the speed again.
void MainWindow::on_btnFaster_clicked()
{
    const int v = Controler()->GetCurrentView();
    int code = 0;
    Controler()->Faster(v, &code);
    UpdateInfoLabel(v);
}

void MainWindow::on_btnSlower_clicked()
{
    const int v = Controler()->GetCurrentView();
    int code = 0;
    Controler()->Slower(v, &code);
    UpdateInfoLabel(v);
}

// The kind goes straight to Step: 0 from the frame button and menu, 1 from btnBackIFrame, 2 from
// btnPreIFrame. The controls then show a paused picture, with the speed buttons off until playback
// is resumed.
void MainWindow::StepView(int view, int kind)
{
    Controler()->Step(view, kind);
    m_btnPlayorPause->setChecked(false);
    m_btnPlayorPause->setToolTip(tr("play"));
    m_btnFaster->setEnabled(false);
    m_btnSlower->setEnabled(false);
    UpdateInfoLabel(view);
}

void MainWindow::on_btnFrame_clicked()
{
    StepView(Controler()->GetCurrentView(), 0);
}

void MainWindow::on_btnBackIFrame_clicked()
{
    StepView(Controler()->GetCurrentView(), 1);
}

void MainWindow::on_btnPreIFrame_clicked()
{
    StepView(Controler()->GetCurrentView(), 2);
}

void MainWindow::on_btnPlayBack_clicked()
{
    Controler()->SetPlayBackMode(Controler()->GetCurrentView(), -1);
}

// The slider's range of 0 to 100 fits the narrowing to 16 bits. Unchecking the voice button does
// not emit clicked, so on_btnVoice_clicked does not run in response.
void MainWindow::on_sliderVoiceValue_changed(int value)
{
    m_sliderVoice->setToolTip(QString::asprintf("%d%%", value));
    Controler()->SetVolume(uint16_t(value));
    m_btnVoice->setChecked(false);
    m_btnVoice->setToolTip(tr("voice_audio_on"));
}

// The controller's mute flag decides, not the button's automatic toggle. The button is then set
// explicitly, checked meaning muted, so the two agree after the click.
void MainWindow::on_btnVoice_clicked()
{
    const bool muted = Controler()->Muted();
    m_btnVoice->setChecked(!muted);
    m_btnVoice->setToolTip(muted ? tr("voice_audio_on") : tr("voice_mute"));
    Controler()->SetMute(!muted);
}

void MainWindow::on_btnFullScreen_clicked()
{
    Controler()->SetFullScreen(true);
}

// Builds the layout popup anew on each click. Deleting the previous one is harmless when the
// pointer is null, and takes its action, row and buttons along, since they are owned by the popup.
void MainWindow::on_btnSplit_clicked()
{
    delete m_splitPopup;
    m_splitPopup = new QMenu(this);
    auto* action = new QWidgetAction(m_splitPopup);
    auto* row = new QWidget(m_splitPopup);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    const std::pair<const char*, void (MainWindow::*)()> buttons[] = {{"btnSplit1", &MainWindow::on_splitwindow1_clicked},
                                                                      {"btnSplit4", &MainWindow::on_splitwindow4_clicked},
                                                                      {"btnSplit9", &MainWindow::on_splitwindow9_clicked},
                                                                      {"btnSplit16", &MainWindow::on_splitwindow16_clicked}};
    for (const auto& [name, slot] : buttons) {
        QPushButton* b = Button(row, name);
        b->setFixedSize(20, 20);
        b->setIconSize(QSize(16, 16));
        // Skips the eight letters of btnSplit, so btnSplit16 gives 16 and a 4 x 4 icon. The names
        // must keep that prefix; the tooltip key is cut the same way, giving split_16.
        const int views = QByteArray(name + 8).toInt();
        b->setIcon(GridIcon(views >= 16 ? 4 : views >= 9 ? 3 : views >= 4 ? 2 : 1));
        b->setToolTip(tr(QByteArray("split_" + QByteArray(name).mid(8)).constData()));
        connect(b, &QPushButton::clicked, this, slot);
        layout->addWidget(b);
    }
    action->setDefaultWidget(row);
    m_splitPopup->addAction(action);
    // Centres the row under the button. Its width is four buttons of 20, three gaps of 10 and two
    // margins of 10, 130 in total, and 65 is half of that. Another button or spacing changes this
    // number.
    m_splitPopup->popup(m_btnSplit->mapToGlobal(QPoint(m_btnSplit->width() / 2 - 65, m_btnSplit->height())));
}

// Rounds a view count down to a square layout: 9 to 15 give n = 3, and names[2] is nine. Anything
// below 4 becomes a single view.
void MainWindow::SplitWindow(int views)
{
    const int n = views >= 16 ? 4 : views >= 9 ? 3 : views >= 4 ? 2 : 1;
    Controler()->SetLayout(n, n);
    static const char* const names[] = {"one", "four", "nine", "sixteen"};
    m_btnSplit->setProperty("SplitWindow", QLatin1String(names[n - 1]));
    m_btnSplit->setIcon(GridIcon(n));
    // Needed because the SplitWindow property changed, and a style sheet rule on it would
    // otherwise not be applied.
    Repolish(m_btnSplit);
    if (m_splitPopup) {
        m_splitPopup->close();
        // The popup may be closing in response to one of its own buttons, so it is deleted later
        // from the event loop. The pointer is cleared at once; otherwise on_btnSplit_clicked would
        // delete it a second time.
        m_splitPopup->deleteLater();
        m_splitPopup = nullptr;
    }
}

void MainWindow::on_btnListMode_clicked()
{
    // Steps through the four modes and wraps: (3 + 1) & 3 is 0. The controller holds the mode, so
    // nothing is stored here.
    const int mode = (Controler()->ListMode() + 1) & 3;
    Controler()->SetFilePlayMode(1, mode);
    // A style sheet selecting on ListMode must match these values letter for letter.
    static const char* const property[] = {"Singel", "SingelLoop", "List", "ListLoop"};
    static const char* const tips[] = {"list_mode_single", "list_mode_single_loop", "list_mode_list", "list_mode_loop"};
    m_btnListMode->setProperty("ListMode", QLatin1String(property[mode]));
    m_btnListMode->setToolTip(tr(tips[mode]));
    m_btnListMode->setIcon(ListModeIcon(mode));
    Repolish(m_btnListMode);
}

// Toggles the search box. Closing it also shows all rows again, so no row stays hidden by a filter
// the user can no longer see.
void MainWindow::on_btnFilter_clicked()
{
    if (m_widgetSearch->isHidden()) {
        m_widgetSearch->show();
        return;
    }
    m_widgetSearch->hide();
    for (int r = 0; r < m_playfileList->count(); ++r)
        m_playfileList->item(r)->setHidden(false);
}

void MainWindow::on_btnSearch_clicked()
{
    FilterRows(m_lineEditSearchParam->text());
}

// Hides the rows whose name does not contain the parts between asterisks, in order and ignoring
// case. Text may stand before and after the match. An empty text returns early and leaves the rows
// as the last filter set them.
void MainWindow::FilterRows(const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringList parts = text.toLower().split(QLatin1Char('*'));
    for (int r = 0; r < m_playfileList->count(); ++r) {
        QListWidgetItem* item = m_playfileList->item(r);
        // Role 258 is Qt::UserRole + 2, so the match runs on data stored with the item, not on its
        // displayed text.
        const QString name = item->data(258).toString().toLower();
        int at = 0;
        bool shown = true;
        for (const QString& part : parts) {
            // Each search begins after the previous part. For cam*03 and the name cam1_0312, cam
            // is found at 0 and 03 at 5, so the row stays. For 03*cam the second search starts at
            // 7 and fails.
            const int found = name.indexOf(part, at);
            if (found < 0) {
                shown = false;
                break;
            }
            at = found + part.size();
        }
        item->setHidden(!shown);
    }
}

// Brings the shared controls in line with a newly selected view. If it is not playing, its
// leftover item, source and list mark are cleared first, and the controls go idle.
void MainWindow::on_viewWindow_sel(int view)
{
    const unsigned state = Controler()->GetState(view);
    if (Plays(state)) {
        CKelFile* e = Controler()->GetPlayFileEntry(view);
        UpdateControls(view, e ? e->kind : 0);
        if (e)
            Controler()->SetMute(Controler()->Muted());
        return;
    }
    Controler()->SetViewItem(view, nullptr);
    Controler()->SetViewSource(view, CKelString(""));
    MarkPlaying(view, nullptr);
    UpdateControls(view, 0);
}

// The position is in panel coordinates, as are the grid rectangles it is compared with. If no
// visible grid contains it, the current view is used.
void MainWindow::ShowViewMenu(const QPoint& pos)
{
    // The view under the cursor becomes the menu view (and the selected one).
    int view = Controler()->GetCurrentView();
    for (int i = 0; i < CPlayControler::ViewCount; ++i)
        if (INFRA::VideoGrid* g = m_panel->GetIndexGrid(i, false))
            if (g->isVisible() && g->geometry().contains(pos)) {
                view = i;
                break;
            }
    if (view != Controler()->GetCurrentView())
        m_panel->SetCurrentGrid(view);
    const unsigned state = Controler()->GetState(view);
    CKelFile* e = Controler()->GetPlayFileEntry(view);
    // A view that is not playing gets no menu, just the same clearing as in on_viewWindow_sel.
    if (!Plays(state)) {
        Controler()->SetViewItem(view, nullptr);
        Controler()->SetViewSource(view, CKelString(""));
        MarkPlaying(view, nullptr);
        UpdateControls(view, 0);
        return;
    }
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuViewRight"));
    // popup returns at once, so the menu cannot be deleted at the end of this method; it deletes
    // itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // QMenu also emits triggered for actions in its submenus. The parent check drops those, since
    // the submenus have slots of their own and a choice would otherwise be handled twice.
    connect(menu, &QMenu::triggered, this, [this, menu](QAction* a) {
        if (a->parent() == menu)
            on_menuViewRight_Triggered(a);
    });
    const bool recorded = e && e->kind != CKelFile::Unclassified && e->kind != CKelFile::LiveStream;
    menu->addAction(tr("snap"));
    QMenu* control = menu->addMenu(tr("play_control"));
    for (const char* key : {"frame", "play_faster", "play_slower", "play_normal_speed"})
        control->addAction(tr(key));
    connect(control, &QMenu::triggered, this, &MainWindow::on_menuPlayControl_Triggered);
    control->setEnabled(recorded);
    QAction* stamp = menu->addAction(tr("local_time_stamp"));
    QAction* global = menu->addAction(tr("local_time_global"));
    QMenu* aspect = menu->addMenu(tr("aspect_ratio"));
    // The codes are those on_menuAspectRatio_Triggered stores in m_aspect. They do not follow the
    // menu order, so the pairs keep key and code together.
    const std::pair<const char*, int> aspects[] = {
        {"aspect_ratio_fill", 0}, {"aspect_ratio_4_3", 2}, {"aspect_ratio_16_9", 3}, {"aspect_ratio_original", 1}};
    for (const auto& [key, code] : aspects) {
        QAction* a = aspect->addAction(tr(key));
        a->setCheckable(true);
        a->setChecked(m_aspect[size_t(view)] == code);
    }
    connect(aspect, &QMenu::triggered, this, &MainWindow::on_menuAspectRatio_Triggered);
    QAction* info = menu->addAction(tr("file_info"));
    for (QAction* a : {stamp, global, info})
        a->setEnabled(recorded);
    HandlePlaySliderPerSec(view);
    // Remembers the view for the submenu slots, which run later, after this method has returned.
    m_menuView = view;
    menu->popup(m_panel->mapToGlobal(pos));
    UpdateControls(view, e ? e->kind : 0);
}

// Actions are recognised by their translated text, so the keys here must equal those used in
// ShowViewMenu. If two translations were identical, the first branch would take both.
void MainWindow::on_menuPlayControl_Triggered(QAction* action)
{
    const QString t = action->text();
    int code = 0;
    if (t == tr("frame"))
        StepView(m_menuView, 0);
    else if (t == tr("play_faster"))
        Controler()->Faster(m_menuView, &code);
    else if (t == tr("play_slower"))
        Controler()->Slower(m_menuView, &code);
    else if (t == tr("play_normal_speed"))
        Controler()->NormalSpeed(m_menuView);
    else
        return;
    UpdateInfoLabel(m_menuView);
}

// Records the choice, so that the next menu can tick it, and passes it to the view. 4:3 and 16:9
// send a ratio with mode 1, while fill and original use modes 0 and 2.
void MainWindow::on_menuAspectRatio_Triggered(QAction* action)
{
    const QString t = action->text();
    const int v = m_menuView & 15;
    if (t == tr("aspect_ratio_4_3")) {
        m_aspect[size_t(v)] = 2;
        Controler()->SetDisplayScale(v, 1, 4.0f / 3.0f);
    } else if (t == tr("aspect_ratio_16_9")) {
        m_aspect[size_t(v)] = 3;
        Controler()->SetDisplayScale(v, 1, 16.0f / 9.0f);
    } else if (t == tr("aspect_ratio_fill")) {
        m_aspect[size_t(v)] = 0;
        Controler()->SetDisplayScale(v, 0, 0);
    } else if (t == tr("aspect_ratio_original")) {
        m_aspect[size_t(v)] = 1;
        Controler()->SetDisplayScale(v, 2, 1.0f);
    }
}

void MainWindow::OnFisheyeClicked()
{
    INFRA::VideoGrid* grid = m_panel->GetCurrentVideoGrid();
    if (!grid)
        return;
    // Without a fisheye picture there is nothing to dewarp, so the user gets a note and the panel
    // is not opened.
    if (!grid->IsFisheye()) {
        DialogTip tip(tr("warning"), tr("K9167_FisheyeNote"), this, false, false);
        tip.exec();
        return;
    }
    // The panel is created on first use and kept. Its signals are connected in the same branch, so
    // reopening it does not add duplicate connections.
    if (!m_fisheyeWnd) {
        m_fisheyeWnd = new INFRA::FisheyeWnd(this);
        m_fisheyeWnd->setObjectName(QStringLiteral("fisheyeWnd"));
        m_fisheyeWnd->setWndFormat(INFRA::FisheyeWnd::Popup);
        connect(m_fisheyeWnd, &INFRA::FisheyeWnd::menuHideSig, m_fisheyeWnd, &QWidget::hide);
        connect(m_fisheyeWnd, &INFRA::FisheyeWnd::fisheyeSetSig, this, [this](unsigned mode) { onFisheyeModeSet(int(mode)); });
    }
    if (m_fisheyeWnd->isVisible()) {
        m_fisheyeWnd->hide();
        return;
    }
    // Above the button, a little to its left.
    const QPoint at = m_btnFisheye->mapTo(this, QPoint(0, 0));
    // The panel's bottom edge sits 3 pixels above the button. With the button at (600, 500) and a
    // hint of 200 x 150, left is 500, bottom 497 and the top edge 347.
    const QSize hint = m_fisheyeWnd->sizeHint();
    const int left = at.x() - 100, bottom = at.y() - 3;
    m_fisheyeWnd->setGeometry(left, bottom - hint.height(), hint.width(), hint.height());
    // Loads the grid's present mode before showing, because the panel is shared and may still hold
    // the mode of another view.
    m_fisheyeWnd->setFisheyeModeView(grid->GetFisheyeDewarpMode());
    m_fisheyeWnd->show();
    m_fisheyeWnd->raise();
}

void MainWindow::onFisheyeModeSet(int modeView)
{
    INFRA::VideoGrid* grid = m_panel->GetCurrentVideoGrid();
    if (!grid)
        return;
    // A negative mode changes nothing on the grid and just refreshes the icon, which follows the
    // mode read back from the grid.
    if (modeView >= 0)
        grid->SetFisheyeDewarpMode(modeView);
    // Mode 0 is the original picture: no dewarping.
    SetFisheyeIcon(grid->GetFisheyeDewarpMode() > 0);
}

void MainWindow::SetFisheyeIcon(bool on)
{
    m_btnFisheye->setProperty("Fisheye", on ? QStringLiteral("on") : QStringLiteral("off"));
    m_btnFisheye->setIcon(QIcon(Config()->skinPictureFolder + (on ? QStringLiteral("fisheye_on.png") : QStringLiteral("fisheye_off.png"))));
}

// Closes the mode panel whenever a picture turns into or out of fisheye, as its selection belonged
// to the earlier picture. The grid is found through sender(), so a direct call, with no signal
// behind it, skips the grid's reset.
void MainWindow::onFisheyeChanged(bool isFisheye)
{
    if (m_fisheyeWnd) {
        m_fisheyeWnd->setFisheyeModeView(0);
        m_fisheyeWnd->hide();
    }
    if (isFisheye)
        return;
    // The view keeps painting the picture of its own player.
    if (auto* grid = qobject_cast<INFRA::VideoGrid*>(sender()))
        grid->ClearFisheyeView(true, Controler()->GetPlayer(grid->Index()));
    SetFisheyeIcon(false);
}

// Goes by the list's real visibility, not the button's automatic toggle, then sets the button to
// match: checked means hidden, with the arrow pointing the other way.
void MainWindow::on_btnHide_clicked()
{
    QWidget* list = findChild<QWidget*>(QStringLiteral("widgetList"));
    const bool hide = list->isVisible();
    list->setVisible(!hide);
    m_btnHide->setChecked(hide);
    m_btnHide->setToolTip(hide ? tr("play_list_spread") : tr("play_list_hide"));
}

// Painting is held back so that the new window size and the information line, fitted again to its
// label, appear together. Updates must be switched on again before leaving, or the window would
// stop repainting.
void MainWindow::on_btnMax_clicked()
{
    setUpdatesEnabled(false);
    if (isMaximized())
        showNormal();
    else
        showMaximized();
    UpdateInfoLabel(Controler()->GetCurrentView());
    setUpdatesEnabled(true);
}
