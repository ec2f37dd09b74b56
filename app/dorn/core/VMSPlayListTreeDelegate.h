#pragma once

#include "SightInfra/VMSDelegate.h"

// Delegate of a play list tree: a hovered row shows one small close button at its right end.
class VMSPlayListTreeDelegate : public VMSDelegate
{
    Q_OBJECT
public:
    explicit VMSPlayListTreeDelegate(QObject* parent = nullptr);

    QVector<ActionInfo>* GetIndexAction(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
