#include "SightServer.h"

#include "PageServerList.h"
#include "PanelUtils.h"
#include "PgConfig.h"
#include "PgMaintain.h"
#include "ServerGlobals.h"
#include "WindowDrag.h"
#include "ui_SightServer.h"

#include <KelBase/CKelString.h>
#include <SightInfra/MessageBox.h>
#include <SightInfra/ServerExiting.h>
#include <SightInfra/SingleApp.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QStyleOption>

#include <thread>

Q_LOGGING_CATEGORY(lcSightServer, "sight.server.window")

SightServer::SightServer(QWidget* parent, SingleApp* guard)
    : QWidget(parent), m_ui(new Ui::SightServer), m_guard(guard)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    resize(800, 500);
    // The resources tab is not offered.
    m_ui->tabWidget->removeTab(1);
    InitWindow();
    hide();
}

SightServer::~SightServer()
{
    // The pages work on the form: they go first (the configuration page detaches from the
    // server, the server list releases the command blocks).
    qDeleteAll(m_pages);
    m_pages.clear();
    delete m_ui;
}

void SightServer::InitWindow()
{
    PanelUtils::instance();
    PanelUtils::InitLanguage();
    m_ui->LTitle->setText(PanelUtils::CustomDisplayName(QStringLiteral("SightServer")));
    CreateTrayIcon();
    PanelUtils::ReadLanguageSettings(m_ui->CbLanguage, this, SLOT(OnCbLanguageChanged(QString)));
    new WindowDrag(this);
    m_ui->CbLanguage->setView(new QListView(m_ui->CbLanguage));
    m_ui->m_list_menu->setFixedWidth(200);
    m_ui->m_list_menu->setDragEnabled(false);

    m_pages.insert(0, new PgConfig(0, this));
    m_pages.insert(1, new PgMaintain(1, this));
    m_pages.insert(2, new PgLog(2, this));
    m_pages.insert(3, new PageServerList(3, this));

    connect(m_ui->m_list_menu, &QListWidget::currentRowChanged, this, &SightServer::OnSwitchPage);
    m_ui->m_list_menu->setCurrentRow(0);
    m_ui->BtnMinimize->setFixedSize(16, 16);
    m_ui->BtnMinimize->setToolTip(QObject::tr("K0072_Str_MinWindow"));
    m_ui->BtnMinimize->setToolTipDuration(10000);
    connect(m_ui->BtnMinimize, &QPushButton::clicked, this, &SightServer::OnBtnMinimizeClicked);
    emit m_ui->m_list_menu->currentRowChanged(0);
    // The log page is not offered.
    m_ui->m_list_menu->item(2)->setHidden(true);
}

void SightServer::CreateTrayIcon()
{
    m_showAction = new QAction(QObject::tr("K4513_Set"), this);
    connect(m_showAction, &QAction::triggered, this, &QWidget::showNormal);
    m_exitAction = new QAction(QObject::tr("K4514_Logout"), this);
    connect(m_exitAction, &QAction::triggered, this, &SightServer::ExitApp);
    auto* menu = new QMenu(this);
    menu->addAction(m_showAction);
    menu->addAction(m_exitAction);
    m_tray = new QSystemTrayIcon(this);
    m_tray->setIcon(QIcon(QStringLiteral(":res/sightserver/image/ServerIcon.ico")));
    m_tray->setToolTip(PanelUtils::CustomDisplayName(QStringLiteral("SightServer")));
    m_tray->setContextMenu(menu);
    m_tray->show();
    connect(m_tray, &QSystemTrayIcon::activated, this, &SightServer::IconActivated);
}

void SightServer::IconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger)
        return;
    showNormal();
    activateWindow();
    raise();
}

void SightServer::OnBtnMinimizeClicked()
{
    // Hidden windows come back from the tray; without a tray the window must stay reachable.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void SightServer::OnSwitchPage(int index)
{
    if (index < 0)
        return;
    if (index != m_currentPage && m_currentPage != 3) {
        if (SightServerPages* page = m_pages.value(m_currentPage))
            page->LeavePage();
    }
    m_currentPage = index;
    m_ui->stackedWidget->setCurrentIndex(index);
}

void SightServer::OnCbLanguageChanged(QString curLanguage)
{
    PanelUtils::ChangeLanguage(curLanguage);
}

int SightServer::OnServerEvent(int code, void* /*param*/, void* data)
{
    switch (code) {
    case 1:
        if (data)
            emit SignalServerLog(QString::fromUtf8(static_cast<const CKelString*>(data)->GetBuffer()));
        return 0;
    case 2:
        emit SignalServerUser();
        return 0;
    default:
        return -1;
    }
}

void SightServer::ShowTrayMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon,
                                  int ms)
{
    m_lastTrayTitle = title;
    m_lastTrayText = text;
    qCDebug(lcSightServer) << "tray message:" << title << text;
    const bool failure = icon == QSystemTrayIcon::Critical || icon == QSystemTrayIcon::Warning;
    if (failure && !m_notice) {
        m_notice = new QLabel(m_ui->m_system_config);
        m_notice->setObjectName(QStringLiteral("LbNotice"));
        m_notice->setWordWrap(true);
        m_notice->setStyleSheet(QStringLiteral("QLabel{color:#F25C54;}"));
        if (auto* grid = qobject_cast<QGridLayout*>(m_ui->m_system_config->layout()))
            grid->addWidget(m_notice, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (m_notice) {
        m_notice->setText(failure ? title + QStringLiteral(" : ") + text : QString());
        m_notice->setVisible(failure);
    }
    if (m_tray)
        m_tray->showMessage(title, text, icon, ms);
}

void SightServer::ExitApp()
{
    if (m_exitGuard || m_exiting)
        return;
    m_exitGuard = true;
    const int answer = INFRA::MessageBox::Warning(this, QObject::tr("K4604_LbWarning"), QObject::tr("K4515_LogoutInfo"),
                                                  QMessageBox::Yes | QMessageBox::No);
    m_exitGuard = false;
    if (answer != QMessageBox::Yes)
        return;
    ExitWithoutQuestion();
}

void SightServer::ExitWithoutQuestion()
{
    if (m_exiting)
        return;
    m_exiting = true;
    if (SightServerPages* list = m_pages.value(3))
        list->LeavePage();
    hide();
    m_exitNotice = PanelUtils::ShowExitNotice(m_tray, m_guard, 30000);
    m_warden.TearDown(QCoreApplication::applicationPid());
    // No notice of the stopping server may reach the page: the window can be gone before the
    // worker below is done with the server.
    if (auto* config = static_cast<PgConfig*>(m_pages.value(0)))
        config->DetachNotices();
    // The server stops on a worker so that the notice stays painted meanwhile; the handle and
    // the flag no longer change on the UI thread from here on.
    std::thread([] {
        if (g_serverRunning) {
            qCInfo(lcSightServer, "start seconds since epoch: %lld", static_cast<long long>(QDateTime::currentSecsSinceEpoch()));
            PELL_HANDLE server = g_server;
            g_server = nullptr;
            g_serverRunning = false;
            PellStopServer(server);
            PellReleaseServer(server);
            qCInfo(lcSightServer, "finish seconds since epoch: %lld", static_cast<long long>(QDateTime::currentSecsSinceEpoch()));
        }
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }).detach();
}

void SightServer::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void SightServer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}

void SightServer::Retranslate()
{
    m_ui->retranslateUi(this);
    if (m_showAction)
        m_showAction->setText(QObject::tr("K3740_Config"));
    if (m_exitAction)
        m_exitAction->setText(QObject::tr("K3740_Exit"));
    const QString colon = QStringLiteral(" : ");
    m_ui->LbServer->setText(QObject::tr("K4521_LbServer") + colon);
    m_ui->m_LblPort_3->setText(QObject::tr("K4525_LbCetification") + colon);
    m_ui->m_LblPort_7->setText(QObject::tr("K4527_LbPortNum") + colon);
    m_ui->label_2->setText(QObject::tr("K0403_IPAddress") + colon);
    m_ui->label_4->setText(QObject::tr("K4512_LbPort") + colon);
    m_ui->label->setText(QObject::tr("K4510_LbTime") + colon);
    m_ui->tabWidget->setTabToolTip(0, QObject::tr("K4551_TbClient"));
    // The configuration page puts its state texts back over the form's.
    if (SightServerPages* config = m_pages.value(0))
        config->RetranslatePage();
    if (SightServerPages* list = m_pages.value(3))
        list->RetranslatePage();
}
