#pragma once

// One search against one device or one recording server, on a thread of its own: record files,
// events, pictures or smart hits. The end comes as searchEnd_signal from the worker's thread,
// carrying the search serial its manager gave it, so that an end of a search that was reset
// since is recognised and dropped.

#include <KelBase/CKelString.h>
#include <KelBase/CKelThread.h>
#include <KelFSBase/KelFSBase.h>

#include <QList>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

class IVMSDataGRPItem;

// One channel of a worker: the window its files go to and the group item (one reference held).
class ChannelSlot
{
public:
    ChannelSlot(int window, IVMSDataGRPItem* item);
    ~ChannelSlot();
    ChannelSlot(const ChannelSlot&) = delete;
    ChannelSlot& operator=(const ChannelSlot&) = delete;
    int GetWindow() const { return m_window; }
    void SetWindow(int window) { m_window = window; }
    IVMSDataGRPItem* GetItem() const { return m_item; }

private:
    int m_window;
    IVMSDataGRPItem* m_item;
};

// The smart search request handed to the device CGI: 80 bytes.
#pragma pack(push, 4)
struct SmartSearchRecord
{
    uint32_t type = 0;
    uint32_t start[8] = {}; // year, month, day, 0, hour, minute, second, 0
    uint32_t end[8] = {};
    uint32_t reserved = 0;
    unsigned char* region = nullptr; // drawn region, new[]; the worker frees it after its search
};
#pragma pack(pop)
static_assert(sizeof(SmartSearchRecord) == 80, "smart search record is 80 bytes");

// Bytes of the drawn region of a smart type: 1 motion cells, 2 a line, 3 an area.
int SmartRegionSize(uint32_t type);

class SearchObject : public QObject, public CKelThread
{
    Q_OBJECT
public:
    enum { PauseMs = 1500, HitMapSize = 86400 };

    SearchObject(unsigned deviceId, int mode);
    // Stops and joins a running search before anything goes.
    ~SearchObject() override;

    void AddChannel(ChannelSlot* slot) { m_channels.push_back(slot); }
    void SetEventTypes(const QList<int>& types) { m_eventTypes = types; }
    void SetSubStreamFirst(int on) { m_subStreamFirst = on; }
    void SetType(int type) { m_type = type; }
    void SetSubtype(int subtype) { m_subtype = subtype; }
    void SetMode(int mode) { m_mode = mode; }
    void SetSerial(unsigned serial) { m_serial = serial; }

    // Each copies its request and starts the thread; 0, or -1 when the thread does not start.
    int StartSearch(const IKelFSSearchParam* param);
    int StartLocalSearch(const IKelFSSearchParam* param);
    int StartEventSearch(const IFSSearchEvtParam* param);
    int StartSmartSearch(const SmartSearchRecord* record);

    unsigned GetDeviceId() const { return m_deviceId; }
    const std::vector<ChannelSlot*>& GetChannels() const { return m_channels; }
    CKelFileDescList* GetFileList() { return &m_files; }
    IKelEventList* GetEventList() { return &m_events; }
    const unsigned char* GetSmartHitMap() const { return m_hitMap.get(); }
    int GetType() const { return m_type; }
    int GetSubtype() const { return m_subtype; }
    int GetMode() const { return m_mode; }
    unsigned GetSerial() const { return m_serial; }
    // The request as the thread searches with it (read after the end).
    const IKelFSSearchParam& GetRecordParam() const { return m_recordParam; }
    const IFSSearchEvtParam& GetEventParam() const { return m_eventParam; }

signals:
    void searchEnd_signal(int nResult, uint devID, int type, int subtype, uint serial);

protected:
    int Run() override;
    // The engine's searches; the worker's only way to the media engine.
    virtual int MediaSearch(const char* url, IKelFSSearchParam* param, CKelFileDescList* out, const char* key);
    virtual int EventSearch(const char* url, IFSSearchEvtParam* param, IKelEventList* out, const char* key);
    // The pause before the end is reported.
    virtual void Pause();

    int remoteSearchRecord();
    int remoteSearchEvent();
    int remoteSearchPicture();
    int remoteSearchSmart();

private:
    int start(int local);

    unsigned m_deviceId;
    std::vector<ChannelSlot*> m_channels;
    CKelString m_key;
    CKelString m_url;
    int m_local = 0;
    IKelFSSearchParam m_recordParam{1};
    IFSSearchEvtParam m_eventParam{6};
    SmartSearchRecord m_smart;
    int m_type = 0;
    int m_subtype = 0;
    CKelFileDescList m_files{true};
    IKelEventList m_events;
    int m_mode;
    std::unique_ptr<unsigned char[]> m_hitMap;
    int m_subStreamFirst = 0;
    QList<int> m_eventTypes;
    unsigned m_serial = 0;
};
