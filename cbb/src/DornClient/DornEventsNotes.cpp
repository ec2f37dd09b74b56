// The embedded event service's notes and pictures: notes added one by one and in batches (taken
// to the local SightEvents for its events), the notes and picture of an event, and the count.
#include <DornClient/DornClient.h>
#include <KelBase/CPacket.h>
#include <KelBase/KelCrypto.h>
#include <KelCore/KelDeviceEventText.h>
#include <KelCore/KelDevice.h>
#include <PellEvent/PellEClient.h>
#include <PellEvent/PellEvent.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>

#include "DornEventsStore.h"
#include "DornEventsRows.h"
#include "DornRemote.h"
#include "DornServer.h"
#include "DornSession.h"
#include "DornSql.h"

#include <test/DornEventsTest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <set>
#include <thread>
#include <memory>
#include <mutex>
#include <vector>

using namespace DornEventsStore;

namespace {

// The id in the local SightEvents of an event that came through it; 0 for any other event.
qint64 RemoteId(QSqlDatabase db, unsigned eventId)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT remote FROM remote_events WHERE event = ?"));
    q.addBindValue(eventId);
    return Exec(q) && q.next() ? q.value(0).toLongLong() : 0;
}

// One request to the local SightEvents; rc Failed when it does not answer in time.
QJsonObject AskLocalEvents(const QString& op, const QJsonObject& args, int timeoutMs)
{
    const int ms = qBound(100, timeoutMs, 30000);
    PellEClient client;
    if (!client.Connect(QStringLiteral("127.0.0.1"), LocalEventServicePort(), ms))
        return QJsonObject{{QStringLiteral("rc"), int(DornResult::Failed)}};
    return client.Call(op, args, ms);
}

// A note on one event. An event that came through the local SightEvents has its notes there
// (SightEvents keeps them with the event); this store keeps a copy, which counts the event's
// notes for the searches and answers while SightEvents does not. No copy is made of a note
// SightEvents did not take: the caller hears of it and nothing is kept half.
int AddOneNote(DornEventService* s, unsigned eventId, unsigned evtDevId, const QString& user, const QString& wire,
               int timeoutMs)
{
    qint64 remote = 0;
    {
        StoreCall db(s);
        if (!db.ok())
            return DornResult::StoreError;
        if (!EventExists(db.db(), eventId))
            return DornResult::NotFound;
        remote = RemoteId(db.db(), eventId);
        if (remote == 0)
            return InsertNote(db.db(), eventId, evtDevId, user, wire) ? int(DornResult::Ok) : int(DornResult::StoreError);
    }
    const QJsonObject args{{QStringLiteral("event"), remote},
                           {QStringLiteral("user"), user},
                           {QStringLiteral("note"), WireToText(wire)}};
    const int rc = AskLocalEvents(QStringLiteral("note"), args, timeoutMs).value(QStringLiteral("rc")).toInt(-1);
    if (rc != 0) {
        qWarning("event service: SightEvents did not keep a note of event %u (%d)", eventId, rc);
        return rc == -7 ? int(DornResult::NotFound) : int(DornResult::Failed);
    }
    std::lock_guard<std::mutex> lock(s->mutex);
    Db db(s);
    if (!db.ok() || !InsertNote(db.db(), eventId, evtDevId, user, wire))
        qWarning("event service: the copy of a note of event %u was not stored", eventId);
    return DornResult::Ok;
}

} // namespace

int DornEAddNote(DORN_EVT_HANDLE e, unsigned evtDevId, IVMSEventNote* note, int timeoutMs)
{
    DORN_FAIL_RESULT();
    DORN_EVT_REMOTE(e, DornEAddNote, int (*)(DORN_HANDLE, unsigned, IVMSEventNote*, int), evtDevId, note, timeoutMs);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!note)
        return DornResult::BadArgument;
    const int rc = AddOneNote(s, note->GetEventID(), evtDevId, note->GetUser(), note->GetNote(), timeoutMs);
    if (rc == DornResult::Ok)
        note->SetTime(QDateTime::currentMSecsSinceEpoch());
    return rc;
}

int DornEAddNote2(DORN_EVT_HANDLE e, unsigned evtDevId, IVMSEventNote2* note, int timeoutMs)
{
    DORN_EVT_REMOTE(e, DornEAddNote2, int (*)(DORN_HANDLE, unsigned, IVMSEventNote2*, int), evtDevId, note, timeoutMs);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!note || note->GetEventID().isEmpty())
        return DornResult::BadArgument;
    bool all = true;
    for (unsigned id : note->GetEventID()) {
        if (AddOneNote(s, id, evtDevId, note->GetUser(), note->GetNote(), timeoutMs) != DornResult::Ok)
            all = false;
    }
    return all ? int(DornResult::Ok) : int(DornResult::Failed);
}

int DornEQueryNotes(DORN_EVT_HANDLE e, unsigned evtDevId, unsigned eventId, IVMSList* list, int timeoutMs)
{
    DORN_FAIL_RESULT();
    DORN_EVT_REMOTE(e, DornEQueryNotes, int (*)(DORN_HANDLE, unsigned, unsigned, IVMSList*, int), evtDevId, eventId, list, timeoutMs);
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    if (!list)
        return DornResult::BadArgument;
    qint64 remote = 0;
    {
        StoreCall db(s);
        if (!db.ok())
            return DornResult::StoreError;
        remote = RemoteId(db.db(), eventId);
    }
    if (remote != 0) {
        // SightEvents' notes of the event; this store's copies only while it does not answer.
        const QJsonObject reply =
            AskLocalEvents(QStringLiteral("notes"), QJsonObject{{QStringLiteral("event"), remote}}, timeoutMs);
        if (reply.value(QStringLiteral("rc")).toInt(-1) == 0) {
            const QJsonArray notes = reply.value(QStringLiteral("notes")).toArray();
            int count = 0;
            for (const QJsonValue& v : notes) {
                const QJsonObject in = v.toObject();
                auto note = KelRefPtr<IVMSEventNote>::Adopt(IVMSEventNote::CreateObject());
                note->SetID(unsigned(++count));
                note->SetEventID(eventId);
                note->SetEVTDeviceID(evtDevId);
                note->SetUser(in.value(QStringLiteral("user")).toString());
                note->SetNote(in.value(QStringLiteral("note")).toString());
                note->SetTime(in.value(QStringLiteral("time")).toVariant().toLongLong());
                list->Add(note.Get());
            }
            return count;
        }
    }
    StoreCall db(s);
    if (!db.ok())
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT id, evtdev, \"user\", note, time FROM notes WHERE event = ? ORDER BY id"));
    q.addBindValue(eventId);
    if (!Exec(q))
        return DornResult::StoreError;
    int count = 0;
    while (q.next()) {
        auto note = KelRefPtr<IVMSEventNote>::Adopt(IVMSEventNote::CreateObject());
        note->SetID(q.value(0).toUInt());
        note->SetEventID(eventId);
        note->SetEVTDeviceID(q.value(1).toUInt());
        note->SetUser(q.value(2).toString());
        note->SetNote(q.value(3).toString());
        note->SetTime(q.value(4).toLongLong());
        list->Add(note.Get());
        ++count;
    }
    return count;
}

int DornELoadPicture(DORN_EVT_HANDLE e, unsigned evtDevId, unsigned eventId, CPacket** out, int timeoutMs)
{
    DORN_FAIL_RESULT();
    DORN_EVT_REMOTE(e, DornELoadPicture, int (*)(DORN_HANDLE, unsigned, unsigned, CPacket**, int), evtDevId, eventId, out, timeoutMs);
    DornEventService* s = Service(e);
    if (out)
        *out = nullptr;
    if (!s)
        return DornResult::NoHandle;
    if (!out)
        return DornResult::BadArgument;
    StoreCall db(s);
    if (!db.ok())
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT data FROM pictures WHERE event = ?"));
    q.addBindValue(eventId);
    if (!Exec(q) || !q.next())
        return DornResult::NotFound;
    const QByteArray data = q.value(0).toByteArray();
    if (data.isEmpty())
        return DornResult::NotFound;
    *out = new CPacket(data.constData(), data.size());
    return DornResult::Ok;
}

int DornEventsRun(DornEventService* s, const std::function<int(QSqlDatabase)>& body, bool rowsAdded)
{
    if (!s)
        return DornResult::NoHandle;
    StoreCall db(s);
    if (!db.ok())
        return DornResult::StoreError;
    const int rc = body(db.db());
    // Rows stored from outside the raise path: the next id is read again from the table.
    if (rowsAdded)
        s->ready = false;
    return rc;
}

int DornEEventCount(DORN_EVT_HANDLE e)
{
    DORN_EVT_REMOTE(e, DornEEventCount, int (*)(DORN_HANDLE));
    DornEventService* s = Service(e);
    if (!s)
        return DornResult::NoHandle;
    StoreCall db(s);
    if (!db.ok())
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM events"));
    return Exec(q) && q.next() ? q.value(0).toInt() : int(DornResult::StoreError);
}
