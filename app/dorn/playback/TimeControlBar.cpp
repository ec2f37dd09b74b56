#include "TimeControlBar.h"

#include "TimeCtrlCursor.h"
#include "TimeCtrlInner.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr int Left = TimeCtrlInner::LeftMargin;
}

TimeControlBar::TimeControlBar(QWidget* parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("font-size:12px;"));
    InitUi();
}

void TimeControlBar::InitUi()
{
    m_ruler = new TimeCtrlInner(this);
    m_ruler->setWindowFlags(m_ruler->windowFlags() | Qt::FramelessWindowHint);
    m_ruler->setAttribute(Qt::WA_StyledBackground, true);
    m_ruler->setMouseTracking(true);
    m_ruler->setFixedHeight(54);
    m_ruler->setStyleSheet(QStringLiteral("background:transparent;font-size:12px;"));
    m_ruler->SetZoomLevel(0);
    m_ruler->SetPage(0);

    auto button = [this](const char* name, const char* tip) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(16, 16);
        b->setToolTip(tr(tip));
        return b;
    };
    m_zoomIn = button("btnZoomIn", "K10524_Zoom In");
    m_zoomOut = button("btnZoomOut", "K10525_Zoom Out");
    m_prevPage = button("btnPrevInterval", "K10507_PreviousPeriod");
    m_nextPage = button("btnNxtInterval", "K10508_NextPeriod");
    const QList<QPair<QPushButton*, const char*>> icons = {
        {m_zoomIn, "zoomin"}, {m_zoomOut, "zoomout"}, {m_prevPage, "prevperiod"}, {m_nextPage, "nextperiod"}};
    for (const auto& i : icons) {
        i.first->setIcon(QIcon(QStringLiteral(":res/default/image/playback/") + QLatin1String(i.second) + QStringLiteral(".png")));
        i.first->setIconSize(QSize(16, 16));
        i.first->setFlat(true);
    }

    m_cursor = new TimeCtrlCursor(this);
    m_timeLabel = new QLabel(QStringLiteral("00:00:00"), this);
    // 48 px holds the text in the fonts it was drawn for; wider digits get the room they need.
    QFont labelFont = m_timeLabel->font();
    labelFont.setPixelSize(12);
    m_timeLabel->setFixedWidth(std::max(48, QFontMetrics(labelFont).horizontalAdvance(QStringLiteral("00:00:00")) + 4));
    m_timeLabel->setAlignment(Qt::AlignCenter);
    m_timeLabel->setStyleSheet(QStringLiteral("font-size:12px; color:#F7B817;"));

    m_cursor->move(Left, 26);
    m_timeLabel->move(Left - m_timeLabel->width() / 2, 54);

    connect(m_zoomIn, &QPushButton::clicked, this, [this] { Zoom(1); });
    connect(m_zoomOut, &QPushButton::clicked, this, [this] { Zoom(2); });
    connect(m_prevPage, &QPushButton::clicked, this, &TimeControlBar::ShowPrevPage);
    connect(m_nextPage, &QPushButton::clicked, this, &TimeControlBar::ShowNextPage);
    connect(m_cursor, &TimeCtrlCursor::sigTimeOffset, this, &TimeControlBar::OnTimeOffset);
    connect(m_ruler, &TimeCtrlInner::sigTimeOffset, this, &TimeControlBar::OnTimeOffset);
    connect(m_ruler, &TimeCtrlInner::sigTimeClear, this, &TimeControlBar::OnTimeClear);
    connect(m_ruler, &TimeCtrlInner::sigTimeTipShow, this, &TimeControlBar::OnTimeTipShow);
}

void TimeControlBar::AddSegments(int key, const TimeSegments& segs)
{
    m_segments[key] += segs;
    for (const TimeSegment& s : segs)
        m_ruler->AddSegment(s.start, s.end, s.color);
}

void TimeControlBar::RemoveSegmentsByColor(int key, const QColor& color)
{
    m_ruler->SetPriorityColor(color);
    auto it = m_segments.find(key);
    if (it == m_segments.end())
        return;
    TimeSegments& segs = it.value();
    segs.erase(std::remove_if(segs.begin(), segs.end(), [&](const TimeSegment& s) { return s.color == color; }),
               segs.end());
    m_ruler->ClearSegments(false);
    for (const TimeSegment& s : segs)
        m_ruler->AddSegment(s.start, s.end, s.color);
}

void TimeControlBar::RemoveChannel(int key)
{
    if (key == -1) {
        m_segments.clear();
        m_ruler->ClearSegments(true);
        return;
    }
    if (m_segments.remove(key) > 0 && key == m_currentKey)
        m_ruler->ClearSegments(true);
}

void TimeControlBar::SetCurrentChannel(int key, int seconds)
{
    if (key == m_currentKey)
        return;
    m_currentKey = key;
    m_ruler->ClearSegments(true);
    if (!m_segments.contains(key)) {
        m_currentKey = -1;
        return;
    }
    SetCursorTime(key, seconds);
    m_ruler->update();
}

void TimeControlBar::SetCursorTime(int key, int seconds)
{
    if (key != m_currentKey || seconds < 0 || seconds > 86400)
        return;
    m_time = seconds;
    if (m_cursor->IsDragging())
        return;
    if (m_pageOffset != 0) {
        if (m_ruler->IsOnCurrentPage(seconds)) {
            m_pageOffset = 0;
            UpdateCursor(true);
        } else {
            UpdateCursor(false);
        }
        return;
    }
    UpdateCursor(true);
}

void TimeControlBar::Refresh()
{
    m_ruler->ClearSegments(false);
    m_ruler->update();
    auto it = m_segments.constFind(m_currentKey);
    if (it == m_segments.constEnd())
        return;
    for (const TimeSegment& s : it.value())
        m_ruler->AddSegment(s.start, s.end, s.color);
    m_ruler->update();
}

void TimeControlBar::SetBarColor(const QColor& color)
{
    m_ruler->SetBarColor(color);
}

void TimeControlBar::Zoom(int direction)
{
    int level = m_ruler->ZoomLevel();
    if (direction == 1)
        ++level;
    else if (direction == 2)
        --level;
    else
        return;
    if (level < 0 || level > 5)
        return;
    m_pageOffset = 0;
    m_ruler->SetZoomLevel(level);
    Refresh();
    UpdateCursor(true);
}

bool TimeControlBar::AddSegment(int key, int start, int end, const QColor& color)
{
    if (end < start || start < 0 || end > 86400)
        return false;
    m_segments[key].push_back(TimeSegment{start, end, color});
    return true;
}

void TimeControlBar::ClipSegmentsByColor(int key, const QColor& color)
{
    if (key == -1)
        key = m_currentKey;
    auto it = m_segments.find(key);
    if (it == m_segments.end())
        return;
    TimeSegments taken;
    TimeSegments rest;
    for (const TimeSegment& s : it.value())
        (s.color == color ? taken : rest).push_back(s);
    std::sort(rest.begin(), rest.end(), [](const TimeSegment& a, const TimeSegment& b) { return a.start < b.start; });
    QVector<QPair<int, int>> intervals;
    for (const TimeSegment& s : rest) {
        if (!intervals.isEmpty() && s.start <= intervals.last().second)
            intervals.last().second = std::max(intervals.last().second, s.end);
        else
            intervals.push_back({s.start, s.end});
    }
    for (const TimeSegment& t : taken)
        for (const auto& iv : intervals) {
            const int a = std::max(t.start, iv.first);
            const int b = std::min(t.end, iv.second);
            if (a < b)
                rest.push_back(TimeSegment{a, b, t.color});
        }
    it.value() = rest;
}

void TimeControlBar::UpdateCursor(bool show)
{
    m_cursor->setVisible(show);
    m_timeLabel->setVisible(show);
    m_timeLabel->setText(TimeCtrlInner::FormatSeconds(m_time));
    const int span = m_ruler->SpanMinutes() * 60;
    int page = -1;
    for (int i = 0; i < m_ruler->PageCount(); ++i)
        if (i * span <= m_time && m_time <= (i + 1) * span) {
            page = i;
            break;
        }
    if (page < 0)
        return;
    const int x = int(double(m_ruler->ScaleWidth()) * (m_time - page * span) / span + Left);
    if (show)
        m_ruler->SetPage(page);
    MoveCursorTo(x);
}

void TimeControlBar::MoveCursorTo(int x)
{
    x = std::clamp(x, Left, Left + std::max(0, m_ruler->ScaleWidth()));
    m_cursor->move(x, m_cursor->y());
    m_timeLabel->move(x - m_timeLabel->width() / 2, m_timeLabel->y());
}

int TimeControlBar::XToSeconds(int x) const
{
    const int s = m_ruler->ScaleWidth();
    if (s <= 0)
        return 0;
    // In integers: the exact second under x, without a float rounding it down by one.
    const qint64 span = qint64(m_ruler->SpanMinutes()) * 60;
    return int(qint64(x - Left) * span / s + m_ruler->Page() * span);
}

void TimeControlBar::OnTimeOffset(int x, int role)
{
    if (role == 0)
        x = mapFromGlobal(QPoint(x, 0)).x();
    if (role == 0 || role == 1)
        x = std::clamp(x, Left, Left + std::max(0, m_ruler->ScaleWidth()));
    m_pageOffset = 0;
    m_time = XToSeconds(x);
    UpdateCursor(true);
    if (role == 0 || role == 1)
        NotifySelectTime();
}

void TimeControlBar::NotifySelectTime()
{
    m_timeLabel->setText(TimeCtrlInner::FormatSeconds(m_time));
    auto it = m_segments.constFind(m_currentKey);
    if (it == m_segments.constEnd())
        return;
    const bool inRecord = std::any_of(it.value().begin(), it.value().end(), [this](const TimeSegment& s) {
        return s.start <= m_time && m_time <= s.end;
    });
    emit sigSelectTime(m_time, inRecord);
}

void TimeControlBar::ShowNextPage()
{
    if (m_ruler->Page() >= m_ruler->PageCount() - 1)
        return;
    ++m_pageOffset;
    m_ruler->SetPage(m_ruler->Page() + 1);
    m_cursor->setVisible(m_pageOffset == 0);
    m_timeLabel->setVisible(m_pageOffset == 0);
}

void TimeControlBar::ShowPrevPage()
{
    if (m_ruler->Page() <= 0)
        return;
    --m_pageOffset;
    m_ruler->SetPage(m_ruler->Page() - 1);
    m_cursor->setVisible(m_pageOffset == 0);
    m_timeLabel->setVisible(m_pageOffset == 0);
}

void TimeControlBar::OnTimeClear()
{
    m_pageOffset = 0;
    m_time = 0;
    UpdateCursor(true);
    Refresh();
}

void TimeControlBar::OnTimeTipShow(int x, QString tip)
{
    if (x != -1)
        m_tipX = x;
    m_tipText = tip;
    update();
}

void TimeControlBar::resizeEvent(QResizeEvent* e)
{
    const int w = width();
    m_zoomOut->move(w - 44, 14);
    m_zoomIn->move(w - 22, 14);
    m_prevPage->move(w - 44, 38);
    m_nextPage->move(w - 22, 38);
    m_ruler->setFixedWidth(std::max(0, w - 44));
    QWidget::resizeEvent(e);
    SetCursorTime(m_currentKey, m_time);
}

void TimeControlBar::paintEvent(QPaintEvent* e)
{
    {
        QPainter p(this);
        p.setPen(QColor(Qt::red));
        p.drawText(QRect(m_tipX - 24, 0, 48, 14), Qt::AlignCenter, m_tipText);
    }
    QWidget::paintEvent(e);
}
