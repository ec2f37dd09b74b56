#include "eventcenter/EQADockWidget.h"

#include "eventcenter/EQATitleBar.h"

#include <SightInfra/Applicatioin.h>
#include <SightInfra/PageMainWindow.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>

namespace {
constexpr int kEventCenterPageId = 108;
}

EQADockWidget::EQADockWidget(QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("EventQuickAccessDock"));
}

EQADockWidget::~EQADockWidget()
{
    qApp->removeEventFilter(this);
}

void EQADockWidget::SetTitleBar(EQATitleBar* bar)
{
    if (!bar)
        return;
    m_titleBar = bar;
    setTitleBarWidget(bar);
    connect(bar, &EQATitleBar::OnDirection, this, &EQADockWidget::OnDirection);
    connect(bar, &EQATitleBar::OnPin, this, &EQADockWidget::OnPin);
    connect(bar, &EQATitleBar::OnMaxmize, this, &EQADockWidget::OnMaximize);
    qApp->installEventFilter(this);
    if (QAction* toggle = toggleViewAction())
        toggle->setVisible(false);
}

bool EQADockWidget::IsExpanded() const
{
    const int bar = m_titleBar ? m_titleBar->sizeHint().height() : 0;
    return double(height()) > double(bar) * 1.2;
}

void EQADockWidget::Collapse()
{
    if (!m_titleBar)
        return;
    setFixedHeight(m_titleBar->sizeHint().height());
    m_titleBar->SetPinState(EQATitleBar::Unpinned);
    m_titleBar->SetUpState(true);
}

void EQADockWidget::Expand()
{
    setFixedHeight(ExpandedHeight);
    if (m_titleBar)
        m_titleBar->SetUpState(false);
}

void EQADockWidget::OnClose()
{
    Collapse();
}

void EQADockWidget::OnDirection()
{
    if (!m_titleBar)
        return;
    if (m_titleBar->IsUpState()) {
        Expand();
        m_titleBar->SetUpState(false);
    } else {
        Collapse();
        m_titleBar->SetUpState(true);
    }
}

void EQADockWidget::OnPin(bool)
{
    if (!m_titleBar)
        return;
    if (IsExpanded()) {
        m_titleBar->SetPinState(m_titleBar->GetPinState() != EQATitleBar::Pinned ? EQATitleBar::Pinned
                                                                                  : EQATitleBar::Unpinned);
    } else {
        Expand();
        m_titleBar->SetPinState(EQATitleBar::Pinned);
    }
}

void EQADockWidget::OnMaximize()
{
    if (!IsExpanded()) {
        Expand();
        return;
    }
    INFRA::Applicatioin* app = INFRA::Applicatioin::GetApp();
    if (auto* window = qobject_cast<INFRA::PageMainWindow*>(app ? app->GetMainWindow() : nullptr))
        window->OnPageOpened(kEventCenterPageId);
    OnClose();
}

bool EQADockWidget::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && m_titleBar) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPos();
        const QPoint local = mapFromGlobal(global);
        const bool outside = !QRect(0, 0, frameGeometry().width(), frameGeometry().height()).contains(local);
        if (outside && IsExpanded() && m_titleBar->GetPinState() == EQATitleBar::Unpinned &&
            !QApplication::activeModalWidget())
            Collapse();
    }
    return QDockWidget::eventFilter(object, event);
}
