// Playback around a face hit and the export of hits.
#include "smart/FaceSmartSearch.h"

#include "devices/DeviceUrls.h"
#include "smart/face/VMSFaceSearch.h"
#include "smart/face/exportThread.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelPlayer.h>
#include <KelCore/KelSearch.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/ComboBox.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/TableWidget.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoPanel.h>
#include <SightInfra/progressWidget.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtConcurrent>

Q_DECLARE_LOGGING_CATEGORY(lcFaceSearch)

namespace {

DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// The device's access URL with its account (held in memory only, never logged).
CKelString DeviceUrlOf(unsigned id)
{
    auto data = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Handle(), 257, id));
    auto* dev = dynamic_cast<IVMSDataDEV*>(data.Get());
    if (!dev)
        return CKelString();
    return CKelString(CgiUrlWithAccount(dev->GetDeviceURL().toUtf8(), dev->GetUser(), dev->GetPwd()).constData());
}

} // namespace

bool FaceSmartSearch::IsSearchedChannel(const FaceHitRef& hit) const
{
    if (!hit)
        return false;
    const int channel = hit->Channel(m_resultMode);
    return channel >= 0 && channel < 64 && (m_search->GetSearchedMask() & (quint64(1) << channel));
}

bool FaceSmartSearch::PlayHit(const FaceHitRef& hit)
{
    m_playTimer->stop();
    if (!hit || !IsSearchedChannel(hit))
        return false;
    const int channel = hit->Channel(m_resultMode);
    const QDateTime at = hit->Time(m_resultMode);
    m_ui.btnPause->hide();
    m_ui.btnPlay->show();
    m_ui.btnPlay->setEnabled(false);
    m_ui.btnStop->setEnabled(false);
    if (m_player) {
        KelPlayerListen(m_player, 0);
        KelPlayerStop(m_player);
        KelPlayerClose(m_player);
    }
    m_playParam.Clear();
    m_playParam.SetMediaType(1);
    m_playStart = CKelTime(at.addMSecs(-10000));
    m_playEnd = CKelTime(at.addMSecs(-10000 + 20000));
    m_playParam.SetTimeS(m_playStart);
    m_playParam.SetTimeE(m_playEnd);
    m_playParam.SetStreamType(0);
    m_playParam.SetChannelMask(0, quint64(1) << channel);
    m_playParam.SetRecordType(0xffff);
    const CKelString url = DeviceUrlOf(m_search->GetDeviceId());
    if (url.IsEmpty())
        return false;
    m_playFiles.RemoveAll();
    // The device answers over the network: the search runs off the UI thread and its end
    // comes back queued.
    IKelFSSearchParam param = m_playParam;
    auto* found = new CKelFileDescList(true);
    QPointer<FaceSmartSearch> self(this);
    auto future = QtConcurrent::run([url, param, found]() mutable {
        KelMediaSearch(url.GetBuffer(), &param, found, 0, nullptr, nullptr);
    });
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, found] {
        watcher->deleteLater();
        for (int i = 0; i < found->GetCount(); ++i)
            m_playFiles.AddCopy(*found->GetAt(i));
        delete found;
        emit SigMediaSearchEnd();
    });
    watcher->setFuture(future);
    return true;
}

void FaceSmartSearch::OnMediaSearchEnd()
{
    if (m_playFiles.GetCount() == 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K8321_NoMatchData"), QMessageBox::Ok);
        return;
    }
    INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0);
    if (m_player) {
        if (cell) {
            cell->DelegatePainting(nullptr);
            cell->OnStopPlay(m_player);
        }
        KelPlayerStop(m_player);
        KelPlayerClose(m_player);
        KelPlayerDelete(m_player);
        m_player = nullptr;
    }
    if (m_playTask)
        KelPlayerTaskDelete(m_playTask);
    m_playTask = nullptr;
    KelPlayerTaskCreate(&m_playTask, 1);
    m_panel->CreatePlayerWnd(0);
    QWidget* window = m_panel->GetPlayerWnd(0);
    cell = m_panel->GetIndexGrid(0);
    if (!window || !cell || KelPlayerCreate(&m_player, KelPlayerWindow(window), m_playTask) != 0) {
        m_player = nullptr;
        return;
    }
    // The opened recordings are cut to the window, so that playing from their beginning plays
    // from 10 s before the hit.
    for (int i = 0; i < m_playFiles.GetCount(); ++i) {
        CKelFileDesc* d = m_playFiles.GetAt(i);
        if (d->GetTimeS().GetTimeMS() < m_playStart.GetTimeMS())
            d->SetTimeS(m_playStart);
        if (d->GetTimeE().GetTimeMS() > m_playEnd.GetTimeMS())
            d->SetTimeE(m_playEnd);
    }
    if (KelPlayerOpenFile(m_player, &m_playFiles) != 0) {
        KelPlayerDelete(m_player);
        m_player = nullptr;
        return;
    }
    VMSUtility::SetEnableHWDecoder(m_player);
    if (KelPlayerStart(m_player) != 0) {
        KelPlayerClose(m_player);
        KelPlayerStop(m_player);
        KelPlayerDelete(m_player);
        m_player = nullptr;
        return;
    }
    KelPlayerSetDisplayScale(m_player, 2, 1.0f);
    if (KelPlayerSeekTime(m_player, nullptr) != 0) {
        KelPlayerStop(m_player);
        KelPlayerClose(m_player);
        KelPlayerDelete(m_player);
        m_player = nullptr;
        return;
    }
    KelPlayerListen(m_player, 1);
    cell->SetStop(false);
    cell->DelegatePainting(m_player);
    // The player paints the cell from now on; the view stops filling it (stopping clears it).
    cell->GetPlayView()->SetHaveVideo(true);
    m_paused = false;
    m_ui.btnPlay->hide();
    m_ui.btnPause->show();
    m_ui.btnPause->setEnabled(true);
    m_ui.btnStop->setEnabled(true);
    m_playTimer->start(800);
    m_ui.sliderPlay->setMinimum(int(m_playStart.GetTime()));
    m_ui.sliderPlay->setMaximum(int(m_playEnd.GetTime()));
    m_ui.sliderPlay->setValue(int(m_playStart.GetTime()));
}

void FaceSmartSearch::OnPlayBackTimeout()
{
    if (!m_player)
        return;
    unsigned state = 0;
    KelPlayerGetState(m_player, &state);
    CKelTime now;
    // The window ends 10 s after the hit even where the recording goes on.
    const bool past = KelPlayerGetPlaybackTime(m_player, &now) == 0 && now.GetTimeMS() >= m_playEnd.GetTimeMS();
    if ((state & 0x20) || (state & 0x01) || past) {
        KelPlayerListen(m_player, 0);
        INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0, false);
        if (cell) {
            cell->DelegatePainting(nullptr);
            cell->OnStopPlay(m_player);
        }
        KelPlayerStop(m_player);
        KelPlayerClose(m_player);
        KelPlayerDelete(m_player);
        m_player = nullptr;
        m_ui.btnPause->hide();
        m_ui.btnPlay->show();
        m_ui.btnPlay->setEnabled(true);
        m_ui.btnStop->setEnabled(false);
        m_ui.sliderPlay->setMinimum(0);
        m_ui.sliderPlay->setValue(0);
        m_paused = false;
        m_playTimer->stop();
        return;
    }
    if (now.GetTimeMS() > 0)
        m_ui.sliderPlay->setValue(int(now.GetTime()));
}

void FaceSmartSearch::OnPlay()
{
    if (m_paused && m_player) {
        KelPlayerResume(m_player);
        m_paused = false;
    } else {
        FaceHitRef hit;
        if (m_viewSwitch->checkedId() == 1) {
            const QList<QTableWidgetItem*> selected = m_ui.listResult->selectedItems();
            if (!selected.isEmpty())
                hit = HitOf(selected.first());
        } else {
            const QList<QListWidgetItem*> selected = m_ui.listWidget->selectedItems();
            if (!selected.isEmpty())
                hit = HitOf(selected.first());
        }
        if (!hit)
            return;
        PlayHit(hit);
    }
    m_ui.btnPlay->hide();
    m_ui.btnPause->show();
    m_ui.btnPause->setEnabled(true);
    m_ui.btnStop->setEnabled(true);
}

void FaceSmartSearch::OnPause()
{
    m_ui.btnPause->hide();
    m_ui.btnPlay->show();
    m_ui.btnPlay->setEnabled(true);
    if (m_player) {
        KelPlayerPause(m_player);
        KelPlayerRefresh(m_player, m_panel->GetPlayerWnd(0), 0);
    }
    m_paused = true;
}

void FaceSmartSearch::StopPlayback()
{
    m_playTimer->stop();
    m_ui.btnPause->hide();
    m_ui.btnPlay->show();
    m_ui.btnPlay->setEnabled(true);
    m_ui.btnStop->setEnabled(false);
    if (m_player) {
        if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(0, false)) {
            cell->DelegatePainting(nullptr);
            cell->OnStopPlay(m_player);
        }
        KelPlayerListen(m_player, 0);
        KelPlayerStop(m_player);
        KelPlayerClose(m_player);
        KelPlayerDelete(m_player);
    }
    m_player = nullptr;
    m_paused = false;
    m_ui.sliderPlay->setMinimum(0);
    m_ui.sliderPlay->setValue(0);
}

void FaceSmartSearch::on_doubleClickedListWidgetItem(QListWidgetItem* item)
{
    PlayHit(HitOf(item));
}

void FaceSmartSearch::on_doubleClickedTableListItem(QTableWidgetItem* item)
{
    PlayHit(HitOf(item));
}

// --- Export -----------------------------------------------------------------------------------

void FaceSmartSearch::OnExport(bool all)
{
    if (m_hits.isEmpty())
        return;
    FaceHitList hits;
    if (all) {
        hits = m_hits;
    } else {
        // Each hit once, in ticking order.
        for (const FaceHitRef& hit : m_selection)
            if (!hits.contains(hit))
                hits.append(hit);
        if (hits.isEmpty()) {
            INFRA::MessageBox::Warning(this, QString(), tr("K8324_PleaseSelectFileToExport"), QMessageBox::Ok);
            return;
        }
    }
    const int kinds = (m_ui.checkBox_Pic->isChecked() ? 1 : 0) + (m_ui.checkBox_Rec->isChecked() ? 1 : 0);
    if (kinds == 0) {
        INFRA::MessageBox::Warning(this, QString(), tr("K8325_SelectExport"), QMessageBox::Ok);
        return;
    }
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), QString(), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;
    StartExportTo(hits, folder);
}

bool FaceSmartSearch::StartExportTo(const FaceHitList& hits, const QString& folder)
{
    const int kinds = (m_ui.checkBox_Pic->isChecked() ? 2 : 0) | (m_ui.checkBox_Rec->isChecked() ? 1 : 0);
    const int total = hits.size() * ((kinds & 2 ? 1 : 0) + (kinds & 1 ? 1 : 0));
    if (total == 0)
        return false;
    const CKelString url = DeviceUrlOf(m_search->GetDeviceId());
    if (url.IsEmpty())
        return false;
    // A clip needs the download right on its channel.
    quint64 clipMask = m_search->GetSearchedMask();
    for (const auto& right : m_searchedRights)
        if (!INFRA::VMSPermWidget::VerifyUserPermission(13, __AolAct{1, right.channelId, right.groupId, 0}, nullptr))
            clipMask &= ~(quint64(1) << right.channelIndex);
    m_export->StartExport(hits, m_resultMode, folder, url, kinds, m_ui.comboBox_recType->currentData().toInt(),
                          m_search->GetSearchedMask(), clipMask);
    if (!m_progress) {
        m_progress = new progressWidget(this);
        m_progress->setFixedSize(400, 220);
    }
    m_progress->setRange(total);
    m_progress->setValue(0);
    m_progress->setCounts(0, 0);
    m_progress->setType(0);
    m_progress->SetTitle(tr("K3723_Export"));
    m_progress->exec(1);
    m_export->RequestStop();
    m_export->ThreadStop();
    return true;
}

void FaceSmartSearch::ExportProgress(bool end, int success, int fail)
{
    if (!m_progress)
        return;
    m_progress->setValue(success + fail);
    m_progress->setCounts(success, fail);
    if (end)
        m_progress->end();
}
