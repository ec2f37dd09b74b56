#pragma once
// What the real-time and the search page share: storing handling notes of events, and a few
// page helpers.

#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>

#include <QList>
#include <QString>

#include <functional>
#include <set>

class IVMSEvent;
class QTableView;
class VMSDataModel;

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

} // namespace EventPage
