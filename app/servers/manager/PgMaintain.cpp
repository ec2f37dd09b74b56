/*
 * Shows the clients logged in to the server in a table and writes tables out as workbooks. A user
 * change signalled by the window makes the page query the server into m_clients, and the client
 * model is refilled from that list; exports read the models, not the views. Views are bound to the
 * models only if the server runs when InitPage is called, so the running flag must be settled
 * before the page is built. The small log page at the end takes its button states from the same
 * flag.
 */
#include "PgMaintain.h"

#include "PanelUtils.h"
#include "ServerGlobals.h"
#include "SightServer.h"
#include "ui_SightServer.h"

#include <KelBase/CKelTime.h>
#include <QXlsx/Document.h>

#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QStandardItemModel>

Q_LOGGING_CATEGORY(lcPgMaintain, "sight.server.maintain")

bool g_maintainTablesReady = false;

namespace {

// Makes a table display-only: no editing, selection or focus. The scroll bar can be off because
// both callers let the last column stretch.
void ApplyViewSettings(QTableView* view)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    view->setFocusPolicy(Qt::NoFocus);
    view->setAlternatingRowColors(true);
}

} // namespace

PgMaintain::PgMaintain(int id, SightServer* window) : SightServerPages(id, window)
{
    connect(m_window, &SightServer::SignalServerUser, this, &PgMaintain::OnUserChanged);
    connect(m_window->Form()->BtnExportClient, &QPushButton::clicked, this, &PgMaintain::OnBtnExportClientClicked);
    connect(m_window->Form()->BtnExportResource, &QPushButton::clicked, this, &PgMaintain::OnBtnExportResourceClicked);
    InitPage();
}

void PgMaintain::InitPage()
{
    Ui::SightServer* ui = m_window->Form();
    // The models are made before the state is checked, so the slots and exports have a model even
    // when the page is built without a server.
    m_clientModel = new QStandardItemModel(0, 3, this);
    m_resourceModel = new QStandardItemModel(0, 3, this);
    if (!g_serverRunning) {
        ui->BtnExportClient->setEnabled(false);
        ui->BtnExportResource->setEnabled(false);
        // clear() drops the three columns as well; setItem adds them again when clients are
        // listed.
        m_clientModel->clear();
        m_resourceModel->clear();
        return;
    }
    ui->BtnExportClient->setEnabled(true);
    ui->BtnExportResource->setEnabled(true);
    SetupClientTable();
    SetupResourceTable();
    g_maintainTablesReady = true;
}

// Labels both models at once, so both must exist. Either setup method may call it, and repeating
// it just replaces the labels.
void PgMaintain::SetHeaders()
{
    m_clientModel->setHorizontalHeaderLabels(
        {QObject::tr("K4552_HvIP"), QObject::tr("K4553_HvAccount"), QObject::tr("K4554_HvLogTime")});
    m_resourceModel->setHorizontalHeaderLabels(
        {QObject::tr("K4561_HvResource"), QObject::tr("K4562_HvUsed"), QObject::tr("K4563_HvTotalResource")});
}

void PgMaintain::SetupClientTable()
{
    QTableView* view = m_window->Form()->TbvClient;
    // The model has to be set before the widths, because a view without columns ignores
    // setColumnWidth.
    view->setModel(m_clientModel);
    ApplyViewSettings(view);
    view->verticalHeader()->hide();
    SetHeaders();
    view->setColumnWidth(0, 140);
    view->setColumnWidth(1, 180);
    view->horizontalHeader()->setStretchLastSection(true);
}

void PgMaintain::SetupResourceTable()
{
    QTableView* view = m_window->Form()->TbvResource;
    view->setModel(m_resourceModel);
    SetHeaders();
    // One row per resource; the model takes ownership of the items placed in it.
    m_resourceModel->setRowCount(m_resources.size());
    for (int i = 0; i < m_resources.size(); ++i) {
        m_resourceModel->setItem(i, 0, new QStandardItem(m_resources.at(i).name));
        m_resourceModel->setItem(i, 1, new QStandardItem(QString::number(m_resources.at(i).used)));
        m_resourceModel->setItem(i, 2, new QStandardItem(QString::number(m_resources.at(i).total)));
    }
    ApplyViewSettings(view);
    view->setColumnWidth(0, 270);
    view->setColumnWidth(1, 110);
    view->horizontalHeader()->setStretchLastSection(true);
}

// Redraws the whole table after every user change instead of following single logins.
void PgMaintain::OnUserChanged()
{
    // Without a server the list keeps what it held.
    if (g_server)
        PellOnlineClients(g_server, m_clients);
    OnShowOnlineClients();
}

QString PgMaintain::LoginTimeText(const QString& iso)
{
    if (iso.isEmpty())
        return QStringLiteral("---");
    CKelTime time;
    time.ParseISO8601(iso.toUtf8().constData());
    CKelString text;
    time.ToString(text, true);
    return QString::fromUtf8(text.GetBuffer());
}

void PgMaintain::OnShowOnlineClients()
{
    // Fitting the row count first removes rows of clients that are gone: going from five clients
    // to three drops the last two. The setItem calls below replace the remaining items, and the
    // model deletes the old ones.
    m_clientModel->setRowCount(static_cast<int>(m_clients.size()));
    int row = 0;
    for (const PellDTOClient& client : m_clients) {
        m_clientModel->setItem(row, 0, new QStandardItem(QString::fromUtf8(client.ip.GetBuffer())));
        m_clientModel->setItem(row, 1, new QStandardItem(QString::fromUtf8(client.account.GetBuffer())));
        m_clientModel->setItem(row, 2, new QStandardItem(LoginTimeText(QString::fromUtf8(client.loginTime.GetBuffer()))));
        ++row;
    }
}

void PgMaintain::changeEvent(QEvent* event)
{
    // Headers are relabelled only once both tables are bound. The event goes on to the base class
    // in every case.
    if (event->type() == QEvent::LanguageChange && g_serverRunning && g_maintainTablesReady)
        SetHeaders();
    SightServerPages::changeEvent(event);
}

void PgMaintain::OnBtnExportClientClicked()
{
    const QString path = PanelUtils::AskSaveFileName(QStringLiteral("*.xlsx"), QObject::tr("K4551_TbClient"));
    if (path.isEmpty())
        return;
    ExportTableToExcel(path, m_clientModel);
}

void PgMaintain::OnBtnExportResourceClicked()
{
    const QString path = PanelUtils::AskSaveFileName(QStringLiteral("*.xlsx"), QObject::tr("K4560_TbResource"));
    if (path.isEmpty())
        return;
    ExportTableToExcel(path, m_resourceModel);
}

// Builds the workbook in memory and touches the file only in saveAs, so an early return leaves an
// existing file as it was.
bool PgMaintain::ExportTableToExcel(const QString& path, QStandardItemModel* model)
{
    if (!model)
        return false;
    QXlsx::Document sheet;
    // An existing workbook is written over from its first cell; cells beyond the table stay.
    // One that cannot be carried over whole (not read, or of several sheets) is left alone.
    if (QFileInfo::exists(path) && (!sheet.load(path) || sheet.sheetNames().size() != 1)) {
        qCWarning(lcPgMaintain) << "not overwriting" << path << "(no workbook of one sheet)";
        return false;
    }
    for (int c = 0; c < model->columnCount(); ++c) {
        QStandardItem* header = model->horizontalHeaderItem(c);
        // Sheet rows and columns count from 1, so model column 0 goes to column 1. A model without
        // labels has null header items, which become empty texts.
        sheet.write(1, c + 1, header ? header->text() : QString());
    }
    for (int r = 0; r < model->rowCount(); ++r) {
        for (int c = 0; c < model->columnCount(); ++c) {
            QStandardItem* item = model->item(r, c);
            // Model row 0 goes to sheet row 2, below the headers, and row 4 to sheet row 6. A cell
            // that was never set is still written, as an empty text.
            sheet.write(r + 2, c + 1, item ? item->text() : QString());
        }
    }
    const bool ok = sheet.saveAs(path);
    if (!ok)
        qCWarning(lcPgMaintain) << "the table could not be written to" << path;
    return ok;
}

PgLog::PgLog(int id, SightServer* window) : SightServerPages(id, window)
{
    InitPage();
}

// The flag is read once per call, so a later start or stop does not change these buttons until
// InitPage runs again.
void PgLog::InitPage()
{
    m_window->Form()->BtnRefreshLog->setEnabled(g_serverRunning);
    m_window->Form()->BtnExportLog->setEnabled(g_serverRunning);
}
