#include "TimeCtrlInner.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int DaySeconds = 86400;

} // namespace

TimeCtrlInner::TimeCtrlInner(QWidget* parent)
    : QWidget(parent)
{
    SetZoomLevel(0);
}

int TimeCtrlInner::TickMinutes(int level)
{
    static const int minutes[] = {120, 60, 30, 10, 5, 1};
    if (level < 0 || level > 5)
        return -1;
    return minutes[level];
}

QString TimeCtrlInner::FormatSeconds(int seconds)
{
    int s = seconds % DaySeconds;
    if (s < 0)
        s += DaySeconds;
    return QString::asprintf("%02d:%02d:%02d", s / 3600, (s / 60) % 60, s % 60);
}

QString TimeCtrlInner::FormatMinutes(int minutes)
{
    if (minutes < 0)
        return QString();
    return QString::asprintf("%02d:%02d", minutes / 60, minutes % 60);
}

void TimeCtrlInner::SetZoomLevel(int level)
{
    const int tick = TickMinutes(level);
    if (tick < 0)
        return;
    m_zoomLevel = level;
    m_tickMinutes = tick;
    m_spanMinutes = 12 * tick;
    m_pageCount = 1440 / m_spanMinutes;
    m_labels.clear();
    for (int i = 0; i <= 12; ++i)
        m_labels << FormatMinutes(i * m_tickMinutes);
    update();
}

void TimeCtrlInner::SetPage(int page)
{
    m_page = page;
    m_labels.clear();
    for (int i = 0; i <= 12; ++i)
        m_labels << FormatMinutes(page * m_spanMinutes + i * m_tickMinutes);
    update();
}

void TimeCtrlInner::ClearSegments(bool resetPage)
{
    m_shown.clear();
    if (resetPage) {
        SetPage(0);
        emit sigTimeClear();
    }
}

void TimeCtrlInner::AddSegment(int start, int end, const QColor& color)
{
    m_shown.push_back(TimeSegment{start, end, color});
}

void TimeCtrlInner::ComputeScale(int rulerWidth, int* tickWidth, int* rightMargin)
{
    const int w = std::max(0, rulerWidth - 2 * LeftMargin);
    int tick = w / 12;
    const int r = w % 12;
    if (r > 6) {
        ++tick;
        *rightMargin = r + 16;
    } else {
        *rightMargin = r + 28;
    }
    *tickWidth = tick;
}

int TimeCtrlInner::ScaleWidth() const
{
    // Taken from the width rather than from the last paint, so that the cursor's mapping equals
    // the painted ticks even before the ruler was first painted or after a resize.
    int tick = 0;
    int margin = 0;
    ComputeScale(width(), &tick, &margin);
    return width() - margin - LeftMargin;
}

double TimeCtrlInner::HoverSeconds(int x) const
{
    const int tick = ScaleWidth() / 12;
    if (tick <= 0)
        return double(m_spanMinutes) * m_page * 60;
    // Whole-second products first, so that a tick boundary reads as its own second.
    return double(qint64(x - LeftMargin) * m_tickMinutes * 60) / tick + double(m_spanMinutes) * m_page * 60;
}

bool TimeCtrlInner::IsOnCurrentPage(int seconds) const
{
    return PageStart() <= seconds && seconds < PageEnd();
}

int TimeCtrlInner::SecondsToX(int seconds) const
{
    if (seconds < PageStart())
        return -1;
    if (seconds > PageEnd())
        return -2;
    return int(double(ScaleWidth()) * (seconds - PageStart()) / (m_spanMinutes * 60.0) + LeftMargin);
}

void TimeCtrlInner::mousePressEvent(QMouseEvent* e)
{
    emit sigTimeOffset(e->pos().x(), 1);
}

void TimeCtrlInner::mouseMoveEvent(QMouseEvent* e)
{
    const int x = std::clamp(e->pos().x(), LeftMargin, LeftMargin + std::max(0, ScaleWidth()));
    emit sigTimeTipShow(x, FormatSeconds(int(HoverSeconds(x))));
}

void TimeCtrlInner::leaveEvent(QEvent* e)
{
    emit sigTimeTipShow(-1, QString());
    QWidget::leaveEvent(e);
}

QRect TimeCtrlInner::MapToBar(int a, int b) const
{
    const int ps = PageStart();
    const int pe = PageEnd();
    if (!(a < b && b > ps && a < pe))
        return QRect();
    const int s = ScaleWidth();
    if (s <= 0)
        return QRect();
    const double t = m_spanMinutes * 60.0;
    const int ca = std::clamp(a, ps, pe);
    const int cb = std::clamp(b, ps, pe);
    const int left = std::clamp(int(std::floor((ca - ps) * double(s) / t + LeftMargin)), LeftMargin,
                                LeftMargin + s - 1);
    const int right = std::clamp(int(std::ceil((cb - ps) * double(s) / t + LeftMargin)), left + 1,
                                 LeftMargin + s);
    return QRect(left, StripTop, right - left, StripHeight);
}

void TimeCtrlInner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(QStringLiteral("#C9C9C9")), 1));

    ComputeScale(width(), &m_tickWidth, &m_rightMargin);
    const int scale = 12 * m_tickWidth;

    for (int i = 0; i <= 12; ++i) {
        const int x = LeftMargin + i * m_tickWidth;
        p.drawLine(x, 38, x, 28);
        if (i < m_labels.size())
            p.drawText(QRect(x - 30, 14, 60, 14), Qt::AlignCenter, m_labels.at(i));
        if (i == 12)
            break;
        if (m_zoomLevel == 3 || m_zoomLevel == 4) {
            for (int j = 1; j <= 4; ++j) {
                const int mx = x + j * m_tickWidth / 5;
                p.drawLine(mx, 38, mx, 33);
            }
        } else {
            for (int j = 1; j <= 5; ++j) {
                const int mx = x + j * m_tickWidth / 6;
                p.drawLine(mx, 38, mx, j == 3 ? 30 : 33);
            }
        }
    }
    p.setPen(QPen(QColor(QStringLiteral("#C9C9C9")), 2));
    p.drawLine(LeftMargin, 38, LeftMargin + scale, 38);

    const QRect strip(LeftMargin, StripTop, scale, StripHeight);
    p.fillRect(strip, m_barColor);

    // Merged priority intervals.
    std::vector<std::pair<int, int>> prio;
    for (const TimeSegment& s : m_shown)
        if (s.color == m_priorityColor && s.start < s.end)
            prio.emplace_back(s.start, s.end);
    std::sort(prio.begin(), prio.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& iv : prio) {
        if (!merged.empty() && iv.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, iv.second);
        else
            merged.push_back(iv);
    }

    for (const TimeSegment& s : m_shown) {
        if (s.color == m_priorityColor)
            continue;
        const QRect r = MapToBar(s.start, s.end);
        if (r.isValid())
            p.fillRect(r, s.color);
    }

    std::vector<char> covered(size_t(std::max(0, scale)), 0);
    for (const auto& iv : merged) {
        const QRect r = MapToBar(iv.first, iv.second);
        if (!r.isValid())
            continue;
        p.fillRect(r, m_priorityColor);
        const int from = std::max(0, r.left() - LeftMargin);
        const int to = std::min(scale, r.left() - LeftMargin + r.width());
        for (int c = from; c < to; ++c)
            covered[size_t(c)] = 1;
    }
    if (merged.empty())
        return;

    auto isCovered = [&](int x) {
        const int c = x - LeftMargin;
        return c < 0 || c >= scale || covered[size_t(c)];
    };
    auto paintPiece = [&](int a, int b, const QColor& color) {
        const QRect r = MapToBar(a, b);
        if (!r.isValid())
            return;
        const int left = r.left();
        const int right = r.left() + r.width();
        bool filled = false;
        int x = left;
        while (x < right) {
            if (isCovered(x)) {
                ++x;
                continue;
            }
            int run = x;
            while (run < right && !isCovered(run))
                ++run;
            p.fillRect(QRect(x, StripTop, run - x, StripHeight), color);
            filled = true;
            x = run;
        }
        if (filled)
            return;
        // Wholly hidden under priority pixels: a marker column beside it, on the side away from
        // the priority interval next to it.
        const int mid = (left + right) / 2;
        bool endsBefore = false;
        bool startsAfter = false;
        for (const auto& iv : merged) {
            endsBefore = endsBefore || iv.second <= a;
            startsAfter = startsAfter || iv.first >= b;
        }
        const int order[2] = {(!endsBefore || startsAfter) ? mid - 1 : mid + 1,
                              (!endsBefore || startsAfter) ? mid + 1 : mid - 1};
        for (int cand : order) {
            if (cand >= LeftMargin && cand <= LeftMargin + scale - 1 && !isCovered(cand)) {
                p.fillRect(QRect(cand, StripTop, 1, StripHeight), color);
                return;
            }
        }
    };

    for (const TimeSegment& s : m_shown) {
        if (s.color == m_priorityColor)
            continue;
        const int e = s.end;
        int m = s.start;
        for (const auto& iv : merged) {
            if (m >= iv.second)
                continue;
            if (iv.first >= e)
                break;
            if (m < iv.first)
                paintPiece(m, std::min(e, iv.first), s.color);
            m = std::max(m, iv.second);
            if (m >= e)
                break;
        }
        if (m < e)
            paintPiece(m, e, s.color);
    }
}
