#pragma once

// One window's search request (or the event or smart search of the classic playback page):
// channels, a span within one day, type and subtype, stream and the kind's parameters. It is
// split into one SearchObject worker per device, or per recording server, whose ends are
// gathered into one end signal per window. UI thread only; the workers' ends arrive queued.

#include <EventSearchItem.h>

#include <KelBase/CKelTime.h>
#include <KelFSBase/KelFSBase.h>

#include <QList>
#include <QObject>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class IVMSData;
class IVMSDataGRPItem;
class IVMSList;
class SearchManager;
class SearchObject;

// The four channel mask words of channel indexes (1..256; others are ignored): channel c is bit
// (c - 1) mod 64 of word (c - 1) / 64.
void BuildChannelMasks(const std::vector<int>& channels, uint64_t words[4]);

class RecordSearchManager : public QObject
{
    Q_OBJECT
public:
    RecordSearchManager(SearchManager* owner, int window, int windowCount);
    ~RecordSearchManager() override;

    void Reset();
    // 0, or -1 when the recording-server path finds no recording server.
    int CreateWorkers(IVMSList* channels, int mode, const QList<int>& eventTypes = {});
    // 0 (or the last worker's code when some failed); -1 when already searching or every worker
    // failed to start (then no end comes).
    int Start();

    void SetType(int type) { m_type = type; }
    void SetSubtype(int subtype) { m_subtype = subtype; }
    void SetTimes(const CKelTime* start, const CKelTime* end);
    void SetStream(int stream) { m_stream = stream; }
    void SetLocal(int local) { m_local = local; }
    void SetEventMask(uint32_t mask) { m_eventMask = mask; }
    void SetSmartEvent(bool on) { m_smartEvent = on; }
    void SetSmartType(int type) { m_smartType = type; }
    // Takes the region (new[]); the worker frees it after its search.
    void SetSmartRegion(unsigned char* region);
    void SetSubStreamFirst(int on) { m_subStreamFirst = on; }
    void SetWindow(int window) { m_window = window; }

    int GetWindow() const { return m_window; }
    int GetMode() const { return m_mode; }
    int GetType() const { return m_type; }
    int GetSubtype() const { return m_subtype; }
    int GetStream() const { return m_stream; }
    CKelFileDescList* GetFileList() const { return m_files; }
    void SetFileList(CKelFileDescList* files) { m_files = files; }
    QList<EventSearchItem*>* GetEventResults() const { return m_events.get(); }
    const unsigned char* GetSmartHitMap() const { return m_hitMap.get(); }
    bool IsSearching() const { return m_searching; }
    const CKelTime& GetDate() const { return m_start; }
    const CKelTime& GetEndTime() const { return m_end; }
    IVMSDataGRPItem* GetFirstChannel() const;
    IVMSDataGRPItem* FindChannel(int itemId) const;
    SearchObject* FindSearchObject(int itemId) const;
    int GetWorkerCount() const { return int(m_workers.size()); }
    const std::map<unsigned, SearchObject*>& GetWorkers() const { return m_workers; }

public slots:
    void search_end(int nResult, uint devID, int type, int subtype, uint serial);
    void searchEvent_end(int nResult, uint devID, int type, int subtype, uint serial);
    void searchSmart_end(int nResult, uint devID, int type, int subtype, uint serial);

signals:
    void signalSearchStart();
    void signalSearchEnd(int ret, int type, int subtype, int wnd);

private:
    int StartFileSearch(SearchObject* worker);
    int StartPictureSearch(SearchObject* worker);
    int StartEventSearch(SearchObject* worker);
    int StartSmartSearch(SearchObject* worker);
    // The channel masks of the search's stream, the record type, and the worker started on the
    // manager's mode, kind and place (device or local).
    int RunSearch(SearchObject* worker, IKelFSSearchParam& param, const std::vector<int>& channels);
    // The worker of an end of the current search, counted as ended; null for a stale end.
    SearchObject* TakeEnd(uint devID, int type, int subtype, uint serial);
    void processFiles(SearchObject* worker);
    void processEvents(SearchObject* worker);
    void EmitWorkerEnds(SearchObject* worker, int code);

    std::vector<IVMSData*> m_channels;
    CKelFileDescList* m_files = nullptr;
    std::unique_ptr<QList<EventSearchItem*>> m_events;
    std::map<unsigned, SearchObject*> m_workers;
    std::recursive_mutex m_lock;
    int m_ended = 0;
    int m_failed = 0;
    int m_type = 0;
    int m_subtype = 0;
    int m_local = 0;
    bool m_smartEvent = false;
    CKelTime m_start;
    CKelTime m_end;
    int m_stream = 1;
    int m_mode = 1;
    uint32_t m_eventMask = 0;
    SearchManager* m_owner;
    int m_window;
    int m_windowCount;
    int m_smartType = 2;
    std::unique_ptr<unsigned char[]> m_hitMap;
    unsigned char* m_smartRegion = nullptr;
    bool m_searching = false;
    int m_subStreamFirst = 0;
    // Counts searches; a worker's end carries the serial it was started with.
    unsigned m_serial = 0;
};
