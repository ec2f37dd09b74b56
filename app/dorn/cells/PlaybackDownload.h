#pragma once

// A recording download or clip that a playback cell queued, on its way through the cell's panel
// to the playback page and the main window.

#include <KelBase/CKelString.h>

#include <QMetaType>

struct PlaybackDownload
{
    int deviceId = 0;
    unsigned channelIndex = 0;
    CKelString target;
    // The device's access key: it travels with the record and is never logged.
    CKelString key;
};

Q_DECLARE_METATYPE(PlaybackDownload)
