#pragma once

#include <SightInfra/FrameLessDialog.h>

class IVMSData;
class IVMSList;

namespace INFRA {
class GroupTreeView;
}

namespace Ui {
class GroupCopyTo;
}

// The channels of any group that a channel's settings are copied to: every group with its video
// items, checkable, without the source item, with a case-sensitive filter. Stores nothing.
class GroupCopyTo : public INFRA::FrameLessDialog
{
    Q_OBJECT
public:
    explicit GroupCopyTo(QWidget* parent = nullptr);
    ~GroupCopyTo() override;

    // Fills the tree; nothing for a null source.
    void Init(IVMSData* source);
    // The checked video items of all groups appended to out; -1 for a null list, else 0.
    int GetCheckedGroups(IVMSList* out) const;
    INFRA::GroupTreeView* Tree() const;

public slots:
    void OnFilter(const QString& text);

private:
    Ui::GroupCopyTo* ui;
};
