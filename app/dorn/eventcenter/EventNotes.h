#pragma once
// What the real-time and the search page share: storing handling notes of events, and the page
// helpers: the event table's header, row delegate and paged filter, the note table, and the
// columns widened to their texts.

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <set>

class EventDelegate;
class EventModel;
class EventHandleDelegate;
class EventHandleModel;
class IVMSEvent;
class IVMSEventNote;
class QAbstractItemModel;
class QObject;
class QTableView;
class VMSDataModel;
class VMSPagedFilterModel;
struct ActionInfo;

namespace INFRA {
class TableHeaderView;
}

namespace EventNotes {

// An event with more notes than this takes no note of a batch.
constexpr int BatchNoteLimit = 20;

// The console doubles single quotes before a note travels.
QString WireText(const QString& text);

// One note per event server for the events (those over the limit left out), sent one server
// after the other; `progress` hears the percentage after each. The ids of the events whose
// server took the note.
std::set<unsigned> StoreBatch(const QList<KelRefPtr<IVMSEvent>>& events, const QString& user, const QString& text,
                              const std::function<void(double)>& progress);

// The events checked in a table's model, held for a batch that runs off the UI thread.
QList<KelRefPtr<IVMSEvent>> CheckedEvents(const VMSDataModel* model);

// After a batch: each checked row whose event took its note counts one note more, and the
// handled column is shown again.
void CountHandled(EventModel* model, const std::set<unsigned>& handled);

// One note of the operator on one event, sent to its event server. The note (showing the text
// as typed) when the server took it, else null.
KelRefPtr<IVMSEventNote> AddNote(unsigned evtDevId, unsigned eventId, const QString& text,
                                 const QString& user);

// The same note and the handling's log line of the operator, sent on the pages' server worker:
// done hears the note (null when its server did not take it) on the UI thread while the page
// exists; *pending counts the page's notes on their way.
void SendNote(QObject* page, int* pending, unsigned evtDevId, unsigned eventId, const QString& text,
              std::function<void(const KelRefPtr<IVMSEventNote>&)> done);

} // namespace EventNotes

namespace EventPage {

// The application's server connection, or null.
DORN_HANDLE ServerHandle();
// The logged-in operator's name, or empty.
QString OperatorName();
// A toast of the event pages.
void Toast(const QString& title, const QString& text, int kind);
// The event tables' looks: 20 px rows without a grid, sortable, one whole row selected at a time.
void SetupTable(QTableView* table);

// The event table's header: left-aligned titles, the check and time columns sortable.
INFRA::TableHeaderView* MakeEventHeader(QTableView* table);
// The event table's row delegate (its parent the page); the action column shows the row actions.
EventDelegate* MakeEventDelegate(QTableView* table, QObject* page, QList<ActionInfo>* (*rowActions)());
// The event table's filter: pages of 20 rows, every column searched without regard to case.
VMSPagedFilterModel* MakeEventProxy(QAbstractItemModel* source, QObject* page);
// Column widths of the event table; the check column keeps its width.
void SetEventColumns(QTableView* table, INFRA::TableHeaderView* header, const QMap<int, int>& widths);

// The note table: its header, model and delegate (children of the page), the id column hidden.
struct NoteTable
{
    INFRA::TableHeaderView* header = nullptr;
    EventHandleModel* model = nullptr;
    EventHandleDelegate* delegate = nullptr;
};
NoteTable SetupNoteTable(QTableView* table, QObject* page);

// The event table's name and time columns widened to what the font needs to show them whole,
// and the note table's user column to its title (userTitle).
void WidenColumns(QTableView* events, QTableView* notes, const QString& userTitle);

} // namespace EventPage
