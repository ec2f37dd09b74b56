#pragma once

// Record-file descriptors, lists of them, and the parameters of record and event searches.

#include <KelBase/CKelString.h>
#include <KelBase/CKelTime.h>

#include <QByteArray>

#include <cstdint>
#include <vector>

struct tag_KelFILEAVINFO;

// One recorded file (or a span of one): where it is (URI), its times, size and media facts.
class CKelFileDesc
{
public:
    // Takes the facts of a recorder file record: times (with their milliseconds), size, codecs,
    // picture size, CUID, channel (byte 3, 1-based, kept 0-based), record type from the flags,
    // kind 2 (a recorder file). The URI and file name stay. Null does nothing.
    void Setup(const tag_KelFILEAVINFO* info);

    enum SourceKind { SourceLocalFile = 1, SourceRecorderDisk = 2, SourceLiveStream = 4 };

    const CKelString& GetUri() const { return m_uri; }
    void SetUri(const CKelString& uri) { m_uri = uri; }
    void SetURI(const CKelString& uri) { m_uri = uri; } // second spelling of the same setter
    const CKelString& GetFileName() const { return m_fileName; }
    void SetFileName(const CKelString& name) { m_fileName = name; }
    const CKelString& GetSaveFileName() const { return m_saveFileName; }
    void SetSaveFileName(const CKelString& name) { m_saveFileName = name; }
    const CKelTime& GetTimeS() const { return m_timeS; }
    const CKelTime& GetTimeE() const { return m_timeE; }
    void SetTimeS(const CKelTime& t) { m_timeS = t; }
    void SetTimeE(const CKelTime& t) { m_timeE = t; }
    int GetChannelNum() const { return m_channel; } // 0-based
    void SetChannelNum(int ch) { m_channel = ch; }
    uint64_t GetLength() const { return m_length; } // bytes
    void SetLength(uint64_t bytes) { m_length = bytes; }
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    int GetRecordType() const { return m_recordType; }
    void SetRecordType(int t) { m_recordType = t; }
    // Locked on its recorder (kept from overwriting), as the search reported it.
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    uint16_t GetWord() const { return m_word; }
    void SetWord(uint16_t w) { m_word = w; }
    // Video codec byte: 1 H.264, 2 H.265, 3 MJPEG, 0 unknown; audio 4 PCMA, 5 PCMU, 0 none/other.
    int GetVideoCodec() const { return m_videoCodec; }
    void SetVideoCodec(int c) { m_videoCodec = c; }
    int GetAudioCodec() const { return m_audioCodec; }
    void SetAudioCodec(int c) { m_audioCodec = c; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    void SetSize(int w, int h) { m_width = w; m_height = h; }
    int GetFrameRate() const { return m_frameRate; }
    void SetFrameRate(int fps) { m_frameRate = fps; }
    const CKelString& GetCUID() const { return m_cuid; }
    void SetCUID(const CKelString& cuid) { m_cuid = cuid; }
    int GetServerId() const { return m_serverId; }
    void SetServerId(int id) { m_serverId = id; }
    int GetSourceKind() const { return m_sourceKind; }
    void SetSourceKind(int k) { m_sourceKind = k; }

    friend bool operator==(const CKelFileDesc& a, const CKelFileDesc& b)
    {
        return a.m_uri.ToByteArray() == b.m_uri.ToByteArray() && a.m_timeS == b.m_timeS
            && a.m_timeE == b.m_timeE && a.m_channel == b.m_channel;
    }
    friend bool operator!=(const CKelFileDesc& a, const CKelFileDesc& b) { return !(a == b); }

private:
    CKelString m_uri, m_fileName, m_saveFileName, m_cuid;
    CKelTime m_timeS, m_timeE;
    uint64_t m_length = 0;
    int m_channel = 0, m_kind = 0, m_recordType = 0, m_videoCodec = 0, m_audioCodec = 0;
    int m_width = 0, m_height = 0, m_frameRate = 0, m_serverId = 0, m_sourceKind = 0;
    bool m_locked = false;
    uint16_t m_word = 0;
};

// Ordered list of descriptors. An owning list (built with true) deletes its descriptors when
// they are removed or the list goes; a borrowing list only points at them. A copy is always
// owning and holds copies of the descriptors.
class CKelFileDescList
{
public:
    explicit CKelFileDescList(bool owns = true) : m_owns(owns) {}
    CKelFileDescList(const CKelFileDescList& other);
    CKelFileDescList& operator=(const CKelFileDescList& other);
    ~CKelFileDescList() { RemoveAll(); }

    // Appends; an owning list takes ownership. Refuses null (false).
    bool Add(CKelFileDesc* desc);
    // Appends a copy (always owned by an owning list; a borrowing list refuses: false).
    bool AddCopy(const CKelFileDesc& desc);
    CKelFileDesc* GetHead() const { return m_items.empty() ? nullptr : m_items.front(); }
    // The descriptor after desc (null at the end or when desc is not in the list).
    CKelFileDesc* GetNext(const CKelFileDesc* desc) const;
    CKelFileDesc* GetAt(int i) const { return i >= 0 && i < int(m_items.size()) ? m_items[size_t(i)] : nullptr; }
    int IndexOf(const CKelFileDesc* desc) const;
    void RemoveAll();
    // Takes desc out of the list (an owning list deletes it): false when it is not in the list.
    bool Remove(CKelFileDesc* desc);
    bool IsEmpty() const { return m_items.empty(); }
    int GetCount() const { return int(m_items.size()); }
    uint64_t GetTotalSize() const;
    bool IsOwning() const { return m_owns; }

private:
    std::vector<CKelFileDesc*> m_items;
    bool m_owns;
};

// Parameters of a record or picture search.
class IKelFSSearchParam
{
public:
    explicit IKelFSSearchParam(int kind = 1) : m_kind(kind) {}
    void Clear() { *this = IKelFSSearchParam(m_kind); }
    int GetKind() const { return m_kind; }
    void SetTimeS(const CKelTime& t) { m_timeS = t; }
    void SetTimeE(const CKelTime& t) { m_timeE = t; }
    const CKelTime& GetTimeS() const { return m_timeS; }
    const CKelTime& GetTimeE() const { return m_timeE; }
    void SetMediaType(int t) { m_mediaType = t; } // 1 recordings, 2 pictures
    int GetMediaType() const { return m_mediaType; }
    void SetRecordType(int t) { m_recordType = t; } // 0xFFFF every type
    int GetRecordType() const { return m_recordType; }
    void SetStreamType(int t) { m_streamType = t; } // 0 main, 1 sub
    int GetStreamType() const { return m_streamType; }
    // Channels 1-64, 65-128, 129-192, 193-256: channel n is bit (n - 1) mod 64 of word (n - 1) / 64.
    void SetChannelMask(int stream, uint64_t mask) { setMask(stream, 0, mask); }
    void SetChannelMaskEx128(int stream, uint64_t mask) { setMask(stream, 1, mask); }
    void SetChannelMaskEx192(int stream, uint64_t mask) { setMask(stream, 2, mask); }
    void SetChannelMaskEx256(int stream, uint64_t mask) { setMask(stream, 3, mask); }
    uint64_t GetChannelMask(int word) const { return word >= 0 && word < 4 ? m_masks[word] : 0; }
    // Sets the bit of channel n (1-256); others are ignored.
    void AddChannel(int stream, int channel);
    bool HasChannel(int channel) const;
    void AddCUID(const char* cuid) { if (cuid && *cuid) m_cuids.emplace_back(cuid); }
    const std::vector<CKelString>& GetCUIDs() const { return m_cuids; }

private:
    void setMask(int stream, int word, uint64_t mask) { m_streamType = stream; m_masks[word] = mask; }

    int m_kind;
    int m_mediaType = 1, m_recordType = 0xFFFF, m_streamType = 0;
    CKelTime m_timeS, m_timeE;
    uint64_t m_masks[4] = {0, 0, 0, 0};
    std::vector<CKelString> m_cuids;
};

// Parameters of an event search (kind 6): one event type per search, channel and source masks.
class IFSSearchEvtParam
{
public:
    explicit IFSSearchEvtParam(int kind = 6) : m_kind(kind) {}
    int GetKind() const { return m_kind; }
    void SetTimeS(const CKelTime& t) { m_timeS = t; }
    void SetTimeE(const CKelTime& t) { m_timeE = t; }
    const CKelTime& GetTimeS() const { return m_timeS; }
    const CKelTime& GetTimeE() const { return m_timeE; }
    void SetEventMask(uint32_t mask) { m_eventMask = mask; }
    uint32_t GetEventMask() const { return m_eventMask; }
    void SetEventType(unsigned type) { m_eventType = type; }
    unsigned GetEventType() const { return m_eventType; }
    void SetChannelMask(uint64_t mask) { m_channelMask = mask; }
    uint64_t GetChannelMask() const { return m_channelMask; }
    void SetSourceMask(int stream, uint64_t mask) { m_sourceStream = stream; m_sourceMask = mask; }
    uint64_t GetSourceMask() const { return m_sourceMask; }
    int GetSourceStream() const { return m_sourceStream; }

private:
    int m_kind;
    CKelTime m_timeS, m_timeE;
    uint32_t m_eventMask = 0;
    unsigned m_eventType = 0;
    uint64_t m_channelMask = 0, m_sourceMask = 0;
    int m_sourceStream = 0;
};

// Event record of an event search, 28 bytes, copied whole.
#pragma pack(push, 1)
struct tag_KelEVT
{
    uint16_t alarmChannel = 0; // 0-1 alarm-input channel
    uint8_t reserved2[3] = {0, 0, 0};
    uint8_t kind = 0;          // 5: 1 alarm input, 32-48 smart subtypes
    uint8_t mainChannel = 0;   // 6: channel on main (0-based)
    uint8_t subChannel = 0;    // 7: channel on sub / sub-stream flag
    uint32_t duration = 0;     // 8-11 seconds, 0 when not known
    PackedDeviceTime time = 0; // 12-15
    uint16_t ms = 0;           // 16-17
    uint8_t reserved18[10] = {};
};
#pragma pack(pop)
static_assert(sizeof(tag_KelEVT) == 28, "event record is 28 bytes");

class IKelEventList
{
public:
    void Add(const tag_KelEVT& e) { m_items.push_back(e); }
    int GetCount() const { return int(m_items.size()); }
    const tag_KelEVT* GetAt(int i) const { return i >= 0 && i < GetCount() ? &m_items[size_t(i)] : nullptr; }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<tag_KelEVT> m_items;
};

// The local file name a download of desc into target ("filew://local/...&format=<ext>
// [&filename=<name>]") writes: the target's file name when it names one, else the descriptor's
// save name, else "<channel + 1>_<start>_<end>" (times as yyyyMMddHHmmss), each with the
// target's extension. start/end, when given, replace the descriptor's times in the name.
// 0, or -4 for a null descriptor or name.
int KelFSFileNameBuildFile(const CKelFileDesc* desc, const char* target, const CKelTime* start,
                           const CKelTime* end, CKelString* name);

// A local target or source address: "filew://local/type=rec&format=mp4&pathname=<folder>
// [&filename=<name>][&time=<seconds>][&merge=true]" for writing, "filer://local/type=rec&
// format=dav&filename=<path>" for reading. Items are separated by "&"; a value may carry "%XX"
// escapes (the address builders escape "%", "&" and "=" in folder and file names).
struct KelLocalTarget
{
    bool valid = false;
    bool write = false;  // filew
    CKelString type;     // "rec" or "pic"
    CKelString format;   // lower case: dav, avi, mp4, jpg, bmp
    CKelString pathname; // folder
    CKelString filename; // file name (filew) or full path (filer)
    int time = 0;        // segment length in seconds, 0 = one file
    int64_t maxBytes = 0; // "&maxbytes=": a live recording's file never grows past this (0 = no cap)
    bool merge = false;
    // "&clipfrom=<ms>&clipto=<ms>": a download of one record file writes only that part of it,
    // in milliseconds from the file's start (from the key frame at or before clipfrom, to the
    // last picture at or before clipto); -1 = the whole file.
    int64_t clipFrom = -1, clipTo = -1;

    static KelLocalTarget Parse(const char* text);
    // A folder or file name as one item's value: "%", "&" and "=" percent-encoded, so that Parse
    // gives it back as it was. Every builder of local targets escapes its values with this.
    static QByteArray Escape(const QByteArray& value);
};

// --- Recorder disks, blocks and files ---------------------------------------------------------

// A recorder disk. State bits: 0 mounted, 1 formatted, 2 ready, 3 reading, 4 writing, 5 asleep,
// 6 full, 7 error, 8 (internal: not yet scanned), 9 opening, 10 closed, 11 version obsolete,
// 12 address switched. Spaces in KiB; an unformatted disk reports 0 for both. Type 1 a folder
// disk. Name: the disk's folder; short name its label ("Disk 1" ...).
class CKelFSDiskInfo
{
public:
    enum StateBit : uint32_t {
        Mounted = 0x1, Formatted = 0x2, Ready = 0x4, Reading = 0x8, Writing = 0x10, Sleeping = 0x20,
        Full = 0x40, Error = 0x80, Opening = 0x200, Closed = 0x400,
    };
    uint32_t GetState() const { return m_state; }
    void SetState(uint32_t s) { m_state = s; }
    int GetType() const { return m_type; }
    void SetType(int t) { m_type = t; }
    uint32_t GetSpaceTotal() const { return m_total; }
    uint32_t GetSpaceUsed() const { return m_used; }
    void SetSpace(uint32_t usedKiB, uint32_t totalKiB) { m_used = usedKiB; m_total = totalKiB; }
    const CKelString& GetShortName() const { return m_shortName; }
    void SetShortName(const CKelString& n) { m_shortName = n; }
    const CKelString& GetName() const { return m_name; }
    void SetName(const CKelString& n) { m_name = n; }

private:
    uint32_t m_state = 0, m_total = 0, m_used = 0;
    int m_type = 1;
    CKelString m_shortName, m_name;
};

// A storage block of a recorder disk: a fixed number of clusters (ClusterCount) that hold the
// files of one channel stream. IDB block index, IDD disk index (both from 0), IDS stream (0 main,
// 1 sub, 2 third). State bit 0x10: in use. Times local; used time in seconds.
class CKelFSBlockInfo
{
public:
    static constexpr int ClusterCount = 256;
    enum StateBit : uint32_t { InUse = 0x10 };
    int GetIDB() const { return m_idb; }
    int GetIDD() const { return m_idd; }
    int GetIDS() const { return m_ids; }
    void SetIDs(int block, int disk, int stream) { m_idb = block; m_idd = disk; m_ids = stream; }
    uint32_t GetState() const { return m_state; }
    void SetState(uint32_t s) { m_state = s; }
    int GetClusterUsed() const { return m_clusters; }
    void SetClusterUsed(int c) { m_clusters = c; }
    const CKelString& GetCUID() const { return m_cuid; }
    void SetCUID(const CKelString& c) { m_cuid = c; }
    int GetMediaType() const { return m_mediaType; } // 1 audio and video
    void SetMediaType(int t) { m_mediaType = t; }
    const CKelTime& GetTimeS() const { return m_timeS; }
    const CKelTime& GetTimeE() const { return m_timeE; }
    void SetTimes(const CKelTime& s, const CKelTime& e) { m_timeS = s; m_timeE = e; }
    int GetRecType() const { return m_recType; } // 1 schedule
    void SetRecType(int t) { m_recType = t; }
    int GetUsedTime() const { return m_usedTime; }
    void SetUsedTime(int s) { m_usedTime = s; }
    int GetFileNum() const { return m_files; }
    void SetFileNum(int n) { m_files = n; }
    int GetFrameNum() const { return m_frames; }
    void SetFrameNum(int n) { m_frames = n; }

private:
    int m_idb = 0, m_idd = 0, m_ids = 0;
    uint32_t m_state = 0;
    int m_clusters = 0, m_mediaType = 0, m_recType = 0, m_usedTime = 0, m_files = 0, m_frames = 0;
    CKelString m_cuid;
    CKelTime m_timeS, m_timeE;
};

// The 72-byte record of a recorder file, copied whole (little-endian, as the machine).
#pragma pack(push, 1)
struct tag_KelFILEAVINFO
{
    uint16_t fileNo = 0;       // 0: file number inside its block
    uint8_t stream = 0;        // 2: 0 main, 1 sub, 2 third
    uint8_t channel = 0;       // 3: recorder channel number (1-based)
    uint16_t block = 0;        // 4: block index (from 0)
    uint8_t reserved6 = 0;     // 6
    uint8_t disk = 0;          // 7: disk number (1-based)
    uint8_t videoCodec = 0;    // 8: 1 H.264, 2 H.265, 16-31 H.264+, 32-47 H.265+
    uint8_t audioCodec = 0;    // 9: 4 PCMA, 5 PCMU, 0 none
    uint16_t width = 0;        // 10
    uint16_t height = 0;       // 12
    uint16_t reserved14 = 0;   // 14
    PackedDeviceTime start = 0; // 16: local time
    PackedDeviceTime end = 0;  // 20
    uint16_t startMs = 0;      // 24
    uint16_t endMs = 0;        // 26
    uint32_t size = 0;         // 28: bytes
    uint16_t flags = 0;        // 32: bit 0 schedule, 1 event, 4 manual
    uint8_t reserved34[16] = {};
    char cuid[22] = {};        // 50: NUL-terminated
};
#pragma pack(pop)
static_assert(sizeof(tag_KelFILEAVINFO) == 72, "file record is 72 bytes");
