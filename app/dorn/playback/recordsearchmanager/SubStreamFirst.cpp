/*
 * Searches one day's records twice, sub stream first and main stream second, and when both have
 * files works out in whole seconds of the day where main can fill the holes that sub leaves.
 * Search turns the sub list into merged intervals, inverts them into gaps and cuts these against
 * the main intervals; the resulting pieces are searched again on the main stream and merged with
 * the sub files. No state survives a call, but the caller's parameter comes back with other times
 * and another stream type.
 */
#include "SubStreamFirst.h"

#include "core/DornLogging.h"

#include <KelFSBase/KelFSBase.h>

#include <algorithm>
#include <deque>

namespace SubStreamFirst {

namespace {

constexpr int DaySeconds = 86400;

int SecondOfDay(const CKelTime& t)
{
    return t.GetHour() * 3600 + t.GetMinute() * 60 + t.GetSecond();
}

bool SameDay(const CKelTime& a, const CKelTime& b)
{
    return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() && a.GetDay() == b.GetDay();
}

// Midnight of t's day plus second seconds; 86400 is the next midnight.
CKelTime DayAt(const CKelTime& t, int second)
{
    CKelTime out = t;
    out.SetHour(0);
    out.SetMinute(0);
    out.SetSecond(0);
    out.SetMS(0);
    out.Add(int64_t(second) * 1000);
    return out;
}

} // namespace

std::vector<Interval> FileIntervals(const CKelFileDescList& files)
{
    std::vector<Interval> out;
    for (int i = 0; i < files.GetCount(); ++i) {
        const CKelFileDesc* f = files.GetAt(i);
        if (!f || f->GetTimeS().IsEmpty() || f->GetTimeE().IsEmpty())
            continue;
        // A file from 23:50:00 to 00:10:00 gives 0..600.
        const int start = SameDay(f->GetTimeS(), f->GetTimeE()) ? SecondOfDay(f->GetTimeS()) : 0;
        const int end = SecondOfDay(f->GetTimeE());
        // The comparison is with the last interval alone, so the list has to come in start order.
        // Touching files join: 0..600 and 600..900 give 0..900. The max keeps a short file inside
        // a longer one from cutting it back.
        if (!out.empty() && start <= out.back().second)
            out.back().second = std::max(out.back().second, end);
        else
            out.emplace_back(start, end);
    }
    return out;
}

std::vector<Interval> Gaps(const std::vector<Interval>& covered)
{
    std::vector<Interval> c = covered;
    std::vector<Interval> gaps;
    // No coverage gives no gaps, not one gap of the whole day.
    if (c.empty())
        return gaps;
    // The empty interval at 0 lets the loop produce the span before the first file too: 3600..7200
    // gives 0..3600 and 7200..86400.
    if (c.front().first > 0)
        c.insert(c.begin(), Interval(0, 0));
    for (size_t k = 0; k + 1 < c.size(); ++k)
        gaps.emplace_back(c[k].second, c[k + 1].first);
    if (c.back().second != DaySeconds)
        gaps.emplace_back(c.back().second, DaySeconds);
    return gaps;
}

std::vector<Interval> Pieces(const std::vector<Interval>& gaps, const std::vector<Interval>& other)
{
    std::vector<Interval> out;
    for (const Interval& g : gaps) {
        for (const Interval& o : other) {
            // Gap 0..3600 against 1800..5400 gives 1800..3600; spans that merely touch give e == s
            // and drop out.
            const int s = std::max(g.first, o.first), e = std::min(g.second, o.second);
            if (e > s)
                out.emplace_back(s, e);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

int Search(const SearchFn& search, IKelFSSearchParam* param, CKelFileDescList* out)
{
    if (!param || !out || !search)
        return -1;
    out->RemoveAll();
    CKelFileDescList sub(true), main(true);
    param->SetStreamType(1);
    const int a = search(param, &sub);
    param->SetStreamType(0);
    const int b = search(param, &main);
    // When both lists are empty this branch answers as well, with main's code.
    if (sub.IsEmpty()) {
        *out = main;
        return b;
    }
    if (main.IsEmpty()) {
        *out = sub;
        return a;
    }
    const std::vector<Interval> pieces = Pieces(Gaps(FileIntervals(sub)), FileIntervals(main));
    if (param->GetTimeS().IsEmpty())
        return -1;
    // Copied here because the loop overwrites the parameter's start time.
    const CKelTime day = param->GetTimeS();

    std::deque<CKelFileDesc> found;
    for (const Interval& p : pieces) {
        if (p.first == p.second)
            continue;
        param->SetStreamType(0);
        const CKelTime s = DayAt(day, p.first), e = DayAt(day, p.second);
        param->SetTimeS(s);
        param->SetTimeE(e);
        qCDebug(lcDornPlayback, "--------->search timeS: %02d:%02d:%02d --- %02d:%02d:%02d", s.GetHour(), s.GetMinute(),
                s.GetSecond(), e.GetHour(), e.GetMinute(), e.GetSecond());
        CKelFileDescList part(true);
        // A failed search loses its own piece; the other pieces still go on.
        if (search(param, &part) != 0)
            continue;
        for (int i = 0; i < part.GetCount(); ++i) {
            CKelFileDesc f = *part.GetAt(i);
            // A file that crosses midnight is clipped to the day it ends on. Dropping the end's
            // milliseconds makes one that ends at 00:00:00.400 shrink to nothing, and it is left
            // out.
            if (!SameDay(f.GetTimeS(), f.GetTimeE())) {
                f.SetTimeS(DayAt(f.GetTimeE(), 0));
                CKelTime end = f.GetTimeE();
                end.SetMS(0);
                f.SetTimeE(end);
                if (f.GetTimeS() == f.GetTimeE())
                    continue;
            }
            found.push_back(f);
        }
    }

    int si = 0;
    while (!found.empty() && si < sub.GetCount()) {
        const CKelFileDesc& f = found.front();
        const CKelFileDesc& s = *sub.GetAt(si);
        if (CKelTime::Compare(f.GetTimeS(), s.GetTimeS()) <= 0 && CKelTime::Compare(f.GetTimeE(), s.GetTimeS()) < 0) {
            out->AddCopy(f);
            found.pop_front();
        } else {
            out->AddCopy(s);
            ++si;
        }
    }
    // The merge stops when one list runs out, so at most one of these two loops has files to add.
    for (const CKelFileDesc& f : found)
        out->AddCopy(f);
    for (; si < sub.GetCount(); ++si)
        out->AddCopy(*sub.GetAt(si));
    return 0;
}

} // namespace SubStreamFirst
