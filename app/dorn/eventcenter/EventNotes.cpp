/*
 * Stores operators' notes on events and sets up the tables that show events and notes. A single
 * note goes through SendNote, which runs AddNote on a worker and hands the result to a callback. A
 * batch starts with CheckedEvents, passes through StoreBatch, which groups the events by event
 * server, and ends with CountHandled, which raises the counts shown for the ids StoreBatch
 * returned. The EventPage helpers build header, delegate, proxy and note table; the column
 * functions work on tables that already have their model.
 */
#include "eventcenter/EventNotes.h"

#include "eventcenter/EventCodes.h"
#include "eventcenter/EventDelegate.h"
#include "eventcenter/EventHandleDelegate.h"
#include "eventcenter/EventHandleModel.h"
#include "eventcenter/EventModel.h"

#include "core/CVMSApplication.h"
#include "core/ServerCall.h"

#include <DornClient/DornClient.h>
#include <PellEvent/PellEvent.h>

#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSDataModel.h>
#include <SightInfra/VMSPagedFilterModel.h>

#include <QHeaderView>
#include <QTableView>

#include <map>

namespace EventNotes {

// Apply it exactly once per note: "it's" becomes "it''s", and a second pass would make four quotes
// of the two.
QString WireText(const QString& text)
{
    QString wire = text;
    wire.replace(QStringLiteral("'"), QStringLiteral("''"));
    return wire;
}

QList<KelRefPtr<IVMSEvent>> CheckedEvents(const VMSDataModel* model)
{
    QList<KelRefPtr<IVMSEvent>> events;
    for (IVMSData* data : model->GetCheckedData()) {
        // Each entry takes its own reference, so an event stays alive for the batch even if the
        // table drops its row meanwhile.
        if (auto* event = dynamic_cast<IVMSEvent*>(data))
            events << KelRefPtr<IVMSEvent>::Retain(event);
    }
    return events;
}

void CountHandled(EventModel* model, const std::set<unsigned>& handled)
{
    for (int row = 0; row < model->GetRowCount(); ++row) {
        auto* event = dynamic_cast<IVMSEvent*>(model->GetRowData(row));
        // Being checked is not enough: an event left out for its note count, or whose server
        // refused the note, is missing from handled and keeps its number.
        if (event && model->IsRowChecked(row) && handled.count(event->GetID()))
            event->SetNoteNum(event->GetNoteNum() + 1);
    }
    model->RefreshColume(EventModel::ColHandled);
}

KelRefPtr<IVMSEventNote> AddNote(unsigned evtDevId, unsigned eventId, const QString& text, const QString& user)
{
    auto note = KelRefPtr<IVMSEventNote>::Adopt(IVMSEventNote::CreateObject());
    note->SetUser(user);
    note->SetNote(WireText(text));
    note->SetEVTDeviceID(evtDevId);
    note->SetEventID(eventId);
    if (DornEAddNote(DornEVTGetHandle(EventPage::ServerHandle()), evtDevId, note.Get(), 5000) != 0)
        return {};
    // The doubled quotes were only for the server; the caller gets the typed text back for
    // display.
    note->SetNote(text);
    return note;
}

void SendNote(QObject* page, int* pending, unsigned evtDevId, unsigned eventId, const QString& text,
              std::function<void(const KelRefPtr<IVMSEventNote>&)> done)
{
    // The name is read before the worker starts and captured by value, so the note and its log
    // line carry the same operator.
    const QString user = EventPage::OperatorName();
    ServerCall::Run<KelRefPtr<IVMSEventNote>>(page, pending, [evtDevId, eventId, text, user] {
        KelRefPtr<IVMSEventNote> note = AddNote(evtDevId, eventId, text, user);
        // Only an accepted note is logged, and the log call's outcome does not change what done
        // receives.
        if (note) {
            auto log = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
            log->GetValue().logType = 1;
            log->GetValue().module = 11;
            log->GetValue().operation = 7;
            log->SetUser(user);
            DornWriteLog(EventPage::ServerHandle(), log.Get());
        }
        return note;
    }, std::move(done));
}

std::set<unsigned> StoreBatch(const QList<KelRefPtr<IVMSEvent>>& events, const QString& user, const QString& text,
                              const std::function<void(double)>& progress)
{
    const QString wire = WireText(text);
    std::map<unsigned, KelRefPtr<IVMSEventNote2>> notes;
    for (const KelRefPtr<IVMSEvent>& event : events) {
        // An event with 20 notes still takes one more; one with 21 is skipped and its id never
        // reaches the result.
        if (event->GetNoteNum() > BatchNoteLimit)
            continue;
        // The first event of a server creates an empty entry, filled just below; later ones only
        // append their id. Events 5 and 6 on server 1 and 7 on server 2 thus make two notes.
        KelRefPtr<IVMSEventNote2>& note = notes[event->GetEVTDeviceID()];
        if (!note) {
            note = KelRefPtr<IVMSEventNote2>::Adopt(IVMSEventNote2::CreateObject());
            note->SetUser(user);
            note->SetNote(wire);
            note->SetEVTDeviceID(event->GetEVTDeviceID());
        }
        note->AppendEventId(event->GetID());
    }
    DORN_EVT_HANDLE e = DornEVTGetHandle(EventPage::ServerHandle());
    std::set<unsigned> handled;
    const int count = int(notes.size());
    int n = 0;
    for (auto& entry : notes) {
        ++n;
        // Called on the thread running the batch, just before the send it counts: four servers
        // give 25, 50, 75 and 100. Without events the loop never runs, so count is not divided by
        // while 0.
        if (progress)
            progress(n * 100.0 / count);
        if (DornEAddNote2(e, entry.first, entry.second.Get(), 5000) == 0) {
            // A server takes or refuses its note as a whole, so its ids are added together; a
            // refusal does not stop the servers after it.
            for (unsigned id : entry.second->GetEventID())
                handled.insert(id);
        }
    }
    return handled;
}

} // namespace EventNotes

namespace EventPage {

DORN_HANDLE ServerHandle()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    return app ? app->GetServerHandle() : nullptr;
}

QString OperatorName()
{
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    IVMSDataUSR* user = app ? app->GetCurrentUser() : nullptr;
    return user ? user->GetName() : QString();
}

void Toast(const QString& title, const QString& text, int kind)
{
    INFRA::NotifierManager::instance()->notify(title, text, kind, QStringLiteral("#"));
}

void SetupTable(QTableView* table)
{
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->show();
    table->setAlternatingRowColors(true);
}

INFRA::TableHeaderView* MakeEventHeader(QTableView* table)
{
    auto* header = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSortableColumns({0, 3}, EventModel::ColumnCount, true);
    table->setHorizontalHeader(header);
    return header;
}

EventDelegate* MakeEventDelegate(QTableView* table, QObject* page, QList<ActionInfo>* (*rowActions)())
{
    auto* delegate = new EventDelegate(table, page);
    delegate->SetActionButtonRepo([rowActions](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
        // The list is handed on as a pointer, so it must outlive the rowActions call; other
        // columns get null, meaning no buttons.
        return index.column() == EventModel::ColAction ? rowActions() : nullptr;
    });
    table->setItemDelegate(delegate);
    return delegate;
}

VMSPagedFilterModel* MakeEventProxy(QAbstractItemModel* source, QObject* page)
{
    auto* proxy = new VMSPagedFilterModel(page);
    proxy->setSourceModel(source);
    proxy->SetPageInfo(1, 20);
    proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy->setFilterKeyColumn(-1);
    return proxy;
}

void SetEventColumns(QTableView* table, INFRA::TableHeaderView* header, const QMap<int, int>& widths)
{
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        table->setColumnWidth(it.key(), it.value());
    // Section 0 must exist by now, so the table needs its model and this header set first.
    header->setSectionResizeMode(0, QHeaderView::Fixed);
}

NoteTable SetupNoteTable(QTableView* table, QObject* page)
{
    NoteTable notes;
    notes.header = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    notes.header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    notes.header->setSortableColumns({1}, 4, true);
    notes.header->setFixedHeight(45);
    table->setHorizontalHeader(notes.header);
    notes.model = new EventHandleModel(nullptr, page);
    // Has to come after setHorizontalHeader, because it sets up whichever header the table holds
    // at that moment, such as the stretched last section.
    SetupTable(table);
    table->setModel(notes.model);
    // A view does not take ownership of its delegate, so the page as parent is what frees it.
    notes.delegate = new EventHandleDelegate(table, page);
    table->setItemDelegate(notes.delegate);
    // Widths and hiding apply to existing sections, which appear only once setModel has supplied
    // the columns.
    table->setColumnWidth(0, 40);
    table->setColumnWidth(1, 80);
    table->setColumnWidth(2, 150);
    table->setColumnHidden(0, true);
    return notes;
}

void WidenColumns(QTableView* events, QTableView* notes, const QString& userTitle)
{
    const QFontMetrics metrics = events->fontMetrics();
    const int timeWidth = metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 24;
    // Columns only grow here: with a text of 130 px, 154 is needed, so a column of 160 stays as it
    // is.
    events->setColumnWidth(EventModel::ColName, qMax(events->columnWidth(EventModel::ColName),
                                                     metrics.horizontalAdvance(EventCodeName(0x3030008)) + 24));
    for (int column : {int(EventModel::ColStart), int(EventModel::ColEnd)})
        events->setColumnWidth(column, qMax(events->columnWidth(column), timeWidth));
    const QFontMetrics headerMetrics = notes->horizontalHeader()->fontMetrics();
    // Starts from the 80 px given in SetupNoteTable, not from the current width: a 50 px title
    // leaves 80, a 90 px title gives 114.
    notes->setColumnWidth(1, qMax(80, headerMetrics.horizontalAdvance(userTitle) + 24));
    INFRA::WidenSectionsToTitles(events->horizontalHeader());
}

} // namespace EventPage
