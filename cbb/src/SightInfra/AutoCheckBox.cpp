#include <SightInfra/AutoCheckBox.h>

#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

AutoCheckBox::AutoCheckBox(QWidget* parent) : QCheckBox(parent) {}

AutoCheckBox::AutoCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {}

int AutoCheckBox::TextWidth() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect r = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    return qMax(0, r.width());
}

QString AutoCheckBox::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, TextWidth());
}

QSize AutoCheckBox::minimumSizeHint() const
{
    // The indicator and a little of the text; the rest is elided.
    QSize s = QCheckBox::minimumSizeHint();
    s.setWidth(qMin(s.width(), style()->pixelMetric(QStyle::PM_IndicatorWidth) + fontMetrics().averageCharWidth() * 4));
    return s;
}

void AutoCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    p.drawControl(QStyle::CE_CheckBox, option);
}

void AutoCheckBox::resizeEvent(QResizeEvent* event)
{
    QCheckBox::resizeEvent(event);
    setToolTip(shownText() == text() ? QString() : text());
}
