/*
 * Sets up the recording-server tables and keeps their columns wide enough for their texts.
 * SetupTable installs header, delegate and model, then connects FitColumns to the model's change
 * signals, so columns grow as rows arrive. The other functions build icons and buttons, fill the
 * stream table from a channel row, and keep the row check boxes, the header's check box and the
 * format button in step.
 */
#include "VMRTableSetup.h"

#include <KelBase/CKelString.h>
#include <PellRecord/PellRecord.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataREC.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSDataModel.h>
#include <SightInfra/VMSUtility.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTableView>

namespace VMRViews {

// The extern declaration in the header gives this array external linkage; const alone would keep
// it local to this source file.
const char kIconFolder[] = ":res/default/image/remotecfg/";

ActionInfo Action(const char* iconFile, const char* tip)
{
    return ActionInfo(20, QLatin1String(kIconFolder) + QLatin1String(iconFile), QObject::tr(tip), -1);
}

QIcon NavigationIcon(const QString& name)
{
    QPixmap sprite(QLatin1String(kIconFolder) + name);
    // Runs only when the resource pack has no such image; either source is then cut to its top
    // left 30 by 30 pixels.
    if (sprite.isNull())
        sprite.load(VMSUtility::GetStyleFolder() + QStringLiteral("image/remotecfg/") + name);
    return QIcon(VMSUtility::clip(0, 0, 30, 30, sprite));
}

void FitColumns(QTableView* table)
{
    QAbstractItemModel* model = table->model();
    QHeaderView* header = table->horizontalHeader();
    if (!model || !header)
        return;
    const QFontMetrics headerMetrics = header->fontMetrics();
    const QFontMetrics cellMetrics = table->fontMetrics();
    // The last column is left out of the loop because it may be stretched and needs its own
    // handling. A model without columns gives -1, which skips the loop and returns at the check
    // below it.
    const int last = model->columnCount() - 1;
    // Column 0 is skipped; SetupTable fixes its width.
    for (int c = 1; c < last; ++c) {
        if (table->isColumnHidden(c))
            continue;
        int need = 0;
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        if (!title.isEmpty())
            need = headerMetrics.horizontalAdvance(title) + 16;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->index(r, c).data(Qt::DisplayRole).toString();
            if (!text.isEmpty())
                need = qMax(need, cellMetrics.horizontalAdvance(text) + 10);
        }
        // Columns grow here and do not shrink. With a title of 40 pixels and a widest cell of 60,
        // the need is max(56, 70) = 70: a column of 50 is widened to 70, one of 100 stays.
        if (need > table->columnWidth(c))
            table->setColumnWidth(c, need);
    }
    if (last < 0 || table->isColumnHidden(last))
        return;
    int lastNeed = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString text = model->index(r, last).data(Qt::DisplayRole).toString();
        if (!text.isEmpty())
            lastNeed = qMax(lastNeed, cellMetrics.horizontalAdvance(text) + 10);
    }
    // The section size includes any stretching, so a text that fits the stretched column changes
    // nothing. Stretching has to go off before the width is set, because a stretched section takes
    // its size from the space left in the view.
    if (lastNeed > header->sectionSize(last)) {
        header->setStretchLastSection(false);
        table->setColumnWidth(last, lastNeed);
    }
}

void SetupTable(QTableView* table, INFRA::TableHeaderView*& header, VMSDataModel* model, QAbstractItemDelegate* delegate,
                const QSet<int>& sortable, int sortableCount, const QList<QPair<int, int>>& widths,
                Qt::Alignment headerAlignment, bool refitOnLayoutChange)
{
    header = new INFRA::TableHeaderView(0, Qt::Horizontal, table);
    header->setDefaultAlignment(headerAlignment);
    header->setSortableColumns(sortable, sortableCount, true);
    table->setHorizontalHeader(header);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(20);
    header->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    header->show();
    table->setItemDelegate(delegate);
    table->setAlternatingRowColors(true);
    // The model must be attached before the widths and the resize mode are set, since the header
    // gets its sections from it. Column 0 must exist for the fixed mode below.
    table->setModel(model);
    table->show();
    for (const auto& w : widths)
        table->setColumnWidth(w.first, w.second);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    // Every text stays whole as rows come and go.
    QPointer<QTableView> view(table);
    // The guarded pointer turns a call after the table is gone into a no-op.
    auto fit = [view] {
        if (view)
            FitColumns(view);
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, table, fit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, table, fit);
    if (refitOnLayoutChange)
        QObject::connect(model, &QAbstractItemModel::layoutChanged, table, fit);
    // Covers the rows the model already holds, for which no signal will come.
    FitColumns(table);
}

bool DiskReadsUnformatted(const QModelIndex& index)
{
    // Works with a model that keeps the space in column 3, as VMRDiskModel does;
    // VMRDiskStatusModel has the state there.
    return index.sibling(index.row(), 3).data(Qt::DisplayRole).toString() == QLatin1String("0/0");
}

bool ShowChannelStreams(VMSDataModel* channels, int row, VMSDataModel* streams, QString& cuid)
{
    if (!channels || !streams)
        return false;
    // The checks come before any change, so on failure both the stream model and cuid keep their
    // values.
    auto* channel = VMSDataCast<IOrvoChanInfo>(channels->GetRowData(row));
    if (!channel || channel->GetStreamNum() == 0)
        return false;
    IVMSList* list = IVMSList::CreateObject();
    // Takes stream indexes 0 and 1, main and sub; a third stream is not listed. An absent stream
    // is skipped, so the list may hold one row.
    for (int i = 0; i < 2; ++i) {
        if (IOrvoStreamInfo* stream = channel->GetStreamInfo(i))
            list->Add(stream, false, false);
    }
    cuid = channel->GetCUID().ToQString();
    streams->Clear(true);
    streams->SetupModelData(list);
    // Drops this function's own reference, after the model has been handed the list.
    list->Release();
    return true;
}

int CheckedRowCount(VMSDataModel* model)
{
    int checked = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data(VMSDataModel::CheckRole).toBool())
            ++checked;
    }
    return checked;
}

void SetAllChecked(VMSDataModel* model, bool check)
{
    if (model)
        model->SetAllItemCheckState(check);
}

void ShowDiskChecks(VMSDataModel* disks, INFRA::TableHeaderView* header, QWidget* formatButton)
{
    const int checked = disks->GetDetailCheckedCount();
    const int rows = disks->rowCount();
    // Testing for more than zero first keeps an empty table unchecked, where 0 of 0 would
    // otherwise count as all. Two of three rows checked shows the partial state.
    if (checked > 0 && checked == rows)
        header->setChecked(Qt::Checked);
    else if (checked > 0)
        header->setChecked(Qt::PartiallyChecked);
    else
        header->setChecked(Qt::Unchecked);
    formatButton->setEnabled(checked > 0);
}

} // namespace VMRViews
