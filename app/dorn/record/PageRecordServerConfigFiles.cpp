// Recording-server dialog: the record-file search on the server and the download of a record
// file through the client's download queue.
#include "PageRecordServerConfig.h"

#include "ui_PageRecordServerConfig.h"

#include "RecordClipDialog.h"
#include "RecordClipRange.h"
#include "VMRFileDesc.h"
#include "RecordServerPages.h"
#include "VMRRecordFileModel.h"

#include "DownloadRecManager.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelFSBase/KelFSBase.h>
#include <Platform/Platform.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kTimeoutMs = 5000;
// A target folder must leave room for a file name under the platform's path limit; a longer
// one is refused rather than cut, so that no file lands in a shorter folder than asked.
constexpr int kMaxTargetFolderBytes = 4096 - 256;


CKelTime TimeOf(const QDateTime& dt)
{
    QDateTime whole = dt;
    whole.setTime(QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
    return CKelTime(whole);
}

} // namespace

QString PageRecordServerConfig::DownloadFolder()
{
    const QString base = DornConfiguration::GetDornConfig()->GetFileOption().GetRecordPath();
    if (base.isEmpty())
        return Platform::LocalFolder(QStringLiteral("c:/Record/Orvo"));
    return Platform::LocalFolder(base + QStringLiteral("/Orvo"));
}

QByteArray PageRecordServerConfig::DownloadTarget(int format)
{
    const QByteArray folder = DownloadFolder().toLocal8Bit();
    if (folder.isEmpty() || folder.size() > kMaxTargetFolderBytes)
        return QByteArray();
    QByteArray target("filew://local/type=rec");
    switch (format) {
    case 3: target += "&format=mp4"; break;
    case 1: target += "&format=dav"; break;
    case 2: target += "&format=avi"; break;
    case 4: target += "&format=jpg"; break;
    default: break;
    }
    // The folder is the last item and runs to the end of the target.
    target += "&pathname=" + KelLocalTarget::Escape(folder);
    return target;
}

void PageRecordServerConfig::FillSearchRequest(const QDateTime& start, const QDateTime& end, int stream,
                                               const QByteArray& cuid, IKelFSSearchParam& request)
{
    request.SetTimeS(TimeOf(start));
    request.SetTimeE(TimeOf(end));
    request.SetChannelMask(stream, 0xffff);
    request.SetMediaType(1);
    request.SetRecordType(0xffff);
    request.SetStreamType(stream);
    if (!cuid.isEmpty())
        request.AddCUID(cuid.constData());
}

int PageRecordServerConfig::SearchRecordFiles(const QDateTime& start, const QDateTime& end, int stream,
                                              const QByteArray& cuid, IVMSList*& found)
{
    IKelFSSearchParam request(1);
    FillSearchRequest(start, end, stream, cuid, request);
    CKelString url;
    if (GetServerUrl(url) != 0)
        return -1;
    PellRecGetFileInfo(url.GetBuffer(), &request, &found, kTimeoutMs);
    return found && found->GetCount() > 0 ? 0 : -1;
}

void PageRecordServerConfig::OnDownload(int row)
{
    m_downloads = DownloadRecManager::GetInstance();
    VMSDataModel* rows = m_pages->Model(RecordServerPages::RecordFileTable);
    auto* file = VMSDataCast<IOrvoFileInfoAV>(rows ? rows->GetRowData(row) : nullptr);
    if (!file)
        return;
    CKelFileDescList files(true);
    auto* desc = new CKelFileDesc;
    RecordFileDesc(file, desc);
    files.Add(desc);

    RecordClipRange range;
    RecordClipDialog dialog(nullptr, 0);
    dialog.SetClipDesc(&range);
    dialog.LoadRange();
    if (dialog.exec(INFRA::ShowAppModal) != 1)
        return;
    const int format = dialog.GetFormat();

    // The target folder is made before anything is queued, so that a folder that cannot be
    // made leaves no task behind that could never run.
    const QByteArray target = DownloadTarget(format);
    const QString folder = DownloadFolder();
    if (target.isEmpty() || (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) || !QFileInfo(folder).isDir()) {
        INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"), QMessageBox::Ok);
        return;
    }
    if (m_downloads->AddSingleTask(&files, 0, 0, format, 0) != 0)
        return;
    INFRA::NotifierManager::instance()->notify(tr("K4712_Success"), tr("K3587_JoinDownloadQueueSuccess"), 0,
                                               QStringLiteral("#"));
    if (m_downloads->HasRunningTask()) {
        emit signalDownLoadStar(0, 0, target.constData(), "");
        return;
    }
    if (m_downloads->StartDown(0, 0, target.constData(), "", 0) < 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K3522_MsgDownloadFileErr"), QMessageBox::Ok);
        return;
    }
    emit signalDownLoadStar(0, 0, target.constData(), "");
}
