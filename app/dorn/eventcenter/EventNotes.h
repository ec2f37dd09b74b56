#pragma once
// Storing handling notes of events, shared by the real-time and the search page.

#include <KelBase/KelRefPtr.h>

#include <QList>
#include <QString>

#include <functional>
#include <set>

class IVMSEvent;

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

} // namespace EventNotes
