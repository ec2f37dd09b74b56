/*
 * Chooses the buttons that the last column of the PTZ tables shows for a row and colours the text
 * of the running row. The button lists are built on first use and then shared by the rows of a
 * table, so whatever depends on the row (row flag, pressed icon) is written anew on each request
 * before the list is returned. The marks and the running row and action that steer this are set
 * from outside, in step with the table's model.
 */
#include "ptz/PTZDelegate.h"

#include <QCoreApplication>

namespace {

const QString Res = QStringLiteral(":res/default/image/preview/");

ActionInfo Button(const char* icon, const char* tip, int id)
{
    return ActionInfo(20, Res + QLatin1String(icon), QCoreApplication::translate("PTZDelegate", tip), id);
}

void SetIcon(ActionInfo& a, const QString& icon)
{
    // The changed flag goes up on each call, also when the path is the one already set.
    a.icon = Res + icon;
    a.iconChanged = true;
}

} // namespace

PTZDelegate::PTZDelegate(QAbstractItemView* view, QObject* owner) : VMSDelegate(view, owner, true) {}

void PTZDelegate::FlagFirst(QVector<ActionInfo>* list, int row) const
{
    // An empty or null list is left alone. With row 3 selected, row 3 gets false and row 4 gets
    // true.
    if (list && !list->isEmpty())
        (*list)[0].rowFlag = row != m_selected;
}

QVector<ActionInfo>* PTZDelegate::GetIndexAction(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // A null result means no buttons for the number and name columns.
    if (index.column() != 2)
        return nullptr;
    // Built once, at the first request for the button column; the method is const, so the lists
    // are mutable members.
    if (m_listA.isEmpty()) {
        m_listA = {Button("input.png", "K6209_Execute", 0), Button("del.png", "K0096_TipDelete", 2)};
        m_listB = {Button("set.png", "K3551_Set", 1)};
    }
    // A marked row can be executed or deleted; an unmarked one can just be set.
    QVector<ActionInfo>* list = m_marked.contains(index.row()) ? &m_listA : &m_listB;
    FlagFirst(list, index.row());
    return list;
}

void PTZDelegate::drawTextColor(const QModelIndex& index, QPalette::ColorRole& role, QColor& color) const
{
    if (index.row() != m_runningRow)
        return;
    role = QPalette::HighlightedText;
    color = Qt::red;
}

QVector<ActionInfo>* PTZCruiseDelegate::GetIndexAction(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.column() != 2)
        return nullptr;
    // The order matters: the code below changes the icon of entry 0, so the play button has to
    // stay first.
    if (m_listA.isEmpty()) {
        m_listA = {Button("play.png", "K6209_Execute", -1), Button("stop.png", "K3534_Stop", -1),
                   Button("set.png", "K3551_Set", -1), Button("del.png", "K0096_TipDelete", -1)};
        m_listB = {Button("set.png", "K3551_Set", 2)};
    }
    // Both outcomes are written because the list is shared: without the second, a row drawn after
    // the running one would keep the pressed icon.
    SetIcon(m_listA[0], index.row() == m_runningRow && m_runningAction == 0 ? QStringLiteral("play_down.png")
                                                                            : QStringLiteral("play.png"));
    QVector<ActionInfo>* list = m_marked.contains(index.row()) ? &m_listA : &m_listB;
    FlagFirst(list, index.row());
    return list;
}

QVector<ActionInfo>* PTZLineScanDelegate::GetIndexAction(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.column() != 2)
        return nullptr;
    if (m_listA.isEmpty())
        m_listA = {Button("play.png", "K6209_Execute", -1), Button("stop.png", "K3534_Stop", -1),
                   Button("leftborder_normal.png", "K6923_SetLeftBorder", -1),
                   Button("rightborder_normal.png", "K6924_SetRightBorder", -1)};
    // Action 0 presses the play icon and action 2 the left border icon. Any other action, or a row
    // that is not running, resets both to normal.
    const bool running = index.row() == m_runningRow;
    SetIcon(m_listA[0], running && m_runningAction == 0 ? QStringLiteral("play_down.png") : QStringLiteral("play.png"));
    SetIcon(m_listA[2], running && m_runningAction == 2 ? QStringLiteral("leftborder_down.png")
                                                        : QStringLiteral("leftborder_normal.png"));
    return &m_listA;
}

QVector<ActionInfo>* PTZPatrolDelegate::GetIndexAction(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    if (index.column() != 2)
        return nullptr;
    if (m_listA.isEmpty())
        m_listA = {Button("play.png", "K6209_Execute", -1), Button("stop.png", "K3534_Stop", -1),
                   Button("startpatrol_normal.png", "K6925_StartRecord", -1),
                   Button("stoppatrol_normal.png", "K6926_StopRecord", -1)};
    // Works as in the line-scan list, but action 2 stands for the recording button at entry 2.
    // Marks play no part: the four buttons show on each row.
    const bool running = index.row() == m_runningRow;
    SetIcon(m_listA[0], running && m_runningAction == 0 ? QStringLiteral("play_down.png") : QStringLiteral("play.png"));
    SetIcon(m_listA[2], running && m_runningAction == 2 ? QStringLiteral("startpatrol_down.png")
                                                        : QStringLiteral("startpatrol_normal.png"));
    FlagFirst(&m_listA, index.row());
    return &m_listA;
}

PTZCruiseInfoDelegate::PTZCruiseInfoDelegate(QAbstractItemView* view, QObject* owner) : VMSDelegate(view, owner, true) {}

void PTZCruiseInfoDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    VMSDelegate::paint(painter, option, index);
}
