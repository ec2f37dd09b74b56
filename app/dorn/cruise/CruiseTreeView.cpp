/*
 * Shows tasks and plans as a flat list of checkable rows, each holding a counted reference to its
 * object. The pointer is stored as an integer under Qt::UserRole; MakeRow takes the reference, and
 * ReleaseRow gives it back when a row is removed, updated or cleared. The model is created on
 * demand by SetData or AddItem and destroyed by Clear, so the other methods have to cope with
 * there being none.
 */
#include "cruise/CruiseTreeView.h"

#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>

#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace {
IVMSData* ObjectOf(const QStandardItem* row)
{
    return row ? reinterpret_cast<IVMSData*>(row->data(Qt::UserRole).toLongLong()) : nullptr;
}
} // namespace

CruiseTreeView::CruiseTreeView(QWidget* parent) : DragableTreeView(parent)
{
    header()->hide();
    // Keeps clicks and keys from opening an editor; AddItem still can, since it calls edit
    // directly.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

CruiseTreeView::~CruiseTreeView()
{
    Clear();
}

// Takes the row's reference, so each row made here needs one matching ReleaseRow.
QStandardItem* CruiseTreeView::MakeRow(IVMSData* object, const QString& name)
{
    object->AddRef();
    auto* row = new QStandardItem(name);
    row->setToolTip(name);
    row->setData(QVariant::fromValue(qlonglong(reinterpret_cast<quintptr>(object))), Qt::UserRole);
    row->setCheckable(true);
    row->setCheckState(Qt::Unchecked);
    row->setEditable(true);
    return row;
}

// The row still holds the old pointer afterwards, so it must be removed or given a new object at
// once.
void CruiseTreeView::ReleaseRow(QStandardItem* row)
{
    if (IVMSData* obj = ObjectOf(row))
        obj->Release();
}

namespace {
QString NameOf(IVMSData* d)
{
    if (auto* t = dynamic_cast<IVMSDataCruiseTask*>(d))
        return t->GetName();
    if (auto* p = VMSDataCast<IVMSDataCruiseSchedule>(d))
        return p->GetName();
    return QString();
}
} // namespace

// A null list leaves the present rows alone and returns false. Otherwise the old rows go first,
// and objects that are neither task nor plan are skipped.
bool CruiseTreeView::SetData(IVMSList* list)
{
    if (!list)
        return false;
    Clear();
    m_model = new QStandardItemModel(this);
    connect(m_model, &QStandardItemModel::itemChanged, this, &CruiseTreeView::OnItemChanged);
    for (int i = 0; i < list->GetCount(); ++i) {
        IVMSData* d = list->GetDataByIndex(i);
        if (!d || (d->GetObjectID() != VMSType::CruiseTask && d->GetObjectID() != VMSType::CruiseSchedule))
            continue;
        m_model->appendRow(MakeRow(d, NameOf(d)));
    }
    setModel(m_model);
    return true;
}

void CruiseTreeView::AddItem(IVMSData* object, const QString& name)
{
    if (!object)
        return;
    if (!m_model) {
        m_model = new QStandardItemModel(this);
        connect(m_model, &QStandardItemModel::itemChanged, this, &CruiseTreeView::OnItemChanged);
        setModel(m_model);
    }
    QStandardItem* row = MakeRow(object, name);
    m_model->appendRow(row);
    // The new row becomes current, so the page shows what it holds while it is being named.
    setCurrentIndex(row->index());
    edit(row->index());
}

QStandardItem* CruiseTreeView::FindData(const IVMSData* object) const
{
    if (!m_model || !object)
        return nullptr;
    QStandardItem* found = nullptr;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        IVMSData* d = ObjectOf(m_model->item(i));
        // Compares the type as well as the id, because a task and a plan may have the same number.
        // The loop runs to the end, so the last match wins.
        if (d && d->GetID() == object->GetID() && d->GetObjectID() == object->GetObjectID())
            found = m_model->item(i);
    }
    return found;
}

void CruiseTreeView::RemoveItem(IVMSData* object)
{
    QStandardItem* row = FindData(object);
    if (!row)
        return;
    // Must come before removeRow, which deletes the item the pointer is read from.
    ReleaseRow(row);
    m_model->removeRow(row->row());
}

void CruiseTreeView::UpdateItem(IVMSData* newObject, IVMSData* oldObject, const QString& name)
{
    if (!newObject || !oldObject)
        return;
    QStandardItem* row = FindData(oldObject);
    if (!row)
        return;
    // Taken before the old reference is dropped, as both arguments may be the same object.
    newObject->AddRef();
    ReleaseRow(row);
    // Keeps OnItemChanged from running for this update. The view gets no change signal either,
    // which is why the viewport is repainted by hand below.
    const QSignalBlocker block(m_model);
    row->setData(QVariant::fromValue(qlonglong(reinterpret_cast<quintptr>(newObject))), Qt::UserRole);
    row->setText(name);
    row->setToolTip(name);
    viewport()->update();
}

IVMSData* CruiseTreeView::GetItemData(const QModelIndex& index) const
{
    return m_model && index.isValid() ? ObjectOf(m_model->itemFromIndex(index)) : nullptr;
}

int CruiseTreeView::GetObjectType(const QModelIndex& index) const
{
    IVMSData* d = GetItemData(index);
    return d ? d->GetObjectID() : 0;
}

// Appends to out without clearing it; a partly checked row counts as checked. Returns -1 when
// there is no model.
int CruiseTreeView::GetCheckedData(IVMSList* out) const
{
    if (!m_model)
        return -1;
    for (int i = 0; i < m_model->rowCount(); ++i)
        if (m_model->item(i)->checkState() != Qt::Unchecked)
            out->Add(ObjectOf(m_model->item(i)));
    return 0;
}

void CruiseTreeView::SetAllChecked(bool checked)
{
    if (!m_model)
        return;
    for (int i = 0; i < m_model->rowCount(); ++i)
        m_model->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

int CruiseTreeView::RowCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

int CruiseTreeView::CheckedCount() const
{
    int n = 0;
    for (int i = 0; i < RowCount(); ++i)
        n += m_model->item(i)->checkState() != Qt::Unchecked;
    return n;
}

void CruiseTreeView::Clear()
{
    if (!m_model)
        return;
    // The references go back while the items still exist; then the view lets go of the model
    // before it is deleted.
    for (int i = 0; i < m_model->rowCount(); ++i)
        ReleaseRow(m_model->item(i));
    setModel(nullptr);
    delete m_model;
    m_model = nullptr;
}

void CruiseTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex current = currentIndex();
    QStandardItem* item = m_model && current.isValid() ? m_model->itemFromIndex(current) : nullptr;
    if (!item)
        return;
    QRect box = visualRect(current);
    // Only the first 20 pixels of the row act as its check box: for a row starting at x = 20, a
    // release from 20 to 39 toggles it.
    box.setWidth(20);
    if (box.contains(event->pos()))
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    DragableTreeView::mouseReleaseEvent(event);
}
