#include "eventcenter/EventNotes.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <PellEvent/PellEvent.h>

#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSDataModel.h>

#include <QHeaderView>
#include <QTableView>

#include <map>

namespace EventNotes {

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
        if (auto* event = dynamic_cast<IVMSEvent*>(data))
            events << KelRefPtr<IVMSEvent>::Retain(event);
    }
    return events;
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
    DORN_EVT_HANDLE e = DornEVTGetHandle(EventPage::ServerHandle());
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

} // namespace EventPage
