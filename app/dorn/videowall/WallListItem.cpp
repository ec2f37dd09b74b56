/*
 * Shows one wall as a small card and turns its buttons into signals that carry the wall's id. The
 * card shares the wall object with its other holders, so a typed name goes straight into it, while
 * deleting and applying are left to whoever receives the signals. The apply mark is set from
 * outside through SetApplied, and until ShowWall has been given a wall the buttons do nothing.
 */
#include "videowall/WallListItem.h"

#include "videowall/DecoderView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WallListItem::WallListItem(QWidget* parent) : QWidget(parent)
{
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(0);
    vertical->setContentsMargins(0, 0, 0, 0);
    auto* layout1 = new QHBoxLayout;
    layout1->setObjectName(QStringLiteral("layout1"));
    layout1->setSpacing(6);
    int left = 0, top = 0, right = 0, bottom = 0;
    layout1->getContentsMargins(&left, &top, &right, &bottom);
    layout1->setContentsMargins(left, 6, 0, 6);
    m_nameEdit = new QLineEdit(QStringLiteral("Video Wall 1"), this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_aplBtn = new QPushButton(this);
    m_aplBtn->setObjectName(QStringLiteral("aplBtn"));
    m_aplBtn->setCheckable(true);
    m_aplBtn->setMaximumSize(20, 20);
    m_remBtn = new QPushButton(this);
    m_remBtn->setObjectName(QStringLiteral("remBtn"));
    m_remBtn->setMaximumSize(20, 20);
    // Small corner buttons: the shared button style would widen them over the name.
    const QString corner = QStringLiteral("QPushButton{min-width:20px;max-width:20px;min-height:20px;max-height:20px;"
                                          "padding:0px;} QPushButton:checked{background:#1d6dc3;}");
    m_aplBtn->setStyleSheet(corner);
    m_remBtn->setStyleSheet(corner);
    m_aplBtn->setText(QStringLiteral("\u2713"));
    m_remBtn->setText(QStringLiteral("\u2715"));
    layout1->addWidget(m_nameEdit, 1);
    layout1->addWidget(m_aplBtn);
    layout1->addWidget(m_remBtn);
    vertical->addLayout(layout1);
    auto* layout2 = new QGridLayout;
    layout2->setObjectName(QStringLiteral("layout2"));
    layout2->setSpacing(0);
    m_thumbnail = new DecoderView(this);
    m_thumbnail->setObjectName(QStringLiteral("thumbnail"));
    layout2->addWidget(m_thumbnail);
    vertical->addLayout(layout2, 1);
    // One screen is drawn until ShowWall brings the wall's real grid.
    m_thumbnail->LayoutGrid(1, 1);
    m_thumbnail->SetSelectable(false);
    m_thumbnail->SetPlaceholder(false);
    connect(m_remBtn, &QPushButton::clicked, this, &WallListItem::OnBtnClick);
    connect(m_aplBtn, &QPushButton::clicked, this, &WallListItem::OnBtnClick);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &WallListItem::OnWallNameEdit);
}

void WallListItem::ShowWall(const VideoWallPtr& wall)
{
    if (!wall)
        return;
    // The wall is taken over before the name is set: setText fires textChanged, and OnWallNameEdit
    // would otherwise write the new name into the wall shown before.
    m_wall = wall;
    m_thumbnail->LayoutGrid(wall->columns, wall->rows);
    m_nameEdit->setText(wall->name);
}

void WallListItem::SetApplied(int id)
{
    const bool applied = m_wall && m_wall->id == id;
    if (m_aplBtn->isChecked() != applied)
        m_aplBtn->setChecked(applied);
}

void WallListItem::OnBtnClick()
{
    if (!m_wall)
        return;
    if (sender() == m_remBtn) {
        emit onDelete(m_wall->id);
    } else if (sender() == m_aplBtn) {
        // The click has already toggled the button, so clicking the applied wall again would clear
        // its mark. Forcing it on keeps the mark and still sends onApply. Marks on other rows are
        // cleared by SetApplied, not here.
        m_aplBtn->setChecked(true);
        emit onApply(m_wall->id);
    }
}

void WallListItem::OnWallNameEdit(const QString& name)
{
    // Typing before a wall is shown has nowhere to go and is ignored.
    if (m_wall)
        m_wall->name = name;
}
