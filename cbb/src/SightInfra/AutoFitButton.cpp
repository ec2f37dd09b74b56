#include "SightInfra/AutoFitButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Both buttons keep their full text and the text shown (the full one, elided).

// A text set directly (QAbstractButton::setText, or a form's "text" property) since the last
// fit becomes the new full text; true when it did, so the size hint changed.
bool AdoptText(const QAbstractButton* b, QString& full, const QString& shown)
{
    if (b->text() == shown)
        return false;
    full = b->text();
    return true;
}

// Shows the full text elided to room, with the full text as tool tip when it does not fit.
void ShowFitted(QAbstractButton* b, const QString& full, QString& shown, int room)
{
    shown = b->fontMetrics().elidedText(full, Qt::ElideRight, qMax(0, room));
    b->setText(shown);
    b->setToolTip(shown == full ? QString() : full);
}

void SetFull(QAbstractButton* b, QString& full, QString& shown, const QString& text)
{
    full = text;
    shown = text;
    b->setText(text);
    b->updateGeometry();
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
    SetFull(this, m_fullText, m_shown, text);
    Refit();
}

void autoFitPushButton::SetFulltextWithIcon(bool withIcon)
{
    m_withIcon = withIcon;
    Refit();
}

void autoFitPushButton::SetIconOnly(bool iconOnly)
{
    if (m_iconOnly == iconOnly)
        return;
    m_iconOnly = iconOnly;
    updateGeometry();
    Refit();
}

void autoFitPushButton::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    Refit();
}

// What the style adds around the contents of the button (frame, padding, margins). Measured
// around wide contents: a style sheet's min-width widens narrow contents, which is no room the
// text loses.
int autoFitPushButton::Overhead() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    constexpr int Wide = 4096;
    const QSize contents(Wide, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_PushButton, &opt, contents, this).width() - Wide;
}

int autoFitPushButton::IconRoom() const
{
    return icon().isNull() ? 0 : iconSize().width() + 4;
}

QSize autoFitPushButton::sizeHint() const
{
    if (m_iconOnly && !icon().isNull())
        return QSize(Overhead() + iconSize().width() + 4, QPushButton::sizeHint().height());
    return FullSizeHint();
}

QSize autoFitPushButton::FullSizeHint() const
{
    // Wide enough that Refit leaves the whole text, and independent of the text shown, so that
    // eliding never changes the hint (which would make the layout and Refit chase each other).
    const int full = Overhead() + IconRoom() + fontMetrics().horizontalAdvance(m_fullText) + 8;
    return QSize(full, QPushButton::sizeHint().height());
}

QSize autoFitPushButton::minimumSizeHint() const
{
    if (m_iconOnly && !icon().isNull())
        return sizeHint();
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

void autoFitPushButton::Refit()
{
    if (AdoptText(this, m_fullText, m_shown))
        updateGeometry();
    if (m_iconOnly && !icon().isNull()) {
        m_shown.clear();
        setText(m_shown);
        setToolTip(m_fullText);
        return;
    }
    const int iconRoom = m_withIcon ? IconRoom() : 0;
    ShowFitted(this, m_fullText, m_shown, width() - Overhead() - iconRoom - 2);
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
    SetFull(this, m_fullText, m_shown, text);
    Refit();
}

void autoFitCheckBox::resizeEvent(QResizeEvent* event)
{
    QCheckBox::resizeEvent(event);
    Refit();
}

int autoFitCheckBox::IndicatorRoom() const
{
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this)
         + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
}

QSize autoFitCheckBox::sizeHint() const
{
    // As for the push button: from the full text only, never from the text shown.
    return QSize(IndicatorRoom() + fontMetrics().horizontalAdvance(m_fullText) + 6, QCheckBox::sizeHint().height());
}

QSize autoFitCheckBox::minimumSizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) * 3 + IndicatorRoom(),
                 QCheckBox::minimumSizeHint().height());
}

void autoFitCheckBox::changeEvent(QEvent* event)
{
    QCheckBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Refit();
}

void autoFitCheckBox::Refit()
{
    if (AdoptText(this, m_fullText, m_shown))
        updateGeometry();
    ShowFitted(this, m_fullText, m_shown, width() - IndicatorRoom() - 2);
}

autoFitLabel::autoFitLabel(QWidget* parent)
    : QLabel(parent)
{
}

autoFitLabel::~autoFitLabel() = default;

void autoFitLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elide = mode;
    update();
}

QString autoFitLabel::shownText() const
{
    return fontMetrics().elidedText(text(), m_elide, qMax(0, contentsRect().width()));
}

QSize autoFitLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    return QSize(qMin(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("...")) * 2), hint.height());
}

void autoFitLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

void autoFitLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    const QString shown = shownText();
    setToolTip(shown == text() ? QString() : text());
}

autoCutLabel::autoCutLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(false);
}

autoCutLabel::~autoCutLabel() = default;

void autoCutLabel::setElidedText(const QString& text)
{
    m_fullText = text;
    m_cut = false;
    Refresh();
}

void autoCutLabel::setAutoCutText(const QString& text)
{
    m_fullText = text;
    m_cut = true;
    Refresh();
}

QStringList autoCutLabel::CutLines() const
{
    const QFontMetrics fm(font());
    const int w = qMax(1, width());
    QStringList lines;
    QString line;
    for (const QChar c : m_fullText) {
        if (!line.isEmpty() && fm.horizontalAdvance(line + c) > w) {
            lines << line;
            line.clear();
        }
        line += c;
    }
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

int autoCutLabel::textNeedHeight() const
{
    return CutLines().size() * QFontMetrics(font()).lineSpacing();
}

void autoCutLabel::Refresh()
{
    if (m_cut)
        QLabel::setText(CutLines().join(QLatin1Char('\n')));
    else
        QLabel::setText(QFontMetrics(font()).elidedText(m_fullText, Qt::ElideRight, qMax(1, width())));
}

void autoCutLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Refresh();
}
