// SightRecorder's window: construction, the service start and stop, the title bar, the tray,
// the settings page, the status poll and the exit.
#include "OrvoRecordServer.h"

#include "CommandChannel.h"
#include "PanelUtils.h"
#include "PanelWindow.h"
#include "RecordServerPages.h"
#include "ui_OrvoRecordServer.h"

#include <KelFS/KelFS.h>
#include <PellRecord/PellRecord.h>
#include <Platform/Platform.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/BusyLoading.h>
#include <SightInfra/Customization.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/SingleApp.h>
#include <SightInfra/VMSUtility.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QPainter>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <cstring>
#include <thread>

Q_LOGGING_CATEGORY(lcRecorder, "sight.recorder.window")

namespace {

constexpr qint16 DefaultPort = 8431;
const char SettingsFile[] = "SightRecorder.ini";

QString SettingsPath()
{
    return PanelUtils::SettingsPath(QString::fromLatin1(SettingsFile));
}

// The process's file system object for the length of one block of calls.
struct FileSystem
{
    CKelFileSystem* fs = nullptr;
    FileSystem() { KelFSGetFileSystem(&fs); }
    ~FileSystem()
    {
        if (fs)
            fs->Release();
    }
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;
};

} // namespace

qint16 OrvoRecordServer::ReadPortSetting()
{
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    const qint16 port = qint16(settings.value(QStringLiteral("port")).toInt());
    if (port > 0)
        return port;
    settings.setValue(QStringLiteral("port"), int(DefaultPort));
    settings.sync();
    return DefaultPort;
}

OrvoRecordServer::OrvoRecordServer(QWidget* parent) : QWidget(parent), m_ui(new Ui::OrvoRecordServer)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::SplashScreen);
    setObjectName(QStringLiteral("OrvoRecordServer"));
    setMinimumSize(1024, 600);
    // SightServer's program file beside this one: it owns the panel.
    const QString owner = Platform::ExeName(INFRA::Customization().GetSightServer() + QStringLiteral(".exe"));
    m_standalone = !QFileInfo::exists(PanelUtils::AppDirPath() + owner);
    // The port is kept in the settings file; the page shows it only.
    m_ui->m_button_edit->hide();
    m_ui->m_edit_port->setEnabled(false);
    if (QLineEdit* edit = m_ui->m_cmb_cuid->lineEdit())
        edit->setStyleSheet(QStringLiteral("margin: 0; border: none; min-height: 30px; max-height: 30px; height: 30px;"));
    m_ui->m_listWidget->setFixedWidth(200);
    RecordServerPages::Options options;
    options.widths[RecordServerPages::DiskTable] = {{0, 40}, {1, 120}, {2, 120}, {3, 200}};
    options.widths[RecordServerPages::ChannelTable] = {{0, 50}, {2, 150}, {3, 150}, {6, 150}};
    options.widths[RecordServerPages::StreamTable] = {{0, 40},  {1, 50},  {2, 100}, {3, 100}, {4, 120},
                                                      {5, 100}, {6, 120}, {7, 100}, {8, 100}, {9, 100}};
    options.widths[RecordServerPages::DiskStatusTable] = {{0, 40}, {1, 70}, {2, 80},  {3, 120},
                                                          {4, 60}, {5, 80}, {6, 110}, {7, 150}};
    options.widths[RecordServerPages::BlockTable] = {{0, 40},  {1, 50},  {2, 50},   {3, 100},  {4, 120},
                                                     {5, 100}, {6, 100}, {7, 100},  {8, 150},  {9, 150},
                                                     {10, 100}, {11, 100}, {12, 100}, {13, 100}};
    options.widths[RecordServerPages::RecordFileTable] = {{0, 40},  {1, 50},  {4, 130}, {5, 100}, {6, 100},
                                                          {7, 120}, {8, 100}, {2, 160}, {3, 160}, {10, 300}};
    options.headerAlignment = Qt::AlignLeft;
    options.refitOnSort = false;
    options.blockPlayButton = true;
    options.followsRefresh = true;
    options.inputLabelSuffix = QStringLiteral(" : ");
    m_pages = new RecordServerPages(this, RecordServerPages::Widgets::Of(m_ui), options);
    m_pages->askUser = [this](const QString& title, const QString& text, QMessageBox::StandardButtons buttons) {
        return Ask(title, text, buttons);
    };
    InitRecorderWindow();
    m_diskTimer = startTimer(1000, Qt::CoarseTimer);
    m_chnTimer = startTimer(1000, Qt::CoarseTimer);
    setWindowIcon(QIcon(QStringLiteral(":res/vmsrecord/image/Orvo.ico")));
    m_block = new CommandReceiver(CommandChannel::BlockName(CommandChannel::RecorderService), CommandReceiver::WholeWord);
    m_block->onShow = [this] { CommandChannel::RaiseAndCentre(this); };
    m_block->onStop = [this] { ExitWithoutQuestion(); };
}

OrvoRecordServer::~OrvoRecordServer()
{
    // A job still running reads and writes the pages' members: let it end before they go.
    m_pages->WaitForWork();
    for (int t = RecordServerPages::DiskTable; t < RecordServerPages::TableCount; ++t)
        m_pages->Table(t)->setModel(nullptr);
    delete m_block;
    delete m_ui;
}

void OrvoRecordServer::InitRecorderWindow()
{
    m_ui->LbLogo->setPixmap(QIcon(QStringLiteral(":res/vmsrecord/image/Orvo.png")).pixmap(15, 15));
    PanelUtils::InitLanguage();
    CreateTrayIcon();
    PanelUtils::ReadLanguageSettings(m_ui->CbLanguage, this, SLOT(OnCbLanguageChanged(QString)));
    m_ui->CbLanguage->setView(new QListView(m_ui->CbLanguage));
    m_port = ReadPortSetting();
    ReadHDDFullSetting();
    if (StartRecorderService() != 0) {
        INFRA::NotifierManager::instance()->notify(tr("K3745_Error"), tr("K3746_OrvoFail"), 1, QStringLiteral("#"));
        if (m_standalone && m_tray)
            m_tray->show();
        return;
    }
    INFRA::NotifierManager::instance()->notify(tr("K3741_Msg"), tr("K3744_OrvoStart"), 0, QStringLiteral("#"));
    if (m_standalone && m_tray)
        m_tray->show();
    InitRecorderPages();
    m_ui->m_lbl_ipvalue->setText(PanelUtils::GetLocalIPAddress());
    m_ui->m_lbl_portvalue->setText(QString::number(m_port));
    m_ui->m_lab_ipvalue1->setText(PanelUtils::GetLocalIPAddress());
    m_ui->m_edit_port->setText(QString::number(m_port));
    connect(m_ui->m_cbHDDFull, SIGNAL(currentIndexChanged(int)), this, SLOT(OnCbHDDFullChanged(int)));
    connect(m_ui->m_button_import, &QPushButton::clicked, this, &OrvoRecordServer::OnSecurityFileImport);
    m_statusTimer = new QTimer(this);
    connect(m_statusTimer, &QTimer::timeout, this, &OrvoRecordServer::OnTimer);
    m_statusTimer->start(1000);
    m_ticks = 0;
    PanelWindow::InitTitleBar(this, {m_ui->titleWidget, m_ui->BtnClose, m_ui->BtnMaximize, m_ui->BtnMinimize}, m_standalone,
                              [this] { OnMinimize(); }, [this] { OnMaximize(); });
    connect(m_ui->m_button_edit, &QPushButton::clicked, this, &OrvoRecordServer::OnChangeOrvoPort);
    connect(m_ui->m_check_autoboot, &QCheckBox::clicked, this, &OrvoRecordServer::OnAutoBoot);
    m_ui->m_check_autoboot->setChecked(VMSUtility::AutoRunWithSystem());
    hide();
    m_ui->LTitle->setText(PanelUtils::CustomDisplayName(QStringLiteral("RecorderServer")));
}

void OrvoRecordServer::CreateTrayIcon()
{
    const PanelWindow::Tray tray = PanelWindow::CreateTray(
        this, tr("K3740_Config"), tr("K3740_Exit"), QStringLiteral(":res/vmsrecord/image/Orvo.ico"),
        PanelUtils::CustomDisplayName(QStringLiteral("RecorderServer")), [this] { OnExitApp(); },
        [this](QSystemTrayIcon::ActivationReason reason) { OnSystemTrayActivate(reason); });
    m_tray = tray.icon;
    m_configAction = tray.config;
    m_exitAction = tray.exit;
}

void OrvoRecordServer::RemoveTrayIcon()
{
    delete m_tray;
    m_tray = nullptr;
}

int OrvoRecordServer::StartRecorderService()
{
    FileSystem fs;
    if (!fs.fs)
        return -1;
    fs.fs->SetOptionA(256);
    fs.fs->SetOptionB(0);
    // The file system keeps no policy of its own between runs: the stored one applies from the
    // start, so that the box's "overwrite" is what a full disk gets.
    {
        QSettings settings(SettingsPath(), QSettings::IniFormat);
        settings.setIniCodec("UTF-8");
        const uint32_t policy = settings.value(QStringLiteral("HDDFull")).toInt() != 0 ? 1 : 0;
        fs.fs->SetDiskFullPolicy(&policy);
    }
    fs.fs->Start();
    // A service that did not start (its port taken, its store unreadable) is a failed start:
    // the panel stays inert rather than claiming a service that is not there.
    const int rc = PellRecStart(quint16(m_port));
    if (rc != 0) {
        qCWarning(lcRecorder) << "the recording service did not start on port" << m_port << "result" << rc;
        fs.fs->Stop();
    }
    return rc;
}

int OrvoRecordServer::StopRecorderService()
{
    PellRecStop();
    FileSystem fs;
    if (!fs.fs)
        return -1;
    fs.fs->Stop();
    return 0;
}

void OrvoRecordServer::ReadHDDFullSetting()
{
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    const int value = settings.value(QStringLiteral("HDDFull")).toInt();
    // A refill only shows the stored policy: the file system and the file are told nothing.
    const QSignalBlocker quiet(m_ui->m_cbHDDFull);
    m_ui->m_cbHDDFull->clear();
    m_ui->m_cbHDDFull->addItem(tr("K3534_Stop"), QVariant());
    m_ui->m_cbHDDFull->addItem(tr("K6107_Overwrite"), QVariant());
    m_ui->m_cbHDDFull->setCurrentIndex(value != 0 ? 1 : 0);
}

void OrvoRecordServer::OnCbHDDFullChanged(int nType)
{
    if (nType < 0)
        return;
    FileSystem fs;
    if (!fs.fs)
        return;
    const uint32_t value = nType != 0 ? 1 : 0;
    fs.fs->SetDiskFullPolicy(&value);
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.setValue(QStringLiteral("HDDFull"), value);
}

void OrvoRecordServer::OnChangeOrvoPort()
{
    bool ok = false;
    const qint16 port = m_ui->m_edit_port->text().toShort(&ok);
    const qint16 value = ok ? port : 0;
    if (value == m_port)
        return;
    m_port = value;
    PellRecStop();
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.setValue(QStringLiteral("port"), int(m_port));
    settings.sync();
    m_ui->m_lbl_portvalue->setText(QString::number(m_port));
    if (PellRecStart(quint16(m_port)) != 0)
        INFRA::NotifierManager::instance()->notify(tr("K3745_Error"), tr("K3746_OrvoFail"), 1, QStringLiteral("#"));
}

void OrvoRecordServer::OnAutoBoot()
{
    VMSUtility::AutoRunWithSystem(m_ui->m_check_autoboot->isChecked());
}

void OrvoRecordServer::OnCbLanguageChanged(QString curLanguage)
{
    PanelUtils::ChangeLanguage(curLanguage);
}

void OrvoRecordServer::OnSystemTrayActivate(QSystemTrayIcon::ActivationReason reason)
{
    PanelWindow::ShowOnActivation(this, reason);
}

void OrvoRecordServer::OnMinimize()
{
    PanelWindow::Minimize(this, m_standalone);
}

void OrvoRecordServer::OnMaximize()
{
    PanelWindow::ToggleMaximized(this, m_ui->BtnMaximize, m_maximised);
}

void OrvoRecordServer::closeEvent(QCloseEvent* event)
{
    // The program does not end with its window.
    event->ignore();
    hide();
}

void OrvoRecordServer::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void OrvoRecordServer::OnTimer()
{
    ++m_ticks;
    m_ui->m_lbl_runtimevalue->setText(PanelUtils::FormatRunTime(m_ticks * 1000));
    if (m_block)
        m_block->Poll();
}

void OrvoRecordServer::OnSecurityFileImport()
{
    QString path;
    if (choosePairingFile) {
        path = choosePairingFile();
    } else {
        QFileDialog dialog(nullptr, QString(), VMSUtility::DefaultSaveFolder());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setNameFilter(QStringLiteral("*.xml"));
        dialog.setAttribute(Qt::WA_QuitOnClose, false);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return;
    char buffer[1024];
    std::memset(buffer, 0, sizeof buffer);
    // A path that does not fit the buffer whole is refused, never cut to another file's name.
    const QByteArray local = QFile::encodeName(path);
    const bool fits = local.size() < int(sizeof buffer) &&
                      VMSUtility::getLocalChar(path, buffer, int(sizeof buffer) - 1) == local.size();
    const int rc = fits ? PellRecImportSecurityFile(buffer) : -1;
    if (rc != 0)
        INFRA::NotifierManager::instance()->notify(tr("K3745_Error"), tr("K3765_ImportSecurityFail"), 1, QStringLiteral("#"));
    else
        INFRA::NotifierManager::instance()->notify(tr("K3741_Msg"), tr("K3766_ImportSecurityOK"), 0, QStringLiteral("#"));
    if (m_standalone && m_tray)
        m_tray->show();
}

void OrvoRecordServer::OnExitApp()
{
    if (m_exitDialogOpen || m_exiting)
        return;
    m_exitDialogOpen = true;
    const int answer = Ask(tr("K3741_Msg"), tr("K3742_MsgContent"), QMessageBox::Yes | QMessageBox::No);
    m_exitDialogOpen = false;
    if (answer == QMessageBox::No)
        return;
    ExitWithoutQuestion();
}

void OrvoRecordServer::ExitWithoutQuestion()
{
    if (m_exiting)
        return;
    m_warden.TearDown(QCoreApplication::applicationPid());
    ShutdownRecorder();
}

void OrvoRecordServer::ShutdownRecorder()
{
    m_exiting = true;
    hide();
    if (m_tray) {
        m_tray->hide();
        RemoveTrayIcon();
    }
    if (m_statusTimer) {
        m_statusTimer->stop();
        delete m_statusTimer;
        m_statusTimer = nullptr;
    }
    PanelUtils::ShowExitNotice(nullptr, m_guard, 150000);
    // The service stops on a worker so that the notice stays painted meanwhile; the quit
    // request it makes at the end is queued to the UI thread.
    std::thread([this] {
        StopRecorderService();
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }).detach();
}

int OrvoRecordServer::Ask(const QString& title, const QString& text, QMessageBox::StandardButtons buttons)
{
    if (askUser)
        return askUser(title, text, buttons);
    return INFRA::MessageBox::Warning(this, title, text, buttons);
}
