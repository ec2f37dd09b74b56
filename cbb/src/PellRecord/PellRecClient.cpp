// The query calls: each is one request of the protocol to the service the address names.
#include "PellRecWire.h"

#include <PellRecord/PellRecord.h>

#include <KelCore/KelMedia.h>
#include <KelCore/KelSearch.h>
#include <SightCore/IVMSList.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QJsonDocument>

#include <atomic>

using namespace PellRecWire;

namespace {

// Sends one request and returns the code of the call. An address that cannot be parsed gives
// BadArgument before anything is sent. The answer may be null for callers that need only the code,
// as PellRecPing does.
int Query(const char* url, const QJsonObject& request, QJsonObject* answer, int timeoutMs)
{
    Endpoint ep;
    if (!ParseAddress(url, &ep))
        return BadArgument;
    return Call(ep, request, answer, timeoutMs);
}

// Builds one T per array item, in the array's order. Each object's creation reference is released
// after Add, so the list alone keeps it. An empty array gives an empty list, not null.
template <class T>
IVMSList* ListOf(const QJsonArray& items)
{
    IVMSList* list = IVMSList::CreateObject();
    for (const QJsonValue& v : items) {
        T* obj = T::CreateObject();
        obj->FromJson(v.toObject());
        list->Add(obj);
        obj->Release();
    }
    return list;
}

// The caller's pointer is set to null first and filled only on Ok, so after a failed request there
// is nothing to release. An answer without the key reads as an empty array, so it still returns Ok
// with an empty list.
template <class T>
int ListQuery(const char* url, const char* op, const char* key, IVMSList** list, int timeoutMs)
{
    if (!list)
        return BadArgument;
    *list = nullptr;
    QJsonObject answer;
    const int rc = Query(url, QJsonObject{{"op", op}}, &answer, timeoutMs);
    if (rc != Ok)
        return rc;
    *list = ListOf<T>(answer.value(QLatin1String(key)).toArray());
    return Ok;
}

qint64 Ms(const CKelTime& t)
{
    return t.IsEmpty() ? 0 : t.GetTimeMS();
}

QJsonObject SearchRequest(const IKelFSSearchParam* p)
{
    QJsonArray cuids;
    for (const CKelString& c : p->GetCUIDs())
        cuids.append(c.ToQString());
    QJsonArray channels;
    // Channel numbers count from 1 and 256 is included; a search for channels 1 and 3 sends [1,3].
    for (int n = 1; n <= 256; ++n)
        if (p->HasChannel(n))
            channels.append(n);
    // Times go as doubles, which hold whole numbers exactly up to 2^53, far above any present time
    // in milliseconds. An empty time goes as 0.
    return QJsonObject{{"op", "files"},         {"cuids", cuids},
                       {"channels", channels},  {"stream", p->GetStreamType()},
                       {"start", double(Ms(p->GetTimeS()))}, {"end", double(Ms(p->GetTimeE()))},
                       {"types", p->GetRecordType()}};
}

} // namespace

int PellRecGetDiskInfo(const char* url, int, IVMSList** list, int timeoutMs)
{
    return ListQuery<IOrvoDiskInfo>(url, "disks", "disks", list, timeoutMs);
}

int PellRecGetChanInfo(const char* url, int, IVMSList** list, int timeoutMs)
{
    return ListQuery<IOrvoChanInfo>(url, "chans", "chans", list, timeoutMs);
}

// The service sends plain strings here, not objects, so each is wrapped in a text entry. The ids
// are only positions in this answer, counted from 1, and must not be kept as lasting keys.
int PellRecGetCUIDInfo(const char* url, int, IVMSList** list, int timeoutMs)
{
    if (!list)
        return BadArgument;
    *list = nullptr;
    QJsonObject answer;
    const int rc = Query(url, QJsonObject{{"op", "cuids"}}, &answer, timeoutMs);
    if (rc != Ok)
        return rc;
    IVMSList* out = IVMSList::CreateObject();
    unsigned id = 0;
    for (const QJsonValue& v : answer.value(QStringLiteral("cuids")).toArray()) {
        IVMSText* t = IVMSText::CreateObject();
        t->SetID(++id);
        t->SetText(v.toString());
        out->Add(t);
        t->Release();
    }
    *list = out;
    return Ok;
}

// Appends to the caller's list without clearing it, so repeated calls can gather the blocks of
// several disks. A failed request leaves the list as it was.
int PellRecGetBlockInfo(const char* url, unsigned diskId, int, IVMSList* list, int timeoutMs)
{
    if (!list)
        return BadArgument;
    QJsonObject answer;
    const int rc = Query(url, QJsonObject{{"op", "blocks"}, {"disk", double(diskId)}}, &answer, timeoutMs);
    if (rc != Ok)
        return rc;
    for (const QJsonValue& v : answer.value(QStringLiteral("blocks")).toArray()) {
        IOrvoBlockInfo* b = IOrvoBlockInfo::CreateObject();
        b->FromJson(v.toObject());
        list->Add(b);
        b->Release();
    }
    return Ok;
}

int PellRecGetBlockInfo(const char* url, unsigned diskId, int reserved, IVMSList** list, int timeoutMs)
{
    if (!list)
        return BadArgument;
    // Remembers who made the list. After a failure a list made here is released and the pointer
    // set back to null, while one the caller passed in stays the caller's.
    const bool made = *list == nullptr;
    if (made)
        *list = IVMSList::CreateObject();
    const int rc = PellRecGetBlockInfo(url, diskId, reserved, *list, timeoutMs);
    if (rc != Ok && made) {
        (*list)->Release();
        *list = nullptr;
    }
    return rc;
}

int PellRecGetFileInfo(const char* url, IKelFSSearchParam* param, IVMSList** list, int timeoutMs)
{
    // The output is cleared before param is checked, so the caller finds null there even when
    // param is missing.
    if (!list)
        return BadArgument;
    *list = nullptr;
    if (!param)
        return BadArgument;
    QJsonObject answer;
    const int rc = Query(url, SearchRequest(param), &answer, timeoutMs);
    if (rc != Ok)
        return rc;
    *list = ListOf<IOrvoFileInfoAV>(answer.value(QStringLiteral("files")).toArray());
    return Ok;
}

int PellRecFormatDisk(const char* url, IOrvoDiskFormat* request, IVMSData** answerOut, int timeoutMs)
{
    if (answerOut)
        *answerOut = nullptr;
    if (!request)
        return BadArgument;
    QJsonObject answer;
    const int rc = Query(url, QJsonObject{{"op", "format"}, {"position", double(request->GetID())},
                                          {"access", request->GetAccess()}},
                         &answer, timeoutMs);
    // With these two codes no answer object is made. Any other code, including a failure, goes on
    // to fill answerOut, so the caller must release that object even when the return value is not
    // Ok.
    if (rc == NoAnswer || rc == BadArgument)
        return rc;
    if (answerOut) {
        IOrvoAnswer* a = IOrvoAnswer::CreateObject();
        a->SetID(request->GetID());
        a->SetCode(rc);
        // FromJson overwrites the code with what the JSON holds, so rc has to be repeated here;
        // without it the code set above would fall back to 0.
        a->FromJson(QJsonObject{{"id", double(request->GetID())}, {"code", rc},
                                {"disk", answer.value(QStringLiteral("disk"))}});
        *answerOut = a;
    }
    return rc;
}

// Works only with a remote address; a local one gives BadArgument with nothing sent. A null user
// or password goes as an empty string, and session is written only on Ok.
int PellRecLogin(const char* url, const char* user, const char* password, CKelString* session, int timeoutMs)
{
    Endpoint ep;
    if (!ParseAddress(url, &ep) || ep.local)
        return BadArgument;
    QJsonObject answer;
    const int rc = Call(ep,
                        QJsonObject{{"op", "login"}, {"user", QString::fromUtf8(user ? user : "")},
                                    {"password", QString::fromUtf8(password ? password : "")}},
                        &answer, timeoutMs);
    if (rc == Ok && session)
        *session = CKelString(answer.value(QStringLiteral("session")).toString());
    return rc;
}

// Logs in with two requests: the first fetches a nonce, the second returns an HMAC-SHA256 of it
// made with the pairing key. The key itself is not part of either request.
int PellRecLoginPaired(const char* url, const QString& server, const QByteArray& key, CKelString* session,
                       int timeoutMs)
{
    Endpoint ep;
    if (!ParseAddress(url, &ep) || ep.local || server.isEmpty() || key.isEmpty())
        return BadArgument;
    // Both requests share one time limit: with 5000 ms, a challenge that takes 1200 leaves about
    // 3800 for the login. The lower bound of 1 keeps out -1, which would mean a timer that never
    // expires.
    const QDeadlineTimer deadline(qMax(1, timeoutMs));
    QJsonObject challenge;
    int rc = Call(ep, QJsonObject{{"op", "challenge"}}, &challenge, timeoutMs);
    if (rc != Ok)
        return rc;
    const QString nonce = challenge.value(QStringLiteral("nonce")).toString();
    // The MAC covers the nonce's characters as received, not a decoded form, and is sent as 64 hex
    // digits.
    const QString proof = QString::fromLatin1(
        QMessageAuthenticationCode::hash(nonce.toLatin1(), key, QCryptographicHash::Sha256).toHex());
    QJsonObject answer;
    rc = Call(ep, QJsonObject{{"op", "login"}, {"server", server}, {"nonce", nonce}, {"proof", proof}}, &answer,
              int(qMax<qint64>(1, deadline.remainingTime())));
    if (rc == Ok && session)
        *session = CKelString(answer.value(QStringLiteral("session")).toString());
    return rc;
}

namespace {
// Guards the server name and the key together, so a reader cannot get the name of one pairing with
// the key of another.
QMutex g_pairingLock;
QString g_pairedServer;
QByteArray g_pairingKey;
} // namespace

// An empty server name ends the pairing: the key passed with it is ignored and an empty one
// stored.
void PellRecSetManagementPairing(const QString& server, const QByteArray& key)
{
    QMutexLocker l(&g_pairingLock);
    g_pairingKey.fill(0);
    g_pairedServer = server;
    g_pairingKey = server.isEmpty() ? QByteArray() : key;
}

// Returns false and leaves both outputs untouched when there is no pairing. Either output may be
// null if the caller does not need it.
bool PellRecManagementPairing(QString* server, QByteArray* key)
{
    QMutexLocker l(&g_pairingLock);
    if (g_pairedServer.isEmpty())
        return false;
    if (server)
        *server = g_pairedServer;
    if (key)
        *key = g_pairingKey;
    return true;
}

int PellRecPing(const char* url, int timeoutMs)
{
    return Query(url, QJsonObject{{"op", "ping"}}, nullptr, timeoutMs);
}

int PellRecPutPlan(const char* url, const IVMSDataCHNRec* plan, int timeoutMs)
{
    if (!plan)
        return BadArgument;
    // An invalid schedule is refused here with Malformed, before any request is made.
    if (!plan->IsScheduleValid())
        return Malformed;
    return Query(url, QJsonObject{{"op", "plan.put"}, {"plan", plan->ToJson()}}, nullptr, timeoutMs);
}

int PellRecDeletePlan(const char* url, unsigned planId, int timeoutMs)
{
    return Query(url, QJsonObject{{"op", "plan.delete"}, {"id", double(planId)}}, nullptr, timeoutMs);
}

int PellRecGetPlans(const char* url, IVMSList** list, int timeoutMs)
{
    return ListQuery<IVMSDataCHNRec>(url, "plans", "plans", list, timeoutMs);
}

// Translates the result for the engine: NoAnswer becomes Timeout, and other failure codes pass
// through unchanged. A return of 0 means at least one descriptor was added to out.
int PellRecSearchFiles(const char* url, IKelFSSearchParam* param, CKelFileDescList* out, const char*, int timeoutMs)
{
    if (!out || !param)
        return KelMediaError::BadParameter;
    IVMSList* files = nullptr;
    const int rc = PellRecGetFileInfo(url, param, &files, timeoutMs);
    if (rc != Ok)
        return rc == NoAnswer ? KelMediaError::Timeout : rc;
    const int n = PellRecOrvoFileInfo2FileDesc(files, out);
    files->Release();
    // Covers an empty result as well as the negative value the conversion returns for a null list.
    return n > 0 ? 0 : KelMediaError::NotFound;
}

namespace {

int EngineSearch(void*, const char* url, IKelFSSearchParam* param, CKelFileDescList* out, const char* key1,
                 const char*)
{
    // The engine's own address of the local service reaches it in place.
    const QByteArray u(url ? url : "");
    // Such an address is replaced by null, and the search gets a fixed limit of 5000 ms because
    // the engine's callback passes none.
    return PellRecSearchFiles(u.startsWith("kelfs://") ? nullptr : url, param, out, key1, 5000);
}

// Any program that makes these calls also searches its recording services through the engine.
struct AutoRegister
{
    // Runs during static initialisation, so the registration must not depend on globals of other
    // source files being constructed already.
    AutoRegister() { PellRecRegisterEngineSearch(); }
} g_autoRegister;

} // namespace

void PellRecRegisterEngineSearch()
{
    KelCoreSetRecorderSearch(&EngineSearch, nullptr);
}
