#include "core/VMSPlayListTreeDelegate.h"

VMSPlayListTreeDelegate::VMSPlayListTreeDelegate(QObject* parent)
    : VMSDelegate(nullptr, parent, true)
{
    SetActionAlign(Qt::AlignRight);
}

QVector<ActionInfo>* VMSPlayListTreeDelegate::GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    if (!(option.state & QStyle::State_MouseOver))
        return nullptr;
    static QVector<ActionInfo> actions = {
        ActionInfo(13, QStringLiteral(":res/default/image/btn_close_over.png"), QString(), -1, QString(), QString()),
    };
    return &actions;
}
