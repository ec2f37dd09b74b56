// The classic playback page's windows: assigning channels and groups, opening at a time,
// closing, layouts and the 1000 ms tick.
#include "PagePlayback.h"

#include "CDisplayManager.h"
#include "RecordSearch.h"
#include "SearchManager.h"
#include "VMSDataPBGrid.h"
#include "VideoPanelPlayback.h"
#include "WidgetResult.h"
#include "core/DornLogging.h"
#include "preview/PagePreview.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PreviewDragDropMSg.h>
#include <SightInfra/TimeBar2.h>
#include <SightInfra/VMSPermWidget.h>
#include <SightInfra/VMSUtility.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSet>
#include <QSlider>
#include <QStackedWidget>
#include <QTime>

#include <algorithm>

namespace {

// Asks the application object on each call instead of keeping the handle; while there is no
// application object the result is null.
DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

void toast(const QString& title, const QString& text)
{
    INFRA::NotifierManager::instance()->notify(title, text, 1, QStringLiteral("#"));
}

// Drops the date and the milliseconds: 13:05:10 gives (13 * 60 + 5) * 60 + 10 = 47110. OnTimer
// feeds the time bar with this value.
int secondOfDay(const CKelTime& t)
{
    return (t.GetHour() * 60 + t.GetMinute()) * 60 + t.GetSecond();
}

} // namespace

// Keeps midnight of the day. Only the date part matters later, because TimeOfSearchDay overwrites
// the clock part of its copy.
void PagePlayback::SetSearchDay(int year, int month, int day)
{
    m_searchDay = CKelTime(QDateTime(QDate(year, month, day), QTime(0, 0)));
}

// Joins the date of m_searchDay with a second of the day: 47110 becomes 13:05:10 on that day. The
// seconds are not range-checked here, so callers should stay within 0 to 86399; 86400 would ask
// for hour 24.
void PagePlayback::TimeOfSearchDay(int seconds, CKelTime* out) const
{
    if (!out)
        return;
    *out = m_searchDay;
    out->SetHour(seconds / 3600);
    out->SetMinute(seconds % 3600 / 60);
    out->SetSecond(seconds % 60);
    out->SetMS(0);
}

// Tells what the user has chosen, not what the display is doing. PlayWindowAt compares this with
// IsSyncMode() to decide whether sync has yet to be started. A missing button counts as not
// chosen, and so does any panel source other than 0.
bool PagePlayback::IsSyncSelected() const
{
    auto* sync = qobject_cast<QAbstractButton*>(Control("m_btnSync"));
    return m_panelSource == 0 && sync && sync->isChecked();
}

// The limit counts only while the display runs in sync mode. It is reached at equality: with
// m_syncMax at 4 and four active windows, OnWindowSearchEnd does not open a fifth.
bool PagePlayback::IsSyncLimitReached() const
{
    return m_display && m_display->IsSyncMode() && m_display->GetActiveWindowCount() >= m_syncMax;
}

// --- Assigning channels -------------------------------------------------------------------------

void PagePlayback::onAddChannel(int gridindex, const QString& info)
{
    auto msg = KelRefPtr<PreviewDragDropMSg>::Adopt(new PreviewDragDropMSg);
    // The test for an empty id list is what makes the calls of first() below valid.
    if (msg->LoadJsonString(info.toStdString()) != 0 || msg->GetIDs().isEmpty()) {
        qCDebug(lcDornPlayback, "!OnAddChannel- error data");
        return;
    }
    // A window whose search still runs keeps it.
    if (m_search && m_search->IsSearching(gridindex))
        return;
    switch (msg->GetSoruceType()) {
    // For a whole group the first id is the group's own id, and channel 0 tells addChannel to
    // spread the group over the windows.
    case PreviewDragDropMSg::SourceGroup: addChannel(0, msg->GetIDs().first(), gridindex); break;
    // Only the first of the dragged channels is used; its group comes from the message, not from
    // the id list.
    case PreviewDragDropMSg::SourceGroupChannels: addChannel(msg->GetIDs().first(), msg->GetGroupId(), gridindex); break;
    default: qCDebug(lcDornPlayback, "!OnAddChannel- error data[2]"); return;
    }
    // The cell count is read after addChannel, since a group may have enlarged the layout. A new
    // layout selects window 0, so this also brings the selection back to the window that was
    // dropped on. It runs even when addChannel refused the channel.
    if (gridindex >= 0 && gridindex < m_panel->GridCount()) {
        m_panel->SetCurrentGrid(gridindex);
        onGridSelected(gridindex);
    }
}

// Works in two ways. A channel id other than 0 puts that one channel into the window; 0 places the
// group's channels one after another from the window onwards. Either way the assignment ends in
// m_searchHook, which gets channel 0 for a group.
void PagePlayback::addChannel(unsigned int channelId, unsigned int groupId, int window)
{
    qCDebug(lcDornPlayback, "PagePlayback::addChannel star file search : %s",
            qPrintable(QTime::currentTime().toString()));
    if (window < 0 || window >= m_wndNum)
        return;
    // Records the assignment in the display first, then in the panel cell if the panel has one at
    // that index, and turns the cell's loading sign on. It uses m_display without a test, so each
    // caller checks it first. Only the single-channel branch asks for the complete data.
    auto fillCell = [this](int w, unsigned chn, unsigned group, unsigned dev, int chnIndex, bool complete) {
        m_display->SetWindowChannel(w, int(chn), int(group), int(dev), chnIndex);
        IVMSDataPanelGrid record;
        record.SetIndex(w);
        record.SetGroupID(int(group));
        record.SetChanID(int(chn));
        record.SetChanIndex(chnIndex);
        record.SetDevID(int(dev));
        if (complete)
            FillPanelGridData(&record, -1);
        if (w < m_panel->GridCount())
            if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(w)) {
                cell->SetGridData(&record);
                cell->SetLoading(true);
            }
    };

    if (channelId != 0) {
        auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
        IVMSDataGRPVideoItem* item = nullptr;
        if (DornGetGroup(Handle(), groupId, group.Get()) == 0)
            item = group->GetVideoItem(channelId);
        // Tested before the item, so a user without the right gets the permission message even
        // when the group lookup failed or the channel is not in the group.
        if (!INFRA::VMSPermWidget::VerifyUserPermission(2, __AolAct{1, channelId, groupId, 0}, nullptr)) {
            toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"));
            return;
        }
        if (!item) {
            toast(tr("K4711_Fail"), tr("K0113_PbBadVideoParam"));
            return;
        }
        const unsigned devId = item->GetDevId();
        if (!IsDeviceUsable(devId)) {
            toast(tr("K4711_Fail"), tr("K0112_CloudDeviceDisabled"));
            return;
        }
        // From here on the window's old content is gone, even if the device then turns out to be
        // disconnected. The refusals above leave the window as it was.
        close(window, false);
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        // Only a successful lookup that reports the disconnect stops the channel; a failed lookup
        // lets it through.
        if (DornGetDev(Handle(), devId, dev.Get()) == 0 && dev->GetManaulDisc()) {
            toast(tr("K4711_Fail"), tr("K9835_Disconnect"));
            return;
        }
        if (m_display)
            fillCell(window, channelId, groupId, devId, item->GetChnIndex(), true);
        if (m_searchHook)
            m_searchHook(channelId, groupId, window);
        return;
    }

    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    if (DornGetGroup(Handle(), groupId, group.Get()) != 0)
        return;
    const int items = group->GetVideoItemCount();
    // Grows the layout when the group does not fit behind the start window. Window 2 and 6
    // channels need 8 cells, and the wish is capped at m_wndNum, so channels beyond that are not
    // placed.
    if (m_layout.GetGridCount() < window + items) {
        const int split = VMSUtility::getDefaultWndSplit(std::min(window + items, m_wndNum), m_wndNum);
        const INFRA::VideoPanelLayout layout = INFRA::VideoPanelLayout::GetPredefinedLayout(split);
        if (!layout.IsValidLayout())
            return;
        ApplyLayout(layout, 0);
        // RestoreLayout now returns to the grown layout rather than to the smaller one before it.
        m_savedLayout = layout;
    }
    // The next window to fill. It advances only when a channel is placed, so skipped channels
    // leave no gap: with start window 0 and the second of three channels refused, the first gets
    // window 0 and the third window 1.
    int c = window;
    int unauthorised = 0;
    QStringList cloudDisabled, disconnectedNames;
    // Channels often share a device. These sets make sure that each device is looked up once and
    // that a disconnected one is named once in the message.
    QSet<unsigned> disconnected, seen;
    for (int i = 0; i < items && c < m_wndNum; ++i) {
        IVMSDataGRPVideoItem* item = group->GetVideoItemByIndex(i);
        if (!item || !m_display)
            continue;
        if (!INFRA::VMSPermWidget::VerifyUserPermission(2, __AolAct{1, item->GetID(), item->GetGroupId(), 0}, nullptr)) {
            ++unauthorised;
            continue;
        }
        const unsigned devId = item->GetDevId();
        if (!IsDeviceUsable(devId)) {
            cloudDisabled << item->GetName();
            continue;
        }
        // Emptied before the disconnect test, as for a single channel. If the channel is then
        // skipped, c stays and the next channel takes the same window.
        close(c, false);
        if (disconnected.contains(devId))
            continue;
        if (!seen.contains(devId)) {
            seen.insert(devId);
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            if (DornGetDev(Handle(), devId, dev.Get()) == 0 && dev->GetManaulDisc()) {
                disconnected.insert(devId);
                disconnectedNames << dev->GetName();
                continue;
            }
        }
        fillCell(c, item->GetID(), groupId, devId, item->GetChnIndex(), false);
        ++c;
    }
    // The test for items keeps an empty group from being reported as a missing permission, since 0
    // == 0 would hold.
    if (items > 0 && unauthorised == items) {
        toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"));
        return;
    }
    if (unauthorised > 0)
        toast(tr("K2356_Fail"), tr("K0215_TheresChannelNoAuth"));
    if (!cloudDisabled.isEmpty())
        toast(tr("K6003_Information"),
              QStringLiteral("%1-[%2]").arg(tr("K0112_CloudDeviceDisabled"), cloudDisabled.join(QLatin1Char(','))));
    if (!disconnectedNames.isEmpty())
        toast(tr("K6003_Information"),
              QStringLiteral("%1-[%2]").arg(tr("K9835_Disconnect"), disconnectedNames.join(QLatin1Char(','))));
    // With no channel placed there is nothing to search, so the hook is not called.
    if (c != window && m_searchHook)
        m_searchHook(0, groupId, window);
}

// --- Opening at a time --------------------------------------------------------------------------

void PagePlayback::PlayWindowAt(int window, CKelTime* time, bool select)
{
    if (!m_display)
        return;
    // Three paths follow. Play state 0 or 3 opens the record anew; otherwise panel source 1 opens
    // it again at the new time, and any other source seeks in the open record. A null time is
    // passed on when opening, but ends the seek path early, before the selection and the controls
    // are touched.
    m_display->ClearSmartSeek();
    VMSDataPBGrid* record = m_display->GetWindowData(window);
    if (!record)
        return;
    // Held in a local because the pointer from constData() is valid only as long as the byte array
    // lives, and it must outlast the OpenRecord call.
    const QByteArray key = record->GetAccessKey();
    const int state = m_display->GetPlayState(window);
    if (state == 0 || state == 3) {
        // OnTimer later asks IsWindowTimedOut and takes the loading sign off a window that still
        // has no player.
        m_display->SetWindowTimeout(window, 20000);
        m_display->OpenRecord(window, time, m_panelSource == 1, IsSyncSelected(), key.constData());
        if (IsSyncSelected()) {
            m_display->SetPlayBackMode(-1, m_display->GetPlayDirection(window));
            // If sync mode is already running, it is moved to the new time; otherwise sync is
            // started at that time.
            if (m_display->IsSyncMode())
                m_display->SeekTime(-1, time);
            else
                m_display->SetSync(time, true);
        }
    } else if (m_panelSource == 1) {
        // Must be read before the record is opened again, so that the sound can be resumed
        // afterwards. The slider value is scaled by ten: 50 gives a volume of 500.
        const bool listening = m_display->IsListening(window);
        m_display->SetWindowTimeout(window, 20000);
        m_display->OpenRecord(window, time, true, false, key.constData());
        if (listening)
            m_display->StartListen(window, m_sliderVoice1->value() * 10, false);
    } else {
        if (!time)
            return;
        m_display->RequestSeek(window, *time, IsSyncSelected());
        if (IsSyncSelected() && !m_display->IsSyncMode())
            m_display->SetSync(time, true);
    }
    // Keeps the three places that hold the selection in step: the display, the panel and
    // m_selected.
    if (select) {
        m_display->SetSelectedWindow(window);
        m_panel->SetCurrentGrid(window);
        m_selected = window;
    }
    RefreshControls();
}

void PagePlayback::PlayBackByTime(int wnd, std::shared_ptr<CKelTime> kelTime)
{
    if (!m_display)
        return;
    // PlayWindowAt takes a raw pointer, so it gets a local copy. An empty shared pointer is passed
    // on as null, not as the default time made here.
    CKelTime time = kelTime ? *kelTime : CKelTime();
    // In sync mode one time moves all windows, so each gets state 1 before playing starts;
    // otherwise only the chosen window does.
    if (m_display->IsSyncMode()) {
        for (int i = 0; i < m_wndNum; ++i)
            m_display->SetWindowState(i, 1);
    } else {
        m_display->SetWindowState(wnd, 1);
    }
    PlayWindowAt(wnd, kelTime ? &time : nullptr, false);
    m_display->SetTimeWindow(wnd);
    if (m_display->GetPlayState(wnd) == 2)
        ShowPlayButton(false);
}

void PagePlayback::OnSeekTimeButton_clicked(QTime time)
{
    // With no current cell there is no window to send the time to, and the click is ignored.
    if (!m_panel || !m_panel->GetCurrentVideoGrid())
        return;
    auto t = std::make_shared<CKelTime>();
    TimeOfSearchDay(time.hour() * 3600 + time.minute() * 60 + time.second(), t.get());
    emit signalPlaybackByTime(m_panel->GetCurrentGrid(), t);
}

void PagePlayback::OnGetTimeBarTime(int seconds, bool inTime)
{
    if (!inTime || !m_panel)
        return;
    const int window = m_panel->GetCurrentGrid();
    // A window without data has nothing to play, so neither the bar nor the playback moves.
    if (!m_display || !m_display->GetWindowData(window))
        return;
    auto t = std::make_shared<CKelTime>();
    TimeOfSearchDay(seconds, t.get());
    // Moves the mark at once instead of waiting for the next tick to report the playback time.
    m_timebar->SetTime(window, seconds);
    emit signalPlaybackByTime(window, t);
}

// Matches the callback form of TimeShaft, with the page passed as the context. The cast from void*
// does no checking, so the context must have been set from a PagePlayback pointer. Here the picked
// time carries its own date, so m_searchDay is not used, and the row id serves as the window
// number.
void PagePlayback::OnTimeShaftTimePicked(int rowId, const TimeShaftTime* time, void* page)
{
    auto* self = static_cast<PagePlayback*>(page);
    if (!self || !time)
        return;
    auto t = std::make_shared<CKelTime>(
        QDateTime(QDate(time->year, time->month, time->day), QTime(time->hour, time->minute, time->second)));
    emit self->signalPlaybackByTime(rowId, t);
}

void PagePlayback::OnWindowSearchEnd(int window, int result)
{
    if (!m_display || window < 0 || window >= m_wndNum)
        return;
    VMSDataPBGrid* record = m_display->GetWindowData(window);
    auto stopLoading = [this, window] {
        if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(window, false))
            cell->SetLoading(false);
    };
    // A search that found no record (-18) may still have files of the day: they play.
    if ((result != 0 && result != -18) || !record) {
        m_timebar->ClearTime(window);
        stopLoading();
        return;
    }
    // A window beyond the sync limit is treated like one without files: its row on the bar is
    // cleared, its loading sign goes and nothing opens.
    if (record->GetFileCount() > 0 && !IsSyncLimitReached()) {
        PlayWindowAt(window, nullptr, false);
        ShowWindowRecords(window, true);
    } else {
        m_timebar->ClearTime(window);
        stopLoading();
    }
}

// --- Closing ------------------------------------------------------------------------------------

void PagePlayback::close(int wndIndex, bool manual)
{
    qCDebug(lcDornPlayback, "PagePlayback::close ________________________ play back close index==> %d", wndIndex);
    if (m_panel && wndIndex >= 0 && wndIndex < m_panel->GridCount()) {
        // The cell lets go of its data, its painting delegate and its zoom player before
        // CloseWindow runs below, so it no longer draws from a window that is being closed.
        if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(wndIndex, false)) {
            cell->ClearFisheyeView(true, nullptr);
            cell->SetGridData(nullptr);
            cell->DelegatePainting(nullptr);
            cell->SetLoading(false);
            cell->SetZoomState(false);
            cell->SetZoomPlayer(nullptr);
            cell->update();
        }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(Control("m_btnFisheye")))
        b->setIcon(QIcon(QStringLiteral(":res/default/image/fisheye/fe_playback_off.png")));
    if (m_display) {
        // Read before CloseWindow, so that the comparison below uses the window that was selected
        // when closing began.
        const int selected = m_display->GetSelectedWindow();
        m_display->SetTimeWindow(-1);
        if (m_searchKind == 2)
            m_display->StopDrawGeometry();
        m_display->CloseWindow(wndIndex, manual);
        // The time bar and the controls follow the selected window, so closing another one leaves
        // them alone.
        if (wndIndex == selected) {
            m_timebar->ClearTime(wndIndex);
            RefreshControls();
        }
    }
    if (m_result)
        if (auto* box = m_result->findChild<QComboBox*>(QStringLiteral("m_cmbChannel")))
            if (wndIndex >= 0 && wndIndex < box->count())
                box->setItemText(wndIndex, QStringLiteral("Grid%1").arg(wndIndex + 1));
    if (m_speed)
        m_speed->setText(QStringLiteral("X1"));
    qCDebug(lcDornPlayback, "PagePlayback::close ________________________ end close index==> %d", wndIndex);
}

// Covers all m_wndNum windows, not just those the layout shows; close() skips the cell part for an
// index beyond the panel's cells.
void PagePlayback::OnCloseAll(bool)
{
    for (int i = 0; i < m_wndNum; ++i)
        close(i, true);
}

// --- Kinds, selection, layouts ------------------------------------------------------------------

void PagePlayback::onChooseTab(int tab, int)
{
    if (tab == m_searchKind)
        return;
    // Must come before m_searchKind changes. close() looks at the old kind to decide whether to
    // call StopDrawGeometry, so the other order would miss that call when leaving kind 2.
    OnCloseAll(false);
    m_searchKind = tab;
    if (m_recordSearch)
        m_recordSearch->SetSearchType(tab, 0);
    if (m_display)
        m_display->SetWindowFlag(-1, 0);
    resetPanel(0);
    RefreshControls();
}

// Brings the display, time bar, record list and search panel over to the window. It does not set
// the panel's own current cell; callers such as ApplyLayout do that first.
void PagePlayback::onGridSelected(int wnd)
{
    if (wnd < 0 || wnd >= m_wndNum)
        return;
    m_selected = wnd;
    if (m_display)
        m_display->SetSelectedWindow(wnd);
    // The time bar shows the selected window's row.
    m_timebar->SetCurIndex(wnd, 0);
    ShowWindowRecords(wnd, false);
    if (m_recordSearch)
        m_recordSearch->SetCurrentWindow(wnd);
    RefreshControls();
}

bool PagePlayback::ApplyLayout(const INFRA::VideoPanelLayout& layout, int selectWindow)
{
    if (!layout.IsValidLayout() || !m_panel)
        return false;
    // GridCount() still gives the old layout's cells here, so going from 9 cells to 4 closes
    // windows 4 to 8.
    const int cells = layout.GetGridCount();
    // Windows the new layout no longer shows are closed first.
    for (int i = cells; i < m_panel->GridCount(); ++i)
        close(i, true);
    m_layout = layout;
    m_panel->SetGridLayout(layout, -1, -1);
    // The inner max keeps the upper bound from falling below 0, as std::clamp needs a lower bound
    // that is not above the upper one.
    const int select = std::clamp(selectWindow, 0, std::max(0, cells - 1));
    m_panel->SetCurrentGrid(select);
    onGridSelected(select);
    return true;
}

void PagePlayback::ApplyPredefinedLayout(unsigned int layoutId, int window)
{
    const INFRA::VideoPanelLayout layout = INFRA::VideoPanelLayout::GetPredefinedLayout(int(layoutId));
    if (!layout.IsValidLayout())
        return;
    // Saved before ApplyLayout, which overwrites both m_layout and m_selected.
    m_savedLayout = m_layout;
    m_savedWindow = m_selected;
    // The temporary layout shows the window in its first cell.
    if (window >= 0 && window != 0 && m_display && layout.GetGridCount() == 1)
        m_panel->ExchangeGrid(window, 0);
    ApplyLayout(layout, 0);
}

void PagePlayback::RestoreLayout()
{
    // ApplyLayout refuses an invalid layout, so nothing happens while no valid one is saved.
    ApplyLayout(m_savedLayout, m_savedWindow);
}

bool PagePlayback::OnSelectCustomizedLayout(const INFRA::VideoPanelLayout& layout)
{
    // The page has only m_wndNum windows, so a layout with more cells is refused before anything
    // is closed.
    if (layout.GetGridCount() > m_wndNum) {
        toast(tr("K4711_Fail"), tr("K3593_PlaybackMaxWndNum").arg(m_wndNum));
        return false;
    }
    const bool ok = ApplyLayout(layout, 0);
    // Only a layout that was really applied becomes the one RestoreLayout returns to.
    if (ok)
        m_savedLayout = layout;
    return ok;
}

// --- The tick -----------------------------------------------------------------------------------

void PagePlayback::OnTimer()
{
    if (!m_display)
        return;
    for (int i = 0; i < m_wndNum; ++i) {
        // Without a player there is no time to show. The only work left is to end the loading sign
        // once the timeout set in PlayWindowAt has passed.
        if (!m_display->GetWindowPlayer(i)) {
            if (m_display->IsWindowTimedOut(i))
                if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(i, false))
                    cell->SetLoading(false);
            continue;
        }
        unsigned flags = 0;
        // Both flag bits must be set for the window to be closed. The rest of the pass is skipped
        // because the player has just been closed.
        if (m_display->GetPlayerState(i, &flags) == 0 && (flags & 0x01) && (flags & 0x20)) {
            close(i, false);
            continue;
        }
        CKelTime now;
        // While no real time arrives the loading sign stays on; the first valid time removes it
        // below.
        if (m_display->GetPlaybackTime(i, &now) != 0 || now.IsEmpty())
            continue;
        if (INFRA::VideoGrid* cell = m_panel->GetIndexGrid(i, false))
            if (cell->IsLoading())
                cell->SetLoading(false);
        if (m_panelSource == 0) {
            m_timebar->SetTime(i, secondOfDay(now));
            if (i == m_display->GetSelectedWindow()) {
                // Closing skips ApplySmartPlayback, which would otherwise work on a window that
                // was just closed.
                if (IsPastLastHit(&now)) {
                    close(i, false);
                    continue;
                }
                ApplySmartPlayback(&now);
            }
        } else if (i == m_display->GetSelectedWindow()) {
            CKelFileDesc file;
            if (m_display->GetCurrentFile(i, &file) == 0) {
                const qint64 length = CKelTime::GetTimeSpan(file.GetTimeE(), file.GetTimeS());
                const qint64 offset = CKelTime::GetTimeSpan(now, file.GetTimeS());
                // A file of no length has no position on the slider.
                if (length > 0) {
                    // The slider runs from 0 to 1000: an offset of 30 in a length of 120 gives
                    // 250. The clamp covers a playback time slightly outside the file.
                    m_sliderDlg->setValue(int(std::clamp<qint64>(offset * 1000 / length, 0, 1000)));
                    ShowFilePosition(offset, length);
                } else {
                    ShowFilePosition(0, 0);
                }
            }
        }
    }
}
