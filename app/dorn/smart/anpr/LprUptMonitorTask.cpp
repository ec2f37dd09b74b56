/*
 * Shows plate libraries as a flat check-box list and gives back the names the operator ticked.
 * SetLibraries rebuilds the model's items and TickedLibraries reads the ticks from those same
 * items, so the model is the only store of the choice.
 */
#include "smart/anpr/LprUptMonitorTask.h"

#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

LprUptMonitorTask::LprUptMonitorTask(QWidget* parent)
    : INFRA::FrameLessDialog(parent)
{
    setObjectName(QStringLiteral("LprUptMonitorTask"));
    SetTitle(tr("K10770_LPDLinkage"));
    SetDefaultButton(3);
    setFixedSize(600, 680);
    setStyleSheet(QStringLiteral("QAbstractItemView::item:disabled { color: gray; }"));
    auto* layout = new QVBoxLayout(GetMainWidget());
    layout->setContentsMargins(20, 10, 20, 10);
    m_list = new QListView(GetMainWidget());
    m_list->setObjectName(QStringLiteral("listView"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new QStandardItemModel(this);
    m_list->setModel(m_model);
    layout->addWidget(m_list);
}

LprUptMonitorTask::~LprUptMonitorTask() = default;

void LprUptMonitorTask::SetLibraries(const QMap<int, LibraryChoice>& libraries)
{
    m_model->clear();
    for (const LibraryChoice& choice : libraries) {
        auto* item = new QStandardItem(choice.name);
        item->setCheckable(true);
        item->setEditable(false);
        // State 2 also lands on unticked here and is greyed just below.
        item->setCheckState(choice.state == 1 ? Qt::Checked : Qt::Unchecked);
        if (choice.state == 2)
            item->setEnabled(false);
        m_model->appendRow(item);
    }
}

QStringList LprUptMonitorTask::TickedLibraries() const
{
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem* item = m_model->item(row);
        // A disabled item is left out whatever its check state, so a library in state 2 cannot
        // reach the task through this list.
        if (item->isCheckable() && item->isEnabled() && item->checkState() == Qt::Checked)
            names.append(item->text());
    }
    return names;
}
