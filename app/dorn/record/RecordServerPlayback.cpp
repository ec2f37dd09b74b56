/*
 * Plays one recording file in a dialog and shows its progress on a slider. SetRecordFile keeps the
 * file, Play creates a player if none exists and starts it, and a one-second timer turns the
 * playback time into a percentage. The shared state is m_player, which is loaded and exchanged
 * atomically because notices can arrive while it is being closed. An end-of-play notice does not
 * close the player itself; it emits a signal whose slot does, through CloseUi.
 */
#include "RecordServerPlayback.h"

#include "ui_RecordServerPlayback.h"

#include "SysConfigPage.h"
#include "VMRFileDesc.h"
#include "VMRRecordFields.h"

#include <KelBase/CPacket.h>
#include <KelBase/IKelCallback.h>
#include <KelCore/KelMedia.h>
#include <KelCore/KelPlayer.h>
#include <KelFSBase/KelFSBase.h>
#include <PellRecord/PellRecord.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QMetaObject>
#include <QPointer>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

RecordServerPlayback::RecordServerPlayback(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::RecordServerPlayback)
    , m_start(true)
    , m_end(true)
{
    m_streamCallback = new IKelCallback(this, &RecordServerPlayback::OnStreamNotice);
    ui->setupUi(GetMainWidget());
    setFixedSize(1024, 600);
    m_panel = new INFRA::VideoDisplayPanel(ui->m_widgetView);
    auto* layout = new QVBoxLayout(ui->m_widgetView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    m_panel->SetGridLayout(1, 1, -1, -1);
    // The task is created once and passed to every player Play creates, so it has to outlive them.
    KelPlayerTaskCreate(&m_task, 1);
    m_timer = new QTimer(this);
    connect(m_timer, SIGNAL(timeout()), this, SLOT(OnTimer()));
    // With the default connection type, an emit from another thread is queued, so OnStopPlay runs
    // on the dialog's thread.
    connect(this, SIGNAL(OnEmitStopPlay()), this, SLOT(OnStopPlay()));
    m_timer->start(1000);
    // Registered last, when everything a settings notice may touch has been set up.
    m_settingsCallback = new IKelCallback(this, &RecordServerPlayback::OnSettingsNotice);
    SysConfigPage::AttachConfigSignal(m_settingsCallback, &IKelCallback::OnSignal);
}

RecordServerPlayback::~RecordServerPlayback()
{
    // Teardown runs in dependency order. Settings notices are cut off first, then CloseUi detaches
    // the stream callback and deletes the player; only after that can the task the player was
    // created with, the panel it draws in and the callback object go.
    SysConfigPage::DetachConfigSignal(m_settingsCallback, &IKelCallback::OnSignal);
    delete m_settingsCallback;
    m_settingsCallback = nullptr;
    CloseUi();
    if (m_task)
        KelPlayerTaskDelete(m_task);
    delete m_panel;
    if (m_file)
        m_file->Release();
    delete m_timer;
    delete m_streamCallback;
    delete ui;
}

QSlider* RecordServerPlayback::Slider() const
{
    return ui->m_player_slider;
}

void RecordServerPlayback::CloseUi()
{
    // The exchange lets just one caller obtain the pointer, so a second call, such as the
    // destructor's after playback has ended, returns at once. From here on OnStreamNotice no
    // longer matches this player either.
    void* player = m_player.exchange(nullptr);
    if (!player)
        return;
    // The notice callback goes first: the engine may be delivering one right now, and it must
    // not reach a player being closed or a dialog being destroyed.
    KelPlayerDetachStream(player, m_streamCallback, &IKelCallback::OnSignal);
    KelPlayerStop(player);
    KelPlayerClose(player);
    KelPlayerDelete(player);
}

int RecordServerPlayback::SetRecordFile(IOrvoFileInfoAV* file)
{
    // The new reference is taken before the old one is dropped, so passing the file already held
    // cannot destroy it in between. Null is allowed and just lets go of the current file, after
    // which Play returns -1.
    if (file)
        file->AddRef();
    if (m_file)
        m_file->Release();
    m_file = file;
    return 0;
}

QString RecordServerPlayback::FileLabel(const void* record)
{
    // The last two fields are stored from zero and shown from one. With byte7 = 3, word4 = 12,
    // word0 = 345, byte3 = 0 and byte2 = 1 the label is "03-0012-0345-01-2".
    const VMRRecordFields::File f(record);
    return QString::asprintf("%02d-%04d-%04d-%02d-%d", int(f.byte7), int(f.word4), int(f.word0), int(f.byte3) + 1,
                             int(f.byte2) + 1);
}

// Returns 0 once playback has started and the seek has succeeded, -1 without a file or a window,
// and otherwise the code of the first player call that failed.
int RecordServerPlayback::Play()
{
    if (!m_file)
        return -1;
    m_panel->CreatePlayerWnd(0);
    QWidget* window = m_panel->GetPlayerWnd(0);
    if (!window)
        return -1;
    void* player = m_player.load();
    // A player left from an earlier call is reused; after OnStopPlay there is none, so a new one
    // is created.
    if (!player) {
        if (int rc = KelPlayerCreate(&player, KelPlayerWindow(window), m_task))
            return rc;
        m_player = player;
    }
    KelPlayerAttachStream(player, m_streamCallback, &IKelCallback::OnSignal);

    CKelFileDescList list(true);
    auto* desc = new CKelFileDesc;
    RecordFileDesc(m_file, desc);
    list.Add(desc);
    // OnTimer needs both times long after this function's descriptor list is gone, hence the
    // clones.
    m_start = desc->GetTimeS().clone();
    m_end = desc->GetTimeE().clone();

    const VMRRecordFields::File record(&m_file->GetInfo());
    SetTitle(tr("K4781_CUID: ") + QString::fromUtf8(record.cuid) + tr("K4782_--->") + tr("K3706_FileName")
             + QStringLiteral(" : %1").arg(FileLabel(&m_file->GetInfo())));

    // Each step runs only if the one before it succeeded. Hardware decoding is set between opening
    // and starting, and the display scale once the player runs.
    int rc = KelPlayerOpenFile(player, &list);
    if (rc == 0) {
        VMSUtility::SetEnableHWDecoder(player);
        rc = KelPlayerStart(player);
        if (rc == 0) {
            VMSUtility::SetDisplayScale(player);
            rc = KelPlayerSeekTime(player, desc->GetTimeS());
        }
    }
    return rc;
}

void RecordServerPlayback::OnTimer()
{
    void* player = m_player.load();
    if (!player)
        return;
    unsigned state = 0;
    // A failed query or either of these state bits leaves the slider where it is.
    if (KelPlayerGetState(player, &state) != 0 || (state & 0x20) || (state & 0x1))
        return;
    CKelTime now;
    if (KelPlayerGetPlaybackTime(player, &now) != 0)
        return;
    const int64_t total = CKelTime::GetTimeSpan(m_end, m_start);
    // A recording whose start and end coincide has no length to divide by, so the slider stays at
    // 0.
    if (total == 0) {
        ui->m_player_slider->setValue(0);
        return;
    }
    const int64_t elapsed = CKelTime::GetTimeSpan(now, m_start);
    // Elapsed time is capped at the total, so a position past the recorded end still gives 100.
    // With a total of 200, an elapsed 50 gives 25 and an elapsed 210 gives 100.
    ui->m_player_slider->setValue(int(double(std::min(elapsed, total)) * 100.0 / double(total)));
}

void RecordServerPlayback::OnStopPlay()
{
    // A queued stop can arrive after the player has already been closed; then there is nothing
    // left to do.
    if (!m_player.load())
        return;
    ui->m_player_slider->setValue(0);
    CloseUi();
}

int RecordServerPlayback::OnStreamNotice(void* context, unsigned code, void* p1, void* p2, void*)
{
    // Each receiver owns the reference of the packet it is given.
    if (p2)
        static_cast<CPacket*>(p2)->Release();
    auto* self = static_cast<RecordServerPlayback*>(context);
    // p1 is compared with the current player, so a late notice from an earlier one is ignored. The
    // null test matters because m_player is null after closing, and a null p1 would otherwise
    // match it.
    if (code == KelNotice::PlayEnd && p1 && p1 == self->m_player.load())
        emit self->OnEmitStopPlay();
    return 0;
}

int RecordServerPlayback::OnSettingsNotice(void* context, unsigned code, void*, void*, void*)
{
    if (code != SysConfigPage::VideoPage)
        return 0;
    // The call below may be queued and run after the dialog is gone. The guarded pointer turns
    // null in that case, which is why the lambda tests it again.
    QPointer<RecordServerPlayback> self(static_cast<RecordServerPlayback*>(context));
    if (!self)
        return 0;
    // The player is touched on the dialog's own thread.
    QMetaObject::invokeMethod(self.data(), [self] {
        // The player is checked at this point too, as it may have been closed since the notice
        // came in.
        if (self && self->m_player.load())
            VMSUtility::SetDisplayScale(self->m_player.load());
    }, Qt::AutoConnection);
    return 0;
}
