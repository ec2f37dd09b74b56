#pragma once

// The record search that prefers the sub stream: the sub stream's files of the day, and main
// stream files only where the sub stream has nothing.

#include <functional>
#include <utility>
#include <vector>

class CKelFileDescList;
class IKelFSSearchParam;

namespace SubStreamFirst {

// Seconds of the day [start, end], 0..86400.
using Interval = std::pair<int, int>;

// One engine record search with the parameter as it stands (its stream type set by the caller).
using SearchFn = std::function<int(IKelFSSearchParam* param, CKelFileDescList* out)>;

// Time-ordered merged intervals of a file list: a file that began the day before counts from 0;
// files without both times are skipped.
std::vector<Interval> FileIntervals(const CKelFileDescList& files);
// The uncovered spans of the day between merged intervals (from 0 and up to 86400).
std::vector<Interval> Gaps(const std::vector<Interval>& covered);
// The parts of the gaps that the other intervals cover, longer than zero, in time order.
std::vector<Interval> Pieces(const std::vector<Interval>& gaps, const std::vector<Interval>& other);

// Searches sub then main stream with param and fills out (emptied first). The parameter's start
// and end lie within one day; its stream type and times are changed on the way. Result: the code
// of the stream that alone had files, else 0; -1 without a start time.
int Search(const SearchFn& search, IKelFSSearchParam* param, CKelFileDescList* out);

} // namespace SubStreamFirst
