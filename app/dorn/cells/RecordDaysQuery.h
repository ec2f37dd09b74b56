#pragma once

#include <KelBase/CKelString.h>

// One channel's record days of a month, from the device (flag 1, its CGI) or the recording
// server (flag 2, its media search). Runs on any thread; it touches nothing but itself.
struct RecordDaysQuery
{
    int sourceFlags = 1;
    int year = 0;
    int month = 0;
    int stream = 1;       // 1 main, 2 sub
    int channelNumber = 0; // 1-based
    CKelString cgiUrl;
    CKelString searchUrl;
    CKelString channelId; // the channel's id on the recording server

    // Flag 1 sets bit d of word for each day d with recordings; flag 2 adds the days shifted
    // left by one with bit 0 set. -4 for an empty URL or a channel above 256 (nothing asked);
    // otherwise the library's result.
    int Query(int& word) const;
};
