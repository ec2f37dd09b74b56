#include "DownloadDlgSupport.h"

#include <SightInfra/Customization.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSTableDataModel.h>
#include <SightInfra/VMSTableDelegate.h>

#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace DownloadDlgSupport {

namespace {
QString g_customizationFile;
}

INFRA::TableHeaderView* SetupTable(QTableView* table, VMSTableDataModel* model, QObject* owner, const QVector<int>& widths)
{
    auto* header = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    auto* delegate = new VMSTableDelegate(table, owner);
    table->setModel(model);
    table->setItemDelegate(delegate);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSortableColumns(QSet<int>(), int(widths.size()), true);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setHorizontalHeader(header);
    header->show();
    table->verticalHeader()->hide();
    header->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setAlternatingRowColors(true);
    // The given widths, widened where the skin's font needs more room for a header text.
    header->ensurePolished();
    for (int i = 0; i < widths.size(); ++i) {
        const QString text = model->headerData(i, Qt::Horizontal).toString();
        const int need = text.isEmpty() ? 0 : header->fontMetrics().horizontalAdvance(text) + 24;
        table->setColumnWidth(i, qMax(widths[i], need));
    }
    header->setSectionResizeMode(0, QHeaderView::Fixed);

    // Every row change, by the row's box or by the header, reaches the header's box.
    QObject::connect(model, &VMSDataModel::SignalItemCheckStateChange, owner, [model, header] {
        const int checked = model->GetDetailCheckedCount();
        header->setChecked(checked == 0 ? 0 : checked == model->GetRowCount() ? 2 : 1);
    });
    QObject::connect(header, &INFRA::TableHeaderView::checkStausChange, owner,
                     [model](bool checked) { model->SetAllItemCheckState(checked); });
    return header;
}

void FitColumns(QTableView* table, const QVector<int>& widths)
{
    table->ensurePolished();
    for (int i = 1; i < widths.size(); ++i) {
        const int before = table->columnWidth(i);
        table->resizeColumnToContents(i);
        table->setColumnWidth(i, qMax(widths[i], qMax(before, table->columnWidth(i))));
    }
}

QValidator* CreatePasswordValidator(QObject* parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[\\x21-\\x7E]{0,32}$")), parent);
}

bool VideoEncryptionOn()
{
    return INFRA::Customization(g_customizationFile).GetVideoEncryption() == 1;
}

void SetCustomizationFile(const QString& path)
{
    g_customizationFile = path;
}

} // namespace DownloadDlgSupport
