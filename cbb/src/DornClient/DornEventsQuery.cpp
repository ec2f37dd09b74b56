// Stored events as rows with a column per field, and the event search over them.
// Every value reaches SQL as a bound parameter; only the number of placeholders depends on
// the caller (one "?" per element of a set).

#include "DornEventsRows.h"
#include "DornSql.h"
#include "DornRemote.h"
#include "DornServer.h"

#include <test/DornEventsTest.h>

#include <DornClient/DornClient.h>
#include <PellEvent/PellEvent.h>
#include <SightCore/IVMSArray.h>
#include <SightCore/IVMSList.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <set>
#include <vector>

// Defines the events table and moves events between IVMSEvent objects and its rows, one column per
// field. Storing goes through a single upsert, reading through one fixed column list, and the
// migration rebuilds a table of JSON bodies by storing each event afresh. A search turns each
// IVMSEventQuery into one SELECT, tries SQLite's own calls first and falls back to QSqlQuery, then
// merges the results by time. The INSERT list, the bound values, the SELECT list and both row
// readers are matched by position only, so a new column has to be added to all of them together.
const char* const kDornEventsTable =
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, evtdev INTEGER, event INTEGER, "
    "state INTEGER, devtype INTEGER, priority INTEGER, times INTEGER, timee INTEGER, devname TEXT, "
    "chnname TEXT, addr TEXT, guid TEXT, srcid INTEGER, devid INTEGER, chnid INTEGER, "
    "notes INTEGER DEFAULT 0, notify INTEGER, writelog INTEGER, mode INTEGER, act BLOB)";

// Statements to be run in array order. A trailing times, id lets an index deliver rows in the
// order the search asks for once its leading columns are fixed by equality.
const char* const kDornEventsIndexes[] = {
    "CREATE INDEX IF NOT EXISTS events_times ON events (times, id)",
    // A device's events in time order: a search reads them without sorting.
    "DROP INDEX IF EXISTS events_device",
    "CREATE INDEX IF NOT EXISTS events_device_time ON events (guid, addr, times, id)",
    "CREATE INDEX IF NOT EXISTS events_devid_time ON events (devid, times, id)",
};
// Counted here because the header declares the array without a size, so sizeof works only beside
// the definition.
const int kDornEventsIndexCount = int(sizeof(kDornEventsIndexes) / sizeof(kDornEventsIndexes[0]));

// Leaves out guid, which is searched but never read back. Read positions after addr are therefore
// one lower than store positions: srcid is bound at 12 and read at 11.
const char* const kDornEventsColumns =
    "id, evtdev, event, state, devtype, priority, times, timee, devname, chnname, addr, srcid, devid, "
    "chnid, notes, notify, writelog, mode, act";

namespace {

bool Run(QSqlQuery& q)
{
    if (q.exec())
        return true;
    qWarning("event service: %s", qPrintable(q.lastError().text()));
    return false;
}

// For n = 3 this gives "?, ?, ?"; for 0 it gives an empty string, which is why callers skip empty
// sets.
QString Placeholders(size_t n)
{
    QStringList marks;
    for (size_t i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1String(", "));
}

} // namespace

// The order follows kDornEventsColumns, though some names differ, as "evtdevid" for the evtdev
// column. The GUID has no key because the caller supplies it beside the event.
QStringList DornEventsColumnKeys()
{
    // The JSON keys of the fields, as the columns hold them ("code" is the state column).
    return {QStringLiteral("id"),      QStringLiteral("evtdevid"), QStringLiteral("event"),
            QStringLiteral("code"),    QStringLiteral("devtype"),  QStringLiteral("priority"),
            QStringLiteral("times"),   QStringLiteral("timee"),    QStringLiteral("devname"),
            QStringLiteral("chnname"), QStringLiteral("addr"),     QStringLiteral("srcid"),
            QStringLiteral("devid"),   QStringLiteral("chnid"),    QStringLiteral("notes"),
            QStringLiteral("notify"),  QStringLiteral("writelog"), QStringLiteral("mode"),
            QStringLiteral("act")};
}

// An existing id has its other columns overwritten in place, so storing the same event twice
// leaves one row.
bool DornEventsPrepareStore(QSqlQuery& q)
{
    return q.prepare(QStringLiteral(
        "INSERT INTO events (id, evtdev, event, state, devtype, priority, times, timee, devname, chnname, addr, "
        "guid, srcid, devid, chnid, notes, notify, writelog, mode, act) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
        "evtdev = excluded.evtdev, event = excluded.event, state = excluded.state, devtype = excluded.devtype, "
        "priority = excluded.priority, times = excluded.times, timee = excluded.timee, "
        "devname = excluded.devname, chnname = excluded.chnname, addr = excluded.addr, guid = excluded.guid, "
        "srcid = excluded.srcid, devid = excluded.devid, chnid = excluded.chnid, notes = excluded.notes, "
        "notify = excluded.notify, writelog = excluded.writelog, mode = excluded.mode, act = excluded.act"));
}

// Expects q to have been prepared by DornEventsPrepareStore. Each call binds every position again,
// so nothing carries over from the previous row.
bool DornEventsStoreRow(QSqlQuery& q, IVMSEvent* e, const QString& guid)
{
    // Must stay in the order of the INSERT's column list; the GUID sits at position 11, between
    // addr and srcid.
    const QVariant values[] = {e->GetID(),          e->GetEVTDeviceID(),      e->GetEvent(),       e->GetCode(),
                               e->GetDeviceType(),  e->GetPriority(),         e->GetTimeS(),       e->GetTimeE(),
                               e->GetDeviceName(),  e->GetChannelName(),      e->GetAddress(),     guid,
                               e->GetSrcID(),       e->GetDevID(),            e->GetChnID(),       e->GetNoteNum(),
                               e->GetNotify() ? 1 : 0, e->GetWriteLog() ? 1 : 0, e->GetEventMode(), e->GetEventACTData()};
    for (int i = 0; i < int(sizeof(values) / sizeof(values[0])); ++i)
        q.bindValue(i, values[i]);
    return Run(q);
}

bool DornEventsStoreRow(QSqlDatabase db, IVMSEvent* e, const QString& guid)
{
    QSqlQuery q(db);
    return DornEventsPrepareStore(q) && DornEventsStoreRow(q, e, guid);
}

// Expects q to be standing on a row; the numbers are positions in kDornEventsColumns.
KelRefPtr<IVMSEvent> DornEventsReadRow(const QSqlQuery& q)
{
    auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
    e->SetID(q.value(0).toUInt());
    e->SetEVTDeviceID(q.value(1).toUInt());
    e->SetEvent(q.value(2).toUInt());
    e->SetCode(q.value(3).toInt());
    e->SetDeviceType(q.value(4).toInt());
    e->SetPriority(q.value(5).toInt());
    e->SetTimeS(q.value(6).toLongLong());
    e->SetTimeE(q.value(7).toLongLong());
    e->SetDeviceName(q.value(8).toString());
    e->SetChannelName(q.value(9).toString());
    e->SetAddress(q.value(10).toString());
    e->SetSrcID(q.value(11).toInt());
    e->SetDevID(q.value(12).toUInt());
    e->SetChnID(q.value(13).toInt());
    e->SetNoteNum(q.value(14).toInt());
    e->SetNotify(q.value(15).toInt() != 0);
    e->SetWriteLog(q.value(16).toInt() != 0);
    e->SetEventMode(q.value(17).toInt());
    e->SetEventACTData(q.value(18).toByteArray());
    return e;
}

bool DornEventsNeedsMigration(QSqlDatabase db)
{
    const QSqlRecord columns = db.record(QStringLiteral("events"));
    // A missing table yields an empty record and so needs no migration, and neither does a table
    // that already has times.
    return columns.contains(QStringLiteral("body")) && !columns.contains(QStringLiteral("times"));
}

bool DornEventsMigrate(QSqlDatabase db, const QHash<unsigned, QString>& guids)
{
    if (!db.transaction())
        return false;
    QSqlQuery q(db);
    // The old table has to give up its name first: with "events" still taken, CREATE TABLE IF NOT
    // EXISTS would do nothing.
    bool ok = q.exec(QStringLiteral("ALTER TABLE events RENAME TO events_json")) &&
              q.exec(DornSql::Ddl(db, kDornEventsTable));
    if (ok) {
        // Scoped to this block so that the SELECT is finished before the DROP below; SQLite
        // refuses to drop a table that a statement is still reading.
        QSqlQuery r(db);
        r.setForwardOnly(true);
        ok = r.exec(QStringLiteral("SELECT id, evtdev, body FROM events_json ORDER BY id"));
        while (ok && r.next()) {
            auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
            e->LoadJsonString(r.value(2).toString().toStdString());
            // The id column overrides any id in the JSON, so rows keep their identity.
            e->SetID(r.value(0).toUInt());
            // The column only fills in for a body that carries no event device id.
            if (e->GetEVTDeviceID() == 0)
                e->SetEVTDeviceID(r.value(1).toUInt());
            // A device absent from guids is stored with a null GUID, so a search by GUID does not
            // find its events. The first row that fails ends the loop and leads to the rollback.
            ok = DornEventsStoreRow(db, e.Get(), guids.value(e->GetDevID()));
        }
    }
    ok = ok && q.exec(QStringLiteral("DROP TABLE events_json"));
    if (!ok) {
        db.rollback();
        return false;
    }
    return db.commit();
}

namespace {

// Appends the rows of one query to out (ids already met are skipped).
bool RunQuery(QSqlDatabase db, const IVMSEventQuery* query, std::vector<KelRefPtr<IVMSEvent>>& out,
              std::set<unsigned>& seen, bool first, bool last)
{
    // Each condition and its values are appended together, which keeps the values in the order of
    // the placeholders.
    QStringList where;
    QVariantList values;
    // Both bounds are inclusive and test the start time; timee plays no part in the search.
    if (!query->GetTimeS().IsEmpty()) {
        where << QStringLiteral("times >= ?");
        values << qint64(query->GetTimeS().GetTimeMS());
    }
    if (!query->GetTimeE().IsEmpty()) {
        where << QStringLiteral("times <= ?");
        values << qint64(query->GetTimeE().GetTimeMS());
    }
    // Values within a set are alternatives, while different sets must all match. An empty set adds
    // no condition, so it matches everything.
    auto addTexts = [&](const char* column, const std::set<QString>& set) {
        if (set.empty())
            return;
        where << QStringLiteral("%1 IN (%2)").arg(QLatin1String(column), Placeholders(set.size()));
        for (const QString& v : set)
            values << v;
    };
    auto addNumbers = [&](const char* column, const std::set<unsigned>& set) {
        if (set.empty())
            return;
        where << QStringLiteral("%1 IN (%2)").arg(QLatin1String(column), Placeholders(set.size()));
        for (unsigned v : set)
            values << v;
    };
    addTexts("guid", query->GetTableGuid());
    addTexts("addr", query->GetTableAddr());
    addNumbers("devid", query->GetTableDevId());
    addNumbers("srcid", query->GetEventSRC());
    addNumbers("event", query->GetEventName());
    // A status other than 0 or 1 puts no condition on the notes.
    if (query->GetHandleStatus() == 0)
        where << QStringLiteral("notes = 0");
    else if (query->GetHandleStatus() == 1)
        where << QStringLiteral("notes > 0");
    const unsigned mask = query->GetPriorityMask();
    // Bit p selects priority p: a mask of 5 has bits 0 and 2 set and becomes "priority IN (?, ?)"
    // with 0 and 2. A mask of 0 leaves priority unrestricted.
    if (mask != 0) {
        std::set<unsigned> priorities;
        for (unsigned p = 0; p < 32; ++p) {
            if (mask & (1u << p))
                priorities.insert(p);
        }
        addNumbers("priority", priorities);
    }
    QString sql = QStringLiteral("SELECT %1 FROM events").arg(QLatin1String(kDornEventsColumns));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QLatin1String(" AND "));
    sql += QStringLiteral(" ORDER BY times, id");
    // Straight on SQLite where the connection is one; only a second query can meet an id again.
    const int raw = DornEventsReadRows(db, sql, values,
                                       first ? std::function<bool(unsigned)>()
                                             : [&seen](unsigned id) { return seen.insert(id).second; },
                                       out);
    // Rows read before the failure may already be in out; DornEQueryEvents2 returns the error
    // without passing them on.
    if (raw < 0) {
        qWarning("event service: the search could not be read");
        return false;
    }
    if (raw > 0) {
        // The first query cannot repeat an id, since id is the primary key, so its ids are
        // recorded only when another query follows. A single search never fills the set.
        if (first && !last) {
            for (const KelRefPtr<IVMSEvent>& e : out)
                seen.insert(e->GetID());
        }
        return true;
    }
    // Reached when raw is 0, meaning the connection is not an SQLite one and nothing has been read
    // yet.
    QSqlQuery q(db);
    // Rows are visited once, in order, so the driver need not cache them.
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : qAsConst(values))
        q.addBindValue(v);
    if (!Run(q))
        return false;
    while (q.next()) {
        // Only a second query can meet an id again.
        if (!first && !seen.insert(q.value(0).toUInt()).second)
            continue;
        out.push_back(DornEventsReadRow(q));
    }
    if (first && !last) {
        for (const KelRefPtr<IVMSEvent>& e : out)
            seen.insert(e->GetID());
    }
    return true;
}

} // namespace

int DornEQueryEvents2(DORN_EVT_HANDLE e, int reserved, IVMSArray* queries, IVMSList* list, int timeoutMs)
{
    DORN_EVT_REMOTE(e, DornEQueryEvents2, int (*)(DORN_HANDLE, int, IVMSArray*, IVMSList*, int), reserved, queries, list, timeoutMs);
    if (!e)
        return DornResult::NoHandle;
    if (!queries || !list)
        return DornResult::BadArgument;
    std::vector<const IVMSEventQuery*> conditions;
    // All items are checked before the store is opened. One null or foreign item rejects the whole
    // call and leaves list untouched.
    for (IVMSData* item : queries->GetTable()) {
        const auto* query = dynamic_cast<const IVMSEventQuery*>(item);
        if (!query)
            return DornResult::BadArgument;
        conditions.push_back(query);
    }
    std::vector<KelRefPtr<IVMSEvent>> found;
    // Results gather in found, so list receives events only after every query has succeeded. With
    // no queries the call succeeds and adds nothing.
    const int rc = DornEventsRun(e, [&](QSqlDatabase db) {
        std::set<unsigned> seen;
        for (size_t i = 0; i < conditions.size(); ++i) {
            if (!RunQuery(db, conditions[i], found, seen, i == 0, i + 1 == conditions.size()))
                return int(DornResult::StoreError);
        }
        return int(DornResult::Ok);
    });
    if (rc != DornResult::Ok)
        return rc;
    // Each query comes back in time order; several are merged into one.
    if (conditions.size() > 1) {
        // The same order as the SELECT's ORDER BY: at equal times, id 7 comes before id 9.
        std::stable_sort(found.begin(), found.end(), [](const KelRefPtr<IVMSEvent>& a, const KelRefPtr<IVMSEvent>& b) {
            if (a->GetTimeS() != b->GetTimeS())
                return a->GetTimeS() < b->GetTimeS();
            return a->GetID() < b->GetID();
        });
    }
    for (const KelRefPtr<IVMSEvent>& event : found)
        list->Add(event.Get());
    return DornResult::Ok;
}

namespace DornTest {
// Returns the number of rows stored, all under the one GUID given. Items that are not events, or
// whose row fails, are left out of the count.
int StoreEvents(DORN_EVT_HANDLE e, IVMSList* list, const QString& guid)
{
    if (!e)
        return DornResult::NoHandle;
    if (!list)
        return DornResult::BadArgument;
    // The final true reports added rows, so that the service counts its next id again.
    return DornEventsRun(e, [&](QSqlDatabase db) {
        db.transaction();
        int stored = 0;
        for (IVMSData* item : list->GetTable()) {
            auto* event = dynamic_cast<IVMSEvent*>(item);
            if (event && DornEventsStoreRow(db, event, guid))
                ++stored;
        }
        db.commit();
        return stored;
    }, true);
}
} // namespace DornTest
