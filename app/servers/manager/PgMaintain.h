#pragma once

#include "SightServerPages.h"

#include <PellServer/PellServer.h>

#include <QList>
#include <QString>

#include <list>

class QStandardItemModel;

// The maintenance page: the clients logged in to the management server, and their export to a
// spreadsheet. The tables are bound once, when the page is built while the server runs.
class PgMaintain : public SightServerPages
{
    Q_OBJECT
public:
    struct Resource
    {
        QString name;
        int used = 0;
        int total = 0;
    };

    PgMaintain(int id, SightServer* window);

    void InitPage() override;

    QStandardItemModel* ClientModel() const { return m_clientModel; }
    QStandardItemModel* ResourceModel() const { return m_resourceModel; }
    std::list<PellDTOClient>& Clients() { return m_clients; }

    // Writes model to an .xlsx workbook at path: the header texts in row 1, the rows from row 2,
    // every cell a text cell. A workbook already at path is written over from its first cell
    // and keeps the cells beyond the table (as texts); one that is no workbook of one sheet is
    // left alone. False when nothing was written.
    static bool ExportTableToExcel(const QString& path, QStandardItemModel* model);
    // The text column 2 shows for a login time: "---" when empty.
    static QString LoginTimeText(const QString& iso);

public slots:
    void OnBtnExportClientClicked();
    void OnBtnExportResourceClicked();
    void OnUserChanged();
    void OnShowOnlineClients();

protected:
    void changeEvent(QEvent* event) override;

private:
    void SetupClientTable();
    void SetupResourceTable();
    void SetHeaders();

    std::list<PellDTOClient> m_clients;
    QList<Resource> m_resources;
    QStandardItemModel* m_clientModel = nullptr;
    QStandardItemModel* m_resourceModel = nullptr;
};

// The log page: its buttons follow the server state at construction; nothing else.
class PgLog : public SightServerPages
{
    Q_OBJECT
public:
    PgLog(int id, SightServer* window);
    void InitPage() override;
};
