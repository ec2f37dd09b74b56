/*
 * Shows all groups with their video items in a checkable tree and reports which items are ticked.
 * Init() fetches the groups and builds the tree without the source item, OnFilter() hides rows as
 * the user types, and GetCheckedGroups() reads the ticks. The tree widget holds the whole state,
 * so Init() has to run before the other two have anything to work on.
 */
#include "groups/GroupCopyTo.h"

#include "ui_GroupCopyTo.h"

#include <DornClient/DornClient.h>
#include <SightCore/IVMSList.h>
#include <SightCore/VMSDataTypes.h>
#include <SightInfra/Applicatioin.h>
#include <SightInfra/GroupTreeView.h>

#include <QStandardItemModel>

GroupCopyTo::GroupCopyTo(QWidget* parent)
    : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
    , ui(new Ui::GroupCopyTo)
{
    ui->setupUi(GetMainWidget());
    GetMainWidget()->setMinimumSize(337, 620);
    SetTitle(tr("K0640_CopyTo"));
    SetDefaultButton(3);
    connect(ui->m_GroupFilter, &QLineEdit::textChanged, this, &GroupCopyTo::OnFilter);
}

GroupCopyTo::~GroupCopyTo()
{
    delete ui;
}

INFRA::GroupTreeView* GroupCopyTo::Tree() const
{
    return ui->m_GroupTreeView;
}

void GroupCopyTo::Init(IVMSData* source)
{
    if (!source)
        return;
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    DornGetGroupList(app ? app->GetServerHandle() : nullptr, list.Get(), 0);
    GroupTreeView* tree = ui->m_GroupTreeView;
    tree->setItemType(GroupTreeView::VideoItems);
    tree->setUserRole(256);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setDragEnabled(false);
    tree->setCheckable(true);
    tree->setDefaultCheckState(Qt::Unchecked);
    // The source item is named before create() builds the tree.
    tree->setExcludeItem(source);
    tree->create(list.Get());
    tree->setVisible(GroupTreeView::VideoItems);
}

int GroupCopyTo::GetCheckedGroups(IVMSList* out) const
{
    if (!out)
        return -1;
    ui->m_GroupTreeView->getCheckedItems(out, false);
    return 0;
}

void GroupCopyTo::OnFilter(const QString& text)
{
    const QString t = text.trimmed();
    GroupTreeView* tree = ui->m_GroupTreeView;
    QStandardItemModel* m = tree->itemModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStandardItem* group = m->item(r);
        bool anyItem = false;
        for (int c = 0; c < group->rowCount(); ++c) {
            const bool isVideo = tree->getItemType(group->child(c)->index()) == GroupTreeView::KindVideoItem;
            // A child that is no video item stays hidden even with an empty filter.
            const bool shown = isVideo && (t.isEmpty() || group->child(c)->text().contains(t, Qt::CaseSensitive));
            tree->setRowHidden(c, group->index(), !shown);
            anyItem |= shown && !t.isEmpty();
        }
        // A group stays for its own name or for a matching item. With the filter "Gate", a group
        // "Gate" holding only "Cam 1" remains visible while "Cam 1" is hidden.
        const bool groupShown = t.isEmpty() || tree->getItemText(group).contains(t, Qt::CaseSensitive) || anyItem;
        tree->setRowHidden(r, QModelIndex(), !groupShown);
    }
}
