#include <SightInfra/CTimeLineWidget.h>

#include <SightCore/VMSDataREC.h>

int CTimeLineWidget::GetSchTimeList(unsigned day, IVMSDataSCH& schedule) const
{
    int added = 0;
    for (const Period& p : Periods()) {
        // Minutes a..b are the seconds [a * 60, (b + 1) * 60), so drawing the item again gives a..b.
        if (schedule.Add(int(day), p.first * 60, (p.last - p.first + 1) * 60))
            ++added;
    }
    return added;
}
