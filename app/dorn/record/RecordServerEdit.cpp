/*
 * Lists the recording servers in a table with check boxes and opens a server's configuration from
 * its row. The constructor builds the form, wires the table and model, then loads the list;
 * SetPlans afterwards ticks the servers that the plans refer to. A refresh empties and reloads the
 * model, so it applies the kept plans again and then recomputes the header's check box. Ticks flow
 * both ways: a row change updates the header, and a header change sets all rows.
 */
#include "record/RecordServerEdit.h"

#include "core/CVMSApplication.h"
#include "record/PageRecordServerConfig.h"
#include "record/RecordServerModel.h"

#include <DornClient/DornClient.h>
#include <KelBase/KelBase.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataREC.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/ActionInfo.h>
#include <SightInfra/TableHeaderView.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The role under which SetPlans writes a row's tick, always on column 0.
constexpr int CheckRole = Qt::UserRole + 1000;

// Asks the application for the handle on each call instead of caching it, and gives null when
// there is no application object.
DORN_HANDLE Server()
{
    CVMSApplication* app = CVMSApplication::GetInstance();
    return app ? app->GetServerHandle() : nullptr;
}

} // namespace

RecordServerEdit::RecordServerEdit(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    QWidget* form = GetMainWidget();
    form->setObjectName(QStringLiteral("RecordServerEdit"));
    auto* layout = new QVBoxLayout(form);
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("m_hboxServerlistSrc"));
    top->setSpacing(6);
    top->setContentsMargins(0, 0, 0, 0);
    m_search = new QPushButton(form);
    m_search->setObjectName(QStringLiteral("m_buttonSearch"));
    m_search->setProperty("uitype", QStringLiteral("LiteButton"));
    top->addWidget(m_search);
    top->addStretch(1);
    layout->addLayout(top);
    m_table = new QTableView(form);
    m_table->setObjectName(QStringLiteral("m_tableServerList"));
    layout->addWidget(m_table, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("m_hboxSave"));
    bottom->setSpacing(6);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addStretch(1);
    m_ok = new QPushButton(form);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_cancel = new QPushButton(form);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("uitype", QStringLiteral("NagaitveButton"));
    bottom->addWidget(m_ok);
    bottom->addWidget(m_cancel);
    layout->addLayout(bottom);

    setFixedSize(600, 400);
    SetTitle(tr("K3737_RecordServer"));
    // SetupTable comes before the first load because it creates the model that OnLoadServerList
    // clears and fills. It also connects the three buttons, so they must exist by now.
    SetupTable();
    OnLoadServerList();
    m_search->setText(tr("K4581_BtnRefresh"));
    m_ok->setText(tr("K0009_Save"));
    m_cancel->setText(tr("K0010_Cancel"));
}

RecordServerEdit::~RecordServerEdit() = default;

void RecordServerEdit::SetupTable()
{
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QPushButton::clicked, this, &RecordServerEdit::OnUpdateServerList);
    m_header = new INFRA::TableHeaderView(0, Qt::Horizontal, m_table);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Only the name and address columns sort; the check box and action columns do not.
    m_header->setSortableColumns(QSet<int>{1, 2}, 4, true);
    m_table->setHorizontalHeader(m_header);
    // The model starts without rows; OnLoadServerList supplies them.
    m_model = new RecordServerModel(nullptr, this);
    m_delegate = new RecordServerDelegate(m_table, this);
    connect(m_delegate, &VMSDelegate::SignalActionTriggered, this, &RecordServerEdit::OnActionTriggered);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(34);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setShowGrid(false);
    m_table->setSortingEnabled(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    // The delegate asks for buttons by cell, and the answer depends on the column alone. The
    // returned list is static, so the pointer stays valid after the call.
    m_delegate->SetActionButtonRepo([](QAbstractItemView*, const QStyleOptionViewItem&, const QModelIndex& index) {
        return RecordServerDelegate::ActionsOf(index.column());
    });
    m_table->setItemDelegate(m_delegate);
    m_table->setModel(m_model);
    // Widths and the fixed resize mode are set after setModel, because a header has no sections to
    // size until the model gives it columns.
    m_table->setColumnWidth(0, 40);
    m_table->setColumnWidth(1, 200);
    m_table->setColumnWidth(2, 200);
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
    connect(m_header, &INFRA::TableHeaderView::checkStausChange, this, &RecordServerEdit::OnListHeaderCheckChange);
    connect(m_delegate, &VMSDelegate::SignalItemCheckStateChange, this,
            [this](QAbstractItemView* view, const QModelIndex& index) { OnItemCheckStateChange(view, index); });
}

void RecordServerEdit::OnLoadServerList()
{
    // Clearing comes first, so when no server is found the table ends up empty instead of keeping
    // the old rows.
    m_model->Clear(true);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornQueryDataByObj(Server(), VMSType::Device, list.Get(), VMSType::Device,
                       VMSQueryKey{IVMSDataDEV::RecordServer, false});
    auto servers = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* dev = VMSDataCast<IVMSDataDEV>(list->GetDataByIndex(i));
        // The query's results are filtered again here: an entry that does not cast to a device, or
        // is a device of another type, is left out.
        if (dev && dev->GetType() == IVMSDataDEV::RecordServer)
            servers->Add(dev);
    }
    KelPrintf("%s(%d)----->count = %d\n", "RecordServerEdit::OnLoadServerList", __LINE__, servers->GetCount());
    if (servers->GetCount() > 0)
        m_model->SetupModelData(servers.Get());
}

void RecordServerEdit::OnUpdateServerList()
{
    // The order matters: the reload replaces the rows, SetPlans ticks the new ones, and the header
    // state is computed last from the result. The slot ignores its arguments, so an invalid index
    // will do.
    OnLoadServerList();
    if (m_plans)
        SetPlans(m_plans.Get());
    OnItemCheckStateChange(m_table, QModelIndex());
}

int RecordServerEdit::SetPlans(IVMSList* plans)
{
    if (!plans)
        return -1;
    // On a refresh, plans is the very list m_plans already holds. Retain takes its new reference
    // before the assignment drops the old one, so the list stays alive.
    m_plans = KelRefPtr<IVMSList>::Retain(plans);
    QSet<unsigned> known;
    for (int i = 0; i < plans->GetCount(); ++i) {
        auto* plan = VMSDataCast<IVMSDataCHNRec>(plans->GetDataByIndex(i));
        if (!plan)
            continue;
        // Each plan's server is resolved to a device object; one that cannot be found is skipped.
        // The set merges plans on the same server: with plans for servers 7, 7 and 9, where 9 is
        // not found, only 7 is kept and only its row is ticked.
        auto dev = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(Server(), VMSType::Device, plan->GetRecID()));
        if (dev)
            known.insert(dev->GetID());
    }
    // This pass only adds ticks. A row whose server no plan names keeps the state it had.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        IVMSData* row = m_model->GetRowData(r);
        if (row && known.contains(row->GetID()))
            m_model->setData(m_model->index(r, 0), true, CheckRole);
    }
    return 0;
}

int RecordServerEdit::GetServers(IVMSList* out)
{
    if (!out)
        return -1;
    // The list is not emptied first, so entries the caller already put in it stay ahead of the
    // servers.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        if (IVMSData* row = m_model->GetRowData(r))
            out->Add(row);
    }
    return 0;
}

void RecordServerEdit::OnActionTriggered(QAbstractItemView*, QModelIndex index, int action)
{
    if (action != 0 || !index.isValid())
        return;
    auto* server = VMSDataCast<IVMSDataDEV>(m_model->GetRowData(index.row()));
    // An offline server cannot be configured, so the action does nothing for it.
    if (!server || !server->IsOnline() || server->GetType() != IVMSDataDEV::RecordServer)
        return;
    PageRecordServerConfig dialog(this);
    // The server must be accepted before Init runs; if it is refused, the dialog is never shown.
    if (dialog.SetRecordServer(server) != 0)
        return;
    dialog.Init();
    dialog.exec(2);
}

// Recounts the whole table instead of tracking single changes, so it gives the right state after
// any change, including a reload.
void RecordServerEdit::OnItemCheckStateChange(QAbstractItemView*, QModelIndex)
{
    const int rows = m_model->rowCount();
    int ticked = 0;
    for (int r = 0; r < rows; ++r)
        ticked += m_model->IsRowChecked(r) ? 1 : 0;
    // 2 means all rows ticked, 1 some and 0 none: of 5 rows, 5 ticked give 2, 3 give 1 and 0 give
    // 0. The test for rows > 0 keeps an empty table, where both counts are 0, from showing as
    // fully ticked.
    m_header->setChecked(rows > 0 && ticked == rows ? 2 : ticked > 0 ? 1 : 0);
}

void RecordServerEdit::OnListHeaderCheckChange(bool check)
{
    m_model->SetAllItemCheckState(check);
}
