// Plate monitoring tasks of the CGI client against a simulated recorder: listing, updates, the
// channel without plate recognition, bad requests, and lists wider than the record.
#include <KelNetCGI/KelNetCGIPlateTask.h>
#include <test/DeviceWorldTest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <cstring>

namespace {

const QString Password = QStringLiteral("tasks-nvr-1");

QString Text(const char* field, size_t width)
{
    return QString::fromUtf8(field, int(strnlen(field, width)));
}

void Put(char* field, size_t width, const QByteArray& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.constData(), qMin(size_t(text.size()), width));
}

} // namespace

class PlateTasksTest : public QObject
{
    Q_OBJECT

    KelWorldDevice m_nvr;
    KEL_CGI m_cgi = nullptr;

    void start(const QJsonObject& tasks = QJsonObject())
    {
        DeviceWorldTest::Clear();
        m_nvr = KelWorldDevice();
        m_nvr.name = QStringLiteral("NVR-Tasks");
        m_nvr.password = Password;
        m_nvr.type = 1;
        m_nvr.abilities = {17, 22};
        for (const char* name : {"Entrance", "Lobby", "Stairs", "Parking"})
            m_nvr.channels.append(KelWorldChannel(QString::fromLatin1(name)));
        m_nvr.plates = QJsonObject{{"channels", QJsonArray{2, 4}},
                                   {"libraries", QJsonArray{QJsonObject{{"id", 1}, {"name", "Residents"}, {"plates", QJsonArray{"K9257A"}}},
                                                            QJsonObject{{"id", 2}, {"name", "Suppliers"}, {"plates", QJsonArray{"S7001T"}}}}}};
        if (!tasks.isEmpty())
            m_nvr.plates.insert(QStringLiteral("tasks"), tasks);
        QCOMPARE(DeviceWorldTest::AddDevice(m_nvr), 0);
        const QByteArray url = QStringLiteral("http://admin:%1@127.0.0.1:%2/").arg(Password).arg(m_nvr.httpPort).toUtf8();
        QCOMPARE(KelCGIConfigCreate(&m_cgi, url.constData()), 0);
    }

    int list(int channel, LprTaskList* out)
    {
        LprTaskReq req{};
        req.channel = channel;
        req.operation = LprTaskReq::List;
        return KelCGIOptMonitorTask(m_cgi, &req, out);
    }

    int update(int channel, int task, const QByteArray& enable, const QByteArray& libraries, int operation = LprTaskReq::Update)
    {
        LprTaskReq req{};
        req.channel = channel;
        req.operation = operation;
        req.taskId = task;
        Put(req.enable, sizeof req.enable, enable);
        Put(req.libraries, sizeof req.libraries, libraries);
        LprTaskList out{};
        return KelCGIOptMonitorTask(m_cgi, &req, &out);
    }

    // "id:enable:libraries" per task.
    QStringList tasksOf(int channel)
    {
        LprTaskList out{};
        if (list(channel, &out) != 0)
            return {QStringLiteral("failed")};
        QStringList rows;
        for (int i = 0; i < out.count; ++i)
            rows << QStringLiteral("%1:%2:%3").arg(out.tasks[i].taskId).arg(Text(out.tasks[i].enable, 8), Text(out.tasks[i].libraries, 512));
        return rows;
    }

private slots:
    void cleanup()
    {
        KelCGIConfigDelete(m_cgi);
        m_cgi = nullptr;
        DeviceWorldTest::Clear();
    }

    // A plate channel the world leaves out: task 0 off, then one task per library, on.
    void defaultTasks()
    {
        start();
        QCOMPARE(tasksOf(2), QStringList({"0:false:", "1:true:Residents", "2:true:Suppliers"}));
        QCOMPARE(tasksOf(4), tasksOf(2));
    }

    // Updates last and touch only their task and channel; the device's refusals come back.
    void updates_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("task");
        QTest::addColumn<QByteArray>("enable");
        QTest::addColumn<QByteArray>("libraries");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("after");
        const QStringList unchanged{"0:false:", "1:true:Residents", "2:true:Suppliers"};
        QTest::newRow("link both, off") << 2 << 1 << QByteArray("false") << QByteArray("Residents,Suppliers") << 3 << 0
                                        << QStringList{"0:false:", "1:false:Residents,Suppliers", "2:true:Suppliers"};
        QTest::newRow("strange plate on") << 2 << 0 << QByteArray("true") << QByteArray() << 3 << 0
                                          << QStringList{"0:true:", "1:true:Residents", "2:true:Suppliers"};
        QTest::newRow("no libraries") << 2 << 2 << QByteArray("true") << QByteArray() << 3 << 0
                                      << QStringList{"0:false:", "1:true:Residents", "2:true:"};
        QTest::newRow("letters beyond ASCII") << 2 << 2 << QByteArray("true") << QByteArray("Gäste,Lieferanten") << 3 << 0
                                              << QStringList{"0:false:", "1:true:Residents", "2:true:Gäste,Lieferanten"};
        QTest::newRow("other channel") << 4 << 1 << QByteArray("false") << QByteArray("") << 3 << 0 << unchanged;
        QTest::newRow("no such task") << 2 << 7 << QByteArray("true") << QByteArray("Residents") << 3 << -7 << unchanged;
        QTest::newRow("enable not a flag") << 2 << 1 << QByteArray("on") << QByteArray("Residents") << 3 << -6 << unchanged;
        QTest::newRow("operation 7") << 2 << 1 << QByteArray("false") << QByteArray("Residents") << 7 << -6 << unchanged;
        QTest::newRow("name over 31 bytes") << 2 << 1 << QByteArray("false") << QByteArray(32, 'n') << 3 << -6 << unchanged;
        QTest::newRow("channel without plates") << 1 << 1 << QByteArray("false") << QByteArray() << 3 << 1 << unchanged;
        QTest::newRow("channel 0") << 0 << 1 << QByteArray("false") << QByteArray() << 3 << -6 << unchanged;
    }
    void updates()
    {
        QFETCH(int, channel);
        QFETCH(int, task);
        QFETCH(QByteArray, enable);
        QFETCH(QByteArray, libraries);
        QFETCH(int, operation);
        QFETCH(int, code);
        QFETCH(QStringList, after);
        start();
        QCOMPARE(update(channel, task, enable, libraries, operation), code);
        QCOMPARE(tasksOf(2), after);
        if (channel != 4)
            QCOMPARE(tasksOf(4), QStringList({"0:false:", "1:true:Residents", "2:true:Suppliers"}));
    }

    // A listing that fails leaves the caller's list as it was.
    void listRefusals_data()
    {
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("code");
        QTest::newRow("channel without plate recognition") << 1 << 1;
        QTest::newRow("channel 3 without plate recognition") << 3 << 1;
        QTest::newRow("channel the device lacks") << 9 << -6;
        QTest::newRow("channel 0") << 0 << -6;
        QTest::newRow("channel -1") << -1 << -6;
    }
    void listRefusals()
    {
        QFETCH(int, channel);
        QFETCH(int, code);
        start();
        LprTaskList out;
        std::memset(&out, 0x5A, sizeof out);
        QCOMPARE(list(channel, &out), code);
        QCOMPARE(out.count, 0x5A5A5A5A);
        QCOMPARE(uchar(out.tasks[4].libraries[511]), uchar(0x5A));
    }

    // A device that lists more tasks than the record holds, or texts wider than their fields:
    // five tasks at most, every text ends inside its field and whole characters only.
    void wideLists_data()
    {
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QString>("libraries");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("read");
        QTest::newRow("seven tasks") << 7 << QStringLiteral("Residents") << 5 << QByteArray("Residents");
        QTest::newRow("511 bytes whole") << 1 << QString(511, 'a') << 1 << QByteArray(511, 'a');
        QTest::newRow("600 bytes") << 1 << QString(600, 'b') << 1 << QByteArray(511, 'b');
        QTest::newRow("two-byte letter across the end") << 2 << QString(510, 'c') + QStringLiteral("é") << 2 << QByteArray(510, 'c');
    }
    void wideLists()
    {
        QFETCH(int, tasks);
        QFETCH(QString, libraries);
        QFETCH(int, count);
        QFETCH(QByteArray, read);
        QJsonArray list;
        for (int i = 0; i < tasks; ++i)
            list.append(QJsonObject{{"id", i + 1}, {"enable", true}, {"libraries", libraries}});
        start(QJsonObject{{"2", list}});
        LprTaskList out;
        std::memset(&out, 0x5A, sizeof out);
        QCOMPARE(this->list(2, &out), 0);
        QCOMPARE(out.count, count);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(out.tasks[i].taskId, i + 1);
            QCOMPARE(out.tasks[i].libraries[511], '\0');
            QCOMPARE(QByteArray(out.tasks[i].libraries, int(strnlen(out.tasks[i].libraries, 512))), read);
        }
        for (int i = count; i < LprTaskList::MaxTasks; ++i)
            QCOMPARE(out.tasks[i].taskId, 0);
    }

    // Without a connection or records nothing is sent.
    void badArguments()
    {
        LprTaskReq req{};
        req.channel = 2;
        LprTaskList out{};
        QCOMPARE(KelCGIOptMonitorTask(nullptr, &req, &out), -4);
        QCOMPARE(KelCGIOptMonitorTask(nullptr, nullptr, &out), -6);
        QCOMPARE(KelCGIOptMonitorTask(nullptr, &req, nullptr), -6);
    }
};

QTEST_GUILESS_MAIN(PlateTasksTest)
#include "tst_PlateTasks.moc"
