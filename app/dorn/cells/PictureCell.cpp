#include "PictureCell.h"

#include "AsyncTaskManager.h"
#include "MediaHelper.h"

#include <SightInfra/MultiMessageBox.h>

#include <QCoreApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>

#include <atomic>

namespace {

PictureCell::PicturePicker& Picker()
{
    static PictureCell::PicturePicker picker;
    return picker;
}

QString Tr(const char* key)
{
    return QCoreApplication::translate("PictureCell", key);
}

} // namespace

void PictureCell::SetPicturePicker(PicturePicker picker)
{
    Picker() = std::move(picker);
}

PictureCell::PictureCell(QWidget* parent) : Cell(parent)
{
    static std::atomic<quint64> serials{0};
    m_serial = ++serials;
    m_ctrl = new PictureActionCtrl(this);
    connect(m_ctrl, &PictureActionCtrl::sigCloseWnd, this, &PictureCell::OnCloseWnd);
    connect(m_ctrl, &PictureActionCtrl::sigPacketAlready, this, &PictureCell::OnPacketAlready);
    connect(m_ctrl, &PictureActionCtrl::sigPlayFileDesc, this, &PictureCell::OnPlayFileDesc);
    connect(m_ctrl, &PictureActionCtrl::sigErrorReported, this, &PictureCell::OnErrorReported);
}

PictureCell::~PictureCell()
{
    // A running download stops at once rather than holding the UI thread until it ends.
    m_ctrl->CancelDownloads();
    AsyncTaskManager* tasks = AsyncTaskManager::Instance();
    const QStringList names = TaskNames();
    tasks->CancelList(names);
    tasks->WaitList(names);
    // Frames of fetches that were still queued to this cell.
    QCoreApplication::removePostedEvents(this);
    if (m_frame)
        m_frame->Release();
    m_frame = nullptr;
    delete m_ctrl;
}

QString PictureCell::TaskName(const char* operation) const
{
    return QStringLiteral("%1#%2@%3").arg(QLatin1String(operation)).arg(GetIndex()).arg(m_serial);
}

QStringList PictureCell::TaskNames() const
{
    QStringList names;
    for (const char* op : {"OnPlaybackPic", "OnPlayFirstPic", "OnPlayPrevPic", "OnPlayNextPic", "OnDownloadFile"})
        names << TaskName(op);
    return names;
}

bool PictureCell::StartTask(const QString& name, std::function<int()> work, std::function<void(int)> done)
{
    AsyncTaskManager* tasks = AsyncTaskManager::Instance();
    // Only this cell (on the UI thread) starts tasks of its names, so a name that is free now is
    // free when Run registers it.
    if (tasks->Contains(name))
        return false;
    tasks->Run(name, [work] { return QVariant(work()); }, [done](const QVariant& v) { done(v.toInt()); }, {}, this);
    return true;
}

void PictureCell::Send(unsigned command, const QVariant& value)
{
    if (m_command)
        m_command(command, value);
}

void PictureCell::OpenPictures(const PlaybackRequests& requests)
{
    if (GetState(CellStateBusy) || AsyncTaskManager::Instance()->Contains(TaskName("OnPlaybackPic")))
        return;
    if (GetState(CellStateWorking))
        m_ctrl->Reset();
    PictureActionCtrl* ctrl = m_ctrl;
    const quint64 search = ++m_search;
    StartTask(TaskName("OnPlaybackPic"), [ctrl, requests] { return ctrl->OpenPictures(requests); },
              [this, search](int) {
                  // Stopped meanwhile: the cell stays empty.
                  if (search != m_search)
                      return;
                  SetState(CellStateWorking, true);
                  Send(3002, QVariant(true));
                  update();
              });
}

void PictureCell::PlayPicture(int index, const QString& url)
{
    if (!GetState(CellStateWorking))
        return;
    PictureActionCtrl* ctrl = m_ctrl;
    if (StartTask(TaskName("OnPlaybackPic"), [ctrl, index, url] { return ctrl->PlayFileByUrl(index, url); },
                  [this](int) {
                      SetState(CellStateBusy, false);
                      update();
                  }))
        update();
}

void PictureCell::Step(const char* operation, int (PictureActionCtrl::*step)(), bool reportEnd)
{
    if (!GetState(CellStateWorking))
        return;
    PictureActionCtrl* ctrl = m_ctrl;
    const bool started = StartTask(TaskName(operation), [ctrl, step] { return (ctrl->*step)(); },
                                   [this, reportEnd](int result) {
                                       SetState(CellStateBusy, false);
                                       if (reportEnd && result != 0)
                                           Send(3007, QVariant());
                                       update();
                                   });
    // A refused step leaves nothing behind: the busy bit belongs to the step that runs.
    if (!started)
        return;
    SetState(CellStateBusy, true);
    update();
}

void PictureCell::PlayFirstPicture()
{
    Step("OnPlayFirstPic", &PictureActionCtrl::PlayFirst, false);
}

void PictureCell::PlayNextPicture()
{
    Step("OnPlayNextPic", &PictureActionCtrl::PlayNext, true);
}

void PictureCell::PlayPrevPicture()
{
    Step("OnPlayPrevPic", &PictureActionCtrl::PlayPrev, false);
}

void PictureCell::DownloadPictures()
{
    if (AsyncTaskManager::Instance()->Contains(TaskName("OnDownloadFile")))
        return;
    QVector<PictureListEntry> offered, chosen;
    m_ctrl->GetFileLists(offered);
    const PicturePicker& picker = Picker();
    if (!picker || !picker(offered, &chosen)) {
        for (const PictureListEntry& e : chosen)
            delete e.list;
        return;
    }
    // One list per request index, in ascending order.
    QMap<int, PictureListEntry> byIndex;
    for (const PictureListEntry& e : chosen) {
        if (byIndex.contains(e.index))
            delete byIndex[e.index].list;
        byIndex[e.index] = e;
    }
    QString address;
    if (m_ctrl->GetDownloadAddress(address) != 0) {
        for (const PictureListEntry& e : byIndex)
            delete e.list;
        return;
    }
    auto entries = std::make_shared<QVector<PictureListEntry>>(byIndex.values().toVector());
    struct Owner
    {
        std::shared_ptr<QVector<PictureListEntry>> entries;
        Owner() = default;
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
        ~Owner()
        {
            if (entries)
                for (const PictureListEntry& e : *entries)
                    delete e.list;
        }
    };
    // The task owns the lists; they go with it however it ends (also when it never starts).
    auto owner = std::make_shared<Owner>();
    owner->entries = entries;
    PictureActionCtrl* ctrl = m_ctrl;
    ctrl->ArmDownloads();
    StartTask(TaskName("OnDownloadFile"), [ctrl, owner, address] { return ctrl->DownloadFiles(*owner->entries, address); },
              [address](int result) {
                  for (const QString& part : address.split(QLatin1Char('&'))) {
                      if (part.startsWith(QLatin1String("pathname="))) {
                          const QString folder = QString::fromUtf8(QByteArray::fromPercentEncoding(part.mid(9).toUtf8()));
                          // The notice shows the folder of the file it is given: a path into the folder.
                          MediaHelper::NotifyDownloadResult(result != 0, folder + QLatin1Char('/'));
                          break;
                      }
                  }
              });
}

int PictureCell::GetPictureFiles(QVector<PictureListEntry>& files)
{
    if (!GetState(CellStateWorking))
        return -1;
    m_ctrl->GetFileLists(files);
    return 0;
}

void PictureCell::Stop()
{
    // A search that has not begun yet is dropped; one that runs finds its result unwanted.
    ++m_search;
    AsyncTaskManager::Instance()->Cancel(TaskName("OnPlaybackPic"));
    m_ctrl->Stop();
}

void PictureCell::PaintContent(QPainter* painter, const QRect& inner)
{
    painter->fillRect(inner, painter->background());
    painter->setPen(Qt::white);
    const QFontMetrics metrics = painter->fontMetrics();
    const QPoint centre = inner.center();
    auto centred = [&](const QString& text) {
        painter->drawText(centre.x() - metrics.horizontalAdvance(text) / 2, centre.y(), text);
    };
    if (GetState(CellStateBusy))
        centred(Tr("K3519_DownloadWaiting"));
    else if (!m_picture.isNull()) {
        if (m_status != 0)
            centred(Tr("K3522_MsgDownloadFileErr"));
        else
            painter->drawPixmap(inner, m_picture);
    }
}

void PictureCell::OnCloseWnd()
{
    m_status = 0;
    if (m_frame)
        m_frame->Release();
    m_frame = nullptr;
    m_picture = QPixmap();
    SetState(CellStateBusy, false);
    SetState(CellStateWorking, false);
    update();
}

void PictureCell::OnPacketAlready(int status, CPacket* packet)
{
    // A fetch that ends after a reset shows nothing in the emptied cell.
    if (!GetState(CellStateWorking)) {
        if (packet)
            packet->Release();
        return;
    }
    m_status = status;
    if (m_frame)
        m_frame->Release();
    m_frame = packet;
    if (!packet)
        return;
    const QImage image = QImage::fromData(static_cast<const uchar*>(packet->FrameGetData()), int(packet->FrameGetLength()));
    if (!image.isNull())
        m_picture = QPixmap::fromImage(image.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation));
    update();
}

void PictureCell::OnPlayFileDesc(int index, QString url)
{
    Send(3004, QVariantList{index, url});
}

// Fills the next place of a text; a text without one (no translation loaded) gets the value
// appended, so that nothing of the message is lost.
static QString Fill(const QString& text, const QString& value)
{
    static const QRegularExpression place(QStringLiteral("%\\d"));
    return text.contains(place) ? text.arg(value) : text + QLatin1Char(' ') + value;
}

void PictureCell::OnErrorReported(int code, QString name)
{
    QString text = QStringLiteral("%1");
    switch (code) {
    case 0:
        return;
    case 1002:
        text = Fill(text.arg(Tr("K10536_DeviceOffline")), name);
        break;
    case 3001:
        text = text.arg(Tr("K1006_OprNotSupport"));
        break;
    case -11:
        text = Fill(text.arg(Tr("K10554_NoPicture")), name);
        break;
    case -10:
        text = Fill(text.arg(Tr("K10534_NotSupportType")), name);
        break;
    default:
        text = Fill(Fill(text.arg(Tr("K10545_SearchPicFailed")), name), QString::number(code));
        break;
    }
    INFRA::MultiMessageBox::Instance();
    INFRA::MultiMessageBox::Notify(Tr("K6404_OperationFail"), text, 1);
}
