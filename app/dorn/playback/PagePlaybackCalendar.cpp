// Record days of the checked channels, marked in the playback page's calendar.
#include "playback/PagePlaybackNew.h"

#include "PagePlaybackNewForm.h"

#include "AsyncTaskManager.h"
#include "MediaHelper.h"
#include "RecordDaysQuery.h"
#include "core/CalendarWnd.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/VMSPermWidget.h>

#include <QComboBox>
#include <QUuid>

namespace {

// The combos are filled in PagePlaybackNew.cpp under a constant of the same value. If the two
// differed, currentData would find nothing and both source and stream would read as 0.
constexpr int CodeRole = Qt::UserRole + 1;

DORN_HANDLE Handle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

// Numbers the months in one unbroken run, so that a year and month compare as a single int:
// December 2023 gives 24287 and January 2024 gives 24288.
int MonthKey(int year, int month)
{
    return year * 12 + month - 1;
}

} // namespace

// Runs on a pool thread, so it works from ids and from records it loads itself and touches no
// widget. It returns -1 when the question cannot be put, for instance for an offline device, and 0
// once a query was made, with the answer in *word.
int PagePlaybackNew::QueryRecordDays(unsigned channelId, int source, int stream, int year, int month, int* word)
{
    *word = 0;
    DORN_HANDLE h = Handle();
    auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
    if (DornGetChn(h, channelId, chn.Get()) != 0)
        return -1;
    const int index = chn->GetChnIndex();
    const unsigned devId = chn->GetRelateDataID(VMSType::Device);
    if (devId == 0 || index > 256)
        return -1;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    if (DornGetDev(h, devId, dev.Get()) != 0 || dev->IsOnline() != 1 || dev->GetManaulDisc())
        return -1;
    RecordDaysQuery q;
    q.sourceFlags = source;
    q.year = year;
    q.month = month;
    q.stream = stream;
    q.channelNumber = index;
    if (source == 1) {
        // The device record's CGI address with its account: the application's own lookup walks
        // its pages and belongs to the UI thread, and this runs on a pool thread.
        const QByteArray url = MediaHelper::CgiWithAccount(dev->GetCgiUrl(), dev->GetUser(), dev->GetPwd());
        if (url.isEmpty())
            return -1;
        q.cgiUrl = CKelString(url.constData());
    } else {
        // The first online server with an address wins: if the first is offline and the second has
        // one, the third is not looked at.
        auto servers = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        DornQueryDataByObj(h, VMSType::Device, servers.Get(), VMSType::Device, VMSQueryKey{50, false});
        QString url;
        for (int i = 0; i < servers->GetCount() && url.isEmpty(); ++i) {
            auto* server = dynamic_cast<IVMSDataDEV*>(servers->GetDataByIndex(i));
            if (!server || server->IsOnline() != 1)
                continue;
            // The record's own address is empty until something logged in; the session address
            // of the client library is the one the server answers searches on.
            CKelString session;
            if (DornRECGetDeviceURL(h, server->GetID(), session) == 0 && !session.IsEmpty())
                url = session.ToQString();
            else
                url = server->GetDeviceURL();
        }
        const QString cuid = dev->GetCUID(index);
        if (url.isEmpty() || cuid.isEmpty())
            return -1;
        q.searchUrl = CKelString(url.toUtf8().constData());
        q.channelId = CKelString(cuid.toUtf8().constData());
    }
    // A query that fails still returns 0 with an empty word, so the caller stores a month without
    // days.
    int days = 1;
    if (q.Query(days) != 0)
        days = 0;
    *word = days;
    return 0;
}

// The month is read here, on the UI thread, and captured by value, because the calendar may have
// moved on when the answer arrives. The prefix of the task name is what the page's destructor
// cancels and waits by.
void PagePlaybackNew::QueueRecordDays(unsigned channelId, int source, int stream)
{
    const QDate day = m_ui->calendarWnd->selectedDate();
    const int year = day.year();
    const int month = day.month();
    AsyncTaskManager::Instance()->Run(
        QStringLiteral("PLAYBACK#") + QUuid::createUuid().toString(QUuid::WithoutBraces),
        [channelId, source, stream, year, month] {
            int word = 0;
            const int r = QueryRecordDays(channelId, source, stream, year, month, &word);
            return QVariant(QList<QVariant>{r, word});
        },
        [this, channelId, source, stream, year, month](const QVariant& v) {
            const QList<QVariant> answer = v.toList();
            const int r = answer.value(0).toInt();
            int word = answer.value(1).toInt();
            const int map = PlaybackPageData::DayMapIndex(source, stream);
            if (r != 0) {
                m_ui->calendarWnd->ClearMask();
                word = 0;
            }
            // Word and month are stored together, so that UpdateCalendarMarks can tell an answer
            // for another month from one it may show.
            m_data.dayMaps[map].insert(channelId, word);
            m_data.dayMonths[map].insert(channelId, MonthKey(year, month));
            UpdateCalendarMarks(source, stream);
        },
        {}, this);
}

void PagePlaybackNew::OnTreeItemChecked(int kind, uint devId, uint channelId, int state)
{
    if (kind != VMSType::GroupVideoItem)
        return;
    const int source = m_ui->comboSource->currentData(CodeRole).toInt();
    const int stream = m_ui->comboStream->currentData(CodeRole).toInt();
    const QPair<unsigned, unsigned> key{devId, channelId};
    if (state != Qt::Checked) {
        // Unchecking needs no query: the stored word stays in the map but is no longer merged,
        // since only checked channels are.
        m_data.checkedChannels.remove(key);
        UpdateCalendarMarks(source, stream);
        return;
    }
    m_data.checkedChannels.insert(key);
    // Only a channel the operator may play back has its record days asked.
    if (INFRA::VMSPermWidget::VerifyUserPermission(2, __AolAct{1, channelId, 0, 0}, nullptr))
        QueueRecordDays(channelId, source, stream);
}

void PagePlaybackNew::OnSourceOrStreamChanged()
{
    const int source = m_ui->comboSource->currentData(CodeRole).toInt();
    const int stream = m_ui->comboStream->currentData(CodeRole).toInt();
    for (const auto& key : qAsConst(m_data.checkedChannels))
        if (INFRA::VMSPermWidget::VerifyUserPermission(2, __AolAct{1, key.second, 0, 0}, nullptr))
            QueueRecordDays(key.second, source, stream);
    // Repaints at once from the answers already held for this source and stream; each answer still
    // to come repaints again.
    UpdateCalendarMarks(source, stream);
}

// Merges the channels' words with OR, so a day that one channel has is marked even if the others
// lack it. Words 6 and 18 give 22, and the shift drops bit 0, so SetMask receives 11.
void PagePlaybackNew::UpdateCalendarMarks(int source, int stream)
{
    const int map = PlaybackPageData::DayMapIndex(source, stream);
    const QDate day = m_ui->calendarWnd->selectedDate();
    const int shown = MonthKey(day.year(), day.month());
    int word = 0;
    // A channel without an answer yet reads as -1, which no valid month equals, and is left out.
    for (const auto& key : qAsConst(m_data.checkedChannels))
        if (m_data.dayMonths[map].value(key.second, -1) == shown)
            word |= m_data.dayMaps[map].value(key.second, 0);
    m_ui->calendarWnd->SetMask(day.year(), day.month(), word >> 1);
}
