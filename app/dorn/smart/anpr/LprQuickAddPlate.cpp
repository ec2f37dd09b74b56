/*
 * Lets the user tick plate libraries of a device in a tree and passes their numbers on. SetTree
 * fills the tree, typing in the filter line runs ApplyFilter, and OnConfirm gathers the choice and
 * commits it before the base class confirms. Filtering hides rows and removes nothing from the
 * model, so clearing the line brings the tree back.
 */
#include "smart/anpr/LprQuickAddPlate.h"

#include "smart/anpr/LprData.h"
#include "smart/anpr/LprTreeViews.h"

#include <KelBase/KelRefPtr.h>
#include <SightCore/IVMSList.h>

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QVBoxLayout>

LprQuickAddPlate::LprQuickAddPlate(QWidget* parent)
    : INFRA::FrameLessDialog(parent)
{
    setObjectName(QStringLiteral("LprQuickAddPlate"));
    QWidget* main = GetMainWidget();
    auto* layout = new QVBoxLayout(main);
    auto* title = new QLabel(tr("K9577_ANPR_PlateList"), main);
    title->setObjectName(QStringLiteral("labtitle"));
    title->setMinimumHeight(25);
    layout->addWidget(title);
    m_filter = new QLineEdit(main);
    m_filter->setObjectName(QStringLiteral("lineEdit"));
    m_filter->setPlaceholderText(tr("K9228_ANPR_Filter"));
    m_filter->setMinimumHeight(25);
    layout->addWidget(m_filter);
    m_tree = new LprPLibModelView(main);
    m_tree->setObjectName(QStringLiteral("treeView"));
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setTextElideMode(Qt::ElideRight);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_tree);
    SetDefaultButton(3);
    SetTitle(tr("K8039_LPSelect"));
    setFixedSize(425, 450);
    connect(m_filter, &QLineEdit::textChanged, this, &LprQuickAddPlate::ApplyFilter);
}

LprQuickAddPlate::~LprQuickAddPlate() = default;

void LprQuickAddPlate::SetTree(IVMSDataPLIB* root)
{
    m_tree->SetLibraries(root);
}

void LprQuickAddPlate::OnConfirm()
{
    auto list = KelRefPtr<IVMSList>::Adopt(IVMSList::CreateObject());
    m_tree->GetSelectedLibraries(true, list.Get());
    QVector<int> ids;
    for (IVMSData* d : list->GetTable()) {
        if (auto* lib = dynamic_cast<IVMSDataPLIB*>(d))
            ids.append(lib->GetLibraryId());
    }
    // There is no check for an empty choice: with nothing ticked the receivers get a vector of
    // size 0, not a null pointer.
    m_choice.Commit(nullptr, 0, &ids, nullptr);
    INFRA::FrameLessDialog::OnConfirm();
}

void LprQuickAddPlate::ApplyFilter(const QString& raw)
{
    const QString text = raw.trimmed();
    QStandardItemModel* model = m_tree->Model();
    if (model->rowCount() == 0)
        return;
    const QModelIndex start = model->index(0, 0);
    // Hides the libraries under one device that lack the text and tells whether one is left. Case
    // counts here: "sta" does not find "Staff". An empty text is contained in every name.
    auto showChildren = [&](const QModelIndex& top) {
        QStandardItem* item = model->itemFromIndex(top);
        bool any = false;
        for (int r = 0; item && r < item->rowCount(); ++r) {
            const bool show = item->child(r)->text().contains(text, Qt::CaseSensitive);
            m_tree->setRowHidden(r, top, !show);
            any |= show;
        }
        return any;
    };
    // Devices whose names lack the text: shown only for a library that holds it. The text is
    // matched as it stands, never as a pattern of its own.
    const QString without = QStringLiteral("^((?!%1).)*$").arg(QRegularExpression::escape(text));
    // Both matches ignore case and look at top rows alone; -1 lifts the limit on hits. With an
    // empty text the lookahead fails at the first character, so named devices fall to the second
    // loop.
    for (const QModelIndex& top : model->match(start, Qt::DisplayRole, without, -1, Qt::MatchRegularExpression)) {
        const bool any = showChildren(top);
        m_tree->setRowHidden(top.row(), QModelIndex(), !any);
    }
    // With the text "gate" a device named Gate stays visible even when its libraries are all
    // hidden.
    for (const QModelIndex& top : model->match(start, Qt::DisplayRole, text, -1, Qt::MatchContains)) {
        showChildren(top);
        m_tree->setRowHidden(top.row(), QModelIndex(), false);
    }
}
