// The classic playback page's smart playback: hit periods from the smart search's per-second
// flags, the focus map, and the play speed inside and outside the hits.
#include "PagePlayback.h"

#include "CDisplayManager.h"

#include <SightInfra/TimeBar2.h>

#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDay = 86400;

int secondOfDay(const CKelTime& t)
{
    return (t.GetHour() * 60 + t.GetMinute()) * 60 + t.GetSecond();
}

int level(int speed)
{
    return speed > 0 ? int(std::lround(std::log2(double(speed)))) : 0;
}

} // namespace

void PagePlayback::BuildSmartHitMap(const unsigned char* hitFlags)
{
    if (hitFlags) {
        m_hitPeriods.clear();
        for (int s = 0; s < kDay; ++s) {
            if (!hitFlags[s])
                continue;
            int e = s;
            while (e + 1 < kDay && hitFlags[e + 1])
                ++e;
            m_hitPeriods.append({s, e});
            s = e;
        }
        for (const auto& [a, b] : qAsConst(m_hitPeriods))
            m_timebar->AddTime(0, a, b, m_colorIntelligent);
        m_timebar->CropSmartPeroid(0, m_colorIntelligent);
        m_timebar->Update();
    }
    RebuildHitMap();
}

void PagePlayback::RebuildHitMap()
{
    m_hitMap = QByteArray(kDay, '\0');
    // A widened period is cut at the day's ends: a hit at 00:00:00 is focus from the first second.
    for (const auto& [a, b] : qAsConst(m_hitPeriods)) {
        const int from = std::max(0, a - m_smart.advance);
        const int to = std::min(kDay - 1, b + m_smart.delay);
        for (int s = from; s <= to; ++s)
            m_hitMap[s] = 1;
    }
}

bool PagePlayback::NextSmartHit(const CKelTime& playTime, CKelTime* out) const
{
    if (m_hitMap.size() != kDay)
        return false;
    for (int s = std::max(0, secondOfDay(playTime)); s < kDay; ++s) {
        if (!m_hitMap[s])
            continue;
        if (out) {
            *out = playTime;
            out->SetHour(s / 3600);
            out->SetMinute(s % 3600 / 60);
            out->SetSecond(s % 60);
            out->SetMS(0);
        }
        return true;
    }
    return false;
}

void PagePlayback::ApplySmartPlayback(const CKelTime* playTime)
{
    if (m_searchKind != 2 || m_smartKind < 0 || m_hitPeriods.isEmpty() || !playTime || m_hitMap.size() != kDay
        || !m_display)
        return;
    const int s = secondOfDay(*playTime);
    if (s > kDay - 1)
        return;
    const bool in = m_hitMap.at(s) != char(0);
    const int window = m_display->GetSelectedWindow();
    if (m_smart.skipNonFocus) {
        if (m_display->GetSpeedLevel(window) != level(m_smart.focusSpeed)) {
            m_display->SetSpeed(window, level(m_smart.focusSpeed));
            m_speed->setText(QStringLiteral("x%1").arg(m_smart.focusSpeed));
        }
        const int ahead = s + m_smart.focusSpeed;
        if (!in || (ahead < kDay && !m_hitMap[ahead])) {
            CKelTime next;
            if (NextSmartHit(*playTime, &next))
                m_display->RequestSmartSeek(window, next);
        }
        return;
    }
    const int wanted = in ? m_smart.focusSpeed : m_smart.nonFocusSpeed;
    if (level(wanted) == m_display->GetSpeedLevel(window))
        return;
    m_display->SetSpeed(window, level(wanted));
    m_speed->setText(QStringLiteral("x%1").arg(wanted));
}

bool PagePlayback::IsPastLastHit(const CKelTime* playTime) const
{
    if (m_searchKind != 2 || m_smartKind < 0 || m_hitPeriods.isEmpty() || !playTime || !m_smart.skipNonFocus)
        return false;
    return secondOfDay(*playTime) >= m_hitPeriods.last().second;
}
