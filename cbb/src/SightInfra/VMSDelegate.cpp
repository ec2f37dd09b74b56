/*
 * Draws item view cells with small action buttons on top and turns clicks on them into
 * SignalActionTriggered. ActionsOf() supplies the buttons of a cell and GetActionRects() their
 * places; painting, hit testing and tooltips all use these two, so what is drawn and what reacts
 * agree. A filter on the viewport tracks the hovered row, and a mask per row disables single
 * buttons.
 */
#include "SightInfra/VMSDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

namespace {

constexpr int kActionMargin = 4;
constexpr int kActionSpacing = 4;

// Button pictures are drawn for every visible row; load each file once.
QPixmap ActionPixmap(const QString& path)
{
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(path);
    // A picture that fails to load is stored as a null pixmap as well, so its file is not tried
    // again at each repaint.
    if (it == cache.end())
        it = cache.insert(path, path.isEmpty() ? QPixmap() : QPixmap(path));
    return it.value();
}

} // namespace

VMSDelegate::VMSDelegate(QAbstractItemView* view, QObject* parent, bool flag)
    : QStyledItemDelegate(parent), m_trackMouse(flag)
{
    if (view)
        SetView(view);
}

VMSDelegate::~VMSDelegate() = default;

void VMSDelegate::SetView(QAbstractItemView* view)
{
    // The filter comes off the former viewport first, otherwise the delegate would keep receiving
    // events from a view it has left.
    if (m_viewport)
        m_viewport->removeEventFilter(this);
    m_view = view;
    m_viewport = view ? view->viewport() : nullptr;
    if (!view)
        return;
    if (m_trackMouse) {
        // Hover-only buttons need move events without a pressed button.
        view->setMouseTracking(true);
        view->viewport()->setAttribute(Qt::WA_Hover, true);
    }
    view->viewport()->installEventFilter(this);
}

// A set bit disables the button at that list position: mask 5, binary 101, disables buttons 0 and
// 2.
void VMSDelegate::SetActionButtonMask(const QModelIndex& index, int mask)
{
    // Using column 0 as the key makes one mask serve the whole row, and the persistent index
    // follows the row when it moves.
    const QPersistentModelIndex key(index.sibling(index.row(), 0));
    if (mask == 0)
        m_masks.remove(key);
    else
        m_masks.insert(key, mask);
}

int VMSDelegate::GetActionButtonMask(const QModelIndex& index) const
{
    return m_masks.value(QPersistentModelIndex(index.sibling(index.row(), 0)), 0);
}

void VMSDelegate::SetRowMoveCheck(bool on)
{
    m_rowMoveCheck = on;
    if (on && m_view) {
        m_view->setMouseTracking(true);
        m_view->viewport()->setAttribute(Qt::WA_Hover, true);
    }
}

bool VMSDelegate::IsActionButtonEnabled(const QModelIndex& index, int action) const
{
    // Shifting 1 by 31 would not fit a signed int, so positions outside 0 to 30 cannot be
    // disabled.
    if (action < 0 || action > 30)
        return true;
    return (GetActionButtonMask(index) & (1 << action)) == 0;
}

bool VMSDelegate::IsActionButtonEnabled(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return true;
}

QVector<ActionInfo>* VMSDelegate::GetIndexAction(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return nullptr;
}

void VMSDelegate::drawTextColor(const QModelIndex&, QPalette::ColorRole&, QColor&) const
{
}

void VMSDelegate::drawFocus(QPainter*, const QStyleOptionViewItem&, const QRect&) const
{
    // The toolkit look has no focus frame.
}

QList<ActionInfo> VMSDelegate::ActionsOf(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.isValid() || !IsActionButtonEnabled(option, index))
        return {};
    // A list from m_repo wins, even an empty one; only a null result falls through to
    // GetIndexAction(). Both lists are returned as copies, so callers do not hold on to the
    // provider's pointer.
    if (m_repo) {
        auto* view = m_view ? m_view.data()
                            : qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget));
        if (QList<ActionInfo>* list = m_repo(view, option, index))
            return *list;
    }
    if (QVector<ActionInfo>* list = GetIndexAction(option, index))
        return list->toList();
    return {};
}

QVector<QRect> VMSDelegate::GetActionRects(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QList<ActionInfo> actions = ActionsOf(option, index);
    QVector<QRect> rects;
    if (actions.isEmpty())
        return rects;
    int width = 0;
    for (const ActionInfo& a : actions)
        width += a.size;
    width += kActionSpacing * (actions.size() - 1);

    const QRect r = option.rect;
    int x = r.left() + kActionMargin;
    // Two buttons of 16 need 16 + 16 + 4 = 36. In a cell from 0 to 99 they start at 99 - 4 - 36 +
    // 1 = 60 and end at 95, leaving the margin of 4. The + 1 is there because QRect::right() is
    // the last pixel inside.
    if (m_align & Qt::AlignRight)
        x = r.right() - kActionMargin - width + 1;
    else if (m_align & Qt::AlignHCenter)
        x = r.left() + (r.width() - width) / 2;
    for (const ActionInfo& a : actions) {
        rects.append(QRect(x, r.top() + (r.height() - a.size) / 2, a.size, a.size));
        x += a.size + kActionSpacing;
    }
    return rects;
}

// Returns the position in the action list, not the action's id, or -1 for a miss. Disabled buttons
// count as hits too.
int VMSDelegate::HitAction(const QPoint& pos, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A point inside the item means the mouse is over it, whatever the view put in the option.
    QStyleOptionViewItem opt(option);
    if (opt.rect.contains(pos))
        opt.state |= QStyle::State_MouseOver;
    const QVector<QRect> rects = GetActionRects(opt, index);
    for (int i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(pos))
            return i;
    }
    return -1;
}

bool VMSDelegate::TriggerAction(const QPoint& pos, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const int action = HitAction(pos, option, index);
    // The mask goes by list position, so it is tested before the position is exchanged for an id.
    if (action < 0 || !IsActionButtonEnabled(index, action))
        return false;
    auto* view = m_view ? m_view.data() : qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget));
    // A button with an id of its own reports that id; the others their position in the list.
    const QList<ActionInfo> actions = ActionsOf(option, index);
    const int reported = action < actions.size() && actions[action].id >= 0 ? actions[action].id : action;
    emit SignalActionTriggered(view, index, reported);
    return true;
}

void VMSDelegate::paintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    QPalette::ColorRole role = QPalette::Text;
    QColor color;
    drawTextColor(index, role, color);
    if (color.isValid()) {
        opt.palette.setColor(role, color);
        // Selected cells draw their text in HighlightedText, so the colour is set there too and
        // survives selection.
        if (role == QPalette::Text)
            opt.palette.setColor(QPalette::HighlightedText, color);
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

void VMSDelegate::paintActions(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QList<ActionInfo> actions = ActionsOf(option, index);
    if (actions.isEmpty())
        return;
    const QVector<QRect> rects = GetActionRects(option, index);
    // Opacity, pen and brush change below and would otherwise carry over to the cells painted
    // next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < actions.size() && i < rects.size(); ++i) {
        const bool enabled = IsActionButtonEnabled(index, i);
        painter->setOpacity(enabled ? 1.0 : 0.35);
        const QPixmap pm = ActionPixmap(actions[i].icon);
        if (!pm.isNull()) {
            painter->drawPixmap(rects[i], pm);
        } else {
            // A skin without this picture still gets a visible, clickable button.
            painter->setPen(option.palette.color(QPalette::Mid));
            painter->setBrush(option.palette.color(QPalette::Button));
            // The inset of half a pixel keeps the one pixel outline inside the button's rectangle.
            painter->drawRoundedRect(QRectF(rects[i]).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            painter->setPen(option.palette.color(QPalette::ButtonText));
            painter->drawText(rects[i], Qt::AlignCenter, QString::number(i + 1));
        }
    }
    painter->restore();
}

void VMSDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    // Marks all cells of the hovered row as under the mouse, not just the one the view flagged, so
    // buttons that depend on hover can show across the row.
    if (m_rowMoveCheck && m_hoverRow.isValid() && index.row() == m_hoverRow.row()
        && index.parent() == m_hoverRow.parent())
        opt.state |= QStyle::State_MouseOver;
    const bool focus = opt.state & QStyle::State_HasFocus;
    // Without this flag the base class draws no focus frame; drawFocus() gets the bottom pixel
    // line of the cell instead.
    opt.state &= ~QStyle::State_HasFocus;
    paintItem(painter, opt, index);
    if (focus)
        drawFocus(painter, opt, QRect(opt.rect.left(), opt.rect.bottom(), opt.rect.width(), 1));
    // Comes last so that the buttons lie over the cell's content.
    paintActions(painter, opt, index);
}

bool VMSDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                              const QModelIndex& index)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // The second press of a quick pair arrives as a double click, so it is handled like a press
    // and fast clicking triggers each time.
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        const int action = HitAction(me->pos(), option, index);
        if (me->button() == Qt::LeftButton && action >= 0) {
            // Keep presses on a button away from selection and editing.
            m_pressed = index;
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        const bool pressedHere = m_pressed.isValid() && m_pressed == index;
        // Cleared before the action is triggered, so that slots run with no press pending.
        m_pressed = QPersistentModelIndex();
        if (me->button() == Qt::LeftButton && pressedHere && TriggerAction(me->pos(), option, index))
            return true;
        // The base class never saw the press, so the release is kept from it too, even when the
        // pointer has left the button or the button is disabled.
        if (pressedHere)
            return true;
        break;
    }
    default:
        break;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool VMSDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                            const QModelIndex& index)
{
    if (event && event->type() == QEvent::ToolTip) {
        const int action = HitAction(event->pos(), option, index);
        if (action >= 0) {
            QStyleOptionViewItem opt(option);
            // HitAction() looked up the buttons with this flag set; asking without it could return
            // a different list, and the position would not match.
            opt.state |= QStyle::State_MouseOver;
            const QList<ActionInfo> actions = ActionsOf(opt, index);
            if (action < actions.size() && !actions[action].tooltip.isEmpty()) {
                QToolTip::showText(event->globalPos(), actions[action].tooltip, view);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QWidget* VMSDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Returning no editor keeps the view from opening one, which makes the cells read-only.
    if (m_useEditor == 0)
        return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

bool VMSDelegate::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport still sends events while its view is being destroyed, when the view is no
    // longer an item view: compare against the viewport alone, and reach the view only through a
    // checked cast, which fails once its destruction has begun.
    if (m_viewport && watched == m_viewport.data()) {
        auto* view = qobject_cast<QAbstractItemView*>(m_viewport->parent());
        if (!view)
            return false;
        if (event->type() == QEvent::MouseMove && m_rowMoveCheck) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex at = view->indexAt(me->pos());
            // Moving between columns of one row needs no repaint. Over empty space indexAt() is
            // invalid, its row is -1, and the highlight goes away.
            if (at.row() != m_hoverRow.row() || at.parent() != m_hoverRow.parent()) {
                m_hoverRow = at;
                // Both the row left behind and the new one change, so the whole viewport is
                // repainted.
                m_viewport->update();
            }
        } else if (event->type() == QEvent::Leave && m_hoverRow.isValid()) {
            m_hoverRow = QPersistentModelIndex();
            m_viewport->update();
        }
        // The base filter is meant for editors; the viewport only needs watching.
        return false;
    }
    // Other watched objects, such as open editors, need the base filter for their commit and close
    // keys.
    return QStyledItemDelegate::eventFilter(watched, event);
}
