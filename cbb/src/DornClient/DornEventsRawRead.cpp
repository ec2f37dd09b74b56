// The event search's row reader on SQLite's statement calls, under Qt Sql's own connection.
#include "DornEventsRows.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace {

// Reads event rows straight from the sqlite3 handle beneath a Qt connection, without a QVariant
// per value. DornEventsReadRows prepares the SQL, binds the values through Bind, then steps
// through the rows and builds an event from each one accepted, using Text for strings. Its column
// numbers follow kDornEventsColumns and must change along with DornEventsReadRow.
QString Text(sqlite3_stmt* st, int column)
{
    const void* text = sqlite3_column_text16(st, column);
    const int bytes = sqlite3_column_bytes16(st, column);
    return text ? QString(static_cast<const QChar*>(text), bytes / 2) : QString();
}

// Takes strings and integers only; another type returns false, which makes the whole read fail
// with -1.
bool Bind(sqlite3_stmt* st, int index, const QVariant& v)
{
    switch (int(v.type())) {
    case QVariant::String: {
        const QString s = v.toString();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because s is gone when this
        // returns. The length is in bytes, two per UTF-16 unit.
        return sqlite3_bind_text16(st, index, s.utf16(), s.size() * 2, SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QVariant::Int:
    case QVariant::UInt:
    case QVariant::LongLong:
    case QVariant::ULongLong:
        return sqlite3_bind_int64(st, index, v.toLongLong()) == SQLITE_OK;
    default:
        return false;
    }
}

} // namespace

int DornEventsReadRows(QSqlDatabase db, const QString& sql, const QList<QVariant>& values,
                       const std::function<bool(unsigned)>& wanted, std::vector<KelRefPtr<IVMSEvent>>& out)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // Qt reports the handle's type by name; anything but "sqlite3*" sends the caller to QSqlQuery.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return 0;
    sqlite3* raw = *static_cast<sqlite3* const*>(handle.constData());
    if (!raw)
        return 0;
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(raw, text.constData(), text.size(), &st, nullptr) != SQLITE_OK)
        return -1;
    bool ok = true;
    // SQLite numbers parameters from 1, the list from 0.
    for (int i = 0; ok && i < values.size(); ++i)
        ok = Bind(st, i + 1, values.at(i));
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        // The id is tested before an event is created, so a rejected row costs no object.
        const unsigned id = unsigned(sqlite3_column_int64(st, 0));
        if (wanted && !wanted(id))
            continue;
        auto e = KelRefPtr<IVMSEvent>::Adopt(IVMSEvent::CreateObject());
        e->SetID(id);
        e->SetEVTDeviceID(unsigned(sqlite3_column_int64(st, 1)));
        e->SetEvent(unsigned(sqlite3_column_int64(st, 2)));
        e->SetCode(sqlite3_column_int(st, 3));
        e->SetDeviceType(sqlite3_column_int(st, 4));
        e->SetPriority(sqlite3_column_int(st, 5));
        e->SetTimeS(sqlite3_column_int64(st, 6));
        e->SetTimeE(sqlite3_column_int64(st, 7));
        e->SetDeviceName(Text(st, 8));
        e->SetChannelName(Text(st, 9));
        e->SetAddress(Text(st, 10));
        e->SetSrcID(sqlite3_column_int(st, 11));
        e->SetDevID(unsigned(sqlite3_column_int64(st, 12)));
        e->SetChnID(sqlite3_column_int(st, 13));
        e->SetNoteNum(sqlite3_column_int(st, 14));
        e->SetNotify(sqlite3_column_int(st, 15) != 0);
        e->SetWriteLog(sqlite3_column_int(st, 16) != 0);
        e->SetEventMode(sqlite3_column_int(st, 17));
        // SQLite gives a null pointer for NULL and for an empty blob; both become an empty array.
        const void* act = sqlite3_column_blob(st, 18);
        e->SetEventACTData(act ? QByteArray(static_cast<const char*>(act), sqlite3_column_bytes(st, 18)) : QByteArray());
        out.push_back(std::move(e));
    }
    sqlite3_finalize(st);
    // Only SQLITE_DONE means all rows were read; a step that ends in an error gives -1 even if
    // events were already appended.
    return ok && rc == SQLITE_DONE ? 1 : -1;
}
