// The record search panel's results that play: a file row into the page's selected window, an
// event row into window 0 (a search around the event), the row of the file a window plays; and
// the record days of a month that the calendar marks.
#include "RecordSearch.h"

#include "IRecordSearchOwner.h"
#include "RecordSearchManager.h"
#include "SearchManager.h"
#include "ui_RecordSearch.h"

#include "CDisplayManager.h"
#include "EventSearchItem.h"
#include "PlaybackResultModel.h"
#include "WidgetResult.h"
#include "core/CVMSApplication.h"
#include "core/DornLogging.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/TableWidget.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VideoPanel.h>

#include <KelCore/KelSearch.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/DateEdit.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QTableView>

#include <memory>

#include <cstring>

namespace {

// The lookup yields null while the application object does not exist; PlayEventRow and
// QueryRecordDays test the handle before they ask the server for anything.
DORN_HANDLE Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

const char* const PlayMark = ":res/default/image/playback/playback-triplay.png";

// The seconds of the before and after combos by index (a negative index counts as 0).
int Seconds(const QComboBox* box)
{
    // The result panel's InitResultControls fills both combos with the same seven values in the
    // same order, and the lookup goes by position, so the two lists must change together. Index 3
    // gives 60 seconds; a missing combo or an index of -1 gives 5, and an index past 6 is held at
    // 600.
    static const int table[] = {5, 10, 30, 60, 120, 300, 600};
    const int i = box ? std::max(0, box->currentIndex()) : 0;
    return table[std::min(i, 6)];
}

} // namespace

// The event table is found by its object name on each call, not kept in a member. The result is
// null without an owner, a result widget or a table of that name, and the callers test for it.
INFRA::TableWidget* RecordSearch::EventTable() const
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    return w ? w->findChild<INFRA::TableWidget*>(QStringLiteral("m_listEventResult")) : nullptr;
}

void RecordSearch::InitResultPlay()
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return;
    if (auto* table = w->findChild<QTableView*>(QStringLiteral("m_listResult")))
        connect(table, &QTableView::doubleClicked, this, &RecordSearch::OnResultDoubleClicked);
    // A null item becomes row -1, which PlayEventRow refuses at its first test.
    if (INFRA::TableWidget* events = EventTable())
        connect(events, &QTableWidget::itemDoubleClicked, this,
                [this](QTableWidgetItem* item) { PlayEventRow(item ? item->row() : -1); });
}

void RecordSearch::OnResultDoubleClicked(const QModelIndex& index)
{
    if (!m_model || !m_filter || m_model->GetRowCount() == 0 || !index.isValid())
        return;
    // The index belongs to the sorted and filtered view, while the model counts its own rows.
    // Without the mapping, a double click in a sorted table would open another file than the one
    // shown there.
    const int row = m_filter->MapToSourceRow(index);
    if (row < 0 || row >= m_model->GetRowCount())
        return;
    // Only the double-clicked file plays: the ticks go, and the row is ticked while it opens.
    m_model->SetAllItemCheckState(false);
    m_model->SetRowChecked(row, true);
    OpenResultRow(row);
    m_model->SetRowChecked(row, false);
    // The row is remembered after the opening, when its temporary tick is gone; ClearResults sets
    // it back to -1 and MarkPlayingRow moves it to the file found playing.
    m_currentRow = row;
}

void RecordSearch::OpenResultRow(int row)
{
    if (!m_model || m_model->GetRowCount() == 0)
        return;
    // The cast leaves null for a row that holds another kind of data, and such a row plays
    // nothing.
    auto* file = dynamic_cast<IOrvoFileInfoAV*>(m_model->GetRowData(row));
    if (!file)
        return;
    // The file plays in the page's selected window from its start (its end when playing back).
    emit playbackStart(file->GetInfo());
}

// Plays the recordings around one event in window 0. The row indexes m_eventRows, which
// FillEventTable fills in step with the table rows. False comes back before anything is closed
// when the row, display, server, group or item is missing; after that the result is true even if
// the search itself does not start.
bool RecordSearch::PlayEventRow(int row)
{
    if (row < 0 || row >= m_eventRows.size() || !m_display)
        return false;
    const EventSearchItem& e = m_eventRows.at(row);
    tag_KelEVT rec;
    // The event is copied as raw bytes into a local structure, so the stored buffer must hold at
    // least sizeof rec bytes in the layout of tag_KelEVT. FillEventTable reads it the same way.
    std::memcpy(&rec, e.event, sizeof rec);
    DORN_HANDLE h = Server();
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    if (!h || DornGetGroup(h, e.groupId, group.Get()) != 0)
        return false;
    IVMSDataGRPItem* item = nullptr;
    if (rec.kind == 1) {
        // An alarm input's recordings are those of its channel.
        item = group->GetAlarmInItem(e.itemId);
        // The event counts its channels from 0 and the item from 1, so alarmChannel 2 becomes
        // channel index 3. The change is made on the group fetched for this call, before the
        // window and the search read the index.
        if (item)
            item->SetChnIndex(int(rec.alarmChannel) + 1);
    } else {
        item = group->GetVideoItem(e.itemId);
    }
    if (!item)
        return false;
    // Whatever plays is closed only once the item is known, so a row that cannot be resolved
    // leaves the windows as they are.
    emit closeAll(false);
    // The mark of the event played before goes first. m_eventRow may be -1 or lie past the end of
    // a refilled table, hence the range and cell tests before its icon is touched.
    if (INFRA::TableWidget* table = EventTable())
        if (m_eventRow >= 0 && m_eventRow < table->rowCount() && table->item(m_eventRow, 1))
            table->item(m_eventRow, 1)->setIcon(QIcon());
    m_display->SetWindowChannel(0, int(e.itemId), int(e.groupId), int(item->GetDevId()), item->GetChnIndex());
    if (RecordSearchManager* m = m_search ? m_search->GetRecordSearchManager(0) : nullptr) {
        WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
        const int before = Seconds(w ? w->findChild<QComboBox*>(QStringLiteral("m_ComboxPlayBefore")) : nullptr);
        const int after = Seconds(w ? w->findChild<QComboBox*>(QStringLiteral("m_ComboxPlayDelay")) : nullptr);
        const CKelTime at(&rec.time, rec.ms);
        CKelTime start, end;
        // The span is counted in milliseconds around the event. With 5 seconds before and 30
        // after, an event at 12:00:00.250 is searched from 11:59:55.250 to 12:00:30.250.
        start.SetTimeMS(at.GetTimeMS() - qint64(before) * 1000);
        end.SetTimeMS(at.GetTimeMS() + qint64(after) * 1000);
        // The manager is reset first and then given type, times, workers, stream and location, all
        // before Start. The busy state begins only when Start returns 0, and search_end takes it
        // away again.
        m->Reset();
        m->SetType(m_searchType);
        m->SetSubtype(0);
        m->SetTimes(&start, &end);
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        list->Add(item);
        m->CreateWorkers(list.Get(), GetSearchLocation());
        m->SetStream(rec.subChannel != 0 ? 2 : 1);
        m->SetLocal(m_local);
        if (m->Start() == 0)
            StartSearchBusy();
    }
    if (INFRA::TableWidget* table = EventTable())
        if (table->item(row, 1))
            table->item(row, 1)->setIcon(QIcon(QLatin1String(PlayMark)));
    m_eventRow = row;
    return true;
}

// Reacts when a window goes on to another file. In an event search (type 1) window -1 takes the
// play mark off the event row, and the file table is left alone. In the other searches only the
// window whose files the table lists can move the mark.
void RecordSearch::OnChangeFile(int wnd)
{
    if (m_searchType == 1) {
        INFRA::TableWidget* table = EventTable();
        if (table && wnd == -1 && m_eventRow >= 0 && m_eventRow < table->rowCount() && table->item(m_eventRow, 1))
            table->item(m_eventRow, 1)->setIcon(QIcon());
        return;
    }
    if (!m_model || !m_display || wnd < 0 || wnd != m_currentWindow)
        return;
    MarkPlayingRow(wnd);
}

// Finds the row of the file that a window plays by comparing times, since the display hands back a
// description and not a row number. When no file is known or no row matches, the previous mark and
// current row stay as they were.
void RecordSearch::MarkPlayingRow(int wnd)
{
    if (!m_model || !m_display)
        return;
    CKelFileDesc playing;
    if (m_display->GetCurrentFile(wnd, &playing) != 0 || playing.GetUri().IsEmpty()) {
        qCDebug(lcDornPlayback) << "RecordSearch::MarkPlayingRow window" << wnd << "plays no known file";
        return;
    }
    int matched = -1;
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        auto* file = dynamic_cast<IOrvoFileInfoAV*>(m_model->GetRowData(row));
        if (!file)
            continue;
        const CKelTime s(&file->GetInfo().start, 0), e(&file->GetInfo().end, 0);
        // Start and end must both agree under the same compare argument of 5, so two files that
        // share only one of their ends are not mixed up. The first row that fits wins.
        if (CKelTime::Compare(s, playing.GetTimeS(), 5) == 0 && CKelTime::Compare(e, playing.GetTimeE(), 5) == 0) {
            matched = row;
            break;
        }
    }
    if (matched < 0)
        return;
    if (m_local == 0) {
        m_model->SetPlayingRow(matched);
        // The view is repainted by hand so that the moved mark is drawn at once.
        if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr)
            if (auto* table = w->findChild<QTableView*>(QStringLiteral("m_listResult")))
                table->viewport()->update();
    }
    m_currentRow = matched;
}

// --- Record days of a month ---------------------------------------------------------------------

namespace {

// What the worker needs, read on the UI thread before it starts.
struct RecordDaysQuery
{
    int year = 0, month = 0;
    int stream = 0; // 1 the sub stream
    int channel = 0; // 1-based
    QByteArray url, key, cuid;
};

} // namespace

void RecordSearch::InitRecordDays()
{
    // The date edit calls back with a year and month, and the answer comes later through
    // SetValidateMask. The page change signal connected below lets the panel ask for the month
    // again by itself.
    m_ui->m_dateEdit->SetValidator([this](int year, int month) { QueryRecordDays(year, month); });
    connect(this, &RecordSearch::DateEditPageChange, m_ui->m_dateEdit, &INFRA::DateEdit::OnCalendarPageChanged);
    // Another channel pressed in the tree: the shown month is marked again for it.
    connect(m_ui->treeViewGroup, &QAbstractItemView::pressed, this, [this] {
        const QDate day = m_ui->m_dateEdit->date();
        emit DateEditPageChange(day.year(), day.month());
    });
}

// Gathers on the UI thread all that the worker needs and starts it. Every path returns 0, as the
// days arrive later through the mask. With no server, no channel chosen, or a device that is
// unknown or offline, the mask is cleared so that the marks of an earlier channel do not stay.
int RecordSearch::QueryRecordDays(int year, int month)
{
    auto query = std::make_unique<RecordDaysQuery>();
    query->year = year;
    query->month = month;
    query->stream = m_ui->m_chkSubStream->isChecked() ? 1 : 0;
    DORN_HANDLE h = Server();
    auto* item = dynamic_cast<IVMSDataGRPItem*>(m_ui->treeViewGroup->GetItemBindingData(m_ui->treeViewGroup->currentIndex()));
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (!h || !item || DornGetDev(h, item->GetDevId(), dev.Get()) != 0 || dev->GetOnline() == 0) {
        m_ui->m_dateEdit->SetValidateMask(0);
        return 0;
    }
    query->channel = item->GetChnIndex();
    if (GetSearchLocation() == RecordingServers) {
        // The last online recording server answers for the channel's unique id.
        auto servers = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornQueryDataByObj(h, VMSType::Device, servers.Get(), VMSType::Device, VMSQueryKey{IVMSDataDEV::RecordServer, false});
        for (int i = 0; i < servers->GetCount(); ++i)
            if (auto* s = dynamic_cast<IVMSDataDEV*>(servers->GetDataByIndex(i)); s && s->GetOnline() != 0) {
                query->url = s->GetDeviceURL().toUtf8();
                query->key = s->GetAccessKey().toUtf8();
            }
        // The recording server is asked by this id, cut to 19 characters. The other branch leaves
        // the id empty, and CountRecordDays then adds none to the search.
        query->cuid = dev->GetCUID(query->channel).left(19).toUtf8();
    } else {
        query->url = dev->GetDeviceURL().toUtf8();
        query->key = dev->GetAccessKey().toUtf8();
    }
    if (query->url.isEmpty()) {
        m_ui->m_dateEdit->SetValidateMask(0);
        return 0;
    }
    // Ownership of the query passes to the worker with release(), and CountRecordDays takes it
    // back into a unique_ptr. From here on this method must not touch the query.
    INFRA::BusyLoading* busy = INFRA::BusyLoading::animate(this, this, &RecordSearch::CountRecordDays, query.release());
    // The number handed over is the bit mask of the days and not a count, in spite of its name. It
    // is applied only if the calendar still shows the month that was asked for.
    connect(busy, &INFRA::BusyLoading::returned, this, [this, year, month](int days) {
        // A later month's answer is the one that counts.
        const QDate shown(m_ui->m_dateEdit->calendarWidget()->yearShown(), m_ui->m_dateEdit->calendarWidget()->monthShown(), 1);
        if (shown.year() == year && shown.month() == month)
            m_ui->m_dateEdit->SetValidateMask(uint32_t(days));
    });
    return 0;
}

int RecordSearch::CountRecordDays(void* arg)
{
    // Runs on the worker: only the query is read, never the panel.
    std::unique_ptr<RecordDaysQuery> q(static_cast<RecordDaysQuery*>(arg));
    // The channel counts from 1 and must lie within 128. A query refused here is still freed,
    // because the unique_ptr already owns it.
    if (!q || q->url.isEmpty() || q->channel < 1 || q->channel > 128)
        return 0;
    IKelFSSearchParam param(1);
    param.AddChannel(q->stream, q->channel);
    param.SetStreamType(q->stream);
    param.SetRecordType(0xFFFF);
    CKelTime start, end;
    start.SetYear(q->year);
    start.SetMonth(q->month);
    start.SetDay(1);
    // The end copies the year and month of the start, and only its day and clock are changed after
    // that. A February of 29 days is therefore searched up to 23:59:59 on day 29.
    end = start;
    // The month's last day, not day 31 of a shorter month.
    end.SetDay(QDate(q->year, q->month, 1).daysInMonth());
    end.SetHour(23);
    end.SetMinute(59);
    end.SetSecond(59);
    param.SetTimeS(start);
    param.SetTimeE(end);
    if (!q->cuid.isEmpty())
        param.AddCUID(q->cuid.constData());
    KEL_MEDIASEARCH search = nullptr;
    // The mask starts at 0, so a search that cannot be created reports no record days.
    uint32_t days = 0;
    if (KelMediaSearchCreate(&search, q->url.constData(), &param, q->key.constData(), q->key.constData()) == 0)
        KelMediaSearchAVDays(search, &days);
    KelMediaSearchDelete(search);
    return int(days);
}
