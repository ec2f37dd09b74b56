/*
 * Builds a column of four check boxes and reports a click on one of them through a single signal
 * with the box's text and new state. Receivers can tell the rows apart only by that text.
 */
#include "emap/EMapMenu.h"

#include <QCheckBox>
#include <QVBoxLayout>

EMapMenu::EMapMenu(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("EMapMenu"));
    auto* l1 = new QVBoxLayout(this);
    l1->setObjectName(QStringLiteral("layout1"));
    l1->setSpacing(0);
    l1->setContentsMargins(0, 0, 0, 0);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("widget"));
    l1->addWidget(box);
    auto* l2 = new QVBoxLayout(box);
    l2->setObjectName(QStringLiteral("layout2"));
    l2->setSpacing(0);
    l2->setContentsMargins(0, 0, 0, 0);
    const struct {
        QString text;
        bool on;
    } rows[] = {{tr("K9813_Map_CameraHotSpot"), true},
                {tr("K9814_Map_AlarmInputHotSpot"), true},
                {tr("K9815_Map_HotArea"), true},
                {tr("K9816_Map_CameraFOV"), false}};
    // The row order is also the order of boxes(). The handler listens to clicked, which setChecked
    // does not emit, so code can set a box without triggering the filter.
    for (const auto& r : rows) {
        auto* c = new QCheckBox(r.text, box);
        c->setChecked(r.on);
        l2->addWidget(c);
        connect(c, &QCheckBox::clicked, this, &EMapMenu::OnCheckBoxClicked);
        m_boxes << c;
    }
}

void EMapMenu::OnCheckBoxClicked(bool checked)
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    if (!box)
        return;
    // A tooltip, where one is set, is sent in place of the visible text.
    emit onActionTriggered(box->toolTip().isEmpty() ? box->text() : box->toolTip(), checked);
}
