/*
 * Runs the log tab. A search passes through three steps: OnSystemLogSearch fills a SearchRun from
 * the form, SearchWorker asks the server on the worker thread, and OnSearchReturned narrows the
 * answer and hands it to m_model. m_pagedModel sits between m_model and the table and adds the
 * live filter and the pages. Operation and keyword choices therefore take effect when a search
 * returns, while the filter box works at once on the rows already loaded. After each change of
 * rows or filter, the count label and the page navigator have to be refreshed.
 */
#include "settings/PageLogManager.h"

#include "ui_PageLogManager.h"

#include "core/MultiComboBox.h"
#include "settings/LogBackupFile.h"
#include "settings/SystemLogModel.h"
#include "core/ServerCall.h"

#include <DornClient/DornClient.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/PageNavigator.h>
#include <SightInfra/TableView.h>
#include <SightInfra/VMSPagedFilterModel.h>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QRegExp>
#include <QRegularExpression>

namespace {

DORN_HANDLE ServerHandle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

void FailToast(const char* text)
{
    INFRA::NotifierManager::instance()->notify(QObject::tr("K4505_Fail"), QObject::tr(text), 1,
                                               QStringLiteral("#"));
}

// A command time from a local date-time edit value, as UTC fields.
void PutUtc(CKelTime& field, const QDateTime& local)
{
    // The value is rebuilt from whole seconds, which drops the milliseconds. The date must come
    // from the UTC value too: at UTC+2, 01:30:15 on the 1st is 23:30:15 on the last day of the
    // month before.
    const QDateTime utc = QDateTime(local.date(), QTime(local.time().hour(), local.time().minute(),
                                                        local.time().second()), Qt::LocalTime).toUTC();
    field.SetYear(utc.date().year());
    field.SetMonth(utc.date().month());
    field.SetDay(utc.date().day());
    field.SetHour(utc.time().hour());
    field.SetMinute(utc.time().minute());
    field.SetSecond(utc.time().second());
}

} // namespace

// Carries one search across the threads. The UI thread fills cmd and generation, the worker fills
// result and drops cmd, and OnSearchReturned then owns and frees the whole. result is null until
// the worker has started.
struct PageLogManager::SearchRun
{
    KelRefPtr<IVMSCmdLOG> cmd;
    KelRefPtr<IVMSList> result;
    int generation = 0;
};

PageLogManager::PageLogManager(QWidget* parent)
    : QWidget(parent)
    , DornDispatcher(QStringLiteral("PageLogManager"), QSet<int>{3, 1}, false)
    , ui(std::make_unique<Ui::PageLogManager>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("PageLogManager"));
    setStyleSheet(QStringLiteral("#infolbl{border-image:url(:res/default/image/remotecfg/icon-tips.png)}"));

    ui->logtypewidget->hide();
    m_logoptcbx = new MultiComboBox(ui->logoptholder, true);
    m_logoptcbx->setObjectName(QStringLiteral("m_logoptcbx"));
    auto* holder = new QHBoxLayout(ui->logoptholder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(m_logoptcbx);
    connect(ui->m_logtypecbx, &QComboBox::currentTextChanged, this, &PageLogManager::OnLogTypeCurTextChanged);
    // Connecting emits nothing, so the operation box is filled by hand for the type selected at
    // the start.
    OnLogTypeCurTextChanged(QString());

    m_model = new SystemLogModel(nullptr, this);
    m_delegate = new SystemLogDelegate(ui->m_tableLog, this);
    ui->m_tableLog->SetCheckable(false);
    ui->m_tableLog->setAlternatingRowColors(true);
    m_pagedModel = new VMSPagedFilterModel(this);
    m_pagedModel->setSourceModel(m_model);
    m_pagedModel->SetPageInfo(1, 20);
    connect(ui->m_edit_filter, &QLineEdit::textChanged, this, &PageLogManager::OnLogFiltering);
    connect(ui->pageNavigator, &INFRA::PageNavigator::SignalPageSizeChanged, this, &PageLogManager::OnLogFilterCount);
    ui->m_tableLog->SetHeaderChecked(Qt::Unchecked);
    ui->m_tableLog->setModel(m_pagedModel);
    ui->m_tableLog->setItemDelegate(m_delegate);
    ui->pageNavigator->SetModel(m_pagedModel);
    // Wide enough for the whole time in the table's font.
    ui->m_tableLog->setColumnWidth(
        1, qMax(160, ui->m_tableLog->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 24));
    ui->m_tableLog->setColumnWidth(2, 150);
    // The other columns fit their header texts.
    for (int c = 0; c < SystemLogModel::ColumnCount - 1; ++c) {
        // Columns 1 and 2 got their widths above.
        if (c == 1 || c == 2)
            continue;
        const QString header = m_model->headerData(c, Qt::Horizontal).toString();
        // Module and operation texts run longer than their headers.
        const int least = c == SystemLogModel::ColModule || c == SystemLogModel::ColOperation ? 170 : 0;
        // Header width plus 32 pixels, but no less than the present width: a header of 60 asks for
        // 92, and in the module and operation columns the minimum of 170 wins.
        ui->m_tableLog->setColumnWidth(c, qMax(qMax(least, ui->m_tableLog->columnWidth(c)),
                                               ui->m_tableLog->fontMetrics().horizontalAdvance(header) + 32));
    }
    // Rows stay in the store's time order until the operator sorts by a column.
    ui->m_tableLog->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the header's indicator, so the indicator has to be
    // cleared before this call.
    ui->m_tableLog->setSortingEnabled(true);
    QSet<int> sortable;
    for (int c = 0; c <= 12; ++c)
        sortable.insert(c);
    ui->m_tableLog->SetSortableColumns(sortable, 13, false);

    const QDateTime now = QDateTime::currentDateTime();
    for (QDateTimeEdit* edit : {ui->m_start_time, ui->m_end_time}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        edit->setMinimumDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        edit->setCalendarPopup(true);
    }
    // The span at the start runs from ten days back to ten days ahead of the time the page was
    // built.
    ui->m_start_time->setDateTime(now.addDays(-10));
    ui->m_end_time->setDateTime(now.addDays(10));
    OnLogFilterCount();

    connect(ui->keywordedt, &QLineEdit::textChanged, this, &PageLogManager::OnKeywordChanged);
    connect(ui->m_buttonLogSearch, &QPushButton::clicked, this, &PageLogManager::OnSystemLogSearch);
    connect(ui->m_buttonLogClear, &QPushButton::clicked, this, &PageLogManager::OnSystemLogClear);
    connect(ui->m_buttonLogbak, &QPushButton::clicked, this, &PageLogManager::OnSystemLogBak);
    ui->infolbl->setToolTip(tr("K9406_LogSearch_NameSupport"));
    ui->m_checkalarmlog->hide();
    ui->m_checkalarmlog->setChecked(false);
}

// m_loading is a QPointer, so an overlay that is already deleted reads as null. SearchWorker is a
// member of this page, one more reason to wait for it before the members go.
PageLogManager::~PageLogManager()
{
    // The worker touches only its own run, but the run is ours.
    if (m_loading)
        m_loading->wait();
}

int PageLogManager::OnServerReady(VMSAppEvent*)
{
    return 0;
}

// Notices change no rows here; the result only tells an event from a null one.
int PageLogManager::OnDataChangeEvent(VMSAppEvent* event)
{
    return event ? 0 : -1;
}

int PageLogManager::OnDataInitEvent(VMSAppEvent* event)
{
    if (INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp())
        app->ShowSplashMessage(QStringLiteral("%1 %2").arg(QObject::tr("K2504_Loading"), QObject::tr("K0031_LogSearch")),
                               50);
    return DornDispatcher::OnDataInitEvent(event);
}

// Bit n stands for log type n: system logs (type 0) give 1, operation logs (type 1) give 2, and
// both together 3. An index of -1, when nothing is selected, gives 0, which OnSystemLogSearch
// refuses.
unsigned PageLogManager::MaskOfTypeIndex(int index)
{
    return index == 0 ? 3u : index == 1 ? 1u : index == 2 ? 2u : 0u;
}

// Codes 0 to 4 belong to index 2 and 5 to 9 to index 1; index 0 and other values give all ten.
QList<int> PageLogManager::OperationsOfTypeIndex(int index)
{
    const int first = index == 2 ? 0 : index == 1 ? 5 : 0;
    const int last = index == 2 ? 4 : 9;
    QList<int> codes;
    for (int c = first; c <= last; ++c)
        codes << c;
    return codes;
}

// A row matches when one of the words does: "cam door" becomes ".*cam.*|.*door.*". Blank text
// gives an empty pattern, which lets all rows through. The words keep their regular-expression
// meaning.
QString PageLogManager::FilterPattern(const QString& text)
{
    QStringList parts;
    for (const QString& word : text.trimmed().split(QRegularExpression(QStringLiteral("[\\s\\t]+")))) {
        if (!word.isEmpty())
            parts << QStringLiteral(".*") + word + QStringLiteral(".*");
    }
    return parts.join(QLatin1Char('|'));
}

void PageLogManager::OnKeywordChanged(const QString& text)
{
    m_keyword = text;
}

// The text is ignored and the index is read instead, so a translated caption does not matter. The
// new codes all start checked; an earlier narrowing is lost when the type changes.
void PageLogManager::OnLogTypeCurTextChanged(const QString&)
{
    m_logoptcbx->clear();
    QStringList texts;
    for (int code : OperationsOfTypeIndex(ui->m_logtypecbx->currentIndex())) {
        m_logoptcbx->AddItem(SystemLogModel::OperationFilterText(code), code);
        texts << SystemLogModel::OperationFilterText(code);
    }
    m_logoptcbx->SetCheckedItems(texts);
}

void PageLogManager::OnSystemLogSearch()
{
    auto run = std::make_unique<SearchRun>();
    run->cmd = KelRefPtr<IVMSCmdLOG>::Adopt(IVMSCmdLOG::CreateObject());
    IVMSCmdLOG::tag_CMD_ITEM& v = run->cmd->GetValue();
    PutUtc(v.start, ui->m_start_time->dateTime());
    PutUtc(v.end, ui->m_end_time->dateTime());
    // Only a positive comparison is refused, so equal start and end times go through.
    if (CKelTime::Compare(v.start, v.end, 5) > 0) {
        FailToast("K4754_ErrMsgAboutTime");
        return;
    }
    v.operation = 1;
    v.logTypeMask = MaskOfTypeIndex(ui->m_logtypecbx->currentIndex());
    if (v.logTypeMask == 0) {
        FailToast("K6941_SelectLogType");
        return;
    }
    run->generation = m_clearGeneration;
    // Released after the last early return, so a refused search still frees its run. From here on
    // OnSearchReturned is the owner.
    SearchRun* arg = run.release();
    m_loading = INFRA::BusyLoading::animate(ui->widget, this, &PageLogManager::SearchWorker, arg);
    connect(m_loading, &INFRA::BusyLoading::returned, this, [this, arg](int result) { OnSearchReturned(arg, result); });
}

// Runs off the UI thread, so it works on the run it is given and touches no widget. The command is
// dropped as soon as the server has answered.
int PageLogManager::SearchWorker(void* arg)
{
    auto* run = static_cast<SearchRun*>(arg);
    run->result = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    const int rc = DornSearchLog(ServerHandle(), run->cmd.Get(), run->result.Get());
    run->cmd.Reset();
    return rc;
}

void PageLogManager::OnSearchReturned(SearchRun* arg, int result)
{
    // Ownership is taken first, so each return below frees the run.
    std::unique_ptr<SearchRun> run(arg);
    // A failed search, or one begun before a clear, leaves the table as it is.
    if (result != 0 || run->generation != m_clearGeneration)
        return;
    QSet<int> checked;
    for (const QVariant& code : m_logoptcbx->GetCheckedData())
        checked.insert(code.toInt());
    auto kept = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; i < run->result->GetCount(); ++i) {
        auto* record = static_cast<IVMSDataLOG*>(run->result->GetDataByIndex(i));
        const tag_LOGITEM& v = record->GetValue();
        // The keyword is looked for in the device and the group name, with case: "Gate" finds
        // "Gate 1" but not "gate 1". An empty keyword accepts every record.
        const bool named = m_keyword.isEmpty() || VMSLogText(v.deviceName).contains(m_keyword, Qt::CaseSensitive) ||
                           VMSLogText(v.groupName).contains(m_keyword, Qt::CaseSensitive);
        // The log type was already narrowed by the server through the mask; the checked operations
        // are applied here.
        if (named && checked.contains(v.operation))
            kept->Add(record);
    }
    // Page 1 first: the model's reset re-filters and re-pages the paging model, once, rather
    // than once for each of 100,000 inserted rows and again for an explicit invalidate.
    m_pagedModel->SetPageInfo(1, ui->pageNavigator->Capacity());
    m_model->SetupModelData(kept.Get());
    // The label reads both models, so it is updated after the new rows are in.
    OnLogFilterCount();
    RefreshPaging();
}

void PageLogManager::OnLogFiltering(const QString& text)
{
    m_pagedModel->setFilterRegExp(QRegExp(FilterPattern(text), Qt::CaseSensitive, QRegExp::RegExp));
    OnLogFilterCount();
    RefreshPaging();
}

void PageLogManager::OnLogFilterCount()
{
    // Shows the rows that pass the filter, over all pages, against the rows loaded.
    ui->m_lbl_filter->setText(QObject::tr("K0446_TotalSelection")
                                  .arg(m_pagedModel->GetTotalItems())
                                  .arg(m_model->GetRowCount()));
}

void PageLogManager::LogHeaderCheckChange(bool checkstate)
{
    m_model->SetAllItemCheckState(checkstate);
}

void PageLogManager::OnSystemLogClear()
{
    if (INFRA::MessageBox::Warning(this, QString(), QObject::tr("K6946_LogClearTip"),
                                   QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    auto cmd = KelRefPtr<IVMSCmdLOG>::Adopt(IVMSCmdLOG::CreateObject());
    // The command's operation is 2 for a clear and 1 for a search.
    cmd->GetValue().operation = 2;
    // The clear goes to the server on the worker; the table empties with its answer.
    ui->m_buttonLogClear->setEnabled(false);
    // The handle is read on the UI thread and captured by value; the captured reference keeps cmd
    // alive until the worker is done.
    DORN_HANDLE h = ServerHandle();
    ServerCall::Run<int>(
        this, &m_clearing, [h, cmd] { return DornClearLog(h, cmd.Get()); },
        [this](const int& rc) {
            ui->m_buttonLogClear->setEnabled(m_clearing == 0);
            if (rc != 0)
                return;
            // Raised only when the server accepted the clear. After a failure the rows stay, and a
            // search still running may fill the table.
            ++m_clearGeneration;
            m_model->Clear();
            OnLogFilterCount();
            RefreshPaging();
        });
}

void PageLogManager::OnSystemLogBak()
{
    QString path = m_backupPath;
    if (path.isEmpty())
        path = QFileDialog::getSaveFileName(this, QObject::tr("LogBak"), QStringLiteral("log"), QStringLiteral("*.xml"));
    if (path.isEmpty())
        return;
    // Taken from m_model rather than the paging model, so rows hidden by the live filter or lying
    // on other pages are saved too.
    if (!LogBackupFile::Write(*m_model, path))
        FailToast("K4505_Fail");
}

void PageLogManager::RefreshPaging()
{
    ui->pageNavigator->GetPageInfo();
    ui->pageNavigator->UpdatePageInfo();
}
