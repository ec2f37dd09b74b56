/*
 * Exercises the settings backup end to end: export to an encrypted file, import into the staging
 * folder TempBak, and the start step that swaps the staged files in. Each test gets a newly built
 * installation of settings files, client data, a SQLite store and event data, and digests of those
 * folders taken before and after show that a refused step changed nothing. Files with chosen
 * damage are built from hand-made archives and the header layout. Further tests drive the settings
 * page, its worker, the password dialog, the restart and the alarm popup panel, with callbacks in
 * place of operator dialogs.
 */
#include "BackupPasswordDialog.h"
#include "ExportImportConfig.h"
#include "ExportImportThread.h"
#include "PopupConfig.h"
#include "SysConfig.h"
#include "SysConfigForm.h"
#include "core/AppStartup.h"
#include "core/VMSAppEvent.h"
#include "dorn/clipplayer/ClipTestSupport.h"
#include "support/QueuedSpy.h"

#include <DornClient/DornClient.h>
#include <KelBase/CKelString.h>
#include <KelBase/KelCrypto.h>
#include <KelBase/KelRefPtr.h>
#include <Platform/Platform.h>
#include <Platform/PlatformHooks.h>
#include <SightCore/VMSDataGRP.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/ConfigBackup.h>
#include <SightInfra/DornConfiguration.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VMSZipWriter.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <SightInfra/GroupTreeView.h>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sqlite3.h>
#include <zip.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Application whose current user is whatever a test puts in and whose logout is counted instead of
// carried out. The user pointer is not owned: a test keeps the object in a KelRefPtr and sets the
// pointer back to null at its end.
class BackupTestApp : public INFRA::Applicatioin
{
public:
    using INFRA::Applicatioin::Applicatioin;
    IVMSDataUSR* GetCurrentUser() const override { return user; }
    bool Logout() override
    {
        ++logouts;
        return true;
    }
    IVMSDataUSR* user = nullptr;
    int logouts = 0;
};

BackupTestApp* App()
{
    // The cast holds because main constructs a BackupTestApp as the application object.
    return static_cast<BackupTestApp*>(INFRA::Applicatioin::GetApp());
}

// Makes missing parent folders and replaces existing content. QVERIFY2 returns from this helper
// alone: a failed open marks the test as failed, but the caller goes on.
void Write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(data);
}

// A missing file, a folder and an empty file all give an empty array, so a test that has to tell
// them apart must check existence as well.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the first statement of the text on a connection of its own and steps it once, so a query
// yields the first column of its first row. The value is left as it was when there is no row.
bool Sql(const QString& db, const QByteArray& statement, QString* value = nullptr)
{
    sqlite3* h = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(db).constData(), &h) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_prepare_v2(h, statement.constData(), -1, &st, nullptr) == SQLITE_OK;
    int rc = ok ? sqlite3_step(st) : SQLITE_ERROR;
    if (rc == SQLITE_ROW && value)
        *value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    ok = ok && (rc == SQLITE_ROW || rc == SQLITE_DONE);
    // Finalized before the close, as sqlite3_close refuses while a statement is pending. Both
    // calls accept null, so a failed open or prepare takes the same way out.
    sqlite3_finalize(st);
    // Left open on purpose by callers that want a live journal: see OpenStore.
    sqlite3_close(h);
    return ok;
}

// Every file below the folders a backup touches, with its bytes' digest: what "changes nothing"
// is checked against.
QMap<QString, QByteArray> Snapshot(const QStringList& roots)
{
    // Keyed by path. Folders are recorded too, with the marker "dir", so one that was created or
    // removed shows as a difference even when it is empty.
    QMap<QString, QByteArray> state;
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            state.insert(info.filePath(), info.isDir() ? QByteArray("dir")
                                                       : QCryptographicHash::hash(Read(info.filePath()), QCryptographicHash::Sha256));
        }
    }
    return state;
}

// An archive of raw entries, made with libzip directly so that names and kinds the product
// refuses to write can be made. symlink: entries whose name ends in "@" become links.
QByteArray RawZip(const QStringList& names)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close gives up the archive's reference to the source. The extra one taken here keeps the
    // buffer alive so the finished bytes can be read back, and zip_source_free drops it at the
    // end.
    zip_source_keep(src);
    zip_t* za = zip_open_from_source(src, ZIP_TRUNCATE, &error);
    for (QString name : names) {
        const bool link = name.endsWith(QLatin1Char('@'));
        if (link)
            name.chop(1);
        // Static, because zip_source_buffer does not copy and the bytes are read when the archive
        // is closed. The size leaves out the terminating NUL, so each entry holds 5 bytes.
        static const char body[] = "entry";
        zip_source_t* data = zip_source_buffer(za, body, sizeof body - 1, 0);
        const zip_int64_t i = zip_file_add(za, name.toUtf8().constData(), data, 0);
        // For Unix entries the file mode sits in the upper 16 bits of the external attributes,
        // hence the shift. With S_IFLNK there, the entry is a link and its content is the link's
        // target.
        if (i >= 0 && link)
            zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
    }
    zip_close(za);
    QByteArray out;
    zip_source_open(src);
    // The position at the end gives the size; the read then starts over from the front.
    zip_source_seek(src, 0, SEEK_END);
    out.resize(int(zip_source_tell(src)));
    zip_source_seek(src, 0, SEEK_SET);
    zip_source_read(src, out.data(), zip_uint64_t(out.size()));
    zip_source_close(src);
    zip_source_free(src);
    zip_error_fini(&error);
    return out;
}

// A backup file around plain bytes, as the export writes it; keyFrom: what the digest in the
// header (and so the key) is taken of.
QByteArray BackupOf(const QByteArray& plain, const QByteArray& keyFrom)
{
    // In this kind the digest at bytes 4 to 35 is itself the AES key, so the file opens without a
    // password. When keyFrom differs from plain, decryption still works but the digest does not
    // fit what comes out, which is the "digest" case of importRefusesAndChangesNothing.
    unsigned char header[ConfigBackup::HeaderSize] = {};
    KelInitEncryptFileHeader(header);
    const QByteArray digest = KelSHA256(keyFrom);
    std::memcpy(header + 4, digest.constData(), 32);
    QByteArray cipher;
    KelAES256CBCEncrypt(plain.constData(), plain.size(), cipher, header + 4, header + KEL_ENCRYPT_HEADER_IV_OFFSET);
    return QByteArray(reinterpret_cast<const char*>(header), ConfigBackup::HeaderSize) + cipher;
}

// The consistent form: the digest is taken of the content itself, so whatever the import then
// objects to lies in the content.
QByteArray BackupOf(const QByteArray& plain)
{
    return BackupOf(plain, plain);
}

// Well above the 8-character minimum. The wrong password in the tests below, "correct horse 43",
// differs in the last character.
const QString kPassword = QStringLiteral("correct horse 42");

// The archive of a password backup, taken out with libcrypto alone from the layout the file
// documents: PBKDF2-HMAC-SHA256 of the password over the salt (64 bytes: AES key, then HMAC key),
// the HMAC over header bytes 0-91 and the cipher text, AES-256-CBC with the header's vector.
QByteArray DecryptByTheLayout(const QByteArray& file, const QByteArray& password, bool* macOk)
{
    // Fields of the 256-byte header: vector at 36 (16 bytes), mark at 52 (4), iteration count at
    // 56 (4, big-endian), salt at 60 (32) and HMAC at 92 (32, so ending before 124). The cipher
    // text follows at 256.
    const QByteArray header = file.left(256);
    const QByteArray cipher = file.mid(256);
    const int iterations = int(qFromBigEndian<quint32>(header.constData() + 56));
    unsigned char keys[64];
    PKCS5_PBKDF2_HMAC(password.constData(), password.size(), reinterpret_cast<const unsigned char*>(header.constData() + 60),
                      32, iterations, EVP_sha256(), sizeof keys, keys);
    unsigned char mac[32];
    unsigned int macLength = 0;
    const QByteArray signedPart = header.left(92) + cipher;
    HMAC(EVP_sha256(), keys + 32, 32, reinterpret_cast<const unsigned char*>(signedPart.constData()), size_t(signedPart.size()),
         mac, &macLength);
    *macOk = macLength == 32 && header.mid(92, 32) == QByteArray(reinterpret_cast<const char*>(mac), 32);
    // EVP may write up to a block more than it is given, so the buffer has 16 spare bytes; n plus
    // tail later cuts it to the real length without the padding.
    QByteArray plain(cipher.size() + 16, '\0');
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0;
    int tail = 0;
    // Runs whatever the HMAC gave, so a caller has to look at macOk. With a wrong password the
    // padding check usually fails and the result is empty.
    const bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, keys,
                                       reinterpret_cast<const unsigned char*>(header.constData() + 36)) == 1 &&
                    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n,
                                      reinterpret_cast<const unsigned char*>(cipher.constData()), cipher.size()) == 1 &&
                    EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &tail) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok ? plain.left(n + tail) : QByteArray();
}

} // namespace

// The tests share the folders below, and init rebuilds their content before each test and each
// data row. A test may therefore damage the installation as it likes, but has to take back the
// static hooks it sets, such as the file chooser, the asker or the program ender.
class TestSettingsBackup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_program;
    // These paths are found once in initTestCase. The desktop folder is where backups are written;
    // the others hold the data that is backed up.
    QString m_clientData;
    QString m_store;
    QString m_events;
    QString m_suite;
    QString m_desktop;

    // The installation as a test sets it up: settings files, the client's data, the management
    // store (a live SQLite database with its journal), the event service's data.
    void MakeInstallation()
    {
        // The log file and the picture are there to be left out: neither is in the list of
        // unpacked files that exportThenImportRestoresEveryEntry expects.
        Write(m_program.filePath("config.ini"), "[Cloud]\nClientId=abc\n");
        Write(DornConfiguration::FilePath(), "[VideoOption]\nharddecoder=1\n");
        Write(m_suite + "/SightServer.ini", "[Server]\nPort=8088\n");
        Write(m_clientData + "/layout.xml", "<layout/>");
        Write(m_clientData + "/views/main.json", "{\"cells\":4}");
        Write(m_clientData + "/log/vms_debug.log", "debug lines");
        Write(m_events + "/events.cfg", "port=8432");
        Write(m_events + "/picture/1.jpg", "JPEG");
        QDir().mkpath(m_store);
        // CREATE TABLE fails when the table is already there, so an older database goes first.
        QFile::remove(m_store + "/dorn.db");
        QVERIFY(Sql(m_store + "/dorn.db", "CREATE TABLE t(v TEXT)"));
        QVERIFY(Sql(m_store + "/dorn.db", "INSERT INTO t VALUES('exported')"));
    }

    // The folders that snapshots cover and init clears. The desktop is not among them, so writing
    // a backup there does not count as a change to the installation.
    QStringList Roots() const
    {
        return {m_program.path(), m_suite, m_clientData, m_store, m_events};
    }

    QString ExportNow()
    {
        const QString path = m_desktop + "/Config_test.bak";
        QFile::remove(path);
        QString reason;
        const int res = ConfigBackup::Export(m_program.path(), path, kPassword, &reason);
        // QVERIFY2 returns without a value, which this function may not do; the lambda gives it a
        // void function to return from. After a failure the path is returned all the same.
        [&] { QVERIFY2(res == 0, qPrintable(reason)); }();
        return path;
    }

    // TempBak is a finished import waiting for the next start, while a name with a suffix,
    // TempBak-*, is staging not yet finished. A refused import must leave neither.
    bool Pending() const { return QFileInfo(m_program.filePath("TempBak")).isDir(); }
    bool StagingLeft() const
    {
        return !QDir(m_program.path()).entryList({"TempBak-*"}, QDir::Dirs | QDir::Hidden).isEmpty();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        QDir::setCurrent(m_program.path());
        m_clientData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        m_store = QFileInfo(DornStorePath("local").ToQString()).absolutePath();
        m_events = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/SightSuite/SightEvents";
        m_suite = Platform::SuiteConfigFolder();
        m_desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QDir().mkpath(m_desktop);
        // Message boxes close by themselves, as nobody is there to press a button.
        INFRA::MessageBox::SetAutoCloseMs(1);
    }

    void init()
    {
        for (const QString& root : Roots())
            if (root != m_program.path()) {
                // The "prepare" case of startStepAppliesAllOrNothing leaves a plain file where the
                // events folder belongs. QFile::remove takes that away; on a folder it fails, and
                // the next line clears the folder.
                QFile::remove(root);
                QDir(root).removeRecursively();
            }
        // The program folder itself stays, as it is the current directory and belongs to the
        // QTemporaryDir; its content goes entry by entry, hidden ones included.
        for (const QString& name : QDir(m_program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            const QFileInfo info(m_program.filePath(name));
            if (info.isDir())
                QDir(info.filePath()).removeRecursively();
            else
                QFile::remove(info.filePath());
        }
        QDir(m_desktop).removeRecursively();
        QDir().mkpath(m_desktop);
        // Torn down before the files are written anew, so that settings loaded during an earlier
        // test do not carry over into this one.
        DornConfiguration::Teardown();
        MakeInstallation();
    }

    // --- the table ---------------------------------------------------------------------------

    void tableKeepsEntriesApart()
    {
        const QVector<ConfigBackup::Entry> entries = ConfigBackup::Entries(m_program.path());
        QStringList names;
        for (const auto& e : entries)
            names << e.name;
        // This check also fixes the order that the indexes 5 (DornClient) and 6 (PellServer) below
        // rely on.
        QCOMPARE(names, (QStringList{"config.ini", "PageConfig.ini", "SightEvents.ini", "SightRecorder.ini",
                                     "SightServer.ini", "DornClient", "PellServer", "SightEvents"}));
        // The store lives with the management server, outside the client's data folder.
        const auto client = entries.at(5);
        // If the store lay inside the client's folder, the same database would fall under two
        // entries.
        QVERIFY(!m_store.startsWith(client.path + "/"));
        QCOMPARE(entries.at(6).path, m_store);
        QCOMPARE(ConfigBackup::LocalPath(entries, "PellServer/dorn.db"), m_store + "/dorn.db");
        // The first part of the name picks the entry, so a dorn.db under DornClient stays in the
        // client's folder and does not land on the store. A name that backups leave out, like the
        // picture, gives an empty path.
        QCOMPARE(ConfigBackup::LocalPath(entries, "DornClient/server/dorn.db"), client.path + "/server/dorn.db");
        QCOMPARE(ConfigBackup::LocalPath(entries, "SightEvents/picture/1.jpg"), QString());
        QCOMPARE(ConfigBackup::LocalPath(entries, "PageConfig.ini"), DornConfiguration::FilePath());
    }

    // --- export and import --------------------------------------------------------------------

    void exportThenImportRestoresEveryEntry()
    {
        // A write that sits in the store's journal only: the snapshot must still hold it.
        sqlite3* live = nullptr;
        // This connection stays open across the export. SQLite moves the journal into the database
        // and deletes it when the last connection closes, and the new row would then no longer sit
        // in the journal alone.
        QCOMPARE(sqlite3_open(QFile::encodeName(m_store + "/dorn.db").constData(), &live), SQLITE_OK);
        QCOMPARE(sqlite3_exec(live, "PRAGMA journal_mode=WAL; INSERT INTO t VALUES('journal')", nullptr, nullptr, nullptr), SQLITE_OK);

        // Taken before the operator's changes, so these digests are what the restored files have
        // to match.
        const QMap<QString, QByteArray> before = Snapshot(Roots());
        const QString backup = ExportNow();
        sqlite3_close(live);

        // Owner-only, encrypted, and no plain archive anywhere.
        QCOMPARE(QFileInfo(backup).permissions() & 0x0077, QFileDevice::Permissions());
        const QByteArray file = Read(backup);
        QVERIFY(file.size() > ConfigBackup::HeaderSize);
        QCOMPARE((file.size() - ConfigBackup::HeaderSize) % 16, 0);
        // ZIP keeps entry names uncompressed, so an archive written without encryption would show
        // this one.
        QVERIFY(!file.contains("layout.xml"));
        QCOMPARE(QDir(m_desktop).entryList(QDir::Files | QDir::Hidden), QStringList{"Config_test.bak"});
        QVERIFY(QDir(m_program.path()).entryList({"*.bak", "*.zip"}, QDir::Files).isEmpty());

        // Then the operator changes things.
        Write(m_program.filePath("config.ini"), "[Cloud]\nClientId=changed\n");
        Write(DornConfiguration::FilePath(), "[VideoOption]\nharddecoder=0\n");
        QFile::remove(m_clientData + "/layout.xml");
        // Empties the table, so both rows found after the restore must come from the backup.
        QVERIFY(Sql(m_store + "/dorn.db", "DELETE FROM t"));
        // A journal of the changed store is left beside it, as after a crash.
        Write(m_store + "/dorn.db-wal", "stale journal");

        QString reason;
        // Import stages the files under TempBak; putting them in place is left to ApplyPending
        // below.
        QCOMPARE(ConfigBackup::Import(m_program.path(), backup, kPassword, &reason), 0);
        QVERIFY(Pending());
        QVERIFY(!StagingLeft());
        QStringList unpacked;
        QDirIterator it(m_program.filePath("TempBak"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            unpacked << QDir(m_program.filePath("TempBak")).relativeFilePath(it.next());
        // The iterator promises no order. Sorting goes by character code, which puts ".complete"
        // first and "config.ini" after the names with capitals.
        unpacked.sort();
        QCOMPARE(unpacked, (QStringList{".complete", "DornClient/layout.xml", "DornClient/views/main.json",
                                        "PageConfig.ini", "PellServer/dorn.db", "SightEvents/events.cfg",
                                        "SightServer.ini", "config.ini"}));

        QCOMPARE(ConfigBackup::ApplyPending(m_program.path(), &reason), 0);
        QVERIFY(!Pending());
        for (const QString& path : {m_program.filePath("config.ini"), DornConfiguration::FilePath(),
                                    m_suite + "/SightServer.ini", m_clientData + "/layout.xml",
                                    m_clientData + "/views/main.json", m_events + "/events.cfg"})
            QVERIFY2(Snapshot({QFileInfo(path).absolutePath()}).value(path) == before.value(path), qPrintable(path));
        QString count;
        // The subquery sorts the rows, so the joined text does not depend on how they are stored.
        // The word "journal" in it shows that the export read the row that was still in the WAL.
        QVERIFY(Sql(m_store + "/dorn.db", "SELECT group_concat(v) FROM (SELECT v FROM t ORDER BY v)", &count));
        QCOMPARE(count, QStringLiteral("exported,journal"));
        // Nothing of the swap stays behind.
        for (const QString& path : Snapshot(Roots()).keys())
            QVERIFY2(!path.endsWith(".sight-old") && !path.endsWith(".sight-new"), qPrintable(path));
        // Opening the restored database may create a journal of its own, so a file by that name is
        // accepted unless it is the stale one, which belongs to the database that was replaced.
        QVERIFY(!QFile::exists(m_store + "/dorn.db-wal") || Read(m_store + "/dorn.db-wal") != "stale journal");
    }

    void otherHeaderBytesAreNotChecked_data()
    {
        QTest::addColumn<bool>("password");
        QTest::newRow("password backup") << true;
        QTest::newRow("key in the header") << false;
    }

    void otherHeaderBytesAreNotChecked()
    {
        QFETCH(bool, password);
        // The two kinds come from different makers: the password backup from the export itself,
        // the other from BackupOf, since Export is given a password in all these tests.
        QByteArray file = password ? Read(ExportNow()) : BackupOf(RawZip({"config.ini"}));
        // Past the fields of either kind.
        file[130] = char(file[130] ^ 0x5a);
        // The HMAC field ends before byte 124 and covers header bytes 0 to 91 and the cipher text,
        // so a change at 130 or 255 touches nothing that is verified.
        file[255] = char(file[255] ^ 0x5a);
        Write(m_desktop + "/edited.bak", file);
        QString reason;
        QVERIFY2(ConfigBackup::Import(m_program.path(), m_desktop + "/edited.bak", QString(password ? kPassword : ""), &reason) == 0,
                 qPrintable(reason));
    }

    // What the file gives without its password: no key, no digest of the archive; with it, the
    // layout alone decrypts it.
    void passwordBackupOpensWithItsPasswordOnly()
    {
        const QString backup = ExportNow();
        const QByteArray file = Read(backup);
        QCOMPARE(file.mid(52, 4), QByteArray("KPW1"));
        QCOMPARE(qFromBigEndian<quint32>(file.constData() + 56), quint32(ConfigBackup::KdfIterations));
        // These are the bytes that hold the key in the other kind of backup; here they stay zero.
        QCOMPARE(file.mid(4, 32), QByteArray(32, '\0'));
        QCOMPARE(ConfigBackup::KindOf(backup), ConfigBackup::Kind::Password);
        bool macOk = false;
        // Goes around the product's own import, so a mistake made alike in export and import would
        // still show here.
        const QByteArray archive = DecryptByTheLayout(file, kPassword.toUtf8(), &macOk);
        QVERIFY(macOk);
        // A ZIP archive begins with the letters PK.
        QVERIFY(archive.startsWith("PK"));
        QVERIFY(archive.contains("layout.xml"));
        // The key of the older kind would be the archive's digest: it is nowhere in the file.
        QVERIFY(!file.contains(KelSHA256(archive)));
        // The returned bytes are ignored; it is the HMAC that has to expose the wrong password.
        DecryptByTheLayout(file, "correct horse 43", &macOk);
        QVERIFY(!macOk);
    }

    void wrongPasswordStagesNothing_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong") << "correct horse 43";
        QTest::newRow("empty") << "";
    }

    void wrongPasswordStagesNothing()
    {
        QFETCH(QString, password);
        const QString backup = ExportNow();
        const QMap<QString, QByteArray> before = Snapshot(Roots());
        QString why;
        bool wrong = false;
        // The last argument is set when the password does not open the file, the empty password
        // included, so the caller can tell this refusal from others.
        QCOMPARE(ConfigBackup::Import(m_program.path(), backup, password, &why, &wrong), -1);
        QVERIFY(wrong);
        QVERIFY2(why.contains("password"), qPrintable(why));
        QVERIFY(!Pending());
        QVERIFY(!StagingLeft());
        QCOMPARE(Snapshot(Roots()), before);
    }

    void exportNeedsALongEnoughPassword()
    {
        const QString path = m_desktop + "/short.bak";
        QString why;
        // Seven characters are refused without leaving a file and eight are accepted, which puts
        // the minimum at 8.
        QCOMPARE(ConfigBackup::Export(m_program.path(), path, "1234567", &why), -1);
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(ConfigBackup::Export(m_program.path(), path, "12345678", &why), 0);
    }

    void keyInHeaderBackupStillImports()
    {
        // An archive need not hold every entry of the table; config.ini alone is accepted.
        Write(m_desktop + "/older.bak", BackupOf(RawZip({"config.ini"})));
        QCOMPARE(ConfigBackup::KindOf(m_desktop + "/older.bak"), ConfigBackup::Kind::KeyInHeader);
        QString why;
        QVERIFY2(ConfigBackup::Import(m_program.path(), m_desktop + "/older.bak", QString(), &why) == 0, qPrintable(why));
        QVERIFY(Pending());
    }

    void specialFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("symlink loop") << "loop";
        QTest::newRow("empty file") << "empty";
    }

    void specialFilesAreRefusedAtOnce()
    {
        QFETCH(QString, kind);
        const QString path = m_desktop + "/special.bak";
        // The "loop" kind is a link that points to itself, so the system gives up resolving it and
        // the open fails.
        if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        else if (kind == "loop")
            QVERIFY(QFile::link(path, path));
        else
            Write(path, "");
        // A FIFO without a writer would hold a plain open for good, so the readers run on a
        // thread of their own: the test waits for them to end, and if they do not, opens the
        // FIFO's other end to let them go and fails.
        std::atomic<bool> done{false};
        // Both start with values that the checks below do not accept, so a reader that sets
        // nothing cannot pass.
        ConfigBackup::Kind kindOf = ConfigBackup::Kind::KeyInHeader;
        int imported = 0;
        std::thread reader([&] {
            kindOf = ConfigBackup::KindOf(path);
            QString why;
            imported = ConfigBackup::Import(m_program.path(), path, kPassword, &why);
            done = true;
        });
        const bool ended = QTest::qWaitFor([&] { return done.load(); }, 5000);
        if (!ended) {
            for (int i = 0; i < 10 && !done; ++i) {
                // With O_NONBLOCK this open fails at once when nobody is reading. When a reader
                // waits it succeeds, and the close right after gives that reader an end of file.
                // KindOf and Import may each get stuck, hence several rounds.
                const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                (void)QTest::qWaitFor([&] { return done.load(); }, 500);
            }
        }
        // Joined before any check, because a failing check returns from the function and
        // destroying a thread that is still joinable terminates the process. The join also makes
        // kindOf and imported readable here without a race.
        reader.join();
        QVERIFY2(ended, "a reader waited on the special file");
        QCOMPARE(kindOf, ConfigBackup::Kind::NotABackup);
        QCOMPARE(imported, -1);
        QVERIFY(!Pending());
        // QFile::remove deals with the FIFO, the link and the plain file; the folder is left to
        // the line after it.
        QFile::remove(path);
        QDir(path).removeRecursively();
    }

    void importRefusesAndChangesNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("shorter than the header") << "short" << "shorter";
        QTest::newRow("no mark") << "mark" << "mark";
        QTest::newRow("cipher not whole blocks") << "blocks" << "blocks";
        QTest::newRow("bad padding") << "padding" << "decrypt";
        QTest::newRow("digest unlike the archive's") << "digest" << "digest";
        // Bytes 4 and 40 lie within the first 92 header bytes, which the HMAC covers. The empty
        // reason accepts whatever message comes, since contains("") is true; the refusal itself is
        // still checked.
        QTest::newRow("digest byte altered") << "byte4" << "";
        QTest::newRow("vector byte altered") << "byte40" << "";
        QTest::newRow("no zip") << "nozip" << "ZIP";
        QTest::newRow("entry outside the table") << "zip:notes.txt" << "notes.txt";
        QTest::newRow("entry with dot-dot") << "zip:DornClient/../config.ini" << "refused";
        QTest::newRow("absolute entry") << "zip:/tmp/x.ini" << "refused";
        QTest::newRow("backslash entry") << "zip:DornClient\\..\\x.ini" << "refused";
        // The trailing @ tells RawZip to store this entry as a link.
        QTest::newRow("link entry") << "zip:DornClient/layout.xml@" << "link";
        QTest::newRow("left-out pictures") << "zip:SightEvents/picture/1.jpg" << "picture";
        QTest::newRow("log under the client's entry") << "zip:DornClient/log/debug.log" << "log";
        // The bad entry comes last, so the refusal must also undo or hold back the two good ones
        // in front of it.
        QTest::newRow("good entries then a bad one") << "zip:config.ini|DornClient/a.json|evil.sh" << "evil.sh";
    }

    void importRefusesAndChangesNothing()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        // The cases "short", "mark", "blocks", "byte4" and "byte40" damage this password backup;
        // the others replace it with a file made by BackupOf.
        QByteArray file = Read(ExportNow());
        if (damage == "short")
            file = file.left(100);
        else if (damage == "mark")
            file[0] = char(file[0] ^ 1);
        else if (damage == "blocks")
            file.append('x');
        else if (damage == "padding") {
            // 32 bytes ending in a zero byte, encrypted with a whole block of padding behind them;
            // without that last block the zero is read as the padding byte.
            const QByteArray plain(32, '\0');
            // The 32 bytes become 48 of cipher text. Cutting 16 leaves two whole blocks, so the
            // length check passes, and the final 0 is no valid padding value, those being 1 to 16.
            file = BackupOf(plain);
            file.chop(16);
        } else if (damage == "digest")
            file = BackupOf(RawZip({"config.ini"}), "another archive");
        else if (damage == "byte4")
            file[4] = char(file[4] ^ 1);
        else if (damage == "byte40")
            file[40] = char(file[40] ^ 1);
        else if (damage == "nozip")
            file = BackupOf("no archive at all, just text of some length");
        else if (damage.startsWith("zip:"))
            file = BackupOf(RawZip(damage.mid(4).split('|')));
        Write(m_desktop + "/damaged.bak", file);

        const QMap<QString, QByteArray> before = Snapshot(Roots());
        QString why;
        QCOMPARE(ConfigBackup::Import(m_program.path(), m_desktop + "/damaged.bak", kPassword, &why), -1);
        // The message has to name the cause; a refusal for some other reason would otherwise pass
        // unnoticed.
        QVERIFY2(why.contains(reason), qPrintable(why));
        QVERIFY(!Pending());
        QVERIFY(!StagingLeft());
        QCOMPARE(Snapshot(Roots()), before);
    }

    void importReplacesAnImportNotYetApplied()
    {
        const QString backup = ExportNow();
        // Made by hand to look like a complete import that the program has not applied yet; the
        // newer import has to take its place.
        Write(m_program.filePath("TempBak/.complete"), "");
        Write(m_program.filePath("TempBak/config.ini"), "older import");
        QCOMPARE(ConfigBackup::Import(m_program.path(), backup, kPassword), 0);
        QCOMPARE(Read(m_program.filePath("TempBak/config.ini")), QByteArray("[Cloud]\nClientId=abc\n"));
    }

    void failedExportLeavesNoFile_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("folder missing") << "missing";
        QTest::newRow("nothing to back up") << "empty";
        QTest::newRow("path is a folder") << "folder";
    }

    void failedExportLeavesNoFile()
    {
        QFETCH(QString, where);
        QString path = m_desktop + "/Config_test.bak";
        if (where == "missing")
            path = m_desktop + "/no/such/folder/Config.bak";
        // Takes away the data folders, the suite's settings and config.ini, which leaves the
        // export with nothing to pack.
        if (where == "empty") {
            for (const QString& root : Roots())
                if (root != m_program.path())
                    QDir(root).removeRecursively();
            QFile::remove(m_program.filePath("config.ini"));
        }
        // Clears the path, as the "folder" and "empty" cases put something of their own there.
        QFile::remove(path);
        if (where == "folder")
            QVERIFY(QDir().mkpath(path));
        if (where == "empty")
            Write(path, "the operator's older file");
        // The listing would show a partial or temporary file left behind, and the bytes show
        // whether a file already at the target survives the failed export.
        const QStringList before = QDir(m_desktop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const QByteArray old = Read(path);
        QCOMPARE(ConfigBackup::Export(m_program.path(), path, kPassword), -1);
        QCOMPARE(QDir(m_desktop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
        QCOMPARE(Read(path), old);
        // A missing target folder is an error; the export must not create it on the way.
        QVERIFY(!QFileInfo::exists(m_desktop + "/no"));
    }

    // --- the start step -----------------------------------------------------------------------

    void startStepAppliesAllOrNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("no completion mark") << "mark";
        QTest::newRow("a link inside") << "link";
        QTest::newRow("an entry outside the table") << "entry";
        QTest::newRow("a target that cannot be made") << "prepare";
        QTest::newRow("the last replacement fails") << "swap";
    }

    void startStepAppliesAllOrNothing()
    {
        QFETCH(QString, fault);
        QCOMPARE(ConfigBackup::Import(m_program.path(), ExportNow(), kPassword), 0);
        // What the files look like now, after the export: the restore must bring all or none.
        Write(m_program.filePath("config.ini"), "now");
        // Three places that the staged import would overwrite get new content, so a restore that
        // stops halfway shows in at least one digest.
        Write(DornConfiguration::FilePath(), "now");
        Write(m_clientData + "/views/main.json", "now");
        const QString pending = m_program.filePath("TempBak");
        // Without the mark the folder counts as unfinished, the state it would be in if unpacking
        // had been cut short.
        if (fault == "mark")
            QFile::remove(pending + "/.complete");
        if (fault == "link")
            QVERIFY(QFile::link("/etc/hostname", pending + "/DornClient/hosts"));
        // SightClient is no name of the table. Import would have refused it, so this shows that
        // the start step examines the staged folder again by itself.
        if (fault == "entry")
            Write(pending + "/SightClient", "program");
        if (fault == "prepare") {
            // The folder a restored file goes into is a file here.
            QFile::remove(m_events + "/events.cfg");
            QDir(m_events).removeRecursively();
            Write(m_events, "in the way");
        }
        if (fault == "swap")
            // The program folder's config.ini comes last; a folder sits where its old copy goes.
            Write(m_program.filePath("config.ini.sight-old/x"), "blocker");
        const QMap<QString, QByteArray> before = Snapshot(Roots());

        // The program's start step, as main runs it.
        ApplyConfigurationImport(m_program.path());
        // A rejected import is dropped as well, so the next start does not run into the same
        // failure again.
        QVERIFY(!Pending());
        QMap<QString, QByteArray> after = Snapshot(Roots());
        // What was staged under TempBak is expected to go. Everything else must have its earlier
        // digest, which in the "swap" case means that replacements already made were taken back.
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (!it.key().startsWith(pending))
                QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        // No helper name of the swap may remain, apart from the blocker that the "swap" case
        // itself put at config.ini.sight-old.
        for (const QString& path : after.keys())
            QVERIFY2(path.startsWith(m_program.filePath("config.ini.sight-old")) ||
                         (!path.endsWith(".sight-old") && !path.endsWith(".sight-new")),
                     qPrintable(path));
        QCOMPARE(Read(m_program.filePath("config.ini")), QByteArray("now"));
    }

    void startStepRemovesHalfMadeStaging()
    {
        // The suffix marks staging that did not get its final name. The start step deletes it and
        // uses none of its content, so config.ini keeps its value.
        Write(m_program.filePath("TempBak-abc123/config.ini"), "half");
        ApplyConfigurationImport(m_program.path());
        QVERIFY(!StagingLeft());
        QCOMPARE(Read(m_program.filePath("config.ini")), QByteArray("[Cloud]\nClientId=abc\n"));
    }

    // --- zip helpers --------------------------------------------------------------------------

    void zipNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "config.ini" << true;
        QTest::newRow("nested") << "DornClient/views/a.json" << true;
        // A slash at the end names a folder and is allowed, while the empty part in "a//b" is not.
        QTest::newRow("folder entry") << "DornClient/" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:/Rec/a" << false;
        QTest::newRow("dot-dot") << "a/../../b" << false;
        QTest::newRow("dot") << "a/./b" << false;
        QTest::newRow("double slash") << "a//b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("control") << "a\nb" << false;
    }

    void zipNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(VMSUtility::IsSafeZipName(name), safe);
    }

    void zipRoundTripLeavesOutAndSkipsLinks()
    {
        QTemporaryDir dir;
        Write(dir.filePath("src/a.txt"), "A");
        Write(dir.filePath("src/sub/b.txt"), "B");
        Write(dir.filePath("src/skip/c.txt"), "C");
        // A link that leads out of the tree: followed, it would bring a foreign file into the
        // archive. It is passed over without making the call fail.
        QVERIFY(QFile::link("/etc/hostname", dir.filePath("src/link.txt")));
        VMSZipWriter writer;
        // Entry names get the prefix Top/, while the folder to leave out is named relative to src,
        // without the prefix.
        QVERIFY(VMSUtility::AddDirectoryToZip(writer, dir.filePath("src"), "Top/", {"skip"}));
        QVERIFY(!writer.AddData("Top/a.txt", "again"));
        QByteArray archive;
        QVERIFY(!writer.Close(archive)); // the refused second name spoils the archive
        VMSZipWriter good;
        QVERIFY(VMSUtility::AddDirectoryToZip(good, dir.filePath("src"), "Top/", {"skip"}));
        QVERIFY(good.Close(archive));
        QCOMPARE(VMSUtility::ExtractZip(archive, dir.filePath("out")), 0);
        QCOMPARE(Read(dir.filePath("out/Top/a.txt")), QByteArray("A"));
        QCOMPARE(Read(dir.filePath("out/Top/sub/b.txt")), QByteArray("B"));
        QVERIFY(!QFileInfo::exists(dir.filePath("out/Top/skip")));
        QVERIFY(!QFileInfo::exists(dir.filePath("out/Top/link.txt")));
    }

    // --- the page and its worker --------------------------------------------------------------

    void defaultName()
    {
        // Date and time run together with each part padded to two digits, so March 5 becomes 0305
        // and 14:07:09 becomes 140709.
        QCOMPARE(ExportImportConfig::DefaultFileName(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
                 QStringLiteral("Config_20240305140709.bak"));
    }

    void jobsNeedSuperOrAdministratorWithBothRights_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("rights");
        QTest::addColumn<bool>("runs");
        QTest::newRow("super account") << 1 << QList<int>{} << true;
        // Rights 0 and 6 are the pair an administrator needs. The super account runs the jobs
        // without any rights, and an operator does not even with both.
        QTest::newRow("administrator with accounts and logs") << 2 << QList<int>{0, 6} << true;
        QTest::newRow("administrator with accounts only") << 2 << QList<int>{0, 1, 2} << false;
        QTest::newRow("administrator with logs only") << 2 << QList<int>{6} << false;
        QTest::newRow("administrator without either") << 2 << QList<int>{} << false;
        QTest::newRow("operator with both") << 3 << QList<int>{0, 6} << false;
        // Type 0 is turned into a null current user by the test.
        QTest::newRow("no user found") << 0 << QList<int>{} << false;
    }

    void jobsNeedSuperOrAdministratorWithBothRights()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, rights);
        QFETCH(bool, runs);
        auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
        user->SetType(type);
        for (int r : rights)
            user->SetAuthority(r, true);
        App()->user = type ? user.Get() : nullptr;
        int asked = 0;
        // Counts how often a job gets as far as asking for a file. The empty path it returns ends
        // the job there, so nothing is written or imported.
        ExportImportConfig::SetFileChooser([&](QWidget*, bool, const QString&, const QString&, const QString&) {
            ++asked;
            return QString();
        });
        ExportImportConfig::SetAsker([&](QWidget*) { return true; });
        SysConfig window;
        auto* page = qobject_cast<ExportImportConfig*>(window.PageAt(7));
        QVERIFY(page);
        // List row 7 belongs to the page taken from PageAt(7) above.
        window.Form()->listWidget->setCurrentRow(7);
        // The buttons say it before anything is pressed.
        QCOMPARE(window.Form()->btnExportCfg->isEnabled(), runs);
        QCOMPARE(window.Form()->btnImportCfg->isEnabled(), runs);
        QCOMPARE(window.Form()->lblExportImportNote->isVisibleTo(&window), !runs);
        // A disabled button carries a tooltip, an enabled one has none.
        QCOMPARE(window.Form()->btnExportCfg->toolTip().isEmpty(), runs);
        // A press that comes anyway (a shortcut, a test) runs nothing either.
        page->OnExportClicked();
        page->OnImportClicked();
        // One question for the export and one for the import where the user may run them,
        // otherwise none.
        QCOMPARE(asked, runs ? 2 : 0);
        App()->user = nullptr;
        ExportImportConfig::SetFileChooser({});
        ExportImportConfig::SetAsker({});
    }

    void exportByButtonRunsOneJob()
    {
        auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
        user->SetType(2);
        user->SetAuthority(0, true);
        user->SetAuthority(6, true);
        App()->user = user.Get();
        int passwordAsks = 0;
        // The flag confirm is true when a password is being set for an export; an unexpected
        // request from an import would get an empty answer.
        ExportImportConfig::SetPasswordAsker([&](QWidget*, bool confirm) {
            ++passwordAsks;
            return confirm ? kPassword : QString();
        });
        const QString target = m_desktop + "/chosen.bak";
        QString proposed;
        int asked = 0;
        ExportImportConfig::SetFileChooser([&](QWidget*, bool save, const QString&, const QString& p, const QString&) {
            ++asked;
            proposed = p;
            return save ? target : QString();
        });
        SysConfig window;
        window.Form()->listWidget->setCurrentRow(7);
        auto* page = qobject_cast<ExportImportConfig*>(window.PageAt(7));
        // The result is emitted on the worker's thread: the page's queued handling of it, which
        // enables the buttons, may run before a plain spy has recorded it.
        QueuedSpy results(page->Worker(), &ExportImportThread::onResult);
        window.Form()->btnExportCfg->click();
        // Both buttons are locked while the job runs. The second click and the direct call below
        // must not start another one, which is why the file chooser's count has to stay at 1.
        QVERIFY(!window.Form()->btnExportCfg->isEnabled());
        QVERIFY(!window.Form()->btnImportCfg->isEnabled());
        window.Form()->btnExportCfg->click();
        page->OnExportClicked();
        QTRY_VERIFY_WITH_TIMEOUT(window.Form()->btnExportCfg->isEnabled(), 60000);
        QCOMPARE(asked, 1);
        QTRY_COMPARE(results.count(), 1);
        QCOMPARE(results.at(0).at(0).toInt(), 0);
        // Checks the name offered to the chooser, the desktop folder plus a 14-digit time stamp;
        // the file itself goes to the path that the chooser returned.
        QVERIFY(QRegularExpression("^" + QRegularExpression::escape(m_desktop) + "/Config_\\d{14}\\.bak$").match(proposed).hasMatch());
        QVERIFY(QFileInfo(target).isFile());
        QCOMPARE(passwordAsks, 1);
        QCOMPARE(ConfigBackup::KindOf(target), ConfigBackup::Kind::Password);
        QCOMPARE(INFRA::MessageBox::LastText(), QCoreApplication::translate("QObject", "K9681_ImportExportConfig_ExportSuccess"));
        App()->user = nullptr;
        ExportImportConfig::SetFileChooser({});
        ExportImportConfig::SetPasswordAsker({});
    }

    void importRestartsOnlyAfterSuccess_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password"); // what the operator types when asked
        QTest::addColumn<int>("asks");         // times the password is asked
        QTest::addColumn<QString>("failure");  // empty: the import succeeds
        QTest::newRow("good backup") << "good" << kPassword << 1 << "";
        // The altered byte breaks the HMAC just as a wrong password does, so the expected message
        // speaks of the password here too.
        QTest::newRow("damaged backup") << "damaged" << kPassword << 1 << "password";
        QTest::newRow("wrong password") << "good" << "correct horse 43" << 1 << "password is wrong";
        QTest::newRow("password not given") << "good" << "" << 1 << "cancel";
        // This kind carries its key in the file, so the password must not be asked for at all.
        QTest::newRow("key-in-header backup") << "older" << "" << 0 << "";
    }

    void importRestartsOnlyAfterSuccess()
    {
        QFETCH(QString, file);
        QFETCH(QString, password);
        QFETCH(int, asks);
        QFETCH(QString, failure);
        auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
        user->SetType(1);
        App()->user = user.Get();
        QString backup = ExportNow();
        if (file == "damaged") {
            QByteArray bytes = Read(backup);
            // Byte 300 lies 44 bytes into the cipher text, past the 256-byte header.
            bytes[300] = char(bytes[300] ^ 1);
            Write(backup, bytes);
        } else if (file == "older") {
            Write(backup, BackupOf(RawZip({"config.ini"})));
        }
        int restarts = 0;
        int asked = 0;
        ExportImportConfig::SetRestarter([&] { ++restarts; });
        ExportImportConfig::SetAsker([](QWidget*) { return true; });
        // An import asks with confirm false and gets the row's password; the empty answer for true
        // would stop an export that was started by mistake.
        ExportImportConfig::SetPasswordAsker([&](QWidget*, bool confirm) {
            ++asked;
            return confirm ? QString() : password;
        });
        ExportImportConfig::SetFileChooser([&](QWidget*, bool save, const QString&, const QString&, const QString&) {
            return save ? QString() : backup;
        });
        SysConfig window;
        auto* page = qobject_cast<ExportImportConfig*>(window.PageAt(7));
        QueuedSpy results(page->Worker(), &ExportImportThread::onResult);
        window.Form()->btnImportCfg->click();
        QCOMPARE(asked, asks);
        // An empty password counts as a cancelled dialog: no worker starts, no result arrives, and
        // the page can be used again at once.
        if (failure == "cancel") {
            QVERIFY(window.Form()->btnImportCfg->isEnabled());
            QVERIFY(!page->Worker()->isRunning());
            QCOMPARE(results.count(), 0);
            QVERIFY(!Pending());
        } else {
            const bool fails = !failure.isEmpty();
            QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, 60000);
            // Waits until the page has handled the result as well; the restart count and the
            // message text are read after that.
            QTRY_VERIFY(window.Form()->btnImportCfg->isEnabled());
            QVERIFY2(results.at(0).at(0).toInt() == (fails ? -1 : 0), qPrintable(results.at(0).at(1).toString()));
            QCOMPARE(restarts, fails ? 0 : 1);
            QCOMPARE(Pending(), !fails);
            // The third value of the result is true for the successful import and false for the
            // failed one.
            QCOMPARE(results.at(0).at(2).toBool(), !fails);
            if (fails) {
                QVERIFY(INFRA::MessageBox::LastText().startsWith(
                    QCoreApplication::translate("QObject", "K9684_ImportExportConfig_ImportFailed")));
                QVERIFY2(INFRA::MessageBox::LastText().contains(failure), qPrintable(INFRA::MessageBox::LastText()));
            }
        }
        App()->user = nullptr;
        ExportImportConfig::SetRestarter({});
        ExportImportConfig::SetAsker({});
        ExportImportConfig::SetFileChooser({});
        ExportImportConfig::SetPasswordAsker({});
    }

    void passwordDialogAsksTwiceForExport()
    {
        BackupPasswordDialog twice(true);
        QVERIFY(twice.ConfirmField());
        QVERIFY(!twice.OkButton()->isEnabled());
        // Seven equal characters fail on their length, and the message has to name the minimum of
        // 8.
        twice.PasswordField()->setText("1234567");
        twice.ConfirmField()->setText("1234567");
        QVERIFY(!twice.OkButton()->isEnabled());
        QVERIFY(twice.Problem().contains("8"));
        // Long enough now, but the confirmation still holds seven characters; the button waits
        // until both fields are equal.
        twice.PasswordField()->setText("12345678");
        QVERIFY(!twice.OkButton()->isEnabled());
        twice.ConfirmField()->setText("12345678");
        QVERIFY(twice.OkButton()->isEnabled());
        QCOMPARE(twice.Password(), QStringLiteral("12345678"));
        // For an import there is one field and no minimum length: a single character enables the
        // button, since only the file can tell whether the password fits.
        BackupPasswordDialog once(false);
        QVERIFY(!once.ConfirmField());
        QVERIFY(!once.OkButton()->isEnabled());
        once.PasswordField()->setText("x");
        QVERIFY(once.OkButton()->isEnabled());
    }

    void restartLogsOutEndsTheServersAndExits551()
    {
        QStringList ended;
        QString folder;
        // Records the request instead of ending programs, so servers running on the machine are
        // not touched.
        Platform::SetProgramEnder([&](const QString& f, const QStringList& names) {
            folder = f;
            ended = names;
            return 0;
        });
        // The counter lives as long as the application, so the difference is checked and not the
        // total.
        const int logouts = App()->logouts;
        int code = -1;
        // Queued with no delay, so it runs once exec has entered its loop; called directly, the
        // exit request would come while there is no loop to end.
        QTimer::singleShot(0, [] { ExportImportConfig::RestartAfterImport(QStringLiteral("/opt/suite")); });
        // The application's own loop, as in the program (it also clears the exit request after).
        code = QApplication::exec();
        // Taken back before the checks, because the hook refers to local variables and a failed
        // check returns at once.
        Platform::SetProgramEnder({});
        QCOMPARE(code, 551);
        QCOMPARE(App()->logouts, logouts + 1);
        QCOMPARE(folder, QStringLiteral("/opt/suite"));
        QCOMPARE(ended, (QStringList{"SightEvents", "SightRecorder", "Watcher", "SightServer"}));
    }

    void endProgramsEndsOnlyThisInstallationsCopies()
    {
        QTemporaryDir dir;
        // Copies of sleep play the servers. They run long enough to be ended, and their file name
        // and folder can be chosen freely.
        const QString sleeper = QStandardPaths::findExecutable("sleep");
        QVERIFY(!sleeper.isEmpty());
        QDir().mkpath(dir.filePath("program"));
        QDir().mkpath(dir.filePath("elsewhere"));
        QDir().mkpath(dir.filePath("other-session-runtime"));
        QVERIFY(QFile::copy(sleeper, dir.filePath("program/SightServer")));
        QVERIFY(QFile::copy(sleeper, dir.filePath("elsewhere/SightServer")));
        QProcess ours;
        QProcess other;
        // The same program of this installation, run in another session of the same user.
        QProcess otherSession;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The runtime folder is the one thing that sets this process apart from the first, so it
        // is what marks the other session.
        env.insert("XDG_RUNTIME_DIR", dir.filePath("other-session-runtime"));
        otherSession.setProcessEnvironment(env);
        ours.start(dir.filePath("program/SightServer"), {"60"});
        other.start(dir.filePath("elsewhere/SightServer"), {"60"});
        otherSession.start(dir.filePath("program/SightServer"), {"60"});
        QVERIFY(ours.waitForStarted());
        QVERIFY(other.waitForStarted());
        QVERIFY(otherSession.waitForStarted());
        // A name that tries to reach out of the program folder ends nothing.
        QCOMPARE(Platform::EndPrograms(dir.filePath("program"), {"../elsewhere/SightServer"}), 0);
        // The ".exe" ending is ignored when names are compared, and no Watcher is running, so
        // exactly one process is ended.
        QCOMPARE(Platform::EndPrograms(dir.filePath("program"), {"SightServer.exe", "Watcher"}, 5000), 1);
        QVERIFY(ours.waitForFinished(30000));
        // One survivor has the same name in another folder, the other is the same file in another
        // session; each guards one half of the rule.
        QCOMPARE(other.state(), QProcess::Running);
        QCOMPARE(otherSession.state(), QProcess::Running);
        other.kill();
        otherSession.kill();
        other.waitForFinished();
        otherSession.waitForFinished();
    }

    // --- the suite's one configuration folder -------------------------------------------------

    void everyProgramReadsOneConfigurationFolder()
    {
        // Some of Qt's standard locations contain the application name, so a path built on them
        // would differ between the two programs. The name is put back afterwards for the other
        // tests.
        const QString name = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName("SightPlayer");
        const QString player = DornConfiguration::FilePath();
        const QString playerClient = ClientCfg::FilePath();
        QCoreApplication::setApplicationName("SightClient");
        QCOMPARE(DornConfiguration::FilePath(), player);
        QCOMPARE(ClientCfg::FilePath(), playerClient);
        QCoreApplication::setApplicationName(name);
        QCOMPARE(DornConfiguration::FilePath(), Platform::SuiteConfigFolder() + "/PageConfig.ini");
        QCOMPARE(ClientCfg::FilePath(), Platform::SuiteConfigFolder() + "/client.ini");
    }

    void earlierFilesAreAdopted()
    {
        const QString earlier = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        Write(earlier + "/client.ini", "[Login]\nUser=alice\n");
        Write(earlier + "/PageConfig.ini", "[VideoOption]\nharddecoder=1\n");
        QFile::remove(ClientCfg::FilePath());
        QFile::remove(DornConfiguration::FilePath());
        // Torn down after the suite's files are removed, so that the next access has to load anew
        // and look for the earlier files.
        ClientCfg::Teardown();
        DornConfiguration::Teardown();
        QCOMPARE(ClientCfg::GetInstance()->GetUserName(), QStringLiteral("alice"));
        QCOMPARE(DornConfiguration::GetDornConfig()->GetVideoOption().hardDecoder, 1);
        // A file of the suite's folder is never replaced by an earlier one.
        Write(earlier + "/client.ini", "[Login]\nUser=bob\n");
        // This load meets both files, alice in the suite's folder and bob in the earlier one, and
        // the suite's file has to win.
        ClientCfg::Teardown();
        QCOMPARE(ClientCfg::GetInstance()->GetUserName(), QStringLiteral("alice"));
        // Removed so that later tests do not adopt these files.
        QDir(earlier).removeRecursively();
        ClientCfg::Teardown();
    }

    // --- the alarm popup's settings panel -----------------------------------------------------

    void popupSaveToastsWhatTheSaveGave_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("fromDefault");
        QTest::addColumn<QString>("title"); // empty: no toast
        QTest::newRow("save stored") << true << false << "K2355_SaveSuccessfully";
        QTest::newRow("save failed") << false << false << "K2356_Fail";
        // Storing the defaults gives no toast when it works, whereas a failure is reported for
        // either button.
        QTest::newRow("default stored") << true << true << "";
        QTest::newRow("default failed") << false << true << "K2356_Fail";
    }

    void popupSaveToastsWhatTheSaveGave()
    {
        QFETCH(bool, writable);
        QFETCH(bool, fromDefault);
        QFETCH(QString, title);
        QFile::remove(DornConfiguration::FilePath());
        DornConfiguration::Teardown();
        if (!writable)
            QVERIFY(QDir().mkpath(DornConfiguration::FilePath())); // a folder where the file goes
        PopupConfig panel;
        INFRA::NotifierManager::instance()->ResetLast();
        // Kept for the row without a toast, where the count must not move.
        const int notices = INFRA::NotifierManager::instance()->NoticeCount();
        if (fromDefault)
            panel.OnDefault();
        else
            panel.OnSave();
        // Clears the folder that blocked the write. When the path is a regular file, QDir finds no
        // folder there and leaves it alone.
        QDir(DornConfiguration::FilePath()).removeRecursively();
        const auto last = INFRA::NotifierManager::instance()->LastNotice();
        if (title.isEmpty()) {
            QCOMPARE(INFRA::NotifierManager::instance()->NoticeCount(), notices);
            return;
        }
        QCOMPARE(last.title, QCoreApplication::translate("PopupConfig", qPrintable(title)));
        QCOMPARE(last.kind, writable ? 0 : 1);
        if (!writable)
            QCOMPARE(last.text, QCoreApplication::translate("PopupConfig", "K2357_SaveFailed"));
    }

    // Two groups share the channel "Door"; the panel's tree gets them as added groups.
    void popupPanelStoresTheTreesChannels()
    {
        QFile::remove(DornConfiguration::FilePath());
        DornConfiguration::Teardown();
        PopupConfig panel;
        panel.OnDataInitEvent(nullptr); // no server: an empty tree, set up
        // Item IDs stay unique across groups: group 1 gives 100 and 101, group 2 gives 200 and
        // 201. Each pair is a device ID and a channel index, and {7, 1} occurs in both groups.
        auto makeGroup = [](unsigned id, const QString& name, QList<QPair<unsigned, int>> channels,
                            const QStringList& names) {
            auto group = KelRefPtr<IVMSDataGRP>::Adopt(IVMSDataGRP::CreateObject());
            group->SetID(id);
            group->SetName(name);
            for (int i = 0; i < channels.size(); ++i) {
                auto item = KelRefPtr<IVMSDataGRPVideoItem>::Adopt(IVMSDataGRPVideoItem::CreateObject());
                item->SetID(id * 100 + unsigned(i));
                item->SetGroupId(id);
                item->SetDevId(channels[i].first);
                item->SetChnIndex(channels[i].second);
                item->SetName(names[i]);
                group->AppendItem(item.Get());
            }
            return group;
        };
        auto lobby = makeGroup(1, "Lobby", {{7, 1}, {7, 2}}, {"Door", "Hall"});
        auto yard = makeGroup(2, "Yard", {{7, 1}, {8, 1}}, {"Door", "Gate"});
        // Hands the panel a group change directly; kind 0 adds the group and kind 1 removes it.
        auto tell = [&panel](int kind, IVMSDataGRP* group) {
            VMSAppEvent event(VMSAppEventType::DataChanged);
            event.SetId(VMSCategory::Group);
            event.SetCode(kind);
            event.SetData(group, nullptr);
            return panel.OnDataChangeEvent(&event);
        };
        QCOMPARE(tell(0, lobby.Get()), 0);
        QCOMPARE(tell(0, yard.Get()), 0);
        QStandardItemModel* model = panel.Tree()->itemModel();
        QCOMPARE(model->rowCount(), 2);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < model->item(r)->rowCount(); ++c)
                model->item(r)->child(c)->setCheckState(Qt::Checked);
        QSignalSpy streams(&panel, &PopupConfig::SigStreamSwitch);
        QCOMPARE(panel.Store(), 0);
        QCOMPARE(streams.count(), 0); // the stream did not change
        Dorn::PopupOption copy;
        panel.GetPopupOption(copy);
        // Four tree rows are checked, but the channel that both groups hold is stored once, which
        // leaves three pairs.
        QCOMPARE(copy.channels, (QList<QPair<unsigned, int>>{{7, 1}, {7, 2}, {8, 1}}));

        // A filter that names a group shows it without children; one that names a channel shows
        // each group that holds it, with that channel only.
        panel.FilterTree(QStringLiteral(" Yard "));
        // The spaces around the filter text are ignored. Row 0 is Lobby and row 1 is Yard.
        QVERIFY(panel.Tree()->isRowHidden(0, QModelIndex()));
        QVERIFY(!panel.Tree()->isRowHidden(1, QModelIndex()));
        QVERIFY(panel.Tree()->isRowHidden(0, model->item(1)->index()));
        QVERIFY(panel.Tree()->isRowHidden(1, model->item(1)->index()));
        panel.FilterTree(QStringLiteral("Door"));
        QVERIFY(!panel.Tree()->isRowHidden(0, QModelIndex()));
        QVERIFY(!panel.Tree()->isRowHidden(1, QModelIndex()));
        // Inside Lobby, Door stays visible and Hall is hidden.
        QVERIFY(!panel.Tree()->isRowHidden(0, model->item(0)->index()));
        QVERIFY(panel.Tree()->isRowHidden(1, model->item(0)->index()));
        panel.FilterTree(QStringLiteral("door")); // case counts
        QVERIFY(panel.Tree()->isRowHidden(0, QModelIndex()));
        panel.FilterTree(QString());

        // Removing a group drops the channels only it held.
        QCOMPARE(tell(1, lobby.Get()), 0);
        panel.GetPopupOption(copy);
        // The pair {7, 2} was in Lobby alone and goes; {7, 1} stays because Yard holds it too.
        QCOMPARE(copy.channels, (QList<QPair<unsigned, int>>{{7, 1}, {8, 1}}));

        QSignalSpy display(&panel, &PopupConfig::SigUpdateDisplay);
        // Here the signal serves as input to the panel. Locking takes over the count 4, unlocking
        // sets it to 0 although 4 is passed again, and each of the two asks for one display
        // update.
        emit panel.SigLayoutChanged(true, 4);
        panel.GetPopupOption(copy);
        QVERIFY(copy.locked);
        QCOMPARE(copy.lockedCount, 4);
        QCOMPARE(display.count(), 1);
        emit panel.SigLayoutChanged(false, 4);
        panel.GetPopupOption(copy);
        QVERIFY(!copy.locked);
        QCOMPARE(copy.lockedCount, 0);
        QCOMPARE(display.count(), 2);
    }

    // --- how it looks -------------------------------------------------------------------------

    void wideBoxKeepsItsIconSmall()
    {
        // The import question asks for a 500-pixel box: its text gets the room, not its icon.
        int iconWidth = -1;
        int textWidth = -1;
        // Switches the automatic closing off, so the box stays open until the poll has measured it
        // and closes it with reject.
        INFRA::MessageBox::SetAutoCloseMs(0);
        QTimer poll;
        // The call that shows the box does not return until the box closes, so the measuring is
        // done by a timer that keeps firing in the meantime.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible())
                    continue;
                box->ensurePolished();
                // These are Qt's own object names for the icon and the text label. A label that is
                // not found leaves its width at -1, which the checks below refuse.
                if (auto* icon = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
                    iconWidth = icon->minimumWidth();
                if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                    textWidth = text->minimumWidth();
                box->reject();
            }
        });
        poll.start(10);
        INFRA::MessageBox::Information(nullptr, "K4705_Message", 500, "K9682_ImportExportConfig_ImportNote",
                                       QMessageBox::Yes | QMessageBox::No);
        poll.stop();
        // Restored before the checks, as a failed one returns and later tests need boxes that
        // close by themselves.
        INFRA::MessageBox::SetAutoCloseMs(1);
        QCOMPARE(textWidth, 500);
        QVERIFY2(iconWidth >= 0 && iconWidth < 100, qPrintable(QString::number(iconWidth)));
    }

    void lookAt1280x720()
    {
        ShippedLook look;
        QVERIFY(look.loaded);
        auto user = KelRefPtr<IVMSDataUSR>::Adopt(IVMSDataUSR::CreateObject());
        // An administrator without rights, so the page is shown with its buttons disabled and the
        // explaining note visible, and the note takes part in the check for cut texts.
        user->SetType(2);
        App()->user = user.Get();
        SysConfig window;
        window.resize(1280, 720);
        window.Form()->listWidget->setCurrentRow(7);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.Form()->stackWidgetSysConfig->currentIndex(), 7);
        QCOMPARE(window.Form()->btnExportCfg->text(), QStringLiteral("Export"));
        QCOMPARE(window.Form()->btnImportCfg->text(), QStringLiteral("Import"));
        const QStringList cut = CutTexts(&window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.size(), QSize(1280, 720));
        // With DORN_SHOT_DIR set the picture is kept there for viewing; otherwise it goes to the
        // temporary program folder and is cleared with it.
        const QString folder = qEnvironmentVariableIsSet("DORN_SHOT_DIR") ? qEnvironmentVariable("DORN_SHOT_DIR") : m_program.path();
        QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("settings-backup.png"))));
        App()->user = nullptr;
    }

    void popupPanelLookAt1280x720()
    {
        ShippedLook look;
        QVERIFY(look.loaded);
        PopupConfig panel;
        panel.resize(1280, 720);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const QStringList cut = CutTexts(&panel);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String(" | "))));
        // An untranslated label shows its key, such as K2357_SaveFailed, and the underscore gives
        // it away.
        for (QLabel* label : panel.findChildren<QLabel*>())
            QVERIFY2(!label->text().contains(QLatin1Char('_')), qPrintable(label->text()));
        const QImage shot = panel.grab().toImage();
        QCOMPARE(shot.size(), QSize(1280, 720));
        const QString folder = qEnvironmentVariableIsSet("DORN_SHOT_DIR") ? qEnvironmentVariable("DORN_SHOT_DIR") : m_program.path();
        QVERIFY(shot.save(QDir(folder).filePath(QStringLiteral("settings-popup.png"))));
    }
};

int main(int argc, char** argv)
{
    // Constructed before the test object runs, since the widgets need an application and App()
    // expects it to be of this class.
    BackupTestApp app(argc, argv);
    TestSettingsBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_backup.moc"
