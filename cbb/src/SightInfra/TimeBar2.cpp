/*
 * Shows one day as a horizontal bar with coloured spans, a cursor and hour labels, beside a time
 * editor and a button. Data is kept per row, but only the row m_current is painted and hit by the
 * mouse. Times are whole seconds from 0 to 86399, and both ends of a span belong to it. BarRect
 * gives the area that painting and mouse input share, so SecondAt can turn a pixel back into the
 * time drawn there. The bar takes the space that the editor and the button leave.
 */
#include "SightInfra/TimeBar2.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimeEdit>

#include <algorithm>

namespace {

constexpr int kDay = 86400;
constexpr int kMargin = 10;
constexpr int kLabelHeight = 16;
constexpr int kEditWidth = 84;
constexpr int kSeekWidth = 56;

// The editor and the button keep the bar's own widths while their texts fit there, and grow to
// what the style asks (a style sheet's minimum width and padding) and the texts need otherwise.
int EditWidth(const QTimeEdit* edit)
{
    QStyleOptionSpinBox option;
    option.initFrom(edit);
    option.rect = QRect(0, 0, kEditWidth, std::max(edit->height(), 16));
    option.buttonSymbols = edit->buttonSymbols();
    option.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.frame = edit->hasFrame();
    // The style is asked how much of the nominal 84 pixels is left for text; the rest is frame and
    // buttons. A field of 60 means 24 are lost, so a text of 70 needs 70 + 4 + 24 = 98, while one
    // of 50 needs 78 and the width stays at 84.
    const int field = edit->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxEditField, edit).width();
    // The line editor keeps 2 pixels each side of its text.
    const int need = edit->fontMetrics().horizontalAdvance(edit->time().toString(edit->displayFormat())) + 4 + kEditWidth - field;
    return std::max({kEditWidth, edit->minimumWidth(), need});
}

int SeekWidth(const QPushButton* seek)
{
    QStyleOptionButton option;
    option.initFrom(seek);
    option.rect = QRect(0, 0, 200, std::max(seek->height(), 16));
    option.text = seek->text();
    // The 200 is only a width to measure with: contents of 184 mean a padding of 16, so a text of
    // 50 needs 66 pixels.
    const int padding = 200 - seek->style()->subElementRect(QStyle::SE_PushButtonContents, &option, seek).width();
    return std::max({kSeekWidth, seek->minimumWidth(), seek->fontMetrics().horizontalAdvance(seek->text()) + padding});
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

TimeBar2::TimeBar2(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QTimeEdit(this))
    , m_seek(new QPushButton(this))
{
    setObjectName(QStringLiteral("timebar"));
    setMinimumHeight(40);
    m_edit->setObjectName(QStringLiteral("timebar_edit"));
    m_edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_seek->setObjectName(QStringLiteral("timebar_seek"));
    m_seek->setText(tr("K3533_Play"));
    m_seek->setToolTip(tr("K3533_Play"));
    connect(m_seek, &QPushButton::clicked, this, [this] { emit signalSeekTimeBtnclicked(m_edit->time()); });
    PlaceEditors();
}

TimeBar2::~TimeBar2() = default;

TimeBar2::Row* TimeBar2::EnsureRow(int row)
{
    if (row < 0)
        return nullptr;
    // Rows are made on demand, with the gaps filled by empty ones. Growing can move the rows in
    // memory, so a pointer returned earlier must not be kept across another call.
    if (row >= m_rows.size())
        m_rows.resize(row + 1);
    return &m_rows[row];
}

bool TimeBar2::AddTime(int row, int startSecond, int endSecond, const QColor& color)
{
    if (row < 0)
        return false;
    startSecond = std::clamp(startSecond, 0, kDay - 1);
    endSecond = std::clamp(endSecond, 0, kDay - 1);
    // Equal ends are accepted and stand for a single second.
    if (endSecond < startSecond)
        return false;
    EnsureRow(row)->spans.append({startSecond, endSecond, color});
    update();
    return true;
}

void TimeBar2::ClearTime(int row, const QColor& color)
{
    auto clearRow = [&color](Row& r) {
        // An invalid colour clears the row whole, a valid one takes out only the spans of that
        // colour.
        if (!color.isValid()) {
            r.spans.clear();
            return;
        }
        r.spans.erase(std::remove_if(r.spans.begin(), r.spans.end(),
                                     [&color](const Span& s) { return s.color == color; }),
                      r.spans.end());
    };
    // A negative row means all rows; one beyond the end changes nothing.
    if (row < 0) {
        for (Row& r : m_rows)
            clearRow(r);
    } else if (row < m_rows.size()) {
        clearRow(m_rows[row]);
    }
    update();
}

void TimeBar2::CropSmartPeroid(int row, const QColor& smartColor)
{
    if (row < 0 || row >= m_rows.size())
        return;
    Row& r = m_rows[row];
    QVector<Span> others, smart;
    for (const Span& s : qAsConst(r.spans))
        (s.color == smartColor ? smart : others).append(s);
    QVector<Span> cropped;
    for (const Span& hit : qAsConst(smart)) {
        for (const Span& rec : qAsConst(others)) {
            // Keeps just the parts of a smart span that lie within other spans: 100..300 against
            // 0..150 and 200..400 leaves 100..150 and 200..300. A smart span that meets no other
            // disappears.
            const int a = std::max(hit.start, rec.start);
            const int b = std::min(hit.end, rec.end);
            if (a <= b)
                cropped.append({a, b, smartColor});
        }
    }
    // The cropped parts go last because paintEvent draws in list order, and they would be covered
    // otherwise.
    r.spans = others + cropped;
    update();
}

void TimeBar2::SetCurIndex(int row, int)
{
    if (row < 0)
        return;
    EnsureRow(row);
    m_current = row;
    // A row without a cursor holds -1, and the editor then keeps its time.
    const int cursor = m_rows[row].cursor;
    if (cursor >= 0)
        m_edit->setTime(QTime(0, 0).addSecs(cursor));
    update();
}

void TimeBar2::SetTime(int row, int second)
{
    Row* r = EnsureRow(row);
    if (!r)
        return;
    r->cursor = second < 0 ? -1 : std::min(second, kDay - 1);
    // While the editor has the focus its text is left alone, so a moving cursor does not overwrite
    // what the user is typing.
    if (row == m_current && r->cursor >= 0 && !m_edit->hasFocus())
        m_edit->setTime(QTime(0, 0).addSecs(r->cursor));
    update();
}

int TimeBar2::GetCurTime(int row) const
{
    // A negative row asks for the current one; a row that does not exist yet gives -1, as does a
    // row without a cursor.
    if (row < 0)
        row = m_current;
    return row < m_rows.size() ? m_rows[row].cursor : -1;
}

void TimeBar2::SetLabel(int row, const QString& text)
{
    if (Row* r = EnsureRow(row)) {
        r->label = text;
        update();
    }
}

QString TimeBar2::GetLabel(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].label : QString();
}

void TimeBar2::SetDefaultTimeColor(const QColor& color)
{
    if (color.isValid())
        m_defaultColor = color;
    update();
}

QVector<TimeBar2::Span> TimeBar2::Spans(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].spans : QVector<Span>();
}

QRect TimeBar2::BarRect() const
{
    // With a width of 800, an editor of 84 and a button of 56 the bar runs from 10 to 630, and
    // PlaceEditors puts the editor at 645.
    const int right = width() - kMargin - EditWidth(m_edit) - SeekWidth(m_seek) - 2 * kMargin;
    return QRect(QPoint(kMargin, kLabelHeight), QPoint(right, height() - 4));
}

int TimeBar2::SecondAt(int x) const
{
    const QRect bar = BarRect();
    // The distance between the edge pixels is used and not bar.width(), which is one more, so that
    // the last pixel stands for the end of the day.
    const int w = bar.right() - bar.left();
    if (w < 1 || x < bar.left() || x > bar.right())
        return -1;
    // On a bar from 10 to 630, x = 320 gives 310 * 86400 / 620 = 43200, which is noon. The right
    // edge would give 86400 and is held at 86399. The 64 bit product avoids an overflow on very
    // wide bars.
    return std::min(int(qint64(x - bar.left()) * kDay / w), kDay - 1);
}

void TimeBar2::mousePressEvent(QMouseEvent* event)
{
    const QRect bar = BarRect();
    if (event->button() != Qt::LeftButton || event->y() < bar.top() || event->y() > bar.bottom()) {
        event->ignore();
        return;
    }
    const int second = SecondAt(event->x());
    if (second < 0) {
        event->ignore();
        return;
    }
    // Tells the receiver whether the clicked second lies in a span of the current row; the signal
    // is sent in either case.
    bool inTime = false;
    if (m_current < m_rows.size())
        for (const Span& s : qAsConst(m_rows[m_current].spans))
            inTime = inTime || (second >= s.start && second <= s.end);
    event->accept();
    emit signalGetTime(second, inTime);
}

void TimeBar2::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceEditors();
}

void TimeBar2::PlaceEditors()
{
    // The height stays between 16 and 24: a bar 40 high gives 24, one 20 high gives 16.
    const int h = std::min(24, std::max(height() - 8, 16));
    const int y = std::max(0, (height() - h) / 2);
    const int editWidth = EditWidth(m_edit);
    const int seekWidth = SeekWidth(m_seek);
    const int editLeft = width() - kMargin - seekWidth - kMargin / 2 - editWidth;
    m_edit->setGeometry(editLeft, y, editWidth, h);
    m_seek->setGeometry(width() - kMargin - seekWidth, y, seekWidth, h);
}

void TimeBar2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect bar = BarRect();
    const int w = bar.right() - bar.left();
    if (w < 1 || bar.height() < 1)
        return;
    p.fillRect(bar, m_defaultColor);
    // The inverse of SecondAt, with the same w, so the cursor appears where the user clicked, to
    // within rounding.
    auto xOf = [&bar, w](int second) { return bar.left() + int(qint64(second) * w / kDay); };
    if (m_current < m_rows.size()) {
        const Row& r = m_rows[m_current];
        for (const Span& s : r.spans) {
            const int l = xOf(s.start);
            // Short spans would vanish otherwise: on 620 pixels one pixel covers about 139
            // seconds. Since QRect includes both corners, a span is at least two pixels wide.
            const int rr = std::max(xOf(s.end), l + 1);
            p.fillRect(QRect(QPoint(l, bar.top()), QPoint(rr, bar.bottom())), s.color);
        }
    }
    // Hour ticks and labels every two hours (every four on a short bar).
    const int every = w >= 480 ? 2 : 4;
    p.setPen(QColor(0xB0, 0xB0, 0xB0));
    QFont f = font();
    f.setPointSize(7);
    p.setFont(f);
    for (int h = 0; h <= 24; h += every) {
        const int x = xOf(std::min(h * 3600, kDay));
        p.drawLine(x, bar.top(), x, bar.top() + 3);
        const QString text = twoDigits(h) + QStringLiteral(":00");
        const int tw = p.fontMetrics().horizontalAdvance(text);
        // Labels are centred on their tick but pushed inwards at the ends, so that 00:00 and 24:00
        // are not cut off or drawn into the editor.
        const int tx = std::clamp(x - tw / 2, 0, std::max(0, bar.right() - tw));
        p.drawText(QRect(tx, 0, tw + 2, kLabelHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    if (m_current < m_rows.size()) {
        const Row& r = m_rows[m_current];
        if (!r.label.isEmpty())
            p.drawText(QRect(bar.left() + 4, bar.top(), w - 8, bar.height()), Qt::AlignRight | Qt::AlignVCenter,
                       r.label);
        // Drawn last so that no span hides it; a cursor of -1 draws nothing.
        if (r.cursor >= 0) {
            const int x = xOf(r.cursor);
            p.setPen(QColor(0xFF, 0xFF, 0xFF));
            p.drawLine(x, bar.top() - 2, x, bar.bottom());
        }
    }
}
