/*
 * Builds a strip with a recording clock and a close button and drives it from one
 * PreviewActionCtrl. Changes come in through OnActionCtrl, which is told just the kind of change
 * and reads the new value from the controller's LiveState, so that state must be written before
 * the change is announced. The controller is held as a plain pointer and used unchecked; it has to
 * outlive the strip.
 */
#include "PreviewStatusBar.h"

#include "PreviewActionCtrl.h"
#include "RecordDisplay.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

PreviewStatusBar::PreviewStatusBar(PreviewActionCtrl* c, QWidget* cell) : QWidget(cell), ctrl(c)
{
    InitUi();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("background: transparent;"));
    // An explicit hide keeps the strip down when the cell itself is shown.
    hide();
}

PreviewStatusBar::~PreviewStatusBar() = default;

void PreviewStatusBar::InitUi()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    recordDisplay = new RecordDisplay(this);
    recordDisplay->setFixedHeight(20);
    recordDisplay->setMinimumWidth(80);
    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("m_btnClose"));
    closeButton->setFixedSize(20, 20);
    layout->addWidget(recordDisplay);
    layout->addWidget(closeButton);
    // Index 0 puts the stretch before the clock, which pushes clock and button to the right edge.
    layout->insertSpacerItem(0, new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(closeButton, &QToolButton::clicked, this, &PreviewStatusBar::OnCloseClicked);
}

// Sets the flag and the visibility; the clock is started and stopped in OnActionCtrl.
void PreviewStatusBar::SetRecording(bool on)
{
    recording = on;
    recordDisplay->setVisible(on);
}

void PreviewStatusBar::ShowCloseButton(bool show)
{
    closeButton->setVisible(show);
}

void PreviewStatusBar::StopRecordDisplay()
{
    recordDisplay->Stop();
}

void PreviewStatusBar::OnActionCtrl(int act)
{
    if (act == VideoActionCtrl::ActLocalRecord) {
        if (ctrl->LiveState().localRecording > 0)
            recordDisplay->Start();
        else
            recordDisplay->Stop();
    }
    update();
}

void PreviewStatusBar::OnCloseClicked()
{
    ctrl->Stop();
}

void PreviewStatusBar::enterEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}

void PreviewStatusBar::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void PreviewStatusBar::paintEvent(QPaintEvent*)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}
