// SightRecorder's pages: the recording-server pages over the service of this process (every query
// passes no address), its record search in the local media store, the texts and the
// fifteen-second refresh.
#include "OrvoRecordServer.h"

#include "PanelUtils.h"
#include "RecordServerPages.h"
#include "ui_OrvoRecordServer.h"

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>
#include <KelCore/KelSearch.h>
#include <KelFSBase/KelFSBase.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>

#include <QAction>
#include <QCalendarWidget>
#include <QLoggingCategory>
#include <QTimerEvent>
#include <QToolButton>

Q_DECLARE_LOGGING_CATEGORY(lcRecorder)

namespace {

// The record files of the local media store in the times, stream and CUID of input.
int SearchMedia(const RecordServerPages::SearchInput& input, IVMSList*& found)
{
    // Both bounds are filled field by field below, index 0 from input.start and index 1 from
    // input.end. Seconds are the finest part carried over, so 10:15:30.900 goes in as 10:15:30.
    CKelTime times[2] = {CKelTime(nullptr, 0), CKelTime(nullptr, 0)};
    const QDateTime bounds[2] = {input.start, input.end};
    IKelFSSearchParam request(1);
    for (int i = 0; i < 2; ++i) {
        times[i].SetYear(bounds[i].date().year());
        times[i].SetMonth(bounds[i].date().month());
        times[i].SetDay(bounds[i].date().day());
        times[i].SetHour(bounds[i].time().hour());
        times[i].SetMinute(bounds[i].time().minute());
        times[i].SetSecond(bounds[i].time().second());
    }
    request.SetTimeS(times[0]);
    request.SetTimeE(times[1]);
    const int s = input.stream;
    // All 64 bits set. The four mask calls below each take it together with the same stream
    // number, so the masks hold back no channel and the narrowing is left to the times, the stream
    // and the CUID.
    const uint64_t all = ~uint64_t(0);
    request.SetMediaType(1);
    request.SetRecordType(0xFFFF);
    request.SetStreamType(s);
    request.SetChannelMask(s, all);
    request.SetChannelMaskEx128(s, all);
    request.SetChannelMaskEx192(s, all);
    request.SetChannelMaskEx256(s, all);
    // An empty CUID adds no entry at all, which leaves the request without a CUID condition.
    if (!input.cuid.isEmpty())
        request.AddCUID(input.cuid.constData());
    KEL_MEDIASEARCH search = nullptr;
    const int rc = KelMediaSearchCreate(&search, "kelfs://localhost/media", &request, nullptr, nullptr);
    if (rc != 0 || !search) {
        qCDebug(lcRecorder, "KelMediaSearchCreate Fail[ret = %d]!", rc);
        KelMediaSearchDelete(search);
        return -1;
    }
    CKelFileDescList descs(1);
    // Until the search has nothing more; any other failure ends the fetch as well.
    for (;;) {
        // Only a negative result ends the loop; zero counts as progress and asks again. The same
        // descs goes into every call and is read after the loop, so a failure midway still leaves
        // what was gathered before it to be converted.
        const int next = KelMediaSearchNext(search, &descs, 256);
        if (next < 0)
            break;
    }
    KelMediaSearchDelete(search);
    if (descs.IsEmpty())
        return -1;
    // The -1 returns above leave found as the caller passed it. From here on it points to a new
    // list, so a -1 from the last line comes with an empty list rather than an untouched pointer.
    found = IVMSList::CreateObject();
    PellRecFileDesc2OrvoFileInfo(&descs, found);
    return found->GetCount() > 0 ? 0 : -1;
}

} // namespace

void OrvoRecordServer::InitRecorderPages()
{
    // The search hook is set before any other call on m_pages, so it is in place by the time Load
    // runs.
    m_pages->searchFiles = &SearchMedia;
    ApplyRecorderTexts();
    InitNavigation();
    m_pages->SetUpTables();
    m_pages->Load();
}

void OrvoRecordServer::InitNavigation()
{
    // Makes each of the first five rows current in turn and ends on the last one reached: row 4
    // with five or more entries, row 2 with three, none with an empty list.
    for (int i = 0; i < 5 && i < m_ui->m_listWidget->count(); ++i)
        m_ui->m_listWidget->setCurrentRow(i);
    m_pages->ShowNavigation(5);
    for (QDateTimeEdit* edit : {m_ui->m_dateTimeEdit_stime, m_ui->m_dateTimeEdit_etime}) {
        // Fixes the edits to English whatever the system locale, so month and day names do not
        // follow the desktop's language.
        edit->setLocale(QLocale(QLocale::English, QLocale::AnyCountry));
        auto* calendar = new QCalendarWidget(edit);
        edit->setCalendarWidget(calendar);
        // This is the object name Qt itself gives the month button inside the calendar. If no
        // child has it, the loop does nothing and the button keeps its normal look.
        for (QToolButton* b : calendar->findChildren<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))) {
            b->setArrowType(Qt::NoArrow);
            b->setStyleSheet(QStringLiteral("::menu-indicator{ image: none;}"));
            b->setPopupMode(QToolButton::InstantPopup);
        }
        // The lower limit is in place before ShowSearchTimes runs below, and the edit keeps its
        // value from going under it.
        edit->setMinimumDateTime(QDateTime::fromString(QStringLiteral("2000-01-01 00:00:00"), QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    }
    m_pages->ShowSearchTimes();
}

// Runs at start-up and again on each language change, so besides the texts it also reads the
// disk-full setting, the port and the local address anew.
void OrvoRecordServer::ApplyRecorderTexts()
{
    if (m_configAction)
        m_configAction->setText(tr("K3740_Config"));
    if (m_exitAction)
        m_exitAction->setText(tr("K3740_Exit"));
    m_pages->ApplyTexts();
    const QString colon = QStringLiteral(" : ");
    m_ui->m_lbl_ip->setText(tr("K0403_IPAddress") + colon);
    m_ui->m_lbl_port->setText(tr("K0405_PortNum") + colon);
    m_ui->m_lbl_runtime->setText(tr("K3747_RunTime") + colon);
    m_ui->m_lbl_ip1->setText(tr("K3776_LbIP") + colon);
    m_ui->m_lbl_edit_port->setText(tr("K3772_LbPortNum") + colon);
    m_ui->m_lbl_security->setText(tr("K3770_LbSecurity") + colon);
    m_ui->BtnMaximize->setToolTip(tr("K0071_strMaximize"));
    m_ui->BtnClose->setToolTip(tr("K0070_Close"));
    m_ui->BtnMinimize->setToolTip(tr("K0072_Str_MinWindow"));
    // Ten seconds in milliseconds, in place of Qt's own duration, which depends on the length of
    // the text.
    for (QPushButton* b : {m_ui->BtnMaximize, m_ui->BtnClose, m_ui->BtnMinimize})
        b->setToolTipDuration(10000);
    m_ui->m_labelHDD->setText(tr("K6090_HDDFull") + colon);
    ReadHDDFullSetting();
    // Has to come before the port label is filled at the end, which shows m_port.
    m_port = ReadPortSetting();
    m_ui->m_lbl_ipvalue->setText(PanelUtils::GetLocalIPAddress());
    m_ui->m_lab_ipvalue1->setText(PanelUtils::GetLocalIPAddress());
    m_ui->m_lbl_portvalue->setText(QString::number(m_port));
}

void OrvoRecordServer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi puts the form's own strings back into the widgets, so the recorder's texts
        // must be applied after it; the other way round they would be overwritten.
        m_ui->retranslateUi(this);
        ApplyRecorderTexts();
    }
    QWidget::changeEvent(event);
}

void OrvoRecordServer::timerEvent(QTimerEvent* event)
{
    // The id is tested first, so a tick of another timer does not lower this countdown. From 15,
    // fourteen ticks only count down and the fifteenth refreshes and starts over.
    if (event->timerId() == m_diskTimer && --m_diskCountdown <= 0) {
        m_diskCountdown = 15;
        m_pages->RefreshDisks();
    } else if (event->timerId() == m_chnTimer && --m_chnCountdown <= 0) {
        // The countdown restarts even when there is no channel model yet, so the next try comes
        // fifteen ticks later and not on the next one.
        m_chnCountdown = 15;
        if (m_pages->Model(RecordServerPages::ChannelTable))
            m_pages->OnChnRefresh();
    }
    QWidget::timerEvent(event);
}
