/*
 * Draws the state and upgrade cells of a device table and leaves the other columns to the base
 * table delegate. paint picks the path by column. The state path turns an integer into a sprite
 * strip and a caption, and IsManualDisconnected follows the index through the paging proxy to the
 * device object to choose the offline wording. The upgrade path reads a JSON object holding a
 * percentage and a state code. Both paths fall back to ordinary painting when the value is not one
 * they can show, and GetIndexAction supplies the buttons of the action column.
 */
#include "core/VMSTableDevDelegate.h"

#include "SightCore/VMSDataTypes.h"
#include "SightInfra/VMSPagedFilterModel.h"
#include "SightInfra/VMSUtility.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTableView>

namespace {

QString StatusSprite()
{
    return QStringLiteral(":res/%1/image/icons/dev/table/OnlineStatus.png").arg(QStringLiteral("default"));
}

// The cell's background and selection without its raw value, which the state drawing replaces.
void PaintPlainCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    QStyleOptionViewItem opt(option);
    opt.index = index;
    opt.text.clear();
    // With this feature bit off the style treats the cell as having no text, while the selection,
    // hover and focus flags copied from option still apply.
    opt.features &= ~QStyleOptionViewItem::HasDisplay;
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    // The line under the cell that the table delegate draws for the other columns.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

// Accepts the upgrade value as a JSON object, a variant map or JSON text. Whatever fits none of
// these gives an empty object, which PaintUpgrade takes as "no upgrade to show".
QJsonObject CellObject(const QVariant& value)
{
    if (value.userType() == QMetaType::QJsonObject)
        return value.toJsonObject();
    if (value.userType() == QMetaType::QVariantMap)
        return QJsonObject::fromVariantMap(value.toMap());
    // Plain numbers convert to a string as well, but they parse to no JSON object and so end in
    // the empty result below.
    if (value.canConvert<QString>()) {
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8());
        if (doc.isObject())
            return doc.object();
    }
    return QJsonObject();
}

} // namespace

VMSTableDevDelegate::VMSTableDevDelegate(QTableView* view, QObject* parent)
    : VMSTableDelegate(view, parent)
{
    SetRowMoveCheck(true);
}

// The list is built on the first call and then shared by all instances, so callers must not delete
// it. Its order has to match enum Action: edit, for example, is entry 1 and ActEdit is 1.
QVector<ActionInfo>* VMSTableDevDelegate::GetIndexAction(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.column() != ActionColumn)
        return nullptr;
    static QVector<ActionInfo> actions = {
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/preview_normal.png"), tr("K0092_TipPreview"), -1, QString(), QString()),
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/edit_normal.png"), tr("K0093_TipEdit"), -1, QString(), QString()),
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/config_normal.png"), tr("K0094_TipConfig"), -1, QString(), QString()),
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/upgrade_noraml.png"), tr("K0095_TipUpg"), -1, QString(), QString()),
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/close_normal.png"), tr("K0096_TipDelete"), -1, QString(), QString()),
        ActionInfo(20, QStringLiteral(":res/default/image/icons/dev/table/more_normal.png"), tr("K0097_TipMore"), -1, QString(), QString()),
    };
    return &actions;
}

QString VMSTableDevDelegate::StateText(int state, bool manualDisconnect)
{
    if (state == 1)
        return tr("K0475_Online");
    // The manual flag matters only here; an online device keeps its caption whatever the flag
    // says.
    if (state == 0 || state == 2)
        return manualDisconnect ? tr("K6557_Disconnect") : tr("K0429_Offline");
    return QString();
}

// The strips are 22 pixels high but not in the order of the state numbers: online starts at 0,
// state 0 at 22 and state 2 at 44. The -1 makes PaintState draw the cell in the ordinary way.
int VMSTableDevDelegate::StateSpriteY(int state)
{
    switch (state) {
    case 1: return 0;
    case 2: return 44;
    case 0: return 22;
    default: return -1;
    }
}

QString VMSTableDevDelegate::UpgradeText(int state, int percent)
{
    switch (state) {
    case 0: return tr("K0494_UpgPrgSucess");
    case 2: return tr("K0498_UpgDownloding");
    case 4: return tr("K0500_UpgHasNew");
    case 7: return tr("K0507_UpgDownloaded");
    case -10: case -9: case -8: case -7: case -5: return tr("K0496_UpgPrgError");
    // The only state that uses percent: 40 gives "40%", as arg replaces %1 and leaves the last
    // percent sign alone.
    case -6: return QStringLiteral("%1%").arg(percent);
    case -4: return tr("K0495_UpgPrgPrepare");
    case -11: case 1: case 3: case 5: case 6: case 8: return tr("K0493_UpgPrgIdle");
    default: return QString();
    }
}

// The row of index counts within the view's model, while the device has to be found by its row in
// the source model, so a paged index is mapped first. An index from another model is used as it
// is.
bool VMSTableDevDelegate::IsManualDisconnected(const QModelIndex& index) const
{
    const QAbstractItemModel* model = index.model();
    QAbstractItemModel* source = nullptr;
    int row = index.row();
    if (auto* paged = qobject_cast<const VMSPagedFilterModel*>(model)) {
        source = paged->sourceModel();
        row = paged->MapToSourceRow(index);
    } else {
        source = const_cast<QAbstractItemModel*>(model);
    }
    // An index without a model, or a row that maps to nothing, counts as not disconnected by hand.
    if (!source || row < 0)
        return false;
    IVMSDataDEV* dev = nullptr;
    // An installed lookup replaces the row object completely; there is no second try through the
    // model when it returns null.
    if (m_lookup) {
        dev = m_lookup(source, row);
    } else {
        auto* data = static_cast<IVMSData*>(source->index(row, 0).data(Qt::UserRole + 1).value<void*>());
        dev = VMSDataCast<IVMSDataDEV>(data);
    }
    // With no device found the answer is false, so an offline row then reads as offline rather
    // than disconnected.
    return dev && dev->GetManaulDisc();
}

void VMSTableDevDelegate::PaintState(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int state = index.data(Qt::DisplayRole).toInt();
    const int spriteY = StateSpriteY(state);
    if (spriteY < 0) {
        // States without a picture skip the table delegate's own painting and show the raw value
        // through the Qt base class.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    PaintPlainCell(painter, option, index);
    // Centres a strip of 22 pixels in the row: in a row 40 high it starts 20 - 11 = 9 pixels below
    // the top and leaves 9 below it.
    const QRect target(option.rect.left(), option.rect.top() + option.rect.height() / 2 - 11, option.rect.width(), 22);
    const QPixmap piece = VMSUtility::clip(0, spriteY, 70, 22, StatusSprite());
    if (!piece.isNull()) {
        const QIcon icon(piece);
        // QIcon never returns a pixmap larger than its source, so the extra scaled call is what
        // stretches the 70 pixel piece to the column's width.
        painter->drawPixmap(target, icon.pixmap(target.size(), QIcon::Normal, QIcon::Off).scaled(target.size()));
    } else {
        // Without the skin's sprite a coloured dot still tells the states apart.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(Qt::NoPen);
        painter->setBrush(state == 1 ? QColor(0x3c, 0xb3, 0x71) : QColor(0x9e, 0x9e, 0x9e));
        painter->drawEllipse(QRect(target.left() + 6, target.top() + 6, 10, 10));
        painter->restore();
    }
    const QString text = option.fontMetrics.elidedText(StateText(state, IsManualDisconnected(index)),
                                                       Qt::ElideRight, target.width());
    QApplication::style()->drawItemText(painter, target, Qt::AlignCenter, QApplication::palette(), true, text);
}

void VMSTableDevDelegate::PaintUpgrade(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QJsonObject obj = CellObject(index.data(Qt::DisplayRole));
    if (obj.isEmpty()) {
        VMSTableDelegate::paint(painter, option, index);
        return;
    }
    PaintPlainCell(painter, option, index);
    // A missing percentage reads as 0, which leaves out the bar and draws the caption alone.
    const int percent = obj.value(QStringLiteral("percent")).toInt(0);
    const int state = obj.value(QStringLiteral("state")).toInt(0);
    const QRect cell = option.rect;
    if (percent > 0) {
        const QRect bar(cell.left() - 5, cell.top() + 3, cell.width(), cell.height() - 6);
        painter->fillRect(bar, Qt::white);
        // The filled part is a share of the cell's width: 25 percent of a cell 120 wide gives 30
        // pixels.
        const int done = int(double(percent) * cell.width() / 100.0);
        painter->fillRect(QRect(bar.left(), bar.top(), done, bar.height()), Qt::green);
    }
    QPalette pal = QApplication::palette();
    // Changes a local copy, so the grey stays out of the application's palette. The caption is
    // drawn last to lie on top of the bar.
    pal.setColor(QPalette::Text, Qt::gray);
    QApplication::style()->drawItemText(painter, cell, Qt::AlignLeft | Qt::AlignVCenter, pal, true,
                                        UpgradeText(state, percent), QPalette::Text);
}

void VMSTableDevDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    switch (index.column()) {
    case StateColumn: PaintState(painter, option, index); break;
    case UpgradeColumn: PaintUpgrade(painter, option, index); break;
    default: VMSTableDelegate::paint(painter, option, index); break;
    }
}
