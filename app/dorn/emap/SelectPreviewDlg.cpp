/*
 * Shows one check box per camera added and starts the preview of the ticked ones when the play
 * button is clicked. AddItem appends a row and its map item together, so a row number is also the
 * index into m_mapItems. The limit of MaxChecked is applied when a row is added, when a box is
 * clicked and once more before playing.
 */
#include "emap/SelectPreviewDlg.h"

#include "emap/EMapItem.h"

#include <SightInfra/MultiMessageBox.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

SelectPreviewDlg::SelectPreviewDlg(QWidget* parent) : INFRA::FrameLessDialog(parent, Qt::WindowCloseButtonHint)
{
    QWidget* main = GetMainWidget();
    main->setObjectName(QStringLiteral("SelectPreviewDlgClass"));
    auto* v = new QVBoxLayout(main);
    v->setSpacing(6);
    v->setContentsMargins(11, 11, 11, 11);
    m_info = new QLabel(main);
    m_info->setObjectName(QStringLiteral("infoLbl"));
    m_list = new QListWidget(main);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_play = new QPushButton(main);
    m_play->setObjectName(QStringLiteral("playBtn"));
    m_play->setMinimumSize(0, 0);
    m_play->setMaximumWidth(100);
    auto* h = new QHBoxLayout;
    h->setSpacing(6);
    h->setContentsMargins(-1, 0, -1, -1);
    h->addWidget(m_play);
    v->addWidget(m_info);
    v->addWidget(m_list);
    v->addLayout(h);
    resize(300, 300);
    InitList();
    SetTexts();
}

void SelectPreviewDlg::InitList()
{
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget { border: none; margin: 0; padding: 0; }QListWidget::item { border: none; margin: 0; "
        "padding: 0; background-color: transparent; }QListWidget::item:selected { border: none; margin: 0; "
        "padding: 0; background-color: transparent; }"));
    connect(m_play, &QPushButton::clicked, this, &SelectPreviewDlg::OnPlayLiveView);
}

void SelectPreviewDlg::SetTexts()
{
    SetTitle(tr("K9366_Popup_DeviceSelection"));
    m_info->setText(tr("K9713_ANPR_VideoChannel"));
    m_play->setText(tr("K8618_LiveView"));
}

// Gives null when the row holds no check box, so callers test the result.
QCheckBox* SelectPreviewDlg::box(int row) const
{
    return qobject_cast<QCheckBox*>(m_list->itemWidget(m_list->item(row)));
}

void SelectPreviewDlg::AddItem(EMapItem* item)
{
    if (!item || item->itemType() != 1)
        return;
    // Counted before the new row exists: the fourth camera finds three ticked and gets a tick, the
    // fifth finds four and gets none.
    const bool check = CheckedCount() < MaxChecked;
    // Only the pointer is kept, so the item must outlive its use in OnPlayLiveView.
    m_mapItems.append(item);
    auto* box = new QCheckBox(item->name(), m_list);
    box->setChecked(check);
    auto* row = new QListWidgetItem(m_list);
    row->setSizeHint(box->sizeHint());
    m_list->setItemWidget(row, box);
    connect(box, &QCheckBox::clicked, this, &SelectPreviewDlg::OnCheckClicked);
}

int SelectPreviewDlg::CheckedCount() const
{
    int n = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        if (QCheckBox* b = box(i); b && b->isChecked())
            ++n;
    }
    return n;
}

// The box has already changed when clicked arrives, so a fifth tick counts as 5 and is taken back.
// setChecked does not emit clicked, so undoing it does not call this slot again.
void SelectPreviewDlg::OnCheckClicked(bool checked)
{
    if (!checked || CheckedCount() <= MaxChecked)
        return;
    if (auto* b = qobject_cast<QCheckBox*>(sender()))
        b->setChecked(false);
    INFRA::MultiMessageBox::Notify(tr("K4505_Fail"), tr("K9825_Map_Upto4Channel"), 1);
}

void SelectPreviewDlg::OnPlayLiveView()
{
    // Ticks set from code through box() emit no clicked signal and pass by OnCheckClicked, so the
    // limit is tested again here.
    if (CheckedCount() > MaxChecked) {
        INFRA::MultiMessageBox::Notify(tr("K4505_Fail"), tr("K9825_Map_Upto4Channel"), 1);
        return;
    }
    for (int i = 0; i < m_list->count() && i < m_mapItems.size(); ++i) {
        if (QCheckBox* b = box(i); b && b->isChecked())
            m_mapItems.at(i)->callPreviewDlg();
    }
    OnClose();
}
