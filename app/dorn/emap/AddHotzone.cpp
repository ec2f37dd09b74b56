#include "emap/AddHotzone.h"

#include "emap/PageEMapCtrlView.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightInfra/AutoPushButton.h>
#include <SightInfra/TableHeaderView.h>
#include <SightInfra/TableView.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

EMapDataModel::EMapDataModel(IVMSList* list, QObject* parent, PageEMapCtrlView* page)
    : VMSTableDataModel(list, parent, true), m_page(page)
{
    SetHeaderLabels({{0, QString()}, {1, tr("K5208_MapName")}, {2, tr("K0453_DevGroup")}});
}

int EMapDataModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant EMapDataModel::GetColumnData(IVMSData* row, int column) const
{
    auto* binder = VMSDataCast<IVMSDataEMAPBinder>(row);
    if (!binder || !m_page)
        return QVariant();
    if (column == 1)
        return m_page->MapName(binder->GetMapId());
    if (column == 2)
        return m_page->GroupName(int(binder->GetGroupId()));
    return QVariant();
}

AddHotzone::AddHotzone(PageEMapCtrlView* page, QWidget* parent) : QWidget(parent), m_emapPage(page)
{
    setObjectName(QStringLiteral("AddHotzone"));
    resize(625, 426);
    auto* v = new QVBoxLayout(this);
    m_table = new INFRA::TableView(this);
    m_table->setObjectName(QStringLiteral("tbl_hotzone"));
    v->addWidget(m_table);
    auto* h = new QHBoxLayout;
    h->setContentsMargins(-1, 0, -1, -1);
    h->addStretch();
    m_cancel = new AutoPushButton(this);
    m_cancel->setObjectName(QStringLiteral("btn_cancel"));
    m_cancel->setMinimumSize(120, 32);
    m_cancel->setProperty("uitype", QStringLiteral("NagaitveButton"));
    m_ok = new AutoPushButton(this);
    m_ok->setObjectName(QStringLiteral("btn_ok"));
    m_ok->setMinimumSize(120, 32);
    h->addWidget(m_cancel);
    h->addWidget(m_ok);
    v->addLayout(h);
    m_model = new EMapDataModel(nullptr, this, page);
    InitView();
}

void AddHotzone::InitView()
{
    m_table->SetSortableColumns({0}, 3, true);
    connect(m_table->GetHeader(), &INFRA::TableHeaderView::checkStausChange, this, &AddHotzone::HeaderCheckChange);
    m_table->setModel(m_model);
    m_table->setColumnWidth(0, 50);
    m_table->setColumnWidth(1, 180);
    m_table->setColumnWidth(2, 180);
    m_cancel->setText(tr("K0010_Cancel"));
    m_ok->setText(tr("K0048_OK"));
    connect(m_ok, &QPushButton::clicked, this, &AddHotzone::OnConfirm);
    connect(m_cancel, &QPushButton::clicked, this, &AddHotzone::onClose);
}

QPointF AddHotzone::ZonePosition(int n)
{
    return QPointF(60 * (n % 6) + 200, 50 * (n / 6) + 100);
}

void AddHotzone::LoadMaps(int binderId)
{
    m_zoneItems.clear();
    m_table->SetHeaderChecked(Qt::Unchecked);
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    const QSet<int> offer = m_emapPage ? m_emapPage->LinkableMaps(binderId) : QSet<int>();
    QList<int> ids = offer.values();
    std::sort(ids.begin(), ids.end());
    DORN_HANDLE h = PageEMapCtrlView::Server();
    int n = 0;
    for (int id : ids) {
        auto obj = KelRefPtr<IVMSData>::Adopt(DornGetVMSObject(h, VMSType::MapBinder, unsigned(id)));
        auto* binder = VMSDataCast<IVMSDataEMAPBinder>(obj.Get());
        if (!binder)
            break;
        list->Add(binder);
        ++n;
        const QPointF at = ZonePosition(n);
        EMapPointItem p;
        p.id = binder->GetID();
        p.groupId = binder->GetGroupId();
        p.x = at.x();
        p.y = at.y();
        m_zoneItems.append(p);
    }
    // An empty offer empties the table too, so no stale row can be confirmed.
    m_model->SetupModelData(list.Get());
}

void AddHotzone::OnConfirm()
{
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (!m_model->data(m_model->index(i, 0), VMSDataModel::CheckRole).toBool())
            continue;
        // Rows may be sorted: each row finds its point by the binder it shows.
        IVMSData* row = m_model->GetRowData(i);
        if (!row)
            continue;
        for (const EMapPointItem& p : qAsConst(m_zoneItems)) {
            if (p.id == row->GetID()) {
                if (m_emapPage)
                    m_emapPage->AddMapItem(3, p, true, false);
                break;
            }
        }
    }
    emit onClose();
}

void AddHotzone::HeaderCheckChange(bool checked)
{
    m_model->SetAllItemCheckState(checked);
}
