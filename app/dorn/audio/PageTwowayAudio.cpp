/*
 * Runs two-way talk between the computer and one device channel, and builds the tab that controls
 * it. The talk button, a click on the picture, a double click in the tree and a dropped channel
 * all lead to StartTalk, which ends a broadcast, a listening cell or an earlier talk before
 * OpenTalk hands a URL to the shared talk thread. VMSUtility records the running talk for the
 * whole program, while m_talkUrl marks the one opened here. Failures come back queued to the UI
 * thread and end in OnTalkFailed. SetTalking shows the channel name, so that name must be set
 * before a talk opens.
 */
#include "AudioTabFrame.h"
#include "audio/PageTwowayAudio.h"

#include "audio/AudioVolumeCtrl.h"
#include "devices/DeviceChanWidget.h"
#include "devices/DeviceTreeModel.h"
#include "devices/DornDeviceTreeView.h"
#include "devices/IVMSDataDevNode.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelPlayer.h>
#include <KelCore/KelTalk.h>
#include <SightCore/VMSDataPanelGrid.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/DevTreeDragMsg.h>
#include <SightInfra/KelSliderWithTooltip.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMimeData>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QTimer>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTalk, "dorn.audio.talk")

namespace {

// Tested on the drag enter and again on the drop, so a drag source must offer exactly this name.
constexpr char DragFormat[] = "application/x-custom-data";

DORN_HANDLE Session()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// A free function has no tr() of its own, so the title is looked up in the translation context of
// PageTwowayAudio.
void Fail(const QString& text)
{
    INFRA::NotifierManager::instance()->notify(PageTwowayAudio::tr("K2356_Fail"), text, 1, QStringLiteral("#"));
}

// Checked selects the second picture. The Update functions check the button while sound is on, so
// a checked button means "not muted".
QToolButton* MuteButton(QWidget* parent, const char* name, const QString& icon, const QString& iconOn)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(20, 20);
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setChecked(false);
    QIcon i;
    i.addFile(icon, QSize(), QIcon::Normal, QIcon::Off);
    i.addFile(iconOn, QSize(), QIcon::Normal, QIcon::On);
    b->setIcon(i);
    return b;
}

KelSliderWithTooltip* LevelSlider(QWidget* parent, const char* name)
{
    auto* s = new KelSliderWithTooltip(Qt::Horizontal, parent);
    s->setObjectName(QLatin1String(name));
    s->setFixedWidth(120);
    s->setMaximum(100);
    s->setSingleStep(3);
    return s;
}

} // namespace

// --- Device tree ----------------------------------------------------------------------------

IVMSDataDevNode* TADevNodeCreator::CreateNode(IVMSDataDEV* device)
{
    // Capability 15 is what OpenTalk asks for again before a talk, so a device refused there gets
    // no node here either.
    if (!device || (device->GetType() != IVMSDataDEV::NVR && device->GetType() != IVMSDataDEV::IPS) || !device->IsSupport(15))
        return nullptr;
    return DevNodeCreator::CreateNode(device);
}

// Under a recorder two tests must pass: the recorder's capability 15 and the channel's own
// capability 0. A channel of an IPS device needs only the device's 15. A channel that is not an
// IVMSDataIPS is refused before that.
bool TADevNodeCreator::AcceptIpsChannel(IVMSDataDEV* device, IVMSData* channel)
{
    auto* ips = VMSDataCast<IVMSDataIPS>(channel);
    if (!device || !ips)
        return false;
    if (device->GetType() == IVMSDataDEV::NVR)
        return device->IsSupport(15) && ips->IsSupport(0);
    if (device->GetType() == IVMSDataDEV::IPS)
        return device->IsSupport(15);
    return false;
}

// --- Talk picture ---------------------------------------------------------------------------

ImageSwitcher::ImageSwitcher(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("background:transparent;"));
    layout->addWidget(m_label);
}

// Both Show functions call this first, so there is at most one movie, and a null m_movie tells
// PictureRect that a still picture, or nothing, is shown.
void ImageSwitcher::Clear()
{
    if (m_movie) {
        m_movie->stop();
        delete m_movie;
        m_movie = nullptr;
    }
    m_label->clear();
}

bool ImageSwitcher::ShowMovie(const QString& path)
{
    Clear();
    m_movie = new QMovie(path, QByteArray(), this);
    // An unreadable file leaves m_movie null and the label empty, the same state as after Clear.
    if (!m_movie->isValid()) {
        delete m_movie;
        m_movie = nullptr;
        return false;
    }
    m_label->setMovie(m_movie);
    m_movie->start();
    return true;
}

bool ImageSwitcher::ShowPixmap(const QString& path)
{
    Clear();
    const QPixmap picture(path);
    if (picture.isNull())
        return false;
    m_label->setPixmap(picture);
    return true;
}

bool ImageSwitcher::SwitchImage(bool on)
{
    return on ? ShowMovie(QStringLiteral(":/res/default/image/broadcast/twoway-talk-on.gif"))
              : ShowPixmap(QStringLiteral(":/res/default/image/broadcast/twoway-talk-off.png"));
}

// The label's geometry is in this widget's coordinates, the same ones the mouse events in
// eventFilter use. For a label of 600 by 400 at the origin and a picture of 200 by 100, the result
// covers x 200 to 399 and y 150 to 249, so a click at (100, 200) misses it.
QRect ImageSwitcher::PictureRect() const
{
    QSize size;
    if (m_movie)
        size = m_movie->currentPixmap().size();
    else
        size = m_label->pixmap(Qt::ReturnByValue).size();
    // With no picture the null rectangle contains no point, so clicks on the empty area do not
    // start a talk.
    if (size.isEmpty())
        return QRect();
    // The label centres the picture in itself.
    QRect r(QPoint(), size);
    r.moveCenter(m_label->geometry().center());
    return r;
}

void ImageSwitcher::paintEvent(QPaintEvent* event)
{
    // A subclass of QWidget does not paint its style sheet background by itself; drawing PE_Widget
    // here makes such a rule take effect.
    Q_UNUSED(event)
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}

// --- Tab ------------------------------------------------------------------------------------

PageTwowayAudio::PageTwowayAudio(int pageId, QWidget* parent)
    : INFRA::PageBase(pageId, parent)
    , DornDispatcher(QStringLiteral("PageTwowayAudio"), QSet<int>(), false)
{
    setObjectName(QStringLiteral("PageTwowayAudio"));
    BuildForm();
    // BuildForm has to come first, since it creates m_image and the other widgets used from here
    // on.
    m_image->installEventFilter(this);

    auto* creator = new TADevNodeCreator;
    m_picker->SetNodeCreator(creator);
    m_picker->SetNodeFlags(DevNodeCreator::IpsChannels);

    // The sliders take the current volumes before valueChanged is connected below, so opening the
    // tab does not write the volumes back.
    m_sliderMic->setValue(AudioVolumeCtrl::CaptureInstance().GetVolume());
    m_sliderSpeaker->setValue(AudioVolumeCtrl::RenderInstance().GetVolume());

    SetTalking(false);
    m_labChan->setText(tr("K9857_AudioChannel"));
    // The callback is only created here. OpenTalk attaches it to the engine, and ending the talk
    // detaches it.
    m_callback = std::make_unique<IKelCallback>(this, &PageTwowayAudio::OnTalkNotice);

    // Single shot, because PollStopped decides after each pause whether to start another one.
    m_waitTimer.setSingleShot(true);
    connect(&m_waitTimer, &QTimer::timeout, this, &PageTwowayAudio::PollStopped);

    connect(m_btnTalk, &QToolButton::clicked, this, &PageTwowayAudio::OnTalkClicked);
    connect(m_picker, &DeviceChanWidget::sigDoubleClicked, this, &PageTwowayAudio::OnChannelDoubleClicked);
    connect(m_picker, &DeviceChanWidget::sigDeviceDelete, this, &PageTwowayAudio::OnDeviceDeleted);
    // The click has already flipped the checkable button. The handler goes by the muted flag
    // instead and sets the button again from it, so the two cannot drift apart.
    connect(m_btnSpeaker, &QToolButton::clicked, this, [this] { SetSpeakerMuted(!m_speakerMuted); });
    connect(m_btnMic, &QToolButton::clicked, this, [this] { SetMicMuted(!m_micMuted); });
    connect(m_sliderMic, &QSlider::valueChanged, this, [](int v) { AudioVolumeCtrl::CaptureInstance().SetVolume(v); });
    connect(m_sliderSpeaker, &QSlider::valueChanged, this, [](int v) { AudioVolumeCtrl::RenderInstance().SetVolume(v); });
    // Signal and slot are in the same object, so this is a direct call: a drop runs the whole of
    // StartTalk before the emit returns.
    connect(this, &PageTwowayAudio::sigStartTalk, this, &PageTwowayAudio::StartTalk);
    // A start the device refused ends the talk as a failure notice does.
    connect(INFRA::VideoGrid::GetTalkThread(), &INFRA::TalkThread::talkStarted, this,
            [this](const QByteArray& url, int code) {
                // The talk thread is shared, so answers for talks of other cells arrive here too;
                // comparing the URL drops them, and m_talking drops an answer that comes after the
                // talk has ended.
                if (code != 0 && m_talking && url == m_talkUrl)
                    OnTalkFailed(code);
            },
            Qt::QueuedConnection);
}

// The body runs before the members are destroyed, so m_callback still exists while it is being
// detached.
PageTwowayAudio::~PageTwowayAudio()
{
    // Detaching waits for a notice being delivered; none runs after it.
    KelTalkDetach(m_callback.get(), &IKelCallback::OnSignal);
}

void PageTwowayAudio::BuildForm()
{
    const AudioTabFrame frame = BuildAudioTabFrame(this);
    QWidget* wallpaper = frame.wallpaper;
    QHBoxLayout* row = frame.row;
    QWidget* left = frame.left;
    QVBoxLayout* leftLayout = frame.leftLayout;
    m_labChan = frame.caption;
    m_picker = new DeviceChanWidget(left);
    m_picker->setObjectName(QStringLiteral("treeViewDevice"));
    leftLayout->addWidget(m_labChan);
    leftLayout->addWidget(m_picker, 1);
    row->addWidget(left);

    auto* main = new QVBoxLayout;
    main->setObjectName(QStringLiteral("mainlayout"));
    main->setSpacing(3);
    m_image = new ImageSwitcher(wallpaper);
    m_image->setObjectName(QStringLiteral("wgtimage"));
    // Without this Qt sends the picture no drag enter or drop, and eventFilter would have nothing
    // to handle.
    m_image->setAcceptDrops(true);
    main->addWidget(m_image, 1);

    auto* info = new QWidget(wallpaper);
    info->setObjectName(QStringLiteral("wgtinfo"));
    auto* infoLayout = new QVBoxLayout(info);
    m_labInfo = new QLabel(info);
    m_labInfo->setObjectName(QStringLiteral("labInfo"));
    m_labInfo->setAlignment(Qt::AlignCenter);
    m_labTip = new QLabel(info);
    m_labTip->setObjectName(QStringLiteral("labTip"));
    m_labTip->setAlignment(Qt::AlignCenter);
    infoLayout->addWidget(m_labInfo);
    infoLayout->addWidget(m_labTip);
    main->addWidget(info);

    auto* ctrl = new QWidget(wallpaper);
    ctrl->setObjectName(QStringLiteral("wgtctrl"));
    ctrl->setFixedHeight(40);
    auto* ctrlLayout = new QHBoxLayout(ctrl);
    ctrlLayout->setContentsMargins(0, 0, 0, 0);
    ctrlLayout->addStretch(1);
    m_btnSpeaker = MuteButton(ctrl, "tbtnEphone", QStringLiteral(":/res/default/image/cell/audio.png"),
                              QStringLiteral(":/res/default/image/cell/audio_on.png"));
    m_sliderSpeaker = LevelSlider(ctrl, "sliderEphone");
    m_btnTalk = new QToolButton(ctrl);
    m_btnTalk->setObjectName(QStringLiteral("tbtnTalk"));
    m_btnTalk->setFixedSize(40, 40);
    m_btnTalk->setIconSize(QSize(30, 30));
    // A checkable button flips itself on each click, before any talk exists; SetTalking puts it
    // back in line with the real state.
    m_btnTalk->setCheckable(true);
    m_btnTalk->setAutoRaise(true);
    QIcon talkIcon;
    talkIcon.addFile(QStringLiteral(":/res/default/image/cell/talk2chn.png"), QSize(), QIcon::Normal, QIcon::Off);
    talkIcon.addFile(QStringLiteral(":/res/default/image/cell/talk2chn_on.png"), QSize(), QIcon::Normal, QIcon::On);
    m_btnTalk->setIcon(talkIcon);
    m_btnMic = MuteButton(ctrl, "tbtnMphone", QStringLiteral(":/res/default/image/cell/talk2dev.png"),
                          QStringLiteral(":/res/default/image/cell/talk2dev_on.png"));
    m_sliderMic = LevelSlider(ctrl, "sliderMphone");
    ctrlLayout->addWidget(m_btnSpeaker);
    ctrlLayout->addWidget(m_sliderSpeaker);
    ctrlLayout->addSpacing(20);
    ctrlLayout->addWidget(m_btnTalk);
    ctrlLayout->addSpacing(20);
    ctrlLayout->addWidget(m_btnMic);
    ctrlLayout->addWidget(m_sliderMic);
    ctrlLayout->addStretch(1);
    main->addWidget(ctrl);
    row->addLayout(main, 1);
    resize(1125, 710);
}

// Tells the user why as a side effect. Code that only waits for the thread, as PollStopped and
// OnDeviceDeleted do, therefore reads State() itself, so that no message appears at each try.
bool PageTwowayAudio::IsTalkBusy()
{
    const int state = INFRA::VideoGrid::GetTalkThread()->State();
    if (state == 1) {
        Fail(tr("K6931_TalkOpening"));
        return true;
    }
    if (state == 2) {
        Fail(tr("K6932_TalkStopping"));
        return true;
    }
    return false;
}

// A device with one channel is always asked for channel 0, whatever the index: index 3 stays 3 on
// a device with 16 channels and becomes 0 on a device with one.
QByteArray PageTwowayAudio::TalkUrlOf(const IVMSDataDEV& device, int chnIndex, bool ipsChannel)
{
    CKelString url;
    // The talk opens with the device's account, as a live cell's talk does; the address stays in
    // memory only.
    device.GetLoginTalkURL(url, device.GetChanNumber() > 1 ? chnIndex : 0);
    QByteArray text(url.GetBuffer());
    // An empty URL gets no suffix, so that OpenTalk can still recognise it as "no address" with
    // isEmpty().
    if (!text.isEmpty() && ipsChannel)
        text += "/ips";
    return text;
}

// The tests that change nothing come first, then the steps that end something else. What an
// earlier step has ended stays ended: if the user agrees to stop the broadcast and then cancels
// the question about the listening cell, no talk starts and the broadcast is over.
void PageTwowayAudio::StartTalk(uint devId, uint chnIndex, bool ipsChannel)
{
    __AolAct act;
    act.kind = 1;
    act.a = devId;
    if (!INFRA::VMSPermWidget::VerifyUserPermission(20, act, nullptr)) {
        Fail(tr("K4755_ErrNoPri"));
        return;
    }
    // Without a microphone there is nothing to talk with: nothing is stopped, nothing is asked.
    if (!KelAudioHasInput()) {
        INFRA::MessageBox::Warning(this, tr("K0804_Error"), tr("K0803_OpenAudioCaptureFailed"));
        SetTalking(false);
        return;
    }
    if (VMSUtility::GetBroadcast()) {
        const int answer = INFRA::MessageBox::Warning(this, tr("K4602_LbTitle"), tr("K9850_Broadcaststopnow"),
                                                      QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) {
            SetTalking(false);
            return;
        }
        // A direct connection: the broadcast has ended when this returns.
        emit sigStopBroadcast();
    }
    const QPair<QString, QWidget*> listen = VMSUtility::GetListen();
    if (!listen.first.isEmpty()) {
        // The key has the form device-channel: "12-3" means device 12, channel 3. A key that does
        // not split into exactly two parts ends the request.
        const QStringList parts = listen.first.split(QLatin1Char('-'), Qt::SkipEmptyParts);
        if (parts.size() != 2) {
            SetTalking(false);
            return;
        }
        QString name;
        // The query hands over a reference, which is released here. If the channel is not found,
        // the name stays empty and the question is asked all the same.
        if (IVMSDataCHN* chn = DornQueryChanByIDX(Session(), parts[0].toUInt(), parts[1].toInt())) {
            name = chn->GetChnName();
            chn->Release();
        }
        const int answer = INFRA::MessageBox::Warning(this, tr("K4602_LbTitle"), tr("K9851_Audioplaystopnow").arg(name),
                                                      QMessageBox::Ok | QMessageBox::Cancel);
        auto* cell = qobject_cast<INFRA::VideoGrid*>(listen.second);
        // The tests run in this order, so a cancel never touches the player. A missing cell or a
        // player that does not stop listening ends the request as well, with the shared listen
        // record left as it was.
        if (answer != QMessageBox::Ok || !cell || KelPlayerListen(cell->GetPlayer(), 0) != 0) {
            SetTalking(false);
            return;
        }
        // The cell's flag and the shared record are cleared only after the player has stopped
        // listening, so they match what is heard.
        if (IVMSDataPanelGrid* data = cell->GetGridData())
            data->SetListening(false);
        VMSUtility::SetListen(qMakePair(QString(), static_cast<QWidget*>(nullptr)));
    }
    if (IsTalkBusy()) {
        SetTalking(false);
        return;
    }
    // Kept in a member because the wait for the old talk outlasts this call; PollStopped opens the
    // talk from it.
    m_pending = Request{devId, int(chnIndex), ipsChannel};
    // The shared record may name a talk opened by a live cell, so it is compared with m_talkUrl
    // further down.
    const QByteArray running = VMSUtility::GetTalkUrl().first;
    if (running.isEmpty()) {
        OpenTalk(m_pending);
        return;
    }
    INFRA::VideoGrid::GetTalkThread()->StopTalk(running);
    VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
    // Only a talk of this tab has its callback detached here. With m_talkUrl empty, a late
    // talkStarted answer for the old URL no longer matches and is ignored.
    if (running == m_talkUrl) {
        KelTalkDetach(m_callback.get(), &IKelCallback::OnSignal);
        m_talkUrl.clear();
    }
    // The shared talk ends on its own thread: its state is polled on a timer, so the window
    // stays responsive while it goes.
    m_polls = 0;
    // The first poll runs at once: if the thread is already idle, the new talk opens within this
    // call, without a pause.
    PollStopped();
}

void PageTwowayAudio::PollStopped()
{
    // Up to five polls, each not finding the talk ended followed by a pause: at most 1500 ms.
    if (INFRA::VideoGrid::GetTalkThread()->State() != 0 && m_polls < StopPolls) {
        ++m_polls;
        m_waitTimer.start(StopPollMs);
        return;
    }
    // Reached when the thread is idle or the polls are used up. A thread still opening or stopping
    // ends the request with a message.
    if (IsTalkBusy()) {
        SetTalking(false);
        return;
    }
    OpenTalk(m_pending);
}

void PageTwowayAudio::OpenTalk(const Request& request)
{
    // Adopt takes over the reference that CreateObject returns, so the object is released on every
    // return below.
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DornGetDev(Session(), request.devId, dev.Get());
    // Tested here although the tree filters by the same capability, because a dropped channel does
    // not come through the tree's nodes.
    if (!dev->IsSupport(15)) {
        Fail(tr("K9870_Broadcastdoes").arg(dev->GetName()));
        SetTalking(false);
        return;
    }
    const QByteArray url = TalkUrlOf(*dev, request.chnIndex, request.ips);
    if (url.isEmpty()) {
        SetTalking(false);
        return;
    }
    m_talkDevId = request.devId;
    // A device without an access key of its own gets DefaultKey; the same key serves all three key
    // arguments.
    const QByteArray key = dev->GetAccessKey().isEmpty() ? QByteArray(DefaultKey) : dev->GetAccessKey().toUtf8();
    // Attached before the start, so that a failure reported right away still reaches this tab.
    KelTalkAttach(m_callback.get(), &IKelCallback::OnSignal);
    INFRA::VideoGrid::GetTalkThread()->StartTalk(url, key, key, key);
    // Setting this after StartTalk is early enough: the talkStarted answer is queued and is
    // compared only once control is back in the event loop.
    m_talkUrl = url;
    VMSUtility::SetTalkUrl(qMakePair(url, m_chnName));
    SetTalking(true);
    // The URL is left out of the log because it carries the device's account.
    qCDebug(lcTalk) << "talk asked of device" << request.devId << "channel" << request.chnIndex << (request.ips ? "(IPS)" : "");
}

// Stops whichever talk the shared record names, even one this tab did not open. While the thread
// is opening or stopping, nothing changes except that a message is shown.
void PageTwowayAudio::StopTalk()
{
    if (IsTalkBusy())
        return;
    const QByteArray running = VMSUtility::GetTalkUrl().first;
    if (!running.isEmpty()) {
        INFRA::VideoGrid::GetTalkThread()->StopTalk(running);
        VMSUtility::SetTalkUrl(qMakePair(QByteArray(), QString()));
    }
    // Done even when the shared record was already empty, so a talk ended elsewhere also leaves
    // this tab detached and idle.
    KelTalkDetach(m_callback.get(), &IKelCallback::OnSignal);
    m_talkUrl.clear();
    SetTalking(false);
}

void PageTwowayAudio::OnTalkClicked()
{
    if (m_talking) {
        StopTalk();
        return;
    }
    // Only the first selected row counts; a talk has one channel.
    const QList<QModelIndex> selected = m_picker->SelectedIndexes();
    if (selected.isEmpty()) {
        Fail(tr("K0649_PleaseSelectChannels"));
        SetTalking(false);
        return;
    }
    IVMSDataDevNode* node = m_picker->GetTreeView()->GetModel()->NodeFromIndex(selected.first());
    // A node whose status is not 2 just resets the button. A device node with status 2 also brings
    // up the request to select a channel.
    if (node && node->GetStatus() == 2) {
        if (node->GetData() && node->GetData()->GetObjectID() != VMSType::Device) {
            // Set before StartTalk, because OpenTalk records the name with the URL and SetTalking
            // displays it.
            m_chnName = QString::fromUtf8(node->GetName());
            StartTalk(node->GetDeviceId(), uint(node->GetChannelIndex()), node->GetData()->GetObjectID() == VMSType::IpsChannel);
            return;
        }
        Fail(tr("K0649_PleaseSelectChannels"));
    }
    SetTalking(false);
}

// Unlike the talk button, a double click during a talk does not just stop it: StartTalk ends the
// running talk and opens one to the channel clicked. Rows that cannot talk are ignored without a
// message.
void PageTwowayAudio::OnChannelDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    IVMSDataDevNode* node = m_picker->GetTreeView()->GetModel()->NodeFromIndex(index);
    if (!node || node->GetStatus() != 2 || !node->GetData() || node->GetData()->GetObjectID() == VMSType::Device)
        return;
    m_chnName = QString::fromUtf8(node->GetName());
    StartTalk(node->GetDeviceId(), uint(node->GetChannelIndex()), node->GetData()->GetObjectID() == VMSType::IpsChannel);
}

bool PageTwowayAudio::eventFilter(QObject* watched, QEvent* event)
{
    // The big talk picture is a button too: a click starts or stops the talk as tbtnTalk does.
    if (watched == m_image && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && m_image->PictureRect().contains(e->pos())) {
            OnTalkClicked();
            return true;
        }
    }
    if (watched == m_image && event->type() == QEvent::DragEnter) {
        auto* e = static_cast<QDragEnterEvent*>(event);
        if (e->mimeData() && e->mimeData()->hasFormat(QLatin1String(DragFormat))) {
            // Qt delivers the drop only if the drag enter was accepted.
            e->acceptProposedAction();
            return true;
        }
    } else if (watched == m_image && event->type() == QEvent::Drop) {
        auto* e = static_cast<QDropEvent*>(event);
        if (e->mimeData() && e->mimeData()->hasFormat(QLatin1String(DragFormat))) {
            const QByteArray text = e->mimeData()->data(QLatin1String(DragFormat));
            auto msg = KelRefPtr<DevTreeDragMsg>::Adopt(new DevTreeDragMsg(0, 0));
            // Zero means the text was read. On any other result the event goes on to the base
            // class and no talk is requested.
            if (msg->LoadJsonString(text.toStdString()) == 0) {
                m_chnName = QString::fromStdString(msg->GetChnName());
                emit sigStartTalk(msg->GetDevId(), msg->GetChnIndex(), msg->IsIpsChan());
                e->acceptProposedAction();
                return true;
            }
        }
    }
    return INFRA::PageBase::eventFilter(watched, event);
}

// An idle tab has m_talkDevId 0, hence the test for 0. Each retry makes these tests again, so
// retrying stops by itself once the talk has ended or belongs to another device.
void PageTwowayAudio::OnDeviceDeleted(uint devId)
{
    if (devId == 0 || !m_talking || devId != m_talkDevId)
        return;
    // A talk still opening (or stopping) cannot be stopped yet; the device is gone all the same,
    // so the talk ends as soon as the engine is through.
    const int state = INFRA::VideoGrid::GetTalkThread()->State();
    if (state == 1 || state == 2) {
        // With this as the context object, the retry is dropped if the page is destroyed first.
        QTimer::singleShot(50, this, [this, devId] { OnDeviceDeleted(devId); });
        return;
    }
    StopTalk();
}

// Static, so the page arrives as context. Notices with a code other than 2104 are ignored.
int PageTwowayAudio::OnTalkNotice(void* context, unsigned code, void* p1, void*, void*)
{
    if (code != 2104 || !context || !p1)
        return 0;
    auto* self = static_cast<PageTwowayAudio*>(context);
    // The code is read before returning and only the number travels in the queued call, so p1 is
    // not used after the notice is over.
    const int failure = static_cast<IKelTalkResult*>(p1)->GetErrorCode();
    // Queued because widgets may be touched only on the UI thread. Waiting here for that thread
    // could deadlock with a detach, which itself waits for the notice to finish.
    QMetaObject::invokeMethod(self, [self, failure] { self->OnTalkFailed(failure); }, Qt::QueuedConnection);
    return 0;
}

void PageTwowayAudio::OnTalkFailed(int code)
{
    // The microphone that went away (or never opened) is named as such.
    if (code == KelMediaError::NoInputDevice)
        Fail(tr("K0803_OpenAudioCaptureFailed"));
    else
        Fail(tr("K10836_TalkFail").arg(code));
    StopTalk();
}

// Changes the flag, the controls and, when switching on, the mute state; it neither opens nor
// stops a talk. Callers do that first and then report the result here.
void PageTwowayAudio::SetTalking(bool on)
{
    m_talking = on;
    m_btnSpeaker->setEnabled(on);
    m_btnMic->setEnabled(on);
    m_sliderSpeaker->setEnabled(on);
    m_sliderMic->setEnabled(on);
    if (on) {
        m_labInfo->setText(QStringLiteral("%1: %2").arg(tr("K6791_ChannelName"), m_chnName));
        m_labTip->setText(tr("K9871_Twowayuse"));
        m_image->SwitchImage(true);
        UpdateTalkButton(true);
        // A talk starts with the computer's microphone and speakers on.
        SetMicMuted(false);
        SetSpeakerMuted(false);
        return;
    }
    m_talkDevId = 0;
    // The name is lost with each return to idle, so every new request sets it again.
    m_chnName.clear();
    m_labInfo->clear();
    m_labTip->clear();
    m_btnTalk->setChecked(false);
    m_image->SwitchImage(false);
    UpdateTalkButton(false);
    // Only the buttons are shown as off. The muted flags and the computer's mute setting stay as
    // they are until the next talk switches both on.
    UpdateSpeakerButton(false);
    UpdateMicButton(false);
}

// Acts on the computer's output through AudioVolumeCtrl. The flag means muted while the slider and
// button take the opposite: muted true gives a disabled slider and an unchecked button.
void PageTwowayAudio::SetSpeakerMuted(bool muted)
{
    m_speakerMuted = muted;
    AudioVolumeCtrl::RenderInstance().SetMute(muted);
    m_sliderSpeaker->setEnabled(!muted);
    UpdateSpeakerButton(!muted);
}

void PageTwowayAudio::SetMicMuted(bool muted)
{
    m_micMuted = muted;
    AudioVolumeCtrl::CaptureInstance().SetMute(muted);
    m_sliderMic->setEnabled(!muted);
    UpdateMicButton(!muted);
}

void PageTwowayAudio::UpdateSpeakerButton(bool on)
{
    m_btnSpeaker->setChecked(on);
    // The tooltip names what the next click will do, not the present state: while sound is on it
    // offers to turn it off.
    m_btnSpeaker->setToolTip(on ? tr("K9853_TurnAudioOff") : tr("K9852_TurnAudioOn"));
}

void PageTwowayAudio::UpdateMicButton(bool on)
{
    m_btnMic->setChecked(on);
    m_btnMic->setToolTip(on ? tr("K9855_TurnMicOff") : tr("K9854_TurnMicOn"));
}

void PageTwowayAudio::UpdateTalkButton(bool on)
{
    m_btnTalk->setChecked(on);
    m_btnTalk->setToolTip(on ? tr("K9873_Twowaystop") : tr("K9872_Twowaystart"));
}

// Only an empty shared record resets the tab; if any talk is recorded, the controls stay as they
// were.
void PageTwowayAudio::showEvent(QShowEvent* event)
{
    // The talk may have been ended elsewhere (the broadcast tab, a live cell).
    if (VMSUtility::GetTalkUrl().first.isEmpty())
        SetTalking(false);
    INFRA::PageBase::showEvent(event);
}
