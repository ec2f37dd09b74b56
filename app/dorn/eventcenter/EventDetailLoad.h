#pragma once
// What the event pages ask an event's server when the operator picks an event: its handling
// notes and, where the page shows it, its picture. They are asked on a worker, so a server that
// takes its time holds the worker, not the UI thread; the answer comes back on the UI thread to
// the page's function, for the latest pick only and only while the loader (a child of the page)
// exists.

#include <KelBase/CPacket.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class EventDetailLoad : public QObject
{
public:
    struct Answer
    {
        KelRefPtr<IVMSList> notes;    // null when not asked for
        KelRefPtr<CPacket> picture;   // null when not asked for or there is none
    };
    using Done = std::function<void(const Answer&)>;

    explicit EventDetailLoad(QObject* page, Done done);
    ~EventDetailLoad() override;

    // Asks for the notes and/or the picture of the event; an earlier pick still waiting is
    // answered no more (nor asked, when it has not started yet). A picture still waited for of
    // the same event is asked again with it.
    void Load(unsigned evtDevId, unsigned eventId, bool notes, bool picture);
    // Forgets the pick waiting (the page shows another or no event).
    void Forget();
    // A pick asked and not yet answered.
    bool Pending() const { return m_pending; }
    // Questions of every loader still on the workers; at 0 every answer is posted to the UI
    // thread.
    static int Running();
    // The alarm-preview text of an event's entry (empty when there is none), asked of the event
    // service on a thread of its own, one event after the other; done hears it on the UI thread
    // while context exists. Counted in Running.
    static void AskPreviewText(QObject* context, unsigned devId, quint64 key, std::function<void(const QString&)> done);

private:
    struct Turn
    {
        std::atomic<quint64> latest{0};
    };
    Done m_done;
    std::shared_ptr<Turn> m_turn = std::make_shared<Turn>();
    bool m_pending = false;
    unsigned m_evtDevId = 0;
    unsigned m_eventId = 0;
    bool m_picture = false;
};
