#include "DownloadDlgSupport.h"

#include <SightInfra/Customization.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSTableDataModel.h>
#include <SightInfra/VMSTableDelegate.h>

#include <QHeaderView>
#include <QRegularExpressionValidator>
#include <QTableView>

namespace DownloadDlgSupport {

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
    for (int i = 0; i < widths.size(); ++i)
        table->setColumnWidth(i, widths[i]);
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

QValidator* CreatePasswordValidator(QObject* parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[\\x21-\\x7E]{0,32}$")), parent);
}

bool VideoEncryptionOn()
{
    return INFRA::Customization().GetVideoEncryption() == 1;
}

} // namespace DownloadDlgSupport
