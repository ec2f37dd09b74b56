#include "SightInfra/AutoFitButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

QString Fit(const QWidget* w, const QString& text, int room)
{
    return w->fontMetrics().elidedText(text, Qt::ElideRight, room);
}

// The hint of the button as if it showed the whole text.
QSize FullHint(const QAbstractButton* b, QSize hint, const QString& full)
{
    const int extra = b->fontMetrics().horizontalAdvance(full) - b->fontMetrics().horizontalAdvance(b->text());
    return extra > 0 ? QSize(hint.width() + extra, hint.height()) : hint;
}

} // namespace

autoFitPushButton::autoFitPushButton(QWidget* parent)
    : QPushButton(parent)
{
}

autoFitPushButton::autoFitPushButton(const QString& text, QWidget* parent)
    : QPushButton(parent)
{
    setFullText(text);
}

autoFitPushButton::~autoFitPushButton() = default;

void autoFitPushButton::setFullText(const QString& text)
{
    m_fullText = text;
    m_shown = text;
    setText(text);
    updateGeometry();
    Refit();
}

void autoFitPushButton::SetFulltextWithIcon(bool withIcon)
{
    m_withIcon = withIcon;
    Refit();
}

void autoFitPushButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    Refit();
}

// What the style adds around the contents of the button (frame, padding, margins).
int autoFitPushButton::Overhead() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    const QSize contents(0, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_PushButton, &opt, contents, this).width();
}

int autoFitPushButton::IconRoom() const
{
    return icon().isNull() ? 0 : iconSize().width() + 4;
}

QSize autoFitPushButton::sizeHint() const
{
    // Wide enough that Refit leaves the whole text, and independent of the text shown, so that
    // eliding never changes the hint (which would make the layout and Refit chase each other).
    const int full = Overhead() + IconRoom() + fontMetrics().horizontalAdvance(m_fullText) + 8;
    return QSize(full, QPushButton::sizeHint().height());
}

QSize autoFitPushButton::minimumSizeHint() const
{
    // Room for the icon and an ellipsis: the point of the button is to shrink.
    return QSize(Overhead() + IconRoom() + fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) * 2,
                 QPushButton::minimumSizeHint().height());
}

void autoFitPushButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Refit();
}

bool autoFitPushButton::AdoptText()
{
    // Someone set the text directly: that is the new full text.
    if (text() == m_shown)
        return false;
    m_fullText = text();
    return true;
}

void autoFitPushButton::Refit()
{
    if (AdoptText())
        updateGeometry();
    const int iconRoom = m_withIcon ? IconRoom() : 0;
    const QString shown = Fit(this, m_fullText, qMax(0, width() - Overhead() - iconRoom - 2));
    m_shown = shown;
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}

autoFitCheckBox::autoFitCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

autoFitCheckBox::autoFitCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(parent)
{
    setFullText(text);
}

autoFitCheckBox::~autoFitCheckBox() = default;

void autoFitCheckBox::setFullText(const QString& text)
{
    m_fullText = text;
    m_shown = text;
    setText(text);
    updateGeometry();
    Refit();
}

void autoFitCheckBox::resizeEvent(QResizeEvent* event)
{
    QCheckBox::resizeEvent(event);
    Refit();
}

QSize autoFitCheckBox::sizeHint() const
{
    QSize hint = FullHint(this, QCheckBox::sizeHint(), m_fullText);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)
                        + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    hint.setWidth(qMax(hint.width(), fontMetrics().horizontalAdvance(m_fullText) + indicator + 3));
    return hint;
}

QSize autoFitCheckBox::minimumSizeHint() const
{
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)
                        + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) * 3 + indicator,
                 QCheckBox::minimumSizeHint().height());
}

void autoFitCheckBox::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Refit();
}

bool autoFitCheckBox::AdoptText()
{
    // Someone set the text directly: that is the new full text.
    if (text() == m_shown)
        return false;
    m_fullText = text();
    return true;
}

void autoFitCheckBox::Refit()
{
    if (AdoptText())
        updateGeometry();
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)
                        + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    const QString shown = Fit(this, m_fullText, qMax(0, width() - indicator - 2));
    m_shown = shown;
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}
