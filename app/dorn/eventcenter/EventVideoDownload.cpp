#include "eventcenter/EventVideoDownload.h"

#include <QObject>
#include <QPointer>

namespace {
// Guarded, so a receiver that goes away is not called afterwards.
QPointer<QObject>& Receiver()
{
    static QPointer<QObject> receiver;
    return receiver;
}
} // namespace

void EventVideoDownload::SetDownloadReceiver(QObject* receiver)
{
    if (receiver)
        Receiver() = receiver;
}

QObject* EventVideoDownload::GetDownloadReceiver()
{
    return Receiver().data();
}
