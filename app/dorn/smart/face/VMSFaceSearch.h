#pragma once

#include "smart/face/FaceHit.h"

#include <KelBase/CKelObject.h>

#include <QMap>
#include <QAtomicInt>
#include <QMutex>
#include <QObject>
#include <QPair>

class FaceSmartSearch;

// Relays the search's messages and its end to the UI thread.
class SignalObj : public QObject
{
    Q_OBJECT
signals:
    void SignalNotify(QString text);
    void SearchEnd();
};

struct FaceSearchQuery
{
    // group id -> (device id, channel number from 1) in the order the page found them
    QMap<unsigned, QList<QPair<unsigned, unsigned>>> channels;
    FaceAttrQuery attr{};
    FaceSampleQuery sample{};
    int mode = 0; // 0 none, 1 sample, 2 feature

    // Empties the channels and zeroes both records, freeing the sample pictures still held.
    void Reset();
    // A malloc'ed copy of bytes into sample slot i.
    bool SetSample(int i, const QByteArray& bytes);
    void FreeSamples();
};

// One face search on one device: builds the device's channel mask from the selection, opens the
// face-search connection, sends the query and collects the hits the library delivers.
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

    // 1 started, 0 not (device missing or disabled, no connection), -1 selection refused.
    virtual int StartSearch();

    static int OnFaceSearchCallback(void* context, intptr_t value, int message, int kind, const void* record);

private:
    void CloseHandle();

    FaceSearchQuery m_query;
    mutable QMutex m_mutex;
    FaceHitList m_results;
    QString m_deviceName;
    unsigned m_deviceId = 0;
    quint64 m_mask = 0;
    void* m_handle = nullptr;
    SignalObj* m_relay = nullptr;
    static constexpr int FirstPageTiles = 50;
};
