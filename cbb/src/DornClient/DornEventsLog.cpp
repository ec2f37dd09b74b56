// The operation log of the client library, kept in the event service's store: writing,
// searching and clearing its records, and the records the store writes of itself.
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

// --- Log records ------------------------------------------------------------------------------
// The oplog table keeps each record in columns (t: UTC seconds); body keeps the older JSON form
// of the record, which rows of earlier versions have alone and are read back from once.

namespace {

const char* const kLogColumns[][2] = {
    {"t", "INTEGER"},       {"ltype", "INTEGER"},   {"module", "INTEGER"},  {"op", "INTEGER"},
    {"usr", "TEXT"},        {"devtype", "INTEGER"}, {"devname", "TEXT"},    {"grpname", "TEXT"},
    {"chntype", "INTEGER"}, {"chnname", "TEXT"},    {"objname", "TEXT"},    {"objtype", "INTEGER"},
    {"detail", "INTEGER"},
};

} // namespace

namespace DornEventsStore {

bool EnsureLogColumns(QSqlDatabase db)
{
    QSqlQuery q(db);
    const QSqlRecord columns = db.record(QStringLiteral("oplog"));
    if (columns.isEmpty())
        return false;
    QSet<QString> have;
    for (int i = 0; i < columns.count(); ++i)
        have.insert(columns.fieldName(i));
    if (have.contains(QStringLiteral("t")))
        return true;
    for (const auto& column : kLogColumns) {
        const QByteArray sql = QByteArray("ALTER TABLE oplog ADD COLUMN ") + column[0] + ' ' + column[1];
        if (!have.contains(QString::fromLatin1(column[0])) && !q.exec(DornSql::Ddl(db, sql.constData())))
            return false;
    }
    // Rows of an earlier version: their JSON body gives type, module, operation, user and time.
    QVector<QPair<qint64, QJsonObject>> old;
    if (!q.exec(QStringLiteral("SELECT id, body FROM oplog")))
        return false;
    while (q.next())
        old.append({q.value(0).toLongLong(), QJsonDocument::fromJson(q.value(1).toString().toUtf8()).object()});
    QSqlQuery u(db);
    u.prepare(QStringLiteral("UPDATE oplog SET t = ?, ltype = ?, module = ?, op = ?, usr = ?, devtype = -1, "
                             "devname = '', grpname = '', chntype = -1, chnname = '', objname = '', "
                             "objtype = -1, detail = -1 WHERE id = ?"));
    for (const auto& row : old) {
        u.addBindValue(qint64(row.second.value(QStringLiteral("time")).toDouble()) / 1000);
        u.addBindValue(row.second.value(QStringLiteral("logtype")).toInt(-1));
        u.addBindValue(row.second.value(QStringLiteral("module")).toInt(-1));
        u.addBindValue(row.second.value(QStringLiteral("operation")).toInt(-1));
        u.addBindValue(row.second.value(QStringLiteral("user")).toString());
        u.addBindValue(row.first);
        if (!u.exec())
            return false;
    }
    return q.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS oplog_time ON oplog (t, id)"));
}

} // namespace DornEventsStore

namespace {

// Stores one record at the given UTC second; the older text fields go into the body.
bool InsertLog(QSqlDatabase db, IVMSDataLOG* record, qint64 utcSeconds)
{
    const tag_LOGITEM& v = record->GetValue();
    record->SetLogType(v.logType);
    record->SetModule(v.module);
    record->SetOperation(v.operation);
    QString user = VMSLogText(v.userName);
    if (user.isEmpty())
        user = record->GetUser();
    record->SetUser(user);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO oplog (body, t, ltype, module, op, usr, devtype, devname, grpname, "
                             "chntype, chnname, objname, objtype, detail) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(QString::fromStdString(record->ToJsonString()));
    q.addBindValue(utcSeconds);
    q.addBindValue(v.logType);
    q.addBindValue(v.module);
    q.addBindValue(v.operation);
    q.addBindValue(user);
    q.addBindValue(v.deviceType);
    q.addBindValue(VMSLogText(v.deviceName));
    q.addBindValue(VMSLogText(v.groupName));
    q.addBindValue(v.channelType);
    q.addBindValue(VMSLogText(v.channelName));
    q.addBindValue(VMSLogText(v.objectName));
    q.addBindValue(v.objectType);
    q.addBindValue(v.detail);
    return Exec(q);
}

PackedDeviceTime PackedUtc(qint64 utcSeconds)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC);
    const QDate d = t.date();
    const QTime c = t.time();
    const int y = qBound(0, d.year() - 2000, 63);
    return PackedDeviceTime(c.second()) | PackedDeviceTime(c.minute()) << 6 | PackedDeviceTime(c.hour()) << 12 |
           PackedDeviceTime(d.day()) << 17 | PackedDeviceTime(d.month()) << 22 | PackedDeviceTime(y) << 26;
}

// A command's time, its fields read as UTC; false when it is not a real time.
bool UtcSeconds(const CKelTime& time, qint64* out)
{
    const QDateTime t(QDate(time.GetYear(), time.GetMonth(), time.GetDay()),
                      QTime(time.GetHour(), time.GetMinute(), time.GetSecond()), Qt::UTC);
    if (time.IsEmpty() || !t.isValid())
        return false;
    *out = t.toSecsSinceEpoch();
    return true;
}

// The session check of the log calls: the account's name, or a refusal.
int LogSession(DORN_HANDLE h, QString* user)
{
    std::lock_guard<std::mutex> lock(h->mutex);
    if (!h->LoggedIn())
        return DornResult::NotLoggedIn;
    if (!h->LogRightHeld())
        return DornResult::NoRight;
    *user = h->CurrentUserName();
    return DornResult::Ok;
}

// A record of the log module itself (3 search, 4 clear), written with the store lock held.
bool InsertOwnLog(QSqlDatabase db, const QString& user, int operation)
{
    auto record = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
    record->GetValue().logType = 1;
    record->GetValue().module = 4;
    record->GetValue().operation = operation;
    VMSCopyLogText(record->GetValue().userName, user);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    record->SetTime(now);
    return InsertLog(db, record.Get(), now / 1000);
}

} // namespace

void DornFlushStoreLogs(DornServer* h)
{
    if (!h)
        return;
    const QVector<KelRefPtr<IVMSDataLOG>> logs = h->TakeQueuedLogs();
    if (logs.isEmpty())
        return;
    DornEventService* s = DornEVTGetHandle(h);
    StoreCall db(s);
    if (!db.ok())
        return;
    db.db().transaction();
    for (const auto& log : logs)
        InsertLog(db.db(), log.Get(), log->GetTime() / 1000);
    db.db().commit();
}

int DornWriteLog(DORN_HANDLE h, IVMSDataLOG* log)
{
    DORN_REMOTE(h, DornWriteLog, log);
    if (!h)
        return DornResult::NoHandle;
    if (!log)
        return DornResult::BadArgument;
    DornEventService* s = DornEVTGetHandle(h);
    auto record = KelRefPtr<IVMSDataLOG>::Adopt(static_cast<IVMSDataLOG*>(log->Duplicate()));
    record->GetValue() = log->GetValue();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    record->SetTime(now);
    StoreCall db(s);
    if (!db.ok())
        return DornResult::StoreError;
    return InsertLog(db.db(), record.Get(), now / 1000) ? int(DornResult::Ok) : int(DornResult::StoreError);
}

int DornSearchLog(DORN_HANDLE h, IVMSCmdLOG* cmd, IVMSList* list)
{
    DORN_REMOTE(h, DornSearchLog, cmd, list);
    if (!h)
        return DornResult::NoHandle;
    if (!cmd || !list || cmd->GetValue().operation != 1)
        return DornResult::BadArgument;
    qint64 from = 0, to = 0;
    if (!UtcSeconds(cmd->GetValue().start, &from) || !UtcSeconds(cmd->GetValue().end, &to))
        return DornResult::BadArgument;
    QString user;
    if (const int refused = LogSession(h, &user))
        return refused;
    DornFlushStoreLogs(h);
    DornEventService* s = DornEVTGetHandle(h);
    StoreCall db(s);
    if (!db.ok())
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT id, t, ltype, module, op, usr, devtype, devname, grpname, chntype, chnname, "
                             "objname, objtype, detail FROM oplog WHERE t >= ? AND t <= ? AND ltype >= 0 "
                             "AND ltype < 32 AND ((CAST(? AS BIGINT) >> CAST(ltype AS INTEGER)) & 1) = 1 ORDER BY t, id"));
    q.addBindValue(from);
    q.addBindValue(to);
    q.addBindValue(qint64(cmd->GetValue().logTypeMask));
    if (!Exec(q))
        return DornResult::StoreError;
    while (q.next()) {
        auto record = KelRefPtr<IVMSDataLOG>::Adopt(IVMSDataLOG::CreateObject());
        tag_LOGITEM& v = record->GetValue();
        const qint64 t = q.value(1).toLongLong();
        v.time = PackedUtc(t);
        v.logType = q.value(2).toInt();
        v.module = q.value(3).toInt();
        v.operation = q.value(4).toInt();
        const QString name = q.value(5).toString();
        VMSCopyLogText(v.userName, name);
        v.deviceType = q.value(6).toInt();
        VMSCopyLogText(v.deviceName, q.value(7).toString());
        VMSCopyLogText(v.groupName, q.value(8).toString());
        v.channelType = q.value(9).toInt();
        VMSCopyLogText(v.channelName, q.value(10).toString());
        VMSCopyLogText(v.objectName, q.value(11).toString());
        v.objectType = q.value(12).toInt();
        v.detail = q.value(13).toInt();
        record->SetID(q.value(0).toUInt());
        record->SetLogType(v.logType);
        record->SetModule(v.module);
        record->SetOperation(v.operation);
        record->SetUser(name);
        record->SetTime(t * 1000);
        list->Add(record.Get());
    }
    q.finish();
    // After the read: a search does not find its own record.
    return InsertOwnLog(db.db(), user, 3) ? int(DornResult::Ok) : int(DornResult::StoreError);
}

int DornClearLog(DORN_HANDLE h, IVMSCmdLOG* cmd)
{
    DORN_REMOTE(h, DornClearLog, cmd);
    if (!h)
        return DornResult::NoHandle;
    if (!cmd || cmd->GetValue().operation != 2)
        return DornResult::BadArgument;
    QString user;
    if (const int refused = LogSession(h, &user))
        return refused;
    DornFlushStoreLogs(h);
    DornEventService* s = DornEVTGetHandle(h);
    StoreCall db(s);
    if (!db.ok())
        return DornResult::StoreError;
    QSqlQuery q(db.db());
    if (!q.exec(QStringLiteral("DELETE FROM oplog")))
        return DornResult::StoreError;
    // The clear itself stays on record.
    return InsertOwnLog(db.db(), user, 4) ? int(DornResult::Ok) : int(DornResult::StoreError);
}
