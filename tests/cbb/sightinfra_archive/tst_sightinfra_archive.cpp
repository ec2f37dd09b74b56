// Sealed recordings, encrypted archives and file-name cleaning of the toolkit.
#include <SightInfra/VMSUtility.h>
#include <SightInfra/VideoIntegrity.h>
#include <SightInfra/ZipEncryptor.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <zip.h>

namespace {

// Gives repeatable bytes without random data: byte i is (i * 131 + 7) mod 256, so the run starts
// 7, 138, 13. As 131 is odd, all 256 byte values occur before the pattern repeats.
QByteArray Payload(int size)
{
    QByteArray b(size, 0);
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 131 + 7) & 0xff);
    return b;
}

// Replaces whatever the file held, since WriteOnly truncates. A short write counts as failure, and
// the file is closed on return, so the next step sees the full data.
bool Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A file that cannot be opened gives a null array, which has size 0 just like an empty file.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a checking side does with a sealed file: true when layout and digest hold.
bool Verify(const QByteArray& file)
{
    // A sealed file ends in a 32-byte digest and a 32-byte trailer. Below 64 bytes they cannot
    // both be there, and the fixed offsets read next need a full trailer.
    if (file.size() < 64)
        return false;
    const QByteArray t = file.right(32);
    const qint64 length = qFromLittleEndian<qint64>(t.constData() + 24);
    // Trailer fields, little endian: 8 bytes of magic, version at 8, a 16-bit 1 at 10, the digest
    // size 32 at 12, a reserved 0 at 16 and the payload length at 24. The length must account for
    // the whole file: 5000 payload bytes need a file of 5064.
    if (t.left(8) != "VMSWM001" || qFromLittleEndian<quint16>(t.constData() + 8) != 1
        || qFromLittleEndian<quint16>(t.constData() + 10) != 1 || qFromLittleEndian<quint32>(t.constData() + 12) != 32
        || qFromLittleEndian<quint64>(t.constData() + 16) != 0 || length <= 0 || length + 64 != file.size())
        return false;
    // The digest sits directly behind the payload. It is recomputed with the library's own Digest,
    // so this shows that the two agree, not which algorithm is used.
    return file.mid(int(length), 32) == VideoIntegrity::Digest(file.left(int(length)));
}

// Name -> contents read with the password; a member that does not open reads as null.
QMap<QString, QByteArray> Unzip(const QString& path, const char* password, bool* allAes = nullptr)
{
    QMap<QString, QByteArray> out;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        return out;
    if (password)
        zip_set_default_password(za, password);
    // Starts true and is cleared by the first member with another method. If the archive does not
    // open, the caller's value stays untouched.
    if (allAes)
        *allAes = true;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        if (allAes && st.encryption_method != ZIP_EM_AES_256)
            *allAes = false;
        QByteArray data;
        if (zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0)) {
            data.resize(int(st.size));
            // A partial read is turned into null, so callers never compare half a member.
            if (zip_fread(f, data.data(), st.size) != zip_int64_t(st.size))
                data = QByteArray();
            zip_fclose(f);
        }
        // The name belongs to the archive handle, so it is copied into the map before zip_discard
        // frees it.
        out.insert(QString::fromUtf8(st.name), data);
    }
    // Closes the archive without writing anything back.
    zip_discard(za);
    return out;
}

} // namespace

// Qt Test runs each private slot as a test on one object; a slot ending in _data first supplies
// the rows for its namesake.
class TestSightInfraArchive : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and removed with the object. Tests put the row value into file names so
    // that rows do not meet each other's files.
    QTemporaryDir m_dir;

private slots:
    void sealedFileHasDigestAndTrailer_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("one byte") << 1;
        QTest::newRow("small") << 1000;
        QTest::newRow("over one read piece") << 1024 * 1024 + 17;
    }

    void sealedFileHasDigestAndTrailer()
    {
        QFETCH(int, size);
        const QString path = m_dir.filePath(QStringLiteral("rec%1.mp4").arg(size));
        const QByteArray payload = Payload(size);
        QVERIFY(Write(path, payload));
        QString error;
        QCOMPARE(int(VideoIntegrity::AppendTrailer(path.toUtf8(), &error)), 0);
        QVERIFY(error.isEmpty());
        const QByteArray sealed = Read(path);
        QCOMPARE(sealed.size(), size + 64);
        QCOMPARE(sealed.left(size), payload);
        // The last 8 bytes are the length field, at offset 24 of the 32-byte trailer.
        QCOMPARE(qFromLittleEndian<qint64>(sealed.constData() + sealed.size() - 8), qint64(size));
        QVERIFY(Verify(sealed));
        // The digest covers more than the payload: a plain SHA-256 of it is not the seal.
        QVERIFY(sealed.mid(size, 32) != QCryptographicHash::hash(payload, QCryptographicHash::Sha256));
    }

    void tamperedSealFails_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("a payload byte changed") << 0;
        QTest::newRow("a byte appended") << 1;
        QTest::newRow("version 2") << 2;
        QTest::newRow("reserved not 0") << 3;
    }

    void tamperedSealFails()
    {
        QFETCH(int, kind);
        const QString path = m_dir.filePath(QStringLiteral("tamper%1.dav").arg(kind));
        QVERIFY(Write(path, Payload(5000)));
        QCOMPARE(int(VideoIntegrity::AppendTrailer(path.toUtf8(), nullptr)), 0);
        QByteArray sealed = Read(path);
        QVERIFY(Verify(sealed));
        switch (kind) {
        // Flips one payload bit and leaves the layout valid, so only the digest comparison can
        // catch it.
        case 0: sealed[100] = char(sealed[100] ^ 1); break;
        // One extra byte shifts the last 32 bytes by one, so the magic no longer lines up.
        case 1: sealed.append('x'); break;
        case 2: qToLittleEndian<quint16>(2, sealed.data() + sealed.size() - 32 + 8); break;
        default: sealed[sealed.size() - 32 + 16] = 1; break;
        }
        QVERIFY(!Verify(sealed));
    }

    void sealRefusesWhatItCannotSeal()
    {
        const QString empty = m_dir.filePath(QStringLiteral("empty.mp4"));
        QVERIFY(Write(empty, QByteArray()));
        QString error;
        QVERIFY(VideoIntegrity::AppendTrailer(empty.toUtf8(), &error) != VideoIntegrity::Ok);
        QVERIFY(!error.isEmpty());
        // A refusal must not leave a digest or trailer behind in the file.
        QCOMPARE(QFileInfo(empty).size(), qint64(0));
        QVERIFY(VideoIntegrity::AppendTrailer(m_dir.filePath(QStringLiteral("missing.mp4")).toUtf8(), &error) != VideoIntegrity::Ok);
        QVERIFY(VideoIntegrity::AppendTrailer(QByteArray(), &error) != VideoIntegrity::Ok);
    }

    void archiveReadsBackWithThePassword()
    {
        const QString folder = m_dir.filePath(QStringLiteral("zip"));
        QDir().mkpath(folder);
        std::vector<ZipEncryptor::Entry> entries;
        QMap<QString, QByteArray> expected;
        for (const QString& name : {QStringLiteral("a.mp4"), QStringLiteral("Kamera_ü_2.dav")}) {
            const QString path = QDir(folder).filePath(name);
            // The size depends on the name, 3005 bytes for a.mp4, so contents stored under the
            // wrong name would fail the comparison.
            const QByteArray data = Payload(3000 + name.size());
            QVERIFY(Write(path, data));
            entries.push_back({path.toUtf8(), name.toUtf8()});
            expected.insert(name, data);
        }
        const QString archive = QDir(folder).filePath(QStringLiteral("EncryptedRecording_1.zip"));
        QString error;
        QCOMPARE(ZipEncryptor::CreateEncryptedZip(entries, archive.toUtf8(), "pässword", &error), 0);
        QVERIFY(error.isEmpty());
        bool aes = false;
        QCOMPARE(Unzip(archive, "pässword", &aes), expected);
        QVERIFY(aes);
        // Member names in a ZIP are readable without the password, so the entries are still listed
        // and only their data is null.
        for (const QByteArray& data : Unzip(archive, "wrong"))
            QVERIFY(data.isNull());
        // An existing archive is never replaced; sources stay where they are.
        QVERIFY(ZipEncryptor::CreateEncryptedZip(entries, archive.toUtf8(), "other", &error) != 0);
        // The password must not leak into a message that may be shown or logged.
        QVERIFY(!error.contains(QLatin1String("other")));
        QCOMPARE(Unzip(archive, "pässword"), expected);
        QVERIFY(QFileInfo::exists(QString::fromUtf8(entries[0].sourcePath)));
    }

    void archiveFailureLeavesNothing_data()
    {
        QTest::addColumn<bool>("missingSource");
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("a source missing") << true << QByteArray("pw");
        QTest::newRow("no password") << false << QByteArray();
    }

    void archiveFailureLeavesNothing()
    {
        QFETCH(bool, missingSource);
        QFETCH(QByteArray, password);
        const QString source = m_dir.filePath(QStringLiteral("present.mp4"));
        QVERIFY(Write(source, Payload(100)));
        // The valid source comes first, so in the missing-source row the failure concerns a later
        // entry.
        std::vector<ZipEncryptor::Entry> entries{{source.toUtf8(), "present.mp4"}};
        if (missingSource)
            entries.push_back({m_dir.filePath(QStringLiteral("gone.mp4")).toUtf8(), "gone.mp4"});
        // The bool becomes 1 or 0, giving failed1.zip and failed0.zip, so neither row finds the
        // other's archive.
        const QString archive = m_dir.filePath(QStringLiteral("failed%1.zip").arg(missingSource));
        QString error;
        QVERIFY(ZipEncryptor::CreateEncryptedZip(entries, archive.toUtf8(), password, &error) != 0);
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(archive));
        QVERIFY(QFileInfo::exists(source));
    }

    void specialCharactersLeaveFileNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Each replaced character becomes one underscore, so the length stays the same. Leading
        // dots are replaced, while dots after other text stay, as the later rows show.
        QTest::newRow("path and URI items") << "../x&a=b" << "___x_a_b";
        QTest::newRow("parent folder") << ".." << "__";
        QTest::newRow("hidden file") << ".face" << "_face";
        QTest::newRow("inner dots stay") << "a..b.jpg" << "a..b.jpg";
        QTest::newRow("reserved characters") << "a\\b:c*d?e\"f<g>h|i" << "a_b_c_d_e_f_g_h_i";
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc") + QChar(0x7f) << "a_b_c_";
        QTest::newRow("plain text and non-ASCII") << "Tür 2 (Nord)" << "Tür 2 (Nord)";
    }

    void specialCharactersLeaveFileNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Works in place on the local copy that QFETCH made, so the row's data is not changed.
        VMSUtility::ReplaceSpecialCharacters(text);
        QCOMPARE(text, expected);
    }
};

// Supplies main() with a core application only, so no display is needed. The moc include below is
// required because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(TestSightInfraArchive)
#include "tst_sightinfra_archive.moc"
