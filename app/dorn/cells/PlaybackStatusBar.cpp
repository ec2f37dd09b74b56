#include "PlaybackStatusBar.h"

#include "PlaybackActionCtrl.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSpacerItem>
#include <QStyleOption>
#include <QToolButton>

PlaybackStatusBar::PlaybackStatusBar(PlaybackActionCtrl* ctrl, QWidget* cell) : QWidget(cell), m_ctrl(ctrl)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_btnClose = new QToolButton(this);
    m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
    m_btnClose->setFixedSize(20, 20);
    layout->addWidget(m_btnClose);
    layout->insertSpacerItem(0, new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    if (m_ctrl)
        connect(m_btnClose, &QToolButton::clicked, m_ctrl, [this] { m_ctrl->Stop(); });
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background: transparent;"));
    hide();
}

PlaybackStatusBar::~PlaybackStatusBar() = default;

void PlaybackStatusBar::UpdateAction(int act)
{
    if (act == 20)
        update();
}

void PlaybackStatusBar::paintEvent(QPaintEvent*)
{
    QStyleOption opt;
    opt.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &painter, this);
}
