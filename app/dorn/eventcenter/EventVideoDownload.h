#pragma once

class QObject;

// Download of the recording linked to an event. Every download created after
// SetDownloadReceiver connects its download-start signal to the receiver's signalDownLoadStar.
class EventVideoDownload
{
public:
    // A null receiver leaves the current one in place.
    static void SetDownloadReceiver(QObject* receiver);
    static QObject* GetDownloadReceiver();
};
