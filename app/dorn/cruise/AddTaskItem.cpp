/*
 * Builds a tile with a fixed-size button above a caption and turns a click on that button into
 * signalAddTask. The tile adds nothing itself; whoever is connected to the signal does the work.
 */
#include "cruise/AddTaskItem.h"

#include <QGridLayout>
#include <QVariant>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AddTaskItem::AddTaskItem(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AddTaskItemClass"));
    setWindowTitle(QStringLiteral("AddTaskItem"));
    resize(200, 180);
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(11, 0, 11, 28);
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("widgetTask"));
    // Lets this plain QWidget draw the border that the style sheet below gives it.
    box->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(box, 0, 0);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 30, 0, 0);
    m_btnTask = new QPushButton(box);
    m_btnTask->setObjectName(QStringLiteral("btnTask"));
    // Equal maximum and minimum sizes pin the button at 50 by 50, whatever the layout offers.
    m_btnTask->setMaximumSize(50, 50);
    m_btnTask->setMinimumSize(50, 50);
    m_btnTask->setProperty("uitype", QStringLiteral("LiteButton"));
    row->addWidget(m_btnTask);
    column->addLayout(row, 1);
    m_lblInfo = new QLabel(box);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_lblInfo->setMaximumHeight(20);
    m_lblInfo->setAlignment(Qt::AlignCenter);
    m_lblInfo->setText(tr("K10487_AddTask"));
    column->addWidget(m_lblInfo);
    // The rules select by object name, so widgetTask and btnTask must keep the names set above or
    // they lose their border and picture.
    setStyleSheet(QStringLiteral(
        "#widgetTask{border:1px solid #888888;}#widgetTask:hover{border:1px solid #1d6dc3;}"
        "#widgetTask:focus{border:1px solid #1d6dc3;}#btnTask:hover,#btnTask:pressed{border:none;background-color:none;}"
        "#btnTask{border-image:url(:res/default/image/videowall/add_videowall.png);}"));
    connect(m_btnTask, &QPushButton::clicked, this, &AddTaskItem::OnAddTask);
}
