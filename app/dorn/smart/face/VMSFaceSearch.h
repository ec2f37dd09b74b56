#pragma once

#include "smart/face/FaceHit.h"

#include <KelBase/CKelObject.h>

#include <QMap>
#include <QAtomicInt>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QStringList>

class FaceSmartSearch;

// Relays the search's messages and its end to the UI thread.
class SignalObj : public QObject
{
    Q_OBJECT
signals:
    void SignalNotify(QString text);
    void SearchEnd();
    // The search could not start: the device gave no connection, or a sample file was too
    // large (SampleTooLarge came first).
    void SearchFailed();
    void SampleTooLarge();
};

struct FaceSearchQuery
{
    // group id -> (device id, channel number from 1) in the order the page found them
    QMap<unsigned, QList<QPair<unsigned, unsigned>>> channels;
    FaceAttrQuery attr{};
    FaceSampleQuery sample{};
    int mode = 0; // 0 none, 1 sample, 2 feature
    // Sample picture files of the operator's own, read into the sample slots from 0 when the
    // search starts (on its worker); one larger than a sample may be stops the search.
    QStringList sampleFiles;

    // Empties the channels and zeroes both records, freeing the sample pictures still held.
    void Reset();
    // A malloc'ed copy of bytes into sample slot i.
    bool SetSample(int i, const QByteArray& bytes);
    void FreeSamples();
};

// One face search on one device: builds the device's channel mask from the selection, opens the
// face-search connection (on a worker: the device may take its time), sends the query and
// collects the hits the library delivers. A search started again before the connection of the
// one before came drops that one.
class VMSFaceSearch : public CKelObject
{
public:
    explicit VMSFaceSearch(FaceSmartSearch* page = nullptr);
    ~VMSFaceSearch() override;

    FaceSearchQuery& GetQuery() { return m_query; }
    // The hits so far, in arrival order.
    FaceHitList GetResults() const;
    void ClearResults();
    unsigned GetDeviceId() const { return m_deviceId; }
    QString GetDeviceName() const { return m_deviceName; }
    // Channels of the last started search (bit n: channel index n).
    quint64 GetSearchedMask() const { return m_mask; }
    SignalObj* Relay() const { return m_relay; }

    // 1 started (the connection is being opened: SearchEnd or SearchFailed follows), 0 not
    // (device missing or disabled), -1 selection refused.
    virtual int StartSearch();
    // True while the connection of the last start is being opened.
    bool IsConnecting() const { return m_connecting; }

    static int OnFaceSearchCallback(void* context, intptr_t value, int message, int kind, const void* record);

private:
    void CloseHandle();

    // A start whose connection is being opened: what it sends once open; a connection nobody
    // took and the samples' bytes go with it.
    struct PendingStart
    {
        PendingStart() = default;
        ~PendingStart();
        PendingStart(const PendingStart&) = delete;
        PendingStart& operator=(const PendingStart&) = delete;
        void* handle = nullptr;
        int code = -1;
        int mode = 0;
        bool tooLarge = false;
        QStringList files;
        FaceAttrQuery attr{};
        FaceSampleQuery sample{};
    };

    FaceSearchQuery m_query;
    mutable QMutex m_mutex;
    FaceHitList m_results;
    QString m_deviceName;
    unsigned m_deviceId = 0;
    quint64 m_mask = 0;
    void* m_handle = nullptr;
    int m_generation = 0;
    bool m_connecting = false;
    SignalObj* m_relay = nullptr;
    static constexpr int FirstPageTiles = 50;
};
