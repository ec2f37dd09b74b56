/*
 * Drives one bar of buttons over two views of a plate record: its still picture and a ten-second
 * clip found by search. Play without a loaded clip goes through Refresh, Stop and SearchClip; the
 * search's commit comes back through SearchCallback to OnSearchResult, which loads the player and
 * calls Play again. Three shared fields steer this: m_videoMode selects the view that save and
 * full screen act on, m_clipLoaded tells Play whether to search first, and m_playState is 0
 * stopped, 1 playing or 2 paused. SetRecord comes first, since searching and saving do nothing
 * without a record.
 */
#include "smart/anpr/LprPlayControl.h"

#include "smart/anpr/LprInfoSnapshot.h"

#include "download/PlayerWidget.h"
#include "eventcenter/EventVideoDownload.h"
#include "eventcenter/EventVideoOPT.h"

#include <KelBase/IKelSignal.h>
#include <KelBase/KelRefPtr.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSUtility.h>

#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QSlider>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

// --- PictureWidget -----------------------------------------------------------------------

PictureWidget::PictureWidget(QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("PictureWidget"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_label->setObjectName(QStringLiteral("labPicture"));
    m_label->setScaledContents(true);
    // With the Ignored policy the pixmap's own size has no say in the layout, so a large scene
    // picture cannot stretch the host; scaled contents then fit it to whatever area the label
    // gets, without keeping its proportions.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(m_label, 0, 0);
    // The label covers the whole widget and receives the mouse first, so the filter sits on both
    // objects: on the label for double-clicks, on the widget itself for keys that arrive while it
    // is a window of its own.
    installEventFilter(this);
    m_label->installEventFilter(this);
}

void PictureWidget::SetPicture(const QImage& image)
{
    m_label->setPixmap(QPixmap::fromImage(image));
}

// Only reports the wish to enter or leave full screen; LprPlayControl changes the window in answer
// to the signals. A handled event returns true, which keeps a double-click on the label from
// passing on to the parent and being reported twice. Escape outside full screen is left alone, so
// a surrounding dialog still gets it.
bool PictureWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (isFullScreen())
            emit sigExitFullScreen();
        else
            emit sigShowFullScreen();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && isFullScreen()) {
        emit sigExitFullScreen();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// --- LprPlayControl ----------------------------------------------------------------------

LprPlayControl::LprPlayControl(QWidget* parent, PlayerEngine* engine)
    : QWidget(parent)
    , m_player(new PlayerWidget(1, nullptr, engine))
    , m_picture(new PictureWidget())
    , m_searchCallback(this, &LprPlayControl::SearchCallback)
{
    setObjectName(QStringLiteral("LprPlayControl"));
    resize(566, 58);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_progress = new QWidget(this);
    m_progress->setObjectName(QStringLiteral("wgtprogress"));
    m_progress->setFixedHeight(20);
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(6, 0, 6, 0);
    QLabel *elapsed = nullptr, *total = nullptr;
    QSlider* slider = nullptr;
    // The player hands over its own time labels and slider, which then live in this bar's row; the
    // row stays empty unless all three are delivered.
    m_player->TakeProgressWidgets(&elapsed, &total, &slider);
    if (elapsed && slider && total) {
        slider->setObjectName(QStringLiteral("#sliderProgress"));
        // The clip is ten seconds: the operator does not seek in it.
        slider->setAttribute(Qt::WA_TransparentForMouseEvents);
        progressRow->addWidget(elapsed);
        progressRow->addWidget(slider, 1);
        progressRow->addWidget(total);
    }
    column->addWidget(m_progress);
    auto* ctrl = new QWidget(this);
    ctrl->setObjectName(QStringLiteral("wgtctrl"));
    auto* row = new QHBoxLayout(ctrl);
    row->setContentsMargins(6, 2, 6, 2);
    m_btnPlay = Button("btnplay", "play", tr("K3533_Play"));
    m_btnPause = Button("btnpause", "pause", tr("K3530_Pause"));
    m_btnStop = Button("btnstop", "stop", tr("K3534_Stop"));
    m_btnSlow = Button("btnslow", "slow", tr("K3531_Slow"));
    m_labSpeed = new QLabel(QStringLiteral("1.0x"), this);
    m_labSpeed->setObjectName(QStringLiteral("labspeed"));
    m_labSpeed->setMinimumWidth(40);
    m_labSpeed->setAlignment(Qt::AlignCenter);
    m_btnFast = Button("btnfast", "fast", tr("K3532_Fast"));
    m_btnRefresh = Button("btnupt", "refresh", tr("K0414_Refresh"));
    m_btnDownload = Button("btndownload", "download", tr("K0069_strDownLoad"));
    m_btnDownload->setIconSize(QSize(28, 28));
    m_btnMax = Button("btnmaxscr", "maxscr", tr("K3543_FullScreen"));
    m_btnSound = Button("btnsound", "sound", QString());
    m_volumeSlider = new QSlider(Qt::Horizontal, this);
    m_volumeSlider->setObjectName(QStringLiteral("sliderVolume"));
    m_volumeSlider->setFixedWidth(80);
    m_volumeSlider->setRange(0, 100);
    // Set before valueChanged is connected below, so this first value does not run SetVolume.
    m_volumeSlider->setValue(m_volume);
    for (QWidget* w : std::initializer_list<QWidget*>{m_btnPlay, m_btnPause, m_btnStop, m_btnSlow, m_labSpeed, m_btnFast})
        row->addWidget(w);
    row->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{m_btnRefresh, m_btnDownload, m_btnMax, m_btnSound, m_volumeSlider})
        row->addWidget(w);
    column->addWidget(ctrl);

    connect(m_btnPlay, &QToolButton::clicked, this, [this] { Play(); });
    connect(m_btnPause, &QToolButton::clicked, this, &LprPlayControl::Pause);
    connect(m_btnStop, &QToolButton::clicked, this, [this] { Stop(); });
    connect(m_btnSlow, &QToolButton::clicked, this, [this] { StepSpeed(false); });
    connect(m_btnFast, &QToolButton::clicked, this, [this] { StepSpeed(true); });
    connect(m_btnRefresh, &QToolButton::clicked, this, &LprPlayControl::Refresh);
    connect(m_btnDownload, &QToolButton::clicked, this, &LprPlayControl::Save);
    connect(m_btnMax, &QToolButton::clicked, this, &LprPlayControl::ShowFullScreen);
    connect(m_btnSound, &QToolButton::clicked, this, &LprPlayControl::ToggleMute);
    connect(m_volumeSlider, &QSlider::valueChanged, this, &LprPlayControl::SetVolume);
    connect(m_picture, &PictureWidget::sigShowFullScreen, this, &LprPlayControl::ShowFullScreen);
    connect(m_picture, &PictureWidget::sigExitFullScreen, this, &LprPlayControl::ExitFullScreen);
    connect(m_player, &PlayerWidget::OnSignalStopPlay, this, &LprPlayControl::OnPlayerStopped);
    // The player can enter and leave full screen by itself, so its panel signals are passed on in
    // the same form that ShowFullScreen and ExitFullScreen use.
    connect(m_player, &PlayerWidget::SignalPanelFullScreen, this, [this] { emit sigShowOrHideWnd(false); });
    connect(m_player, &PlayerWidget::SignalPanelExitFullScreen, this, [this] { emit sigShowOrHideWnd(true); });

    m_askFolder = [](QWidget* parent, const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
    };
    m_player->SetPlayMode(0);
    m_player->hide();
    m_picture->hide();
    // A new control starts in picture mode, matching m_videoMode false. Download and full screen
    // stay visible, as they serve both modes.
    ShowControls(false);
}

LprPlayControl::~LprPlayControl()
{
    // The callback is a member of this object, so it has to leave the signal before the members
    // are destroyed.
    if (m_search)
        m_search->GetResultSignal()->Detach(&m_searchCallback);
    if (m_record)
        m_record->Release();
    // Widgets not placed in a host are this control's.
    if (m_player && !m_player->parent())
        delete m_player;
    // The QPointer is null if a host has already deleted the widget, and a widget with a parent is
    // left for that parent to delete.
    if (m_picture && !m_picture->parent())
        delete m_picture;
}

QToolButton* LprPlayControl::Button(const char* name, const char* icon, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedSize(30, 30);
    b->setIcon(QIcon(QStringLiteral(":/res/default/image/anpr/") + QLatin1String(icon) + QStringLiteral(".png")));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

void LprPlayControl::paintEvent(QPaintEvent*)
{
    // A plain QWidget subclass does not paint its style sheet background unless it draws PE_Widget
    // itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void LprPlayControl::PlacePicture(QWidget* host)
{
    if (!host)
        return;
    m_picture->setParent(host);
    if (host->layout())
        host->layout()->addWidget(m_picture);
    m_picture->show();
}

void LprPlayControl::PlaceVideo(QWidget* host)
{
    if (!host)
        return;
    // The player becomes the host's child, but only its play window goes into the host's layout.
    // From here on the host owns both, and the destructor leaves them alone.
    m_player->setParent(host);
    if (host->layout())
        if (QWidget* window = m_player->TakePlayWindow())
            host->layout()->addWidget(window);
    m_player->show();
}

void LprPlayControl::SetRecord(LprInfoSnapshot* record)
{
    if (!record)
        return;
    // The new reference is taken before the old one is dropped, so passing the record already held
    // cannot destroy it in between. A null record is ignored and the former one stays.
    record->AddRef();
    if (m_record)
        m_record->Release();
    m_record = record;
    ResetSpeed();
    m_picture->SetPicture(record->scenePicture);
}

// Also clears m_clipLoaded, so whoever calls this makes the next Play search for the clip again.
void LprPlayControl::ResetSpeed()
{
    m_playState = 0;
    m_clipLoaded = false;
    m_speed = 1;
    m_labSpeed->setText(QStringLiteral("1.0x"));
}

// The pause button is hidden in both cases; Play is what swaps it in for the play button.
void LprPlayControl::ShowControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_btnPlay, m_btnStop, m_btnSlow, m_labSpeed, m_btnFast, m_btnSound,
                                                      m_volumeSlider, m_progress, m_btnRefresh})
        w->setVisible(on);
    m_btnPause->hide();
}

void LprPlayControl::SetVideoMode(bool on)
{
    m_videoMode = on;
    if (on) {
        ShowControls(true);
        if (m_playState == 2) {
            m_btnPlay->show();
            m_btnPause->hide();
        }
        emit sigSwitchVideoCover();
    } else {
        // Pause shows the play button, so it has to run before ShowControls(false) hides the video
        // buttons. The clip stays loaded in state 2, and Play can go on with it after a switch
        // back.
        if (m_playState == 1)
            Pause();
        ShowControls(false);
    }
}

// The caller owns the returned reference. A capture at 12:00:10 gives a period from 12:00:05 to
// 12:00:15; the text is read as local time.
IVMSEvent* LprPlayControl::BuildClipEvent(const LprInfoSnapshot* record)
{
    if (!record)
        return nullptr;
    QDateTime at = QDateTime::fromString(record->timeText, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    at.setTime(QTime(at.time().hour(), at.time().minute(), at.time().second()));
    auto* e = IVMSEvent::CreateObject();
    const qint64 ms = at.toMSecsSinceEpoch();
    e->SetTimeS(ms - 5000);
    e->SetTimeE(ms + 5000);
    e->SetDevID(unsigned(record->devId));
    e->SetChnID(record->chnIndex);
    e->SetSrcID(record->chnIndex);
    return e;
}

void LprPlayControl::SearchClip()
{
    auto event = KelRefPtr<IVMSEvent>::Adopt(BuildClipEvent(m_record));
    if (!event)
        return;
    // Leaving the previous search's signal first means that a late result of it cannot start
    // playback over the new one.
    if (m_search)
        m_search->GetResultSignal()->Detach(&m_searchCallback);
    // Held until the next search or the control's end, so that its result never reaches a
    // control that is gone.
    m_search = KelRefPtr<EventVideoSearch>::Adopt(EventVideoSearch::Create(event.Get()));
    // Attached before Run, so a result committed while Run is still working is not missed.
    m_search->GetResultSignal()->Attach(&m_searchCallback);
    m_search->Run(nullptr);
}

// Called as (code, sender, device, file list) of the search's commit.
int LprPlayControl::SearchCallback(void* context, unsigned, void*, void* device, void* files)
{
    static_cast<LprPlayControl*>(context)->OnSearchResult(static_cast<IVMSDataDEV*>(device), static_cast<CKelFileDescList*>(files));
    return 0;
}

void LprPlayControl::OnSearchResult(IVMSDataDEV* device, CKelFileDescList* files)
{
    // Without a file list m_clipLoaded stays false, so the next press on play searches again.
    if (!files)
        return;
    m_player->SetFileList(*files);
    // The stream key goes to the player only; it is never logged.
    m_player->SetKey(device ? device->GetAccessKey().toUtf8().constData() : "");
    // Must be set before Play, which would otherwise find no clip and start another search from
    // within this result.
    m_clipLoaded = true;
    Play();
}

int LprPlayControl::Play()
{
    // Returning 0 here means only that a search was asked for; playback begins later, from
    // OnSearchResult.
    if (!m_clipLoaded) {
        Refresh();
        return 0;
    }
    m_btnPlay->hide();
    m_btnPause->show();
    const int rc = m_player->Play();
    if (rc == 0)
        m_playState = 1;
    emit sigSwitchVideoCover();
    return rc;
}

void LprPlayControl::Pause()
{
    m_btnPlay->show();
    m_btnPause->hide();
    m_playState = 2;
    m_player->OnPause();
}

int LprPlayControl::Stop()
{
    m_btnPlay->show();
    m_btnPause->hide();
    // The state is cleared before the signal, so a listener that reads PlayState() already sees 0.
    // As the clip is forgotten as well, playing after a stop goes through a new search.
    ResetSpeed();
    emit sigSwitchVideoCover();
    m_player->OnStopPlay();
    m_player->ClearFiles();
    return 0;
}

void LprPlayControl::Refresh()
{
    // Stopping first empties the player's file list and resets the speed. Without a record it ends
    // there.
    Stop();
    if (m_record)
        SearchClip();
}

void LprPlayControl::OnPlayerStopped()
{
    if (m_videoMode) {
        m_btnPlay->show();
        m_btnPause->hide();
        m_playState = 0;
        emit sigSwitchVideoCover();
    } else {
        // In picture mode the video buttons are hidden, and a player that stops late must not
        // bring play or pause back.
        m_btnPlay->hide();
        m_btnPause->hide();
    }
    ResetSpeed();
}

// A positive code multiplies the speed and a negative one divides it: 4 is 4.0x, -4 is 0.25x.
// Normal speed is 1.
QString LprPlayControl::SpeedText(int code)
{
    switch (code) {
    case 2: return QStringLiteral("2.0x");
    case 4: return QStringLiteral("4.0x");
    case -2: return QStringLiteral("0.5x");
    case -4: return QStringLiteral("0.25x");
    default: return QStringLiteral("1.0x");
    }
}

// Walks the codes -4, -2, 1, 2, 4 one step at a time and does nothing at either end. 0 and -1 are
// never stored, so both directions have to jump between -2 and 1.
void LprPlayControl::StepSpeed(bool faster)
{
    const int s = m_speed;
    int next;
    if (faster) {
        if (s > 3)
            return;
        // From 1 this gives 2, and from 2 it gives 4. From -4 the half is -2, which is kept; from
        // -2 the half would be -1, which is replaced by 1.
        next = s >= 1 ? 2 * s : (s / 2 == -1 ? 1 : s / 2);
    } else {
        if (s < -3)
            return;
        // The reverse way: 4 to 2, 2 to 1, then 1 to -2 and -2 to -4.
        next = s > 1 ? s / 2 : (s == 1 ? -2 : 2 * s);
    }
    m_speed = next;
    m_player->SetSpeed(next);
    m_labSpeed->setText(SpeedText(next));
}

void LprPlayControl::SetVolume(int v)
{
    // Slider moves, mute and direct calls all end here; an unchanged value does not reach the
    // player again.
    if (v == m_volume)
        return;
    m_volume = v;
    m_btnSound->setIcon(QIcon(v != 0 ? QStringLiteral(":/res/default/image/anpr/sound.png")
                                     : QStringLiteral(":/res/default/image/anpr/sound-mute.png")));
    m_volumeSlider->setToolTip(QString::asprintf("%d%%", v));
    {
        // Moving the slider from code would emit valueChanged and enter this method a second time.
        const QSignalBlocker block(m_volumeSlider);
        m_volumeSlider->setValue(v);
    }
    m_btnSound->setChecked(false);
    m_btnSound->setToolTip(tr("K9244_ANPR_Mute"));
    m_player->SetVolume(v);
}

void LprPlayControl::ToggleMute()
{
    // The former volume is not remembered: muting at 75 and pressing again gives 30.
    SetVolume(m_volume == 0 ? 30 : 0);
}

// Channel Gate1, plate AB123 and time 2024-05-01 12:00:10 give
// Gate1_2024_05_01_12_00_10_AB123.jpg. A time text that does not parse leaves its place empty.
QString LprPlayControl::PictureFileName(const LprInfoSnapshot* record)
{
    if (!record)
        return QString();
    QString channel = record->channelLabel, plate = record->plateText;
    QString time = QDateTime::fromString(record->timeText, QStringLiteral("yyyy-MM-dd hh:mm:ss")).toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
    // Channel names and plates come from devices: they never reach another folder.
    VMSUtility::ReplaceSpecialCharacters(channel);
    VMSUtility::ReplaceSpecialCharacters(plate);
    VMSUtility::ReplaceSpecialCharacters(time);
    // The three values go into one arg call, which replaces all markers in a single pass; with
    // chained calls a "%3" inside a channel name would be taken for a marker.
    return QStringLiteral("%1_%2_%3.jpg").arg(channel, time, plate);
}

void LprPlayControl::Save()
{
    if (!m_record)
        return;
    const QString folder = m_askFolder(this, tr("K2056_SelectFilePath"),
                                       VMSUtility::DefaultSaveFolder());
    // An empty folder means the operator cancelled the choice.
    if (folder.isEmpty())
        return;
    if (m_videoMode) {
        // Video mode saves the same ten seconds that the search looks for, as both build their
        // event from the record. The download runs on its own and does not need the clip to be
        // loaded.
        auto event = KelRefPtr<IVMSEvent>::Adopt(BuildClipEvent(m_record));
        EventVideoDownload2* download = EventVideoDownload2::Create(event.Get());
        download->SetSaveDir(folder);
        download->Run(nullptr);
        download->Release();
        return;
    }
    const QString file = folder + QLatin1Char('/') + PictureFileName(m_record);
    // The notice appears only once the picture has been written, and it names the folder, not the
    // file.
    if (m_record->scenePicture.save(file, "JPG"))
        INFRA::NotifierManager::instance()->notify(tr("K4602_LbTitle"), QStringLiteral("%1: %2").arg(tr("K6485_Filepath"), folder), 0,
                                                    QStringLiteral("#"));
}

void LprPlayControl::ShowFullScreen()
{
    if (m_videoMode) {
        m_player->FullScreen();
    } else {
        // Only a window can fill the screen, so the embedded picture is turned into one first.
        // Changing the flags hides the widget, hence the show call has to come after.
        m_picture->setWindowFlags(Qt::Dialog);
        m_picture->showFullScreen();
    }
    emit sigShowOrHideWnd(false);
}

void LprPlayControl::ExitFullScreen()
{
    if (m_videoMode) {
        m_player->ExitFullScreen();
    } else {
        // SubWindow makes the picture a child inside its host again; showNormal ends the full
        // screen state and shows it after the flag change has hidden it.
        m_picture->setWindowFlags(Qt::SubWindow);
        m_picture->showNormal();
    }
    emit sigShowOrHideWnd(true);
}

PlayerWidget* LprPlayControl::Player() const
{
    return m_player;
}
