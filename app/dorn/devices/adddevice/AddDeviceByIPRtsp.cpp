#include "devices/adddevice/AddDeviceByIP.h"

#include "ui_AddDeviceByIP.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include <QMessageBox>
#include <QUrl>

#include <algorithm>
#include <functional>

// The RTSP channel table of the add-by-address page: rows of channel name and URL path; a row
// of a stored channel holds one reference to it under Qt::UserRole.

namespace {

IVMSDataCHN* RowChannel(const QTableWidgetItem* item)
{
    return item ? reinterpret_cast<IVMSDataCHN*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

} // namespace

void AddDeviceByIP::ClearRtspRows()
{
    QTableWidget* table = ui->tableWidgetRtspChn;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (IVMSDataCHN* chn = RowChannel(table->item(row, 0)))
            chn->Release();
    }
    table->setRowCount(0);
    m_pendingChannelDeletes.clear();
}

void AddDeviceByIP::LoadRtspChannels(IVMSDataDEV* device)
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    if (DornGetVideoChnList(Handle(), device->GetID(), list.Get()) <= 0 || list->GetCount() == 0)
        return;
    QVector<IVMSDataCHN*> channels;
    for (IVMSData* data : list->GetTable()) {
        if (IVMSDataCHN* chn = VMSDataCast<IVMSDataCHN>(data))
            channels.append(chn);
    }
    std::stable_sort(channels.begin(), channels.end(),
                     [](const IVMSDataCHN* a, const IVMSDataCHN* b) { return a->GetChnIndex() < b->GetChnIndex(); });
    ClearRtspRows();
    QTableWidget* table = ui->tableWidgetRtspChn;
    const QSignalBlocker block(table);
    for (IVMSDataCHN* chn : channels) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto* name = new QTableWidgetItem(chn->GetChnName());
        name->setToolTip(chn->GetChnName());
        chn->AddRef();
        name->setData(Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(chn)));
        table->setItem(row, 0, name);
        const QUrl url(chn->GetStreamURL(0));
        QString path = url.path(QUrl::FullyEncoded);
        if (url.hasQuery())
            path += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
        if (path.startsWith(QLatin1Char('/')))
            path.remove(0, 1);
        auto* urlItem = new QTableWidgetItem(path);
        urlItem->setToolTip(path);
        table->setItem(row, 1, urlItem);
    }
}

void AddDeviceByIP::on_btnAddRtspChn_clicked()
{
    QTableWidget* table = ui->tableWidgetRtspChn;
    if (table->rowCount() >= MaxRtspRows) {
        QMessageBox::warning(this, QString(), tr("K6881_UpperLimit"), QMessageBox::Ok);
        return;
    }
    const int row = table->rowCount();
    table->insertRow(row);
    auto* name = new QTableWidgetItem(QString());
    name->setData(Qt::UserRole, QVariant::fromValue<quintptr>(0));
    table->setItem(row, 0, name);
    table->setItem(row, 1, new QTableWidgetItem(QString()));
    table->setEditTriggers(QAbstractItemView::DoubleClicked);
}

void AddDeviceByIP::on_btnDeleteRtspChn_clicked()
{
    QTableWidget* table = ui->tableWidgetRtspChn;
    QList<int> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* name = table->item(row, 0);
        if (name && name->isSelected())
            rows.append(row);
    }
    // From the bottom, so that the remaining row numbers stay valid. A stored channel is only
    // marked here and deleted when the edit is confirmed (CommitChannelDeletes).
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (IVMSDataCHN* chn = RowChannel(table->item(*it, 0))) {
            m_pendingChannelDeletes.append(chn->GetID());
            chn->Release();
        }
        table->removeRow(*it);
    }
}

int AddDeviceByIP::CommitChannelDeletes()
{
    QVector<unsigned> refused;
    for (unsigned id : qAsConst(m_pendingChannelDeletes)) {
        if (DornDeleteChn(Handle(), id) <= 0)
            refused.append(id);
    }
    m_pendingChannelDeletes = refused;
    return refused.size();
}

void AddDeviceByIP::SwapRtspRows(int a, int b)
{
    QTableWidget* table = ui->tableWidgetRtspChn;
    const QSignalBlocker block(table);
    for (int column = 0; column < 2; ++column) {
        QTableWidgetItem* first = table->takeItem(a, column);
        QTableWidgetItem* second = table->takeItem(b, column);
        table->setItem(a, column, second);
        table->setItem(b, column, first);
    }
}

void AddDeviceByIP::on_btnUpRtspChn_clicked()
{
    QTableWidget* table = ui->tableWidgetRtspChn;
    QList<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() || rows.first() == 0 || table->rowCount() <= 1)
        return;
    table->clearSelection();
    for (int row : rows) {
        SwapRtspRows(row, row - 1);
        table->selectionModel()->select(table->model()->index(row - 1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table->selectionModel()->setCurrentIndex(table->model()->index(row - 1, 0), QItemSelectionModel::NoUpdate);
    }
}

void AddDeviceByIP::on_btnDownRtspChn_clicked()
{
    QTableWidget* table = ui->tableWidgetRtspChn;
    QList<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    if (rows.isEmpty() || rows.first() == table->rowCount() - 1 || table->rowCount() <= 1)
        return;
    table->clearSelection();
    for (int row : rows) {
        SwapRtspRows(row, row + 1);
        table->selectionModel()->select(table->model()->index(row + 1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
        table->selectionModel()->setCurrentIndex(table->model()->index(row + 1, 0), QItemSelectionModel::NoUpdate);
    }
}

QString AddDeviceByIP::RtspStreamUrl(const QString& base, int stream)
{
    const QString n = QString::number(stream == 0 ? 1 : stream);
    QString url = base;
    for (const QString& key : {QStringLiteral("&ids="), QStringLiteral("?ids=")}) {
        const int at = url.indexOf(key);
        if (at < 0)
            continue;
        const int digits = at + key.size();
        int end = digits;
        while (end < url.size() && url.at(end).isDigit())
            ++end;
        url.replace(digits, end - digits, n);
        return url;
    }
    const QString item = QStringLiteral("&ids=") + n;
    for (const QString& marker : {QStringLiteral("/ap="), QStringLiteral("/tls=")}) {
        const int at = url.lastIndexOf(marker);
        if (at >= 0) {
            url.insert(at, item);
            return url;
        }
    }
    return url + item;
}

void AddDeviceByIP::BuildRtspChannels(IVMSList* out, IVMSDataDEV* device, bool add)
{
    if (!out || !device)
        return;
    const QTableWidget* table = ui->tableWidgetRtspChn;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem* nameItem = table->item(row, 0);
        const QTableWidgetItem* urlItem = table->item(row, 1);
        IVMSDataCHN* existing = RowChannel(nameItem);
        if (add == (existing != nullptr))
            continue;
        auto chn = KelRefPtr<IVMSDataCHN>::Adopt(IVMSDataCHN::CreateObject());
        if (add)
            chn->SetDeviceId(device->GetID());
        else
            chn->Copy(existing, 1);
        chn->SetChnIndex(row + 1);
        chn->SetChnName(nameItem ? nameItem->text() : QString());
        const QString base = device->GetAccessUrl() + (urlItem ? urlItem->text().trimmed() : QString());
        QStringList streams;
        for (int i = 0; i < 4; ++i)
            streams.append(RtspStreamUrl(base, i));
        chn->SetStreamURLs(streams);
        if (add || !chn->Equals(existing))
            out->Add(chn.Get());
    }
}
