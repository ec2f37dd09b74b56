/*
 * Collects the days of a month that have recordings into a bit word, by one of two routes. Query
 * checks the channel and the URL and picks the route; DeviceDays takes a ready month mask, while
 * ServerDays searches files and builds the mask from their time spans. Both OR into word, so bits
 * the caller left there stay.
 */
#include "RecordDaysQuery.h"

#include <KelBase/CKelTime.h>
#include <KelCore/KelCore.h>
#include <KelFSBase/KelFSBase.h>
#include <KelNetCGI/KelNetCGI.h>

#include <QDate>
#include <QDateTime>

#include <cstdint>

namespace {

int DeviceDays(const RecordDaysQuery& q, int& word)
{
    KEL_CGI cgi = nullptr;
    int rc = KelCGIConfigCreate(&cgi, q.cgiUrl.GetBuffer());
    if (rc != 0)
        return rc;
    uint32_t days = 0;
    rc = KelCGIConfigGetRecordMonth(cgi, q.channelNumber - 1, q.stream, q.year, q.month, &days);
    KelCGIConfigDelete(cgi);
    // The mask has day 1 in bit 0 and word has it in bit 1: days 1 and 3 arrive as 0x5 and become
    // 0xA.
    if (rc == 0)
        word |= int(days << 1);
    return rc;
}

int ServerDays(const RecordDaysQuery& q, int& word)
{
    const QDate first(q.year, q.month, 1);
    if (!first.isValid())
        return -4;
    IKelFSSearchParam param(1);
    param.SetMediaType(1);
    param.SetRecordType(0xFFFF);
    param.SetStreamType(q.stream == 1 ? 0 : 1);
    param.SetTimeS(CKelTime(QDateTime(first, QTime(0, 0))));
    param.SetTimeE(CKelTime(QDateTime(first.addDays(first.daysInMonth() - 1), QTime(23, 59, 59))));
    param.AddChannel(q.stream == 1 ? 0 : 1, q.channelNumber);
    param.AddCUID(q.channelId.GetBuffer());
    CKelFileDescList files(true);
    const int rc = KelMediaSearch(q.searchUrl.GetBuffer(), &param, &files, 0, "", "");
    if (rc != 0)
        return rc;
    uint32_t days = 0;
    for (CKelFileDesc* d = files.GetHead(); d; d = files.GetNext(d)) {
        const QDate s = d->GetTimeS().ToQDateTime().date();
        const QDate e = d->GetTimeE().ToQDateTime().date();
        // A file over midnight marks each day it touches, but only within the month: 31 January
        // 23:50 to 1 February 00:10 marks just the 1st in a February query.
        for (QDate day = s; day.isValid() && day <= e; day = day.addDays(1))
            if (day.year() == q.year && day.month() == q.month)
                days |= 1u << (day.day() - 1);
    }
    word |= int(days << 1) | 1;
    return 0;
}

} // namespace

int RecordDaysQuery::Query(int& word) const
{
    if (channelNumber < 1 || channelNumber > 256)
        return -4;
    if (sourceFlags == 1)
        return cgiUrl.IsEmpty() ? -4 : DeviceDays(*this, word);
    return searchUrl.IsEmpty() ? -4 : ServerDays(*this, word);
}
