/*
 * Runs the server window against the real server library on ports this process holds, and its
 * server list against stub programs that are driven through shared memory blocks. The constructor
 * of SightServer already starts the server, so a test stores its port first and makes the window
 * after that. Server handle, running flag, settings file and command blocks are shared by the
 * whole process: a test that leaves a server running stops it before its window goes, and tests
 * that read the blocks clear them first. Tests of single widgets and static functions need no
 * window.
 */
#include "ChannelBlock.h"
#include "CommandChannel.h"
#include "PageDataStore.h"
#include "PageServerList.h"
#include "PanelUtils.h"
#include "PgConfig.h"
#include "PgMaintain.h"
#include "ServerGlobals.h"
#include "ServerListWidgets.h"
#include "ServerStartup.h"
#include "SightServer.h"
#include "ui_SightServer.h"

#include <DevSimPorts.h>
#include <PellSetup.h>
#include <KelBase/CKelString.h>
#include <Platform/Platform.h>
#include <QXlsx/Document.h>
#include <xlsxwriter.h>
#include <DornClient/DornClient.h>
#include <KelBase/KelRefPtr.h>
#include <KelCore/KelDevice.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ClientCfg.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/ShareMemory.h>
#include <SightInfra/VMSUtility.h>
#include <support/KeyTranslator.h>

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QTimer>
#include <QLabel>
#include <QLoggingCategory>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <zip.h>

#include <memory>
#include <vector>

namespace {

// A message handler is a plain function without a context pointer, so the lines it collects have
// to go to a variable outside it.
QStringList g_messages;
void KeepMessage(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // A message may come without a category, and then the line starts with the colon.
    g_messages.append(QString::fromLatin1(context.category ? context.category : "") + ": " + text);
}

// Listeners that keep ports of a held block taken for the server's probe.
class Occupied
{
public:
    // The listener stays open until the Occupied object is destroyed, so the ports are taken for
    // exactly the scope that declares it.
    void Take(int port)
    {
        auto server = std::make_unique<QTcpServer>();
        QVERIFY2(server->listen(QHostAddress::LocalHost, quint16(port)), qPrintable(server->errorString()));
        // QTcpServer can be neither copied nor moved; the vector therefore holds pointers and the
        // sockets stay put while it grows.
        m_servers.push_back(std::move(server));
    }

private:
    std::vector<std::unique_ptr<QTcpServer>> m_servers;
};

// Whether a connection of this machine sits in TIME-WAIT on the local port (IPv4).
bool TimeWaitOn(int port)
{
    // The kernel lists one IPv4 connection a line here, with the local address in the second
    // column and the state in the fourth.
    QFile tcp(QStringLiteral("/proc/net/tcp"));
    if (!tcp.open(QIODevice::ReadOnly))
        return false;
    // Ports stand there as four upper-case hex digits after a colon: 8088 becomes ":1F98". The
    // padding matters for ports below 4096, which have fewer digits.
    const QByteArray local = ":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& line : tcp.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // State 06 is TIME-WAIT. The size check comes first because the text ends with a line
        // break, so the last piece of the split is empty.
        if (f.size() > 3 && f.at(1).endsWith(local) && f.at(3) == "06")
            return true;
    }
    return false;
}

// A block P .. P+10 of ports this process holds (free for its own listeners, taken for others).
int HeldBlock()
{
    // The first port with ten offsets makes eleven ports, as many as the probe tries before it
    // gives up.
    return DevSimPorts::ReserveWithOffsets({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
}

// Has to be called before the window is made, since the constructor starts the server with the
// port of the data store.
void StorePort(const QVariant& port)
{
    QSettings* s = PageDataStore::Settings();
    s->setValue(QStringLiteral("PgConfigData/port"), port);
    s->sync();
    // The store keeps values of its own, so writing the settings alone would leave it with the old
    // port.
    PageDataStore::instance()->Reload();
}

// Reads through a settings object of its own, so a test sees what was stored and not what the data
// store or the page remembers.
QVariant StoredPort()
{
    QSettings settings(PanelUtils::SettingsPath("SightServer.ini"), QSettings::IniFormat);
    return settings.value("PgConfigData/port");
}

// What a stub of the panels noted of its life, one line a step.
QString StubLog(const QString& path)
{
    QFile log(path);
    // simplified() turns the line breaks into blanks, so the whole log fits into one failure
    // message.
    return log.open(QIODevice::ReadOnly) ? QStringLiteral("stub: ") + QString::fromUtf8(log.readAll()).simplified()
                                         : QStringLiteral("no stub log");
}

// The blocks outlast the handles that wrote them. A "stop" left by one test would be taken for the
// result of the next, or end a stub right after its start.
void ClearBlocks()
{
    for (int type : {0, 1}) {
        SHAREMEMORY_HANDLE h = ShareMemoryCreate(CommandChannel::BlockName(type).toStdString().c_str(), 1);
        char zeros[ShareMemoryBlockSize] = {};
        // The whole block is overwritten and not only its first byte, so nothing of an earlier
        // command remains behind the first NUL.
        ShareMemoryWrite(h, ShareMemoryBlockSize, 1, zeros, ShareMemoryBlockSize);
        ShareMemoryDelete(h);
    }
}

// The text a fitted button carries: its tool tip holds the whole text while it shows less.
QString WholeText(QPushButton* b)
{
    return b->toolTip().isEmpty() ? b->text() : b->toolTip();
}

// Shown, so that the form's buttons are laid out and show their whole texts.
void ShowWindow(SightServer& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
}

PgConfig* Config(SightServer& w)
{
    // Page numbers are positions in the window's stack: 0 is the configuration, 1 the maintenance
    // page and 3 the server list. The cast is unchecked, so a change of that order has to be
    // followed here and wherever w.Page() is cast.
    return static_cast<PgConfig*>(w.Page(0));
}

// Ends the window's server the way the page does (no question).
void StopIfRunning(SightServer& w)
{
    // Does nothing when the server is already stopped, so a test can end with it whatever state it
    // reached. It calls StopServer directly because the button would ask first, and the box closes
    // itself with No.
    if (g_serverRunning)
        Config(w)->StopServer();
}

// Every key reads back as "T:" + key, so a renewed text is told from the key itself.
class MarkTranslator : public QTranslator
{
public:
    // A translator without a loaded file counts as empty, and installing an empty one sends no
    // language change event. The windows would then never renew their texts.
    bool isEmpty() const override { return false; }
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override
    {
        const QString key = QString::fromLatin1(source);
        // Texts that are not keys get a null string, which means no translation, so they show as
        // they are.
        return key.startsWith('K') ? QStringLiteral("T:") + key : QString();
    }
};

// A file that cannot be opened reads as empty, the same as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A workbook is a zip archive, and its text cells refer to one table of strings. Reading that
// table directly shows what was stored as text, independent of any spreadsheet library.
QStringList SharedStrings(const QString& archive)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    QStringList out;
    if (!zip)
        return out;
    zip_stat_t st;
    // The size from the directory entry is the unpacked size, which is what the buffer needs. An
    // archive without this entry gives an empty list.
    if (zip_stat(zip, "xl/sharedStrings.xml", 0, &st) == 0) {
        QByteArray data(int(st.size), '\0');
        zip_file_t* f = zip_fopen(zip, "xl/sharedStrings.xml", 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        QXmlStreamReader xml(data);
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("t"))
                out.append(xml.readElementText());
    }
    zip_close(zip);
    return out;
}

// Fills only the three fields that the client table shows. The time is given as text, as the page
// receives it.
PellDTOClient Client(const char* ip, const char* account, const char* time)
{
    PellDTOClient c;
    c.ip = CKelString(ip);
    c.account = CKelString(account);
    c.loginTime = CKelString(time);
    return c;
}

} // namespace

// The slots run in the order of their declaration and share the temporary program folder with its
// settings file and server data. Whatever a test changes beyond its own window, such as listen
// address, translators, blocks, environment or library settings, it puts back for the tests after
// it.
class TestServerManager : public QObject
{
    Q_OBJECT
    QTemporaryDir m_program;

private slots:
    void initTestCase()
    {
        QVERIFY(m_program.isValid());
        // Set before anything reads the settings, so that the program folder the panel works with
        // is the temporary one.
        PanelUtils::SetProgramFolder(m_program.path());
        QVERIFY(QDir::setCurrent(m_program.path()));
        INFRA::MessageBox::SetAutoCloseMs(30);
        PellInitialize();
        // The server listens on the loopback interface only, the one on which Occupied takes its
        // ports and the probe looks for them.
        PellSetListenAddress("127.0.0.1");
        // Has to be set before the first window starts a server, so that the server's data goes
        // into the temporary folder and disappears with it.
        PellSetDataFolder(QFile::encodeName(m_program.filePath("data")).constData());
    }
    void cleanupTestCase()
    {
        PellInvalidate();
    }

    void silentArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("silent");
        QTest::newRow("none") << QStringList{"SightServer"} << false;
        QTest::newRow("-s") << QStringList{"SightServer", "-s"} << true;
        QTest::newRow("--silent") << QStringList{"SightServer", "--silent"} << true;
        // The switch counts only as the sole argument after the program name. With a further
        // argument before or behind it the start is not silent.
        QTest::newRow("-s with more") << QStringList{"SightServer", "-s", "x"} << false;
        QTest::newRow("other") << QStringList{"SightServer", "-S"} << false;
        QTest::newRow("after another") << QStringList{"SightServer", "x", "-s"} << false;
    }
    void silentArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, silent);
        QCOMPARE(IsSilentStart(arguments), silent);
    }

    void storedPort_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("port");
        QTest::newRow("missing") << QVariant() << 8088;
        // The stored number is cut to 16 bits: 70000 - 65536 = 4464.
        QTest::newRow("70000 keeps 16 bits") << QVariant(70000) << 4464;
        QTest::newRow("7") << QVariant(7) << 7;
        // The store hands out 0 as it is; only EffectivePort turns it into 8088. A missing key, in
        // contrast, already gives 8088 here.
        QTest::newRow("0 as stored") << QVariant(0) << 0;
    }
    void storedPort()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, port);
        QSettings* s = PageDataStore::Settings();
        if (stored.isValid())
            s->setValue("PgConfigData/port", stored);
        else
            s->remove("PgConfigData/port");
        // Written out before the reload, which is to see the new value or the removed key.
        s->sync();
        PageDataStore::instance()->Reload();
        QCOMPARE(int(PageDataStore::instance()->config.port), port);
    }

    void effectivePort_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("port");
        // 0 is the only value that is replaced; any other 16-bit number, however small, is used as
        // the port.
        QTest::newRow("0 means 8088") << 0 << 8088;
        QTest::newRow("7") << 7 << 7;
        QTest::newRow("4464") << 4464 << 4464;
        QTest::newRow("65535") << 65535 << 65535;
    }
    void effectivePort()
    {
        QFETCH(int, stored);
        QFETCH(int, port);
        QCOMPARE(int(PgConfig::EffectivePort(quint16(stored))), port);
    }

    // A server that does not start (it cannot listen where it is told) is released at once:
    // the page shows the stopped state and keeps no handle.
    void failedStartKeepsNoServer()
    {
        // The whole block is held although only its first port is wanted, so the ports that the
        // probe would move to are held as well.
        const int first = HeldBlock();
        StorePort(first);
        // An address of no interface here: the probe (on 127.0.0.1) passes, the server's bind fails.
        QCOMPARE(PellSetListenAddress("192.0.2.99"), 0);
        SightServer w;
        // Put back as soon as the constructor has made its attempt. The start by button further
        // down and the later tests need the loopback address again.
        PellSetListenAddress("127.0.0.1");
        QCOMPARE(w.LastTrayText(), QString("K4506_SightServerFail"));
        QVERIFY(w.NoticeLine() && w.NoticeLine()->text().contains("K4506_SightServerFail"));
        QVERIFY(!g_serverRunning);
        QVERIFY(!g_server);
        QCOMPARE(w.Form()->LbPortInfo->text(), QString("----"));
        // The port itself was free, so the failure must not move the stored port to another one.
        QCOMPARE(StoredPort().toInt(), first);
        // The next start works.
        QTest::mouseClick(w.Form()->BtnStopStartServer, Qt::LeftButton);
        QVERIFY(g_serverRunning);
        // The same port as before: the failed attempt kept no socket that would have pushed the
        // second start to the next port.
        QCOMPARE(PellServerPort(g_server), first);
        StopIfRunning(w);
    }

    void portProbe_data()
    {
        QTest::addColumn<int>("taken");
        QTest::addColumn<int>("offset");
        QTest::newRow("free") << 0 << 0;
        QTest::newRow("P taken") << 1 << 1;
        // With ten ports taken the last one of the block, P+10, is still found.
        QTest::newRow("P..P+9 taken") << 10 << 10;
        // The -1 is the mark for no free port, which the probe reports as 0.
        QTest::newRow("all 11 taken") << 11 << -1;
    }
    void portProbe()
    {
        QFETCH(int, taken);
        QFETCH(int, offset);
        const int first = HeldBlock();
        QVERIFY(first > 0);
        Occupied ports;
        for (int i = 0; i < taken; ++i)
            ports.Take(first + i);
        // For a block at 40000 with one port taken the probe returns 40001; with all eleven taken
        // it returns 0 and does not look beyond 40010.
        QCOMPARE(int(PgConfig::ProbePort(quint16(first), "127.0.0.1")), offset < 0 ? 0 : first + offset);
    }

    // A restart soon after a stop finds its own port in TIME-WAIT (the connections the server
    // closed): it takes the port again and keeps it; only a port another listener holds moves it.
    void portInTimeWaitIsTakenAgain()
    {
        const int first = HeldBlock();
        QVERIFY(first > 0);
        {
            // The inner scope closes the listener before the probe runs, so only the finished
            // connection is left on the port.
            QTcpServer listener;
            QVERIFY(listener.listen(QHostAddress::LocalHost, quint16(first)));
            QTcpSocket client;
            client.connectToHost(QHostAddress::LocalHost, quint16(first));
            QVERIFY(client.waitForConnected(5000));
            QVERIFY(listener.waitForNewConnection(5000));
            // The socket belongs to the listener, which deletes it at the end of this scope.
            QTcpSocket* served = listener.nextPendingConnection();
            served->disconnectFromHost(); // the server's end closes first
            // The client is done only when both ends have closed. As the server's end closed
            // first, TIME-WAIT stays on its side, which is the port under test.
            QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
        }
        // The kernel's list may follow a moment later. Without this wait the probe could run
        // before the state under test exists.
        QTRY_VERIFY(TimeWaitOn(first));
        // A plain bind would be refused while the connection lingers; the port is taken only
        // because the probe allows the reuse of local addresses.
        QCOMPARE(int(PgConfig::ProbePort(quint16(first), "127.0.0.1")), first);
        StorePort(first);
        {
            SightServer w;
            QVERIFY(g_serverRunning);
            QCOMPARE(PellServerPort(g_server), first);
            QCOMPARE(StoredPort().toInt(), first);
            StopIfRunning(w);
        }
        Occupied ports;
        // Now a real listener holds the port, and the same call moves on to the next one.
        ports.Take(first);
        QCOMPARE(int(PgConfig::ProbePort(quint16(first), "127.0.0.1")), first + 1);
    }

    void startOnNextFreePort_data()
    {
        // Uses the same rows as the probe test, so the window is held to exactly what the probe
        // promises.
        portProbe_data();
    }
    void startOnNextFreePort()
    {
        QFETCH(int, taken);
        QFETCH(int, offset);
        const int first = HeldBlock();
        QVERIFY(first > 0);
        Occupied ports;
        for (int i = 0; i < taken; ++i)
            ports.Take(first + i);
        StorePort(first);
        // Gives this one key a place for an argument, so the message becomes
        // "K8713_PortOccupied[40000]" for port 40000 and the test can see that the number was
        // filled in.
        KeyTranslator keys({{"K8713_PortOccupied", 1}});
        QCoreApplication::installTranslator(&keys);
        SightServer w;
        // Needed only while the constructor builds the message. Once it is removed, the texts set
        // later are the bare keys again.
        QCoreApplication::removeTranslator(&keys);
        ShowWindow(w);
        Ui::SightServer* ui = w.Form();
        // No port was free: the constructor gave up, and the window has to show the stopped state
        // and the reason.
        if (offset < 0) {
            QCOMPARE(w.LastTrayText(), QString("K8713_PortOccupied[%1]").arg(first));
            // Said in the window too, where no tray shows the message.
            QVERIFY(w.NoticeLine() && w.NoticeLine()->isVisible());
            QVERIFY2(w.NoticeLine()->text().contains(QString("K8713_PortOccupied[%1]").arg(first)),
                     qPrintable(w.NoticeLine()->text()));
            // Maps the lower right corner of the line into the window: a line that is visible but
            // runs past the window's edge fails here.
            QVERIFY(w.rect().contains(w.NoticeLine()->mapTo(&w, w.NoticeLine()->rect().bottomRight())));
            QVERIFY(!g_serverRunning);
            QVERIFY(!g_server);
            QCOMPARE(ui->BtnStopStartServer->text(), QString("K4523_BtnStartServer"));
            QCOMPARE(ui->LbPortInfo->text(), QString("----"));
            // The stored port stays the wished one, so a later start tries it first again.
            QCOMPARE(StoredPort().toInt(), first);
            // Export and the client list have no server to reach.
            std::list<PellDTOClient> clients;
            // The call is made with a null handle on purpose; the list has to come back empty.
            PellOnlineClients(g_server, clients);
            QVERIFY(clients.empty());
            // Nothing was started, so there is nothing to stop at the end.
            return;
        }
        const int port = first + offset;
        QVERIFY(g_serverRunning);
        QVERIFY(g_server);
        QCOMPARE(PellServerPort(g_server), port);
        QCOMPARE(w.LastTrayText(), QString("K4504_SightServerSuccess"));
        // The line may not have been created at all, so the pointer is tested before its state.
        QVERIFY(!w.NoticeLine() || w.NoticeLine()->isHidden());
        QCOMPARE(ui->LbPortInfo->text(), QString::number(port));
        // The address it listens on, not this machine's.
        QCOMPARE(ui->LbIPInfo->text(), PgConfig::ListenAddress());
        QCOMPARE(ui->BtnStopStartServer->text(), QString("K4522_BtnStopServer"));
        // The port cannot be edited while a server uses it.
        QVERIFY(!ui->BtnEditPort->isEnabled());
        // The port that was found is written back: with 40000 taken the file now names 40001, and
        // the next start begins there.
        QCOMPARE(StoredPort().toInt(), port);
        StopIfRunning(w);
    }

    void stopAnsweredNoKeepsRunning()
    {
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        QVERIFY(g_serverRunning);
        // Kept to show that the server was left alone and not stopped and started again, which the
        // running flag would not tell.
        PELL_HANDLE server = g_server;
        // The counter runs through the whole process, so only the difference to this value counts.
        const int shown = INFRA::MessageBox::ShownCount();
        QTest::mouseClick(w.Form()->BtnStopStartServer, Qt::LeftButton);
        // The click has waited for the box, which closed itself with No after its 30 ms, so the
        // result can be checked right away.
        QCOMPARE(INFRA::MessageBox::ShownCount(), shown + 1);
        QCOMPARE(INFRA::MessageBox::LastText(), QString("K4524_LbWhetherStopServer"));
        QVERIFY(g_serverRunning);
        QCOMPARE(g_server, server);
        QCOMPARE(PellServerPort(g_server), first);
        StopIfRunning(w);
    }

    void stopThenStartAgain()
    {
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        Ui::SightServer* ui = w.Form();
        QVERIFY(g_serverRunning);
        // Skips the question that a click on the button would bring up.
        Config(w)->StopServer();
        QVERIFY(!g_serverRunning);
        QVERIFY(!g_server);
        QCOMPARE(w.LastTrayText(), QString("K4508_SightServerStop"));
        QCOMPARE(ui->LbPortInfo->text(), QString("----"));
        QCOMPARE(ui->LbIPInfo->text(), QString("0.0.0.0"));
        // Editing the port is possible again as soon as no server uses it.
        QVERIFY(ui->BtnEditPort->isEnabled());
        // A timer that went on would count run time for a server that is gone.
        QVERIFY(!Config(w)->RunTimer()->isActive());
        // Stopped: the button starts a new server, its run time from 0.
        QTest::mouseClick(ui->BtnStopStartServer, Qt::LeftButton);
        QVERIFY(g_serverRunning);
        QVERIFY(g_server);
        // The seconds belong to one run of the server and do not go on from the run before.
        QCOMPARE(Config(w)->RunSeconds(), quint64(0));
        QVERIFY(Config(w)->RunTimer()->isActive());
        StopIfRunning(w);
    }

    void portEdit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("stored"); // the typed value reached the file
        QTest::newRow("7 saved") << "7" << true << "7" << true;
        QTest::newRow("empty saves 8088") << "" << true << "8088" << true;
        // 0 is never stored from here: the field, the file and the page all get 8088.
        QTest::newRow("0 saves 8088") << "0" << true << "8088" << true;
        // Typed input is not cut to 16 bits as a stored number is: 70000 becomes 8088 here and not
        // 4464.
        QTest::newRow("70000 saves 8088") << "70000" << true << "8088" << true;
        // The third column is not used for this row, since the test expects the port that was
        // stored before.
        QTest::newRow("cancel") << "1234" << false << "" << false;
    }
    void portEdit()
    {
        QFETCH(QString, typed);
        QFETCH(bool, save);
        QFETCH(QString, shown);
        QFETCH(bool, stored);
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        ShowWindow(w);
        Ui::SightServer* ui = w.Form();
        // The edit button is disabled while the server runs, so the server has to stop first.
        Config(w)->StopServer();
        QTest::mouseClick(ui->BtnEditPort, Qt::LeftButton);
        QVERIFY(Config(w)->IsEditingPort());
        QVERIFY(ui->EdtPort->isEnabled());
        // Starting is blocked during the edit, so no server can start with a port that is not
        // decided yet.
        QVERIFY(!ui->BtnStopStartServer->isEnabled());
        // Waited for because the button may shorten its text until the layout has given it room;
        // WholeText then takes the tool tip.
        QTRY_COMPARE(WholeText(ui->BtnEditPort), QString("K4529_BtnSavePort"));
        ui->EdtPort->clear();
        // Typed key by key, so the field's own input rules apply as they do for a user; setText()
        // would pass them by.
        QTest::keyClicks(ui->EdtPort, typed);
        if (save)
            QTest::mouseClick(ui->BtnEditPort, Qt::LeftButton);
        else
            QTest::mouseClick(ui->BtnCanclePort, Qt::LeftButton);
        QVERIFY(!Config(w)->IsEditingPort());
        QVERIFY(!ui->EdtPort->isEnabled());
        QVERIFY(ui->BtnStopStartServer->isEnabled());
        QTRY_COMPARE(WholeText(ui->BtnEditPort), QString("K4528_BtnEditPort"));
        // The expected port is the one shown after a save and the old one after a cancel. Field,
        // file and page must agree on it.
        const QString expected = stored ? shown : QString::number(first);
        QCOMPARE(ui->EdtPort->text(), expected);
        QCOMPARE(StoredPort().toString(), expected);
        QCOMPARE(QString::number(Config(w)->Port()), expected);
    }

    // The pairing file goes where the save dialog says; with the server stopped (its object
    // released) nothing is written, and a cancelled dialog writes nothing either.
    void pairingExport_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("written");
        QTest::newRow("running") << true << true << true;
        QTest::newRow("cancelled") << true << false << false;
        // The dialog is accepted here too. It opens although the server is stopped, and the export
        // is refused only after that.
        QTest::newRow("stopped") << false << true << false;
        QTest::newRow("folder missing") << true << true << false;
    }
    void pairingExport()
    {
        QFETCH(bool, running);
        QFETCH(bool, accept);
        QFETCH(bool, written);
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        if (!running)
            Config(w)->StopServer();
        // The row is told by its name: its file lies below a folder "gone" that nobody creates, so
        // the path is accepted and the writing fails.
        const bool missing = QByteArray(QTest::currentDataTag()) == "folder missing";
        const QString path = m_program.filePath(QStringLiteral("%1pairing %2.xml")
                                                    .arg(missing ? QStringLiteral("gone/") : QString())
                                                    .arg(QTest::currentDataTag()));
        QString proposed;
        // Queued before the click, because the click does not return while the dialog is open. The
        // dialog's own event loop runs this lambda.
        QTimer::singleShot(0, this, [&] {
            QFileDialog* dialog = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(widget); d && d->isVisible())
                    dialog = d;
            QVERIFY(dialog);
            // The proposed name is taken before another file is selected, which would replace it.
            proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->selectFile(path);
            // accept() is a protected slot of QFileDialog, so it is called by name through the
            // meta object.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(w.Form()->BtnExportCetification, Qt::LeftButton);
        // proposed stays empty if no dialog appeared, so this also fails when the button opened
        // none.
        QVERIFY(proposed.startsWith("K4525_LbCetification "));
        QVERIFY2(proposed.endsWith(".xml"), qPrintable(proposed));
        // The tag is part of the file name, so a file written by one row cannot be taken for that
        // of another.
        QCOMPARE(QFile::exists(path), written);
        // What went wrong stays in the window.
        if (accept && !written) {
            QVERIFY(w.NoticeLine() && !w.NoticeLine()->isHidden());
            // The two failures say different things: a running server that could not write the
            // file reports the failure, a stopped one reports that it is stopped.
            QVERIFY2(w.NoticeLine()->text().contains(running ? "K4505_Fail" : "K4508_SightServerStop"),
                     qPrintable(w.NoticeLine()->text()));
        }
        if (written) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The file has to name the port the server really listens on, here as decimal digits.
            QVERIFY(file.readAll().contains(QByteArray::number(first)));
        }
        StopIfRunning(w);
    }

    // The check box shows the start entry, not the stored wish, and switches the entry.
    void startAtLogon()
    {
        // Starts without a start entry, so the stored wish below says the opposite of the real
        // state.
        VMSUtility::AutoRunWithSystem(false);
        const int first = HeldBlock();
        StorePort(first);
        QSettings* s = PageDataStore::Settings();
        s->setValue("PgConfigData/runstartup", true);
        s->sync();
        PageDataStore::instance()->Reload();
        SightServer w;
        // The wish is true and the entry is missing, and the box follows the entry. Making the
        // window must not create the entry either.
        QVERIFY(!w.Form()->CbAutostart->isChecked());
        QVERIFY(!VMSUtility::AutoRunWithSystem());
        w.Form()->CbAutostart->setChecked(true);
        QVERIFY(VMSUtility::AutoRunWithSystem());
        // Besides the check of the other direction this takes the start entry off the machine
        // again.
        w.Form()->CbAutostart->setChecked(false);
        QVERIFY(!VMSUtility::AutoRunWithSystem());
        // The stored wish is written back unchanged with the port.
        Config(w)->StopServer();
        // A start writes the settings of the page, so this click is what could overwrite the
        // stored wish.
        QTest::mouseClick(w.Form()->BtnStopStartServer, Qt::LeftButton);
        QSettings file(PanelUtils::SettingsPath("SightServer.ini"), QSettings::IniFormat);
        QCOMPARE(file.value("PgConfigData/runstartup").toBool(), true);
        // The settings file serves the later tests as well, so the wish goes back to false there
        // and in the data store.
        s->setValue("PgConfigData/runstartup", false);
        s->sync();
        PageDataStore::instance()->Reload();
        StopIfRunning(w);
    }

    void pageSwitching()
    {
        // Cleared first, so that an empty block further down proves that nothing was written in
        // this test.
        ClearBlocks();
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        QCOMPARE(w.CurrentPage(), 0);
        QCOMPARE(w.Form()->stackedWidget->currentIndex(), 0);
        // The log page keeps its place in the stack while its menu entry is hidden, so the server
        // list is still row 3.
        QVERIFY(w.Form()->m_list_menu->item(2)->isHidden());
        QCOMPARE(w.Form()->tabWidget->count(), 1);
        w.Form()->m_list_menu->setCurrentRow(3);
        QCOMPARE(w.Form()->stackedWidget->currentIndex(), 3);
        // Going from the server list back to the configuration is the step after which the blocks
        // are compared.
        w.Form()->m_list_menu->setCurrentRow(0);
        QCOMPARE(w.CurrentPage(), 0);
        // Leaving the server list does not stop the programs.
        QCOMPARE(BlockOf(0), QByteArray());
        QCOMPARE(BlockOf(1), QByteArray());
        w.Form()->m_list_menu->setCurrentRow(1);
        QCOMPARE(w.Form()->stackedWidget->currentIndex(), 1);
        StopIfRunning(w);
    }

    void noticeCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("withData");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("logs");
        QTest::addColumn<int>("users");
        QTest::newRow("log line") << 1 << true << 0 << 1 << 0;
        // A log notice without a text is accepted with 0 but sends no signal, so the result and
        // the signal count are checked apart.
        QTest::newRow("log without data") << 1 << false << 0 << 0 << 0;
        QTest::newRow("users changed") << 2 << false << 0 << 0 << 1;
        // Codes other than 1 and 2 are refused with -1 and send nothing, with or without data.
        QTest::newRow("zero") << 0 << false << -1 << 0 << 0;
        QTest::newRow("three") << 3 << true << -1 << 0 << 0;
        QTest::newRow("negative") << -1 << false << -1 << 0 << 0;
    }
    void noticeCodes()
    {
        QFETCH(int, code);
        QFETCH(bool, withData);
        QFETCH(int, result);
        QFETCH(int, logs);
        QFETCH(int, users);
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        // The running server's own notices ("listening on ..." among them) come on its notice
        // thread and may reach the window after the spies are made: only the call below counts.
        Config(w)->DetachNotices();
        QSignalSpy logSpy(&w, &SightServer::SignalServerLog);
        QSignalSpy userSpy(&w, &SightServer::SignalServerUser);
        // The line holds characters outside ASCII, so a conversion that does not read it as UTF-8
        // shows in the comparison below.
        CKelString line("listening on 127.0.0.1 — ünïcode");
        // Called directly on the window, so both spies can be read right after it.
        QCOMPARE(w.OnServerEvent(code, nullptr, withData ? &line : nullptr), result);
        QCOMPARE(logSpy.count(), logs);
        QCOMPARE(userSpy.count(), users);
        if (logs)
            QCOMPARE(logSpy.at(0).at(0).toString(), QString::fromUtf8("listening on 127.0.0.1 — ünïcode"));
        StopIfRunning(w);
    }

    void textsAfterLanguageChange()
    {
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        ShowWindow(w);
        // The menu starts with other keys than it uses after a language change. The last check of
        // this test relies on that difference.
        QCOMPARE(w.ShowAction()->text(), QString("K4513_Set"));
        QCOMPARE(w.ExitAction()->text(), QString("K4514_Logout"));
        QCOMPARE(w.Form()->LTitle->text(), QString("SightServer"));
        MarkTranslator mark;
        // Installing the translator is what sends the language change; the window's texts are then
        // set again through it.
        QCoreApplication::installTranslator(&mark);
        QTRY_COMPARE(w.ShowAction()->text(), QString("T:K3740_Config"));
        QCOMPARE(w.ExitAction()->text(), QString("T:K3740_Exit"));
        QCOMPARE(w.Form()->LTitle->text(), QString("T:K4502_LbTitle"));
        // The mark stands before the key only, so the colon is added by the window and is not part
        // of the translated text.
        QCOMPARE(w.Form()->label->text(), QString("T:K4510_LbTime : "));
        QCOMPARE(w.Form()->label_2->text(), QString("T:K0403_IPAddress : "));
        QCOMPARE(w.Form()->label_4->text(), QString("T:K4512_LbPort : "));
        QCOMPARE(w.Form()->LbServer->text(), QString("T:K4521_LbServer : "));
        QCOMPARE(w.Form()->tabWidget->tabToolTip(0), QString("T:K4551_TbClient"));
        // The running state shows again over the form's texts.
        QCOMPARE(w.Form()->BtnStopStartServer->text(), QString("T:K4522_BtnStopServer"));
        // The form's own text for this label would be a placeholder. The page has to put the port
        // back after the form renewed its texts.
        QCOMPARE(w.Form()->LbPortInfo->text(), QString::number(first));
        auto* list = static_cast<PageServerList*>(w.Page(3));
        QCOMPARE(list->Model()->horizontalHeaderItem(4)->text(), QString("T:K5023_EditCfg"));
        auto* maintain = static_cast<PgMaintain*>(w.Page(1));
        QTRY_COMPARE(maintain->ClientModel()->horizontalHeaderItem(0)->text(), QString("T:K4552_HvIP"));
        QCoreApplication::removeTranslator(&mark);
        // Removing the translator is a language change as well, so the plain key of the second set
        // shows and not the K4513_Set of the start.
        QTRY_COMPARE(w.ShowAction()->text(), QString("K3740_Config"));
        StopIfRunning(w);
    }

    void minimiseWithoutTray()
    {
        // A precondition and not a result: with a tray the minimise button would take another way,
        // so the test needs a platform without one.
        QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        // The constructor shows nothing, so showing the window is left to its caller.
        QVERIFY(!w.isVisible());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.Form()->BtnMinimize, Qt::LeftButton);
        // Without a tray the window could not come back when hidden: it only minimises.
        QTRY_VERIFY(w.isMinimized());
        // A minimised window still counts as visible in Qt, and this tells it from a hidden one.
        QVERIFY(w.isVisible());
        StopIfRunning(w);
    }

    void exitStopsProgramsAndServer()
    {
        ClearBlocks();
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        QVERIFY(g_serverRunning);
        w.show();
        w.ExitWithoutQuestion();
        QVERIFY(w.IsExiting());
        QVERIFY(!w.isVisible());
        // No program polls the blocks in this test, so the command stays there to be read. It is
        // written without first asking whether the programs run.
        QCOMPARE(BlockOf(0), QByteArray("stop"));
        QCOMPARE(BlockOf(1), QByteArray("stop"));
        // The exit returns before the server is stopped, which a worker does; hence the wait
        // instead of a plain check.
        QTRY_VERIFY(!g_serverRunning);
        QVERIFY(!g_server);
        // The port is free again.
        QTRY_COMPARE(int(PgConfig::ProbePort(quint16(first), "127.0.0.1")), first);
        // Otherwise a stub started by a later test would find the "stop" and end at its first
        // poll.
        ClearBlocks();
    }

    // The window may be gone before the worker is done stopping the server: the server's last
    // notices then reach nothing of it.
    void exitWithTheWindowGoneAtOnce()
    {
        ClearBlocks();
        const int first = HeldBlock();
        StorePort(first);
        {
            SightServer w;
            QVERIFY(g_serverRunning);
            // The scope ends soon after this call, so the window is destroyed while the worker may
            // still be at the server.
            w.ExitWithoutQuestion();
            QTRY_VERIFY(!g_serverRunning); // the worker has taken the server
        }
        // The port answers again only when the server has let go of it, so this wait also covers
        // the worker's last steps.
        QTRY_COMPARE(int(PgConfig::ProbePort(quint16(first), "127.0.0.1")), first);
        QTest::qWait(300); // the worker releases the server
        QVERIFY(!g_server);
        ClearBlocks();
    }

    void exitQuestionAnsweredNo()
    {
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        w.ExitApp(); // the box closes itself with No
        QVERIFY(!w.IsExiting());
        // The box is the one for the exit and not the one for stopping the server.
        QCOMPARE(INFRA::MessageBox::LastText(), QString("K4515_LogoutInfo"));
        QVERIFY(g_serverRunning);
        // A refused exit must leave nothing behind that would let the second call through or keep
        // it from asking.
        w.ExitApp(); // asked again
        QVERIFY(!w.IsExiting());
        StopIfRunning(w);
    }

    void switchStates_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tip");
        QTest::newRow("0 -> running") << 0 << 1 << 1 << true << "K4522_BtnStopServer";
        QTest::newRow("1 -> running") << 1 << 1 << 1 << true << "K4522_BtnStopServer";
        // The regular check still sees the process while it shuts down. Its "running" must not
        // enable the switch again, or a second click could be made during the stop.
        QTest::newRow("stop asked, still running") << 2 << 1 << 2 << false << "K4522_BtnStopServer...";
        // Only the report that the program is gone ends the waiting state.
        QTest::newRow("stop asked, gone") << 2 << 0 << 0 << true << "K7019_Open";
        QTest::newRow("running -> gone") << 1 << 0 << 0 << true << "K7019_Open";
        QTest::newRow("stop asked") << 1 << 2 << 2 << false << "K4522_BtnStopServer...";
    }
    void switchStates()
    {
        QFETCH(int, from);
        QFETCH(int, value);
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(QString, tip);
        OpeWidget w(1);
        QCOMPARE(w.State(), 0);
        // The waiting state is entered by way of running, as it is when a user stops a program.
        if (from == 2) {
            w.SetState(1);
            w.SetState(2);
        } else {
            w.SetState(from);
        }
        w.SetState(value);
        QCOMPARE(w.State(), state);
        QCOMPARE(w.Button()->isEnabled(), enabled);
        QCOMPARE(w.Button()->toolTip(), tip);
        QSignalSpy clicks(&w, &OpeWidget::clicked);
        QTest::mousePress(w.Button(), Qt::LeftButton);
        QTest::mouseRelease(w.Button(), Qt::LeftButton);
        // A disabled button ignores the mouse, so no click comes through while a stop is pending.
        QCOMPARE(clicks.count(), enabled ? 1 : 0);
        // The signal carries the type given to the constructor and the present state, from which
        // the page tells a start from a stop.
        if (enabled)
            QCOMPARE(clicks.at(0), (QVariantList{1, state}));
    }

    void statusAndShowButton()
    {
        StatusWidget status;
        status.SetRunning(1);
        QCOMPARE(status.Label()->text(), QString(" K8597_Running"));
        status.SetRunning(0);
        QCOMPARE(status.Label()->text(), QString(" K8598_NotRunning"));
        // Only 1 reads as running; any other number shows the program as not running.
        status.SetRunning(7);
        QCOMPARE(status.Label()->text(), QString(" K8598_NotRunning"));
        ShowHideButton show(0);
        QVERIFY(!show.isEnabled());
        QCOMPARE(show.property("uitype").toString(), QString("ServerConfig"));
        show.SetState(1);
        QVERIFY(show.isEnabled());
        // While a stop is pending the program may be gone at any moment, so its window can no
        // longer be asked for.
        show.SetState(2);
        QVERIFY(!show.isEnabled());
    }

    void portsOfThePanels_data()
    {
        QTest::addColumn<QByteArray>("events");
        QTest::addColumn<QByteArray>("recorder");
        QTest::addColumn<QString>("eventsPort");
        QTest::addColumn<QString>("recorderPort");
        QTest::newRow("no files") << QByteArray() << QByteArray() << "8432" << "8431";
        // In an INI file read by QSettings a key before any section and one below [General] are
        // the same top-level key, so both forms have to work.
        QTest::newRow("top-level port") << QByteArray("port=9432\n") << QByteArray("[General]\nport=9431\n") << "9432" << "9431";
        // A port that is no number shows as 0, while a port in another section is not looked at
        // and leaves the default 8431.
        QTest::newRow("not a number") << QByteArray("port=abc\n") << QByteArray("[Other]\nport=1\n") << "0" << "8431";
        // QSettings writes a group that is really called General as [%General]. Its port is not
        // the top-level one, so the default stays.
        QTest::newRow("group named General") << QByteArray("[%General]\nport=1\n") << QByteArray("port=8000\n") << "8432" << "8000";
    }
    void portsOfThePanels()
    {
        QFETCH(QByteArray, events);
        QFETCH(QByteArray, recorder);
        QFETCH(QString, eventsPort);
        QFETCH(QString, recorderPort);
        const QList<QPair<QString, QByteArray>> files{{"SightEvents.ini", events}, {"SightRecorder.ini", recorder}};
        for (const auto& f : files) {
            const QString path = PanelUtils::SettingsPath(f.first);
            // An empty column means no file at all, so a file of the row before has to go.
            QFile::remove(path);
            if (!f.second.isEmpty()) {
                // Opening a file for writing does not create its folder.
                QDir().mkpath(QFileInfo(path).absolutePath());
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(f.second);
            }
        }
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        auto* list = static_cast<PageServerList*>(w.Page(3));
        QCOMPARE(list->Model()->item(0, 2)->text(), eventsPort);
        QCOMPARE(list->Model()->item(1, 2)->text(), recorderPort);
        // A change shows at the next check (every second).
        QFile file(PanelUtils::SettingsPath("SightRecorder.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Opening for writing has emptied the file, so this line is its whole content.
        file.write("port=9999\n");
        // Closed before the wait, so the page's check finds the text on disk and not in this
        // object's buffer.
        file.close();
        // Five seconds leave room for several of the page's checks on a busy machine.
        QTRY_COMPARE_WITH_TIMEOUT(list->Model()->item(1, 2)->text(), QString("9999"), 5000);
        // Both files go, since later windows read them as well.
        QFile::remove(PanelUtils::SettingsPath("SightEvents.ini"));
        QFile::remove(PanelUtils::SettingsPath("SightRecorder.ini"));
        StopIfRunning(w);
    }

    void stopWritesOneBlock_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("events") << 0;
        QTest::newRow("recorder") << 1;
    }
    void stopWritesOneBlock()
    {
        QFETCH(int, type);
        ClearBlocks();
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        auto* list = static_cast<PageServerList*>(w.Page(3));
        // The second argument is the state at the click: 1 means running, so the click is a
        // request to stop.
        list->OnOpeClicked(type, 1);
        QCOMPARE(BlockOf(type), QByteArray("stop"));
        // With two types, 1 - type is the other one: 0 gives 1 and 1 gives 0.
        QCOMPARE(BlockOf(1 - type), QByteArray());
        QCOMPARE(list->Operation(type)->State(), 0); // no such process: the check put it back
        QVERIFY(!list->ShowButton(type)->isEnabled());
        list->SendStopCommand(7); // another type does nothing
        QCOMPARE(BlockOf(1 - type), QByteArray());
        ClearBlocks();
        StopIfRunning(w);
    }

    // The two programs beside SightServer: started from the program folder, shown and stopped
    // through their blocks, each row within a second or so of the change.
    void twoStubPrograms()
    {
        ClearBlocks();
        // The stubs end two seconds after a stop: the switch's waiting state is seen before.
        qputenv("PANEL_STUB_STOP_DELAY_MS", "2000");
        // A failing check returns from the test at once, so the variable is removed by a
        // destructor and not by a line at the end.
        struct ClearDelay
        {
            ~ClearDelay() { qunsetenv("PANEL_STUB_STOP_DELAY_MS"); }
        } clearDelay;
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const char* name : {"SightEvents", "SightRecorder"})
            QVERIFY(QFile::copy(PANEL_STUB, folder.filePath(name)));
        // Whatever fails, no stub outlives the test.
        struct EndStubs
        {
            QString folder;
            ~EndStubs() { Platform::EndPrograms(folder, {"SightEvents", "SightRecorder", "SightEventsX"}, 1000); }
        } endStubs{folder.path()};
        // The page starts programs from this folder instead of the tests' own program folder,
        // until it is reset at the end.
        PageServerList::SetProgramFolder(folder.path());
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        auto* list = static_cast<PageServerList*>(w.Page(3));
        QCOMPARE(list->Operation(0)->State(), 0);
        QCOMPARE(list->Operation(1)->State(), 0);

        // A program whose name merely begins with a panel's is not that panel.
        QVERIFY(QFile::copy(PANEL_STUB, folder.filePath("SightEventsX")));
        QVERIFY(Platform::StartDetached(folder.filePath("SightEventsX")));
        // Without this wait the check below could pass merely because the process had not started
        // yet.
        QTRY_VERIFY_WITH_TIMEOUT(Platform::IsProcessRunning("SightEventsX"), 10000);
        list->CheckStatus();
        QCOMPARE(list->Operation(0)->State(), 0);
        QCOMPARE(list->Status(0)->Label()->text(), QString(" K8598_NotRunning"));
        // The stub takes any name but SightRecorder for the event service and would poll the block
        // of SightEvents. It has to be gone before the real row is tried.
        Platform::EndPrograms(folder.path(), {"SightEventsX"}, 1000);

        for (int type : {0, 1}) {
            // The switch starts the program; the row shows it running.
            QTest::mousePress(list->Operation(type)->Button(), Qt::LeftButton);
            // State 1 comes from the check that finds the process, so the time for starting a
            // program is included in the wait.
            QTRY_COMPARE_WITH_TIMEOUT(list->Operation(type)->State(), 1, 10000);
            QCOMPARE(list->Status(type)->Label()->text(), QString(" K8597_Running"));
            QVERIFY(list->ShowButton(type)->isEnabled());
        }
        // Edit configuration: "show" reaches that program only.
        QTest::mouseClick(list->ShowButton(1), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath("SightRecorder.shown")), 10000);
        // The stub empties the block once it has taken the command, so the next one cannot be
        // mixed up with it.
        QTRY_COMPARE(BlockOf(1), QByteArray());
        QVERIFY(!QFile::exists(folder.filePath("SightEvents.shown")));

        // Stop the recorder: its switch waits, the other row is untouched.
        QVERIFY2(Platform::IsProcessRunning("SightRecorder"), qPrintable(StubLog(folder.filePath("SightRecorder.log"))));
        QTest::mousePress(list->Operation(1)->Button(), Qt::LeftButton);
        // Read right after the press, before the stub's next poll and its delay of 2000 ms can end
        // the process.
        QCOMPARE(list->Operation(1)->State(), 2);
        QVERIFY(!list->Operation(1)->Button()->isEnabled());
        // The wait covers one poll of the stub, its delay and the next check of the page, about
        // three seconds in all.
        QTRY_COMPARE_WITH_TIMEOUT(list->Operation(1)->State(), 0, 10000);
        QCOMPARE(list->Status(1)->Label()->text(), QString(" K8598_NotRunning"));
        QCOMPARE(list->Operation(0)->State(), 1);
        // Each program has a block of its own, so the stop of the recorder must not have reached
        // this one.
        QVERIFY(Platform::IsProcessRunning("SightEvents"));

        // SightServer's exit stops the other one too.
        w.ExitWithoutQuestion();
        // SightEvents was running until now, so its end shows that the exit really sent the
        // command and did not just change the row.
        QTRY_VERIFY_WITH_TIMEOUT(!Platform::IsProcessRunning("SightEvents"), 10000);
        QTRY_VERIFY(!g_serverRunning);
        Platform::EndPrograms(folder.path(), {"SightEvents", "SightRecorder"}, 1000);
        // The folder setting outlives the window, and the temporary folder is about to be deleted.
        PageServerList::SetProgramFolder(QString());
        ClearBlocks();
    }

    void onlineClientRows()
    {
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        auto* page = static_cast<PgMaintain*>(w.Page(1));
        // The tables are set up only with a running server; maintenanceWithoutServer shows the
        // other case.
        QVERIFY(g_maintainTablesReady);
        QCOMPARE(w.Form()->TbvClient->model(), page->ClientModel());
        // Clients() gives access to the page's own list, so made-up clients can be shown without
        // any login.
        page->Clients() = {Client("127.0.0.1", "admin", "2026-12-27T10:11:12.345+01:00"),
                           Client("127.0.0.2", "=1+1", ""), Client("127.0.0.3", "ops", "2026-12-27T09:00:00Z")};
        page->OnShowOnlineClients();
        QStandardItemModel* model = page->ClientModel();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->item(0, 0)->text(), QString("127.0.0.1"));
        // A text that begins with an equals sign stays a text in the table; the export below has
        // to keep it so as well.
        QCOMPARE(model->item(1, 1)->text(), QString("=1+1"));
        // An empty login time shows as three dashes and not as an empty cell.
        QCOMPARE(model->item(1, 2)->text(), QString("---"));
        QVERIFY(model->item(0, 2)->text().startsWith("2026-12-27 "));
        QCOMPARE(model->item(2, 0)->text(), QString("127.0.0.3"));
        page->Clients().pop_front();
        page->OnShowOnlineClients();
        // The table is built anew from the list: the row of the removed client is gone and the
        // others move up.
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->item(0, 0)->text(), QString("127.0.0.2"));
        // The server's own answer: nobody logged in.
        QVERIFY(g_server);
        // Makes the page ask the running server, whose empty answer replaces the made-up clients.
        emit w.SignalServerUser();
        QCOMPARE(model->rowCount(), 0);
        // Emptying the rows must keep the headers, which the export writes as its first row.
        QCOMPARE(model->horizontalHeaderItem(2)->text(), QString("K4554_HvLogTime"));

        // Export: headers in row 1, rows from row 2, text cells.
        page->Clients() = {Client("127.0.0.2", "=1+1", "")};
        page->OnShowOnlineClients();
        const QString path = m_program.filePath("clients.xlsx");
        QVERIFY(PgMaintain::ExportTableToExcel(path, model));
        // A formula would not be in the table of shared strings, so finding "=1+1" there proves
        // that it was stored as text.
        QCOMPARE(SharedStrings(path), (QStringList{"K4552_HvIP", "K4553_HvAccount", "K4554_HvLogTime", "127.0.0.2", "=1+1", "---"}));
        page->Clients().clear();
        page->OnShowOnlineClients();
        const QString headerOnly = m_program.filePath("header.xlsx");
        // A table without rows is still exported, with its headers only, and counts as a success.
        QVERIFY(PgMaintain::ExportTableToExcel(headerOnly, model));
        QCOMPARE(SharedStrings(headerOnly), (QStringList{"K4552_HvIP", "K4553_HvAccount", "K4554_HvLogTime"}));

        // Over a workbook of more rows and columns: the table from its first cell, the rest stays.
        QXlsx::Document old;
        // Fills four rows and four columns, more than the two rows and three columns that the
        // table will cover.
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 4; ++c)
                old.write(r, c, QStringLiteral("old %1,%2").arg(r).arg(c));
        const QString existing = m_program.filePath("existing.xlsx");
        QVERIFY(old.saveAs(existing));
        page->Clients() = {Client("127.0.0.5", "ops", "")};
        page->OnShowOnlineClients();
        QVERIFY(PgMaintain::ExportTableToExcel(existing, model));
        // Opened again from disk, so the checks see the saved file and not a document in memory.
        QXlsx::Document merged(existing);
        QVERIFY(merged.isLoadPackage());
        QCOMPARE(merged.read(1, 1).toString(), QString("K4552_HvIP"));
        QCOMPARE(merged.read(2, 2).toString(), QString("ops"));
        // Row 2 is overwritten only in the table's three columns; its fourth cell is outside and
        // keeps the old text.
        QCOMPARE(merged.read(2, 4).toString(), QString("old 2,4"));
        // The first row below the table: the export leaves rows it does not need as they are.
        QCOMPARE(merged.read(3, 1).toString(), QString("old 3,1"));
        QCOMPARE(merged.read(4, 4).toString(), QString("old 4,4"));
        // Something that is no workbook of ours to carry over stays as it was.
        const QString notes = m_program.filePath("notes.xlsx");
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("my notes");
        file.close();
        // The export answers false and keeps its hands off the file, which is compared next.
        QVERIFY(!PgMaintain::ExportTableToExcel(notes, model));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("my notes"));
        // Nor is a workbook of several sheets: writing it back would lose the others.
        const QString sheets = m_program.filePath("sheets.xlsx");
        lxw_workbook* book = workbook_new(QFile::encodeName(sheets).constData());
        worksheet_write_string(workbook_add_worksheet(book, nullptr), 0, 0, "a", nullptr);
        worksheet_write_string(workbook_add_worksheet(book, nullptr), 0, 0, "b", nullptr);
        // Closing is what writes the workbook and frees it, so the pointer must not be used after
        // this line.
        QCOMPARE(int(workbook_close(book)), int(LXW_NO_ERROR));
        // The bytes are compared as a whole, so even rewriting the file with the same cells would
        // be noticed.
        const QByteArray before = ReadAll(sheets);
        QVERIFY(!PgMaintain::ExportTableToExcel(sheets, model));
        QCOMPARE(ReadAll(sheets), before);
        StopIfRunning(w);
    }

    void maintenanceWithoutServer()
    {
        const int first = HeldBlock();
        Occupied all;
        // Takes all eleven ports that the probe may try, so the window comes up without a server.
        for (int i = 0; i <= 10; ++i)
            all.Take(first + i);
        StorePort(first);
        // The flag is global and still true from earlier windows, so it is cleared before this one
        // is made.
        g_maintainTablesReady = false;
        SightServer w;
        QVERIFY(!g_serverRunning);
        auto* page = static_cast<PgMaintain*>(w.Page(1));
        QVERIFY(!w.Form()->BtnExportClient->isEnabled());
        QVERIFY(!w.Form()->BtnExportResource->isEnabled());
        // The views have no model at all, which is not the same as an empty table.
        QVERIFY(!w.Form()->TbvClient->model());
        QVERIFY(!w.Form()->TbvResource->model());
        QVERIFY(!g_maintainTablesReady);
        QVERIFY(!w.Form()->BtnRefreshLog->isEnabled());
        // A notice without a server keeps the list as it is.
        page->Clients() = {Client("127.0.0.9", "x", "")};
        emit w.SignalServerUser();
        // The notice must not empty the list when there is no server to ask, so the made-up client
        // is still shown.
        QCOMPARE(page->ClientModel()->rowCount(), 1);
    }

    // Each page as the window shows it (800 x 500) in English: no text is cut.
    void pagesShowWholeTexts_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("configuration") << 0;
        QTest::newRow("maintenance") << 1;
        QTest::newRow("log") << 2;
        QTest::newRow("server list") << 3;
    }
    void pagesShowWholeTexts()
    {
        QFETCH(int, page);
        QTranslator english;
        // The translation is needed because the bare keys have other lengths than the texts that a
        // user sees.
        QVERIFY(english.load(qEnvironmentVariable("DORN_TEST_PROGRAM_DIR") + "/Languages/English.qm"));
        QCoreApplication::installTranslator(&english);
        const int first = HeldBlock();
        StorePort(first);
        SightServer w;
        ShowWindow(w);
        // Set on the stack directly, because the log page has no visible menu entry to reach it
        // by.
        w.Form()->stackedWidget->setCurrentIndex(page);
        // Gives the newly shown page time to be laid out before its widths are measured.
        QTest::qWait(50);
        QWidget* shown = w.Form()->stackedWidget->currentWidget();
        QList<QWidget*> widgets = shown->findChildren<QWidget*>();
        // Status and title areas lie outside the stack but are seen together with every page, so
        // they are measured as well.
        widgets += w.Form()->statusWidget->findChildren<QWidget*>();
        widgets += w.Form()->titleWidget->findChildren<QWidget*>();
        int checked = 0;
        for (QWidget* widget : widgets) {
            // Only texts that are on the screen count; a hidden widget may never have been given
            // its size.
            if (!widget->isVisible())
                continue;
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(widget))
                text = b->text();
            else if (auto* l = qobject_cast<QLabel*>(widget))
                text = l->text();
            else
                continue;
            ++checked;
            // U+2026 is the single ellipsis character, the sign of a shortened text. Buttons are
            // checked only by this, labels by their width as well.
            QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(widget->objectName() + ": " + text));
            if (auto* l = qobject_cast<QLabel*>(widget))
                QVERIFY2(l->fontMetrics().horizontalAdvance(text) <= l->width() || l->wordWrap(),
                         qPrintable(widget->objectName() + ": " + text));
        }
        // Without the count the test would also pass for a page on which it found no text at all.
        QVERIFY(checked > 0);
        QCoreApplication::removeTranslator(&english);
        StopIfRunning(w);
    }

    // The stored default password reaches the server library deciphered, and nothing else:
    // no log line carries it.
    void startSettings_data()
    {
        QTest::addColumn<QString>("stored"); // "seal:<text>" is sealed here first
        QTest::addColumn<QByteArray>("custom");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<bool>("many");
        QTest::addColumn<bool>("autoCreate");
        QTest::addColumn<int>("aws");
        QTest::addColumn<int>("plate");
        // The values without a custom.ini entry: automatic creation on, the second switch 0 and
        // the plate switch 1.
        QTest::newRow("sealed password") << "seal:Adm1n#pass" << QByteArray() << QByteArray("Adm1n#pass") << false << true << 0 << 1;
        // ShowPwdProtection works the other way round: 1 turns the automatic creation off.
        QTest::newRow("none") << "" << QByteArray("[Basic]\nShowPwdProtection=1\nAwsEnable=1\nShowPlate=0\n")
                              << QByteArray() << true << false << 1 << 0;
        // A password that was not sealed cannot be deciphered, so the library gets an empty one
        // and not the stored text.
        QTest::newRow("stored in the clear") << "Adm1n#pass" << QByteArray() << QByteArray() << false << true << 0 << 1;
        // Text that is no number counts as 0. That leaves the automatic creation on, and it turns
        // the plate switch to 0, although a missing entry would mean 1.
        QTest::newRow("not a number") << "seal:x" << QByteArray("[Basic]\nShowPwdProtection=yes\nShowPlate=abc\n")
                                      << QByteArray("x") << true << true << 0 << 0;
    }
    void startSettings()
    {
        QFETCH(QString, stored);
        QFETCH(QByteArray, custom);
        QFETCH(QByteArray, password);
        QFETCH(bool, many);
        QFETCH(bool, autoCreate);
        QFETCH(int, aws);
        QFETCH(int, plate);
        QString value = stored;
        // The sealing is done at run time, and mid(5) cuts off the five characters of "seal:".
        if (stored.startsWith("seal:"))
            QVERIFY(VMSUtility::EncryptStringEx(stored.mid(5), value));
        {
            // The settings object lives in a block of its own, so its destructor has written the
            // values before the settings are applied.
            QSettings settings(PanelUtils::SettingsPath("SightServer.ini"), QSettings::IniFormat);
            settings.setValue("info/pwd", value);
            settings.setValue("info/mdev", many);
        }
        QFile file(m_program.filePath("custom.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(custom);
        file.close();
        g_messages.clear();
        // Turns the debug lines on, so a password in a message that is normally silent is found
        // too.
        QLoggingCategory::setFilterRules("*.debug=true");
        const QtMessageHandler old = qInstallMessageHandler(KeepMessage);
        ApplyServerSettings();
        ApplyCustomSwitches();
        // The handler goes back before the first check, because a failing check leaves the test at
        // once.
        qInstallMessageHandler(old);
        QLoggingCategory::setFilterRules(QString());
        const PellSwitches switches = PellCurrentSwitches();
        QCOMPARE(switches.defaultPassword, password);
        QCOMPARE(switches.manyDevices, many);
        QCOMPARE(switches.autoCreate, autoCreate);
        QCOMPARE(switches.awsEnable, aws);
        QCOMPARE(switches.showPlate, plate);
        // Looks at each line as it came through the handler, its category included.
        for (const QString& line : qAsConst(g_messages))
            QVERIFY2(!line.contains("Adm1n#pass"), qPrintable(line));
        // Later tests read the same folder and are to find the switches at their defaults.
        file.remove();
    }

    // The server's store gets its cloud platforms at its first start, and its device link
    // reaches the devices, as the suite's client options say: the panel hands them to the
    // libraries before the server starts, as SightClient does for itself.
    void serverTakesTheClientOptions()
    {
        {
            QSettings client(ClientCfg::FilePath(), QSettings::IniFormat);
            client.setValue("CloudPlatform1/Server", "cloud-id.example.test");
            client.setValue("CloudPlatform1/Port", 7443);
            client.setValue("CloudPlatform2/Scheme", "http");
            client.setValue("Devices/ConnectTimeoutMs", 1234);
        }
        // These settings belong to the whole process and not to one server, so they are kept here
        // and put back below.
        const KelDeviceNetSettings net = KelDeviceGetNetSettings();
        const DornCloudDefaults was[2] = {DornGetCloudDefaults(1), DornGetCloudDefaults(2)};
        ApplyServerSettings();
        // The device settings take effect with the call itself, before any server exists.
        QCOMPARE(KelDeviceGetNetSettings().connectTimeoutMs, 1234);

        QTemporaryDir data;
        // A new and empty folder makes this the server's first start, the only time the platform
        // defaults are put into its store.
        PellSetDataFolder(QFile::encodeName(data.path()).constData());
        PellSetDefaultPassword("options-test-only1");
        PellSetAutoCreateSupperUser(true);
        // With port 0 the system chooses a free one, which is asked for below once the server
        // runs.
        PELL_HANDLE server = PellCreateServer(0);
        QVERIFY(server);
        QCOMPARE(PellStartServer(server), 0);
        // The process-wide settings are put back as soon as the server runs and before the
        // remaining checks, so a failure there does not leave them changed for later tests.
        PellSetDefaultPassword("");
        PellSetDataFolder(QFile::encodeName(m_program.filePath("data")).constData());
        DornSetCloudDefaults(1, was[0]);
        DornSetCloudDefaults(2, was[1]);
        KelDeviceSetNetSettings(net);
        QFile::remove(ClientCfg::FilePath());
        // The options are also held in memory, so deleting the file has no effect until they are
        // read again.
        ClientCfg::GetInstance()->Reload();

        DORN_HANDLE h = nullptr;
        const QByteArray address = "127.0.0.1:" + QByteArray::number(PellServerPort(server));
        // Reads the store the way a client does, through a login, and not by opening the server's
        // files.
        QCOMPARE(DornCreateServer(address.constData(), &h), 0);
        QCOMPARE(DornUserLogin(h, "admin", "options-test-only1", nullptr), 0);
        auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
        // The return value is the number of objects, here the two platforms.
        QCOMPARE(DornGetVMSObjectAll(h, VMSType::CloudConfig, list.Get()), 2);
        QMap<int, QString> seen;
        for (IVMSData* item : list->GetTable()) {
            const auto* config = VMSDataCast<VMSCloudConfig>(item);
            QVERIFY(config);
            // Kept by type, so the checks do not depend on the order in which the server returns
            // the two.
            seen.insert(config->GetType(), QStringLiteral("%1://%2:%3").arg(config->GetScheme(), config->GetServer()).arg(config->GetPort()));
        }
        // The client goes first, then the server is stopped and only then released, because the
        // stop still needs the object.
        DornDeleteServer(h);
        PellStopServer(server);
        PellReleaseServer(server);
        // Only server and port were set for this platform, and its scheme stays https. For the
        // second only the scheme was set, and its server and port keep their defaults.
        QCOMPARE(seen.value(1), QString("https://cloud-id.example.test:7443"));
        QCOMPARE(seen.value(2), QString("http://127.0.0.1:7200"));
    }

    void loginTimeText()
    {
        QCOMPARE(PgMaintain::LoginTimeText(QString()), QString("---"));
        // A time without a zone is shown as it is, with a blank in place of the T and its
        // milliseconds kept.
        QCOMPARE(PgMaintain::LoginTimeText("2026-01-02T03:04:05.006"), QString("2026-01-02 03:04:05.006"));
    }
};

QTEST_MAIN(TestServerManager)
#include "tst_server_manager.moc"
