/*
 * Runs the management server of this process from one page of the main window. StartServer probes
 * for a free port, creates and starts the server, saves the port, shows the running state and then
 * attaches the notice callback; StopServer takes the callback off before it stops and releases the
 * server. The handle and the running flag are globals that the other pages read, while the
 * settings, the edit mode and the run time stay in the page. Port editing is a mode entered while
 * the server is stopped, and its result counts from the next start.
 */
#include "PgConfig.h"

#include "PanelUtils.h"
#include "ServerGlobals.h"
#include "SightServer.h"
#include "ui_SightServer.h"

#include <KelBase/IKelCallback.h>
#include <SightInfra/MessageBox.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QIntValidator>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSettings>
#include <QTcpServer>
#include <QTextCodec>
#include <QTimer>

#include <cstring>
#include <memory>

Q_LOGGING_CATEGORY(lcPgConfig, "sight.server.config")

bool g_serverRunning = false;
PELL_HANDLE g_server = nullptr;

namespace {
// The start/stop button wears the first style while a click would stop the server and the second
// while a click would start it.
const char RunningStyle[] = "QPushButton{background:#DD5044;}QPushButton:hover{background:#EC6153;}";
const char StoppedStyle[] = "QPushButton{background:#1B6DC3;}QPushButton:hover{background:#298CF4;}";
} // namespace

// The order matters: the timer must exist before StartServer, because both Show methods start or
// stop it, and InitPage comes after StartServer because it needs the final port and the running
// flag.
PgConfig::PgConfig(int id, SightServer* window) : SightServerPages(id, window)
{
    m_data = PageDataStore::instance()->config;
    Ui::SightServer* ui = m_window->Form();
    ui->EdtPort->setValidator(new QIntValidator(80, 65535, this));
    // Set before stateChanged is connected, so showing the stored flag does not run
    // OnCbAutostartClicked.
    ui->CbAutostart->setChecked(m_data.runstartup);
    ui->BtnCanclePort->hide();
    ui->EdtPort->setEnabled(false);
    m_editing = false;
    connect(ui->BtnStopStartServer, &QPushButton::clicked, this, &PgConfig::OnBtnStopStartServerClicked);
    connect(ui->BtnEditPort, &QPushButton::clicked, this, &PgConfig::OnBtnEditPortClicked);
    connect(ui->BtnCanclePort, &QPushButton::clicked, this, &PgConfig::OnBtnCanclePortClicked);
    connect(ui->CbAutostart, &QCheckBox::stateChanged, this, &PgConfig::OnCbAutostartClicked);
    connect(ui->BtnExportCetification, &QPushButton::clicked, this, &PgConfig::OnBtnExportCetificationClicked);
    m_data.port = EffectivePort(m_data.port);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &PgConfig::OnTimerTimeout);
    StartServer();
    InitPage();
    // The actual autostart state overrides the stored flag. If the two differ, the slot runs and
    // hands the same value back to SetAutoRun.
    ui->CbAutostart->setChecked(PanelUtils::instance()->IsAutoRun());
    ui->BtnExportClient->hide();
}

PgConfig::~PgConfig()
{
    DetachNotices();
}

// Detaching needs a live handle, so this must run before the server is released. The holder is
// deleted only after it is detached, and a second call finds it null and does nothing, so
// StopServer and the destructor can both call it.
void PgConfig::DetachNotices()
{
    if (m_holder && g_server)
        PellDetachServer(g_server, m_holder, &IKelCallback::OnSignal);
    delete m_holder;
    m_holder = nullptr;
}

// A running server keeps its button look; otherwise EndPortEdit puts the page into its plain
// stopped state.
void PgConfig::InitPage()
{
    m_window->Form()->EdtPort->setText(QString::number(m_data.port));
    if (!g_serverRunning)
        EndPortEdit();
}

void PgConfig::RetranslatePage()
{
    // The form's texts came back with the language; the page's state shows again.
    Ui::SightServer* ui = m_window->Form();
    if (g_serverRunning) {
        ui->BtnStopStartServer->setText(QObject::tr("K4522_BtnStopServer"));
        ui->LbPortInfo->setText(QString::number(m_data.port));
        ui->LbIPInfo->setText(ShownAddress());
        // FormatRunTime is given milliseconds, while m_runTime counts seconds. The stopped branch
        // does not touch this label, so the last run time stays visible.
        ui->LbUptime->setText(PanelUtils::FormatRunTime(m_runTime * 1000));
    } else {
        ui->BtnStopStartServer->setText(QObject::tr("K4523_BtnStartServer"));
        ui->LbPortInfo->setText(QStringLiteral("----"));
        ui->LbIPInfo->setText(QStringLiteral("0.0.0.0"));
    }
    ui->BtnEditPort->setText(m_editing ? QObject::tr("K4529_BtnSavePort") : QObject::tr("K4528_BtnEditPort"));
    // This checkbox shows no caption, so one put back by the form's retranslation is cleared.
    ui->CbAutostart->setText(QString());
}

QString PgConfig::ListenAddress()
{
    QSettings settings(PanelUtils::SettingsPath(QStringLiteral("SightServer.ini")), QSettings::IniFormat);
    return settings.value(QStringLiteral("Server/ListenAddress"), QStringLiteral("127.0.0.1")).toString();
}

QString PgConfig::ShownAddress()
{
    // The address the server listens on; one that stands for every interface shows this
    // machine's address.
    const QString address = ListenAddress();
    const QHostAddress host(address);
    // A setting that does not parse as an IP address, such as a host name, gives a null host and
    // is shown like a wildcard address.
    if (host.isNull() || host == QHostAddress::AnyIPv4 || host == QHostAddress::AnyIPv6 || host == QHostAddress::Any)
        return PanelUtils::GetLocalIPAddress();
    return address;
}

// Tries the ports in turn by really listening on them. With 8088 and 8089 taken, a probe from 8088
// returns 8090.
quint16 PgConfig::ProbePort(quint16 first, const QString& address)
{
    QHostAddress host;
    if (!host.setAddress(address))
        host = QHostAddress(QHostAddress::LocalHost);
    QTcpServer probe;
    for (int i = 0; i <= 10; ++i) {
        // The sum is an int so that it cannot wrap to a low port: from 65530 the loop tries 65530
        // to 65535, stops at 65536 and returns 0.
        const int port = int(first) + i;
        if (port > 65535)
            break;
        if (probe.listen(host, static_cast<quint16>(port))) {
            // Closed at once, since the server has to bind the same port itself.
            probe.close();
            return static_cast<quint16>(port);
        }
    }
    return 0;
}

// Both failures end in ShowServerStopped with g_server null, so the button offers a new start. On
// success the port found replaces the configured one and is saved: if 8088 was taken and 8089 was
// free, later starts probe from 8089.
void PgConfig::StartServer()
{
    const quint16 configured = m_data.port;
    const quint16 port = ProbePort(configured, ListenAddress());
    if (port == 0) {
        m_window->ShowTrayMessage(QCoreApplication::translate("PgConfig", "K3745_Error"),
                                  QCoreApplication::translate("PgConfig", "K8713_PortOccupied").arg(configured),
                                  QSystemTrayIcon::Critical, 20000);
        ShowServerStopped();
        return;
    }
    // Set before ShowServerRunning, which puts this port on the label.
    m_data.port = port;
    g_server = PellCreateServer(port);
    if (!g_server || PellStartServer(g_server) < 0) {
        // A server that did not start is released at once: nothing keeps a handle to it.
        if (g_server)
            PellReleaseServer(g_server);
        g_server = nullptr;
        m_window->ShowTrayMessage(QObject::tr("K3745_Error"), QObject::tr("K4506_SightServerFail"),
                                  QSystemTrayIcon::Critical, 20000);
        ShowServerStopped();
        return;
    }
    m_data.Save();
    m_window->ShowTrayMessage(QObject::tr("K3741_Msg"), QObject::tr("K4504_SightServerSuccess"),
                              QSystemTrayIcon::Information, 10000);
    ShowServerRunning();
    // DetachNotices leaves the holder null, so a restart after a stop makes a new one. It carries
    // this page as the context that OnServerNotice gets back.
    if (!m_holder)
        m_holder = new IKelCallback(this, &PgConfig::OnServerNotice);
    PellAttachServer(g_server, m_holder, &IKelCallback::OnSignal);
}

// Expects a server that was started. Notices come off first so that none reaches the page while
// the server goes down, and the handle is cleared only after its last use here.
void PgConfig::StopServer()
{
    DetachNotices();
    PellStopServer(g_server);
    PellReleaseServer(g_server);
    // Nothing may reach the released object: export and the client list see no server.
    g_server = nullptr;
    m_window->ShowTrayMessage(QObject::tr("K4507_Close"), QObject::tr("K4508_SightServerStop"),
                              QSystemTrayIcon::Information, 10000);
    ShowServerStopped();
}

void PgConfig::ShowServerRunning()
{
    Ui::SightServer* ui = m_window->Form();
    g_serverRunning = true;
    ui->BtnStopStartServer->setStyleSheet(QString::fromLatin1(RunningStyle));
    ui->BtnStopStartServer->setText(QObject::tr("K4522_BtnStopServer"));
    // The port is fixed while the server runs, so editing stays locked until ShowServerStopped.
    ui->BtnEditPort->setEnabled(false);
    ui->LbPortInfo->setText(QString::number(m_data.port));
    ui->LbIPInfo->setText(ShownAddress());
    m_timer->start();
    // Resetting after start() is early enough, because a timeout is delivered only through the
    // event loop.
    m_runTime = 0;
}

void PgConfig::ShowServerStopped()
{
    Ui::SightServer* ui = m_window->Form();
    g_serverRunning = false;
    ui->BtnStopStartServer->setStyleSheet(QString::fromLatin1(StoppedStyle));
    ui->BtnStopStartServer->setText(QObject::tr("K4523_BtnStartServer"));
    ui->BtnEditPort->setEnabled(true);
    ui->LbPortInfo->setText(QStringLiteral("----"));
    ui->LbIPInfo->setText(QStringLiteral("0.0.0.0"));
    m_timer->stop();
}

// Starting needs no question; stopping does, and any answer but Yes leaves the server running.
void PgConfig::OnBtnStopStartServerClicked()
{
    if (!g_serverRunning) {
        StartServer();
        return;
    }
    const int answer = INFRA::MessageBox::Warning(this, QObject::tr("K4604_LbWarning"),
                                                  QObject::tr("K4524_LbWhetherStopServer"),
                                                  QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        StopServer();
}

void PgConfig::OnBtnEditPortClicked()
{
    if (m_editing)
        OnBtnSavePortClicked();
    else
        BeginPortEdit();
}

// The start button is locked during the edit so that the server cannot start with a port not yet
// saved or cancelled.
void PgConfig::BeginPortEdit()
{
    Ui::SightServer* ui = m_window->Form();
    m_editing = true;
    ui->BtnCanclePort->show();
    ui->EdtPort->setEnabled(true);
    ui->BtnStopStartServer->setEnabled(false);
    ui->BtnStopStartServer->setStyleSheet(QStringLiteral("QPushButton:disabled{background:#484D58;color:#757575;}"));
    ui->BtnEditPort->setText(QObject::tr("K4529_BtnSavePort"));
    ui->BtnEditPort->setStyleSheet(
        QStringLiteral("QPushButton{background:#1B6DC3;min-width:50px;}QPushButton:hover{background:#298CF4;}"));
}

// Gives the start button its stopped look without checking the flag, so it must be called only
// while the server is stopped.
void PgConfig::EndPortEdit()
{
    Ui::SightServer* ui = m_window->Form();
    m_editing = false;
    ui->BtnCanclePort->hide();
    ui->EdtPort->setEnabled(false);
    ui->BtnStopStartServer->setEnabled(true);
    ui->BtnStopStartServer->setStyleSheet(QString::fromLatin1(StoppedStyle));
    ui->BtnEditPort->setText(QObject::tr("K4528_BtnEditPort"));
    ui->BtnEditPort->setStyleSheet(QStringLiteral("QPushButton{background:#484D58;}QPushButton:hover{background:#6A6F7A;}"));
}

void PgConfig::OnBtnSavePortClicked()
{
    Ui::SightServer* ui = m_window->Form();
    bool ok = false;
    const uint value = ui->EdtPort->text().toUInt(&ok, 10);
    // Empty text, a non-number or 0 becomes 8088, and the field is then rewritten with the port in
    // use: "0" turns into "8088", while "9000" stays.
    m_data.port = (ok && value > 0 && value <= 65535) ? static_cast<quint16>(value) : 8088;
    ui->EdtPort->setText(QString::number(m_data.port));
    EndPortEdit();
    m_data.Save();
}

// m_data.port is untouched during an edit, so it still holds the last accepted port to put back.
void PgConfig::OnBtnCanclePortClicked()
{
    m_window->Form()->EdtPort->setText(QString::number(m_data.port));
    EndPortEdit();
}

// Run time is the number of one-second ticks since the start. The address is looked up again on
// each tick, so a change of it shows without a restart.
void PgConfig::OnTimerTimeout()
{
    Ui::SightServer* ui = m_window->Form();
    ++m_runTime;
    ui->LbUptime->setText(PanelUtils::FormatRunTime(m_runTime * 1000));
    ui->LbIPInfo->setText(ShownAddress());
    ui->LbPortInfo->setText(QString::number(m_data.port));
}

void PgConfig::OnCbAutostartClicked()
{
    PanelUtils::SetAutoRun(m_window->Form()->CbAutostart->isChecked());
}

void PgConfig::OnBtnExportCetificationClicked()
{
    const QString path = PanelUtils::AskSaveFileName(QStringLiteral("*.xml"), QObject::tr("K4525_LbCetification"));
    if (path.isEmpty())
        return;
    QTextCodec* codec = QTextCodec::codecForLocale();
    if (!codec)
        return;
    const QByteArray local = codec->fromUnicode(path);
    char buffer[1024] = {};
    // The buffer is zeroed and at most 1023 bytes are copied, so the last byte always ends the
    // string.
    std::memcpy(buffer, local.constData(), static_cast<size_t>(std::min<int>(local.size(), 1023)));
    // Without a server object there is nothing to export (a stop released it).
    if (!g_server) {
        m_window->ShowTrayMessage(QObject::tr("K3745_Error"), QObject::tr("K4508_SightServerStop"),
                                  QSystemTrayIcon::Critical, 10000);
        return;
    }
    if (PellExportCertification(g_server, buffer) != 0)
        m_window->ShowTrayMessage(QObject::tr("K3745_Error"),
                                  QObject::tr("K4505_Fail") + QStringLiteral(" : ") + QDir::toNativeSeparators(path),
                                  QSystemTrayIcon::Critical, 10000);
    else
        m_window->ShowTrayMessage(QObject::tr("K3741_Msg"), QObject::tr("K4715_ExportComplete"),
                                  QSystemTrayIcon::Information, 10000);
}

// A static function, as the callback holder calls it with the page as context. Note the swapped
// order: the window receives p2 before p1, and p3 is dropped.
int PgConfig::OnServerNotice(void* context, unsigned code, void* p1, void* p2, void* /*p3*/)
{
    auto* page = static_cast<PgConfig*>(context);
    if (!page || !page->m_window)
        return 0;
    return page->m_window->OnServerEvent(static_cast<int>(code), p2, p1);
}
