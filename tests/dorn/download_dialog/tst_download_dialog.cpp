/*
 * Tests the download dialog, its rows and its queue handling against two kinds of engine. Most
 * tests take a dialog from NewDialog, whose transfer calls go to a FakeEngine, fill the task list
 * with Queue, then emit a row signal or send a timer event with Poll and compare names, states,
 * order marks and recorded calls. The end-to-end tests build a plain dialog and wait for real
 * transfers from a simulated device or a local clip. Both kinds share the DownloadRecManager
 * singleton, so cleanup releases it after each test, and initTestCase must first have set its
 * handle provider, settings and clip.
 */
#include "download/DornPlayer.h"
#include "download/DownLoadDialog.h"
#include "download/DownLoadItemWidget.h"
#include "download/DownloadRecManager.h"
#include "../ShippedPictures.h"

#include <KelCore/KelDevice.h>
#include <KelCore/KelDownload.h>
#include <Platform/PlatformHooks.h>
#include <SightInfra/AutoFitButton.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/VideoIntegrity.h>
#include <TestVideo.h>
#include <test/DeviceWorldTest.h>
#include <test/DornTestStore.h>

#include <DeviceSimulator.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimerEvent>
#include <QTranslator>
#include <QResource>
#include <QPainter>
#include <QSettings>
#include <QtEndian>
#include <QtTest>

#include <zip.h>

#include <map>
#include <memory>
#include "dorn/TextsWhole.h"

namespace {

// Upper bound for the QTRY waits. They return as soon as their condition holds, so a large value
// costs time only when a test is about to fail.
constexpr int WaitMs = 60000;

// Looks the key up in the row class's own translation context. With no translator installed it
// returns the key itself, so expected and displayed texts agree in either case.
QString Tr(const char* key)
{
    return QCoreApplication::translate("DownLoadItemWidget", key);
}

// The row must have a QLabel with this object name, because the pointer is used at once.
QString SpeedLabel(const DownLoadItemWidget* row)
{
    return row->findChild<QLabel*>(QStringLiteral("label_speed"))->text();
}

// Asks isHidden and not isVisible: most tests never show the dialog, and every child of an unshown
// window counts as not visible. isHidden reports the widget's own hide state, which is what a row
// sets.
bool Shown(const DownLoadItemWidget* row, const char* name)
{
    return !row->findChild<QWidget*>(QString::fromLatin1(name))->isHidden();
}

// Joins the rows' file names in list order, so a whole queue order can be compared as one string
// such as "T1.mp4 T2.mp4".
QString Names(const QList<DownLoadItemWidget*>& rows)
{
    QStringList out;
    for (const DownLoadItemWidget* r : rows)
        out << QString::fromLocal8Bit(r->GetTaskName());
    return out.join(QLatin1Char(' '));
}

// One digit per row in list order: 0 waiting, 1 downloading, 2 finished, 3 failed. "210" is a
// finished row, then a running one, then a waiting one.
QString States(const QList<DownLoadItemWidget*>& rows)
{
    QString out;
    for (const DownLoadItemWidget* r : rows)
        out += QString::number(r->GetState());
    return out;
}

// Which rows show their order buttons: "-" hidden, "o" shown.
QString OrderMarks(const QList<DownLoadItemWidget*>& rows)
{
    QString out;
    // The up button alone stands for the row's pair of order buttons.
    for (const DownLoadItemWidget* r : rows)
        out += Shown(r, "m_btnOrderUp") ? QLatin1Char('o') : QLatin1Char('-');
    return out;
}

// The engine's task of that name (names are unique in the fake's queues).
DownloadTask* ByName(const QByteArray& name)
{
    DownloadRecManager::TaskList* list = DownloadRecManager::GetInstance()->GetTaskList();
    // The manager hands out a null list once the last task is gone, as deleteTheOnlyRow and
    // clearAll check, so an emptied queue must be handled here.
    if (!list)
        return nullptr;
    for (DownloadTask* t : *list)
        if (t->SaveName() == name)
            return t;
    // Null is a useful answer too: tests use it to prove that a removed row also took its task out
    // of the engine.
    return nullptr;
}

// The name of the engine's task with that id.
QByteArray NameOf(int64_t id)
{
    const DownloadTask* t = DownloadRecManager::GetInstance()->FindTask(0, 0, id);
    // An id that is no longer queued gives an empty name, so the fake can still record the call.
    return t ? t->SaveName() : QByteArray();
}

// Stand-in for the engine's transfer calls: records the calls and answers as told.
struct FakeEngine
{
    // One scripted reply to a progress call, written in braces in the order rc, status, percent,
    // downloaded. {0, 0x20, 100, 1000} is the reply on which the dialog finishes a row; the
    // defaults describe a successful poll without any movement.
    struct Answer
    {
        int rc = 0;
        int status = 0;
        int percent = 0;
        uint64_t downloaded = 0;
    };
    std::map<QByteArray, Answer> answers; // by task name
    QStringList calls;                    // "start T2", "stop T1 3"
    // Result of each start call. Anything but 0 also marks the task as failed.
    int startRc = 0;
    // Counts progress calls, so a test can prove that a timer event did not reach the engine.
    int polls = 0;

    // The lambdas capture this, so the fake must outlive the dialog that holds them and stay at
    // the same address. Being a member of the test object, m_fake meets both conditions.
    DownLoadDialog::EngineCalls Calls()
    {
        DownLoadDialog::EngineCalls c;
        c.progress = [this](int, unsigned, int& status, int& percent, uint32_t& bitrate, uint64_t& downloaded,
                            uint64_t& total, uint64_t& left, int64_t id) {
            ++polls;
            // A task without a scripted answer gets a default one inserted here, so it reports
            // success and stands still.
            const Answer a = answers[NameOf(id)];
            status = a.status;
            percent = a.percent;
            // 819200 bits per second, which the row would show as 100.00Kb/s by the rules rowTexts
            // checks: 819200 / 8 / 1024 = 100.
            bitrate = 8192 * 100;
            downloaded = a.downloaded;
            // Matches the length of 1000 that Queue gives each task.
            total = 1000;
            left = 5;
            return a.rc;
        };
        c.start = [this](int, unsigned, const char*, const char*, int64_t id) {
            calls << QStringLiteral("start %1").arg(QString::fromLocal8Bit(NameOf(id)));
            // The outcome goes into the task record as well as the return code, because tests read
            // the record back, as failedStartShowsRetry does with the failed state.
            if (DownloadTask* t = DownloadRecManager::GetInstance()->FindTask(0, 0, id))
                t->state = startRc == 0 ? DownloadTask::Downloading : DownloadTask::Failed;
            return startRc;
        };
        // The dialog chooses the state the task ends in, and it is recorded with the call: 2 after
        // a finished transfer, 3 after a cancel or an error, 0 when a stalled task goes back to
        // waiting.
        c.stop = [this](int, unsigned, int64_t id, int finalState) {
            calls << QStringLiteral("stop %1 %2").arg(QString::fromLocal8Bit(NameOf(id))).arg(finalState);
            if (DownloadTask* t = DownloadRecManager::GetInstance()->FindTask(0, 0, id))
                t->state = finalState;
            return 0;
        };
        return c;
    }
};

// Whether the file is a recording sealed exactly once: the payload, its digest and one trailer.
bool SealedOnce(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = f.readAll();
    // Expected layout: payload, 32 bytes of digest, then a 32-byte trailer that begins with the
    // marker. The minimum of 96 leaves at least 32 payload bytes, enough for the check for an
    // inner trailer at the end.
    if (all.size() < 64 + 32 || !all.right(32).startsWith("VMSWM001"))
        return false;
    // The last 8 bytes of the trailer hold the payload length. For a payload of 1000 the file has
    // 1064 bytes, the digest starts at 1000, the trailer at 1032 and this number at 1056.
    const qint64 payload = qFromLittleEndian<qint64>(all.constData() + all.size() - 8);
    // Must come before the payload is cut out: equality rules out a negative or oversized length
    // read from a damaged file.
    if (payload + 64 != all.size())
        return false;
    const QByteArray body = all.left(int(payload));
    // A file sealed twice still passes the digest test, since the outer seal covers the inner one.
    // It is caught by the second half, because its payload would itself end in a trailer.
    return all.mid(int(payload), 32) == VideoIntegrity::Digest(body) && !body.right(32).startsWith("VMSWM001");
}

// The names stored in a zip archive, read with its password.
QStringList ZipNames(const QString& path, const char* password)
{
    QStringList names;
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    // An archive that cannot be opened gives an empty list, which then fails the caller's
    // comparison.
    if (!za)
        return names;
    zip_set_default_password(za, password);
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    // Closes the archive without writing anything back.
    zip_discard(za);
    return names;
}

// Runs one poll of a row at once by sending the dialog the timer event it would get for that row,
// whose timer id is kept in the list item. sendEvent is synchronous and needs no event loop, so a
// test controls the exact number of polls.
void Poll(DownLoadDialog& dlg, const DownLoadItemWidget* row)
{
    QTimerEvent event(row->GetListItem()->data(Qt::UserRole).toInt());
    QCoreApplication::sendEvent(&dlg, &event);
}

} // namespace

// QtTest runs each private slot as a test, except initTestCase, cleanup and the _data slots, which
// supply the rows for the test of the same name. The members live for the whole run, so anything a
// test changes in them carries over unless it is reset.
class TestDownloadDialog : public QObject
{
    Q_OBJECT

private:
    // Must stay open for as long as the manager may ask for its handle, since the provider set in
    // initTestCase keeps a plain copy of that handle.
    std::unique_ptr<DornTestStore> m_store;
    // Holds the clip, the ini files and most target folders, and is deleted with its content at
    // the end of the run.
    QTemporaryDir m_dir;
    // The one fake behind the dialogs from NewDialog, which resets it on each call.
    FakeEngine m_fake;
    QString m_clip;   // a 4 s local recording
    QString m_custom; // customisation with video encryption on

    // Queues the local recording the way a playback cell queues a clip: its name given, in a
    // password batch when a password is given, started when nothing runs, then announced.
    void QueueClip(DownLoadDialog& dlg, const QByteArray& dst, const QString& password = QString())
    {
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        // Batch 0 means the clip belongs to no password batch.
        int64_t batch = 0;
        if (!password.isEmpty()) {
            batch = e->AddEncryptGroup(dst.constData(), password);
            // A failing check in a helper leaves just the helper. The calling test runs on and has
            // to notice the missing row itself.
            QVERIFY(batch > 0);
        }
        CKelFileDescList list(true);
        auto* d = new CKelFileDesc;
        d->SetUri(CKelString("filer://local/type=rec&format=mp4&filename=" + m_clip.toLocal8Bit()));
        CKelTime start, end;
        start.SetTimeMS(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)).toMSecsSinceEpoch());
        // Four seconds, the length of the local clip.
        end.SetTimeMS(start.GetTimeMS() + 4000);
        d->SetTimeS(start);
        d->SetTimeE(end);
        list.Add(d);
        QCOMPARE(e->AddTask(&list, 0, 0, 3, 1, batch), 0);
        // One transfer at a time: a clip queued while another runs is left waiting, and the dialog
        // has to start it when the first one ends. sameClipTwiceGivesTwoSealedFiles depends on
        // this.
        if (!e->HasRunningTask())
            QCOMPARE(e->StartDown(0, 0, dst.constData(), "", {}), 0);
        // Comes last, because the dialog can show a task only after it has been added to the
        // engine's list.
        dlg.slotDownloadStar(0, 0, dst.constData(), "");
    }

    // Creates the folder and writes the destination string that points to it into dst, which must
    // not be null. Returns the plain path for looking at the results.
    QString Folder(const QString& name, QByteArray* dst)
    {
        const QString folder = m_dir.filePath(name);
        QDir().mkpath(folder);
        *dst = "filew://local/type=rec&format=mp4&merge=true&pathname=" + folder.toLocal8Bit();
        return folder;
    }

    // Queues tasks named T1.. of sizes 1000 as a source does, the first started when started is
    // true (state 5), and hands them to the dialog.
    void Queue(DownLoadDialog& dlg, int n, bool started, int devId = 0, const QByteArray& dst = "pathname=/tmp",
               const QList<QByteArray>& names = {})
    {
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        // Never reset, so each task of the whole run has a source name of its own.
        static int uri = 0;
        // Index of the first task this call adds; a null list counts as empty. Numbering goes on
        // from there: after two queued tasks the next call names its tasks T3.mp4 and T4.mp4.
        const int first = e->GetTaskList() ? int(e->GetTaskList()->size()) : 0;
        for (int i = 0; i < n; ++i) {
            CKelFileDescList list(true);
            auto* d = new CKelFileDesc;
            d->SetUri(CKelString(QByteArray("filer://local/type=rec&format=mp4&filename=/none/") + QByteArray::number(++uri)));
            d->SetLength(1000);
            list.Add(d);
            QCOMPARE(e->AddTask(&list, devId, 0, 3, 0, 0), 0);
            // The task just added is the last in the list. It is named here, before the dialog
            // hears of it, so that its row shows the chosen name.
            e->GetTaskList()->back()->SetSaveName(i < names.size() ? names[i]
                                                                   : "T" + QByteArray::number(first + i + 1) + ".mp4");
        }
        // Marks the first task of this call, not of the whole queue. It has to happen before the
        // dialog is told, which then shows the row as downloading (state 1).
        if (started)
            e->GetTaskList()->at(size_t(first))->state = DownloadTask::AddedStarted;
        // keyChangeReachesEveryRowOfTheDevice looks for this key again on the rows that must not
        // change.
        dlg.slotDownloadStar(devId, 0, dst.constData(), "key-1");
    }

    // A dialog with the fake engine calls.
    std::unique_ptr<DownLoadDialog> NewDialog()
    {
        auto dlg = std::make_unique<DownLoadDialog>();
        // Clears answers and calls left by an earlier test. Assigning in place keeps the address
        // the lambdas capture. Use one such dialog at a time, since a second call would wipe the
        // answers of the first.
        m_fake = FakeEngine();
        dlg->SetEngineCalls(m_fake.Calls());
        return dlg;
    }

    // A channel's recording queued as a playback cell does: added, started, then announced.
    struct Recording
    {
        // Kept so that the test can take the device offline or remove it later by its address and
        // port.
        KelWorldDevice device;
        QString folder;
        QByteArray dst;
    };

    // Puts a device with one recording on the simulator and queues that recording. If a step
    // fails, it returns early before telling the dialog, so the caller's check for exactly one row
    // fails.
    Recording QueueRecording(DownLoadDialog& dlg, int seconds, int rate)
    {
        static int n = 0;
        Recording r;
        r.device.name = QStringLiteral("Cam");
        r.device.port = DeviceWorldTest::FreePort();
        r.device.password = QStringLiteral("secret-1");
        r.device.subWidth = 320;
        r.device.subHeight = 180;
        // Rounds the present time down to a full minute and goes back one more hour per call, so
        // short recordings of different calls lie in the past and never overlap. At second 10000
        // the first call gives 9960 - 3600 = 6360.
        const qint64 base = QDateTime::currentSecsSinceEpoch() / 60 * 60 - 3600 * (++n);
        KelWorldChannel ch(QStringLiteral("Ch1"));
        ch.recordings = {{base, base + seconds, KelWorldRecordType::Schedule}};
        r.device.channels.append(ch);
        if (DeviceWorldTest::AddDevice(r.device) != 0)
            return r;
        const QString url = KelDevicePlaybackUrl(
            DeviceWorldTest::Simulator()->PlaybackUrl(r.device.address, r.device.port, 0, 1, base, base + seconds),
            base, base + seconds, rate);
        CKelFileDescList list(true);
        auto* d = new CKelFileDesc;
        d->SetUri(CKelString(url.toUtf8()));
        CKelTime s, e;
        s.SetTimeMS(base * 1000);
        e.SetTimeMS((base + seconds) * 1000);
        d->SetTimeS(s);
        d->SetTimeE(e);
        list.Add(d);
        // Uses the counter already raised above, so each call has its own folder: e2e1, then e2e2.
        r.folder = m_dir.filePath(QStringLiteral("e2e%1").arg(n));
        QDir().mkpath(r.folder);
        r.dst = "filew://local/type=rec&format=mp4&pathname=" + r.folder.toLocal8Bit();
        DownloadRecManager* engine = DownloadRecManager::GetInstance();
        if (engine->AddTask(&list, 0, 0, 3, 0, 0) != 0)
            return r;
        if (!engine->HasRunningTask() && engine->StartDown(0, 0, r.dst.constData(), nullptr, 0) != 0)
            return r;
        // The rows are made from tasks already in the engine, so this follows the adding and the
        // starting.
        dlg.slotDownloadStar(0, 0, r.dst.constData(), "");
        return r;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_store = std::make_unique<DornTestStore>();
        QVERIFY(m_store->ok());
        DORN_HANDLE h = m_store->h;
        // Has to be in place before a test first uses the manager. It captures the handle by
        // value, so the provider does not depend on this function's locals.
        DownloadRecManager::SetServerHandleProvider([h] { return h; });
        // No test writes plain.ini, so the setting that custom.ini turns on keeps its default
        // here.
        DownloadRecManager::SetCustomizationFile(m_dir.filePath(QStringLiteral("plain.ini")));
        INFRA::NotifierManager::instance()->SetShowMs(50);
        // A device gone mid-transfer is noticed within seconds.
        KelCoreSettings settings = KelCoreGetSettings();
        settings.openTimeoutMs = 3000;
        settings.readTimeoutMs = 3000;
        KelCoreSetSettings(settings);
        m_clip = m_dir.filePath(QStringLiteral("clip.mp4"));
        TestVideoSpec spec;
        spec.path = m_clip;
        spec.codec = H264OrFallback();
        spec.frames = 100;
        QCOMPARE(WriteTestVideo(spec), 0);
        m_custom = m_dir.filePath(QStringLiteral("custom.ini"));
        QSettings custom(m_custom, QSettings::IniFormat);
        // The settings object writes its file at the latest when it is destroyed at the end of
        // this function, before the first test runs.
        custom.setValue(QStringLiteral("Feature/VideoEncryption"), 1);
    }

    // Runs after each test and each data row, also after a failed one, when the test's own dialog
    // is already gone.
    void cleanup()
    {
        if (DownloadRecManager* e = DownloadRecManager::Existing()) {
            if (auto* list = e->GetTaskList()) {
                for (DownloadTask* t : *list) {
                    // A test that failed halfway may leave a transfer open. It is stopped and
                    // closed before the manager is released, so that it cannot run on into the
                    // next test, and the pointer is nulled so nothing later uses the closed
                    // handle.
                    if (t->handle) {
                        KelDownloadStop(t->handle);
                        KelDownloadClose(t->handle);
                        t->handle = nullptr;
                    }
                }
            }
        }
        DownloadRecManager::ReleaseInstance();
        // Undoes the tests that switch video encryption on.
        DownloadRecManager::SetCustomizationFile(m_dir.filePath(QStringLiteral("plain.ini")));
        // The starter and the runner set by tests capture local variables of those tests by
        // reference, so they must not survive into the next one.
        Platform::SetProcessStarter({});
        DownLoadDialog::SetPlayerRunner({});
    }

    void rowTexts_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("code");
        QTest::addColumn<uint>("rate");
        QTest::addColumn<qulonglong>("done");
        QTest::addColumn<qulonglong>("total");
        QTest::addColumn<qulonglong>("left");
        QTest::addColumn<QString>("text");
        // Order of the parts: speed, bytes done, total size, time left. The rows fill it with one
        // four-argument call, which replaces the places in a single pass, so a percent sign in an
        // inserted text would not be taken for a place.
        const QString line = QStringLiteral("%1 - %2,") + Tr("K3556_TotalFileSize") + QStringLiteral(" %3,")
                             + Tr("K3555_FileSizeLeft") + QStringLiteral(" %4");
        auto row = [&](const char* name, int state, int code, uint r, qulonglong d, qulonglong t, qulonglong s, QString text) {
            QTest::newRow(name) << state << code << r << d << t << s << text;
        };
        // Values on the edge of a unit stay in the smaller one. 8388608 bits/s is exactly 1024
        // Kb/s and 1024 bytes is still B, while 1048577 bytes is one past the edge and becomes
        // 1.00Mb. 3601 seconds is just over an hour, so it counts in hours.
        row("speed at the Kb/s edge, an hour and a second", 1, 0, 8388608u, 1024, 1048577, 3601,
            line.arg(QStringLiteral("1024.00Kb/s"), QStringLiteral("1024.00B"), QStringLiteral("1.00Mb"),
                     QStringLiteral("1 ") + Tr("K3552_Hour")));
        // The other side of the same edges: one bit more gives Mb/s, 1025 bytes gives Kb, 1048576
        // bytes stays at 1024.00Kb, and exactly 3600 seconds is still 60 minutes.
        row("Mb/s, Kb, minutes", 1, 0, 8388609u, 1025, 1048576, 3600,
            line.arg(QStringLiteral("1.00Mb/s"), QStringLiteral("1.00Kb"), QStringLiteral("1024.00Kb"),
                     QStringLiteral("60 ") + Tr("K3583_Minutes")));
        // 61 seconds is the first value shown in minutes, with the singular word; 60 is still
        // shown in seconds, as the next row checks.
        row("B/s, one minute", 1, 0, 8192u, 0, 0, 61,
            line.arg(QStringLiteral("1024.00B/s"), QStringLiteral("0.00B"), QStringLiteral("0.00B"),
                     QStringLiteral("1 ") + Tr("K3553_Minute")));
        // 8 bits/s is one byte per second and is still shown in bits.
        row("b/s, seconds", 1, 0, 8u, 0, 0, 60,
            line.arg(QStringLiteral("8.00b/s"), QStringLiteral("0.00B"), QStringLiteral("0.00B"),
                     QStringLiteral("60 ") + Tr("K3582_Seconds")));
        row("hours, one second", 1, 0, 0u, 0, 0, 7200,
            line.arg(QStringLiteral("0.00b/s"), QStringLiteral("0.00B"), QStringLiteral("0.00B"),
                     QStringLiteral("2 ") + Tr("K3584_Hours")));
        row("one second", 1, 0, 0u, 0, 0, 1,
            line.arg(QStringLiteral("0.00b/s"), QStringLiteral("0.00B"), QStringLiteral("0.00B"),
                     QStringLiteral("1 ") + Tr("K3554_Second")));
        // A waiting row with an error code shows the code and its meaning behind the waiting text.
        row("waiting with a timeout", 0, -2, 0u, 0, 0, 0,
            Tr("K3557_Waiting") + QStringLiteral(" -2, ") + Tr("K8689_ConnectTimeout"));
        // Speed and sizes are given on purpose: a waiting row must ignore them.
        row("waiting", 0, 0, 5000u, 1, 2, 3, Tr("K3557_Waiting"));
        row("failed, no permission", 3, -45, 5000u, 1, 2, 3, QStringLiteral("-45, ") + Tr("K8686_ShareNoPermission"));
        // The row is in the downloading state, yet a code other than 0 replaces the whole speed
        // line. A code without a text of its own is called unknown.
        row("failed, unknown code", 1, -7, 5000u, 1, 2, 3, QStringLiteral("-7, ") + Tr("K3564_Unknown"));
        // The largest 32-bit rate is a special value that leaves the line empty.
        row("picture", 1, 0, 4294967295u, 1, 2, 3, QString());
    }

    void rowTexts()
    {
        QFETCH(int, state);
        QFETCH(int, code);
        QFETCH(uint, rate);
        QFETCH(qulonglong, done);
        QFETCH(qulonglong, total);
        QFETCH(qulonglong, left);
        QFETCH(QString, text);
        DownLoadItemWidget row;
        row.SetState(state);
        row.SetErrorCode(code);
        // Called last, since the text it produces depends on the state and the error code set
        // before it.
        row.SetProgressInfo(rate, done, total, left);
        QCOMPARE(SpeedLabel(&row), text);
    }

    void finishedRowOnlyFillsTheBar()
    {
        DownLoadItemWidget row;
        row.SetState(1);
        row.SetProgressInfo(800, 1, 2, 3);
        const QString before = SpeedLabel(&row);
        row.SetState(2);
        // Zeros would turn the line into 0.00b/s if a finished row still updated it. The text must
        // stay as it was and the bar must be full.
        row.SetProgressInfo(0, 0, 0, 0);
        QCOMPARE(row.findChild<QProgressBar*>()->value(), 100);
        QCOMPARE(SpeedLabel(&row), before);
    }

    void rowButtons_data()
    {
        QTest::addColumn<int>("state");
        // Cancel goes with a running or failed row, delete with a waiting or finished one. Retry
        // appears for a failed row alone.
        QTest::addColumn<QString>("shown"); // cancel, delete, play, show file, speed, retry
        QTest::newRow("waiting") << 0 << QStringLiteral("-x--x-");
        QTest::newRow("downloading") << 1 << QStringLiteral("x---x-");
        QTest::newRow("finished") << 2 << QStringLiteral("-xxx--");
        QTest::newRow("failed") << 3 << QStringLiteral("x---xx");
    }

    void rowButtons()
    {
        QFETCH(int, state);
        QFETCH(QString, shown);
        DownLoadItemWidget row;
        row.SetState(state);
        QString got;
        // The names must stay in the order given at the shown column, as the marks are compared by
        // position.
        for (const char* name : {"pushButton_cancel", "pushButton_deltask", "m_btnPlay", "m_btnShowFile", "label_speed",
                                 "m_btnDownloadRetry"})
            got += Shown(&row, name) ? QLatin1Char('x') : QLatin1Char('-');
        QCOMPARE(got, shown);
        // A state outside the four leaves every button as it was.
        row.SetState(9);
        // The unknown number is stored all the same, although it changes no button.
        QCOMPARE(row.GetState(), 9);
        QString after;
        for (const char* name : {"pushButton_cancel", "pushButton_deltask", "m_btnPlay", "m_btnShowFile", "label_speed",
                                 "m_btnDownloadRetry"})
            after += Shown(&row, name) ? QLatin1Char('x') : QLatin1Char('-');
        QCOMPARE(after, shown);
    }

    void packedAndBatchMarks()
    {
        DownLoadItemWidget row;
        auto* play = row.findChild<QAbstractButton*>(QStringLiteral("m_btnPlay"));
        row.SetEncryptMember(true);
        row.SetState(2);
        QVERIFY(!play->isEnabled());
        QCOMPARE(play->toolTip(), Tr("K11959_EncryptRecording_CannotPlay"));
        row.SetPacked(true);
        // Marking the row as packed takes the batch member mark away, so the two are never set
        // together here.
        QVERIFY(row.IsPacked() && !row.IsEncryptMember());
        QVERIFY(!play->isEnabled());
        QCOMPARE(play->toolTip(), Tr("K11959_EncryptRecording_CannotPlay"));
        // With the batch mark already cleared, removing the packed mark makes the file playable
        // again and brings back the normal tooltip.
        row.SetPacked(false);
        QVERIFY(play->isEnabled());
        QCOMPARE(play->toolTip(), Tr("K3533_Play"));
    }

    void rowButtonsAndMenuEmit()
    {
        DownLoadItemWidget row;
        QSignalSpy stop(&row, &DownLoadItemWidget::signal_stopDown);
        QSignalSpy retry(&row, &DownLoadItemWidget::signal_downloadretry);
        QSignalSpy top(&row, &DownLoadItemWidget::signal_quicktop);
        QSignalSpy clear(&row, &DownLoadItemWidget::signal_clear);
        row.findChild<QAbstractButton*>(QStringLiteral("pushButton_cancel"))->click();
        row.findChild<QAbstractButton*>(QStringLiteral("m_btnDownloadRetry"))->click();
        QAction other(QStringLiteral("x"));
        // The menu entry is recognised by its data, not its text. This one has no data and must
        // emit nothing, or one of the counts below would be 2.
        row.OnMenuTriggered(&other);
        QAction quick(QStringLiteral("q"));
        quick.setData(QStringLiteral("quicktop"));
        QAction all(QStringLiteral("c"));
        all.setData(QStringLiteral("clear"));
        row.OnMenuTriggered(&quick);
        row.OnMenuTriggered(&all);
        QCOMPARE(stop.count(), 1);
        QCOMPARE(retry.count(), 1);
        QCOMPARE(top.count(), 1);
        QCOMPARE(clear.count(), 1);
    }

    void longTextsAreCut()
    {
        DownLoadItemWidget row;
        const QByteArray longName(700, 'n');
        row.SetTaskName(longName.constData());
        // 511 of the 700 bytes are kept.
        QCOMPARE(QByteArray(row.GetTaskName()), longName.left(511));
        // A null name is ignored and the earlier one stays.
        row.SetTaskName(nullptr);
        QCOMPARE(QByteArray(row.GetTaskName()), longName.left(511));
    }

    void queueRows_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("states");
        QTest::addColumn<QString>("order");
        // The running row and the one right behind it have no order buttons, because the next
        // place is already settled. With nothing running, just the first row goes without.
        QTest::newRow("first started") << true << QStringLiteral("100") << QStringLiteral("--o");
        QTest::newRow("added while another runs") << false << QStringLiteral("000") << QStringLiteral("-oo");
    }

    void queueRows()
    {
        QFETCH(bool, started);
        QFETCH(QString, states);
        QFETCH(QString, order);
        auto dlg = NewDialog();
        QVERIFY(!dlg->findChild<QLabel*>(QStringLiteral("label_noTask"))->isHidden());
        Queue(*dlg, 3, started);
        QCOMPARE(States(dlg->Rows()), states);
        QCOMPARE(OrderMarks(dlg->Rows()), order);
        QVERIFY(dlg->findChild<QLabel*>(QStringLiteral("label_noTask"))->isHidden());
        QVERIFY(!dlg->List()->isHidden());
        const DownloadRecManager::TaskList& tasks = *DownloadRecManager::GetInstance()->GetTaskList();
        for (int i = 0; i < 3; ++i) {
            // The flag in the task has to match what the row shows.
            QCOMPARE(tasks[size_t(i)]->orderFlag, order[i] == QLatin1Char('o'));
            // The same timer id is kept in the task and in the list item. Poll depends on the
            // second copy.
            QCOMPARE(tasks[size_t(i)]->rowTimerId, dlg->Rows()[i]->GetListItem()->data(Qt::UserRole).toInt());
        }
        if (!started)
            QCOMPARE(SpeedLabel(dlg->Rows()[0]), Tr("K3557_Waiting"));
    }

    void finishedRowStartsTheNext()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 3, true);
        m_fake.answers["T1.mp4"] = {0, 0x20, 100, 1000};
        Poll(*dlg, dlg->Rows()[0]);
        // The finished transfer is closed before the next one starts.
        QCOMPARE(m_fake.calls, QStringList({"stop T1.mp4 2", "start T2.mp4"}));
        QCOMPARE(States(dlg->Rows()), QStringLiteral("210"));
        // T2 now runs and T3 is next behind it, so no row is left that could be reordered.
        QCOMPARE(OrderMarks(dlg->Rows()), QStringLiteral("---"));
    }

    void quickTop_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("selected");
        // The chosen row moves to the place right behind the running one and is selected; the
        // others keep their order. When nothing moves, the selection stays at -1.
        QTest::newRow("last to next") << 3 << QStringLiteral("T1.mp4 T4.mp4 T2.mp4 T3.mp4") << QStringLiteral("--oo") << 2;
        QTest::newRow("already next") << 1 << QStringLiteral("T1.mp4 T2.mp4 T3.mp4 T4.mp4") << QStringLiteral("--oo") << -1;
        QTest::newRow("the running one") << 0 << QStringLiteral("T1.mp4 T2.mp4 T3.mp4 T4.mp4") << QStringLiteral("--oo") << -1;
    }

    void quickTop()
    {
        QFETCH(int, chosen);
        QFETCH(QString, names);
        QFETCH(QString, order);
        QFETCH(int, selected);
        auto dlg = NewDialog();
        Queue(*dlg, 4, true);
        // The slots run directly inside the emit, so the result can be checked on the next line.
        emit dlg->Rows()[chosen]->signal_quicktop();
        QCOMPARE(Names(dlg->Rows()), names);
        QCOMPARE(OrderMarks(dlg->Rows()), order);
        QCOMPARE(dlg->List()->currentRow(), selected);
        // Changing the order must not touch any transfer.
        QVERIFY(m_fake.calls.isEmpty());
    }

    // Without a running row there is no place behind it to move to, so the order stays.
    void quickTopWithNothingRunning()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 3, false);
        emit dlg->Rows()[2]->signal_quicktop();
        QCOMPARE(Names(dlg->Rows()), QStringLiteral("T1.mp4 T2.mp4 T3.mp4"));
    }

    void orderMovesRecordsFlagsStay()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 2, true, 0, "pathname=/a");
        // The second pair has another device and destination, so a rebuilt row that took its
        // neighbour's data would be noticed.
        Queue(*dlg, 2, false, 7, "pathname=/b");
        DownloadRecManager* e = DownloadRecManager::GetInstance();
        // The pointers are kept to prove that the task records themselves change places in the
        // list, rather than having their contents copied.
        DownloadTask* third = e->GetTaskList()->at(2);
        DownloadTask* fourth = e->GetTaskList()->at(3);
        third->downloadedBytes = 33; // the record's own counters go with it
        const int thirdTimer = third->rowTimerId;
        QCOMPARE(OrderMarks(dlg->Rows()), QStringLiteral("--oo"));

        // Moving rebuilds rows, so each step fetches its row from Rows() again and keeps no
        // earlier row pointer.
        emit dlg->Rows()[2]->signal_orderDown();
        QCOMPARE(Names(dlg->Rows()), QStringLiteral("T1.mp4 T2.mp4 T4.mp4 T3.mp4"));
        QCOMPARE(e->GetTaskList()->at(3), third);
        QCOMPARE(e->GetTaskList()->at(2), fourth);
        QCOMPARE(third->downloadedBytes, uint64_t(33));
        QCOMPARE(OrderMarks(dlg->Rows()), QStringLiteral("--oo"));
        QCOMPARE(dlg->List()->currentRow(), 3);
        // Each rebuilt row keeps its own device, destination and timer.
        DownLoadItemWidget* moved = dlg->Rows()[3];
        QCOMPARE(moved->GetDevId(), 7);
        QCOMPARE(QByteArray(moved->GetDst()), QByteArray("pathname=/b"));
        // The timer must go along with the task, or later polls would act on the wrong row.
        QCOMPARE(moved->GetListItem()->data(Qt::UserRole).toInt(), thirdTimer);
        QCOMPARE(dlg->Rows()[0]->GetDevId(), 0);
        QCOMPARE(QByteArray(dlg->Rows()[0]->GetDst()), QByteArray("pathname=/a"));

        emit dlg->Rows()[3]->signal_orderDown(); // the last: nothing
        QCOMPARE(Names(dlg->Rows()), QStringLiteral("T1.mp4 T2.mp4 T4.mp4 T3.mp4"));
        emit dlg->Rows()[3]->signal_orderUp();
        QCOMPARE(Names(dlg->Rows()), QStringLiteral("T1.mp4 T2.mp4 T3.mp4 T4.mp4"));
        QCOMPARE(dlg->List()->currentRow(), 2);
        emit dlg->Rows()[0]->signal_orderUp(); // the first: nothing
        QCOMPARE(Names(dlg->Rows()), QStringLiteral("T1.mp4 T2.mp4 T3.mp4 T4.mp4"));
        QVERIFY(m_fake.calls.isEmpty());
    }

    void stopStartsOnlyAWaitingRow_data()
    {
        QTest::addColumn<int>("followerState");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("states");
        QTest::addColumn<QString>("order");
        QTest::newRow("waiting follower starts")
            << 0 << QStringList({"stop T1.mp4 3", "start T2.mp4"}) << QStringLiteral("10") << QStringLiteral("--");
        // A follower that is not waiting is left alone, and the search does not go on to T3, which
        // stays waiting. Its order button stays too.
        QTest::newRow("finished follower stays")
            << 2 << QStringList({"stop T1.mp4 3"}) << QStringLiteral("20") << QStringLiteral("-o");
    }

    void stopStartsOnlyAWaitingRow()
    {
        QFETCH(int, followerState);
        QFETCH(QStringList, calls);
        QFETCH(QString, states);
        QFETCH(QString, order);
        auto dlg = NewDialog();
        Queue(*dlg, 3, true);
        // The row and its task both hold the state, so both are set to keep them in agreement.
        dlg->Rows()[1]->SetState(followerState);
        DownloadRecManager::GetInstance()->GetTaskList()->at(1)->state = followerState;
        QSignalSpy percent(dlg.get(), &DownLoadDialog::signal_showwholeprogress);
        emit dlg->Rows()[0]->signal_stopDown();
        QCOMPARE(m_fake.calls, calls);
        QCOMPARE(States(dlg->Rows()), states);
        QCOMPARE(Names(dlg->Rows()), QStringLiteral("T2.mp4 T3.mp4"));
        QCOMPARE(OrderMarks(dlg->Rows()), order);
        QCOMPARE(percent.count(), 1);
        // Stopping the running row reports 100 once, even though other tasks remain in the queue.
        QCOMPARE(percent.at(0).at(0).toInt(), 100);
        QVERIFY(!ByName("T1.mp4"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text,
                 QCoreApplication::translate("DownLoadDialog", "K3588_StopDownloadSuccess"));
    }

    void stopTheOnlyRow()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 1, true);
        emit dlg->Rows()[0]->signal_stopDown();
        QVERIFY(dlg->Rows().isEmpty());
        QVERIFY(!dlg->findChild<QLabel*>(QStringLiteral("label_noTask"))->isHidden());
        QVERIFY(dlg->List()->isHidden());
        // With no follower, nothing is started after the stop.
        QCOMPARE(m_fake.calls, QStringList{"stop T1.mp4 3"});
    }

    void deleteRows()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 4, true);
        // Behind the running row: the one after it becomes next and loses its order buttons.
        emit dlg->Rows()[1]->signal_delTask();
        QCOMPARE(Names(dlg->Rows()), QStringLiteral("T1.mp4 T3.mp4 T4.mp4"));
        QCOMPARE(OrderMarks(dlg->Rows()), QStringLiteral("--o"));
        // The flag in the task follows the button, as in queueRows.
        QVERIFY(!ByName("T3.mp4")->orderFlag);
        QVERIFY(!ByName("T2.mp4"));
        QVERIFY(m_fake.calls.isEmpty()); // deleting starts and stops nothing
    }

    void deleteTheOnlyRow()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 1, false);
        emit dlg->Rows()[0]->signal_delTask();
        QVERIFY(dlg->Rows().isEmpty());
        QVERIFY(!dlg->findChild<QLabel*>(QStringLiteral("label_noTask"))->isHidden());
        // The list itself becomes null and not just empty, which is why ByName and Queue test for
        // that.
        QVERIFY(!DownloadRecManager::GetInstance()->GetTaskList());
    }

    void clearAll()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 3, true);
        QSignalSpy percent(dlg.get(), &DownLoadDialog::signal_showwholeprogress);
        dlg->ClearAll();
        // One stop, for the running task. The two waiting ones are dropped without an engine call.
        QCOMPARE(m_fake.calls, QStringList{"stop T1.mp4 3"});
        QVERIFY(dlg->Rows().isEmpty());
        QVERIFY(!DownloadRecManager::GetInstance()->GetTaskList());
        QVERIFY(!dlg->IsDownloading());
        QCOMPARE(percent.count(), 1);
        QCOMPARE(percent.at(0).at(0).toInt(), 100);
        QVERIFY(!dlg->findChild<QLabel*>(QStringLiteral("label_noTask"))->isHidden());
        dlg->ClearAll(); // nothing left: nothing happens
        QCOMPARE(percent.count(), 1);
    }

    void overallPercent_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QList<qulonglong>>("done");
        QTest::addColumn<QList<int>>("percents");
        // Each expected value equals the row percents averaged over the counted tasks, whose sizes
        // are equal: finished and waiting gives (100 + 0) / 2 = 50, running half gives (50 + 0) /
        // 2 = 25.
        QTest::addColumn<int>("expected");
        // Each task's list is 1000 bytes.
        QTest::newRow("nothing to count") << QList<int>{3} << QList<qulonglong>{0} << QList<int>{0} << 0;
        QTest::newRow("finished and waiting") << QList<int>{2, 0} << QList<qulonglong>{1000, 0} << QList<int>{100, 0} << 50;
        QTest::newRow("running half") << QList<int>{1, 0} << QList<qulonglong>{500, 0} << QList<int>{50, 0} << 25;
        // The byte count alone would pass 100 here. The bar may reach 100 only when the row itself
        // does.
        QTest::newRow("beyond the total, not done") << QList<int>{1} << QList<qulonglong>{1999} << QList<int>{99} << 99;
        QTest::newRow("beyond the total, done") << QList<int>{1} << QList<qulonglong>{2000} << QList<int>{100} << 100;
        // The finished task counts in full although it has just 10 of its 1000 bytes. States 3 and
        // 4 count neither as done nor as still to do.
        QTest::newRow("failed and added ignored") << QList<int>{2, 3, 4} << QList<qulonglong>{10, 500, 0} << QList<int>{100, 0, 0} << 100;
        // The recording takes fewer bytes than its device listed: the bar shows the row's percent.
        QTest::newRow("bytes behind the listed size") << QList<int>{1} << QList<qulonglong>{100} << QList<int>{50} << 50;
        QTest::newRow("done, fewer bytes than listed") << QList<int>{1, 2} << QList<qulonglong>{250, 250} << QList<int>{100, 100} << 100;
    }

    void overallPercent()
    {
        QFETCH(QList<int>, states);
        QFETCH(QList<qulonglong>, done);
        QFETCH(QList<int>, percents);
        QFETCH(int, expected);
        auto dlg = NewDialog();
        Queue(*dlg, states.size(), false);
        // The values go into the engine's tasks while the rows stay as queued, so the result must
        // come from the tasks.
        auto& tasks = *DownloadRecManager::GetInstance()->GetTaskList();
        for (int i = 0; i < states.size(); ++i) {
            tasks[size_t(i)]->state = states[i];
            tasks[size_t(i)]->downloadedBytes = done[i];
            tasks[size_t(i)]->lastPercent = percents[i];
        }
        QCOMPARE(dlg->OverallPercent(), expected);
    }

    void stallRule_data()
    {
        QTest::addColumn<int>("progressAt"); // poll at which the transfer moves once; 0 never
        QTest::addColumn<int>("pollsBeforeMove");
        // The 21st poll in a row without progress ends the turn. Progress at poll 20 starts the
        // count again, so polls 21 to 41 are the next 21 and the move happens at 41.
        QTest::newRow("never moves") << 0 << 21;
        QTest::newRow("progress after 19 unchanged") << 20 << 41;
    }

    void stallRule()
    {
        QFETCH(int, progressAt);
        QFETCH(int, pollsBeforeMove);
        auto dlg = NewDialog();
        Queue(*dlg, 2, true);
        m_fake.answers["T1.mp4"] = {0, 0, 0, 0};
        int polls = 0;
        // The change of order ends the loop. The limit of 100 ends it too if the stall is never
        // noticed.
        while (Names(dlg->Rows()) == QLatin1String("T1.mp4 T2.mp4") && polls < 100) {
            ++polls;
            if (polls == progressAt)
                m_fake.answers["T1.mp4"] = {0, 0, 11, 200};
            Poll(*dlg, dlg->Rows()[0]);
        }
        QCOMPARE(polls, pollsBeforeMove);
        // The stalled task is stopped with state 0, so it waits again at the back of the queue and
        // gets another turn later.
        QCOMPARE(m_fake.calls, QStringList({"stop T1.mp4 0", "start T2.mp4"}));
        QCOMPARE(Names(dlg->Rows()), QStringLiteral("T2.mp4 T1.mp4"));
        QCOMPARE(States(dlg->Rows()), QStringLiteral("10"));
        QCOMPARE(dlg->List()->currentRow(), 0);
        QCOMPARE(OrderMarks(dlg->Rows()), QStringLiteral("--"));
    }

    void stalledOnlyTaskRestarts()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 1, true);
        for (int i = 0; i < 21; ++i)
            Poll(*dlg, dlg->Rows()[0]);
        // With no other task to give way to, the same one is stopped and started again on the 21st
        // poll.
        QCOMPARE(m_fake.calls, QStringList({"stop T1.mp4 0", "start T1.mp4"}));
        QCOMPARE(States(dlg->Rows()), QStringLiteral("1"));
    }

    void failedStartShowsRetry()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 2, true);
        m_fake.startRc = -1;
        // Finishing T1 makes the dialog start T2, and that is the start that fails.
        m_fake.answers["T1.mp4"] = {0, 0x20, 100, 1000};
        Poll(*dlg, dlg->Rows()[0]);
        DownLoadItemWidget* second = dlg->Rows()[1];
        QCOMPARE(second->GetState(), 3);
        QVERIFY(Shown(second, "m_btnDownloadRetry"));
        QCOMPARE(ByName("T2.mp4")->state, int(DownloadTask::Failed));
        // Has to be reset before the retry, since the retry goes through the same start call.
        m_fake.startRc = 0;
        emit second->signal_downloadretry();
        QCOMPARE(second->GetState(), 1);
        QCOMPARE(m_fake.calls.last(), QStringLiteral("start T2.mp4"));
    }

    void failedProgressShowsRetryAndGoesOn()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 2, true);
        m_fake.answers["T1.mp4"] = {-2, 0, 40, 400};
        Poll(*dlg, dlg->Rows()[0]);
        DownLoadItemWidget* first = dlg->Rows()[0];
        // Unlike a stalled row, a failed one keeps its place, and the next task starts behind it.
        QCOMPARE(States(dlg->Rows()), QStringLiteral("31"));
        QVERIFY(Shown(first, "m_btnDownloadRetry"));
        QCOMPARE(SpeedLabel(first), QStringLiteral("-2, ") + Tr("K8689_ConnectTimeout"));
        QCOMPARE(m_fake.calls, QStringList({"stop T1.mp4 3", "start T2.mp4"}));
        // A failed row is only polled for its marks.
        const int polls = m_fake.polls;
        Poll(*dlg, first);
        QCOMPARE(m_fake.polls, polls);
    }

    void sealingFailureHaltsTheQueue()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 2, true);
        DownLoadDialog::EngineCalls calls = m_fake.Calls();
        // Just the stop call is replaced. It does not record itself, so an empty call list at the
        // end proves that T2 was never started.
        calls.stop = [](int, unsigned, int64_t, int) { return -1; };
        dlg->SetEngineCalls(calls);
        m_fake.answers["T1.mp4"] = {0, 0x20, 100, 1000};
        Poll(*dlg, dlg->Rows()[0]);
        // The data arrived completely, yet the row ends as failed because closing the transfer did
        // not succeed, and T2 stays waiting.
        QCOMPARE(States(dlg->Rows()), QStringLiteral("30"));
        QCOMPARE(INFRA::NotifierManager::instance()->LastNotice().text,
                 QCoreApplication::translate("DownLoadDialog", "Failed to apply recording integrity protection."));
        QVERIFY(m_fake.calls.isEmpty());
    }

    void keyChangeReachesEveryRowOfTheDevice()
    {
        auto dlg = NewDialog();
        Queue(*dlg, 2, true, 5);
        Queue(*dlg, 1, false, 6);
        // The rows of device 5 change whether running or waiting; the row of device 6 keeps its
        // key.
        dlg->NotifyDeviceKeyChanged(5, QStringLiteral("new-key"));
        QCOMPARE(QByteArray(dlg->Rows()[0]->GetKey()), QByteArray("new-key"));
        QCOMPARE(QByteArray(dlg->Rows()[1]->GetKey()), QByteArray("new-key"));
        QCOMPARE(QByteArray(dlg->Rows()[2]->GetKey()), QByteArray("key-1"));
    }

    void showInFolder()
    {
        // The space and the comma are there to test how the path is encoded.
        const QString folder = m_dir.filePath(QStringLiteral("with space, comma"));
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/T1.mp4"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QList<QStringList> started;
        // Records the program and its arguments and reports success, so no file manager opens
        // during the test.
        Platform::SetProcessStarter([&](const QString& p, const QStringList& args, const QString&, qint64*) {
            started << (QStringList{p} + args);
            return true;
        });
        auto dlg = NewDialog();
        Queue(*dlg, 2, false, 0, "filew://local/type=rec&format=mp4&pathname=" + folder.toLocal8Bit());
        emit dlg->Rows()[0]->signal_showFile();
        QCOMPARE(started.size(), 1);
        QCOMPARE(started[0].first(), QStringLiteral("dbus-send"));
        // dbus-send separates array items by commas, so a comma in the path must be written as
        // %2C. Qt's full encoding turns the space into %20 but leaves the comma, hence the extra
        // replacement.
        QVERIFY(started[0].contains(QStringLiteral("array:string:")
                                    + QUrl::fromLocalFile(folder + QStringLiteral("/T1.mp4"))
                                          .toString(QUrl::FullyEncoded)
                                          .replace(QLatin1Char(','), QLatin1String("%2C"))));
        // A missing file: its folder is made and opened.
        QDir(folder).removeRecursively();
        emit dlg->Rows()[1]->signal_showFile();
        QCOMPARE(started.size(), 2);
        QCOMPARE(started[1], QStringList({QStringLiteral("xdg-open"), folder}));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void playOpensTheClipPlayer()
    {
        const QString folder = m_dir.filePath(QStringLiteral("rec"));
        bool ran = false;
        // Stands in for showing the player window, so the test does not block. The recording
        // itself is never created, so the player is opened without looking for the file first.
        DownLoadDialog::SetPlayerRunner([&](DornPlayer* player) { ran = player != nullptr; });
        auto dlg = NewDialog();
        Queue(*dlg, 1, false, 0, "filew://local/type=rec&format=mp4&pathname=" + folder.toLocal8Bit());
        emit dlg->Rows()[0]->signal_playfile();
        QVERIFY(ran);
        // Without a folder in the destination nothing opens.
        ran = false;
        // This destination has no pathname part, so there is no folder to look in.
        dlg->Rows()[0]->SetDst("filew://local/type=rec");
        emit dlg->Rows()[0]->signal_playfile();
        QVERIFY(!ran);
    }

    void endToEndRowRisesToFinished()
    {
        // No SetEngineCalls here, so the dialog uses its real transfer calls.
        DownLoadDialog dlg;
        QSignalSpy percent(&dlg, &DownLoadDialog::signal_showwholeprogress);
        const Recording r = QueueRecording(dlg, 12, 2);
        QCOMPARE(dlg.Rows().size(), 1);
        DownLoadItemWidget* row = dlg.Rows()[0];
        QCOMPARE(row->GetState(), 1);
        // While it runs the status line shows speed, sizes and time left.
        const QString total = Tr("K3556_TotalFileSize");
        // The lower-case "b/s - " matches b/s, Kb/s and Mb/s, so the check does not depend on the
        // speed reached. It must come before the wait for state 2, since a finished row no longer
        // updates the line.
        QTRY_VERIFY_WITH_TIMEOUT(SpeedLabel(row).contains(QLatin1String("b/s - ")) && SpeedLabel(row).contains(total)
                                     && SpeedLabel(row).contains(Tr("K3555_FileSizeLeft")),
                                 WaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 2, WaitMs);
        QCOMPARE(row->findChild<QProgressBar*>()->value(), 100);
        QVERIFY(Shown(row, "m_btnPlay") && Shown(row, "m_btnShowFile") && !Shown(row, "m_btnDownloadRetry"));
        QVERIFY(!percent.isEmpty());
        QCOMPARE(percent.last().at(0).toInt(), 100);
        const QFileInfo file(QDir(r.folder).filePath(QString::fromLocal8Bit(row->GetTaskName())));
        QVERIFY(file.isFile() && file.size() > 0);
        QVERIFY(!dlg.IsDownloading());
        QVERIFY(DeviceWorldTest::RemoveDevice(r.device.address, r.device.port));
    }

    void endToEndOfflineTurnsTheRowFailed()
    {
        DownLoadDialog dlg;
        const Recording r = QueueRecording(dlg, 20, 2);
        QCOMPARE(dlg.Rows().size(), 1);
        DownLoadItemWidget* row = dlg.Rows()[0];
        // Waits for the first progress so that the device goes away in the middle of the transfer
        // and not before it.
        QTRY_VERIFY_WITH_TIMEOUT(row->findChild<QProgressBar*>()->value() > 0, WaitMs);
        QVERIFY(DeviceWorldTest::SetOnline(r.device.address, r.device.port, false));
        // The 3-second timeouts from initTestCase keep this wait short.
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 3, WaitMs);
        QVERIFY(Shown(row, "m_btnDownloadRetry") && !Shown(row, "m_btnPlay"));
        QVERIFY(row->GetErrorCode() < 0);
        QVERIFY(SpeedLabel(row).startsWith(QString::number(row->GetErrorCode()) + QLatin1Char(',')));
        const QString path = QDir(r.folder).filePath(QString::fromLocal8Bit(row->GetTaskName()));
        // The part received so far must not be left behind under the final name.
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(dlg.IsDownloading()); // the failed task holds the queue until retried or removed

        // Back online, the re-download finishes the file.
        QVERIFY(DeviceWorldTest::SetOnline(r.device.address, r.device.port, true));
        emit row->signal_downloadretry();
        // The retry shows the row as running at once, without waiting for a poll.
        QCOMPARE(row->GetState(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 2, WaitMs);
        QVERIFY(QFileInfo(path).size() > 0);
        QVERIFY(DeviceWorldTest::RemoveDevice(r.device.address, r.device.port));
    }

    void sameClipTwiceGivesTwoSealedFiles()
    {
        // Set before the dialog and its tasks exist, so the transfers run with encryption on.
        DownloadRecManager::SetCustomizationFile(m_custom);
        DownLoadDialog dlg;
        QByteArray dst;
        const QString folder = Folder(QStringLiteral("twice"), &dst);
        QueueClip(dlg, dst);
        QueueClip(dlg, dst);
        QCOMPARE(dlg.Rows().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(States(dlg.Rows()), QStringLiteral("22"), WaitMs);
        // Each row names its own file; each file is sealed once; no transfer is left open.
        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QCOMPARE(files.size(), 2);
        QStringList rowNames{QString::fromLocal8Bit(dlg.Rows()[0]->GetTaskName()),
                             QString::fromLocal8Bit(dlg.Rows()[1]->GetTaskName())};
        // Queue order need not be name order, so the names are sorted to match the folder listing.
        rowNames.sort();
        QCOMPARE(rowNames, files);
        for (const QString& f : files)
            QVERIFY2(SealedOnce(QDir(folder).filePath(f)), qPrintable(f));
        for (const DownloadTask* t : *DownloadRecManager::GetInstance()->GetTaskList()) {
            QCOMPARE(t->state, int(DownloadTask::Finished));
            QVERIFY(!t->handle);
        }
        QVERIFY(!dlg.IsDownloading());
    }

    void passwordBatchPacksOnlyItsOwnFile()
    {
        DownloadRecManager::SetCustomizationFile(m_custom);
        DownLoadDialog dlg;
        QByteArray dst;
        const QString folder = Folder(QStringLiteral("batch"), &dst);
        // The plain recording is finished before the batch is queued into the same folder, so the
        // packing could reach it if it took in more than its own file.
        QueueClip(dlg, dst);
        QTRY_COMPARE_WITH_TIMEOUT(States(dlg.Rows()), QStringLiteral("2"), WaitMs);
        const QString plain = QString::fromLocal8Bit(dlg.Rows()[0]->GetTaskName());
        QueueClip(dlg, dst, QStringLiteral("batch-pw"));
        QTRY_COMPARE_WITH_TIMEOUT(States(dlg.Rows()), QStringLiteral("22"), WaitMs);
        const QString member = QString::fromLocal8Bit(dlg.Rows()[1]->GetTaskName());
        QVERIFY(member != plain);
        // Packing goes on after the row has finished, so the archive has to be waited for
        // separately.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(folder).entryList({"*.zip"}, QDir::Files).size(), 1, WaitMs);
        // The member is removed once it has been packed. Waiting for that keeps the archive from
        // being read half written.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QDir(folder).filePath(member)), WaitMs);
        const QString archive = QDir(folder).filePath(QDir(folder).entryList({"*.zip"}, QDir::Files).value(0));
        QCOMPARE(ZipNames(archive, "batch-pw"), QStringList{member});
        // The recording outside the batch stays where it was, sealed, and is not marked packed.
        QVERIFY(SealedOnce(QDir(folder).filePath(plain)));
        QTRY_VERIFY_WITH_TIMEOUT(DownloadRecManager::GetInstance()->GetTaskList()->back()->packed, WaitMs);
        QVERIFY(!DownloadRecManager::GetInstance()->GetTaskList()->front()->packed);
    }

    void fullDiskLeavesNoPartialFile()
    {
        KelCoreSettings saved = KelCoreGetSettings();
        KelCoreSettings s = saved;
        s.maxRecordBytes = 20000; // the target's disk holds no more than this
        KelCoreSetSettings(s);
        DownLoadDialog dlg;
        QByteArray dst;
        const QString folder = Folder(QStringLiteral("full"), &dst);
        QueueClip(dlg, dst);
        QCOMPARE(dlg.Rows().size(), 1);
        DownLoadItemWidget* row = dlg.Rows()[0];
        QTRY_COMPARE_WITH_TIMEOUT(row->GetState(), 3, WaitMs);
        // Put back before the checks below, so that a failing one cannot leave the small limit for
        // later tests.
        KelCoreSetSettings(saved);
        QCOMPARE(row->GetErrorCode(), -22);
        QCOMPARE(SpeedLabel(row), QStringLiteral("-22, ") + Tr("K3783_DiskFull"));
        QVERIFY(Shown(row, "m_btnDownloadRetry"));
        // Hidden files count as well: nothing may remain, not even under a temporary name.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void screenshot()
    {
        ShippedEnglish english;
        QVERIFY(english.loaded);
        const QString pictures = QDir(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR")).filePath(QStringLiteral("vmsres.xdll"));
        QVERIFY(QResource::registerResource(pictures));
        const QString oldSheet = qApp->styleSheet();
        qApp->setStyleSheet(ShippedStyleSheet());
        {
            // The dialog lives in a block of its own, so it is destroyed before the style sheet,
            // the translator and the picture resource it uses are taken away.
            auto dlg = NewDialog();
            Queue(*dlg, 4, true, 0, "pathname=/tmp",
                  {"Lobby_Door_20260102030405_20260102031005.mp4", "Lobby_Door_20260102031005_20260102032005.mp4",
                   "Garage_Ch2_20260102040000_20260102041500.avi", "Yard_Ch3_20260102050000_20260102053000.dav"});
            m_fake.answers["Lobby_Door_20260102030405_20260102031005.mp4"] = {0, 0x20, 100, 1000};
            Poll(*dlg, dlg->Rows()[0]);
            DownLoadItemWidget* running = dlg->Rows()[1];
            // The numbers fit together: 40 Mb done of 108 Mb is 37 percent, and 26843546 bits/s
            // divided by 8388608 is 3.20 Mb/s.
            running->SetProgress(37);
            running->SetProgressInfo(26843546u, 41943040u, 113246208u, 754u);
            QCOMPARE(States(dlg->Rows()), QStringLiteral("2100"));

            // Where the main window puts it: under the download button at the top right.
            dlg->resize(550, 680);
            dlg->show();
            QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
            QCoreApplication::processEvents();
            // The event loop ran while the window came up, so a row timer could have polled and
            // replaced the numbers. This confirms that the picture shows the ones set above.
            QVERIFY(SpeedLabel(running).startsWith(QLatin1String("3.20Mb/s - 40.00Mb,")));
            QImage shot(1280, 720, QImage::Format_RGB32);
            shot.fill(qRgb(0x20, 0x24, 0x2c));
            {
                QPainter painter(&shot);
                // 550 wide with an 8-pixel margin on the right, so the left edge lies at 722.
                painter.drawImage(1280 - 550 - 8, 32, dlg->grab().toImage());
            }
            const QString dir = qEnvironmentVariableIsSet("DORN_SCREENSHOT_DIR") ? qEnvironmentVariable("DORN_SCREENSHOT_DIR")
                                                                                : QDir::tempPath();
            QDir().mkpath(dir);
            QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("tst_dorn_download_dialog_tasks.png"))));
            VERIFY_TEXTS_WHOLE(dlg.get());
            for (DownLoadItemWidget* row : dlg->Rows()) {
                auto* title = row->findChild<autoFitLabel*>(QStringLiteral("label_downItemName"));
                // The label shortens a title that does not fit, so equal texts mean that the file
                // name is shown in full.
                QCOMPARE(title->shownText(), title->text());
                auto* speed = row->findChild<QLabel*>(QStringLiteral("label_speed"));
                // The finished row hides its speed line and is skipped.
                if (!speed->isHidden())
                    QVERIFY2(speed->fontMetrics().horizontalAdvance(speed->text()) <= speed->contentsRect().width(),
                             qPrintable(speed->text()));
                auto* show = row->findChild<autoFitPushButton*>(QStringLiteral("m_btnShowFile"));
                if (!show->isHidden())
                    QCOMPARE(show->text(), show->fullText());
            }
            dlg->hide();
        }
        // The application object is shared by the tests, so its style sheet and translator are put
        // back.
        qApp->setStyleSheet(oldSheet);
        qApp->removeTranslator(&english.translator);
        QResource::unregisterResource(pictures);
    }

};

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestDownloadDialog)
#include "tst_download_dialog.moc"
