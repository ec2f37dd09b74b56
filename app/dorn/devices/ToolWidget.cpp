/*
 * Lays out buttons in a row in front of an expanding spacer that takes the spare width. The button
 * list mirrors the layout order, and its size is the position for the next button.
 */
#include "devices/ToolWidget.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>

ToolWidget::ToolWidget(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

ToolWidget::~ToolWidget() = default;

QToolButton* ToolWidget::AddButton(const QSize& size, const QString& toolTip, const QString& objectName)
{
    auto* button = new QToolButton(this);
    button->setIconSize(size);
    button->setFixedSize(size);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    button->setToolTip(toolTip);
    button->setToolTipDuration(10000);
    // Before the spacer, after the buttons so far.
    m_layout->insertWidget(m_buttons.size(), button);
    // Appended after the insertion, which needs the old count: with two buttons present, the third
    // goes in at index 2, where the spacer was.
    m_buttons.append(button);
    return button;
}
