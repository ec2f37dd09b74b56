#include <SightInfra/FullScreenToolbar.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {
const char* const kTexts[] = {
    QT_TRANSLATE_NOOP("FullScreenToolbar", "K10106_ExitFullScreen"),
    QT_TRANSLATE_NOOP("FullScreenToolbar", "FullScreenPrevPage"),
    QT_TRANSLATE_NOOP("FullScreenToolbar", "FullScreenNextPage"),
    QT_TRANSLATE_NOOP("FullScreenToolbar", "FullScreenPin"),
};
const QColor kBackground(0x20, 0x24, 0x2a);
} // namespace

FullScreenToolbar::FullScreenToolbar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FullScreenToolbar"));
    setFixedHeight(kHeight);
    setMouseTracking(true);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(12, 8, 12, 8);
    m_layout->setSpacing(8);
    AddButton(BtnPrevPage, false);
    AddButton(BtnNextPage, false);
    m_layout->addStretch(1);
    AddButton(BtnPin, true);
    AddButton(BtnExitFullScreen, false);
    Retranslate();
    hide();
}

void FullScreenToolbar::AddButton(int type, bool checkable)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("fullScreenBtn%1").arg(type));
    b->setCheckable(checkable);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setMinimumHeight(kHeight - 20);
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(pal);
    connect(b, &QToolButton::clicked, this, [this, type](bool checked) { emit btnClicked(type, checked); });
    m_buttons[type] = b;
    m_layout->addWidget(b);
}

void FullScreenToolbar::Retranslate()
{
    for (int i = 0; i < 4; ++i)
        if (m_buttons[i])
            m_buttons[i]->setText(QCoreApplication::translate("FullScreenToolbar", kTexts[i]));
}

QAbstractButton* FullScreenToolbar::GetButton(int type) const
{
    return type >= 0 && type < 4 ? m_buttons[type] : nullptr;
}

void FullScreenToolbar::SetButtonVisible(int type, bool visible)
{
    if (QAbstractButton* b = GetButton(type))
        b->setVisible(visible);
}

bool FullScreenToolbar::IsPinned() const
{
    return m_buttons[BtnPin]->isChecked();
}

void FullScreenToolbar::SetPinned(bool pinned)
{
    m_buttons[BtnPin]->setChecked(pinned);
}

void FullScreenToolbar::ShowOver(const QWidget* area)
{
    if (!area)
        return;
    const Qt::WindowFlags top = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if ((windowFlags() & top) != top)
        setWindowFlags(top);
    setGeometry(QRect(area->mapToGlobal(QPoint(0, 0)), QSize(area->width(), kHeight)));
    show();
    raise();
}

void FullScreenToolbar::Dismiss()
{
    // Back to a hidden child, so that it never stays on top of other windows.
    if (isWindow() && parentWidget())
        setWindowFlags(Qt::SubWindow);
    hide();
}

void FullScreenToolbar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit mouseLeave();
}

void FullScreenToolbar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kBackground);
}

void FullScreenToolbar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
    QWidget::changeEvent(event);
}
