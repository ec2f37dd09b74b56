/*
 * Finds the recording of an event and puts it into the download queue. Prepare fetches the device
 * through the base class and asks for a format, OnProcess fills m_files, and AfterProcess makes
 * the target folder, queues the files, starts the queue when it is idle and emits the start
 * signal. EventVideoDownload2 changes only the folder. The receiver of the signal is shared by all
 * downloads and is read in the constructor.
 */
#include "eventcenter/EventVideoDownload.h"

#include "download/DownloadRecManager.h"
#include "playback/RecordClipDialog.h"
#include "playback/RecordClipRange.h"

#include <KelFSBase/KelFSBase.h>
#include <Platform/Platform.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QPointer>

namespace {

// Guarded, so a receiver that goes away is not called afterwards.
QPointer<QObject>& Receiver()
{
    static QPointer<QObject> receiver;
    return receiver;
}

// The folder goes into the target as its local 8-bit text in a 512-byte buffer: a longer one
// is refused, never cut.
constexpr int kMaxFolderBytes = 511;


} // namespace

void EventVideoDownload::SetDownloadReceiver(QObject* receiver)
{
    if (receiver)
        Receiver() = receiver;
}

QObject* EventVideoDownload::GetDownloadReceiver()
{
    return Receiver().data();
}

EventVideoDownload::EventVideoDownload(IVMSEvent* event) : EventVideoOPT(event)
{
    if (QObject* receiver = Receiver().data()) {
        // Receivers declare the signal with the same signature; one without it is not wired.
        if (receiver->metaObject()->indexOfSignal("signalDownLoadStar(long,uint,const char*,const char*)") >= 0)
            connect(this, SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)), receiver,
                    SIGNAL(signalDownLoadStar(long, uint, const char*, const char*)));
    }
}

int EventVideoDownload::CheckPermission()
{
    return CheckRight(13);
}

int EventVideoDownload::Prepare()
{
    int r = EventVideoOPT::Prepare();
    // On failure or a cancelled dialog the device reference is dropped, so m_device is held only
    // when Prepare succeeds.
    if (r != 0) {
        m_device.Reset();
        return r;
    }
    RecordClipRange range;
    CKelTime start;
    start.SetTimeMS(m_event->GetTimeS());
    CKelTime end;
    end.SetTimeMS(m_event->GetTimeE());
    range.SetStartTime(start);
    range.SetEndTime(end);
    // The dialog is given the address of range, which is declared first and therefore outlives it.
    RecordClipDialog dialog(nullptr, 0);
    dialog.SetClipDesc(&range);
    dialog.LoadRange();
    // Only a dialog result of 1 goes on; any other becomes -1, and Run then stops before the
    // search.
    r = RunDialog(&dialog, INFRA::ShowAppModal) == 1 ? 0 : -1;
    if (r != 0)
        m_device.Reset();
    m_format = dialog.GetFormat();
    return r;
}

int EventVideoDownload::OnProcess(void*)
{
    // IoT and "onvif" devices are searched with their kind's own search (SearchRecords).
    SearchRecords();
    // The search's own code is dropped and the list decides: if files were found before an error,
    // they are still downloaded.
    return m_files->IsEmpty() ? -1 : 0;
}

QString EventVideoDownload::TargetFolder() const
{
    const QString base = DornConfiguration::GetDornConfig()->GetFileOption().GetRecordPath();
    if (base.isEmpty())
        return Platform::LocalFolder(QStringLiteral("c:/Record/Cut/"));
    return base + QStringLiteral("/Cut");
}

QString EventVideoDownload2::TargetFolder() const
{
    return m_saveDir.isEmpty() ? Platform::LocalFolder(QStringLiteral("C:/Video/")) : m_saveDir;
}

QByteArray EventVideoDownload::TargetFor(const QString& folder) const
{
    QByteArray out("filew://local/type=rec&format=");
    out += m_format == 1 ? "dav" : (m_format == 2 ? "avi" : "mp4");
    out += "&merge=true";
    out += "&pathname=" + KelLocalTarget::Escape(folder.toLocal8Bit());
    return out;
}

bool EventVideoDownload::MakeTargetUri(QByteArray& out)
{
    out.clear();
    const QString folder = TargetFolder();
    // The limit counts bytes after the conversion, so a path with multi-byte characters reaches it
    // with fewer than 511 characters.
    if (folder.toLocal8Bit().size() > kMaxFolderBytes)
        return false;
    // mkpath also creates missing parent folders.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    out = TargetFor(folder);
    return true;
}

int EventVideoDownload::AfterProcess(int result)
{
    if (result != 0) {
        INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K3585_NoRecord"), 1, QStringLiteral("#"));
        FinishRun();
        return result;
    }
    DownloadRecManager* manager = DownloadRecManager::GetInstance();
    const int devId = int(m_event->GetDevID());
    const unsigned channel = unsigned(m_event->GetChnID());
    QByteArray target;
    if (!MakeTargetUri(target)) {
        // Nothing is queued that could never run.
        INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"), QMessageBox::Ok);
        FinishRun();
        return 0;
    }
    manager->AddSingleTask(m_files, devId, int(channel), m_format, 0);
    const QByteArray key = m_device->GetAccessKey().toUtf8();
    // While another task is running, this one just stays in the queue; only an idle queue is
    // started here. A negative result from StartDown ends the run without the start signal.
    if (!manager->HasRunningTask()) {
        if (manager->StartDown(devId, channel, target.constData(), key.constData(), 0) < 0) {
            INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"), QMessageBox::Ok);
            FinishRun();
            return 0;
        }
    }
    // Both pointers refer to byte arrays local to this method, so a slot that needs the text later
    // must copy it before it returns.
    emit signalDownLoadStar(long(devId), channel, target.constData(), key.constData());
    FinishRun();
    return result;
}
