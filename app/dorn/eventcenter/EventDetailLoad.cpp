/*
 * Runs an event page's server questions on small thread pools and brings the answers back to the
 * UI thread through the application's event queue. A loader numbers its picks with a counter it
 * shares with its jobs. A job compares its number with the counter before it asks, before the
 * picture and again on the UI thread, so an outdated answer is dropped wherever it has got to. The
 * preview questions share the running counter but have no turn, so a newer one does not cancel
 * them.
 */
#include "eventcenter/EventDetailLoad.h"

#include "eventcenter/EventNotes.h"

#include <DornClient/DornClient.h>
#include <PellEvent/PellEvent.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

// The threads of the event pages' server questions. At exit the pool waits for the questions
// still asked: each ends with its answer or with the connection.
QThreadPool* Pool()
{
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(2);
        return true;
    }();
    Q_UNUSED(once);
    return &pool;
}

// The alarm previews' questions: one thread, so that the previews open in the events' order.
QThreadPool* PreviewPool()
{
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(once);
    return &pool;
}

constexpr int AnswerMs = 5000;

// Raised before a job is queued and lowered when the job ends, so questions waiting for a free
// thread count too.
std::atomic<int> g_running{0};

} // namespace

int EventDetailLoad::Running()
{
    return g_running.load();
}

void EventDetailLoad::AskPreviewText(QObject* context, unsigned devId, quint64 key,
                                     std::function<void(const QString&)> done)
{
    QPointer<QObject> target(context);
    ++g_running;
    PreviewPool()->start([target, devId, key, done = std::move(done)] {
        struct End
        {
            ~End() { --g_running; }
        } end;
        auto entry = KelRefPtr<IVMSEventCFG>::Adopt(IVMSEventCFG::CreateObject());
        QString text;
        // When the call fails the text stays empty and done is called all the same.
        if (DornEGetConfig(DornEVTGetHandle(EventPage::ServerHandle()), devId, key, entry.Get()) == 0)
            text = QString::fromUtf8(entry->GetAlarmPreview());
        QMetaObject::invokeMethod(QCoreApplication::instance(), [target, done, text] {
            if (target)
                done(text);
        }, Qt::QueuedConnection);
    });
}

EventDetailLoad::EventDetailLoad(QObject* page, Done done) : QObject(page), m_done(std::move(done)) {}

EventDetailLoad::~EventDetailLoad()
{
    Forget();
}

void EventDetailLoad::Forget()
{
    // Moving the counter on makes the number of every job queued or running outdated; nothing has
    // to be stopped.
    ++m_turn->latest;
    m_pending = false;
}

void EventDetailLoad::Load(unsigned evtDevId, unsigned eventId, bool notes, bool picture)
{
    // The new turn drops the earlier job's answer, picture included, so a notes-only reload of the
    // same event has to take the picture over.
    if (m_pending && m_picture && m_evtDevId == evtDevId && m_eventId == eventId)
        picture = true;
    const quint64 turn = ++m_turn->latest;
    m_pending = true;
    m_evtDevId = evtDevId;
    m_eventId = eventId;
    m_picture = picture;
    QPointer<EventDetailLoad> self(this);
    // The job holds the counter itself, so it can compare turns after the loader is gone.
    std::shared_ptr<Turn> shared = m_turn;
    ++g_running;
    Pool()->start([self, shared, turn, evtDevId, eventId, notes, picture] {
        struct End
        {
            ~End() { --g_running; }
        } end;
        // A later pick came before this one started: nobody waits for it.
        if (shared->latest.load() != turn)
            return;
        Answer answer;
        DORN_EVT_HANDLE e = DornEVTGetHandle(EventPage::ServerHandle());
        if (notes) {
            answer.notes = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
            DornEQueryNotes(e, evtDevId, eventId, answer.notes.Get(), AnswerMs);
        }
        if (picture && shared->latest.load() == turn)
            DornELoadPicture(e, evtDevId, eventId, answer.picture.Out(), AnswerMs);
        // Posted to the application because the loader may be deleted meanwhile; self is tested on
        // the UI thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, shared, turn, answer] {
            if (!self || shared->latest.load() != turn)
                return;
            self->m_pending = false;
            self->m_done(answer);
        }, Qt::QueuedConnection);
    });
}
