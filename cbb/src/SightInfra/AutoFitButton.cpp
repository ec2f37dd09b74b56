#include "SightInfra/AutoFitButton.h"

#include <QFontMetrics>
#include <QStyle>

namespace {

// Width left for the text of a button of width total.
int TextRoom(const QWidget* w, int total, int iconWidth)
{
    const int frame = w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w) * 2 + 4;
    return qMax(0, total - frame - iconWidth);
}

QString Fit(const QWidget* w, const QString& text, int room)
{
    return w->fontMetrics().elidedText(text, Qt::ElideRight, room);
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

void autoFitPushButton::Refit()
{
    const int iconWidth = (m_withIcon && !icon().isNull()) ? iconSize().width() + 4 : 0;
    const QString shown = Fit(this, m_fullText, TextRoom(this, width(), iconWidth));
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
    Refit();
}

void autoFitCheckBox::resizeEvent(QResizeEvent* event)
{
    QCheckBox::resizeEvent(event);
    Refit();
}

void autoFitCheckBox::Refit()
{
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)
                        + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
    const QString shown = Fit(this, m_fullText, qMax(0, width() - indicator - 2));
    setText(shown);
    setToolTip(shown == m_fullText ? QString() : m_fullText);
}
