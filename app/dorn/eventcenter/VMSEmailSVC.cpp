/*
 * Queues alarm events and, on the worker thread, turns them one at a time into mail text. Handle
 * puts an event into the base class's queue; Tick takes the head, composes the text and emits it
 * with the event's two flags. The queue is what the two sides share, under the base's mutex.
 */
#include "eventcenter/VMSEmailSVC.h"

#include "eventcenter/EventCodes.h"

#include <KelBase/KelRefPtr.h>
#include <PellEvent/PellEvent.h>

#include <QDateTime>
#include <QThread>

VMSEmailSVC::VMSEmailSVC(QObject* parent, int spacingMs) : VMSLinkAgeSVCImpl(parent, false), m_spacingMs(spacingMs)
{
    ThreadStart();
}

VMSEmailSVC::~VMSEmailSVC()
{
    ThreadStop();
}

int VMSEmailSVC::Handle(IVMSEvent* event, int flags, bool front)
{
    // An event with code 0 is queued only when FlagAnyState is set.
    if (event && (event->GetCode() != 0 || (flags & FlagAnyState)))
        Enqueue(event, false, front);
    return 0;
}

int VMSEmailSVC::Tick()
{
    // TakeEvent hands over the queue's reference, so Adopt takes it without adding another.
    auto event = KelRefPtr<IVMSEvent>::Adopt(TakeEvent(0));
    if (!event)
        return 0;
    const QString text = ComposeAlarmMail(event.Get());
    // Both flags are read before Reset gives up the reference, after which the event may be gone.
    const bool notify = event->GetNotify();
    const bool writeLog = event->GetWriteLog();
    event.Reset();
    emit SignalEmail(text, notify, writeLog);
    // Waiting in steps of 50 ms lets a stop end the pause early; a spacing of 120 ms takes three
    // steps, 150 ms.
    for (int waited = 0; waited < m_spacingMs && !IsStopRequested(); waited += 50)
        QThread::msleep(50);
    return 0;
}

QString VMSEmailSVC::ComposeAlarmMail(IVMSEvent* event)
{
    if (!event)
        return QString();
    // The value is read as milliseconds, whatever the getter's name suggests, and shown in local
    // time.
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(event->GetTimeS());
    const QDate d = start.date();
    const QTime t = start.time();
    QString text;
    text += QStringLiteral("This is an alert message from VMS, you do not need to reply to this message.\n");
    text += QStringLiteral("Alarm NO. : ") + QStringLiteral("%1-%2").arg(event->GetEVTDeviceID()).arg(event->GetID())
            + QLatin1Char('\n');
    text += QStringLiteral("Alarm event : ") + EventCodeName(event->GetEvent()) + QLatin1Char('\n');
    text += QStringLiteral("Alarm priority : ") + EventPriorityName(event) + QLatin1Char('\n');
    text += QStringLiteral("Alarm device type : ") + DeviceTypeName(event) + QLatin1Char('\n');
    text += QStringLiteral("Alarm device name : ") + event->GetDeviceName().trimmed() + QLatin1Char('\n');
    text += QStringLiteral("Alarm channel name : ") + event->GetChannelName().trimmed() + QLatin1Char('\n');
    text += QStringLiteral("Alarm time(Y-M-D  H:M:S) : ")
            + QString::asprintf("%d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                                t.second())
            + QLatin1Char('\n');
    return text;
}
