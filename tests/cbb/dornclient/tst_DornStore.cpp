// The store's config ([Store] group, sealed password), opening a store with it, stores of the
// earlier file layout, and account names that look like SQL. Runs on SQLite and, as
// tst_dornstore_pg, with its stores on a PostgreSQL server.
#include <DornClient/DornClient.h>
#include <DornClient/DornStoreConfig.h>
#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <test/DornTest.h>

#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

const char* const AdminPassword = "Store-Admin-Phrase-1";

// The account gets no rights at all; these tests only need it to exist and to log in.
KelRefPtr<IVMSDataUSR> MakeUser(const QString& name, const QString& pwd)
{
    auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
    user->SetName(name);
    user->SetPwd(pwd);
    user->SetType(IVMSDataUSR::Operator);
    return user;
}

// Names come in the order the store lists them, unsorted, and callers compare them with a list in
// that order.
QStringList UserNames(DORN_HANDLE h)
{
    KelRefPtr<IVMSList> list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetUserList(h, list.Get());
    QStringList names;
    for (IVMSData* d : list->GetTable())
        names << static_cast<IVMSDataUSR*>(d)->GetName();
    return names;
}

// A failed check here returns only from this helper; QTest marks the test as failed, but its
// caller runs on. The file is closed on return, so a reader that follows sees all of the text.
void WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(text), qint64(text.size()));
}

} // namespace

// QTest takes the rows for a test from the slot of the same name with _data at its end. Each test
// works in temporary folders of its own, so none depends on another having run.
class TestDornStore : public QObject
{
    Q_OBJECT

private slots:
    void readConfig_data();
    void readConfig();
    void sealedPassword();
    void badConfigOpensNothing_data();
    void badConfigOpensNothing();
    void earlierStoreFileKeepsItsData();
    void namesReachTheStoreAsValues_data();
    void namesReachTheStoreAsValues();
    void concurrentWritersGetIdsOfTheirOwn();
};

// Rows that are not valid also state the values expected, because Read keeps what it found instead
// of falling back to defaults.
void TestDornStore::readConfig_data()
{
    QTest::addColumn<QByteArray>("ini"); // empty: no file
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("error"); // a part of the reason

    const QString sqlite = QStringLiteral("QSQLITE");
    const QString psql = QStringLiteral("QPSQL");
    QTest::newRow("no file") << QByteArray() << true << sqlite << QString() << 5432 << QString() << QString()
                             << QString();
    // The port here belongs to another group and must not be taken for the store's, so 5432 is
    // expected and not 8088.
    QTest::newRow("no group") << QByteArray("[General]\nport=8088\n") << true << sqlite << QString() << 5432
                              << QString() << QString() << QString();
    QTest::newRow("server") << QByteArray("[Store]\ndriver=QPSQL\nhost=db.site\nport=6543\ndatabase=sight\n"
                                          "user=sight_server\n")
                            << true << psql << "db.site" << 6543 << "sight" << "sight_server" << QString();
    // The driver's name is brought to upper case on reading, and a port that is not given becomes
    // 5432.
    QTest::newRow("driver in lower case, default port")
        << QByteArray("[Store]\ndriver=qpsql\nhost=/run/pg\ndatabase=sight\n") << true << psql << "/run/pg" << 5432
        << "sight" << QString() << QString();
    // The unknown name stays in the config, so a mistyped driver gives an error and not a quiet
    // start on SQLite.
    QTest::newRow("unknown driver") << QByteArray("[Store]\ndriver=QMYSQL\ndatabase=sight\n") << false << "QMYSQL"
                                    << QString() << 5432 << "sight" << QString() << "unknown store driver";
    QTest::newRow("server without database") << QByteArray("[Store]\ndriver=QPSQL\nhost=db.site\n") << false << psql
                                             << "db.site" << 5432 << QString() << QString() << "database";
    // 70000 is above 65535, the highest port there is. The number is kept as read and only makes
    // the config invalid.
    QTest::newRow("port out of range") << QByteArray("[Store]\ndriver=QPSQL\ndatabase=d\nport=70000\n") << false
                                       << psql << QString() << 70000 << "d" << QString() << "port";
    // The text has to be a number as a whole: 54x gives 0, not 54.
    QTest::newRow("port not a number") << QByteArray("[Store]\ndriver=QPSQL\ndatabase=d\nport=54x\n") << false
                                       << psql << QString() << 0 << "d" << QString() << "port";
    // The quotes in the ini keep the semicolons inside the value, where one outside quotes would
    // end it. The schema read is then x, a double quote and the statements after it.
    QTest::newRow("schema with SQL in it")
        << QByteArray("[Store]\ndriver=QPSQL\ndatabase=d\nschema=\"x\\\"; DROP SCHEMA public CASCADE; --\"\n") << false
        << psql << QString() << 5432 << "d" << QString() << "schema";
}

void TestDornStore::readConfig()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, valid);
    QFETCH(QString, driver);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SightServer.ini"));
    if (!ini.isEmpty())
        WriteFile(path, ini);
    // The text set beforehand shows that Read empties the reason when all is well, and does not
    // merely leave it untouched.
    QString why = QStringLiteral("left over");
    const DornStoreConfig c = DornStoreConfig::Read(path, &why);
    QCOMPARE(c.driver, driver);
    QCOMPARE(c.host, host);
    QCOMPARE(c.port, port);
    QCOMPARE(c.database, database);
    QCOMPARE(c.user, user);
    QCOMPARE(c.IsValid(), valid);
    // Only the driver decides this, so it is also true for a QPSQL config that is not valid.
    QCOMPARE(c.IsServer(), driver == QLatin1String("QPSQL"));
    // The key file's path follows from the ini's path alone, even where no ini exists.
    QCOMPARE(c.keyFile, DornStoreConfig::KeyFileFor(path));
    if (valid)
        QVERIFY2(why.isEmpty(), qPrintable(why));
    else
        QVERIFY2(why.contains(error), qPrintable(why));
}

void TestDornStore::sealedPassword()
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("SightServer.ini"));
    // A group that is not the store's stands in the file first, to show below that Write keeps it.
    WriteFile(ini, "[Server]\nport=8090\n");
    const QByteArray secret = "Db-Login-Phrase-42";

    // Reading first gives the config the key file's path that belongs to this ini.
    DornStoreConfig c = DornStoreConfig::Read(ini);
    c.driver = QStringLiteral("QPSQL");
    c.host = QStringLiteral("127.0.0.1");
    c.database = QStringLiteral("sight");
    c.user = QStringLiteral("sight");
    QVERIFY(c.SetPassword(secret));
    QVERIFY(c.Write(ini));

    // Neither the file nor its other groups hold the password in any readable form.
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    QVERIFY(text.contains("[Store]"));
    // Without this check the two after it would also pass if no password had been written at all.
    QVERIFY(text.contains("password="));
    QVERIFY(!text.contains(secret));
    // Base64 is looked for as well, since a password that is merely encoded can be read by anyone.
    QVERIFY(!text.contains(secret.toBase64()));
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("Server/port")).toInt(), 8090);
    // Only the bits of the group and of others are compared; what the owner may do is left open.
    QCOMPARE(QFile::permissions(c.keyFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                              QFileDevice::WriteOther),
             QFileDevice::Permissions());

    // A new config object has nothing in memory, so the password can come only from the ini and
    // its key file.
    const DornStoreConfig back = DornStoreConfig::Read(ini);
    QCOMPARE(back.driver, QStringLiteral("QPSQL"));
    QCOMPARE(back.Password(), secret);

    // The ini taken to another installation (without its key) gives no password.
    QTemporaryDir other;
    // The key file is looked for by the ini's own path, so the copy leads to this other folder,
    // where there is none.
    const QString copy = other.filePath(QStringLiteral("SightServer.ini"));
    QVERIFY(QFile::copy(ini, copy));
    QVERIFY(DornStoreConfig::Read(copy).Password().isEmpty());
    // An emptied password is stored as none.
    c.SetPassword(QByteArray());
    // The ini still holds the sealed password from the first Write, so this one has to replace it
    // and not just leave the empty one out.
    QVERIFY(c.Write(ini));
    QVERIFY(DornStoreConfig::Read(ini).Password().isEmpty());
}

void TestDornStore::badConfigOpensNothing_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("host"); // "<dir>" for a socket folder where no server listens
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("schema");

    QTest::newRow("unknown driver") << "QMYSQL" << "127.0.0.1" << "sight" << QString();
    QTest::newRow("no database") << "QPSQL" << "127.0.0.1" << QString() << QString();
    QTest::newRow("schema with SQL in it") << "QPSQL" << "<dir>" << "sight" << "a; DROP TABLE users";
    QTest::newRow("no server answers") << "QPSQL" << "<dir>" << "sight" << QString();
}

void TestDornStore::badConfigOpensNothing()
{
    QFETCH(QString, driver);
    QFETCH(QString, host);
    QFETCH(QString, database);
    QFETCH(QString, schema);

    QTemporaryDir dir;
    DornStoreConfig c;
    c.driver = driver;
    // PostgreSQL's client takes a host that begins with a slash as the folder of a socket. The
    // temporary folder has none, so the connection fails without any network.
    c.host = host == QLatin1String("<dir>") ? dir.path() : host;
    c.database = database;
    c.schema = schema;
    c.user = QStringLiteral("sight");
    const QString path = dir.filePath(QStringLiteral("server/dorn.db"));
    // The handle starts as something other than null, so the check below shows that the failed
    // open itself cleared it.
    DORN_HANDLE h = reinterpret_cast<DORN_HANDLE>(1);
    QCOMPARE(DornCreateServerOn(c, path.toUtf8().constData(), &h), int(DornResult::StoreError));
    QVERIFY(!h);
    // A failed open leaves no store file and no key behind.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(path + QStringLiteral(".key")));
}

// The test fills a store of today's layout, turns its accounts table back with plain SQL, and then
// opens the same file as a store again.
void TestDornStore::earlierStoreFileKeepsItsData()
{
    if (DornTest::StoresOnServer())
        QSKIP("the earlier layout is one of SQLite files");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("server/dorn.db"));
    const QByteArray file = path.toUtf8();
    // Kept outside the block, so that the device can be asked for by the same id after the file
    // has been opened again.
    unsigned devId = 0;
    {
        DORN_HANDLE h = nullptr;
        QCOMPARE(DornCreateServer(file.constData(), &h), int(DornResult::Ok));
        QCOMPARE(DornCreateFirstAdmin(h, AdminPassword), int(DornResult::Ok));
        QCOMPARE(DornUserLogin(h, "admin", AdminPassword, nullptr), int(DornResult::Ok));
        QCOMPARE(DornAddUser(h, MakeUser(QStringLiteral("Night Shift"), QStringLiteral("Shift-Pass-7")).Get()),
                 int(DornResult::Ok));
        auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
        dev->SetName(QStringLiteral("gate"));
        dev->SetAddress(QStringLiteral("127.0.0.1"));
        dev->SetIPPort(7301);
        QCOMPARE(DornCreateData(h, VMSCategory::Device, dev.Get()), int(DornResult::Ok));
        devId = dev->GetID();
        // The store must be closed before the file is changed through a connection of its own
        // below.
        DornDeleteServer(h);
    }
    {
        // Back to the accounts table of the earlier layout: names unique by a case-blind
        // column collation, no folded-name index.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The order matters: the new table can take the name users only once the old one is gone,
        // and that one may go only after its rows are copied. SELECT * fills columns by position,
        // so both tables need them in the same order.
        for (const char* sql :
             {"DROP INDEX users_name_folded",
              "CREATE TABLE users_earlier(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE COLLATE NOCASE,"
              " type INTEGER, salt BLOB, hash BLOB, iterations INTEGER, json TEXT,"
              " failures INTEGER NOT NULL DEFAULT 0, locked_until INTEGER NOT NULL DEFAULT 0)",
              "INSERT INTO users_earlier SELECT * FROM users", "DROP TABLE users",
              "ALTER TABLE users_earlier RENAME TO users"})
            QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        db.close();
    }
    // Qt wants no object to use a connection that is removed, so db and q live in the block that
    // ends above.
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));

    DORN_HANDLE h = nullptr;
    QCOMPARE(DornCreateServer(file.constData(), &h), int(DornResult::Ok));
    // The name is found in another case and the password still fits, so the account's hash and
    // salt came through the change of layout.
    QCOMPARE(DornUserLogin(h, "NIGHT shift", "Shift-Pass-7", nullptr), int(DornResult::Ok));
    QCOMPARE(DornUserLogout(h, "", ""), int(DornResult::Ok));
    QCOMPARE(DornUserLogin(h, "admin", AdminPassword, nullptr), int(DornResult::Ok));
    // The name is listed as it was first written, not folded and not as the login above typed it.
    QCOMPARE(UserNames(h), QStringList({"admin", "Night Shift"}));
    // The names differ only in case, so the second account must still be refused in a store that
    // began with the earlier layout.
    QCOMPARE(DornAddUser(h, MakeUser(QStringLiteral("night SHIFT"), QStringLiteral("p")).Get()),
             int(DornResult::NameExists));
    auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
    QCOMPARE(DornGetDev(h, devId, dev.Get()), int(DornResult::Ok));
    QCOMPARE(dev->GetName(), QStringLiteral("gate"));
    DornDeleteServer(h);

    // The open gave the file its folded-name index again.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
    db.setDatabaseName(path);
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = 'users_name_folded'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    q.finish();
    db.close();
    // The variable itself still refers to the connection. An empty one takes its place, so that
    // nothing uses the connection when it is removed.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// In each row the second name differs from the first in the case of its letters only; the special
// characters stay as they are.
void TestDornStore::namesReachTheStoreAsValues_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("other"); // the same account in another case

    // An apostrophe would end a text literal if the name were pasted into the SQL.
    QTest::newRow("quote") << "O'Brien" << "o'brien";
    QTest::newRow("statement") << "x'); DROP TABLE users; --" << "X'); drop table USERS; --";
    QTest::newRow("double quotes") << "\"admin\"" << "\"ADMIN\"";
    // The percent sign and the underscore stand for other characters in a LIKE pattern, so a name
    // compared that way could match accounts it should not.
    QTest::newRow("wildcards") << "50%_off" << "50%_OFF";
    QTest::newRow("backslash") << "dom\\user" << "DOM\\User";
}

void TestDornStore::namesReachTheStoreAsValues()
{
    QFETCH(QString, name);
    QFETCH(QString, other);

    QTemporaryDir dir;
    const QByteArray file = dir.filePath(QStringLiteral("server/dorn.db")).toUtf8();
    DORN_HANDLE h = nullptr;
    QCOMPARE(DornCreateServer(file.constData(), &h), int(DornResult::Ok));
    QCOMPARE(DornCreateFirstAdmin(h, AdminPassword), int(DornResult::Ok));
    QCOMPARE(DornUserLogin(h, "admin", AdminPassword, nullptr), int(DornResult::Ok));
    QCOMPARE(DornAddUser(h, MakeUser(name, QStringLiteral("Their-Pass-9")).Get()), int(DornResult::Ok));
    // The refusal has to come from the name in its other case, as this account's password differs
    // from the first one's.
    QCOMPARE(DornAddUser(h, MakeUser(other, QStringLiteral("p")).Get()), int(DornResult::NameExists));
    DornDeleteServer(h);

    // Opened again: the name stored as given, found in any case, and every account still there.
    h = nullptr;
    QCOMPARE(DornCreateServer(file.constData(), &h), int(DornResult::Ok));
    QCOMPARE(DornUserLogin(h, other.toUtf8().constData(), "Their-Pass-9", nullptr), int(DornResult::Ok));
    QCOMPARE(DornUserLogout(h, "", ""), int(DornResult::Ok));
    QCOMPARE(DornUserLogin(h, "admin", AdminPassword, nullptr), int(DornResult::Ok));
    // Exactly these two accounts are expected: the statement in a name has dropped nothing, and
    // the refused second account has left no row.
    QCOMPARE(UserNames(h), QStringList({QStringLiteral("admin"), name}));
    DornDeleteServer(h);
}

void TestDornStore::concurrentWritersGetIdsOfTheirOwn()
{
    // Two connections to one store add devices at the same time: each new device gets an id
    // no other has, and none overwrites another's.
    QTemporaryDir dir;
    const QByteArray file = dir.filePath(QStringLiteral("server/dorn.db")).toUtf8();
    DORN_HANDLE first = nullptr;
    QCOMPARE(DornCreateServer(file.constData(), &first), int(DornResult::Ok));
    // The account is made through the first handle only. The second logs in with it below, which
    // shows that both work on one store.
    QCOMPARE(DornCreateFirstAdmin(first, AdminPassword), int(DornResult::Ok));
    DORN_HANDLE second = nullptr;
    QCOMPARE(DornCreateServer(file.constData(), &second), int(DornResult::Ok));
    for (DORN_HANDLE h : {first, second})
        QCOMPARE(DornUserLogin(h, "admin", AdminPassword, nullptr), int(DornResult::Ok));

    constexpr int PerWriter = 40;
    // Each thread appends to its own list only, so the lists need no lock.
    QStringList added[2];
    // The writer checks nothing itself and only notes the names that were stored; a refused write
    // shows up later as a missing name.
    auto writer = [&added](DORN_HANDLE h, int which) {
        for (int i = 0; i < PerWriter; ++i) {
            auto dev = KelRefPtr<IVMSDataDEV>::Adopt(IVMSDataDEV::CreateObject());
            const QString name = QStringLiteral("w%1-%2").arg(which).arg(i);
            dev->SetName(name);
            dev->SetAddress(QStringLiteral("127.0.0.1"));
            // Writer 0 uses ports 20000 to 20039 and writer 1 uses 21000 to 21039, so no two
            // devices share an address and port.
            dev->SetIPPort(20000 + which * 1000 + i);
            if (DornCreateData(h, VMSCategory::Device, dev.Get()) == DornResult::Ok)
                added[which] << name;
        }
    };
    std::thread a(writer, first, 0);
    std::thread b(writer, second, 1);
    // Both threads must have ended before their handles are deleted and their lists are read.
    a.join();
    b.join();
    DornDeleteServer(first);
    DornDeleteServer(second);
    // Each waits for the other's write lock instead of being refused.
    QCOMPARE(added[0].size() + added[1].size(), 2 * PerWriter);

    DORN_HANDLE h = nullptr;
    // A third handle, opened after the other two are closed, lists what the store really holds.
    QCOMPARE(DornCreateServer(file.constData(), &h), int(DornResult::Ok));
    QCOMPARE(DornUserLogin(h, "admin", AdminPassword, nullptr), int(DornResult::Ok));
    KelRefPtr<IVMSList> all = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornBatchGetDev(h, all.Get());
    QStringList stored;
    QSet<unsigned> ids;
    for (IVMSData* d : all->GetTable()) {
        stored << static_cast<IVMSDataDEV*>(d)->GetName();
        ids.insert(d->GetID());
    }
    DornDeleteServer(h);
    QStringList expected = added[0] + added[1];
    // How the two writers took turns is a matter of chance, so both lists are sorted before they
    // are compared.
    expected.sort();
    stored.sort();
    QCOMPARE(stored, expected);
    // A set keeps equal ids once: 80 devices give 80 ids, and two sharing one would give 79.
    QCOMPARE(ids.size(), expected.size());
}

QTEST_MAIN(TestDornStore)
#include "tst_DornStore.moc"
