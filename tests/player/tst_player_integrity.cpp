// The integrity seal of exported recordings: the check of sealed files and the dialog that runs it.
#include "TamperInformationDialog.h"
#include "TamperTableWidget.h"
#include "TamperVerificationDialog.h"
#include "TamperVerificationWorker.h"

#include <KelBase/KelCrypto.h>
#include <SightInfra/VideoIntegrity.h>

#include <QtTest>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSemaphore>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>

#include <limits>

namespace {

// With no translator installed, Qt shows the source text itself, so the tests compare the dialog's
// texts with these keys.
const QString PassedText = QStringLiteral("K11986_EncryptRecording_Verificationpassed");
const QString FailedText = QStringLiteral("K11987_EncryptRecording_Verificationfailed");
const QString VerifyingText = QStringLiteral("K11995_Verifying");
const QString StartText = QStringLiteral("K11985_EncryptRecording_StartVerification");

// Spans two hashing reads, so a change beyond the first read is found too.
constexpr int PayloadSize = 1024 * 1024 + 4099;

// The same seed gives the same bytes on each run, so a failing row can be repeated exactly.
QByteArray Payload(int size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (int i = 0; i < size; ++i)
        data[i] = char(rng.bounded(256));
    return data;
}

// A file that cannot be opened gives the same empty array as an empty file; a caller that must
// tell them apart compares the size.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates first, because rows of one test reuse a file name and a longer predecessor must leave
// no tail. Succeeds only if the whole array was accepted.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A payload sealed by the writer the downloads use.
QString Sealed(const QString& path, const QByteArray& payload)
{
    // The seal is appended to the file in place and adds 64 bytes: a 32-byte digest, then a
    // 32-byte trailer. An empty result means that writing or sealing failed.
    if (!WriteAll(path, payload))
        return QString();
    QString error;
    return VideoIntegrity::AppendTrailer(path.toUtf8(), &error) == VideoIntegrity::Ok ? path : QString();
}

// Builds the trailer by hand, independently of the writer, so that comparing the two pins the
// format. Little-endian fields follow the 8-byte mark: version at 8, scheme at 10, digest size at
// 12, reserved at 16 and payload length at 24. The defaults are the valid values; a test overrides
// the one field it wants wrong.
QByteArray Trailer(qint64 length, quint16 version = 1, quint16 scheme = 1, quint32 digestSize = 32, quint64 reserved = 0)
{
    uchar t[32];
    memcpy(t, "VMSWM001", 8);
    qToLittleEndian<quint16>(version, t + 8);
    qToLittleEndian<quint16>(scheme, t + 10);
    qToLittleEndian<quint32>(digestSize, t + 12);
    qToLittleEndian<quint64>(reserved, t + 16);
    qToLittleEndian<qint64>(length, t + 24);
    return QByteArray(reinterpret_cast<const char*>(t), 32);
}

// A file whose trailer is well formed and whose payload is a hole of length bytes: checking it
// reads and hashes for many minutes, so a check of it only ends early when it is stopped.
QString Endless(const QString& path)
{
    // 2^42 bytes are 4 TiB, made by resizing and not by writing, so this relies on a file system
    // that keeps holes. The 32 digest bytes stay zero and the trailer ends the file at length +
    // 64, which agrees with the length it states.
    const qint64 length = qint64(1) << 42;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(length + 32) || !f.seek(length + 32)
        || f.write(Trailer(length)) != 32)
        return QString();
    return path;
}

// Runs step while the dialog may show its message box; collects the messages shown and closes
// each at once, so its exec() does not hold the step.
template <typename F>
QStringList WithMessages(F step)
{
    QStringList shown;
    QTimer timer;
    // The timer also fires in the nested event loop of the message box's exec(), which is how a
    // box that blocks the step gets closed.
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TamperInformationDialog*>(top))
                if (box->isVisible()) {
                    // The text is read before reject(), which ends the exec(). A rejected box is
                    // no longer visible, so the next tick does not note it again.
                    shown << box->findChild<QLabel*>(QStringLiteral("tamperVerificationMessageText"))->text();
                    box->reject();
                }
    });
    timer.start();
    step();
    return shown;
}

// Every text of the two contexts the dialog uses, marked so that a change of language shows.
class MarkingTranslator : public QTranslator
{
public:
    // A translator without a loaded file counts as empty, and installTranslator would then return
    // false and announce no language change.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        const QByteArray c(context);
        if (c == "TamperVerificationDialog" || c == "QObject")
            return QStringLiteral("de:") + QLatin1String(source);
        // A null string tells Qt that this translator has no answer, so it goes on to the next one
        // or to the source text.
        return QString();
    }
};

// What sealedFileChecks does to the sealed bytes. The row's arg is an offset for FlipByte, a byte
// count for CutEnd, a choice from 1 to 4 for ReplaceTrailer and the stated length for SetLength;
// the others ignore it.
enum Change { None, FlipByte, CutEnd, AppendByte, DropPayloadByte, ReplaceTrailer, DigestWithoutConstant, SetLength };

} // namespace

// The tests work on files of three parts: payload, 32-byte digest and 32-byte trailer. One sealed
// file is made at the start and stays unchanged; tests that need damage write a changed copy under
// another name. The dialog tests drive the real widgets and replace only the file chooser, while
// the check itself runs in the dialog's worker thread, so they wait for it through the event loop.
class TestPlayerIntegrity : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the good sealed file that several tests read; no test may write to it.
    QString m_sealed;
    QByteArray m_payload;

    QString PathOf(const QString& name) const { return m_dir.filePath(name); }
    // The widgets are found by object name, so renaming one in the dialog makes these helpers
    // return null.
    TamperTableWidget* FileTable(TamperVerificationDialog& d) { return d.findChild<TamperTableWidget*>(QStringLiteral("tamperFileTable")); }
    TamperTableWidget* ResultTable(TamperVerificationDialog& d) { return d.findChild<TamperTableWidget*>(QStringLiteral("tamperResultTable")); }
    QPushButton* Button(TamperVerificationDialog& d, const char* name) { return d.findChild<QPushButton*>(QLatin1String(name)); }

    // Chooses paths through the dialog's "+" button; returns the messages it showed.
    QStringList Add(TamperVerificationDialog& d, const QStringList& paths)
    {
        // The chooser is one hook shared by all dialogs, so it is taken by reference, replaced for
        // a single click and put back.
        auto& chooser = TamperVerificationDialog::FileChooser();
        const auto real = chooser;
        QString caption;
        QString filter;
        // Stands in for the system's file dialog: it notes what the dialog asked for and answers
        // with the given paths. It refers to locals, so it must not stay installed after this
        // method.
        chooser = [&](QWidget*, const QString& c, const QString& f) {
            caption = c;
            filter = f;
            return paths;
        };
        const QStringList shown = WithMessages([&] { Button(d, "btnTamperAdd")->click(); });
        chooser = real;
        // A failing QCOMPARE runs a plain return, which does not compile in a method that returns
        // a list; the lambda returns nothing and can hold it.
        [&] {
            QCOMPARE(caption, QStringLiteral("K11988_EncryptRecording_SelectRecordings"));
            QCOMPARE(filter, QStringLiteral("Video Files (*.mp4 *.dav *.avi)"));
        }();
        return shown;
    }

    QStringList Paths(QTableWidget* table)
    {
        QStringList paths;
        // The full path is kept in the user role of the first column; the cell's text is only the
        // file name.
        for (int row = 0; row < table->rowCount(); ++row)
            paths << table->item(row, 0)->data(Qt::UserRole).toString();
        return paths;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_payload = Payload(PayloadSize, 42);
        m_sealed = Sealed(PathOf(QStringLiteral("sealed.dav")), m_payload);
        QVERIFY(!m_sealed.isEmpty());
    }

    void sealedFileChecks_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<qint64>("arg");
        QTest::addColumn<bool>("passes");
        const qint64 L = PayloadSize;
        QTest::newRow("as sealed") << int(None) << qint64(0) << true;
        // The offsets 1048575 and 1048576 are the last byte of the first 1 MiB read and the first
        // byte of the second, so a hash that skipped or repeated data at the seam would show.
        for (qint64 at : {qint64(0), qint64(1), qint64(1024 * 1024 - 1), qint64(1024 * 1024), L / 2, L - 1})
            QTest::addRow("payload byte %lld changed", at) << int(FlipByte) << at << false;
        // Seen from the payload size L, the digest fills L to L + 31 and the trailer L + 32 to L +
        // 63; the two loops spoil each of these bytes once.
        for (qint64 at = 0; at < 32; ++at)
            QTest::addRow("digest byte %lld changed", at) << int(FlipByte) << L + at << false;
        for (qint64 at = 0; at < 32; ++at)
            QTest::addRow("trailer byte %lld changed", at) << int(FlipByte) << L + 32 + at << false;
        // Cuts up to 32 eat the trailer from its end, and longer ones reach into the digest.
        // Cutting 64 would leave a plain recording, which another test covers.
        for (qint64 cut = 1; cut <= 63; ++cut)
            QTest::addRow("cut by %lld", cut) << int(CutEnd) << cut << false;
        // Here the stated length no longer equals the file size minus 64: with a byte appended
        // that is L + 1, with a payload byte removed L - 1, while the trailer still says L.
        QTest::newRow("one byte appended") << int(AppendByte) << qint64(0) << false;
        QTest::newRow("one payload byte removed") << int(DropPayloadByte) << qint64(0) << false;
        QTest::newRow("version 2") << int(ReplaceTrailer) << qint64(1) << false;
        QTest::newRow("scheme 2") << int(ReplaceTrailer) << qint64(2) << false;
        QTest::newRow("digest size 31") << int(ReplaceTrailer) << qint64(3) << false;
        QTest::newRow("reserved 1") << int(ReplaceTrailer) << qint64(4) << false;
        // Stores the plain SHA-256 of the payload, which must not pass: the digest also covers the
        // constant.
        QTest::newRow("digest without the constant") << int(DigestWithoutConstant) << qint64(0) << false;
        // The limits of a signed 64-bit length. Adding the 64 seal bytes to 2^63-1 would overflow,
        // and the negative lengths must be refused as well.
        QTest::newRow("payload length 2^63-1") << int(SetLength) << std::numeric_limits<qint64>::max() << false;
        QTest::newRow("payload length -1") << int(SetLength) << qint64(-1) << false;
        QTest::newRow("payload length min") << int(SetLength) << std::numeric_limits<qint64>::min() << false;
        QTest::newRow("payload length 0") << int(SetLength) << qint64(0) << false;
        // This length lies inside the file and is only one off, so the range alone does not rule
        // it out.
        QTest::newRow("payload length one less") << int(SetLength) << L - 1 << false;
    }

    void sealedFileChecks()
    {
        QFETCH(int, change);
        QFETCH(qint64, arg);
        QFETCH(bool, passes);
        const QByteArray sealed = ReadAll(m_sealed);
        QCOMPARE(sealed.size(), PayloadSize + 64);
        QByteArray bytes = sealed;
        switch (Change(change)) {
        case None: break;
        // Flipping the lowest bit changes a byte whatever its value.
        case FlipByte: bytes[int(arg)] = char(bytes[int(arg)] ^ 0x01); break;
        case CutEnd: bytes.chop(int(arg)); break;
        case AppendByte: bytes.append('\0'); break;
        // Removes the byte at 1052675 / 3 = 350891, so the rest of the payload and the whole seal
        // move one place forward.
        case DropPayloadByte: bytes.remove(PayloadSize / 3, 1); break;
        case ReplaceTrailer:
            // Payload and digest stay right, so the one altered trailer field is the only reason
            // to fail.
            bytes.replace(PayloadSize + 32, 32,
                          arg == 1 ? Trailer(PayloadSize, 2) : arg == 2 ? Trailer(PayloadSize, 1, 2)
                          : arg == 3 ? Trailer(PayloadSize, 1, 1, 31) : Trailer(PayloadSize, 1, 1, 32, 1));
            break;
        case DigestWithoutConstant: bytes.replace(PayloadSize, 32, KelSHA256(m_payload)); break;
        case SetLength: bytes.replace(PayloadSize + 32, 32, Trailer(arg)); break;
        }
        // Makes sure that the row really changed something; an edit that left the bytes alone
        // would test the good file again.
        if (change != None)
            QVERIFY(bytes != sealed);
        const QString path = PathOf(QStringLiteral("changed.dav"));
        QVERIFY(WriteAll(path, bytes));
        // Starts as the opposite of what is expected, so the comparison holds only if the check
        // wrote it.
        bool passed = !passes;
        QCOMPARE(VerifyIntegrityTrailer(path, &passed), passes ? PassedText : FailedText);
        QCOMPARE(passed, passes);
        // The flag is optional, and leaving it out must not change the text.
        QCOMPARE(VerifyIntegrityTrailer(path), passes ? PassedText : FailedText);
    }

    void shortAndForeignFilesFail_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // One byte too short to hold the 64-byte seal.
        QTest::newRow("63 bytes") << QByteArray(63, 'x');
        // 64 bytes can only hold a seal of nothing.
        QTest::newRow("64 bytes, length 0") << QByteArray(32, 'd') + Trailer(0);
        // The trailer claims one payload byte, but digest and trailer already fill the file.
        QTest::newRow("64 bytes, length 1") << QByteArray(32, 'd') + Trailer(1);
        QTest::newRow("a plain recording") << Payload(4096, 7);
    }

    void shortAndForeignFilesFail()
    {
        QFETCH(QByteArray, bytes);
        const QString path = PathOf(QStringLiteral("foreign.mp4"));
        QVERIFY(WriteAll(path, bytes));
        bool passed = true;
        QCOMPARE(VerifyIntegrityTrailer(path, &passed), FailedText);
        QVERIFY(!passed);
    }

    // A file that cannot be opened counts as failed, with the failure text; the empty text is kept
    // for an interrupted check.
    void missingFileFails()
    {
        bool passed = true;
        QCOMPARE(VerifyIntegrityTrailer(PathOf(QStringLiteral("none.dav")), &passed), FailedText);
        QVERIFY(!passed);
    }

    void writerAndCheckerAgree_data()
    {
        QTest::addColumn<int>("size");
        // The sizes lie around the 64 bytes of the seal and around the 1 MiB read; the last needs
        // three full reads and one of 17 bytes.
        for (int size : {1, 63, 64, 1024 * 1024 - 1, 1024 * 1024, 1024 * 1024 + 1, 3 * 1024 * 1024 + 17})
            QTest::addRow("%d bytes", size) << size;
    }

    void writerAndCheckerAgree()
    {
        QFETCH(int, size);
        const QByteArray payload = Payload(size, quint32(size));
        const QString path = Sealed(PathOf(QStringLiteral("agree.avi")), payload);
        QVERIFY(!path.isEmpty());
        const QByteArray all = ReadAll(path);
        QCOMPARE(all.size(), size + 64);
        QCOMPARE(all.left(size), payload);
        QCOMPARE(all.mid(size, 32), VideoIntegrity::Digest(payload));
        // The digest computed by reading the file must equal the one computed in memory, although
        // the file goes on after the payload with the seal.
        QCOMPARE(VideoIntegrity::DigestOfFile(path, size), VideoIntegrity::Digest(payload));
        QCOMPARE(all.mid(size + 32), Trailer(size));
        bool passed = false;
        QCOMPARE(VerifyIntegrityTrailer(path, &passed), PassedText);
        QVERIFY(passed);
    }

    // The constant goes into the hash only: not into the file, not into the debug log.
    void constantStaysInside()
    {
        // Static because a message handler is a plain function pointer: the lambda cannot capture
        // and reaches only static data.
        static QStringList messages;
        messages.clear();
        // Turns on debug output for all logging categories, so that what the code logs at that
        // level is collected too.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { messages << m; });
        const QByteArray payload("p");
        const QString path = Sealed(PathOf(QStringLiteral("tiny.dav")), payload);
        QVERIFY(!path.isEmpty());
        const QString changed = PathOf(QStringLiteral("tiny-changed.dav"));
        QByteArray bytes = ReadAll(path);
        bytes[0] = 'q';
        QVERIFY(WriteAll(changed, bytes));
        // The results do not matter here; the calls are made for what they log, once for a good
        // file and once for a changed one.
        VerifyIntegrityTrailer(path);
        VerifyIntegrityTrailer(changed);
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(!messages.isEmpty()); // the failure was logged
        // Which 22 bytes the constant is stays unknown here, but the digest of one payload byte
        // and any 22-byte tail of it can be searched for: find the constant as the 22 bytes that
        // complete the stored digest, among every 22-byte window of the file and of the log.
        const QByteArray digest = ReadAll(path).mid(1, 32);
        const QByteArray file = ReadAll(path);
        // The file has 1 + 64 = 65 bytes, which gives 44 windows, starting at 0 to 43.
        for (int at = 0; at + 22 <= file.size(); ++at)
            QVERIFY(KelSHA256(payload + file.mid(at, 22)) != digest);
        for (const QString& m : messages) {
            const QByteArray text = m.toLatin1();
            for (int at = 0; at + 22 <= text.size(); ++at)
                QVERIFY2(KelSHA256(payload + text.mid(at, 22)) != digest, qPrintable(m));
        }
    }

    void interruptedCheckGivesNothing()
    {
        // Holds the thread back until the interruption is requested. Without it the check of this
        // small file could finish first. The request comes after start(), because it has no effect
        // on a thread that is not running.
        QSemaphore go;
        QString result = QStringLiteral("unset");
        bool passed = true;
        std::unique_ptr<QThread> t(QThread::create([&] {
            go.acquire();
            result = VerifyIntegrityTrailer(m_sealed, &passed, QThread::currentThread());
        }));
        t->start();
        t->requestInterruption();
        go.release();
        // The thread writes result and passed, so they may be read only after wait() has returned.
        QVERIFY(t->wait(60000));
        QVERIFY(result.isNull() || result.isEmpty());
        QVERIFY(!passed);
    }

    void addingFiles()
    {
        TamperVerificationDialog d;
        QStringList paths;
        for (int i = 0; i < 35; ++i) {
            // The content does not matter, since adding a file does not check its seal.
            paths << PathOf(QStringLiteral("rec%1.mp4").arg(i));
            QVERIFY(WriteAll(paths.last(), "x"));
        }
        // The same file twice, once through a relative path: one row and no message.
        const QString relative = QDir::current().relativeFilePath(paths.at(0));
        QCOMPARE(Add(d, {paths.at(0), relative}), QStringList());
        QCOMPARE(Paths(FileTable(d)), QStringList{paths.at(0)});
        QTableWidgetItem* first = FileTable(d)->item(0, 0);
        QCOMPARE(first->text(), QStringLiteral("rec0.mp4"));
        QCOMPARE(first->toolTip(), paths.at(0));
        // 35 files: the first 30 are kept (the listed one stays once) and one message is shown.
        QCOMPARE(Add(d, paths), QStringList{QStringLiteral("K12023_EncryptRecording_UpFile")});
        // rec0 was listed already, so 29 new files fill the table and rec30 to rec34 are left out.
        QCOMPARE(Paths(FileTable(d)), paths.mid(0, 30));
        // A full table still takes nothing, and a listed file is still no refusal.
        QCOMPARE(Add(d, {paths.at(3)}), QStringList());
        QCOMPARE(Add(d, {paths.at(33)}), QStringList{QStringLiteral("K12023_EncryptRecording_UpFile")});
        QCOMPARE(FileTable(d)->rowCount(), 30);
    }

    void startWithoutFiles()
    {
        TamperVerificationDialog d;
        // A start without files shows a message, starts no check and makes no result rows.
        QCOMPARE(WithMessages([&] { Button(d, "btnTamperStart")->click(); }),
                 QStringList{QStringLiteral("K11989_EncryptRecording_AddOneFile")});
        QVERIFY(!d.IsVerifying());
        QCOMPARE(ResultTable(d)->rowCount(), 0);
    }

    void checkShowsPassedAndFailedRows()
    {
        const QString changed = PathOf(QStringLiteral("copy-changed.dav"));
        QByteArray bytes = ReadAll(m_sealed);
        // Ten bytes before the payload's end lies in the second read; adding 1 always changes the
        // byte.
        bytes[PayloadSize - 10] = char(bytes[PayloadSize - 10] + 1);
        QVERIFY(WriteAll(changed, bytes));
        TamperVerificationDialog d;
        d.show();
        // The third file is never created: the table accepts its path, and the check then reports
        // it as failed.
        Add(d, {m_sealed, changed, PathOf(QStringLiteral("gone.avi"))});
        Button(d, "btnTamperStart")->click();
        // No event loop runs between the click and these checks, so a result queued from the
        // worker thread cannot have changed the rows yet.
        QVERIFY(d.IsVerifying());
        QVERIFY(!FileTable(d)->isEnabled());
        QVERIFY(!Button(d, "btnTamperAdd")->isEnabled());
        QVERIFY(!Button(d, "btnTamperRemove")->isEnabled());
        QVERIFY(!Button(d, "btnTamperStart")->isEnabled());
        QCOMPARE(Button(d, "btnTamperStart")->text(), VerifyingText);
        QTableWidget* results = ResultTable(d);
        QCOMPARE(results->rowCount(), 3);
        QCOMPARE(results->item(1, 0)->text(), QStringLiteral("copy-changed.dav"));
        QCOMPARE(results->item(1, 0)->toolTip(), changed);
        QTRY_VERIFY_WITH_TIMEOUT(!d.IsVerifying(), 60000);
        QVERIFY(Button(d, "btnTamperStart")->isEnabled());
        QVERIFY(FileTable(d)->isEnabled());
        QCOMPARE(Button(d, "btnTamperStart")->text(), StartText);
        // The user role of the result cell holds the state apart from the translated text: 0
        // without a result, 1 passed, 2 failed.
        const QList<QPair<QString, int>> expected{{PassedText, 1}, {FailedText, 2}, {FailedText, 2}};
        for (int row = 0; row < 3; ++row) {
            QTableWidgetItem* cell = results->item(row, 1);
            QCOMPARE(cell->text(), expected.at(row).first);
            QCOMPARE(cell->data(Qt::UserRole).toInt(), expected.at(row).second);
            QCOMPARE(cell->foreground().color(), row == 0 ? QColor(109, 207, 91) : QColor(240, 91, 91));
        }
        // A second start begins the result table anew.
        Button(d, "btnTamperStart")->click();
        // Three rows and not six: the old rows are replaced, and their state is back to 0.
        QCOMPARE(results->rowCount(), 3);
        QCOMPARE(results->item(0, 1)->data(Qt::UserRole).toInt(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!d.IsVerifying(), 60000);
    }

    void removingRows()
    {
        TamperVerificationDialog d;
        QStringList paths;
        for (int i = 0; i < 8; ++i) {
            paths << PathOf(QStringLiteral("rm%1.dav").arg(i));
            // Five bytes cannot hold a seal, so these files fail quickly; only the rows matter
            // here.
            QVERIFY(WriteAll(paths.last(), "short"));
        }
        Add(d, paths.mid(0, 6));
        Button(d, "btnTamperStart")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!d.IsVerifying(), 60000);
        // Selects whole rows through the selection model, adding to the selection as a Ctrl click
        // would; the old selection is cleared first.
        auto select = [&](std::initializer_list<int> rows) {
            FileTable(d)->clearSelection();
            for (int row : rows)
                FileTable(d)->selectionModel()->select(FileTable(d)->model()->index(row, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        };
        // Two rows apart from each other: once row 2 is gone, the old row 5 is row 4, so a removal
        // going upwards by the old numbers would take the wrong one.
        select({2, 5});
        Button(d, "btnTamperRemove")->click();
        const QStringList left{paths[0], paths[1], paths[3], paths[4]};
        QCOMPARE(Paths(FileTable(d)), left);
        QCOMPARE(Paths(ResultTable(d)).size(), 4);
        for (int row = 0; row < 4; ++row)
            QCOMPARE(ResultTable(d)->item(row, 0)->toolTip(), left.at(row));
        // Rows added after the check have no result row: those are skipped.
        Add(d, paths.mid(6));
        // The file table now holds rm0, rm1, rm3, rm4, rm6 and rm7, so rows 1 and 5 are rm1 and
        // rm7. Only rm1 has a result row, which leaves three of the four.
        select({1, 5});
        Button(d, "btnTamperRemove")->click();
        QCOMPARE(Paths(FileTable(d)), (QStringList{paths[0], paths[3], paths[4], paths[6]}));
        QCOMPARE(ResultTable(d)->rowCount(), 3);
        QCOMPARE(ResultTable(d)->item(1, 0)->toolTip(), paths[3]);
    }

    void closeDuringCheck_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("close button") << 0;
        QTest::newRow("Escape") << 1;
    }

    void closeDuringCheck()
    {
        QFETCH(int, how);
        const QString endless = Endless(PathOf(QStringLiteral("endless.dav")));
        QVERIFY(!endless.isEmpty());
        TamperVerificationDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The endless file comes first, so the check is surely still busy with it when the dialog
        // closes, and the sealed one is still waiting.
        Add(d, {endless, m_sealed});
        Button(d, "btnTamperStart")->click();
        auto* worker = d.findChild<TamperVerificationWorker*>();
        QVERIFY(worker);
        // The spy is set up while the endless file is being checked, so it misses no result.
        QSignalSpy results(worker, &TamperVerificationWorker::fileVerified);
        QTest::qWait(50);
        if (how == 0)
            Button(d, "btnClose")->click();
        else
            QTest::keyClick(&d, Qt::Key_Escape);
        // Closing hides the dialog and empties both tables at once, without waiting for the
        // worker.
        QVERIFY(!d.isVisible());
        QCOMPARE(FileTable(d)->rowCount(), 0);
        QCOMPARE(ResultTable(d)->rowCount(), 0);
        // Until the worker has stopped the controls stay disabled and say so.
        QVERIFY(d.IsVerifying());
        QVERIFY(!Button(d, "btnTamperStart")->isEnabled());
        QVERIFY(!Button(d, "btnTamperAdd")->isEnabled());
        QCOMPARE(Button(d, "btnTamperStart")->text(), VerifyingText);
        // Hashing the whole hole would take far longer than this wait.
        QTRY_VERIFY_WITH_TIMEOUT(!d.IsVerifying(), 60000);
        QVERIFY(Button(d, "btnTamperStart")->isEnabled());
        QCOMPARE(Button(d, "btnTamperStart")->text(), StartText);
        QCOMPARE(results.count(), 0); // the stopped file reports nothing, the next one is not checked
        d.show();
        QCOMPARE(FileTable(d)->rowCount(), 0);
        QCOMPARE(ResultTable(d)->rowCount(), 0);
    }

    void destroyDuringCheck()
    {
        const QString endless = Endless(PathOf(QStringLiteral("endless2.dav")));
        auto* d = new TamperVerificationDialog;
        Add(*d, {endless});
        Button(*d, "btnTamperStart")->click();
        // A QPointer turns null when its object is destroyed, which shows below that the dialog
        // took its worker along.
        QPointer<TamperVerificationWorker> worker = d->findChild<TamperVerificationWorker*>();
        QVERIFY(worker && worker->isRunning());
        delete d; // waits for the worker: no thread is destroyed while it runs
        QVERIFY(worker.isNull());
    }

    void languageChangeDuringCheck()
    {
        const QString endless = Endless(PathOf(QStringLiteral("endless3.dav")));
        TamperVerificationDialog d;
        d.show();
        // The sealed file gives a finished row and the endless one a row still in progress, so
        // both kinds of text are seen changing language.
        Add(d, {m_sealed, endless});
        Button(d, "btnTamperStart")->click();
        QTableWidget* results = ResultTable(d);
        QTRY_COMPARE_WITH_TIMEOUT(results->item(0, 1)->data(Qt::UserRole).toInt(), 1, 60000);
        MarkingTranslator marks;
        QVERIFY(QCoreApplication::installTranslator(&marks));
        // The windows hear of the new language through posted events, so the title is polled until
        // it has changed.
        QTRY_COMPARE(d.windowTitle(), QStringLiteral("de:K11983_EncryptRecording_TamperVerification"));
        QCOMPARE(results->item(0, 1)->text(), QStringLiteral("de:") + PassedText);
        QCOMPARE(results->item(1, 1)->text(), QStringLiteral("de:") + VerifyingText);
        QCOMPARE(Button(d, "btnTamperStart")->text(), QStringLiteral("de:") + VerifyingText);
        QCOMPARE(results->horizontalHeaderItem(1)->text(), QStringLiteral("de:K9921_Result"));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("tamperVerificationTitleText"))->text(),
                 QStringLiteral("de:K11983_EncryptRecording_TamperVerification"));
        // Closing stops the endless check; the button must then show its start text in the
        // language now installed.
        d.close();
        QTRY_VERIFY_WITH_TIMEOUT(!d.IsVerifying(), 60000);
        QCOMPARE(Button(d, "btnTamperStart")->text(), QStringLiteral("de:") + StartText);
        // Removing a translator announces a language change as well, so the button returns to the
        // bare key.
        QCoreApplication::removeTranslator(&marks);
        QTRY_COMPARE(Button(d, "btnTamperStart")->text(), StartText);
    }

    void clickBelowLastRowKeepsSelection()
    {
        TamperVerificationDialog d;
        const QString other = PathOf(QStringLiteral("other.mp4"));
        QVERIFY(WriteAll(other, "x"));
        Add(d, {m_sealed, other});
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTableWidget* table = FileTable(d);
        // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and
        // not to the table.
        const QRect second = table->visualRect(table->model()->index(1, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        // Three pixels above the viewport's lower edge lies empty space below the two rows.
        // Extended selection would normally be cleared by a click there.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(second.center().x(), table->viewport()->height() - 3));
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(table->selectionModel()->selectedRows().first().row(), 1);
    }

    void dialogLayout()
    {
        TamperVerificationDialog d;
        QVERIFY(d.isModal());
        QVERIFY(d.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(d.size(), QSize(1020, 420));
        QCOMPARE(d.minimumSize(), QSize(820, 330));
        QCOMPARE(d.windowTitle(), QStringLiteral("K11983_EncryptRecording_TamperVerification"));
        QCOMPARE(Button(d, "btnTamperStart")->text(), StartText);
        QCOMPARE(Button(d, "btnTamperAdd")->toolTip(), QStringLiteral("add"));
        QCOMPARE(Button(d, "btnTamperRemove")->toolTip(), QStringLiteral("delete"));
        QCOMPARE(d.findChild<QLabel*>(QStringLiteral("tamperSelectFileInfo"))->toolTip(),
                 QStringLiteral("K12022_EncryptRecording_Limitation"));
        QCOMPARE(FileTable(d)->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(FileTable(d)->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(qobject_cast<NoFocusRectDelegate*>(ResultTable(d)->itemDelegate()));
        QCOMPARE(ResultTable(d)->horizontalHeaderItem(0)->text(), QStringLiteral("file_name"));
        QVERIFY(ResultTable(d)->verticalHeader()->isHidden());
        // Dragging by the title bar moves the window by the pointer's way.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QWidget* bar = d.findChild<QWidget*>(QStringLiteral("tamperVerificationTitle"));
        // The position is taken before the press, as the point from which the move is measured.
        const QPoint start = d.frameGeometry().topLeft();
        const QPoint grab = bar->mapToGlobal(QPoint(300, 10));
        // The events are built by hand so that the global positions are exact. The press grabs the
        // bar at (300, 10) and the move ends 40 to the right and 20 down, so the window has to
        // shift by just that.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 10), grab, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        // A move event has no button of its own; the held left button appears only in the set of
        // pressed buttons.
        QMouseEvent move(QEvent::MouseMove, QPointF(340, 30), grab + QPoint(40, 20), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QCOMPARE(d.frameGeometry().topLeft(), start + QPoint(40, 20));
    }
};

QTEST_MAIN(TestPlayerIntegrity)
#include "tst_player_integrity.moc"
