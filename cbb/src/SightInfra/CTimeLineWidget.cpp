/*
 * Shows one day as a bar of minutes and lets the user mark or erase periods with the mouse.
 * m_marks holds one bit per minute, and Periods derives the runs of set bits that painting, the
 * popup and the overlap check work from. A drag writes through Mark; a click on a marked period
 * opens CTimeSettingWidget, whose Confirm hands the typed times back to ChangePeriod. SigChanged
 * follows these user edits only, not the calls that load marks from code.
 */
#include <SightInfra/CTimeLineWidget.h>

#include <SightInfra/MessageBox.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// Movement (pixels) under which a press and release count as a click.
constexpr int ClickSlop = 3;

} // namespace

CTimeLineWidget::CTimeLineWidget(QWidget* parent, QColor color) : QWidget(parent), m_color(color)
{
    setMouseTracking(false);
}

CTimeLineWidget::~CTimeLineWidget()
{
    // Deleting the popup here takes it out of the row's children before the QWidget base destroys
    // those, so it is not deleted twice. If it was never created, the pointer is null and nothing
    // happens.
    delete m_popup.data();
}

void CTimeLineWidget::SetTimeRecord(bool on)
{
    m_timeRecord = on;
    update();
}

void CTimeLineWidget::SetType(int type)
{
    m_type = type;
    // Type 1 ignores mouse presses, so a popup left open from another type is closed.
    if (m_type == 1)
        HideTimeSettingWidget();
}

void CTimeLineWidget::SetColor(QColor color)
{
    m_color = color;
    update();
}

void CTimeLineWidget::SetDisableColor(QColor color)
{
    m_disableColor = color;
    update();
}

// The cursor follows m_type as it stands at this call, so SetType has to come first.
void CTimeLineWidget::InitUI()
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(m_type == 1 ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

// Both ends are inclusive and are clamped to the day; a first above last changes nothing. It
// neither repaints nor signals, which is left to the callers.
void CTimeLineWidget::Mark(int first, int last, bool on)
{
    first = qBound(0, first, Minutes - 1);
    last = qBound(0, last, Minutes - 1);
    for (int m = first; m <= last; ++m)
        m_marks.set(size_t(m), on);
}

// Drops a reversed range or one that starts after the day's end, and cuts one that merely ends too
// late. There is no repaint here: after a series of calls, Draw shows them all at once.
void CTimeLineWidget::SetTimeColorList(unsigned firstMinute, unsigned lastMinute, bool on)
{
    const unsigned first = qMin(firstMinute, unsigned(Minutes - 1));
    const unsigned last = qMin(lastMinute, unsigned(Minutes - 1));
    if (firstMinute > lastMinute || firstMinute >= unsigned(Minutes))
        return;
    Mark(int(first), int(last), on);
}

void CTimeLineWidget::Draw()
{
    update();
}

void CTimeLineWidget::DrawAll(bool on)
{
    if (on)
        m_marks.set();
    else
        m_marks.reset();
    update();
}

// The mode is read while a drag is painted and again at its release, so it decides whether that
// drag sets or clears minutes.
void CTimeLineWidget::SetErase(bool erase)
{
    m_erase = erase;
}

void CTimeLineWidget::SetLock(bool lock)
{
    m_lock = lock;
    if (lock)
        HideTimeSettingWidget();
    update();
}

void CTimeLineWidget::HideTimeSettingWidget()
{
    if (m_popup && m_popup->isVisible())
        m_popup->hide();
}

// Returns the runs of set bits in ascending order, without overlaps, with last inclusive. Periods
// that touch come out as one: marks on 60..119 and 120..179 give the single period 60..179.
QVector<CTimeLineWidget::Period> CTimeLineWidget::Periods() const
{
    QVector<Period> out;
    int m = 0;
    while (m < Minutes) {
        if (!m_marks.test(size_t(m))) {
            ++m;
            continue;
        }
        Period p;
        p.first = m;
        while (m < Minutes && m_marks.test(size_t(m)))
            ++m;
        p.last = m - 1;
        out.append(p);
    }
    return out;
}

int CTimeLineWidget::MinuteAt(int x) const
{
    const int w = qMax(1, width());
    // With Minutes at 1440 and a width of 720, x = 100 gives minute 200. The clamp matters during
    // a drag, when x can lie left or right of the widget, and the 64-bit product cannot overflow.
    return qBound(0, int(qint64(x) * Minutes / w), Minutes - 1);
}

// Returns true only if the popup was shown for the period around this minute; the caller uses
// false to close an open one. The popup is created on first use and then reused.
bool CTimeLineWidget::OpenTimeSetting(int minute)
{
    if (!TakesEdits() || !IsMarked(minute))
        return false;
    for (const Period& p : Periods()) {
        if (minute >= p.first && minute <= p.last) {
            if (!m_popup)
                m_popup = new INFRA::CTimeSettingWidget(this);
            m_popup->ShowPeriod(p);
            return true;
        }
    }
    return false;
}

// Moves the period old to new times and returns an empty string, or returns the reason for
// refusing and changes nothing. endMinute is exclusive while Period::last is inclusive: 09:00 to
// 10:00 arrives as 540 and 600 and is stored as 540..599.
QString CTimeLineWidget::ChangePeriod(const Period& old, int startMinute, int endMinute)
{
    if (!TakesEdits())
        return tr("K3789_LockLine");
    // This also catches the -1 that ParseMinutes gives for unreadable text. endMinute may equal
    // Minutes, which is how 24:00 is accepted.
    if (startMinute < 0 || endMinute < 0 || startMinute >= endMinute || endMinute > Minutes)
        return tr("K4754_ErrMsgAboutTime");
    for (const Period& p : Periods()) {
        // The period being changed may overlap its own former range.
        if (p == old)
            continue;
        // Periods may touch but not share a minute. Next to 60..119, a start of 120 passes because
        // 120 <= 119 is false, while 119 is refused.
        if (startMinute <= p.last && endMinute - 1 >= p.first) {
            return tr("K3792_PeriodOverlap") + QStringLiteral(" ") +
                   INFRA::CTimeSettingWidget::MinutesText(p.first) + QStringLiteral("-") +
                   INFRA::CTimeSettingWidget::MinutesText(p.last + 1);
        }
    }
    // The old range is cleared first. In the other order, clearing would wipe the minutes that the
    // old and the new range have in common.
    Mark(old.first, old.last, false);
    Mark(startMinute, endMinute - 1, true);
    update();
    emit SigChanged();
    return QString();
}

void CTimeLineWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, QColor(244, 246, 249));
    const QColor mark = m_lock ? m_disableColor : m_color;
    const double perMinute = double(r.width()) / Minutes;
    for (const Period& period : Periods()) {
        const int x0 = int(period.first * perMinute);
        // last is inclusive, so the bar ends where the following minute begins. A period narrower
        // than a pixel is still drawn one pixel wide.
        const int x1 = int((period.last + 1) * perMinute);
        p.fillRect(QRect(x0, 0, qMax(1, x1 - x0), r.height()), mark);
    }
    // A drag in progress shows what it will do.
    if (m_dragging && m_pressMinute >= 0) {
        // A drag can run to the left, so the ends are sorted first.
        const int a = qMin(m_pressMinute, m_dragMinute), b = qMax(m_pressMinute, m_dragMinute);
        QColor preview = m_erase ? QColor(255, 255, 255, 160) : m_color.lighter(115);
        p.fillRect(QRect(int(a * perMinute), 0, qMax(1, int((b + 1 - a) * perMinute)), r.height()), preview);
    }
    p.setPen(QColor(210, 214, 222));
    // Hour ticks stand at every hour with m_timeRecord set, otherwise at every second hour.
    const int step = m_timeRecord ? 1 : 2;
    for (int h = step; h < 24; h += step) {
        const int x = int(h * 60 * perMinute);
        p.drawLine(x, r.height() * 2 / 3, x, r.height());
    }
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

void CTimeLineWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_type == 1) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressMinute = MinuteAt(event->pos().x());
    m_dragMinute = m_pressMinute;
    // Kept in pixels beside the minute because ClickSlop is a distance in pixels; on a narrow row
    // one pixel covers several minutes.
    m_pressX = event->pos().x();
    m_dragging = false;
}

void CTimeLineWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A press is held until its release clears m_pressMinute.
    if (m_pressMinute < 0)
        return;
    if (!m_dragging && qAbs(event->pos().x() - m_pressX) < ClickSlop)
        return;
    if (!TakesEdits())
        return;
    m_dragging = true;
    m_dragMinute = MinuteAt(event->pos().x());
    update();
}

void CTimeLineWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_pressMinute < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int press = m_pressMinute;
    // Ends the press on both paths below; -1 makes later moves do nothing until the next press.
    m_pressMinute = -1;
    // A release away from the press is a drag even when no move was reported.
    if (m_dragging || qAbs(event->pos().x() - m_pressX) >= ClickSlop) {
        m_dragging = false;
        const int end = MinuteAt(event->pos().x());
        // Asked again here because a release without a reported move has not passed the check in
        // mouseMoveEvent, and the row may have stopped taking edits during the drag.
        if (TakesEdits()) {
            HideTimeSettingWidget();
            Mark(qMin(press, end), qMax(press, end), !m_erase);
            emit SigChanged();
        }
        update();
        return;
    }
    // A click outside the marked periods closes the popup.
    if (!OpenTimeSetting(press))
        HideTimeSettingWidget();
}

void CTimeLineWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    update();
}

void CTimeLineWidget::hideEvent(QHideEvent* event)
{
    // The popup is a window of its own, so Qt does not hide it together with the row.
    HideTimeSettingWidget();
    QWidget::hideEvent(event);
}

namespace INFRA {

CTimeSettingWidget::CTimeSettingWidget(CTimeLineWidget* row)
    : QWidget(row, Qt::Tool | Qt::FramelessWindowHint), m_row(row)
{
    setObjectName(QStringLiteral("TimeSettingWidget"));
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    // 24:00 is the end of the day, so the edits take hours up to 24.
    const QRegularExpression pattern(QStringLiteral("^([01]?\\d|2[0-4]):[0-5]\\d$"));
    m_start = new QLineEdit(this);
    m_end = new QLineEdit(this);
    for (QLineEdit* e : {m_start, m_end}) {
        e->setValidator(new QRegularExpressionValidator(pattern, e));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 16);
    }
    m_start->setObjectName(QStringLiteral("timeSettingStart"));
    m_end->setObjectName(QStringLiteral("timeSettingEnd"));
    m_ok = new QPushButton(tr("K0420_Confirm"), this);
    m_cancel = new QPushButton(tr("K0421_Cancel"), this);
    layout->addWidget(m_start);
    layout->addWidget(new QLabel(QStringLiteral("~"), this));
    layout->addWidget(m_end);
    layout->addWidget(m_ok);
    layout->addWidget(m_cancel);
    connect(m_ok, &QPushButton::clicked, this, &CTimeSettingWidget::Confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::hide);
}

// Turns "8:05" into 485, and gives -1 for text that does not match or for minutes above 59. Hours
// are not limited here: 99:00 gives 5940, which ChangePeriod refuses. The edits' validator is not
// enough alone, since it lets half-typed text such as "9:" stand when the button is clicked.
int CTimeSettingWidget::ParseMinutes(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return -1;
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
    if (min > 59)
        return -1;
    return h * 60 + min;
}

// Pads both parts to two digits: 485 gives "08:05" and 1440 gives "24:00".
QString CTimeSettingWidget::MinutesText(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void CTimeSettingWidget::ShowPeriod(const CTimeLineWidget::Period& period)
{
    m_period = period;
    m_start->setText(MinutesText(period.first));
    // The user sees the exclusive end: a period 540..599 reads 09:00 to 10:00, the form
    // ChangePeriod expects back.
    m_end->setText(MinutesText(period.last + 1));
    adjustSize();
    const QPoint below = m_row->mapToGlobal(QPoint(0, m_row->height()));
    // Lines the popup up with the left end of the period, using the same minute-to-pixel ratio as
    // the row.
    const int x = below.x() + int(qint64(period.first) * m_row->width() / CTimeLineWidget::Minutes);
    move(x, below.y() + 2);
    show();
    m_start->setFocus();
}

bool CTimeSettingWidget::Confirm()
{
    const int start = ParseMinutes(m_start->text());
    const int end = ParseMinutes(m_end->text());
    const QString refusal = m_row->ChangePeriod(m_period, start, end);
    // After a refusal the popup stays open with the typed text, so it can be corrected.
    if (!refusal.isEmpty()) {
        INFRA::MessageBox::Warning(this, tr("K4705_Message"), refusal);
        return false;
    }
    hide();
    return true;
}

} // namespace INFRA
