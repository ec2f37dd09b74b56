/*
 * Turns the form's day, times and checked channels into a request held by m_search and runs it off
 * the user interface. OnSearch calls BuildRequest, which gets the span through FillSearchParam and
 * GetTimeSpan; ThreadSearchMedia then searches on the worker, and ThreadSearchMediaDone reports
 * back. m_busy is set between those two ends and makes OnSearch ignore further clicks, so it does
 * not rebuild the request while the worker reads it. The channel tree is filled by LoadGroupTree
 * when the data events at the end announce groups.
 */
#include "UxRecordSearch.h"

#include "ui_RecordSearch.h"

#include "core/CVMSApplication.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightCore/VMSTypes.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/Customization.h>
#include <SightInfra/GroupTreeView.h>
#include <SightInfra/JalaaliCalendar.h>
#include <SightInfra/NotifierManager.h>

#include <QDateTime>
#include <QEvent>
#include <QStandardItemModel>

#include <map>

namespace {

DORN_HANDLE ServerHandle()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

constexpr unsigned DefaultGroupId = 99999999u;

// The data object a row of the group tree is bound to.
IVMSData* ObjectOf(const QStandardItem* row)
{
    // The row stores an address as an integer, so the object must outlive the row, and the integer
    // must come from an IVMSData pointer because no adjustment is made here. A row without data
    // gives null, which the dynamic_cast in BuildRequest turns into a skipped row.
    return reinterpret_cast<IVMSData*>(quintptr(row->data(Qt::UserRole).toLongLong()));
}

} // namespace

UxRecordSearch::UxRecordSearch(QWidget* parent)
    : INFRA::VMSPermWidget(parent)
    , DornDispatcher(QStringLiteral("RecordSearchUx"), {3}, false)
    , m_ui(new Ui::RecordSearch)
    , m_search(new VMSMediaSearch(this))
{
    setContentsMargins(0, 0, 0, 0);
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("UxRecordSearch"));
    // Queued, so OnNotify and its toast run from this widget's event loop even when the searcher
    // emits during a search on the worker.
    connect(m_search, &VMSMediaSearch::SignalNotify, this, &UxRecordSearch::OnNotify, Qt::QueuedConnection);
    connect(m_ui->CheckPersian, &QCheckBox::clicked, this, &UxRecordSearch::OnPersianCanlendar);
    // Wide enough for both times of the span, whole.
    setFixedWidth(270);
    m_ui->m_dateEdit->setMinimumDate(QDate(1970, 1, 1));
    m_ui->m_dateEdit->setMaximumDate(QDate(2037, 12, 31));
    RetranslateUi();
    m_ui->m_timeCtrlbTime->setTime(QTime::fromString(QStringLiteral("00:00:00"), QStringLiteral("hh:mm:ss")));
    m_ui->m_timeCtrleTime->setTime(QTime::fromString(QStringLiteral("23:59:59"), QStringLiteral("hh:mm:ss")));
    m_ui->m_nYear->setRange(1000, 3000);
    m_ui->m_dateEdit->setDate(QDate::currentDate());
    m_ui->CheckPersian->setChecked(false);
    m_ui->m_dateEdit->show();
    m_ui->m_nYear->hide();
    m_ui->m_nMonth->hide();
    m_ui->m_nDay->hide();
    ResetDateToToday();
    // The box is also unchecked, so once hidden it keeps the date code on its Gregorian branches.
    if (!INFRA::Customization().GetPresianCalendar())
        m_ui->CheckPersian->hide();
    m_ui->m_chkSubStreamFirst->hide();
    connect(m_ui->edtsearch, &QLineEdit::textChanged, this, &UxRecordSearch::OnGroupTreeFiltering);
    connect(m_ui->devSearchButton, &QPushButton::clicked, this, &UxRecordSearch::OnSearch);
    SetSearchKind(2);
}

UxRecordSearch::~UxRecordSearch()
{
    // The worker reads the searcher: it ends before the searcher goes.
    if (m_busy)
        m_busy->wait();
    // The form object only holds pointers and is not a Qt child, so it needs its own delete. The
    // widgets it points to are children of this one and go with it.
    delete m_ui;
}

void UxRecordSearch::RetranslateUi()
{
    m_ui->retranslateUi(this);
    m_ui->CheckPersian->setText(tr("K3512_Jalaali"));
    m_ui->m_chkSubStream->setText(tr("K0436_SubStream"));
    // This runs again at each language change; the count test keeps the twelve months from being
    // added twice.
    if (m_ui->m_nMonth->count() == 0) {
        for (int m = 1; m <= 12; ++m)
            m_ui->m_nMonth->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    }
}

void UxRecordSearch::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        RetranslateUi();
    INFRA::VMSPermWidget::changeEvent(event);
}

// The kind is also passed to the search itself. Only kind 2 touches the controls; other values are
// just stored.
void UxRecordSearch::SetSearchKind(int kind)
{
    m_kind = kind;
    if (kind != 2)
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->m_ComboxPlayEvent, m_ui->m_ComboxPlayStyle, m_ui->labelSearch, m_ui->cbSearch,
                                                      m_ui->stackedWidgetOption, m_ui->m_chkSubStream})
        w->hide();
}

// Fills the fields of whichever calendar is active. In the Jalaali case today is converted first,
// and the day list is rebuilt to the length of that month before a day is picked. Combo indexes
// start at 0, so month 7 selects index 6 and day 15 selects index 14.
void UxRecordSearch::ResetDateToToday()
{
    const QDate today = QDate::currentDate();
    if (!m_ui->CheckPersian->isChecked()) {
        m_ui->m_dateEdit->setDate(today);
        return;
    }
    SYSTEM_TIME j;
    j.wYear = today.year();
    j.wMonth = today.month();
    j.wDay = today.day();
    dateconvert(j, 1);
    m_ui->m_nYear->setValue(j.wYear);
    m_ui->m_nMonth->setCurrentIndex(j.wMonth - 1);
    QComboBox* d = m_ui->m_nDay;
    d->clear();
    const int days = getdayofmonth_farsi(j.wYear, j.wMonth);
    for (int i = 1; i <= days; ++i)
        d->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    d->setCurrentIndex(j.wDay - 1);
}

void UxRecordSearch::OnPersianCanlendar()
{
    const bool persian = m_ui->CheckPersian->isChecked();
    m_ui->m_dateEdit->setVisible(!persian);
    m_ui->m_nYear->setVisible(persian);
    m_ui->m_nMonth->setVisible(persian);
    m_ui->m_nDay->setVisible(persian);
    // Switching calendars resets to today and does not carry the chosen day over.
    ResetDateToToday();
}

bool UxRecordSearch::GetTimeSpan(CKelTime* start, CKelTime* end) const
{
    QDate day = m_ui->m_dateEdit->date();
    if (m_ui->CheckPersian->isChecked()) {
        // The reverse of ResetDateToToday: 1 is added to the combo indexes and mode 2 converts
        // back to Gregorian, so the rest works with one calendar.
        SYSTEM_TIME g;
        g.wYear = m_ui->m_nYear->value();
        g.wMonth = m_ui->m_nMonth->currentIndex() + 1;
        g.wDay = m_ui->m_nDay->currentIndex() + 1;
        dateconvert(g, 2);
        day = QDate(g.wYear, g.wMonth, g.wDay);
    }
    const QTime b = m_ui->m_timeCtrlbTime->time(), e = m_ui->m_timeCtrleTime->time();
    // Rebuilding the times from hour, minute and second drops any milliseconds. Both ends use the
    // same day, so a span cannot cross midnight.
    start->FromQDateTime(QDateTime(day, QTime(b.hour(), b.minute(), b.second())));
    end->FromQDateTime(QDateTime(day, QTime(e.hour(), e.minute(), e.second())));
    CKelString s, t;
    start->BuildISO8601(s);
    end->BuildISO8601(t);
    // ISO 8601 texts of one format sort as bytes in time order. 08:00:00 to 09:30:00 passes; equal
    // times, a reversed pair or an empty text fail. Both outputs have been written even when the
    // answer is false.
    return !s.IsEmpty() && !t.IsEmpty() && s.ToByteArray() < t.ToByteArray();
}

int UxRecordSearch::FillSearchParam(IKelFSSearchParam* param)
{
    CKelTime start, end;
    if (!GetTimeSpan(&start, &end)) {
        Toast(tr("K4505_Fail"), tr("K4754_ErrMsgAboutTime"));
        return -1;
    }
    param->SetTimeS(start);
    param->SetTimeE(end);
    param->SetMediaType(2);
    param->SetRecordType(0xffff);
    // For pictures, kind 2, the sub stream box is hidden and its state is ignored.
    if (m_ui->m_chkSubStream->isChecked() && m_kind != 2)
        param->SetStreamType(1);
    return 0;
}

// Starts from an emptied request, then walks the checked groups and channels. Channels on manually
// disconnected devices are left out and not counted; the others are counted and added only if the
// user has the permission. With 5 channels checked, 2 on a disconnected device and 1 refused,
// selected is 3 and refused is 1, so the user gets two toasts, 2 channels are searched and the
// result is 0.
int UxRecordSearch::BuildRequest()
{
    MediaSearchRequest& request = m_search->GetRequest();
    request.channels.clear();
    request.param.Clear();
    if (FillSearchParam(&request.param) != 0)
        return -1;
    QStandardItemModel* model = m_ui->treeViewGroup->itemModel();
    enum DeviceState { Disconnected, Usable };
    std::map<unsigned, DeviceState> devices;
    QStringList disconnected;
    int selected = 0, refused = 0;
    DORN_HANDLE h = ServerHandle();
    for (int r = 0; model && r < model->rowCount(); ++r) {
        QStandardItem* row = model->item(r, 0);
        // A partly checked group must pass, since some of its channels are checked; only a fully
        // unchecked one is skipped.
        if (!row || row->checkState() == Qt::Unchecked)
            continue;
        auto* group = dynamic_cast<IVMSDataGRP*>(ObjectOf(row));
        if (!group)
            continue;
        auto& list = request.channels[int(group->GetID())];
        for (int c = 0; c < row->rowCount(); ++c) {
            QStandardItem* child = row->child(c, 0);
            if (!child || child->checkState() != Qt::Checked || child->data(GroupTreeView::KindRole).toInt() != GroupTreeView::KindVideoItem)
                continue;
            auto* item = dynamic_cast<IVMSDataGRPVideoItem*>(ObjectOf(child));
            if (!item)
                continue;
            auto it = devices.find(item->GetDevId());
            // Each device is looked up once, however many of its channels are checked, so its name
            // also appears once in the toast. A device that cannot be fetched counts as usable and
            // stays in the request.
            if (it == devices.end()) {
                auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
                const bool found = h && DornGetDev(h, item->GetDevId(), dev.Get()) == 0;
                const DeviceState state = found && dev->GetManaulDisc() ? Disconnected : Usable;
                if (state == Disconnected)
                    disconnected << dev->GetName();
                it = devices.emplace(item->GetDevId(), state).first;
            }
            if (it->second == Disconnected)
                continue;
            ++selected;
            if (VerifyUserPermission(2, __AolAct{1, item->GetID(), item->GetGroupId(), 0}, nullptr))
                list << QPair<int, int>{int(item->GetDevId()), item->GetChnIndex()};
            else
                ++refused;
        }
    }
    if (!disconnected.isEmpty())
        Toast(tr("K6003_Information"), QStringLiteral("%1-[%2]").arg(tr("K9835_Disconnect"), disconnected.join(QLatin1Char(','))));
    if (selected == 0) {
        // When disconnected devices account for the empty selection, the toast above has already
        // said so and this one would mislead.
        if (disconnected.isEmpty())
            Toast(tr("K2356_Fail"), tr("K0649_PleaseSelectChannels"));
        return -1;
    }
    if (refused == selected) {
        Toast(tr("K2356_Fail"), tr("K4755_ErrNoPri"));
        return -1;
    }
    if (refused > 0)
        Toast(tr("K2356_Fail"), tr("K0215_TheresChannelNoAuth"));
    return 0;
}

void UxRecordSearch::OnSearch()
{
    if (m_busy)
        return;
    // Takes the focus from a field still being edited, so it gets its focus-out before
    // BuildRequest reads the values.
    m_ui->devSearchButton->setFocus();
    if (BuildRequest() != 0) {
        // A request that cannot run also drops the old results, so the page does not go on showing
        // pictures from an earlier search.
        m_search->ClearResults();
        emit SigClearResult();
        return;
    }
    m_busy = INFRA::BusyLoading::animate(this, this, &UxRecordSearch::ThreadSearchMedia, nullptr);
    connect(m_busy, &INFRA::BusyLoading::returned, this, &UxRecordSearch::ThreadSearchMediaDone);
}

// Runs on the worker, so it must not touch widgets. Its return value reaches ThreadSearchMediaDone
// as the code.
int UxRecordSearch::ThreadSearchMedia(void*)
{
    return m_search->Search(m_kind);
}

int UxRecordSearch::ThreadSearchMediaDone(int code)
{
    // Cleared before anything is emitted, so a listener may start the next search at once.
    m_busy = nullptr;
    // A positive code is compared with the failure count as a number of devices: with code 3,
    // three failures bring the toast and one does not. The finished signal follows either way,
    // while 0 or less ends silently.
    if (code <= 0)
        return 0;
    if (m_search->GetFailedCount() >= code) {
        // Every searched device failed: say so instead of showing an empty result.
        Toast(tr("K2356_Fail"), QStringLiteral("%1 %2=%3").arg(tr("K3568_FailedToSearch"), tr("K0074_ErrorCode")).arg(m_search->GetLastError()));
    }
    emit SigSearchFinished(m_search);
    return 0;
}

void UxRecordSearch::OnNotify(QString str)
{
    Toast(tr("K6003_Information"), str);
}

void UxRecordSearch::Toast(const QString& title, const QString& text)
{
    INFRA::NotifierManager::instance()->notify(title, text, 1, QStringLiteral("#"));
}

// Hides rows that do not contain the trimmed text, matching case. Rows that are not video channels
// are hidden even for an empty text. A group stays if its own name or one of its channels matches.
// Check marks are not changed, and BuildRequest reads those, so a checked channel hidden by the
// filter is still searched.
void UxRecordSearch::OnGroupTreeFiltering(QString text)
{
    text = text.trimmed();
    GroupTreeView* tree = m_ui->treeViewGroup;
    QStandardItemModel* model = tree->itemModel();
    for (int r = 0; model && r < model->rowCount(); ++r) {
        QStandardItem* row = model->item(r, 0);
        bool any = false;
        for (int c = 0; c < row->rowCount(); ++c) {
            QStandardItem* child = row->child(c, 0);
            const bool channel = child->data(GroupTreeView::KindRole).toInt() == GroupTreeView::KindVideoItem;
            const bool show = channel && (text.isEmpty() || child->text().contains(text, Qt::CaseSensitive));
            any = any || show;
            tree->setRowHidden(c, row->index(), !show);
        }
        const bool showGroup = text.isEmpty() || any || row->text().contains(text, Qt::CaseSensitive);
        tree->setRowHidden(r, QModelIndex(), !showGroup);
    }
}

void UxRecordSearch::LoadGroupTree()
{
    DORN_HANDLE h = ServerHandle();
    if (!h)
        return;
    auto groups = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(h, groups.Get(), 0);
    for (int i = 0; i < groups->GetCount(); ++i) {
        // The default group gets its translated name before the tree is created, because the tree
        // takes its groups from this list.
        if (auto* g = dynamic_cast<IVMSDataGRP*>(groups->GetDataByIndex(i))) {
            if (g->GetID() == DefaultGroupId) {
                g->SetName(tr("K6927_DefaultGroup"));
                break;
            }
        }
    }
    GroupTreeView* tree = m_ui->treeViewGroup;
    // Alarm inputs are loaded as well, but BuildRequest accepts only rows of the video kind, so
    // they cannot enter a request.
    tree->setItemType(GroupTreeView::VideoItems | GroupTreeView::AlarmInItems);
    tree->setDragEnabled(false);
    tree->create(groups.Get());
    tree->SetCheckVisible(true, Qt::Unchecked);
    tree->setVisible(GroupTreeView::VideoItems);
    tree->setExpandsOnDoubleClick(false);
}

int UxRecordSearch::OnDataInitEvent(VMSAppEvent* event)
{
    // 3 is the same id the constructor gives to DornDispatcher. The base handler runs whether or
    // not the tree was loaded.
    if (event && event->HasId(3))
        LoadGroupTree();
    return DornDispatcher::OnDataInitEvent(event);
}

int UxRecordSearch::OnDataChangeEvent(VMSAppEvent* event)
{
    if (!event)
        return -1;
    // A group added, removed or changed: the tree shows the groups as they are now.
    if (event->GetSingleId() == VMSCategory::Group)
        LoadGroupTree();
    return DornDispatcher::OnDataChangeEvent(event);
}
