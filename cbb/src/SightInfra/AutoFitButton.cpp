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

QSize autoFitPushButton::sizeHint() const
{
    // What the style asks for the whole text, so that Refit leaves it whole.
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const int iconWidth = (!icon().isNull()) ? iconSize().width() + 4 : 0;
    const QSize content(fontMetrics().horizontalAdvance(m_fullText) + iconWidth + 2,
                        qMax(fontMetrics().height(), icon().isNull() ? 0 : iconSize().height()));
    const QSize full = style()->sizeFromContents(QStyle::CT_PushButton, &opt, content, this);
    const QSize base = QPushButton::sizeHint();
    return QSize(qMax(full.width(), base.width()), base.height());
}

QSize autoFitPushButton::minimumSizeHint() const
{
    // Room for the icon and an ellipsis: the point of the button is to shrink.
    const int iconWidth = (m_withIcon && !icon().isNull()) ? iconSize().width() + 4 : 0;
    const int frame = style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this) * 2 + 4;
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) * 3 + frame + iconWidth,
                 QPushButton::minimumSizeHint().height());
}

void autoFitPushButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Refit();
}

void autoFitPushButton::AdoptText()
{
    // Someone set the text directly: that is the new full text.
    if (text() != m_shown)
        m_fullText = text();
}

void autoFitPushButton::Refit()
{
    AdoptText();
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    const int iconWidth = (m_withIcon && !icon().isNull()) ? iconSize().width() + 4 : 0;
    const QString shown = Fit(this, m_fullText, qMax(0, contents.width() - iconWidth - 2));
    m_shown = shown;
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
    updateGeometry();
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

void autoFitCheckBox::AdoptText()
{
    // Someone set the text directly: that is the new full text.
    if (text() != m_shown)
        m_fullText = text();
}

void autoFitCheckBox::Refit()
{
    AdoptText();
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)
                        + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    const QString shown = Fit(this, m_fullText, qMax(0, width() - indicator - 2));
    m_shown = shown;
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
    updateGeometry();
}
