// The live page's instant playback: the cell's recent records searched on a worker, and the
// cell turned to play them back and to live again.
#include "preview/PagePreview.h"
#include "core/DornLogging.h"
#include "preview/PagePreviewSupport.h"

#include "preview/InstantPlaybackControlBar.h"
#include "preview/SubWinToolbar.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelCore/KelPlayer.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/VMSDataTypes.h>

#include <SightInfra/BusyLoading.h>
#include <SightInfra/MultiMessageBox.h>
#include <SightInfra/VideoPanel.h>

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QThread>

using PreviewSupport::Server;
using PreviewSupport::Tr;
using PreviewSupport::DeviceOf;

namespace {

// Puts "/authen=<user>&<password>" before "/cloudid=": an "/authen=" part before it is
// replaced, one after it leaves the URI as it is.
QByteArray WithAuthen(const QByteArray& uri, const QByteArray& user, const QByteArray& password)
{
    const int cloud = uri.indexOf("/cloudid=");
    if (cloud < 0)
        return uri;
    const QByteArray part = "/authen=" + user + "&" + password;
    const int authen = uri.indexOf("/authen=");
    if (authen > cloud)
        return uri;
    if (authen >= 0)
        return uri.left(authen) + part + uri.mid(cloud);
    return uri.left(cloud) + part + uri.mid(cloud);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Instant playback

void PagePreview::OnInstantPlayback(INFRA::VideoGrid* cell)
{
    if (!cell)
        return;
    if (gridToolBar && gridToolBar->isVisible() && gridToolBar->Grid() != cell)
        return;
    if (cell->IsPlayback()) {
        if (auto* bar = qobject_cast<InstantPlaybackControlBar*>(cell->GetInstantBar()))
            bar->OnClose();
        return;
    }
    videoPanel->SetCurrentGrid(cell->Index());
    instantMenu->popup(QCursor::pos());
}

void PagePreview::onInstantMenuTriggeredPanel(QAction* action)
{
    INFRA::VideoGrid* cell = videoPanel->GetCurrentVideoGrid();
    if (!action || !cell || !cell->GetGridData())
        return;
    instantSpan = action->data().toInt() > 0 ? action->data().toInt() : 30;
    // The record, span and fisheye state are taken now, on the UI thread.
    const IVMSDataPanelGrid record = *cell->GetGridData();
    const bool fisheye = cell->IsFisheye();
    const int mode = cell->GetFisheyeDewarpMode();
    const int span = instantSpan;
    INFRA::BusyLoading::run(cell, [this, cell, record, fisheye, mode, span] {
        return SearchInstantRecords(this, cell, record, fisheye, mode, span);
    });
}

int PagePreview::OnRecordSearch(INFRA::VideoGrid* cell)
{
    IVMSDataPanelGrid* r = cell ? cell->GetGridData() : nullptr;
    if (!r)
        return -1;
    return SearchInstantRecords(this, cell, *r, cell->IsFisheye(), cell->GetFisheyeDewarpMode(), instantSpan);
}

// The search itself, on the busy-loading worker: it only takes what the UI thread read and
// answers by queued calls and signals, so a page that waits for it never waits on itself.
int PagePreview::SearchInstantRecords(PagePreview* page, INFRA::VideoGrid* cell, IVMSDataPanelGrid record, bool fisheye,
                                      int mode, int span)
{
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    const int got = DornGetDev(Server(), unsigned(record.GetDevID()), dev.Get());
    if (got != 0)
        return got;
    // Each search fills its own list; the page takes it on the UI thread.
    auto files = std::make_shared<CKelFileDescList>(true);
    IKelFSSearchParam param(1);
    CKelTime end;
    end.FillCurrentTime(false);
    CKelTime start = end;
    start -= span;
    param.SetTimeS(start);
    param.SetTimeE(end);
    const int chn = record.GetChanIndex();
    const uint64_t bit = chn >= 1 ? uint64_t(1) << ((chn - 1) % 64) : 0;
    if (chn >= 1 && chn <= 64)
        param.SetChannelMask(0, bit);
    else if (chn <= 128)
        param.SetChannelMaskEx128(0, bit);
    else if (chn <= 192)
        param.SetChannelMaskEx192(0, bit);
    else if (chn <= 256)
        param.SetChannelMaskEx256(0, bit);
    param.SetStreamType(0);
    param.SetRecordType(0xFFFF);
    // The access key opens the device twice over; a device without one is opened with its
    // account, as the media engine takes it in the key's place.
    const QByteArray key = dev->GetAccessKey().toUtf8();
    const QByteArray key1 = key.isEmpty() ? dev->GetUser().toUtf8() : key;
    const QByteArray key2 = key.isEmpty() ? dev->GetPwd().toUtf8() : key;
    QString address = dev->GetDeviceURL();
    if (address.isEmpty())
        address = QStringLiteral("%1://%2:%3/")
                      .arg(dev->GetProtocal().isEmpty() ? QStringLiteral("vesk") : dev->GetProtocal().toLower(), dev->GetAddress())
                      .arg(dev->GetIPPort());
    int rc = KelMediaSearch(address.toUtf8().constData(), &param, files.get(), 0, key1.constData(), key2.constData());
    if (rc != 0 || files->IsEmpty()) {
        files->RemoveAll();
        const QByteArray cuid = dev->GetCUID(chn).left(19).toUtf8();
        param.AddCUID(cuid.constData());
        CKelString recorder;
        DornRECGetDeviceURL(Server(), dev->GetID(), recorder);
        rc = KelMediaSearch(recorder.GetBuffer(), &param, files.get(), 0, "", "");
        if (rc == 0 && files->IsEmpty())
            rc = -3;
    }
    if (rc == 0) {
        // The media engine needs the credentials of a camera reached through the cloud.
        for (int i = 0; i < files->GetCount(); ++i) {
            CKelFileDesc* f = files->GetAt(i);
            QByteArray uri = f->GetUri().ToByteArray();
            QString pwd;
            if (dev->GetSubDevPwd() && dev->CheckSubDevList(f->GetChannelNum() + 1, false, &pwd) && !pwd.isEmpty())
                uri = WithAuthen(uri, dev->GetUser().toUtf8(), pwd.toUtf8());
            else if (dev->GetCloud() != 0 && dev->GetCloudLoginType() != 4)
                uri = WithAuthen(uri, dev->GetUser().toUtf8(), dev->GetPwd().toUtf8());
            f->SetUri(CKelString(uri.constData()));
        }
    }
    // Queued before the answers, so the list is the page's when the result arrives.
    QMetaObject::invokeMethod(page, [page, files] { page->recordSearchResult = std::make_unique<CKelFileDescList>(*files); },
                              Qt::QueuedConnection);
    emit page->sigStopPreview(cell, rc);
    if (QThread::currentThread() != page->thread())
        QThread::msleep(100);
    emit page->sigInstantPlayback(cell, rc, fisheye, uint(mode));
    return rc;
}

void PagePreview::OnStopPreview(INFRA::VideoGrid* cell, int result)
{
    if (!cell || result != 0 || !videoPanel || videoPanel->GetIndexGrid(cell->Index(), false) != cell)
        return;
    cell->StopPlay(true);
    cell->SetErr(0);
    cell->RefreshGrid();
}

void PagePreview::OnSearchResult(INFRA::VideoGrid* cell, int result, bool fisheye, uint mode)
{
    if (!cell || !videoPanel || videoPanel->GetIndexGrid(cell->Index(), false) != cell)
        return;
    IVMSDataPanelGrid* r = cell->GetGridData();
    if (!r)
        return;
    if (result != 0 || !recordSearchResult || recordSearchResult->IsEmpty()) {
        cell->SetIsPlayback(false);
        INFRA::MultiMessageBox::Notify(Tr("K2356_Fail"), Tr("K9534_InstantPlayback_failed").arg(r->GetName()), 1);
        cell->OnRefresh(true);
        return;
    }
    auto dev = DeviceOf(unsigned(r->GetDevID()));
    if (!dev)
        return;
    CKelTime start;
    start.FillCurrentTime(false);
    start -= instantSpan;
    videoPanel->CreatePlayerWnd(cell->Index());
    QWidget* window = videoPanel->GetPlayerWnd(cell->Index());
    KEL_TASK task = nullptr;
    KEL_PLAYER player = nullptr;
    const QByteArray key = dev->GetAccessKey().toUtf8();
    int rc = KelPlayerTaskCreate(&task, 128);
    if (rc == 0)
        rc = KelPlayerCreate(&player, KelPlayerWindow(window), task);
    if (rc == 0) {
        if (fisheye)
            cell->DelegatePainting(player);
        cell->SetStop(false);
        cell->SetIsPlayback(true);
        rc = KelPlayerOpenFile(player, recordSearchResult.get());
    }
    if (rc == 0)
        rc = KelPlayerSetKey(player, key.constData(), key.constData(), key.constData());
    if (rc == 0)
        rc = KelPlayerStart(player);
    if (rc == 0)
        rc = KelPlayerSeekTime(player, start);
    if (rc == 0)
        rc = KelPlayerSetPlayBackMode(player, 1);
    // The player keeps its own clock once it runs: the task is not needed beyond the start.
    KelPlayerTaskDelete(task);
    if (rc != 0) {
        // A failed step closes what it made and gives the cell back to live video.
        cell->DelegatePainting(nullptr);
        KelPlayerDelete(player);
        cell->SetIsPlayback(false);
        INFRA::MultiMessageBox::Notify(Tr("K2356_Fail"), Tr("K9534_InstantPlayback_failed").arg(r->GetName()), 1);
        cell->OnRefresh(true);
        return;
    }
    auto* bar = qobject_cast<InstantPlaybackControlBar*>(cell->GetInstantBar());
    if (!bar) {
        bar = new InstantPlaybackControlBar(cell);
        bar->setObjectName(QStringLiteral("instantBar"));
        cell->SetInstantBar(bar);
    }
    bar->StopPlayer();
    bar->LoadRecordFiles(*recordSearchResult);
    bar->SetPlayer(player);
    cell->ShowInstantBar(true);
    if (fisheye)
        cell->SetFisheyeDewarpMode(int(mode));
}
