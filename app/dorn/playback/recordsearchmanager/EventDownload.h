#pragma once

// The worker behind the download of the recordings around the events ticked in the record
// search panel's event table: for each queued event it searches the event's record files on the
// event's device and hands them to the panel's download routine, one event after another, until
// the queue is done or the panel cancels (message 1) or stops it.

#include <KelBase/CKelString.h>
#include <KelBase/CKelThread.h>
#include <KelFSBase/KelFSBase.h>

#include <QList>
#include <QObject>

#include <cstdint>
#include <mutex>

class CKelFileDescList;

// One row of the event table: the channel's group and item and the device's event record.
#pragma pack(push, 4)
struct tag_eventInfo
{
    uint32_t groupId = 0;
    uint32_t itemId = 0;
    tag_KelEVT event;
};
#pragma pack(pop)
static_assert(sizeof(tag_eventInfo) == 36, "event row is 36 bytes");

// What the worker asks of the panel, on the worker's thread.
class EventDownloadHost
{
public:
    virtual ~EventDownloadHost() = default;
    // The search of the files around the event; false refuses the event.
    virtual bool BuildEventSearchParam(const tag_KelEVT* event, IKelFSSearchParam* param) = 0;
    // Downloads the files of the attached list (none for a skipped event) as event index of
    // count; returns when the file is done or the download was ended.
    virtual void DownloadEventFiles(const CKelString& target, int index, int count, const QByteArray& key) = 0;
};

class EventDownload : public QObject, public CKelThread
{
    Q_OBJECT
public:
    explicit EventDownload(QObject* parent = nullptr);
    ~EventDownload() override;

    void Attach(EventDownloadHost* host, CKelFileDescList* files);
    void SetTarget(const CKelString& target) { m_target = target; }
    void SetDeviceUrl(const CKelString& url) { m_deviceUrl = url; }
    void AddEvent(const tag_eventInfo& event);
    int EventCount() const;

signals:
    void ResetEventEvtDownloadThread();
    void SetEventEvtDownloadThread();

protected:
    int Run() override;
    // The record search of one event (the engine's search by default).
    virtual int MediaSearch(const char* url, IKelFSSearchParam* param, CKelFileDescList* out, const char* key);

private:
    CKelString m_target;
    CKelString m_deviceUrl;
    CKelFileDescList* m_files = nullptr;
    mutable std::mutex m_lock;
    QList<tag_eventInfo> m_events;
    EventDownloadHost* m_host = nullptr;
};
