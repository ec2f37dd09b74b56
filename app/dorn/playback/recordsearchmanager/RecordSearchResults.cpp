// The record search panel's results: the result controls and table, their layout and helper
// window, the files of each window, the filters and the event table.
#include "RecordSearch.h"
#include "RecordSearchSupport.h"

#include "IRecordSearchOwner.h"
#include "RecordSearchManager.h"
#include "SearchManager.h"
#include "ui_RecordSearch.h"

#include "CDisplayManager.h"
#include "PlaybackResultDelegate.h"
#include "PlaybackResultModel.h"
#include "WidgetResult.h"
#include "core/CVMSApplication.h"
#include "core/DornLogging.h"
#include "core/VMSAppEvent.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <KelBase/CKelUrl.h>
#include <KelConfig/CKelPlayBackLock.h>
#include <KelCore/KelDevice.h>
#include <KelCore/KelDownload.h>
#include <DownloadRecManager.h>
#include <Platform/Platform.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/Customization.h>
#include <SightInfra/FrameLessDialog.h>
#include <SightInfra/HelperContainer.h>
#include <SightInfra/JalaaliCalendar.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/TableWidget.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VideoPanel.h>

#include <QDir>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QHeaderView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <cstring>

using namespace RecordSearchSupport;

// ---- results ----

void RecordSearch::InitResultControls()
{
    // The result widget belongs to the owner and may not exist; these methods then do nothing.
    // What Part returns is used straight away, so a control renamed in the form has to be renamed
    // in these calls too.
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return;
    Part<QRadioButton>(w, "m_rdbtnMp4")->setChecked(true);
    Part<QRadioButton>(w, "m_rdbtnMp4")->setText(tr("mp4"));
    Part<QRadioButton>(w, "m_rdbtnDav")->setText(tr("dav"));
    Part<QRadioButton>(w, "m_rdbtnAvi")->setText(tr("avi"));
    Part<QProgressBar>(w, "m_progCtrl")->setRange(0, 100);
    Part<QTableView>(w, "m_listResult")->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QComboBox* c : {Part<QComboBox>(w, "m_ComboxPlayBefore"), Part<QComboBox>(w, "m_ComboxPlayDelay")}) {
        c->clear();
        // The order matters, because the playing of an event turns the chosen index into seconds
        // with its own table of the same values. Index 2 shows 30S here and must mean 30 seconds
        // there.
        for (int sec : {5, 10, 30, 60, 120, 300, 600})
            c->addItem(QStringLiteral("%1S").arg(sec), sec);
        c->setCurrentIndex(0);
    }
    Part<QWidget>(w, "pvbWidget")->hide();
    INFRA::TableWidget* events = Part<INFRA::TableWidget>(w, "m_listEventResult");
    events->setEditTriggers(QAbstractItemView::NoEditTriggers);
    events->setColumnCount(4);
    events->setHorizontalHeaderLabels({QString(), tr("K4758_Source"), tr("K3725_ChnName"), tr("K4759_Time")});
    events->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The widths add up to 600, the fixed width that ApplyResultLayout gives the widget. Columns 2
    // and 3 are then set to stretch, so their share follows the real width.
    const int widths[] = {40, 80, 240, 240};
    for (int c = 0; c < 4; ++c)
        events->setColumnWidth(c, widths[c]);
    events->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    events->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    events->verticalHeader()->hide();
}

// Builds the chain from the file model through the filter model to the table view. It is meant to
// run once: a second call would make new models and connect the filter box and the click again.
void RecordSearch::InitResultTable()
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return;
    QTableView* table = Part<QTableView>(w, "m_listResult");
    m_header = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    m_header->SetCheckable(true);
    // The header replaces the table's own before the column widths and resize modes are set, since
    // those settings belong to the header in place at that time.
    table->setHorizontalHeader(m_header);
    m_model = new PlaybackResultModel(nullptr, this);
    m_filter = new VMSPagedFilterModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->SetFilterSortModelType(1);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // Column -1 makes the filter look at all columns, so a typed word may match any text of the
    // row.
    m_filter->setFilterKeyColumn(-1);
    // One page of 2^30 rows puts all results on the first page, so the paging of the filter model
    // has no visible effect.
    m_filter->SetPageInfo(1, 1 << 30);
    m_filter->setSortableColumns({1, 3, 4, 5}, 12, false);
    table->setModel(m_filter);
    m_delegate = new PlaybackResultDelegate(table, this);
    table->setItemDelegate(m_delegate);
    // Pairs of column and width. Column 9 is not listed and keeps its default width, and the last
    // section stretches whatever its width says.
    static const QList<QPair<int, int>> widths{{0, 40}, {1, 50}, {2, 50}, {3, 160}, {4, 160}, {5, 100}, {6, 130}, {7, 100}, {8, 80}, {10, 300}};
    for (const auto& cw : widths)
        table->setColumnWidth(cw.first, cw.second);
    INFRA::WidenSectionsToTitles(m_header);
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    connect(Part<QLineEdit>(w, "lineEditFilter"), &QLineEdit::textChanged, this, &RecordSearch::OnSearchResultFiltering);
    connect(table, &QTableView::clicked, this, &RecordSearch::OnResultClicked);
    QComboBox* windows = Part<QComboBox>(w, "m_cmbChannel");
    windows->clear();
    for (int i = 0; i < 9; ++i) {
        windows->addItem(QStringLiteral("Grid%1").arg(i + 1));
        // Each entry carries its window number as data. SetCurrentWindow finds the entry by that
        // number and OnChannelActivated reads it back, so neither depends on the label, which
        // changes with the channel.
        windows->setItemData(i, i, Qt::UserRole);
    }
}

// Sets which controls suit the search type and location, then shows or puts away the panel. A show
// of 1 fits the container and 0 dismisses an anchored one; any other value changes the controls
// and leaves the container's state to itself. search_end passes its subtype here, so subtype 3
// takes that last way.
void RecordSearch::ApplyResultLayout(int show)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return;
    // Type 1 lists events, and these take the place of the file table together with the combos for
    // the seconds before and after. With m_local set, the file table is shown whatever the type.
    const bool events = m_searchType == 1;
    if (m_local == 0) {
        Part<INFRA::TableWidget>(w, "m_listEventResult")->setVisible(events);
        Part<QWidget>(w, "beforelabel")->setVisible(events);
        Part<QWidget>(w, "delaylabel")->setVisible(events);
        Part<QComboBox>(w, "m_ComboxPlayBefore")->setVisible(events);
        Part<QComboBox>(w, "m_ComboxPlayDelay")->setVisible(events);
        Part<QTableView>(w, "m_listResult")->setVisible(!events);
        Part<QComboBox>(w, "m_cmbChannel")->setVisible(!events);
        if (events) {
            // Each event layout starts again from the first entry, which is 5 seconds on both
            // sides.
            Part<QComboBox>(w, "m_ComboxPlayBefore")->setCurrentIndex(0);
            Part<QComboBox>(w, "m_ComboxPlayDelay")->setCurrentIndex(0);
        }
        Part<QRadioButton>(w, "m_btnJpg")->setVisible(m_searchType == 3);
        Part<QRadioButton>(w, "m_btnJpg")->setChecked(m_searchType == 3);
        Part<QPushButton>(w, "m_btnDownLoad")->show();
        Part<QPushButton>(w, "m_Play")->hide();
        Part<QProgressBar>(w, "m_progCtrl")->hide();
    } else {
        Part<QRadioButton>(w, "m_btnJpg")->hide();
        Part<QPushButton>(w, "m_btnDownLoad")->hide();
        Part<QPushButton>(w, "m_Play")->show();
        Part<QProgressBar>(w, "m_progCtrl")->hide();
        Part<QTableView>(w, "m_listResult")->show();
        Part<INFRA::TableWidget>(w, "m_listEventResult")->hide();
        Part<QWidget>(w, "beforelabel")->hide();
        Part<QWidget>(w, "delaylabel")->hide();
        Part<QComboBox>(w, "m_ComboxPlayBefore")->hide();
        Part<QComboBox>(w, "m_ComboxPlayDelay")->hide();
    }
    Part<QPushButton>(w, "ReturnButton")->hide();
    // OnPopHelperWidget widens the widget to 1000 for the dialog, so the width has to be set back
    // each time the widget returns to the panel.
    w->setFixedWidth(600);
    INFRA::HelperContainer* c = m_owner->GetResultContainer();
    // The container is made on the first call that finds a video area and is kept by the owner, so
    // later calls skip this block. Automatic deletion of the client is turned off because the
    // widget also moves to the pop-up dialog and back.
    if (!c && m_owner->GetVideoAreaParent()) {
        c = new INFRA::HelperContainer(m_owner->GetVideoAreaParent(), w, false);
        c->SetAutoDeleteClient(false);
        c->SetCloseHide(true);
        w->show();
        m_owner->SetResultContainer(c);
        for (QPushButton* b : {m_btnPop, m_btnHide}) {
            b->setFixedSize(16, 16);
            b->setToolTip(b == m_btnPop ? tr("Pop") : tr("Hide"));
            b->setToolTipDuration(10000);
        }
        // The unique connection keeps one click from being handled twice if this block runs again
        // for a new container.
        connect(m_btnPop, &QPushButton::clicked, this, &RecordSearch::OnPopHelperWidget, Qt::UniqueConnection);
        connect(m_btnHide, &QPushButton::clicked, this, &RecordSearch::OnHideHelperWidget, Qt::UniqueConnection);
    }
    // A result widget that was popped out is brought back: the dialog hides, and a container that
    // is not anchored takes the widget in again before it is fitted or dismissed below.
    if (INFRA::FrameLessDialog* d = m_owner->GetResultPopup()) {
        d->hide();
        if (c && !c->IsAnchored())
            c->SetMainWidget(w, false);
    }
    if (show == 1) {
        emit BtnHidePanelSRState(false);
        if (c)
            c->Ajust2Fit(true);
    } else if (show == 0) {
        emit BtnHidePanelSRState(true);
        if (c && c->IsAnchored())
            c->Dismiss();
    }
}

// Moves the result widget out of the side container into a dialog of its own. The dialog is
// created on the first use and then kept by the owner, and the next ApplyResultLayout takes the
// widget back.
void RecordSearch::OnPopHelperWidget()
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return;
    INFRA::FrameLessDialog* d = m_owner->GetResultPopup();
    if (!d) {
        d = new INFRA::FrameLessDialog(this);
        m_owner->SetResultPopup(d);
    }
    if (INFRA::HelperContainer* c = m_owner->GetResultContainer())
        if (c->IsAnchored()) {
            // The anchored container is dismissed before the widget moves into the dialog, and the
            // signal tells listeners that the side panel is no longer shown.
            emit BtnHidePanelSRState(true);
            c->Dismiss();
        }
    w->setFixedWidth(1000);
    d->resize(1020, 600);
    QWidget* body = d->GetMainWidget();
    // The layout is made once for the life of the dialog; later pops find it and only add the
    // widget again. Adding it to the layout also makes it a child of the dialog's body.
    if (!body->layout()) {
        auto* l = new QVBoxLayout(body);
        l->setContentsMargins(0, 0, 0, 0);
    }
    body->layout()->addWidget(w);
    w->show();
    d->show();
}

void RecordSearch::OnHideHelperWidget()
{
    if (INFRA::HelperContainer* c = m_owner ? m_owner->GetResultContainer() : nullptr) {
        emit BtnHidePanelSRState(true);
        c->Dismiss();
    }
}

void RecordSearch::ClearResults()
{
    if (m_model) {
        m_model->Clear(true);
        // The mark named a row of the rows that went.
        m_model->SetPlayingRow(-1);
    }
    m_currentRow = -1;
}

void RecordSearch::ClearEventResults()
{
    // The event list, the marked row and the table go together. A row number is used as an index
    // into m_eventRows, so clearing just one of them would make a double click play the wrong
    // event or none.
    m_eventRows.clear();
    m_eventRow = -1;
    if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr)
        Part<INFRA::TableWidget>(w, "m_listEventResult")->setRowCount(0);
}

void RecordSearch::ClearAllResults()
{
    ClearResults();
    ClearEventResults();
}

// Fills the table with the files of one window. The old rows go and the window becomes the current
// one before any test, so a return of -1 leaves an empty table that already belongs to the new
// window.
int RecordSearch::LoadWindowFiles(int window)
{
    ClearResults();
    m_currentWindow = window;
    VMSDataPBGrid* record = m_display ? m_display->GetWindowData(window) : nullptr;
    CKelFileDescList* files = m_display ? m_display->GetWindowFileList(window) : nullptr;
    if (!record || !files || files->IsEmpty())
        return -1;
    auto rows = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (PellRecFileDesc2OrvoFileInfo(files, rows.Get()) <= 0)
        return -1;
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    DORN_HANDLE h = ServerHandle();
    // The device may be unknown to the server. The rows are listed all the same, but without the
    // filled-in ids and without the lock column.
    const bool haveDev = h && DornGetDev(h, unsigned(record->GetDevID()), dev.Get()) == 0;
    for (int i = 0; i < rows->GetCount(); ++i) {
        auto* row = dynamic_cast<IOrvoFileInfoAV*>(rows->GetDataByIndex(i));
        if (!row)
            continue;
        row->SetID(unsigned(i));
        // Only an empty id is filled in; one that came with the file is kept. The field is zeroed
        // before the copy, so the bytes after a shorter id are zero, and at most 19 bytes are
        // written.
        if (row->GetInfo().cuid[0] == 0 && haveDev) {
            const QByteArray cuid = dev->GetCUID(1).toUtf8().left(19);
            std::memset(row->GetInfo().cuid, 0, sizeof row->GetInfo().cuid);
            std::memcpy(row->GetInfo().cuid, cuid.constData(), size_t(cuid.size()));
        }
    }
    m_model->Clear(true);
    m_model->SetupModelData(rows.Get());
    m_model->SetLockColumn(haveDev && dev->IsSupport(2));
    m_model->SetRecordTypeFlags(GetSearchLocation() == RecordingServers);
    // The times and sizes show whole: a column is at least as wide as its texts.
    if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr) {
        QTableView* table = Part<QTableView>(w, "m_listResult");
        // Rows of one column share their form: the first row's text measures them all.
        for (int c : {3, 4, 5}) {
            const QString text = m_model->data(m_model->index(0, c)).toString();
            // The 16 pixels leave room around the text, and the column can only grow. A text 150
            // wide needs 166 and widens a column of 160, while one of 120 needs 136 and changes
            // nothing.
            const int need = table->fontMetrics().horizontalAdvance(text) + 16;
            table->setColumnWidth(c, qMax(table->columnWidth(c), need));
        }
        INFRA::WidenSectionsToTitles(table->horizontalHeader());
    }
    // The window may play one of its files already (its notice came before the table had them).
    MarkPlayingRow(window);
    return 0;
}

// Tests for files first, so that -1 means the window has nothing to list and both label and table
// stay untouched. Once there are files the result is 0, which search_end takes as its cue to set
// the layout.
int RecordSearch::ShowWindowResults(int window)
{
    if (!m_display || !m_display->GetWindowData(window) || !m_display->GetWindowFileList(window)
        || m_display->GetWindowFileList(window)->IsEmpty())
        return -1;
    RenameWindowItem(window);
    LoadWindowFiles(window);
    return 0;
}

// Labels the window's entry by the channel it holds. The entry must exist, so a window below 0 or
// past the end of the combo is ignored.
void RecordSearch::RenameWindowItem(int window)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w || window < 0 || window >= Part<QComboBox>(w, "m_cmbChannel")->count())
        return;
    QComboBox* c = Part<QComboBox>(w, "m_cmbChannel");
    // The plain label is set first, and each early return below leaves it in place. Window 2 thus
    // reads Grid3 when it has no files or its channel cannot be found.
    c->setItemText(window, QStringLiteral("Grid%1").arg(window + 1));
    VMSDataPBGrid* record = m_display ? m_display->GetWindowData(window) : nullptr;
    if (!record || record->GetFileCount() == 0)
        return;
    DORN_HANDLE h = ServerHandle();
    auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
    if (!h || DornGetGroup(h, unsigned(record->GetGroupID()), group.Get()) != 0)
        return;
    IVMSDataGRPVideoItem* item = group->GetVideoItem(unsigned(record->GetChanID()));
    if (!item)
        return;
    // The name goes in with the last arg call, so a percent sign in a channel name is not taken
    // for a placeholder. Window 2 with a channel named Gate reads Grid3(Gate).
    c->setItemText(window, QStringLiteral("Grid%1(%2)").arg(window + 1).arg(item->GetName()));
    c->setItemData(window, window, Qt::UserRole);
    c->setCurrentIndex(window);
}

// Choosing the current window again returns 0 without loading, which keeps the table's rows and
// ticks. The combo is looked up by the stored window number, and a window with no entry leaves the
// selection as it is.
int RecordSearch::SetCurrentWindow(int window)
{
    if (window == -1)
        return -1;
    if (window == m_currentWindow)
        return 0;
    LoadWindowFiles(window);
    if (WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr) {
        const int i = Part<QComboBox>(w, "m_cmbChannel")->findData(window, Qt::UserRole);
        if (i >= 0)
            Part<QComboBox>(w, "m_cmbChannel")->setCurrentIndex(i);
    }
    return 0;
}

void RecordSearch::OnChannelActivated(int index)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w || index < 0)
        return;
    const int window = Part<QComboBox>(w, "m_cmbChannel")->itemData(index, Qt::UserRole).toInt();
    // The table is switched before the signal goes out, so whoever handles channelChanged finds
    // the panel already on the new window.
    SetCurrentWindow(window);
    emit channelChanged(window);
}

void RecordSearch::OnWindowsExchanged(int a, int b)
{
    // Both labels are built anew from the data the windows hold now. Renaming also selects the
    // entry of a window with a known channel, so the combo ends on b if b has one.
    RenameWindowItem(a);
    RenameWindowItem(b);
}

// Turns the typed words into one pattern in which any word is enough. The input "cam 1.5" becomes
// ".*cam.*|.*1\.5.*", so the point matches a point and nothing else. Blank input gives an empty
// pattern, which matches every row.
QString RecordSearch::FilterKeies(const QString& text)
{
    QStringList words;
    // A word is matched as written: a pattern character in it is escaped, never a pattern.
    for (const QString& w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        words << QStringLiteral(".*") + QRegularExpression::escape(w) + QStringLiteral(".*");
    return words.join(QLatin1Char('|'));
}

// The file filter follows each change whatever the search type, while the event rows are filtered
// only when events are the results shown.
void RecordSearch::OnSearchResultFiltering(const QString& text)
{
    if (m_filter)
        m_filter->setFilterRegExp(QRegExp(FilterKeies(text.trimmed()), Qt::CaseSensitive));
    if (m_searchType == 1)
        FilterEventRows(text);
}

// Lists the results of the event search and returns the number of rows. The old rows are cleared
// first, so a missing manager or result list leaves an empty table and gives 0.
int RecordSearch::FillEventTable()
{
    ClearEventResults();
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    RecordSearchManager* m = m_search ? m_search->GetEventSearchManager() : nullptr;
    if (!w || !m || !m->GetEventResults())
        return 0;
    INFRA::TableWidget* table = Part<INFRA::TableWidget>(w, "m_listEventResult");
    const bool sub = m_ui->m_chkSubStream->isChecked();
    for (EventSearchItem* e : *m->GetEventResults()) {
        tag_KelEVT rec;
        std::memcpy(&rec, e->event, sizeof rec);
        const int row = table->rowCount();
        table->insertRow(row);
        auto cell = [&](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            table->setItem(row, column, item);
            return item;
        };
        cell(0, QString())->setCheckState(Qt::Unchecked);
        // Channels are stored from 0 and shown from 1. With the sub stream ticked a subChannel of
        // 5 shows as 6; a subChannel of 0 falls back to the main channel, so mainChannel 3 shows
        // as 4.
        cell(1, QString::number((sub && rec.subChannel ? rec.subChannel : rec.mainChannel) + 1));
        QTableWidgetItem* name = cell(2, e->name);
        name->setToolTip(e->name);
        name->setData(ValueRole, qint64(row));
        const CKelTime t(&rec.time, 0);
        // Year, month, day and clock are padded with zeros, so month 3 reads 03 and hour 9 reads
        // 09. All rows then have the same form, and a typed filter such as 09:05 finds the time as
        // shown.
        const QString when = QStringLiteral("%1/%2/%3 %4:%5:%6")
                                 .arg(t.GetYear(), 4, 10, QLatin1Char('0'))
                                 .arg(t.GetMonth(), 2, 10, QLatin1Char('0'))
                                 .arg(t.GetDay(), 2, 10, QLatin1Char('0'))
                                 .arg(t.GetHour(), 2, 10, QLatin1Char('0'))
                                 .arg(t.GetMinute(), 2, 10, QLatin1Char('0'))
                                 .arg(t.GetSecond(), 2, 10, QLatin1Char('0'));
        cell(3, when)->setToolTip(when);
        // One entry is added for each inserted row, in the same order. PlayEventRow depends on
        // this: table row n must stay event n, so the table must not be sorted on its own.
        m_eventRows.append(*e);
    }
    return table->rowCount();
}

void RecordSearch::FilterEventRows(const QString& text)
{
    WidgetResult* w = m_owner ? m_owner->GetResultWidget() : nullptr;
    if (!w)
        return;
    INFRA::TableWidget* table = Part<INFRA::TableWidget>(w, "m_listEventResult");
    const QRegularExpression re(FilterKeies(text), QRegularExpression::CaseInsensitiveOption);
    for (int r = 0; r < table->rowCount(); ++r) {
        // A blank filter shows every row without looking at the cells. Otherwise the row stays if
        // one of its cells matches, and the search through the columns ends at the first that
        // does.
        bool match = text.trimmed().isEmpty();
        for (int c = 0; !match && c < table->columnCount(); ++c)
            if (table->item(r, c) && re.match(table->item(r, c)->text()).hasMatch())
                match = true;
        // Rows are hidden and not removed, so their numbers still fit m_eventRows while a filter
        // is on.
        table->setRowHidden(r, !match);
    }
}
