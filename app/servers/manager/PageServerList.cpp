/*
 * Keeps a two-row table in step with the running programs and turns clicks into starts and
 * commands. The row number is also the type number, and it indexes the port files, the default
 * ports and the widget arrays alike. The constructor builds the table through InitPage; from then
 * on the timer and the refresh button both lead to CheckStatus, which rereads ports and process
 * states. A start launches the program directly, while show and stop go through the command
 * sender.
 */
#include "PageServerList.h"

#include "CommandChannel.h"
#include "PanelUtils.h"
#include "ServerListWidgets.h"
#include "SightServer.h"
#include "ui_SightServer.h"

#include <Platform/Platform.h>
#include <SightInfra/Customization.h>

#include <QDir>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardItemModel>
#include <QTimer>

Q_LOGGING_CATEGORY(lcServerList, "sight.server.list")

namespace {

// Empty until SetProgramFolder is called, which makes ProgramFolder fall back to the application's
// own folder.
QString g_programFolder;

const char* const PortFiles[2] = {"SightEvents.ini", "SightRecorder.ini"};
const int DefaultPorts[2] = {8432, 8431};

QString ShownName(int type)
{
    const INFRA::Customization custom;
    return type == 0 ? custom.GetEventServerLnkName() : custom.GetRecorderServerLnkName();
}

} // namespace

// The window's form must already exist, because the refresh button is taken from it here. The
// timer may start ahead of InitPage, since its timeout is delivered by the event loop and the row
// widgets exist by then.
PageServerList::PageServerList(int id, SightServer* window) : SightServerPages(id, window)
{
    m_timer = new QTimer(this);
    m_timer->start(1000);
    connect(m_timer, &QTimer::timeout, this, &PageServerList::CheckStatus);
    connect(m_window->Form()->btnFresh, &QPushButton::pressed, this, &PageServerList::CheckStatus);
    m_sender = std::make_unique<CommandSender>();
    InitPage();
}

// Defined here because the header only forward-declares CommandSender, and unique_ptr needs the
// complete type to delete it.
PageServerList::~PageServerList() = default;

void PageServerList::SetProgramFolder(const QString& folder)
{
    g_programFolder = folder;
}

QString PageServerList::ProgramFolder()
{
    // The closing slash matters: StartServerProgram appends the file name directly to this result.
    return g_programFolder.isEmpty() ? PanelUtils::AppDirPath() : QDir(g_programFolder).absolutePath() + QLatin1Char('/');
}

QString PageServerList::ProgramName(int type)
{
    const INFRA::Customization custom;
    return type == 0 ? custom.GetEventServerName() : custom.GetRecorderServerName();
}

bool PageServerList::StartServerProgram(const QString& name)
{
    // The program of this installation, by its full path: never one found on a search path.
    const QString path = ProgramFolder() + Platform::ExeName(name + QStringLiteral(".exe"));
    const bool started = Platform::StartDetached(path, QStringList(), ProgramFolder());
    if (!started)
        qCWarning(lcServerList) << "could not start" << path;
    return started;
}

// With the key missing, the default passes through the same text conversion and comes back
// unchanged. A stored "8500" gives 8500, and "abc" gives 0 and not the default.
int PageServerList::ReadPort(const QString& iniName, int def)
{
    QSettings settings(PanelUtils::SettingsPath(iniName), QSettings::IniFormat);
    settings.setIniCodec("UTF8");
    // The panels keep their port at the top of the file ([General] port).
    const QVariant value = settings.value(QStringLiteral("port"), QString::number(def));
    bool ok = false;
    const int port = value.toString().trimmed().toInt(&ok);
    return ok ? port : 0;
}

void PageServerList::SetHeaders()
{
    m_model->setHorizontalHeaderLabels({QObject::tr("K4521_LbServer"), QObject::tr("K6208_Status"),
                                        QObject::tr("K4512_LbPort"), QObject::tr("K0474_Operation"),
                                        QObject::tr("K5023_EditCfg")});
}

void PageServerList::InitPage()
{
    QTableView* view = m_window->Form()->tableView_ServerList;
    // Starts with four columns; the five labels set by SetHeaders widen it to five. That has to
    // come before the widths and the row widgets, because column 4 has no valid index until then.
    m_model = new QStandardItemModel(0, 4, this);
    view->setModel(m_model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetHeaders();
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->verticalHeader()->hide();
    view->setFocusPolicy(Qt::NoFocus);
    view->setAlternatingRowColors(true);
    const int widths[5] = {140, 150, 60, 120, 80};
    for (int c = 0; c < 5; ++c)
        view->setColumnWidth(c, widths[c]);
    view->horizontalHeader()->setStretchLastSection(false);
    view->setShowGrid(false);

    const int ports[2] = {ReadPort(QString::fromLatin1(PortFiles[0]), DefaultPorts[0]),
                          ReadPort(QString::fromLatin1(PortFiles[1]), DefaultPorts[1])};
    m_model->setRowCount(2);
    for (int row = 0; row < 2; ++row) {
        const bool running = Platform::IsProcessRunning(ProgramName(row));
        m_model->setItem(row, 0, new QStandardItem(ShownName(row)));
        m_status[row] = new StatusWidget;
        m_status[row]->SetRunning(running ? 1 : 0);
        // The view takes ownership of a widget set on an index, as the model does of its items, so
        // the arrays hold plain pointers that must not be deleted here.
        view->setIndexWidget(m_model->index(row, 1), m_status[row]);
        m_model->setItem(row, 2, new QStandardItem(QString::number(ports[row])));
        m_ope[row] = new OpeWidget(row);
        m_ope[row]->SetState(running ? 1 : 0);
        connect(m_ope[row], &OpeWidget::clicked, this, &PageServerList::OnOpeClicked);
        view->setIndexWidget(m_model->index(row, 3), m_ope[row]);
        m_show[row] = new ShowHideButton(row);
        m_show[row]->setEnabled(running);
        connect(m_show[row], &ShowHideButton::clicked, this, [this](int type, int) { SendShowCommand(type); });
        view->setIndexWidget(m_model->index(row, 4), m_show[row]);
    }
}

void PageServerList::CheckStatus()
{
    for (int row = 0; row < 2; ++row)
        m_model->setItem(row, 2, new QStandardItem(QString::number(
                                     ReadPort(QString::fromLatin1(PortFiles[row]), DefaultPorts[row]))));
    for (int row = 1; row >= 0; --row) {
        const bool running = Platform::IsProcessRunning(ProgramName(row));
        m_status[row]->SetRunning(running ? 1 : 0);
        m_ope[row]->SetState(running ? 1 : 0);
        m_show[row]->setEnabled(running);
    }
}

void PageServerList::OnOpeClicked(int type, int status)
{
    if (type != 0 && type != 1)
        return;
    // Any status but 0 counts as running, so a click in state 2 sends the stop command again and
    // does not start a second process.
    if (status != 0)
        SendStopCommand(type);
    else
        StartServerProgram(ProgramName(type));
    CheckStatus();
}

void PageServerList::SendShowCommand(int type)
{
    m_sender->SendShow(type);
}

void PageServerList::SendStopCommand(int type)
{
    // The type indexes two-element arrays below, so other values are turned away first.
    if (type != 0 && type != 1)
        return;
    m_sender->SendStop(type);
    // State 2 is neither of the values CheckStatus sets; on the operation widget it lasts until
    // the next check writes 0 or 1.
    m_ope[type]->SetState(2);
    m_show[type]->SetState(2);
}

void PageServerList::LeavePage()
{
    SendStopCommand(0);
    SendStopCommand(1);
}

void PageServerList::RetranslatePage()
{
    SetHeaders();
    m_show[0]->setToolTip(QObject::tr("K5023_EditCfg"));
    m_show[1]->setToolTip(QObject::tr("K5023_EditCfg"));
}
