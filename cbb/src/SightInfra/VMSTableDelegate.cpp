#include "SightInfra/VMSTableDelegate.h"

#include "CheckIndicator.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVector>
#include <QStyleOption>
#include <QTableView>

namespace {

// The toolkit models give the check role as a bool; Qt check states pass as they are.
int CheckStateOf(const QVariant& check)
{
    if (check.type() == QVariant::Bool)
        return check.toBool() ? Qt::Checked : Qt::Unchecked;
    return check.toInt();
}

// The row check box, drawn once per look and kept as a picture: a table paints one per visible
// row on every repaint.
void DrawRowCheck(QPainter* painter, const QRect& box, int state, const QPalette& palette)
{
    struct Drawn
    {
        QSize size;
        int state;
        qreal ratio;
        QRgb highlight, mid, base, tick;
        QPixmap picture;
    };
    static QVector<Drawn> drawn;
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QRgb highlight = palette.color(QPalette::Highlight).rgba();
    const QRgb mid = palette.color(QPalette::Mid).rgba();
    const QRgb base = palette.color(QPalette::Base).rgba();
    const QRgb tick = palette.color(QPalette::HighlightedText).rgba();
    for (const Drawn& d : qAsConst(drawn)) {
        if (d.size == box.size() && d.state == state && qFuzzyCompare(d.ratio, ratio) && d.highlight == highlight
            && d.mid == mid && d.base == base && d.tick == tick) {
            painter->drawPixmap(box.topLeft(), d.picture);
            return;
        }
    }
    QPixmap picture(box.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        INFRA::DrawCheckIndicator(&p, QRect(QPoint(0, 0), box.size()), state, palette);
    }
    if (drawn.size() >= 32)
        drawn.removeFirst();
    drawn.append({box.size(), state, ratio, highlight, mid, base, tick, picture});
    painter->drawPixmap(box.topLeft(), picture);
}

} // namespace

VMSTableDelegate::VMSTableDelegate(QTableView* table, QObject* parent, bool flag)
    : VMSDelegate(table, parent, flag), m_table(table)
{
    SetDrawAsTable(true);
}

QRect VMSTableDelegate::CheckRect(const QStyleOptionViewItem& option)
{
    const int size = 16;
    return QRect(option.rect.left() + 6, option.rect.top() + (option.rect.height() - size) / 2, size, size);
}

void VMSTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant check = index.data(CheckRole);
    if (index.column() == 0 && check.isValid()) {
        // Row check box first, the cell's own content to its right.
        const QRect box = CheckRect(option);
        const int state = CheckStateOf(check);
        QStyleOptionViewItem rest(option);
        rest.rect.setLeft(box.right() + 4);
        QStyleOptionViewItem back(option);
        back.text.clear();
        back.icon = QIcon();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &back, painter, w);
        DrawRowCheck(painter, box, state, option.palette);
        VMSDelegate::paint(painter, rest, index);
    } else {
        VMSDelegate::paint(painter, option, index);
    }
    // Thin line under each cell: the table look of the toolkit. Filled as a one-pixel rectangle,
    // the same pixels as a line but without the pen's stroking path, which was a third of a paint.
    const QRect& r = option.rect;
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), option.palette.color(QPalette::Midlight));
}

void VMSTableDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    VMSDelegate::initStyleOption(option, index);
    if (index.column() == 0 && index.data(CheckRole).isValid())
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
}

bool VMSTableDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    if (event->type() == QEvent::MouseButtonRelease && index.column() == 0 && model) {
        const QVariant check = index.data(CheckRole);
        auto* me = static_cast<QMouseEvent*>(event);
        if (check.isValid() && me->button() == Qt::LeftButton && CheckRect(option).contains(me->pos())) {
            const int next = CheckStateOf(check) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
            model->setData(index, next, CheckRole);
            emit SignalItemCheckStateChange(m_table, index);
            return true;
        }
    }
    return VMSDelegate::editorEvent(event, model, option, index);
}
