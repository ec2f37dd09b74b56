#include "BriskApplication.h"

#include "CommandChannel.h"
#include "PanelUtils.h"
#include "PanelWindow.h"
#include "ui_BriskApplication.h"

#include <SightInfra/Customization.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/ServerExiting.h>
#include <SightInfra/SingleApp.h>
#include <SightInfra/VMSUtility.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QIntValidator>
#include <QListView>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardItemModel>
#include <QStyle>
#include <QTimer>

#include <cstring>
#include <thread>

Q_LOGGING_CATEGORY(lcSightEvents, "sight.events.window")

namespace {

const char* const KeyRows = "EventHost/MaxEventRows";
const char* const KeyDays = "EventHost/MaxPicDays";
const char* const KeyDbs = "EventHost/PathDbs";
const char* const KeyPic = "EventHost/PathPic";
// The bounds of the service's connections; a missing key keeps the service's default.
const char* const KeyConnections = "EventHost/MaxConnections";
const char* const KeyAuthTimeout = "EventHost/AuthTimeoutSec";
const char* const KeyIdleTimeout = "EventHost/IdleTimeoutSec";
const char* const KeyQueue = "EventHost/SubscriberQueueKB";
const char* const KeyPendingLines = "EventHost/PendingLinesMB";
const quint32 MinEventRows = 100000;

QSettings* OpenSettings(QObject* parent = nullptr)
{
    auto* settings = new QSettings(BriskApplication::SettingsFile(), QSettings::IniFormat, parent);
    settings->setIniCodec("UTF-8");
    return settings;
}

QString Colon(const char* key)
{
    return QObject::tr(key) + QStringLiteral(" : ");
}

} // namespace

QString BriskApplication::SettingsFile()
{
    return PanelUtils::SettingsPath(QStringLiteral("SightEvents.ini"));
}

QString BriskApplication::TypeText(int type)
{
    switch (type) {
    case 0: return QObject::tr("K0503_DevTypeIPC");
    case 1: return QObject::tr("K0504_DevTypeNVR");
    case 2: return QObject::tr("K0505_DevTypeUVR");
    case 3: return QObject::tr("K8741_DeviceTypeIOT");
    case 50: return QObject::tr("K0506_DevTypeOrvo");
    case 51: return QObject::tr("K0506_DevTypeBrisk");
    default: return QObject::tr("K0508_DevTypeUNK");
    }
}

BriskApplication::BriskApplication(QWidget* parent, SingleApp* guard)
    : QWidget(parent, Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint), m_ui(new Ui::BriskApplication),
      m_guard(guard)
{
    m_holder = new IKelCallback(this, &BriskApplication::OnEventServerNotice);
    m_ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::SplashScreen);
    setObjectName(QStringLiteral("BriskApplication"));
    const QString sightServer = PanelUtils::AppDirPath() + INFRA::Customization().GetSightServer();
    // SightServer's program file beside this one: SightServer owns the panel.
    m_standalone = !QFileInfo::exists(sightServer) && !QFileInfo::exists(sightServer + QStringLiteral(".exe"));
    InitEventWindow();
    m_poll = new CommandPoll(CommandChannel::BlockName(CommandChannel::EventService), CommandReceiver::Prefix, this, this);
    connect(m_poll, &CommandPoll::stopRequested, this, [this] {
        m_warden.TearDown(QCoreApplication::applicationPid());
        ShutdownEventServer();
    });
}

BriskApplication::~BriskApplication()
{
    // Left by a settings save or a restart the service still runs: no notice may reach the
    // window once it is gone.
    if (m_server && m_holder)
        PellDetachEventServer(m_server, m_holder, &IKelCallback::OnSignal);
    delete m_holder;
    m_holder = nullptr;
    delete m_ui;
}

void BriskApplication::InitEventWindow()
{
    resize(800, 500);
    VMSUtility::InitLanguageByFile(SettingsFile());
    PanelUtils::ReadLanguageSettings(m_ui->CbLanguage, this, SLOT(OnCbLanguageChanged(QString)));
    InitDeviceTable();
    UpdateTexts();
    LoadEventHostSettings();
    m_ui->CbLanguage->setView(new QListView(m_ui->CbLanguage));
    m_ui->m_listWidget->setFixedWidth(200);
    for (int i = 0; i < m_ui->m_listWidget->count(); ++i)
        m_ui->m_listWidget->item(i)->setSizeHint(QSize(0, 36));
    connect(m_ui->m_listWidget, &QListWidget::currentRowChanged, m_ui->stackedWidget, &QStackedWidget::setCurrentIndex);
    m_ui->m_listWidget->setCurrentRow(0);
    m_validator = new QIntValidator(this);
    m_ui->m_editmaxdevnum->setValidator(m_validator);
    m_ui->m_editmaxpicday->setValidator(m_validator);
    m_ui->m_editmaxevtrows->setValidator(m_validator);
    PanelWindow::InitTitleBar(this, {m_ui->titleWidget, m_ui->BtnClose, m_ui->BtnMaximize, m_ui->BtnMinimize}, m_standalone,
                              [this] { OnMinimize(); }, [this] { OnMaximize(); });
    connect(m_ui->m_editmaxevtrows, &QLineEdit::editingFinished, this, &BriskApplication::OnMaxEventRowsEdited);
    connect(m_ui->m_btnsave, &QPushButton::clicked, this, &BriskApplication::SaveEventHostSettings);
    connect(m_ui->m_btnrefresh, &QPushButton::clicked, this, &BriskApplication::LoadEventHostSettings);
    connect(m_ui->m_btnpathdbs, &QPushButton::clicked, this, &BriskApplication::OnBrowsePathDbs);
    connect(m_ui->m_btnpathpic, &QPushButton::clicked, this, &BriskApplication::OnBrowsePathPic);
    // A path field is as wide as its folder's name (within bounds), not as the short fields
    // beside it; the rest of a longer one scrolls.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(m_ui->m_editpathdbs), static_cast<QLineEdit*>(m_ui->m_editpathpic)}) {
        const auto fit = [edit](const QString& text) {
            const int need = edit->fontMetrics().horizontalAdvance(text) + 24;
            edit->setMinimumWidth(qBound(160, need, 560));
            edit->setToolTip(text);
        };
        fit(edit->text());
        connect(edit, &QLineEdit::textChanged, edit, fit);
    }
    connect(this, &BriskApplication::SigServerLogin, this, &BriskApplication::OnServerLogin);
    connect(this, &BriskApplication::SigClientLogin, this, &BriskApplication::OnClientLogin);
    connect(this, &BriskApplication::SigDeviceLogin, this, &BriskApplication::OnDeviceLogin);
    connect(m_ui->m_check_autoboot, &QCheckBox::clicked, this, &BriskApplication::OnAutoBoot);
    m_ui->m_check_autoboot->setChecked(PanelUtils::IsAutoRun());
    // The port is shown, not edited here: SightServer's list reads it from the settings file.
    m_ui->m_button_edit->hide();
    m_ui->m_edit_port->setEnabled(false);
}

void BriskApplication::InitDeviceTable()
{
    m_model = new QStandardItemModel(0, 3, this);
    QTableView* view = m_ui->m_twclient;
    view->setModel(m_model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model->setHorizontalHeaderLabels({QObject::tr("K0400_DeviceName"), QObject::tr("K4552_HvIP"),
                                        QObject::tr("K0402_DeviceType"), QObject::tr("K0407_OnlineStat")});
    const int widths[4] = {200, 200, 100, 100};
    for (int i = 0; i < 4; ++i)
        view->setColumnWidth(i, widths[i]);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->horizontalHeader()->setVisible(true);
    view->setFocusPolicy(Qt::NoFocus);
    view->setAlternatingRowColors(true);
}

void BriskApplication::CreateTrayIcon()
{
    const PanelWindow::Tray tray = PanelWindow::CreateTray(
        this, QObject::tr("K3740_Config"), QObject::tr("K3740_Exit"), QStringLiteral(":res/vmsevent/image/Brisk.ico"),
        PanelUtils::CustomDisplayName(QStringLiteral("SightEvents")), [this] { OnExitApp(); },
        [this](QSystemTrayIcon::ActivationReason reason) { OnSystemTrayActivate(reason); });
    m_tray = tray.icon;
    m_configAction = tray.config;
    m_exitAction = tray.exit;
}

bool BriskApplication::StartEventHost()
{
    QScopedPointer<QSettings> settings(OpenSettings());
    const quint32 rows = settings->value(QLatin1String(KeyRows)).toUInt();
    const int days = settings->value(QLatin1String(KeyDays)).toInt();
    const QByteArray dbs = settings->value(QLatin1String(KeyDbs)).toString().toLocal8Bit();
    const QByteArray pic = settings->value(QLatin1String(KeyPic)).toString().toLocal8Bit();
    PellELimits limits;
    limits.maxConnections = settings->value(QLatin1String(KeyConnections), limits.maxConnections).toInt();
    const auto number = [&settings](const char* key, qint64 fallback, qint64 most) {
        return qBound<qint64>(0, settings->value(QLatin1String(key), fallback).toLongLong(), most);
    };
    limits.authTimeoutMs = int(number(KeyAuthTimeout, limits.authTimeoutMs / 1000, 3600) * 1000);
    limits.idleTimeoutMs = int(number(KeyIdleTimeout, limits.idleTimeoutMs / 1000, 86400) * 1000);
    limits.subscriberQueueBytes = number(KeyQueue, limits.subscriberQueueBytes / 1024, 1024 * 1024) * 1024;
    limits.pendingLineBytes = number(KeyPendingLines, limits.pendingLineBytes / (1024 * 1024), 64 * 1024) * 1024 * 1024;
    PellESetLimits(limits);
    m_server = StartService(m_port, 65535, quint16(days), rows, pic.constData(), dbs.constData());
    if (!m_server) {
        qCWarning(lcSightEvents) << "the event service did not start on port" << m_port;
        INFRA::NotifierManager::instance()->notify(QObject::tr("K3745_Error"), QObject::tr("K5029_BriskStartFail"), 1, "#");
        return false;
    }
    INFRA::NotifierManager::instance()->notify(QObject::tr("K3741_Msg"), QObject::tr("K5028_BriskStart"), 0, "#");
    return true;
}

void BriskApplication::StartEventServer()
{
    if (m_timer)
        return;
    m_ui->LbLogo->setPixmap(QIcon(QStringLiteral(":res/vmsevent/image/Brisk.png")).pixmap(15, 15));
    CreateTrayIcon();
    {
        QScopedPointer<QSettings> settings(OpenSettings());
        m_port = quint16(settings->value(QStringLiteral("port"), 8432).toInt());
    }
    StartEventHost();
    if (m_standalone && QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
    m_ui->m_lab_ipvalue1->setText(PanelUtils::GetLocalIPAddress());
    m_ui->m_edit_port->setText(QString::number(m_port));
    connect(m_ui->m_button_import, &QPushButton::clicked, this, &BriskApplication::OnSecurityFileImport);
    connect(m_ui->m_button_edit, &QPushButton::clicked, this, &BriskApplication::OnEditPort);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &BriskApplication::OnTimer);
    m_timer->start(1000);
    m_ticks = 0;
    hide();
    m_ui->LTitle->setText(PanelUtils::CustomDisplayName(QStringLiteral("SightEvents")));
    if (m_server)
        PellAttachEventServer(m_server, m_holder, &IKelCallback::OnSignal);
    OnDeviceLogin();
}

int BriskApplication::OnEventServerNotice(void* context, unsigned code, void*, void* b, void*)
{
    auto* self = static_cast<BriskApplication*>(context);
    const auto* notice = static_cast<const PellENotice*>(b);
    switch (code) {
    case 1:
        emit self->SigDeviceLogin();
        return 0;
    case 2:
        if (notice)
            emit self->SigServerLogin(QString::fromUtf8(notice->text));
        return 0;
    case 3:
        if (notice)
            emit self->SigClientLogin(QString::fromUtf8(notice->text));
        return 0;
    default:
        return -1;
    }
}

void BriskApplication::OnServerLogin(QString server)
{
    m_ui->m_labbindservalvalue->setText(server);
}

void BriskApplication::OnClientLogin(QString client)
{
    qCDebug(lcSightEvents) << "a client subscribed:" << client;
}

void BriskApplication::OnDeviceLogin()
{
    if (!m_server || !m_model)
        return;
    while (m_model->rowCount() > 0)
        m_model->removeRow(m_model->rowCount() - 1);
    std::vector<EventDeviceRecord> devices;
    if (DeviceTable(devices) != 0)
        return;
    m_model->setRowCount(int(devices.size()));
    for (int i = 0; i < int(devices.size()); ++i) {
        const EventDeviceRecord& d = devices[size_t(i)];
        m_model->setItem(i, 0, new QStandardItem(QString::fromUtf8(d.name.c_str())));
        m_model->setItem(i, 1, new QStandardItem(QString::fromUtf8(d.address.c_str())));
        m_model->setItem(i, 2, new QStandardItem(TypeText(d.type)));
        m_model->setItem(i, 3, new QStandardItem(d.online ? QObject::tr("K0475_Online") : QObject::tr("K0429_Offline")));
    }
}

void BriskApplication::OnCbLanguageChanged(QString curLanguage)
{
    PanelUtils::ChangeLanguage(curLanguage);
}

void BriskApplication::OnAutoBoot()
{
    PanelUtils::SetAutoRun(m_ui->m_check_autoboot->isChecked());
}

PELLE_HANDLE BriskApplication::StartService(quint16 port, quint16 maxDevices, quint16 days, quint32 rows,
                                            const char* pathPic, const char* pathDbs)
{
    return PellEStart(port, maxDevices, days, rows, pathPic, pathDbs);
}

int BriskApplication::DeviceTable(std::vector<EventDeviceRecord>& devices)
{
    return PellGetDeviceTable(m_server, devices);
}

void BriskApplication::StopService(quint16 port)
{
    PellEStop(port);
}

int BriskApplication::Ask(const QString& title, const QString& text)
{
    return INFRA::MessageBox::Warning(this, title, text, QMessageBox::Yes | QMessageBox::No);
}

void BriskApplication::OnExitApp()
{
    if (m_exitDialogOpen || m_exiting)
        return;
    m_exitDialogOpen = true;
    const int answer = Ask(QObject::tr("K3741_Msg"), QObject::tr("K6945_ExitEventServer"));
    m_exitDialogOpen = false;
    if (answer == QMessageBox::No)
        return;
    m_warden.TearDown(QCoreApplication::applicationPid());
    ShutdownEventServer();
}

void BriskApplication::ExitWithoutQuestion()
{
    if (m_exiting)
        return;
    m_warden.TearDown(QCoreApplication::applicationPid());
    ShutdownEventServer();
}

void BriskApplication::ShutdownEventServer()
{
    if (m_exiting)
        return;
    m_exiting = true;
    hide();
    if (m_poll)
        m_poll->Stop();
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
    m_exitNotice = PanelUtils::ShowExitNotice(m_tray, nullptr, 0);
    if (m_tray) {
        m_tray->hide();
        delete m_tray;
        m_tray = nullptr;
    }
    // From here on only the worker uses the handle, the holder and the port.
    PELLE_HANDLE server = m_server;
    IKelCallback* holder = m_holder;
    const quint16 port = m_port;
    m_server = nullptr;
    m_holder = nullptr;
    std::thread([this, server, holder, port] {
        if (server) {
            PellDetachEventServer(server, holder, &IKelCallback::OnSignal);
            StopService(port);
        }
        delete holder;
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }).detach();
}

void BriskApplication::OnMinimize()
{
    PanelWindow::Minimize(this, m_standalone);
}

void BriskApplication::OnMaximize()
{
    PanelWindow::ToggleMaximized(this, m_ui->BtnMaximize, m_maximised);
}

void BriskApplication::OnTimer()
{
    ++m_ticks;
    m_ui->m_lbl_runtimevalue->setText(PanelUtils::FormatRunTime(m_ticks * 1000));
    m_ui->m_lbl_ipvalue->setText(PanelUtils::GetLocalIPAddress());
    m_ui->m_lbl_portvalue->setText(QString::number(m_port));
    if (m_poll)
        m_poll->Receiver().Poll();
}

QString BriskApplication::SelectOpenFile(const QString& filter)
{
    QFileDialog dialog(nullptr, QString(), VMSUtility::DefaultSaveFolder());
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void BriskApplication::OnSecurityFileImport()
{
    // Pairing files written without their ".xml" are offered too (the second filter).
    const QString path = SelectOpenFile(QStringLiteral("*.xml;;*"));
    if (path.isEmpty())
        return;
    const QByteArray local = path.toLocal8Bit();
    // A path the 1024-byte buffer cannot hold whole is refused, never cut.
    if (local.size() >= 1024) {
        INFRA::NotifierManager::instance()->notify(QObject::tr("K3745_Error"), QObject::tr("K3765_ImportSecurityFail"), 1, "#");
        return;
    }
    char buffer[1024];
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, local.constData(), size_t(local.size()));
    if (PellEImportSecurityFile(buffer) != 0)
        INFRA::NotifierManager::instance()->notify(QObject::tr("K3745_Error"), QObject::tr("K3765_ImportSecurityFail"), 1, "#");
    else
        INFRA::NotifierManager::instance()->notify(QObject::tr("K3741_Msg"), QObject::tr("K3766_ImportSecurityOK"), 0, "#");
    if (m_standalone && m_tray && QSystemTrayIcon::isSystemTrayAvailable())
        m_tray->show();
}

void BriskApplication::OnEditPort()
{
    const int value = m_ui->m_edit_port->text().toShort();
    if (quint16(value) == m_port)
        return;
    // The old port's service goes and the notices follow the new one.
    if (m_server)
        PellDetachEventServer(m_server, m_holder, &IKelCallback::OnSignal);
    StopService(m_port);
    m_server = nullptr;
    m_port = quint16(value);
    {
        QScopedPointer<QSettings> settings(OpenSettings());
        settings->setValue(QStringLiteral("port"), int(m_port));
        settings->sync();
    }
    m_ui->m_lbl_portvalue->setText(QString::number(m_port));
    if (StartEventHost())
        PellAttachEventServer(m_server, m_holder, &IKelCallback::OnSignal);
}

void BriskApplication::OnSystemTrayActivate(QSystemTrayIcon::ActivationReason reason)
{
    PanelWindow::ShowOnActivation(this, reason);
}

// --- Settings page --------------------------------------------------------------------------

void BriskApplication::LoadEventHostSettings()
{
    QScopedPointer<QSettings> settings(OpenSettings());
    const QString rows = settings->value(QLatin1String(KeyRows)).toString();
    const QString days = settings->value(QLatin1String(KeyDays)).toString();
    QString dbs = settings->value(QLatin1String(KeyDbs)).toString();
    QString pic = settings->value(QLatin1String(KeyPic)).toString();
    if (dbs.isEmpty()) {
        dbs = QString::fromLocal8Bit(PellEGetWorkPath()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        settings->setValue(QLatin1String(KeyDbs), dbs);
    }
    if (pic.isEmpty()) {
        pic = QString::fromLocal8Bit(PellEGetWorkPath()).replace(QLatin1Char('\\'), QLatin1Char('/'));
        settings->setValue(QLatin1String(KeyPic), pic);
    }
    settings->sync();
    // The service takes 65535 devices; the field shows that number and is not edited.
    m_ui->m_labmaxdevnum->hide();
    m_ui->m_editmaxdevnum->hide();
    m_ui->m_editmaxdevnum->setText(QStringLiteral("65535"));
    m_ui->m_editmaxevtrows->setText(rows);
    m_ui->m_editmaxpicday->setText(days);
    m_ui->m_editpathdbs->setText(dbs);
    m_ui->m_editpathpic->setText(pic);
}

void BriskApplication::OnMaxEventRowsEdited()
{
    bool ok = false;
    const quint32 rows = m_ui->m_editmaxevtrows->text().toUInt(&ok);
    if (!ok || rows < MinEventRows)
        m_ui->m_editmaxevtrows->setText(QString::number(MinEventRows));
}

QString BriskApplication::SelectFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QObject::tr("K2056_SelectFilePath"), QDir::currentPath(),
                                                             QFileDialog::ShowDirsOnly);
    return QDir::toNativeSeparators(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void BriskApplication::OnBrowsePathDbs()
{
    const QString folder = SelectFolder();
    if (!folder.isEmpty())
        m_ui->m_editpathdbs->setText(folder);
}

void BriskApplication::OnBrowsePathPic()
{
    const QString folder = SelectFolder();
    if (!folder.isEmpty())
        m_ui->m_editpathpic->setText(folder);
}

bool BriskApplication::IsEventHostUnchanged(const QString& rows, const QString& days, const QString& pathDbs,
                                            const QString& pathPic) const
{
    QScopedPointer<QSettings> settings(OpenSettings());
    return settings->value(QLatin1String(KeyRows)).toString() == rows &&
           settings->value(QLatin1String(KeyDays)).toString() == days &&
           settings->value(QLatin1String(KeyDbs)).toString() == pathDbs &&
           settings->value(QLatin1String(KeyPic)).toString() == pathPic;
}

void BriskApplication::SaveEventHostSettings()
{
    const QString maxDevices = m_ui->m_editmaxdevnum->text();
    const QString rows = m_ui->m_editmaxevtrows->text();
    const QString days = m_ui->m_editmaxpicday->text();
    const QString dbs = m_ui->m_editpathdbs->text();
    const QString pic = m_ui->m_editpathpic->text();
    if (IsEventHostUnchanged(rows, days, dbs, pic))
        return;
    const quint32 limit = maxDevices.toUInt();
    if (!m_server)
        return;
    std::vector<EventDeviceRecord> devices;
    DeviceTable(devices);
    if (limit < devices.size()) {
        INFRA::NotifierManager::instance()->notify(QObject::tr("K2356_Fail"), QObject::tr("K5344_MaxDevsLessthanConnect"), 1, "#");
        return;
    }
    if (Ask(QObject::tr("K4602_LbTitle"), QObject::tr("K5341_EventServerReset")) != QMessageBox::Yes) {
        LoadEventHostSettings();
        return;
    }
    {
        QScopedPointer<QSettings> settings(OpenSettings());
        settings->setValue(QLatin1String(KeyRows), rows);
        settings->setValue(QLatin1String(KeyDays), days);
        settings->setValue(QLatin1String(KeyDbs), dbs);
        settings->setValue(QLatin1String(KeyPic), pic);
        settings->sync();
    }
    // The service stops in order, then main starts the new copy that runs with the new values.
    m_exiting = true;
    hide();
    if (m_timer)
        m_timer->stop();
    if (m_poll)
        m_poll->Stop();
    m_warden.TearDown(QCoreApplication::applicationPid());
    PELLE_HANDLE server = m_server;
    IKelCallback* holder = m_holder;
    const quint16 port = m_port;
    m_server = nullptr;
    m_holder = nullptr;
    std::thread([this, server, holder, port] {
        PellDetachEventServer(server, holder, &IKelCallback::OnSignal);
        StopService(port);
        delete holder;
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(RestartCode); }, Qt::QueuedConnection);
    }).detach();
}

// --- Window ----------------------------------------------------------------------------------

void BriskApplication::UpdateTexts()
{
    m_ui->m_lbl_ip1->setText(Colon("K3776_LbIP"));
    m_ui->m_lbl_edit_port->setText(Colon("K3772_LbPortNum"));
    m_ui->m_lbl_security->setText(Colon("K3770_LbSecurity"));
    m_ui->m_labbindserver->setText(Colon("K5030_BoundServer"));
    m_ui->m_lbl_ip->setText(Colon("K0403_IPAddress"));
    m_ui->m_lbl_port->setText(Colon("K0405_PortNum"));
    m_ui->m_lbl_runtime->setText(Colon("K3747_RunTime"));
    if (m_configAction)
        m_configAction->setText(QObject::tr("K3740_Config"));
    if (m_exitAction)
        m_exitAction->setText(QObject::tr("K3740_Exit"));
    m_ui->BtnMaximize->setToolTip(QObject::tr("K0071_strMaximize"));
    m_ui->BtnClose->setToolTip(QObject::tr("K0070_Close"));
    m_ui->BtnMinimize->setToolTip(QObject::tr("K0072_Str_MinWindow"));
    for (QPushButton* b : {m_ui->BtnMaximize, m_ui->BtnClose, m_ui->BtnMinimize})
        b->setToolTipDuration(10000);
    const QString ip = PanelUtils::GetLocalIPAddress();
    m_ui->m_lab_ipvalue1->setText(ip);
    m_ui->m_lbl_ipvalue->setText(ip);
    m_ui->m_lbl_portvalue->setText(QStringLiteral("8432"));
    m_ui->m_labmaxdevnum->setText(Colon("K5031_MaxDevNum"));
    m_ui->m_labmaxpicday->setText(Colon("K5032_MaxPicDay"));
    m_ui->m_labmaxevtrows->setText(Colon("K5033_MaxEvtDay"));
    m_ui->m_labpathdbs->setText(Colon("K5034_PathDBS"));
    m_ui->m_labpathpic->setText(Colon("K2054_PicPath"));
    if (m_model)
        m_model->setHorizontalHeaderLabels({QObject::tr("K0400_DeviceName"), QObject::tr("K4552_HvIP"),
                                            QObject::tr("K0402_DeviceType"), QObject::tr("K0407_OnlineStat")});
    m_ui->m_btnrefresh->setText(QObject::tr("K0414_Refresh"));
    m_ui->m_btnsave->setText(QObject::tr("K2350_Save"));
    OnDeviceLogin();
}

void BriskApplication::changeEvent(QEvent* event)
{
    if (event->type() != QEvent::LanguageChange)
        return;
    m_ui->retranslateUi(this);
    // The form's texts come back: the title and the bound server wait for their next source.
    m_ui->LTitle->setText(QObject::tr("K5019_EventServer"));
    m_ui->m_labbindservalvalue->clear();
    UpdateTexts();
}
