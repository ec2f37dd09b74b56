#pragma once

#include "SightInfra/ActionInfo.h"

#include <QAbstractItemView>
#include <QHash>
#include <QList>
#include <QPalette>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVector>

#include <functional>


// Item delegate with per-item action buttons. A subclass lists an item's buttons through
// GetIndexAction (or the owner installs a list provider with SetActionButtonRepo); the delegate
// draws them inside the item, hit-tests clicks and reports a click on button n as
// SignalActionTriggered(view, index, n).
class VMSDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using ActionRepo = std::function<QList<ActionInfo>*(QAbstractItemView*, const QStyleOptionViewItem&,
                                                        const QModelIndex&)>;

    // flag: track the mouse over the view so that hover-only buttons appear and disappear.
    VMSDelegate(QAbstractItemView* view, QObject* parent, bool flag = true);
    ~VMSDelegate() override;

    void SetView(QAbstractItemView* view);
    QAbstractItemView* GetView() const { return m_view; }
    void SetActionButtonRepo(ActionRepo repo) { m_repo = std::move(repo); }
    // Bit n of mask disables button n on the row of index; -1 disables all, 0 clears the mask.
    void SetActionButtonMask(const QModelIndex& index, int mask);
    int GetActionButtonMask(const QModelIndex& index) const;
    void SetActionAlign(Qt::Alignment align) { m_align = align; }
    void SetActionAlign(int align) { m_align = Qt::Alignment(align); }
    // Repaint the row under the mouse as it moves (hover buttons of table rows).
    void SetRowMoveCheck(bool on);
    void SetUseEditor(int use) { m_useEditor = use; }
    void SetDrawAsTable(bool on) { m_drawAsTable = on; }

    // Rectangles of the buttons of an item, in list order (empty when it has none).
    QVector<QRect> GetActionRects(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Button under pos, or -1.
    int HitAction(const QPoint& pos, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Reports the enabled button under pos; true when one was hit.
    bool TriggerAction(const QPoint& pos, const QStyleOptionViewItem& option, const QModelIndex& index);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;

    virtual bool IsActionButtonEnabled(const QModelIndex& index, int action) const;
    virtual bool IsActionButtonEnabled(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Buttons of an item; null when it has none. The list stays owned by the delegate.
    virtual QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    virtual void drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const;
    virtual void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect) const;

signals:
    void SignalActionTriggered(QAbstractItemView* view, const QModelIndex& index, int action);
    void SignalItemCheckStateChange(QAbstractItemView* view, const QModelIndex& index);
    void SingnalEditItemFinished(QString text, QModelIndex index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The item's own look (text, icon, selection) without the buttons.
    virtual void paintItem(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintActions(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QList<ActionInfo> ActionsOf(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    QPointer<QAbstractItemView> m_view;
    // The view's viewport, which this delegate filters; kept apart from the view so that the
    // filter never calls into a view that is being destroyed.
    QPointer<QWidget> m_viewport;
    bool m_trackMouse = true;
    bool m_rowMoveCheck = false;
    int m_useEditor = 1;
    bool m_drawAsTable = false;
    Qt::Alignment m_align = Qt::AlignLeft;
    ActionRepo m_repo;
    QHash<QPersistentModelIndex, int> m_masks;
    QPersistentModelIndex m_pressed;
    QPersistentModelIndex m_hoverRow;
};
