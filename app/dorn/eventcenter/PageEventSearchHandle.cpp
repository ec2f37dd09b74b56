// Handling of searched events: one note for the selected event, one note per event server for
// the checked events, and the alarm mail of the selected event.

#include "eventcenter/PageEventSearch.h"

#include "eventcenter/EventHandleModel.h"
#include "eventcenter/EventModel.h"
#include "eventcenter/EventNotes.h"
#include "eventcenter/IVMSLinkAgeManager.h"
#include "eventcenter/VMSFacility.h"

#include "core/CVMSApplication.h"

#include <DornClient/DornClient.h>
#include <PellEvent/PellEvent.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/EventHandleMsgWidget.h>
#include <SightInfra/NotifierManager.h>

#include <QPushButton>
#include <QTableView>

#include <map>

int RunSearchPageDialog(EventHandleMsgWidget* dialog, int mode);

namespace {

constexpr int kNoteLimit = 20;

using EventPage::ServerHandle;

using EventPage::OperatorName;

using EventNotes::WireText;

using EventPage::Toast;

void WriteHandleLog(const QString& user)
{
    auto log = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
    log->GetValue().logType = 1;
    log->GetValue().module = 11;
    log->GetValue().operation = 7;
    log->SetUser(user);
    DornWriteLog(ServerHandle(), log.Get());
}

} // namespace


void PageEventSearch::OnEventHandle()
{
    IVMSEvent* selected = SelectedEvent();
    if (!selected)
        return;
    const unsigned evtDevId = selected->GetEVTDeviceID();
    const unsigned eventId = selected->GetID();
    EventHandleMsgWidget dialog(this, false);
    if (RunSearchPageDialog(&dialog, 2) != 1)
        return;
    EventNotes::SendNote(this, &m_notePending, evtDevId, eventId, dialog.GetNotes(),
                         [this, evtDevId, eventId](const KelRefPtr<IVMSEventNote>& note) {
        if (!note)
            return;
        // The note shows where its event is still the one shown.
        IVMSEvent* shown = SelectedEvent();
        if (shown && shown->GetID() == eventId) {
            InitHandleLogTable();
            m_noteModel->OnInsert(note.Get());
            // Notes still asked of the server may have been read before this one: asked again.
            if (m_detailLoad->Pending())
                m_detailLoad->Load(evtDevId, eventId, true, false);
        }
        // Looked up again by id: the rows may have changed meanwhile.
        const int row = m_model->FindDataByID(eventId);
        if (IVMSEvent* current = EventAtSourceRow(row)) {
            auto copy = KelRefPtr<IVMSEvent>::Adopt(static_cast<IVMSEvent*>(current->Clone()));
            if (copy->GetNoteNum() < kNoteLimit)
                copy->SetNoteNum(copy->GetNoteNum() + 1);
            m_model->UpdateRow(copy.Get());
        }
    });
}

void PageEventSearch::OnEventBatchHandle()
{
    m_batchDialog->ClearContent();
    RunSearchPageDialog(m_batchDialog, 2);
}

void PageEventSearch::OnEventBatchHandleConfirmed()
{
    if (m_busy && m_busy->IsRunning())
        return;
    m_btnBatchHandle->setEnabled(false);
    m_handledIds.clear();
    delete m_batch;
    m_batch = new BatchInput;
    m_batch->text = m_batchDialog->GetNotes();
    m_batch->user = OperatorName();
    m_batch->events = EventNotes::CheckedEvents(m_model);
    m_busy = INFRA::BusyLoading::animate(m_batchDialog, this, &PageEventSearch::OnEventBatchHandleLoading2, m_batch);
    m_busy->EnableProgress(true);
    connect(m_busy, &INFRA::BusyLoading::returned, this, &PageEventSearch::OnEventBatchHandleReturn);
    connect(this, &PageEventSearch::SignalProcessPercent, m_busy.data(), &INFRA::BusyLoading::percent);
}

int PageEventSearch::OnEventBatchHandleLoading2(void* p)
{
    auto* input = static_cast<BatchInput*>(p);
    if (!input)
        return 0;
    input->handled = EventNotes::StoreBatch(input->events, input->user, input->text,
                                            [this](double percent) { emit SignalProcessPercent(percent); });
    WriteHandleLog(input->user);
    return 0;
}

void PageEventSearch::OnEventBatchHandleReturn(int recode)
{
    if (m_batch) {
        m_handledIds = m_batch->handled;
        delete m_batch;
        m_batch = nullptr;
    }
    m_btnBatchHandle->setEnabled(true);
    m_batchDialog->accept();
    if (recode != 0 || m_handledIds.empty()) {
        Toast(tr("K4711_Fail"), tr("K4711_Fail"), 1);
        return;
    }
    MarkHandledRows();
    m_eventTable->viewport()->update();
    ShowEventDetail(SourceRow(m_eventTable->currentIndex()));
    Toast(tr("K4712_Success"), tr("K4712_Success"), 0);
}

void PageEventSearch::MarkHandledRows()
{
    EventNotes::CountHandled(m_model, m_handledIds);
}

void PageEventSearch::OnSendEmail()
{
    auto event = KelRefPtr<IVMSEvent>::Retain(SelectedEvent());
    if (!event) {
        Toast(tr("K2356_Fail"), tr("K5039_SendEmailFail"), 1);
        return;
    }
    event->SetNotify(true);
    event->SetWriteLog(true);
    auto* app = qobject_cast<CVMSApplication*>(INFRA::Applicatioin::GetApp());
    auto* facility = app ? qobject_cast<VMSFacility*>(app->GetFacility()) : nullptr;
    IVMSLinkAgeManager* manager = facility ? facility->GetManager() : nullptr;
    if (!manager || manager->SendEventMail(event.Get(), true) < 0)
        Toast(tr("K2356_Fail"), tr("K5039_SendEmailFail"), 1);
}
