#pragma once

// The recording service: it keeps recorder disks (KelFS), the channels it records with their
// CUIDs and streams, and the recording plans (with three weekly schedules) in a SQLite store of
// its own, and records a channel's stream into "dav" files while the local time lies in a
// period of its plan's schedule 2 (schedules 0 and 1 are kept and record nothing yet).
//
// Any process can host services (PellRecService, several at once); PellRecInitialize /
// PellRecStart / PellRecStop / PellRecInvalidate run the one process-wide instance. Services
// listen on loopback only (PellRecSettings::bindAddress; another address is refused).
//
// Addresses of the queries ("url"): null or "" the process-wide instance (called in place, no
// socket); "pellrec://<host>:<port>/?session=<key>" as DornRECGetDeviceURL gives it; or
// "<scheme>://[user[:password]@]<host>:<port>/" (logs in with that account, or with the client
// account of PellRecSetClientAccount when the address has none). Every query blocks for at most
// its time-out (ms): a dead, refusing or silent service gives null / non-zero in time.
//
// Results: 0; -1 no answer (refused, closed, timed out); -4 a bad argument; -9 the service
// refused the request (malformed); -29 login refused; -5 not found; -22 disk full; other codes
// the service's.
//
// Wire protocol (TCP, one connection per call or kept; requests answered in order):
//   frame   = 4-byte big-endian length N (1 .. 4 MiB) + N bytes of UTF-8 JSON object.
//   request = {"op": <name>, "session": <key>, ...arguments}
//   answer  = {"rc": <int>, ...results}; "rc" 0 is success.
//   ops:  "login" {user, password} -> {session}          (no session needed)
//         "challenge" -> {nonce}                           (no session needed; single use, 60 s)
//         "login" {server, nonce, proof} -> {session}      the paired management server: proof
//                                                          is hex HMAC-SHA256(nonce) under its key
//         "ping" -> {}                                     (no session needed)
//         "disks" -> {disks: [disk]}
//         "chans" -> {chans: [chan]}
//         "cuids" -> {cuids: [text]}
//         "blocks" {disk: <disk id>} -> {blocks: [block]}
//         "files" {cuids, channel, stream, start, end (ms since epoch), types} -> {files: [file]}
//         "format" {position: <1-based>, access} -> {disk}
//         "plan.put" {plan} -> {}   (stores or replaces the plan of that id)
//         "plan.delete" {id} -> {}  (rc -5 when there is none)
//         "plans" -> {plans: [plan]}
//   A frame that is not a JSON object, names no known op, or lacks an argument is answered
//   {"rc": -9, "error": <text>} and the connection keeps serving; a length out of range is
//   answered so and the connection closed; a connection that stops mid-frame is dropped after
//   the read time-out. Secrets (a plan's password and key) travel only towards the service and
//   are never answered or logged; the service stores them sealed.
//   Once the service is paired with a management server (PellRecImportSecurityFile), "plan.put"
//   and "plan.delete" are taken only from a session of that server's paired login (-29 for any
//   other); before, from any session of the account.

#include <KelBase/CKelString.h>
#include <KelFSBase/KelFSBase.h>
#include <SightCore/IVMSData.h>
#include <SightCore/VMSDataTypes.h>

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class IVMSList;
class CKelFileSystem;

// --- Objects of the answers -------------------------------------------------------------------

// Stream state, 16 bytes: record kind (0 not recording, 1 schedule, 2 event, 16 manual), video
// and audio codec (as the file record), picture size, frame rate, bit rate in Kbps.
#pragma pack(push, 1)
struct tag_STMDATA
{
    uint16_t recordKind = 0;
    uint8_t videoCodec = 0;
    uint8_t audioCodec = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t reserved = 0;
    uint16_t frameRate = 0;
    uint32_t bitRate = 0;
};
#pragma pack(pop)
static_assert(sizeof(tag_STMDATA) == 16, "stream record is 16 bytes");

#define PELLREC_NO_FIELDS(F)

// A disk: id the disk number (1-based list position).
class IOrvoDiskInfo : public IVMSData
{
    VMS_DATA_TYPE(IOrvoDiskInfo, IVMSData, VMSType::OrvoDisk, PELLREC_NO_FIELDS)
public:
    const CKelFSDiskInfo& GetInfo() const { return m_info; }
    CKelFSDiskInfo& GetInfo() { return m_info; }
    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;

private:
    CKelFSDiskInfo m_info;
};

// A stream of a recorded channel: id 1 main, 2 sub, 3 third.
class IOrvoStreamInfo : public IVMSData
{
    VMS_DATA_TYPE(IOrvoStreamInfo, IVMSData, VMSType::OrvoStream, PELLREC_NO_FIELDS)
public:
    const tag_STMDATA& GetData() const { return m_data; }
    tag_STMDATA& GetData() { return m_data; }
    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;

private:
    tag_STMDATA m_data;
};

// A channel the service records: id the recorder's channel number (1-based).
class IOrvoChanInfo : public IVMSData
{
    VMS_DATA_TYPE(IOrvoChanInfo, IVMSData, VMSType::OrvoChan, PELLREC_NO_FIELDS)
public:
    const CKelString& GetCUID() const { return m_cuid; }
    void SetCUID(const CKelString& c) { m_cuid = c; }
    const CKelString& GetName() const { return m_name; }
    void SetName(const CKelString& n) { m_name = n; }
    int GetStreamNum() const { return m_streams.size(); }
    // Borrowed; null out of range.
    IOrvoStreamInfo* GetStreamInfo(int index) const;
    // Takes its own reference.
    void AddStream(IOrvoStreamInfo* stream);
    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;
    void Clear() override;

protected:
    ~IOrvoChanInfo() override;

private:
    CKelString m_cuid, m_name;
    QList<IOrvoStreamInfo*> m_streams;
};

// A storage block of a disk.
class IOrvoBlockInfo : public IVMSData
{
    VMS_DATA_TYPE(IOrvoBlockInfo, IVMSData, VMSType::OrvoBlock, PELLREC_NO_FIELDS)
public:
    const CKelFSBlockInfo& GetInfo() const { return m_info; }
    CKelFSBlockInfo& GetInfo() { return m_info; }
    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;

private:
    CKelFSBlockInfo m_info;
};

// A recorded file: id a serial number of the answer (1, 2, ...). URI the address by which the
// media engine opens the file ("filer://local/type=rec&format=dav&filename=<path>"), never a
// credential. The file being written is listed with its end so far.
class IOrvoFileInfoAV : public IVMSData
{
    VMS_DATA_TYPE(IOrvoFileInfoAV, IVMSData, VMSType::OrvoFile, PELLREC_NO_FIELDS)
public:
    const CKelString& GetURI() const { return m_uri; }
    void SetURI(const CKelString& u) { m_uri = u; }
    const CKelString& GetFileName() const { return m_fileName; }
    void SetFileName(const CKelString& n) { m_fileName = n; }
    const tag_KelFILEAVINFO& GetInfo() const { return m_info; }
    tag_KelFILEAVINFO& GetInfo() { return m_info; }
    // Locked on its device (kept from deletion by overwriting); a client-side state of the row.
    bool GetFileLockStatus() const { return m_locked; }
    void SetFileLockStatus(bool locked) { m_locked = locked; }
    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;

private:
    CKelString m_uri, m_fileName;
    tag_KelFILEAVINFO m_info;
    bool m_locked = false;
};

// A format request: id the 1-based position of the disk in the disk list; access 0.
class IOrvoDiskFormat : public IVMSData
{
    VMS_DATA_TYPE(IOrvoDiskFormat, IVMSData, VMSType::OrvoDiskFormat, PELLREC_NO_FIELDS)
public:
    void SetAccess(int access) { m_access = access; }
    int GetAccess() const { return m_access; }
    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;

private:
    int m_access = 0;
};

// The answer of a format: the result code and the disk as it is now (id its position).
class IOrvoAnswer : public IVMSData
{
    VMS_DATA_TYPE(IOrvoAnswer, IVMSData, VMSType::OrvoAnswer, PELLREC_NO_FIELDS)
public:
    int GetCode() const { return m_code; }
    void SetCode(int c) { m_code = c; }
    const CKelFSDiskInfo& GetDisk() const { return m_disk; }
    CKelFSDiskInfo& GetDisk() { return m_disk; }
    bool HasDataBeyondFields() const override { return true; }
    QJsonObject ToJson() const override;
    int FromJson(const QJsonObject& obj) override;

private:
    int m_code = 0;
    CKelFSDiskInfo m_disk;
};

// --- Queries (any thread) -----------------------------------------------------------------------

int PellRecGetDiskInfo(const char* url, int reserved, IVMSList** list, int timeoutMs);
int PellRecGetChanInfo(const char* url, int reserved, IVMSList** list, int timeoutMs);
int PellRecGetCUIDInfo(const char* url, int reserved, IVMSList** list, int timeoutMs);
// Fills the caller's list with the blocks of the disk (its id, the 1-based disk number).
int PellRecGetBlockInfo(const char* url, unsigned diskId, int reserved, IVMSList* list, int timeoutMs);
// The same with the address of the caller's list pointer: that list is filled, or a new one made
// when the pointer is null.
int PellRecGetBlockInfo(const char* url, unsigned diskId, int reserved, IVMSList** list, int timeoutMs);
// Files by the request's CUIDs (when it names some) or channel mask, stream, span (local
// times) and record types.
int PellRecGetFileInfo(const char* url, IKelFSSearchParam* param, IVMSList** list, int timeoutMs);
// *answer (optional) gets an IOrvoAnswer, one reference for the caller.
int PellRecFormatDisk(const char* url, IOrvoDiskFormat* request, IVMSData** answer, int timeoutMs);
// One IOrvoFileInfoAV per descriptor appended to files; the number appended, -4 for null.
int PellRecFileDesc2OrvoFileInfo(const CKelFileDescList* descs, IVMSList* files);
// And back: one descriptor per file record (CKelFileDesc::Setup, URI and file name).
int PellRecOrvoFileInfo2FileDesc(const IVMSList* files, CKelFileDescList* descs);

// --- Calls of the client library --------------------------------------------------------------

// Logs in at "<scheme>://<host>:<port>/" (the address's own account is ignored) with the
// account given; *session gets the key. 0, -29 refused, -1 no answer.
int PellRecLogin(const char* url, const char* user, const char* password, CKelString* session, int timeoutMs);
// 0 when a recording service answers at the address.
int PellRecPing(const char* url, int timeoutMs);
// Stores (creates or replaces by id) a plan; -9 for a plan whose schedules are not valid (an
// item out of the day, overlapping items of one day), nothing stored then.
int PellRecPutPlan(const char* url, const IVMSDataCHNRec* plan, int timeoutMs);
int PellRecDeletePlan(const char* url, unsigned planId, int timeoutMs);
// The stored plans (without their secrets); a new list or null.
int PellRecGetPlans(const char* url, IVMSList** list, int timeoutMs);
// The record files as engine descriptors (what KelMediaSearch on a recording server gives).
int PellRecSearchFiles(const char* url, IKelFSSearchParam* param, CKelFileDescList* out, const char* key1,
                       int timeoutMs);

// The account queries log in with when their address carries none (process-wide; default
// "admin" with an empty password).
void PellRecSetClientAccount(const QString& user, const QString& password);

// Logs in at "<scheme>://<host>:<port>/" as the paired management server (its id and key):
// *session gets the key. 0, -29 refused (not paired with it), -1 no answer. The key never
// travels; only an answer to the service's challenge does.
int PellRecLoginPaired(const char* url, const QString& server, const QByteArray& key, CKelString* session,
                       int timeoutMs);
// The pairing of the management server this process hosts (its id and key), which its calls
// to recording services log in with first; an empty id clears it.
void PellRecSetManagementPairing(const QString& server, const QByteArray& key);
// True and the pairing when one is set.
bool PellRecManagementPairing(QString* server, QByteArray* key);

// Makes KelMediaSearch of the media engine ask recording services: "kelfs://localhost/media"
// (the process's service) and any address when the search names CUIDs. Idempotent; the
// initialisation calls and the client library call it.
void PellRecRegisterEngineSearch();

// --- The service --------------------------------------------------------------------------------

struct PellRecDiskSetting
{
    QString folder;
    uint32_t quotaKiB = 0;
};

struct PellRecSettings
{
    // The SQLite store; empty: "pellrec.db" in the user's data folder.
    QString storePath;
    // Loopback only: "127.0.0.1" or "::1"; any other address makes Start fail (-9).
    QString bindAddress = QStringLiteral("127.0.0.1");
    // The account clients log in with.
    QString user = QStringLiteral("admin");
    QString password;
    // Disks added to the store at the first start that does not know their folder.
    QList<PellRecDiskSetting> disks;
    // Disks of a store that has none yet (its first start); the first of them is formatted.
    QList<PellRecDiskSetting> defaultDisks;
    // Length of a record file in seconds.
    int fileSeconds = 60;
    // Cluster size of the disks in KiB (blocks are 256 clusters).
    int clusterKiB = 64;
    uint32_t diskFullPolicy = 0;
    // How often the plans and recordings are looked at (ms).
    int tickMs = 500;
    // A request must arrive whole within this time (ms).
    int readTimeoutMs = 5000;
    // Use the process's file system object (KelFSGetFileSystem) instead of one of its own.
    bool processFileSystem = false;
};

class PellRecService
{
public:
    explicit PellRecService(const PellRecSettings& settings);
    ~PellRecService();
    PellRecService(const PellRecService&) = delete;
    PellRecService& operator=(const PellRecService&) = delete;

    // Opens the store and the disks and listens on the port (0: any free port). 0; -9 a
    // non-loopback address; -1 the port is taken or the store cannot be opened.
    int Start(uint16_t port);
    // Closes every record file, stops listening; the store stays as it is.
    void Stop();
    bool IsRunning() const;
    uint16_t Port() const;
    // "pellrec://127.0.0.1:<port>/" (no session).
    QString Address() const;
    // The service's file system (borrowed; valid while the service lives).
    CKelFileSystem* FileSystem() const;
    void SetDiskFullPolicy(uint32_t policy);
    // The account clients log in with (sessions given before stay valid).
    void SetAccount(const QString& user, const QString& password);
    // One request of the wire protocol answered in place (the frame's JSON without its length).
    QByteArray Handle(const QByteArray& request);
    // Pairs the service with a management server (its id and 32-byte key), kept sealed in the
    // store; 0, or -1 when it is not running or the store refuses.
    int SetPairing(const QString& server, const QByteArray& key);
    // The id of the paired management server; empty when none (or not running).
    QString PairedServer() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// --- The process-wide instance --------------------------------------------------------------
// Settings of the process-wide instance, taken by the next PellRecStart.
void PellRecSetProcessSettings(const PellRecSettings& settings);
int PellRecInitialize(void* reserved);
// Starts the process's service on the port (0 on success).
int PellRecStart(uint16_t port);
int PellRecStop();
int PellRecInvalidate();
// The process's service while it runs, else null (borrowed).
PellRecService* PellRecProcessService();
// Imports the pairing file a management server exports (XML <ServerPairing version="1"> with
// its ServerId and the Base64 PairingKey of 32 bytes) into the process's store (the running
// service, or the store of the process settings when none runs): from then on its plans are
// taken only from that server's paired login. 0; -1 for a file that cannot be read, is not
// such a file, or cannot be stored (nothing changes then).
int PellRecImportSecurityFile(const char* path);
