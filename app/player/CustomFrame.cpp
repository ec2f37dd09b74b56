/*
 * Builds a child widget as title bar and keeps it as wide as the dialog by resizing it in
 * resizeEvent. Mouse handling is delegated: the dialog filters the events of the bar and its
 * button and hands them to the drag rule first. Clicks on the button go to closeEvt, which acts on
 * the stored close mode.
 */
#include "CustomFrame.h"

#include "IconHelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyleOption>

namespace {
// Holds the 20 pixel icon and button plus the 3 pixel margins above and below, 26 in all, with 2
// to spare.
constexpr int TitleHeight = 28;
}

CustomFrame::CustomFrame(QWidget* parent)
    : QDialog(parent), m_icon(new QLabel), m_titleBar(new QWidget), m_title(new QLabel), m_btnClose(new QPushButton)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_titleBar->setParent(this);
    m_title->setParent(m_titleBar);
    m_btnClose->setParent(m_titleBar);
    m_icon->setParent(m_titleBar);
    m_titleBar->setObjectName(QStringLiteral("titlebar"));
    m_title->setObjectName(QStringLiteral("title"));
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setFixedSize(20, 20);
    m_icon->setFixedSize(20, 20);
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(3, 3, 3, 3);
    bar->addWidget(m_icon, 0);
    bar->addWidget(m_title, 1);
    bar->addWidget(m_btnClose, 2);
    m_title->setAlignment(Qt::AlignCenter);
    Player::IconHelper::Instance()->SetIcon(m_btnClose, QChar(0xF00D), 10);
    m_titleBar->resize(width(), TitleHeight);
    m_titleBar->show();
    // Must exist before the filters below are installed, because eventFilter dereferences it
    // without a null check.
    m_drag = std::make_unique<TitleDragRule>(this, m_titleBar, m_btnClose);
    m_titleBar->installEventFilter(this);
    m_btnClose->installEventFilter(this);
    connect(m_btnClose, &QPushButton::clicked, this, &CustomFrame::closeEvt);
}

// Hides the non-virtual QWidget slot, so a call through a QWidget pointer changes the window's
// title but not the label.
void CustomFrame::setWindowTitle(const QString& title)
{
    m_title->setText(title);
    QDialog::setWindowTitle(title);
}

void CustomFrame::closeEvt()
{
    switch (m_closeMode) {
    case 0: reject(); break;
    case 1: hide(); break;
    case 2: close(); break;
    default: break;
    }
}

void CustomFrame::SetTitleBarWidth(int width)
{
    m_titleBar->resize(width, TitleHeight);
}

bool CustomFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (m_drag->Filter(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void CustomFrame::paintEvent(QPaintEvent* event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QDialog::paintEvent(event);
}

// No layout of the dialog manages the bar, so a width given by SetTitleBarWidth lasts until the
// next resize.
void CustomFrame::resizeEvent(QResizeEvent* event)
{
    m_titleBar->resize(event->size().width(), TitleHeight);
}
