#include "eventcenter/EventNotes.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <PellEvent/PellEvent.h>

#include <map>

namespace EventNotes {

QString WireText(const QString& text)
{
    QString wire = text;
    wire.replace(QStringLiteral("'"), QStringLiteral("''"));
    return wire;
}

std::set<unsigned> StoreBatch(const QList<KelRefPtr<IVMSEvent>>& events, const QString& user, const QString& text,
                              const std::function<void(double)>& progress)
{
    const QString wire = WireText(text);
    std::map<unsigned, KelRefPtr<IVMSEventNote2>> notes;
    for (const KelRefPtr<IVMSEvent>& event : events) {
        if (event->GetNoteNum() > BatchNoteLimit)
            continue;
        KelRefPtr<IVMSEventNote2>& note = notes[event->GetEVTDeviceID()];
        if (!note) {
            note = KelRefPtr<IVMSEventNote2>::Adopt(IVMSEventNote2::CreateObject());
            note->SetUser(user);
            note->SetNote(wire);
            note->SetEVTDeviceID(event->GetEVTDeviceID());
        }
        note->AppendEventId(event->GetID());
    }
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    DORN_EVT_HANDLE e = DornEVTGetHandle(app ? app->GetServerHandle() : nullptr);
    std::set<unsigned> handled;
    const int count = int(notes.size());
    int n = 0;
    for (auto& entry : notes) {
        ++n;
        if (progress)
            progress(n * 100.0 / count);
        if (DornEAddNote2(e, entry.first, entry.second.Get(), 5000) == 0) {
            for (unsigned id : entry.second->GetEventID())
                handled.insert(id);
        }
    }
    return handled;
}

} // namespace EventNotes
