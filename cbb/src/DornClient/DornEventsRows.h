#pragma once

// Stored events as table rows: one column per event field (plus the device's GUID, which the
// searches match on), so that searches filter and order in SQL. Shared by the service
// (DornEvents.cpp) and its queries (DornEventsQuery.cpp).

#include <KelBase/KelRefPtr.h>
#include <SightCore/VMSDataTypes.h>

#include <QHash>
#include <QSqlDatabase>
#include <QString>

class QSqlQuery;

// The table as created; an older store whose events are JSON rows is migrated by
// DornEventsMigrate, which needs each device's GUID.
extern const char* const kDornEventsTable;
// The indexes of the searches.
extern const char* const kDornEventsIndexes[];
extern const int kDornEventsIndexCount;

// The column list that DornEventsReadRow expects at the start of a SELECT.
extern const char* const kDornEventsColumns;

// Inserts or replaces the event's row.
bool DornEventsStoreRow(QSqlDatabase db, IVMSEvent* event, const QString& guid);
// The same with a statement prepared once by DornEventsPrepareStore, for many rows.
bool DornEventsPrepareStore(QSqlQuery& q);
bool DornEventsStoreRow(QSqlQuery& q, IVMSEvent* event, const QString& guid);
// The event of a row selected with kDornEventsColumns first.
KelRefPtr<IVMSEvent> DornEventsReadRow(const QSqlQuery& q);
// Every field key of IVMSEvent that has a column (a test checks that none is missing).
QStringList DornEventsColumnKeys();

// True when the events table is still the JSON form (id, evtdev, body).
bool DornEventsNeedsMigration(QSqlDatabase db);
// Moves JSON rows into columns in one transaction; guids: device id -> GUID. False leaves the
// store as it was.
bool DornEventsMigrate(QSqlDatabase db, const QHash<unsigned, QString>& guids);

struct DornEventService;
#include <functional>
// Runs body with the service's store open and its schema ready, under the service lock;
// body's result, or NoHandle / StoreError when the store cannot be reached. rowsAdded: body
// stored events itself, so the service's next id is counted again.
int DornEventsRun(DornEventService* s, const std::function<int(QSqlDatabase)>& body, bool rowsAdded = false);

#include <vector>
class QVariant;
template <typename T> class QList;
// Runs a SELECT that starts with kDornEventsColumns on SQLite's own statement calls (values
// bound, as everywhere), appending the events of the rows whose id wanted accepts: the search
// reads many rows, and each value through QSqlQuery costs a variant. 1 done, 0 the connection
// is not one of SQLite (use QSqlQuery instead), -1 the statement failed.
int DornEventsReadRows(QSqlDatabase db, const QString& sql, const QList<QVariant>& values,
                       const std::function<bool(unsigned)>& wanted, std::vector<KelRefPtr<IVMSEvent>>& out);
