/*
 * Lists the devices with check boxes and collects the checked ones when the operator confirms.
 * LoadDevices fills m_all from the server connection, drops the server entries and feeds the rest
 * to the model, which the table shows through a filter. The check marks are kept in the source
 * model, so the header box and Confirm work on that model and include rows the filter hides.
 * GetSelectedDevices has content only after a successful Confirm, since m_chosen is filled there
 * alone.
 */
#include "groups/CreateGroupByDeviceDlg.h"

#include "groups/DevDlgDataModel.h"
#include "groups/GroupFilterPattern.h"
#include "ui_CreateGroupByDeviceDlg.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/NotifierManager.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/VMSPagedFilterModel.h>
#include <SightInfra/VMSTableDelegate.h>

void RemoveServerDevices(IVMSList* devices)
{
    if (!devices)
        return;
    // Runs backwards because a deletion moves the later elements down: with servers at 1 and 2,
    // index 2 goes first and index 1 still names the other.
    for (int i = devices->GetCount() - 1; i >= 0; --i) {
        auto* dev = VMSDataCast<IVMSDataDEV>(devices->GetDataByIndex(i));
        if (dev && (dev->GetType() == IVMSDataDEV::RecordServer || dev->GetType() == IVMSDataDEV::EventServer))
            devices->DelAt(i);
    }
}

CreateGroupByDeviceDlg::CreateGroupByDeviceDlg(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , m_all(KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject()))
    , m_chosen(KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject()))
    , ui(new Ui::CreateGroupByDeviceDlg)
{
    ui->setupUi(GetMainWidget());
    SetTitle(tr("K0603_CreateGroupByDevice"));

    m_header = new INFRA::TableHeaderView(0, Qt::Horizontal, ui->tableWidgetDevice);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_header->setSortableColumns({1, 2}, 3, false);
    ui->tableWidgetDevice->setHorizontalHeader(m_header);
    connect(m_header, &INFRA::TableHeaderView::checkStausChange, this, &CreateGroupByDeviceDlg::DevDlgHeaderCheckChange);

    m_delegate = new VMSTableDelegate(ui->tableWidgetDevice, this);
    ui->tableWidgetDevice->setItemDelegate(m_delegate);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this, &CreateGroupByDeviceDlg::OnsigItemCheckStateChange);

    m_model = new DevDlgDataModel(nullptr, this);
    m_filter = new VMSPagedFilterModel(this);
    m_filter->setSourceModel(m_model);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // A single page of 1048576 rows keeps the paged filter from cutting off a device list of
    // ordinary length.
    m_filter->SetPageInfo(1, 1 << 20);
    m_filter->invalidate();
    connect(ui->lineEditSearch, &QLineEdit::textChanged, this, &CreateGroupByDeviceDlg::OnDevDlgFiltering);

    QTableView* t = ui->tableWidgetDevice;
    t->setModel(m_filter);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSortingEnabled(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setAlternatingRowColors(true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setShowGrid(false);
    t->setColumnWidth(0, 40);
    t->setColumnWidth(1, 120);
    t->setColumnWidth(2, 100);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);

    connect(ui->btnConfirm, &QPushButton::clicked, this, &CreateGroupByDeviceDlg::on_btnConfirm_clicked);
    connect(ui->btnCancel, &QPushButton::clicked, this, &CreateGroupByDeviceDlg::on_btnCancel_clicked);
    resize(600, 480);
    LoadDevices();
}

CreateGroupByDeviceDlg::~CreateGroupByDeviceDlg()
{
    delete ui;
}

void CreateGroupByDeviceDlg::LoadDevices()
{
    // The model is emptied before the list whose elements it shows.
    m_model->Clear(true);
    m_all->Clear();
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    // With no devices or an error the table stays empty, and the totals below are still shown, as
    // 0 and 0.
    if (DornBatchGetDev(app ? app->GetServerHandle() : nullptr, m_all.Get()) > 0) {
        RemoveServerDevices(m_all.Get());
        m_model->SetupModelData(m_all.Get());
    }
    ShowTotal();
}

void CreateGroupByDeviceDlg::ShowTotal()
{
    // The rows passing the filter come first, then all rows: 3 matches among 10 devices give 3 and
    // 10.
    ui->labelfilter->setText(tr("K0446_TotalSelection").arg(m_filter->rowCount()).arg(m_model->GetRowCount()));
}

void CreateGroupByDeviceDlg::OnDevDlgFiltering(const QString& text)
{
    m_filter->setFilterCaseSensitivity(Qt::CaseSensitive);
    m_filter->setFilterRegExp(QRegExp(BuildGroupFilterPattern(text), Qt::CaseSensitive, QRegExp::RegExp));
    ShowTotal();
}

void CreateGroupByDeviceDlg::DevDlgHeaderCheckChange(bool checkstate)
{
    // The call goes to the source model, so rows hidden by the filter are switched too.
    m_model->SetAllItemCheckState(checkstate);
}

void CreateGroupByDeviceDlg::OnsigItemCheckStateChange(QAbstractItemView*, const QModelIndex&)
{
    const int n = m_model->GetDetailCheckedCount();
    const int r = m_model->GetRowCount();
    // Zero is tested first, so an empty table gives Unchecked although n equals r. Of 10 rows, 4
    // checked give PartiallyChecked and 10 give Checked.
    m_header->setChecked(n == 0 ? Qt::Unchecked : n == r ? Qt::Checked : Qt::PartiallyChecked);
}

void CreateGroupByDeviceDlg::on_btnConfirm_clicked()
{
    // A repeated Confirm starts from an empty list instead of adding the same devices twice.
    m_chosen->Clear();
    for (int row = 0; row < m_model->GetRowCount(); ++row) {
        // The loop walks the source model's rows, so a checked device that the filter hides is
        // taken as well.
        if (m_model->data(m_model->index(row, 0), VMSDataModel::CheckRole).toBool())
            m_chosen->Add(m_model->GetRowData(row));
    }
    if (m_chosen->GetCount() > 0) {
        // The value 1 equals QDialog::Accepted, so the caller sees an ordinary acceptance.
        done(1);
        return;
    }
    // With nothing checked the dialog stays open for another try.
    INFRA::NotifierManager::instance()->notify(tr("K2356_Fail"), tr("K0629_PleaseSelectOneDevice"), 1, QStringLiteral("#"));
}

void CreateGroupByDeviceDlg::on_btnCancel_clicked()
{
    reject();
}
