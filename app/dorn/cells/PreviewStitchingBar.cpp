/*
 * Couples a slider with a distance held by the camera. A successful read moves the slider, and a
 * slider change goes out through ApplyDistance, while the distance field keeps the last value read
 * and not the last one asked for. Showing the bar reads at once and starts the polling timer,
 * whose ticks count just while the bar is visible.
 */
#include "PreviewStitchingBar.h"

#include "PreviewActionCtrl.h"
#include "StitchingSlider.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTimerEvent>
#include <QToolButton>
#include <QVariant>

#include <memory>

PreviewStitchingBar::PreviewStitchingBar(PreviewActionCtrl* c, QWidget* cell) : QWidget(cell), ctrl(c)
{
    InitUi();
    setWindowFlags(Qt::FramelessWindowHint | Qt::SubWindow);
    // Lets the style sheet paint this subclass's background without a paintEvent of its own.
    setAttribute(Qt::WA_StyledBackground, true);
}

PreviewStitchingBar::~PreviewStitchingBar() = default;

void PreviewStitchingBar::InitUi()
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setMinimumSize(400, 30);
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(3, 5, 3, 0);
    slider = new StitchingSlider(this);
    slider->setObjectName(QStringLiteral("horizontalSlider"));
    slider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    slider->setMinimumSize(200, 30);
    layout->addWidget(slider);
    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("btn_close"));
    closeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    closeButton->setMinimumSize(20, 20);
    layout->addWidget(closeButton);
    layout->setStretch(0, 10);
    resize(400, 42);
    connect(closeButton, &QToolButton::clicked, this, &PreviewStitchingBar::OnCloseClicked);
    connect(slider, &StitchingSlider::realValueChanged, this, &PreviewStitchingBar::ApplyDistance);
}

void PreviewStitchingBar::OnCloseClicked()
{
    // The state changes before the signal, since listeners read LiveState when told of
    // ActStitching.
    ctrl->LiveState().stitchingView = 0;
    emit ctrl->sigActionCtrl(VideoActionCtrl::ActStitching);
}

// The fraction is cut off: 7.9 is sent as 7.
void PreviewStitchingBar::ApplyDistance(double value)
{
    ctrl->SetImageStitching(int(value));
}

void PreviewStitchingBar::ReadDistance()
{
    // The bar may be gone when the device answers.
    QPointer<PreviewStitchingBar> self(this);
    ctrl->QueryImageStitching([self](int rc, int read) {
        // A failed read leaves the last distance and slider position in place.
        if (!self || rc != 0)
            return;
        self->distance = read;
        self->slider->SetRealValue(read);
    });
}

void PreviewStitchingBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ReadDistance();
    // The timer keeps running through a hide, so a later show finds timerId set and starts no
    // second one.
    if (timerId < 0)
        timerId = startTimer(2000, Qt::CoarseTimer);
}

void PreviewStitchingBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

void PreviewStitchingBar::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId && isVisible())
        ReadDistance();
}

void PreviewStitchingBar::enterEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QWidget::enterEvent(event);
}

void PreviewStitchingBar::leaveEvent(QEvent* event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}
