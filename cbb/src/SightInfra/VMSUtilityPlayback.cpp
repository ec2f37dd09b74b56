#include "SightInfra/VMSUtility.h"

#include <algorithm>

int VMSUtility::getDefaultWndSplit(int count, int max)
{
    const int want = std::max(1, std::min(count, max > 0 ? max : count));
    for (int cells : {1, 4, 9, 16, 25, 36, 64})
        if (cells >= want)
            return cells;
    return 64;
}
