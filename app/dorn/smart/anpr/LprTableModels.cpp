/*
 * Turns plate records into table cells and tick or text changes back into view updates. A model's
 * constructor sets the header labels, columnCount fixes the width, and GetColumnData casts the row
 * to its record class and picks the field by column, so header order, width and cases must change
 * together. The task model also writes the enabled flag and answers two roles of its own, by which
 * the proxy model decides which rows to hide. The library model passes the raw status word through
 * the user role to its delegate, which picks the text colour from it.
 */
#include "smart/anpr/LprTableModels.h"

#include "smart/anpr/LprData.h"

#include <SightCore/IVMSArray.h>

namespace {

// The position of a key is its column: the third key becomes the header of column 2, the value
// that case 2 of the model's GetColumnData returns. Callers mark the keys with the context QObject
// because the lookup here runs under QObject::tr; under another context the marked texts would not
// be found.
QMap<int, QString> Headers(std::initializer_list<const char*> keys)
{
    QMap<int, QString> map;
    int column = 0;
    for (const char* key : keys)
        map.insert(column++, QObject::tr(key));
    return map;
}

} // namespace

// --- LprImpModel -------------------------------------------------------------------------

LprImpModel::LprImpModel(IVMSList* list, QObject* parent)
    : VMSTableDataModel(list, parent)
{
    SetHeaderLabels(Headers({QT_TRANSLATE_NOOP("QObject", "K9235_ANPR_Plate"), QT_TRANSLATE_NOOP("QObject", "K9600_ANPR_OwenerName"), QT_TRANSLATE_NOOP("QObject", "K3703_StartTime"),
                             QT_TRANSLATE_NOOP("QObject", "K3704_EndTime"), QT_TRANSLATE_NOOP("QObject", "K9704_ANPR_ErrorInfo")}));
}

int LprImpModel::columnCount(const QModelIndex&) const
{
    return 5;
}

QVariant LprImpModel::GetColumnData(IVMSData* row, int column) const
{
    // The cast also yields null for a null row, so a missing row and one of another class both
    // give an empty cell.
    const auto* r = dynamic_cast<IVMSDataIMP*>(row);
    if (!r)
        return QVariant();
    switch (column) {
    case 0: return r->GetPlate().ToQString();
    case 1: return r->GetOwner().ToQString();
    case 2: return PlateDashText(r->GetStartTime());
    case 3: return PlateDashText(r->GetEndTime());
    case 4: return r->ResultText().ToQString();
    default: return QVariant();
    }
}

// --- LprMtkModel -------------------------------------------------------------------------

LprMtkModel::LprMtkModel(IVMSList* list, QObject* parent)
    : VMSTableDataModel(list, parent)
{
    SetHeaderLabels(Headers({QT_TRANSLATE_NOOP("QObject", "K9810_ANPR_TaskID"), QT_TRANSLATE_NOOP("QObject", "K10770_LPDLinkage"),
                             QT_TRANSLATE_NOOP("QObject", "K5302_ModifyMonitorMission"), QT_TRANSLATE_NOOP("QObject", "K6235_Enable")}));
    // A task row is switched, never ticked: no check column.
    m_checkable = false;
}

int LprMtkModel::columnCount(const QModelIndex&) const
{
    return 4;
}

// The two added roles ignore the column, so a caller may ask through whichever cell of the row it
// has. A row that is not a task answers empty for every role, the base class's included.
QVariant LprMtkModel::data(const QModelIndex& index, int role) const
{
    auto* r = index.isValid() ? dynamic_cast<IVMSDataMTK*>(GetRowData(index.row())) : nullptr;
    if (!r)
        return QVariant();
    if (role == KindRole)
        return uint(r->GetKind());
    if (role == TaskIdRole)
        return uint(r->GetTaskId());
    return VMSTableDataModel::data(index, role);
}

bool LprMtkModel::setData(const QModelIndex& index, const QVariant& value, int)
{
    auto* r = index.isValid() ? dynamic_cast<IVMSDataMTK*>(GetRowData(index.row())) : nullptr;
    if (!r)
        return false;
    r->SetEnabled(value.toBool());
    // The change is reported on the enable cell even when the edit came through another column,
    // since that is the cell that shows the flag.
    const QModelIndex cell = this->index(index.row(), EnableColumn);
    emit dataChanged(cell, cell);
    return true;
}

// Columns 2 and 3 fall to the default and carry no text, as they hold the buttons; the enabled
// flag is not readable here.
QVariant LprMtkModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* r = dynamic_cast<IVMSDataMTK*>(row);
    if (!r)
        return QVariant();
    switch (column) {
    case 0: return uint(r->GetTaskId());
    // Two linked libraries A and B read "A,B"; a task without any gives an empty text.
    case 1: return r->GetLibraries().join(QLatin1Char(','));
    default: return QVariant();
    }
}

// Returns the first row with this number, or null when none has it. The pointer is the model's own
// row with no reference added, so it must not be kept beyond the row's life.
IVMSDataMTK* LprMtkModel::FindTask(int taskId) const
{
    for (int row = 0; row < GetRowCount(); ++row) {
        auto* r = dynamic_cast<IVMSDataMTK*>(GetRowData(row));
        if (r && r->GetTaskId() == taskId)
            return r;
    }
    return nullptr;
}

// Unlike FindTask this does not stop at the first match: each row with the number is switched and
// reported. An unknown number changes nothing and emits nothing.
void LprMtkModel::SetTaskEnabled(int taskId, bool on)
{
    for (int row = 0; row < GetRowCount(); ++row) {
        auto* r = dynamic_cast<IVMSDataMTK*>(GetRowData(row));
        if (!r || r->GetTaskId() != taskId)
            continue;
        r->SetEnabled(on);
        const QModelIndex cell = index(row, EnableColumn);
        emit dataChanged(cell, cell);
    }
}

bool LprMtkProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Column 1 is only a handle to the row, because the model answers both roles alike in each
    // column.
    const QModelIndex i = sourceModel() ? sourceModel()->index(sourceRow, 1, sourceParent) : QModelIndex();
    if (!i.isValid())
        return true;
    // Kind 1 with task 0 is hidden, kind 1 with task 7 stays, and so does kind 0 with task 0. A
    // row of another class gives empty values, which read as 0 and 0, and stays too.
    return !(i.data(LprMtkModel::KindRole).toUInt() == 1 && i.data(LprMtkModel::TaskIdRole).toUInt() == 0);
}

// --- LprPtrModel -------------------------------------------------------------------------

LprPtrModel::LprPtrModel(IVMSList* list, QObject* parent)
    : VMSTableDataModel(list, parent)
{
    SetHeaderLabels(Headers({"", QT_TRANSLATE_NOOP("QObject", "K4738_No"), QT_TRANSLATE_NOOP("QObject", "K9234_ANPR_ChannelName"), QT_TRANSLATE_NOOP("QObject", "K9236_ANPR_CapturedTime"),
                             QT_TRANSLATE_NOOP("QObject", "K9235_ANPR_Plate"), QT_TRANSLATE_NOOP("QObject", "K2211_HvType")}));
}

int LprPtrModel::columnCount(const QModelIndex&) const
{
    return 6;
}

// Column 0 is the check column and has no text, so it falls to the default. The number in column 1
// is the record's own ID, not its row position.
QVariant LprPtrModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* r = dynamic_cast<IVMSDataPTR*>(row);
    if (!r)
        return QVariant();
    switch (column) {
    case 1: return int(r->GetID());
    case 2: return r->GetChannelName().ToQString();
    case 3: return r->GetCaptureTime().ToQString();
    case 4: return r->GetPlate().ToQString();
    case 5: return r->ListTypeText();
    default: return QVariant();
    }
}

// --- LprVlmModel -------------------------------------------------------------------------

LprVlmModel::LprVlmModel(IVMSList* list, QObject* parent)
    : VMSTableDataModel(list, parent)
{
    SetHeaderLabels(Headers({"", QT_TRANSLATE_NOOP("QObject", "K4738_No"), QT_TRANSLATE_NOOP("QObject", "K9235_ANPR_Plate"), QT_TRANSLATE_NOOP("QObject", "K9600_ANPR_OwenerName"),
                             QT_TRANSLATE_NOOP("QObject", "K3703_StartTime"), QT_TRANSLATE_NOOP("QObject", "K3704_EndTime"), QT_TRANSLATE_NOOP("QObject", "K6208_Status"),
                             QT_TRANSLATE_NOOP("QObject", "K0474_Operation")}));
}

int LprVlmModel::columnCount(const QModelIndex&) const
{
    return 8;
}

QVariant LprVlmModel::data(const QModelIndex& index, int role) const
{
    // The user role is answered here for all columns and does not reach the base class.
    if (role == Qt::UserRole)
        return GetUserData(index);
    return VMSTableDataModel::data(index, role);
}

// Gives the untranslated state word beside the display text of column 6, so colouring does not
// depend on how the status is worded on screen.
QVariant LprVlmModel::GetUserData(const QModelIndex& index) const
{
    const auto* r = index.isValid() ? dynamic_cast<IVMSDataVLM*>(GetRowData(index.row())) : nullptr;
    if (!r || index.column() != StatusColumn)
        return QVariant();
    return r->GetStatus().ToQString();
}

QVariant LprVlmModel::GetColumnData(IVMSData* row, int column) const
{
    const auto* r = dynamic_cast<IVMSDataVLM*>(row);
    if (!r)
        return QVariant();
    switch (column) {
    case 1: return int(r->GetID());
    case 2: return r->GetPlate().ToQString();
    case 3: return r->GetOwner().ToQString();
    case 4: return PlateDashText(r->GetStartTime());
    case 5: return PlateDashText(r->GetEndTime());
    case 6: return r->StatusText();
    default: return QVariant();
    }
}

void LprVlmDelegate::drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const
{
    // The base class goes first so that its choice stands for the other columns and for states not
    // named below.
    VMSTableDelegate::drawTextColor(index, role, color);
    if (index.column() != LprVlmModel::StatusColumn)
        return;
    const QString status = index.data(Qt::UserRole).toString();
    // The comparison is case-sensitive, so the word must match exactly to be coloured.
    if (status == QLatin1String("active")) {
        role = QPalette::Text;
        color = Qt::green;
    } else if (status == QLatin1String("expired")) {
        role = QPalette::Text;
        color = Qt::red;
    }
}
